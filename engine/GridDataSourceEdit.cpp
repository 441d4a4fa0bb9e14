// The grid hands every finished row edit, new row and row deletion to the
// data source: the change passes through ApplyRowChange, and the rows,
// their change states and the counters follow the save mode (save mode 2:
// written at once; save mode 0: kept, an updated row beside its edited
// copy, until all changes are applied).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "afx/MsgBox.h"
#include "engine/EngineText.h"
#include "engine/GridDataSource.h"
#include "engine/GridFormula.h"
#include "engine/GridRow.h"
#include "engine/GridSupport.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/ColumnLayout.h"
#include "foundations/ParseLocaleNumber.h"
#include "foundations/ReferBackCtrl.h"
#include "foundations/SqlTypes.h"
#include "engine/GridSourceView.h"

namespace {

// A cell text that asks for a formula: "=" and an expression, in a column
// that does not hold characters.
BOOL IsFormulaText(const CString& strText, BOOL bTextColumn) {
  return !bTextColumn && !strText.IsEmpty() && strText[0] == '=';
}

// A copy of a malloc'd C string.
char* DuplicateText(const CString& strText) {
  char* p = static_cast<char*>(std::malloc(size_t(strText.GetLength()) + 1));
  if (p) std::memcpy(p, strText.GetString(), size_t(strText.GetLength()) + 1);
  return p;
}

// Digits and signs with the user's decimal separator at most: a number the
// row holds as it was typed.
BOOL IsUngroupedNumber(const CString& strText) {
  const char chDecimal = LocaleDecimalSeparator();
  for (char c : strText.str())
    if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == chDecimal)) return FALSE;
  return TRUE;
}

}  // namespace

int CGridDataSource::RefuseCircularFormula(int nDescriptor, CStringArray& texts, const CStringArray& kept) {
  if (nDescriptor < 0) return 0;
  texts.Copy(kept);
  EngineMessageBox(IDS_GRID_CIRCULAR, MB_OK | MB_ICONEXCLAMATION);
  for (int m = 0; m < m_nColumnCount; ++m)
    if (Descriptor(m) == nDescriptor) return m + 1;
  return nDescriptor + 1;
}

void CGridDataSource::TakeColumnCase(int nColumn, CString& strText) const {
  const CColumnLayout* pLayout = Layout(nColumn);
  if (!pLayout || !pLayout->m_bUpperCase || pLayout->m_bHex || IsLobColumn(nColumn) || HasLayoutLobKind(nColumn)) return;
  const CString& strDisplayNull = m_pView ? m_pView->GetDisplayNullText() : GridDisplayNullAs();
  if (strText.str() == strDisplayNull.str() || strText.str() == GridEnterNullAs().str() ||
      strText.str() == GridEnterDefaultAs().str() || IsFormulaText(strText, IsTextColumn(nColumn)))
    return;
  pLayout->ApplyCase(strText);
}

