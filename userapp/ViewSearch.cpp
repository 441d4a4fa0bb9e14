// Query by form: one SELECT built from what the user typed into the bound
// controls (the operator language, wildcards, the NULL text, check-box
// conditions, joins and sort order, FOR UPDATE OF where the form may
// change its rows), opened as a cursor on the view's connection, and the
// first row shown. Every typed value reaches the statement as a host
// variable or as a literal of its column's type. Also the data value a
// control stands for.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "engine/EngineText.h"
#include "engine/GridWindow.h"
#include "userapp/ViewEngineHost.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/CheckBoxAttributes.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/JoinCondition.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleItem.h"
#include "formmodel/SortCondition.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxAttributes.h"
#include "foundations/BusyIndicator.h"
#include "foundations/SqlTypes.h"
#include "foundations/VyrColumn.h"
#include "kolt/KoltDispatchIds.h"
#include "runtime/VwOtherObs.h"
#include "trimvel/CtrlObs.h"
#include "ui/ListCtrl.h"
#include "ui/Wnd.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundView.h"

namespace {

constexpr UINT IDS_ACTION_SEARCH = 32934;

// A column of a join or sort condition that the form lacks, as the
// search's refusal names it: "?" for the table or column it does not have.
CString BrokenConditionColumn(CPanelAttributes& panel, LONG nTable) {
  const CTable* pTable = panel.GetTableAt(int(nTable));
  if (!pTable) return "?.?";
  CString strTable;
  pTable->GetQualifiedName(strTable);
  return strTable + ".?";
}

// Gives the last search's statement this search's host-variable values when
// it holds the same SQL text (the same markers in the same order) and as
// many variables; FALSE when it cannot take them and a new one is used.
BOOL RebindSearchStatement(COrlundView& view, IAStatement& statement, const CString& strSql,
                           const std::vector<std::pair<CVyrColumn*, CString>>& bound) {
  if (statement.GetSqlText() != strSql) return FALSE;
  LPDISPATCH lpVariables = statement.HostVariables(KoltMissingArg());
  if (!lpVariables) return FALSE;
  IAHostVariables variables(lpVariables);
  if (IAError(lpVariables, FALSE).GetIsError() || variables.GetCount() != SHORT(bound.size())) return FALSE;
  for (size_t i = 0; i < bound.size(); ++i) {
    LPDISPATCH lpVariable = variables.Item(COleVariant(LONG(i)));
    if (!lpVariable) return FALSE;
    IAHostVariable variable(lpVariable);
    if (IAError(lpVariable, FALSE).GetIsError()) return FALSE;
    CString strValue = bound[i].second;
    if (!view.SetParameterValue(lpVariable, bound[i].first, strValue, FALSE, FALSE)) return FALSE;
  }
  return TRUE;
}

// The check state a box shows (its window's, when it has one).
int CheckStateOf(CCorvelOb* pOb) {
  if (CWnd* pWnd = ControlWindowOf(pOb)) return int(pWnd->SendMessage(BM_GETCHECK));
  auto* pCheck = dynamic_cast<CCheckOb*>(pOb);
  return pCheck ? pCheck->GetCheck() : 0;
}

}  // namespace

void COrlundView::NormalizeStatementText(CString& strText, BOOL bUpper) { ::NormalizeStatementText(strText, bUpper); }

BOOL COrlundView::EscapeLikeLiteral(short nSqlType, CString& strEscape, CString& strLiteral) {
  return ::EscapeLikeLiteral(nSqlType, strEscape, strLiteral);
}

BOOL COrlundView::GetControlValue(CCorvelOb* pOb, const CString& strColumn, CString& strValue) {
  // A control without a SELECT source is named by the column it is bound
  // to, which is no result column of a list: it stands for its own value.
  const BOOL bResultColumn = FormGridOf(pOb) || HasListSource(GetObjectCtrl(pOb), IDS_SOURCE_SELECT);
  GetControlValue(strValue, pOb, strColumn.IsEmpty() || !bResultColumn ? nullptr : &strColumn);
  return TRUE;
}

