// A list view's large value read again from its table. The list keeps the
// locators its rows were read with, and a locator ends with the unit of
// work: after a commit or rollback it names nothing (-423). The row's key
// names the row whatever became of the unit of work.
#include <memory>

#include "engine/ViewEngineSupport.h"
#include "engine/ViewListRows.h"
#include "formmodel/ListExtCtrl.h"
#include "foundations/BusyIndicator.h"
#include "foundations/RowIdentifier.h"
#include "foundations/SqlIdentifierHelper.h"
#include "foundations/SqlTypes.h"
#include "foundations/VyrColumn.h"
#include "userapp/OrlundView.h"

namespace {

BOOL IsLargeValueType(int nType) {
  const int nBase = SqlBaseType(short(nType));
  return nBase == SQLTYPE_BLOB || nBase == SQLTYPE_CLOB || nBase == SQLTYPE_DBCLOB;
}

}  // namespace

int COrlundView::FetchListLobValue(CCorvelOb* pListOb, const CString& strTable, int nRow, int nColumn,
                                    COleVariant& value) {
  auto* pCtrl = dynamic_cast<CListExtCtrl*>(GetObjectCtrl(pListOb));
  CListViewRows* pRows = GetListViewRows(pListOb);
  if (!pCtrl || !pRows || nRow < 0 || nColumn < 0) return 0;
  const CStringArray& names = pRows->columnNames;
  const INT_PTR nColumns = names.GetSize();
  if (nColumn >= nColumns || pCtrl->m_valueColumns.size() < size_t(nColumns) ||
      pRows->columnTypes.GetSize() < nColumns)
    return 0;
  for (INT_PTR i = 0; i < nColumns; ++i)
    if (nRow >= pCtrl->m_valueColumns[size_t(i)].GetSize()) return 0;

  CRowIdentifier identifier(this);
  if (!identifier.DiscoverKey(strTable)) return 0;
  const char chQuote = GetIdentifierQuote();
  auto listColumn = [&](const CString& strKey) -> INT_PTR {
    for (INT_PTR i = 0; i < nColumns; ++i) {
      CString strName = names[i];
      CSqlIdentifierHelper::Unquote(strName, chQuote);
      if (strName == strKey) return i;
    }
    return -1;
  };
  // The key when the list shows all of it, else every column of the row
  // that is no large value: the count below makes sure it names one row.
  std::vector<INT_PTR> naming;
  for (INT_PTR k = 0; k < identifier.GetKeyColumnNames().GetSize(); ++k) {
    const INT_PTR i = listColumn(identifier.GetKeyColumnNames()[k]);
    if (i < 0) {
      naming.clear();
      break;
    }
    naming.push_back(i);
  }
  if (naming.empty())
    for (INT_PTR i = 0; i < nColumns; ++i)
      if (!IsLargeValueType(pRows->columnTypes[i]) &&
          (i >= pRows->lobKinds.GetSize() || pRows->lobKinds[i] == 0xFFFF))
        naming.push_back(i);
  if (naming.empty()) return 0;
  CStringArray columns, values, parameterValues;
  CWordArray types, parameterTypes;
  for (INT_PTR i : naming) {
    columns.Add(names[i]);
    types.Add(pRows->columnTypes[i]);
    values.Add(pCtrl->m_valueColumns[size_t(i)][nRow]);
  }
  const CString strCondition = identifier.BuildCondition(columns, types, values, parameterValues, parameterTypes);

  std::unique_ptr<IAStatement> pStatement(CreateStatement());
  if (!pStatement) return -1;
  CString strSql;
  strSql.Format("SELECT %s FROM %s WHERE %s", names[nColumn].GetString(), identifier.GetQualifiedName().GetString(),
                strCondition.GetString());
  pStatement->SetSqlText(strSql);
  if (parameterValues.GetSize() > 0) {
    CKoltResult collection(pStatement->HostVariables(KoltMissingArg()));
    if (collection.IsError()) return 0;
    IAHostVariables variables(collection.Get(), FALSE);
    for (INT_PTR i = 0; i < parameterValues.GetSize(); ++i) {
      CKoltResult added(variables.Add());
      if (added.IsError() || added.IsNothing()) return 0;
      IAHostVariable variable(added.Get(), FALSE);
      CVyrColumn column(GetColumnHost());
      column.SetSqlType(short(parameterTypes[i] | 1));
      if (!SetParameterValue(variable, column, parameterValues[i])) return 0;
    }
  }
  CBusyIndicator busy(m_pConnection, EngineString(IDS_ENG_FETCHING_ROW));
  CKoltResult opened(pStatement->Open());
  if (opened.IsError()) {
    busy.End();
    ReportFailure(opened);
    return -1;
  }
  int nResult = 0;
  {
    CKoltResult first(pStatement->Fetch(COleVariant(LONG(-1))));
    if (first.IsError()) {
      busy.End();
      ReportFailure(first);
      return -1;
    }
    if (first.GetCode() == 0 || first.GetCode() == 1) {
      COleVariant fetched = pStatement->GetValue(COleVariant(LONG(0)));
      // A second row: the values the list shows name more than this one.
      CKoltResult second(pStatement->Fetch(COleVariant(LONG(-1))));
      if (!second.IsError() && second.GetCode() == 100 && fetched.vt != VT_DISPATCH) {
        value = fetched;
        nResult = 1;
      }
    }
  }
  CKoltResult(pStatement->Close());
  return nResult;
}
