// The value source page of the control attributes sheet.
#include "designerpages/AttribComboSrcPg.h"

#include <memory>

#include "designerpages/AttribColumnPg.h"
#include "designerpages/SelectColumnDlg.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "formmodel/VyrDoc.h"
#include "foundations/ColumnDescriptor.h"
#include "foundations/KoltWrappers.h"
#include "foundations/SqlStatement.h"
#include "res/vyr/resource.h"
#include "serverops/DesignerHost.h"
#include "ui/DataExchange.h"
#include "ui/PropertySheet.h"

namespace vyr {

namespace {

// The captions of the three kinds, as the records keep them.
constexpr UINT kIdsExistingValues = 32806;
constexpr UINT kIdsExplicitList = 32808;
constexpr UINT kIdsSelectStatement = 32937;

}  // namespace

IMPLEMENT_DYNCREATE(CAttribComboSrcPg, CPropertyPage)

BEGIN_MESSAGE_MAP(CAttribComboSrcPg, CPropertyPage)
  ON_CBN_SELCHANGE(IDC_VYR_SOURCE_KIND, OnSelChangeKind)
  ON_EN_CHANGE(IDC_VYR_SOURCE_ENTRY, OnChangeEntry)
  ON_EN_CHANGE(IDC_VYR_SOURCE_STATEMENT, OnChangeStatement)
  ON_LBN_SELCHANGE(IDC_VYR_SOURCE_LIST, OnSelChangeList)
  ON_BN_CLICKED(IDC_VYR_SOURCE_ADD, OnAdd)
  ON_BN_CLICKED(IDC_VYR_SOURCE_REMOVE, OnRemove)
  ON_BN_CLICKED(IDC_VYR_SOURCE_UP, OnMoveUp)
  ON_BN_CLICKED(IDC_VYR_SOURCE_DOWN, OnMoveDown)
  ON_BN_CLICKED(IDC_VYR_SOURCE_LINK, OnLinkColumn)
END_MESSAGE_MAP()

CAttribComboSrcPg::CAttribComboSrcPg() : CPropertyPage(IDD_VYR_SOURCE_PAGE) {}
CAttribComboSrcPg::~CAttribComboSrcPg() = default;

CString CAttribComboSrcPg::KindCaption(UINT nId) { return FormModelHost().GetCaption(nId); }

// An empty kind is neither an explicit list nor a statement, whatever the caption lookup returns,
// and so is handled like the existing values in OnApply and in the default result page.
BOOL CAttribComboSrcPg::IsExplicitList() const {
  return !m_strSourceKind.IsEmpty() && m_strSourceKind == KindCaption(kIdsExplicitList);
}

BOOL CAttribComboSrcPg::IsSelectStatement() const {
  return !m_strSourceKind.IsEmpty() && m_strSourceKind == KindCaption(kIdsSelectStatement);
}

CVyrDoc* CAttribComboSrcPg::Doc() const { return m_pDoc ? m_pDoc : GetActiveDoc(); }

// The column page must stay second in the sheet; another page type at that position gives null,
// and the link button is then disabled.
CAttribColumnPg* CAttribComboSrcPg::ColumnPage() const {
  auto* pSheet = dynamic_cast<CPropertySheet*>(GetParent());
  return pSheet ? dynamic_cast<CAttribColumnPg*>(pSheet->GetPage(1)) : nullptr;
}

void CAttribComboSrcPg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VYR_SOURCE_KIND, m_wndKind);
  DDX_Control(pDX, IDC_VYR_SOURCE_ENTRY, m_wndEntry);
  DDX_Control(pDX, IDC_VYR_SOURCE_STATEMENT, m_wndStatement);
  DDX_Control(pDX, IDC_VYR_SOURCE_LIST, m_wndList);
  DDX_CBStringExact(pDX, IDC_VYR_SOURCE_KIND, m_strSourceKind);
  DDX_Text(pDX, IDC_VYR_SOURCE_ENTRY, m_strEntry);
  DDX_Text(pDX, IDC_VYR_SOURCE_STATEMENT, m_strStatement);
}

