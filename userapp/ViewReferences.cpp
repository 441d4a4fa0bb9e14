// Control references in SQL and command texts: "[name]", optionally in
// the literal quote (a quoted literal) or between "-" (the value as it
// stands), optionally followed by ":column" and ".row". In statements a
// reference becomes a "?" or "&Var%d" marker whose value is bound when the
// statement runs; in command texts it becomes the control's value; a value
// text that is itself a reference becomes the value it names. Also the
// literal arguments of a CALL, made parameters.
#include "userapp/ViewReferences.h"

#include <cctype>
#include <cstdlib>

#include "engine/GridWindow.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/CheckBoxAttributes.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/TextBoxAttributes.h"
#include "foundations/SqlText.h"
#include "foundations/SqlTypes.h"
#include "foundations/VyrColumn.h"
#include "trimvel/CtrlObs.h"
#include "ui/ListCtrl.h"
#include "ui/Wnd.h"
#include "userapp/OrlundView.h"
#include "win32/Shell.h"

namespace {

// Finds bracketed control names in a text and replaces them, either with markers backed by
// CViewReference objects or with the value itself. SplitReference takes the bracket's content
// apart, and CViewReference answers questions about the control through its m_control member.
// ResolveControlReferences and ParameterizeLiterals leave heap references in the caller's array,
// in the order of the markers, and the second needs the "?" markers of the first.
// ResolveReferenceText and ExpandControlReferences use a reference on the stack for one GetValue
// call and put the result straight into the text.
constexpr UINT IDS_REFERENCE_UNKNOWN = 33090;  // "...[%1]..."
constexpr UINT IDS_LAUNCH_UNKNOWN = 33097;     // "...[%1]..."
// A value that names another control may name one more, and so on; a
// chain longer than this is taken as going round.
constexpr int kMaxReferenceChain = 32;

// The parts of the text between "[" and "]".
struct CReferenceParts {
  CString strName;
  BOOL bQuoted = FALSE;
  BOOL bRaw = FALSE;
  int nColumn = -1;  // -1 when none is written
  int nRow = -1;
};

// With the quote ', the content 'Orders:2.5' gives bQuoted, name Orders, column 2 and row 5. The
// quote and the "-" are not combined: once the quotes are off, dashes inside them belong to the
// name.
CReferenceParts SplitReference(CString inner, char chQuote) {
  CReferenceParts parts;
  const int n = inner.GetLength();
  if (n >= 2 && inner[0] == chQuote && inner[n - 1] == chQuote) {
    parts.bQuoted = TRUE;
    inner = inner.Mid(1, n - 2);
  } else if (n >= 2 && inner[0] == '-' && inner[n - 1] == '-') {
    parts.bRaw = TRUE;
    inner = inner.Mid(1, n - 2);
  }
  // A "." counts only after a ":", so a name such as A.B without a column stays whole.
  const int nColon = inner.Find(':');
  if (nColon < 0) {
    parts.strName = inner;
    return parts;
  }
  parts.strName = inner.Left(nColon);
  const CString strRest = inner.Mid(nColon + 1);
  const int nDot = strRest.Find('.');
  // atoi gives 0 for a text that is no number, so ":.3" means column 0 and row 3, not the -1 of a
  // column left out.
  parts.nColumn = std::atoi(nDot < 0 ? strRest.GetString() : strRest.Left(nDot).GetString());
  if (nDot >= 0) parts.nRow = std::atoi(strRest.Mid(nDot + 1));
  return parts;
}

IReferBackControl::Kind ReferenceKindOf(CCorvelOb* pOb) {
  switch (ControlKindOf(pOb)) {
    case VyrControlKind::edit: return IReferBackControl::kindEdit;
    case VyrControlKind::multiLineEdit: return IReferBackControl::kindMultiLineEdit;
    case VyrControlKind::checkBox: return IReferBackControl::kindCheckBox;
    case VyrControlKind::listBox: return IReferBackControl::kindListBox;
    case VyrControlKind::comboBox: return IReferBackControl::kindComboBox;
    case VyrControlKind::listView: return IReferBackControl::kindListView;
    case VyrControlKind::grid: return IReferBackControl::kindGrid;
    default: return IReferBackControl::kindOther;
  }
}

// Null for a window of another class, which is how the methods below tell a list view from a list
// box.
CListCtrl* ListWindowOf(CCorvelOb* pOb) { return dynamic_cast<CListCtrl*>(ControlWindowOf(pOb)); }

// Steps by 1 or -1 from nFrom. A start outside the text gives -1 at once, so callers may pass the
// position before the first character or after the last.
int FirstNonBlank(const CString& s, int nFrom, int nStep) {
  for (int i = nFrom; i >= 0 && i < s.GetLength(); i += nStep)
    if (s[i] != ' ') return i;
  return -1;
}

// The "=" at nEquals assigns a value: the nearest keyword before it that
// opens a clause is SET (UPDATE ... SET, SET host variable), not a WHERE,
// ON, WHEN or the like of a condition. masked has the quoted parts masked.
BOOL IsAssignment(const CString& masked, int nEquals) {
  static const char* const kClauses[] = {"WHERE", "ON",  "HAVING", "WHEN", "AND", "OR",     "NOT",
                                         "SELECT", "FROM", "JOIN", "CASE", "BY",  "VALUES", "THEN"};
  // Walks back word by word. In "UPDATE T SET A=1, B=[x]" the second "=" meets B, 1, A and then
  // SET: an assignment. In "SET A=1 WHERE B=[x]" it meets B and then WHERE: a condition.
  int nEnd = nEquals;
  while (nEnd > 0) {
    int i = nEnd - 1;
    while (i >= 0 && !(std::isalnum(static_cast<unsigned char>(masked[i])) || masked[i] == '_')) --i;
    if (i < 0) break;
    int nStart = i;
    while (nStart > 0 && (std::isalnum(static_cast<unsigned char>(masked[nStart - 1])) || masked[nStart - 1] == '_'))
      --nStart;
    // Whole words are compared, so OFFSET or SET_ID is not taken for SET.
    const CString strWord = masked.Mid(nStart, i - nStart + 1);
    if (strWord.CompareNoCase("SET") == 0) return TRUE;
    for (const char* pszClause : kClauses)
      if (strWord.CompareNoCase(pszClause) == 0) return FALSE;
    nEnd = nStart;
  }
  // With no keyword before it the "=" is treated as a comparison.
  return FALSE;
}

// The column name written before the "=" at nEquals ("T.COLUMN =", a
// quoted name taken as it is written), without its qualifier; empty when
// no plain name stands there. masked has the quoted parts masked.
CString ComparedColumnBefore(const CString& strText, const CString& masked, int nEquals) {
  // For "WHERE S.T.PRICE =" the walk ends on S, the cut gives S.T.PRICE, and the part after the
  // last dot, PRICE, is returned.
  const int nEnd = FirstNonBlank(masked, nEquals - 1, -1);
  if (nEnd < 0) return CString();
  int nStart = nEnd;
  // Bytes from 0x80 up count as part of a name, so names with characters outside ASCII are not cut
  // short.
  auto isNamePart = [&](char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '"' || ch == '$' || ch == '#' ||
           ch == '@' || (static_cast<unsigned char>(ch) & 0x80);
  };
  while (nStart > 0 && (isNamePart(masked[nStart - 1]) || masked[nStart - 1] == '.')) --nStart;
  // An expression such as "UPPER(X) =" ends in ")", which is no part of a name, so no column is
  // given.
  if (!isNamePart(masked[nEnd])) return CString();
  // Positions are found in the masked text but cut from the real one; this works only while both
  // have the same length.
  CString strName = strText.Mid(nStart, nEnd - nStart + 1);
  const int nDot = strName.ReverseFind('.');
  if (nDot >= 0) strName = strName.Mid(nDot + 1);
  strName.Remove('"');
  return strName;
}

}  // namespace

