// The LOB image control objects: the window's making and face, the stored
// file, and the double-click and right-click handling.
#include "runtime/VwLOBImage.h"

#include "formmodel/FormObjectCtrl.h"
#include "foundations/VyrColumn.h"
#include "res/orlund/resource.h"
#include "runtime/RunView.h"
#include "ui/DC.h"
#include "ui/FrameIds.h"
#include "ui/Menu.h"
#include "velmora/CorvelView.h"

namespace {
// Makes, paints and serves the LOB image control without knowing its window class: a registered
// factory builds the window, and the objects reach it through ILOBImageWnd. GetLOBWnd is the
// common gate, and its callers must cope with null while no window exists. The base class handles
// window creation, painting and saving of edited text; the derived one adds the descriptor and the
// stored file name, and answers the viewer's messages with an external application or a tools
// menu.
LOBImageWndFactory g_lobWndFactory = nullptr;
}  // namespace

// Must run before the first control is created, as CreateCtrl fails without a factory. The setting
// is shared by all controls, and a later call affects only windows made afterwards.
void SetLOBImageWndFactory(LOBImageWndFactory factory) { g_lobWndFactory = factory; }

namespace orlund {

IMPLEMENT_SERIAL(CLOBImageRt, CCorvelCtrl, 0)
IMPLEMENT_SERIAL(CVwLOBImageOb, CLOBImageRt, 0)

ILOBImageWnd* CLOBImageRt::GetLOBWnd() const {
  // A CWnd object without a window handle counts as no window, and the run-time checked cast gives
  // null for a window that does not implement the interface.
  CWnd* pWnd = GetCtrlWnd();
  return pWnd && pWnd->GetSafeHwnd() ? dynamic_cast<ILOBImageWnd*>(pWnd) : nullptr;
}

void CLOBImageRt::LoadFile(const CString& strPath) {
  if (ILOBImageWnd* pLob = GetLOBWnd()) {
    CString strFile = strPath;
    pLob->LoadFile(strFile);
  }
}

void CLOBImageRt::GetStatusText(CString& strText) const {
  if (ILOBImageWnd* pLob = GetLOBWnd()) pLob->GetFileType(strText);
  else strText.LoadString(IDS_LOB);
}

// TRUE means that no edit was lost, which includes having no window, showing something other than
// text, and text that was not modified. On FALSE, pMessage, which may be null, receives the string
// ID of the reason.
BOOL CLOBImageRt::SaveEditedText(LPCTSTR lpszPath, UINT* pMessage) {
  if (pMessage) *pMessage = 0;
  ILOBImageWnd* pLob = GetLOBWnd();
  if (!pLob || pLob->GetDisplayMode() != ILOBImageWnd::displayText) return TRUE;
  // The viewer answers FALSE both for an unedited text and for a write that
  // failed or was refused; only the last two lose the user's edit.
  CWnd* pEditor = pLob->GetEditorWnd();
  if (!pEditor || !pEditor->SendMessage(EM_GETMODIFY)) return TRUE;
  if (pLob->SaveText(lpszPath)) return TRUE;
  if (pMessage) *pMessage = pLob->GetSaveRefusal() ? pLob->GetSaveRefusal() : UINT(IDS_LOB_FILE_NOT_SAVED);
  return FALSE;
}

CString CLOBImageRt::GetBaseCode() const {
  CString strCode;
  if (!strCode.LoadString(IDS_LOB_IMAGE_CODE)) strCode = "LOBImageText";
  // Only the part before the first line break is parsed, so "Abc1\nMore" is cut to "Abc1". The
  // number ParseBaseCode returns is not used.
  int nNewLine = strCode.Find('\n');
  if (nNewLine >= 0) strCode = strCode.Left(nNewLine);
  CString strBase;
  int n = 0;
  ParseBaseCode(strCode, strBase, n);
  return strBase;
}

DWORD CLOBImageRt::GetRunStyle() { return ModifyStyle(WS_CHILD | WS_VISIBLE, m_dwStyle, m_dwStyle2); }

CWnd* CLOBImageRt::NewCtrl() { return g_lobWndFactory ? g_lobWndFactory(this) : nullptr; }

// Both style arguments are ignored in favour of GetRunStyle. The previous window is dropped first,
// so calling this again replaces it, and a failure leaves the object with no window.
BOOL CLOBImageRt::CreateCtrl(DWORD, DWORD) {
  delete m_pCtrlFont;
  m_pCtrlFont = nullptr;
  DeleteCtrl();
  auto* pView = DYNAMIC_DOWNCAST(CCorvelRunView, GetParentView());
  if (!pView || !pView->GetSafeHwnd()) return FALSE;
  CRect rect = GetDrawRect();
  CWnd* pWnd = NewCtrl();
  if (!pWnd) return FALSE;
  // The new window object belongs to this method until SetCtrlWnd below, so it has to be deleted
  // here when Create fails.
  if (!pWnd->Create(nullptr, nullptr, GetRunStyle(), rect, pView, pView->GetCtrlWndID(this))) {
    delete pWnd;
    return FALSE;
  }
  pWnd->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  // SWP_FRAMECHANGED makes Windows recalculate the frame; without it the client edge just added
  // might not take effect.
  pWnd->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  SetCtrlWnd(pWnd);
  // Has to follow SetCtrlWnd, because GetLOBWnd finds the window through it.
  if (ILOBImageWnd* pLob = GetLOBWnd()) pLob->SetRuntimeObject(this);
  return TRUE;
}

int CLOBImageRt::ToolEvent(int nEvent, CPoint point) {
  if (nEvent == 0) CreateRealCtrl();
  return CCorvelCtrl::ToolEvent(nEvent, point);
}

void CLOBImageRt::PaintCtrl(CDC* pDC) {
  if (!pDC) return;
  CRect rect = GetDrawRect();
  const CSize size = rect.Size();
  // Moves the origin so that the control's top left corner is (0, 0): in pixel units, with
  // rect.left at 100, x = 0 is painted at 100. This happens before SaveDC, so RestoreDC does not
  // undo it, and each exit below must also call SetWindowOrg.
  CPoint ptOldOrg = pDC->OffsetWindowOrg(-rect.left, -rect.top);
  pDC->SaveDC();
  pDC->IntersectClipRect(0, 0, size.cx, size.cy);
  ILOBImageWnd* pLob = GetLOBWnd();
  const int nMode = pLob ? pLob->GetDisplayMode() : ILOBImageWnd::displayEmpty;
  if (nMode == ILOBImageWnd::displayText && pLob->GetEditorWnd()) {
    // Shifts the editor's content two units right and down, clear of the sunken edge drawn later.
    pDC->OffsetWindowOrg(-2, -2);
    pLob->GetEditorWnd()->SendMessage(WM_PRINT, reinterpret_cast<WPARAM>(pDC->GetSafeHdc()), PRF_CLIENT);
    pDC->OffsetWindowOrg(2, 2);
  } else if (nMode == ILOBImageWnd::displayPicture) {
    // Through a bitmap of the part that is painted, however large the
    // control.
    CRect shown;
    // The bitmap covers only the clipped part: if 300 by 200 of a 2000 by 1500 control is visible,
    // it is 300 by 200.
    pDC->GetClipBox(&shown);
    if (shown.IntersectRect(&shown, CRect(0, 0, size.cx, size.cy))) {
      CDC mem;
      CBitmap bitmap;
      if (!mem.CreateCompatibleDC(pDC) || !bitmap.CreateCompatibleBitmap(pDC, shown.Width(), shown.Height())) {
        pDC->RestoreDC(-1);
        pDC->SetWindowOrg(ptOldOrg);
        return;
      }
      CBitmap* pOld = mem.SelectObject(&bitmap);
      // Lets the picture be drawn in control coordinates: with shown starting at (40, 30), that
      // point lands on the bitmap's (0, 0). The origin is reset before BitBlt, whose source
      // position is also subject to it.
      mem.SetViewportOrg(-shown.left, -shown.top);
      mem.FillSolidRect(0, 0, size.cx, size.cy, ::GetSysColor(COLOR_WINDOW));
      pLob->DrawPicture(&mem);
      mem.SetViewportOrg(0, 0);
      pDC->SetStretchBltMode(COLORONCOLOR);
      pDC->BitBlt(shown.left, shown.top, shown.Width(), shown.Height(), &mem, 0, 0, SRCCOPY);
      // The bitmap must be out of the DC before it is destroyed, since GDI does not delete a
      // selected bitmap.
      mem.SelectObject(pOld);
    }
  }
  // The frame comes last so that it lies over the content; the second edge repaints just the right
  // and bottom sides.
  CRect frame(0, 0, size.cx, size.cy);
  pDC->DrawEdge(&frame, EDGE_SUNKEN, BF_RECT);
  pDC->DrawEdge(&frame, EDGE_RAISED, BF_RIGHT | BF_BOTTOM);
  pDC->RestoreDC(-1);
  pDC->SetWindowOrg(ptOldOrg);
}

// ---- CVwLOBImageOb ----

CVwLOBImageOb::~CVwLOBImageOb() { delete m_pCtrl; }

void CVwLOBImageOb::ReloadFile() {
  if (m_strFileName.IsEmpty()) return;
  if (ILOBImageWnd* pLob = GetLOBWnd()) {
    CString strFile = m_strFileName;
    pLob->LoadFile(strFile);
  }
}

// -1 in either index means that the control is not bound to a column, and its content then stays.
void CVwLOBImageOb::ClearIfBound() {
  ILOBImageWnd* pLob = GetLOBWnd();
  if (!pLob || !m_pCtrl) return;
  const CColumnBinding& binding = m_pCtrl->GetRecord().m_binding;
  if (binding.nTableIndex != -1 && binding.nColumnIndex != -1) pLob->Clear();
}

void CVwLOBImageOb::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    // Loads into a new descriptor, so an archive exception leaves the current one in place.
    auto* pCtrl = new CLOBImageCtrl;
    try {
      pCtrl->Serialize(ar);
    } catch (...) {
      delete pCtrl;
      throw;
    }
    delete m_pCtrl;
    m_pCtrl = pCtrl;
  } else if (m_pCtrl) {
    m_pCtrl->Serialize(ar);
  } else {
    CLOBImageCtrl().Serialize(ar);  // the layout always holds a descriptor
  }
  // The descriptor, the LOB data with its file name and the library's part follow in this order
  // for both loading and storing; changing it would make existing archives unreadable.
  SerializeLOBImageData(ar, *this, m_strFileName);
  CCorvelCtrl::Serialize(ar);
}

