// The grid row: its value block, the per-column extras and the formula
// links between cells.
#include "engine/GridRow.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/GridDataSource.h"
#include "engine/GridFormula.h"
#include "engine/GridSourceView.h"
#include "engine/GridSupport.h"
#include "foundations/HexText.h"
#include "foundations/KoltRowReader.h"
#include "foundations/RealText.h"

namespace {

// The value block: a header, one cell per column, then the bytes of the
// values in column order, each followed by a NUL. A cell holds where its
// value starts (its length reaches to the next value's start); a NULL cell
// holds the NULL mark and the length the row keeps for it plus one (0: an
// empty slot, length -1).
struct RowBlockHeader {
  std::uint16_t nColumns;
  // The value bytes start after nCellRoom cells, not after nColumns, so a column can be added
  // within the room without moving any bytes.
  std::uint16_t nCellRoom;
  std::uint32_t nBytes;
  std::uint32_t nByteRoom;
};
using RowCell = std::uint32_t;
// The top bit marks NULL, which leaves 31 bits of a cell for an offset or for a kept length plus
// one.
constexpr RowCell kNullCell = 0x80000000u;

bool IsNullCell(RowCell c) { return (c & kNullCell) != 0; }
// The lowest possible value, so an unreadable file can never compare as later than a recorded
// time. Zero would not do as the mark, since it can be a real time.
constexpr std::int64_t kNoFileTime = std::numeric_limits<std::int64_t>::min();

RowBlockHeader* BlockHeader(void* p) { return static_cast<RowBlockHeader*>(p); }
RowCell* BlockCells(void* p) { return reinterpret_cast<RowCell*>(BlockHeader(p) + 1); }
char* BlockBytes(void* p) { return reinterpret_cast<char*>(BlockCells(p) + BlockHeader(p)->nCellRoom); }

// The length stored for column i: a value's bytes, or what a NULL cell keeps.
long StoredLength(void* p, int i) {
  const RowBlockHeader* h = BlockHeader(p);
  const RowCell* cells = BlockCells(p);
  if (IsNullCell(cells[i])) return long(cells[i] & ~kNullCell) - 1;
  std::uint32_t nEnd = h->nBytes;
  for (int j = i + 1; j < h->nColumns; ++j)
    if (!IsNullCell(cells[j])) {
      nEnd = cells[j];
      break;
    }
  return long(nEnd - cells[i]) - 1;
}

size_t BlockSize(int nCellRoom, std::uint32_t nByteRoom) {
  return sizeof(RowBlockHeader) + sizeof(RowCell) * size_t(nCellRoom) + nByteRoom;
}

// The cells and bytes stay uninitialised. With nColumns at 0 nothing reads them before AppendRaw
// fills them in.
void InitBlock(void* p, int nCellRoom, std::uint32_t nByteRoom) {
  RowBlockHeader* h = BlockHeader(p);
  h->nColumns = 0;
  h->nCellRoom = std::uint16_t(nCellRoom);
  h->nBytes = 0;
  h->nByteRoom = nByteRoom;
}

void* NewBlock(int nCellRoom, std::uint32_t nByteRoom) {
  void* p = std::malloc(BlockSize(nCellRoom, nByteRoom));
  if (!p) throw std::bad_alloc();
  InitBlock(p, nCellRoom, nByteRoom);
  return p;
}

// The modification time of a file, kNoFileTime when it cannot be read.
std::int64_t FileTimeOf(const CString& strPath) {
  // With an error code the call reports a missing file here instead of throwing.
  std::error_code ec;
  const auto t = std::filesystem::last_write_time(std::filesystem::path(strPath.str()), ec);
  return ec ? kNoFileTime : std::int64_t(t.time_since_epoch().count());
}

// A digest of a file's bytes (FNV-1a), 0 when it cannot be read: a save
// within the clock's tick of the fetch leaves the time as it was, never
// the bytes.
std::uint64_t FileDigestOf(const char* pszPath) {
  std::ifstream in(pszPath, std::ios::binary);
  if (!in) return 0;
  std::uint64_t h = 14695981039346656037ull;
  char buf[1 << 14];
  // The last, partial read fails but still delivers bytes, so gcount decides whether there is
  // work. A file of 20000 bytes gives 16384, then 3616 with the stream failed, and the check after
  // the hashing ends the loop. An empty file returns the start value, which is not the 0 of an
  // unreadable one.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) h = (h ^ static_cast<unsigned char>(buf[i])) * 1099511628211ull;
    if (!in) break;
  }
  return h;
}

}  // namespace

namespace {
// Borrowed, not owned: whoever sets it must keep the object alive while it is set, or set null to
// return to the built-in texts.
IGridOptionTexts* g_pOptionTexts = nullptr;
}  // namespace

void SetGridOptionTexts(IGridOptionTexts* pTexts) { g_pOptionTexts = pTexts; }

// This text stands for NULL in both directions: AppendText and SetValueText turn a text equal to
// it into NULL, and GetValueText gives it back for a NULL cell. A provider that returns null falls
// back to the default.
const CString& GridEnterNullAs() {
  static const CString kDefault("-");
  const CString* pText = g_pOptionTexts ? g_pOptionTexts->GetEnterNullAs() : nullptr;
  return pText ? *pText : kDefault;
}

const CString& GridEnterDefaultAs() {
  static const CString kDefault("+");
  const CString* pText = g_pOptionTexts ? g_pOptionTexts->GetEnterDefaultAs() : nullptr;
  return pText ? *pText : kDefault;
}

const CString& GridDisplayNullAs() {
  static const CString kDefault;
  const CString* pText = g_pOptionTexts ? g_pOptionTexts->GetDisplayNullAs() : nullptr;
  return pText ? *pText : kDefault;
}

// The output is cleared first, so a FALSE from a failed conversion leaves an empty text. A null
// string or an array without data counts as an empty value and returns TRUE. Strings and byte
// arrays are taken by length, so zero bytes inside them survive.
BOOL GridVariantBytes(const VARIANT& value, CString& strOut) {
  std::string& s = strOut.str();
  s.clear();
  switch (value.vt) {
    case VT_BSTR:
      if (value.bstrVal) s.assign(value.bstrVal, SysStringLen(value.bstrVal));
      return TRUE;
    case VT_I2:
    case VT_I4:
    case VT_I8: {
      const long long n = value.vt == VT_I2 ? value.iVal : value.vt == VT_I4 ? value.lVal : value.llVal;
      // The longest 64-bit number, with its sign, takes 20 characters.
      char buf[24];
      s.assign(buf, size_t(std::to_chars(buf, buf + sizeof buf, n).ptr - buf));
      return TRUE;
    }
    case VT_ARRAY | VT_UI1:
      if (value.parray && value.parray->pvData)
        s.assign(static_cast<const char*>(value.parray->pvData), value.parray->rgsabound[0].cElements);
      return TRUE;
    case VT_R4:
    case VT_R8:
      // Every digit the value needs: the row is found again by this text.
      return ExactRealText(value, strOut);
    default: {
      VARIANT text;
      VariantInit(&text);
      if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR))) return FALSE;
      if (text.bstrVal) s.assign(text.bstrVal, SysStringLen(text.bstrVal));
      VariantClear(&text);
      return TRUE;
    }
  }
}

// ---- the pool ----

namespace {
// Chunks start small and double up to the largest: a grid of a few rows
// does not take (and, read again, map and clear) a megabyte.
constexpr size_t kFirstPoolChunkBytes = 16 << 10;
constexpr size_t kPoolChunkBytes = 1 << 20;
}  // namespace

