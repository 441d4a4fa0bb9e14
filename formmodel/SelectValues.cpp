// The values of a SELECT through the database component.
#include "formmodel/SelectValues.h"

#include <vector>

#include "afx/Exception.h"
#include "afx/MsgBox.h"
#include "foundations/KoltErrors.h"

CString SelectedValueText(const VARIANT& value) {
  if (value.vt == VT_BSTR) return value.bstrVal ? CString(value.bstrVal, int(SysStringLen(value.bstrVal))) : CString();
  if (value.vt == VT_EMPTY || value.vt == VT_NULL) return CString();
  VARIANT copy;
  VariantInit(&copy);
  CString strText;
  if (SUCCEEDED(VariantChangeType(&copy, &value, 0, VT_BSTR)) && copy.bstrVal)
    strText = CString(copy.bstrVal, int(SysStringLen(copy.bstrVal)));
  VariantClear(&copy);
  return strText;
}

std::unique_ptr<IAError> SelectValuesToArray(IAConnection& connection, const CString& strSql, CStringArray& values,
                                             std::unique_ptr<IASqlStatus>& status, BOOL bFirstColumnOnly) {
  status.reset();
  std::unique_ptr<IAStatement> statement;
  bool bOpen = false;
  try {
    std::unique_ptr<IAStatements> statements(connection.GetStatementsChecked());
    statement.reset(statements->AddChecked());
    statement->SetSqlText(strSql);
    // The values a rule offers: the form's text may only read.
    statement->SetReadsOnly(TRUE);
    std::unique_ptr<IASqlStatus> opened(statement->OpenChecked());
    if (opened && opened->GetSqlCode() < 0) {
      AfxMessageBox(opened->GetMessageText(), MB_OK);
      status = std::move(opened);
      return nullptr;
    }
    bOpen = true;
    SHORT nTake = 1;
    if (!bFirstColumnOnly) {
      std::unique_ptr<IAColumns> columns(statement->GetColumnsChecked());
      nTake = columns ? columns->GetCount() : 0;
    }
    std::vector<COleVariant> row;
    for (;;) {
      std::unique_ptr<IASqlStatus> fetched(statement->FetchNextChecked());
      const LONG nCode = fetched ? fetched->GetSqlCode() : 0;
      if (nCode == 100) break;
      if (nCode < 0) {
        status = std::move(fetched);
        break;
      }
      if (bFirstColumnOnly) {
        values.Add(SelectedValueText(statement->GetValueChecked(0)));
        continue;
      }
      // Every value of the row: one call for the row, not one per value.
      if (nTake > 0) statement->GetRowValuesChecked(row);
      for (SHORT i = 0; i < nTake; ++i)
        values.Add(SelectedValueText(size_t(i) < row.size() ? row[size_t(i)] : statement->GetValueChecked(i)));
    }
    bOpen = false;
    std::unique_ptr<IASqlStatus>(statement->CloseChecked());
    return nullptr;
  } catch (IAError* pError) {
    std::unique_ptr<IAError> error(pError);
    if (bOpen) {
      try {
        std::unique_ptr<IASqlStatus>(statement->CloseChecked());
      } catch (IAError* pClose) {
        delete pClose;
      } catch (CException* e) {
        e->Delete();
      }
    }
    return error;
  }
}
