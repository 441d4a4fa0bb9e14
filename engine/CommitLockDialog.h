// CCommitLockDialog: asked before a grid writes all its changes while it
// holds a table lock for its unit of work: write, commit and release the
// lock (OK, 1), write and keep the lock without committing (Update, 6), or
// write nothing (Cancel, 2).
#pragma once

#include "ui/Dialog.h"
#include "ui/Static.h"

// Template, control and result ids.
enum : UINT {
  IDD_COMMIT_LOCK = 196,
  IDC_COMMIT_LOCK_ICON = 10475,
  IDC_COMMIT_LOCK_UPDATE = 6,
};

class CCommitLockDialog : public CDialog {
public:
  explicit CCommitLockDialog(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnUpdate();
  DECLARE_MESSAGE_MAP()

private:
  CStatic m_icon;
};
