// The run view: object array, live controls, routing, painting, printing.
#include "velmora/CorvelView.h"

#include <strings.h>

#include <algorithm>
#include <climits>

#include "afx/AfxRes.h"
#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "ui/DC.h"
#include "ui/FrameWnd.h"
#include "ui/MsgCrackers.h"
#include "ui/PrintInfo.h"
#include "velmora/CorvelCode.h"
#include "velmora/CorvelDoc.h"
#include "velmora/Velmora.h"
#include "velmora/VelmoraRes.h"

IMPLEMENT_DYNCREATE(CCorvelRunView, CScrollView)
IMPLEMENT_DYNCREATE(CCorvelFmtView, CFreeHandView)

namespace {
// Posted to the run view after a control's notification: the objects'
// GUIEvent runs once the handler is done (and not at all when it closed
// the form).
constexpr UINT WM_CORVEL_GUIEVENT = WM_APP + 0x2C1;
constexpr UINT WM_CORVEL_REFUSALS = WM_APP + 0x2C2;
}  // namespace

BEGIN_MESSAGE_MAP(CCorvelRunView, CScrollView)
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_CTLCOLOR()
  ON_MESSAGE(WM_CORVEL_GUIEVENT, OnGUIEventPosted)
  ON_MESSAGE(WM_CORVEL_REFUSALS, OnRefusalsPosted)
END_MESSAGE_MAP()

CCorvelRunView::CCorvelRunView() { m_bEditMode = PlxIsDesignMode(); }

CCorvelRunView::~CCorvelRunView() {
  for (INT_PTR i = 0; i < m_obOwn.GetSize(); ++i) delete m_obOwn[i];
}

CCorvelDoc* CCorvelRunView::GetDocument() const { return DYNAMIC_DOWNCAST(CCorvelDoc, m_pDocument); }

CObArray& CCorvelRunView::GetObArray() {
  CCorvelDoc* pDoc = GetDocument();
  return pDoc ? pDoc->GetObArray() : m_obOwn;
}

CCorvelViewOb* CCorvelRunView::GetViewOb() const {
  CCorvelDoc* pDoc = GetDocument();
  return pDoc ? pDoc->GetViewOb() : nullptr;
}

CCorvelFrameOb* CCorvelRunView::GetFrameOb() const {
  CCorvelDoc* pDoc = GetDocument();
  return pDoc ? pDoc->GetFrameOb() : nullptr;
}

void CCorvelRunView::AttachOb(CCorvelOb* pOb) {
  pOb->SetParentView(this);
  pOb->SetZoom(m_nZoom);
  if (!m_bInitialized || !m_hWnd) return;
  if (CCorvelCtrl* pCtrl = DYNAMIC_DOWNCAST(CCorvelCtrl, pOb)) {
    pCtrl->CreateRealCtrl();
    // Many objects added in one go (a copy or paste of a large selection,
    // an undo) settle their windows now and then, as the form's own do
    // when it opens.
    if (pCtrl->GetCtrlWnd() && ++m_nWindowsAttached % 64 == 0) AfxSettleWindows();
  }
  pOb->Invalidate();
}

void CCorvelRunView::Add(CCorvelOb* pOb, BOOL bTop, CCorvelOb* pAfter) {
  if (!pOb) return;
  CObArray& obs = GetObArray();
  INT_PTR after = pAfter ? ObToIdx(pAfter) : -1;
  if (after >= 0) obs.InsertAt(after + 1, pOb);
  else if (bTop) obs.Add(pOb);
  else obs.InsertAt(0, pOb);
  AttachOb(pOb);
  if (m_bEditMode && GetDocument()) GetDocument()->SetModifiedFlag();
}

