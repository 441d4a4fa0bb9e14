// vyr::CHtmlParamsDlg: publishes a form as a web page that starts the
// product's applet on it. The applet's parameters (size, host, port,
// database, user, password, form owner and name) stand in a two-column
// list whose values the developer may edit; OK writes the page to the file
// chosen, opens it with the desktop's program for it and remembers host,
// port, database and folder in the profile.
#pragma once

#include "afx/String.h"
#include "designer/EditListCtrl.h"
#include "ui/Dialog.h"

class CVyrDoc;

namespace vyr {

// The text escaped for an HTML attribute value: &, <, >, " and ' become
// character references, so that no typed value ends its attribute or tag.
CString HtmlAttributeText(const CString& strText);

class CHtmlParamsDlg : public CDialog {
public:
  // pDoc: the form to publish; null takes the active form.
  explicit CHtmlParamsDlg(CWnd* pParent = nullptr, CVyrDoc* pDoc = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  // Two columns, parameter and value; only values are edited in place.
  void SetupColumns();
  // Appends a parameter row.
  void AddRow(const CString& strName, const CString& strValue);
  // The page for the list's current rows.
  void BuildPage(CString& strPage);
  // Writes the page through a temporary file renamed over the target (the
  // file a link leads to), so that a failed write leaves any earlier page
  // whole; FALSE with the reason in strError. A page that holds a password
  // is the user's alone to read (0600), whatever the file it replaces was.
  static BOOL WritePage(const CString& strPath, const CString& strPage, BOOL bHoldsPassword, CString& strError);

  CEditListCtrl m_wndParams;
  CVyrDoc* m_pDoc = nullptr;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // The value of the row named strName (empty when there is none).
  CString RowValue(const CString& strName);
  afx_msg void OnClickParams(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnSetFocusParams(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()
};

}  // namespace vyr
