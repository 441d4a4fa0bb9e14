// The radio groups of the bind options pages: each option value has one
// button, "unspecified" (-1) first.
#pragma once

#include "ui/Wnd.h"

namespace vyr {

struct CBndRadio {
  int nValue;
  int nId;
};

// Checks the button of nValue and clears the others (none checked for a
// value the group does not offer).
template <size_t N>
void ShowBndRadioGroup(CWnd& page, const CBndRadio (&group)[N], int nValue) {
  for (const CBndRadio& r : group) page.CheckDlgButton(r.nId, r.nValue == nValue ? BST_CHECKED : BST_UNCHECKED);
}

// The group's value: each checked button, in order, sets it, so with
// several checked the last wins; with none nValue stays.
template <size_t N>
void ReadBndRadioGroup(CWnd& page, const CBndRadio (&group)[N], int& nValue) {
  for (const CBndRadio& r : group)
    if (page.IsDlgButtonChecked(r.nId)) nValue = r.nValue;
}

}  // namespace vyr