void* CGridRowPool::Allocate(size_t nBytes) {
  // Rounded up to a multiple of 8, so 13 bytes take 16 and the next piece starts aligned for the
  // rows and blocks placed here.
  nBytes = (nBytes + 7) & ~size_t(7);
  // Whatever is left of the current chunk is abandoned until the next Rewind, as are kept chunks
  // skipped for being too small. One piece is never split over two chunks.
  if (nBytes > m_nLeft) {
    // The next kept chunk that is large enough, else a new one.
    size_t i = m_chunks.empty() ? 0 : m_nCurrent + 1;
    while (i < m_chunks.size() && m_sizes[i] < nBytes) ++i;
    if (i >= m_chunks.size()) {
      // The first six chunks are 16, 32, 64, 128, 256 and 512 KB, and from the seventh on each is
      // 1 MB. A request larger than that step gets a chunk of exactly its own size.
      const size_t nGrown = m_chunks.size() < 6 ? kFirstPoolChunkBytes << m_chunks.size() : kPoolChunkBytes;
      const size_t nChunk = std::max(nGrown, nBytes);
      void* p = std::malloc(nChunk);
      if (!p) throw std::bad_alloc();
      m_chunks.push_back(p);
      m_sizes.push_back(nChunk);
      i = m_chunks.size() - 1;
    }
    m_nCurrent = i;
    m_pNext = static_cast<char*>(m_chunks[i]);
    m_nLeft = m_sizes[i];
    // Counts a chunk in full as soon as it is entered, not the bytes handed out from it.
    m_nUsedChunkBytes += m_sizes[i];
  }
  void* p = m_pNext;
  m_pNext += nBytes;
  m_nLeft -= nBytes;
  return p;
}

// Keeps the chunks for reuse, so everything handed out before becomes invalid. No destructors run
// here: rows in the pool must have gone through CGridRow::Free first, or their extras and heap
// blocks would leak and other rows would keep links to them.
void CGridRowPool::Rewind() {
  m_nCurrent = 0;
  m_pNext = m_chunks.empty() ? nullptr : static_cast<char*>(m_chunks[0]);
  m_nLeft = m_chunks.empty() ? 0 : m_sizes[0];
  m_nUsedChunkBytes = m_chunks.empty() ? 0 : m_sizes[0];
}

// Gives the chunks back to the heap. The same rule as for Rewind holds: the rows must have been
// freed before.
void CGridRowPool::Reset() {
  for (void* p : m_chunks) std::free(p);
  m_chunks.clear();
  m_sizes.clear();
  m_nCurrent = 0;
  m_pNext = nullptr;
  m_nLeft = 0;
  m_nUsedChunkBytes = 0;
}

// ---- extras ----

// A cell's formula slot is its entries in formulas (the cell's own
// formula) and dependents (the cells whose formulas read it).
struct CGridRow::Extras {
  // The hex text of a value, built on demand by GetHexText or handed over by SetHexText. Like the
  // other lists here it can be shorter than the row has columns, so an index must be checked
  // against its size before use.
  std::vector<char*> hex;        // malloc'd, or null
  std::vector<VARIANT*> locators;
  std::vector<std::int64_t> fileTimes;
  std::vector<std::uint64_t> fileDigests;  // beside each time recorded
  std::vector<std::unique_ptr<CGridRowLinkArray>> dependents;
  std::vector<std::unique_ptr<CGridRowLinkArray>> references;
  // One filter mark per column; an empty list means that no column is marked.
  std::vector<BYTE> matched;
  std::vector<std::unique_ptr<CCellFormula>> formulas;

  ~Extras() {
    for (char* p : hex) std::free(p);
    for (VARIANT* v : locators)
      if (v) {
        VariantClear(v);
        delete v;
      }
  }
  template <class V>
  static void Fit(V& v, size_t n) {
    if (v.size() < n) v.resize(n);
  }
  // New entries need the mark for "no time", not the zero that a plain resize would give, because
  // HasFileTime would take a zero for a recorded time.
  void FitTimes(size_t n) {
    if (fileTimes.size() < n) fileTimes.resize(n, kNoFileTime);
    if (fileDigests.size() < n) fileDigests.resize(n, 0);
  }
  // Whether the file at the path was saved since its time was recorded: a
  // later time, or other bytes (a file that cannot be read tells neither).
  BOOL FileChanged(size_t n, const char* pszPath) const {
    // The cheap test comes first; the file is read in full only when its time is not later. An
    // unreadable file fails both tests: its time is the lowest value and its digest is 0. A
    // recorded digest of 0 leaves only the time to go by.
    if (FileTimeOf(pszPath) > fileTimes[n]) return TRUE;
    const std::uint64_t digest = n < fileDigests.size() ? fileDigests[n] : 0;
    const std::uint64_t now = digest ? FileDigestOf(pszPath) : 0;
    return now && now != digest;
  }
  // A negative index becomes a huge size_t and so fails the size test.
  BOOL HasFileTime(int n) const { return size_t(n) < fileTimes.size() && fileTimes[size_t(n)] != kNoFileTime; }
};

// Created on first need, so a row with plain values and no formulas carries just a null pointer.
// Code that only reads tests m_pExtras instead of calling this.
CGridRow::Extras& CGridRow::MakeExtras() {
  if (!m_pExtras) m_pExtras = std::make_unique<Extras>();
  return *m_pExtras;
}

// ---- construction ----

CGridRow::CGridRow(IGridSourceView* pView, int nRowNumber, const CUIntArray* pColumnOrder)
    : m_nRowNumber(nRowNumber), m_pView(pView), m_pOrder(pColumnOrder) {}

// FreeFormulas must run while the rows this one is linked with still exist, because it goes into
// their lists to take this row out.
CGridRow::~CGridRow() {
  FreeValues();
  FreeFormulas();
}

// The row object itself lies in the pool, so it must be released through Free and not with delete.
CGridRow* CGridRow::NewPooled(CGridRowPool& pool, IGridSourceView* pView, int nRowNumber, const CUIntArray* pColumnOrder) {
  auto* pRow = new (pool.Allocate(sizeof(CGridRow))) CGridRow(pView, nRowNumber, pColumnOrder);
  pRow->m_bPooled = true;
  return pRow;
}

void CGridRow::Free(CGridRow* pRow) {
  if (!pRow) return;
  // A pooled row gets only its destructor call, which frees its extras and any heap block. Its own
  // memory stays with the pool until a Rewind or Reset.
  if (pRow->m_bPooled) pRow->~CGridRow();
  else delete pRow;
}

// A pooled block is merely forgotten, as its bytes belong to the pool. The flag has to go back to
// false because the next block may come from malloc.
void CGridRow::ReleaseValues() {
  if (!m_bPooledValues) std::free(m_pValues);
  m_pValues = nullptr;
  m_bPooledValues = false;
}

int CGridRow::GetColumnCount() const { return m_pValues ? BlockHeader(m_pValues)->nColumns : 0; }

// Turns a display column into its place in the block. With the order 2, 0, 1, display column 0 is
// descriptor 2. Without an order, or outside it, the number comes back unchanged, negative ones
// included, so callers still have to check the result with IsColumn.
int CGridRow::Descriptor(int nColumn) const {
  if (m_pOrder && nColumn >= 0 && nColumn < m_pOrder->GetSize()) return int(m_pOrder->GetAt(nColumn));
  return nColumn;
}

