// Counting the rows a change by old values would reach.
#include "engine/ViewRowChange.h"

#include <memory>

#include "afx/MsgBox.h"
#include "engine/ViewEngineSupport.h"
#include "foundations/BusyIndicator.h"
#include "foundations/VyrColumn.h"
#include "kolt/KoltDispatchIds.h"
#include "userapp/OrlundView.h"

long CountRowsToChange(COrlundView& view, const CString& strTable, const CString& strWhere,
                       const std::vector<CWhereValue>& values) {
  std::unique_ptr<IAStatement> pStatement(view.CreateStatement());
  if (!pStatement) return -1;
  CString strSql;
  strSql.Format("SELECT COUNT(*) FROM %s WHERE %s", strTable.GetString(), strWhere.GetString());
  pStatement->SetSqlText(strSql);
  if (!values.empty()) {
    CKoltResult collection(pStatement->HostVariables(KoltMissingArg()));
    if (collection.IsError()) {
      collection.Show();
      return -1;
    }
    IAHostVariables variables(collection.Get(), FALSE);
    for (const CWhereValue& v : values) {
      IAHostVariable variable(variables.Add());
      if (!variable.m_lpDispatch || IAError(variable.m_lpDispatch, FALSE).GetIsError()) return -1;
      CString strValue = v.strValue;
      if (!view.SetParameterValue(variable.m_lpDispatch, v.pColumn, strValue, v.bNull, FALSE)) return -1;
      if (v.bIndicator) {
        IAHostVariable indicator(variables.Add());
        if (!indicator.m_lpDispatch || IAError(indicator.m_lpDispatch, FALSE).GetIsError()) return -1;
        CKoltResult(indicator.SetInteger(COleVariant(LONG(v.bNull ? 1 : 0)),
                                         COleVariant(LONG(KoltDispatch::kSetterMode))));
      }
    }
  }
  CKoltResult opened(pStatement->Open());
  if (opened.IsError()) {
    const LONG nCode = opened.GetCode();
    if (IsUnitOfWorkLost(nCode)) view.Rollback();
    opened.Show();
    return -1;
  }
  CKoltResult fetched(pStatement->Fetch(COleVariant(LONG(-1))));
  if (fetched.IsError() || fetched.GetCode() != 0) {
    const LONG nCode = fetched.GetCode();
    if (fetched.IsError() && IsUnitOfWorkLost(nCode)) view.Rollback();
    if (fetched.IsError()) fetched.Show();
    CKoltResult(pStatement->Close());
    return -1;
  }
  COleVariant count = pStatement->GetValue(COleVariant(LONG(0)));
  CKoltResult(pStatement->Close());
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
  m_view.SetActionButtonsBusy(TRUE, FALSE);
}

void CActionFrame::Restore() {
  m_busy.End();
  if (m_bRestored) return;
  m_bRestored = TRUE;
  m_view.SetActionButtonsBusy(FALSE, FALSE);
}
