// Every descriptor's EditAttributes: its own operation of the installed
// editor, FALSE without one.
#include "formmodel/CtrlAttributesEditor.h"

#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/CheckBoxCtrl.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/LOBImageCtrl.h"
#include "formmodel/LabelCtrl.h"
#include "formmodel/ListBoxCtrl.h"

namespace {
// The one editor that every EditAttributes below shares. It starts null, so a descriptor asked
// before an editor is installed edits nothing. It is a plain pointer that nothing here deletes, so
// the installed object must stay alive until another editor or null takes its place.
IAttributesEditor* g_pEditor = nullptr;
}  // namespace

IAttributesEditor* FormModelAttributesEditor() { return g_pEditor; }
// Replaces the previous editor without deleting or returning it. Code that wants to put the old
// one back must read FormModelAttributesEditor first.
void FormModelSetAttributesEditor(IAttributesEditor* pEditor) { g_pEditor = pEditor; }

// Reached by descriptors whose class has no override of its own. FALSE stands both for no editor
// and for a cancelled sheet, so a caller cannot tell the two apart.
BOOL CFormCtrl::EditAttributes(CVyrDoc& doc) {
  IAttributesEditor* p = FormModelAttributesEditor();
  return p ? p->EditPlain(*this, doc) : FALSE;
}
BOOL CTextBoxCtrl::EditAttributes(CVyrDoc& doc) {
  IAttributesEditor* p = FormModelAttributesEditor();
  return p ? p->EditTextBox(*this, doc) : FALSE;
}
// A combo box is also a text box, so without this override it would open the text-box sheet and
// its default results would be left out.
BOOL CComboBoxCtrl::EditAttributes(CVyrDoc& doc) {
  IAttributesEditor* p = FormModelAttributesEditor();
  return p ? p->EditComboBox(*this, doc) : FALSE;
}
BOOL CListBoxCtrl::EditAttributes(CVyrDoc& doc) {
  IAttributesEditor* p = FormModelAttributesEditor();
  return p ? p->EditListBox(*this, doc) : FALSE;
}
BOOL CListExtCtrl::EditAttributes(CVyrDoc& doc) {
  IAttributesEditor* p = FormModelAttributesEditor();
  return p ? p->EditListExt(*this, doc) : FALSE;
}
BOOL CGridCtrl::EditAttributes(CVyrDoc& doc) {
  IAttributesEditor* p = FormModelAttributesEditor();
  return p ? p->EditGrid(*this, doc) : FALSE;
}
BOOL CCheckBoxCtrl::EditAttributes(CVyrDoc& doc) {
  IAttributesEditor* p = FormModelAttributesEditor();
  return p ? p->EditCheckBox(*this, doc) : FALSE;
}
BOOL CLOBImageCtrl::EditAttributes(CVyrDoc& doc) {
  IAttributesEditor* p = FormModelAttributesEditor();
  return p ? p->EditLOBImage(*this, doc) : FALSE;
}
BOOL CActionBtnCtrl::EditAttributes(CVyrDoc& doc) {
  IAttributesEditor* p = FormModelAttributesEditor();
  return p ? p->EditActionBtn(*this, doc) : FALSE;
}
BOOL CLabelCtrl::EditAttributes(CVyrDoc& doc) {
  IAttributesEditor* p = FormModelAttributesEditor();
  return p ? p->EditLabel(*this, doc) : FALSE;
}
