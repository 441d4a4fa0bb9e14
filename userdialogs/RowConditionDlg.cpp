// One predicate of a table-editing form's statement.
#include "userdialogs/RowConditionDlg.h"

#include <new>
#include <string>

#include "afx/MsgBox.h"
#include "ui/DataExchange.h"
#include "commonui/ListHelpers.h"

namespace {

// Builds one predicate of a WHERE clause from a column or typed expression, an operator and up to
// six values, once as display text and once as SQL. The handlers keep the controls in step: the
// selected column decides which operator list is loaded, the operator decides which value fields
// show, and these together with the typed texts decide whether Add is enabled. OnOK reads that
// state and leaves its result in m_strDisplayText and m_strSqlText. The column arrays and
// m_bFirstCondition must be set before the dialog opens, because OnInitDialog already uses them.
enum : UINT {
  kCondIdsColumn = 32781,
  kCondIdsDataType = 33089,
  kCondIdsOutOfMemory = 32824,
  kCondIdsAnd = 32774,
  kCondIdsOr = 32846,
  kCondIdsBetweenAnd = 33126,
  kCondIdsValuesOr = 32848,
  kCondIdsIf = 33127,
  kCondIdsIs = 33128,
  kCondIdsIsNot = 33129,
};

// Operator indexes of both caption lists (NULL is the last of each).
enum { kOpEqual, kOpLess, kOpLessEqual, kOpGreater, kOpGreaterEqual, kOpBetween, kOpStarting, kOpEnding, kOpContaining };

// The wildcards of the graphic (double-byte) character set: the percent
// sign and the low line.
constexpr const char* kGraphicPercent = "\xEF\xBC\x85";
constexpr const char* kGraphicLowLine = "\xEF\xBC\xBF";

// A graphic value of a pattern: the graphic wildcards the user typed are
// the characters themselves, escaped with a backslash, unless the user
// escaped them already; the dialog's own percent signs are the wildcards.
CString EscapeGraphicWildcards(const CString& strValue) {
  const std::string in = strValue.GetString();
  std::string out;
  for (std::size_t at = 0; at < in.size();) {
    // A backslash is copied with the whole character after it, continuation bytes (10xxxxxx)
    // included, so a wildcard that is already escaped does not get a second backslash.
    if (in[at] == '\\') {
      out += in[at++];
      while (at < in.size()) {
        out += in[at++];
        if (at >= in.size() || (static_cast<unsigned char>(in[at]) & 0xC0) != 0x80) break;
      }
    } else if (in.compare(at, 3, kGraphicPercent) == 0 || in.compare(at, 3, kGraphicLowLine) == 0) {
      out += '\\';
      out.append(in, at, 3);
      at += 3;
    } else {
      out += in[at++];
    }
  }
  return CString(out);
}

CString RowConditionString(UINT nID) {
  CString s;
  s.LoadString(nID);
  return s;
}

}  // namespace

// The range entry covers ids 10282 to 10287, so the value fields must keep consecutive ids. Focus
// entering the column list is handled like a click, which reads the selection again.
BEGIN_MESSAGE_MAP(CRowConditionDlg, CDialog)
  ON_NOTIFY(NM_CLICK, IDC_ROW_CONDITION_COLUMNS, OnColumnClick)
  ON_NOTIFY(NM_SETFOCUS, IDC_ROW_CONDITION_COLUMNS, OnColumnClick)
  ON_CBN_SELCHANGE(IDC_ROW_CONDITION_OPERATOR, OnOperatorChange)
  ON_CONTROL_RANGE(EN_CHANGE, IDC_ROW_CONDITION_VALUE1, IDC_ROW_CONDITION_VALUE1 + CRowConditionDlg::kValues - 1,
                   OnValueChange)
  ON_EN_CHANGE(IDC_ROW_CONDITION_LEFT, OnLeftChange)
END_MESSAGE_MAP()

CRowConditionDlg::CRowConditionDlg(CWnd* pParent) : CDialog(IDD_ROW_CONDITION, pParent) {}

void CRowConditionDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDOK, m_btnAdd);
  DDX_Control(pDX, IDC_ROW_CONDITION_COLUMNS, m_listColumns);
  DDX_Control(pDX, IDC_ROW_CONDITION_OPERATOR, m_comboOperator);
  DDX_Control(pDX, IDC_ROW_CONDITION_LEFT, m_editLeft);
  for (int i = 0; i < kValues; ++i) {
    DDX_Control(pDX, IDC_ROW_CONDITION_VALUE1 + i, m_editValue[i]);
    DDX_Text(pDX, IDC_ROW_CONDITION_VALUE1 + i, m_strValue[i]);
  }
  for (int i = 0; i < kValues - 1; ++i) DDX_Control(pDX, IDC_ROW_CONDITION_SEP1 + i, m_staticSeparator[i]);
}