int CGridDataSource::UpdateRowValues(long nRow, CStringArray& texts, BOOL bBatch) {
  COperation operation(*this);
  CGridRow* pRow = GetRowAt(nRow);
  if (!pRow || texts.GetSize() != m_nColumnCount) return -1;
  const long k = long(m_displayMap[nRow]);
  // A row a lost unit of work gave back waits for Update All, also in a
  // grid that writes each row as it is left: edited again, it stays
  // pending, as in a grid that writes at the end.
  CPendingEdit pending(*this, static_cast<CGridRow*>(m_rows[k])->GetState() != CGridRow::kUnchanged);
  const int nSaveMode = GetSaveMode();
  CStringArray kept;
  kept.Copy(texts);

  // Per column: 0 nothing, 1 a new formula, 2 a formula removed.
  std::vector<BYTE> marks(size_t(m_nColumnCount), 0);
  CStringArray newFormulas;
  CWordArray newColumns;
  BOOL bChanged = FALSE;
  for (int m = 0; m < m_nColumnCount; ++m) {
    CString strResult;
    const BOOL bHadFormula = pRow->GetFormulaResult(m, strResult);
    CString strCurrent;
    int nMatched = 0;
    GetCellText(m, nRow, strCurrent, nMatched, !bHadFormula);
    if (IsLobColumn(m) || HasLayoutLobKind(m)) {
      bChanged = TRUE;
      continue;
    }
    CString& strNew = texts.ElementAt(m);
    if (strNew.str() == strCurrent.str()) {
      if (bHadFormula) pRow->GetValueText(m, strNew, TRUE);
      continue;
    }
    if (IsFormulaText(strNew, IsTextColumn(m))) {
      CCellFormula check(this);
      check.Bind(pRow, Descriptor(m));
      if (!check.SetFormula(strNew.Mid(1), 0, 0)) return m + 1;
      newFormulas.Add(strNew.Mid(1));
      newColumns.Add(WORD(m));
      pRow->GetValueText(m, strNew, TRUE);
      marks[size_t(m)] = 1;
      continue;
    }
    if (bHadFormula) marks[size_t(m)] = 2;
    CString strStored;
    pRow->GetValueText(m, strStored, TRUE);
    if (strNew.str() != strStored.str()) bChanged = TRUE;
  }
  if (newFormulas.GetSize())
    if (const int t = RefuseCircularFormula(CheckNewFormulas(pRow, nRow, newFormulas, newColumns), texts, kept)) return t;

  if (bChanged) {
    const int nResult = ApplyRowChange(kUpdate, pRow, texts, bBatch, !bBatch);
    if (nResult == 7) return -1;
    if (nResult == -2) return 0;
    if (nResult >= 8) return nResult - 7;
    if (nResult == 2) {
      // Written at once, 2 is the user's Cancel of the confirmation: the
      // write was rolled back and the row keeps what was typed, as a new
      // row does, until the user writes it or drops it.
      if (nSaveMode == 2) return -1;
      if (nSaveMode == 0 && pRow->GetState() == CGridRow::kUpdated) RevertRow(nRow);
      return 0;
    }
    if (nResult != 1) return nResult;

    CGridRow* pTarget = pRow;
    if (nSaveMode != 0 || pRow->GetState() == CGridRow::kInserted) {
      if (nSaveMode == 2) {
        // Written, and shown so from here on: should the unit of work end
        // without it, the row shows what it held before.
        if (pRow->GetState() == CGridRow::kUnchanged) RecordUnitWrite(CGridRow::kUpdated, pRow);
        BOOL bListed = FALSE;
        for (INT_PTR i = 0; i < m_changedRows.GetSize() && !bListed; ++i) bListed = m_changedRows[i] == pRow;
        if (!bListed) {
          m_changedRows.Add(pRow);
          ++m_nUpdated;
        }
      }
    } else {
      const int nCopy = FindEditedCopy(k);
      if (nCopy >= 0) {
        pTarget = static_cast<CGridRow*>(m_changedRows[nCopy]);
      } else {
        auto* pFetched = static_cast<CGridRow*>(m_rows[k]);
        auto pCopy = std::make_unique<CGridRow>(m_pView, pFetched->GetRowNumber(), &m_columnOrder);
        pCopy->CopyFrom(*pFetched);
        pTarget = pCopy.get();
        m_changedRows.Add(pCopy.release());
        ++m_nUpdated;
        pFetched->SetState(CGridRow::kUpdated);
        pTarget->SetState(CGridRow::kUpdated);
        // The formulas move to the copy: the fetched row stays the row as
        // it was read. Formulas left on it would be no formula row's, so
        // no relink would reach them once a row they read had gone, and a
        // formula the user removes from the copy would come back with the
        // fetched row when the copy is dropped.
        pFetched->RemoveFormula(-1);
        for (INT_PTR i = m_formulaRows.GetSize() - 1; i >= 0; --i)
          if (m_formulaRows[i] == pFetched) m_formulaRows.RemoveAt(i);
      }
    }

    // A value typed over a formula replaces it: the formula goes before the
    // values are set, or its cell would keep the value it had and the
    // typed one would reach neither the row nor the table.
    for (int m = 0; m < m_nColumnCount; ++m)
      if (marks[size_t(m)] == 2) pTarget->RemoveFormula(m);

    const CString& strDisplayNull = m_pView ? m_pView->GetDisplayNullText() : GridDisplayNullAs();
    const BOOL bAllColumns = nSaveMode != 0 || pTarget->GetState() == CGridRow::kInserted;
    for (int i = 0; i < m_nColumnCount; ++i) {
      CString strIgnored;
      if (!bAllColumns && pTarget->GetFormulaResult(i, strIgnored)) continue;
      const CColumnDescriptor& d = m_columns[Descriptor(i)];
      const CColumnLayout* pLayout = Layout(i);
      CString& strText = texts.ElementAt(i);
      const BOOL bLobLike = IsLobColumn(i) || HasLayoutLobKind(i);
      if ((pLayout && pLayout->m_bHex) || (d.IsForBitData() && d.GetLobKind() == -1)) {
        CString strHex;
        pTarget->GetHexText(i, strHex);
        if (strText.str() != strHex.str()) {
          CString strBytes = strText;
          ConvertHex(strBytes, FALSE);
          pTarget->SetValueText(i, strBytes);
          pTarget->SetHexText(i, DuplicateText(strText));
        }
      } else if (!bLobLike) {
        // The NULL text stands for NULL, unless the cell held that very
        // text (an empty string) and kept it.
        const BOOL bKept = i < m_oldValues.GetSize() && i < m_oldNulls.GetSize() && !m_oldNulls[i] &&
                           strText.str() == m_oldValues[i].str();
        if (strText.str() == strDisplayNull.str() && !bKept) strText = GridEnterNullAs();
        CString strPlain;
        const int nBase = SqlBaseType(d.GetSqlType());
        const BOOL bDecimal = nBase == SQLTYPE_DECIMAL || nBase == SQLTYPE_NUMERIC;
        // A cell left as it was holds the row's own text, the server's.
        CString strHeld;
        if (!pTarget->IsNull(i)) pTarget->GetValueText(i, strHeld, TRUE);
        if (strText.str() != strHeld.str() &&
            ((bDecimal && strText.FindOneOf("Ee") >= 0) ||
             ((bDecimal || nBase == SQLTYPE_FLOAT) && !IsUngroupedNumber(strText))) &&
            ParseLocaleNumber(strText, CString(), nullptr, nullptr, nullptr, &strPlain)) {
          // The number read from what was typed, its digits every one kept,
          // with the user's separator and no grouping, as the rest of the
          // row's texts are: the cell shows it in its format ("2 345,75"
          // as typed is no text a format takes). A DECIMAL takes no
          // exponent.
          std::string fixed = bDecimal ? ExpandExponent(strPlain.str(), '.') : strPlain.str();
          const size_t nPoint = fixed.find('.');
          if (nPoint != std::string::npos) fixed[nPoint] = LocaleDecimalSeparator();
          strText = CString(std::move(fixed));
        }
        if (i >= m_oldValues.GetSize() || strText.str() != m_oldValues[i].str()) pTarget->SetValueText(i, strText);
      } else if ((pTarget->IsNull(i) && strText.str() != GridEnterNullAs().str()) || strText.Left(1) != "<") {
        pTarget->SetValueText(i, strText);
        if (strText.str() != GridEnterNullAs().str()) pTarget->RecordLobFileTime(i);
      } else if (nSaveMode == 2 && !pTarget->IsNull(i) && pTarget->IsLobFileChanged(i)) {
        pTarget->RecordLobFileTime(i);
      }
    }
    if (nSaveMode == 0 && pTarget->GetState() == CGridRow::kUpdated) {
      auto* pFetched = static_cast<CGridRow*>(m_rows[k]);
      // An edit that changed nothing drops its copy: the fetched row is
      // the row again (the copy is freed).
      if (!pFetched->DiffersFrom(*pTarget, TRUE) && !pFetched->HasFormulas() && !pTarget->HasFormulas()) {
        RevertRow(nRow);
        pTarget = pFetched;
      }
    }
    pRow = pTarget;
  }

  // The typed formulas go on the row that now holds its values.
  for (int m = 0; m < m_nColumnCount; ++m) {
    if (marks[size_t(m)] == 1 && pRow->SetFormula(m, kept[m].Mid(1), this)) pRow->RecalculateCell(Descriptor(m));
    else if (marks[size_t(m)] == 2) pRow->RemoveFormula(m);
  }
  TrackFormulaRow(pRow);
  SaveFormulaRows();
  if (bChanged && nSaveMode == 0) RelinkFormulas();
  pRow->RecalculateFormulas();
  if (nSaveMode == 0)
    for (INT_PTR i = 0; i < m_formulaRows.GetSize(); ++i) {
      auto* pFormulaRow = static_cast<CGridRow*>(m_formulaRows[i]);
      if (pFormulaRow->GetState() != CGridRow::kInserted && pFormulaRow->FormulaResultsDiffer(-1))
        pFormulaRow->SetState(CGridRow::kUpdated);
    }
  return 0;
}

