// Shared reading rules of the form records.
#include "formmodel/FormArchive.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "afx/File.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormStoreScope.h"
#include "gannock/VersionInfo.h"

ULONGLONG CFormArchive::BytesLeft(CArchive& ar) {
  CFile* pFile = ar.GetFile();
  if (!pFile) return ~ULONGLONG(0);
  try {
    ULONGLONG nLength = pFile->GetLength();
    ULONGLONG nPos = ar.GetPosition();
    return nLength > nPos ? nLength - nPos : 0;
  } catch (CException* e) {
    e->Delete();
    return ~ULONGLONG(0);
  }
}

void CFormArchive::ThrowBadData(CArchive& ar) {
  AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
}

LONG CFormArchive::ReadCount(CArchive& ar, ULONGLONG nMinBytesEach) {
  LONG n = 0;
  ar >> n;
  if (n < 0) ThrowBadData(ar);
  if (nMinBytesEach > 0 && ULONGLONG(n) > BytesLeft(ar) / nMinBytesEach)
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  return n;
}

void CFormArchive::LoadObjectList(CArchive& ar, CObArray& list, const CRuntimeClass* pClass) {
  CObArray loaded;
  try {
    DWORD_PTR nCount = ar.ReadCount();
    // Every element takes at least its 2-byte tag.
    if (nCount > BytesLeft(ar) / 2) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    for (DWORD_PTR i = 0; i < nCount; ++i) {
      loaded.Add(ar.ReadOwnedObject(pClass));
    }
  } catch (...) {
    for (CObject* p : loaded) delete p;
    throw;
  }
  for (CObject* p : loaded) list.Add(p);
}

void CFormArchive::LoadCountedTexts(CArchive& ar, CStringArray& list) {
  // Each text takes at least its length byte.
  LONG n = ReadCount(ar, 1);
  for (LONG i = 0; i < n; ++i) {
    CString s;
    ar >> s;
    list.Add(s);
  }
}

BOOL CFormArchive::FormHasName(CArchive& ar, const CString& strName) {
  const IFormObjects* pForm = CFormStoreScope::FormOf(ar);
  return !pForm || pForm->HasObjectNamed(strName);
}

void CFormArchive::StoreExistingNames(CArchive& ar, const CStringArray& names) {
  CStringArray kept;
  for (const CString& s : names)
    if (FormHasName(ar, s)) kept.Add(s);
  kept.Serialize(ar);
}

// A mark says how far its group and the rest of its writer's scope reach;
// an archive that ends before that was cut short, even where the reader
// would otherwise stop early and never notice.
BOOL CFormArchive::IsMark(CArchive& ar, CVersionInfo& group) {
  if (group.IsMark()) {
    // Both reach from the end of the mark, where the archive now stands.
    const ULONGLONG nLeft = BytesLeft(ar);
    for (DWORD nExtent : {group.GetGroupExtent(), group.GetRestExtent()})
      if (nExtent != 0xFFFFFFFF && nExtent > nLeft)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    return TRUE;
  }
  const BYTE* head = nullptr;
  const UINT nPeeked = ar.PeekInPlace(&head, CVersionInfo::kMarkSize);
  // The start of a signature cut off by the end of the archive.
  if (nPeeked > 0 && nPeeked < sizeof CVersionInfo::kSignature &&
      std::equal(head, head + nPeeked, std::begin(CVersionInfo::kSignature)))
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  if (nPeeked >= sizeof CVersionInfo::kSignature &&
      std::equal(head, head + sizeof CVersionInfo::kSignature, std::begin(CVersionInfo::kSignature)))
    ThrowBadData(ar);
  return FALSE;
}

void CFormArchive::LoadKeyword(CArchive& ar, CString& strOut) {
  // Seen where it lies: most texts of this kind are empty, which is no
  // keyword and needs neither a string nor a look-up.
  std::string scratch;
  const std::string_view text = ar.ReadStringView(scratch);
  if (text.empty()) {
    strOut.Empty();
    return;
  }
  // A stored keyword ("Special register") may be longer than its
  // translation, and the look-up may write strOut: the text gets its own
  // string, whose room stays between keywords.
  thread_local CString t_strRead;
  t_strRead.str().assign(text.data(), text.size());
  if (!FormModelHost().LookupLocal(t_strRead, strOut)) strOut = t_strRead;
}
