// CPreviewView: renders the printed view's pages into images through a DC
// that answers as the printer, and lays them out under its button strip.
#include "ui/PreviewView.h"

#include <QPainter>

#include <algorithm>

#include "ui/ControlBar.h"
#include "ui/FrameWnd.h"
#include "ui/MsgCrackers.h"
#include "ui/PrintDialog.h"
#include "ui/PrintInfo.h"
#include "ui/WndState.h"

// Shows another view's pages by having that view print them into images. Painting takes its
// geometry from GetLayout, as the scroll bars do, and calls RenderPage for the visible part of
// each page. The paging and zoom handlers change the state and then go through UpdateControls,
// which refreshes buttons, scroll ranges and status text. HasPage and RenderPage borrow the one
// CPrintInfo and put its current page back. Commands not handled here go on to the original view.
IMPLEMENT_DYNCREATE(CPreviewView, CView)

BEGIN_MESSAGE_MAP(CPreviewView, CView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_COMMAND(AFX_ID_PREVIEW_CLOSE, OnPreviewClose)
  ON_COMMAND(AFX_ID_PREVIEW_PRINT, OnPreviewPrint)
  ON_COMMAND(AFX_ID_PREVIEW_NEXT, OnNextPage)
  ON_COMMAND(AFX_ID_PREVIEW_PREV, OnPrevPage)
  ON_COMMAND(AFX_ID_PREVIEW_NUMPAGE, OnNumPageChange)
  ON_COMMAND(AFX_ID_PREVIEW_ZOOMIN, OnZoomIn)
  ON_COMMAND(AFX_ID_PREVIEW_ZOOMOUT, OnZoomOut)
  // A preview of the preview would hide the one shown.
  ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdatePrintPreview)
END_MESSAGE_MAP()

namespace {
const int kStrip = 30;   // height of the button strip
const int kMargin = 8;   // grey space around the pages
// Each step doubles the scale, so step 2 shows the sheet at four times its fitted size.
const int kMaxZoom = 2;
struct ButtonSpec { UINT id; const char* text; };
// The order matters: UpdateControls reaches the buttons by their index here, 1 for next to 5 for
// zoom out.
const ButtonSpec kButtons[] = {
    {AFX_ID_PREVIEW_PRINT, "列印(&P)..."},   {AFX_ID_PREVIEW_NEXT, "下一頁(&N)"},
    {AFX_ID_PREVIEW_PREV, "上一頁(&V)"},     {AFX_ID_PREVIEW_NUMPAGE, "兩頁(&T)"},
    {AFX_ID_PREVIEW_ZOOMIN, "放大(&I)"},     {AFX_ID_PREVIEW_ZOOMOUT, "縮小(&O)"},
    {AFX_ID_PREVIEW_CLOSE, "關閉(&C)"},
};
}  // namespace

CPreviewView::~CPreviewView() {
  if (m_pPreviewDC) {
    // The printer's DC belongs to the print dialog; a default page's is ours.
    if (m_ownsPreviewHdc) m_pPreviewDC->DeleteDC();
    else m_pPreviewDC->Detach();
    delete m_pPreviewDC;
  }
  delete m_pPreviewInfo;
}

int CPreviewView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CView::OnCreate(lpcs) == -1) return -1;
  int x = 4;
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    m_buttons[i].Create(kButtons[i].text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(x, 3, x + 84, kStrip - 3), this,
                        kButtons[i].id);
    // 84 pixels of button and a gap of 4: they start at 4, 92, 180 and so on.
    x += 88;
  }
  return 0;
}

void CPreviewView::OnSize(UINT, int, int) {
  UpdateScrollBars();
  Invalidate(TRUE);
}

