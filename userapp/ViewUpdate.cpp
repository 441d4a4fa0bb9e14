// The Update action: one UPDATE of the form's primary table from the bound
// controls, positioned on the search cursor while it stands FOR UPDATE on
// the shown row, otherwise searched by the values fetched for the row; the
// confirmations, and the end of the unit of work when its scope is
// reached. A change by old values is made only when exactly one row still
// holds them. Also the one-column value check of the grid paths.
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "afx/File.h"
#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "engine/EngineText.h"
#include "engine/GridWindow.h"
#include "engine/RowChange.h"
#include "userapp/ViewEngineHost.h"
#include "engine/ViewEngineSupport.h"
#include "userapp/ViewRowChange.h"
#include "formmodel/CtrlAttributes.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleItem.h"
#include "formmodel/Table.h"
#include "foundations/BusyIndicator.h"
#include "foundations/RelatedTables.h"
#include "foundations/SqlTypes.h"
#include "foundations/VyrColumn.h"
#include "runtime/VwLOBImage.h"
#include "kolt/KoltDispatchIds.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundView.h"
#include "foundations/HexText.h"
#include "res/orlund/resource.h"

namespace {

BOOL IsNumericUnquotedType(short nType) {
  switch (SqlBaseType(nType)) {
    case SQLTYPE_FLOAT: case SQLTYPE_DECIMAL: case SQLTYPE_BIGINT: case SQLTYPE_INTEGER: case SQLTYPE_SMALLINT:
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

BOOL COrlundView::ValidateColumnValue(CVyrColumn* pColumn, CFormCtrl* pCtrl, int nMode) {
  if (!pColumn || !pCtrl) return FALSE;
  pColumn->SetQuoted(!IsNumericUnquotedType(pColumn->GetSqlType()));
  COleVariant value;
  CString strMessage;
  const CString strText = pColumn->GetEditText();
  if (!pCtrl->ValidateValue(EngineHost(), nMode, pColumn->GetSqlType(), strText, strMessage, &value,
                            m_bValidationReport))
    return FALSE;
  CString strOut;
  pColumn->SetEditText(VariantToText(strOut, value, pColumn->GetSqlType()));
  return TRUE;
}

void COrlundView::UpdateRow() {
  m_bUpdateKept = FALSE;
  // What the form's grids hold is written first; a row they refuse stops
  // the Update, and rows they wrote are a change of their own.
  BOOL bGridsWritten = FALSE;
  if (!WriteFormGridChanges(*this, &bGridsWritten)) return;
  // A search that found no row leaves none to update.
  if (m_bWalk && m_nCurrentRow < 0 && !m_bRowInserted && !m_bPendingInsert && !m_bRowOutsideWalk) {
    if (!bGridsWritten) EngineMessageBox(IDS_ENG_NO_MORE_ROWS, MB_OK | MB_ICONINFORMATION);
    return;
  }
  CActionFrame frame(*this, m_pConnection, IDS_ENG_UPDATING);
  CPanelAttributes* pPanel = GetPanelAttributes();
  CRowChangeStart start;
  if (!pPanel || !start.Begin(*this, *pPanel, 3)) return;
  const BOOL bHostVariables = start.UsesHostVariables(), bPackage = start.IsStatic();
  IAStatement* pStatement = &start.Statement();
  CVariableList& variables = start.Variables();
  const char chDecimal = GetDecimalChar();
  if (!CheckUpdateRules(CRuleItem::kUpdate)) return;
  CTable* pPrimary = pPanel->GetPrimaryTable();
  if (!pPrimary) return;
  // The section sets and compares the columns its binder chose, in the
  // table's order; other controls take no part in it.
  const std::vector<short> sectionColumns =
      bPackage ? StaticSectionColumns(*this, m_boundColumns) : std::vector<short>();
  auto outsideSection = [&](const CVyrColumn* pColumn) {
    return bPackage && !std::binary_search(sectionColumns.begin(), sectionColumns.end(), pColumn->GetColumnIndex());
  };
  if (bPackage) variables.Defer();
  CString strPrimary;
  pPrimary->GetQualifiedName(strPrimary);
  CString strOwner = pPrimary->GetOwner(), strName = pPrimary->GetName();
  QuoteIdentifierIfNeeded(strOwner);
  QuoteIdentifierIfNeeded(strName);
  const CString strTable = strOwner + "." + strName;
  BOOL bSearched = pPanel->GetTableCount() > 1 || !m_strExtraSearchClause.IsEmpty() ||
                   pPanel->GetSortConditions().GetSize() > 0 || !m_bCursorForUpdate || m_bPrevRowButton ||
                   bPackage || m_bRowInserted || m_bRowUpdated || !IsCursorOnShownRow();

  const CString& strEnterNull = EngineHost().GetEnterNullAs();
  const CString& strDisplayNull = GetDisplayNullText();
  COrlundApp* pOrlund = OrlundApp();
  const CString strEnterDefault = pOrlund ? pOrlund->GetEnterDefaultAs() : CString("+");
  BOOL bRollback = FALSE;
  CException* pFailure = nullptr;
  BOOL bDone = FALSE;  // written by the key propagation
  // The Update is a step of the unit of work: a Cancel at its question, or
  // a failure half way, takes back this change alone.
  CUnitStep step(UnitOfWork());
  try {
    CStringArray names, newTexts, oldTexts, encrypted;
    CWordArray types;
    CString strSet;
    // The values the fields' checks read from what was typed, as their
    // columns now hold them: the comparison below takes them as read, never
    // reading again a text written the way SQL writes it as one typed.
    std::map<const CVyrColumn*, CString> readTexts;
    for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
      auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
      // Controls bound to no table column belong to no table.
      if (!pColumn->IsBound()) continue;
      if (!IsPrimaryTableColumn(pColumn)) {
        bSearched = TRUE;
        continue;
      }
      if (outsideSection(pColumn)) continue;
      CCorvelOb* pOb = GetObjectByCtrlId(pColumn->GetObjectId());
      CFormCtrl* pCtrl = GetObjectCtrl(pOb);
      CCtrlAttributes* pRecord = pCtrl ? pCtrl->GetAttributes() : nullptr;
      const VyrControlKind kind = ControlKindOf(pOb);
      if ((pRecord && pRecord->IsIgnoredOnUpdateSet()) || kind == VyrControlKind::button || !pCtrl) continue;
      // A LOB control's edited text goes to the column's file first; an edit
      // or new file that cannot be kept stops the update, which would
      // otherwise write the row without it. An edited text is a change
      // however soon after the fetch the file is saved.
      BOOL bTextEdited = FALSE;
      if (auto* pLob = dynamic_cast<orlund::CVwLOBImageOb*>(pOb); pLob && pLob->GetCtrlWnd()) {
        ILOBImageWnd* pWnd = pLob->GetLOBWnd();
        CWnd* pEditor = pWnd && pWnd->GetDisplayMode() == ILOBImageWnd::displayText ? pWnd->GetEditorWnd() : nullptr;
        bTextEdited = pEditor && pEditor->SendMessage(EM_GETMODIFY);
        // The file is the stored value until this write: Revert Values
        // keeps a copy, should the row not be written after all.
        if (bTextEdited) KeepStoredLobCopy(pColumn);
        if (UINT nMessage = 0; !pLob->SaveEditedText(pColumn->GetEditText(), &nMessage)) {
          EngineMessageBox(nMessage, MB_OK | MB_ICONEXCLAMATION, pColumn->GetColumnName());
          return;
        }
      }
      const BOOL bLob = pColumn->IsLobLike();
      CString strPlaceholder;
      const int nLobState = pColumn->GetLobState();
      if (bLob && pColumn->GetLobPlaceholder(strPlaceholder) && nLobState != 2 && nLobState != 3 && nLobState != 4 &&
          !pColumn->IsNewFile()) {
        CString strValue;
        GetControlValue(strValue, pOb, nullptr);
        if (strValue != strEnterNull) continue;
        pColumn->SetEditText(strValue);
      }
      CString strControlValue, strReplacement;
      if (GetReplacementValue(strReplacement, pCtrl, "Update (Set)")) {
        pColumn->SetEditText(strReplacement);
        pColumn->SetSearchText(strReplacement);
        strControlValue = strReplacement;
      } else if (bLob) {
        if (pColumn->IsNewFile()) {
          CString strCopy;
          if (!CopyLobFileToTemp(pColumn->GetEditText(), strCopy)) {
            EngineMessageBox(IDS_ENG_LOB_FILE_NOT_SAVED, MB_OK | MB_ICONEXCLAMATION, pColumn->GetColumnName());
            return;
          }
          pColumn->SetEditText(strCopy);
        }
        strControlValue = pColumn->GetEditText();
      } else if (IFormGridWindow* pGrid = FormGridOf(pOb); pGrid && GridCurrentRow(*pGrid) < 0) {
        // A grid standing on no row names no value: its column keeps the
        // one it has rather than becoming NULL.
        strControlValue = m_bRowUpdated ? pColumn->GetValueText() : pColumn->GetDisplayText(GetColumnHost());
        pColumn->SetEditText(strControlValue);
      } else {
        GetControlValue(strControlValue, pOb, nullptr);
        pColumn->SetEditText(strControlValue);
      }
      if (kind == VyrControlKind::checkBox && pColumn->GetEditText().IsEmpty()) continue;
      // A column an insert left to the database, whose value could not be
      // read back, holds what the form never showed: left empty, it is no
      // change.
      if (m_bRowInserted && !pColumn->HasValue() && pColumn->GetEditText().IsEmpty()) continue;
      names.Add(pColumn->GetColumnName());
      newTexts.Add(pColumn->GetEditText());
      oldTexts.Add(pColumn->GetValueText());
      types.Add(WORD(SqlBaseType(pColumn->GetSqlType())));
      // A section sets every column: an unchanged one of bytes is set to
      // the bytes it was read with, not to the digits its box shows.
      BOOL bKeepBytes = FALSE;
      if (m_bSearchRun) {
        BOOL bUnchanged;
        if (bLob && strControlValue != strEnterNull) {
          bUnchanged = !bTextEdited && !IsLobFileSaved(*pColumn);
        } else {
          bUnchanged = FieldKeepsRowValue(*this, *pColumn, pColumn->GetEditText(), m_bRowUpdated);
        }
        if (bUnchanged) {
          newTexts[newTexts.GetSize() - 1] = oldTexts[oldTexts.GetSize() - 1];
          if (!bPackage) continue;
          bKeepBytes = IsBytesLiteral(pColumn->GetOriginalLiteral());
        }
      }
      // A large object written over the bytes the form read, which it
      // kept, is compared with them: another user may have stored another
      // value since, which this one must not overwrite. Only the change by
      // old values compares.
      if (pColumn->IsLob() && !StoredLobCopyOf(pColumn).IsEmpty()) bSearched = TRUE;
      if (pColumn->GetEditText() == strEnterDefault) {
        frame.Restore();
        EngineMessageBox(IDS_ENG_DEFAULT_ONLY_ON_INSERT, MB_OK | MB_ICONEXCLAMATION);
        FocusControl(pColumn->GetObjectId(), 0);
        return;
      }
      CString strLiteral;
      BOOL bNull = FALSE, bRegister = FALSE;
      if (pColumn->IsSpecialRegister()) {
        strLiteral = strControlValue;
        bRegister = TRUE;
      } else if (pColumn->GetEditText() == strEnterNull || pColumn->GetEditText() == strDisplayNull) {
        strLiteral = "NULL";
        bNull = TRUE;
      } else {
        const BOOL bSelectList = (kind == VyrControlKind::comboBox || kind == VyrControlKind::listBox) &&
                                 HasListSource(pCtrl, IDS_SOURCE_SELECT);
        const CString strBeforeCheck = pColumn->GetEditText();
        // Digits that are not whole bytes stand for no bytes: refused as
        // typed, before the check turns the text into a value.
        if (!CheckBytesText(*pColumn, pOb)) {
          frame.Restore();
          return;
        }
        COleVariant value;
        if (!bLob) {
          if (!CheckControlText(pColumn, pOb, pCtrl, value)) {
            frame.Restore();
            FocusControl(pColumn->GetObjectId(), 0);
            return;
          }
        } else if (!pCtrl->CheckValue(EngineHost(), pPanel, &value, TRUE)) {
          frame.Restore();
          FocusControl(pColumn->GetObjectId(), 0);
          return;
        }
        if (!bLob) {
          CString strText;
          pColumn->SetEditText(VariantToText(strText, value, pColumn->GetSqlType()));
          readTexts[pColumn] = pColumn->GetEditText();
          // The field shows the value as a fetch would, also when the
          // update is refused later.
          ShowValueAsFetched(pColumn, pOb);
        }
        if (SqlBaseType(pColumn->GetSqlType()) == SQLTYPE_DECIMAL) {
          strLiteral = strBeforeCheck;
          MakeSqlLiteral(strLiteral, pColumn->GetSqlType());
        } else if (bSelectList) {
          // A list's value becomes a literal of its column's type, as any
          // value does.
          strLiteral = strControlValue;
          MakeSqlLiteral(strLiteral, pColumn->GetSqlType());
        } else {
          // A field of bytes writes the bytes its digits stand for, as the
          // value read is compared as them.
          strLiteral = WrittenLiteral(*pColumn);
        }
      }
      if (bKeepBytes) strLiteral = pColumn->GetOriginalLiteral();
      if (strLiteral.IsEmpty()) {
        if (!bPackage || m_bCursorForUpdate) continue;
        strLiteral = "NULL";
        bNull = TRUE;
      }
      if (!strSet.IsEmpty()) strSet += chDecimal == ',' ? " , " : ",";
      strSet += pColumn->GetColumnName() + "=";
      if (m_bDecryptionPassword && pColumn->IsQuoted() && pColumn->IsBinary()) {
        encrypted.Add(strLiteral);
        CString strVar;
        strVar.Format("ENCRYPT(&Var%d)", int(encrypted.GetSize()));
        strSet += strVar;
      } else if (((!bHostVariables && !bPackage) || (bNull && !bPackage) || bRegister) && !(bLob && !bNull)) {
        // A static section takes every value as a host variable: its text
        // is bound, the form's is never set. A large object is its file's
        // bytes, never the file's name: always a host variable.
        strSet += strLiteral;
      } else {
        if (!variables.Bind(pColumn, strLiteral, bNull)) return;
        strSet += "?";
      }
    }
    if (strSet.IsEmpty()) {
      frame.Restore();
      if (!bGridsWritten)
        EngineMessageBox(pPanel->GetTableCount() == 1 ? IDS_ENG_NO_CHANGES : IDS_ENG_NO_PRIMARY_CHANGES,
                         MB_OK | MB_ICONINFORMATION);
      return;
    }

    if (!step.Begin()) return;
    // A change of the primary key goes to the dependent tables first. A
    // catalog whose question failed (a wait the user cancelled above all)
    // was told and ends the update: the update's own statement would only
    // wait again, and the graph is asked for anew at the next one.
    if (!m_pRelatedTables && m_pConnection) {
      m_pRelatedStatement = CreateStatement();
      if (m_pRelatedStatement) {
        m_pRelatedTables = new CRelatedTables(m_pConnection, m_pRelatedStatement);
        std::unique_ptr<IAStatement> p1(CreateStatement()), p2(CreateStatement()), p3(CreateStatement());
        if (p1 && p2 && p3 && !m_pRelatedTables->Build(strOwner, strName, p1.get(), p2.get(), p3.get())) {
          ForgetRelatedTables();
          return;
        }
      }
    }
    if (m_pRelatedTables && m_pRelatedTables->IsBuilt()) {
      CString strRequestTable = strPrimary;
      CRowChangeRequest request;
      request.pTable = &strRequestTable;
      request.pColumnNames = &names;
      request.pSqlTypes = &types;
      request.pNewValues = &newTexts;
      request.pOldValues = &oldTexts;
      request.nChangeCode = CRowChangeRequest::kUpdate;
      request.nListRow = -1;
      request.bShowMessages = TRUE;
      request.bConfirm = TRUE;
      const int nResult = PropagateKeyUpdate(&request, m_pRelatedTables);
      if (nResult == 1) {
        bDone = TRUE;
      } else if (nResult != -4) {
        return;
      }
    }

    const BOOL bConfirm = pOrlund && pOrlund->GetConfirmOnUpdate();
    const UINT nButtons = m_pServer && m_pServer->GetAutoCommit() ? MB_OK : MB_OKCANCEL;
    if (!bDone && !bSearched) {
      const CString strCursor = m_pStatement ? m_pStatement->GetCursorName() : CString();
      CString strSql;
      strSql.Format("UPDATE %s SET %s WHERE CURRENT OF %s", strTable.GetString(), strSet.GetString(),
                    strCursor.GetString());
      long nChanged = 0;
      BOOL bRefused = FALSE;
      if (ExecuteRowChange(*this, frame, *pStatement, strSql, bPackage, encrypted, nChanged, &bRefused, TRUE)) {
        UnitOfWork().Wrote();
        bDone = TRUE;
        // The statement ran: the question comes without the busy state.
        frame.Restore();
        if (bConfirm && EngineMessageBox(IDS_ENG_CONFIRM_UPDATE_ONE, nButtons | MB_ICONINFORMATION) == IDCANCEL)
          bRollback = TRUE;
      } else if (bRefused) {
        // The cursor cannot change its row: the same change by old values.
        bSearched = TRUE;
      } else {
        return;
      }
    }

    if (!bDone) {
      // What follows compares: the section's second part.
      variables.NextPart();
      CString strWhere;
      std::vector<CWhereValue> whereValues;
      BOOL bCountable = TRUE;
      for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
        auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
        if (!IsPrimaryTableColumn(pColumn) || outsideSection(pColumn)) continue;
        CCorvelOb* pOb = GetObjectByCtrlId(pColumn->GetObjectId());
        CFormCtrl* pCtrl = GetObjectCtrl(pOb);
        CCtrlAttributes* pRecord = pCtrl ? pCtrl->GetAttributes() : nullptr;
        const VyrControlKind kind = ControlKindOf(pOb);
        if (!pCtrl || kind == VyrControlKind::button) continue;
        if (pColumn->IsLobLike() && pColumn->GetEditText() != strEnterNull) {
          const CString strBefore = StoredLobCopyOf(pColumn);
          if (!pColumn->IsLob() || strBefore.IsEmpty()) continue;
          if (!strWhere.IsEmpty()) strWhere += " AND ";
          if (bPackage) {
            // The section compares the value as read with its indicator.
            if (!variables.Bind(pColumn, strBefore, FALSE) || !variables.BindIndicator(FALSE)) return;
            strWhere += StaticRowPredicate(pColumn->GetColumnName(), "=", CString());
            whereValues.push_back({pColumn, strBefore, FALSE, TRUE});
            continue;
          }
          if (!variables.Bind(pColumn, strBefore, FALSE)) return;
          strWhere += pColumn->GetColumnName() + "=?";
          whereValues.push_back({pColumn, strBefore, FALSE, FALSE});
          continue;
        }
        if (kind == VyrControlKind::checkBox && pColumn->GetEditText().IsEmpty()) continue;
        if (!m_bCursorForUpdate && pRecord && pRecord->IsIgnoredOnUpdateWhere()) continue;
        CString strValue;
        if (m_bCursorForUpdate) {
          strValue = pColumn->GetValueText() == strEnterNull ? strEnterNull : pColumn->GetOriginalLiteral();
        } else {
          CVyrColumn scratch(GetColumnHost());
          scratch.CopyValueFrom(*pColumn);
          CString strReplacement;
          if (GetReplacementValue(strReplacement, pCtrl, "Update (Where)")) {
            scratch.SetEditText(strReplacement);
          } else if (const auto read = readTexts.find(pColumn); read != readTexts.end()) {
            scratch.SetEditText(read->second);
          } else if (!scratch.IsSpecialRegister() && scratch.GetEditText() != strEnterNull &&
                     scratch.GetEditText() != strDisplayNull) {
            COleVariant value;
            if (!CheckControlText(&scratch, pOb, pCtrl, value)) {
              frame.Restore();
              FocusControl(pColumn->GetObjectId(), 0);
              return;
            }
            CString strText;
            scratch.SetEditText(VariantToText(strText, value, scratch.GetSqlType()));
          }
          if (scratch.GetEditText().IsEmpty()) continue;
          strValue = scratch.GetOriginalLiteral();
        }
        // A column that was never read has no old value to compare with.
        if (strValue.IsEmpty()) continue;
        if (!strWhere.IsEmpty()) strWhere += " AND ";
        const BOOL bNull = strValue == strEnterNull || strValue == strDisplayNull;
        const int nBase = SqlBaseType(pColumn->GetSqlType());
        const BOOL bLong = nBase == SQLTYPE_LONG_VARCHAR || nBase == SQLTYPE_LONG_VARGRAPHIC;
        CString strEscape;
        if (bLong) EscapeLikeLiteral(pColumn->GetSqlType(), strEscape, strValue);
        if (bPackage && !(m_bDecryptionPassword && pColumn->IsQuoted() && pColumn->IsBinary())) {
          // The section compares each column with a value and its NULL
          // indicator; the count of the rows it reaches does the same.
          if (!variables.Bind(pColumn, strValue, bNull) || !variables.BindIndicator(bNull)) return;
          strWhere += StaticRowPredicate(pColumn->GetColumnName(), bLong ? " LIKE " : "=", strEscape);
          whereValues.push_back({pColumn, strValue, bNull, TRUE});
          continue;
        }
        strWhere += pColumn->GetColumnName();
        if (bNull) {
          strWhere += " IS NULL";
          continue;
        }
        strWhere += bLong ? " LIKE " : "=";
        if (m_bDecryptionPassword && pColumn->IsQuoted() && pColumn->IsBinary()) {
          encrypted.Add(strValue);
          CString strVar;
          strVar.Format("ENCRYPT(&Var%d)", int(encrypted.GetSize()));
          strWhere += strVar;
          bCountable = FALSE;
        } else if (bHostVariables) {
          if (!variables.Bind(pColumn, strValue, bNull)) return;
          strWhere += "?";
          whereValues.push_back({pColumn, strValue, bNull, FALSE});
        } else {
          strWhere += IsGraphicSqlType(pColumn->GetSqlType()) ? "G" + strValue : strValue;
        }
        strWhere += strEscape;
      }
      // The row is changed only when its old values still name it alone.
      const long nRows = strWhere.IsEmpty() ? -1 : bCountable ? CountRowsToChange(*this, strTable, strWhere, whereValues)
                                                              : 1;
      if (nRows != 1) {
        frame.Restore();
        if (nRows != -1 || strWhere.IsEmpty()) ReportRowsToChange(strWhere.IsEmpty() ? -1 : nRows);
        return;
      }
      CString strSql;
      strSql.Format("UPDATE %s SET %s WHERE %s", strTable.GetString(), strSet.GetString(), strWhere.GetString());
      if (bPackage) {
        const SHORT nCount = pPrimary->GetColumns() ? pPrimary->GetColumns()->GetCount() : 0;
        if (!variables.PlaceInSectionOrder({{sectionColumns, FALSE, TRUE}, {sectionColumns, TRUE, TRUE}},
                                           PrimaryColumnsByIndex(*this, m_boundColumns, size_t(nCount)),
                                           strEnterNull))
          return;
      }
      long nChanged = 0;
      if (!ExecuteRowChange(*this, frame, *pStatement, strSql, bPackage, encrypted, nChanged, nullptr, TRUE)) return;
      if (!CheckOneRowChanged(frame, nChanged)) return;
      UnitOfWork().Wrote();
      frame.Restore();
      if (bConfirm && EngineMessageBox(IDS_ENG_CONFIRM_UPDATE_ONE, nButtons | MB_ICONINFORMATION) == IDCANCEL)
        bRollback = TRUE;
    }
  } catch (CException* e) {
    pFailure = e;
    bRollback = TRUE;
  }

  frame.Restore();
  // A statement that could not be made (a value that cannot be bound, a
  // file that cannot be read) says why; nothing of it is kept.
  if (pFailure) {
    pFailure->ReportError(MB_OK | MB_ICONEXCLAMATION);
    pFailure->Delete();
  }
  if (bRollback) {
    // Taken back alone: the rest of the unit of work stays, the cursor
    // with it, and the fields keep the values typed, not written, for the
    // next Update or the closing question.
    step.Undo();
    return;
  }
  step.Keep();
  // A launched file written is what the table holds now: the next write
  // of it compares with that.
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    if (pColumn->IsLob() && !LobAsReadOf(pColumn->GetEditText()).IsEmpty()) RecordLobAsRead(pColumn->GetEditText());
  }
  // What the fields showed before is kept with the change: should the
  // unit of work end without it, the row shows those values again and the
  // fields what was typed, not written.
  CFormUnitChange change = SnapshotFields(FormChange::update);
  m_bRowUpdated = TRUE;
  m_bUpdateKept = TRUE;
  ClearAllFormulas();
  RedisplayTableValues(strPrimary);
  // The row keeps its place in the walk under its identity as written.
  FoundRowWritten();
  GetRowIdentity(change.identityAfter);
  RecordFormChange(std::move(change));
  // A commit the database refused has shown every change of the unit as
  // not written again, this one too.
  if (!EndTransactionIfDue(FALSE, FALSE)) m_bUpdateKept = FALSE;
}

BOOL COrlundView::CheckBytesText(const CVyrColumn& column, CCorvelOb* pOb) {
  const CString& strText = column.GetEditText();
  if (strText.IsEmpty() || !ShowsBytes(column) || IsHexText(strText.GetLength(), strText.GetString())) return TRUE;
  CString strBad;
  strBad.LoadString(IDS_GRID_BAD_HEX);
  const CString strName = pOb ? pOb->GetCode() : CString();
  AfxMessageBox(strName.IsEmpty() ? strBad : strName + ": " + strBad, MB_OK | MB_ICONEXCLAMATION);
  FocusControl(column.GetObjectId(), 0);
  return FALSE;
}
