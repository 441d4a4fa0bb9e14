// The rows a search found, as the form walks them: their identities in the
// order the search returned them (the primary key where the form shows all
// of it, else every value that compares as one), each row read again by its
// identity when the walk comes back to it, the search cursor read only for
// rows the walk has not reached yet. A write never runs the search again
// to find its place, so an engine that returns a changed row elsewhere
// (PostgreSQL, in an unordered search) neither reorders nor ends the walk;
// a row deleted since the search is told and passed; a row the form
// inserts joins the walk after the row it was inserted from.
#include <algorithm>
#include <memory>
#include <unordered_map>

#include "afx/MsgBox.h"
#include "engine/EngineText.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "foundations/BusyIndicator.h"
#include "foundations/KeyCatalog.h"
#include "foundations/KoltRowReader.h"
#include "foundations/SqlTypes.h"
#include "foundations/VyrColumn.h"
#include "ui/Wnd.h"
#include "userapp/OrlundView.h"

namespace {

enum : UINT { IDS_FOUND_ROW_DELETED = 33967 };
enum : UINT { kWalkActUpdate = 32949, kWalkActDelete = 32792, kWalkActNextRow = 32835, kWalkActPrevRow = 33076 };

// A NULL in an identity: no value text is a lone NUL.
const std::string kIdentityNull(1, '\0');

// A value that names a row: no large, long or bit data, which the engines
// do not compare as values.
BOOL IdentifiesRow(const CVyrColumn& column) {
  return !column.IsLobLike() && !column.IsBinary() && !IsLongTextSqlType(column.GetSqlType());
}

CString KeyName(CString name) {
  name.Trim();
  if (name.GetLength() >= 2 && (name[0] == '"' || name[0] == '\'') && name[name.GetLength() - 1] == name[0])
    name = name.Mid(1, name.GetLength() - 2);
  name.MakeUpper();
  return name;
}


std::string IdentityKey(const std::vector<std::string>& values) {
  std::string key;
  for (const std::string& v : values) {
    key += std::to_string(v.size());
    key += ':';
    key += v;
  }
  return key;
}

}  // namespace

std::string COrlundView::IdentityTextOf(const CVyrColumn& column) {
  if (!column.HasValue() || column.GetValue().vt == VT_EMPTY || column.GetValue().vt == VT_NULL) return kIdentityNull;
  return std::string(column.GetValueText().GetString(), size_t(column.GetValueText().GetLength()));
}

std::string COrlundView::IdentityTextOf(const KoltCell& cell, CVyrColumn& scratch) {
  // The texts a fetched value's own text gives, without a value made of it.
  switch (cell.vt) {
    case VT_EMPTY:
    case VT_NULL: return kIdentityNull;
    case VT_BSTR: return std::string(cell.pText, cell.nLength);
    case VT_I2: return std::to_string(cell.iVal);
    case VT_I4: return std::to_string(cell.lVal);
    default: {
      COleVariant value;
      CKoltRowReader::CellToVariant(cell, value);
      scratch.SetValue(value, FALSE);
      return IdentityTextOf(scratch);
    }
  }
}

