// Counting the rows a change by old values would reach.
#include "userapp/ViewRowChange.h"

#include <algorithm>
#include <map>
#include <memory>

#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "formmodel/CtrlAttributes.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "engine/ViewEngineSupport.h"
#include "foundations/BusyIndicator.h"
#include "foundations/VyrColumn.h"
#include "kolt/KoltDispatchIds.h"
#include "userapp/OrlundView.h"

// Builds and runs SQL changes aimed at one row identified by its values, and reports why such a
// change did not go through. CRowChangeStart::Begin creates the statement first and then the
// CVariableList that refers to it. Values are bound in the order of the statement's "?" markers,
// either at once or kept and later placed in a static section's column order. ExecuteRowChange
// then runs the statement and CheckOneRowChanged tests its row count. Both end the CActionFrame
// before they show a message. CountRowsToChange and ReadSingleRow run queries on statements of
// their own.
CString StaticRowPredicate(const CString& strName, const CString& strCompare, const CString& strEscape) {
  // SQL's = is never true for NULL, so the second marker selects the NULL rows. For CITY, "=" and
  // no escape the text is (CITY=? OR (?=1 AND CITY IS NULL)). An indicator of 1 matches rows where
  // CITY is NULL, and 0 leaves only the comparison.
  return "(" + strName + strCompare + "?" + strEscape + " OR (?=1 AND " + strName + " IS NULL))";
}

namespace {

// Binds the values of a WHERE text's "?" markers, in order; FALSE when one
// cannot be bound (an error of the collection has been shown when bShow).
BOOL BindWhereValues(COrlundView& view, IAStatement& statement, const std::vector<CWhereValue>& values, BOOL bShow) {
  // With no markers to fill, the statement's host variable collection is never requested.
  if (values.empty()) return TRUE;
  CKoltResult collection(statement.HostVariables(KoltMissingArg()));
  if (collection.IsError()) {
    if (bShow) collection.Show();
    return FALSE;
  }
  IAHostVariables variables(collection.Get(), FALSE);
  for (const CWhereValue& v : values) {
    IAHostVariable variable(variables.Add());
    if (!variable.m_lpDispatch || IAError(variable.m_lpDispatch, FALSE).GetIsError()) return FALSE;
    // SetParameterValue works on a copy, so the caller's list stays as it was given.
    CString strValue = v.strValue;
    if (!view.SetParameterValue(variable.m_lpDispatch, v.pColumn, strValue, v.bNull, v.bBinary)) return FALSE;
    // The indicator is added right after its value because markers are filled by position. Leaving
    // it out, or adding it elsewhere, would shift every later value onto the wrong marker.
    if (v.bIndicator) {
      IAHostVariable indicator(variables.Add());
      if (!indicator.m_lpDispatch || IAError(indicator.m_lpDispatch, FALSE).GetIsError()) return FALSE;
      CKoltResult(indicator.SetInteger(COleVariant(LONG(v.bNull ? 1 : 0)),
                                       COleVariant(LONG(KoltDispatch::kSetterMode))));
    }
  }
  return TRUE;
}

}  // namespace

BOOL ReadSingleRow(COrlundView& view, const CString& strTable, const CString& strSelect, const CString& strWhere,
                   const std::vector<CWhereValue>& values, std::vector<COleVariant>& row) {
  // Cleared up front and filled only on success, so after FALSE the caller finds an empty row
  // rather than values of an earlier call.
  row.clear();
  std::unique_ptr<IAStatement> pStatement(view.CreateStatement());
  if (!pStatement) return FALSE;
  CString strSql;
  strSql.Format("SELECT %s FROM %s WHERE %s", strSelect.GetString(), strTable.GetString(), strWhere.GetString());
  pStatement->SetSqlText(strSql);
  if (!BindWhereValues(view, *pStatement, values, FALSE)) return FALSE;
  CKoltResult opened(pStatement->Open());
  if (opened.IsError()) {
    view.UnitEnded(opened.GetDescription());
    return FALSE;
  }
  std::vector<COleVariant> first;
  {
    CKoltResult fetched(pStatement->Fetch(COleVariant(LONG(-1))));
    // Codes 0 and 1 both count as a fetched row. Any other status, such as 100 for no row, ends in
    // FALSE.
    if (fetched.IsError() || (fetched.GetCode() != 0 && fetched.GetCode() != 1)) {
      CKoltResult(pStatement->Close());
      return FALSE;
    }
    // The row's values in one call.
    if (!pStatement->GetRowValues(first)) {
      CKoltResult(pStatement->Close());
      return FALSE;
    }
  }
  // A second row: the values name more rows than one.
  CKoltResult second(pStatement->Fetch(COleVariant(LONG(-1))));
  // Only code 100 on the second fetch proves the row is the only one. One matching row gives 0
  // then 100 and returns TRUE; two matching rows give 0 twice and return FALSE. An error here also
  // counts as not proven.
  const BOOL bOne = !second.IsError() && second.GetCode() == 100;
  CKoltResult(pStatement->Close());
  if (bOne) row = std::move(first);
  return bOne;
}