// ---- the reference's view of its control ----

CViewReference::CViewReference(COrlundView& view, CCorvelOb* pOb) : m_control(view, pOb) {
  // The base is handed the address of this object's own member, so the pointer is good only as
  // long as the reference stays where it was built.
  SetControl(&m_control);
  SetView(&view);
}

CViewReference::~CViewReference() = default;

// Null for a reference made from a fixed value, which has no control behind it.
CCorvelOb* CViewReference::GetObject() const { return m_control.m_pOb; }

void CViewReference::SetFixedValue(const CString& strText, short nSqlType) {
  // The text is kept twice: here for GetWindowText, which returns it when there is no object, and
  // in the base through SetFixedText.
  m_control.m_strFixed = strText;
  SetFixedText(strText);
  SetSqlType(nSqlType);
}

IReferBackControl::Kind CViewReference::CControl::GetKind() const { return ReferenceKindOf(m_pOb); }

CString CViewReference::CControl::GetWindowText() const { return m_pOb ? ControlWindowText(m_pOb) : m_strFixed; }

BOOL CViewReference::CControl::IsModified() const {
  // Typed into, or showing anything but the value the column holds.
  CWnd* pWnd = ControlWindowOf(m_pOb);
  if (pWnd && pWnd->SendMessage(EM_GETMODIFY) != 0) return TRUE;
  CVyrColumn* pColumn = m_pOb ? m_view.GetColumnByCtrlId(int(COrlundView::GetObjectControlId(m_pOb))) : nullptr;
  // Without a column, or with a column that holds no value, there is nothing to compare with, so
  // the control counts as modified.
  if (!pColumn || !pColumn->HasValue()) return TRUE;
  return ControlWindowText(m_pOb) != pColumn->GetDisplayText(&m_view);
}