void COrlundView::BeginFoundRows(const std::vector<CString>& selectNames, const CString& strSelect,
                                 const CString& strFrom, const CString& strJoin) {
  m_strRowSelect = strSelect;
  m_strRowFrom = strFrom;
  m_strRowJoin = strJoin;
  m_identityAt.clear();
  m_identityNames.clear();
  m_nCursorRow = -1;
  m_pendingRows.clear();
  m_bRowOutsideWalk = FALSE;
  m_nInsertGivenBackAt = -1;
  m_deletedInWalk.clear();
  ++m_nWalkId;
  std::vector<CVyrColumn*> columns;
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    if (pColumn->IsBound()) columns.push_back(pColumn);
  }
  // The primary key, when the form reads one table and shows all of its key.
  CPanelAttributes* pPanel = GetPanelAttributes();
  CTable* pPrimary = pPanel ? pPanel->GetPrimaryTable() : nullptr;
  if (pPrimary && pPanel->GetTableCount() == 1 && m_pConnection) {
    CString strTable;
    pPrimary->GetQualifiedName(strTable);
    if (strTable != m_strKeyTable) {
      m_keyColumns.RemoveAll();
      // Asked quietly: a table the catalog cannot answer for is named by the
      // search's own failure, and its rows are then named by their values.
      try {
        std::unique_ptr<IAStatement> pStatement(CreateStatement());
        if (pStatement) {
          CKeyCatalog catalog(m_pConnection, pStatement.get());
          catalog.GetPrimaryKeyColumns(pPrimary->GetOwner(), pPrimary->GetName(), m_keyColumns, pStatement.get());
          pStatement->ReleaseDispatch();
        }
      } catch (IAError* pError) {
        delete pError;
        m_keyColumns.RemoveAll();
      } catch (CException* e) {
        e->Delete();
        m_keyColumns.RemoveAll();
      }
      m_strKeyTable = strTable;
    }
    for (INT_PTR k = 0; k < m_keyColumns.GetSize(); ++k) {
      const CString strKey = KeyName(m_keyColumns[k]);
      size_t at = 0;
      while (at < columns.size() && !(IsPrimaryTableColumn(columns[at]) && IdentifiesRow(*columns[at]) &&
                                       KeyName(columns[at]->GetColumnName()) == strKey))
        ++at;
      if (at == columns.size()) {
        m_identityAt.clear();
        break;
      }
      m_identityAt.push_back(LONG(at));
    }
  }
  // Else the values of the row, as the form names a row it changes;
  // floating-point values only where nothing else names it, as they may
  // not compare equal to their text.
  if (m_identityAt.empty()) {
    for (BOOL bFloat : {FALSE, TRUE}) {
      for (size_t at = 0; at < columns.size(); ++at)
        if (IdentifiesRow(*columns[at]) &&
            (SqlBaseType(columns[at]->GetSqlType()) == SQLTYPE_FLOAT) == bFloat)
          m_identityAt.push_back(LONG(at));
      if (!m_identityAt.empty()) break;
    }
  }
  for (LONG nAt : m_identityAt)
    m_identityNames.push_back(size_t(nAt) < selectNames.size() ? selectNames[size_t(nAt)] : CString());
  m_foundRows.Reset(m_identityAt.size());
}

void COrlundView::GetRowIdentity(std::vector<std::string>& values) const {
  values.clear();
  std::vector<const CVyrColumn*> columns;
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    const auto* pColumn = static_cast<const CVyrColumn*>(m_boundColumns[i]);
    if (pColumn->IsBound()) columns.push_back(pColumn);
  }
  for (LONG nAt : m_identityAt)
    values.push_back(size_t(nAt) < columns.size() ? IdentityTextOf(*columns[size_t(nAt)]) : kIdentityNull);
}

void COrlundView::ShowStatementRow(IAStatement& statement) {
  CKoltResult columns(statement.GetColumns());
  // The row's values in one call; should that fail, each value is asked
  // for alone, as the component answers it.
  std::vector<COleVariant> rowValues;
  statement.GetRowValues(rowValues);
  BeginWaitCursor();
  LONG k = 0;
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    if (!pColumn->IsBound()) continue;
    const LONG nAt = k++;
    if (columns.IsError() || columns.IsNothing()) continue;
    CKoltResult item(IAColumns(columns.Get(), FALSE).Item(COleVariant(nAt)));
    if (item.IsError()) {
      item.Show();
      continue;
    }
    if (size_t(nAt) < rowValues.size()) pColumn->SetValue(rowValues[size_t(nAt)], TRUE);
    else pColumn->SetValue(statement.GetValue(COleVariant(nAt)), TRUE);
    if (!item.IsNothing()) {
      IAColumn described(item.Get(), FALSE);
      if (described.GetBlobFlag17() || described.GetBlobFlag18()) pColumn->SetLongDataLobType(404);
      else if (described.GetClobFlag()) pColumn->SetLongDataLobType(408);
      else if (described.GetDbclobFlag()) pColumn->SetLongDataLobType(412);
    }
    ShowFetchedValue(pColumn);
  }
  for (UINT nId : {kWalkActUpdate, kWalkActDelete, kWalkActNextRow, kWalkActPrevRow}) EnableActionButton(TRUE, nId);
  m_bRowInserted = FALSE;
  m_bPendingInsert = FALSE;
  m_bRowOutsideWalk = FALSE;
  m_nInsertGivenBackAt = -1;
  ++m_nShownRow;
  ClearAllFormulas();
  EndWaitCursor();
}

