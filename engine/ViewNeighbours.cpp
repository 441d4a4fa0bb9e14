// What the search, fetch and row changes ask of the engine's other parts:
// the bound column binding gives a data control, list reloads by name,
// clearing check boxes, a list's content statement run into its items and
// value lists, encrypted values bound to their parameters, private copies
// of large-object files, and the formula state of the controls. These do
// what the form view's single-row road needs; control references inside
// list statements, default results, key propagation into dependent tables,
// large-object lists and formulas belong to the engine's later parts.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/ViewEngineHost.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/CtrlAttributes.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxAttributes.h"
#include "foundations/BusyIndicator.h"
#include "foundations/SqlTypes.h"
#include "foundations/VyrColumn.h"
#include "kolt/KoltDispatchIds.h"
#include "runtime/VwEditObs.h"
#include "runtime/VwOtherObs.h"
#include "trimvel/CtrlObs.h"
#include "ui/Wnd.h"
#include "userapp/OrlundView.h"

namespace fs = std::filesystem;

namespace {
constexpr UINT IDS_SOURCE_SELECT = 32937;
constexpr UINT IDS_LOB_PREFIX = 33215;
}  // namespace

BOOL COrlundView::AddBoundColumn(CCtrlAttributes* pAttributes, CFormCtrl* pCtrl, int nPosition) {
  auto* pColumn = new CVyrColumn(&EngineHost().GetColumnHost());
  if (nPosition == -1) {
    m_boundColumns.Add(pColumn);
  } else if (nPosition >= 0 && nPosition < m_boundColumns.GetSize()) {
    m_boundColumns.InsertAt(nPosition, pColumn);
  } else {
    delete pColumn;
    return FALSE;
  }
  if (pCtrl) pColumn->SetObjectId(int(pCtrl->GetControlID()));
  const CColumnBinding* pBinding = pAttributes ? pAttributes->GetColumnBinding() : nullptr;
  if (!pBinding || pBinding->nTableIndex < 0) {
    pColumn->SetBound(FALSE);
    return TRUE;
  }
  CString strName;
  BOOL bQuoted = FALSE, bBinary = FALSE;
  short nSqlType = 0;
  long nLength = 0;
  CPanelAttributes* pPanel = GetPanelAttributes();
  CTable* pTable = pPanel ? pPanel->GetTableAt(pBinding->nTableIndex) : nullptr;
  if (!pTable || !GetBoundColumnName(*pBinding, strName, bQuoted, bBinary, nSqlType, &nLength, FALSE)) {
    // A binding that names no column stays out of every statement.
    pColumn->SetBound(FALSE);
    return FALSE;
  }
  pColumn->SetBound(TRUE);
  pColumn->SetTableName(pTable->GetName());
  pColumn->SetOwner(pTable->GetOwner());
  pColumn->SetColumnIndex(short(pBinding->nColumnIndex));
  pColumn->SetColumnName(strName);
  pColumn->SetQuoted(bQuoted);
  // The type decides the quotes again: dates and times are quoted too.
  pColumn->SetSqlType(nSqlType);
  pColumn->SetBinary(bBinary);
  pColumn->SetQuoteChar(GetLiteralQuote());
  pColumn->SetMaxLength(int(nLength));
  return TRUE;
}

