// The column page of the control attributes sheet.
#include "designerpages/AttribColumnPg.h"

#include <memory>

#include "afx/MsgBox.h"
#include "designerpages/AttribComboSrcPg.h"
#include "designerpages/FormPropertiesSheet.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "formmodel/VyrDoc.h"
#include "foundations/ColumnDescriptor.h"
#include "foundations/KoltWrappers.h"
#include "foundations/SqlTypes.h"
#include "res/vyr/resource.h"
#include "serverops/DesignerHost.h"
#include "ui/DataExchange.h"
#include "ui/PropertySheet.h"

namespace vyr {

namespace {

// The server type whose column names are listed as the component gives them.
constexpr SHORT kPlainNameServerType = 15;

CString ColumnPageText(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}

BOOL IsLobType(SHORT nSqlType) {
  const int nBase = SqlBaseType(nSqlType);
  return nBase == SQLTYPE_BLOB || nBase == SQLTYPE_CLOB || nBase == SQLTYPE_DBCLOB;
}

}  // namespace

IMPLEMENT_DYNCREATE(CAttribColumnPg, CPropertyPage)

BEGIN_MESSAGE_MAP(CAttribColumnPg, CPropertyPage)
  ON_BN_CLICKED(IDC_VYR_COLUMN_TABLES, OnTables)
  ON_BN_CLICKED(IDC_VYR_COLUMN_CLEAR, OnClear)
  ON_NOTIFY(NM_CLICK, IDC_VYR_COLUMN_LIST, OnListClick)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_VYR_COLUMN_LIST, OnListChanged)
END_MESSAGE_MAP()

CAttribColumnPg::CAttribColumnPg() : CPropertyPage(IDD_VYR_COLUMN_PAGE) {}

CAttribColumnPg::~CAttribColumnPg() { DeleteRows(); }

CVyrDoc* CAttribColumnPg::Doc() const { return m_pDoc ? m_pDoc : GetActiveDoc(); }

// The array holds plain void pointers, so each record is deleted through its real type. The list
// items keep the same pointers as item data, so the items must go before the records while the
// list is still in use.
void CAttribColumnPg::DeleteRows() {
  for (INT_PTR i = 0; i < m_rows.GetSize(); ++i) delete static_cast<CColumnRow*>(m_rows[i]);
  m_rows.RemoveAll();
}

void CAttribColumnPg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VYR_COLUMN_LIST, m_list);
  DDX_Text(pDX, IDC_VYR_COLUMN_HINT, m_strHint);
}

// Needs no window, so a preset pair can be checked before the page is created. Table and column
// stand or fall together: with three columns, indexes 0 to 2 pass and 3 sets both members to -1.
void CAttribColumnPg::ValidateColumnIndexes() {
  CTable* pTable = nullptr;
  CVyrDoc* pDoc = Doc();
  if (pDoc && m_nTable >= 0) pTable = pDoc->GetPanelRecord().GetTableAt(m_nTable);
  SHORT nCount = 0;
  if (pTable && pTable->GetColumns() && pTable->GetColumns()->m_lpDispatch) {
    try {
      // A failure here leaves the count at 0, so the test below rejects the pair rather than keep
      // one that could not be checked.
      nCount = pTable->GetColumns()->GetCount();
    } catch (CException* e) {
      e->Delete();
    }
  }
  if (!pTable || m_nColumn < 0 || m_nColumn >= nCount) {
    m_nTable = -1;
    m_nColumn = -1;
  }
}

BOOL CAttribColumnPg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  CRect rc;
  m_list.GetWindowRect(&rc);
  const int w = rc.Width();
  // A list 400 wide gets columns of 200 and 179 (400 * 5 / 11 is 181, less 2), which leaves 21
  // spare.
  m_list.InsertColumn(0, ColumnPageText(IDS_VYR_COLUMN_NAME), LVCFMT_LEFT, w / 2);
  m_list.InsertColumn(1, ColumnPageText(IDS_VYR_COLUMN_TYPE), LVCFMT_LEFT, w * 5 / 11 - 2);
  return FillList();
}