int COrlundView::ReadNextCursorRow(long nPos) {
  CBusyIndicator busy(m_pConnection, EngineString(IDS_ENG_FETCHING_ROW));
  CKoltResult fetched(m_pStatement->Fetch(COleVariant(LONG(-1))));
  if (fetched.IsError()) {
    busy.End();
    ReportFailure(fetched);
    return -1;
  }
  const LONG nCode = fetched.GetCode();
  if (nCode == 100) {
    m_foundRows.SetComplete(true);
    m_nCursorRow = -1;
    return 0;
  }
  if (nCode != 0 && nCode != 1) {
    busy.End();
    ReportSqlError(fetched.Get());
    if (m_pConnection) UnitOfWork().EndReading();
    return -1;
  }
  m_nCursorRow = nPos;
  // A form whose values name no row shows the cursor's copy of it.
  if (m_identityAt.empty()) {
    ShowStatementRow(*m_pStatement);
    m_foundRows.Insert(nPos, {});
    m_nCurrentRow = nPos;
    return 2;
  }
  // The row's identity from the cursor's values, nothing shown: the walk
  // reads the row by it, as the table holds it now.
  std::vector<COleVariant> rowValues;
  m_pStatement->GetRowValues(rowValues);
  std::vector<CVyrColumn*> columns;
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    if (pColumn->IsBound()) columns.push_back(pColumn);
  }
  std::vector<std::string> identity;
  CVyrColumn scratch(GetColumnHost());
  for (LONG nAt : m_identityAt) {
    if (size_t(nAt) >= columns.size()) {
      identity.push_back(kIdentityNull);
      continue;
    }
    scratch.CopyValueFrom(*columns[size_t(nAt)]);
    if (size_t(nAt) < rowValues.size()) scratch.SetValue(rowValues[size_t(nAt)], TRUE);
    else scratch.SetValue(m_pStatement->GetValue(COleVariant(nAt)), TRUE);
    identity.push_back(IdentityTextOf(scratch));
  }
  m_foundRows.Insert(nPos, identity);
  return 1;
}

BOOL COrlundView::ConnectAgainIfEnded() {
  if (!m_pConnection || m_pConnection->GetIsConnected()) return TRUE;
  // A new statement logs on again (a unit the session held is lost, and
  // said so); the form's statements go on in the new session.
  std::unique_ptr<IAStatement> pStatement(CreateStatement());
  if (!pStatement) return FALSE;
  pStatement->ReleaseDispatch();
  return TRUE;
}

int COrlundView::ReadRowByIdentity(const std::vector<std::string>& identity) {
  std::vector<CVyrColumn*> columns;
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    if (pColumn->IsBound()) columns.push_back(pColumn);
  }
  if (identity.empty()) return 0;
  // The row's condition: each identity value as a literal of its column's
  // type, NULL as IS NULL.
  CString strWhere;
  CVyrColumn scratch(GetColumnHost());
  for (size_t i = 0; i < identity.size() && i < m_identityAt.size(); ++i) {
    const size_t nAt = size_t(m_identityAt[i]);
    if (nAt >= columns.size()) return 0;
    if (!strWhere.IsEmpty()) strWhere += " AND ";
    strWhere += m_identityNames[i];
    if (identity[i] == kIdentityNull) {
      strWhere += " IS NULL";
      continue;
    }
    scratch.CopyValueFrom(*columns[nAt]);
    scratch.SetValueText(CString(identity[i].c_str()));
    strWhere += "=";
    if (IsGraphicSqlType(columns[nAt]->GetSqlType())) strWhere += "G";
    strWhere += scratch.GetOriginalLiteral();
  }
  if (!m_strRowJoin.IsEmpty()) strWhere = "(" + m_strRowJoin + ") AND " + strWhere;
  if (!ConnectAgainIfEnded()) return -1;
  if (!m_pRowStatement && !(m_pRowStatement = CreateStatement())) return -1;
  m_pRowStatement->SetSqlText("SELECT " + m_strRowSelect + " FROM " + m_strRowFrom + " WHERE " + strWhere);
  m_pRowStatement->SetReadOnly(TRUE);
  CBusyIndicator busy(m_pConnection, EngineString(IDS_ENG_FETCHING_ROW));
  CKoltResult opened(m_pRowStatement->Open());
  if (opened.IsError()) {
    busy.End();
    ReportFailure(opened);
    return -1;
  }
  CKoltResult fetched(m_pRowStatement->Fetch(COleVariant(LONG(-1))));
  int nShown = 0;
  if (fetched.IsError()) {
    busy.End();
    CKoltResult(m_pRowStatement->Close());
    ReportFailure(fetched);
    return -1;
  }
  const LONG nCode = fetched.GetCode();
  if (nCode == 0 || nCode == 1) {
    ShowStatementRow(*m_pRowStatement);
    nShown = 1;
  } else if (nCode != 100) {
    busy.End();
    CKoltResult(m_pRowStatement->Close());
    ReportSqlError(fetched.Get());
    return -1;
  }
  CKoltResult(m_pRowStatement->Close());
  return nShown;
}

