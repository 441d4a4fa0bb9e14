// Naming new objects against the codes a form holds, in one pass.
#include "velmora/CorvelCodeSet.h"

#include <algorithm>

#include "velmora/CorvelOb.h"

void CCorvelCodeSet::Take(const CString& code) {
  if (!m_taken.insert(Key(code)).second) return;
  CString stem;
  int n = 0;
  if (!CCorvelBaseOb::ParseBaseCode(code, stem, n)) return;
  int& nLargest = m_largest.try_emplace(Key(stem), 0).first->second;
  nLargest = std::max(nLargest, n);
}

CString CCorvelCodeSet::TakeFrom(const CString& stem, int& nNext) {
  // Numbers of at most nine digits read back as numbers: a stem counted
  // past them still gives codes no object holds.
  CString code;
  for (;; ++nNext) {
    code.Format("%s%d", stem.GetString(), nNext);
    if (!IsTaken(code)) break;
  }
  ++nNext;
  Take(code);
  return code;
}

CString CCorvelCodeSet::TakeAfterLargest(const CString& strWant, const CString& stem) {
  if (!strWant.IsEmpty() && !IsTaken(strWant)) {
    Take(strWant);
    return strWant;
  }
  const auto it = m_largest.find(Key(stem));
  int nNext = it == m_largest.end() ? 1 : it->second + 1;
  return TakeFrom(stem, nNext);
}

CString CCorvelCodeSet::TakeLowestFree(const CString& strWant, const CString& stem) {
  if (!strWant.IsEmpty() && !IsTaken(strWant)) {
    Take(strWant);
    return strWant;
  }
  int& nNext = m_lowestFree.try_emplace(Key(stem), 1).first->second;
  return TakeFrom(stem, nNext);
}
