// The form view's conversion of an old-format form: the Forms 2.0 Form
// control is hosted over the view, loaded from the form's storage, and its
// controls become the user program's run-time objects by the conversion
// both programs share (commonui/OldFormControls.h).
#include "afx/File.h"
#include "commonui/OldFormControls.h"
#include "formmodel/UserForm.h"
#include "runtime/VwBtn.h"
#include "runtime/VwEditObs.h"
#include "runtime/VwOtherObs.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundView.h"

namespace {

// The user program's run-time objects for the controls.
class COldFormObjects final : public oldform::IOldFormObjects {
public:
  explicit COldFormObjects(COrlundDoc& doc) : m_doc(doc) {}
  void EnsureViewOb() override {
    if (!m_doc.GetViewOb()) m_doc.SetViewOb(new orlund::CVyrViewOb);
  }
  CCorvelOb* NewLabel() override { return new orlund::CVwTextOb; }
  CCorvelCtrl* NewButton() override { return new orlund::CVwBtn; }
  CCorvelCtrl* NewCombo() override { return new orlund::CVwCombo; }
  CCorvelCtrl* NewEdit(BOOL bMultiLine) override {
    if (bMultiLine) return new orlund::CVwMLEdit;
    return new orlund::CVwEdit;
  }
  void SetButtonDescriptor(CCorvelOb* pButton, CActionBtnCtrl* pDescriptor, LONG) override {
    static_cast<orlund::CVwBtn*>(pButton)->m_pCtrl = pDescriptor;
  }
  void SetComboDescriptor(CCorvelOb* pCombo, CComboBoxCtrl* pDescriptor, LONG) override {
    static_cast<orlund::CVwCombo*>(pCombo)->m_pCtrl = pDescriptor;
  }
  void SetEditDescriptor(CCorvelOb* pEdit, CTextBoxCtrl* pDescriptor, LONG) override {
    if (auto* pMulti = dynamic_cast<orlund::CVwMLEdit*>(pEdit)) pMulti->m_pCtrl = pDescriptor;
    else static_cast<orlund::CVwEdit*>(pEdit)->m_pCtrl = pDescriptor;
  }
  void SetButtonDefault(CCorvelOb* pButton, BOOL bDefault) override {
    static_cast<orlund::CVwBtn*>(pButton)->m_bButton = bDefault;
  }
  void SetButtonStates(CCorvelOb* pButton, long nEnabled, long nVisible) override {
    auto* p = static_cast<orlund::CVwBtn*>(pButton);
    p->SetEnabledState(nEnabled);
    p->SetVisibleState(nVisible);
  }

private:
  COrlundDoc& m_doc;
};

}  // namespace

BOOL COrlundView::CreateFormsControl(LPCTSTR lpszPathName) {
  // The layer never writes the file, so reading it is enough.
  CFile file;
  if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
  CRect rc;
  GetClientRect(&rc);
  CUserForm form;
  const BOOL bCreated = form.Create(nullptr, WS_VISIBLE | WS_CHILD, rc, this, 1, &file, TRUE);
  file.Close();
  if (!bCreated) return FALSE;
  const BOOL bConverted = ConvertFormsControls(&form);
  COrlundDoc* pDoc = GetOrlundDoc();
  if (pDoc && !bConverted) pDoc->SetConversionFailed(TRUE);
  if (pDoc && bConverted) pDoc->ApplyOldFormPlacement();
  form.DestroyWindow();
  return bConverted;
}

void COrlundView::GetFormsTabOrder(CWnd* pForm, CDWordArray& ids) { oldform::GetTabOrder(pForm, ids); }

BOOL COrlundView::ConvertFormsFont(IDispatch* pControl, CExtLF& font) { return oldform::ConvertFont(pControl, font); }

BOOL COrlundView::ConvertFormsControls(CWnd* pForm) {
  COrlundDoc* pDoc = GetOrlundDoc();
  if (!pDoc) return FALSE;
  COldFormObjects objects(*pDoc);
  oldform::CUnconverted unconverted;
  if (!oldform::ConvertControls(pForm, *this, *pDoc, objects, unconverted)) return FALSE;
  // A form whose settings the run-time objects cannot carry is refused.
  return oldform::ReportUnconverted(unconverted.locked, unconverted.upperPassword);
}
