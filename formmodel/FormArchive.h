// CFormArchive: the archive reading rules the form records share. Counts
// read from a form are checked against the bytes that are left before
// anything is made for them, object lists accept only live, distinct
// objects of the expected class, and everything bad is a thrown
// CArchiveException, so a damaged record fails the load of the whole form
// instead of being half read.
#pragma once

#include "afx/Archive.h"
#include "afx/Coll.h"

class CFormArchive {
public:
  // The form format version a form is written in. Version 1 (the oldest
  // form files and the old compound-file forms) lacks later fields of the
  // attribute records.
  static constexpr int kFormatVersion = 4;
  // The most bytes one form may take, as an archive unpacked from a form
  // file's designer data or as a catalog's rows joined, and the most
  // classes and objects its archive may make: the bounds of every loading
  // archive, checked here too before the bytes are joined or unpacked.
  static constexpr size_t kMaxFormBytes = size_t(CArchive::kMaxLoadBytes);
  static constexpr DWORD kMaxFormObjects = CArchive::kMaxLoadObjects;
  // The format version the records on the archive follow: the one its
  // reader or writer set on it, kFormatVersion when none was set (undo
  // steps, clipboard blocks and copies are written and read in the
  // current layout).
  static int FormatVersion(const CArchive& ar) {
    return ar.GetFormatVersion() ? ar.GetFormatVersion() : kFormatVersion;
  }
  // Bytes between the archive's position and the end of its file
  // (ULLONG_MAX when the file cannot say).
  static ULONGLONG BytesLeft(CArchive& ar);
  // A 32-bit count that must not be negative and must leave at least
  // nMinBytesEach bytes per element in the archive.
  static LONG ReadCount(CArchive& ar, ULONGLONG nMinBytesEach);
  // IsMark of the group object. A mark whose group or scope reaches past
  // the end of the archive, a signature cut short, or a mark the group
  // object refuses fails the load instead of passing for an absent group.
  static BOOL IsMark(CArchive& ar, class CVersionInfo& group);
  // Throws the archive's "damaged data" failure.
  [[noreturn]] static void ThrowBadData(CArchive& ar);
  // Reads the framework's object-array form into a list that must hold
  // only objects of pClass (or derived), each once and none null. On any
  // failure the objects read are deleted and the exception goes on.
  static void LoadObjectList(CArchive& ar, CObArray& list, const CRuntimeClass* pClass);
  // Reads a text count and that many texts, appended to the list.
  static void LoadCountedTexts(CArchive& ar, CStringArray& list);
  // Reads a keyword the archive keeps in English into strOut, translated
  // by the host (kept as read when it is no keyword).
  static void LoadKeyword(CArchive& ar, CString& strOut);
  // Writes the names of the list that the form of the archive still has
  // (all of them when the archive carries no form), as a text list.
  static void StoreExistingNames(CArchive& ar, const CStringArray& names);
  // TRUE when the form of the archive has the name, or when there is no form.
  static BOOL FormHasName(CArchive& ar, const CString& strName);
};
