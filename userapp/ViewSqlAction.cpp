// The SQL action: a statement the form's designer wrote, its references to
// the form's controls bound as values when it runs (a CALL's literal
// arguments made parameters too), run on the view's connection; a message
// of the designer's shown afterwards, whose Cancel leaves a change
// uncommitted.
#include <memory>
#include <vector>

#include "afx/MsgBox.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/PanelAttributes.h"
#include "foundations/BusyIndicator.h"
#include "foundations/ReferBackCtrl.h"
#include "foundations/SqlStatement.h"
#include "res/orlund/resource.h"
#include "userapp/OrlundView.h"

namespace {

// An UPDATE or DELETE: a statement whose count of rows says whether it did
// anything.
BOOL ChangesRows(const CString& strText) {
  CString strVerb = strText;
  strVerb.TrimLeft();
  strVerb = strVerb.SpanExcluding(" \t\r\n(");
  return strVerb.CompareNoCase("UPDATE") == 0 || strVerb.CompareNoCase("DELETE") == 0;
}

// A value the statement compares with (not one it assigns) is empty: the
// statement was given no key to find its rows by.
BOOL HasEmptyCondition(CObArray& references, const CString& strEnterNull) {
  for (INT_PTR i = 0; i < references.GetSize(); ++i) {
    auto* pReference = static_cast<CReferBackCtrl*>(references[i]);
    if (!pReference || pReference->IsAssignment()) continue;
    CString strValue = pReference->GetValueText();
    strValue.Trim();
    if (strValue.IsEmpty() || strValue == strEnterNull) return TRUE;
  }
  return FALSE;
}

}  // namespace

BOOL COrlundView::ExecuteSql(CObArray& references, const CString& strText, const CString& strMessage, BOOL bResolve,
                             int nSection) {
  CString strCopy = strText;
  return ExecuteSql(references, strCopy, strMessage, bResolve, nSection) != 0;
}

int COrlundView::ExecuteSql(CObArray& references, CString& strText, const CString& strMessage, BOOL bResolve,
                            int nSection) {
  if (strText.IsEmpty()) return 0;
  std::unique_ptr<IAStatement> pStatement(CreateStatement());
  if (!pStatement) return 0;
  NormalizeStatementText(strText, FALSE);
  std::vector<CString> tables, aliases;
  CString strSelectList;
  CSqlStatement analysed(m_pConnection, m_pServer);
  analysed.SetConnectionUnit(&UnitOfWork());
  analysed.Analyze(strText, tables, aliases, strSelectList);
  const BOOL bCall = analysed.IsCall();
  const BOOL bSelect = !analysed.IsNotSelect();
  if (bResolve) {
    ResolveControlReferences(nullptr, references, strText, TRUE, bCall);
    if (bCall) ParameterizeLiterals(strText, &references);
  }
  CPanelAttributes* pPanel = GetPanelAttributes();
  if (pPanel && pPanel->m_bStaticPackage && nSection != -1) {
    pStatement->SetPackageCollection(pPanel->m_strPackageCollection);
    pStatement->SetPackageName(pPanel->m_strPackageName);
    pStatement->SetConsistencyToken("3938973228655021");
    pStatement->SetSectionNumber(SHORT(nSection));
    pStatement->SetBoolProperty8(FALSE);
  } else {
    pStatement->SetSqlText(strText);
  }
  if (references.GetSize() > 0) {
    // A reference whose value is no value of its type: the statement does
    // not run with it, and the user is told which.
    INT_PTR nMisfit = -1;
    const BOOL bBound = bCall ? (nMisfit = BindParameterValues(references, pStatement.get(), FALSE)) < 0
                              : BindParameterTexts(references, pStatement.get(), &nMisfit) != 0;
    if (!bBound) {
      CString strName;
      if (nMisfit >= 0) GetControlName(int(GetObjectControlId(GetReferencedObject(references[nMisfit]))), strName);
      EngineMessageBox(nMisfit >= 0 ? IDS_SQL_REFERENCE_NOT_VALUE : IDS_SQL_REFERENCE_NO_VALUE,
                       MB_OK | MB_ICONEXCLAMATION, strName);
      return 0;
    }
  }

  CBusyIndicator busy(m_pConnection, CString());
  CKoltResult run(bSelect ? pStatement->Open() : pStatement->Execute());
  busy.End();
  if (run.IsError()) {
    ReportFailure(run);
    return 0;
  }
  if (run.GetCode() != 0) {
    ReportSqlError(run.Get());
    if (bSelect) CKoltResult(pStatement->Close());
    return 0;
  }
  // A change given an empty key reached no row: it did not do what its
  // message says, and what follows it would stand on it. A change whose
  // condition simply names no row (an order without lines) did its work.
  if (!bSelect && !bCall && ChangesRows(strText) && run.GetRowCount() == 0 &&
      HasEmptyCondition(references, std::as_const(*this).GetEnterNullAs())) {
    EngineMessageBox(IDS_SQL_NO_ROW_CHANGED, MB_OK | MB_ICONINFORMATION);
    return 0;
  }
  UnitOfWork().Wrote();
  // A statement that changed something stays in the unit of work (the
  // message's Cancel leaves it there too, uncommitted).
  if (!bSelect) RecordFormChange(SnapshotFields(FormChange::sql));
  BOOL bCancelled = FALSE;
  if (!strMessage.IsEmpty()) {
    UINT nButtons = MB_OK;
    if (!bSelect && !(m_pServer && m_pServer->GetAutoCommit())) nButtons = MB_OKCANCEL;
    bCancelled = AfxMessageBox(strMessage, nButtons | MB_ICONINFORMATION) == IDCANCEL;
  }
  if (!bSelect && !bCancelled && !EndTransactionIfDue(FALSE, TRUE)) return 0;
  if (bSelect) CKoltResult(pStatement->Close());
  return 1;
}
