/*
 * Shows and collects the name, display kind and permissions, but keeps the display kind out of the
 * data exchange: it is taken from the combo only when the selection changes. A stored kind outside
 * the list therefore survives opening and saving the page. The name is checked when the page is
 * left.
 */
#include "designerpages/AttribGnrlLobPg.h"

#include "afx/MsgBox.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CAttribGnrlLobPg, CPropertyPage)

BEGIN_MESSAGE_MAP(CAttribGnrlLobPg, CPropertyPage)
  ON_CBN_SELCHANGE(IDC_ATTRIB_LOB_DISPLAY, OnDisplayChanged)
  ON_EN_CHANGE(IDC_ATTRIB_NAME, OnChanged)
  ON_BN_CLICKED(IDC_ATTRIB_LOB_EXTERNAL, OnChanged)
  ON_BN_CLICKED(IDC_ATTRIB_LOB_MENU_TOOLS, OnChanged)
END_MESSAGE_MAP()

CAttribGnrlLobPg::CAttribGnrlLobPg() : CPropertyPage(IDD_ATTRIB_GNRL_LOB) {}
CAttribGnrlLobPg::~CAttribGnrlLobPg() = default;

BOOL CAttribGnrlLobPg::OnInitDialog() {
  // The entries stand in the order of the kDisplay values 0 to 3, since the selected index is
  // stored as the kind.
  for (UINT nId : {IDS_ATTRIB_LOB_PICTURE, IDS_ATTRIB_LOB_MULTIMEDIA, IDS_ATTRIB_LOB_TEXT, IDS_ATTRIB_LOB_RECOGNISE}) {
    CString s;
    s.LoadString(nId);
    SendDlgItemMessage(IDC_ATTRIB_LOB_DISPLAY, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.GetString()));
  }
  CPropertyPage::OnInitDialog();
  // A kind the list does not know shows as the last entry; only a choice
  // the developer makes replaces it.
  const int nShown = m_nDisplay >= 0 && m_nDisplay <= kDisplayText ? int(m_nDisplay) : kDisplayRecognise;
  // A stored 7 selects entry 3 here while m_nDisplay stays 7.
  SendDlgItemMessage(IDC_ATTRIB_LOB_DISPLAY, CB_SETCURSEL, WPARAM(nShown));
  return TRUE;
}

void CAttribGnrlLobPg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_ATTRIB_NAME, m_strName);
  DDX_Check(pDX, IDC_ATTRIB_LOB_EXTERNAL, m_bAllowExternalView);
  DDX_Check(pDX, IDC_ATTRIB_LOB_MENU_TOOLS, m_bAllowMenuTools);
}

void CAttribGnrlLobPg::OnDisplayChanged() {
  const int nSel = int(SendDlgItemMessage(IDC_ATTRIB_LOB_DISPLAY, CB_GETCURSEL));
  if (nSel >= 0) m_nDisplay = nSel;
  SetModified();
}

void CAttribGnrlLobPg::OnChanged() { SetModified(); }

BOOL CAttribGnrlLobPg::OnKillActive() {
  // Has to come first, so that m_strName holds the typed name.
  if (!CPropertyPage::OnKillActive()) return FALSE;
  return m_nameCheck.Check(*this, IDC_ATTRIB_NAME, m_strName);
}

}  // namespace vyr
