// Replace All of the grid's Find and Replace dialog. Every match of the
// range is replaced; the replaced cells are collected row by row. With save
// mode 2 each row is written at once by one prepared UPDATE whose values
// are host variables (encrypted columns take theirs as "&Var" texts inside
// ENCRYPT), executed per row inside the unit of work, and the
// user confirms the count of rows written (33003) before it is committed;
// otherwise the rows are only edited and written later with the grid's
// other changes. A row named by values that another user changed is not
// written and keeps its cells.
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "afx/CmdTarget.h"
#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "engine/BoundRowSections.h"
#include "engine/GridDataSource.h"
#include "engine/GridDataSourceFind.h"
#include "engine/GridDataSourceSort.h"
#include "engine/GridRow.h"
#include "engine/GridSupport.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/ColumnLayout.h"
#include "formmodel/RuleDataTypeOb.h"
#include "formmodel/RuleItem.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/ValueCheck.h"
#include "foundations/BusyIndicator.h"
#include "foundations/HexText.h"
#include "foundations/KoltWrappers.h"
#include "foundations/RowIdentifier.h"
#include "foundations/SqlText.h"
#include "foundations/SqlTypes.h"
#include "foundations/VyrColumn.h"
#include "foundations/ParseLocaleNumber.h"
#include "runtime/RuleEngine.h"
#include "ui/Wnd.h"
#include "velmora/CorvelOb.h"
#include "engine/GridSourceView.h"

namespace {

enum : UINT {
  IDS_REPLACE_ROW_CHANGED = 33134,  // "此列已由其它使用者修改，無法更新"
  IDS_REPLACE_CONTINUE = 33148,     // "繼續置換全部？"
  IDS_REPLACE_CANCELLED = 33171,    // "動作已取消。"
};
constexpr LONG kReplaceErrRolledBack = 33376;

// The replaced cells of one row: display column to its new text, and for
// each how far earlier replacements moved the cell's later matches.
struct CReplacedCell {
  CString strText;
  int nShift = 0;
};
using CReplacedRow = std::map<int, CReplacedCell>;

}  // namespace

BOOL CGridDataSource::ValidateReplacement(const CString& strText, int nDescriptor) {
  if (nDescriptor < 0 || nDescriptor >= m_columns.GetSize()) return FALSE;
  const CColumnDescriptor& d = m_columns[nDescriptor];
  const int nType = d.GetSqlType();
  if ((nType & 1) && strText.str() == GridEnterNullAs().str()) return TRUE;
  const CValueCheck::Kind kind = CValueCheck::KindOfGivenText(nType);
  if (!CValueCheck::IsTypedKind(kind)) return TRUE;
  // The data-type rule judges the text as it judges a typed cell, and its
  // message names the column.
  COleVariant value;
  CString strReason;
  IRuleView* pRules = m_pView ? m_pView->GetRuleView() : nullptr;
  const CFormCtrl* pCtrl = m_pGridOb ? m_pGridOb->GetFormCtrl() : nullptr;
  const BOOL bValid = pRules && pCtrl ? CRuleEngine::CheckTypedValue(*pRules, int(pCtrl->GetControlID()), kind, strText,
                                                                      d.GetColumnName(), value, strReason)
                                      : CValueCheck::CheckTyped(kind, strText, value);
  if (!bValid) {
    if (strReason.IsEmpty()) strReason = CValueCheck::RefusalText(kind, d.GetColumnName());
    AfxMessageBox(strReason, MB_OK | MB_ICONEXCLAMATION);
  }
  return bValid;
}

