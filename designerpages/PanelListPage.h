// CPanelListPage: what the join and sort pages share: a list box whose
// rows carry the panel objects they show (joins or sorts of the sheet's
// working copy, in the copy's order), the Add, Delete, Move up and Move
// down buttons, and the objects the page owns while the sheet is open.
//
// A new object stays the page's until the page is left, when the copy's
// list is rebuilt in row order and takes it. An object deleted from the
// list comes out of the copy at once and is the page's from then on. The
// page frees what it owns when the sheet closes, by OK or by Cancel alike:
// the copy is the sheet's own, so nothing the page holds is the form's.
#pragma once

#include "afx/Array.h"
#include "afx/String.h"
#include "ui/ListBox.h"
#include "ui/PropertyPage.h"

class CPanelAttributes;

namespace vyr {

class CPanelAttributesSheet;

class CPanelListPage : public CPropertyPage {
  DECLARE_DYNAMIC(CPanelListPage)
public:
  CPanelListPage(UINT nIDTemplate, UINT nIDList);
  ~CPanelListPage() override;

  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void OnOK() override;
  void OnCancel() override;

  // Adds a row for a new object the page now owns, selects it and marks
  // the page modified; FALSE (the object deleted, 32814 shown) when the
  // list refuses the row.
  BOOL AddNewRow(const CString& strText, CObject* pObject);

  CListBox m_wndList;
  int m_nSelection = 0;
  CObArray m_removed;  // taken out of the working copy
  CObArray m_created;  // made here, not in the working copy yet

protected:
  // The copy's list that the page edits.
  virtual CObArray& PanelList(CPanelAttributes& panel) = 0;
  // Whether the form has the tables a new object needs.
  virtual BOOL HasTables(const CPanelAttributes& panel) const = 0;
  // The row text of one object; FALSE stops filling the list.
  virtual BOOL GetRowText(CPanelAttributes& panel, CObject* pObject, CString& strText) = 0;
  // Before the rows are filled.
  virtual void OnBeginFill() {}

  void DoDataExchange(CDataExchange* pDX) override;
  CPanelAttributesSheet* GetSheet();
  void UpdateButtons();
  afx_msg void OnDelete();
  afx_msg void OnMoveUp();
  afx_msg void OnMoveDown();
  afx_msg void OnSelChange();
  DECLARE_MESSAGE_MAP()

private:
  // The rows show the copy's list: filled and the sheet's shown page.
  // Once another page is shown, it may change the copy (the tables page
  // takes out the joins and sorts of a table it deletes): the rows are
  // stale until the page is shown again.
  BOOL RowsAreCurrent();
  // The copy's list in row order while the rows are current; objects the
  // rows miss keep their place after them, so nothing leaves the copy
  // unseen.
  void StoreRows();
  void MoveSelection(int nBy);
  void FreeOwned();

  UINT m_nIDList;
  BOOL m_bListed = FALSE;  // the rows were filled from the copy's list
};

}  // namespace vyr