// Drops the values and what was derived from them: hex texts, locators, file times and digests.
// Formulas, links and filter marks stay, which lets SetAllValues refill a row without losing its
// formulas.
void CGridRow::FreeValues() {
  ReleaseValues();
  if (m_pExtras) {
    for (char*& p : m_pExtras->hex) std::free(std::exchange(p, nullptr));
    for (VARIANT*& v : m_pExtras->locators)
      if (v) {
        VariantClear(v);
        delete std::exchange(v, nullptr);
      }
    m_pExtras->hex.clear();
    m_pExtras->locators.clear();
    m_pExtras->fileTimes.clear();
    m_pExtras->fileDigests.clear();
  }
}

void CGridRow::FreeFormulas() {
  if (!m_pExtras) return;
  UnlinkFormulaLinks();
  m_pExtras->formulas.clear();
  m_pExtras->dependents.clear();
  m_pExtras->references.clear();
}

// Requires extras, and every row named in the lists must still be alive, since its own lists are
// opened here. Links from this row to itself are skipped because FreeFormulas clears these lists
// right afterwards.
void CGridRow::UnlinkFormulaLinks() {
  // Other rows keep links to this row's cells: they go with it, so that no
  // recalculation or cycle check ever follows a link to a row that is gone.
  auto drop = [this](CGridRowLinkArray* pList) {
    if (!pList) return;
    // Runs from the back, so that removing an entry does not shift one still to be looked at.
    for (INT_PTR i = pList->GetSize() - 1; i >= 0; --i)
      if (pList->GetAt(i).pRow == this) pList->RemoveAt(i);
  };
  for (auto& pList : m_pExtras->references)
    if (pList)
      for (INT_PTR i = 0; i < pList->GetSize(); ++i) {
        CGridRow* pOther = pList->GetAt(i).pRow;
        if (pOther != this && pOther->m_pExtras)
          for (auto& p : pOther->m_pExtras->dependents) drop(p.get());
      }
  for (auto& pList : m_pExtras->dependents)
    if (pList)
      for (INT_PTR i = 0; i < pList->GetSize(); ++i) {
        CGridRow* pOther = pList->GetAt(i).pRow;
        if (pOther != this && pOther->m_pExtras)
          for (auto& p : pOther->m_pExtras->references) drop(p.get());
      }
}

// Clears one side only: the cells that were read still list this row among their dependents until
// ClearDependents runs on their rows. Until then CheckFormulaLinks reports the mismatch.
void CGridRow::DeleteReferenceLists(BOOL bTruncate) {
  if (!m_pExtras) return;
  for (auto& p : m_pExtras->references) p.reset();
  if (bTruncate) m_pExtras->references.clear();
}

// The other side of DeleteReferenceLists. The list objects stay in place, emptied, for later links
// to fill.
void CGridRow::ClearDependents() {
  if (!m_pExtras) return;
  for (auto& p : m_pExtras->dependents)
    if (p) p->RemoveAll();
}

void CGridRow::Reserve(int nColumns, int nBytes, CGridRowPool* pPool) {
  // A row that already has a block keeps it, so values must be freed before new room can be
  // reserved.
  if (m_pValues || nColumns <= 0) return;
  // The count should include one NUL per value, as SetAllValues adds it. Too small a count costs a
  // move to a larger heap block in AppendRaw, not a failure.
  const std::uint32_t nRoom = std::uint32_t(std::max(nBytes, 0));
  if (pPool) {
    m_pValues = pPool->Allocate(BlockSize(nColumns, nRoom));
    InitBlock(m_pValues, nColumns, nRoom);
    m_bPooledValues = true;
  } else {
    m_pValues = NewBlock(nColumns, nRoom);
  }
}

// ---- the value block ----

void CGridRow::AppendRaw(const char* pBytes, int nBytes, long nLength, BOOL bNull) {
  // A NULL takes a cell but no bytes.
  const std::uint32_t nNeed = bNull ? 0 : std::uint32_t(nBytes) + 1;
  if (!m_pValues) m_pValues = NewBlock(4, std::max<std::uint32_t>(nNeed, 32));
  RowBlockHeader* h = BlockHeader(m_pValues);
  // Either kind of room can run out. The byte room at least doubles in both cases, the cells only
  // when they are full: the fifth value in a fresh block of 4 cells and 32 bytes moves it to 8
  // cells and 64 bytes.
  if (h->nColumns == h->nCellRoom || h->nBytes + nNeed > h->nByteRoom) {
    const int nCells = h->nColumns == h->nCellRoom ? h->nCellRoom * 2 : h->nCellRoom;
    const std::uint32_t nRoom = std::max(h->nByteRoom * 2, h->nBytes + nNeed);
    void* p = NewBlock(nCells, nRoom);
    RowBlockHeader* n = BlockHeader(p);
    n->nColumns = h->nColumns;
    n->nBytes = h->nBytes;
    // Cells hold offsets, not pointers, so they are copied unchanged even though more cell room
    // moves the bytes further back.
    std::memcpy(BlockCells(p), BlockCells(m_pValues), sizeof(RowCell) * h->nColumns);
    std::memcpy(BlockBytes(p), BlockBytes(m_pValues), h->nBytes);
    // The old block goes before the new value is copied in, so pBytes must not point into this
    // row's own block. A block that outgrew the pool continues on the heap.
    ReleaseValues();
    m_pValues = p;
    h = n;
  }
  RowCell& cell = BlockCells(m_pValues)[h->nColumns++];
  if (bNull) {
    // The length is stored plus one, so -1 becomes 0 and a kept length of 3 becomes 4;
    // StoredLength takes the one off again.
    cell = kNullCell | RowCell(std::max(nLength + 1, 0L));
    return;
  }
  char* pTo = BlockBytes(m_pValues) + h->nBytes;
  // An empty value may come with a null pointer, which memcpy does not allow even for zero bytes.
  if (nBytes) std::memcpy(pTo, pBytes, size_t(nBytes));
  pTo[nBytes] = '\0';
  cell = h->nBytes;
  h->nBytes += nNeed;
}

void CGridRow::ReplaceRaw(int nIndex, const char* pBytes, int nBytes, long nLength, BOOL bNull) {
  if (!IsColumn(nIndex)) return;
  // Rebuilt in column order, so that a block never holds dead bytes.
  const RowBlockHeader* h = BlockHeader(m_pValues);
  const RowCell* cells = BlockCells(m_pValues);
  // The exact size is summed up first, so that none of the AppendRaw calls below has to grow the
  // new block.
  std::uint32_t nTotal = 0;
  for (int i = 0; i < h->nColumns; ++i) {
    if (i == nIndex) nTotal += bNull ? 0 : std::uint32_t(nBytes) + 1;
    else if (!IsNullCell(cells[i])) nTotal += std::uint32_t(StoredLength(m_pValues, i)) + 1;
  }
  // The old block must outlive the loop: the other columns are copied from it, and the new bytes
  // may lie in it too. Afterwards it is gone, so pointers from ValueBytes and views from
  // GetPlainValue do not survive a change of any column.
  void* pOld = m_pValues;
  const bool bOldPooled = m_bPooledValues;
  const RowBlockHeader* ho = BlockHeader(pOld);
  m_pValues = NewBlock(ho->nColumns, std::max<std::uint32_t>(nTotal, 1));
  m_bPooledValues = false;
  for (int i = 0; i < ho->nColumns; ++i) {
    const RowCell c = BlockCells(pOld)[i];
    const long n = StoredLength(pOld, i);
    if (i == nIndex) {
      AppendRaw(pBytes, nBytes, nLength, bNull);
    } else if (IsNullCell(c)) {
      AppendRaw(nullptr, 0, n, TRUE);
    } else {
      // Bit data may hold zero bytes: the stored length bounds a value,
      // the NUL only follows it.
      AppendRaw(BlockBytes(pOld) + c, int(n), n, FALSE);
    }
  }
  if (!bOldPooled) std::free(pOld);
}

