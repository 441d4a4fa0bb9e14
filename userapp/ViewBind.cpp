// Binding a loaded form to its server: the server (offering another one
// while the form's is not defined), the check that the form's tables are
// as they were designed, a bound column for every data control, the list
// controls that depend on each control, and the loading of a list
// control's content. Also the engine's own lifetime in the view.
#include <memory>
#include <set>

#include "afx/MsgBox.h"
#include "com/OleException.h"
#include "userapp/ViewEngineHost.h"
#include "engine/ViewEngineSupport.h"
#include "engine/ViewListRows.h"
#include "formmodel/ActionBtnCtrl.h"
#include "engine/GridDataSource.h"
#include "engine/GridWindow.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxAttributes.h"
#include "foundations/BusyIndicator.h"
#include "foundations/RelatedTables.h"
#include "foundations/SqlIdentifierHelper.h"
#include "foundations/SqlTypes.h"
#include "foundations/VyrColumn.h"
#include "kolt/KoltDispatchIds.h"
#include "ui/FrameIds.h"
#include "trimvel/CtrlObs.h"
#include "ui/ListCtrl.h"
#include "ui/Wnd.h"
#include "userapp/ControlNames.h"
#include "userapp/MainFrame.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundView.h"
#include "userdialogs/SelectServerDlg.h"

namespace {
constexpr UINT IDS_ACTION_UPDATE = 32949;
constexpr UINT IDS_ACTION_INSERT = 32818;
constexpr UINT IDS_ACTION_DELETE = 32792;
constexpr UINT IDS_ACTION_PREV_ROW = 33076;

void ShowMainStatus(UINT nId) {
  if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_SETMESSAGESTRING, nId, 0);
}

template <class T>
void ReleaseAndDelete(T*& p) {
  if (!p) return;
  p->ReleaseDispatch();
  delete p;
  p = nullptr;
}
}  // namespace

// ---- the engine's lifetime in the view ----

CViewEngineHost& COrlundView::EngineHost() {
  if (!m_pEngineHost) m_pEngineHost = new CViewEngineHost(*this);
  return *m_pEngineHost;
}

IRuleView* COrlundView::GetRuleView() { return &EngineHost(); }

IVyrColumnHost* COrlundView::GetColumnHost() { return this; }

CVyrColumn* COrlundView::GetBoundColumn(INT_PTR i) const {
  return i >= 0 && i < m_boundColumns.GetSize() ? static_cast<CVyrColumn*>(m_boundColumns[i]) : nullptr;
}

void COrlundView::ReleaseEngineObjects() {
  if (m_pStatement) {
    if (m_bCursorOpen) CKoltResult(m_pStatement->Close());
    ReleaseAndDelete(m_pStatement);
  }
  ForgetRelatedTables();
  for (auto& [pOb, pRows] : m_listRows) delete pRows;
  m_listRows.clear();
  ReleaseAndDelete(m_pRowStatement);
  ReleaseAndDelete(m_pConnection);
  ReleaseAndDelete(m_pServer);
  // The descriptors keep the view's form until the objects go.
  for (INT_PTR i = 0; i < GetObCount(); ++i)
    if (CFormCtrl* pCtrl = GetObjectCtrl(GetOb(i))) pCtrl->m_pForm = nullptr;
  delete m_pEngineHost;
  m_pEngineHost = nullptr;
}

void COrlundView::ForgetRelatedTables() {
  delete m_pRelatedTables;
  m_pRelatedTables = nullptr;
  ReleaseAndDelete(m_pRelatedStatement);
}

// ---- server and connection ----

BOOL COrlundView::ConnectToServer() {
  CPanelAttributes* pPanel = GetPanelAttributes();
  if (!pPanel) return FALSE;
  CString strServer = pPanel->GetServer();
  while (!SetServer(strServer)) {
    CSelectServerDlg dialog(nullptr);
    if (dialog.DoModal() != IDOK) return FALSE;
    dialog.GetServerName(strServer);
  }
  pPanel->SetServer(strServer);
  if (!VerifyFormTables()) {
    // A table that is missing or no longer as designed would put values in
    // the wrong columns: the form does not open. A form without tables
    // still gets its connection.
    if (pPanel->GetTableCount() > 0) return FALSE;
    if (!m_pConnection && !(m_pConnection = CreateConnection())) return FALSE;
  }
  if (m_pConnection) UnitOfWork().EndReading();
  return TRUE;
}

