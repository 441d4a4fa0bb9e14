/*
 * Edits the one value of an execute-command action, its command line, which can be typed or picked
 * in a file dialog. DoDataExchange moves typed text into m_strCommand, while OnBrowse writes both
 * the member and the edit box, so the two agree without a further exchange.
 */
#include "designerpages/AttribAdvBtnExecCommandPg.h"

#include "res/vyr/resource.h"
#include "ui/DataExchange.h"
#include "ui/FileDialog.h"
#include "ui/PrintDialog.h"

#ifndef FNERR_INVALIDFILENAME
#define FNERR_INVALIDFILENAME 0x3002
#endif

namespace vyr {

IMPLEMENT_DYNCREATE(CAttribAdvBtnExecCommandPg, CPropertyPage)

BEGIN_MESSAGE_MAP(CAttribAdvBtnExecCommandPg, CPropertyPage)
  ON_BN_CLICKED(IDC_ACTPG_EXEC_BROWSE, OnBrowse)
  ON_EN_CHANGE(IDC_ACTPG_EXEC_COMMAND, OnChanged)
END_MESSAGE_MAP()

CAttribAdvBtnExecCommandPg::CAttribAdvBtnExecCommandPg() : CPropertyPage(IDD_ATTRIB_ADV_EXEC) {}
CAttribAdvBtnExecCommandPg::~CAttribAdvBtnExecCommandPg() = default;

void CAttribAdvBtnExecCommandPg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_ACTPG_EXEC_COMMAND, m_strCommand);
}

void CAttribAdvBtnExecCommandPg::OnChanged() { SetModified(); }

void CAttribAdvBtnExecCommandPg::OnBrowse() {
  CString strTitle;
  strTitle.LoadString(IDS_ACTPG_EXEC_TITLE);
  CString strInitial;
  GetDlgItemText(IDC_ACTPG_EXEC_COMMAND, strInitial);
  // A command line with arguments is no file name: the box then starts
  // empty.
  for (int nTry = 0; nTry < 2; ++nTry) {
    CFileDialog dlg(TRUE, "*", nTry == 0 ? LPCSTR(strInitial) : "", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                    "All Files (*.*)|*.*||", this);
    // The dialog keeps only the pointer, so strTitle has to live until DoModal returns.
    dlg.m_ofn.lpstrTitle = strTitle;
    if (dlg.DoModal() == IDOK) {
      CString strPath = dlg.GetPathName();
      // The user program splits the command line at blanks.
      if (strPath.Find(' ') >= 0) strPath = "\"" + strPath + "\"";
      m_strCommand = strPath;
      SetDlgItemText(IDC_ACTPG_EXEC_COMMAND, strPath);
      break;
    }
    // A plain cancel leaves no extended error and ends the loop here. Only a file name the dialog
    // refused leads to the second try, with an empty box.
    if (CommDlgExtendedError() != FNERR_INVALIDFILENAME) break;
  }
  if (CWnd* pEdit = GetDlgItem(IDC_ACTPG_EXEC_COMMAND)) pEdit->SetFocus();
}

}  // namespace vyr
