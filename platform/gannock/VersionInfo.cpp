// CVersionInfo: writing, finding and skipping version marks.
#include "gannock/VersionInfo.h"

#include <cstring>
#include <exception>

namespace {
// Every CVersionInfo alive on this thread, newest first: Mark() finds the
// open group of the same owner and archive through it.
thread_local CVersionInfo* t_pLive = nullptr;

DWORD ReadLE32(const BYTE* p) { return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24); }
}  // namespace

const BYTE CVersionInfo::kSignature[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFE, 0x56, 0x4D};

CVersionInfo::CVersionInfo(CArchive& ar, CObject* owner, int version, int flags)
    : m_ar(ar),
      m_pOwner(owner),
      m_nVersion(version),
      m_nFlags(flags),
      m_nFoundVersion(version),
      m_nUncaught(std::uncaught_exceptions()),
      m_pPrevLive(t_pLive) {
  t_pLive = this;
}

CVersionInfo::~CVersionInfo() {
  // Objects die in reverse order of construction, so this is the newest.
  if (t_pLive == this) {
    t_pLive = m_pPrevLive;
  } else {
    for (CVersionInfo* p = t_pLive; p; p = p->m_pPrevLive)
      if (p->m_pPrevLive == this) {
        p->m_pPrevLive = m_pPrevLive;
        break;
      }
  }
  // While an exception unwinds the archive is abandoned: leave it alone.
  if (m_bOpen && std::uncaught_exceptions() == m_nUncaught) {
    try {
      CloseGroup();
    } catch (CException* e) {
      e->Delete();
    }
  }
}

void CVersionInfo::CloseGroup() {
  if (!m_bOpen) return;
  m_bOpen = false;
  ULONGLONG nExtent = m_ar.GetPosition() - m_posGroup;
  if (nExtent >= 0xFFFFFFFF) return;
  DWORD nIndexes = m_ar.GetMapCount() - m_nMapCountAtMark;
  BYTE b[8] = {BYTE(nExtent),  BYTE(nExtent >> 8),  BYTE(nExtent >> 16),  BYTE(nExtent >> 24),
               BYTE(nIndexes), BYTE(nIndexes >> 8), BYTE(nIndexes >> 16), BYTE(nIndexes >> 24)};
  m_ar.Patch(m_posExtent, b, 8);
}

void CVersionInfo::Mark() {
  ASSERT(m_ar.IsStoring());
  if (!m_ar.IsStoring()) return;
  // This mark ends the group open for the same owner on this archive.
  for (CVersionInfo* p = t_pLive; p; p = p->m_pPrevLive)
    if (p->m_bOpen && &p->m_ar == &m_ar && p->m_pOwner == m_pOwner) p->CloseGroup();
  m_ar.Write(kSignature, sizeof kSignature);
  m_ar << LONG(m_nVersion);
  m_posExtent = m_ar.GetPosition();
  m_ar << DWORD(0xFFFFFFFF) << DWORD(0);
  m_posGroup = m_ar.GetPosition();
  m_nMapCountAtMark = m_ar.GetMapCount();
  m_bOpen = true;
}

BOOL CVersionInfo::IsMark() {
  m_bFound = false;
  if (!m_ar.IsLoading()) return FALSE;
  BYTE head[kMarkSize];
  UINT n = m_ar.Peek(head, kMarkSize);
  if (n < sizeof kSignature || std::memcmp(head, kSignature, sizeof kSignature) != 0) return FALSE;
  // A signature cut short by the end of the file is a damaged mark.
  if (n < kMarkSize) AfxThrowArchiveException(CArchiveException::endOfFile, m_ar.m_strFileName);
  m_ar.Skip(kMarkSize);
  m_nFoundVersion = int(LONG(ReadLE32(head + 8)));
  m_nFoundExtent = ReadLE32(head + 12);
  m_nFoundIndexes = ReadLE32(head + 16);
  m_bFound = true;
  return TRUE;
}

void CVersionInfo::GotoMark() {
  if (!m_bFound) return;
  m_bFound = false;
  if (m_nFoundExtent == 0xFFFFFFFF) return;
  // Nearly every index stands for at least a 2-byte tag inside the group
  // (MapObject gives a few without bytes); more is damage.
  if (m_nFoundIndexes > m_nFoundExtent / 2 + 16) AfxThrowArchiveException(CArchiveException::badIndex, m_ar.m_strFileName);
  m_ar.Skip(m_nFoundExtent);
  m_ar.SkipMapEntries(m_nFoundIndexes);
}