int COrlundView::ShowFoundRow(long nPos) {
  std::vector<std::string> identity;
  unsigned nMarks = 0;
  if (!m_foundRows.Get(nPos, identity, &nMarks) || identity.empty()) return 0;
  const int nShown = ReadRowByIdentity(identity);
  if (nShown < 0) return -1;
  if (nShown) {
    m_nCurrentRow = nPos;
    if (nMarks & CFoundRows::kDeletedByForm) m_foundRows.SetMarks(nPos, 0);
  }
  // The read ends a unit of work that holds no change, as a search's does
  // (the search cursor's row first reached: as its fetch did not).
  const SHORT nServerType = m_pServer ? m_pServer->GetServerType() : 0;
  if (nServerType != 3 && nServerType != 4 && nServerType != 15 && m_pConnection && nPos != m_nCursorRow)
    UnitOfWork().EndReading();
  // The change the form made to this row and a lost unit gave back.
  if (auto it = FindPendingRow(identity); it != m_pendingRows.end() && (nShown || it->kind == FormChange::insert)) {
    const CPendingRow pending = std::move(*it);
    m_pendingRows.erase(it);
    m_nCurrentRow = nPos;
    ShowPendingValues(pending);
    return 1;
  }
  BOOL bDeletedByForm = (nMarks & CFoundRows::kDeletedByForm) != 0;
  if (!nShown && !bDeletedByForm && !m_deletedInWalk.empty()) {
    std::vector<std::string> part;
    PrimaryPartOf(identity, part);
    bDeletedByForm = std::find(m_deletedInWalk.begin(), m_deletedInWalk.end(), part) != m_deletedInWalk.end();
  }
  if (!nShown && !bDeletedByForm) {
    CString strRow;
    strRow.Format("%ld", nPos + 1);
    EngineMessageBox(IDS_FOUND_ROW_DELETED, MB_OK | MB_ICONINFORMATION, strRow);
  }
  return nShown;
}

void COrlundView::PrimaryPartOf(const std::vector<std::string>& identity, std::vector<std::string>& part) {
  part.clear();
  std::vector<CVyrColumn*> columns;
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    if (pColumn->IsBound()) columns.push_back(pColumn);
  }
  for (size_t i = 0; i < identity.size() && i < m_identityAt.size(); ++i)
    if (size_t(m_identityAt[i]) < columns.size() && IsPrimaryTableColumn(columns[size_t(m_identityAt[i])]))
      part.push_back(identity[i]);
}

std::vector<COrlundView::CPendingRow>::iterator COrlundView::FindPendingRow(const std::vector<std::string>& identity) {
  if (identity.empty()) return m_pendingRows.end();
  return std::find_if(m_pendingRows.begin(), m_pendingRows.end(),
                      [&](const CPendingRow& pending) { return pending.identity == identity; });
}

void COrlundView::FindFoundRows(const std::vector<const std::vector<std::string>*>& identities,
                                std::vector<long>& at) const {
  at.resize(identities.size(), -1);
  std::unordered_map<std::string, size_t> sought;
  std::vector<std::string> values;
  for (size_t k = 0; k < identities.size(); ++k) {
    if (!m_bWalk || identities[k]->empty()) {
      at[k] = -1;
      continue;
    }
    if (at[k] >= 0 && m_foundRows.Get(at[k], values) && values == *identities[k]) continue;
    at[k] = -1;
    sought.emplace(IdentityKey(*identities[k]), k);
  }
  for (long i = 0; !sought.empty() && i < m_foundRows.GetCount(); ++i) {
    if (!m_foundRows.Get(i, values)) continue;
    auto found = sought.find(IdentityKey(values));
    if (found == sought.end()) continue;
    at[found->second] = i;
    sought.erase(found);
  }
}

long COrlundView::FindFoundRow(const std::vector<std::string>& identity) const {
  std::vector<long> at(1, -1);
  FindFoundRows({&identity}, at);
  return at[0];
}