// Works from the client area, sheet size, page count and zoom, and leaves the scroll position to
// the caller. m_nPages divides here and must not be 0. Two pages in an area 1000 wide get columns
// of (1000 - 8) / 2 = 496.
CPreviewView::Layout CPreviewView::GetLayout() const {
  Layout l;
  l.area = PageArea();
  l.shown = m_nPages;
  // Fit the sheet into a column of the area, then zoom.
  l.column = std::max(1, (int(l.area.Width()) - int(m_nPages - 1) * kMargin) / int(m_nPages));
  // The smaller of the two ratios, so that the unzoomed sheet fits both ways.
  double fit = std::min(double(l.column) / std::max(m_page.paperWidth, 1),
                        double(std::max<LONG>(l.area.Height(), 1)) / std::max(m_page.paperHeight, 1));
  double scale = fit * (1 << m_nZoomState);
  l.pageSize = CSize(std::max(int(m_page.paperWidth * scale), 1), std::max(int(m_page.paperHeight * scale), 1));
  // A zoomed page may outgrow its column, which then widens so that two pages don't overlap. A
  // page fitted to 496 is 992 wide after one step, and two of them take 2 * 992 + 8 = 1992.
  l.column = std::max(l.column, int(l.pageSize.cx));
  l.content = CSize(int(m_nPages) * l.column + int(m_nPages - 1) * kMargin, l.pageSize.cy);
  return l;
}

void CPreviewView::UpdateScrollBars() {
  // Zoomed pages outgrow the view: scroll them under the button strip.
  for (int pass = 0; pass < 2; ++pass) {
    // Read again in each pass: a scroll bar shown or hidden by the first pass changes the client
    // area, and with it the layout.
    Layout l = GetLayout();
    for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
      int total = bar == SB_HORZ ? l.content.cx : l.content.cy;
      int room = std::max<int>(bar == SB_HORZ ? l.area.Width() : l.area.Height(), 1);
      SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
      if (m_nZoomState > 0 && total > room) {
        // A content of 1992 in a room of 1000 gives a range of 0 to 1991 and a last position of
        // 992. When all fits, or without zoom, the range stays empty and the position goes back to
        // 0.
        si.nMax = total - 1;
        si.nPage = UINT(room);
        si.nPos = std::clamp(GetScrollPos(bar), 0, total - room);
      }
      SetScrollInfo(bar, &si, TRUE);
    }
  }
}

void CPreviewView::Scroll(int nBar, UINT nSBCode, UINT nPos) {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  // An empty range means there is nothing to scroll in this direction.
  if (!GetScrollInfo(nBar, &si) || si.nMax <= 0) return;
  int page = std::max<int>(int(si.nPage), 1), cur = si.nPos, to = cur;
  switch (nSBCode) {
    case SB_LINEUP: to = cur - page / 10; break;
    case SB_LINEDOWN: to = cur + page / 10; break;
    case SB_PAGEUP: to = cur - page; break;
    case SB_PAGEDOWN: to = cur + page; break;
    case SB_TOP: to = 0; break;
    case SB_BOTTOM: to = si.nMax; break;
    case SB_THUMBTRACK: case SB_THUMBPOSITION: to = int(nPos); break;
    default: return;
  }
  // The last position leaves a full page in view: 1991 - 1000 + 1 = 992. This also cuts down
  // SB_BOTTOM, which asks for the end of the range.
  to = std::clamp(to, 0, std::max(si.nMax - page + 1, 0));
  if (to == cur) return;
  SetScrollPos(nBar, to, TRUE);
  Invalidate(TRUE);
}

void CPreviewView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) { Scroll(SB_HORZ, nSBCode, nPos); }
void CPreviewView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) { Scroll(SB_VERT, nSBCode, nPos); }

CRect CPreviewView::PageArea() const {
  CRect rc;
  GetClientRect(&rc);
  rc.top = std::min<LONG>(rc.bottom, kStrip);
  // In a very small window this can leave a width or height of zero or less; GetLayout keeps its
  // sizes at 1 or more, and OnDraw stops early.
  rc.DeflateRect(kMargin, kMargin);
  return rc;
}

