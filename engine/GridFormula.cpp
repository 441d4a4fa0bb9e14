// Cell formulas of the grid data source: parsing a formula's expression,
// tying its bracketed variables to cells and grid variables, evaluating it
// over the cells' current values, and moving its references when rows are
// sorted, filtered, inserted or deleted, or a column is renamed.
#include "engine/GridFormula.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "engine/GridDataSource.h"
#include "engine/GridRow.h"
#include "engine/GridSupport.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/GridCtrlAttributes.h"
#include "foundations/SqlTypes.h"
#include "foundations/ParseLocaleNumber.h"
#include "win32/Win32.h"

namespace {

// SetFormula shows the kIdsExpr texts in message boxes, while Evaluate stores the kIdsCell texts
// as the cell's result. kIdsExprInternal serves both, for a code that neither of them knows.
enum : UINT {
  kIdsExprMissingQuote = 33325,
  kIdsExprUnbalanced = 33321,
  kIdsExprInvalidChar = 33296,
  kIdsExprEmpty = 33287,
  kIdsExprInternal = 33293,
  kIdsExprSyntax = 33331,
  kIdsCellGeneralError = 33292,
  kIdsCellOverflow = 33320,
  kIdsCellUndefinedResult = 33328,
  kIdsCellDivideByZero = 33283,
  kIdsCellUndefinedVariable = 33345,
  kIdsCellBadReference = 33326,
};

// Where a variable name is in the grid's variable list; -1 when not there.
int FindGridVariable(const CGridDataSource* pSource, const CString& strName) {
  const CGridCtrlAttributes* pRecord = pSource ? pSource->GetAttributes() : nullptr;
  if (!pRecord) return -1;
  for (INT_PTR i = 0; i < pRecord->m_variableNames.GetSize(); ++i)
    if (pRecord->m_variableNames[i].str() == strName.str()) return int(i);
  return -1;
}

// The bracketed text without its brackets, cut at its last ":" into the
// heading and the row number text (empty without one).
void SplitReferenceText(const CString& strText, CString& strHeading, CString& strNumber, BOOL& bHasNumber) {
  // A text shorter than two characters gives an empty heading. Cutting at the last colon lets a
  // heading hold colons when a row number follows: "[A:B:3]" becomes "A:B" and "3".
  CString strInner = strText.GetLength() >= 2 ? strText.Mid(1, strText.GetLength() - 2) : CString();
  const int nColon = strInner.ReverseFind(':');
  bHasNumber = nColon >= 0;
  strHeading = bHasNumber ? strInner.Left(nColon) : strInner;
  strNumber = bHasNumber ? strInner.Mid(nColon + 1) : CString();
}

// Undoes SplitReferenceText. Row indexes count from 0 and the text from 1, so PRICE with index 2
// gives "[PRICE:3]"; a negative index means the formula's own row and gives "[PRICE]".
CString CellReferenceText(const CString& strHeading, long nRowIndex) {
  CString s;
  if (nRowIndex < 0) s = "[" + strHeading + "]";
  else s.Format("[%s:%ld]", strHeading.GetString(), nRowIndex + 1);
  return s;
}

}  // namespace

// ---- references ----

CCellReference::CCellReference(CGridDataSource* pSource, CGridRow* pRow, const CString& strText)
    : m_pSource(pSource), m_pRow(pRow), m_strText(strText) {}

