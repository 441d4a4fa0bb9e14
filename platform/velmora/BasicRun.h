// CBasicRun and CCorvelServer: the expressions of form objects (enable and
// visible conditions, a spinner's minimum and maximum) and the variable
// store they read. An expression holds integer and boolean literals
// (TRUE/FALSE), + - * /, the comparisons = == <> != < <= > >=, parentheses
// and references to other objects by code name, whose values the attached
// server holds. A text that cannot be evaluated (syntax, unknown name,
// division by zero, overflow) gives the expression's fallback value.
#pragma once

#include <string_view>

#include <map>
#include <memory>

#include "afx/String.h"
#include "win32/WinTypes.h"

// One variable: a value with an enable state, found by value id and local
// id, and by the code name of the object it stands for.
struct CCorvelVar {
  long m_lValue = 0;
  BOOL m_bEnable = TRUE;
  CString m_strName;
};

class CCorvelServer {
public:
  // The variable of (valueId, localId), made (value 0, enabled) when new.
  CCorvelVar* GetVar(long lValueId, long lLocalId);
  // The variable named lpszName (ASCII case-insensitive), or null.
  CCorvelVar* FindVar(LPCTSTR lpszName);
  // Names the variable of (valueId, localId) so expressions can refer to it.
  CCorvelVar* SetVarName(long lValueId, long lLocalId, LPCTSTR lpszName);

private:
  std::map<std::pair<long, long>, std::unique_ptr<CCorvelVar>> m_vars;
};

class CBasicRun {
public:
  explicit CBasicRun(long lFallback = 0) : m_lFallback(lFallback) {}
  // The text given from the start (every form object makes two).
  CBasicRun(long lFallback, const char* pszExpr) : m_strExpr(pszExpr), m_lFallback(lFallback) {}

  // Takes a new expression text; nFlags is kept for the callers' settings
  // and does not change evaluation.
  void EqInit(LPCTSTR lpszExpr, int nFlags = 0);
  void EqInit(std::string_view expr, int nFlags = 0);
  // The variable store that resolves names (not owned; null: none).
  void Attach(CCorvelServer* pServer) { m_pServer = pServer; }
  CCorvelServer* GetServer() const { return m_pServer; }

  const CString& GetText() const { return m_strExpr; }
  int GetFlags() const { return m_nFlags; }
  long GetFallback() const { return m_lFallback; }
  void SetFallback(long lFallback) { m_lFallback = lFallback; }

  // The value; the fallback when the text cannot be evaluated.
  long Eval() const;
  // TRUE and the value in *plResult when the text evaluates.
  BOOL TryEval(long* plResult) const;

private:
  CString m_strExpr;
  int m_nFlags = 0;
  long m_lFallback;
  CCorvelServer* m_pServer = nullptr;
};
