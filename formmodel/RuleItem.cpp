// The check entry of every rule-tree node and the bookkeeping of pending
// search texts across one whole check.
#include "formmodel/RuleItem.h"

#include <utility>
#include <vector>

#include "formmodel/RuleView.h"

IMPLEMENT_DYNAMIC(CRuleItem, CObject)

namespace {

struct CheckSession {
  int nDepth = 0;
  std::vector<std::pair<IRuleView*, int>> used;
};

thread_local CheckSession t_session;

// Opens a check; the outermost one clears the search texts it used.
class CSessionScope {
public:
  CSessionScope() { ++t_session.nDepth; }
  ~CSessionScope() {
    if (--t_session.nDepth > 0) return;
    std::vector<std::pair<IRuleView*, int>> used;
    used.swap(t_session.used);
    for (auto& [pView, nId] : used) pView->SetSearchText(nId, CString());
  }
  CSessionScope(const CSessionScope&) = delete;
  CSessionScope& operator=(const CSessionScope&) = delete;
};

}  // namespace

BOOL CRuleItem::Check(int nEvent, IRuleView* pView, IAConnection* pConnection, CObArray* pFailures,
                      VARIANT* pValue) {
  CSessionScope scope;
  if (pValue) VariantClear(pValue);
  CRuleCheck check;
  check.nEvent = nEvent;
  check.pView = pView;
  check.pConnection = pConnection;
  check.pValue = pValue;
  CObArray local;
  return OnCheck(check, pFailures ? *pFailures : local);
}

void CRuleItem::UseSearchText(IRuleView* pView, int nControlId) {
  if (!pView) return;
  for (const auto& entry : t_session.used)
    if (entry.first == pView && entry.second == nControlId) return;
  if (t_session.nDepth > 0)
    t_session.used.emplace_back(pView, nControlId);
  else
    pView->SetSearchText(nControlId, CString());
}
