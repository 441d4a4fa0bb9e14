// Look-ups of rule values through the database component, and value
// comparison.
#include "runtime/RuleLookup.h"

#include <charconv>
#include <memory>
#include <vector>

#include "afx/Exception.h"
#include "afx/MsgBox.h"
#include "foundations/KoltErrors.h"
#include "foundations/KoltWrappers.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleOb.h"
#include "formmodel/RuleView.h"
#include "formmodel/SelectValues.h"
#include "formmodel/Table.h"

namespace {

class CBusyScope {
public:
  CBusyScope(IRuleView* pView, IAConnection& connection) : m_pView(pView), m_connection(connection) {
    if (m_pView) m_pView->BeginBusy(m_connection);
  }
  ~CBusyScope() {
    if (m_pView) m_pView->EndBusy(m_connection);
  }
  CBusyScope(const CBusyScope&) = delete;
  CBusyScope& operator=(const CBusyScope&) = delete;

private:
  IRuleView* m_pView;
  IAConnection& m_connection;
};

// Deletes the reference objects the view made.
class CReferences {
public:
  ~CReferences() {
    for (CObject* p : m_refs) delete p;
  }
  CObArray m_refs;
};

void ReleaseResult(LPDISPATCH p) {
  if (p) p->Release();
}

BOOL IsCallStatement(const CString& strSql) {
  CString s(strSql);
  s.TrimLeft();
  if (s.GetLength() < 4 || s.Left(4).CompareNoCase("CALL") != 0) return FALSE;
  return s.GetLength() == 4 || s[4] == ' ' || s[4] == '\t' || s[4] == '\r' || s[4] == '\n' || s[4] == '(';
}

template <class T>
int Cmp(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

BOOL CRuleLookup::BuildDistinctSelect(const CRuleOb& rule, const CStringArray& expressions, CString& strSql,
                                      IRuleView* pView) {
  strSql.Empty();
  const CPanelAttributes* pPanel = rule.GetPanel();
  const CTable* pTable = pPanel ? pPanel->GetPrimaryTable() : nullptr;
  if (expressions.IsEmpty() || !pTable) return FALSE;
  CString strList;
  for (INT_PTR i = 0; i < expressions.GetSize(); ++i) {
    if (i) strList += ",";
    strList += expressions[i];
  }
  strSql = "SELECT DISTINCT " + strList + " FROM " + rule.GetSqlTableName(*pTable, pView);
  return TRUE;
}

CString CRuleLookup::VariantText(const VARIANT& value) { return SelectedValueText(value); }

BOOL CRuleLookup::Run(IAConnection& connection, const CString& strSql, CStringArray& values, const CRuleOb* pRule,
                      IRuleView* pView, CString& strFailure, BOOL bFirstColumnOnly) {
  strFailure.Empty();
  CBusyScope busy(pView, connection);
  CReferences refs;
  std::unique_ptr<IAStatements> statements;
  std::unique_ptr<IAStatement> statement;
  bool bOpen = false;
  auto close = [&]() {
    if (!bOpen) return;
    bOpen = false;
    ReleaseResult(statement->Close());
  };
  try {
    statements.reset(connection.GetStatementsChecked());
    statement.reset(statements->AddChecked());
    CString strText(strSql);
    const BOOL bCall = IsCallStatement(strText);
    const BOOL bRefs = pView && pView->ResolveControlReferences(strText, bCall, refs.m_refs);
    // A bound section runs from the package of the rule's own form.
    const CPanelAttributes* pPanel = pRule ? pRule->GetPanel() : nullptr;
    if (pRule && pRule->IsStaticStatement() && pPanel && !pPanel->m_strPackageName.IsEmpty()) {
      statement->SetPackageCollection(pPanel->m_strPackageCollection);
      statement->SetPackageName(pPanel->m_strPackageName);
      statement->SetConsistencyToken(kProductConsistencyToken);
      statement->SetSectionNumber(SHORT(pRule->GetSection()));
      statement->SetBoolProperty8(FALSE);
    } else {
      statement->SetSqlText(strText);
    }
    // A rule looks up values as the user types: the form's text may only read.
    statement->SetReadsOnly(TRUE);
    if (bRefs) pView->BindControlReferences(*statement, refs.m_refs, bCall);

    std::unique_ptr<IASqlStatus> status(bCall ? statement->ExecuteChecked() : statement->OpenChecked());
    if (status && status->GetSqlCode() < 0) {
      strFailure = status->GetMessageText();
      return FALSE;
    }
    status.reset();
    std::unique_ptr<IAColumns> columns(statement->GetColumnsChecked());
    const SHORT nColumns = columns ? columns->GetCount() : 0;
    columns.reset();
    // A CALL without a result set has nothing to fetch.
    if (bCall && nColumns <= 0) return TRUE;
    bOpen = true;
    const SHORT nTake = bFirstColumnOnly ? SHORT(nColumns > 0 ? 1 : 0) : nColumns;
    CStringArray fetched;
    std::vector<COleVariant> row;
    for (;;) {
      std::unique_ptr<IASqlStatus> fetch(statement->FetchNextWithMessage());
      // The fetch showed the component's error itself.
      if (!fetch) {
        close();
        return FALSE;
      }
      const LONG nCode = fetch->GetSqlCode();
      if (nCode == 100) break;
      if (nCode < 0) {
        strFailure = fetch->GetMessageText();
        close();
        return FALSE;
      }
      if (nTake <= 1) {
        if (nTake == 1) fetched.Add(VariantText(statement->GetValueChecked(0)));
        continue;
      }
      // Every value of the row: one call for the row, not one per value.
      statement->GetRowValuesChecked(row);
      for (SHORT i = 0; i < nTake; ++i)
        fetched.Add(VariantText(size_t(i) < row.size() ? row[size_t(i)] : statement->GetValueChecked(i)));
    }
    bOpen = false;
    std::unique_ptr<IASqlStatus>(statement->CloseChecked());
    values.Append(fetched);
    return TRUE;
  } catch (IAError* pError) {
    std::unique_ptr<IAError> error(pError);
    try {
      close();
      // A lost connection took the form's unit of work with it: its owner
      // finds that out at its next look, and says what was lost.
      strFailure = error->GetDescription();
    } catch (CException* e) {
      e->Delete();
    }
    return FALSE;
  } catch (CException* e) {
    strFailure = e->GetErrorMessage();
    e->Delete();
    try {
      close();
    } catch (CException* e2) {
      e2->Delete();
    }
    return FALSE;
  }
}

BOOL CRuleLookup::RunAndReport(IAConnection* pConnection, const CString& strSql, CStringArray& values,
                               const CRuleOb* pRule, IRuleView* pView, BOOL bFirstColumnOnly) {
  if (!pConnection) return FALSE;
  CString strFailure;
  if (Run(*pConnection, strSql, values, pRule, pView, strFailure, bFirstColumnOnly)) return TRUE;
  if (!strFailure.IsEmpty()) AfxMessageBox(strFailure, MB_OK);
  return FALSE;
}

void CRuleLookup::PadToSameLength(CString& a, CString& b) {
  const int n = a.GetLength() > b.GetLength() ? a.GetLength() : b.GetLength();
  if (a.GetLength() < n) a += CString(' ', n - a.GetLength());
  if (b.GetLength() < n) b += CString(' ', n - b.GetLength());
}

int CompareVariants(const VARIANT& a, const VARIANT& b) {
  switch (a.vt) {
  case VT_I2:
  case VT_BOOL:
    return Cmp(a.iVal, b.iVal);
  case VT_I4:
  case VT_INT:
    return Cmp(LONG(a.lVal), LONG(b.lVal));
  case VT_I8:
    return Cmp(a.llVal, b.llVal);
  case VT_R4:
    return Cmp(a.fltVal, b.fltVal);
  case VT_R8:
  case VT_DATE:
    return Cmp(a.dblVal, b.dblVal);
  case VT_I1:
    return Cmp(a.cVal, b.cVal);
  case VT_UI1:
    return Cmp(a.bVal, b.bVal);
  case VT_UI2:
    return Cmp(a.uiVal, b.uiVal);
  case VT_UI4:
  case VT_UINT:
    return Cmp(a.ulVal, b.ulVal);
  case VT_UI8:
    return Cmp(a.ullVal, b.ullVal);
  case VT_BSTR: {
    // UTF-8 byte order is code-point order.
    const int c = CRuleLookup::VariantText(a).str().compare(CRuleLookup::VariantText(b).str());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  default:
    return 0;
  }
}

int CompareDecimalTexts(const CString& a, const CString& b) {
  if (a.FindOneOf("eE") >= 0 || b.FindOneOf("eE") >= 0) {
    double x = 0, y = 0;
    std::from_chars(a.GetString(), a.GetString() + a.GetLength(), x);
    std::from_chars(b.GetString(), b.GetString() + b.GetLength(), y);
    return Cmp(x, y);
  }
  struct Parts {
    bool bNegative = false;
    std::string whole, fraction;
  };
  auto split = [](const CString& s) {
    Parts p;
    std::string t = s.str();
    size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) p.bNegative = t[i++] == '-';
    size_t nDot = t.find('.', i);
    p.whole = t.substr(i, nDot == std::string::npos ? std::string::npos : nDot - i);
    p.fraction = nDot == std::string::npos ? std::string() : t.substr(nDot + 1);
    p.whole.erase(0, p.whole.find_first_not_of('0') == std::string::npos ? p.whole.size()
                                                                           : p.whole.find_first_not_of('0'));
    while (!p.fraction.empty() && p.fraction.back() == '0') p.fraction.pop_back();
    if (p.whole.empty() && p.fraction.empty()) p.bNegative = false;
    return p;
  };
  const Parts x = split(a), y = split(b);
  if (x.bNegative != y.bNegative) return x.bNegative ? -1 : 1;
  int c = Cmp(x.whole.size(), y.whole.size());
  if (c == 0) c = Cmp(x.whole, y.whole);
  if (c == 0) c = Cmp(x.fraction, y.fraction);
  return x.bNegative ? -c : c;
}
