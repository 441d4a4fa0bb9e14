// Property items of the list, grid and LOB image objects.
#include "designer/ListGridProps.h"

#include <cstdlib>
#include <memory>

namespace vyr {

CPropOb* NewChoice(UINT nID, int* pField, std::initializer_list<std::pair<UINT, LONG>> elems) {
  static_assert(sizeof(int) == sizeof(LONG), "settings are edited as 32-bit fields");
  auto* p = new CPropCombo(nID, reinterpret_cast<LONG*>(pField));
  for (const auto& [nString, lValue] : elems) p->AddElem(nString, lValue);
  p->m_lCur = p->m_lSaved = LONG(*pField);
  p->m_strSaved = p->GetValueText();
  p->m_strCur = p->m_strSaved;
  return p;
}

CPropOb* NewYesNo(UINT nID, BOOL* pField) { return NewChoice(nID, pField, {{27146, 0}, {27147, 1}}); }

CPropColor::CPropColor(UINT nNameID, COLORREF* pField, UINT nCaptionID, UINT nCtrlID)
    : CPropOb(nNameID, kindText, nCtrlID), m_pField(pField), m_nCaptionID(nCaptionID) {
  m_strCur.Format("%u", unsigned(*pField));
  m_strSaved = m_strCur;
}

void CPropColor::Apply() {
  char* pEnd = nullptr;
  const unsigned long n = std::strtoul(m_strCur, &pEnd, 10);
  // Text that is no colour leaves the colour as it was.
  if (pEnd && *pEnd == '\0' && !m_strCur.IsEmpty() && n <= 0xFFFFFFu) *m_pField = COLORREF(n);
}

void AppendIfOffered(CCorvelBaseOb& ob, CUIntArray& ids, UINT nID) {
  std::unique_ptr<CPropOb> p(ob.GetPropByID(nID, TRUE));
  if (p) ids.Add(nID);
}

CString BaseCodeOf(UINT nID, LPCTSTR lpszFallback) {
  CString s;
  if (!s.LoadString(nID)) return lpszFallback;
  const int n = s.Find('\n');
  return n >= 0 ? s.Left(n) : s;
}

}  // namespace vyr