// Null means NULL or no such column; an empty value gives a pointer to its NUL. The index is a
// descriptor index, and the pointer lasts only until the block is changed or moved.
const char* CGridRow::ValueBytes(int nIndex) const {
  if (!IsColumn(nIndex)) return nullptr;
  const RowCell c = BlockCells(m_pValues)[nIndex];
  return IsNullCell(c) ? nullptr : BlockBytes(m_pValues) + c;
}

// ---- appending ----

void CGridRow::AppendText(const CString& strText) {
  // A text equal to the NULL text is stored as NULL, with that text's length kept in the cell.
  // Values from AppendVariant are not compared, so the same characters arriving there stay an
  // ordinary value; IsNull tells the two apart.
  const BOOL bNull = strText == GridEnterNullAs();
  AppendRaw(strText.GetString(), strText.GetLength(), strText.GetLength(), bNull);
}

void CGridRow::AppendVariant(const VARIANT& value, BOOL bBitData, int nLobKind) {
  (void)bBitData;  // bytes are kept as they are either way: the text is UTF-8
  if (nLobKind == -1) {
    // The common values go in without an intermediate text.
    if (value.vt == VT_BSTR) {
      const int n = value.bstrVal ? int(SysStringLen(value.bstrVal)) : 0;
      AppendRaw(value.bstrVal, n, n, FALSE);
      return;
    }
    if (value.vt == VT_I4 || value.vt == VT_I2) {
      // A 32-bit number with its sign needs at most 11 characters.
      char buf[16];
      const long nValue = value.vt == VT_I4 ? long(value.lVal) : long(value.iVal);
      const int n = int(std::to_chars(buf, buf + sizeof buf, nValue).ptr - buf);
      AppendRaw(buf, n, n, FALSE);
      return;
    }
  }
  CString strText;
  GridVariantBytes(value, strText);
  if (nLobKind != -1) {
    // The component delivered the value in a file: the view keeps a copy
    // of its own that it deletes when it closes.
    CString strCopy;
    // If no copy can be made, the cell keeps the path that was delivered.
    if (m_pView && m_pView->CopyLobFileToTemp(strText, strCopy)) strText = strCopy;
  }
  AppendRaw(strText.GetString(), strText.GetLength(), strText.GetLength(), FALSE);
  // Comes after the append because it reads the path back from the cell just added, which is the
  // last one.
  if (nLobKind != -1) RecordFileTimeAt(GetColumnCount() - 1);
}

void CGridRow::AppendCell(const KoltCell& cell, BOOL bBitData, int nLobKind) {
  if (nLobKind == -1) {
    // The frequent types are written straight from the reader's cell without building a variant.
    // The rest, and all values held in files, take the way through AppendVariant.
    switch (cell.vt) {
      case VT_BSTR:
      case VT_ARRAY | VT_UI1: AppendRaw(cell.pText, int(cell.nLength), long(cell.nLength), FALSE); return;
      case VT_I2:
      case VT_I4: {
        char buf[16];
        const long nValue = cell.vt == VT_I4 ? long(cell.lVal) : long(cell.iVal);
        const int n = int(std::to_chars(buf, buf + sizeof buf, nValue).ptr - buf);
        AppendRaw(buf, n, n, FALSE);
        return;
      }
      default: break;
    }
  }
  COleVariant value;
  CKoltRowReader::CellToVariant(cell, value);
  AppendVariant(value, bBitData, nLobKind);
}

void CGridRow::AppendLobValue(const CString& strText, const VARIANT& value) {
  AppendText(strText);
  Extras& x = MakeExtras();
  // Counted after the append, so n - 1 is the new cell. Fit fills the places of earlier columns
  // without a locator with null.
  const size_t n = size_t(GetColumnCount());
  Extras::Fit(x.locators, n);
  auto* pCopy = new VARIANT;
  // VariantCopy clears its target before copying, so the target must be a valid empty variant
  // first.
  VariantInit(pCopy);
  VariantCopy(pCopy, &value);
  x.locators[n - 1] = pCopy;
}

// Leaves nColumns empty slots, each NULL with length -1, for the setters to fill. The view, the
// column order and the row number remain.
void CGridRow::Reset(int nColumns) {
  FreeValues();
  FreeFormulas();
  m_pValues = NewBlock(std::max(nColumns, 1), 1);
  m_bPooledValues = false;
  for (int i = 0; i < nColumns; ++i) AppendRaw(nullptr, 0, -1, TRUE);
}

// ---- setting values ----

void CGridRow::SetAllValues(const CStringArray& texts) {
  // Reserve does nothing while a block exists, so the old one has to go first.
  FreeValues();
  int nBytes = 0;
  for (INT_PTR i = 0; i < texts.GetSize(); ++i) nBytes += texts[i].GetLength() + 1;
  Reserve(int(texts.GetSize()), nBytes);
  // The texts come in display order; the block is in descriptor order.
  std::vector<int> at(size_t(texts.GetSize()), -1);
  // Inverts the order: at[d] is the display column whose text belongs at descriptor d. With the
  // order 2, 0, 1 and the texts A, B, C, at becomes 1, 2, 0 and the block holds B, C, A. A
  // descriptor that no display column maps to takes the text at its own number.
  for (INT_PTR i = 0; i < texts.GetSize(); ++i) {
    const int d = Descriptor(int(i));
    if (d >= 0 && d < texts.GetSize()) at[size_t(d)] = int(i);
  }
  for (INT_PTR d = 0; d < texts.GetSize(); ++d) AppendText(texts[at[size_t(d)] >= 0 ? at[size_t(d)] : d]);
}

void CGridRow::SetValueText(int nColumn, const CString& strText) {
  const int d = Descriptor(nColumn);
  if (!IsColumn(d)) return;
  ReplaceRaw(d, strText.GetString(), strText.GetLength(), strText.GetLength(), strText == GridEnterNullAs());
  // The hex text is derived from the value and would otherwise go on showing the old one. A
  // locator and a recorded file time stay, unlike in SetValueVariant.
  DropHex(d);
}

void CGridRow::SetValueVariant(int nColumn, const VARIANT& value, BOOL bBitData) {
  (void)bBitData;
  const int d = Descriptor(nColumn);
  if (!IsColumn(d)) return;
  CString strText;
  GridVariantBytes(value, strText);
  ReplaceRaw(d, strText.GetString(), strText.GetLength(), strText.GetLength(), FALSE);
  DropHex(d);
  DropLocator(d);
  DropFileTime(d);
}

// Takes over pBuffer, which must come from malloc. It is freed even when the column does not
// exist, so the caller must not touch it after the call.
void CGridRow::SetHexText(int nColumn, char* pBuffer) {
  const int d = Descriptor(nColumn);
  if (!IsColumn(d)) {
    std::free(pBuffer);
    return;
  }
  Extras& x = MakeExtras();
  Extras::Fit(x.hex, size_t(GetColumnCount()));
  std::free(x.hex[size_t(d)]);
  x.hex[size_t(d)] = pBuffer;
}

void CGridRow::DropHex(int nIndex) {
  if (m_pExtras && size_t(nIndex) < m_pExtras->hex.size()) std::free(std::exchange(m_pExtras->hex[size_t(nIndex)], nullptr));
}

