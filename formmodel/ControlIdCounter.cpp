// Control ids for new descriptors, without passing the largest int.
#include "formmodel/ControlIdCounter.h"

#include <algorithm>

void CControlIdCounter::Follow(const std::vector<LONG>& ids, bool bOnlyUp) {
  LONG nMax = 0;
  m_used.clear();
  m_used.reserve(ids.size());
  for (LONG nId : ids) {
    nMax = std::max(nMax, nId);
    if (nId > 0) m_used.push_back(nId);
  }
  std::sort(m_used.begin(), m_used.end());
  m_used.erase(std::unique(m_used.begin(), m_used.end()), m_used.end());
  m_nLimit = nMax;
  if (nMax == kLargest) {
    m_bFree = true;
    m_nNext = 1;
    return;
  }
  if (!(bOnlyUp && !m_bFree && m_nNext > nMax)) m_nNext = nMax + 1;
  m_bFree = false;
}

LONG CControlIdCounter::GetNext() const {
  if (!m_bFree) return m_nNext;
  // The used ids at or after the next one to try, found by halving; a free
  // one follows their run, unless the run reaches the largest id held.
  LONG nId = m_nNext;
  for (auto it = std::lower_bound(m_used.begin(), m_used.end(), nId); it != m_used.end() && *it == nId; ++it) {
    if (nId >= m_nLimit) break;
    ++nId;
  }
  // No id left below the largest: that takes two thousand million
  // descriptors, more than a form can hold; the largest is given again
  // rather than an id past it.
  return nId <= m_nLimit && !std::binary_search(m_used.begin(), m_used.end(), nId) ? nId : kLargest;
}

LONG CControlIdCounter::Take() {
  const LONG nId = GetNext();
  if (m_bFree) {
    if (nId != kLargest) m_nNext = nId + 1;
  } else if (nId == kLargest) {
    // Given once; the ids after it are the free ones below.
    m_bFree = true;
    m_nNext = 1;
  } else {
    ++m_nNext;
  }
  return nId;
}