BOOL COrlundView::SetServer(LPCTSTR lpszServer) {
  const CString strName(lpszServer ? lpszServer : "");
  COrlundApp* pApp = OrlundApp();
  try {
    ReleaseAndDelete(m_pServer);
    if (!pApp || !pApp->GetEnterprise()) AfxThrowOleException(E_FAIL);
    m_pServer = new IAServer(pApp->GetEnterprise()->Servers(COleVariant(strName)));
    if (!m_pServer->m_lpDispatch) AfxThrowOleException(E_FAIL);
    if (IAError(m_pServer->m_lpDispatch, FALSE).GetIsError()) {
      AfxMessageBox(IAError(m_pServer->m_lpDispatch, FALSE).GetDescription(), MB_OK);
      ReleaseAndDelete(m_pServer);
      return FALSE;
    }
    return pApp->GetServerConnection(strName, TRUE) != nullptr;
  } catch (COleException* e) {
    e->Delete();
    ReleaseAndDelete(m_pServer);
    EngineMessageBox(IDS_ENG_SERVER_UNDEFINED, MB_OK | MB_ICONEXCLAMATION, strName);
    return FALSE;
  }
}

void COrlundView::SetConnection(IAServer* pServer, IAConnection* pConnection) {
  if (m_pConnection != pConnection || m_pServer != pServer) {
    m_bKeepSearchStatement = FALSE;
    // The statement that reads a found row by its identity ran on the
    // connection that goes.
    ReleaseAndDelete(m_pRowStatement);
  }
  if (m_pConnection && m_pConnection != pConnection) ReleaseAndDelete(m_pConnection);
  if (m_pServer && m_pServer != pServer) ReleaseAndDelete(m_pServer);
  m_pConnection = pConnection;
  m_pServer = pServer;
  if (m_pUnit) m_pUnit->Reset();
}

// ---- the form's tables ----

BOOL COrlundView::VerifyFormTables() {
  if (m_bTableCheckOff) return TRUE;
  CPanelAttributes* pPanel = GetPanelAttributes();
  if (!pPanel || pPanel->GetTableCount() == 0) return FALSE;
  for (int i = 0; i < pPanel->GetTableCount(); ++i)
    if (!VerifyTableColumns(pPanel->GetTableAt(i))) return FALSE;
  return TRUE;
}

BOOL COrlundView::VerifyTableColumns(CTable* pTable) {
  if (!pTable) return FALSE;
  const CString strQualified = QualifiedTableName(pTable->GetOwner(), pTable->GetName());
  std::unique_ptr<IAColumns> pLive(QueryTableColumns(strQualified));
  if (!pLive) return FALSE;
  CBusyIndicator busy(m_pConnection, CString());
  IAColumns* pStored = pTable->GetColumns();
  // A table stored without its description cannot be compared; it takes
  // the live one, as every table that passes does (the form's own copy
  // answers only what a form file keeps).
  if (!pStored) {
    pTable->SetColumns(pLive.release());
    return TRUE;
  }
  const SHORT nCount = pStored->GetCount();
  if (pLive->GetCount() != nCount) {
    busy.End();
    EngineMessageBox(IDS_ENG_TABLE_CHANGED, MB_OK | MB_ICONEXCLAMATION, strQualified);
    return FALSE;
  }
  for (SHORT i = 0; i < nCount; ++i) {
    CKoltResult live(pLive->Item(COleVariant(i)));
    CKoltResult stored(pStored->Item(COleVariant(i)));
    for (CKoltResult* p : {&live, &stored})
      if (p->IsError() || p->IsNothing()) {
        busy.End();
        if (p->IsError()) p->Show();
        return FALSE;
      }
    IAColumn a(live.Get(), FALSE), b(stored.Get(), FALSE);
    const BOOL bSame = a.GetOwner() == b.GetOwner() && a.GetTableName() == b.GetTableName() &&
                       a.GetName() == b.GetName() && a.GetLength() == b.GetLength() &&
                       a.GetPrecision() == b.GetPrecision() && a.GetScale() == b.GetScale() &&
                       a.GetSqlType() == b.GetSqlType();
    if (!bSame) {
      busy.End();
      CString strTable;
      pTable->GetQualifiedName(strTable);
      EngineMessageBox(IDS_ENG_TABLE_CHANGED, MB_OK | MB_ICONEXCLAMATION, strTable);
      return FALSE;
    }
  }
  pTable->SetColumns(pLive.release());
  return TRUE;
}

