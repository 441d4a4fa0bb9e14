// The column-collection archive: how a table record of a form stores the
// description of the table's columns (a 16-bit count, then per column owner,
// table and name as counted strings, the 32-bit length and the 16-bit CCSID,
// precision, scale and SQL type code), written from and loaded into the
// component's column objects.
#include <algorithm>

#include "afx/Archive.h"
#include "afx/File.h"
#include "afx/MsgBox.h"
#include "com/OleDispatchException.h"
#include "foundations/KoltErrors.h"

namespace {

// Storing is the developer program's; the user program, which never stores a
// form archive, may turn it off to have its store write nothing. On by
// default: a store that wrote nothing where the table record announces a
// collection would leave an archive that cannot be read back.
BOOL g_bColumnStoringEnabled = TRUE;

// Three empty counted strings of one byte each and 4 + 4 * 2 bytes of numbers.
constexpr ULONGLONG kMinColumnRecordBytes = 3 + 4 + 4 * 2;

struct ColumnRecord {
  CString strOwner;
  CString strTable;
  CString strName;
  LONG nLength = 0;
  SHORT nCcsid = 0;
  SHORT nPrecision = 0;
  SHORT nScale = 0;
  SHORT nSqlType = 0;
};

void ReadRecord(CArchive& ar, ColumnRecord& r) {
  ar >> r.strOwner >> r.strTable >> r.strName >> r.nLength >> r.nCcsid >> r.nPrecision >> r.nScale >> r.nSqlType;
}

// Bytes left in the archive's file, or ULLONG_MAX when the file cannot say.
ULONGLONG BytesLeft(CArchive& ar) {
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

}  // namespace

void IAColumns::EnableStoring(BOOL bEnable) { g_bColumnStoringEnabled = bEnable; }

BOOL IAColumns::IsStoringEnabled() { return g_bColumnStoringEnabled; }

void IAColumns::Serialize(CArchive& ar) {
  if (ar.IsLoading())
    Load(ar);
  else if (g_bColumnStoringEnabled)
    Store(ar);
}

// An error object in place of a column fails the store with the component's
// message (a COleDispatchException, which whoever saves reports like any
// framework exception): writing on would leave fewer records than the count.
void IAColumns::Store(CArchive& ar) {
  SHORT nCount = std::max<SHORT>(GetCount(), 0);
  ar << nCount;
  for (SHORT i = 0; i < nCount; ++i) {
    IAColumn column(Item(COleVariant(LONG(i))), TRUE);
    if (column.m_lpDispatch) {
      IAError probe(column.m_lpDispatch, FALSE);
      if (probe.GetIsError()) {
        CString strText = probe.GetDescription();
        AfxThrowOleDispatchException(0, strText.GetString());
      }
    }
    column.Serialize(ar);
  }
}

// A count below zero, or above what the rest of the archive can hold, is a
// damaged archive: it is refused before the collection is touched. An error
// object in place of a column is shown and ends the load; the records left
// are read past so that what follows the collection is read in its place.
void IAColumns::Load(CArchive& ar) {
  SHORT nCount = 0;
  ar >> nCount;
  if (nCount < 0) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
  if (ULONGLONG(nCount) > BytesLeft(ar) / kMinColumnRecordBytes)
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  SetCount(nCount);
  for (SHORT i = 0; i < nCount; ++i) {
    IAColumn column(Item(COleVariant(LONG(i))), TRUE);
    if (column.m_lpDispatch) {
      IAError probe(column.m_lpDispatch, FALSE);
      if (probe.GetIsError()) {
        AfxMessageBox(probe.GetDescription().GetString(), MB_OK);
        ColumnRecord skipped;
        for (SHORT j = i; j < nCount; ++j) ReadRecord(ar, skipped);
        return;
      }
    }
    column.Serialize(ar);
  }
}

void IAColumn::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CString strOwner = GetOwner();
    CString strTable = GetTableName();
    CString strName = GetName();
    LONG nLength = GetLength();
    SHORT nCcsid = GetCcsid();
    SHORT nPrecision = GetPrecision();
    SHORT nScale = GetScale();
    SHORT nSqlType = GetSqlType();
    ar << strOwner << strTable << strName << nLength << nCcsid << nPrecision << nScale << nSqlType;
  } else {
    // The whole record first: a short archive then changes nothing.
    ColumnRecord r;
    ReadRecord(ar, r);
    SetOwner(r.strOwner);
    SetTableName(r.strTable);
    SetName(r.strName);
    SetLength(r.nLength);
    SetCcsid(r.nCcsid);
    SetPrecision(r.nPrecision);
    SetScale(r.nScale);
    SetSqlType(r.nSqlType);
  }
}