int CGridDataSource::InsertRowValues(long nPosition, CStringArray& texts) {
  COperation operation(*this);
  if (texts.GetSize() != m_nColumnCount) return -1;
  CStringArray kept;
  kept.Copy(texts);
  CStringArray newFormulas;
  CWordArray newColumns;
  for (int m = 0; m < m_nColumnCount; ++m)
    if (IsFormulaText(texts[m], IsTextColumn(m))) {
      newFormulas.Add(texts[m].Mid(1));
      newColumns.Add(WORD(m));
      texts[m].Empty();
    }
  if (newFormulas.GetSize())
    if (const int t = RefuseCircularFormula(CheckNewFormulas(nullptr, nPosition, newFormulas, newColumns), texts, kept))
      return t;

  FillLinkedValues(texts);
  const int nResult = ApplyRowChange(kInsert, nullptr, texts, FALSE, TRUE);
  if (nResult == 7) return -1;
  if (nResult >= 8) return nResult - 7;
  // A write that failed (or was cancelled) keeps the new row with the grid,
  // as typed, for the user to correct or try again.
  if (nResult != 1) return -1;

  // The prepared texts of columns shown in hex and of bit data are hex
  // pairs: the row holds the bytes they stand for, as an updated row does,
  // and reads itself back by them.
  CStringArray values;
  values.Copy(texts);
  for (int i = 0; i < m_nColumnCount; ++i) {
    const CColumnLayout* pLayout = Layout(i);
    const CColumnDescriptor& d = m_columns[Descriptor(i)];
    if ((pLayout && pLayout->m_bHex) || (d.IsForBitData() && d.GetLobKind() == -1)) ConvertHex(values[i], FALSE);
  }
  auto pRow = std::make_unique<CGridRow>(m_pView, int(m_rows.GetSize()), &m_columnOrder);
  if (GetSaveMode() != 2 || !ReadInsertedRow(values, pRow.get())) pRow->SetAllValues(values);
  for (int i = 0; i < m_nColumnCount; ++i)
    if ((IsLobColumn(i) || HasLayoutLobKind(i)) && !pRow->IsNull(i)) pRow->RecordLobFileTime(i);
  const long nAt = std::max(0L, std::min(nPosition, long(m_displayMap.GetSize())));
  m_displayMap.InsertAt(nAt, DWORD(m_rows.GetSize()));
  m_rows.Add(pRow.get());
  ++m_nRowsFetched;
  ++m_nRowsDisplayed;
  m_nRowsLoaded = long(m_rows.GetSize());
  CGridRow* pNew = pRow.get();
  for (INT_PTR f = 0; f < newFormulas.GetSize(); ++f) pNew->SetFormula(int(newColumns[f]), newFormulas[f], this);
  AdjustFormulas(nAt, TRUE);
  if (GetSaveMode() == 0) pRow->SetState(CGridRow::kInserted);
  else RecordUnitWrite(CGridRow::kInserted, pNew);
  pRow.release();
  if (pNew->HasFormulas()) {
    pNew->RecalculateFormulas();
    TrackFormulaRow(pNew);
    SaveFormulaRows();
  }
  ++m_nInserted;
  return 0;
}