IAColumns* COrlundView::QueryTableColumns(const CString& strQualifiedName) {
  std::unique_ptr<IAStatement> pStatement(CreateStatement());
  if (!pStatement) return nullptr;
  CBusyIndicator busy(m_pConnection, CString());
  CString strSql;
  strSql.Format("SELECT %s FROM %s", "*", strQualifiedName.GetString());
  pStatement->SetSqlText(strSql);
  CKoltResult prepared(pStatement->Prepare());
  if (prepared.IsError()) {
    busy.End();
    ReportFailure(prepared);
    return nullptr;
  }
  const LONG nCode = prepared.GetCode();
  if (nCode == 0 || nCode == 1) {
    LPDISPATCH lpColumns = pStatement->GetColumns();
    return lpColumns ? new IAColumns(lpColumns) : nullptr;
  }
  busy.End();
  ReportSqlError(prepared.Get());
  return nullptr;
}

// ---- binding the controls ----

CString COrlundView::GetActionCaption(CCorvelOb* pOb) {
  if (ControlKindOf(pOb) != VyrControlKind::button) return CString();
  auto* pCtrl = dynamic_cast<CActionBtnCtrl*>(GetObjectCtrl(pOb));
  return pCtrl ? pCtrl->GetRecord().m_strAction : CString();
}

BOOL COrlundView::IsRowChangeButton(CCorvelOb* pOb) {
  const CString strCaption = GetActionCaption(pOb);
  if (strCaption.IsEmpty()) return FALSE;
  for (UINT nId : {IDS_ACTION_UPDATE, IDS_ACTION_INSERT, IDS_ACTION_DELETE})
    if (strCaption == EngineString(nId)) return TRUE;
  return FALSE;
}

void COrlundView::BindLaunchColumns(CFormCtrl* pCtrl, const CString& strLob) {
  auto* pAction = dynamic_cast<CActionBtnAttributes*>(pCtrl->GetAttributes());
  if (!pAction) return;
  // The button's own launch has its column, bound or not; each launch
  // among its multiple action's steps the column it names, once.
  for (int n = 0; n < pAction->GetBindingPlaceCount(); ++n) {
    CActionBtnAttributes* pStep = pAction->GetBindingPlaceRecord(n);
    if (!pStep || pStep->m_strAction != strLob) continue;
    if (n > 0 && (!pStep->GetColumnBinding()->IsBound() ||
                  GetLaunchColumn(int(pCtrl->GetControlID()), *pStep->GetColumnBinding())))
      continue;
    if (AddBoundColumn(pStep, pCtrl, -1))
      static_cast<CVyrColumn*>(m_boundColumns[m_boundColumns.GetSize() - 1])->SetLobButton(TRUE);
  }
}

