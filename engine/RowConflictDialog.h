// CRowConflictDialog: a row the grid writes was changed or deleted by
// another user since it was read. Continue (OK, 1) drops this row's change
// and goes on with the other rows; Refresh (the Cancel button and Escape,
// IDRETRY 4) reverts all changes and reads the grid again.
#pragma once

#include "ui/Dialog.h"
#include "ui/Static.h"

// Template and control ids.
enum : UINT {
  IDD_ROW_CONFLICT = 177,
  IDC_ROW_CONFLICT_ICON = 10475,
};

class CRowConflictDialog : public CDialog {
public:
  explicit CRowConflictDialog(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  // Refresh, not Continue: ends the dialog with IDRETRY.
  void OnCancel() override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;

private:
  CStatic m_icon;
};