BOOL CCorvelRunView::DeleteObject(INT_PTR nIdx) {
  CObArray& obs = GetObArray();
  if (nIdx < 0 || nIdx >= obs.GetSize()) return FALSE;
  CCorvelOb* pOb = GetOb(nIdx);
  obs.RemoveAt(nIdx);
  OnObRemoved(pOb, nIdx);
  pOb->Invalidate();
  m_ids.erase(pOb);
  delete pOb;
  if (m_bEditMode && GetDocument()) GetDocument()->SetModifiedFlag();
  return TRUE;
}

void CCorvelRunView::SetEditMode(BOOL bEdit) {
  if (m_bEditMode == bEdit) return;
  m_bEditMode = bEdit;
  if (m_bInitialized) InitRunView();
}

void CCorvelRunView::OnDeleteContents() {
  m_ids.clear();
  m_refusalsTold.clear();
  if (m_hWnd) Invalidate();
}

INT_PTR CCorvelRunView::ObToIdx(const CCorvelOb* pOb) {
  CObArray& obs = GetObArray();
  for (INT_PTR i = 0; i < obs.GetSize(); ++i)
    if (obs[i] == pOb) return i;
  return -1;
}

// As the programs find a control a reference names: in any letter case.
CCorvelOb* CCorvelRunView::GetObByCode(LPCTSTR lpszCode) {
  const CString code = lpszCode ? lpszCode : "";
  for (INT_PTR i = 0; i < GetObCount(); ++i)
    if (IsSameCorvelCode(GetOb(i)->GetCode(), code)) return GetOb(i);
  return nullptr;
}

CCorvelOb* CCorvelRunView::CheckClick(CPoint pt, UINT nFlags) {
  for (INT_PTR i = GetObCount() - 1; i >= 0; --i) {
    CCorvelOb* pOb = GetOb(i);
    if (!(nFlags & 1) && !pOb->GetVisibleEx()) continue;
    if (pOb->HitTest(pt)) return pOb;
  }
  return nullptr;
}

BOOL CCorvelRunView::IsCtrlType(CWnd* pWnd, LPCTSTR lpszType) {
  if (!pWnd || !pWnd->GetSafeHwnd() || !lpszType) return FALSE;
  char name[64] = {};
  ::GetClassName(pWnd->GetSafeHwnd(), name, sizeof name);
  return strcasecmp(name, lpszType) == 0;
}

void CCorvelRunView::SetZoom(int nZoom) {
  m_nZoom = nZoom > 0 ? nZoom : 100;
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    CCorvelOb* pOb = GetOb(i);
    pOb->SetZoom(m_nZoom);
    // Moves the window and gives it the font at the new zoom.
    if (CCorvelCtrl* pCtrl = DYNAMIC_DOWNCAST(CCorvelCtrl, pOb); pCtrl && pCtrl->GetCtrlWnd()) {
      pCtrl->SetRect(pCtrl->GetRect());
      pCtrl->RefreshWndFont();
    }
  }
  UpdateScrollSizes();
  if (m_hWnd) Invalidate();
}

CPoint CCorvelRunView::ClientToDoc(CPoint pt) const {
  CPoint pos = m_hWnd ? GetScrollPosition() : CPoint(0, 0);
  return CPoint(MulDiv(pt.x + pos.x, 100, m_nZoom), MulDiv(pt.y + pos.y, 100, m_nZoom));
}

CRect CCorvelRunView::ClientToDoc(const CRect& r) const {
  CPoint tl = ClientToDoc(r.TopLeft()), br = ClientToDoc(r.BottomRight());
  return CRect(tl, br);
}

CPoint CCorvelRunView::DocToClient(CPoint pt) const {
  CPoint pos = m_hWnd ? GetScrollPosition() : CPoint(0, 0);
  return CPoint(MulDiv(pt.x, m_nZoom, 100) - pos.x, MulDiv(pt.y, m_nZoom, 100) - pos.y);
}

CRect CCorvelRunView::DocToClient(const CRect& r) const {
  CPoint tl = DocToClient(r.TopLeft()), br = DocToClient(r.BottomRight());
  return CRect(tl, br);
}

