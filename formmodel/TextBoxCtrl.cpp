// CTextBoxCtrl and its archive form.
#include "formmodel/TextBoxCtrl.h"

#include "afx/Archive.h"
#include "afx/MsgBox.h"
#include "foundations/VyrColumn.h"
#include "ui/Clipboard.h"
#include "ui/DropFiles.h"
#include "ui/OleDropTarget.h"

IMPLEMENT_SERIAL(CTextBoxCtrl, CFormCtrl, VERSIONABLE_SCHEMA | 0)

namespace {

const UINT kIdsCannotDropDirectory = 33194;  // "無法捨棄目錄。"

// Takes a file from the desktop on one edit window.
class CTextBoxDropTarget : public COleDropTarget {
public:
  CTextBoxDropTarget(CTextBoxCtrl* pCtrl, CWnd* pEdit) : m_pCtrl(pCtrl), m_pEdit(pEdit) {}

  DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pData, DWORD, CPoint) override { return Allow(pWnd, pData); }
  DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pData, DWORD, CPoint) override { return Allow(pWnd, pData); }
  void OnDragLeave(CWnd*) override {}
  DROPEFFECT OnDragScroll(CWnd*, DWORD, CPoint) override { return DROPEFFECT_NONE; }

  BOOL OnDrop(CWnd* pWnd, COleDataObject* pData, DROPEFFECT, CPoint) override {
    if (pWnd != m_pEdit || !pData->IsDataAvailable(CF_HDROP)) return FALSE;
    auto hDrop = static_cast<HDROP>(pData->GetGlobalData(CF_HDROP));
    char path[257] = {};
    if (!hDrop || !DragQueryFile(hDrop, 0, path, sizeof path)) return FALSE;
    const DWORD attrs = GetFileAttributes(path);
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY)) {
      AfxMessageBox(kIdsCannotDropDirectory);
      return TRUE;
    }
    m_pEdit->SetWindowText(path);
    if (auto* pView = dynamic_cast<ITextBoxDropView*>(m_pEdit->GetParent()))
      if (CVyrColumn* pColumn = pView->GetColumnByCtrlId(m_pCtrl->GetControlID())) pColumn->SetEditText(path);
    return TRUE;
  }

private:
  DROPEFFECT Allow(CWnd* pWnd, COleDataObject* pData) const {
    return pWnd == m_pEdit && pData->IsDataAvailable(CF_HDROP) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  CTextBoxCtrl* m_pCtrl;
  CWnd* m_pEdit;
};

BOOL IsEditWindow(CWnd* pWnd) {
  char name[16] = {};
  return pWnd && pWnd->GetSafeHwnd() && GetClassName(pWnd->GetSafeHwnd(), name, sizeof name) &&
         CString(name).CompareNoCase("Edit") == 0;
}

}  // namespace

CTextBoxCtrl::~CTextBoxCtrl() { delete m_pDropTarget; }

void CTextBoxCtrl::SetDropWindow(CWnd* pEdit) {
  if (!IsEditWindow(pEdit) || (m_pDropTarget && m_pDropTarget->m_hWnd == pEdit->GetSafeHwnd())) return;
  // A new window of the same box (the form ran again) takes the target over.
  delete m_pDropTarget;
  m_pDropTarget = new CTextBoxDropTarget(this, pEdit);
  if (!m_pDropTarget->Register(pEdit)) {
    delete m_pDropTarget;
    m_pDropTarget = nullptr;
  }
}

void CTextBoxCtrl::Serialize(CArchive& ar) {
  CFormCtrl::Serialize(ar);
  GetRecord().Serialize(ar);
}
