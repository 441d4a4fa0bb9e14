// The Insert and Delete actions of a form (one INSERT of the bound
// controls' values; one DELETE of the shown row, positioned on the search
// cursor or searched by its values and then only when exactly one row
// holds them), one grid row changed through its own FOR UPDATE OF cursor,
// and the Launch action.
#include <memory>
#include <vector>

#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "engine/EngineText.h"
#include "engine/RowChange.h"
#include <algorithm>
#include <vector>

#include "userapp/ViewEngineHost.h"
#include "engine/ViewEngineSupport.h"
#include "userapp/ViewRowChange.h"
#include "formmodel/CtrlAttributes.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleItem.h"
#include "formmodel/Table.h"
#include "foundations/BusyIndicator.h"
#include "foundations/SqlTypes.h"
#include "foundations/VyrColumn.h"
#include "kolt/KoltDispatchIds.h"
#include "ui/ListCtrl.h"
#include "ui/Wnd.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundView.h"

void COrlundView::InsertRow() {
  // The rows the form's grids hold are written before the form's own row
  // changes; a row they refuse stops the action.
  if (!WriteFormGridChanges(*this)) return;
  CActionFrame frame(*this, m_pConnection, IDS_ENG_INSERTING);
  CPanelAttributes* pPanel = GetPanelAttributes();
  CRowChangeStart start;
  if (!pPanel || !start.Begin(*this, *pPanel, 1)) return;
  const BOOL bHostVariables = start.UsesHostVariables(), bPackage = start.IsStatic();
  IAStatement* pStatement = &start.Statement();
  CVariableList& variables = start.Variables();
  // The section lists, in the table's order, the columns its binder chose:
  // those the form writes, or every column of a package bound before.
  if (bPackage) variables.Defer();
  const char chDecimal = GetDecimalChar();
  if (!CheckUpdateRules(CRuleItem::kInsert)) return;
  CTable* pPrimary = pPanel->GetPrimaryTable();
  const CString strTable = pPrimary ? QualifiedTableName(pPrimary->GetOwner(), pPrimary->GetName()) : CString();
  const CString& strEnterNull = EngineHost().GetEnterNullAs();
  const CString& strDisplayNull = GetDisplayNullText();
  COrlundApp* pOrlund = OrlundApp();
  const CString strEnterDefault = pOrlund ? pOrlund->GetEnterDefaultAs() : CString("+");

  // The columns whose written text becomes their value after the insert,
  // and those the database gives a value of its own (a default, a special
  // register's), read back after it.
  std::vector<std::pair<CVyrColumn*, CString>> kept;
  std::vector<CVyrColumn*> unread;
  BOOL bRollback = FALSE;
  CException* pFailure = nullptr;
  // The Insert is a step of the unit of work that its question's Cancel
  // takes back alone.
  CUnitStep step(UnitOfWork());
  try {
    CString strColumns, strValues;
    CStringArray encrypted;
    for (INT_PTR i = 0; i < m_boundColumns.GetSize() && pPrimary; ++i) {
      auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
      if (!IsPrimaryTableColumn(pColumn)) continue;
      const BOOL bLob = pColumn->IsLobLike();
      CString strPlaceholder;
      if (bLob && pColumn->GetLobPlaceholder(strPlaceholder) && pColumn->GetLobState() != 2 &&
          pColumn->GetLobState() != 3)
        continue;
      CCorvelOb* pOb = GetObjectByCtrlId(pColumn->GetObjectId());
      CFormCtrl* pCtrl = GetObjectCtrl(pOb);
      CCtrlAttributes* pRecord = pCtrl ? pCtrl->GetAttributes() : nullptr;
      const VyrControlKind kind = ControlKindOf(pOb);
      if (!pCtrl || kind == VyrControlKind::button || (pRecord && pRecord->IsIgnoredOnInsert())) continue;
      const BOOL bSelectList = (kind == VyrControlKind::comboBox || kind == VyrControlKind::listBox) &&
                               HasListSource(pCtrl, IDS_SOURCE_SELECT);
      CString strText;
      if (GetReplacementValue(strText, pCtrl, "Insert")) {
        pColumn->SetSearchText(strText);
      } else if (bLob) {
        strText = pColumn->GetEditText();
        if (!strText.IsEmpty() && strText != strEnterNull) {
          CString strCopy;
          if (CopyLobFileToTemp(strText, strCopy)) strText = strCopy;
        }
      } else if (kind == VyrControlKind::edit || kind == VyrControlKind::multiLineEdit ||
                 (kind == VyrControlKind::comboBox && !bSelectList)) {
        strText = ControlWindowText(pOb);
      } else {
        GetControlValue(strText, pOb, nullptr);
      }
      pColumn->SetEditText(strText);
      CString strValue = pColumn->GetEditText();
      if (strValue == strDisplayNull && pColumn->GetValue().vt == VT_EMPTY) strValue = strEnterNull;
      if (strValue == strEnterDefault || strValue.IsEmpty()) {
        if (!bLob) unread.push_back(pColumn);
        continue;
      }
      CString strLiteral;
      BOOL bNull = FALSE, bRegister = FALSE;
      if (pColumn->IsSpecialRegister()) {
        strLiteral = strValue;
        bRegister = TRUE;
        if (!bLob) unread.push_back(pColumn);
      } else if (strValue == strEnterNull) {
        strLiteral = "NULL";
        bNull = TRUE;
        if (!bSelectList) SetControlWindowText(pOb, pColumn->GetEditText());
        kept.emplace_back(pColumn, strEnterNull);
      } else {
        // Digits that are not whole bytes stand for no bytes: refused as
        // typed, before the check turns the text into a value.
        if (!CheckBytesText(*pColumn, pOb)) {
          frame.Restore();
          return;
        }
        COleVariant value;
        BOOL bOk;
        if (!bLob) bOk = CheckControlText(pColumn, pOb, pCtrl, value);
        else bOk = pCtrl->CheckValue(EngineHost(), pPanel, &value, TRUE);
        if (!bOk) {
          frame.Restore();
          FocusControl(pColumn->GetObjectId(), 0);
          return;
        }
        if (!bLob) {
          CString strConverted;
          pColumn->SetEditText(VariantToText(strConverted, value, pColumn->GetSqlType()));
          ShowValueAsFetched(pColumn, pOb);
        }
        strLiteral = WrittenLiteral(*pColumn);
        CString strPlain;
        CVyrColumn::UnquoteLiteral(strPlain, pColumn->GetEditLiteral(), GetLiteralQuote());
        kept.emplace_back(pColumn, strPlain);
      }
      if (strLiteral.IsEmpty()) {
        if (!bPackage) {
          if (!bLob) unread.push_back(pColumn);
          continue;
        }
        strLiteral = "NULL";
        bNull = TRUE;
      }
      if (!strColumns.IsEmpty()) {
        strColumns += ",";
        strValues += chDecimal == ',' ? " , " : ",";
      }
      strColumns += pColumn->GetColumnName();
      if (bRegister) {
        strValues += strLiteral;
      } else if (m_bDecryptionPassword && pColumn->IsQuoted() && pColumn->IsBinary()) {
        // Only bit-data columns hold encrypted values: a name or a date
        // stays readable.
        encrypted.Add(strLiteral);
        CString strVar;
        strVar.Format("ENCRYPT(&Var%d)", int(encrypted.GetSize()));
        strValues += strVar;
      } else if (((!bHostVariables && !bPackage) || (bNull && !bPackage)) && !(bLob && !bNull)) {
        // A static section takes every value as a host variable; so does a
        // large object, whose value is its file's bytes, not its name.
        strValues += strLiteral;
      } else {
        if (!variables.Bind(pColumn, strLiteral, bNull)) {
          // Said by the binding; what is typed is still a row to insert.
          m_bPendingInsert = TRUE;
          return;
        }
        strValues += "?";
      }
    }
    if (strColumns.IsEmpty()) {
      frame.Restore();
      EngineMessageBox(IDS_ENG_NO_COLUMN_VALUES, MB_OK | MB_ICONINFORMATION);
      return;
    }
    CString strSql;
    strSql.Format("INSERT INTO %s (%s) VALUES (%s)", strTable.GetString(), strColumns.GetString(),
                  strValues.GetString());
    if (bPackage) {
      CVariableList::CSectionPart inserted;
      if (pPanel->SectionsAsUsed()) {
        inserted.columns = StaticSectionColumns(*this, m_boundColumns);
      } else {
        const SHORT nCount = pPrimary->GetColumns() ? pPrimary->GetColumns()->GetCount() : 0;
        for (SHORT n = 0; n < nCount; ++n) inserted.columns.push_back(n);
      }
      if (!variables.PlaceInSectionOrder({inserted}, {}, strEnterNull)) {
        m_bPendingInsert = TRUE;
        return;
      }
    }
    long nInserted = 0;
    // Until it is written, what is typed is a row to insert: a refused
    // insert keeps it for the closing question.
    m_bPendingInsert = TRUE;
    if (!step.Begin()) return;
    if (!ExecuteRowChange(*this, frame, *pStatement, strSql, bPackage, encrypted, nInserted)) return;
    UnitOfWork().Wrote();
    // The statement ran: the question comes without the busy state.
    frame.Restore();
    const UINT nButtons = m_pServer && m_pServer->GetAutoCommit() ? MB_OK : MB_OKCANCEL;
    if (pOrlund && pOrlund->GetConfirmOnInsert() &&
        EngineMessageBox(IDS_ENG_CONFIRM_INSERT, nButtons | MB_ICONINFORMATION) == IDCANCEL)
      bRollback = TRUE;
  } catch (CException* e) {
    pFailure = e;
    bRollback = TRUE;
  }
  frame.Restore();
  // A statement that could not be made says why; nothing of it is kept.
  if (pFailure) {
    pFailure->ReportError(MB_OK | MB_ICONEXCLAMATION);
    pFailure->Delete();
  }
  if (bRollback) {
    // Taken back alone: the values stay as typed, a row still to insert.
    step.Undo();
    return;
  }
  step.Keep();
  // The fields as they were, kept with the change: should the unit of
  // work end without it, the typed values show as a row still to insert.
  CFormUnitChange change = SnapshotFields(FormChange::insert);
  {
    for (auto& [pColumn, strText] : kept) {
      SetValueWritten(*pColumn, strText);
      // The written value, shown as a fetch of the row would show it.
      CCorvelOb* pOb = GetObjectByCtrlId(pColumn->GetObjectId());
      if (!pColumn->IsLobLike() && strText != strEnterNull)
        SetControlValue(pColumn->GetDisplayText(GetColumnHost()), pOb);
      if (pColumn->IsLobLike()) {
        CString strShown;
        if (!pColumn->GetLobPlaceholder(strShown)) strShown = GetDisplayNullText();
        SetControlWindowText(GetObjectByCtrlId(pColumn->GetObjectId()), strShown);
      }
    }
    // A server of type 15 shows the row by searching again.
    if (!unread.empty() && !(m_pServer && m_pServer->GetServerType() == 15)) ShowInsertedDefaults(strTable, kept, unread);
  }
  m_bRowInserted = TRUE;
  m_bPendingInsert = FALSE;
  // The new row joins the walk after the row it was inserted from.
  GetRowIdentity(change.identityAfter);
  FoundRowInserted();
  change.nPos = m_bWalk && !m_bRowOutsideWalk ? m_nCurrentRow : -1;
  change.nWalk = m_nWalkId;
  RecordFormChange(std::move(change));
  // A refused commit shows the row as still to insert again.
  EndTransactionIfDue(FALSE, FALSE);
}