int COrlundView::ShowPendingRowOutsideWalk(const CPendingRow& given) {
  const CPendingRow pending = given;
  if (pending.kind == FormChange::update) {
    // Read first: a read that fails leaves the row pending.
    const int nShown = ReadRowByIdentity(pending.identity);
    if (nShown == 0) EngineMessageBox(IDS_ENG_ROW_CHANGED, MB_OK | MB_ICONINFORMATION);
    if (nShown != 1) return nShown;
  }
  // Taken from the pending rows: shown, it is the fields' to write.
  for (auto it = m_pendingRows.begin(); it != m_pendingRows.end(); ++it)
    if (it->identity == pending.identity && it->kind == pending.kind) {
      m_pendingRows.erase(it);
      break;
    }
  if (pending.kind != FormChange::update) {
    // A row to insert: the fields show its typed values alone.
    ++m_nShownRow;
    ClearAllFormulas();
  }
  m_nCurrentRow = -1;
  ShowPendingValues(pending);
  m_bRowOutsideWalk = TRUE;
  return 1;
}

void COrlundView::ShowPendingValues(const CPendingRow& pending) {
  const CString& strDisplayNull = GetDisplayNullText();
  for (INT_PTR i = 0; i < m_boundColumns.GetSize() && size_t(i) < pending.before.size(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    // The row's values as the user saw them when typing: a row another
    // user changed since is a conflict when written again, not overwritten.
    pColumn->CopyValueFrom(*pending.before[size_t(i)]);
    if (!pColumn->IsBound() || !IsPrimaryTableColumn(pColumn) || pColumn->IsLobLike()) continue;
    CCorvelOb* pOb = GetObjectByCtrlId(pColumn->GetObjectId());
    CWnd* pWnd = ControlWindowOf(pOb);
    if (!pWnd) continue;
    const CString strTyped = pColumn->GetEditText();
    const CString strRow = pColumn->HasValue() ? pColumn->GetDisplayText(GetColumnHost()) : CString();
    SetControlValue(strTyped, pOb);
    // An Update keeps each text as it wrote it (a date in ISO order, a
    // number without its grouping): a field of text shows it as a fetch
    // shows it, and one equal to the row's own value is no change.
    const CString strSet = ControlWindowText(pOb);
    ShowValueAsFetched(pColumn, pOb);
    const CString strReshown = ControlWindowText(pOb);
    const CString& strShown = strReshown != strSet ? strReshown : strTyped;
    if (strShown != strRow && !(strShown.IsEmpty() && strRow == strDisplayNull)) pWnd->SendMessage(EM_SETMODIFY, TRUE);
  }
  if (pending.kind == FormChange::insert) {
    m_bPendingInsert = TRUE;
    m_nInsertGivenBackAt = m_nCurrentRow;
    for (UINT nId : {kWalkActNextRow, kWalkActPrevRow}) EnableActionButton(TRUE, nId);
  }
}

BOOL COrlundView::ReadRestOfSearch() {
  if (m_foundRows.IsComplete() || m_strSavedSelect.IsEmpty()) return TRUE;
  // The rows already in the list, by identity (each as often as the list
  // holds it); the cursor that read them went with a unit of work, and the
  // search run again returns the rest. Only those are kept aside: a search
  // of a million rows adds its keys to the list alone.
  std::unordered_map<std::string, long> known;
  std::vector<std::string> values;
  for (long i = 0; i < m_foundRows.GetCount(); ++i)
    if (m_foundRows.Get(i, values)) ++known[IdentityKey(values)];
  std::vector<CVyrColumn*> columns;
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    if (pColumn->IsBound()) columns.push_back(pColumn);
  }
  // The search's statement keeps its text and host variables: it opens
  // again (a cursor FOR UPDATE stays one).
  if (!m_pStatement || !ConnectAgainIfEnded()) return FALSE;
  CBusyIndicator busy(m_pConnection, EngineString(IDS_ENG_FETCHING_ROW));
  // A cursor held over commits can outlive the rollback that lost a unit
  // (a commit the server refused): it is read again from its start.
  IAError closed(m_pStatement->Close(), TRUE);
  CKoltResult opened(m_pStatement->Open());
  if (opened.IsError()) {
    busy.End();
    ReportFailure(opened);
    return FALSE;
  }
  m_bCursorOpen = TRUE;
  CVyrColumn scratch(GetColumnHost());
  CKoltRowReader reader(*m_pStatement);
  for (;;) {
    reader.Read(-1, 256);
    const LONG nRows = reader.GetRowCount();
    for (LONG r = 0; r < nRows; ++r) {
      const KoltCell* pCells = reader.GetRow(r);
      values.clear();
      for (LONG nAt : m_identityAt) {
        if (nAt >= reader.GetColumnCount() || size_t(nAt) >= columns.size()) {
          values.push_back(kIdentityNull);
          continue;
        }
        scratch.CopyValueFrom(*columns[size_t(nAt)]);
        values.push_back(IdentityTextOf(pCells[nAt], scratch));
      }
      if (!known.empty()) {
        auto found = known.find(IdentityKey(values));
        if (found != known.end()) {
          if (--found->second == 0) known.erase(found);
          continue;
        }
      }
      m_foundRows.Append(values);
    }
    if (reader.GetError()) {
      CKoltResult fetched(reader.TakeError());
      busy.End();
      ReportFailure(fetched);
      return FALSE;
    }
    if (reader.GetSqlCode() != 0) break;
  }
  // The cursor stands past its last row: the walk reads each row by its
  // identity from now on.
  m_nCursorRow = -1;
  m_foundRows.SetComplete(true);
  return TRUE;
}