BOOL CViewReference::CControl::IsChecked() const {
  CWnd* pWnd = ControlWindowOf(m_pOb);
  // The window's state wins over the object's. Any state but 0 is checked, so the indeterminate
  // state of a three-state box is too.
  if (pWnd) return pWnd->SendMessage(BM_GETCHECK) != 0;
  auto* pCheck = dynamic_cast<CCheckOb*>(m_pOb);
  return pCheck && pCheck->GetCheck() != 0;
}

// Both texts stay as the caller passed them when the control has no check box record.
void CViewReference::CControl::GetReferBackValues(CString& checked, CString& unchecked) const {
  CFormCtrl* pCtrl = COrlundView::GetObjectCtrl(m_pOb);
  if (auto* pRecord = pCtrl ? dynamic_cast<CCheckBoxAttributes*>(pCtrl->GetAttributes()) : nullptr)
    pRecord->GetReferBackValues(checked, unchecked);
}

CString CViewReference::CControl::GetListSourceCaption() const {
  CTextBoxAttributes* pRecord = TextBoxRecordOf(COrlundView::GetObjectCtrl(m_pOb));
  return pRecord ? pRecord->m_strValueSource : CString();
}

void CViewReference::CControl::GetListColumnTypes(CWordArray& types) const {
  types.RemoveAll();
  CTextBoxAttributes* pRecord = TextBoxRecordOf(COrlundView::GetObjectCtrl(m_pOb));
  if (!pRecord) return;
  for (INT_PTR i = 0; i < pRecord->m_resultColumnTypes.GetSize(); ++i) types.Add(WORD(pRecord->m_resultColumnTypes[i]));
}

int CViewReference::CControl::GetListColumnCount() const {
  CFormCtrl* pCtrl = COrlundView::GetObjectCtrl(m_pOb);
  return pCtrl ? int(pCtrl->m_valueColumns.size()) : 0;
}