void COrlundView::ShowInsertedDefaults(const CString& strTable,
                                       const std::vector<std::pair<CVyrColumn*, CString>>& written,
                                       const std::vector<CVyrColumn*>& unread) {
  // The new row is the one row that holds the written values; values the
  // engine may not compare for equality (large, long or bit data) do not
  // name it.
  const CString& strEnterNull = EngineHost().GetEnterNullAs();
  CString strWhere, strSelect;
  std::vector<CWhereValue> values;
  for (const auto& [pColumn, strText] : written) {
    if (pColumn->IsLobLike() || pColumn->IsBinary() || IsLongTextSqlType(pColumn->GetSqlType())) continue;
    if (!strWhere.IsEmpty()) strWhere += " AND ";
    strWhere += pColumn->GetColumnName();
    if (strText == strEnterNull) {
      strWhere += " IS NULL";
      continue;
    }
    strWhere += "=?";
    values.push_back({pColumn, pColumn->GetOriginalLiteral(), FALSE, FALSE});
  }
  for (CVyrColumn* pColumn : unread) strSelect += (strSelect.IsEmpty() ? "" : ",") + pColumn->GetColumnName();
  std::vector<COleVariant> row;
  const BOOL bRead = !strWhere.IsEmpty() && ReadSingleRow(*this, strTable, strSelect, strWhere, values, row) &&
                     row.size() == unread.size();
  for (size_t i = 0; i < unread.size(); ++i) {
    CVyrColumn* pColumn = unread[i];
    CCorvelOb* pOb = GetObjectByCtrlId(pColumn->GetObjectId());
    if (bRead) {
      pColumn->SetValue(row[i], TRUE);
      SetControlValue(pColumn->GetDisplayText(GetColumnHost()), pOb);
    } else {
      // Values that name several rows (or none) leave the field empty and
      // without a value: an Update then leaves the column as the database
      // holds it, unless a value is typed into it.
      pColumn->ClearValue();
      SetControlValue(CString(), pOb);
    }
  }
}