void COrlundView::RefreshControls(const CStringArray& names) {
  const INT_PTR nWanted = names.GetSize();
  INT_PTR nMatched = 0;
  for (INT_PTR i = 0; i < m_boundColumns.GetSize() && nMatched < nWanted; ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    CCorvelOb* pOb = GetObjectByCtrlId(pColumn->GetObjectId());
    const VyrControlKind kind = ControlKindOf(pOb);
    if (!IsListKind(kind)) continue;
    BOOL bNamed = FALSE;
    for (INT_PTR n = 0; n < nWanted && !bNamed; ++n) bNamed = pOb->GetCode() == names[n];
    if (!bNamed) continue;
    ++nMatched;
    BOOL bDone = FALSE;
    for (INT_PTR r = 0; r < m_refreshed.GetSize() && !bDone; ++r) bDone = m_refreshed[r] == pColumn;
    if (bDone) continue;
    m_refreshed.Add(pColumn);
    CFormCtrl* pCtrl = GetObjectCtrl(pOb);
    LoadControlList(pCtrl, pColumn, -1, -1);
    if (kind == VyrControlKind::comboBox) {
      const int nSel = HasListSource(pCtrl, IDS_SOURCE_SELECT) && !IsInitializing() ? 0 : -1;
      if (auto* pCombo = dynamic_cast<orlund::CVwCombo*>(pOb)) pCombo->SetCurSel(nSel);
      else if (CWnd* pWnd = ControlWindowOf(pOb)) pWnd->SendMessage(CB_SETCURSEL, WPARAM(nSel));
    } else if (kind == VyrControlKind::listView) {
      if (auto* pList = dynamic_cast<CListCtrl*>(ControlWindowOf(pOb))) {
        const int nItem = pList->GetNextItem(-1, LVNI_SELECTED);
        if (nItem >= 0) pList->SetItemState(nItem, 0, LVIS_SELECTED | LVIS_FOCUSED);
      }
    }
  }
}

void COrlundView::ClearCheckBoxes() {
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    CCorvelOb* pOb = GetObjectByCtrlId(static_cast<CVyrColumn*>(m_boundColumns[i])->GetObjectId());
    if (auto* pCheck = dynamic_cast<CCheckOb*>(pOb)) {
      pCheck->SetCheck(0);
      if (CWnd* pWnd = ControlWindowOf(pOb)) pWnd->SendMessage(BM_SETCHECK, 0);
    }
  }
}

BOOL COrlundView::ShowDefaultResult(CCorvelOb*) { return FALSE; }

void COrlundView::LoadValueList(CString& strText, CVyrColumn* pColumn, CCorvelOb* pOb, CCtrlAttributes* pAttributes,
                                int nRow, int) {
  CFormCtrl* pCtrl = GetObjectCtrl(pOb);
  if (strText.IsEmpty() || !pColumn || !pCtrl || nRow != -1) return;
  std::unique_ptr<IAStatement> pStatement(CreateStatement());
  if (!pStatement) return;
  pStatement->SetSqlText(strText);
  CBusyIndicator busy(m_pConnection, EngineString(IDS_ENG_FETCHING_DATA));
  {
    CKoltResult opened(pStatement->Open());
    if (opened.IsError()) {
      if (IsUnitOfWorkLost(opened.GetCode())) Rollback();
      busy.End();
      opened.Show();
      return;
    }
  }
  const VyrControlKind kind = ControlKindOf(pOb);
  CWnd* pWnd = ControlWindowOf(pOb);
  const BOOL bCombo = kind == VyrControlKind::comboBox;
  const CString strShown = pColumn->HasValue() ? pColumn->GetDisplayText(&EngineHost().GetColumnHost()) : CString();
  pCtrl->m_valueColumns.clear();
  CVyrColumn converter(&EngineHost().GetColumnHost());
  converter.SetObjectId(pColumn->GetObjectId());
  CWordArray types;
  int nRows = 0;
  for (;;) {
    CKoltResult fetched(pStatement->Fetch(COleVariant(LONG(nRows))));
    if (fetched.IsError()) {
      if (IsUnitOfWorkLost(fetched.GetCode())) Rollback();
      busy.End();
      fetched.Show();
      return;
    }
    if (fetched.GetCode() != 0 && fetched.GetCode() != 1) break;
    if (nRows == 0) {
      CKoltResult columns(pStatement->GetColumns());
      if (columns.IsError() || columns.IsNothing()) break;
      IAColumns described(columns.Get(), FALSE);
      for (SHORT j = 0; j < described.GetCount(); ++j) {
        CKoltResult item(described.Item(COleVariant(j)));
        types.Add(item.IsError() || item.IsNothing() ? WORD(SQLTYPE_VARCHAR)
                                                     : WORD(IAColumn(item.Get(), FALSE).GetSqlType()));
      }
      pCtrl->m_valueColumns.resize(size_t(types.GetSize()));
    }
    // Value list j keeps entry k for item k of the control, which may
    // sort: every column goes in where the row's item went.
    int nAt = -1;
    for (INT_PTR j = 0; j < types.GetSize(); ++j) {
      converter.SetSqlType(short(types[j]));
      converter.SetValue(pStatement->GetValue(COleVariant(LONG(j))), FALSE);
      CString strShownValue;
      if (!converter.GetLobPlaceholder(strShownValue))
        strShownValue = converter.GetDisplayText(&EngineHost().GetColumnHost());
      CStringArray& values = pCtrl->m_valueColumns[size_t(j)];
      if (j == 0 && (bCombo || kind == VyrControlKind::listBox) && pWnd)
        nAt = int(pWnd->SendMessage(bCombo ? CB_ADDSTRING : LB_ADDSTRING, 0,
                                    reinterpret_cast<LPARAM>(strShownValue.GetString())));
      if (j == 0 && kind == VyrControlKind::edit && nRows == 0) SetControlWindowText(pOb, strShownValue);
      if (nAt >= 0 && nAt <= values.GetSize()) values.InsertAt(nAt, converter.GetValueText());
      else values.Add(converter.GetValueText());
    }
    ++nRows;
  }
  CKoltResult(pStatement->Close());
  busy.End();
  if (nRows == 0) ShowDefaultResult(pOb);
  if (!strShown.IsEmpty()) SetControlValue(strShown, pOb);
  (void)pAttributes;
}