BOOL COrlundView::BindControls() {
  CPanelAttributes* pPanel = GetPanelAttributes();
  if (!pPanel) return FALSE;
  m_bViewOnly = TRUE;
  m_bFocusPending = FALSE;
  m_nInitialFocus = int(pPanel->GetInitialFocusId());
  const CString strPrevRow = EngineString(IDS_ACTION_PREV_ROW);
  const CString strLob = EngineString(33249);
  CMainFrame* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
  BOOL bProgress = FALSE;
  try {
    for (INT_PTR i = 0; i < GetObCount(); ++i) {
      CCorvelOb* pOb = GetOb(i);
      const VyrControlKind kind = ControlKindOf(pOb);
      const CString strAction = GetActionCaption(pOb);
      if (kind == VyrControlKind::button && strAction == strPrevRow) m_bPrevRowButton = TRUE;
      CFormCtrl* pCtrl = GetObjectCtrl(pOb);
      if (!pCtrl) continue;
      pCtrl->m_pForm = &EngineHost();
      if (pCtrl->GetControlID() == m_nInitialFocus) m_bFocusPending = TRUE;
      if (IsRowChangeButton(pOb)) m_bViewOnly = FALSE;
      if (IsDataObject(pOb) || kind == VyrControlKind::lobImage)
        AddBoundColumn(pCtrl->GetAttributes(), pCtrl, -1);
      else if (kind == VyrControlKind::button)
        BindLaunchColumns(pCtrl, strLob);
    }
    ShowMainStatus(IDS_ENG_LOADING);
    if (pFrame && pFrame->m_hWnd) {
      pFrame->BeginProgress(UINT(m_boundColumns.GetSize()), 0, FALSE);
      bProgress = TRUE;
    }
    BeginWaitCursor();
    // Each list control names the controls whose change reloads it; every
    // name is the one control a lookup by name finds, and the list joins
    // that control's refresh list once. The names placed are taken out of
    // the list's record.
    const CControlNames controls(*this);
    for (INT_PTR k = 0; k < m_boundColumns.GetSize(); ++k) {
      if (bProgress) pFrame->StepProgress();
      CCorvelOb* pList = GetObjectByCtrlId(static_cast<CVyrColumn*>(m_boundColumns[k])->GetObjectId());
      if (!IsListKind(ControlKindOf(pList))) continue;
      CTextBoxAttributes* pRecord = TextBoxRecordOf(GetObjectCtrl(pList));
      if (!pRecord) continue;
      std::set<CCorvelOb*> placed;
      CStringArray& named = pRecord->m_refreshControls;
      for (INT_PTR n = 0; n < named.GetSize();) {
        CCorvelOb* pOb = controls.Find(named[n]);
        CFormCtrl* pCtrl = pOb != pList ? GetObjectCtrl(pOb) : nullptr;
        if (!pCtrl) {
          ++n;
          continue;
        }
        if (placed.insert(pOb).second) pCtrl->m_refreshList.Add(pList->GetCode());
        named.RemoveAt(n);
      }
    }
  } catch (CException* e) {
    e->Delete();
  }
  if (bProgress) pFrame->EndProgress();
  EndWaitCursor();
  const SHORT nType = m_pServer ? m_pServer->GetServerType() : 0;
  if (!m_bViewOnly && (nType == 3 || nType == 4) && pPanel->GetCommitScope() != 0) {
    EngineMessageBox(IDS_ENG_NO_WITH_HOLD, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (m_hWnd) UpdateWindow();
  return TRUE;
}

BOOL COrlundView::FocusControl(int nCtrlId, int) {
  CWnd* pWnd = ControlWindowOf(GetObjectByCtrlId(nCtrlId));
  if (!pWnd || !pWnd->IsWindowEnabled() || !pWnd->IsWindowVisible() || !(pWnd->GetStyle() & WS_TABSTOP))
    return FALSE;
  m_bKeepOrigin = FALSE;
  pWnd->SetFocus();
  return TRUE;
}

void COrlundView::LoadControlList(CFormCtrl* pCtrl, CVyrColumn* pColumn, int nRow, int nItem) {
  if (!pCtrl || !pColumn) return;
  CCorvelOb* pOb = GetObjectByCtrlId(pColumn->GetObjectId());
  CTextBoxAttributes* pRecord = TextBoxRecordOf(pCtrl);
  if (!pOb || !pRecord || pRecord->m_strValueSource.IsEmpty()) return;
  const VyrControlKind kind = ControlKindOf(pOb);
  CWnd* pWnd = ControlWindowOf(pOb);
  const BOOL bCombo = kind == VyrControlKind::comboBox;
  if (pWnd && (bCombo || kind == VyrControlKind::listBox)) pWnd->SendMessage(bCombo ? CB_RESETCONTENT : LB_RESETCONTENT);
  const CString& strKind = pRecord->m_strValueSource;
  if (strKind == EngineString(IDS_SOURCE_EXPLICIT)) {
    const CStringArray& texts = pRecord->m_valueSourceTexts;
    for (INT_PTR i = 0; i < texts.GetSize(); ++i) {
      if (kind == VyrControlKind::comboBox || kind == VyrControlKind::listBox) {
        if (pWnd)
          pWnd->SendMessage(bCombo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i].GetString()));
      } else if (kind == VyrControlKind::listView) {
        if (auto* pList = dynamic_cast<CListCtrl*>(pWnd)) pList->InsertItem(int(i), texts[i]);
      } else if (kind == VyrControlKind::edit && i == 0) {
        SetControlWindowText(pOb, texts[0]);
      }
    }
  } else if (strKind == EngineString(IDS_SOURCE_EXISTING)) {
    if (!pColumn->IsBound()) return;
    const int nBase = SqlBaseType(pColumn->GetSqlType());
    const BOOL bLong = pColumn->IsLob() || nBase == SQLTYPE_LONG_VARCHAR || nBase == SQLTYPE_LONG_VARGRAPHIC;
    CString strSql;
    strSql.Format(bLong ? "SELECT %s FROM %s" : "SELECT DISTINCT %s FROM %s", pColumn->GetColumnName().GetString(),
                  QualifiedTableName(pColumn->GetOwner(), pColumn->GetTableName()).GetString());
    // Distinct values come in whatever order the engine's plan gives: in
    // the column's order, the list and its default row are the same on
    // every engine and run.
    if (!bLong) strSql += " ORDER BY " + pColumn->GetColumnName();
    LoadValueList(strSql, pColumn, pOb, pRecord, -1, -1);
  } else if (strKind == EngineString(IDS_SOURCE_SELECT)) {
    CString strSql = pRecord->m_valueSourceTexts.GetSize() ? pRecord->m_valueSourceTexts[0] : CString();
    if (kind == VyrControlKind::grid) LoadGridRows(pCtrl, pOb, strSql);
    else LoadValueList(strSql, pColumn, pOb, pRecord, nRow, nItem);
  }
  RefreshControls(pCtrl->m_refreshList);
}

