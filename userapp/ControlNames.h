// A form view's controls by the names that links, formulas, refresh lists
// and actions give them. The user program finds a control by its name in
// upper case among the bound controls, in their order: where a form holds
// two names that differ only in the case of their letters (an older form;
// the designer refuses such a pair now), the first is the one every lookup
// finds and the other is found by none.
#pragma once

#include <string>
#include <unordered_map>

#include "afx/String.h"

class CCorvelOb;
class COrlundView;

class CControlNames {
public:
  // An index of the view's bound controls, for many lookups in one pass.
  explicit CControlNames(COrlundView& view);

  CCorvelOb* Find(const CString& strName) const;

  // One lookup, without an index.
  static CCorvelOb* FindIn(COrlundView& view, const CString& strName);

private:
  std::unordered_map<std::string, CCorvelOb*> m_byKey;
};