CCorvelOb* CVwLOBImageOb::Duplicate() const {
  auto* p = static_cast<CVwLOBImageOb*>(GetRuntimeClass()->CreateObject());
  static_cast<CCorvelOb&>(*p) = *this;  // the library's part and the control's settings
  p->m_strFileName = m_strFileName;
  return p;
}

namespace {

// The text-tools menu: edit commands as the view allows them, formatting
// greyed for a read-only editor, checks from the editor's state.
void PrepareTextTools(CMenu& menu, IRunView* pView, ILOBImageWnd& lob) {
  // Pairs each menu command with the code CanEditCommand expects. Without a view all four are
  // greyed.
  const UINT edit[][2] = {{ID_EDIT_CUT, 1}, {ID_EDIT_COPY, 2}, {ID_EDIT_PASTE, 3}, {ID_EDIT_UNDO, 0}};
  for (const auto& e : edit)
    menu.EnableMenuItem(e[0], MF_BYCOMMAND | (pView && pView->CanEditCommand(e[1]) ? MF_ENABLED : MF_GRAYED));
  CWnd* pEditor = lob.GetEditorWnd();
  // The loop relies on the formatting IDs being consecutive from ID_TEXT_ALIGN_CENTER to
  // ID_TEXT_UNDERLINE.
  if (pEditor && (pEditor->GetStyle() & ES_READONLY))
    for (UINT id = ID_TEXT_ALIGN_CENTER; id <= ID_TEXT_UNDERLINE; ++id) menu.EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
  const UINT state = lob.GetEditorState();
  auto check = [&](UINT id, UINT bit) { menu.CheckMenuItem(id, MF_BYCOMMAND | ((state & bit) ? MF_CHECKED : MF_UNCHECKED)); };
  check(ID_TEXT_BOLD, ILOBImageWnd::textBold);
  check(ID_TEXT_ITALIC, ILOBImageWnd::textItalic);
  check(ID_TEXT_UNDERLINE, ILOBImageWnd::textUnderline);
  check(ID_TEXT_BULLET, ILOBImageWnd::textBullet);
  // Left is tested before right, and centre is what remains when neither bit is set.
  const UINT align = (state & ILOBImageWnd::textLeft)    ? ID_TEXT_ALIGN_LEFT
                     : (state & ILOBImageWnd::textRight) ? ID_TEXT_ALIGN_RIGHT
                                                         : ID_TEXT_ALIGN_CENTER;
  menu.CheckMenuRadioItem(ID_TEXT_ALIGN_CENTER, ID_TEXT_ALIGN_RIGHT, align, MF_BYCOMMAND);
}

}  // namespace