BOOL CRowConditionDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The operators must be loaded before UpdateValueFields and UpdateAddButton, which read the
  // combo box's selection and its count.
  FillColumnList();
  FillOperators(IDS_CHARACTER_OPERATORS);
  m_bFullOperators = 1;
  UpdateValueFields();
  UpdateAddButton();
  CheckRadioButton(IDC_ROW_CONDITION_AND, IDC_ROW_CONDITION_OR, IDC_ROW_CONDITION_AND);
  CheckRadioButton(IDC_ROW_CONDITION_IS, IDC_ROW_CONDITION_IS_NOT, IDC_ROW_CONDITION_IS);
  m_listColumns.SetExtendedStyle(m_listColumns.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  return TRUE;
}

void CRowConditionDlg::FillColumnList() {
  CRect rc;
  m_listColumns.GetClientRect(&rc);
  // A client width of 320 gives columns of 100 and 200, with 20 left free.
  const int nWidth = (rc.Width() - 20) / 3;
  m_listColumns.InsertColumn(0, RowConditionString(kCondIdsColumn), LVCFMT_LEFT, nWidth);
  m_listColumns.InsertColumn(1, RowConditionString(kCondIdsDataType), LVCFMT_LEFT, 2 * nWidth);
  // Rows keep the order of the arrays, since the selected row number later serves as the index
  // into the names, quoting, comparable and graphic arrays.
  for (int i = 0; i < m_arrColumnNames.GetSize(); ++i) {
    const int nItem = AppendListItem(m_listColumns, m_arrColumnNames[i]);
    if (i < m_arrColumnTypes.GetSize()) m_listColumns.SetItemText(nItem, 1, m_arrColumnTypes[i]);
  }
}

void CRowConditionDlg::FillOperators(UINT nCaptions) {
  try {
    CString strShown;
    // The shown caption is read first because ResetContent discards it.
    m_comboOperator.GetWindowText(strShown);
    m_comboOperator.ResetContent();
    const CString strCaptions = RowConditionString(nCaptions);
    int nStart = 0;
    // Cuts the captions at semicolons: "a;b;c" gives a and b here and c after the loop, while a
    // closing semicolon adds no empty entry.
    for (int nEnd; (nEnd = strCaptions.Find(';', nStart)) >= 0; nStart = nEnd + 1)
      m_comboOperator.AddString(strCaptions.Mid(nStart, nEnd - nStart));
    if (nStart < strCaptions.GetLength()) m_comboOperator.AddString(strCaptions.Mid(nStart));
    // The operator shown before stays chosen when the new list has it.
    if (strShown.IsEmpty() || m_comboOperator.SelectString(0, strShown) == CB_ERR) m_comboOperator.SetCurSel(0);
  } catch (const std::bad_alloc&) {
    AfxMessageBox(kCondIdsOutOfMemory);
  }
}

// No selection, or a column without an entry in m_arrWithoutQuotes, counts as not numeric and so
// gets the full operator list.
bool CRowConditionDlg::NumericColumnSelected() const {
  return m_nSelectedColumn >= 0 && m_nSelectedColumn < m_arrWithoutQuotes.GetSize() &&
         m_arrWithoutQuotes[m_nSelectedColumn];
}

void CRowConditionDlg::UpdateValueFields() {
  // The first condition has nothing before it to be joined to, and OnOK writes WHERE for it
  // whatever the And and Or buttons say.
  if (m_bFirstCondition) {
    for (const int nID : {IDC_ROW_CONDITION_CONNECTOR, IDC_ROW_CONDITION_AND, IDC_ROW_CONDITION_OR})
      if (CWnd* pWnd = GetDlgItem(nID)) pWnd->EnableWindow(FALSE);
  }
  const int nOperator = m_comboOperator.GetCurSel();
  // The two operator lists can differ in length, so NULL is found by its place at the end and not
  // by a fixed index.
  const int nNull = m_comboOperator.GetCount() - 1;
  int nValuesShown = kValues;
  int nSeparatorsShown = kValues - 1;
  if (nOperator >= kOpLess && nOperator <= kOpGreaterEqual) {
    nValuesShown = 1;
    nSeparatorsShown = 0;
  } else if (nOperator == kOpBetween) {
    // The first separator serves both "and" and "or", so each branch that shows it sets its text
    // anew.
    m_staticSeparator[0].SetWindowText(RowConditionString(kCondIdsBetweenAnd));
    nValuesShown = 2;
    nSeparatorsShown = 1;
  } else if (nOperator == nNull && nOperator >= 0) {
    nValuesShown = 0;
    nSeparatorsShown = 0;
  } else {
    m_staticSeparator[0].SetWindowText(RowConditionString(kCondIdsValuesOr));
  }
  for (int i = 0; i < kValues; ++i) m_editValue[i].ShowWindow(i < nValuesShown ? SW_SHOW : SW_HIDE);
  for (int i = 0; i < kValues - 1; ++i) m_staticSeparator[i].ShowWindow(i < nSeparatorsShown ? SW_SHOW : SW_HIDE);
}

