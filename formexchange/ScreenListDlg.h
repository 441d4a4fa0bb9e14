// vyr::CScreenListDlg: the screens kept in the earlier screen product's
// catalog table SRVNPNL1 under a catalog owner, listed by owner and id
// patterns; the developer picks the screen to import. The dialog keeps the
// registry's connection to its server for its life (Refresh reuses it).
#pragma once

#include "afx/String.h"
#include "designer/EditListCtrl.h"
#include "ui/Button.h"
#include "ui/Dialog.h"

class CKoltConnection;

namespace vyr {

// The statement that lists the screens; its three "&Name" parameters are
// the catalog owner, the owner pattern and the id pattern, in that order.
extern const char kScreenListStatement[];

// The catalog owner as the statement's qualifier: a plain identifier as
// typed (the server folds its case as usual), a delimited one unchanged,
// anything else delimited with chQuote so that it cannot end the name.
CString ScreenCatalogQualifier(const CString& strCatalogOwner, char chQuote);
// The owner pattern as the statement's string literal: the text (cut to
// the catalog's eight characters when it has no "%") and one more "%".
// The engines differ on whether a fixed-width value's trailing blanks take
// part in LIKE, so the statement matches with them or without, and the
// rows are then held to the pattern typed (ScreenPatternMatches).
CString ScreenOwnerPattern(const CString& strOwner);
// The id pattern as the statement's string literal, the same way, never
// cut.
CString ScreenIdPattern(const CString& strId);
// Whether a catalog value, trailing blanks removed, matches the pattern
// typed as LIKE does ("%" any run, "_" one character; case counts).
BOOL ScreenPatternMatches(const CString& strValue, const CString& strPattern);

class CScreenListDlg : public CDialog {
public:
  // An empty server name lists the screens of the active form's server.
  CScreenListDlg(CWnd* pParent, const CString& strServer);

  BOOL OnInitDialog() override;
  void OnOK() override;

  // Lists the screens matching the three texts; TRUE when the listing
  // completed (also with no match).
  BOOL LoadScreens();
  void UpdateButtons();

  CButton m_btnOK;
  CButton m_btnRefresh;
  CDataListCtrl m_wndList;
  CString m_strScreenOwner;
  CString m_strScreenId;
  CString m_strCatalogOwner;
  // Set by OK from the chosen row, trailing blanks removed.
  CString m_strChosenOwner;
  CString m_strChosenId;
  CString m_strServer;
  // The registry's connection (never deleted here); null until the first
  // listing.
  CKoltConnection* m_pConnection = nullptr;
  // The identifier quote of the listed server.
  char m_chQuote = '"';

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // The connection of the first listing, kept; FALSE without one.
  BOOL EnsureConnection();
  afx_msg void OnRefresh();
  afx_msg void OnTextUpdate();
  afx_msg void OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()
};

}  // namespace vyr
