// The actions a new form can get command buttons for, as both programs'
// wizards offer them: the row's description, the user program's command id
// of the action (also the string id of its caption) and whether the row
// starts checked. Each program's string table holds the texts.
#pragma once

#include "win32/WinTypes.h"

struct CFormActionRow {
  UINT nDescription;
  UINT nAction;
  bool bChecked;
};

inline constexpr CFormActionRow kFormActionRows[] = {
    {33017, 32934, true},  {33014, 32835, true},  {33068, 33076, false}, {33013, 32818, true},
    {33018, 32949, true},  {33010, 32792, true},  {33008, 32779, true},  {33016, 32857, false},
    {33015, 32845, false}, {33009, 32780, true},  {33012, 32815, false}, {33011, 32807, false},
};
