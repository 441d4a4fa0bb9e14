// The grid's row-filter dialog: an editable list of conditions over the
// grid's column headings, checked before the grid receives them.
#include "userdialogs/FilterDlg.h"

#include "afx/MsgBox.h"
#include "formmodel/GridCtrlAttributes.h"
#include "foundations/NormalizeDateTime.h"
#include "foundations/SqlTypes.h"
#include "grid/LCGrid.h"
#include "foundations/ParseLocaleNumber.h"
#include "ui/DataExchange.h"
#include "commonui/ListHelpers.h"
#include "win32/Win32.h"

namespace {

// Lets the user build a grid's row filter as rows of column, sense, condition, values and
// connector. LoadConditions turns the grid's conditions into list text, and the list then holds
// the edits until OnOK. ValidateConditions rebuilds m_conditions from that text, and the grid
// receives them only if every row passes. A connector is shown on the row before the condition
// that stores it. SetCellLocked is used here with FALSE to close a cell and TRUE to open it, and
// choice lists belong to whole list columns, so they are switched to suit the selected row.
enum : UINT {
  kIdsTextConditions = 33124,
  kIdsOtherConditions = 33125,
  kIdsIs = 33128,
  kIdsIsNot = 33129,
  kIdsAnd = 32774,
  kIdsOr = 32846,
  kIdsHeadingColumn = 32781,
  kIdsHeadingOperator = 33319,
  kIdsHeadingCondition = 33277,
  kIdsHeadingValue = 33433,
  kIdsHeadingConnector = 33323,
  kIdsNone = 33051,
  kIdsFilterInvalid = 33304,
  kIdsHighlightMatching = 33349,
  kIdsOnlyMatching = 33350,
};

// The captions in the order of the operator-name strings, with their codes.
struct FilterCaptionCode {
  const char* pszCaption;
  SHORT nCode;
};
// Codes are found by caption text, so entries may be reordered freely but their wording must match
// the captions offered in the list.
constexpr FilterCaptionCode kFilterCaptionCodes[] = {
    {"Equal To", 7},     {"Less than", 11},      {"Less than or equal to", 12}, {"Greater than", 9},
    {"Greater than or equal to", 10}, {"Between", 13}, {"Starting with", 15}, {"Ending with", 16},
    {"Containing", 14},  {"NULL", 23},
};
constexpr SHORT kFilterBetween = 13;
constexpr SHORT kFilterIsNull = 23;
// The sixth caption of either list is Between.
constexpr int kBetweenCaptionIndex = 5;

CString FilterString(UINT nID) {
  CString s;
  s.LoadString(nID);
  return s;
}

// A ";"-separated caption string cut into its captions.
void FilterCaptions(UINT nID, CStringArray& out) {
  out.RemoveAll();
  const CString strAll = FilterString(nID);
  int nFrom = 0;
  // For "a;b;c" the loop adds "a" and "b" and leaves nFrom at 4, where the tail "c" is taken
  // below. A trailing separator adds no empty caption, and an empty string gives none at all.
  for (int nAt = strAll.Find(';'); nAt >= 0; nAt = strAll.Find(';', nFrom)) {
    out.Add(strAll.Mid(nFrom, nAt - nFrom));
    nFrom = nAt + 1;
  }
  if (nFrom < strAll.GetLength()) out.Add(strAll.Mid(nFrom));
}

}  // namespace

// The match is exact, case included: "Less than" gives 11, and a text without an entry gives 28.
SHORT OperatorCodeFromCaption(const CString& strCaption) {
  for (const FilterCaptionCode& c : kFilterCaptionCodes)
    if (strCaption.str() == c.pszCaption) return c.nCode;
  return 28;
}

BEGIN_MESSAGE_MAP(CFilterDlg, CDialog)
  ON_BN_CLICKED(IDC_ROW_FILTER_ADD, OnAdd)
  ON_BN_CLICKED(IDC_ROW_FILTER_REMOVE, OnRemove)
  ON_BN_CLICKED(IDC_ROW_FILTER_REMOVE_ALL, OnRemoveAll)
  ON_NOTIFY(NM_CLICK, IDC_ROW_FILTER_LIST, OnListClick)
  ON_MESSAGE(WM_ELC_DROPDOWN_CLOSED, OnChoiceCommitted)
  ON_MESSAGE(WM_ELC_EDIT_STARTS, OnEditStarts)
  ON_CBN_CLOSEUP(IDC_ROW_FILTER_MODE, OnModeCloseUp)