UINT CCorvelRunView::GetCtrlWndID(const CCorvelOb* pOb) {
  auto [it, added] = m_ids.try_emplace(pOb, m_nNextID);
  if (added) ++m_nNextID;
  return it->second;
}

CCorvelCtrl* CCorvelRunView::ObFromCtrlWnd(CWnd* pWnd) {
  // A combo's edit or a list's header is a window inside the control: the
  // nearest window up to the view that is an object's window tells.
  for (HWND h = pWnd ? pWnd->GetSafeHwnd() : nullptr; h && h != m_hWnd; h = ::GetParent(h))
    if (CCorvelCtrl* pCtrl = CCorvelCtrl::FromCtrlWnd(h)) return pCtrl->GetParentView() == this ? pCtrl : nullptr;
  return nullptr;
}

namespace {
CWnd* LiveCtrlWnd(CCorvelOb* pOb) {
  auto* pCtrl = DYNAMIC_DOWNCAST(CCorvelCtrl, pOb);
  CWnd* pWnd = pCtrl ? pCtrl->GetCtrlWnd() : nullptr;
  return pWnd && pWnd->GetSafeHwnd() ? pWnd : nullptr;
}
}  // namespace

void CCorvelRunView::StackCtrlWnd(CCorvelCtrl* pCtrl) {
  CWnd* pWnd = LiveCtrlWnd(pCtrl);
  if (m_bMakingWindows || !pWnd) return;
  const INT_PTR nIdx = ObToIdx(pCtrl);
  if (nIdx < 0) return;
  // Just under the window of the nearest object above that has one; on
  // top when none has (a null window to insert after is the top).
  for (INT_PTR i = nIdx + 1; i < GetObCount(); ++i)
    if (CWnd* pAbove = LiveCtrlWnd(GetOb(i))) {
      pWnd->SetWindowPos(pAbove, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      OnCtrlWndsStacked(TRUE);
      return;
    }
  pWnd->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  OnCtrlWndsStacked(TRUE);
}

void CCorvelRunView::StackCtrlWnds() {
  BOOL bAny = FALSE;
  for (INT_PTR i = 0; i < GetObCount(); ++i)
    if (CWnd* pWnd = LiveCtrlWnd(GetOb(i))) {
      pWnd->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      bAny = TRUE;
    }
  OnCtrlWndsStacked(bAny);
}

void CCorvelRunView::UpdateScrollSizes() {
  CCorvelViewOb* pViewOb = GetViewOb();
  CSize total(0, 0);
  if (pViewOb) total = CSize(MulDiv(pViewOb->m_nWidth, m_nZoom, 100), MulDiv(pViewOb->m_nHeight, m_nZoom, 100));
  SetScrollSizes(MM_TEXT, total);
}

void CCorvelRunView::InitRunView() {
  m_bInitialized = TRUE;
  // A form's controls may number thousands: their windows go in groups.
  if (m_hWnd) AfxGroupChildWindows(m_hWnd);
  UpdateScrollSizes();
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    CCorvelOb* pOb = GetOb(i);
    pOb->SetParentView(this);
    pOb->SetZoom(m_nZoom);
  }
  // A large form's windows settle now and then as they are made (every
  // object is in the view by then, should the view paint), or making them
  // takes time growing with the square of their number.
  int nWindows = 0;
  m_bMakingWindows = TRUE;
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    CCorvelCtrl* pCtrl = DYNAMIC_DOWNCAST(CCorvelCtrl, GetOb(i));
    if (!pCtrl) continue;
    pCtrl->CreateRealCtrl();
    if (pCtrl->GetCtrlWnd() && ++nWindows % 64 == 0) AfxSettleWindows();
  }
  m_bMakingWindows = FALSE;
  OnCtrlWndsStacked(nWindows > 0);
  for (INT_PTR i = 0; i < GetObCount(); ++i) GetOb(i)->GUIEvent(CCorvelOb::CORVEL_GUI_INIT);
  PreInitialize();
  if (m_hWnd) Invalidate();
  TellRefusals();
}

