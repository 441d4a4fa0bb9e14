// CDisabledTabCtrl: a property sheet's own tab control, subclassed so that
// tabs can be disabled: they are drawn embossed, and neither a click, the
// arrow keys nor the sheet's own selection requests land on them.
#pragma once

#include "afx/Array.h"
#include "ui/TabCtrl.h"

class CPropertySheet;

namespace vyr {

class CDisabledTabCtrl : public CTabCtrl {
public:
  CDisabledTabCtrl() = default;
  ~CDisabledTabCtrl() override;

  // Subclasses the sheet's tab control and draws every tab itself. FALSE
  // only when the control cannot be subclassed.
  BOOL AttachToSheet(CPropertySheet* pSheet);
  // TRUE when the tab has the requested state afterwards; FALSE for an
  // index out of range, or when a selected tab cannot give its selection
  // to another enabled tab (nothing changes then).
  BOOL EnableTab(int nTab, BOOL bEnable);
  BOOL IsTabEnabled(int nTab) const;
  // Selects tab nTab as the keyboard does: only when the active page may
  // be left; a disabled target is skipped. TRUE when the request was made.
  BOOL SelectTab(int nTab);
  // The first enabled tab from nStart in the direction, wrapping around;
  // -1 when there is none.
  int FindEnabledTab(int nStart, BOOL bForward) const;
  // Whether the sheet's page nPage (-1: the active page) agrees to be left
  // (PSN_KILLACTIVE). TRUE when the parent is no property sheet.
  BOOL CanLeaveActivePage(int nPage = -1);

  // The disabled tabs' indexes, in the order they were disabled.
  const CDWordArray& DisabledTabs() const { return m_disabled; }

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  afx_msg void OnSelChanging(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

private:
  // TCM_SETCURSEL for a disabled tab: a step in some direction, or refused.
  LRESULT SelectDisabled(int nRequested);
  void RedrawTab(int nTab);

  CDWordArray m_disabled;
};

}  // namespace vyr
