// Control references: reading the referenced control's value and making it
// the text that replaces the reference. Beside a comparison operator the
// value goes out as plain trimmed text: the engine binds it as a host
// variable or resolves it as a further reference. Standing alone, a value
// whose type is written quoted becomes a string literal; any other goes
// out as it stands, so a value that is itself a reference ("[X]", "=[X]")
// still resolves.
#include "foundations/ReferBackCtrl.h"

#include "foundations/NormalizeDateTime.h"
#include "foundations/SqlTypes.h"
#include "foundations/VyrColumn.h"
#include "foundations/VyrColumnHost.h"

IMPLEMENT_DYNAMIC(CReferBackCtrl, CObject)

namespace {

// A type not listed here counts as quoted.
bool IsUnquotedType(int nType) {
  switch (SqlBaseType(nType)) {
  case SQLTYPE_FLOAT:
  case SQLTYPE_DECIMAL:
  case SQLTYPE_BIGINT:
  case SQLTYPE_INTEGER:
  case SQLTYPE_SMALLINT:
  case SQLTYPE_NUMERIC:
  case SQLTYPE_ROWID:
    return true;
  default:
    return false;
  }
}

// The match is exact, and among duplicates the first index wins; -1 means not found.
int FindStringIndex(const CStringArray& array, const CString& text) {
  for (INT_PTR i = 0; i < array.GetSize(); ++i) {
    if (array[i] == text)
      return int(i);
  }
  return -1;
}

CString LoadCaption(UINT nId, const char* builtIn) {
  CString text;
  return text.LoadString(nId) ? text : CString(builtIn);
}

bool IsListKind(IReferBackControl::Kind kind) {
  return kind == IReferBackControl::kindListBox || kind == IReferBackControl::kindComboBox ||
         kind == IReferBackControl::kindListView || kind == IReferBackControl::kindGrid;
}

}  // namespace

CReferBackCtrl::CReferBackCtrl() = default;
CReferBackCtrl::~CReferBackCtrl() = default;

// A type set from outside is a provisional one: the control's own type,
// once it can be determined, replaces it.
void CReferBackCtrl::SetSqlType(short nType) {
  // The undetermined marker is kept as it is, so that later comparisons with it still hold.
  m_nSqlType = nType == SQLTYPE_UNDETERMINED ? nType : short(SqlBaseType(nType));
  m_bNeedsQuotes = IsUnquotedType(m_nSqlType) ? FALSE : TRUE;
}

char CReferBackCtrl::GetQuoteChar() const { return m_pColumn ? m_pColumn->GetQuoteChar() : '\''; }

// Once a kind is found it stays; a caption that matches none of the three texts leaves it
// undetermined, to be looked up again on the next call.
void CReferBackCtrl::DetermineKind() {
  if (m_nListKind != listUndetermined || !m_pControl)
    return;
  const IReferBackControl::Kind kind = m_pControl->GetKind();
  if (IsListKind(kind)) {
    const CString caption = m_pControl->GetListSourceCaption();
    if (caption == LoadCaption(IDS_REFER_EXPLICIT_LIST, "明確清單"))
      m_nListKind = listExplicit;
    else if (caption == LoadCaption(IDS_REFER_EXISTING_VALUES, "現存的值"))
      m_nListKind = listExisting;
    else if (caption == LoadCaption(IDS_REFER_SELECT_LIST, "Select 陳述式"))
      m_nListKind = listSelect;
  } else if (kind == IReferBackControl::kindEdit || kind == IReferBackControl::kindMultiLineEdit ||
             kind == IReferBackControl::kindCheckBox) {
    if (m_pColumn && m_pColumn->IsBound())
      m_nListKind = listExisting;
  }
}

