// The form view's answers to its rules, descriptors and bound columns.
#include "userapp/ViewEngineHost.h"

#include <utility>

#include "afx/MsgBox.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/CtrlAttributes.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/RuleChecker.h"
#include "foundations/BusyIndicator.h"
#include "foundations/VyrColumn.h"
#include "runtime/RuleEngine.h"
#include "runtime/VwLOBImage.h"
#include "ui/FileDialog.h"
#include "ui/Wnd.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelCode.h"

namespace {
// Used when there is no application object. It lives at file scope because GetEnterNullAs returns
// a reference, which a local string would leave dangling.
const CString kDefaultEnterNull("-");
}  // namespace

// ---- the view as its bound columns' host ----

const CString& COrlundView::GetEnterNullAs() const {
  COrlundApp* pApp = OrlundApp();
  return pApp ? pApp->GetEnterNullAs() : kDefaultEnterNull;
}

// as_const selects the const overload; without it this call would pick itself and recurse without
// end.
const CString& COrlundView::GetEnterNullAs() { return std::as_const(*this).GetEnterNullAs(); }

BOOL COrlundView::GetNumberFormat(int nCtrlId, CColumnNumberFormat& out) {
  CFormCtrl* pCtrl = GetObjectCtrl(GetObjectByCtrlId(nCtrlId));
  const CCtrlAttributes* pRecord = pCtrl ? pCtrl->GetAttributes() : nullptr;
  // Without a control or its attributes nothing has been written to out, so the caller's format
  // stays as it was.
  if (!pRecord) return FALSE;
  out.nDecimals = pRecord->GetDecimals();
  out.bThousands = pRecord->UsesThousandsSeparator();
  out.nNegativeFormat = pRecord->GetNegativeFormat();
  out.bScientific = pRecord->IsScientific();
  out.bPercent = pRecord->IsPercentage();
  out.bCurrency = pRecord->IsCurrency();
  out.nCurrencyPosition = pRecord->GetCurrencyPosition();
  out.strCurrencySymbol = pRecord->GetCurrencySymbol();
  out.bHex = pRecord->IsHexDisplay();
  out.bHexLowerCase = pRecord->IsLowerCaseHex();
  return TRUE;
}

BOOL COrlundView::GetControlName(int nCtrlId, CString& out) {
  CCorvelOb* pOb = GetObjectByCtrlId(nCtrlId);
  // An object that has no control gives no name here, whereas CViewEngineHost::GetObjectName
  // answers for any object the id finds.
  if (!pOb || !GetObjectCtrl(pOb)) return FALSE;
  out = pOb->GetCode();
  return TRUE;
}

VyrControlKind COrlundView::GetControlKind(int nCtrlId) { return ControlKindOf(GetObjectByCtrlId(nCtrlId)); }

void COrlundView::SetControlText(int nCtrlId, const CString& text) {
  // An id that finds no object is silently ignored.
  if (CCorvelOb* pOb = GetObjectByCtrlId(nCtrlId)) SetControlWindowText(pOb, text);
}

CVyrColumn* COrlundView::FindColumnByControlName(const CString& name) {
  CCorvelOb* pOb = FindObjectByName(name);
  return pOb ? GetColumnByCtrlId(GetObjectControlId(pOb)) : nullptr;
}

BOOL COrlundView::GetControlTextByName(const CString& name, CString& out) {
  CCorvelOb* pOb = FindObjectByName(name);
  if (!pOb) return FALSE;
  // The window text of a list box is not its selection, so the selected item's text is read
  // instead; other kinds answer with their window text.
  if (ControlKindOf(pOb) == VyrControlKind::listBox) {
    CWnd* pWnd = ControlWindowOf(pOb);
    out = ListItemText(pWnd, FALSE, ListSelection(pWnd, FALSE));
    return TRUE;
  }
  out = ControlWindowText(pOb);
  return TRUE;
}