void CCorvelRunView::TellRefusals() {
  CString strList;
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    const CCorvelOb* pOb = GetOb(i);
    const CString strWhy = pOb->GetRefusal();
    if (strWhy.IsEmpty() || !m_refusalsTold.insert(pOb).second) continue;
    if (!strList.IsEmpty()) strList += "\n";
    strList += strWhy;
  }
  if (strList.IsEmpty()) return;
  CCorvelDoc* pDoc = GetDocument();
  CString strForm = pDoc ? pDoc->GetPathName() : CString();
  if (strForm.IsEmpty() && pDoc) strForm = pDoc->GetTitle();
  if (strForm.IsEmpty()) strForm.LoadString(AFX_IDS_UNTITLED);
  CString strText;
  AfxFormatString2(strText, IDS_CORVEL_REFUSED, strForm, strList);
  AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
}

void CCorvelRunView::OnInitialUpdate() {
  CScrollView::OnInitialUpdate();
  InitRunView();
}

void CCorvelRunView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
  // A document that loaded anew holds other objects: they lie on this view
  // and, once it runs, get windows.
  if (lHint == 0 && !pHint) {
    m_ids.clear();
    m_refusalsTold.clear();
    if (m_bInitialized) {
      InitRunView();
      return;
    }
    for (INT_PTR i = 0; i < GetObCount(); ++i) AttachOb(GetOb(i));
  }
  CScrollView::OnUpdate(pSender, lHint, pHint);
}

BOOL CCorvelRunView::ReassignFocus(INT_PTR nIdx, UINT) {
  if (nIdx >= 0 && nIdx < GetObCount()) {
    CCorvelCtrl* pCtrl = DYNAMIC_DOWNCAST(CCorvelCtrl, GetOb(nIdx));
    if (!pCtrl || !pCtrl->GetCtrlWnd()) return FALSE;
    pCtrl->GetCtrlWnd()->SetFocus();
    return TRUE;
  }
  if (CCorvelCtrl* pHas = ObFromCtrlWnd(CWnd::GetFocus()); pHas && pHas->GetCtrlWnd()->IsWindowEnabled()) return TRUE;
  CCorvelCtrl* pFirst = NextTabCtrl(nullptr, FALSE);
  if (!pFirst) return FALSE;
  pFirst->GetCtrlWnd()->SetFocus();
  return TRUE;
}

CCorvelCtrl* CCorvelRunView::NextTabCtrl(const CCorvelCtrl* pFrom, BOOL bPrevious) {
  INT_PTR n = GetObCount();
  if (n == 0) return nullptr;
  INT_PTR start = pFrom ? ObToIdx(pFrom) : (bPrevious ? 0 : n - 1);
  if (start < 0) start = bPrevious ? 0 : n - 1;
  for (INT_PTR step = 1; step <= n; ++step) {
    INT_PTR i = bPrevious ? (start - step + n) % n : (start + step) % n;
    CCorvelCtrl* pCtrl = DYNAMIC_DOWNCAST(CCorvelCtrl, GetOb(i));
    CWnd* pWnd = pCtrl ? pCtrl->GetCtrlWnd() : nullptr;
    if (!pWnd || !pWnd->GetSafeHwnd()) continue;
    DWORD style = pWnd->GetStyle();
    if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) return pCtrl;
  }
  return nullptr;
}