void COrlundView::DeleteRow() {
  // The rows the form's grids hold are written before the form's own row
  // changes; a row they refuse stops the action.
  if (!WriteFormGridChanges(*this)) return;
  CActionFrame frame(*this, m_pConnection, IDS_ENG_DELETING);
  CPanelAttributes* pPanel = GetPanelAttributes();
  CRowChangeStart start;
  if (!pPanel || !start.Begin(*this, *pPanel, 2)) return;
  const BOOL bHostVariables = start.UsesHostVariables(), bPackage = start.IsStatic();
  IAStatement* pStatement = &start.Statement();
  CVariableList& variables = start.Variables();
  if (!CheckUpdateRules(CRuleItem::kDelete)) return;
  CTable* pPrimary = pPanel->GetPrimaryTable();
  if (!pPrimary) return;
  // The section compares the columns its binder chose, in the table's order.
  const std::vector<short> sectionColumns =
      bPackage ? StaticSectionColumns(*this, m_boundColumns, pPanel->SectionsAsUsed())
               : std::vector<short>();
  if (bPackage) variables.Defer();
  const CString strTable = QualifiedTableName(pPrimary->GetOwner(), pPrimary->GetName());
  BOOL bSearched = pPanel->GetTableCount() > 1 || !m_strExtraSearchClause.IsEmpty() ||
                   pPanel->GetSortConditions().GetSize() > 0 || !m_bCursorForUpdate || bPackage || m_bRowInserted ||
                   !IsCursorOnShownRow();
  for (INT_PTR i = 0; i < m_boundColumns.GetSize() && !bSearched; ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    if (pColumn->IsBound() && !IsPrimaryTableColumn(pColumn)) bSearched = TRUE;
  }
  const CString& strEnterNull = EngineHost().GetEnterNullAs();
  const CString& strDisplayNull = GetDisplayNullText();
  COrlundApp* pOrlund = OrlundApp();
  BOOL bRollback = FALSE;
  CException* pFailure = nullptr;
  // The Delete is a step of the unit of work that its question's Cancel
  // takes back alone.
  CUnitStep step(UnitOfWork());
  try {
    CString strSql;
    CStringArray encrypted;
    std::vector<CWhereValue> whereValues;
    CString strWhere;
    if (!bSearched) {
      const CString strCursor = m_pStatement ? m_pStatement->GetCursorName() : CString();
      strSql.Format("DELETE FROM %s WHERE CURRENT OF %s", strTable.GetString(), strCursor.GetString());
    } else {
      BOOL bCountable = TRUE;
      for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
        auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
        if (!IsPrimaryTableColumn(pColumn)) continue;
        if (bPackage && !std::binary_search(sectionColumns.begin(), sectionColumns.end(), pColumn->GetColumnIndex()))
          continue;
        CString strPlaceholder;
        if (pColumn->GetLobPlaceholder(strPlaceholder)) continue;
        CCorvelOb* pOb = GetObjectByCtrlId(pColumn->GetObjectId());
        CFormCtrl* pCtrl = GetObjectCtrl(pOb);
        const VyrControlKind kind = ControlKindOf(pOb);
        if (!pCtrl || kind == VyrControlKind::button) continue;
        // A package bound before this setting was honoured compares the
        // column all the same.
        if (IsIgnoredOnDelete(pCtrl) && (!bPackage || pPanel->SectionsAsUsed())) continue;
        CString strText, strLiteral;
        BOOL bRegister = FALSE;
        if (m_bCursorForUpdate) {
          strText = pColumn->GetValueText() == "NULL" ? strEnterNull : pColumn->GetValueText();
          strLiteral = pColumn->GetOriginalLiteral();
        } else {
          if (kind == VyrControlKind::edit || kind == VyrControlKind::multiLineEdit ||
              (kind == VyrControlKind::comboBox && HasListSource(pCtrl, IDS_SOURCE_EXISTING)))
            strText = ControlWindowText(pOb);
          else GetControlValue(strText, pOb, nullptr);
          if (strText.IsEmpty()) continue;
          CVyrColumn scratch(GetColumnHost());
          scratch.SetObjectId(pColumn->GetObjectId());
          scratch.SetSqlType(pColumn->GetSqlType());
          scratch.SetQuoteChar(GetLiteralQuote());
          scratch.SetEditText(strText);
          if (scratch.IsSpecialRegister()) {
            strLiteral = strText;
            bRegister = TRUE;
          } else if (strText != strEnterNull && strText != strDisplayNull) {
            COleVariant value;
            if (!CheckControlText(&scratch, pOb, pCtrl, value)) {
              frame.Restore();
              FocusControl(pColumn->GetObjectId(), 0);
              return;
            }
            CString strConverted;
            pColumn->SetEditText(VariantToText(strConverted, value, pColumn->GetSqlType()));
            strLiteral = pColumn->GetEditLiteral();
          }
          // Bytes shown as read name the row by those bytes.
          if (!bRegister && strText == pColumn->GetValueText() && IsBytesLiteral(pColumn->GetOriginalLiteral()))
            strLiteral = pColumn->GetOriginalLiteral();
        }
        if (!strWhere.IsEmpty()) strWhere += " AND ";
        const BOOL bNull = strText == strEnterNull || strText == strDisplayNull;
        const int nBase = SqlBaseType(pColumn->GetSqlType());
        const CString strCompare = nBase == SQLTYPE_LONG_VARCHAR || nBase == SQLTYPE_LONG_VARGRAPHIC ? " LIKE " : "=";
        if (bPackage && !(m_bDecryptionPassword && pColumn->IsQuoted() && pColumn->IsBinary())) {
          // The section compares each column with a value and its NULL
          // indicator; the count of the rows it reaches does the same.
          if (!variables.Bind(pColumn, strLiteral, bNull) || !variables.BindIndicator(bNull)) return;
          const CString strEscape = nBase == SQLTYPE_LONG_VARCHAR && strLiteral.Find('\\') >= 0 ? " ESCAPE '\\'" : "";
          strWhere += StaticRowPredicate(pColumn->GetColumnName(), strCompare, strEscape);
          whereValues.push_back({pColumn, strLiteral, bNull, TRUE});
          continue;
        }
        strWhere += pColumn->GetColumnName();
        if (bNull) {
          strWhere += " IS NULL";
          continue;
        }
        strWhere += strCompare;
        CString strValue;
        if (m_bDecryptionPassword && pColumn->IsQuoted() && pColumn->IsBinary()) {
          encrypted.Add(strLiteral);
          strValue.Format("ENCRYPT(&Var%d)", int(encrypted.GetSize()));
          bCountable = FALSE;
        } else if (!bHostVariables || bRegister) {
          strValue = IsGraphicSqlType(pColumn->GetSqlType()) && !bRegister ? "G" + strLiteral : strLiteral;
        } else {
          if (!variables.Bind(pColumn, strLiteral, bNull)) return;
          whereValues.push_back({pColumn, strLiteral, bNull, FALSE});
          strValue = "?";
        }
        strWhere += strValue;
        if (nBase == SQLTYPE_LONG_VARCHAR && (strLiteral.Find('\\') >= 0)) strWhere += " ESCAPE '\\'";
      }
      if (strWhere.IsEmpty()) {
        if (EngineMessageBox(IDS_ENG_DELETE_ALL_ROWS, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
      }
      // Only the one row the form shows is deleted: a table without a
      // unique key may hold the same values twice.
      const long nRows = strWhere.IsEmpty() ? CountRowsToChange(*this, strTable, "1=1", {})
                         : bCountable        ? CountRowsToChange(*this, strTable, strWhere, whereValues)
                                             : 1;
      if (nRows != 1) {
        frame.Restore();
        if (nRows != -1) ReportRowsToChange(nRows);
        return;
      }
      strSql.Format("DELETE FROM %s WHERE %s", strTable.GetString(),
                    strWhere.IsEmpty() ? "1=1" : strWhere.GetString());
      if (bPackage) {
        const SHORT nCount = pPrimary->GetColumns() ? pPrimary->GetColumns()->GetCount() : 0;
        if (!variables.PlaceInSectionOrder({{sectionColumns, TRUE, TRUE}},
                                           PrimaryColumnsByIndex(*this, m_boundColumns, size_t(nCount)),
                                           strEnterNull))
          return;
      }
    }
    long nDeleted = 0;
    if (!step.Begin()) return;
    if (!ExecuteRowChange(*this, frame, *pStatement, strSql, bPackage, encrypted, nDeleted, nullptr, TRUE)) return;
    if (bSearched && !CheckOneRowChanged(frame, nDeleted)) return;
    UnitOfWork().Wrote();
    frame.Restore();
    const UINT nButtons = m_pServer && m_pServer->GetAutoCommit() ? MB_OK : MB_OKCANCEL;
    if (nDeleted > 1) {
      CString strCount;
      if (EngineMessageBox(IDS_ENG_CONFIRM_DELETE_N, nButtons | MB_ICONINFORMATION, FormatRowCount(strCount, nDeleted)) ==
          IDCANCEL)
        bRollback = TRUE;
    } else if (pOrlund && pOrlund->GetConfirmOnDelete() &&
               EngineMessageBox(IDS_ENG_CONFIRM_DELETE_ONE, nButtons | MB_ICONINFORMATION) == IDCANCEL) {
      bRollback = TRUE;
    }
  } catch (CException* e) {
    pFailure = e;
    bRollback = TRUE;
  }
  frame.Restore();
  // A statement that could not be made says why; nothing of it is kept.
  if (pFailure) {
    pFailure->ReportError(MB_OK | MB_ICONEXCLAMATION);
    pFailure->Delete();
  }
  if (bRollback) {
    // Taken back alone: the row stays shown, not deleted.
    step.Undo();
    return;
  }
  step.Keep();
  RecordFormChange(SnapshotFields(FormChange::remove));
  // A refused commit keeps the row: it stays shown, not deleted.
  if (!EndTransactionIfDue(FALSE, FALSE)) return;
  if (m_bWalk && !m_bRowOutsideWalk && m_nCurrentRow >= 0 && m_nCurrentRow < m_foundRows.GetCount()) {
    // The row keeps its place in the walk, marked: should the unit of work
    // end without the delete, the walk shows it again. The walk goes on to
    // the next row; past the last, from the row before it; a walk with no
    // row left ends.
    m_foundRows.SetMarks(m_nCurrentRow, CFoundRows::kDeletedByForm);
    std::vector<std::string> identity, part;
    if (m_foundRows.Get(m_nCurrentRow, identity)) PrimaryPartOf(identity, part);
    if (!part.empty()) m_deletedInWalk.push_back(std::move(part));
    if (!WriteFormGridChanges(*this)) return;
    m_bRowUpdated = FALSE;
    int nStep = StepWalk(TRUE);
    if (nStep == 0) nStep = StepWalk(FALSE);
    if (nStep == 0) ReportEndOfRows(TRUE);
  } else if (m_bSearchRun) {
    FetchCursorRow(TRUE, TRUE);
  } else {
    // A row shown without a search (inserted, or typed) is gone: its
    // values leave the form with it.
    ClearControls(FALSE);
  }
}

int COrlundView::ChangeRowAtCursor(CCursorRowChange& change) {
  const CString strCursorText = change.strSelect + " FOR UPDATE OF " + change.strColumns;
  IAStatement* pCursor = change.pCursorStatement;
  std::unique_ptr<IAStatement> pChange(change.pChangeStatement);
  if (pCursor) {
    pCursor->SetSqlText(strCursorText);
  } else {
    if (change.ppKeptStatement && *change.ppKeptStatement) {
      (*change.ppKeptStatement)->ReleaseDispatch();
      delete *change.ppKeptStatement;
      *change.ppKeptStatement = nullptr;
    }
    if (change.strSelect.IsEmpty()) return 7;
    pCursor = CreateStatement();
    if (!pCursor) return 7;
    CObArray localReferences;
    CObArray& references = change.pReferences ? *change.pReferences : localReferences;
    CString strText = strCursorText;
    ResolveControlReferences(change.pGridObject, references, strText, TRUE, FALSE);
    pCursor->SetSqlText(strText);
    if (change.ppKeptStatement) *change.ppKeptStatement = pCursor;
    if (references.GetSize() > 0) {
      if (change.bTypedReferences) BindParameterValues(references, pCursor, TRUE);
      else if (BindParameterTexts(references, pCursor) != 2) return 7;
    }
  }
  // A cursor made here without a place to keep it is this call's own.
  std::unique_ptr<IAStatement> pOwnCursor(change.ppKeptStatement || change.pCursorStatement ? nullptr : pCursor);
  CBusyIndicator busy(m_pConnection, EngineString(IDS_ENG_FETCHING_DATA));
  pCursor->SetReadOnly(FALSE);
  {
    CKoltResult opened(pCursor->Open());
    if (opened.IsError()) {
      busy.End();
      return ReportFailure(opened) ? -3 : 7;
    }
  }
  CKoltResult fetched(pCursor->Fetch(COleVariant(LONG(change.nRow))));
  const CString strCursorName = pCursor->GetCursorName();
  if (fetched.IsError()) {
    busy.End();
    ReportFailure(fetched);
    return 7;
  }
  if (fetched.GetCode() != 0 && fetched.GetCode() != 1) {
    CKoltResult(pCursor->Close());
    return 7;
  }
  if (!pChange) pChange.reset(CreateStatement());
  if (!pChange) {
    CKoltResult(pCursor->Close());
    return 7;
  }
  pChange->SetSqlText(change.strChangeText + strCursorName);
  CKoltResult executed(pChange->Execute());
  pChange.reset();
  if (executed.IsError()) {
    busy.End();
    CKoltResult(pCursor->Close());
    ReportFailure(executed);
    return 7;
  }
  if (executed.GetCode() != 0) {
    busy.End();
    ReportSqlError(executed.Get());
    CKoltResult(pCursor->Close());
    return 7;
  }
  if (ControlKindOf(change.pGridObject) == VyrControlKind::listView && !m_bWritingAllRows) EndTransactionIfDue(FALSE, TRUE);
  CKoltResult closed(pCursor->Close());
  return closed.IsError() ? 7 : 1;
}

void COrlundView::LaunchControl(const CString& strName) {
  CCorvelOb* pOb = FindObjectByName(strName);
  const VyrControlKind kind = ControlKindOf(pOb);
  if (kind != VyrControlKind::edit && kind != VyrControlKind::multiLineEdit && kind != VyrControlKind::comboBox &&
      kind != VyrControlKind::listBox && kind != VyrControlKind::listView)
    return;
  CFormCtrl* pCtrl = GetObjectCtrl(pOb);
  CVyrColumn* pColumn = pCtrl ? GetColumnByCtrlId(int(pCtrl->GetControlID())) : nullptr;
  if (!pColumn) return;
  if (pColumn->IsLob()) {
    const int nBefore = pColumn->GetLobState();
    if (pColumn->LaunchLob(GetColumnHost()) && nBefore == CVyrColumn::lobLocator &&
        pColumn->GetLobState() != nBefore) {
      CString strPlaceholder;
      pColumn->GetLobPlaceholder(strPlaceholder);
      SetControlWindowText(pOb, strPlaceholder);
    }
    return;
  }
  CString strText;
  CWnd* pWnd = ControlWindowOf(pOb);
  if (kind == VyrControlKind::listBox) {
    strText = ListItemText(pWnd, FALSE, ListSelection(pWnd, FALSE));
  } else if (kind == VyrControlKind::listView) {
    auto* pList = dynamic_cast<CListCtrl*>(pWnd);
    const int nItem = pList ? pList->GetNextItem(-1, LVNI_SELECTED) : -1;
    if (nItem >= 0) strText = pList->GetItemText(nItem, 0);
  } else {
    strText = ControlWindowText(pOb);
  }
  if (!strText.IsEmpty()) ExecuteCommand(strText);
}
