// CVersionInfo: version marks in archives. A persistent class that adds
// fields later writes them as a group opened by Mark(); a reader asks
// IsMark() at that place and reads the group only when a mark of a version
// it accepts is there, so older archives (no mark) leave the group at its
// defaults and groups of other versions are stepped over with GotoMark().
//
// Byte form of a mark, 20 bytes:
//   FF FF FF FF 00 FE 56 4D   signature
//   version                   32-bit signed, little-endian
//   extent                    32-bit, little-endian: bytes of the group that
//                             follows, or FF FF FF FF when unknown
//   indexes                   32-bit, little-endian: classes and objects
//                             the group gave archive indexes to
// The signature cannot open any item that may follow a group in a valid
// archive: as a counted string it would claim a 32-bit length of 1.45 GB
// after two escapes, as an object tag it would be a new class with the
// reserved schema 0xFFFF, as a count a 32-bit count above 4 billion, and it
// is not UTF-8 text.
//
// Extent: a group runs from its mark to the next Mark() made for the same
// owner on the same archive (the next group, also one of a base class's
// Serialize) or to the end of the owner's Serialize (the destructor of the
// marking object), whichever comes first. The writer fills the extent in
// when the group ends (in the archive's buffer, or through the file when
// the bytes were already written); GotoMark() skips that many bytes and
// reserves the group's archive indexes, so references after the group keep
// their numbers (a reference into the skipped group is badIndex). An extent
// the writer could not fill leaves GotoMark() right after the mark.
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

  static constexpr UINT kMarkSize = 20;
  static const BYTE kSignature[8];

private:
  void CloseGroup();

  CArchive& m_ar;
  CObject* m_pOwner;
  int m_nVersion;
  [[maybe_unused]] int m_nFlags;
  int m_nFoundVersion;
  DWORD m_nFoundExtent = 0xFFFFFFFF;
  DWORD m_nFoundIndexes = 0;
  bool m_bFound = false;
  // Storing: where this object's open group keeps its extent.
  bool m_bOpen = false;
  ULONGLONG m_posExtent = 0;
  ULONGLONG m_posGroup = 0;
  DWORD m_nMapCountAtMark = 0;
  int m_nUncaught;
  CVersionInfo* m_pPrevLive;
};