BOOL CCorvelRunView::PreTranslateMessage(MSG* pMsg) {
  if (!m_hWnd || !pMsg->hwnd || (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)))
    return CScrollView::PreTranslateMessage(pMsg);
  switch (pMsg->message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
      // The press is the view's before it is the control's.
      CPoint pt(pMsg->pt);
      ScreenToClient(&pt);
      CCorvelOb* pOb = CheckClick(ClientToDoc(pt), 0);
      if (!pOb) break;
      int button = (pMsg->message == WM_RBUTTONDOWN || pMsg->message == WM_RBUTTONDBLCLK)   ? 2
                   : (pMsg->message == WM_MBUTTONDOWN || pMsg->message == WM_MBUTTONDBLCLK) ? 3
                                                                                            : 1;
      if (DoMouseDown(pOb, button, UINT(pMsg->wParam), pt)) return TRUE;
      break;
    }
    case WM_KEYDOWN:
      // A control that takes Tab itself (a grid, a cell editor) keeps it.
      if (pMsg->wParam == VK_TAB && !(::GetKeyState(VK_CONTROL) & 0x8000) &&
          !(::SendMessage(pMsg->hwnd, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(pMsg)) &
            DLGC_WANTTAB)) {
        CCorvelCtrl* pFrom = ObFromCtrlWnd(CWnd::FromHandle(pMsg->hwnd));
        BOOL bPrev = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
        if (CCorvelCtrl* pTo = NextTabCtrl(pFrom, bPrev)) {
          pTo->GetCtrlWnd()->SetFocus();
          return TRUE;
        }
      }
      break;
    default:
      break;
  }
  return CScrollView::PreTranslateMessage(pMsg);
}

void CCorvelRunView::SendGUIEvent() {
  if (m_bGUIEventPosted || !m_hWnd) return;
  m_bGUIEventPosted = PostMessage(WM_CORVEL_GUIEVENT);
}

void CCorvelRunView::RefusalFound() {
  // Found while painting: told once the paint is over.
  if (m_bRefusalsPosted || !m_hWnd) return;
  m_bRefusalsPosted = PostMessage(WM_CORVEL_REFUSALS);
}

LRESULT CCorvelRunView::OnRefusalsPosted(WPARAM, LPARAM) {
  m_bRefusalsPosted = FALSE;
  TellRefusals();
  return 0;
}

LRESULT CCorvelRunView::OnGUIEventPosted(WPARAM, LPARAM) {
  m_bGUIEventPosted = FALSE;
  // A GUIEvent may add or delete objects: go by index.
  for (INT_PTR i = 0; i < GetObCount(); ++i) GetOb(i)->GUIEvent(CCorvelOb::CORVEL_GUI_CTRL);
  return 0;
}

BOOL CCorvelRunView::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (lParam) {
    if (CCorvelCtrl* pCtrl = ObFromCtrlWnd(CWnd::FromHandle(reinterpret_cast<HWND>(lParam)))) {
      pCtrl->CtrlEvent(WM_COMMAND, HIWORD(wParam));
      SendGUIEvent();
      return TRUE;
    }
  }
  return CScrollView::OnCommand(wParam, lParam);
}

BOOL CCorvelRunView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (hdr)
    if (CCorvelCtrl* pCtrl = ObFromCtrlWnd(CWnd::FromHandle(hdr->hwndFrom))) {
      pCtrl->CtrlEvent(WM_NOTIFY, int(hdr->code));
      SendGUIEvent();
    }
  return CScrollView::OnNotify(wParam, lParam, pResult);
}

void CCorvelRunView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
  if (bActivate && pActivateView == this) ReassignFocus(-1, 0);
}

void CCorvelRunView::OnSize(UINT nType, int cx, int cy) { CScrollView::OnSize(nType, cx, cy); }

BOOL CCorvelRunView::OnEraseBkgnd(CDC*) { return TRUE; }

HBRUSH CCorvelRunView::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH hbr = CScrollView::OnCtlColor(pDC, pWnd, nCtlColor);
  CCorvelCtrl* pCtrl = ObFromCtrlWnd(pWnd);
  if (!pCtrl) return hbr;
  COLORREF back = pCtrl->GetBkgndColor();
  pDC->SetTextColor(pCtrl->GetColor());
  pDC->SetBkColor(back);
  std::unique_ptr<CBrush>& brush = m_ctlBrushes[back];
  if (!brush) brush = std::make_unique<CBrush>(back);
  return *brush;
}

