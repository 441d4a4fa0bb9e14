// vyr::CPackageDlg: the name and bind options of the static package the
// binder is about to make for a form. The six option values are those of
// the bind options sheet: -1 leaves the choice to the component.
#pragma once

#include "afx/String.h"
#include "ui/Dialog.h"

namespace vyr {

class CPackageDlg : public CDialog {
public:
  explicit CPackageDlg(CWnd* pParent = nullptr);

  BOOL m_bReplace = TRUE;         // replace an existing package
  BOOL m_bKeepGrants = TRUE;      // keep its grants
  CString m_strCollection = "PEMMIX";
  CString m_strPackageName;       // the binder proposes one
  CString m_strOwner;             // at most 8 characters
  int m_nDecimalPoint = -1;       // the binder proposes the server's
  int m_nStringDelimiter = -1;    // the binder proposes the server's
  int m_nDateFormat = 0;          // ISO
  int m_nTimeFormat = 0;          // ISO
  int m_nIsolationLevel = 2;      // CS
  int m_nRelease = -1;

  // Takes the controls' values; an empty collection (33069) or package
  // name (33075) is refused with its message.
  BOOL Validate();

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // OK ends the dialog only with a collection and a package name.
  afx_msg void OnOKButton();
  // The bind options sheet over this dialog's values; its OK shows the
  // values it changed.
  afx_msg void OnAdvanced();
  DECLARE_MESSAGE_MAP()
};

}  // namespace vyr
