// Choosing a related table.
#include "userdialogs/RelatedItemsDlg.h"

#include "ui/DataExchange.h"

// Lists owner and name pairs as "owner.name" lines and keeps the position of the chosen line,
// which GetSelectedPair doubles to reach the owner in the pairs.
CRelatedItemsDlg::CRelatedItemsDlg(const CStringArray& pairs) : CDialog(IDD_RELATED_ITEMS, nullptr) { m_pairs.Copy(pairs); }

void CRelatedItemsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RELATED_ITEMS_LIST, m_list);
}

BOOL CRelatedItemsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // A last entry without a partner is left out.
  for (int i = 0; i + 1 < m_pairs.GetSize(); i += 2) m_list.AddString(m_pairs[i] + "." + m_pairs[i + 1]);
  m_list.SetCurSel(0);
  return TRUE;
}

void CRelatedItemsDlg::OnOK() {
  m_nChosen = m_list.GetCurSel();
  if (m_nChosen < 0) m_nChosen = 0;
  CDialog::OnOK();
}
