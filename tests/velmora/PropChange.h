// Test helpers around property items: a value text an item takes that
// differs from its own, for every item kind, so a table of objects can
// change each of their properties in turn.
#pragma once

#include <cstdlib>
#include <string>

#include "afx/String.h"
#include "velmora/ExtLF.h"
#include "velmora/PropOb.h"

namespace proptest {

// A value pItem accepts other than its current one; empty when the item
// offers no other (a choice of one, a read-only item). lpszFile: an
// existing picture file for file items.
inline CString OtherValue(const CPropOb& item, LPCTSTR lpszFile) {
  if (item.IsReadOnly()) return CString();
  const CString cur = item.GetValueText();
  auto valid = [&](const CString& s) { return s != cur && item.IsValidText(s) ? s : CString(); };
  switch (item.GetKind()) {
    case CPropOb::kindCombo: {
      const auto& choice = dynamic_cast<const CPropCombo&>(item);
      for (INT_PTR i = 0; i < choice.GetElemCount(); ++i) {
        CString s;
        s.Format("%ld", long(choice.GetElemValue(i)));
        if (s != cur) return valid(s);
      }
      return CString();
    }
    case CPropOb::kindNumber: {
      const long n = std::strtol(cur, nullptr, 10);
      CString up, down;
      up.Format("%ld", n + 3);
      down.Format("%ld", n - 3);
      return item.IsValidText(up) ? up : valid(down);
    }
    case CPropOb::kindColor: {
      COLORREF cr = 0;
      CPropColor::Parse(cur, &cr);
      return valid(CPropColor::Format(cr ^ 0x00204060));
    }
    case CPropOb::kindFont: {
      LOGFONT lf;
      if (!CExtLF::Str2Lf(cur, &lf)) lf = CExtLF().GetLogFont();
      lf.lfHeight = lf.lfHeight == -21 ? -15 : -21;
      lf.lfItalic = lf.lfItalic ? 0 : 1;
      return valid(CExtLF::Lf2Str(lf));
    }
    case CPropOb::kindFile: return valid(lpszFile);
    case CPropOb::kindBasic: return valid(cur == "1" ? CString("1+1") : CString("1"));
    default: return valid(cur + "X");
  }
}

}  // namespace proptest