// The type of the chosen list column comes first, then that of the bound column. When neither is
// known the flag stays FALSE, so a later call tries again.
void CReferBackCtrl::DetermineType() {
  if (m_bTypeDetermined || !m_pControl)
    return;
  const IReferBackControl::Kind kind = m_pControl->GetKind();
  CWordArray types;
  if (kind == IReferBackControl::kindGrid)
    m_pControl->GetGridColumnTypes(types);
  else if (IsListKind(kind))
    m_pControl->GetListColumnTypes(types);
  // Nothing to go by (a SELECT list not run yet, no bound column): the
  // type stays as it is and is asked again next time.
  if (m_nListKind == listSelect && types.IsEmpty())
    return;
  // List columns count from 1: column 2 takes types[1], while 0 or a number past the end falls
  // through to the bound column.
  if (m_nListColumn >= 1 && m_nListColumn <= types.GetSize()) {
    m_nSqlType = short(SqlBaseType(short(types[m_nListColumn - 1])));
    m_bNeedsQuotes = IsUnquotedType(m_nSqlType) ? FALSE : TRUE;
  } else if (m_pColumn && m_pColumn->GetSqlType() != SQLTYPE_UNDETERMINED) {
    m_nSqlType = short(SqlBaseType(m_pColumn->GetSqlType()));
    // Here the bound column itself says whether its values are quoted, not IsUnquotedType.
    m_bNeedsQuotes = m_pColumn->IsQuoted();
  } else {
    return;
  }
  m_bTypeDetermined = TRUE;
}

CString CReferBackCtrl::ReadControlText(bool& bFromLiteral) {
  bFromLiteral = false;
  CString text;
  if (!m_pControl)
    return text;
  // The list kind must be known before the branches below and before DetermineType, which both
  // test it.
  DetermineKind();
  const IReferBackControl::Kind kind = m_pControl->GetKind();

  if (kind == IReferBackControl::kindCheckBox) {
    CString checked, unchecked;
    m_pControl->GetReferBackValues(checked, unchecked);
    return m_pControl->IsChecked() ? checked : unchecked;
  }

  if (kind == IReferBackControl::kindGrid) {
    if (m_nListColumn != 0) {
      // Row 3 reads grid row 2. Row 0 becomes -1 and, like a missing selection, gives an empty
      // text.
      const int row = m_nRow != -1 ? m_nRow - 1 : m_pControl->GetGridSelectedRow();
      if (row < 0 || m_nListColumn < 1)
        return text;
      return m_pControl->GetGridCellText(row, m_nListColumn - 1);
    }
    int column = -1, row = -1;
    m_pControl->GetGridCurrentCell(column, row, text);
    if (column < 0 || row < 0)
      return CString();
    // The current cell's column decides the type, for this call only.
    const int saved = m_nListColumn;
    m_nListColumn = column + 1;
    // Clearing the flag forces a new look-up: current column 2 becomes list column 3 and takes
    // types[2]. When that settles the type, the DetermineType call in GetValue returns at once and
    // keeps it.
    m_bTypeDetermined = FALSE;
    DetermineType();
    m_nListColumn = saved;
    return text;
  }

  auto valueAt = [&](int position) {
    CStringArray values;
    // Without a list column the array stays empty, so the result is an empty text, as it is for a
    // position of -1.
    if (m_nListColumn >= 1)
      m_pControl->GetListColumnValues(m_nListColumn - 1, values);
    return position >= 0 && position < values.GetSize() ? values[position] : CString();
  };

  const bool explicitList = m_nListKind == listExplicit;
  // An explicit list enters here even with column 0, and ignores a fixed row. For other lists a
  // column past the count falls through to the window text.
  if ((m_nListColumn != 0 && m_nListColumn <= m_pControl->GetListColumnCount()) || explicitList) {
    if (m_nRow != -1 && !explicitList)
      return m_nRow >= 1 ? valueAt(m_nRow - 1) : CString();
    switch (kind) {
    case IReferBackControl::kindListBox:
    case IReferBackControl::kindListView: {
      const int sel = m_pControl->GetSelectedIndex();
      if (sel < 0)
        return text;
      return explicitList ? m_pControl->GetItemText(sel) : valueAt(sel);
    }
    case IReferBackControl::kindComboBox: {
      const CString typed = m_pControl->GetWindowText();
      CStringArray entries;
      m_pControl->GetEntries(entries);
      // The index of the matching entry serves as the row in the list column's values. Text that
      // matches no entry is returned for column 1 and is empty otherwise.
      const int found = FindStringIndex(entries, typed);
      if (found >= 0)
        return explicitList ? typed : valueAt(found);
      return m_nListColumn == 1 ? typed : CString();
    }
    case IReferBackControl::kindEdit:
    case IReferBackControl::kindMultiLineEdit: {
      const CString typed = m_pControl->GetWindowText();
      if (m_nListColumn == 1)
        return typed;
      CStringArray first;
      // The typed text is looked up in the first column and the same row of the wanted column is
      // returned: a match at position 4 with list column 3 gives the fifth value of column index
      // 2.
      m_pControl->GetListColumnValues(0, first);
      return valueAt(FindStringIndex(first, typed));
    }
    default:
      return text;
    }
  }

  if (m_nListColumn != 0)
    return m_pControl->GetWindowText();

  // Once the user has typed, the fetched value is out of date, so the window text counts.
  if (m_pControl->IsModified() || !m_pColumn || !m_pColumn->IsBound())
    return m_pControl->GetWindowText();
  if (m_bStandsAlone && !m_bRawForm && !m_pColumn->GetOriginalLiteral().IsEmpty()) {
    bFromLiteral = true;  // already a literal of the fetched value
    return m_pColumn->GetOriginalLiteral();
  }
  text = m_pColumn->GetValueText();
  return text.IsEmpty() ? m_pControl->GetWindowText() : text;
}