BOOL CAttribColumnPg::FillList() {
  // Selecting the bound row in FillRows raises LVN_ITEMCHANGED, and this flag keeps OnListChanged
  // from taking it for the developer's change. The old value is put back, not FALSE, so that a
  // call made during another fill does not end that one's protection.
  const BOOL bWasFilling = m_bFilling;
  m_bFilling = TRUE;
  const BOOL bFilled = FillRows();
  m_bFilling = bWasFilling;
  UpdateClearButton();
  if (!m_strError.IsEmpty()) {
    AfxMessageBox(m_strError, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  return bFilled;
}

BOOL CAttribColumnPg::FillRows() {
  m_list.DeleteAllItems();
  DeleteRows();
  m_nRow = -1;
  m_strError.Empty();
  CVyrDoc* pDoc = Doc();
  CPanelAttributes* pPanel = pDoc ? &pDoc->GetPanelRecord() : nullptr;
  const BOOL bTables = pPanel && pPanel->GetTableCount() > 0;
  GetDlgItem(IDC_VYR_COLUMN_TABLES)->ShowWindow(bTables ? SW_HIDE : SW_SHOW);
  m_list.ShowWindow(bTables ? SW_SHOW : SW_HIDE);
  GetDlgItem(IDC_VYR_COLUMN_CLEAR)->ShowWindow(bTables ? SW_SHOW : SW_HIDE);
  m_strHint = ColumnPageText(bTables ? IDS_VYR_COLUMN_CHOOSE : IDS_VYR_COLUMN_NO_TABLES);
  SetDlgItemText(IDC_VYR_COLUMN_HINT, m_strHint);
  GetDlgItem(IDC_VYR_COLUMN_CLEAR)->EnableWindow(FALSE);
  if (!bTables) return TRUE;

  IAServer* pServer = pPanel->GetServerObject();
  BOOL bPlainNames = FALSE;
  char chQuote = '"';
  // Failing to learn the server type or the quote character is not fatal: the defaults, or what
  // was learned so far, stand and the columns are listed all the same.
  try {
    bPlainNames = pServer && pServer->m_lpDispatch && pServer->GetServerType() == kPlainNameServerType;
    if (pPanel->GetIdentifierQuote()) chQuote = pPanel->GetIdentifierQuote();
  } catch (CException* e) {
    e->Delete();
  }
  try {
    for (int nTable = 0; nTable < pPanel->GetTableCount(); ++nTable) {
      CTable* pTable = pPanel->GetTableAt(nTable);
      IAColumns* pColumns = pTable ? pTable->GetColumns() : nullptr;
      // The skipped table still uses up its index, so the indexes kept for later tables remain
      // those of the panel.
      if (!pColumns || !pColumns->m_lpDispatch) continue;
      const CString strTable = pPanel->GetTableLabel(nTable);
      const SHORT nCount = pColumns->GetCount();
      for (SHORT nColumn = 0; nColumn < nCount; ++nColumn) {
        std::unique_ptr<IAColumn> pColumn(pColumns->GetItemChecked(nColumn));
        if (!pColumn) continue;
        const SHORT nSqlType = pColumn->GetSqlType();
        if (m_bLobOnly && !IsLobType(nSqlType)) continue;
        const CString strName = bPlainNames ? pColumn->GetName() : pColumn->GetQuotedName(SHORT(chQuote));
        CString strType;
        CColumnDescriptor().GetTypeText(strType, nSqlType, pColumn->GetScale(), pColumn->GetPrecision(),
                                        pColumn->GetLength());
        // The record holds the place in the panel, which need not be the row number. With
        // m_bLobOnly and a first table whose third column alone is a LOB, row 0 carries table 0
        // and column 2.
        auto* pRow = new CColumnRow{DWORD(nTable), WORD(nColumn)};
        m_rows.Add(pRow);
        const int nItem = m_list.InsertItem(m_list.GetItemCount(), strTable + "." + strName);
        m_list.SetItemText(nItem, 1, strType);
        m_list.SetItemData(nItem, reinterpret_cast<DWORD_PTR>(pRow));
        if (nTable == m_nTable && nColumn == m_nColumn) m_nRow = nItem;
      }
    }
  } catch (IAError* pError) {
    // Rows read before the failure stay listed; FillList shows the text and returns FALSE. An
    // IAError is freed with delete, a CException with its own Delete.
    m_strError = pError->GetDescription();
    delete pError;
  } catch (CException* e) {
    char szText[512] = "";
    e->GetErrorMessage(szText, sizeof szText);
    m_strError = szText;
    e->Delete();
  }
  // m_nRow is still -1 when the chosen column is not listed, for example one that m_bLobOnly
  // leaves out; the pair itself is then left as it was.
  if (m_nRow >= 0) {
    m_list.SetItemState(m_nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(m_nRow, FALSE);
  }
  return m_strError.IsEmpty();
}

void CAttribColumnPg::UpdateClearButton() {
  if (CWnd* pClear = GetDlgItem(IDC_VYR_COLUMN_CLEAR))
    pClear->EnableWindow(m_list.GetItemCount() > 0 && m_list.GetNextItem(-1, LVNI_SELECTED) >= 0);
}

BOOL CAttribColumnPg::OnSetActive() {
  const BOOL bResult = CPropertyPage::OnSetActive();
  UpdateClearButton();
  return bResult;
}

void CAttribColumnPg::OnListClick(NMHDR*, LRESULT* pResult) {
  UpdateClearButton();
  *pResult = 0;
}

void CAttribColumnPg::OnListChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* pChange = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
  if (pChange->uChanged & LVIF_STATE) {
    UpdateClearButton();
    if (!m_bFilling) SetModified();
  }
  *pResult = 0;
}

void CAttribColumnPg::OnClear() {
  for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED))
    m_list.SetItemState(i, 0, LVIS_SELECTED);
  // The pair is reset here because TakeSelection leaves it alone when no row is selected; without
  // this the old binding would survive the Clear button.
  m_nTable = -1;
  m_nColumn = -1;
  m_nRow = -1;
  UpdateClearButton();
  SetModified();
}