END_MESSAGE_MAP()

CFilterDlg::CFilterDlg(CWnd* pParent) : CDialog(IDD_ROW_FILTER, pParent) {}

void CFilterDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ROW_FILTER_MODE, m_comboMode);
  DDX_Control(pDX, IDC_ROW_FILTER_REMOVE_ALL, m_btnRemoveAll);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDC_ROW_FILTER_LIST, m_list);
  DDX_Control(pDX, IDC_ROW_FILTER_REMOVE, m_btnRemove);
}

BOOL CFilterDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_comboMode.AddString(FilterString(kIdsOnlyMatching));
  m_comboMode.AddString(FilterString(kIdsHighlightMatching));
  // The entries run opposite to the mode value: nonzero is entry 0, zero is entry 1. OnOK converts
  // back by the entry's text.
  m_comboMode.SetCurSel(m_nMode ? 0 : 1);

  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  m_list.m_bEditable = TRUE;
  m_list.m_nEditColumn = -1;
  m_list.m_bNoIcon = TRUE;
  // The empty image list gives the rows a height of at least 16 pixels.
  m_smallImages.Create(16, 16, ILC_COLOR4, 0, 1);
  m_list.SetImageList(&m_smallImages, LVSIL_SMALL);

  CRect rc;
  m_list.GetClientRect(&rc);
  const int w = rc.Width();
  // Shares of the client width: at 600 pixels the columns get 92, 73, 188, 84, 84 and 80.
  const int defaults[kListColumns] = {w / 6 - 8, w / 8 - 2, w / 3 - 12, w / 7 - 1, w / 7 - 1, w / 7 - 5};
  CString headings[kListColumns] = {FilterString(kIdsHeadingColumn), FilterString(kIdsHeadingOperator),
                                    FilterString(kIdsHeadingCondition), CString(), CString(),
                                    FilterString(kIdsHeadingConnector)};
  headings[kValue1].Format(FilterString(kIdsHeadingValue), 1);
  headings[kValue2].Format(FilterString(kIdsHeadingValue), 2);
  // The words before kFirstLayoutWord aren't this dialog's; 65535 is the mark the columns dialog
  // reads as "use the default width".
  if (m_layout.GetSize() == 0)
    for (int i = 0; i < kFirstLayoutWord; ++i) m_layout.Add(65535);
  for (int c = 0; c < kListColumns; ++c) {
    const INT_PTR nWord = kFirstLayoutWord + c;
    // Widths absent from a shorter array are appended with their defaults, so each column's word
    // exists when it is read below.
    if (nWord >= m_layout.GetSize()) {
      while (m_layout.GetSize() < nWord) m_layout.Add(65535);
      m_layout.Add(WORD(defaults[c]));
    }
    m_list.InsertColumn(c, headings[c], LVCFMT_LEFT, int(m_layout[nWord]));
  }

  UpdateButtons();
  CStringArray connectors;
  connectors.Add(FilterString(kIdsAnd));
  connectors.Add(FilterString(kIdsOr));
  m_list.SetColumnChoices(kConnector, connectors);

  if (m_pGrid) {
    m_pGrid->GetColumnLayout(m_layouts);
    m_pGrid->GetColumnTypes(m_columnTypes);
    m_pGrid->GetFilterConditions(m_conditions);
  }
  LoadConditions();

  CStringArray columns;
  for (size_t i = 0; i < m_layouts.size(); ++i) {
    // Large-object columns aren't offered for filtering. A column without a known type gets 0 and
    // stays in the list.
    const int nType = INT_PTR(i) < m_columnTypes.GetSize() ? SqlBaseType(short(m_columnTypes[INT_PTR(i)])) : 0;
    if (nType != SQLTYPE_BLOB && nType != SQLTYPE_CLOB && nType != SQLTYPE_DBCLOB) columns.Add(m_layouts[i].m_strHeading);
  }
  m_list.SetColumnChoices(kColumn, columns);
  CStringArray senses;
  senses.Add(FilterString(kIdsIs));
  senses.Add(FilterString(kIdsIsNot));
  m_list.SetColumnChoices(kIs, senses);
  // OK starts disabled and is enabled by the first edit, removal or mode choice.
  m_btnOK.EnableWindow(FALSE);
  UpdateData(FALSE);
  return TRUE;
}