void COrlundView::LoadGridRows(CFormCtrl* pCtrl, CCorvelOb* pOb, const CString& strSql) {
  auto* pGridCtrl = dynamic_cast<CGridCtrl*>(pCtrl);
  auto* pGrid = dynamic_cast<IFormGridWindow*>(ControlWindowOf(pOb));
  // A grid without a SELECT (a new grid's record names the SELECT source
  // before it has one) has no rows to read.
  if (!pGridCtrl || !pGrid || strSql.IsEmpty()) return;
  // A grid that shows rows already reads them again (its pending changes
  // written first), with the values its SELECT refers to as they are now.
  if (pGrid->HasDataSource()) {
    // What the grid holds is written first; rows it refuses stay as typed.
    if (pGrid->HasUnwrittenChanges() && !pGrid->WriteUnwrittenChanges()) return;
    // A default row shown before was no table row; the rows read now are.
    const CGridCtrlAttributes& shown = pGridCtrl->GetRecord();
    if (!pGrid->IsAllowEdit() && shown.m_bSavedAllowEdit && !shown.m_bReadOnly) pGrid->SetAllowEdit(TRUE);
    pGrid->Refresh();
    if (pGrid->GetRowCount() == 0) ShowDefaultResult(pOb);
    return;
  }
  CGridCtrlAttributes& record = pGridCtrl->GetRecord();
  auto pSource = std::make_unique<CGridDataSource>(this, pOb, &record);
  pSource->SetSql(strSql);
  record.m_bSavedAllowEdit = pGrid->IsAllowEdit();
  // A form opened read-only opens its grids without update intent.
  if (IsReadOnly()) record.m_bReadOnly = TRUE;
  if (!pSource->Open(TRUE)) return;
  pSource->GetColumnTypes(pGridCtrl->m_columnTypes);
  pGrid->SetDataSource(pSource.release());
  if (pGrid->GetRowCount() == 0) ShowDefaultResult(pOb);
}

