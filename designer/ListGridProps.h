// The property items the list, grid and LOB image objects offer: ids (the
// string ids of the property names), choice items over their settings, and
// the type caption from the string table.
#pragma once

#include <initializer_list>
#include <utility>

#include "afx/Array.h"
#include "velmora/CorvelOb.h"

namespace vyr {

enum : UINT {
  kPropListStyle = 30000,
  kPropShowIcon = 30010,
  kPropIconView = 30020,
  kPropShowGrid = 30030,
  kPropShowColumnHeaders = 30035,
  kPropShowRowHeaders = 30036,
  kPropShowCheckBoxes = 30040,
  kPropMouseTrack = 30050,
  kPropAllowEditTable = 30060,
  kPropGridColor = 30062,
  kPropFileName = 30082,
  kPropFileNameCaption = 30081,
};

// A choice over a 32-bit setting, its elements in the order given.
CPropOb* NewChoice(UINT nID, int* pField, std::initializer_list<std::pair<UINT, LONG>> elems);
// "0 - 否" / "1 - 是" over a flag.
CPropOb* NewYesNo(UINT nID, BOOL* pField);

// Appends nID when the object builds an item for it.
void AppendIfOffered(CCorvelBaseOb& ob, CUIntArray& ids, UINT nID);

// The first line of string nID ("ListCtrl\nListCtrl"), or the fallback.
CString BaseCodeOf(UINT nID, LPCTSTR lpszFallback);

}  // namespace vyr
