// Property items of the list, grid and LOB image objects.
#include "designer/ListGridProps.h"

#include <memory>

#include "designer/VwPropItems.h"

namespace vyr {

CPropOb* NewChoice(UINT nID, int* pField, std::initializer_list<std::pair<UINT, LONG>> elems) {
  static_assert(sizeof(int) == sizeof(LONG), "settings are edited as 32-bit fields");
  auto* p = new CVwPropCombo(nID, reinterpret_cast<LONG*>(pField));
  for (const auto& [nString, lValue] : elems) p->AddElem(nString, lValue);
  return p;
}

CPropOb* NewYesNo(UINT nID, BOOL* pField) { return NewChoice(nID, pField, {{27146, 0}, {27147, 1}}); }

void AppendIfOffered(CCorvelBaseOb& ob, CUIntArray& ids, UINT nID) {
  // The item is built only to see whether GetPropByID returns null, as the list control does for
  // AllowEditTable without a SELECT source, and is deleted on return.
  std::unique_ptr<CPropOb> p(ob.GetPropByID(nID, TRUE));
  if (p) ids.Add(nID);
}

CString BaseCodeOf(UINT nID, LPCTSTR lpszFallback) {
  CString s;
  // A missing string gives the fallback; one without a newline is returned whole, so "A\nB" gives
  // "A" and "A" stays "A".
  if (!s.LoadString(nID)) return lpszFallback;
  const int n = s.Find('\n');
  return n >= 0 ? s.Left(n) : s;
}

}  // namespace vyr