long CountRowsToChange(COrlundView& view, const CString& strTable, const CString& strWhere,
                       const std::vector<CWhereValue>& values, BOOL* pbWaitCancelled) {
  std::unique_ptr<IAStatement> pStatement(view.CreateStatement());
  if (!pStatement) return -1;
  CString strSql;
  strSql.Format("SELECT COUNT(*) FROM %s WHERE %s", strTable.GetString(), strWhere.GetString());
  pStatement->SetSqlText(strSql);
  if (!BindWhereValues(view, *pStatement, values, TRUE)) return -1;
  CKoltResult opened(pStatement->Open());
  if (opened.IsError()) {
    // The flag is written only when Open or Fetch fails. Other outcomes leave it alone, so the
    // caller must set it to FALSE beforehand.
    if (pbWaitCancelled) *pbWaitCancelled = opened.GetCode() == -952;
    view.ReportFailure(opened);
    return -1;
  }
  CKoltResult fetched(pStatement->Fetch(COleVariant(LONG(-1))));
  // COUNT(*) yields a row even when nothing matches, so a count of zero arrives with code 0 and
  // any other code is a failure.
  if (fetched.IsError() || fetched.GetCode() != 0) {
    CKoltResult(pStatement->Close());
    if (pbWaitCancelled) *pbWaitCancelled = fetched.GetCode() == -952;
    if (fetched.IsError()) view.ReportFailure(fetched);
    return -1;
  }
  COleVariant count = pStatement->GetValue(COleVariant(LONG(0)));
  CKoltResult(pStatement->Close());
  // The value is brought to a 32-bit integer before lVal is read. A count above 2147483647 does
  // not convert and gives -1.
  if (FAILED(VariantChangeType(&count, &count, 0, VT_I4))) return -1;
  return count.lVal;
}

void ReportRowsToChange(long nRows) {
  if (nRows == 0) {
    EngineMessageBox(IDS_ENG_ROW_CHANGED, MB_OK | MB_ICONEXCLAMATION);
  } else if (nRows < 0) {
    EngineMessageBox(IDS_ENG_ROW_NOT_IDENTIFIED, MB_OK | MB_ICONEXCLAMATION);
  } else {
    CString strCount;
    COrlundView::FormatRowCount(strCount, nRows);
    EngineMessageBox(IDS_ENG_SEVERAL_ROWS, MB_OK | MB_ICONEXCLAMATION, strCount);
  }
}

CActionFrame::CActionFrame(COrlundView& view, IAConnection* pConnection, UINT nStatusId)
    : m_view(view), m_busy(pConnection, EngineString(nStatusId)) {
  // The buttons go busy only after m_busy has been constructed in the initializer list. Restore
  // undoes the two in the same order.
  m_view.SetActionButtonsBusy(TRUE, FALSE);
}

void CActionFrame::Restore() {
  m_busy.End();
  // The flag keeps the destructor from enabling the buttons a second time after an explicit
  // Restore, when another action may already have made them busy.
  if (m_bRestored) return;
  m_bRestored = TRUE;
  m_view.SetActionButtonsBusy(FALSE, FALSE);
}

CVariableList::CVariableList(COrlundView& view, IAStatement& statement, BOOL bWanted)
    : m_view(view), m_statement(statement) {
  // Taking the collection now lets the caller learn of a failure through Failed before binding
  // anything. When it is not wanted, the first bind takes it.
  if (bWanted && !Collection()) m_bFailed = TRUE;
}

CVariableList::~CVariableList() = default;