// Copies the field texts into m_strValue and enables Add when there is a left side and enough
// values: both ends for BETWEEN, none for NULL, otherwise at least one.
void CRowConditionDlg::UpdateAddButton() {
  for (int i = 0; i < kValues; ++i) m_editValue[i].GetWindowText(m_strValue[i]);
  CString strLeft;
  m_editLeft.GetWindowText(strLeft);
  BOOL bEnable = m_nSelectedColumn >= 0 || !strLeft.IsEmpty();
  if (bEnable) {
    const int nOperator = m_comboOperator.GetCurSel();
    if (nOperator == kOpBetween) {
      bEnable = !m_strValue[0].IsEmpty() && !m_strValue[1].IsEmpty();
    } else {
      bEnable = nOperator == m_comboOperator.GetCount() - 1;
      for (int i = 0; i < kValues && !bEnable; ++i) bEnable = !m_strValue[i].IsEmpty();
    }
  }
  m_btnAdd.EnableWindow(bEnable);
}

void CRowConditionDlg::ColumnChosen() {
  // The list also gets the focus while the dialog is being torn down.
  if (!GetDlgItem(IDOK)) return;
  m_nSelectedColumn = GetSelectedListItem(m_listColumns);
  // The operator list is reloaded only when the kind of column changes; m_bFullOperators records
  // which list is loaded and must change together with it.
  if (NumericColumnSelected()) {
    if (m_bFullOperators) {
      FillOperators(IDS_NUMERIC_OPERATORS);
      m_bFullOperators = 0;
    }
  } else if (!m_bFullOperators) {
    FillOperators(IDS_CHARACTER_OPERATORS);
    m_bFullOperators = 1;
  }
  UpdateValueFields();
  UpdateAddButton();
  // This writes m_strValue back into the fields, so it has to follow UpdateAddButton, which has
  // just fetched the typed texts; in the other order, newer typing could be overwritten.
  UpdateData(FALSE);
}

void CRowConditionDlg::OnColumnClick(NMHDR*, LRESULT* pResult) {
  ColumnChosen();
  if (pResult) *pResult = 0;
}

void CRowConditionDlg::OnOperatorChange() {
  UpdateValueFields();
  UpdateAddButton();
}

void CRowConditionDlg::OnValueChange(UINT) { UpdateAddButton(); }

