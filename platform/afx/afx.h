// The framework core in one include: objects and run-time classes,
// exceptions, strings, files, archives, collections, times and message boxes.
#pragma once

#include "afx/Archive.h"
#include "afx/Coll.h"
#include "afx/Exception.h"
#include "afx/File.h"
#include "afx/MemFile.h"
#include "afx/MsgBox.h"
#include "afx/Object.h"
#include "afx/String.h"
#include "afx/Time.h"