void CAttribColumnPg::OnTables() {
  CVyrDoc* pDoc = Doc();
  if (pDoc && EditFormProperties(*pDoc, this)) FillList();
}

// With no list window, no items or no selection the pair stays as it is, which keeps a preset
// binding when the list has nothing to offer in its place.
void CAttribColumnPg::TakeSelection() {
  if (!m_list.m_hWnd || m_list.GetItemCount() == 0) return;
  const int nItem = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (nItem < 0) return;
  const auto* pRow = reinterpret_cast<const CColumnRow*>(m_list.GetItemData(nItem));
  if (!pRow) return;
  m_nRow = nItem;
  m_nTable = int(pRow->dwTable);
  m_nColumn = SHORT(pRow->wColumn);
}

BOOL CAttribColumnPg::OnKillActive() {
  if (!CPropertyPage::OnKillActive()) return FALSE;
  // Other pages of the sheet read the pair when they become active, so it has to be current once
  // this one is left.
  TakeSelection();
  return TRUE;
}

void CAttribColumnPg::OnOK() {
  // Must come first, because DescribeColumn below reads the pair from this page.
  TakeSelection();
  CPropertyPage::OnOK();
  if (m_bForLaunchLob || m_bNoSourcePage) return;
  auto* pSheet = dynamic_cast<CPropertySheet*>(GetParent());
  // Depends on the value source page being third in the sheet; for another kind of page the cast
  // yields null and nothing is described.
  auto* pSource = pSheet ? dynamic_cast<CAttribComboSrcPg*>(pSheet->GetPage(2)) : nullptr;
  // Reached when the kind is the existing values or empty, so that the source's results follow the
  // column just chosen. A failed description leaves the earlier results in place.
  if (pSource && !pSource->IsExplicitList() && !pSource->IsSelectStatement()) pSource->DescribeColumn(pSheet);
}

}  // namespace vyr