void CViewReference::CControl::GetListColumnValues(int column, CStringArray& values) const {
  values.RemoveAll();
  CFormCtrl* pCtrl = COrlundView::GetObjectCtrl(m_pOb);
  // The sign is tested before the cast to size_t, which would turn -1 into a huge index. A column
  // out of range gives an empty list.
  if (pCtrl && column >= 0 && size_t(column) < pCtrl->m_valueColumns.size())
    values.Copy(pCtrl->m_valueColumns[size_t(column)].GetTexts());
}

int CViewReference::CControl::GetSelectedIndex() const {
  if (CListCtrl* pList = ListWindowOf(m_pOb)) return pList->GetNextItem(-1, LVNI_SELECTED);
  // Kinds other than list view and list box have no selected index here; a combo box gives -1 as
  // well.
  return GetKind() == kindListBox ? ListSelection(ControlWindowOf(m_pOb), FALSE) : -1;
}

CString CViewReference::CControl::GetItemText(int index) const {
  if (CListCtrl* pList = ListWindowOf(m_pOb)) return pList->GetItemText(index, 0);
  return ListItemText(ControlWindowOf(m_pOb), FALSE, index);
}

void CViewReference::CControl::GetEntries(CStringArray& entries) const {
  entries.RemoveAll();
  CWnd* pWnd = ControlWindowOf(m_pOb);
  for (int i = 0; i < ListItemCount(pWnd, TRUE); ++i) entries.Add(ListItemText(pWnd, TRUE, i));
}

void CViewReference::CControl::GetGridColumnTypes(CWordArray& types) const {
  types.RemoveAll();
  if (IFormGridWindow* pGrid = FormGridOf(m_pOb)) pGrid->GetColumnTypes(types);
}

CString CViewReference::CControl::GetGridCellText(int row, int column) const {
  IFormGridWindow* pGrid = FormGridOf(m_pOb);
  return pGrid ? GridCellText(*pGrid, row, column) : CString();
}

int CViewReference::CControl::GetGridSelectedRow() const {
  IFormGridWindow* pGrid = FormGridOf(m_pOb);
  return pGrid ? int(GridCurrentRow(*pGrid)) : -1;
}

void CViewReference::CControl::GetGridCurrentCell(int& column, int& row, CString& text) const {
  // The caller gets either a cell inside the grid with its text, or -1, -1 and an empty text.
  column = row = -1;
  text.Empty();
  IFormGridWindow* pGrid = FormGridOf(m_pOb);
  if (!pGrid) return;
  long nRow = -1;
  pGrid->GetCurrentCell(column, nRow);
  // A whole row selected has no current column: its first one stands.
  if (nRow < 0 || column < 0) {
    nRow = pGrid->GetSelectedRow();
    column = nRow >= 0 ? 0 : -1;
  }
  if (nRow < 0 || nRow >= pGrid->GetRowCount() || column < 0 || column >= pGrid->GetColumnCount()) {
    // Only the column needs resetting: row is still -1, because it is assigned after this check.
    column = -1;
    return;
  }
  row = int(nRow);
  text = GridCellText(*pGrid, nRow, column);
}

CCorvelOb* COrlundView::GetReferencedObject(const CObject* pReference) {
  auto* pOwn = dynamic_cast<const CViewReference*>(pReference);
  return pOwn ? pOwn->GetObject() : nullptr;
}

// ---- references in statements ----