void COrlundView::ResolveControlReferences(CCorvelOb*, CObArray&, CString& strText, BOOL, BOOL) {
  NormalizeStatementText(strText, FALSE);
}

void COrlundView::ResolveReferenceText(CString&, CCorvelOb*, BOOL) {}

BOOL COrlundView::BindEncryptionValues(IAStatement* pStatement, const CStringArray& values) {
  for (INT_PTR i = 0; i < values.GetSize(); ++i) {
    LPDISPATCH lpParameter = pStatement ? pStatement->Parameters(COleVariant(LONG(i))) : nullptr;
    if (!lpParameter || IAError(lpParameter, FALSE).GetIsError()) {
      if (lpParameter) lpParameter->Release();
      return FALSE;
    }
    IAParameter(lpParameter).SetValue(values[i]);
  }
  return TRUE;
}

BOOL COrlundView::CopyLobFileToTemp(const CString& strFile, CString& strCopy) {
  CString strPrefix = EngineString(IDS_LOB_PREFIX);
  if (strPrefix.IsEmpty()) strPrefix = "LOB";
  std::error_code ec;
  const fs::path dir = fs::temp_directory_path(ec);
  if (ec) return FALSE;
  std::string pattern = (dir / (strPrefix.str() + "XXXXXX")).string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return FALSE;
  close(fd);
  fs::path copy(pattern);
  copy += fs::path(strFile.str()).extension();
  if (copy.string() != pattern) fs::remove(pattern, ec);
  if (!fs::copy_file(strFile.str(), copy, fs::copy_options::overwrite_existing, ec) || ec) return FALSE;
  strCopy = copy.string();
  AddTempFile(strCopy);
  return TRUE;
}

int COrlundView::PropagateKeyUpdate(CRowChangeRequest*, CRelatedTables*) {
  // Without the row-change path a key change is not carried into
  // dependent tables here: the UPDATE runs as it is, and the server's own
  // foreign keys refuse a change that would leave dependent rows behind.
  return -4;
}

void COrlundView::FetchRowsIntoControlLists(const CString&) {}

void COrlundView::ClearAllFormulas() {
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    CCorvelOb* pOb = GetObjectByCtrlId(pColumn->GetObjectId());
    if (auto* p = dynamic_cast<orlund::CVwEdit*>(pOb)) {
      pColumn->ClearFormula();
      p->RestoreColor();
    } else if (auto* pm = dynamic_cast<orlund::CVwMLEdit*>(pOb)) {
      pColumn->ClearFormula();
      pm->RestoreColor();
    } else if (auto* pc = dynamic_cast<orlund::CVwCombo*>(pOb)) {
      pColumn->ClearFormula();
      pc->RestoreColor();
    }
  }
  m_bFormulaError = FALSE;
}