void CGridRow::DropLocator(int nIndex) {
  if (!m_pExtras || size_t(nIndex) >= m_pExtras->locators.size()) return;
  if (VARIANT* v = std::exchange(m_pExtras->locators[size_t(nIndex)], nullptr)) {
    VariantClear(v);
    delete v;
  }
}

// Clearing the time is enough: the digest is looked at only when HasFileTime finds a time.
void CGridRow::DropFileTime(int nIndex) {
  if (m_pExtras && size_t(nIndex) < m_pExtras->fileTimes.size()) m_pExtras->fileTimes[size_t(nIndex)] = kNoFileTime;
}

// ---- reading ----

void CGridRow::GetValueText(int nColumn, CString& strOut, BOOL bDisplay) const {
  // With bDisplay the column is a display column, otherwise it is already a descriptor index.
  // Mixing the two reads another column as soon as the row has an order.
  const int d = bDisplay ? Descriptor(nColumn) : nColumn;
  const char* p = ValueBytes(d);
  if (!p) {
    strOut = GridEnterNullAs();
    return;
  }
  // Copied by the stored length, since bit data may contain zero bytes.
  strOut.str().assign(p, size_t(StoredLength(m_pValues, d)));
}

CCellFormula* CGridRow::FormulaAt(int nIndex) const {
  return m_pExtras && nIndex >= 0 && size_t(nIndex) < m_pExtras->formulas.size() ? m_pExtras->formulas[size_t(nIndex)].get()
                                                                                  : nullptr;
}

// Takes a descriptor index, while GetFormulaResult and GetFormulaText take a display column and
// translate it.
void CGridRow::GetDisplayValue(int nColumn, CString& strOut) const {
  if (const CCellFormula* pFormula = FormulaAt(nColumn)) pFormula->GetResultText(strOut);
  else GetValueText(nColumn, strOut, FALSE);
}

BOOL CGridRow::GetFormulaResult(int nColumn, CString& strOut) const {
  const CCellFormula* pFormula = FormulaAt(Descriptor(nColumn));
  if (!pFormula) return FALSE;
  pFormula->GetResultText(strOut);
  return TRUE;
}

void CGridRow::GetFormulaText(int nColumn, CString& strOut) const {
  strOut.Empty();
  if (const CCellFormula* pFormula = FormulaAt(Descriptor(nColumn))) pFormula->GetExpression(strOut);
}

// Returns the kept locator variant, not the cell's text; the result is empty when the column has
// none.
void CGridRow::GetVariant(int nColumn, COleVariant& out) const {
  const int d = Descriptor(nColumn);
  out.Clear();
  if (m_pExtras && size_t(d) < m_pExtras->locators.size() && m_pExtras->locators[size_t(d)])
    out = *m_pExtras->locators[size_t(d)];
}

// Takes a descriptor index. 0 stands for no locator as well as for one that is not a 2- or 4-byte
// integer.
DWORD CGridRow::GetLocator(int nColumn) const {
  if (!m_pExtras || nColumn < 0 || size_t(nColumn) >= m_pExtras->locators.size()) return 0;
  const VARIANT* v = m_pExtras->locators[size_t(nColumn)];
  if (!v) return 0;
  if (v->vt == VT_I4) return DWORD(v->lVal);
  if (v->vt == VT_I2) return DWORD(v->iVal);
  return 0;
}

// Takes a descriptor index. For a NULL cell this is the length the row kept for it, and -1 means
// an empty slot or no such column.
long CGridRow::GetLength(int nColumn) const {
  return IsColumn(nColumn) ? StoredLength(m_pValues, nColumn) : -1;
}

void CGridRow::GetHexText(int nColumn, CString& strOut) {
  const int d = Descriptor(nColumn);
  if (!IsColumn(d)) {
    strOut.Empty();
    return;
  }
  // Built at the first request and kept until DropHex, so each change of a value has to drop it.
  if (!m_pExtras || size_t(d) >= m_pExtras->hex.size() || !m_pExtras->hex[size_t(d)]) {
    const char* p = ValueBytes(d);
    const CString& strNull = GridEnterNullAs();
    long n = StoredLength(m_pValues, d);
    if (!p) {
      p = strNull.GetString();
      // A NULL cell shows the bytes of the NULL text, cut to the length it keeps. An empty slot
      // has length -1, which the next step raises to 0 for an empty hex text.
      n = std::min<long>(n, strNull.GetLength());
    }
    char* pHex = BytesToHex(int(std::max<long>(n, 0)), reinterpret_cast<const BYTE*>(p));
    if (!pHex) {
      strOut.Empty();
      return;
    }
    Extras& x = MakeExtras();
    Extras::Fit(x.hex, size_t(GetColumnCount()));
    x.hex[size_t(d)] = pHex;
  }
  strOut = m_pExtras->hex[size_t(d)];
}

void CGridRow::GetValueTexts(CStringArray& out, BOOL bFormulaResults) const {
  const int n = GetColumnCount();
  out.SetSize(n);
  for (int i = 0; i < n; ++i) {
    CString& s = out.ElementAt(i);
    if (!bFormulaResults || !GetFormulaResult(i, s)) GetValueText(i, s, TRUE);
  }
}

void CGridRow::GetFormulaTexts(CStringArray& out) const {
  const int n = GetColumnCount();
  out.SetSize(n);
  for (int i = 0; i < n; ++i) GetFormulaText(i, out.ElementAt(i));
}

BOOL CGridRow::IsNull(int nColumn) const { return ValueBytes(Descriptor(nColumn)) == nullptr; }

// Gives a view into the block without copying, valid only until the row's values change. NULL
// cells and cells with a formula return FALSE, so the caller must get their text another way.
BOOL CGridRow::GetPlainValue(int nColumn, std::string_view& out) const {
  const int d = Descriptor(nColumn);
  const char* p = ValueBytes(d);
  if (!p || FormulaAt(d)) return FALSE;
  out = std::string_view(p, size_t(StoredLength(m_pValues, d)));
  return TRUE;
}

// ---- copying and comparing ----

void CGridRow::CopyFrom(const CGridRow& other) {
  // The row's own contents go first, so other must be a different row.
  FreeValues();
  FreeFormulas();
  m_nRowNumber = other.m_nRowNumber;
  m_pOrder = other.m_pOrder;
  m_pView = other.m_pView;
  if (other.m_pValues) {
    const RowBlockHeader* h = BlockHeader(other.m_pValues);
    // The whole room is copied, used or not. The copy lies on the heap even when the source is
    // pooled, so it can outlive the pool.
    const size_t nSize = sizeof(RowBlockHeader) + sizeof(RowCell) * h->nCellRoom + h->nByteRoom;
    m_pValues = std::malloc(nSize);
    if (!m_pValues) throw std::bad_alloc();
    m_bPooledValues = false;
    std::memcpy(m_pValues, other.m_pValues, nSize);
  }
  if (!other.m_pExtras) return;
  Extras& x = MakeExtras();
  const Extras& o = *other.m_pExtras;
  x.hex.resize(o.hex.size());
  for (size_t i = 0; i < o.hex.size(); ++i)
    if (o.hex[i]) {
      x.hex[i] = static_cast<char*>(std::malloc(std::strlen(o.hex[i]) + 1));
      if (x.hex[i]) std::strcpy(x.hex[i], o.hex[i]);
    }
  x.locators.resize(o.locators.size());
  for (size_t i = 0; i < o.locators.size(); ++i)
    if (o.locators[i]) {
      x.locators[i] = new VARIANT;
      VariantInit(x.locators[i]);
      VariantCopy(x.locators[i], o.locators[i]);
    }
  x.fileTimes = o.fileTimes;
  x.fileDigests = o.fileDigests;
  // Formulas are copied with empty dependents lists and without reference
  // lists (RebindFormulas registers them again).
  x.dependents.resize(o.dependents.size());
  for (size_t i = 0; i < o.dependents.size(); ++i)
    if (o.dependents[i]) x.dependents[i] = std::make_unique<CGridRowLinkArray>();
  x.formulas.resize(o.formulas.size());
  for (size_t i = 0; i < o.formulas.size(); ++i)
    if (o.formulas[i]) x.formulas[i] = std::make_unique<CCellFormula>(*o.formulas[i]);
  x.matched = o.matched;
}