void COrlundView::ResolveControlReferences(CCorvelOb*, CObArray& references, CString& strText, BOOL bReportMissing,
                                           BOOL bQuestionMarks) {
  // Normalising comes before the masked copy is made, because it may change the text and the two
  // must agree position by position. Each later edit is made to both.
  NormalizeStatementText(strText, FALSE);
  // Brackets inside string literals are no references.
  CString masked = strText;
  MaskQuotedText(masked, TRUE);
  const char chQuote = GetLiteralQuote();
  int nVar = 0;
  int nFrom = 0;
  for (;;) {
    const int nOpen = masked.Find('[', nFrom);
    if (nOpen < 0) break;
    const int nClose = masked.Find(']', nOpen + 1);
    if (nClose < 0) break;
    // The brackets are found in the masked text, but the name is read from the real one, where a
    // quoted name is still legible.
    const CReferenceParts parts = SplitReference(strText.Mid(nOpen + 1, nClose - nOpen - 1), chQuote);
    CCorvelOb* pTarget = FindObjectByName(parts.strName);
    if (!pTarget) {
      if (bReportMissing) EngineMessageBox(IDS_REFERENCE_UNKNOWN, MB_OK | MB_ICONEXCLAMATION, parts.strName);
      // An unknown name stays in the statement, brackets and all, and the search goes on behind
      // it, so the other references are still resolved.
      nFrom = nClose + 1;
      continue;
    }
    auto* pReference = new CViewReference(*this, pTarget);
    pReference->SetQuoting(parts.bQuoted, parts.bRaw);
    // Without a written column a grid gives its column 0 and other controls column 1.
    pReference->SetListColumn(parts.nColumn >= 0 ? parts.nColumn
                                                 : ControlKindOf(pTarget) == VyrControlKind::grid ? 0 : 1);
    pReference->SetRow(parts.nRow);
    pReference->SetSqlType(GetReferenceSqlType(pTarget));
    pReference->SetColumn(GetColumnByCtrlId(int(GetObjectControlId(pTarget))));
    CString strMarker = "?";
    if (!bQuestionMarks) {
      // "A = [x] AND B > [y]" becomes "A   &Var1 AND B > &Var2": the first reference takes over
      // its "=" and learns column A, while the second keeps the ">" in the text. Numbering starts
      // at 1 in each call.
      strMarker.Format("&Var%d", ++nVar);
      // "= [x]" becomes "x's comparison": a NULL value then reads IS NULL.
      const int nBefore = FirstNonBlank(masked, nOpen - 1, -1);
      // The character before the "=" is checked so that "<=", ">=" and "!=" stay in the text as
      // they are.
      const BOOL bEquals = nBefore >= 0 && masked[nBefore] == '=' &&
                           (nBefore == 0 || (masked[nBefore - 1] != '<' && masked[nBefore - 1] != '>' &&
                                             masked[nBefore - 1] != '!'));
      // In a SET clause "= [x]" assigns: an empty value is NULL assigned.
      if (bEquals && IsAssignment(masked, nBefore)) {
        pReference->SetAssignment(TRUE);
      } else if (bEquals) {
        // Blanked, not removed, so that nOpen and nClose still point at the brackets.
        strText.SetAt(nBefore, ' ');
        masked.SetAt(nBefore, ' ');
        pReference->SetEqualsTest(TRUE);
        pReference->SetComparedColumn(ComparedColumnBefore(strText, masked, nBefore));
      }
    }
    const int nAfter = FirstNonBlank(masked, nClose + 1, 1);
    // In "[x] > 5" the reference is the left side of a comparison and does not stand alone; before
    // ")", a comma or the end of the text it does.
    if (nAfter < 0 || CString("!<=>").Find(masked[nAfter]) < 0) pReference->SetStandsAlone(TRUE);
    // The array does not own its elements, so whoever empties it must delete them. The order of
    // adding is the order of the markers, which binding by position relies on.
    references.Add(pReference);
    strText = strText.Left(nOpen) + strMarker + strText.Mid(nClose + 1);
    masked = masked.Left(nOpen) + strMarker + masked.Mid(nClose + 1);
    nFrom = nOpen + strMarker.GetLength();
  }
}

