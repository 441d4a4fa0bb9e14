// The window layer in one include: windows and messages, message tables,
// device contexts and GDI objects, menus, the modal responder.
#pragma once

#include "afx/CmdTarget.h"
#include "ui/CommCtrl.h"
#include "ui/DC.h"
#include "ui/DropFiles.h"
#include "ui/GdiObject.h"
#include "ui/Menu.h"
#include "ui/ModalResponder.h"
#include "ui/MsgCrackers.h"
#include "ui/Rect.h"
#include "ui/Wnd.h"