void CFilterDlg::LoadConditions() {
  m_list.DeleteAllItems();
  const CString strIs = FilterString(kIdsIs), strIsNot = FilterString(kIdsIsNot);
  for (size_t i = 0; i < m_conditions.size(); ++i) {
    const CFilterCondition& c = m_conditions[i];
    const int nRow = AppendListItem(m_list, c.m_strColumn);
    m_list.SetItemText(nRow, kIs, c.m_nSense ? strIs : strIsNot);
    m_list.SetItemText(nRow, kCondition, c.m_strCaption);
    m_list.SetItemText(nRow, kValue1, c.m_strValue1);
    m_list.SetItemText(nRow, kValue2, c.m_strValue2);
    // Condition i's connector joins it to the one before, so it goes into row i - 1: for two
    // conditions joined by Or, row 0 shows Or. ValidateConditions reads it back from the same
    // place.
    if (nRow > 0) m_list.SetItemText(nRow - 1, kConnector, FilterString(c.m_nConnector == 1 ? kIdsOr : kIdsAnd));
  }
  CStringArray captions;
  FilterCaptions(kIdsTextConditions, captions);
  // The text captions serve until a click on a row or a newly chosen column selects the fitting
  // list.
  m_list.SetColumnChoices(kCondition, captions);
  // The last row has nothing to connect to, so its connector cell is closed.
  if (const int n = m_list.GetItemCount()) m_list.SetCellLocked(n - 1, kConnector, FALSE);
  UpdateButtons();
}

void CFilterDlg::UpdateButtons() {
  m_btnRemove.EnableWindow(GetSelectedListItem(m_list) >= 0);
  m_btnRemoveAll.EnableWindow(m_list.GetItemCount() > 0);
}

int CFilterDlg::FindColumn(const CString& strHeading) const {
  // Searching from the end makes the last of several equal headings win. The result indexes both
  // m_layouts and m_columnTypes.
  for (int i = int(m_layouts.size()) - 1; i >= 0; --i)
    if (m_layouts[size_t(i)].m_strHeading.str() == strHeading.str()) return i;
  return -1;
}

void CFilterDlg::SetConditionChoices(int nLayout) {
  CStringArray captions;
  FilterCaptions(m_layouts[size_t(nLayout)].m_bTextColumn ? kIdsTextConditions : kIdsOtherConditions, captions);
  m_list.SetColumnChoices(kCondition, captions);
}

void CFilterDlg::OnAdd() {
  const CString strNone = FilterString(kIdsNone);
  const int nRow = AppendListItem(m_list, strNone);
  // The placeholder text marks cells still to be filled in; ValidateConditions rejects a row whose
  // column, sense or condition still holds it.
  for (int c = kIs; c <= kValue2; ++c) m_list.SetItemText(nRow, c, strNone);
  m_list.SetItemText(nRow, kConnector, "");
  // The second value opens only when Between is chosen.
  m_list.SetCellLocked(nRow, kValue2, FALSE);
  m_list.SetCellLocked(nRow, kConnector, FALSE);
  if (nRow > 0) {
    m_list.SetCellLocked(nRow - 1, kConnector, TRUE);
    // The former last row now needs a connector. Left empty it would be read as Or, since
    // ValidateConditions takes any text other than And that way.
    m_list.SetItemText(nRow - 1, kConnector, FilterString(kIdsAnd));
  }
  SelectListItem(m_list, nRow);
  UpdateButtons();
  m_btnOK.EnableWindow(TRUE);
}