// The outcome is left in the kind, column and row index, which the other methods rely on. Grid
// variables are looked up first, so a variable hides a column of the same name. It is compared by
// the whole text, brackets included.
BOOL CCellReference::Resolve() {
  m_nColumn = -1;
  m_nRowIndex = -1;
  if (!m_pSource || m_strText.IsEmpty()) return FALSE;
  if (FindGridVariable(m_pSource, m_strText) >= 0) {
    m_nKind = kDouble;
    m_bVariable = TRUE;
    return TRUE;
  }
  // From here on a name that resolves to nothing is a bad cell reference,
  // not an undefined variable.
  m_bVariable = FALSE;
  CString strHeading, strNumber;
  BOOL bHasNumber = FALSE;
  SplitReferenceText(m_strText, strHeading, strNumber, bHasNumber);
  if (bHasNumber) {
    const long n = std::atol(strNumber);
    // Text that is no number reads as 0 in atol and fails here, as does the "[PRICE:0]" that
    // RenumberReferences writes for a deleted row.
    if (n <= 0 || n > m_pSource->GetDisplayedRowCount()) return FALSE;
    m_nRowIndex = n - 1;
  }
  // The kind stays unresolved until a usable type is found, so a failed column lookup makes
  // Evaluate try this reference again.
  m_nKind = kUnresolved;
  short nType = 0;
  const short nColumn = m_pSource->FindColumnByHeading(strHeading, nType);
  if (nColumn < 0 || nType == 10000) return FALSE;
  // The kind decides how Evaluate hands the value over: as a long, a double or a string. Types
  // outside these groups, such as dates and times, cannot be used in a formula.
  switch (SqlBaseType(nType)) {
    case SQLTYPE_BIGINT:
    case SQLTYPE_INTEGER:
    case SQLTYPE_SMALLINT: m_nKind = kInteger; break;
    case SQLTYPE_FLOAT:
    case SQLTYPE_DECIMAL:
    case SQLTYPE_NUMERIC: m_nKind = kDouble; break;
    case SQLTYPE_CHAR:
    case SQLTYPE_VARCHAR:
    case SQLTYPE_LONG_VARCHAR:
    case SQLTYPE_GRAPHIC:
    case SQLTYPE_VARGRAPHIC:
    case SQLTYPE_LONG_VARGRAPHIC: m_nKind = kCharacter; break;
    default: return FALSE;
  }
  m_nColumn = nColumn;
  return TRUE;
}

// Needs the row index that Resolve sets. The row found is only a borrowed pointer, so Evaluate
// calls this again before each read.
void CCellReference::FindReferencedRow() {
  if (m_bVariable || !m_pSource) return;
  // Without a row number the formula reads its own row. While that row is edited, the values just
  // typed are in its copy, so the copy is preferred.
  if (m_nRowIndex == -1) {
    CGridRow* pCopy = m_pRow && m_pRow->GetState() == CGridRow::kUpdated ? m_pSource->GetEditedCopy(m_pRow) : nullptr;
    m_pReferencedRow = pCopy ? pCopy : m_pRow;
    return;
  }
  // A deleted row is passed over for the one shown after it. Past the
  // last row there is no cell to read: the formula reports a bad
  // reference rather than reading a cell of its own row.
  const long nShown = m_pSource->GetDisplayedRowCount();
  // The index moves along with the row found. If "[PRICE:3]" meets a deleted third row, the index
  // goes from 2 to 3, and the text follows at the next RenumberReferences(-1).
  for (long n = m_nRowIndex; n < nShown; ++n) {
    CGridRow* pRow = m_pSource->GetRowAt(n);
    if (pRow && pRow->GetState() != CGridRow::kDeleted) {
      m_nRowIndex = n;
      m_pReferencedRow = pRow;
      return;
    }
  }
  m_pReferencedRow = nullptr;
}

// The text and row index are kept. With the kind unresolved, Evaluate goes through Resolve again
// before it reads anything, and GetText refuses because there is no row.
void CCellReference::Invalidate() {
  m_nKind = kUnresolved;
  m_nColumn = -1;
  m_pReferencedRow = nullptr;
}