BOOL CGridRow::DiffersFrom(const CGridRow& other, BOOL bCheckFiles) const {
  const int n = GetColumnCount();
  if (n != other.GetColumnCount()) return TRUE;
  CString a, b;
  for (int i = 0; i < n; ++i) {
    // Compared as text by descriptor index, so a NULL equals a value that happens to read like the
    // NULL text.
    GetValueText(i, a, FALSE);
    other.GetValueText(i, b, FALSE);
    if (a.str() != b.str()) return TRUE;
  }
  // Only the files of this row are checked, against the times recorded in it. It comes last
  // because it may have to read whole files.
  if (bCheckFiles && m_pExtras)
    for (int i = 0; i < n; ++i)
      if (m_pExtras->HasFileTime(i) && ValueBytes(i) && m_pExtras->FileChanged(size_t(i), ValueBytes(i)))
        return TRUE;
  return FALSE;
}

// Expects the texts in descriptor order, unlike SetAllValues, which takes them in display order.
BOOL CGridRow::DiffersFromTexts(const CStringArray& texts) const {
  const int n = GetColumnCount();
  if (n != texts.GetSize()) return TRUE;
  CString a;
  for (int i = 0; i < n; ++i) {
    GetValueText(i, a, FALSE);
    if (a.str() != texts[i].str()) return TRUE;
  }
  return FALSE;
}

// ---- LOB files ----

void CGridRow::ResetLobValues() {
  if (!m_pExtras) return;
  // Only columns with a recorded file time are touched. Their path is replaced by a single newline
  // and the time dropped, so a second call finds nothing to do.
  for (int d = 0; d < GetColumnCount(); ++d)
    if (m_pExtras->HasFileTime(d)) {
      ReplaceRaw(d, "\n", 1, 1, FALSE);
      DropHex(d);
      DropFileTime(d);
    }
}

void CGridRow::ResetLobValue(int nColumn) {
  const int d = Descriptor(nColumn);
  if (!m_pExtras || !m_pExtras->HasFileTime(d)) return;
  ReplaceRaw(d, "\n", 1, 1, FALSE);
  DropHex(d);
  DropFileTime(d);
}

void CGridRow::RecordLobFileTime(int nColumn) { RecordFileTimeAt(Descriptor(nColumn)); }

void CGridRow::RecordFileTimeAt(int nIndex) {
  if (!IsColumn(nIndex)) return;
  // The cell's value is the file's path; the NUL after each value lets it be used directly as a C
  // string.
  const char* p = ValueBytes(nIndex);
  const std::int64_t t = p ? FileTimeOf(p) : kNoFileTime;
  // With nothing to record and no slot for the column, no extras are made. An existing slot is
  // still overwritten below, so that an old time does not stay with a new value.
  if (t == kNoFileTime && (!m_pExtras || size_t(nIndex) >= m_pExtras->fileTimes.size())) return;
  Extras& x = MakeExtras();
  x.FitTimes(size_t(GetColumnCount()));
  // The time is taken before the digest, so a save between the two leaves the older time on record
  // and can still be noticed as a later one.
  x.fileTimes[size_t(nIndex)] = t;
  x.fileDigests[size_t(nIndex)] = p ? FileDigestOf(p) : 0;
}

BOOL CGridRow::HasLobFile(int nColumn) const {
  return m_pExtras && m_pExtras->HasFileTime(Descriptor(nColumn));
}

BOOL CGridRow::IsLobFileChanged(int nColumn) const {
  const int d = Descriptor(nColumn);
  if (!m_pExtras || !m_pExtras->HasFileTime(d)) return FALSE;
  const char* p = ValueBytes(d);
  return p && m_pExtras->FileChanged(size_t(d), p);
}

// ---- formula links ----

void CGridRow::AddReference(int nColumn, CGridRow* pRow, int nRefColumn) {
  if (nColumn < 0 || !pRow) return;
  Extras& x = MakeExtras();
  Extras::Fit(x.references, size_t(nColumn) + 1);
  auto& pList = x.references[size_t(nColumn)];
  if (!pList) pList = std::make_unique<CGridRowLinkArray>();
  // A link is listed once however often the formula names the cell. The reader is registered on
  // the other side even for a known link, because ClearDependents may have emptied that list.
  for (INT_PTR i = 0; i < pList->GetSize(); ++i)
    if (pList->GetAt(i).pRow == pRow && pList->GetAt(i).nColumn == nRefColumn) return pRow->AddDependent(nRefColumn, this, nColumn);
  pList->Add(Link{pRow, short(nRefColumn)});
  pRow->AddDependent(nRefColumn, this, nColumn);
}

void CGridRow::AddDependent(int nColumn, CGridRow* pRow, int nDependentColumn) {
  if (nColumn < 0 || !pRow) return;
  Extras& x = MakeExtras();
  Extras::Fit(x.dependents, size_t(nColumn) + 1);
  auto& pList = x.dependents[size_t(nColumn)];
  if (!pList) pList = std::make_unique<CGridRowLinkArray>();
  // A duplicate entry would make RecalculateCell evaluate the reader again for the same change.
  for (INT_PTR i = 0; i < pList->GetSize(); ++i)
    if (pList->GetAt(i).pRow == pRow && pList->GetAt(i).nColumn == nDependentColumn) return;
  pList->Add(Link{pRow, short(nDependentColumn)});
}

void CGridRow::RecalculateCell(int nColumn) {
  // The cell's own formula is evaluated first, then every cell that reads
  // it, the last link first. Cycles are refused when formulas are set; the
  // depth bound keeps one that slipped in from exhausting the stack.
  static thread_local int nDepth = 0;
  // The depth is counted per thread across all rows. At the bound the call returns without
  // evaluating, and the cells beyond it keep their earlier results.
  if (nDepth >= kMaxRecalculationDepth) return;
  struct DepthGuard {
    int& n;
    explicit DepthGuard(int& r) : n(++r) {}
    ~DepthGuard() { --n; }
  } guard(nDepth);
  if (CCellFormula* pFormula = FormulaAt(nColumn)) pFormula->Evaluate();
  if (!m_pExtras || nColumn < 0 || size_t(nColumn) >= m_pExtras->dependents.size()) return;
  CGridRowLinkArray* pList = m_pExtras->dependents[size_t(nColumn)].get();
  if (!pList) return;
  // If B and then C read A, and C also reads B, then C is evaluated first with the old B, then B,
  // and through B's own list C once more, so the last result is the right one.
  for (INT_PTR i = pList->GetSize() - 1; i >= 0; --i) {
    // Evaluating a reader may shorten this list, so the index is checked again, and the link is
    // copied before the call.
    if (i >= pList->GetSize()) continue;
    const Link link = pList->GetAt(i);
    if (link.pRow == this && link.nColumn == nColumn) continue;
    link.pRow->RecalculateCell(link.nColumn);
  }
}

