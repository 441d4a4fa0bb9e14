// CAttribBtnAdvMultiActsPg: the steps of a multiple action, each an action
// record edited in a nested action sheet. The page keeps account of the
// records it created and the ones it took out, so that the outer sheet's
// OK or Cancel leaves every record with exactly one owner.
#pragma once

#include "afx/Array.h"
#include "ui/ListBox.h"
#include "ui/PropertyPage.h"

class CActionBtnAttributes;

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

  // The buttons follow the list's selection.
  void UpdateButtons();

protected:
  void DoDataExchange(CDataExchange* pDX) override;

  // Runs a step's action sheet on the record; TRUE after OK, with the
  // list text of the action chosen.
  BOOL EditStep(CActionBtnAttributes& step, CString& strText);
  // The selected rows, top down.
  CArray<int, int> SelectedRows() const;
  // The only selected row, or -1.
  int SingleSelection() const;
  void SelectOnly(int nRow);
  // Moves the row at nFrom to nTo (indexes after its removal), in the
  // list and in m_subActions, keeping its selection.
  void MoveRow(int nFrom, int nTo);

  afx_msg void OnAdd();
  afx_msg void OnEdit();
  afx_msg void OnDelete();
  afx_msg void OnUp();
  afx_msg void OnDown();
  afx_msg void OnSelChange();
  DECLARE_MESSAGE_MAP()
};

}  // namespace vyr
