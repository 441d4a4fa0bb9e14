// The host-variable collection's members.
#include "kolt/dispatch/KoltHostVariables.h"

#include "kolt/KoltDispatchIds.h"
#include "kolt/dispatch/KoltHostVariable.h"

using namespace koltdisp;

namespace kolt {

// Finds or appends host variables in the statement's own list and wraps them in objects that hold
// the statement and a position. A number is looked up from 0 and, when out of range, is not tried
// as a name. A name is compared without regard to case; unnamed variables are skipped and the
// first of several equal names wins. A missing argument ends in the same error as a failed search.
HRESULT CKoltHostVariables::OnItem(CDispatchCall& c) {
  auto& vars = m_statement->Engine().hostVariables();
  long index = -1;
  if (!c.IsMissingOrEmpty(0)) {
    if (ArgIndex(c, 0, index)) {
      if (index >= 0 && size_t(index) < vars.size())
        return c.ReturnDispatch(new CKoltHostVariable(m_statement.Get(), size_t(index)));
    } else {
      std::string name = ArgText(c, 0);
      for (size_t i = 0; i < vars.size(); ++i)
        if (!vars[i].name.empty() && CString(vars[i].name.c_str()).CompareNoCase(name.c_str()) == 0)
          return c.ReturnDispatch(new CKoltHostVariable(m_statement.Get(), i));
    }
  }
  return ReturnError(c, kErrNoSuchObject,
                     "陳述式只有 " + std::to_string(vars.size()) + " 個主變數：沒有指定的這一個。");
}

HRESULT CKoltHostVariables::OnAdd(CDispatchCall& c) {
  m_statement->Engine().addHostVariable();
  // The size is read after the append, so with three variables before, the new one gets index 3.
  size_t index = m_statement->Engine().hostVariables().size() - 1;
  return c.ReturnDispatch(new CKoltHostVariable(m_statement.Get(), index));
}

const CDispatchTable& CKoltHostVariables::Table() {
  using Id = KoltDispatch::HostVariables;
  static const CDispatchTable table = CDispatchTable::Build<CKoltHostVariables>({
      {KoltDispatch::Error::IsError, DISPATCH_PROPERTYGET, "IsError", &CKoltHostVariables::OnIsError},
      {Id::Count, DISPATCH_PROPERTYGET, "Count", &CKoltHostVariables::OnCount},
      {Id::Item, DISPATCH_METHOD, "Item", &CKoltHostVariables::OnItem, 1},
      {Id::Add, DISPATCH_METHOD, "Add", &CKoltHostVariables::OnAdd},
  });
  return table;
}

}  // namespace kolt
