#include "designerpages/ControlName.h"

#include "afx/MsgBox.h"
#include "res/vyr/resource.h"
#include "ui/Wnd.h"

namespace vyr {

BOOL CControlNameCheck::Accepts(const CString& strName) const {
  if (!bRequired) return TRUE;
  BOOL bTaken = FALSE;
  for (INT_PTR i = 0; i < otherNames.GetSize() && !bTaken; ++i) bTaken = otherNames[i] == strName;
  if (!strName.IsEmpty() && !bTaken) return TRUE;
  if (strName.IsEmpty()) {
    AfxMessageBox(IDS_ATTRIB_NAME_REQUIRED, MB_OK | MB_ICONSTOP);
  } else {
    CString text;
    AfxFormatString1(text, IDS_ATTRIB_NAME_TAKEN, strName);
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
  }
  return FALSE;
}

BOOL CControlNameCheck::Check(CWnd& page, UINT nEditID, const CString& strName) const {
  if (Accepts(strName)) return TRUE;
  if (CWnd* pEdit = page.GetDlgItem(nEditID)) pEdit->SetFocus();
  return FALSE;
}

}  // namespace vyr
