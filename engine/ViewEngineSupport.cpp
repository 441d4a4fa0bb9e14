// Shared pieces of the engine's files.
#include "engine/ViewEngineSupport.h"

#include <cstring>

#include "afx/MsgBox.h"
#include "engine/GridWindow.h"
#include "kolt/KoltDispatchIds.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/TextBoxAttributes.h"
#include "ui/Wnd.h"
#include "velmora/CorvelCtrl.h"

// Gives the engine's other files null-tolerant helpers around component results, message texts,
// form objects, list windows and grids. A result is wrapped once in CKoltResult, whose IsError
// decides which of the other answers apply. Object helpers go through ControlKindOf and
// ControlWindowOf, so an object without a live window falls back to its own text or yields null.
// List and grid helpers report a missing item, row or column as -1 or an empty string.
CString& FormatRowCount(CString& strOut, long nCount) {
  strOut.Format("%ld", nCount);
  return strOut;
}

CString EngineString(UINT nId) {
  CString text;
  text.LoadString(nId);
  return text;
}

CString UnboundValueText(const CString& strField, const CString& strValue) {
  constexpr UINT kIdsValueNotBound = 33994;
  CString strText = EngineString(kIdsValueNotBound);
  strText.Replace("%1", strField);
  // The value goes in last, so a "%1" inside it is not replaced by the field name.
  strText.Replace("%2", strValue);
  return strText;
}

BOOL IsUnitOfWorkLost(LONG nCode) { return nCode == KoltDispatch::kErrConnectionLost || nCode == -911; }

int EngineMessageBox(UINT nId, UINT nType, const CString& strArg) {
  CString text = EngineString(nId);
  text.Replace("%1", strArg);
  return AfxMessageBox(text, nType);
}

BOOL CKoltResult::IsError() {
  // The component is asked once: -1 means not asked yet, and 0 or 1 is kept for later calls. An
  // empty result counts as no error.
  if (m_nIsError < 0) m_nIsError = m_result.m_lpDispatch && m_result.GetIsError() ? 1 : 0;
  return m_nIsError == 1;
}

LONG CKoltResult::GetCode() { return m_result.m_lpDispatch ? m_result.GetCode() : 0; }

CString CKoltResult::GetDescription() { return m_result.m_lpDispatch ? m_result.GetDescription() : CString(); }

CString CKoltResult::GetSqlState() {
  if (!m_result.m_lpDispatch || IsError()) return CString();
  // The temporary wrapper only borrows the pointer (FALSE: no release at its end), because
  // m_result holds the one reference and releases it.
  return IASqlStatus(m_result.m_lpDispatch, FALSE).GetSqlState();
}

LONG CKoltResult::GetRowCount() {
  if (!m_result.m_lpDispatch || IsError()) return 0;
  return IASqlStatus(m_result.m_lpDispatch, FALSE).GetRowCount();
}

void CKoltResult::Show() {
  // A log-on the user cancelled needs no message.
  if (IsError() && GetCode() == KoltDispatch::kErrUserInfoCancelled) return;
  AfxMessageBox(GetDescription(), MB_OK);
}

BOOL ShowWriteRefused(CKoltResult& result, const CString& strControl) {
  constexpr LONG kSqlCodeWriteRefused = -817;
  constexpr UINT kListStatementWritesId = 33993;  // IDS_LIST_STATEMENT_WRITES
  // The refusal is known by its code alone, since it can come as an error object or as a status;
  // the text is then read from whichever it is. On FALSE nothing has been shown.
  if (result.IsNothing() || result.GetCode() != kSqlCodeWriteRefused) return FALSE;
  CString strMessage;
  if (result.IsError()) {
    strMessage = result.GetDescription();
  } else {
    COleVariant v = IASqlStatus(result.Get(), FALSE).GetMessageVariant();
    if (v.vt == VT_BSTR) strMessage = AfxBstrToString(v.bstrVal);
  }
  CString strText = EngineString(kListStatementWritesId);
  strText.Replace("%1", strControl);
  strText.Replace("%2", strMessage);
  AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
  return TRUE;
}

VyrControlKind ControlKindOf(const CObject* pOb) {
  if (!pOb) return VyrControlKind::none;
  static const struct {
    const char* name;
    VyrControlKind kind;
  } kKinds[] = {
      {"CVwEdit", VyrControlKind::edit},           {"CVwMLEdit", VyrControlKind::multiLineEdit},
      {"CVwCheck", VyrControlKind::checkBox},      {"CVwListBox", VyrControlKind::listBox},
      {"CVwCombo", VyrControlKind::comboBox},      {"CVwListExtCtrlOb", VyrControlKind::listView},
      {"CVwGridCtrlOb", VyrControlKind::grid},     {"CVwBtn", VyrControlKind::button},
      {"CVwLOBImageOb", VyrControlKind::lobImage},
  };
  // The exact class name is compared, not the base classes: a class derived from a listed one
  // under its own runtime name counts as other. A null object gives none instead.
  const char* name = pOb->GetRuntimeClass()->m_lpszClassName;
  for (const auto& k : kKinds)
    if (std::strcmp(name, k.name) == 0) return k.kind;
  return VyrControlKind::other;
}

BOOL IsListKind(VyrControlKind kind) {
  return kind == VyrControlKind::listBox || kind == VyrControlKind::comboBox || kind == VyrControlKind::listView ||
         kind == VyrControlKind::grid;
}

