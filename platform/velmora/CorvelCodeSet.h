// CCorvelCodeSet: the codes (names) a form's objects hold, for naming new
// objects. Each code it gives is taken at once, so objects named one after
// another (the copies of a selection, a paste) never share a code though
// none of them has joined the form yet; and it keeps, for each stem, the
// largest number the stem carries and the lowest number not yet looked at,
// so that naming ten thousand copies looks at each code once rather than at
// every object for each copy.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "afx/String.h"
#include "velmora/CorvelCode.h"

class CCorvelCodeSet {
public:
  CCorvelCodeSet() = default;

  BOOL IsTaken(const CString& code) const { return m_taken.count(Key(code)) != 0; }
  void Take(const CString& code);

  // strWant itself when it is not empty and free; else the stem with the
  // number after the largest one the stem carries (or the first free one
  // after that). The code given is taken.
  CString TakeAfterLargest(const CString& strWant, const CString& stem);
  // The same, with the lowest number free for the stem.
  CString TakeLowestFree(const CString& strWant, const CString& stem);

private:
  // Codes and stems are compared as the user program finds them: in any case.
  static std::string Key(const CString& code) { return std::string(CorvelCodeKey(code).GetString()); }
  CString TakeFrom(const CString& stem, int& nNext);

  std::unordered_set<std::string> m_taken;
  // Per stem: the largest number a taken code of it carries.
  std::unordered_map<std::string, int> m_largest;
  // Per stem: the numbers below this one are all taken.
  std::unordered_map<std::string, int> m_lowestFree;
};