void COrlundView::PrepareBoundControls() {
  const BOOL bServer15 = m_pServer && m_pServer->GetServerType() == 15;
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    CCorvelOb* pOb = GetObjectByCtrlId(pColumn->GetObjectId());
    CFormCtrl* pCtrl = GetObjectCtrl(pOb);
    CCtrlAttributes* pRecord = pCtrl ? pCtrl->GetAttributes() : nullptr;
    CWnd* pWnd = ControlWindowOf(pOb);
    switch (ControlKindOf(pOb)) {
      case VyrControlKind::edit:
      case VyrControlKind::multiLineEdit: {
        if (!pWnd) break;
        const int nBase = SqlBaseType(pColumn->GetSqlType());
        if (nBase == SQLTYPE_BLOB || nBase == SQLTYPE_CLOB || nBase == SQLTYPE_DBCLOB || nBase == SQLTYPE_ROWID ||
            (nBase == SQLTYPE_LONG_VARCHAR && bServer15))
          pWnd->SendMessage(EM_SETREADONLY, TRUE);
        CTextBoxAttributes* pText = TextBoxRecordOf(pCtrl);
        int nLimit = 0;
        if (pText && pText->IsLimitedToColumnLength())
          nLimit = pColumn->GetMaxLength() * (pText->IsHexDisplay() ? 2 : 1);
        pWnd->SendMessage(EM_LIMITTEXT, WPARAM(nLimit));
        SetControlWindowText(pOb, pRecord ? pRecord->GetDefaultValue() : CString());
        break;
      }
      case VyrControlKind::checkBox:
        if (auto* pCheck = dynamic_cast<CCheckOb*>(pOb)) pCheck->SetCheck(0);
        if (pWnd) pWnd->SendMessage(BM_SETCHECK, 0);
        break;
      default:
        break;
    }
  }
  // A text box takes a list only from a SELECT of its own: the values of
  // its column are no list it shows.
  const auto takesList = [](CFormCtrl* pCtrl, VyrControlKind kind) {
    return pCtrl && (IsListKind(kind) || (kind == VyrControlKind::edit && HasListSource(pCtrl, IDS_SOURCE_SELECT)));
  };
  int nListsLoaded = 0;
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    CCorvelOb* pOb = GetObjectByCtrlId(pColumn->GetObjectId());
    CFormCtrl* pCtrl = GetObjectCtrl(pOb);
    if (!takesList(pCtrl, ControlKindOf(pOb))) continue;
    LoadControlList(pCtrl, pColumn, -1, -1);
    ResetRefreshedControls();
    // Each list filled keeps a timer of Qt's waiting until the loop runs,
    // and Qt searches them all as each is set: settling now and then keeps
    // the fill of thousands of lists in proportion to their number.
    if (++nListsLoaded % 64 == 0) AfxSettleWindows();
  }
  // The defaults go in once every list has its rows: loading a list reads
  // again the lists that follow it, and a list read again selects nothing,
  // so a default set before a later load would be gone when the form shows.
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    CCorvelOb* pOb = GetObjectByCtrlId(static_cast<CVyrColumn*>(m_boundColumns[i])->GetObjectId());
    CFormCtrl* pCtrl = GetObjectCtrl(pOb);
    const VyrControlKind kind = ControlKindOf(pOb);
    if (takesList(pCtrl, kind)) ApplyListDefault(pOb, pCtrl, kind);
  }
}