// A typed expression replaces the selected column. The selection and m_nSelectedColumn are both
// cleared here, as no handler watches the list for changed items, and the full operator list
// returns. Emptying the field selects nothing again.
void CRowConditionDlg::OnLeftChange() {
  CString strLeft;
  m_editLeft.GetWindowText(strLeft);
  if (!strLeft.IsEmpty() && m_nSelectedColumn >= 0) {
    m_listColumns.SetItemState(m_nSelectedColumn, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_nSelectedColumn = -1;
    if (!m_bFullOperators) {
      FillOperators(IDS_CHARACTER_OPERATORS);
      m_bFullOperators = 1;
    }
    UpdateValueFields();
  }
  UpdateAddButton();
}

void CRowConditionDlg::OnOK() {
  UpdateData(TRUE);
  const BOOL bIs = IsDlgButtonChecked(IDC_ROW_CONDITION_IS_NOT) != BST_CHECKED;

  CString strDisplay, strSql;
  if (m_bFirstCondition) {
    strDisplay = RowConditionString(kCondIdsIf) + " ";
    // WHERE starts the clause, while the connectors below bring their own leading space so that
    // the SQL can follow the previous condition directly.
    strSql = "WHERE ";
  } else if (IsDlgButtonChecked(IDC_ROW_CONDITION_OR) == BST_CHECKED) {
    strDisplay = RowConditionString(kCondIdsOr) + " ";
    strSql = " OR ";
  } else {
    strDisplay = RowConditionString(kCondIdsAnd);
    strSql = " AND ";
  }

  CString strLeft;
  // These defaults hold for a typed expression: its values are written without quotes, so a text
  // value has to be typed with its own.
  bool bQuoted = false, bComparable = true, bGraphic = false;
  // A selected column wins over text still in the expression field, because choosing a column does
  // not empty that field. Missing array entries mean quoted, comparable and not graphic.
  if (m_nSelectedColumn >= 0 && m_nSelectedColumn < m_arrColumnNames.GetSize()) {
    const int c = m_nSelectedColumn;
    strLeft = m_arrColumnNames[c];
    bQuoted = !(c < m_arrWithoutQuotes.GetSize() && m_arrWithoutQuotes[c]);
    bComparable = !(c < m_arrComparable.GetSize() && !m_arrComparable[c]);
    bGraphic = c < m_arrGraphic.GetSize() && m_arrGraphic[c];
  } else {
    m_editLeft.GetWindowText(strLeft);
  }
  strLeft += " ";

  const int nOperator = m_comboOperator.GetCurSel();
  CString strCaption;
  if (nOperator >= 0) m_comboOperator.GetLBText(nOperator, strCaption);
  strDisplay += " " + strLeft + RowConditionString(bIs ? kCondIdsIs : kCondIdsIsNot) + " " + strCaption;

  // NULL must be handled before the switch: in a shorter list its index can equal that of a
  // pattern operator, and it would be written as LIKE.
  if (nOperator == m_comboOperator.GetCount() - 1) {
    m_strDisplayText = strDisplay;
    m_strSqlText = strSql + strLeft + (bIs ? "IS NULL" : "IS NOT NULL");
    EndDialog(IDOK);
    return;
  }

  const char* pszWord = "";
  bool bLike = false;
  switch (nOperator) {
    case kOpEqual:
      // A column that cannot be compared gets LIKE with no percent sign added. Setting bLike makes
      // its value a pattern, so the escape handling below applies to it.
      bLike = !bComparable;
      pszWord = bComparable ? (bIs ? "=" : "<>") : (bIs ? "LIKE" : "NOT LIKE");
      break;
    // Is Not is written as the opposite comparison: "is not less than 5" becomes ">= 5".
    case kOpLess: pszWord = bIs ? "<" : ">="; break;
    case kOpLessEqual: pszWord = bIs ? "<=" : ">"; break;
    case kOpGreater: pszWord = bIs ? ">" : "<="; break;
    case kOpGreaterEqual: pszWord = bIs ? ">=" : "<"; break;
    case kOpBetween: pszWord = bIs ? "BETWEEN" : "NOT BETWEEN"; break;
    default: pszWord = bIs ? "LIKE" : "NOT LIKE"; break;
  }
  // Kept apart because each further value repeats it: for the column AGE, an equal operator and
  // the values 1 and 2, the SQL is "WHERE AGE = 1 OR AGE = 2".
  const CString strPrefix = strLeft + pszWord;
  strDisplay += " ";
  strSql += strPrefix + " ";

  const CString strDelimiter(m_cDelimiter);
  const char* pszPercent = bGraphic ? kGraphicPercent : "%";
  // Every operator that writes a pattern: a backslash in it escapes the
  // character after it, the same on every engine.
  const bool bPattern =
      bLike || nOperator == kOpStarting || nOperator == kOpEnding || nOperator == kOpContaining;
  int nWritten = 0;
  for (int i = 0; i < kValues; ++i) {
    const CString& strValue = m_strValue[i];
    if (strValue.IsEmpty()) continue;
    // Counts the values written, not the fields passed, so an empty field before or between values
    // leaves no stray connector.
    if (nWritten++ > 0) {
      // BETWEEN writes its column and operator once and joins the two ends, as in "AGE BETWEEN 1
      // AND 5".
      if (nOperator == kOpBetween) {
        strDisplay += " and ";
        strSql += " AND ";
      } else {
        strDisplay += " " + RowConditionString(kCondIdsOr) + "  ";
        strSql += " OR " + strPrefix + " ";
      }
    }
    // Only the SQL copy is escaped and doubled; the display text keeps the value as typed. With a
    // single quote as delimiter, O'Neil is written as 'O''Neil' in the SQL.
    CString strOpen, strSqlValue = bPattern && bGraphic ? EscapeGraphicWildcards(strValue) : strValue;
    if (bQuoted) {
      strOpen = (bGraphic ? "G" : "") + strDelimiter;
      // A delimiter inside the value is doubled so the literal ends where the value does.
      strSqlValue.Replace(strDelimiter, strDelimiter + strDelimiter);
    }
    strDisplay += strOpen + strValue + (bQuoted ? strDelimiter : CString());
    strSql += strOpen;
    // The added percent signs go inside the quotes: for the value son, ending gives '%son',
    // starting 'son%' and containing '%son%'. They are added after the escaping, so they remain
    // wildcards.
    if (nOperator == kOpEnding || nOperator == kOpContaining) strSql += pszPercent;
    strSql += strSqlValue;
    if (nOperator == kOpStarting || nOperator == kOpContaining) strSql += pszPercent;
    if (bQuoted) strSql += strDelimiter;
    // The escape character is a literal like the value: in the server's quotes.
    if (bPattern && strSqlValue.Find('\\') >= 0) strSql += " ESCAPE " + strDelimiter + "\\" + strDelimiter;
  }
  // Both texts are set before EndDialog so that the caller finds them once the dialog has closed
  // with IDOK.
  m_strDisplayText = strDisplay;
  m_strSqlText = strSql;
  EndDialog(IDOK);
}
