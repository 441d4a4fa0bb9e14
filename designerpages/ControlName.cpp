#include "designerpages/ControlName.h"

#include "afx/MsgBox.h"
#include "res/vyr/resource.h"
#include "ui/Wnd.h"
#include "velmora/CorvelCode.h"

namespace vyr {

BOOL CControlNameCheck::Accepts(const CString& strName) const {
  if (!bRequired) return TRUE;
  // A name another object has in any letter case is that object's to the
  // user program: the message names it as the other object spells it.
  INT_PTR nTaken = -1;
  for (INT_PTR i = 0; i < otherNames.GetSize() && nTaken < 0; ++i)
    if (IsSameCorvelCode(otherNames[i], strName)) nTaken = i;
  if (!strName.IsEmpty() && nTaken < 0) return TRUE;
  if (strName.IsEmpty()) {
    AfxMessageBox(IDS_ATTRIB_NAME_REQUIRED, MB_OK | MB_ICONSTOP);
  } else {
    CString text;
    AfxFormatString1(text, IDS_ATTRIB_NAME_TAKEN, otherNames[nTaken]);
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
