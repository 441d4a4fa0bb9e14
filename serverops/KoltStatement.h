// CKoltStatement: one statement of a connection or of a package. Callers
// set its text, package names, section and cursor options with the
// IAStatement setters on m_dispatch. Prepare, execute, close and the
// result-column request show the component's text themselves when they
// fail; open, fetch and the host-variable creator leave it in m_error.
#pragma once

#include "foundations/KoltWrappers.h"
#include "serverops/KoltErrorInfo.h"

class CKoltDispatch;
class CKoltHostVariable;

class CKoltStatement {
public:
  CKoltStatement() = default;
  // Takes over the reference.
  explicit CKoltStatement(LPDISPATCH lpDispatch) : m_dispatch(lpDispatch, TRUE) {}
  CKoltStatement(const CKoltStatement&) = delete;
  CKoltStatement& operator=(const CKoltStatement&) = delete;
  virtual ~CKoltStatement();

  BOOL Prepare();
  BOOL Execute();
  BOOL Close();
  // Opens the cursor; a failure is left to the caller (no box).
  BOOL Open();
  // The next row (count -1) as a new record the caller deletes, or nothing:
  // at the end of the data (m_bEndOfData set, m_error the status message or
  // empty) or on a failure (m_bEndOfData clear, the text in m_error).
  CKoltDispatch* Fetch(long nCount);
  // The result columns as a new collection the caller deletes; nothing
  // after a failure (an error object's text is also shown).
  IAColumns* GetColumns();
  // A new host variable of the statement; the caller deletes the wrapper,
  // the variable stays with the statement.
  CKoltHostVariable* AddHostVariable();

  IAStatement m_dispatch;
  BOOL m_bEndOfData = FALSE;
  CKoltErrorInfo m_error;
  CKoltDispatch* m_pHostVariables = nullptr;
};
