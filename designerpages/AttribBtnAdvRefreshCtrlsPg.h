// CAttribBtnAdvRefreshCtrlsPg: the details of a refresh-controls action:
// which of the form's list controls are filled again. The lists show the
// names sorted; m_chosen keeps the order in which they were chosen.
#pragma once

#include "afx/Array.h"
#include "ui/ListBox.h"
#include "ui/PropertyPage.h"

namespace vyr {

class CAttribBtnAdvRefreshCtrlsPg : public CPropertyPage {
  DECLARE_DYNCREATE(CAttribBtnAdvRefreshCtrlsPg)
public:
  CAttribBtnAdvRefreshCtrlsPg();
  ~CAttribBtnAdvRefreshCtrlsPg() override;

  // The chosen names: the stored ones, then those moved in, in that order.
  CStringArray m_chosen;
  CListBox m_wndAvailable;
  CListBox m_wndChosen;

  void UpdateButtons();

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnAdd();
  afx_msg void OnRemove();
  afx_msg void OnAddAll();
  afx_msg void OnRemoveAll();
  afx_msg void OnSelChange();
  afx_msg void OnFocusAvailable();
  afx_msg void OnFocusChosen();
  DECLARE_MESSAGE_MAP()
};

}  // namespace vyr
