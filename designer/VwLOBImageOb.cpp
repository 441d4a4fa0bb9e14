// The designer's LOB image object.
#include "designer/VwLOBImageOb.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "designer/ListGridProps.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/LOBImageCtrl.h"
#include "designer/VwPropItems.h"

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

CString SearchFilePath(const CString& strName) {
  if (strName.IsEmpty() || strName[0] == '/') return CString();
  auto found = [](const CString& strPath) {
    struct stat st{};
    char full[PATH_MAX];
    if (::stat(strPath, &st) != 0 || !S_ISREG(st.st_mode) || !::realpath(strPath, full)) return CString();
    return CString(full);
  };
  CString strFull = found(strName);
  if (!strFull.IsEmpty()) return strFull;
  const char* pszPath = std::getenv("PATH");
  CString strDirs = pszPath ? pszPath : "";
  while (!strDirs.IsEmpty()) {
    const int n = strDirs.Find(':');
    const CString strDir = n >= 0 ? strDirs.Left(n) : strDirs;
    strDirs = n >= 0 ? strDirs.Mid(n + 1) : CString();
    if (strDir.IsEmpty()) continue;
    strFull = found(strDir + "/" + strName);
    if (!strFull.IsEmpty()) return strFull;
  }
  return CString();
}

void CVwLOBImageOb::OnUpdate(int nHint, LPARAM lParam) {
  CLOBImageRt::OnUpdate(nHint, lParam);
  const CString strFull = SearchFilePath(m_strFileName);
  if (!strFull.IsEmpty()) m_strFileName = strFull;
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
