// CVersionInfo: writing, finding and skipping version marks.
#include "gannock/VersionInfo.h"

#include <cstring>
#include <exception>

namespace {
// Every CVersionInfo alive on this thread, newest first: Mark() finds the
// open group of the same owner and archive through it.
thread_local CVersionInfo* t_pLive = nullptr;

DWORD ReadLE32(const BYTE* p) { return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24); }

void PutLE32(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = BYTE(v >> (8 * i));
}
}  // namespace

const BYTE CVersionInfo::kSignature[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFE, 0x56, 0x4D};

CVersionInfo::CVersionInfo(CArchive& ar, CObject* owner, int version, int flags)
    : m_ar(ar), m_pOwner(owner), m_nVersion(version), m_nFlags(flags), m_nFoundVersion(version) {
  // Only a writer's marks look for the open group of their owner; a form
  // being read makes thousands of these, which stay off the list.
  if (ar.IsStoring()) {
    m_nUncaught = std::uncaught_exceptions();
    m_pPrevLive = t_pLive;
    m_bLive = true;
    t_pLive = this;
  }
}

CVersionInfo::~CVersionInfo() {
  if (m_bLive) {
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
  }
  try {
    if (m_ar.IsStoring()) {
      // While an exception unwinds the archive is abandoned: leave it alone.
      if (std::uncaught_exceptions() != m_nUncaught) return;
      CloseGroup();
      CloseRest();
    } else if (m_bFound && m_nRestExtent != 0xFFFFFFFF && m_ar.GetPosition() < m_posEnd + m_nRestExtent &&
               std::uncaught_exceptions() == 0) {
      // What a newer writer added after the groups this reader knows (a
      // reader that got to the end has nothing to step over). Readers run
      // outside any unwinding, so an exception in flight is one leaving
      // this reader's scope: the archive is abandoned and left alone. Asked
      // here, on the rare step, rather than once per mark found.
      SkipTo(m_posEnd + m_nRestExtent, m_nRestIndexes, m_nMapCountAtEnd);
    }
  } catch (CException* e) {
    // The reads that follow meet the same damage and report it.
    e->Delete();
  }
}

void CVersionInfo::CloseGroup() {
  if (!m_bGroupOpen) return;
  m_bGroupOpen = false;
  ULONGLONG nExtent = m_ar.GetPosition() - m_posEnd;
  if (nExtent >= 0xFFFFFFFF) return;
  BYTE b[8];
  PutLE32(b, DWORD(nExtent));
  PutLE32(b + 4, m_ar.GetMapCount() - m_nMapCountAtEnd);
  m_ar.Patch(m_posFields, b, 8);
}

void CVersionInfo::CloseRest() {
  if (!m_bRestOpen) return;
  m_bRestOpen = false;
  ULONGLONG nExtent = m_ar.GetPosition() - m_posEnd;
  if (nExtent >= 0xFFFFFFFF) return;
  BYTE b[8];
  PutLE32(b, DWORD(nExtent));
  PutLE32(b + 4, m_ar.GetMapCount() - m_nMapCountAtEnd);
  m_ar.Patch(m_posFields + 8, b, 8);
}

void CVersionInfo::Mark() {
  ASSERT(m_ar.IsStoring());
  if (!m_ar.IsStoring()) return;
  // This mark ends the group open for the same owner on this archive.
  for (CVersionInfo* p = t_pLive; p; p = p->m_pPrevLive)
    if (p->m_bGroupOpen && &p->m_ar == &m_ar && p->m_pOwner == m_pOwner) p->CloseGroup();
  // A second mark by the same object leaves the first one's rest unknown.
  m_bRestOpen = false;
  m_ar.Write(kSignature, sizeof kSignature);
  m_ar << LONG(m_nVersion);
  m_posFields = m_ar.GetPosition();
  m_ar << DWORD(0xFFFFFFFF) << DWORD(0) << DWORD(0xFFFFFFFF) << DWORD(0);
  m_posEnd = m_ar.GetPosition();
  m_nMapCountAtEnd = m_ar.GetMapCount();
  m_bGroupOpen = m_bRestOpen = true;
}

BOOL CVersionInfo::IsMark() {
  m_bFound = false;
  if (!m_ar.IsLoading()) return FALSE;
  // Seen where it lies: most places asked hold no mark, and a mark is
  // read from the buffer before it is stepped over.
  const BYTE* head = nullptr;
  const UINT n = m_ar.PeekInPlace(&head, kMarkSize);
  if (n < sizeof kSignature || std::memcmp(head, kSignature, sizeof kSignature) != 0) return FALSE;
  // A signature cut short by the end of the file is a damaged mark.
  if (n < kMarkSize) AfxThrowArchiveException(CArchiveException::endOfFile, m_ar.m_strFileName);
  m_nFoundVersion = int(LONG(ReadLE32(head + 8)));
  m_nGroupExtent = ReadLE32(head + 12);
  m_nGroupIndexes = ReadLE32(head + 16);
  m_nRestExtent = ReadLE32(head + 20);
  m_nRestIndexes = ReadLE32(head + 24);
  // Nearly every index stands for at least a 2-byte tag in its stretch
  // (MapObject gives a few without bytes); more is damage.
  if ((m_nGroupExtent != 0xFFFFFFFF && m_nGroupIndexes > m_nGroupExtent / 2 + 16) ||
      (m_nRestExtent != 0xFFFFFFFF && m_nRestIndexes > m_nRestExtent / 2 + 16) ||
      (m_nGroupExtent != 0xFFFFFFFF && m_nRestExtent != 0xFFFFFFFF && m_nGroupExtent > m_nRestExtent))
    AfxThrowArchiveException(CArchiveException::genericException, m_ar.m_strFileName);
  m_ar.Skip(kMarkSize);
  m_posEnd = m_ar.GetPosition();
  m_nMapCountAtEnd = m_ar.GetMapCount();
  m_bFound = true;
  return TRUE;
}

void CVersionInfo::GotoMark() {
  if (!m_bFound || m_nGroupExtent == 0xFFFFFFFF) return;
  SkipTo(m_posEnd + m_nGroupExtent, m_nGroupIndexes, m_nMapCountAtEnd);
}

void CVersionInfo::SkipTo(ULONGLONG posEnd, DWORD nIndexes, DWORD nMapCountFrom) {
  ULONGLONG pos = m_ar.GetPosition();
  // A reader already past the end has read the stretch (or damage) itself.
  if (pos >= posEnd) return;
  m_ar.Skip(posEnd - pos);
  DWORD nUsed = m_ar.GetMapCount() - nMapCountFrom;
  if (nIndexes > nUsed) m_ar.SkipMapEntries(nIndexes - nUsed);
}