void COrlundView::GetControlValue(CString& strValue, CCorvelOb* pOb, const CString* pListColumn) {
  strValue.Empty();
  CFormCtrl* pCtrl = GetObjectCtrl(pOb);
  CTextBoxAttributes* pRecord = TextBoxRecordOf(pCtrl);
  const INT_PTR n = pCtrl ? INT_PTR(pCtrl->m_valueColumns.size()) : 0;
  // A value column below 1 (read from a form file) counts as the first.
  INT_PTR c = pRecord && pRecord->m_nBoundColumn >= 1 ? pRecord->m_nBoundColumn : 1;
  const BOOL bExplicit = HasListSource(pCtrl, IDS_SOURCE_EXPLICIT);
  if (IFormGridWindow* pGrid = FormGridOf(pOb)) {
    // The grid's own columns: its value column, or the one of that name.
    const long nRow = GridCurrentRow(*pGrid);
    const int nColumn = pListColumn ? FindGridColumn(*pGrid, *pListColumn) : int(c - 1);
    if (nRow >= 0 && nColumn >= 0) strValue = GridCellText(*pGrid, nRow, nColumn);
    return;
  }
  if (pListColumn && pRecord) {
    const CStringArray& names = pRecord->m_resultColumnNames;
    INT_PTR nAt = -1;
    for (INT_PTR i = 0; i < names.GetSize() && nAt < 0; ++i)
      if (names[i] == *pListColumn) nAt = i;
    if (nAt < 0) return;
    c = names.GetSize() - nAt;
  }
  // Entry k of value list c (1-based), or "" outside the lists.
  auto listValue = [&](INT_PTR k) {
    if (c < 1 || c > n || k < 0 || k >= pCtrl->m_valueColumns[size_t(c - 1)].GetSize()) return CString();
    return pCtrl->m_valueColumns[size_t(c - 1)][k];
  };
  CWnd* pWnd = ControlWindowOf(pOb);
  switch (ControlKindOf(pOb)) {
    case VyrControlKind::listBox: {
      const int nSel = ListSelection(pWnd, FALSE);
      if (nSel < 0) return;
      strValue = bExplicit ? ListItemText(pWnd, FALSE, nSel) : listValue(nSel);
      return;
    }
    case VyrControlKind::comboBox: {
      const CString strText = ControlWindowText(pOb);
      const int k = FindListItemExact(pWnd, TRUE, strText);
      if (k >= 0 && !bExplicit && c <= n) strValue = listValue(k);
      else if (c == 1) strValue = strText;
      return;
    }
    case VyrControlKind::listView: {
      auto* pList = dynamic_cast<CListCtrl*>(pWnd);
      const int i = pList ? pList->GetNextItem(-1, LVNI_SELECTED) : -1;
      if (i < 0) return;
      strValue = bExplicit ? pList->GetItemText(i, 0) : listValue(i);
      return;
    }
    case VyrControlKind::grid:
      // A grid without its window has no row to stand for.
      return;
    case VyrControlKind::checkBox: {
      auto* pCheckRecord = dynamic_cast<CCheckBoxAttributes*>(pRecord);
      if (!pCheckRecord) return;
      CString strChecked, strUnchecked;
      pCheckRecord->GetDataValues(strChecked, strUnchecked);
      strValue = CheckStateOf(pOb) ? strChecked : strUnchecked;
      return;
    }
    case VyrControlKind::edit: {
      const CString strText = ControlWindowText(pOb);
      if (n == 0) {
        strValue = strText;
        return;
      }
      // The first list holds the texts shown: its entry is the text itself.
      if (c == 1) {
        strValue = strText;
        return;
      }
      INT_PTR k = -1;
      const CStringArray& shown = pCtrl->m_valueColumns[0].GetTexts();
      for (INT_PTR i = 0; i < shown.GetSize() && k < 0; ++i)
        if (shown[i] == strText) k = i;
      if (k >= 0 && c <= n && !bExplicit) strValue = listValue(k);
      else if (c == 1) strValue = strText;
      return;
    }
    default:
      strValue = ControlWindowText(pOb);
      return;
  }
}

