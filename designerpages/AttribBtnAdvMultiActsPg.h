// CAttribBtnAdvMultiActsPg: the steps of a multiple action, each an action
// record edited in a nested action sheet. The page keeps account of the
// records it created and the ones it took out, so that the outer sheet's
// OK or Cancel leaves every record with exactly one owner.
#pragma once

#include "afx/Array.h"
#include "ui/ListBox.h"
#include "ui/PropertyPage.h"

namespace vyr {

class CAttribAdvBtnPg;

class CAttribBtnAdvMultiActsPg : public CPropertyPage {
  DECLARE_DYNCREATE(CAttribBtnAdvMultiActsPg)
public:
  CAttribBtnAdvMultiActsPg();
  ~CAttribBtnAdvMultiActsPg() override;

  // The advanced page the child sits in (its form and server).
  CAttribAdvBtnPg* m_pAdvPage = nullptr;

  CPtrArray m_subActions;  // CActionBtnAttributes*, in list order
  CPtrArray m_removed;     // taken out while the page exists
  CPtrArray m_added;       // created while the page exists
  CListBox m_wndList;

  // A copy of the steps and one list line per step.
  void ShowActions(const CPtrArray& subActions, const CStringArray& texts);
  // The list lines and the steps in list order.
  void TakeActions(CStringArray& texts, CPtrArray& subActions) const;
  // After the outer sheet's Cancel / OK (newest first).
  void DeleteAdded();
  void DeleteRemoved();

  BOOL OnInitDialog() override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

}  // namespace vyr