void CCorvelRunView::PaintObject(CCorvelOb* pOb, CDC* pDC) {
  if (CCorvelCtrl* pCtrl = DYNAMIC_DOWNCAST(CCorvelCtrl, pOb)) pCtrl->PaintCtrl(pDC);
  else pOb->Paint(pDC);
}

BOOL CCorvelRunView::PaintsInto(const CCorvelOb* pOb, const CRect& clip) {
  CRect where, both;
  where = pOb->GetPaintRect();
  return both.IntersectRect(&where, &clip);
}

void CCorvelRunView::OnDraw(CDC* pDC) {
  CRect clip;
  pDC->GetClipBox(&clip);
  CCorvelViewOb* pViewOb = GetViewOb();
  pDC->FillSolidRect(&clip, pViewOb ? pViewOb->m_crBkgnd : ::GetSysColor(COLOR_WINDOW));
  // Objects with a live window are covered by it; the rest paint their
  // faces, bottom first.
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    CCorvelOb* pOb = GetOb(i);
    if (!pOb->GetVisibleEx()) continue;
    CCorvelCtrl* pCtrl = DYNAMIC_DOWNCAST(CCorvelCtrl, pOb);
    if (pCtrl && pCtrl->GetCtrlWnd() && pCtrl->GetCtrlWnd()->GetSafeHwnd()) continue;
    if (pCtrl && !pCtrl->CanPaintCtrl()) continue;
    if (!PaintsInto(pOb, clip)) continue;
    PaintObject(pOb, pDC);
  }
}

BOOL CCorvelRunView::OnPreparePrinting(CPrintInfo* pInfo) { return pInfo != nullptr; }

void CCorvelRunView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  CScrollView::OnPrepareDC(pDC, pInfo);
  if (!pDC || !pDC->IsPrinting()) return;
  CClientDC screen(nullptr);
  pDC->SetMapMode(MM_ANISOTROPIC);
  pDC->SetWindowExt(screen.GetDeviceCaps(LOGPIXELSX), screen.GetDeviceCaps(LOGPIXELSY));
  pDC->SetViewportExt(pDC->GetDeviceCaps(LOGPIXELSX), pDC->GetDeviceCaps(LOGPIXELSY));
}

void CCorvelRunView::OnPrint(CDC* pDC, CPrintInfo*) {
  // Faces at 100 percent: the printer's page is laid out in document units.
  CRect clip;
  pDC->GetClipBox(&clip);
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    CCorvelOb* pOb = GetOb(i);
    if (!pOb->GetVisibleEx()) continue;
    int zoom = pOb->GetZoom();
    pOb->SetZoom(100);
    if (PaintsInto(pOb, clip)) PaintObject(pOb, pDC);
    pOb->SetZoom(zoom);
  }
}

BOOL CCorvelRunView::PreparePagedPrinting(CPrintInfo* pInfo) {
  // The pages on the sheet printing goes to as things stand (the
  // application's printer, or else a PDF file's sheet), so that the print
  // box offers all of them; OnBeginPrinting counts them again on the sheet
  // chosen.
  CDC sheet;
  CWinApp* pApp = AfxGetApp();
  if (!pApp || !pApp->CreatePrinterDC(sheet)) {
    sheet.Attach(AfxCreatePreviewDC(nullptr, pApp ? AfxDefaultPrinterPage(pApp->m_nPrinterOrientation,
                                                                          pApp->m_nPrinterPaper)
                                                  : AfxDefaultPrinterPage()));
    sheet.m_bPrinting = TRUE;
  }
  pInfo->SetMaxPage(UINT(std::min<size_t>(PagesFor(&sheet).sheets.size(), 0xFFFE)));
  sheet.DeleteDC();
  if (pInfo->m_bPreview) {
    if (CFrameWnd* pFrame = GetParentFrame()) {
      m_wpPreview.length = sizeof m_wpPreview;
      pFrame->GetWindowPlacement(&m_wpPreview);
      pFrame->ShowWindow(SW_SHOWMAXIMIZED);
    }
  }
  return DoPreparePrinting(pInfo);
}