// A known last page is answered from the range alone. With 0xFFFF as the maximum, the view's
// OnPrepareDC runs on a DC without a painter and answers through m_bContinuePrinting, so it may be
// called for pages that are never drawn.
BOOL CPreviewView::HasPage(UINT nPage) {
  if (!m_pPreviewInfo || nPage < m_pPreviewInfo->GetMinPage() || nPage > m_pPreviewInfo->GetMaxPage()) return FALSE;
  if (m_pPreviewInfo->GetMaxPage() != 0xFFFF) return TRUE;
  // A document of unknown length ends where the view stops printing.
  UINT saved = m_pPreviewInfo->m_nCurPage;
  m_pPreviewInfo->m_nCurPage = nPage;
  m_pPreviewInfo->m_bContinuePrinting = TRUE;
  HDC h = AfxCreatePreviewDC(nullptr, m_page);
  CDC dc;
  dc.Attach(h);
  dc.m_bPrinting = TRUE;
  m_pPrintView->OnPrepareDC(&dc, m_pPreviewInfo);
  BOOL more = m_pPreviewInfo->m_bContinuePrinting;
  dc.DeleteDC();
  m_pPreviewInfo->m_nCurPage = saved;
  // Set back so that a refusal for this page does not linger in the shared info.
  m_pPreviewInfo->m_bContinuePrinting = TRUE;
  return more;
}

// The height in pixels of a page scaled to widthPx pixels wide.
int CPreviewView::PageHeightPx(int widthPx) const {
  const double scale = double(std::max(widthPx, 1)) / std::max(m_page.paperWidth, 1);
  // OnDraw and RenderPage both take the height from here, so that shadow, clipping and image share
  // one rounding. A sheet of 2100 by 2970 at 700 wide is 990 high.
  return std::max(int(m_page.paperHeight * scale + 0.5), 1);
}