BOOL CGridDataSource::ReplaceAll(CFindReplaceRequest& request) {
  if (!m_pView || !m_pUnit || !request.pFindText || request.pFindText->IsEmpty() || m_tables.IsEmpty()) return FALSE;
  COperation operation(*this);
  const int nSaveMode = GetSaveMode();
  const int nColumns = int(m_columnOrder.GetSize());
  CWinApp* pApp = AfxGetApp();
  const BOOL bHostVariables = !pApp || pApp->GetProfileInt("Options", "UseHostVariables", 1) != 0;
  // A grid bound to the form's package writes each row through its own
  // update section, as its saves do, whatever the option says.
  CBoundRowSections bound;
  const BOOL bBound = GetBoundRowSections(m_pGridOb, m_pView->GetPanelAttributes(), bound) && bound.nUpdate >= 0;
  // A grid that writes each row at once has no statement to write with:
  // said so, not passed off as a search that found nothing to replace.
  if (nSaveMode == 2 && !bBound && !bHostVariables) {
    EngineMessageBox(IDS_GRID_REPLACE_NEEDS_HOST_VARIABLES, MB_OK | MB_ICONEXCLAMATION);
    request.bRefused = TRUE;
    return FALSE;
  }
  const CString strReplace = request.pReplaceText ? *request.pReplaceText : CString();
  const CString& strEnterNull = GridEnterNullAs();
  const CString& strDisplayNull = m_pView->GetDisplayNullText();
  const int nFindLength = request.pFindText->GetLength();

  // The table, owner and name quoted apart.
  CString strTable = m_tables[0];
  {
    CString strMasked = strTable;
    MaskQuotedText(strMasked, TRUE);
    const int nDot = strMasked.ReverseFind('.');
    if (nDot >= 0) {
      CString strOwner = strTable.Left(nDot), strName = strTable.Mid(nDot + 1);
      m_pView->QuoteIdentifierIfNeeded(strOwner);
      m_pView->QuoteIdentifierIfNeeded(strName);
      strTable = strOwner + "." + strName;
    } else {
      m_pView->QuoteIdentifierIfNeeded(strTable);
    }
  }

  // The first match: in the current cell, else the next one.
  if (!m_bMatchPending || request.nCurrentColumn != m_nFindCellColumn || request.nCurrentRow != m_nFindCellRow) {
    m_bMatchPending = FALSE;
    if (request.nCurrentColumn >= 0 && request.nCurrentColumn < nColumns && GetRowAt(request.nCurrentRow) &&
        !IsUnreplaceable(request.nCurrentColumn) && GetRowState(request.nCurrentRow) != CGridRow::kDeleted) {
      if (!request.bMatchCase) {
        CString strUpper = *request.pFindText;
        std::string s = strUpper.str();
        CharUpperBuffA(s.data(), DWORD(s.size()));
        *request.pFindText = CString(s.c_str(), int(s.size()));
      }
      LoadFindCell(request.nCurrentColumn, request.nCurrentRow, request);
      m_bMatchPending = FindInCell(request) >= 0;
    }
  }
  if (!m_bMatchPending) m_bMatchPending = FindNext(request);
  if (!m_bMatchPending) {
    EndWork(FALSE);
    return FALSE;
  }
  // Replace All's writes (a grid that writes at once) are one step of the
  // unit of work, which its question at the end keeps or takes back.
  CUnitStep step(*m_pUnit);
  // The grid's writes of the unit before this Replace All stay the unit's
  // whatever its question's answer.
  const long nUncommittedBefore = m_nUncommitted;
  if (nSaveMode == 2 && !step.Begin()) {
    m_bMatchPending = FALSE;
    return FALSE;
  }

  CWaitCursor wait;
  CBusyIndicator busy(ViewConnection(), EngineString(IDS_ENG_UPDATING));

  // The columns that name a row in the WHERE clause: under a table lock the
  // ROWID, else the primary key when the grid shows all of it; otherwise
  // every column. Large objects and encrypted values never.
  std::vector<int> identifying;
  if (TableLockHolds()) {
    for (int c = 0; c < nColumns && identifying.empty(); ++c)
      if (IsRowIdColumn(c)) identifying.push_back(c);
    if (identifying.empty()) identifying = ShownKeyColumns();
  }
  auto encrypted = [&](int c) {
    const CColumnDescriptor& d = m_columns[Descriptor(c)];
    return !d.GetEncryptionPassword().IsEmpty() || (d.IsForBitData() && m_pView->IsDecryptionPasswordSet());
  };
  if (identifying.empty())
    for (int c = 0; c < nColumns; ++c) identifying.push_back(c);
  identifying.erase(std::remove_if(identifying.begin(), identifying.end(),
                                   [&](int c) { return IsLobColumn(c) || HasLayoutLobKind(c) || encrypted(c); }),
                    identifying.end());
  std::sort(identifying.rbegin(), identifying.rend());  // from the last display column to the first

  // The statement, prepared with the first row to write.
  std::unique_ptr<IAStatement> pStatement;
  std::vector<std::unique_ptr<IAHostVariable>> variables;
  std::vector<std::unique_ptr<CVyrColumn>> scratch;
  std::vector<int> setColumns;
  // Per SET column: its value goes in as an "&Var" text inside ENCRYPT.
  std::vector<BOOL> setEncrypted;
  BOOL bRulesChecked = FALSE;
  long nMultiRow = -1;  // a row whose UPDATE changed several rows
  BOOL bCancelled = FALSE;
  const char chQuote = m_pView->GetLiteralQuote();

  auto newVariable = [&](int nType) -> IAHostVariable* {
    std::unique_ptr<IAHostVariables> pCollection;
    LPDISPATCH lp = pStatement->HostVariables(KoltMissingArg());
    if (!lp || IAError(lp, FALSE).GetIsError()) {
      CKoltResult(lp).Show();
      return nullptr;
    }
    pCollection = std::make_unique<IAHostVariables>(lp);
    LPDISPATCH lpVariable = pCollection->Add();
    if (!lpVariable || IAError(lpVariable, FALSE).GetIsError()) {
      CKoltResult(lpVariable).Show();
      return nullptr;
    }
    variables.push_back(std::make_unique<IAHostVariable>(lpVariable));
    auto pColumn = std::make_unique<CVyrColumn>(m_pView->GetColumnHost());
    pColumn->SetSqlType(short(nType | 1));
    pColumn->SetQuoteChar(chQuote);
    scratch.push_back(std::move(pColumn));
    return variables.back().get();
  };
  // 1 prepared, 0 nothing can be written.
  auto prepare = [&]() -> int {
    if (!bHostVariables) return 0;
    // The writes and their commit end the grid's cursor: the next fetch
    // opens it again after the rows already read.
    if (CloseCursor()) m_bReposition = TRUE;
    pStatement.reset(m_pView->CreateStatement());
    if (!pStatement) return 0;
    CString strSet, strWhere;
    int nVar = 0;
    for (int c = nColumns - 1; c >= 0; --c) {
      if (IsUnreplaceable(c)) continue;
      if (request.bColumnMode && c != request.nCurrentColumn) continue;
      // An encrypted column is written encrypted with its own password, or
      // with the connection's.
      CString strMarker = "?";
      if (encrypted(c)) {
        const CString& strPassword = m_columns[Descriptor(c)].GetEncryptionPassword();
        CString strVar;
        strVar.Format("&Var%d", ++nVar);
        if (strPassword.IsEmpty()) strMarker.Format("ENCRYPT(%s)", strVar.GetString());
        else strMarker.Format("ENCRYPT(%s, %s)", strVar.GetString(), strPassword.GetString());
      }
      if (!strSet.IsEmpty()) strSet += ",";
      strSet += m_columns[Descriptor(c)].GetColumnName() + "=" + strMarker;
      setColumns.push_back(c);
      setEncrypted.push_back(encrypted(c));
    }
    for (int c : identifying) {
      const CColumnDescriptor& d = m_columns[Descriptor(c)];
      const int nBase = SqlBaseType(d.GetSqlType());
      const char* pszCompare = nBase == SQLTYPE_LONG_VARCHAR || nBase == SQLTYPE_LONG_VARGRAPHIC ? " LIKE " : "=";
      // Equal to the old value, or NULL when the old value was: the flag is
      // 1 for a value and 0 for NULL, given twice.
      CString strPredicate;
      strPredicate.Format("((%s%s? AND 1=?) OR (%s IS NULL AND 0=?))", d.GetColumnName().GetString(), pszCompare,
                          d.GetColumnName().GetString());
      if (!strWhere.IsEmpty()) strWhere += " AND ";
      strWhere += strPredicate;
    }
    if (setColumns.empty() || strWhere.IsEmpty()) return 0;
    CString strSql;
    strSql.Format("UPDATE %s SET %s WHERE %s", strTable.GetString(), strSet.GetString(), strWhere.GetString());
    pStatement->SetSqlText(strSql);
    for (size_t i = 0; i < setColumns.size(); ++i)
      if (!setEncrypted[i] && !newVariable(m_columns[Descriptor(setColumns[i])].GetSqlType())) return 0;
    for (int c : identifying) {
      if (!newVariable(m_columns[Descriptor(c)].GetSqlType())) return 0;
      if (!newVariable(SQLTYPE_INTEGER) || !newVariable(SQLTYPE_INTEGER)) return 0;
    }
    return 1;
  };
  // A text as a host variable of its column; FALSE when the view refused it.
  auto bind = [&](size_t nVariable, int c, CString strText, BOOL bNull) -> BOOL {
    const CColumnDescriptor& d = m_columns[Descriptor(c)];
    const BOOL bBitData = d.IsForBitData() && d.GetLobKind() == -1;
    if (!bNull && !bBitData) {
      CRuleDataTypeOb converter;
      if (!converter.NormalizeDateTime(d.GetSqlType(), strText, TRUE)) {
        ValidateReplacement(strText, Descriptor(c));  // says why
        return FALSE;
      }
    }
    if (m_pView->SetParameterValue(variables[nVariable]->m_lpDispatch, scratch[nVariable].get(), strText, bNull,
                                   bBitData))
      return TRUE;
    // The column's check took the value, its host variable does not.
    AfxMessageBox(UnboundValueText(d.GetColumnName(), strText), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  };
  auto bindFlag = [&](size_t nVariable, BOOL bValue) {
    CString strFlag = bValue ? "1" : "0";
    return m_pView->SetParameterValue(variables[nVariable]->m_lpDispatch, scratch[nVariable].get(), strFlag, FALSE,
                                      FALSE);
  };

  // The rows whose cells are applied at the end, in the order written.
  std::vector<std::pair<long, CReplacedRow>> applied;
  long nRow = -1;
  CReplacedRow cells;

  // 0 written (or kept), 1 this row failed, 2 Replace All ends, 3 cancelled.
  auto processRow = [&]() -> int {
    CGridRow* pRow = GetRowAt(nRow);
    if (!pRow) return 1;
    CStringArray newTexts, oldTexts;
    CByteArray oldNull;
    for (int c = 0; c < nColumns; ++c) {
      CString strText;
      const CColumnLayout* pLayout = Layout(c);
      auto it = cells.find(c);
      if (it != cells.end()) {
        strText = it->second.strText;
        if (pLayout) pLayout->ApplyCase(strText);
        const BOOL bHexOnly = pLayout && pLayout->m_bHex && !IsBitData(Descriptor(c));
        // A column shown in hex keeps hex pairs: a replacement that breaks
        // them ends Replace All, as a value its column cannot hold does.
        if (bHexOnly && !IsHexText(strText.GetLength(), strText.GetString())) {
          EngineMessageBox(IDS_GRID_BAD_HEX_TEXT, MB_OK | MB_ICONEXCLAMATION);
          return 2;
        }
        // Every save mode: a text the column cannot hold would otherwise
        // reach the statement as whatever part of it converts.
        if (!bHexOnly && !ValidateReplacement(strText, Descriptor(c))) return 2;
        // The cell was searched as it shows: a number goes back to the
        // form its column stores (grouped digits would not bind).
        if (!bHexOnly) PlainNumberText(strText, c);
        it->second.strText = strText;
      }
      CString strOld;
      if (pLayout && pLayout->m_bHex && IsBitData(Descriptor(c))) pRow->GetHexText(c, strOld);
      else pRow->GetValueText(c, strOld, TRUE);
      // A column without a replacement keeps the row's stored value, not
      // what the cell shows (hex text, a formula, a LOB caption).
      newTexts.Add(it != cells.end() ? strText : strOld);
      oldTexts.Add(strOld);
      oldNull.Add(BYTE(pRow->IsNull(c) ? 1 : 0));
    }
    if (nSaveMode != 2) {
      applied.emplace_back(nRow, cells);
      return 0;
    }
    if (bBound) {
      // The rows stay in this one unit of work, as the UPDATEs below do.
      const BOOL bWasWritingAll = m_bWritingAll;
      m_bWritingAll = TRUE;
      CStringArray texts;
      texts.Copy(newTexts);
      // A column shown in hex that nothing replaced goes to the write as
      // the grid shows it, as hex pairs the write decodes.
      for (int c = 0; c < nColumns; ++c) {
        const CColumnLayout* pLayout = Layout(c);
        if (cells.count(c) || !pLayout || !pLayout->m_bHex || IsBitData(Descriptor(c))) continue;
        if (pRow->IsNull(c)) texts[c].Empty();
        else pRow->GetHexText(c, texts.ElementAt(c));
      }
      const int nWritten = ApplyRowChange(kUpdate, pRow, texts, FALSE, FALSE, nullptr);
      m_bWritingAll = bWasWritingAll;
      if (nWritten == 1) {
        applied.emplace_back(nRow, cells);
        return 0;
      }
      if (nWritten == 2) return 0;  // nothing to write in this row
      // The write keeps its reason rather than showing it: said here, as
      // the UPDATEs below say theirs.
      if (nWritten == -3) return 3;  // the unit of work's owner has said why
      if (nWritten == -5) EngineMessageBox(IDS_REPLACE_ROW_CHANGED, MB_OK | MB_ICONEXCLAMATION);
      else if (!m_strLastMessage.IsEmpty()) AfxMessageBox(m_strLastMessage, MB_OK | MB_ICONEXCLAMATION);
      return 1;
    }
    if (!pStatement) {
      if (!prepare()) return 2;
    }
    if (!bRulesChecked) {
      bRulesChecked = TRUE;
      if (!m_pView->CheckUpdateRules(CRuleItem::kUpdate)) return 2;
    }
    size_t v = 0;
    CStringArray varTexts;
    for (size_t i = 0; i < setColumns.size(); ++i) {
      const int c = setColumns[i];
      CString strText = newTexts[c];
      const BOOL bReplaced = cells.count(c) != 0;
      const BOOL bNull = bReplaced ? strText.str() == strEnterNull.str() || strText.str() == strDisplayNull.str()
                                   : oldNull[c] != 0;
      if (setEncrypted[i]) {
        // The statement takes the text as SQL: a quoted literal, or NULL.
        CString strLiteral = "NULL";
        if (!bNull) QuoteSqlString(strLiteral, strText, chQuote);
        varTexts.Add(strLiteral);
        continue;
      }
      const CColumnDescriptor& d = m_columns[Descriptor(c)];
      const CColumnLayout* pLayout = Layout(c);
      if (!bNull && d.IsForBitData() && !(pLayout && pLayout->m_bHex)) ConvertHex(strText, TRUE);
      // A replaced cell of a column shown in hex holds hex text: the column
      // stores its bytes.
      if (!bNull && bReplaced && pLayout && pLayout->m_bHex && !d.IsForBitData()) ConvertHex(strText, FALSE);
      if (!bind(v++, c, strText, bNull)) return 1;
    }
    for (int c : identifying) {
      const BOOL bNull = oldNull[c] != 0;
      CString strOld = oldTexts[c];
      const CColumnDescriptor& d = m_columns[Descriptor(c)];
      const CColumnLayout* pLayout = Layout(c);
      if (!bNull && d.IsForBitData() && !(pLayout && pLayout->m_bHex)) ConvertHex(strOld, TRUE);
      if (!bind(v++, c, strOld, bNull) || !bindFlag(v++, !bNull) || !bindFlag(v++, !bNull)) return 1;
    }
    if (!varTexts.IsEmpty() && !m_pView->SetHostVariableTexts(pStatement.get(), varTexts)) return 1;
    CKoltResult executed(pStatement->Execute());
    if (executed.IsError()) {
      // A write that ended the unit of work lost all it held: its owner
      // says so once, with the reason.
      if (m_pUnit->CheckEnded(executed.GetDescription())) return 3;
      if (executed.GetCode() == kReplaceErrRolledBack) {
        m_pUnit->EndAfterError(executed.GetDescription());
        return 3;
      }
      executed.Show();
      return 1;
    }
    const LONG nSqlCode = executed.GetCode();
    const long nChanged = nSqlCode == 0 ? executed.GetRowCount() : 0;
    if (nSqlCode == 100 || (nSqlCode == 0 && nChanged == 0)) {
      // An earlier UPDATE of this Replace All changed several rows: this
      // row counts as written when that row still shows this row's values.
      BOOL bExplained = nMultiRow >= 0;
      for (int c = 0; c < nColumns && bExplained; ++c) {
        // The grid's cells change only at the end: both rows still show
        // the values they were fetched with.
        CString strEarlier, strShown;
        int nMatched = 0;
        GetCellText(c, nMultiRow, strEarlier, nMatched, FALSE);
        GetCellText(c, nRow, strShown, nMatched, FALSE);
        bExplained = strShown.str() == strEarlier.str() || oldNull[c] || strEarlier.str() == strDisplayNull.str();
      }
      if (!bExplained) {
        EngineMessageBox(IDS_REPLACE_ROW_CHANGED, MB_OK | MB_ICONEXCLAMATION);
        return 1;
      }
    } else if (nSqlCode == 0) {
      ++m_nUncommitted;
      m_pUnit->Wrote(int(nChanged));
      if (nChanged > 1) nMultiRow = nRow;
    } else {
      if (nSqlCode != -531) m_pView->ReportSqlError(executed.Get());
      return 1;
    }
    applied.emplace_back(nRow, cells);
    return 0;
  };

  try {
    BOOL bEnd = FALSE;
    while (!bEnd) {
      if (GetAsyncKeyState(VK_ESCAPE) & 0x8000) {
        EngineMessageBox(IDS_REPLACE_CANCELLED, MB_OK | MB_ICONINFORMATION);
        bCancelled = TRUE;
        break;
      }
      const BOOL bPending = m_bMatchPending;
      if (nRow >= 0 && (!bPending || request.nCurrentRow != nRow)) {
        const LONG nLosses = m_pUnit->GetLosses();
        int nOutcome = processRow();
        // A unit lost on the way (whichever call found it) ends the run.
        m_pUnit->CheckEnded(CString());
        if (m_pUnit->GetLosses() != nLosses) nOutcome = 3;
        cells.clear();
        nRow = -1;
        if (nOutcome == 3) {
          bCancelled = TRUE;
          break;
        }
        if (nOutcome == 2) break;
        if (nOutcome == 1 && (!bPending || AfxMessageBox(EngineString(IDS_REPLACE_CONTINUE), MB_OKCANCEL |
                                                                                                 MB_ICONQUESTION) != IDOK))
          break;
      }
      if (!bPending) break;
      const int nColumn = request.nCurrentColumn;
      // The pending match gets its replacement in the cell's collected text.
      nRow = request.nCurrentRow;
      auto [it, bNew] = cells.try_emplace(nColumn);
      CReplacedCell& cell = it->second;
      if (bNew) cell.strText = m_strFindCell;
      if (request.bWholeCell) {
        cell.strText = strReplace;
      } else {
        const int nAt = m_nFindMatch + (request.bDown ? cell.nShift : 0);
        cell.strText = cell.strText.Left(nAt) + strReplace + cell.strText.Mid(nAt + nFindLength);
        if (request.bDown) cell.nShift += strReplace.GetLength() - nFindLength;
      }
      m_bMatchPending = FindNext(request);
    }
  } catch (IAError* pError) {
    if (!m_pUnit->CheckEnded(pError->GetDescription()))
      AfxMessageBox(pError->GetDescription(), MB_OK | MB_ICONEXCLAMATION);
    pError->ReleaseDispatch();
    delete pError;
    step.Undo();
    m_nUncommitted = 0;
    m_bMatchPending = FALSE;
    return FALSE;
  } catch (CException* e) {
    e->Delete();
    step.Undo();
    m_nUncommitted = 0;
    m_bMatchPending = FALSE;
    return FALSE;
  }
  if (pStatement) pStatement->ReleaseDispatch();
  pStatement.reset();
  variables.clear();
  busy.End();
  m_bMatchPending = FALSE;

  if (applied.empty()) {
    step.Keep();
    EndWork(FALSE);
    return FALSE;
  }
  BOOL bFormulasDropped = FALSE;
  auto applyCells = [&]() {
    for (auto& [nAt, rowCells] : applied) {
      CGridRow* pRow = GetRowAt(nAt);
      if (!pRow) continue;
      if (nSaveMode == 2) {
        // Shown as written from here on: kept with what it held before
        // while the unit of work still holds the write.
        RecordUnitWrite(CGridRow::kUpdated, pRow);
        pRow->FreeFormulas();
        TrackFormulaRow(pRow);
        bFormulasDropped = TRUE;
        for (auto& [c, cell] : rowCells) {
          const CColumnDescriptor& d = m_columns[Descriptor(c)];
          const CColumnLayout* pLayout = Layout(c);
          CString strValue = cell.strText;
          if (strValue.str() == strEnterNull.str() || strValue.str() == strDisplayNull.str()) {
            pRow->SetValueText(c, strEnterNull);
          } else if ((pLayout && pLayout->m_bHex) || (d.IsForBitData() && !encrypted(c))) {
            ConvertHex(strValue, FALSE);
            pRow->SetValueText(c, strValue);
          } else {
            CRuleDataTypeOb converter;  // dates and times are kept in ISO form
            converter.NormalizeDateTime(d.GetSqlType(), strValue, TRUE);
            pRow->SetValueText(c, strValue);
          }
        }
        if (FindPtrInArray(m_changedRows, pRow, 0) < 0) {
          m_changedRows.Add(pRow);
          ++m_nUpdated;
        }
      } else {
        // The row loses its formulas, as a written row does: a formula
        // cell keeps the value it holds.
        CStringArray texts;
        for (int c = 0; c < nColumns; ++c) {
          CString strText, strResult;
          int nMatched = 0;
          auto it = rowCells.find(c);
          if (it != rowCells.end()) strText = it->second.strText;
          else if (pRow->GetFormulaResult(c, strResult)) pRow->GetValueText(c, strText, TRUE);
          else GetCellText(c, nAt, strText, nMatched, FALSE);
          texts.Add(strText);
        }
        UpdateRowValues(nAt, texts, TRUE);
      }
    }
  };
  if (nSaveMode == 2) {
    BOOL bCommit = FALSE;
    const long nOwn = m_nUncommitted - nUncommittedBefore;
    if (nOwn > 0 && !bCancelled) {
      IAServer* pServer = m_pView->GetServer();
      const UINT nButtons = (pServer && pServer->GetAutoCommit() ? MB_OK : MB_OKCANCEL) | MB_ICONINFORMATION;
      // OK commits the whole unit: the question counts every change it
      // holds, the form's and other grids' with this Replace All's.
      CString strCount;
      strCount.Format("%ld", std::max(nOwn, long(m_pUnit->GetPendingCount())));
      bCommit = EngineMessageBox(IDS_ENG_CONFIRM_UPDATE_N, nButtons, strCount) == IDOK;
    }
    if (bCommit) {
      // The rows take the replaced values, each kept with what it held
      // while the unit holds its write; a commit the database refuses (or
      // whose wait is cancelled) then shows them pending again, with the
      // values replaced, as it shows every other write of the unit.
      step.Keep();
      applyCells();
      if (bFormulasDropped) SaveFormulaRows();
      if (!EndWork(FALSE)) return FALSE;
    } else {
      // Cancel (or a cancelled Replace All) takes back this Replace All's
      // writes alone; the rest of the unit of work stays, the grid's
      // earlier writes with it.
      step.Undo();
      m_nUncommitted = nUncommittedBefore;
    }
  } else {
    applyCells();
    if (nSaveMode == 0) DropUnchangedCopies();
    EndWork(FALSE);
  }
  return TRUE;
}
