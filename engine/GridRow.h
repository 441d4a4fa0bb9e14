// CGridRow: one row of a grid data source: a fetched row, an inserted row
// or the edited copy of an updated row. Each column holds its value as
// bytes with a length (NULL apart), and, only where a column needs them, a
// cached hexadecimal text, the component's LOB locator, the time of the file
// that holds a LOB value, the cells its formulas read and the formulas that
// read it.
//
// A grid may hold a million rows, so a plain row is two allocations: the
// object and one block with every column's bytes; the per-column extras
// live in a side record made on first use. Operations that take a display
// column map it through the data source's column order; the others take a
// descriptor index (see each declaration).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "afx/Array.h"
#include "afx/Coll.h"
#include "afx/String.h"
#include "com/OleVariant.h"

class IGridSourceView;
class CCellFormula;
class CGridDataSource;
class CGridRow;
struct KoltCell;

// One cell a formula depends on, as the cycle check of new formulas walks
// them: its display position, its row and its column (descriptor index).
struct CFormulaLink {
  long nPosition;
  CGridRow* pRow;
  short nColumn;
};
using CFormulaLinkList = std::vector<CFormulaLink>;

// Storage the fetched rows of one data source are cut from: rows and their
// value blocks in large chunks, without a heap allocation per row, given
// back all at once when the data source lets its rows go.
class CGridRowPool {
public:
  CGridRowPool() = default;
  ~CGridRowPool() { Reset(); }
  CGridRowPool(const CGridRowPool&) = delete;
  CGridRowPool& operator=(const CGridRowPool&) = delete;

  // nBytes of storage, 8-byte aligned.
  void* Allocate(size_t nBytes);
  // Forgets every row cut so far (none may be left) and keeps the chunks
  // for the rows fetched next: a grid read again does not ask the system
  // for its memory anew.
  void Rewind();
  // Frees every chunk; no row cut from them may be left.
  void Reset();
  // The bytes of the chunks in use.
  size_t GetBytes() const { return m_nUsedChunkBytes; }

private:
  std::vector<void*> m_chunks;
  std::vector<size_t> m_sizes;
  size_t m_nCurrent = 0;  // the chunk rows are cut from
  char* m_pNext = nullptr;
  size_t m_nLeft = 0;
  size_t m_nUsedChunkBytes = 0;
};

class CGridRow {
public:
  enum State : BYTE { kUnchanged = 0, kDeleted = 1, kUpdated = 2, kInserted = 3 };

  // One cell a formula link names: a row and a descriptor index.
  struct Link {
    CGridRow* pRow = nullptr;
    short nColumn = -1;
  };
  // The cells that a formula reads, or that read a cell (formula links).
  class CGridRowLinkArray : public CArray<Link, const Link&> {
  public:
    virtual ~CGridRowLinkArray() = default;
  };

  CGridRow(IGridSourceView* pView, int nRowNumber, const CUIntArray* pColumnOrder);
  ~CGridRow();
  // A row cut from a pool (fetched rows), and the end of a row from either
  // place: a pooled row's memory goes back with its pool.
  static CGridRow* NewPooled(CGridRowPool& pool, IGridSourceView* pView, int nRowNumber, const CUIntArray* pColumnOrder);
  static void Free(CGridRow* pRow);
  CGridRow(const CGridRow&) = delete;
  CGridRow& operator=(const CGridRow&) = delete;

  int GetRowNumber() const { return m_nRowNumber; }
  void SetRowNumber(int n) { m_nRowNumber = n; }
  BYTE GetState() const { return m_nState; }
  void SetState(BYTE nState) { m_nState = nState; }
  int GetColumnCount() const;

  // Storage.
  void FreeValues();
  void FreeFormulas();
  void DeleteReferenceLists(BOOL bTruncate);
  void ClearDependents();
  // Room for nColumns columns of nBytes bytes in all (each value's NUL
  // included), so that filling a fetched row allocates once; from the pool
  // when one is given.
  void Reserve(int nColumns, int nBytes, CGridRowPool* pPool = nullptr);

  // Appending columns (the next descriptor index).
  void AppendText(const CString& strText);
  // A fetched value: bit data keeps its bytes; with a LOB kind the value is
  // the path of a file the component delivered, copied to a temporary file
  // of the view whose time is recorded.
  void AppendVariant(const VARIANT& value, BOOL bBitData, int nLobKind);
  // A value held as a locator: the text (the line-feed marker) and a copy of
  // the component's VARIANT.
  void AppendLobValue(const CString& strText, const VARIANT& value);
  // A fetched value as the component's row reader gives it, kept as
  // AppendVariant keeps its VARIANT; text and numbers go in without one.
  void AppendCell(const KoltCell& cell, BOOL bBitData, int nLobKind);
  // Frees everything and appends nColumns empty columns (length -1).
  void Reset(int nColumns);

  // Setting values (display columns).
  void SetAllValues(const CStringArray& texts);
  void SetValueText(int nColumn, const CString& strText);
  void SetValueVariant(int nColumn, const VARIANT& value, BOOL bBitData);
  // Takes over a malloc'd buffer.
  void SetHexText(int nColumn, char* pBuffer);

  // Formulas (display columns).
  BOOL SetFormula(int nColumn, const CString& strFormula, CGridDataSource* pSource);
  void RemoveFormula(int nColumn);