// The text is changed in place. A date or time is normalised before quoting, because the check
// needs the bare text without delimiters.
BOOL CReferBackCtrl::QuoteValue(short nType, CString& text) const {
  const int base = SqlBaseType(nType);
  if ((base == SQLTYPE_DATE || base == SQLTYPE_TIME || base == SQLTYPE_TIMESTAMP) &&
      !NormalizeDateTime(short(base), text))
    return FALSE;
  QuoteSqlString(text, text, GetQuoteChar());
  return TRUE;
}

void CReferBackCtrl::GetValue(short& nSqlType, CString& text) {
  // The fixed text needs a settled type to go with it; until then the control is read.
  if (!m_strFixedText.IsEmpty() && m_bTypeDetermined) {
    nSqlType = m_nSqlType;
    text = m_strFixedText;
    return;
  }
  bool fromLiteral = false;
  text = ReadControlText(fromLiteral);
  // This must follow the read, which sets the list kind and, for a grid's current cell, may
  // already have settled the type.
  DetermineType();
  nSqlType = m_nSqlType;

  // Null handling and quoting are skipped here, so an empty value stays empty.
  if (!m_bStandsAlone) {
    text.Trim();
    return;
  }

  static const CString kDefaultNull("-");
  const CString& enterNullAs = m_pView ? m_pView->GetEnterNullAs() : kDefaultNull;
  // Tested before quoting, since an empty value would otherwise become an empty literal instead of
  // NULL. An equality test takes precedence over an assignment, and without a view "-" stands for
  // null.
  if (text.IsEmpty() || text == enterNullAs) {
    text = m_bEqualsTest ? "IS NULL" : m_bAssignment ? "NULL" : "";
    return;
  }
  // QuoteValue rewrites the text as part of this condition. The raw form wins over the quoted one,
  // and an impossible date such as 2001-02-30 leaves an empty text.
  if ((m_bNeedsQuotes || m_bQuotedForm) && !fromLiteral && !m_bRawForm && !QuoteValue(m_nSqlType, text)) {
    text.Empty();
    return;
  }
  // The equals sign goes in front of the finished literal: abc becomes ='abc'. The IS NULL case
  // has returned before this.
  if (m_bEqualsTest)
    text = "=" + text;
}

// Reading can still settle the list kind, and for a grid's current cell the type as well.
CString CReferBackCtrl::GetValueText() {
  bool fromLiteral = false;
  CString text = ReadControlText(fromLiteral);
  text.Trim();
  return text;
}

// Nothing is looked up here: the text stays empty until DetermineType has succeeded, and a type
// given through SetSqlType alone is not enough.
void CReferBackCtrl::GetDefaultText(CString& text) const {
  text.Empty();
  if (!m_bTypeDetermined || m_nSqlType == SQLTYPE_UNDETERMINED)
    return;
  switch (SqlBaseType(m_nSqlType)) {
  case SQLTYPE_DATE:
    text = "CURRENT DATE";
    break;
  case SQLTYPE_TIME:
    text = "CURRENT TIME";
    break;
  case SQLTYPE_TIMESTAMP:
    text = "CURRENT TIMESTAMP";
    break;
  default:
    if (IsUnquotedType(m_nSqlType))
      text = "0";
    else
      QuoteSqlString(text, "0", GetQuoteChar());
    break;
  }
  if (m_bEqualsTest)
    text = "=" + text;
}