BOOL CAttribComboSrcPg::OnInitDialog() {
  m_bFilling = TRUE;
  if (m_bSelectOnly) m_strSourceKind = KindCaption(kIdsSelectStatement);
  // Has to precede the base call, whose data exchange writes m_strStatement into the edit.
  if (m_values.GetSize() > 0 && IsSelectStatement()) m_strStatement = m_values[0];
  CPropertyPage::OnInitDialog();
  for (UINT nId : {kIdsExplicitList, kIdsExistingValues, kIdsSelectStatement}) m_wndKind.AddString(KindCaption(nId));
  // The first exchange ran before these captions were added, so the stored kind is selected here.
  // It is looked up by text, so the order in which the combo box keeps its items does not matter.
  const int nKind = m_strSourceKind.IsEmpty() ? CB_ERR : m_wndKind.FindStringExact(-1, m_strSourceKind);
  m_wndKind.SetCurSel(nKind == CB_ERR ? -1 : nKind);
  if (m_bSelectOnly) SetDlgItemText(IDC_VYR_SOURCE_KIND_TEXT, KindCaption(kIdsSelectStatement));
  if (m_values.GetSize() > 0 && IsExplicitList())
    for (INT_PTR i = 0; i < m_values.GetSize(); ++i) m_wndList.AddString(m_values[i]);
  m_bFilling = FALSE;
  ShowControls();
  UpdateButtons();
  return FALSE;  // the shown edit has the focus
}

void CAttribComboSrcPg::ShowControls() {
  const BOOL bList = IsExplicitList();
  const BOOL bSelect = IsSelectStatement();
  auto show = [this](int nId, BOOL bShow) {
    if (CWnd* p = GetDlgItem(nId)) p->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
  };
  m_wndEntry.ShowWindow(bList ? SW_SHOW : SW_HIDE);
  m_wndEntry.EnableWindow(bList);
  m_wndStatement.ShowWindow(bSelect ? SW_SHOW : SW_HIDE);
  m_wndStatement.EnableWindow(bSelect);
  show(IDC_VYR_SOURCE_LINK, bSelect);
  // With m_bSelectOnly the combo box gives way to a plain text showing the same caption, so the
  // kind cannot be changed.
  show(IDC_VYR_SOURCE_KIND, !(bSelect && m_bSelectOnly));
  show(IDC_VYR_SOURCE_KIND_TEXT, bSelect && m_bSelectOnly);
  for (int nId : {IDC_VYR_SOURCE_LIST, IDC_VYR_SOURCE_ADD, IDC_VYR_SOURCE_REMOVE, IDC_VYR_SOURCE_UP,
                  IDC_VYR_SOURCE_DOWN})
    show(nId, bList);
  if (bList)
    m_wndEntry.SetFocus();
  else if (bSelect)
    m_wndStatement.SetFocus();
}

void CAttribComboSrcPg::UpdateButtons() {
  if (!m_hWnd || !m_wndList.m_hWnd) return;
  const int nCount = m_wndList.GetCount();
  const int nSel = m_wndList.GetCurSel();
  GetDlgItem(IDC_VYR_SOURCE_ADD)->EnableWindow(m_bCanAdd);
  // While an entry is typed, Enter adds it rather than closing the sheet.
  SendDlgItemMessage(IDC_VYR_SOURCE_ADD, BM_SETSTYLE, m_bCanAdd && IsExplicitList() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON,
                     TRUE);
  GetDlgItem(IDC_VYR_SOURCE_REMOVE)->EnableWindow(nCount > 0);
  GetDlgItem(IDC_VYR_SOURCE_UP)->EnableWindow(nSel > 0);
  GetDlgItem(IDC_VYR_SOURCE_DOWN)->EnableWindow(nSel >= 0 && nSel < nCount - 1);
  CString strStatement;
  // Reads the edit rather than m_strStatement, which lags behind the typing until the next
  // exchange.
  m_wndStatement.GetWindowText(strStatement);
  const CAttribColumnPg* pColumnPage = ColumnPage();
  const BOOL bLink = !strStatement.IsEmpty() && pColumnPage && pColumnPage->m_nTable >= 0;
  // Without a statement or a table there is nothing to link, so an earlier choice falls back to
  // the first result column.
  if (!bLink) m_nLinkColumn = 1;
  GetDlgItem(IDC_VYR_SOURCE_LINK)->EnableWindow(bLink);
}

BOOL CAttribComboSrcPg::OnSetActive() {
  // A later activation writes the members back into the edits, and the change notices this causes
  // are not the developer's. The buttons follow afterwards because the column page may have gained
  // or lost its table.
  m_bFilling = TRUE;
  const BOOL bResult = CPropertyPage::OnSetActive();
  m_bFilling = FALSE;
  UpdateButtons();
  return bResult;
}

void CAttribComboSrcPg::OnSelChangeKind() {
  // Read before m_strSourceKind is overwritten, since the answer comes from that text.
  const BOOL bWasSelect = IsSelectStatement();
  const int nSel = m_wndKind.GetCurSel();
  m_strSourceKind.Empty();
  if (nSel >= 0) m_wndKind.GetLBText(nSel, m_strSourceKind);
  m_bFilling = TRUE;
  m_strEntry.Empty();
  m_wndEntry.SetWindowText("");
  m_bCanAdd = FALSE;
  // Member and edit are both cleared, or the next exchange would write the old statement back.
  if (bWasSelect && !IsSelectStatement()) {
    m_strStatement.Empty();
    m_wndStatement.SetWindowText("");
  }
  m_bFilling = FALSE;
  // The result arrays may meanwhile describe the control's own column, so DescribeStatement must
  // not take them for the statement's.
  if (IsSelectStatement()) m_bStatementChanged = TRUE;
  ShowControls();
  UpdateButtons();
  SetModified();
}