void CFilterDlg::OnRemove() {
  const int nRow = GetSelectedListItem(m_list);
  if (nRow >= 0) {
    const int nCount = m_list.GetItemCount();
    // The list keeps its locks by row number: the rows below move up, so
    // their locks are taken along before the row goes.
    for (int r = nRow; r < nCount; ++r)
      for (int c = kValue1; c <= kConnector; ++c) {
        // Removing row 1 of three gives row 1 the locks of row 2 and opens row 2, which has no row
        // below it.
        const BOOL bBelowLocked = r + 1 < nCount && m_list.IsCellLocked(r + 1, c);
        m_list.SetCellLocked(r, c, !bBelowLocked);
      }
    m_list.DeleteItem(nRow);
    const int nLeft = m_list.GetItemCount();
    // Only when the last row was removed does its predecessor become last and lose its connector.
    if (nRow == nLeft && nLeft > 0) {
      m_list.SetItemText(nLeft - 1, kConnector, "");
      m_list.SetCellLocked(nLeft - 1, kConnector, FALSE);
    }
  }
  UpdateButtons();
  m_btnOK.EnableWindow(TRUE);
}

void CFilterDlg::OnRemoveAll() {
  m_list.DeleteAllItems();
  // An empty list passes validation, so OK then clears the grid's filter conditions.
  m_btnOK.EnableWindow(TRUE);
  m_btnRemove.EnableWindow(FALSE);
}

void CFilterDlg::OnListClick(NMHDR*, LRESULT* pResult) {
  const int nRow = GetSelectedListItem(m_list);
  if (nRow >= 0) {
    const int nLayout = FindColumn(m_list.GetItemText(nRow, kColumn));
    // The caption list depends on the column's kind, so it must follow the row about to be edited.
    if (nLayout >= 0) SetConditionChoices(nLayout);
  }
  UpdateButtons();
  if (pResult) *pResult = 0;
}

LRESULT CFilterDlg::OnChoiceCommitted(WPARAM wParam, LPARAM) {
  const int nRow = GetSelectedListItem(m_list);
  if (nRow >= 0) {
    if (int(wParam) == kCondition) {
      const CString strCondition = m_list.GetItemText(nRow, kCondition);
      CStringArray captions;
      FilterCaptions(kIdsTextConditions, captions);
      if (strCondition.str() == "NULL") {
        // A NULL test takes no value, so the first value is emptied and closed.
        m_list.SetItemText(nRow, kValue1, "");
        m_list.SetCellLocked(nRow, kValue1, FALSE);
      } else if (kBetweenCaptionIndex < captions.GetSize() && strCondition == captions[kBetweenCaptionIndex]) {
        // Between is the one condition that opens both value cells; the branch below clears and
        // closes the second again.
        m_list.SetCellLocked(nRow, kValue1, TRUE);
        m_list.SetCellLocked(nRow, kValue2, TRUE);
      } else {
        m_list.SetCellLocked(nRow, kValue1, TRUE);
        m_list.SetItemText(nRow, kValue2, "");
        m_list.SetCellLocked(nRow, kValue2, FALSE);
      }
    } else if (int(wParam) == kColumn) {
      const int nLayout = FindColumn(m_list.GetItemText(nRow, kColumn));
      if (nLayout >= 0) SetConditionChoices(nLayout);
    }
  }
  m_btnOK.EnableWindow(TRUE);
  return 0;
}

LRESULT CFilterDlg::OnEditStarts(WPARAM, LPARAM) {
  // Enabled as soon as an edit begins, whether or not the text ends up different.
  m_btnOK.EnableWindow(TRUE);
  return 0;
}

void CFilterDlg::OnModeCloseUp() { m_btnOK.EnableWindow(TRUE); }

void CFilterDlg::OnOK() {
  // A failed check leaves the dialog open and the grid untouched.
  if (!UpdateData(TRUE) || !ValidateConditions()) return;
  while (m_layout.GetSize() < kFirstLayoutWord + kListColumns) m_layout.Add(65535);
  // Overwrites only this dialog's own words and keeps those in front of them.
  for (int c = 0; c < kListColumns; ++c) m_layout[kFirstLayoutWord + c] = WORD(m_list.GetColumnWidth(c));
  CString strMode;
  m_comboMode.GetWindowText(strMode);
  m_nMode = strMode == FilterString(kIdsHighlightMatching) ? 0 : 1;
  EndDialog(IDOK);
  if (m_pGrid) {
    m_pGrid->SetColumnLayout(m_layouts);
    m_pGrid->SetFilterConditions(m_conditions);
  }
}