void COrlundView::ReportEndOfRows(int nClearAtEnd) {
  if (nClearAtEnd) {
    ClearControls(FALSE);
    for (UINT nId : {kWalkActNextRow, kWalkActPrevRow, kWalkActUpdate, kWalkActDelete}) EnableActionButton(FALSE, nId);
  }
  if (m_pServer && m_pServer->GetServerType() == 15) {
    EnableActionButton(FALSE, kWalkActNextRow);
    EnableActionButton(FALSE, kWalkActPrevRow);
  }
  EngineMessageBox(IDS_ENG_NO_MORE_ROWS, MB_OK | MB_ICONINFORMATION);
  m_bCursorForUpdate = FALSE;
  // The end of the rows ends a unit that holds no change (its read
  // locks go); one that holds changes waits for its own end.
  if (m_pConnection) UnitOfWork().EndReading();
}

void COrlundView::FoundRowWritten() {
  if (!m_bWalk || m_bRowOutsideWalk || m_nCurrentRow < 0 || m_nCurrentRow >= m_foundRows.GetCount()) return;
  std::vector<std::string> identity;
  GetRowIdentity(identity);
  m_foundRows.Replace(m_nCurrentRow, identity);
}

void COrlundView::FoundRowInserted() {
  if (!m_bWalk || m_bRowOutsideWalk) return;
  std::vector<std::string> identity;
  GetRowIdentity(identity);
  // An insert a lost unit gave back, inserted again where it was: the
  // walk holds its place already.
  if (m_nInsertGivenBackAt >= 0 && m_nInsertGivenBackAt == m_nCurrentRow && m_nCurrentRow < m_foundRows.GetCount()) {
    m_foundRows.Replace(m_nCurrentRow, identity);
    m_foundRows.SetMarks(m_nCurrentRow, 0);
    m_nInsertGivenBackAt = -1;
    return;
  }
  m_nInsertGivenBackAt = -1;
  const long nAt = m_nCurrentRow + 1;
  m_foundRows.Insert(nAt, identity);
  if (m_nCursorRow >= nAt) ++m_nCursorRow;
  for (CFormUnitRow& row : m_unitRows)
    if (row.nWalk == m_nWalkId && row.nPos >= nAt) ++row.nPos;
  m_nCurrentRow = nAt;
}

BOOL COrlundView::ShowCursorRowAt(long nRow) {
  CBusyIndicator busy(m_pConnection, EngineString(IDS_ENG_FETCHING_ROW));
  CKoltResult fetched(m_pStatement->Fetch(COleVariant(LONG(nRow))));
  if (fetched.IsError()) {
    busy.End();
    ReportFailure(fetched);
    return FALSE;
  }
  if (fetched.GetCode() != 0 && fetched.GetCode() != 1) {
    busy.End();
    if (fetched.GetCode() == 100) EngineMessageBox(IDS_ENG_NO_MORE_ROWS, MB_OK | MB_ICONINFORMATION);
    else ReportSqlError(fetched.Get());
    return FALSE;
  }
  ShowStatementRow(*m_pStatement);
  m_nCursorRow = nRow;
  m_nCurrentRow = nRow;
  return TRUE;
}