BOOL COrlundView::LaunchValue(int nMode, short nSqlType, VARIANT* pValue, CString& file, CString& extension,
                              BOOL* pMappingMode, CStringArray* pMappingValues, CStringArray* pMappingExtensions) {
  // The association so far is shown in the dialog as it is.
  int nKind = pMappingMode && *pMappingMode ? 1 : 0;
  // The longer overload carries the association as a number, passed in as 1 for mapping mode and 0
  // otherwise.
  BOOL bOk = LaunchValue(nMode, nSqlType, pValue, &file, &extension, &nKind, nullptr, pMappingValues,
                         pMappingExtensions, nullptr);
  // Only 1 comes back as TRUE; a 0 or any other number gives FALSE. The flag is written back even
  // when the launch returns FALSE.
  if (pMappingMode) *pMappingMode = nKind == 1;
  return bOk;
}

BOOL COrlundView::PromptForLobFile(const CString& initialName, CString& chosen) {
  CFileDialog dialog(TRUE, nullptr, initialName, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, nullptr, this);
  // On cancel, chosen keeps what the caller had in it.
  if (dialog.DoModal() != IDOK) return FALSE;
  chosen = dialog.GetPathName();
  return TRUE;
}

BOOL COrlundView::SaveLobViewerText(CVyrColumn& column) {
  auto* pLob = dynamic_cast<orlund::CVwLOBImageOb*>(GetObjectByCtrlId(column.GetObjectId()));
  // A column whose object is no LOB viewer has no edited text to save, which counts as success.
  if (!pLob) return TRUE;
  // Another program is about to change the file: the value as stored is
  // kept for Revert Values.
  KeepStoredLobCopy(&column);
  UINT nMessage = 0;
  if (pLob->SaveEditedText(column.GetEditText(), &nMessage)) return TRUE;
  EngineMessageBox(nMessage, MB_OK | MB_ICONEXCLAMATION, column.GetColumnName());
  return FALSE;
}

void COrlundView::ShowLobFile(CVyrColumn& column) {
  auto* pLob = dynamic_cast<orlund::CVwLOBImageOb*>(GetObjectByCtrlId(column.GetObjectId()));
  ILOBImageWnd* pWnd = pLob ? pLob->GetLOBWnd() : nullptr;
  if (!pWnd) return;
  // The file may have taken its type's extension on the way: the viewer
  // shows it under that name, which goes when the row is left.
  const CString strFile = column.GetEditText();
  // The map is keyed by the column's address and holds the file name last shown for it. If "a.tmp"
  // was shown and the column now says "a.doc", the entry becomes "a.doc" and "a.tmp" is released;
  // an unchanged name releases nothing. The old name is copied first because the entry is
  // overwritten before the release.
  if (auto it = m_shownLobFiles.find(&column); it != m_shownLobFiles.end() && it->second != strFile) {
    const CString strOld = it->second;
    it->second = strFile;
    ReleaseTempFile(strOld);
  }
  // Gives the editor's text and its modified flag, or an empty text and FALSE when the viewer is
  // not displaying text. The editor is looked up on each call, so the call after LoadFile reads
  // the one in place by then.
  auto editorText = [pWnd](BOOL& bModified) {
    CString strText;
    CWnd* pEditor = pWnd->GetDisplayMode() == ILOBImageWnd::displayText ? pWnd->GetEditorWnd() : nullptr;
    bModified = pEditor && pEditor->SendMessage(EM_GETMODIFY);
    if (pEditor) pEditor->GetWindowText(strText);
    return strText;
  };
  BOOL bModified = FALSE, bUnused = FALSE;
  // Text and flag must be taken before LoadFile, which puts the file's content in the viewer. With
  // "abc" unmodified before, "abd" afterwards sets the modified flag, while "abc" again leaves it
  // alone.
  const CString strBefore = editorText(bModified);
  pLob->LoadFile(strFile);
  // A text that differs from the one shown, or that was typed here, is a
  // change even when the file's time has not moved on.
  if (CWnd* pEditor = pWnd->GetDisplayMode() == ILOBImageWnd::displayText ? pWnd->GetEditorWnd() : nullptr;
      pEditor && (bModified || editorText(bUnused) != strBefore))
    pEditor->SendMessage(EM_SETMODIFY, TRUE);
}