CWnd* ControlWindowOf(CCorvelOb* pOb) {
  auto* pCtrl = dynamic_cast<CCorvelCtrl*>(pOb);
  CWnd* pWnd = pCtrl ? pCtrl->GetCtrlWnd() : nullptr;
  // A window object can exist without a window handle, before creation or after destruction; it is
  // treated as no window.
  return pWnd && pWnd->m_hWnd ? pWnd : nullptr;
}

CString ControlWindowText(CCorvelOb* pOb) {
  CString text;
  if (CWnd* pWnd = ControlWindowOf(pOb)) pWnd->GetWindowText(text);
  else if (pOb) text = pOb->GetText();
  return text;
}

void SetControlWindowText(CCorvelOb* pOb, const CString& strText) {
  if (CWnd* pWnd = ControlWindowOf(pOb)) pWnd->SetWindowText(strText);
  else if (pOb) pOb->SetText(strText);
}

void ReshowTypedText(CCorvelOb* pOb, const CString& strText) {
  CWnd* pWnd = ControlWindowOf(pOb);
  // Setting an edit control's text clears its modified flag, so the flag is read first and put
  // back afterwards.
  const BOOL bTyped = pWnd && pWnd->SendMessage(EM_GETMODIFY) != 0;
  SetControlWindowText(pOb, strText);
  if (bTyped) pWnd->SendMessage(EM_SETMODIFY, TRUE);
}

CTextBoxAttributes* TextBoxRecordOf(CFormCtrl* pCtrl) {
  return pCtrl ? dynamic_cast<CTextBoxAttributes*>(pCtrl->GetAttributes()) : nullptr;
}

BOOL HasListSource(CFormCtrl* pCtrl, UINT nCaptionId) {
  CTextBoxAttributes* pRecord = TextBoxRecordOf(pCtrl);
  // The test for an empty source keeps a record without one from matching a caption that could not
  // be loaded, which is empty too.
  return pRecord && !pRecord->m_strValueSource.IsEmpty() && pRecord->m_strValueSource == EngineString(nCaptionId);
}

int ListItemCount(CWnd* pWnd, BOOL bCombo) {
  return pWnd ? int(pWnd->SendMessage(bCombo ? CB_GETCOUNT : LB_GETCOUNT)) : 0;
}

CString ListItemText(CWnd* pWnd, BOOL bCombo, int nIndex) {
  if (!pWnd || nIndex < 0) return CString();
  const int nLength = int(pWnd->SendMessage(bCombo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, WPARAM(nIndex)));
  // The list answers a negative length for an index it does not have.
  if (nLength < 0) return CString();
  CString text;
  // The extra character holds the terminator the list writes: an item of 5 characters gets 6, and
  // ReleaseBuffer cuts the string back to 5.
  char* p = text.GetBufferSetLength(nLength + 1);
  pWnd->SendMessage(bCombo ? CB_GETLBTEXT : LB_GETTEXT, WPARAM(nIndex), reinterpret_cast<LPARAM>(p));
  text.ReleaseBuffer();
  return text;
}

int ListSelection(CWnd* pWnd, BOOL bCombo) {
  // Without a selection the window itself answers -1, the same as for a missing window.
  return pWnd ? int(pWnd->SendMessage(bCombo ? CB_GETCURSEL : LB_GETCURSEL)) : -1;
}

int FindListItemExact(CWnd* pWnd, BOOL bCombo, const CString& strText) {
  if (!pWnd) return -1;
  // The -1 starts the search at the first item. These messages match the whole text but ignore
  // case, so "abc" finds "ABC".
  const int n = int(pWnd->SendMessage(bCombo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, WPARAM(-1),
                                      reinterpret_cast<LPARAM>(strText.GetString())));
  return n < 0 ? -1 : n;
}

IFormGridWindow* FormGridOf(CCorvelOb* pOb) {
  return ControlKindOf(pOb) == VyrControlKind::grid ? dynamic_cast<IFormGridWindow*>(ControlWindowOf(pOb)) : nullptr;
}

long GridCurrentRow(IFormGridWindow& grid) {
  const int nCount = grid.GetRowCount();
  long nRow = grid.GetSelectedRow();
  if (nRow < 0) {
    int nColumn = -1;
    grid.GetCurrentCell(nColumn, nRow);
  }
  // A row past the end gives -1: with 5 rows, a selected row 7 is refused without trying the
  // current cell, while no selection and a current cell in row 2 gives 2.
  return nRow >= 0 && nRow < nCount ? nRow : -1;
}

CString GridCellText(IFormGridWindow& grid, long nRow, int nColumn) {
  CString strText;
  // Both indexes are checked before the grid is asked, so a -1 from GridCurrentRow or
  // FindGridColumn can be passed straight in.
  if (nRow < 0 || nRow >= grid.GetRowCount() || nColumn < 0 || nColumn >= grid.GetColumnCount()) return strText;
  grid.GetCellValue(nRow, nColumn, strText);
  return strText;
}

int FindGridColumn(IFormGridWindow& grid, const CString& strName) {
  const int n = grid.GetColumnCount();
  for (int c = 0; c < n; ++c) {
    CString strColumn;
    grid.GetColumnName(c, strColumn);
    // The comparison is case-sensitive, and of two columns with the same name the one displayed
    // first is found.
    if (strColumn == strName) return c;
  }
  return -1;
}