BOOL CCellReference::GetText(CString& strOut) const {
  if (m_bVariable) {
    // The variable is looked up by name at each read, so changes to the list of names or values
    // take effect without resolving again.
    const int i = FindGridVariable(m_pSource, m_strText);
    const CGridCtrlAttributes* pRecord = m_pSource ? m_pSource->GetAttributes() : nullptr;
    if (i < 0 || !pRecord || i >= pRecord->m_variableValues.GetSize()) return FALSE;
    strOut = pRecord->m_variableValues[i];
    return TRUE;
  }
  if (!m_pReferencedRow || m_nColumn < 0) return FALSE;
  // The cell that holds the formula is read with GetValueText, other cells with GetDisplayValue.
  // Both ways of naming it count: "[PRICE]" by index -1, even when the row read is the edited
  // copy, and "[PRICE:3]" by comparing the rows.
  if ((m_nRowIndex == -1 || m_pReferencedRow == m_pRow) && m_nColumn == m_nFormulaColumn)
    m_pReferencedRow->GetValueText(m_nColumn, strOut, FALSE);
  else
    m_pReferencedRow->GetDisplayValue(m_nColumn, strOut);
  return TRUE;
}

BOOL CCellReference::GetNumberText(CString& strOut) const {
  // An empty or NULL cell is not counted as 0: the read fails, and Evaluate turns the whole
  // formula into an unreadable reference.
  if (!GetText(strOut) || strOut.IsEmpty() || strOut == GridEnterNullAs()) return FALSE;
  return IsNumberText(strOut, strOut);
}

BOOL CCellReference::IsNumberText(const CString& strText, CString& strNumber) {
  // The whole text, as the user's locale writes numbers (a cell shown with
  // thousands separators, a negative amount in parentheses); a text with
  // anything else in it is no number, not the number its first digits make.
  CString strPlain;
  // The plain text goes into a local first, because GetNumberText passes the same string as input
  // and output. On failure the caller's string stays as it was.
  if (!ParseLocaleNumber(strText, CString(), nullptr, nullptr, nullptr, &strPlain)) return FALSE;
  strNumber = strPlain;
  return TRUE;
}

BOOL CCellReference::GetInteger(long& nOut) const {
  CString s;
  if ((m_nKind != kInteger && m_nKind != kDouble) || !GetNumberText(s)) return FALSE;
  nOut = std::atol(s);
  return TRUE;
}

BOOL CCellReference::GetDouble(double& dOut) const {
  CString s;
  if ((m_nKind != kInteger && m_nKind != kDouble) || !GetNumberText(s)) return FALSE;
  // The plain text ParseLocaleNumber wrote: locale-free.
  const std::string& digits = s.str();
  std::from_chars(digits.data(), digits.data() + digits.size(), dOut);
  return TRUE;
}

void CCellReference::GetName(CString& strOut) const {
  CString strNumber;
  BOOL bHasNumber = FALSE;
  SplitReferenceText(m_strText, strOut, strNumber, bHasNumber);
}

// ---- formulas ----

CCellFormula::CCellFormula(CGridDataSource* pSource) : m_pSource(pSource) {
  m_evaluator.SetOption(CExprEvaluator::modeDoubleFractions);
  // The point stands when the locale gives no separator. Only the first character of the locale's
  // text is used.
  char szDecimal[8] = ".";
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, szDecimal, int(sizeof szDecimal)) > 0 && szDecimal[0])
    m_evaluator.SetDecimalCharacter(szDecimal[0]);
}

CCellFormula::CCellFormula(const CCellFormula& other)
    : m_evaluator(other.m_evaluator), m_pRow(other.m_pRow), m_pSource(other.m_pSource), m_strResult(other.m_strResult),
      m_nWidth(other.m_nWidth), m_nDecimals(other.m_nDecimals), m_nColumn(other.m_nColumn), m_nState(other.m_nState) {
  // The destructor deletes the references, so a copy needs objects of its own; sharing them would
  // free them twice. They keep the order of the evaluator's variables, and the old row until Bind
  // is called.
  for (INT_PTR i = 0; i < other.m_references.GetSize(); ++i) m_references.Add(new CCellReference(*other.ReferenceAt(i)));
}

CCellFormula::~CCellFormula() { FreeReferences(); }

