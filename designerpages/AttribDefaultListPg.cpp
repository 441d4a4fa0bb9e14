// The default result page of the control attributes sheet.
#include "designerpages/AttribDefaultListPg.h"

#include "designerpages/AttribComboSrcPg.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"
#include "ui/PropertySheet.h"

namespace vyr {

namespace {

CString DefaultPageText(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}

}  // namespace

IMPLEMENT_DYNAMIC(CAttribDefaultListPg, CPropertyPage)

BEGIN_MESSAGE_MAP(CAttribDefaultListPg, CPropertyPage)
  ON_EN_CHANGE(IDC_VYR_DEFAULT_LIST, OnValueTyped)
END_MESSAGE_MAP()

CAttribDefaultListPg::CAttribDefaultListPg() : CPropertyPage(IDD_VYR_DEFAULT_PAGE) {}
CAttribDefaultListPg::~CAttribDefaultListPg() = default;

void CAttribDefaultListPg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VYR_DEFAULT_LIST, m_list);
  DDX_Text(pDX, IDC_VYR_DEFAULT_HINT, m_strHint);
}

BOOL CAttribDefaultListPg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CRect rc;
  m_list.GetWindowRect(&rc);
  // A list 300 wide gets two columns of 140, which leaves 20 spare.
  const int nWidth = rc.Width() / 2 - 10;
  m_list.InsertColumn(0, DefaultPageText(IDS_VYR_RESULT_COLUMN), LVCFMT_LEFT, nWidth);
  m_list.InsertColumn(1, DefaultPageText(IDS_VYR_DEFAULT_VALUE), LVCFMT_LEFT, nWidth);
  // Only the values are typed; the names follow the value source.
  m_list.m_bEditable = TRUE;
  m_list.m_nEditColumn = 1;
  return TRUE;
}

void CAttribDefaultListPg::OnValueTyped() { SetModified(); }

void CAttribDefaultListPg::ShowList(BOOL bShow) {
  m_bListShown = bShow;
  m_list.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
  m_strHint = DefaultPageText(bShow ? IDS_VYR_DEFAULT_HINT : IDS_VYR_DEFAULT_NO_SOURCE);
  SetDlgItemText(IDC_VYR_DEFAULT_HINT, m_strHint);
}

// Returns the value source page, third in the sheet, with its result arrays brought up to date, or
// null when there are no result columns to give defaults for. An explicit list gives null, and so
// does a failed description.
CAttribComboSrcPg* CAttribDefaultListPg::UsableSource() {
  auto* pSheet = dynamic_cast<CPropertySheet*>(GetParent());
  auto* pSource = pSheet ? dynamic_cast<CAttribComboSrcPg*>(pSheet->GetPage(2)) : nullptr;
  BOOL bUsable = FALSE;
  if (pSource && pSource->IsSelectStatement())
    bUsable = pSource->DescribeStatement();
  else if (pSource && !pSource->IsExplicitList())
    bUsable = pSource->DescribeColumn(pSheet);
  return bUsable && pSource->m_resultNames.GetSize() > 0 ? pSource : nullptr;
}

BOOL CAttribDefaultListPg::OnSetActive() {
  const BOOL bResult = CPropertyPage::OnSetActive();
  CAttribComboSrcPg* pSource = UsableSource();
  if (!pSource) {
    ShowList(FALSE);
    // The rows stay in the hidden list, so values typed there can still be matched by name if a
    // usable source returns.
    m_defaults.RemoveAll();
    return bResult;
  }
  ShowList(TRUE);
  // Must run before m_defaults is emptied, because the first fill takes its values from there.
  MatchRows(pSource->m_resultNames);
  m_defaults.RemoveAll();
  for (int i = 0; i < m_list.GetItemCount(); ++i) m_defaults.Add(m_list.GetItemText(i, 1));
  return bResult;
}

void CAttribDefaultListPg::MatchRows(const CStringArray& names) {
  m_list.HideEditor();
  const int nCount = int(names.GetSize());
  // On the first fill the stored values carry no names and are matched by position: two stored
  // values for three columns leave the third one blank.
  if (m_list.GetItemCount() == 0) {
    for (int i = 0; i < nCount; ++i) {
      const int nItem = m_list.InsertItem(i, names[i]);
      m_list.SetItemText(nItem, 1, i < m_defaults.GetSize() ? m_defaults[i] : CString());
    }
    return;
  }
  // The rows as they stand, values typed since the last visit included:
  // each value follows its column's name wherever the column now is.
  CStringArray oldNames, oldValues;
  // The loop below overwrites rows whose values it may still need, so names and values are copied
  // first.
  for (int j = 0; j < m_list.GetItemCount(); ++j) {
    oldNames.Add(m_list.GetItemText(j, 0));
    oldValues.Add(m_list.GetItemText(j, 1));
  }
  // Rows A=1, B=2 against the names B, A, C become B=2, A=1 and a new row C with an empty value.
  for (int i = 0; i < nCount; ++i) {
    const int j = FindStringIndex(oldNames, names[i]);
    if (i >= m_list.GetItemCount()) m_list.InsertItem(i, names[i]);
    // The column is still at its old index, and that row has not been overwritten, so it is
    // already right.
    if (j == i) continue;
    m_list.SetItemText(i, 0, names[i]);
    m_list.SetItemText(i, 1, j >= 0 ? oldValues[j] : CString());
  }
  // Surplus rows are deleted from the end, so the indexes still to be deleted do not shift.
  for (int i = m_list.GetItemCount() - 1; i >= nCount; --i) m_list.DeleteItem(i);
}

// The value source may have changed since the page was last shown: the
// values are stored against its result columns as they are now, and not at
// all when it has none.
void CAttribDefaultListPg::OnOK() {
  if (m_list.m_hWnd) m_list.HideEditor();
  CAttribComboSrcPg* pSource = m_bListShown ? UsableSource() : nullptr;
  m_defaults.RemoveAll();
  if (pSource) {
    MatchRows(pSource->m_resultNames);
    CStringArray values;
    BOOL bAnyValue = FALSE;
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
      values.Add(m_list.GetItemText(i, 1));
      if (!values[values.GetUpperBound()].IsEmpty()) bAnyValue = TRUE;
    }
    // One value is enough to keep the whole array, blanks included, so that positions still match
    // the result columns: a blank followed by 5 is stored as two entries. When all are blank,
    // m_defaults stays empty.
    if (bAnyValue) m_defaults.Copy(values);
  }
  CPropertyPage::OnOK();
}

}  // namespace vyr
