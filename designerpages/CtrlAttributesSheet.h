// CCtrlAttributesSheet: the modal property sheet in which the developer
// edits one control (its attribute pages) or a button's action (the action
// pages). Its tab control can show tabs disabled; the action page uses
// that to keep the advanced page out of reach while the chosen action has
// no details.
#pragma once

#include <functional>

#include "designerpages/DisabledTabCtrl.h"
#include "ui/PropertySheet.h"

namespace vyr {

// The sheet's first page of class T (pages ask one another through their
// sheet); null without a sheet or such a page.
template <class T>
T* FindSheetPage(CPropertySheet* pSheet) {
  for (int i = 0; pSheet && i < pSheet->GetPageCount(); ++i)
    if (auto* p = dynamic_cast<T*>(pSheet->GetPage(i))) return p;
  return nullptr;
}

// What the sheet asks its last page when that is the advanced action page:
// whether the action chosen on the page before it has details to edit. The
// sheet names itself: its pages' windows are made only when first shown.
class IAdvancedActionPage {
public:
  virtual ~IAdvancedActionPage() = default;
  virtual BOOL HasActionDetails(CPropertySheet* pSheet) = 0;
};

class CCtrlAttributesSheet : public CPropertySheet {
  DECLARE_DYNCREATE(CCtrlAttributesSheet)
public:
  CCtrlAttributesSheet();
  explicit CCtrlAttributesSheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  explicit CCtrlAttributesSheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CCtrlAttributesSheet() override;

  BOOL OnInitDialog() override;
  // Enables or disables page nPage's tab; the tab control's answer.
  BOOL EnableTab(int nPage, BOOL bEnable);

  CDisabledTabCtrl m_tabCtrl;
  // Set before DoModal when the last page is the advanced action page and
  // the one before it the action page.
  BOOL m_bLastPageIsAdvanced = FALSE;
  // Run when the Apply button has applied every page: the owner takes the
  // pages' values then, as at OK.
  std::function<void()> m_onApplied;

protected:
  void OnApplied() override;
};

}  // namespace vyr
