#include "userapp/ControlNames.h"

#include "foundations/VyrColumn.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelCode.h"

CControlNames::CControlNames(COrlundView& view) {
  const INT_PTR nCount = view.GetBoundColumnCount();
  m_byKey.reserve(size_t(nCount));
  for (INT_PTR i = 0; i < nCount; ++i)
    if (CCorvelOb* pOb = view.GetObjectByCtrlId(view.GetBoundColumn(i)->GetObjectId()))
      m_byKey.try_emplace(std::string(CorvelCodeKey(pOb->GetCode()).GetString()), pOb);
}

CCorvelOb* CControlNames::Find(const CString& strName) const {
  const auto found = m_byKey.find(std::string(CorvelCodeKey(strName).GetString()));
  return found == m_byKey.end() ? nullptr : found->second;
}

CCorvelOb* CControlNames::FindIn(COrlundView& view, const CString& strName) {
  const CString strWanted = CorvelCodeKey(strName);
  for (INT_PTR i = 0; i < view.GetBoundColumnCount(); ++i) {
    CCorvelOb* pOb = view.GetObjectByCtrlId(view.GetBoundColumn(i)->GetObjectId());
    if (pOb && CorvelCodeKey(pOb->GetCode()) == strWanted) return pOb;
  }
  return nullptr;
}