void CCellFormula::FreeReferences() {
  for (INT_PTR i = 0; i < m_references.GetSize(); ++i) delete ReferenceAt(i);
  m_references.RemoveAll();
}

// SetFormula passes the column on to the new references, so bind the column before setting the
// text; otherwise a reference to the formula's own cell is not recognised. The rows already found
// are left until the next FindReferencedRow.
void CCellFormula::Bind(CGridRow* pRow, int nColumn) {
  m_pRow = pRow;
  if (nColumn != -1) m_nColumn = short(nColumn);
  for (INT_PTR i = 0; i < m_references.GetSize(); ++i) ReferenceAt(i)->SetRow(pRow);
}

BOOL CCellFormula::SetFormula(const CString& strText, int nWidth, short nDecimals) {
  // The old references go before the new text is checked, so a refused text leaves the formula
  // without them.
  FreeReferences();
  switch (m_evaluator.SetExpression(strText)) {
    case CExprEvaluator::textAccepted: break;
    case CExprEvaluator::textMissingQuote: EngineMessageBox(kIdsExprMissingQuote); return FALSE;
    case CExprEvaluator::textUnbalanced: EngineMessageBox(kIdsExprUnbalanced); return FALSE;
    case CExprEvaluator::textInvalidChar: EngineMessageBox(kIdsExprInvalidChar); return FALSE;
    case CExprEvaluator::textEmpty: EngineMessageBox(kIdsExprEmpty); return FALSE;
    default: EngineMessageBox(kIdsExprInternal); return FALSE;
  }
  switch (m_evaluator.Compile()) {
    case CExprEvaluator::compileOk: break;
    case CExprEvaluator::compileSyntax: EngineMessageBox(kIdsExprSyntax); return FALSE;
    default: EngineMessageBox(kIdsExprInternal); return FALSE;
  }
  // Reference i belongs to the evaluator's variable i. Evaluate and RenameVariables use one number
  // for both, so this order must be kept.
  for (WORD i = 0; i < m_evaluator.GetVariableCount(); ++i) {
    CString strName;
    m_evaluator.GetVariableName(i, strName);
    auto* pReference = new CCellReference(m_pSource, m_pRow, strName);
    // A reference that does not resolve now is tried again at evaluation.
    pReference->Resolve();
    pReference->FindReferencedRow();
    pReference->SetFormulaColumn(m_nColumn);
    m_references.Add(pReference);
  }
  // The search above may have passed over deleted rows, so the texts are brought in line with the
  // rows really found. With -1 the second argument is not looked at.
  RenumberReferences(-1, TRUE);
  m_nWidth = nWidth;
  m_nDecimals = nDecimals;
  return TRUE;
}

