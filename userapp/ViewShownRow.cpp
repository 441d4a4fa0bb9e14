// The row the form shows after an action wrote it: each field shows a
// written value as a fetch shows it (dates in the user's order, numbers in
// the field's format), and after the search ran again the form goes back
// to the row it wrote, wherever the engine now returns it (an unordered
// search may return an updated row at the end of its table, a sorted one
// where its new values sort). The row is known by its key, or by its
// values where the form shows no key; never by its old place.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "userapp/ViewEngineHost.h"
#include "engine/EngineText.h"
#include "engine/ViewEngineSupport.h"
#include "foundations/BusyIndicator.h"
#include "foundations/NormalizeDateTime.h"
#include "foundations/RelatedTables.h"
#include "foundations/SqlTypes.h"
#include "foundations/VyrColumn.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "userapp/OrlundView.h"

namespace {

// A number's text as the database compares it: no sign for a positive
// number, no leading zeros, no zeros after the last significant digit of
// the fraction ("052000.50" and "52000.5" alike); a floating-point number
// by its value.
CString NumberText(CString text, BOOL bFloat) {
  text.Trim();
  if (bFloat || text.FindOneOf("eE") >= 0) {
    char* pEnd = nullptr;
    const double d = std::strtod(text, &pEnd);
    if (!pEnd || *pEnd) return text;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", d == 0 ? 0.0 : d);
    return CString(buffer);
  }
  BOOL bNegative = FALSE;
  if (!text.IsEmpty() && (text[0] == '-' || text[0] == '+')) {
    bNegative = text[0] == '-';
    text = text.Mid(1);
  }
  text.Replace(',', '.');
  const int nPoint = text.Find('.');
  CString strWhole = nPoint < 0 ? text : text.Left(nPoint);
  CString strFraction = nPoint < 0 ? CString() : text.Mid(nPoint + 1);
  strWhole.TrimLeft('0');
  strFraction.TrimRight('0');
  if (strWhole.IsEmpty()) strWhole = "0";
  CString out = strFraction.IsEmpty() ? strWhole : strWhole + "." + strFraction;
  return bNegative && out != "0" ? "-" + out : out;
}

// A column's value as the database compares it; NULL as a text no value
// has.
CString ComparableText(const CVyrColumn& column) {
  if (column.GetValue().vt == VT_EMPTY) return CString('\x01');
  CString text = column.GetValueText();
  switch (const int nBase = SqlBaseType(column.GetSqlType())) {
    case SQLTYPE_FLOAT: case SQLTYPE_DECIMAL: case SQLTYPE_NUMERIC: case SQLTYPE_BIGINT: case SQLTYPE_INTEGER:
    case SQLTYPE_SMALLINT:
      return NumberText(text, nBase == SQLTYPE_FLOAT);
    case SQLTYPE_DATE: case SQLTYPE_TIME: case SQLTYPE_TIMESTAMP:
      NormalizeDateTime(short(nBase), text);
      return text;
    default:
      // Fixed-length text comes back filled with blanks.
      text.TrimRight(' ');
      return text;
  }
}

// A value that names a row: no large, long or bit data, which the engines
// do not compare as values.
BOOL ComparesAsValue(const CVyrColumn& column) {
  return !column.IsLobLike() && !column.IsBinary() && !IsLongTextSqlType(column.GetSqlType());
}

CString PlainName(CString name) {
  name.Trim();
  if (name.GetLength() >= 2 && (name[0] == '"' || name[0] == '\'') && name[name.GetLength() - 1] == name[0])
    name = name.Mid(1, name.GetLength() - 2);
  name.MakeUpper();
  return name;
}

}  // namespace