void CGridDataSource::FillLinkedValues(CStringArray& texts) {
  for (INT_PTR r = 0; r < m_references.GetSize(); ++r) {
    auto* pReference = static_cast<CReferBackCtrl*>(m_references[r]);
    const CString& strColumn = pReference->GetComparedColumn();
    if (strColumn.IsEmpty()) continue;
    for (int c = 0; c < m_nColumnCount && c < texts.GetSize(); ++c) {
      if (!texts[c].IsEmpty() || m_columns[Descriptor(c)].GetColumnName().CompareNoCase(strColumn) != 0) continue;
      texts[c] = pReference->GetValueText();
      // Handed over as the cell would show it.
      const CColumnLayout* pLayout = Layout(c);
      if (pLayout && pLayout->m_bHex && !m_columns[Descriptor(c)].IsForBitData()) ConvertHex(texts[c], TRUE);
      break;
    }
  }
}

BOOL CGridDataSource::ConfirmDeletingReadRows(const std::vector<long>& rows) {
  for (long nRow : rows) {
    if (nRow < 0 || nRow >= m_displayMap.GetSize()) continue;
    if (static_cast<CGridRow*>(m_rows[long(m_displayMap[nRow])])->HasForeignDependents())
      return EngineMessageBox(IDS_GRID_FORMULAS_READ_ROW, MB_YESNO | MB_ICONQUESTION) == IDYES;
  }
  return TRUE;
}