// Draws one page at widthPx pixels wide and returns only the part asked for, in page pixels. A
// null part means the whole page; a part beside the page gives a null image.
QImage CPreviewView::RenderPage(UINT nPage, int widthPx, const QRect& part) {
  widthPx = std::max(widthPx, 1);
  double scale = double(widthPx) / std::max(m_page.paperWidth, 1);
  // A zoomed page is far larger than the window: only the part that shows
  // is drawn, and only the objects on it.
  const QRect whole(0, 0, widthPx, PageHeightPx(widthPx));
  const QRect drawn = part.isNull() ? whole : part & whole;
  if (drawn.isEmpty()) return QImage();
  QImage image(drawn.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // The painter applies the latest transform first: a device point moves by the offsets onto the
  // sheet, is scaled to page pixels, and then shifts so that the part's corner is the image's
  // (0,0).
  painter.translate(-drawn.topLeft());
  painter.scale(scale, scale);
  // Device (0,0) is the printable area's corner on the sheet.
  painter.translate(m_page.offsetX, m_page.offsetY);
  // What falls into the margins shows, as it does on the sheet printed.
  painter.setClipRect(QRect(-m_page.offsetX, -m_page.offsetY, m_page.paperWidth, m_page.paperHeight));
  CDC dc;
  dc.Attach(AfxCreatePreviewDC(&painter, m_page));
  dc.m_bPrinting = TRUE;
  CPrintInfo& info = *m_pPreviewInfo;
  UINT saved = info.m_nCurPage;
  info.m_nCurPage = nPage;
  info.m_bContinuePrinting = TRUE;
  m_pPrintView->OnPrepareDC(&dc, &info);
  info.m_rectDraw.SetRect(0, 0, m_page.width, m_page.height);
  // Must follow OnPrepareDC, which may set the mapping mode that this conversion uses.
  dc.DPtoLP(&info.m_rectDraw);
  m_pPrintView->OnPrint(&dc, &info);
  // The DC draws through the painter, so it goes before the painter ends.
  dc.DeleteDC();
  info.m_nCurPage = saved;
  info.m_bContinuePrinting = TRUE;
  painter.end();
  return image;
}

void CPreviewView::OnDraw(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, ::GetSysColor(COLOR_APPWORKSPACE));
  if (!m_pPrintView || !m_pPreviewInfo) return;
  Layout l = GetLayout();
  if (l.area.Width() <= 0 || l.area.Height() <= 0) return;
  UINT shown = m_nPages;
  // Past the last page only one sheet is drawn. The layout still has two columns, so it stays in
  // the left one.
  if (shown == 2 && !HasPage(m_nCurrentPage + 1)) shown = 1;
  CPoint scroll(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
  // Keeps scrolled pages off the button strip and the margins.
  pDC->IntersectClipRect(&l.area);
  CRect clip;
  pDC->GetClipBox(&clip);
  const int widthPx = std::max(int(l.pageSize.cx), 1), heightPx = PageHeightPx(widthPx);
  for (UINT i = 0; i < shown; ++i) {
    // Each page is centred in its column, then moved by the scroll position.
    int x = l.area.left + int(i) * (l.column + kMargin) + (l.column - widthPx) / 2 - scroll.x;
    int y = l.area.top - scroll.y;
    pDC->FillSolidRect(x + 3, y + 3, widthPx, heightPx, RGB(64, 64, 64));  // shadow
    // The area to repaint, in the page's own pixels: with the page at x = -200 and the clip
    // starting at 8, the part starts at 208.
    const QRect part =
        QRect(clip.left, clip.top, clip.Width(), clip.Height()).translated(-x, -y) & QRect(0, 0, widthPx, heightPx);
    if (part.isEmpty()) continue;
    const QImage page = RenderPage(m_nCurrentPage + i, widthPx, part);
    if (!page.isNull()) AfxDrawImage(pDC->GetSafeHdc(), x + part.left(), y + part.top(), page);
  }
}

void CPreviewView::UpdateControls() {
  if (!m_pPreviewInfo) return;
  UINT last = m_nCurrentPage + m_nPages - 1;
  // Asks for the page after the last one shown: with pages 3 and 4 on view, page 5 must exist.
  m_buttons[1].EnableWindow(HasPage(last + 1));
  m_buttons[2].EnableWindow(m_nCurrentPage > m_pPreviewInfo->GetMinPage());
  // The label names the mode a click would switch to, not the present one.
  m_buttons[3].SetWindowText(m_nPages == 1 ? "兩頁(&T)" : "單頁(&O)");
  m_buttons[4].EnableWindow(m_nZoomState < kMaxZoom);
  m_buttons[5].EnableWindow(m_nZoomState > 0);
  UpdateScrollBars();
  // The page description goes to the status bar.
  CString desc = m_pPreviewInfo->m_strPageDesc;
  // The text before the newline is the format for one page, the text after it the one for two, as
  // in "Page %u\nPages %u-%u". Without a newline both cases use the same text, and what follows a
  // second newline is dropped.
  int cut = desc.Find('\n');
  CString one = cut < 0 ? desc : desc.Left(cut);
  CString two = cut < 0 ? desc : desc.Mid(cut + 1);
  if (int end = two.Find('\n'); end >= 0) two = two.Left(end);
  CString text;
  if (m_nPages == 2 && HasPage(m_nCurrentPage + 1)) text.Format(two, m_nCurrentPage, m_nCurrentPage + 1);
  else text.Format(one, m_nCurrentPage);
  if (m_pFrame) m_pFrame->SetMessageText(text);
}

// Steps back from a page that does not exist to the nearest one that does: page 5 of a three-page
// document becomes 3. The first page is taken without asking.
void CPreviewView::SetCurrentPage(UINT nPage, BOOL) {
  if (!m_pPreviewInfo) return;
  nPage = std::max(nPage, m_pPreviewInfo->GetMinPage());
  while (nPage > m_pPreviewInfo->GetMinPage() && !HasPage(nPage)) --nPage;
  m_nCurrentPage = nPage;
  m_pPreviewInfo->m_nCurPage = nPage;
  UpdateControls();
  Invalidate(TRUE);
}

void CPreviewView::OnNextPage() {
  if (HasPage(m_nCurrentPage + 1)) SetCurrentPage(m_nCurrentPage + 1, TRUE);
}
void CPreviewView::OnPrevPage() {
  if (m_nCurrentPage > m_pPreviewInfo->GetMinPage()) SetCurrentPage(m_nCurrentPage - 1, TRUE);
}
void CPreviewView::OnNumPageChange() {
  m_nPages = m_nPages == 1 ? 2 : 1;
  m_pPreviewInfo->m_nNumPreviewPages = m_nPages;
  // Setting the same page again refreshes the buttons, scroll bars and status text for the new
  // page count.
  SetCurrentPage(m_nCurrentPage, TRUE);
}
void CPreviewView::OnZoomIn() {
  if (m_nZoomState < kMaxZoom) ++m_nZoomState;
  UpdateControls();
  Invalidate(TRUE);
}
void CPreviewView::OnZoomOut() {
  if (m_nZoomState > 0) --m_nZoomState;
  // Setting the ranges again also pulls the scroll positions back within the smaller pages.
  UpdateControls();
  Invalidate(TRUE);
}

// The original view ends the preview and is handed this one to take down, so callers must not
// touch members afterwards.
void CPreviewView::OnPreviewClose() {
  CView* view = m_pOrigView;
  view->OnEndPrintPreview(m_pPreviewDC, m_pPreviewInfo, CPoint(0, 0), this);
}

void CPreviewView::OnPreviewPrint() {
  // Copied first, since the member is gone once the preview has closed.
  CFrameWnd* frame = m_pFrame;
  OnPreviewClose();  // destroys this view
  if (frame) frame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
}

BOOL CPreviewView::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
    OnPreviewClose();
    // Returns at once, as the base class can no longer be called on this object.
    return TRUE;
  }
  // The button strip answers its mnemonics (Alt+C closes) as a dialog's
  // buttons do, wherever in the frame the focus is.
  if (pMsg->message == WM_SYSKEYDOWN) {
    // A copy is redirected to this window, so that the message reaches the base class unchanged
    // when no button takes it.
    MSG own = *pMsg;
    own.hwnd = m_hWnd;
    if (::IsDialogMessageA(m_hWnd, &own)) return TRUE;
  }
  return CView::PreTranslateMessage(pMsg);
}