// The value a list kind gives for its row nRow: the grid's value column,
// the item's text for explicit values, else the entry of its value list.
CString COrlundView::ListRowValue(CCorvelOb* pOb, long nRow) {
  CFormCtrl* pCtrl = GetObjectCtrl(pOb);
  CTextBoxAttributes* pRecord = TextBoxRecordOf(pCtrl);
  if (!pCtrl || !pRecord || nRow < 0) return CString();
  const size_t c = pRecord->m_nBoundColumn >= 1 ? size_t(pRecord->m_nBoundColumn) : 1;
  if (IFormGridWindow* pGrid = FormGridOf(pOb))
    return nRow < pGrid->GetRowCount() ? GridCellText(*pGrid, nRow, int(c - 1)) : CString();
  CWnd* pWnd = ControlWindowOf(pOb);
  const VyrControlKind kind = ControlKindOf(pOb);
  if (HasListSource(pCtrl, IDS_SOURCE_EXPLICIT) || c > pCtrl->m_valueColumns.size()) {
    if (kind == VyrControlKind::listView) {
      auto* pList = dynamic_cast<CListCtrl*>(pWnd);
      return pList && nRow < pList->GetItemCount() ? pList->GetItemText(int(nRow), 0) : CString();
    }
    return pWnd ? ListItemText(pWnd, kind == VyrControlKind::comboBox, int(nRow)) : CString();
  }
  const CRowValueList& values = pCtrl->m_valueColumns[c - 1];
  return nRow < values.GetSize() ? values[nRow] : CString();
}

// A list kind's default as a value: a row (stored as a TAB and its number)
// gives the value of that row, anything else is the value itself.
CString COrlundView::ListDefaultValue(CCorvelOb* pOb, const CTextBoxAttributes& record) {
  if (record.m_strDefaultValue.IsEmpty() || record.m_strDefaultValue[0] != '\t') return record.m_strDefaultValue;
  return ListRowValue(pOb, record.GetDefaultItemIndex());
}

// A list kind's default: a row is selected by its place, a value by the
// first row that gives it.
void COrlundView::ApplyListDefault(CCorvelOb* pOb, CFormCtrl* pCtrl, VyrControlKind kind) {
  CTextBoxAttributes* pRecord = TextBoxRecordOf(pCtrl);
  if (!pRecord || pRecord->m_strDefaultValue.IsEmpty()) return;
  const BOOL bRow = pRecord->m_strDefaultValue[0] == '\t';
  const CString& strDefault = pRecord->m_strDefaultValue;
  CWnd* pWnd = ControlWindowOf(pOb);
  long nCount = 0;
  auto* pList = dynamic_cast<CListCtrl*>(pWnd);
  IFormGridWindow* pGrid = FormGridOf(pOb);
  switch (kind) {
    case VyrControlKind::comboBox:
      if (!bRow) {
        SetControlWindowText(pOb, strDefault);
        return;
      }
      nCount = pWnd ? long(pWnd->SendMessage(CB_GETCOUNT)) : 0;
      break;
    case VyrControlKind::listBox:
      if (!bRow) {
        if (pWnd) pWnd->SendMessage(LB_SETCURSEL, WPARAM(FindListItemExact(pWnd, FALSE, strDefault)));
        return;
      }
      nCount = pWnd ? long(pWnd->SendMessage(LB_GETCOUNT)) : 0;
      break;
    case VyrControlKind::listView:
      nCount = pList ? pList->GetItemCount() : 0;
      break;
    case VyrControlKind::grid:
      nCount = pGrid ? pGrid->GetRowCount() : 0;
      break;
    default:
      SetControlWindowText(pOb, strDefault);
      return;
  }
  long nRow = bRow ? pRecord->GetDefaultItemIndex() : -1;
  for (long i = 0; !bRow && i < nCount && nRow < 0; ++i)
    if (ListRowValue(pOb, i) == strDefault) nRow = i;
  if (nRow < 0 || nRow >= nCount) return;
  if (kind == VyrControlKind::comboBox || kind == VyrControlKind::listBox) {
    pWnd->SendMessage(kind == VyrControlKind::comboBox ? CB_SETCURSEL : LB_SETCURSEL, WPARAM(nRow));
  } else if (pList) {
    pList->SetItemState(int(nRow), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    pList->EnsureVisible(int(nRow), FALSE);
  } else if (pGrid) {
    pGrid->ShowRow(nRow);
  }
}

void COrlundView::EndPreparation() {
  if (!m_bGridLayout && m_pConnection) UnitOfWork().EndReading();
  EnableActionButtons(this, FALSE, 2, 32835U, 33076U);
  CPanelAttributes* pPanel = GetPanelAttributes();
  if (pPanel && pPanel->GetTableCount() == 0) EnableActionButtons(this, FALSE, 2, 32934U, 32818U);
}
