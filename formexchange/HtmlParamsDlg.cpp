// The applet page's parameters dialog: the rows, the page text and the
// writing and opening of the page.
#include "formexchange/HtmlParamsDlg.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "afx/Exception.h"
#include "afx/File.h"
#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "foundations/KoltWrappers.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/VyrDoc.h"
#include "res/vyr/resource.h"
#include "serverops/DesignerHost.h"
#include "serverops/KoltConnection.h"
#include "ui/DataExchange.h"
#include "ui/FileDialog.h"
#include "win32/FileReplaceSet.h"
#include "win32/Shell.h"

namespace vyr {

namespace {

// Where the page's link sends a browser without Java.
const char kProductAddress[] = "https://www.qbx.example/quenzel/";
const char kDefaultJdbcPort[] = "6789";
// The extra room around the form's design size that the applet needs.
constexpr LONG kAppletMargin = 30;

CString HtmlText(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}

CString Decimal(LONG n) {
  CString s;
  s.Format("%ld", static_cast<long>(n));
  return s;
}

bool IsDecimalNumber(const CString& s) {
  if (s.IsEmpty()) return false;
  for (int i = 0; i < s.GetLength(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// A size attribute: a plain number stands alone; anything else is quoted
// so that it cannot add attributes of its own.
CString SizeAttribute(const char* pszName, const CString& strValue) {
  if (IsDecimalNumber(strValue)) return CString(pszName) + "=" + strValue + " ";
  return CString(pszName) + "=\"" + HtmlAttributeText(strValue) + "\" ";
}

CString ProfileText(const char* pszKey) {
  CWinApp* pApp = AfxGetApp();
  return pApp ? pApp->GetProfileString("Options", pszKey, "") : CString();
}

void WriteProfileText(const char* pszKey, const CString& strValue) {
  if (CWinApp* pApp = AfxGetApp()) pApp->WriteProfileString("Options", pszKey, strValue);
}

// The folder of a path with its trailing separator; empty without one.
CString FolderWithSeparator(const CString& strPath) {
  const int n = strPath.ReverseFind('/');
  return n < 0 ? CString() : strPath.Left(n + 1);
}

}  // namespace

CString HtmlAttributeText(const CString& strText) {
  CString s;
  for (int i = 0; i < strText.GetLength(); ++i) {
    switch (strText[i]) {
      case '&': s += "&amp;"; break;
      case '<': s += "&lt;"; break;
      case '>': s += "&gt;"; break;
      case '"': s += "&quot;"; break;
      case '\'': s += "&#39;"; break;
      default: s += strText[i]; break;
    }
  }
  return s;
}

BEGIN_MESSAGE_MAP(CHtmlParamsDlg, CDialog)
  ON_NOTIFY(NM_CLICK, IDC_VYR_HTML_PARAMS, OnClickParams)
  ON_NOTIFY(NM_SETFOCUS, IDC_VYR_HTML_PARAMS, OnSetFocusParams)
END_MESSAGE_MAP()

CHtmlParamsDlg::CHtmlParamsDlg(CWnd* pParent, CVyrDoc* pDoc) : CDialog(IDD_VYR_HTML_PARAMS, pParent), m_pDoc(pDoc) {}

void CHtmlParamsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VYR_HTML_PARAMS, m_wndParams);
}

// The list edits itself; the dialog has nothing to add.
void CHtmlParamsDlg::OnClickParams(NMHDR*, LRESULT* pResult) { *pResult = 0; }

void CHtmlParamsDlg::OnSetFocusParams(NMHDR*, LRESULT* pResult) { *pResult = 0; }

void CHtmlParamsDlg::SetupColumns() {
  CRect rc;
  m_wndParams.GetWindowRect(&rc);
  const int nWidth = rc.Width();
  m_wndParams.InsertColumn(0, HtmlText(IDS_VYR_HTML_PARAMETER), LVCFMT_LEFT, nWidth / 2 - 3);
  m_wndParams.InsertColumn(1, HtmlText(IDS_VYR_DEFAULT_VALUE), LVCFMT_LEFT, nWidth / 2 - 2);
  m_wndParams.m_bEditable = TRUE;
  m_wndParams.m_nEditColumn = 1;
}

void CHtmlParamsDlg::AddRow(const CString& strName, const CString& strValue) {
  const int nItem = m_wndParams.InsertItem(m_wndParams.GetItemCount(), strName);
  if (nItem >= 0) m_wndParams.SetItemText(nItem, 1, strValue);
}

BOOL CHtmlParamsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetupColumns();
  if (!m_pDoc) m_pDoc = GetActiveDoc();
  if (!m_pDoc) return TRUE;
  CCorvelFrameOb* pFrameOb = m_pDoc->GetFrameOb();
  const CPanelAttributes& panel = m_pDoc->GetPanelRecord();
  IAServer* pServer = panel.GetServerObject();
  AddRow(HtmlText(IDS_VYR_HTML_WIDTH), Decimal((pFrameOb ? pFrameOb->m_nWidth : 0) + kAppletMargin));
  AddRow(HtmlText(IDS_VYR_HTML_HEIGHT), Decimal((pFrameOb ? pFrameOb->m_nHeight : 0) + kAppletMargin));
  CString strHost = ProfileText("TCPHostName"), strPort = ProfileText("JDBCPort"),
          strRdbName = ProfileText("RDBName"), strServerName;
  if (pServer) {
    try {
      if (strHost.IsEmpty()) strHost = pServer->GetHostName();
      if (strRdbName.IsEmpty()) strRdbName = pServer->GetRdbName();
      strServerName = pServer->GetName();
    } catch (CException* e) {
      e->Delete();
    }
  }
  if (strPort.IsEmpty()) strPort = kDefaultJdbcPort;
  AddRow(HtmlText(IDS_VYR_HTML_HOST_NAME), strHost);
  AddRow(HtmlText(IDS_VYR_HTML_PORT), strPort);
  AddRow(HtmlText(IDS_VYR_HTML_RDB_NAME), strRdbName);
  // A form without a server has no connection to ask (and asking would
  // report the missing name).
  IDesignerHost* pHost = DesignerHost();
  CKoltConnection* pConnection =
      pHost && !strServerName.IsEmpty() ? pHost->GetServerConnection(strServerName, TRUE) : nullptr;
  if (pConnection) {
    CString strUser;
    try {
      strUser = pConnection->m_dispatch.GetUserId();
    } catch (CException* e) {
      e->Delete();
    }
    AddRow(HtmlText(IDS_VYR_HTML_USER_ID), strUser);
    AddRow(HtmlText(IDS_VYR_HTML_PASSWORD), CString());
    AddRow(HtmlText(IDS_VYR_HTML_FORM_OWNER), panel.GetOwner());
    AddRow(HtmlText(IDS_VYR_HTML_FORM_NAME), panel.GetName());
  }
  return TRUE;
}

void CHtmlParamsDlg::BuildPage(CString& strPage) {
  const CString strWidth = HtmlText(IDS_VYR_HTML_WIDTH), strHeight = HtmlText(IDS_VYR_HTML_HEIGHT),
                strPassword = HtmlText(IDS_VYR_HTML_PASSWORD);
  CString strSize, strParams;
  for (int i = 0; i < m_wndParams.GetItemCount(); ++i) {
    const CString strName = m_wndParams.GetItemText(i, 0), strValue = m_wndParams.GetItemText(i, 1);
    if (strName == strWidth) {
      strSize += SizeAttribute("width", strValue);
    } else if (strName == strHeight) {
      strSize += SizeAttribute("height", strValue);
    } else if (strName == strPassword && strValue.IsEmpty()) {
      continue;
    } else {
      strParams += "\t<param name=" + HtmlAttributeText(strName) + " value='" + HtmlAttributeText(strValue) + "'> \n";
    }
  }
  strPage = "<html> \n\n";
  // The page is written as UTF-8: say so, or a browser reads the form's
  // names and the user's values in its own default encoding.
  strPage += "<meta charset=\"UTF-8\"> \n\n";
  strPage += "<applet code = \"PemmixApplet.class\" ";
  strPage += strSize;
  strPage += "align=\"Center\" archive=\"pemmix.jar,tolvanjava.zip\">\n\n";
  strPage += strParams;
  strPage += "\t<param name=\"bgColor\" VALUE=\"FFFFFF\"> \n\n";
  strPage += CString("<A HREF=\"") + kProductAddress + "\">Sorry! You don't have JAVA enabled.</A>";
  strPage += "</applet> \n\n";
  strPage += "</html>";
}

BOOL CHtmlParamsDlg::WritePage(const CString& strLinkOrPath, const CString& strPage, BOOL bHoldsPassword,
                               CString& strError) {
  // A link's page is the one replaced, in its own folder; a new page is
  // for browsers and other users to read, unless it carries a password.
  CFileReplaceSet files;
  if (files.Begin({strLinkOrPath.GetString()}, bHoldsPassword ? 0600 : 0644) &&
      (!bHoldsPassword || ::fchmod(files.Descriptor(0), 0600) == 0) &&
      files.Write(0, strPage.GetString(), size_t(strPage.GetLength())) && files.Commit())
    return TRUE;
  strError = std::strerror(errno);
  files.Abort();
  return FALSE;
}

CString CHtmlParamsDlg::RowValue(const CString& strName) {
  for (int i = 0; i < m_wndParams.GetItemCount(); ++i)
    if (m_wndParams.GetItemText(i, 0) == strName) return m_wndParams.GetItemText(i, 1);
  return CString();
}

void CHtmlParamsDlg::OnOK() {
  m_wndParams.HideEditor();
  CString strPage;
  BuildPage(strPage);
  CString strFileName = (m_pDoc ? m_pDoc->GetPanelRecord().GetName() : CString()) + ".html";
  // The dialog opens in the folder of the last page written.
  const CString strFolder = ProfileText("HtmlDirectory");
  if (!strFolder.IsEmpty()) strFileName = strFolder + strFileName;
  CFileDialog dlg(FALSE, "html", strFileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                  "HTML Files (*.html)|*.html|All Files (*.*)|*.*||", nullptr);
  if (dlg.DoModal() == IDOK) {
    const CString strPath = dlg.GetPathName();
    CString strError;
    if (!WritePage(strPath, strPage, !RowValue(HtmlText(IDS_VYR_HTML_PASSWORD)).IsEmpty(), strError)) {
      // Nothing is stored; the developer may choose another file or cancel.
      CString strMessage;
      AfxFormatString2(strMessage, IDS_VYR_HTML_WRITE_FAILED, strPath, strError);
      AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    WriteProfileText("HtmlDirectory", FolderWithSeparator(strPath));
    // The desktop's program for the page; nothing waits for it.
    if (reinterpret_cast<INT_PTR>(ShellExecute(nullptr, "open", strPath, nullptr, nullptr, SW_SHOWNORMAL)) <= 32) {
      CString strMessage;
      AfxFormatString1(strMessage, IDS_VYR_HTML_NO_OPENER, strPath);
      AfxMessageBox(strMessage, MB_OK | MB_ICONINFORMATION);
    }
  }
  WriteProfileText("TCPHostName", RowValue(HtmlText(IDS_VYR_HTML_HOST_NAME)));
  WriteProfileText("JDBCPort", RowValue(HtmlText(IDS_VYR_HTML_PORT)));
  WriteProfileText("RDBName", RowValue(HtmlText(IDS_VYR_HTML_RDB_NAME)));
  EndDialog(IDOK);
}

}  // namespace vyr