BOOL CVariableList::Collection() {
  // Only a successful result is cached, so after a failure the next bind asks the statement again.
  if (m_pVariables) return TRUE;
  LPDISPATCH lp = m_statement.HostVariables(KoltMissingArg());
  if (!lp || IAError(lp, FALSE).GetIsError()) {
    CKoltResult dropped(lp);
    return FALSE;
  }
  m_pVariables.reset(new IAHostVariables(lp));
  return TRUE;
}

BOOL CVariableList::Bind(CVyrColumn* pColumn, const CString& strValue, BOOL bNull) {
  // TRUE here means only that the value was kept. A value its host variable refuses shows up
  // later, in PlaceInSectionOrder.
  if (m_bDeferred) {
    CKept kept;
    kept.nPart = m_nPart;
    kept.pColumn = pColumn;
    kept.strValue = strValue;
    kept.bNull = bNull;
    m_kept.push_back(kept);
    return TRUE;
  }
  return BindNow(pColumn, strValue, bNull);
}

BOOL CVariableList::BindIndicator(BOOL bNull) {
  if (m_bDeferred) {
    // A deferred indicator belongs to the value kept last, so it must directly follow its Bind;
    // without a kept value there is nothing to attach it to.
    if (m_kept.empty()) return FALSE;
    m_kept.back().bIndicator = TRUE;
    m_kept.back().bIndicatorNull = bNull;
    return TRUE;
  }
  return IndicatorNow(bNull);
}

BOOL CVariableList::NullNow() {
  LPDISPATCH lp = Collection() ? m_pVariables->Add() : nullptr;
  if (!lp || IAError(lp, FALSE).GetIsError()) {
    CKoltResult dropped(lp);
    return FALSE;
  }
  // A new host variable holds NULL.
  IAHostVariable variable(lp);
  return TRUE;
}

// Walks the parts and their columns in order and adds host variables as it goes. If the form bound
// column 3 and then column 1, a part listing 1, 3 still gets column 1 first. A part that repeats
// columns of an earlier one has its own kept values, told apart by nPart. Stops at the first
// failure, with the earlier variables already added.
BOOL CVariableList::PlaceInSectionOrder(const std::vector<CSectionPart>& parts,
                                        const std::vector<CVyrColumn*>& fetched, const CString& strEnterNull) {
  std::map<const CVyrColumn*, CString> lobFiles;
  for (size_t nPart = 0; nPart < parts.size(); ++nPart) {
    const CSectionPart& part = parts[nPart];
    for (short nColumn : part.columns) {
      CKept* pKept = nullptr;
      for (CKept& k : m_kept)
        if (!k.bUsed && k.nPart == int(nPart) && k.pColumn && k.pColumn->GetColumnIndex() == nColumn) {
          pKept = &k;
          break;
        }
      if (pKept) {
        // Each kept bind is used once, so a second bind of the same column in the same part serves
        // the next place that names it.
        pKept->bUsed = true;
        if (!BindNow(pKept->pColumn, pKept->strValue, pKept->bNull)) return FALSE;
        // The section expects a flag after each value, so when no BindIndicator call was made the
        // flag is taken from the value's own NULL state.
        if (part.bIndicators && !IndicatorNow(pKept->bIndicator ? pKept->bIndicatorNull : pKept->bNull)) return FALSE;
        continue;
      }
      // The cast turns a negative index into a huge one, so the single comparison rejects it along
      // with indexes past the end.
      CVyrColumn* pFetched =
          part.bFetchedFallback && size_t(nColumn) < fetched.size() ? fetched[size_t(nColumn)] : nullptr;
      CString strLiteral = pFetched ? pFetched->GetOriginalLiteral() : CString();
      // NULL is bound when the part allows no fallback, the form has no such column, nothing was
      // fetched, or the value's text is the NULL input text.
      const BOOL bNull = !pFetched || strLiteral.IsEmpty() || pFetched->GetValueText() == strEnterNull;
      // A large object the form never fetched holds a locator, which is no
      // value: the section is given the bytes it stands for (once for all
      // parts), set to and compared with what the row holds.
      if (!bNull && pFetched->IsLob() && pFetched->GetLobState() == CVyrColumn::lobLocator) {
        // The map is keyed by column and lasts for the whole call, so a column named by both the
        // SET and the WHERE part is written to a file once and both parts bind that file.
        auto it = lobFiles.find(pFetched);
        if (it == lobFiles.end()) {
          COleVariant value(pFetched->GetValue());
          CString strFile;
          if (!m_view.LaunchValue(1, short(SqlBaseType(pFetched->GetSqlType())), &value, &strFile, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr) ||
              strFile.IsEmpty())
            return FALSE;
          m_view.AddTempFile(strFile);
          it = lobFiles.emplace(pFetched, strFile).first;
        }
        strLiteral = it->second;
      }
      if (!(bNull ? NullNow() : BindNow(pFetched, strLiteral, FALSE))) return FALSE;
      if (part.bIndicators && !IndicatorNow(bNull)) return FALSE;
    }
  }
  return TRUE;
}