BOOL CFilterDlg::CheckTypedValue(int nLayout, CString& strValue) const {
  // A column beyond the known types gets 0, and its value is then accepted unchecked, as text is.
  const int nType = nLayout < m_columnTypes.GetSize() ? SqlBaseType(short(m_columnTypes[nLayout])) : 0;
  switch (nType) {
    case SQLTYPE_DATE:
    case SQLTYPE_TIME:
    case SQLTYPE_TIMESTAMP: {
      // Kept as typed: the grid reads every style the system accepts.
      CString strCanonical = strValue;
      // Conversion is done on a copy, so only its success matters and the user's text stays
      // unchanged.
      return NormalizeDateTime(short(nType), strCanonical);
    }
    case SQLTYPE_SMALLINT:
    case SQLTYPE_INTEGER:
    case SQLTYPE_BIGINT:
    case SQLTYPE_DECIMAL:
    case SQLTYPE_NUMERIC:
    case SQLTYPE_FLOAT:
      break;
    default:
      return TRUE;
  }
  CString strCurrency;
  if (m_pGrid && m_pGrid->GetAttributes())
    m_pGrid->GetAttributes()->GetCurrencySymbol(strCurrency, m_pGrid->Src(nLayout));
  // The parser is given "$" when the grid supplies no currency symbol for the column.
  if (strCurrency.IsEmpty()) strCurrency = "$";
  CString strPlain;
  if (!ParseLocaleNumber(strValue, strCurrency, nullptr, nullptr, nullptr, &strPlain)) return FALSE;
  // Every digit typed is kept (a format to the locale's decimals would
  // round 2.999 to 3.00); the sign and separator as the grid reads them.
  char decimal[8] = {};
  // If the call fails the buffer stays zeroed and the point is left as it is.
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, int(sizeof decimal));
  // Where the decimal separator is a comma, 2.999 becomes 2,999.
  if (decimal[0] && decimal[0] != '.') strPlain.Replace('.', decimal[0]);
  strValue = strPlain;
  return TRUE;
}

BOOL CFilterDlg::ValidateConditions() {
  // Rebuilt from scratch on each attempt. After a failure it holds just the rows before the faulty
  // one, so it is complete only when TRUE is returned.
  m_conditions.clear();
  const CString strNone = FilterString(kIdsNone);
  const CString strAnd = FilterString(kIdsAnd), strIsNot = FilterString(kIdsIsNot);
  const int nCount = m_list.GetItemCount();
  for (int i = 0; i < nCount; ++i) {
    CFilterCondition c;
    bool bValid = false;
    // The loop body runs once; each break skips the rest and leaves bValid false, so all failures
    // share the one message below.
    do {
      c.m_strColumn = m_list.GetItemText(i, kColumn);
      const int nLayout = c.m_strColumn == strNone ? -1 : FindColumn(c.m_strColumn);
      if (nLayout < 0) break;
      // The first condition has no predecessor and so no connector to read.
      if (i > 0) {
        const CString strConnector = m_list.GetItemText(i - 1, kConnector);
        if (strConnector == strNone) break;
        c.m_nConnector = strConnector == strAnd ? 0 : 1;
      }
      const CString strIs = m_list.GetItemText(i, kIs);
      if (strIs == strNone) break;
      // Any text other than "is not" counts as the positive sense.
      c.m_nSense = strIs == strIsNot ? 0 : 1;
      c.m_strCaption = m_list.GetItemText(i, kCondition);
      if (c.m_strCaption == strNone) break;
      c.m_nCondition = OperatorCodeFromCaption(c.m_strCaption);
      c.m_strValue1 = m_list.GetItemText(i, kValue1);
      // A NULL test has no value to check.
      if (c.m_nCondition != kFilterIsNull && !CheckTypedValue(nLayout, c.m_strValue1)) break;
      if (c.m_nCondition == kFilterBetween) {
        c.m_strValue2 = m_list.GetItemText(i, kValue2);
        if (!CheckTypedValue(nLayout, c.m_strValue2)) break;
      }
      bValid = true;
    } while (false);
    if (!bValid) {
      // Selecting the row shows the user which condition the message is about.
      SelectListItem(m_list, i);
      AfxMessageBox(FilterString(kIdsFilterInvalid), MB_OK | MB_ICONEXCLAMATION);
      return FALSE;
    }
    m_conditions.push_back(c);
  }
  return TRUE;
}