namespace {

// Cuts a run of objects' extents (lo, hi) along one direction into pages of
// nPage units: an object goes on the page its hi falls within; each page
// spans at most nBand units of such ends, starts nMargin above the first
// (but the first page), and starts higher for an object reaching up across
// its start, as long as the page still holds what ends on it. Pages go on
// while they start before nLast (or at it, when bAtLast).
std::vector<CCorvelRunView::PrintSpan> CutIntoPages(const std::vector<std::pair<int, int>>& extents, int nPage,
                                                    int nBand, int nMargin, int nLast, bool bAtLast) {
  std::vector<CCorvelRunView::PrintSpan> spans;
  nPage = std::max(nPage, 2);
  nMargin = std::clamp(nMargin, 0, nPage / 4);
  nBand = std::clamp(nBand, 1, nPage - nMargin);
  long long nStart = 0;
  do {
    const long long m = spans.empty() ? 0 : nMargin;
    long long nEnd = nStart + nBand;
    // An object taller than half a page does not push the page up further:
    // the page must still reach past its start.
    const long long nHighest = nStart - nPage / 2;
    long long nTop = nStart - m;
    for (;;) {
      nTop = nStart - m;
      for (const auto& [lo, hi] : extents)
        if (hi > nStart && hi <= nEnd) nTop = std::min<long long>(nTop, lo - m);
      nTop = std::max(nTop, nHighest);
      if (nEnd - nTop <= nPage) break;
      // What would fall off the sheet's end goes on to the next page.
      nEnd = nTop + nPage;
    }
    spans.push_back({int(nTop), int(std::min<long long>(nEnd, INT_MAX))});
    nStart = nEnd;
  } while (nStart < nLast || (bAtLast && nStart == nLast));
  return spans;
}

// The span an object's far edge nEnd falls on: the first whose end is at
// or past it (the last for an end past them all).
size_t SpanOfEnd(const std::vector<CCorvelRunView::PrintSpan>& spans, int nEnd) {
  const auto it = std::lower_bound(spans.begin(), spans.end(), nEnd,
                                   [](const CCorvelRunView::PrintSpan& span, int n) { return span.to < n; });
  return size_t(std::min(it - spans.begin(), std::ptrdiff_t(spans.size()) - 1));
}

// Whether an object over lo..hi prints on span i of pages nPage long: on
// the span of its far edge, and on those before it that show a part of it
// which that span's page leaves out.
bool PrintsOnSpan(const std::vector<CCorvelRunView::PrintSpan>& spans, int nPage, size_t i, int lo, int hi) {
  const size_t own = SpanOfEnd(spans, hi);
  if (i == own) return true;
  if (i > own) return false;
  const long long nFrom = std::max<long long>(lo, spans[i].origin);
  const long long nTo = std::min<long long>(spans[own].origin, (long long)spans[i].origin + nPage);
  return nFrom < nTo;
}

}  // namespace