// The edits report their template text while the page is being made,
// before the page holds its controls: that is no change of the developer's.
void CAttribComboSrcPg::OnChangeEntry() {
  if (m_bFilling || !m_wndEntry.m_hWnd) return;
  m_wndEntry.GetWindowText(m_strEntry);
  m_bCanAdd = !m_strEntry.IsEmpty();
  UpdateButtons();
  SetModified();
}

void CAttribComboSrcPg::OnChangeStatement() {
  if (m_bFilling || !m_wndStatement.m_hWnd) return;
  m_bStatementChanged = TRUE;
  UpdateButtons();
  SetModified();
}

void CAttribComboSrcPg::OnSelChangeList() { UpdateButtons(); }

void CAttribComboSrcPg::OnAdd() {
  m_wndEntry.GetWindowText(m_strEntry);
  if (m_strEntry.IsEmpty()) return;
  const int nItem = m_wndList.AddString(m_strEntry);
  // Emptying the edit sends EN_CHANGE; without the flag OnChangeEntry would run in the middle of
  // the addition.
  m_bFilling = TRUE;
  m_strEntry.Empty();
  m_wndEntry.SetWindowText("");
  m_bFilling = FALSE;
  m_wndEntry.SetFocus();
  m_wndList.SetCurSel(nItem);
  m_bCanAdd = FALSE;
  UpdateButtons();
  SetModified();
}

void CAttribComboSrcPg::OnRemove() {
  const int nSel = m_wndList.GetCurSel();
  if (nSel < 0) return;
  m_wndList.DeleteString(UINT(nSel));
  // The entry above takes the selection, or else the new first one: removing index 2 selects 1,
  // removing index 0 selects 0.
  if (m_wndList.GetCount() > 0) m_wndList.SetCurSel(nSel > 0 ? nSel - 1 : 0);
  UpdateButtons();
  SetModified();
}

void CAttribComboSrcPg::MoveSelected(int nBy) {
  const int nSel = m_wndList.GetCurSel();
  const int nTo = nSel + nBy;
  // No selection is -1, and moving that down would give 0, which looks like a valid target, so
  // nSel is tested on its own.
  if (nSel < 0 || nTo < 0 || nTo >= m_wndList.GetCount()) return;
  CString strText;
  m_wndList.GetText(nSel, strText);
  m_wndList.DeleteString(UINT(nSel));
  // nTo is the final position in either direction: in A, B, C, taking out B leaves A, C, and
  // inserting it at 2 gives A, C, B.
  m_wndList.InsertString(nTo, strText);
  m_wndList.SetCurSel(nTo);
  UpdateButtons();
  SetModified();
}

void CAttribComboSrcPg::OnMoveUp() { MoveSelected(-1); }
void CAttribComboSrcPg::OnMoveDown() { MoveSelected(1); }

void CAttribComboSrcPg::OnLinkColumn() {
  // The names offered come from the result arrays, so the statement has to be described first; a
  // failure ends here without a dialog.
  if (!DescribeStatement()) return;
  CSelectColumnDlg dlg(this);
  dlg.m_columns.Copy(m_resultNames);
  dlg.m_nChoice = m_nLinkColumn;
  if (dlg.DoModal() != IDOK) return;
  if (dlg.m_nChoice >= 1 && dlg.m_nChoice <= m_resultNames.GetSize()) {
    m_nLinkColumn = dlg.m_nChoice;
    SetModified();
  }
}