  // Reading values.
  // bDisplay: nColumn is a display column, else a descriptor index.
  void GetValueText(int nColumn, CString& strOut, BOOL bDisplay) const;
  void GetDisplayValue(int nColumn, CString& strOut) const;      // descriptor index
  BOOL GetFormulaResult(int nColumn, CString& strOut) const;     // display
  void GetFormulaText(int nColumn, CString& strOut) const;       // display
  void GetVariant(int nColumn, COleVariant& out) const;          // display
  long GetLength(int nColumn) const;                             // descriptor index
  void GetHexText(int nColumn, CString& strOut);                 // display
  void GetValueTexts(CStringArray& out, BOOL bFormulaResults) const;
  void GetFormulaTexts(CStringArray& out) const;
  BOOL IsNull(int nColumn) const;                                // display
  // The bytes a display column's value text is made of, without a copy;
  // FALSE for NULL and for a cell that shows a formula's result.
  BOOL GetPlainValue(int nColumn, std::string_view& out) const;
  // The component's locator of a column, 0 when it has none (descriptor index).
  DWORD GetLocator(int nColumn) const;

  // Comparing and copying.
  void CopyFrom(const CGridRow& other);
  BOOL DiffersFrom(const CGridRow& other, BOOL bCheckFiles) const;
  BOOL DiffersFromTexts(const CStringArray& texts) const;

  // LOB values kept in files (display columns).
  void ResetLobValues();
  void ResetLobValue(int nColumn);
  void RecordLobFileTime(int nColumn);
  BOOL HasLobFile(int nColumn) const;
  BOOL IsLobFileChanged(int nColumn) const;

  // Formula links (descriptor indexes).
  void AddReference(int nColumn, CGridRow* pRow, int nRefColumn);
  void AddDependent(int nColumn, CGridRow* pRow, int nDependentColumn);
  void RecalculateCell(int nColumn);
  void RecalculateFormulas();
  BOOL IsCircular(int nColumn, const CGridRow* pRow, int nOtherColumn) const;
  BOOL ReferencesOwnColumn(int nColumn, int nFormulaColumn) const;
  BOOL HasFormulas() const;
  BOOL HasForeignDependents() const;
  void DeleteDependentFormulas();
  void RebindFormulas();
  void AdjustFormulas(int a, int b);
  void RenameFormulaColumns(const CStringArray& oldNames, const CStringArray& newNames);
  BOOL IsFormulaValid(int nColumn) const;
  void StoreFormulaResults();
  // Nonzero when a formula result differs from its cell's value (one
  // display column, or -1 for every column).
  BOOL FormulaResultsDiffer(int nColumn = -1) const;
  // Appends to grid (entries of CFormulaLinkList*, position × columns +
  // column; the caller deletes them) the cells the formula of nColumn
  // reads, theirs first.
  void CollectReferences(int nRowIndex, int nColumn, CPtrArray& grid);
  // The formula of a cell (descriptor index), null without one.
  CCellFormula* FormulaAt(int nIndex) const;

  // The row filter's marks (display column / all columns).
  BOOL IsMatched(int nColumn) const;
  void SetMatched();
  void ClearMatched();

  // What one row takes on the heap beside its object, for the benchmark.
  size_t GetHeapBytes() const;
  // What its side record takes (pooled rows count their block in the pool).
  size_t GetExtraHeapBytes() const;
  bool IsPooled() const { return m_bPooled; }
  // The bytes its values take (what Reserve needs for a row like it).
  int GetValueBytes() const;

  // A row that left the grid (deleted on the server, or a new row dropped)
  // but stays in the data source's row array until the rows are freed:
  // nothing shows it again.
  bool IsRemoved() const { return m_bRemoved; }
  void SetRemoved() { m_bRemoved = true; }
  // Shown again (a delete its unit of work did not keep).
  void ClearRemoved() { m_bRemoved = false; }
  // A pending change the database refused in the last Update All, which
  // the user chose to skip: it stays pending for the next.
  bool IsRefused() const { return m_bRefused; }
  void SetRefused(bool bRefused) { m_bRefused = bRefused; }

  // The consistency of the row's formulas and formula links, for the
  // tests: each formula bound to this row and its own cell, every link
  // answered by the opposite link in the row it names, and every row a
  // link or a formula names one for which isLive holds. Empty when all
  // holds, else what does not.
  CString CheckFormulaLinks(const std::function<bool(const CGridRow*)>& isLive) const;

private:
  struct Extras;

  // The descriptor index of a display column (itself without an order).
  int Descriptor(int nColumn) const;
  BOOL IsColumn(int nIndex) const { return nIndex >= 0 && nIndex < GetColumnCount(); }
  // Appends one column; pBytes null: a NULL value of that length.
  void AppendRaw(const char* pBytes, int nBytes, long nLength, BOOL bNull);
  // Replaces a column's value.
  void ReplaceRaw(int nIndex, const char* pBytes, int nBytes, long nLength, BOOL bNull);
  const char* ValueBytes(int nIndex) const;
  Extras& MakeExtras();
  void DropHex(int nIndex);
  void DropLocator(int nIndex);
  void DropFileTime(int nIndex);
  // Deletes a cell's reference list and its entries in the read cells'
  // dependents lists.
  void DropReferenceList(int nIndex);
  // Removes the links other rows hold to this row's cells.
  void UnlinkFormulaLinks();
  // How deep recalculation follows dependents.
  static constexpr int kMaxRecalculationDepth = 256;
  void RecordFileTimeAt(int nIndex);

  // Frees the value block unless it was cut from a pool.
  void ReleaseValues();

  int m_nRowNumber;
  BYTE m_nState = kUnchanged;
  bool m_bPooled = false;        // the object was cut from a pool
  bool m_bPooledValues = false;  // the value block was
  bool m_bRemoved = false;       // see IsRemoved
  bool m_bRefused = false;       // see IsRefused
  IGridSourceView* m_pView;
  const CUIntArray* m_pOrder;
  // One malloc'd block: a header, one cell per column, then the bytes.
  void* m_pValues = nullptr;
  std::unique_ptr<Extras> m_pExtras;
};