void CGridRow::RecalculateFormulas() {
  // Columns without a formula are included, so that the cells reading their plain values are
  // brought up to date too.
  for (int i = 0; i < GetColumnCount(); ++i) RecalculateCell(i);
}

// Asks whether following the references from this row's nColumn leads to nOtherColumn of pRow. The
// walk has no depth bound, so the links already set must be free of cycles longer than one cell; a
// cell reading itself is stepped over.
BOOL CGridRow::IsCircular(int nColumn, const CGridRow* pRow, int nOtherColumn) const {
  if (nColumn == -1 || nOtherColumn == -1) return FALSE;
  if (m_pExtras && size_t(nColumn) < m_pExtras->references.size())
    if (const CGridRowLinkArray* pList = m_pExtras->references[size_t(nColumn)].get())
      for (INT_PTR i = pList->GetSize() - 1; i >= 0; --i) {
        const Link link = pList->GetAt(i);
        if (link.pRow == this && link.nColumn == nColumn) continue;
        if ((link.pRow == pRow && link.nColumn == nOtherColumn) ||
            link.pRow->IsCircular(link.nColumn, pRow, nOtherColumn))
          return TRUE;
      }
  return ReferencesOwnColumn(nColumn, nOtherColumn);
}

// Looks in the formula itself, not in the links. A row index of -1 in a reference means the row
// the formula stands in.
BOOL CGridRow::ReferencesOwnColumn(int nColumn, int nFormulaColumn) const {
  const CCellFormula* pFormula = FormulaAt(nColumn);
  if (!pFormula) return FALSE;
  CCellFormula::Reference r;
  for (int i = 0; pFormula->GetReference(i, r); ++i)
    if (r.nRowIndex == -1 && r.nColumn == nFormulaColumn) return TRUE;
  return FALSE;
}

BOOL CGridRow::HasFormulas() const {
  if (m_pExtras)
    for (const auto& p : m_pExtras->formulas)
      if (p) return TRUE;
  return FALSE;
}

BOOL CGridRow::HasForeignDependents() const {
  if (!m_pExtras) return FALSE;
  for (const auto& pList : m_pExtras->dependents)
    if (pList)
      for (INT_PTR i = 0; i < pList->GetSize(); ++i)
        if (pList->GetAt(i).pRow != this) return TRUE;
  return FALSE;
}

void CGridRow::DeleteDependentFormulas() {
  if (!m_pExtras) return;
  for (size_t d = 0; d < m_pExtras->dependents.size(); ++d) {
    // Dropping a reader's links edits this list: work on a copy.
    std::vector<Link> readers;
    if (CGridRowLinkArray* pList = m_pExtras->dependents[d].get())
      for (INT_PTR i = 0; i < pList->GetSize(); ++i) readers.push_back(pList->GetAt(i));
    for (const Link& link : readers) {
      // The reading cell loses its formula, and with it what the formula
      // read: every cell it read forgets it, not only this row's.
      if (link.pRow == this || !link.pRow->m_pExtras || link.nColumn < 0) continue;
      // Must come before the formula is reset and while this row still exists: it takes the reader
      // out of the lists of all cells it read, including the list copied above.
      link.pRow->DropReferenceList(link.nColumn);
      if (size_t(link.nColumn) < link.pRow->m_pExtras->formulas.size())
        link.pRow->m_pExtras->formulas[size_t(link.nColumn)].reset();
    }
    if (m_pExtras->dependents[d]) {
      // Readers in this row itself keep their formulas and links.
      CGridRowLinkArray& list = *m_pExtras->dependents[d];
      // Removes foreign links that were listed on this side only, which DropReferenceList could
      // not find from the reader's side.
      for (INT_PTR i = list.GetSize() - 1; i >= 0; --i)
        if (list[i].pRow != this) list.RemoveAt(i);
    }
  }
}

void CGridRow::DropReferenceList(int nIndex) {
  // The cells it read forget this cell among their readers.
  if (!m_pExtras || size_t(nIndex) >= m_pExtras->references.size()) return;
  if (CGridRowLinkArray* pList = m_pExtras->references[size_t(nIndex)].get())
    for (INT_PTR i = 0; i < pList->GetSize(); ++i) {
      const Link link = pList->GetAt(i);
      if (!link.pRow->m_pExtras || size_t(link.nColumn) >= link.pRow->m_pExtras->dependents.size()) continue;
      if (CGridRowLinkArray* pDependents = link.pRow->m_pExtras->dependents[size_t(link.nColumn)].get())
        for (INT_PTR j = pDependents->GetSize() - 1; j >= 0; --j)
          if (pDependents->GetAt(j).pRow == this && pDependents->GetAt(j).nColumn == nIndex) pDependents->RemoveAt(j);
    }
  // Reset last, since the loop above still reads the list.
  m_pExtras->references[size_t(nIndex)].reset();
}

void CGridRow::RemoveFormula(int nColumn) {
  if (!m_pExtras) return;
  // A negative column removes all formulas of the row. Dependents are kept in either case: cells
  // reading this row go on reading its stored values.
  if (nColumn < 0) {
    for (size_t d = 0; d < m_pExtras->references.size(); ++d) DropReferenceList(int(d));
    m_pExtras->formulas.clear();
    return;
  }
  const int d = Descriptor(nColumn);
  DropReferenceList(d);
  if (size_t(d) < m_pExtras->formulas.size()) m_pExtras->formulas[size_t(d)].reset();
}

BOOL CGridRow::SetFormula(int nColumn, const CString& strFormula, CGridDataSource* pSource) {
  const int d = Descriptor(nColumn);
  if (!IsColumn(d) || !pSource) return FALSE;
  auto pFormula = std::make_unique<CCellFormula>(pSource);
  pFormula->Bind(this, d);
  // A formula that is not accepted returns here, before anything is changed, so the cell keeps its
  // earlier formula and links.
  if (!pFormula->SetFormula(strFormula, pSource->GetFormulaWidth(nColumn), pSource->GetFormulaDecimals(nColumn)))
    return FALSE;
  // The links of the replaced formula go before the new ones are registered; otherwise the cells
  // it read would still trigger this one.
  DropReferenceList(d);
  Extras& x = MakeExtras();
  Extras::Fit(x.formulas, size_t(GetColumnCount()));
  x.formulas[size_t(d)] = std::move(pFormula);
  x.formulas[size_t(d)]->RegisterReferences();
  return TRUE;
}

void CGridRow::RebindFormulas() {
  if (!m_pExtras) return;
  for (auto& p : m_pExtras->formulas)
    if (p) {
      p->Bind(this, -1);
      p->RegisterReferences();
    }
}

void CGridRow::AdjustFormulas(int a, int b) {
  if (!m_pExtras) return;
  for (auto& p : m_pExtras->formulas)
    if (p) p->RenumberReferences(a, b);
}

void CGridRow::RenameFormulaColumns(const CStringArray& oldNames, const CStringArray& newNames) {
  if (!m_pExtras) return;
  // Names without a partner in the other list are ignored, and pairs that did not change are
  // skipped.
  for (INT_PTR i = 0; i < oldNames.GetSize() && i < newNames.GetSize(); ++i)
    if (oldNames[i].str() != newNames[i].str())
      for (auto& p : m_pExtras->formulas)
        if (p) p->RenameColumn(oldNames[i], newNames[i]);
}

BOOL CGridRow::IsFormulaValid(int nColumn) const {
  const CCellFormula* pFormula = FormulaAt(Descriptor(nColumn));
  // A cell without a formula counts as valid.
  return !pFormula || pFormula->GetState() == CCellFormula::kValid;
}