void CPreviewView::OnUpdatePrintPreview(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

BOOL CPreviewView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // Not CView's: that would hand the command to the document directly,
  // past the handlers of the view the form shows in.
  CView* view = m_hOrigView ? dynamic_cast<CView*>(CWnd::FromHandlePermanent(m_hOrigView)) : nullptr;
  // The stored handle must still map to the very object remembered; m_pOrigView is only compared
  // until then, so a view destroyed in the meantime is not called.
  return view && view == m_pOrigView && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CPreviewView* CPreviewView::OfFrame(const CWnd* pFrame) {
  if (!pFrame || !pFrame->m_hWnd) return nullptr;
  // The preview takes the first pane's id; the view it hides gives it up.
  return dynamic_cast<CPreviewView*>(CWnd::FromHandlePermanent(::GetDlgItem(pFrame->m_hWnd, AFX_IDW_PANE_FIRST)));
}

void CPreviewView::EndPreviewMode() {
  // DestroyWindow deletes this object, so what is needed after it is copied to locals here.
  CFrameWnd* frame = m_pFrame;
  CView* orig = m_pOrigView;
  for (CControlBar* bar : m_hiddenBars)
    if (frame) frame->ShowControlBar(bar, TRUE, FALSE);
  m_hiddenBars.clear();
  // The frame lets go of its active view before that window is destroyed.
  if (frame) frame->SetActiveView(nullptr, FALSE);
  SetDlgCtrlID(AFX_IDW_PANE_LAST);
  DestroyWindow();  // deletes this
  if (orig) {
    orig->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
    orig->ShowWindow(SW_SHOW);
  }
  if (frame) {
    frame->SetActiveView(orig);
    frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    // Comes last, when the bars and the original view are back and can be laid out together.
    frame->RecalcLayout();
  }
}
