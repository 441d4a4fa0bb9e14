// CUpdateErrorDialog: one row of a grid's Update All could not be written.
// Shows the question and the server's message the caller sets and returns
// the choice: Continue (IDOK, 1) skips the row, Undo all (IDCANCEL, 2)
// reverts every change, Retry (3, the default button) tries the row again.
#pragma once

#include "ui/Button.h"
#include "ui/Dialog.h"

// Template, control and result ids.
enum : UINT {
  IDD_UPDATE_ERROR = 181,
  IDC_UPDATE_ERROR_CAPTION = 10348,
  IDC_UPDATE_ERROR_QUESTION = 10344,
  IDC_UPDATE_ERROR_TEXT = 10365,
  IDC_UPDATE_ERROR_RETRY = 61457,
  IDR_UPDATE_ERROR_RETRY = 3,
};

class CUpdateErrorDialog : public CDialog {
public:
  explicit CUpdateErrorDialog(CWnd* pParent = nullptr);
  ~CUpdateErrorDialog() override;
  BOOL OnInitDialog() override;

  CString m_strQuestion;
  CString m_strError;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnRetry();
  DECLARE_MESSAGE_MAP()

private:
  CButton m_btnContinue;
  CButton m_btnUndoAll;
  CButton m_btnRetry;
};