BOOL IsIgnoredOnDelete(CFormCtrl* pCtrl) {
  // A missing control or a control without a record counts as not ignored, so its column stays in
  // the DELETE.
  const CCtrlAttributes* pRecord = pCtrl ? pCtrl->GetAttributes() : nullptr;
  return pRecord && pRecord->IsIgnoredOnDelete();
}

std::vector<short> StaticSectionColumns(COrlundView& view, const CObArray& boundColumns, BOOL bDeleteRow) {
  std::vector<short> columns;
  for (INT_PTR i = 0; i < boundColumns.GetSize(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(boundColumns[i]);
    if (!view.IsPrimaryTableColumn(pColumn)) continue;
    CCorvelOb* pOb = view.GetObjectByCtrlId(pColumn->GetObjectId());
    if (bDeleteRow && IsIgnoredOnDelete(view.GetObjectCtrl(pOb))) continue;
    switch (ControlKindOf(pOb)) {
      case VyrControlKind::edit:
      case VyrControlKind::multiLineEdit:
      case VyrControlKind::listBox:
      case VyrControlKind::comboBox:
      case VyrControlKind::checkBox: break;
      // This continue moves on to the next bound column, so other control kinds never reach
      // push_back.
      default: continue;
    }
    columns.push_back(pColumn->GetColumnIndex());
  }
  // Two controls may share a column, and the section names it once. Bound indexes 3, 1, 3 become
  // 1, 3; the sort must come first because unique drops only neighbouring duplicates.
  std::sort(columns.begin(), columns.end());
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  return columns;
}

std::vector<CVyrColumn*> PrimaryColumnsByIndex(COrlundView& view, const CObArray& boundColumns, size_t nCount) {
  std::vector<CVyrColumn*> out(nCount, nullptr);
  for (INT_PTR i = 0; i < boundColumns.GetSize(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(boundColumns[i]);
    if (!view.IsPrimaryTableColumn(pColumn)) continue;
    const size_t n = size_t(pColumn->GetColumnIndex());
    // The first bound column with an index wins, and indexes outside nCount are dropped, so the
    // result always has nCount entries.
    if (n < nCount && !out[n]) out[n] = pColumn;
  }
  return out;
}

BOOL FieldKeepsRowValue(COrlundView& view, CVyrColumn& column, const CString& strText, BOOL bRowUpdated) {
  // The written text is compared only after an Update, since before one it need not match what the
  // field shows.
  if (bRowUpdated && column.GetValueText() == strText) return TRUE;
  const CString strShown = column.GetDisplayText(view.GetColumnHost());
  // Where NULL is shown as one text and typed as another, typing the input text over a shown NULL
  // counts as unchanged.
  return strText == strShown || (strText == view.GetEnterNullAs() && strShown == view.GetDisplayNullText());
}

BOOL CVariableList::BindNow(CVyrColumn* pColumn, const CString& strValue, BOOL bNull) {
  LPDISPATCH lp = Collection() ? m_pVariables->Add() : nullptr;
  if (!lp || IAError(lp, FALSE).GetIsError()) {
    CKoltResult dropped(lp);
    return FALSE;
  }
  IAHostVariable variable(lp);
  // A static section's value carries its column, which the component
  // matches with the column the section was bound for.
  if (m_bDeferred) variable.SetName(pColumn->GetColumnName());
  // The call gets a copy so that the message below can still quote the value as it was given.
  CString strCopy = strValue;
  if (m_view.SetParameterValue(variable.m_lpDispatch, pColumn, strCopy, bNull, FALSE)) return TRUE;
  // The field's check took the value, the host variable does not: said,
  // and the field keeps what was typed.
  CString strField;
  m_view.GetControlName(int(pColumn->GetObjectId()), strField);
  // A control without a name is identified to the user by its column name.
  if (strField.IsEmpty()) strField = pColumn->GetColumnName();
  CString strShown;
  CVyrColumn::UnquoteLiteral(strShown, strValue, m_view.GetLiteralQuote());
  AfxMessageBox(UnboundValueText(strField, strShown), MB_OK | MB_ICONEXCLAMATION);
  // Focus moves after the box is closed, so the user lands in the field to correct.
  m_view.FocusControl(pColumn->GetObjectId(), 0);
  return FALSE;
}

BOOL CVariableList::IndicatorNow(BOOL bNull) {
  LPDISPATCH lp = Collection() ? m_pVariables->Add() : nullptr;
  if (!lp || IAError(lp, FALSE).GetIsError()) {
    CKoltResult dropped(lp);
    return FALSE;
  }
  IAHostVariable variable(lp);
  CKoltResult(variable.SetInteger(COleVariant(LONG(bNull ? 1 : 0)), COleVariant(LONG(KoltDispatch::kSetterMode))));
  return TRUE;
}

BOOL IsUndoneSeveralRowChange(LONG nCode, const CString& strState) { return nCode == -811 && strState == "21000"; }

void ReportUndoneChange(long nRows) {
  CString strCount;
  COrlundView::FormatRowCount(strCount, nRows);
  EngineMessageBox(IDS_ENG_CHANGE_UNDONE, MB_OK | MB_ICONEXCLAMATION, strCount);
}

BOOL ExecuteRowChange(COrlundView& view, CActionFrame& frame, IAStatement& statement, const CString& strSql,
                      BOOL bStatic, const CStringArray& encrypted, long& nRows, BOOL* pRefused, BOOL bSingleRow) {
  if (pRefused) *pRefused = FALSE;
  if (!bStatic) {
    // A static statement skips both calls, as its text and section were fixed in Begin.
    statement.SetSqlText(strSql);
    view.SetHostVariableTexts(&statement, encrypted);
  }
  // Must be set before Execute, since it governs how that run treats a change reaching several
  // rows.
  if (bSingleRow) statement.SetSingleRowChange(TRUE);
  CKoltResult executed(statement.Execute());
  // Two kinds of failure are told apart: an error of the call itself here, and a nonzero SQL
  // status of a call that went through below. nRows is set only on code 0.
  if (executed.IsError()) {
    frame.Restore();
    view.ReportFailure(executed);
    return FALSE;
  }
  if (executed.GetCode() == 0) {
    nRows = executed.GetRowCount();
    return TRUE;
  }
  // The frame is left busy here because no message is shown and the caller decides what to do
  // next.
  if (pRefused && executed.GetCode() == -535 && executed.GetSqlState() == "56013") {
    *pRefused = TRUE;
    return FALSE;
  }
  frame.Restore();
  if (IsUndoneSeveralRowChange(executed.GetCode(), executed.GetSqlState())) {
    ReportUndoneChange(executed.GetRowCount());
    return FALSE;
  }
  view.ReportSqlError(executed.Get());
  return FALSE;
}

BOOL CheckOneRowChanged(CActionFrame& frame, long nChanged) {
  if (nChanged == 1) return TRUE;
  // The caller's step undoes what the statement did.
  frame.Restore();
  // A count of 0 reports the row as changed or deleted, and one above 1 reports that several rows
  // were reached.
  ReportRowsToChange(nChanged);
  return FALSE;
}

BOOL CRowChangeStart::Begin(COrlundView& view, CPanelAttributes& panel, short nSection) {
  CWinApp* pApp = AfxGetApp();
  // Without an application object the setting counts as off; with one, a missing entry counts as
  // on.
  m_bHostVariables = pApp && pApp->GetProfileInt("Options", "UseHostVariables", 1) != 0;
  m_bPackage = panel.m_bStaticPackage != 0;
  m_pStatement.reset(view.CreateStatement());
  if (!m_pStatement) return FALSE;
  // A static package needs host variables whatever the option says, because its section has
  // markers and no literals can be written into it.
  m_pVariables = std::make_unique<CVariableList>(view, *m_pStatement, m_bHostVariables || m_bPackage);
  if (m_pVariables->Failed()) return FALSE;
  if (m_bPackage) {
    m_pStatement->SetPackageCollection(panel.m_strPackageCollection);
    m_pStatement->SetPackageName(panel.m_strPackageName);
    m_pStatement->SetConsistencyToken("3938973228655021");
    m_pStatement->SetSectionNumber(nSection);
    m_pStatement->SetBoolProperty8(FALSE);
  }
  return TRUE;
}