BOOL CCellFormula::Evaluate() {
  // When the counts differ, a value could go to the wrong variable. The earlier state and result
  // text are left as they are.
  if (m_references.GetSize() != m_evaluator.GetVariableCount()) return FALSE;
  m_nState = kValid;
  INT_PTR nFailed = -1;
  // The references are read from the last to the first, and reading stops at the first failure, so
  // the message concerns the failing reference with the highest number.
  for (INT_PTR i = m_references.GetSize() - 1; i >= 0 && m_nState == kValid; --i) {
    CCellReference* pReference = ReferenceAt(i);
    if (pReference->GetKind() == CCellReference::kUnresolved && !pReference->Resolve()) {
      m_nState = kUnreadable;
      nFailed = i;
      break;
    }
    // Rows come and go: the cell is looked up again before it is read.
    pReference->FindReferencedRow();
    BOOL bRead = FALSE;
    switch (pReference->GetKind()) {
      case CCellReference::kInteger: {
        long n = 0;
        bRead = pReference->GetInteger(n) && m_evaluator.SetVariableInteger(int(i), n);
        break;
      }
      case CCellReference::kDouble: {
        double d = 0;
        bRead = pReference->GetDouble(d) && m_evaluator.SetVariableDouble(int(i), d);
        break;
      }
      case CCellReference::kCharacter: {
        CString s;
        bRead = pReference->GetText(s) && m_evaluator.SetVariableString(int(i), s);
        break;
      }
      default: break;
    }
    if (!bRead) {
      m_nState = kUnreadable;
      nFailed = i;
    }
  }
  // The evaluator's code becomes the state directly: a positive one means there is a result, and
  // the others choose a message below. It runs only when every reference was read.
  if (m_nState == kValid) m_nState = m_evaluator.Evaluate();
  if (m_nState > 0) {
    switch (m_evaluator.GetResultType()) {
      case 1: {
        long n = 0;
        m_evaluator.GetResultInteger(&n);
        m_strResult.Format("%ld", n);
        break;
      }
      case 2: {
        double d = 0;
        m_evaluator.GetResultDouble(&d);
        CString strFormat;
        // The format is itself built by Format: width 10 and 2 decimals give "%10.2lf". The Trim
        // below takes off the padding, so 3.5 ends as "3.50".
        strFormat.Format("%%%d.%dlf", m_nWidth, int(m_nDecimals));
        m_strResult.Format(strFormat, d);
        m_strResult.Trim();
        break;
      }
      case 4: m_evaluator.GetResultString(m_strResult); break;
      default: m_nState = kUndefined; return FALSE;
    }
    m_nState = kValid;
    return TRUE;
  }
  switch (m_nState) {
    case 0: m_strResult = EngineString(kIdsCellGeneralError); break;
    case -8: m_strResult = EngineString(kIdsCellOverflow); break;
    case kUndefined: m_strResult = EngineString(kIdsCellUndefinedResult); break;
    case -6: m_strResult = EngineString(kIdsCellDivideByZero); break;
    case kUnreadable:
      // The failed reference chooses the message: a grid variable is named in it by its text with
      // brackets, while a cell reference gets the general one.
      if (nFailed >= 0 && ReferenceAt(nFailed)->IsVariable()) {
        m_strResult = EngineString(kIdsCellUndefinedVariable);
        m_strResult.Replace("%1", ReferenceAt(nFailed)->GetTextName());
      } else {
        m_strResult = EngineString(kIdsCellBadReference);
      }
      break;
    case -1: break;
    default: m_strResult = EngineString(kIdsExprInternal); break;
  }
  return FALSE;
}

int CCellFormula::GetResultText(CString& strOut) const {
  strOut = m_strResult;
  return m_nState;
}

// Run this after rows or columns change, to resolve the references afresh and enter the links in
// the formula's row. Grid variables have no cell and get no link.
BOOL CCellFormula::RegisterReferences() {
  for (INT_PTR i = 0; i < m_references.GetSize(); ++i) {
    CCellReference* pReference = ReferenceAt(i);
    // One that does not resolve forgets the row it read, which may be gone.
    if (!pReference->Resolve()) {
      pReference->Invalidate();
      continue;
    }
    pReference->FindReferencedRow();
    if (!pReference->IsVariable() && m_pRow && pReference->GetReferencedRow())
      m_pRow->AddReference(m_nColumn, pReference->GetReferencedRow(), pReference->GetColumn());
  }
  return TRUE;
}

// The two arrays run in step, with the last reference first. An index of -1 arrives as 0xFFFFFFFF
// in the rows and 0xFFFF in the columns.
void CCellFormula::GetReferences(CDWordArray& rows, CWordArray& columns) const {
  rows.RemoveAll();
  columns.RemoveAll();
  for (INT_PTR i = m_references.GetSize() - 1; i >= 0; --i) {
    rows.Add(DWORD(ReferenceAt(i)->GetRowIndex()));
    columns.Add(WORD(ReferenceAt(i)->GetColumn()));
  }
}

// Here i follows the evaluator's order, unlike the reversed arrays of GetReferences. Out of range,
// the caller's structure is left unchanged.
BOOL CCellFormula::GetReference(int i, Reference& out) const {
  if (i < 0 || i >= m_references.GetSize()) return FALSE;
  const CCellReference* p = ReferenceAt(i);
  out.nRowIndex = p->GetRowIndex();
  out.pRow = p->GetReferencedRow();
  out.nColumn = p->GetColumn();
  return TRUE;
}