LRESULT CVwLOBImageOb::RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
  CLOBImageRt::RerouteWndMsg(message, wParam, lParam);
  CWnd* pWnd = GetCtrlWnd();
  ILOBImageWnd* pLob = GetLOBWnd();
  const CLOBImageAttributes* pAttr = m_pCtrl ? &m_pCtrl->GetRecord() : nullptr;
  IRunView* pView = RunViewOf(pWnd);
  switch (message) {
    case WM_USER + 131:
      if (pAttr && pAttr->m_bAllowExternalViewing && pView) {
        // Opening in an application needs a bound column with a nonzero LOB state, besides the
        // descriptor's permission.
        CVyrColumn* pColumn = pView->GetColumnByCtrlId(GetControlID());
        if (pColumn && pColumn->IsBound() && pColumn->GetLobState()) pColumn->EditLobInApplication(pView->GetColumnHost());
      }
      break;
    case WM_SETFOCUS:
      ScrollIntoViewOnFocus(*this, message);
      break;
    case WM_USER + 130: {
      if (!pAttr || !pAttr->m_bAllowMenuTools || !pLob) break;
      const int nMode = pLob->GetDisplayMode();
      // A picture has no tools menu; every mode other than picture and text, the empty one
      // included, gets the media menu.
      if (nMode == ILOBImageWnd::displayPicture) break;
      pWnd->SetFocus();
      CMenu menu;
      const BOOL bText = nMode == ILOBImageWnd::displayText;
      if (!menu.LoadMenu(bText ? IDR_LOB_TEXT_TOOLS : IDR_LOB_MEDIA_TOOLS)) break;
      CMenu* pPopup = menu.GetSubMenu(0);
      if (!pPopup) break;
      if (bText) PrepareTextTools(*pPopup, pView, *pLob);
      else pPopup->CheckMenuItem(ID_MCI_REPEAT, MF_BYCOMMAND | (pLob->GetMciRepeat() ? MF_CHECKED : MF_UNCHECKED));
      // The signed macros keep negative coordinates intact. The point is in client coordinates,
      // while TrackPopupMenu wants screen ones.
      CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      pWnd->ClientToScreen(&pt);
      // Text commands go to the view, media commands to the LOB window.
      CWnd* pTarget = bText ? pWnd->GetParent() : pWnd;
      pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, pTarget);
      menu.DestroyMenu();
      break;
    }
    default:
      break;
  }
  return 0;
}

}  // namespace orlund