// Fills the shared result arrays from the statement, taken from the edit while the page exists and
// from m_values[0] when it has no window. Unchanged text with results present is not described
// again. A failure leaves the arrays empty, which makes the next call try again.
BOOL CAttribComboSrcPg::DescribeStatement() {
  if (!IsSelectStatement()) return TRUE;
  const BOOL bWindow = m_hWnd && m_wndStatement.m_hWnd;
  if (!bWindow && m_values.GetSize() == 0) return TRUE;
  if (!m_bStatementChanged && m_resultNames.GetSize() > 0 && m_resultTypes.GetSize() > 0) return TRUE;

  CString strStatement;
  if (bWindow)
    m_wndStatement.GetWindowText(strStatement);
  else
    strStatement = m_values[0];

  // The old results go before the connection is asked for, so a failure cannot leave names that
  // belong to another statement.
  m_resultNames.RemoveAll();
  m_resultDigits.RemoveAll();
  m_resultTypes.RemoveAll();
  m_resultTables.RemoveAll();
  CVyrDoc* pDoc = Doc();
  if (!pDoc) return FALSE;
  CPanelAttributes& panel = pDoc->GetPanelRecord();
  IAConnection* pConnection = FormModelHost().GetServerConnection(panel.GetServer(), TRUE);
  if (!pConnection) return FALSE;

  CSqlStatement statement(pConnection, panel.GetServerObject());
  if (!statement.DescribeSelect(strStatement)) return FALSE;
  // Names, digits and types run in parallel, one entry for each result column; m_resultTables is
  // filled separately, and its index is not a column index.
  for (INT_PTR i = 0; i < statement.GetSize(); ++i) {
    const CColumnDescriptor& column = statement[i];
    m_resultNames.Add(column.GetColumnName());
    m_resultDigits.Add(WORD(column.GetDisplayDigits()));
    // The WORD cast keeps the low 16 bits, so a type of -1 would be stored as 65535 and not be
    // sign-extended.
    m_resultTypes.Add(UINT(WORD(column.GetSqlType())));
  }
  for (const CString& strTable : statement.GetTables()) m_resultTables.Add(strTable);
  m_bStatementChanged = FALSE;
  return TRUE;
}

// Reads the column into a local descriptor before touching the arrays, so a missing column or a
// component failure keeps the earlier results, unlike DescribeStatement, which empties them first.
// The column page is expected second in the sheet.
BOOL CAttribComboSrcPg::DescribeColumn(CPropertySheet* pSheet) {
  m_strError.Empty();
  auto* pColumnPage = pSheet ? dynamic_cast<CAttribColumnPg*>(pSheet->GetPage(1)) : nullptr;
  CVyrDoc* pDoc = Doc();
  if (!pColumnPage || !pDoc || pColumnPage->m_nTable < 0 || pColumnPage->m_nColumn < 0) return FALSE;
  CPanelAttributes& panel = pDoc->GetPanelRecord();
  if (panel.GetTableCount() == 0) return FALSE;
  CTable* pTable = panel.GetTableAt(pColumnPage->m_nTable);
  IAColumns* pColumns = pTable ? pTable->GetColumns() : nullptr;
  if (!pColumns || !pColumns->m_lpDispatch) return FALSE;
  CColumnDescriptor descriptor;
  try {
    std::unique_ptr<IAColumn> pColumn(pColumns->GetItemChecked(pColumnPage->m_nColumn));
    if (!pColumn) return FALSE;
    char chQuote = panel.GetIdentifierQuote();
    if (!chQuote) chQuote = '"';
    descriptor.FillFromColumn(pColumn.get(), panel.GetServerObject(), chQuote);
  } catch (IAError* pError) {
    m_strError = pError->GetDescription();
    delete pError;
    return FALSE;
  } catch (CException* e) {
    m_strError = e->GetErrorMessage();
    e->Delete();
    return FALSE;
  }
  CString strTable;
  pTable->GetQualifiedName(strTable);
  m_resultNames.RemoveAll();
  m_resultDigits.RemoveAll();
  m_resultTypes.RemoveAll();
  m_resultTables.RemoveAll();
  m_resultNames.Add(descriptor.GetColumnName());
  m_resultDigits.Add(WORD(descriptor.GetDisplayDigits()));
  m_resultTypes.Add(UINT(WORD(descriptor.GetSqlType())));
  m_resultTables.Add(strTable);
  return TRUE;
}

BOOL CAttribComboSrcPg::OnKillActive() {
  // The base call saves the edits into the members first; the statement stored below depends on
  // it.
  const BOOL bResult = CPropertyPage::OnKillActive();
  m_values.RemoveAll();
  if (IsExplicitList()) {
    // An entry typed and not added yet is kept all the same.
    if (m_hWnd && m_wndEntry.m_hWnd && m_wndEntry.GetWindowTextLength() > 0) OnAdd();
    for (int i = 0; i < m_wndList.GetCount(); ++i) {
      CString strText;
      m_wndList.GetText(i, strText);
      m_values.Add(strText);
    }
    return bResult;
  }
  if (IsSelectStatement()) {
    m_values.Add(m_strStatement);
    return TRUE;
  }
  return bResult;
}

BOOL CAttribComboSrcPg::OnApply() {
  const BOOL bResult = CPropertyPage::OnApply();
  // A statement that cannot be described makes the apply fail.
  if (IsSelectStatement()) return DescribeStatement();
  if (IsExplicitList()) return bResult;
  // For the existing values the outcome is not passed on: without a column, or after a component
  // failure, the base result is still returned and the earlier results remain.
  DescribeColumn(dynamic_cast<CPropertySheet*>(GetParent()));
  return bResult;
}

}  // namespace vyr
