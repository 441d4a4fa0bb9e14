// Which statements write a list's or grid's rows: a list view or grid of a
// form bound to its static package carries, in its static block, the
// sections of its own insert, searched delete and searched update; with
// them its row changes run those sections instead of SQL the program
// builds. Their markers run over the table's columns in the table's order:
// the insert gives each column the object shows (every column, in a
// package bound before: CPanelAttributes::SectionsAsUsed), the searched
// statements compare each of them with a value and its NULL indicator.
#pragma once

#include "win32/WinTypes.h"

class CCorvelOb;
class CPanelAttributes;

struct CBoundRowSections {
  int nInsert = -1;
  int nDelete = -1;
  int nUpdate = -1;
};

// TRUE when the object (a list view or grid) writes its rows through the
// form's bound package: the panel is bound and the object's static block
// is set. The sections are -1 where the block has none.
BOOL GetBoundRowSections(const CCorvelOb* pOb, const CPanelAttributes* pPanel, CBoundRowSections& sections);
