// The texts the page tests compare: an array's, a list box's items, a
// string of the program's resources.
#pragma once

#include <string>
#include <vector>

#include "afx/Array.h"
#include "ui/ListBox.h"

namespace pagetexts {

using Strings = std::vector<std::string>;

inline Strings Texts(const CStringArray& a) {
  Strings out;
  for (const CString& s : a) out.push_back(s.GetString());
  return out;
}

inline Strings Items(const CListBox& list) {
  Strings out;
  for (int i = 0; i < list.GetCount(); ++i) {
    CString s;
    list.GetText(i, s);
    out.push_back(s.GetString());
  }
  return out;
}

inline std::string Loaded(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s.GetString();
}

}  // namespace pagetexts