// The high bit of the SHORT result means the key is down now, which makes the number negative;
// testing for nonzero would also react to the low bit.
BOOL COrlundView::IsShiftKeyDown() { return GetAsyncKeyState(VK_SHIFT) < 0; }

HWND COrlundView::GetMainWindow() {
  CWnd* pMain = AfxGetMainWnd();
  return pMain ? pMain->m_hWnd : nullptr;
}

// ---- the view as row look-ups see it ----

BOOL COrlundView::SetParameterValue(IAHostVariable& variable, CVyrColumn& column, const CString& text) {
  CString strValue = text;
  // Only an exact match with the null marker binds NULL: if the marker is "-", then "-" is NULL
  // but "-5" is a value. Unlike in BindParameterValues, an empty text is not taken as NULL by
  // itself.
  return SetParameterValue(variable.m_lpDispatch, &column, strValue, text == GetEnterNullAs(), FALSE);
}

// ---- the rules' and descriptors' form ----

CViewEngineHost::CViewEngineHost(COrlundView& view) : m_view(view) {
  // The user program judges the form's rules: the first form view puts the
  // program's rule engine in force.
  if (!RuleChecker()) CRuleEngine::Install();
}

CViewEngineHost::~CViewEngineHost() = default;

int CViewEngineHost::GetNameQuote() {
  // The form's own panel knows no server in this program: the view's does.
  IAServer* pServer = m_view.GetServer();
  // Zero means that names are not quoted, in line with QuoteIdentifierIfNeeded, which leaves names
  // alone for this server type. Without a server the view's answer is the double quote.
  if (pServer && pServer->GetServerType() == 15) return 0;
  return m_view.GetIdentifierQuote();
}

// As the user program finds the control a link or trigger names: in any
// letter case.
BOOL CViewEngineHost::HasObjectNamed(const CString& strName) const {
  for (INT_PTR i = 0; i < m_view.GetObCount(); ++i)
    if (IsSameCorvelCode(m_view.GetOb(i)->GetCode(), strName)) return TRUE;
  return FALSE;
}

BOOL CViewEngineHost::GetObjectName(int nControlId, CString& strName) const {
  CCorvelOb* pOb = m_view.GetObjectByCtrlId(nControlId);
  if (!pOb) return FALSE;
  strName = pOb->GetCode();
  return TRUE;
}

BOOL CViewEngineHost::GetValueText(int nControlId, CString& strText) const {
  // The override is consulted before the object is looked up, so it replaces whatever the control
  // shows. An override id of 0 means none is set, so control id 0 can't match it.
  if (m_nOverrideId != 0 && nControlId == m_nOverrideId) {
    strText = m_strOverride;
    return TRUE;
  }
  CCorvelOb* pOb = m_view.GetObjectByCtrlId(nControlId);
  switch (ControlKindOf(pOb)) {
    case VyrControlKind::edit:
    case VyrControlKind::multiLineEdit:
    case VyrControlKind::comboBox:
      strText = ControlWindowText(pOb);
      return TRUE;
    case VyrControlKind::listBox: {
      CWnd* pWnd = ControlWindowOf(pOb);
      strText = ListItemText(pWnd, FALSE, ListSelection(pWnd, FALSE));
      return TRUE;
    }
    case VyrControlKind::checkBox:
    case VyrControlKind::listView:
    case VyrControlKind::grid:
      // These kinds have no single window text that serves as their value, so the view works it
      // out.
      m_view.GetControlValue(strText, pOb, nullptr);
      return TRUE;
    default:
      // Other kinds have no value text; strText is left unchanged.
      return FALSE;
  }
}

void CViewEngineHost::ReportRefusedValue(int nControlId, const CString& strMessage) {
  AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
  // Focus is set after the modal message box has closed, since the box takes the focus while it is
  // open.
  m_view.FocusControl(nControlId, 0);
}

void CViewEngineHost::SetFocusTo(int nControlId) { m_view.FocusControl(nControlId, 0); }