// Both arrays must run in step: names[i] is for variable indexes[i]. When a sort swaps rows 2 and
// 3, "[A:2]" and "[A:3]" first become "[\x010]" and "[\x011]", and only then take each other's
// names.
void CCellFormula::RenameVariables(const CDWordArray& indexes, const CStringArray& names) {
  for (INT_PTR i = 0; i < indexes.GetSize(); ++i) {
    CString strTemporary;
    strTemporary.Format("[\x01%d]", int(i));
    m_evaluator.RenameVariable(int(indexes[i]), strTemporary);
  }
  for (INT_PTR i = 0; i < indexes.GetSize(); ++i) {
    m_evaluator.RenameVariable(int(indexes[i]), names[i]);
    // The reference's text must match the evaluator's name, since Resolve reads the text while the
    // expression holds the name.
    ReferenceAt(INT_PTR(indexes[i]))->SetText(names[i]);
  }
}

void CCellFormula::RenumberReferences(long nStart, BOOL bInserted) {
  CDWordArray indexes;
  CStringArray names;
  for (INT_PTR i = m_references.GetSize() - 1; i >= 0; --i) {
    CCellReference* p = ReferenceAt(i);
    const long nIndex = p->GetRowIndex();
    // Grid variables and references to the formula's own row carry no position, so moving rows
    // does not touch them.
    if (p->IsVariable() || nIndex < 0) continue;
    CString strHeading;
    p->GetName(strHeading);
    if (nStart == -1) {
      // After a re-ordering the old index says nothing, so the row itself is looked up at its new
      // place. If it is not found, the reference keeps its index and text.
      const long nAt = m_pSource && p->GetReferencedRow() ? m_pSource->FindRowPosition(p->GetReferencedRow()) : -1;
      if (nAt < 0) continue;
      p->SetRowIndex(nAt);
      indexes.Add(DWORD(i));
      names.Add(CellReferenceText(strHeading, nAt));
    } else if (nIndex >= nStart) {
      // With nStart 2, an insertion turns "[PRICE:3]" (index 2) into "[PRICE:4]", as the new row
      // takes its place. A deletion turns "[PRICE:4]" (index 3) into "[PRICE:3]".
      if (bInserted) {
        p->SetRowIndex(nIndex + 1);
        names.Add(CellReferenceText(strHeading, nIndex + 1));
      } else if (nIndex > nStart) {
        p->SetRowIndex(nIndex - 1);
        names.Add(CellReferenceText(strHeading, nIndex - 1));
      } else {
        // The deleted row itself is no cell any more: the reference names
        // row 0, which no row is, and the formula reports a bad reference.
        CString strGone;
        strGone.Format("[%s:0]", strHeading.GetString());
        names.Add(strGone);
        p->Invalidate();
      }
      // One entry for the three branches above, each of which added one name, so the two arrays
      // stay in step.
      indexes.Add(DWORD(i));
    }
  }
  RenameVariables(indexes, names);
}

// Only the names change; the column index and the row found stay valid. The heading must match
// exactly, and the row number is kept: "[OLD:3]" becomes "[NEW:3]", and "[OLD]" becomes "[NEW]".
void CCellFormula::RenameColumn(const CString& strOld, const CString& strNew) {
  CDWordArray indexes;
  CStringArray names;
  for (INT_PTR i = 0; i < m_references.GetSize(); ++i) {
    CCellReference* p = ReferenceAt(i);
    if (p->IsVariable()) continue;
    CString strHeading;
    p->GetName(strHeading);
    if (strHeading.str() != strOld.str()) continue;
    indexes.Add(DWORD(i));
    names.Add(CellReferenceText(strNew, p->GetRowIndex()));
  }
  RenameVariables(indexes, names);
}
