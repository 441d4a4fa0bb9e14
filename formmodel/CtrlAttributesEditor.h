// IAttributesEditor: how a control descriptor's EditAttributes reaches the
// sheet in which the developer edits its record. The designer installs its
// control attributes sheets here; the user program installs nothing, and a
// descriptor then answers FALSE (nothing edited). One operation per
// descriptor class, each with the form the control lies on.
#pragma once

#include "win32/WinTypes.h"

class CActionBtnCtrl;
class CCheckBoxCtrl;
class CComboBoxCtrl;
class CFormCtrl;
class CGridCtrl;
class CLabelCtrl;
class CListBoxCtrl;
class CListExtCtrl;
class CLOBImageCtrl;
class CTextBoxCtrl;
class CVyrDoc;

class IAttributesEditor {
public:
  virtual ~IAttributesEditor() = default;

  // Each runs the kind's sheet on a copy of the record; TRUE after OK (the
  // record then holds the pages' values), FALSE after Cancel (the record is
  // unchanged). The label's sheet keeps nothing and answers TRUE.
  virtual BOOL EditTextBox(CTextBoxCtrl& ctrl, CVyrDoc& doc) = 0;
  virtual BOOL EditComboBox(CComboBoxCtrl& ctrl, CVyrDoc& doc) = 0;
  virtual BOOL EditListBox(CListBoxCtrl& ctrl, CVyrDoc& doc) = 0;
  virtual BOOL EditListExt(CListExtCtrl& ctrl, CVyrDoc& doc) = 0;
  virtual BOOL EditGrid(CGridCtrl& ctrl, CVyrDoc& doc) = 0;
  virtual BOOL EditCheckBox(CCheckBoxCtrl& ctrl, CVyrDoc& doc) = 0;
  virtual BOOL EditLOBImage(CLOBImageCtrl& ctrl, CVyrDoc& doc) = 0;
  virtual BOOL EditActionBtn(CActionBtnCtrl& ctrl, CVyrDoc& doc) = 0;
  virtual BOOL EditLabel(CLabelCtrl& ctrl, CVyrDoc& doc) = 0;
  // A descriptor of no kind of its own (spin controls, plain descriptors):
  // the name page alone, taking nothing back.
  virtual BOOL EditPlain(CFormCtrl& ctrl, CVyrDoc& doc) = 0;
};

// The editor in force, null when the program installed none.
IAttributesEditor* FormModelAttributesEditor();
// Installs an editor (null removes it); the caller keeps ownership.
void FormModelSetAttributesEditor(IAttributesEditor* pEditor);
