// COpenFormDlg: where the form an open-form action opens is (a file or a
// form on a server), how it is opened, and the links between controls of
// the calling form and of the opened form. To offer the opened form's
// controls the dialog loads that form into a document of its own, dropped
// whenever the form named changes.
#pragma once

#include <memory>

#include "afx/Array.h"
#include "ui/ComboBox.h"
#include "ui/Dialog.h"
#include "ui/ListCtrl.h"

class CVyrDoc;

namespace vyr {

class COpenFormDlg : public CDialog {
public:
  explicit COpenFormDlg(CWnd* pParent = nullptr);
  ~COpenFormDlg() override;
  COpenFormDlg(const COpenFormDlg&) = delete;
  COpenFormDlg& operator=(const COpenFormDlg&) = delete;

  // The calling form (the active form when null).
  CVyrDoc* m_pDoc = nullptr;
  // The opened form, loaded; none while no loadable form is named.
  std::unique_ptr<CVyrDoc> m_pTargetDoc;
  // The server of a form on the server, as last chosen.
  CString m_strServer;
  // The links: entry i of the calling form with entry i of the opened one.
  CStringArray m_params;
  CStringArray m_linked;
  BOOL m_bServerForm = TRUE;
  CString m_strTargetName;
  CString m_strSourceName;
  char m_chQuote = '"';

  int m_nLocation = -1;
  CString m_strForm;
  BOOL m_bCloseCurrent = FALSE;
  BOOL m_bRefreshOnLinkChange = TRUE;
  BOOL m_bFindLinkedRows = TRUE;
  BOOL m_bUseDefaultFormPath = FALSE;
  BOOL m_bOverlapped = TRUE;

  CComboBox m_wndLocation;
  CListCtrl m_wndLinks;

  BOOL OnInitDialog() override;
  void OnOK() override;

  CVyrDoc* CallingDoc() const;
  // Loads the form named into m_pTargetDoc and works out the display
  // names; FALSE (no document) after the failure was reported.
  BOOL LoadTargetForm();

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnBrowse();
  afx_msg void OnUpdateForm();
  afx_msg void OnSelChangeLocation();
  afx_msg void OnAdd();
  afx_msg void OnDelete();
  afx_msg void OnLinkChanged(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

private:
  // Forgets every link, the rows and the loaded form.
  void DropLinks();
  void AddRow(const CString& strSource, const CString& strTarget, LPCTSTR lpszArrow);
  void UpdateButtons();
  // Sets the form edit's text without the edit counting as typed into.
  void SetFormText(const CString& strText);
  CString TypedFormText();
  int m_nRowWidth = 0;
  BOOL m_bSettingForm = FALSE;
};

}  // namespace vyr
