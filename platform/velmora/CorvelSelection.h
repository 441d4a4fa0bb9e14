// CCorvelSelection: the design view's selected objects in the order they
// were selected (the first is the primary object), with a set beside the
// list. Asking whether an object is selected costs the same for one object
// as for every object of a large form: the layout bar asks it of each
// object at every idle update, and the rubber band and copies of objects
// for each object they look at.
#pragma once

#include <cstddef>
#include <unordered_set>
#include <vector>

class CCorvelOb;

class CCorvelSelection {
public:
  using List = std::vector<CCorvelOb*>;
  using const_iterator = List::const_iterator;

  const_iterator begin() const { return m_list.begin(); }
  const_iterator end() const { return m_list.end(); }
  size_t size() const { return m_list.size(); }
  bool empty() const { return m_list.empty(); }
  CCorvelOb* front() const { return m_list.front(); }
  CCorvelOb* operator[](size_t i) const { return m_list[i]; }
  operator const List&() const { return m_list; }

  bool Contains(const CCorvelOb* pOb) const { return pOb && m_set.count(pOb) != 0; }
  // The object's place in the selection, or size() when it is not selected.
  size_t IndexOf(const CCorvelOb* pOb) const;

  void clear();
  // Adds pOb at the end; false (nothing changes) when it is already there.
  bool Add(CCorvelOb* pOb);
  // Drops pOb; false when it was not selected. The list is searched from
  // its end, where deleting a selection from the last object to the first
  // finds each one at once.
  bool Remove(const CCorvelOb* pOb);
  // The objects of obs, each once, where it first comes.
  void Assign(const List& obs);
  // The selected pOb changes places with the primary object.
  bool MakePrimary(const CCorvelOb* pOb);

  // The list itself, for consistency tests that damage it on purpose; the
  // set is not told.
  List& RawList() { return m_list; }
  // Whether the set holds exactly the listed objects.
  bool SetMatchesList() const;

private:
  List m_list;
  std::unordered_set<const CCorvelOb*> m_set;
};