void COrlundView::GetShownRowIdentity(CRowIdentity& identity) {
  identity.values.clear();
  identity.columns.clear();
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    const auto* pColumn = static_cast<const CVyrColumn*>(m_boundColumns[i]);
    auto pCopy = std::make_shared<CVyrColumn>(GetColumnHost());
    pCopy->CopyValueFrom(*pColumn);
    pCopy->SetLobState(pColumn->GetLobState());
    pCopy->SetFileTime(pColumn->GetFileTime());
    identity.columns.push_back(std::move(pCopy));
  }
  // The bound primary-table columns that compare as values, each with its
  // place in the select list.
  std::vector<std::pair<LONG, CVyrColumn*>> candidates;
  LONG k = 0;
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    if (!pColumn->IsBound()) continue;
    const LONG nAt = k++;
    if (IsPrimaryTableColumn(pColumn) && pColumn->HasValue() && ComparesAsValue(*pColumn))
      candidates.emplace_back(nAt, pColumn);
  }
  // The primary key, when Update learnt it and the form shows all of it.
  CPanelAttributes* pPanel = GetPanelAttributes();
  CTable* pPrimary = pPanel ? pPanel->GetPrimaryTable() : nullptr;
  if (pPrimary && m_pRelatedTables && m_pRelatedTables->IsBuilt()) {
    const CRelatedTableNode& root = *m_pRelatedTables->GetNodes().front();
    BOOL bWhole = root.keyColumns.GetSize() > 0 && PlainName(root.strTable) == PlainName(pPrimary->GetName()) &&
                  PlainName(root.strOwner) == PlainName(pPrimary->GetOwner());
    std::vector<std::pair<LONG, CString>> key;
    for (INT_PTR i = 0; bWhole && i < root.keyColumns.GetSize(); ++i) {
      const CString strKey = PlainName(root.keyColumns[i]);
      auto it = candidates.begin();
      while (it != candidates.end() && PlainName(it->second->GetColumnName()) != strKey) ++it;
      if (it == candidates.end()) bWhole = FALSE;
      else key.emplace_back(it->first, ComparableText(*it->second));
    }
    if (bWhole) {
      identity.values = std::move(key);
      return;
    }
  }
  for (const auto& [nAt, pColumn] : candidates) identity.values.emplace_back(nAt, ComparableText(*pColumn));
}

BOOL COrlundView::ReturnToRow(const CRowIdentity& identity) {
  if (!m_bCursorOpen || !m_pStatement) return FALSE;
  // The bound columns, in the order of the cursor's select list.
  std::vector<CVyrColumn*> columns;
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    if (pColumn->IsBound()) columns.push_back(pColumn);
  }
  auto isWritten = [&](auto valueAt) {
    for (const auto& [nAt, strText] : identity.values)
      if (size_t(nAt) >= columns.size() || valueAt(nAt) != strText) return FALSE;
    return TRUE;
  };
  long nFound = -1, nRows = 0;
  // A row the form knows no value of is none it can find.
  if (!identity.values.empty()) {
    CBusyIndicator busy(m_pConnection, EngineString(IDS_ENG_FETCHING_ROW));
    CVyrColumn scratch(GetColumnHost());
    for (long nRow = 0; nFound < 0; nRows = ++nRow) {
      CKoltResult fetched(m_pStatement->Fetch(COleVariant(LONG(nRow))));
      if (fetched.IsError() || (fetched.GetCode() != 0 && fetched.GetCode() != 1)) break;
      if (isWritten([&](LONG nAt) {
            scratch.CopyValueFrom(*columns[size_t(nAt)]);
            scratch.SetValue(m_pStatement->GetValue(COleVariant(nAt)), TRUE);
            return ComparableText(scratch);
          }))
        nFound = nRow;
    }
  }
  if (nFound >= 0) {
    // The row found becomes current through the ordinary fetch that fills
    // the controls.
    m_nCurrentRow = nFound + 1;
    FetchCursorRow(FALSE, FALSE);
    return TRUE;
  }
  // The row written is not among the rows the search finds now (its values
  // do not meet the search's conditions, or another user changed it): the
  // form goes on showing what it wrote, and no other row. It stands after
  // the rows found, where the cursor is: Prev Row shows the last of them.
  // (Reading the search's rows into the fields' lists left the last row's
  // values in the columns: the row's own are put back.)
  for (INT_PTR i = 0; i < m_boundColumns.GetSize() && size_t(i) < identity.columns.size(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    const CVyrColumn& shown = *identity.columns[size_t(i)];
    pColumn->CopyValueFrom(shown);
    pColumn->SetLobState(shown.GetLobState());
    pColumn->SetFileTime(shown.GetFileTime());
  }
  m_nCurrentRow = nRows;
  EngineMessageBox(IDS_ENG_WRITTEN_ROW_GONE, MB_OK | MB_ICONINFORMATION);
  return FALSE;
}

void COrlundView::ShowValueAsFetched(CVyrColumn* pColumn, CCorvelOb* pOb) {
  const VyrControlKind kind = ControlKindOf(pOb);
  const BOOL bWindowHolds = kind == VyrControlKind::edit || kind == VyrControlKind::multiLineEdit ||
                            (kind == VyrControlKind::comboBox && !HasListSource(GetObjectCtrl(pOb), IDS_SOURCE_SELECT));
  const CString strText = pColumn->GetEditText();
  if (!bWindowHolds || pColumn->IsLobLike() || pColumn->IsSpecialRegister() || strText.IsEmpty() ||
      strText == EngineHost().GetEnterNullAs() || strText == GetDisplayNullText())
    return;
  CVyrColumn scratch(GetColumnHost());
  scratch.CopyValueFrom(*pColumn);
  scratch.SetValueText(strText);
  ReshowTypedText(pOb, scratch.GetDisplayText(GetColumnHost()));
}
