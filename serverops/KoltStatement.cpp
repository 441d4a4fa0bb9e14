// The statement wrapper: the status-tested operations, fetching rows, the
// result columns and host variables.
#include "serverops/KoltStatement.h"

#include <memory>
#include <new>

#include "afx/MsgBox.h"
#include "com/OleVariant.h"
#include "serverops/KoltCalls.h"
#include "serverops/KoltDispatch.h"
#include "serverops/KoltHostVariable.h"

// Runs one statement through the component and turns its answers into return values, m_error and
// m_bEndOfData. Prepare, Execute, Close and Open go through KoltStatusStep, whose second argument
// is FALSE for Open alone, the one that shows no box. Fetch sorts each answer into a row, the end
// of the data or a failure. The host-variable collection is made on first need and deleted with
// the statement.
CKoltStatement::~CKoltStatement() { delete m_pHostVariables; }

BOOL CKoltStatement::Prepare() {
  return KoltStatusStep(m_error, TRUE, [this] { return m_dispatch.Prepare(); });
}

BOOL CKoltStatement::Execute() {
  return KoltStatusStep(m_error, TRUE, [this] { return m_dispatch.Execute(); });
}

BOOL CKoltStatement::Close() {
  return KoltStatusStep(m_error, TRUE, [this] { return m_dispatch.Close(); });
}

BOOL CKoltStatement::Open() {
  return KoltStatusStep(m_error, FALSE, [this] { return m_dispatch.Open(); });
}

CKoltDispatch* CKoltStatement::Fetch(long nCount) {
  m_bEndOfData = FALSE;
  try {
    // The driver owns the returned reference (TRUE) and releases it on every path; the IAError and
    // IASqlStatus views below only borrow it (FALSE).
    COleDispatchDriver result(m_dispatch.Fetch(COleVariant(LONG(nCount))), TRUE);
    if (IAError(result.m_lpDispatch, FALSE).GetIsError()) {
      m_error.SetFromErrorObject(result.m_lpDispatch);
      return nullptr;
    }
    IASqlStatus status(result.m_lpDispatch, FALSE);
    const LONG nSqlCode = status.GetSqlCode();
    if (nSqlCode == 0) {
      COleVariant row = m_dispatch.GetValue(COleVariant());
      if (row.vt != VT_DISPATCH || !row.pdispVal) return nullptr;
      LPDISPATCH lpRow = row.pdispVal;
      // The row's reference moves to the wrapper: emptying the variant keeps its destructor from
      // releasing it as well.
      row.pdispVal = nullptr;
      row.vt = VT_EMPTY;
      return KoltWrapResult<CKoltDispatch>(lpRow, m_error);
    }
    // Drops the text of an earlier error, which would otherwise stay when the status brings no
    // message.
    if (nSqlCode == KoltDispatch::kSqlCodeNoMoreRows) m_error.m_strError.Empty();
    COleVariant message = status.GetMessageVariant();
    if (message.vt == VT_BSTR) m_error.m_strError = AfxBstrToString(message.bstrVal);
    if (nSqlCode == KoltDispatch::kSqlCodeNoMoreRows) m_bEndOfData = TRUE;
    return nullptr;
  } catch (CException* e) {
    m_error.SetFromException(e);
    e->Delete();
    return nullptr;
  }
}

IAColumns* CKoltStatement::GetColumns() {
  try {
    std::unique_ptr<IAColumns> pColumns(new (std::nothrow) IAColumns);
    if (!pColumns) return nullptr;
    pColumns->AttachDispatch(m_dispatch.GetColumns(), TRUE);
    if (IAError(pColumns->m_lpDispatch, FALSE).GetIsError()) {
      m_error.SetFromErrorObject(pColumns->m_lpDispatch);
      pColumns.reset();
      AfxMessageBox(m_error.m_strError, MB_OK);
      return nullptr;
    }
    return pColumns.release();
  } catch (CException* e) {
    m_error.SetFromException(e);
    e->Delete();
    return nullptr;
  }
}

CKoltHostVariable* CKoltStatement::AddHostVariable() {
  if (!m_pHostVariables) {
    m_pHostVariables = KoltWrapResult<CKoltDispatch>(m_dispatch.HostVariables(COleVariant()), m_error);
    if (!m_pHostVariables) return nullptr;
  }
  // A borrowed view; m_pHostVariables keeps the reference.
  IAHostVariables variables(m_pHostVariables->m_dispatch.m_lpDispatch, FALSE);
  return KoltWrapResult<CKoltHostVariable>(variables.Add(), m_error);
}