BOOL COrlundView::CheckControlText(CVyrColumn* pColumn, CCorvelOb* pOb, CFormCtrl* pCtrl, VARIANT& value) {
  const VyrControlKind kind = ControlKindOf(pOb);
  const BOOL bSelectList = (kind == VyrControlKind::comboBox || kind == VyrControlKind::listBox) &&
                           HasListSource(pCtrl, IDS_SOURCE_SELECT);
  BOOL bWindowHolds = kind == VyrControlKind::edit || kind == VyrControlKind::multiLineEdit ||
                      (kind == VyrControlKind::comboBox && !bSelectList);
  // The check reads the text from the field; the field then shows again
  // what it showed (a value in its format, say), whatever the check read.
  const CString strShown = bWindowHolds ? ControlWindowText(pOb) : CString();
  if (bWindowHolds) ReshowTypedText(pOb, pColumn->GetEditText());
  else EngineHost().SetValueOverride(int(pCtrl->GetControlID()), pColumn->GetEditText());
  const BOOL bOk = pCtrl->CheckValue(EngineHost(), GetPanelAttributes(), &value, TRUE);
  EngineHost().SetValueOverride(0, CString());
  if (bWindowHolds && strShown != pColumn->GetEditText() && ControlWindowText(pOb) == pColumn->GetEditText())
    ReshowTypedText(pOb, strShown);
  return bOk;
}

BOOL COrlundView::ConvertColumnValue(CVyrColumn* pColumn, CCorvelOb* pOb, CString& strOut) {
  COleVariant value;
  if (!CheckControlText(pColumn, pOb, GetObjectCtrl(pOb), value)) return FALSE;
  pColumn->SetEditText(VariantToText(strOut, value, pColumn->GetSqlType()));
  return TRUE;
}