void COrlundView::ResolveReferenceText(CString& strText, CCorvelOb* pExcept, BOOL bNotLeftOperand) {
  for (int nDepth = 0; nDepth < kMaxReferenceChain; ++nDepth) {
    const int n = strText.GetLength();
    // The reference must fill the text to its end; "[x] + 1" is left alone. The length test also
    // makes reading strText[1] below possible.
    if (n < 2 || strText[n - 1] != ']') return;
    int nOpen;
    if (strText[0] == '[') nOpen = 0;
    else if (strText[1] == '[') nOpen = 1;
    else return;
    // For "=[Rate]" n is 7 and nOpen 1, so 4 characters from position 2 give Rate.
    const CReferenceParts parts = SplitReference(strText.Mid(nOpen + 1, n - nOpen - 2), GetLiteralQuote());
    CCorvelOb* pTarget = FindObjectByName(parts.strName);
    CVyrColumn* pColumn = pTarget ? GetColumnByCtrlId(int(GetObjectControlId(pTarget))) : nullptr;
    // pExcept is first the caller's control and then the one just read, so a control that names
    // itself ends the chain. A longer circle is ended by the depth limit, with the text as the
    // last turn left it.
    if (!pTarget || pTarget == pExcept || !pColumn) return;
    CViewReference reference(*this, pTarget);
    reference.SetQuoting(parts.bQuoted, parts.bRaw);
    reference.SetListColumn(parts.nColumn >= 0 ? parts.nColumn : 1);
    reference.SetRow(parts.nRow);
    reference.SetSqlType(GetReferenceSqlType(pTarget));
    reference.SetColumn(pColumn);
    reference.SetStandsAlone(bNotLeftOperand);
    short nType = 0;
    CString strValue;
    reference.GetValue(nType, strValue);
    strText = nOpen == 1 ? "=" + strValue : strValue;
    // The value may name a further control: the chain ends at a value.
    pExcept = pTarget;
  }
}

// ---- references in command texts ----

namespace {

// Whether position nAt of the text lies within double quotes, as the
// command line is split (a quote after an odd run of backslashes is text).
bool WithinQuotes(const CString& strText, int nAt) {
  bool bQuoted = false;
  int nSlashes = 0;
  for (int i = 0; i < nAt; ++i) {
    const char c = strText[i];
    // A quote after one backslash is text and changes nothing; after two it opens or closes a
    // quoted part, since the pair stands for one backslash.
    if (c == '"' && nSlashes % 2 == 0) bQuoted = !bQuoted;
    nSlashes = c == '\\' ? nSlashes + 1 : 0;
  }
  return bQuoted;
}

}  // namespace

BOOL COrlundView::ExpandControlReferences(CString& strText, BOOL bAsArguments) {
  const char chQuote = GetLiteralQuote();
  int nFrom = 0;
  for (;;) {
    const int nOpen = strText.Find('[', nFrom);
    if (nOpen < 0) return TRUE;
    const int nClose = strText.Find(']', nOpen + 1);
    // A "[" without its "]" is text like any other.
    if (nClose < 0) return TRUE;
    CString strName = strText.Mid(nOpen + 1, nClose - nOpen - 1);
    const int n = strName.GetLength();
    if (n >= 2 && strName[0] == chQuote && strName[n - 1] == chQuote) strName = strName.Mid(1, n - 2);
    // Here the number after ":" is a row, not a column as in statements: "[Items:3]" reads row 3,
    // and "[Items]" row 1.
    int nRow = 1;
    const int nColon = strName.Find(':');
    if (nColon >= 0) {
      nRow = std::atoi(strName.Mid(nColon + 1));
      strName = strName.Left(nColon);
    }
    CCorvelOb* pTarget = FindObjectByName(strName);
    if (!pTarget) {
      EngineMessageBox(IDS_LAUNCH_UNKNOWN, MB_OK | MB_ICONEXCLAMATION, strName);
      // References before the unknown one have already been replaced, so on FALSE the text may be
      // half expanded and is not fit for use.
      return FALSE;
    }
    CViewReference reference(*this, pTarget);
    reference.SetRow(nRow);
    reference.SetColumn(GetColumnByCtrlId(int(GetObjectControlId(pTarget))));
    short nType = 0;
    CString strValue;
    reference.GetValue(nType, strValue);
    // The value is fitted to its place in the command line. Quotes are counted in the text as
    // expanded so far, so those brought in by earlier values count too.
    if (bAsArguments)
      strValue = CommandLineArgument(strValue.str(), WithinQuotes(strText, nOpen),
                                     nClose + 1 < strText.GetLength() && strText[nClose + 1] == '"')
                     .c_str();
    strText = strText.Left(nOpen) + strValue + strText.Mid(nClose + 1);
    // The search resumes behind the inserted value, so brackets inside a value are not taken for
    // references.
    nFrom = nOpen + strValue.GetLength();
  }
}

