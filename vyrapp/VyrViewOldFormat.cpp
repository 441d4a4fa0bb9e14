// The designer view's conversion of an old-format form: the Forms 2.0 Form
// control is hosted over the view, loaded from the old file, and its
// controls become designer objects by the conversion both programs share
// (commonui/OldFormControls.h). Unlike the user program, the designer keeps
// a form whose settings it cannot carry: it names them and converts the
// rest, and the form is an ordinary designer form afterwards.
#include "afx/File.h"
#include "afx/MsgBox.h"
#include "commonui/OldFormControls.h"
#include "designer/VwObs.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/TextBoxCtrl.h"
#include "formmodel/UserForm.h"
#include "formmodel/VyrDoc.h"
#include "res/vyr/resource.h"
#include "velmora/CorvelFrame.h"
#include "vyrapp/VyrView.h"

namespace {

// The designer objects of the controls; each data object owns its
// descriptor.
class CVyrOldFormObjects final : public oldform::IOldFormObjects {
public:
  explicit CVyrOldFormObjects(CVyrView& view) : m_view(view) {}
  void EnsureViewOb() override { m_view.SetViewOb(); }
  CCorvelOb* NewLabel() override { return new vyr::CVwTextOb; }
  CCorvelCtrl* NewButton() override { return new vyr::CVwBtn; }
  CCorvelCtrl* NewCombo() override { return new vyr::CVwCombo; }
  CCorvelCtrl* NewEdit(BOOL bMultiLine) override {
    if (bMultiLine) return new vyr::CVwMLEdit;
    return new vyr::CVwEdit;
  }
  void SetButtonDescriptor(CCorvelOb* pButton, CActionBtnCtrl* pDescriptor, LONG nId) override {
    Hold(pButton, pDescriptor, nId);
  }
  void SetComboDescriptor(CCorvelOb* pCombo, CComboBoxCtrl* pDescriptor, LONG nId) override {
    Hold(pCombo, pDescriptor, nId);
  }
  void SetEditDescriptor(CCorvelOb* pEdit, CTextBoxCtrl* pDescriptor, LONG nId) override {
    Hold(pEdit, pDescriptor, nId);
  }
  void SetButtonDefault(CCorvelOb* pButton, BOOL bDefault) override {
    static_cast<vyr::CVwBtn*>(pButton)->m_bButton = bDefault ? 1 : 0;
  }
  void SetButtonStates(CCorvelOb* pButton, long nEnabled, long nVisible) override {
    pButton->SetEnableEx(nEnabled);
    pButton->SetVisibleEx(nVisible);
  }

private:
  // A control the control stream has no descriptor for gets a new one under
  // its own id, so that it stays a data control the developer can bind.
  static void Hold(CCorvelOb* pOb, CFormCtrl* pDescriptor, LONG nId) {
    auto* pHolder = dynamic_cast<vyr::CVwCtrlHolder*>(pOb);
    if (!pHolder) {
      delete pDescriptor;
      return;
    }
    if (!pDescriptor) {
      pDescriptor = static_cast<CFormCtrl*>(pHolder->GetCtrlClass()->CreateObject());
      pDescriptor->SetControlID(int(nId));
    }
    pHolder->SetCtrl(pDescriptor);
  }

  CVyrView& m_view;
};

// One plain message naming the controls after a blank line.
void ReportNames(UINT nId, const CStringArray& names) {
  if (names.GetSize() == 0) return;
  CString strNames = "\n\n";
  for (INT_PTR i = 0; i < names.GetSize(); ++i) strNames += (i ? "\n" : "") + names[i];
  CString strText;
  AfxFormatString1(strText, nId, strNames);
  AfxMessageBox(strText, MB_OK);
}

}  // namespace

BOOL CVyrView::LoadOldFormat(LPCTSTR lpszPathName) {
  // Opened as the earlier product opened its forms; a failure throws the
  // file exception to the document.
  CFile file(lpszPathName, CFile::modeReadWrite | CFile::shareExclusive);
  CRect rc;
  GetClientRect(&rc);
  CUserForm form;
  const BOOL bCreated = form.Create(nullptr, WS_VISIBLE | WS_CHILD, rc, this, 1, &file, TRUE);
  file.Close();
  if (!bCreated) return FALSE;
  const BOOL bConverted = ConvertFormsControls(&form);
  form.DestroyWindow();
  if (!bConverted) return FALSE;
  if (CVyrDoc* pDoc = GetDocument()) pDoc->ApplyPanelPlacement(this);
  return TRUE;
}

void CVyrView::GetFormsTabOrder(CUserForm* pForm, CDWordArray& ids) { oldform::GetTabOrder(pForm, ids); }

BOOL CVyrView::ConvertFormsFont(IDispatch* pControl, CExtLF& font) { return oldform::ConvertFont(pControl, font); }

BOOL CVyrView::ConvertFormsControls(CUserForm* pForm) {
  CVyrDoc* pDoc = GetDocument();
  if (!pDoc || !pForm) return FALSE;
  if (auto* pFrame = dynamic_cast<CCorvelFrame*>(GetParentFrame())) pFrame->SetRulerFlag(FALSE);
  CVyrOldFormObjects objects(*this);
  oldform::CUnconverted unconverted;
  if (!oldform::ConvertControls(pForm, *this, *pDoc, objects, unconverted)) return FALSE;
  // The converted form is where editing starts: adding its objects is no
  // step to undo, and new controls take ids after the old form's.
  ResetEditState();
  RenumberControls();
  // The file still holds the old format until the form is saved.
  pDoc->SetModifiedFlag();
  ReportNames(IDS_VYR_OLD_LOCKED, unconverted.locked);
  ReportNames(IDS_VYR_OLD_UPPER_PASSWORD, unconverted.upperPassword);
  return TRUE;
}

BOOL CVyrView::ImportOldFormFile(LPCTSTR lpszPathName) { return LoadOldFormat(lpszPathName); }

BOOL CVyrView::ConvertOldFormControls(CWnd* pForm) {
  return ConvertFormsControls(dynamic_cast<CUserForm*>(pForm));
}
