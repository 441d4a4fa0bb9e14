// CAttribReplacePg: the replacement values of a control, at most one per
// statement action (insert, search, UPDATE set and where): what the user
// program puts in place of the control's value there. CReplaceValueDlg
// edits one of them.
#pragma once

#include "designer/EditListCtrl.h"
#include "ui/Dialog.h"
#include "ui/PropertyPage.h"

class CVyrDoc;

namespace vyr {

// One replacement as the record holds it: captions and the text.
struct CReplaceEntry {
  CString m_strReplaceKind;
  CString m_strAction;
  CString m_strText;
};

class CReplaceValueDlg : public CDialog {
public:
  explicit CReplaceValueDlg(CWnd* pParent = nullptr);
  ~CReplaceValueDlg() override;

  CString m_strAction;
  CString m_strReplaceKind;
  CString m_strText;
  BOOL m_bNeedsText = FALSE;
  // The form whose server tests a statement (the active form when null).
  CVyrDoc* m_pDoc = nullptr;

  BOOL OnInitDialog() override;
  // Whether a kind takes a text: literal, SELECT statement, special
  // register.
  static BOOL KindNeedsText(const CString& strKind);

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnKindChanged();
  afx_msg void OnActionChanged();
  afx_msg void OnTextChanged();
  afx_msg void OnTestSql();
  DECLARE_MESSAGE_MAP()

private:
  void UpdateControls();
  CString SelectedText(int nIDC);
};

class CAttribReplacePg : public CPropertyPage {
  DECLARE_DYNCREATE(CAttribReplacePg)
public:
  CAttribReplacePg();
  ~CAttribReplacePg() override;

  CReplaceEntry m_entries[4];
  int m_nUsed = 0;
  // Set once the page's window is made: only then do its entries replace
  // the record's.
  BOOL m_bShown = FALSE;
  CVyrDoc* m_pDoc = nullptr;

  CDataListCtrl m_list;
  int m_nEditRow = -1;
  BOOL m_bChange = FALSE;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void OnOK() override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnAdd();
  afx_msg void OnChange();
  afx_msg void OnDelete();
  DECLARE_MESSAGE_MAP()

private:
  void EditRow(BOOL bChange);
  void TakeRows();
  void UpdateButtons();
};

}  // namespace vyr
