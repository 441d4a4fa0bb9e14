// CRelatedItemsDlg: one of the tables related to the current table, for
// which the view then builds a table-editing form.
#pragma once

#include "afx/Array.h"
#include "ui/Dialog.h"
#include "ui/ListBox.h"

// Template and control ids.
enum : UINT {
  IDD_RELATED_ITEMS = 168,
  IDC_RELATED_ITEMS_LIST = 10108,
};

class CRelatedItemsDlg : public CDialog {
public:
  // pairs: owner at even positions, the table's name after it.
  explicit CRelatedItemsDlg(const CStringArray& pairs);
  BOOL OnInitDialog() override;
  void OnOK() override;
  // The position of the chosen pair's owner in the pairs.
  int GetSelectedPair() const { return m_nChosen * 2; }

protected:
  void DoDataExchange(CDataExchange* pDX) override;

private:
  CListBox m_list;
  CStringArray m_pairs;
  int m_nChosen = 0;
};
