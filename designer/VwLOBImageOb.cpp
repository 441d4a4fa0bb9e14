// The designer's LOB image object.
#include "designer/VwLOBImageOb.h"

#include "designer/ListGridProps.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/LOBImageCtrl.h"
#include "designer/VwPropItems.h"
#include "win32/Win32.h"

namespace vyr {

// The user program reads LOB image objects with schema 0.
IMPLEMENT_SERIAL(CVwLOBImageOb, CLOBImageRt, 0)
CVwLOBImageOb::CVwLOBImageOb() : CVwCtrlHolder(RUNTIME_CLASS(CLOBImageCtrl)) {}
CCorvelOb* CVwLOBImageOb::Duplicate() const { return DuplicateByArchive(*this); }

void CVwLOBImageOb::Serialize(CArchive& ar) {
  SerializeCtrl(ar);
  SerializeLOBImageData(ar, *this, m_strFileName);
  SerializeLibrary(ar);
}

void CVwLOBImageOb::OnUpdate(int nHint, LPARAM lParam) {
  CLOBImageRt::OnUpdate(nHint, lParam);
  if (m_strFileName.IsEmpty()) return;
  // A name written with a drive letter is taken as it stands.
  char szDrive[_MAX_DRIVE] = "";
  _splitpath(m_strFileName, szDrive, nullptr, nullptr, nullptr);
  if (szDrive[0]) return;
  char szFull[MAX_PATH];
  LPSTR pszPart = nullptr;
  const DWORD n = ::SearchPathA(nullptr, m_strFileName, nullptr, MAX_PATH, szFull, &pszPart);
  if (n > 0 && n < MAX_PATH) m_strFileName = szFull;
}

CPropOb* CVwLOBImageOb::GetPropByID(UINT nID, BOOL bCreate) {
  // The item is asked for as 30082 and named 30081; the property dialog
  // keys its rows by the name, so both ids give it and the list offers the
  // name.
  if (nID == kPropFileName || nID == kPropFileNameCaption) {
    auto* p = new CVwPropFile(kPropFileNameCaption, 26654, &m_strFileName);
    p->m_strCur = p->m_strSaved = m_strFileName;
    return p;
  }
  return CVwAnchoredOb<CLOBImageRt>::GetPropByID(nID, bCreate);
}

void CVwLOBImageOb::GetPropList(CUIntArray& ids, BOOL bAll) {
  CVwAnchoredOb<CLOBImageRt>::GetPropList(ids, bAll);
  AppendIfOffered(*this, ids, kPropFileNameCaption);
}

}  // namespace vyr
