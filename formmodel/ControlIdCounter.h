// CControlIdCounter: the control ids a form gives its new descriptors. It
// counts up from one past the largest id the form holds. A form may hold
// the largest int itself (a file can say anything), or the count may reach
// it: then the count cannot go on, and the ids given are the lowest
// positive ones below the largest that no descriptor held when the counter
// last followed the form, in turn. No id given is one the form held then,
// nor one given since.
#pragma once

#include <cstddef>
#include <limits>
#include <vector>

#include "win32/WinTypes.h"

class CControlIdCounter {
public:
  static constexpr LONG kLargest = std::numeric_limits<LONG>::max();

  // Follows the form's ids (any order, repeats; objects without a
  // descriptor left out): the next id is one past the largest, at least 1.
  // bOnlyUp keeps a next id that is already past them.
  void Follow(const std::vector<LONG>& ids, bool bOnlyUp = false);
  // The id Take gives next.
  LONG GetNext() const;
  LONG Take();

private:
  LONG m_nNext = 0;
  // Counting in the free ids: m_nNext is the next one to try.
  bool m_bFree = false;
  // The positive ids the form held when followed, sorted, each once; the
  // largest of them (the ids above it were given by counting).
  std::vector<LONG> m_used;
  LONG m_nLimit = 0;
};