void CGridDataSource::SettleDeletedRow(long nRow) {
  auto* pRow = static_cast<CGridRow*>(m_rows[long(m_displayMap[nRow])]);
  // (A written new row is unchanged in a grid that writes at once.)
  if (pRow->GetState() == CGridRow::kInserted) {
    // A new row not written yet: deleting it only drops the insert (a
    // DELETE of it would reach no row on the server).
    RevertRow(nRow);
    return;
  }
  if (pRow->HasForeignDependents()) {
    pRow->DeleteDependentFormulas();
    for (INT_PTR i = m_formulaRows.GetSize() - 1; i >= 0; --i)
      if (!static_cast<CGridRow*>(m_formulaRows[i])->HasFormulas()) m_formulaRows.RemoveAt(i);
    SaveFormulaRows();
  }
  // References below move up only when the row leaves the display; a row
  // kept in view until Update All keeps its place, and the references
  // that read it pass on to the next row shown. A row with pending values
  // is reverted, so that its DELETE names the row as it was read.
  if (GetSaveMode() == 2) {
    // A row given back by a lost unit of work goes as it was read.
    if (pRow->GetState() == CGridRow::kUpdated) RevertRow(nRow);
    RecordUnitWrite(CGridRow::kDeleted, pRow);
    RemoveDisplayed(nRow);
  } else if (pRow->GetState() == CGridRow::kUpdated) {
    RevertRow(nRow);
  }
  pRow->SetState(CGridRow::kDeleted);
  ++m_nDeleted;
}

int CGridDataSource::DeleteRow(long nRow) {
  COperation operation(*this);
  if (nRow < 0 || nRow >= m_displayMap.GetSize()) return 0;
  auto* pRow = static_cast<CGridRow*>(m_rows[long(m_displayMap[nRow])]);
  // A row already waiting for Update All to delete it is deleted once, and
  // counted once, as when the selected rows are deleted.
  if (pRow->GetState() == CGridRow::kDeleted) return 1;
  if (!ConfirmDeletingReadRows({nRow})) return 1;
  // A row still to insert (given back by a lost unit of work) is only
  // dropped: no row of the table holds it.
  if (pRow->GetState() == CGridRow::kInserted && GetSaveMode() == 2) {
    SettleDeletedRow(nRow);
    return 1;
  }
  CStringArray texts;
  pRow->GetValueTexts(texts, FALSE);
  const int nResult = ApplyRowChange(kDelete, pRow, texts, FALSE, TRUE);
  if (nResult == 7) return 0;
  if (nResult != 1) return 1;
  SettleDeletedRow(nRow);
  return 1;
}