void COrlundView::Search(int nTargetRow, BOOL bRerun) {
  // A new search replaces the row shown: what the row holds unwritten is
  // settled first (the texts typed into its fields stay, as the search's
  // conditions).
  if (!bRerun && !SettleShownRow(FALSE)) return;
  // Rows the form left with changes a lost unit gave back go with the
  // rows found: written (the fields then show the last of them, no
  // search's conditions; rows of its lists alone leave the search to run),
  // dropped, or kept with the form as it is.
  if (!bRerun) {
    const BOOL bRowsLeft = !m_pendingRows.empty();
    const int nSettled = SettlePendingRows();
    if (nSettled == kPendingKept || (nSettled == kPendingWritten && bRowsLeft)) return;
  }
  // The form's grids follow its row: what they hold is written before a
  // new search, and a row they refuse keeps the form where it is.
  if (!WriteFormGridChanges(*this)) return;
  // The row shown read again (the Current action) is read by its identity:
  // the search's rows keep their order.
  if (nTargetRow >= 0 && m_bWalk && nTargetRow < m_foundRows.GetCount()) {
    m_nCurrentRow = nTargetRow - 1;
    FetchCursorRow(TRUE, FALSE);
    return;
  }
  SetActionButtonsBusy(TRUE, FALSE);
  auto leave = [this] { SetActionButtonsBusy(FALSE, FALSE); };
  CWinApp* pApp = AfxGetApp();
  COrlundApp* pOptions = OrlundApp();
  const BOOL bUseHostVariables = pOptions ? pOptions->GetUseHostVariables(FALSE)
                                          : pApp && pApp->GetProfileInt("Options", "UseHostVariables", 0) != 0;
  // A search that re-opens the saved statement binds the saved values: the
  // controls may show something else by now.
  if (nTargetRow != -1 && !m_strSavedSelect.IsEmpty()) bRerun = TRUE;
  else if (nTargetRow != -1) nTargetRow = -1;

  std::unique_ptr<IAStatement> pEarlier;
  if (m_pStatement) {
    if (m_bCursorForUpdate) {
      CKoltResult closed(m_pStatement->Close());
      if (closed.IsError()) {
        leave();
        ReportFailure(closed);
        m_bCursorForUpdate = FALSE;
        return;
      }
      m_bCursorForUpdate = FALSE;
    }
    // The last search's statement is opened again when this search comes
    // out the same (the component keeps it prepared while its text and
    // session last); its cursor goes now, as it did with the statement.
    if (m_bKeepSearchStatement && !CKoltResult(m_pStatement->Close()).IsError()) {
      pEarlier.reset(m_pStatement);
    } else {
      m_pStatement->ReleaseDispatch();
      delete m_pStatement;
    }
    m_pStatement = nullptr;
  }
  m_bKeepSearchStatement = FALSE;
  m_bWalk = FALSE;
  if (!(m_pStatement = CreateStatement())) {
    leave();
    return;
  }
  if (!CheckUpdateRules(CRuleItem::kSelect)) {
    leave();
    return;
  }

  CPanelAttributes* pPanel = GetPanelAttributes();
  const int nTables = pPanel->GetTableCount();
  CObArray& joins = pPanel->GetJoinConditions();
  CObArray& sorts = pPanel->GetSortConditions();
  const CString& strTableForm = GetDataViewText();
  const BOOL bPackage = pPanel->m_bStaticPackage && joins.GetSize() == 0 && sorts.GetSize() == 0 &&
                        strTableForm.IsEmpty();
  std::unique_ptr<IAHostVariables> pVariables;
  if (bUseHostVariables || bPackage) {
    LPDISPATCH lpVariables = m_pStatement->HostVariables(KoltMissingArg());
    if (lpVariables && IAError(lpVariables, FALSE).GetIsError()) {
      CKoltResult error(lpVariables);
      leave();
      error.Show();
      return;
    }
    pVariables.reset(new IAHostVariables(lpVariables));
  }
  // Adds a host variable holding strValue for the column; FALSE ends the
  // search (an error of the component has been shown).
  std::vector<std::pair<CVyrColumn*, CString>> bound;
  auto bindValue = [&](CVyrColumn* pColumn, CString strValue) {
    if (!pVariables) return FALSE;
    bound.emplace_back(pColumn, strValue);
    LPDISPATCH lpVariable = pVariables->Add();
    if (!lpVariable || IAError(lpVariable, FALSE).GetIsError()) {
      CKoltResult error(lpVariable);
      if (error.IsError()) error.Show();
      return FALSE;
    }
    IAHostVariable variable(lpVariable);
    return SetParameterValue(variable.m_lpDispatch, pColumn, strValue, FALSE, FALSE);
  };

  // Join and sort conditions name their columns by position. One that
  // names a table or column the form lacks refuses the search, naming the
  // condition: left out, a join would let the search return every pairing
  // of its tables' rows, and a sort would return them in an order the form
  // does not ask for.
  BOOL bBroken = FALSE;
  auto conditionColumn = [&](LONG nTable, LONG nColumn) {
    CString strName;
    BOOL bQuoted = FALSE, bBinary = FALSE;
    short nType = 0;
    if (GetBoundColumnName({nTable, nColumn}, strName, bQuoted, bBinary, nType, nullptr, TRUE)) return strName;
    bBroken = TRUE;
    return BrokenConditionColumn(*pPanel, nTable);
  };
  auto refuse = [&](UINT nMessage, const CString& strCondition) {
    leave();
    EngineMessageBox(nMessage, MB_OK | MB_ICONEXCLAMATION, strCondition);
  };
  CString strJoin;
  for (INT_PTR i = 0; i < joins.GetSize(); ++i) {
    auto* pJoin = static_cast<CJoinCondition*>(joins[i]);
    const CString strLeft = conditionColumn(pJoin->m_nLeftTable, pJoin->m_nLeftColumn);
    const CString strRight = conditionColumn(pJoin->m_nRightTable, pJoin->m_nRightColumn);
    if (bBroken) return refuse(IDS_ENG_BROKEN_JOIN, strLeft + " = " + strRight);
    if (!strJoin.IsEmpty()) strJoin += " AND ";
    strJoin += strLeft + "=" + strRight;
  }
  CString strOrderBy;
  for (INT_PTR i = 0; i < sorts.GetSize(); ++i) {
    auto* pSort = static_cast<CSortCondition*>(sorts[i]);
    const CString strItem = conditionColumn(pSort->m_nTable, pSort->m_nColumn) + (pSort->m_bAscending ? " ASC" : " DESC");
    if (bBroken) return refuse(IDS_ENG_BROKEN_SORT, strItem);
    strOrderBy += strOrderBy.IsEmpty() ? "ORDER BY " : ",";
    strOrderBy += strItem;
  }
  const BOOL bSorted = sorts.GetSize() > 0 || !strTableForm.IsEmpty();

  const CString& strEnterNull = EngineHost().GetEnterNullAs();
  const CString& strDisplayNull = GetDisplayNullText();
  COrlundApp* pOrlund = OrlundApp();
  const CString strEnterDefault = pOrlund ? pOrlund->GetEnterDefaultAs() : CString("+");
  CString strSelect, strForUpdate, strWhere;
  std::vector<CString> selectNames;
  BOOL bHasLob = FALSE;
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    CCorvelOb* pOb = GetObjectByCtrlId(pColumn->GetObjectId());
    CFormCtrl* pCtrl = GetObjectCtrl(pOb);
    if (pCtrl) pCtrl->SetControlID(pColumn->GetObjectId());
    const VyrControlKind kind = ControlKindOf(pOb);
    if (!bRerun) {
      pColumn->SetSearchParameter(CString());
      CString strText;
      if (GetReplacementValue(strText, pCtrl, "Search")) {
        pColumn->SetEditText(strText);
        pColumn->SetSearchText(strText);
      } else {
        if (kind == VyrControlKind::multiLineEdit) strText = ControlWindowText(pOb);
        else if ((kind == VyrControlKind::edit || kind == VyrControlKind::comboBox) &&
                 (HasListSource(pCtrl, IDS_SOURCE_EXISTING) || HasListSource(pCtrl, IDS_SOURCE_EXPLICIT)))
          strText = ControlWindowText(pOb);
        else GetControlValue(strText, pOb, nullptr);
        pColumn->SetEditText(strText);
      }
    }
    const BOOL bLob = pColumn->IsLob() || pColumn->GetLongDataLobType() != -1;
    if (bLob) bHasLob = TRUE;
    if (!pColumn->IsBound()) continue;
    CString strName = pColumn->GetColumnName();
    if (nTables >= 2) strName = TableQualifier(pColumn->GetTableIndex()) + "." + strName;
    if (!strSelect.IsEmpty()) {
      strSelect += ",";
      strForUpdate += ",";
    }
    strSelect += m_bDecryptionPassword && pColumn->IsQuoted() && pColumn->IsBinary() ? "DECRYPT_CHAR(" + strName + ")"
                                                                                     : strName;
    strForUpdate += strName;
    selectNames.push_back(strName);
    if (bLob) continue;
    if (bRerun) {
      if (bUseHostVariables && !pColumn->GetSearchParameter().IsEmpty() &&
          !bindValue(pColumn, pColumn->GetSearchParameter())) {
        leave();
        return;
      }
      continue;
    }

    // The predicate of the column.
    CString w;
    if (kind == VyrControlKind::checkBox) {
      const int nState = CheckStateOf(pOb);
      if (auto* pCheck = dynamic_cast<orlund::CVwCheck*>(pOb)) pCheck->SetSearchState(nState);
      auto* pRecord = pCtrl ? dynamic_cast<CCheckBoxAttributes*>(pCtrl->GetAttributes()) : nullptr;
      if (!pRecord || !pRecord->HasCondition() || !pRecord->IsCheckedState(nState)) continue;
      CString strValue;
      pRecord->GetConditionValue(strValue);
      pColumn->SetSearchText(strValue);
      pRecord->GetOperatorText(w);
      if (IsLongTextSqlType(pColumn->GetSqlType()) && w == "=") w = " LIKE ";
      if (strValue.IsEmpty()) strValue = strEnterNull;
      pColumn->SetEditText(strValue);
    }
    if (pCtrl && pCtrl->GetAttributes() && pCtrl->GetAttributes()->IsIgnoredOnSelect()) continue;
    const CString t = pColumn->GetEditText();
    if (t == strEnterDefault) {
      leave();
      EngineMessageBox(IDS_ENG_DEFAULT_ONLY_ON_INSERT, MB_OK | MB_ICONEXCLAMATION);
      FocusControl(pColumn->GetObjectId(), 0);
      return;
    }
    if (t.IsEmpty()) continue;
    CString o, strValue;
    if (t == strEnterNull) {
      // The NULL text is no operator text: "-" asks for NULL, not for "<>".
      o = "=";
      strValue = t;
    } else {
      ParseSearchText(t, pColumn->GetSqlType(), o, strValue);
    }
    pColumn->SetEditText(strValue);
    CString strLiteral;
    BOOL bNull = FALSE;
    const BOOL bRegister = pColumn->IsSpecialRegister();
    if (bRegister) {
      strLiteral = pColumn->GetEditText();
    } else if (pColumn->GetEditText() == strEnterNull || pColumn->GetEditText() == strDisplayNull) {
      bNull = TRUE;
    } else {
      CString strText;
      if (!ConvertColumnValue(pColumn, pOb, strText)) {
        leave();
        FocusControl(pColumn->GetObjectId(), 0);
        return;
      }
      if ((kind == VyrControlKind::comboBox || kind == VyrControlKind::listBox) &&
          HasListSource(pCtrl, IDS_SOURCE_SELECT)) {
        strLiteral = pColumn->GetEditText();
        if (!MakeSqlLiteral(strLiteral, pColumn->GetSqlType())) continue;
      } else {
        strLiteral = pColumn->GetEditLiteral();
      }
    }
    if (strWhere.IsEmpty()) {
      if (!strJoin.IsEmpty()) strWhere = "(";
    } else {
      strWhere += " AND ";
    }
    strWhere += strName;
    const CString& strOperator = w.IsEmpty() ? o : w;
    if (bRegister) {
      strWhere += strOperator + pColumn->GetEditText();
    } else if (bNull) {
      strWhere += w.IsEmpty() ? CString(" IS NULL") : w;
    } else {
      strWhere += strOperator;
      CString strInline = strLiteral;
      if (IsGraphicSqlType(pColumn->GetSqlType())) strInline = "G" + strInline;
      // Only columns that hold encrypted bytes compare with an encrypted
      // value, as the select list decrypts only those.
      if (m_bDecryptionPassword && pColumn->IsQuoted() && pColumn->IsBinary())
        strInline = "ENCRYPT(" + strInline + ")";
      if (bUseHostVariables && !m_bDecryptionPassword) {
        if (!bindValue(pColumn, strLiteral)) {
          leave();
          return;
        }
        strWhere += "?";
      } else {
        strWhere += strInline;
      }
      pColumn->SetSearchParameter(strLiteral);
      if (SqlBaseType(pColumn->GetSqlType()) == SQLTYPE_LONG_VARCHAR && strOperator == " LIKE " &&
          strLiteral.Find('\\') >= 0)
        strWhere += " ESCAPE '\\'";
    }
  }
  if (!bRerun && !strJoin.IsEmpty()) {
    if (strWhere.IsEmpty()) strWhere = strJoin;
    else strWhere += ") AND (" + strJoin + ")";
  }

  CString strFrom;
  for (int i = 0; i < nTables; ++i) {
    if (!strFrom.IsEmpty()) strFrom += ", ";
    strFrom += TableReference(i);
  }
  if (strFrom.IsEmpty()) {
    leave();
    return;
  }
  if (strSelect.IsEmpty()) strSelect = "*";
  CSearchSelectParts parts;
  parts.strSelect = strSelect;
  parts.strFrom = strFrom;
  parts.strWhere = strWhere;
  parts.strOrderBy = strOrderBy;
  parts.strForUpdate = strForUpdate;
  parts.strTableForm = strTableForm;
  parts.bMayUpdate = nTables <= 1 && sorts.GetSize() == 0 && strTableForm.IsEmpty() && !m_bViewOnly &&
                     !m_bPrevRowButton;
  parts.bReadOnly = m_bReadOnly[0];
  BOOL bForUpdate = FALSE;
  const CString strSql = BuildSearchSelect(parts, bForUpdate);
  m_bCursorForUpdate = bForUpdate;

  CBusyIndicator busy(m_pConnection, EngineString(IDS_ENG_SEARCHING));
  if (nTargetRow == -1 && !bRerun) {
    m_pStatement->SetSqlText(strSql);
    m_strSavedSelect = strSql;
  } else {
    m_pStatement->SetSqlText(m_strSavedSelect);
  }
  if (pEarlier && RebindSearchStatement(*this, *pEarlier, m_strSavedSelect, bound)) {
    m_pStatement->ReleaseDispatch();
    delete m_pStatement;
    m_pStatement = pEarlier.release();
    m_pStatement->SetSqlText(m_strSavedSelect);
  }
  pEarlier.reset();
  const SHORT nServerType = m_pServer ? m_pServer->GetServerType() : 0;
  m_pStatement->SetReadOnly(nTables >= 2 || bSorted || m_bViewOnly);
  m_pStatement->SetWithHold(nServerType != 3 && nServerType != 4 && nServerType != 15);
  if (m_bPrevRowButton || nServerType == 15) m_pStatement->SetBoolProperty10(TRUE);
  {
    CKoltResult opened(m_pStatement->Open());
    if (opened.IsError()) {
      m_bCursorForUpdate = FALSE;
      busy.End();
      ReportFailure(opened);
      leave();
      return;
    }
  }
  m_bCursorOpen = TRUE;
  m_bSearchRun = TRUE;
  m_bKeepSearchStatement = TRUE;
  // The rows found: the table is there, and its key names them.
  BeginFoundRows(selectNames, strSelect, strFrom, strJoin);
  m_bWalk = TRUE;
  busy.End();
  // The open ends a unit of work that holds no change of the form's; one
  // that does waits for its commit scope or the Commit action.
  if (nServerType != 3 && nServerType != 4 && nServerType != 15 && m_pConnection) UnitOfWork().EndReading();
  // A form with a large object keeps every row found in its fields' row
  // lists: they are read from the cursor (which holds them once opened
  // WITH HOLD), and the form is shown its row by position after them.
  const BOOL bListsRead = bHasLob;
  if (bListsRead) {
    FetchRowsIntoControlLists();
    if (!m_bCursorOpen) {  // the unit of work was lost meanwhile
      leave();
      return;
    }
  }
  BOOL bShown;
  if (bListsRead && m_foundRows.GetCount() > 0) {
    bShown = ShowCursorRowAt(nTargetRow <= -1 ? 0 : std::min<long>(nTargetRow, m_foundRows.GetCount() - 1));
  } else {
    m_nCurrentRow = -1;
    bShown = FetchCursorRow(TRUE, FALSE);
    // A row asked for by its place: the walk goes on to it.
    while (bShown && nTargetRow > m_nCurrentRow) bShown = FetchCursorRow(TRUE, FALSE);
  }
  // A new search that finds no row shows none: the row shown before leaves
  // the form with its values (the fields keep the texts typed, the
  // search's conditions), so that no Update takes them for that row's.
  if (!bShown && nTargetRow <= -1 && !bRerun) {
    for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
      auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
      if (pColumn->IsBound()) pColumn->ClearValue();
    }
    m_bRowUpdated = m_bRowInserted = FALSE;
  }
  leave();
  FocusActionButton(IDS_ACTION_SEARCH);
  // One paint, once the row is shown and the focus has moved.
  if (m_hWnd) UpdateWindow();
}
