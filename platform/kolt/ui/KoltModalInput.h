// Keeps the component's modal dialogs usable over a parent window. The
// framework disables the parent for the modal run, and Qt carries a
// widget's disabled state down to the windows it owns, dialog included; a
// window may be re-enabled under a disabled parent, so the dialog is.
#pragma once

class CDialog;

// Called from the dialog's OnInitDialog.
void KoltKeepModalInput(CDialog& dlg);
