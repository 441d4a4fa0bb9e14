// CVersionInfo: version marks in archives. A persistent class that adds
// fields later writes them as a group opened by Mark(); a reader asks
// IsMark() at that place and reads the group only when a mark of a version
// it accepts is there, so older archives (no mark) leave the group at its
// defaults, groups of other versions are stepped over with GotoMark(), and
// whatever a newer writer added after the groups a reader knows is skipped
// when the reader's CVersionInfo objects end with its Serialize.
//
// Byte form of a mark, 28 bytes, numbers 32-bit little-endian:
//   FF FF FF FF 00 FE 56 4D   signature
//   version                   signed
//   group extent              bytes of the group that follows the mark
//   group indexes             archive indexes (classes, objects) it gave
//   rest extent               bytes from the end of the mark to the end of
//                             the scope of the CVersionInfo that wrote it
//   rest indexes              archive indexes given in that stretch
// An extent of FF FF FF FF is unknown (its index count is then 0).
// The signature cannot open any item that may follow a group in a valid
// archive: as a counted string it would claim a 32-bit length of 1.45 GB
// after two escapes, as an object tag it would be a new class with the
// reserved schema 0xFFFF, as a count a 32-bit count above 4 billion, and it
// is not UTF-8 text.
//
// A group runs from its mark to the next Mark() made for the same owner on
// the same archive (the next group, also one made in a base class's
// Serialize) or to the end of the marking object's scope, whichever comes
// first: fields of the older layout written after a group and before the
// next mark count as part of the group, so GotoMark() steps over them too.
// The writer fills the extents in when they end (in the archive's buffer, or
// through the file when the bytes were already written). Readers build
// their CVersionInfo objects where the writer did (at the start of
// Serialize), so each reading object ends where the writing one ended: at
// its end the reader moves forward to the rest extent's end if it has not
// got there. Skipped stretches keep their archive indexes reserved, so
// later object references keep their numbers.
#pragma once

#include "afx/Archive.h"
#include "afx/Object.h"

class CVersionInfo {
public:
  CVersionInfo(CArchive& ar, CObject* owner, int version, int flags = 0);
  ~CVersionInfo();
  CVersionInfo(const CVersionInfo&) = delete;
  CVersionInfo& operator=(const CVersionInfo&) = delete;

  // Storing: writes a mark with this object's version here.
  void Mark();
  // Loading: TRUE, consuming the mark, when a mark is next; otherwise FALSE
  // with nothing consumed (also at the end of the archive).
  BOOL IsMark();
  // The version of the mark IsMark found (this object's version before).
  int GetVer() const { return m_nFoundVersion; }
  // Loading, after IsMark: skips the marked group.
  void GotoMark();
  // Loading, after IsMark found a mark: the bytes of its group and of the
  // rest of its writer's scope (0xFFFFFFFF: unknown).
  DWORD GetGroupExtent() const { return m_nGroupExtent; }
  DWORD GetRestExtent() const { return m_nRestExtent; }

  static constexpr UINT kMarkSize = 28;
  static const BYTE kSignature[8];

private:
  void CloseGroup();
  void CloseRest();
  void SkipTo(ULONGLONG posEnd, DWORD nIndexes, DWORD nMapCountFrom);

  CArchive& m_ar;
  CObject* m_pOwner;
  int m_nVersion;
  [[maybe_unused]] int m_nFlags;
  int m_nFoundVersion;
  bool m_bFound = false;   // loading: IsMark found a mark
  bool m_bGroupOpen = false;  // storing: the group's extent is still to fill
  bool m_bRestOpen = false;   // storing: the rest extent is still to fill
  ULONGLONG m_posFields = 0;  // offset of the mark's extent fields
  ULONGLONG m_posEnd = 0;     // offset right after the mark
  DWORD m_nMapCountAtEnd = 0;  // archive indexes given before the mark's end
  DWORD m_nGroupExtent = 0xFFFFFFFF;
  DWORD m_nGroupIndexes = 0;
  DWORD m_nRestExtent = 0xFFFFFFFF;
  DWORD m_nRestIndexes = 0;
  int m_nUncaught = 0;
  CVersionInfo* m_pPrevLive = nullptr;
  bool m_bLive = false;  // storing: on the list of live marks

};
