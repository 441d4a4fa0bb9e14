// CCellFormula: the formula of one grid cell ("=" and an expression typed
// into a cell of a column that does not hold characters), and
// CCellReference, one of its bracketed variables tied to a cell of the grid
// data source or to one of the grid's variables.
//
// "[PRICE]" names the PRICE cell of the formula's own row, "[PRICE:3]" the
// PRICE cell of the third displayed row, and a bracketed name found in the
// grid's variable-name list that variable's value. The expression is parsed
// and evaluated by CExprEvaluator; a failure never throws: it leaves its
// state code and message text as the cell's result.
#pragma once

#include "afx/Array.h"
#include "afx/Coll.h"
#include "afx/String.h"
#include "foundations/ExprEvaluator.h"

class CGridDataSource;
class CGridRow;

class CCellReference {
public:
  // Kinds of the referenced value.
  enum { kUnresolved = 0, kInteger = 1, kDouble = 2, kCharacter = 4 };

  CCellReference(CGridDataSource* pSource, CGridRow* pRow, const CString& strText);

  // Finds the column (or grid variable) the text names; FALSE when it
  // names none, or a row number outside the displayed rows.
  BOOL Resolve();
  // The row whose cell is read: the formula's own row (its edited copy
  // while it has one) or the row shown at the reference's position.
  void FindReferencedRow();
  BOOL GetText(CString& strOut) const;
  BOOL GetInteger(long& nOut) const;
  BOOL GetDouble(double& dOut) const;
  // The column heading the text names (without brackets and row number).
  void GetName(CString& strOut) const;
  void SetText(const CString& strText) { m_strText = strText; }
  const CString& GetTextName() const { return m_strText; }

  void SetRow(CGridRow* pRow) { m_pRow = pRow; }
  CGridRow* GetReferencedRow() const { return m_pReferencedRow; }
  short GetColumn() const { return m_nColumn; }
  short GetFormulaColumn() const { return m_nFormulaColumn; }
  void SetFormulaColumn(short nColumn) { m_nFormulaColumn = nColumn; }
  long GetRowIndex() const { return m_nRowIndex; }
  void SetRowIndex(long nIndex) { m_nRowIndex = nIndex; }
  int GetKind() const { return m_nKind; }
  BOOL IsVariable() const { return m_bVariable; }
  // A reference whose row has gone: unresolved until its text is valid.
  void Invalidate();
  // TRUE when the whole text is a number as the user's locale writes it;
  // strNumber is then its plain text (digits, "-", "." and an exponent).
  // A grid variable's value is read, and checked where it is typed, by it.
  static BOOL IsNumberText(const CString& strText, CString& strNumber);

private:
  // The cell text as a number: not empty, not the NULL text, a number
  // (IsNumberText).
  BOOL GetNumberText(CString& strOut) const;

  CGridDataSource* m_pSource;
  CGridRow* m_pRow;
  CGridRow* m_pReferencedRow = nullptr;
  short m_nColumn = -1;
  short m_nFormulaColumn = -1;
  long m_nRowIndex = -1;
  int m_nKind = kUnresolved;
  CString m_strText;
  BOOL m_bVariable = TRUE;
};

class CCellFormula {
public:
  // States: 1 a valid result, 0 a general error, -1 no value yet, -5 a
  // reference could not be read, -6 division by 0, -7 undefined (also
  // before the first evaluation), -8 overflow or infinite.
  enum { kValid = 1, kUnreadable = -5, kUndefined = -7 };

  // One reference as the cycle checks see it.
  struct Reference {
    long nRowIndex = -1;
    CGridRow* pRow = nullptr;
    short nColumn = -1;
  };

  explicit CCellFormula(CGridDataSource* pSource);
  CCellFormula(const CCellFormula& other);
  CCellFormula& operator=(const CCellFormula&) = delete;
  virtual ~CCellFormula();

  // The row that holds the formula, and its column (descriptor index;
  // -1 keeps the column).
  void Bind(CGridRow* pRow, int nColumn);
  // Parses the expression (without "="); a text that does not parse is
  // reported in a message box and gives FALSE.
  BOOL SetFormula(const CString& strText, int nWidth, short nDecimals);
  // Reads every reference and evaluates; FALSE when no valid result.
  BOOL Evaluate();
  int GetResultText(CString& strOut) const;
  int GetState() const { return m_nState; }
  short GetColumn() const { return m_nColumn; }
  CGridRow* GetRow() const { return m_pRow; }
  void GetExpression(CString& strOut) const { m_evaluator.GetExpression(strOut); }
  // Records the cells the formula reads in its row's links.
  BOOL RegisterReferences();
  void GetReferences(CDWordArray& rows, CWordArray& columns) const;
  BOOL GetReference(int i, Reference& out) const;
  INT_PTR GetReferenceCount() const { return m_references.GetSize(); }
  // Moves references after rows were re-ordered (nStart -1) or after a
  // row was inserted or deleted at display position nStart.
  void RenumberReferences(long nStart, BOOL bInserted);
  void RenameColumn(const CString& strOld, const CString& strNew);

private:
  void FreeReferences();
  CCellReference* ReferenceAt(INT_PTR i) const { return static_cast<CCellReference*>(m_references[i]); }
  // Gives every moved variable its new name; two at a time could meet
  // under one name, so they pass through names of their own first.
  void RenameVariables(const CDWordArray& indexes, const CStringArray& names);

  CExprEvaluator m_evaluator;
  CGridRow* m_pRow = nullptr;
  CGridDataSource* m_pSource;
  CString m_strResult;
  int m_nWidth = 0;
  short m_nDecimals = 0;
  short m_nColumn = -1;
  CPtrArray m_references;  // CCellReference*; owned
  int m_nState = kUndefined;
};