CCorvelRunView::PrintPages CCorvelRunView::PagesFor(CDC* pDC) {
  // The printable area in document units, a unit a pixel of the screen.
  CClientDC screen(nullptr);
  const int nScreenX = std::max(screen.GetDeviceCaps(LOGPIXELSX), 1);
  const int nScreenY = std::max(screen.GetDeviceCaps(LOGPIXELSY), 1);
  const int nWide = MulDiv(pDC->GetDeviceCaps(HORZRES), nScreenX, std::max(pDC->GetDeviceCaps(LOGPIXELSX), 1));
  const int nHigh = MulDiv(pDC->GetDeviceCaps(VERTRES), nScreenY, std::max(pDC->GetDeviceCaps(LOGPIXELSY), 1));
  std::vector<std::pair<int, int>> across, down;
  CCorvelViewOb* pViewOb = GetViewOb();
  int nRight = 1, nBottom = pViewOb ? pViewOb->m_nHeight : 0;
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    CCorvelOb* pOb = GetOb(i);
    if (!PrintsObject(pOb)) continue;
    CRect rc = pOb->GetRect();
    rc.NormalizeRect();
    across.emplace_back(rc.left, rc.right);
    down.emplace_back(rc.top, rc.bottom);
    nRight = std::max(nRight, int(rc.right));
    nBottom = std::max(nBottom, int(rc.bottom));
  }
  PrintPages pages;
  // Down, as many bands as the form's height makes and one more.
  pages.rows = CutIntoPages(down, nHigh, kPrintBand, kPrintTopMargin, nBottom, true);
  pages.columns = CutIntoPages(across, nWide, nWide, kPrintTopMargin, nRight, false);
  pages.nWide = nWide;
  pages.nHigh = nHigh;
  std::set<std::pair<size_t, size_t>> held;
  for (size_t i = 0; i < down.size(); ++i)
    for (size_t r = 0; r <= SpanOfEnd(pages.rows, down[i].second); ++r)
      for (size_t c = 0; c <= SpanOfEnd(pages.columns, across[i].second); ++c)
        if (PrintsOnSpan(pages.rows, nHigh, r, down[i].first, down[i].second) &&
            PrintsOnSpan(pages.columns, nWide, c, across[i].first, across[i].second))
          held.emplace(r, c);
  for (size_t r = 0; r < pages.rows.size(); ++r)
    for (size_t c = 0; c < pages.columns.size(); ++c)
      if (c == 0 || held.count({r, c})) pages.sheets.emplace_back(r, c);
  return pages;
}

void CCorvelRunView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
  CScrollView::OnBeginPrinting(pDC, pInfo);
  if (!pDC || !pInfo) return;
  const PrintPages pages = PagesFor(pDC);
  pInfo->SetMaxPage(UINT(std::min<size_t>(pages.sheets.size(), 0xFFFE)));
}

void CCorvelRunView::PrintBand(CDC* pDC, CPrintInfo* pInfo) {
  const PrintPages pages = PagesFor(pDC);
  if (pInfo->m_nCurPage < 1 || pInfo->m_nCurPage > pages.sheets.size()) return;
  const auto [nRow, nColumn] = pages.sheets[pInfo->m_nCurPage - 1];
  const PrintSpan& row = pages.rows[nRow];
  const PrintSpan& column = pages.columns[nColumn];
  // The page moves under the objects rather than the objects across the
  // page: nothing of the form, live control windows included, moves while
  // it prints.
  pDC->OffsetWindowOrg(column.origin, row.origin);
  // What the page (or the part of it a preview shows) takes.
  CRect clip;
  pDC->GetClipBox(&clip);
  // Bottom first, as the form shows them: a frame or rectangle drawn round
  // controls must not cover them on paper.
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    CCorvelOb* pOb = GetOb(i);
    if (!PrintsObject(pOb)) continue;
    CRect rc = pOb->GetRect();
    rc.NormalizeRect();
    if (!PrintsOnSpan(pages.rows, pages.nHigh, nRow, rc.top, rc.bottom) ||
        !PrintsOnSpan(pages.columns, pages.nWide, nColumn, rc.left, rc.right))
      continue;
    const int nZoom = pOb->GetZoom();
    pOb->SetZoom(100);
    if (PaintsInto(pOb, clip)) PaintObject(pOb, pDC);
    pOb->SetZoom(nZoom);
  }
  pDC->OffsetWindowOrg(-column.origin, -row.origin);
}

void CCorvelRunView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) {
  CScrollView::OnEndPrintPreview(pDC, pInfo, point, pView);
  // The frame goes back to where it was before the preview maximised it.
  if (m_wpPreview.length) {
    if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SetWindowPlacement(&m_wpPreview);
    m_wpPreview = WINDOWPLACEMENT{};
  }
}
