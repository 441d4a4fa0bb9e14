// The design view's in-place editing of an object's text: an edit box over
// the object's face, ended by the developer (Enter, Escape, a press or the
// focus elsewhere, a command) or by the form (saving, closing, a mode
// change); the text kept is one undo step.
#include <algorithm>
#include <memory>

#include "ui/Clipboard.h"
#include "ui/Edit.h"
#include "ui/FrameIds.h"
#include "velmora/CorvelDoc.h"
#include "velmora/CorvelView.h"

namespace {
// The edit box's child-window id, above the ids the view gives controls.
constexpr UINT kTextEditId = 0xFF00;
// The smallest box that still shows a line being typed.
constexpr int kMinEditWidth = 40, kMinEditHeight = 18;
}  // namespace

BOOL CCorvelView::BeginTextEdit(CCorvelOb* pOb) {
  if (!pOb || !m_hWnd || !IsEditMode() || IsTracking() || IsTabOrderMode() || ObToIdx(pOb) < 0) return FALSE;
  EndTextEdit(TRUE);
  CRect rc = DocToClient(pOb->GetRect());
  rc.NormalizeRect();
  rc.right = std::max(rc.right, rc.left + kMinEditWidth);
  rc.bottom = std::max(rc.bottom, rc.top + kMinEditHeight);
  if (!m_pTextEdit) {
    auto pEdit = std::make_unique<CEdit>();
    if (!pEdit->Create(WS_CHILD | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL, rc, this, kTextEditId)) return FALSE;
    m_pTextEdit = std::move(pEdit);
  }
  // The object's own font at the view's zoom.
  LOGFONT lf{};
  pOb->GetLogFont(&lf);
  auto pFont = std::make_unique<CFont>();
  if (pFont->CreateFontIndirect(&lf)) {
    m_pTextEdit->SetFont(pFont.get(), FALSE);
    m_pTextFont = std::move(pFont);
  }
  m_pTextOb = pOb;
  m_pTextEdit->SetWindowText(pOb->GetText());
  m_pTextEdit->MoveWindow(&rc);
  m_pTextEdit->SetSel(0, -1);
  m_pTextEdit->ShowWindow(SW_SHOW);
  m_pTextEdit->SetFocus();
  return TRUE;
}

void CCorvelView::EndTextEdit(BOOL bKeep) {
  CCorvelOb* pOb = m_pTextOb;
  if (!pOb) return;
  // Cleared first: hiding the box takes its focus, which ends it again.
  m_pTextOb = nullptr;
  CString strText;
  m_pTextEdit->GetWindowText(strText);
  const BOOL bHadFocus = ::GetFocus() == m_pTextEdit->m_hWnd || ::IsChild(m_pTextEdit->m_hWnd, ::GetFocus());
  m_pTextEdit->ShowWindow(SW_HIDE);
  if (bHadFocus && m_hWnd) SetFocus();
  if (!bKeep || ObToIdx(pOb) < 0 || strText == pOb->GetText()) return;
  // Inside a step a caller opened, that step covers the change.
  std::unique_ptr<CCorvelUndo> pStep;
  if (m_openUndo.empty()) {
    pStep = std::make_unique<CCorvelUndo>(this, CCorvelUndo::kindEdit);
    pStep->Touch(pOb);
  }
  pOb->SetText(strText);
  pOb->OnUpdate(0, 0);
  pOb->Invalidate();
  FireObjectUpdate(pOb);
  if (CCorvelDoc* pDoc = GetDocument()) pDoc->SetModifiedFlag();
  if (pStep) m_undo.Push(pStep.release());
}

BOOL CCorvelView::IsTextEditWnd(HWND hWnd) const {
  if (!m_pTextEdit || !m_pTextEdit->m_hWnd || !hWnd) return FALSE;
  return hWnd == m_pTextEdit->m_hWnd || ::IsChild(m_pTextEdit->m_hWnd, hWnd);
}

BOOL CCorvelView::PreTranslateTextEdit(MSG* pMsg) {
  if (!m_pTextOb || pMsg->message != WM_KEYDOWN || !IsTextEditWnd(pMsg->hwnd)) return FALSE;
  switch (pMsg->wParam) {
    case VK_RETURN:
      if (::GetKeyState(VK_CONTROL) & 0x8000) m_pTextEdit->ReplaceSel("\r\n", TRUE);
      else EndTextEdit(TRUE);
      return TRUE;
    case VK_ESCAPE:
      EndTextEdit(FALSE);
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL CCorvelView::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The focus going elsewhere keeps what was typed.
  if (m_pTextOb && IsTextEditWnd(reinterpret_cast<HWND>(lParam))) {
    if (HIWORD(wParam) == EN_KILLFOCUS) EndTextEdit(TRUE);
    return TRUE;
  }
  return CCorvelRunView::OnCommand(wParam, lParam);
}

BOOL CCorvelView::OnTextEditCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (!m_pTextOb) return FALSE;
  switch (nID) {
    case ID_EDIT_UNDO:
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
    case ID_EDIT_PASTE:
    case ID_EDIT_CLEAR:
    case ID_EDIT_REDO:
      break;
    default:
      // Any other command works on the form as the text left it.
      if (nCode == CN_COMMAND && !pHandlerInfo) EndTextEdit(TRUE);
      return FALSE;
  }
  if (pHandlerInfo) {
    pHandlerInfo->pTarget = this;
    return TRUE;
  }
  if (nCode == int(CN_UPDATE_COMMAND_UI)) {
    int nStart = 0, nEnd = 0;
    m_pTextEdit->GetSel(nStart, nEnd);
    BOOL bOn = FALSE;
    switch (nID) {
      case ID_EDIT_UNDO: bOn = m_pTextEdit->CanUndo(); break;
      case ID_EDIT_PASTE: bOn = ::IsClipboardFormatAvailable(CF_TEXT); break;
      case ID_EDIT_REDO: bOn = FALSE; break;
      default: bOn = nStart != nEnd; break;
    }
    if (pExtra) static_cast<CCmdUI*>(pExtra)->Enable(bOn);
    return TRUE;
  }
  if (nCode != CN_COMMAND) return FALSE;
  switch (nID) {
    case ID_EDIT_UNDO: m_pTextEdit->Undo(); break;
    case ID_EDIT_CUT: m_pTextEdit->Cut(); break;
    case ID_EDIT_COPY: m_pTextEdit->Copy(); break;
    case ID_EDIT_PASTE: m_pTextEdit->Paste(); break;
    case ID_EDIT_CLEAR: m_pTextEdit->Clear(); break;
    default: break;
  }
  return TRUE;
}
