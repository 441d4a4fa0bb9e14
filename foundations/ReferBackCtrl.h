// CReferBackCtrl: one reference, found in a form's SQL text, to another
// control of the same form. At run time it reads that control's current
// value (edit text, list selection, list-view row, grid cell, check-box
// state) with its SQL type and turns it into the text that replaces the
// reference in the SQL. The form view's engine finds the references,
// creates these objects and substitutes their texts.
#pragma once

#include "afx/Object.h"
#include "afx/String.h"
#include "foundations/ReferBackControl.h"

class CVyrColumn;
class IVyrColumnHost;

// String ids of the list-source captions and their built-in texts.
enum : UINT {
  IDS_REFER_EXPLICIT_LIST = 32808,    // "明確清單"
  IDS_REFER_EXISTING_VALUES = 32806,  // "現存的值"
  IDS_REFER_SELECT_LIST = 32937,      // "Select 陳述式"
};

class CReferBackCtrl : public CObject {
  DECLARE_DYNAMIC(CReferBackCtrl)
public:
  enum ListKind { listUndetermined = 0, listExplicit = 1, listSelect = 2, listExisting = 3 };

  CReferBackCtrl();
  ~CReferBackCtrl() override;
  CReferBackCtrl(const CReferBackCtrl&) = delete;
  CReferBackCtrl& operator=(const CReferBackCtrl&) = delete;

  // ---- set by the creator ----
  void SetControl(IReferBackControl* pControl) { m_pControl = pControl; }
  // The view answers the EnterNullAs text.
  void SetView(IVyrColumnHost* pView) { m_pView = pView; }
  // bQuoted: written with string delimiters inside the brackets (always a
  // quoted literal); bRaw: written with hyphens (used unchanged).
  void SetQuoting(BOOL bQuoted, BOOL bRaw) {
    m_bQuotedForm = bQuoted;
    m_bRawForm = bRaw;
  }
  void SetColumn(CVyrColumn* pColumn) { m_pColumn = pColumn; }
  // Sets the type and whether it needs quotes, without settling it: the
  // control's own type, once known, replaces it.
  void SetSqlType(short nType);
  void SetEqualsTest(BOOL b) { m_bEqualsTest = b; }
  // The value is assigned ("SET COLUMN = [x]"): an empty one is NULL.
  void SetAssignment(BOOL b) { m_bAssignment = b; }
  // The column the SQL compares with the value ("COLUMN = [x]"), without
  // its table's qualifier; empty when the value is no such comparison.
  void SetComparedColumn(const CString& strColumn) { m_strComparedColumn = strColumn; }
  void SetFixedText(const CString& text) { m_strFixedText = text; }
  // 1-based column of a list, combo, list view or grid; 0 = the control's
  // own value.
  void SetListColumn(int n) { m_nListColumn = n; }
  // Row of the value, counted from 1 (lists and grids alike); -1 = the
  // current selection.
  void SetRow(int n) { m_nRow = n; }
  // Not followed by a comparison operator: the value becomes a complete
  // SQL value.
  void SetStandsAlone(BOOL b) { m_bStandsAlone = b; }

  IReferBackControl* GetControl() const { return m_pControl; }
  CVyrColumn* GetColumn() const { return m_pColumn; }
  short GetSqlType() const { return m_nSqlType; }
  BOOL IsTypeDetermined() const { return m_bTypeDetermined; }
  BOOL NeedsQuotes() const { return m_bNeedsQuotes; }
  int GetListKind() const { return m_nListKind; }
  int GetListColumn() const { return m_nListColumn; }
  int GetRow() const { return m_nRow; }
  BOOL StandsAlone() const { return m_bStandsAlone; }
  BOOL IsAssignment() const { return m_bAssignment; }
  const CString& GetComparedColumn() const { return m_strComparedColumn; }

  // The text that replaces the reference, with the value's SQL type.
  void GetValue(short& nSqlType, CString& text);
  // The control's value as it reads, before any SQL quoting.
  CString GetValueText();
  // The text used when a value is missing.
  void GetDefaultText(CString& text) const;
  void DetermineKind();
  void DetermineType();
  // The string quote of the bound column (an apostrophe without one).
  char GetQuoteChar() const;

private:
  CString ReadControlText(bool& bFromLiteral);
  // text made a string literal; a date or time is normalised first, and
  // FALSE when it names no real one.
  BOOL QuoteValue(short nType, CString& text) const;

  IReferBackControl* m_pControl = nullptr;
  IVyrColumnHost* m_pView = nullptr;
  BOOL m_bQuotedForm = FALSE;
  BOOL m_bRawForm = FALSE;
  BOOL m_bNeedsQuotes = FALSE;
  CVyrColumn* m_pColumn = nullptr;
  int m_nListColumn = 0;
  int m_nRow = -1;
  BOOL m_bTypeDetermined = FALSE;
  BOOL m_bEqualsTest = FALSE;
  BOOL m_bAssignment = FALSE;
  BOOL m_bStandsAlone = FALSE;
  short m_nSqlType = -1000;
  int m_nListKind = listUndetermined;
  CString m_strFixedText;
  CString m_strComparedColumn;
};
