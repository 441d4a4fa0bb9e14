// The design view's selection: a list in selection order and a set beside it.
#include "velmora/CorvelSelection.h"

#include <algorithm>
#include <utility>

size_t CCorvelSelection::IndexOf(const CCorvelOb* pOb) const {
  // The set answers for null and unselected objects, so only a selected one costs a walk of the
  // list.
  if (!Contains(pOb)) return m_list.size();
  return size_t(std::find(m_list.begin(), m_list.end(), pOb) - m_list.begin());
}

void CCorvelSelection::clear() {
  m_list.clear();
  m_set.clear();
}

bool CCorvelSelection::Add(CCorvelOb* pOb) {
  // The set's insert both tests and records, so a null or repeated object never reaches the list.
  if (!pOb || !m_set.insert(pOb).second) return false;
  m_list.push_back(pOb);
  return true;
}

bool CCorvelSelection::Remove(const CCorvelOb* pOb) {
  if (!pOb || !m_set.erase(pOb)) return false;
  const auto it = std::find(m_list.rbegin(), m_list.rend(), pOb);
  // A reverse iterator's base() lies one element past it, hence next: for the last of three
  // objects, it.base() is index 3 and next(it).base() index 2.
  if (it != m_list.rend()) m_list.erase(std::next(it).base());
  return true;
}

void CCorvelSelection::Assign(const List& obs) {
  // Empties the list before obs is read, so obs must not be this selection's own list.
  clear();
  m_list.reserve(obs.size());
  m_set.reserve(obs.size());
  for (CCorvelOb* pOb : obs) Add(pOb);
}

bool CCorvelSelection::MakePrimary(const CCorvelOb* pOb) {
  // Contains comes first: front() needs a list that is not empty.
  if (!Contains(pOb) || m_list.front() == pOb) return false;
  // Only two places change: A B C with C made primary becomes C B A.
  std::iter_swap(m_list.begin(), std::find(m_list.begin(), m_list.end(), pOb));
  return true;
}

bool CCorvelSelection::SetMatchesList() const {
  if (m_set.size() != m_list.size()) return false;
  return std::all_of(m_list.begin(), m_list.end(), [&](const CCorvelOb* p) { return m_set.count(p) != 0; });
}