void CGridRow::StoreFormulaResults() {
  if (!m_pExtras) return;
  for (size_t d = 0; d < m_pExtras->formulas.size(); ++d) {
    const CCellFormula* pFormula = m_pExtras->formulas[d].get();
    if (!pFormula || pFormula->GetState() != CCellFormula::kValid) continue;
    CString strResult;
    pFormula->GetResultText(strResult);
    // The result becomes the stored value while the formula stays. Formulas in any other state
    // leave the last stored value alone. It is stored as a value even if it reads like the NULL
    // text.
    ReplaceRaw(int(d), strResult.GetString(), strResult.GetLength(), strResult.GetLength(), FALSE);
    DropHex(int(d));
  }
}

BOOL CGridRow::FormulaResultsDiffer(int nColumn) const {
  if (!m_pExtras) return FALSE;
  // A negative column checks every formula; otherwise only the one in that display column.
  const int nOnly = nColumn < 0 ? -1 : Descriptor(nColumn);
  CString strResult, strValue;
  for (size_t d = 0; d < m_pExtras->formulas.size(); ++d) {
    const CCellFormula* pFormula = m_pExtras->formulas[d].get();
    if (!pFormula || (nOnly >= 0 && int(d) != nOnly)) continue;
    pFormula->GetResultText(strResult);
    GetValueText(int(d), strValue, FALSE);
    if (strResult.str() != strValue.str()) return TRUE;
  }
  return FALSE;
}

// Fills a flat table, row by row, with the cells each formula cell reads, following the references
// to their end first. The recursion relies on there being no cycle longer than one cell. The lists
// are created here with new and left in the grid for its owner to delete.
void CGridRow::CollectReferences(int nRowIndex, int nColumn, CPtrArray& grid) {
  const CCellFormula* pFormula = FormulaAt(nColumn);
  if (!pFormula) return;
  const int nColumns = GetColumnCount();
  CCellFormula::Reference r;
  for (int i = 0; pFormula->GetReference(i, r); ++i) {
    if (r.nColumn < 0) continue;
    const long nAt = r.nRowIndex == -1 ? nRowIndex : r.nRowIndex;
    CGridRow* pRow = r.nRowIndex == -1 ? this : r.pRow;
    // References without a row are passed over, as is a cell that reads itself, which would
    // recurse without end.
    if (!pRow || (pRow == this && r.nColumn == nColumn)) continue;
    pRow->CollectReferences(int(nAt), r.nColumn, grid);
    // With 5 columns, row 2 and column 3 use entry 13, and the grid is grown to at least 15
    // entries. The column count is this row's, so all rows involved must have the same number for
    // the entries to line up.
    const INT_PTR nEntry = INT_PTR(nRowIndex) * nColumns + nColumn;
    if (grid.GetSize() < INT_PTR(nRowIndex + 1) * nColumns) grid.SetSize(INT_PTR(nRowIndex + 1) * nColumns);
    auto* pLinks = static_cast<CFormulaLinkList*>(grid[nEntry]);
    if (!pLinks) grid[nEntry] = pLinks = new CFormulaLinkList;
    pLinks->push_back({nAt, pRow, r.nColumn});
  }
}

// ---- filter marks ----

BOOL CGridRow::IsMatched(int nColumn) const {
  return m_pExtras && nColumn >= 0 && size_t(nColumn) < m_pExtras->matched.size() && m_pExtras->matched[size_t(nColumn)];
}

// Marks every column the row has now; IsMatched answers FALSE for any added later.
void CGridRow::SetMatched() { MakeExtras().matched.assign(size_t(GetColumnCount()), 1); }

void CGridRow::ClearMatched() {
  if (m_pExtras) m_pExtras->matched.clear();
}

// Counts only what lies outside the pool. For the extras this is the bare structure, without the
// lists and texts it holds.
size_t CGridRow::GetExtraHeapBytes() const {
  size_t n = m_pExtras ? sizeof(Extras) : 0;
  if (m_pValues && !m_bPooledValues) n += BlockSize(BlockHeader(m_pValues)->nCellRoom, BlockHeader(m_pValues)->nByteRoom);
  return n;
}

int CGridRow::GetValueBytes() const { return m_pValues ? int(BlockHeader(m_pValues)->nBytes) : 0; }

// Counts the block wherever it lies, so for pooled rows this overlaps with the pool's own figure.
size_t CGridRow::GetHeapBytes() const {
  size_t n = 0;
  if (m_pValues) {
    const RowBlockHeader* h = BlockHeader(m_pValues);
    n += BlockSize(h->nCellRoom, h->nByteRoom);
  }
  if (m_pExtras) n += sizeof(Extras);
  return n;
}

// ---- consistency ----

CString CGridRow::CheckFormulaLinks(const std::function<bool(const CGridRow*)>& isLive) const {
  // The rule tested here is that links come in pairs: each reference is matched by an entry in the
  // dependents of the cell it reads, and the other way round. An empty result means the row is
  // consistent.
  if (!m_pExtras) return CString();
  CString strWhy;
  auto fail = [&](const char* pszWhat, size_t d) {
    // Only the first problem is kept, since later ones often follow from it.
    if (strWhy.IsEmpty()) strWhy.Format("row %d, cell %d: %s", m_nRowNumber, int(d), pszWhat);
  };
  auto holds = [](const CGridRow* pRow, bool bReferences, int nColumn, const CGridRow* pOther, int nOtherColumn) {
    if (!pRow->m_pExtras || nColumn < 0) return false;
    const auto& lists = bReferences ? pRow->m_pExtras->references : pRow->m_pExtras->dependents;
    if (size_t(nColumn) >= lists.size() || !lists[size_t(nColumn)]) return false;
    const CGridRowLinkArray& list = *lists[size_t(nColumn)];
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
      if (list[i].pRow == pOther && list[i].nColumn == nOtherColumn) return true;
    return false;
  };
  const Extras& x = *m_pExtras;
  for (size_t d = 0; d < x.formulas.size(); ++d) {
    const CCellFormula* pFormula = x.formulas[d].get();
    if (!pFormula) continue;
    if (pFormula->GetRow() != this || pFormula->GetColumn() != short(d)) fail("formula bound elsewhere", d);
    CCellFormula::Reference r;
    for (int i = 0; pFormula->GetReference(i, r); ++i)
      if (r.pRow && !isLive(r.pRow)) fail("formula reads a row that is gone", d);
  }
  for (size_t d = 0; d < x.references.size(); ++d) {
    if (!x.references[d]) continue;
    for (INT_PTR i = 0; i < x.references[d]->GetSize(); ++i) {
      const Link link = x.references[d]->GetAt(i);
      // The row must be known to be live before holds opens its lists, because a link to a row
      // that is gone points at freed memory.
      if (!isLive(link.pRow)) fail("reads a row that is gone", d);
      else if (!holds(link.pRow, false, link.nColumn, this, int(d))) fail("read cell does not list its reader", d);
    }
  }
  for (size_t d = 0; d < x.dependents.size(); ++d) {
    if (!x.dependents[d]) continue;
    for (INT_PTR i = 0; i < x.dependents[d]->GetSize(); ++i) {
      const Link link = x.dependents[d]->GetAt(i);
      if (!isLive(link.pRow)) fail("read by a row that is gone", d);
      else if (!holds(link.pRow, true, link.nColumn, this, int(d))) fail("reader does not list the cell", d);
    }
  }
  return strWhy;
}