// ---- literal arguments of a CALL ----

void COrlundView::ParameterizeLiterals(CString& strText, CObArray* pReferences) {
  if (!pReferences) return;
  // Work goes on in a copy, so a text without a usable pair of parentheses comes back unchanged.
  CString work = strText;
  NormalizeStatementText(work, FALSE);
  // Commas inside literals do not separate arguments.
  CString masked = work;
  MaskQuotedText(masked, TRUE);
  const int nClose = masked.ReverseFind(')');
  const int nFirstOpen = masked.Find('(');
  if (nClose < 0 || nFirstOpen < 0 || nFirstOpen > nClose) return;
  const char chQuote = GetLiteralQuote();
  // Arguments are taken from right to left, so insertion starts at the array's end. For "P(1, ?,
  // 'a')" with one reference R, 'a' goes in at 1, the "?" moves the place to 0, and 1 goes in
  // there: 1, R, 'a'.
  INT_PTR nInsertAt = pReferences->GetSize();
  int nEnd = nClose;
  for (;;) {
    int nComma = -1;
    for (int i = nEnd - 1; i > nFirstOpen && nComma < 0; --i)
      if (masked[i] == ',') nComma = i;
    const int nStart = nComma >= 0 ? nComma + 1 : nFirstOpen + 1;
    // An empty list, as in "P()", ends here with nothing added.
    if (nStart >= nEnd) break;
    CString strArgument = work.Mid(nStart, nEnd - nStart);
    strArgument.Trim();
    if (!strArgument.IsEmpty() && strArgument[0] == '?') {
      // This "?" already has its reference, so the place moves in front of it. The array must
      // therefore end with one reference for each "?" in the list.
      --nInsertAt;
    } else if (!strArgument.IsEmpty()) {
      CString strValue;
      short nType;
      const int n = strArgument.GetLength();
      if (n >= 2 && strArgument[0] == chQuote && strArgument[n - 1] == chQuote) {
        CVyrColumn::UnquoteLiteral(strValue, strArgument, chQuote);
        nType = SQLTYPE_VARCHAR;
      } else if (n >= 3 && (strArgument[0] == 'G' || strArgument[0] == 'g') && strArgument[1] == chQuote &&
                 strArgument[n - 1] == chQuote) {
        // The G is dropped first, so that the rest is a plain quoted literal.
        CVyrColumn::UnquoteLiteral(strValue, strArgument.Mid(1), chQuote);
        nType = SQLTYPE_VARGRAPHIC;
      } else {
        strValue = strArgument;
        // "12" becomes an INTEGER; "12.5" or "12,5" becomes a FLOAT.
        nType = strArgument.Find('.') >= 0 || strArgument.Find(',') >= 0 ? SQLTYPE_FLOAT : SQLTYPE_INTEGER;
      }
      // No control stands behind a literal; the null object makes the reference answer with its
      // fixed text.
      auto* pReference = new CViewReference(*this, nullptr);
      pReference->SetFixedValue(strValue, nType);
      pReferences->InsertAt(nInsertAt, pReference);
      // Replacing from the right leaves nComma and all before it in place. The blanks around an
      // argument go too: "P(1, 2)" ends as "P(?,?)".
      work = work.Left(nStart) + "?" + work.Mid(nEnd);
      masked = masked.Left(nStart) + "?" + masked.Mid(nEnd);
    }
    if (nComma < 0) break;
    nEnd = nComma;
  }
  strText = work;
}