BOOL CViewEngineHost::GetBoundColumnName(int nControlId, CString& strName) const {
  CVyrColumn* pColumn = m_view.GetColumnByCtrlId(nControlId);
  // A column without a name is treated like no column at all.
  if (!pColumn || pColumn->GetColumnName().IsEmpty()) return FALSE;
  strName = pColumn->GetColumnName();
  return TRUE;
}

BOOL CViewEngineHost::CheckTypedValue(int nControlId, CValueCheck::Kind kind, const CString& strText,
                                      const CString& strFieldName, VARIANT& out, CString& strMessage) {
  // The host passes itself along so that the rule engine can ask it about the form during the
  // check.
  return CRuleEngine::CheckTypedValue(*this, nControlId, kind, strText, strFieldName, out, strMessage);
}

CFormCtrl* CViewEngineHost::GetObjectCtrl(int nControlId) {
  // The qualification is needed because this class's own GetObjectCtrl, which takes an id, hides
  // the view's function of that name.
  return COrlundView::GetObjectCtrl(m_view.GetObjectByCtrlId(nControlId));
}

BOOL CViewEngineHost::IsDataBoundObject(int nControlId) const {
  return COrlundView::IsDataObject(m_view.GetObjectByCtrlId(nControlId));
}

BOOL CViewEngineHost::GetSearchText(int nControlId, CString& strText) const {
  auto it = m_searchTexts.find(nControlId);
  if (it == m_searchTexts.end() || it->second.IsEmpty()) return FALSE;
  strText = it->second;
  return TRUE;
}

void CViewEngineHost::SetSearchText(int nControlId, const CString& strText) {
  // An empty text removes the entry, so the map keeps only real search texts; erasing an id that
  // has none does nothing.
  if (strText.IsEmpty()) m_searchTexts.erase(nControlId);
  else m_searchTexts[nControlId] = strText;
}

void CViewEngineHost::BeginBusy(IAConnection& connection) {
  // Busy periods may nest: each call adds an indicator, and EndBusy destroys the newest one first.
  m_busy.push_back(std::make_unique<CBusyIndicator>(&connection, CString()));
}

void CViewEngineHost::EndBusy(IAConnection&) {
  // The connection plays no part in choosing the indicator, and a call with none left does
  // nothing.
  if (!m_busy.empty()) m_busy.pop_back();
}

CString CViewEngineHost::GetEnterNullAs() const { return std::as_const(m_view).GetEnterNullAs(); }

BOOL CViewEngineHost::ResolveControlReferences(CString& strSql, BOOL bCall, CObArray& refs) {
  // The caller's array may already hold references, so the count is taken before anything is
  // appended. With 2 before and 3 after, the answer is TRUE.
  const INT_PTR nBefore = refs.GetSize();
  m_view.ResolveControlReferences(nullptr, refs, strSql, TRUE, bCall);
  // For a call, the literals are handled after the control references and use the same array, so
  // entries added here count in the result too.
  if (bCall) m_view.ParameterizeLiterals(strSql, &refs);
  return refs.GetSize() > nBefore;
}

void CViewEngineHost::BindControlReferences(IAStatement& statement, const CObArray& refs, BOOL bCall) {
  CObArray& references = const_cast<CObArray&>(refs);
  // A call binds typed values to host variables, one per reference as no indicators are asked for;
  // other statements get their values as parameter texts. Both go by position, so the array must
  // keep the order of the markers.
  if (bCall) m_view.BindParameterValues(references, &statement, FALSE);
  else m_view.BindParameterTexts(references, &statement);
}

BOOL CViewEngineHost::GetReferencedValue(const CString& strText, CString& strValue) {
  CString strResolved = strText;
  m_view.ResolveReferenceText(strResolved, nullptr, TRUE);
  // An unchanged text is the sign that nothing was resolved, and strValue then stays untouched.
  // The work is done on a copy to make this comparison possible.
  if (strResolved == strText) return FALSE;
  strValue = strResolved;
  return TRUE;
}
