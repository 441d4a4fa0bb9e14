// CVyrView: the scroll extent, anchors in preview, the grid and guides,
// scrolling a control into view, colours, grid and zoom.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "afx/CmdTarget.h"
#include "afx/WinApp.h"
#include "commonui/FormAnchors.h"
#include "formmodel/VyrDoc.h"
#include "ui/DC.h"
#include "velmora/FormatBar.h"
#include "velmora/VelmoraRes.h"
#include "vyrapp/VyrView.h"

namespace {
// Hands back a normalized copy, left <= right and top <= bottom, so callers can take right and
// bottom as the far edges even when an object was dragged out backwards.
CRect ExtentNormalRect(CRect r) {
  r.NormalizeRect();
  return r;
}
// Steps a child's scrolling takes at most (a parent that keeps moving it
// would otherwise never let go).
constexpr int kMaxScrollSteps = 100000;
}  // namespace

// ---- extent and anchors ----

void CVyrView::SyncExtent() {
  // The cached extent is read from the view object only when that object changes. While it stays
  // the same the early return keeps the cached size, so growth made by OnSize is not overwritten
  // by the stored width and height.
  CCorvelViewOb* pViewOb = GetViewOb();
  if (pViewOb == m_pExtentOb) return;
  m_pExtentOb = pViewOb;
  m_sizeExtent = pViewOb ? CSize(pViewOb->m_nWidth, pViewOb->m_nHeight) : CSize(0, 0);
  m_bExtentFromContent = pViewOb && pViewOb->m_bScroll;
}

CSize CVyrView::GetExtent() {
  SyncExtent();
  return m_sizeExtent;
}

BOOL CVyrView::IsExtentFromContent() {
  SyncExtent();
  return m_bExtentFromContent;
}

// The extent is kept unzoomed and scaled only here: a width of 400 at zoom 150 gives a scroll
// width of 600. Whatever changes the extent or the zoom has to call this afterwards.
void CVyrView::SetExtentScrollSizes() {
  SyncExtent();
  if (m_hWnd && GetViewOb())
    SetScrollSizes(MM_TEXT, CSize(MulDiv(m_sizeExtent.cx, GetZoom(), 100), MulDiv(m_sizeExtent.cy, GetZoom(), 100)));
}

// Makes the extent the larger of the given size and the content, separately on each axis, and
// returns TRUE if the content overflows either one. With cx = 300 and the rightmost object ending
// at 350, the content is 360 wide, the extent becomes 360 and the result is TRUE. Passing -1 for
// both sizes takes the frame object's size.
BOOL CVyrView::FitExtent(int cx, int cy, BOOL bStore) {
  SyncExtent();
  CCorvelViewOb* pViewOb = GetViewOb();
  if (!pViewOb) return FALSE;
  if (cx == -1 && cy == -1) {
    CCorvelFrameOb* pFrameOb = GetFrameOb();
    cx = pFrameOb ? int(pFrameOb->m_nWidth) : 0;
    cy = pFrameOb ? int(pFrameOb->m_nHeight) : 0;
  }
  // A form without objects counts as 10 by 10, the same margin that is added past the last object
  // below.
  CSize content(10, 10);
  if (GetObCount() > 0) {
    LONG right = std::numeric_limits<LONG>::min(), bottom = std::numeric_limits<LONG>::min();
    // In preview the anchors have moved the objects: the form's content is
    // where they were designed.
    for (INT_PTR i = 0; i < GetObCount(); ++i) {
      CRect r = ExtentNormalRect(IsEditMode() ? GetOb(i)->GetRect() : DesignRect(GetOb(i)));
      right = std::max(right, r.right);
      bottom = std::max(bottom, r.bottom);
    }
    content = CSize(10 + right, 10 + bottom);
  }
  m_sizeExtent = CSize(cx >= content.cx ? cx : content.cx, cy >= content.cy ? cy : content.cy);
  // Only a storing call writes to the view object. OnSize passes FALSE, so resizing the window
  // leaves the form's own size as it was.
  if (bStore) {
    pViewOb->m_nWidth = m_sizeExtent.cx;
    pViewOb->m_nHeight = m_sizeExtent.cy;
  }
  SetExtentScrollSizes();
  return content.cx > cx || content.cy > cy;
}

BOOL CVyrView::UpdateScrollExtent(int cx, int cy) {
  m_bExtentFromContent = FitExtent(cx, cy, TRUE);
  return m_bExtentFromContent;
}

void CVyrView::SetZoom(int nZoom) {
  CCorvelFmtView::SetZoom(nZoom);
  SetExtentScrollSizes();
}

// The flag makes ScrollChildIntoView return at once while the base class runs. It is put back to
// its earlier value, not cleared, so a nested call does not switch it off for the outer one.
void CVyrView::InitRunView() {
  const BOOL bWas = m_bMakingWindows;
  m_bMakingWindows = TRUE;
  CCorvelFmtView::InitRunView();
  m_bMakingWindows = bWas;
  SetExtentScrollSizes();
}

// The first request for an object records where it stands at that moment, so it has to come before
// anything moves the object. Later requests return that same rectangle.
CRect CVyrView::DesignRect(CCorvelOb* pOb) {
  auto it = m_designRects.find(pOb);
  if (it == m_designRects.end()) it = m_designRects.emplace(pOb, pOb->GetRect()).first;
  return it->second;
}

// Places one object for a client area of cx by cy. The edges are worked out from the design
// rectangle, not from the last position, so repeated resizing does not add up.
void CVyrView::ApplyAnchors(CCorvelOb* pOb, int cx, int cy) {
  if (!pOb) return;
  const CRect rcDesign = DesignRect(pOb);
  if (IsExtentFromContent()) {
    // The form scrolls: everything stands where it was designed.
    if (pOb->GetRect() != rcDesign) {
      pOb->Invalidate();
      pOb->SetRect(rcDesign);
      pOb->Invalidate();
    }
    return;
  }
  // Positive when the window is smaller than the design size: a design width of 400 in a window of
  // 500 gives dx = -100.
  const int dx = int(m_sizeDesign.cx) - cx, dy = int(m_sizeDesign.cy) - cy;
  CRect r = pOb->GetRect();
  LONG nAnchorHorz = 0, nAnchorVert = 0;
  GetObjectAnchors(pOb, nAnchorHorz, nAnchorVert);
  if (AnchorEdges(int(nAnchorHorz), dx, rcDesign.left, rcDesign.right, r.left, r.right)) {
    pOb->Invalidate();
    pOb->SetRect(r);
  }
  // Works on the same r as the horizontal pass, so this SetRect carries the horizontal result
  // along.
  if (AnchorEdges(int(nAnchorVert), dy, rcDesign.top, rcDesign.bottom, r.top, r.bottom)) {
    pOb->Invalidate();
    pOb->SetRect(r);
  }
  pOb->Invalidate();
}

// The base call comes last because both branches need IsEditMode to tell the mode being left. A
// call that does not change the mode skips both, so anchored positions are never recorded as the
// design.
void CVyrView::SetEditMode(BOOL bEdit) {
  if (!bEdit && IsEditMode()) {
    // Preview re-places objects from these; editing gets them back.
    m_designRects.clear();
    for (INT_PTR i = 0; i < GetObCount(); ++i) m_designRects[GetOb(i)] = GetOb(i)->GetRect();
    CCorvelFrameOb* pFrameOb = GetFrameOb();
    CCorvelViewOb* pViewOb = GetViewOb();
    // The frame object's size is the base for the anchors if both sides are positive; otherwise
    // the extent stands in for it.
    if (pFrameOb && pFrameOb->m_nWidth > 0 && pFrameOb->m_nHeight > 0) m_sizeDesign = CSize(pFrameOb->m_nWidth, pFrameOb->m_nHeight);
    else if (pViewOb) m_sizeDesign = GetExtent();
  } else if (bEdit && !IsEditMode()) {
    for (INT_PTR i = 0; i < GetObCount(); ++i)
      if (auto it = m_designRects.find(GetOb(i)); it != m_designRects.end() && GetOb(i)->GetRect() != it->second)
        GetOb(i)->SetRect(it->second);
    m_designRects.clear();
  }
  CCorvelFmtView::SetEditMode(bEdit);
}

// The map is keyed by object pointers, so it is emptied with the contents; a new object at a
// reused address would otherwise inherit an old rectangle.
void CVyrView::OnDeleteContents() {
  m_designRects.clear();
  // The next view object may come at the same address.
  m_pExtentOb = nullptr;
  CCorvelFmtView::OnDeleteContents();
}

void CVyrView::OnSize(UINT nType, int cx, int cy) {
  SyncExtent();
  // A size of 0 by 0, as when the window is minimized, must not move objects or change the extent.
  if (!GetViewOb() || (cx == 0 && cy == 0)) {
    CCorvelFmtView::OnSize(nType, cx, cy);
    return;
  }
  if (!IsEditMode())
    for (INT_PTR i = 0; i < GetObCount(); ++i) ApplyAnchors(GetOb(i), cx, cy);
  if (!m_bExtentFromContent) {
    m_bExtentFromContent = FitExtent(cx, cy, FALSE);
  } else {
    // While content sets the extent, it only grows here. An extent of 600 by 400 in a window of
    // 700 by 300 becomes 700 by 400 and still scrolls; at 700 by 500 it equals the window and
    // anchoring takes over again.
    BOOL bGrew = FALSE;
    if (cx > m_sizeExtent.cx) m_sizeExtent.cx = cx, bGrew = TRUE;
    if (cy > m_sizeExtent.cy) m_sizeExtent.cy = cy, bGrew = TRUE;
    if (bGrew) SetExtentScrollSizes();
    if (m_sizeExtent == CSize(cx, cy)) m_bExtentFromContent = FALSE;
  }
  CCorvelFmtView::OnSize(nType, cx, cy);
}

// ---- grid and guides ----

void CVyrView::DrawGrid(CDC* pDC) {
  const int gx = GetGridSizeX(), gy = GetGridSizeY();
  // A grid step of 1 or less suppresses the margin and edge guides too, while IsGridOn governs
  // just the dots.
  if (!IsEditMode() || gx <= 1 || gy <= 1) return;
  const int zoom = GetZoom();
  CCorvelViewOb* pViewOb = GetViewOb();
  const BOOL bScrolls = pViewOb && IsExtentFromContent();
  const CSize extent = GetExtent();
  CRect area;
  if (bScrolls) area = CRect(0, 0, MulDiv(extent.cx, zoom, 100), MulDiv(extent.cy, zoom, 100));
  else if (m_hWnd) GetClientRect(&area);
  // The painter already stands at the scroll position: the area and the
  // clip box are in zoomed document units.
  CRect clip;
  pDC->GetClipBox(&clip);
  // Dots closer than 5 pixels are left out: a step of 8 at zoom 50 comes to 4.
  if (IsGridOn() && MulDiv(gx, zoom, 100) >= 5 && MulDiv(gy, zoom, 100) >= 5) {
    // The clip box goes back to document units, widened by one step on each side so that rounding
    // loses no dot at the border.
    CRect doc(MulDiv(clip.left, 100, zoom) - gx, MulDiv(clip.top, 100, zoom) - gy, MulDiv(clip.right, 100, zoom) + gx,
              MulDiv(clip.bottom, 100, zoom) + gy);
    // Moves the start down to a multiple of the step, also below zero, where % gives a negative
    // remainder: with a step of 8, 13 becomes 8 and -3 becomes -8.
    doc.left -= ((doc.left % gx) + gx) % gx;
    doc.top -= ((doc.top % gy) + gy) % gy;
    for (int y = doc.top; y <= doc.bottom; y += gy)
      for (int x = doc.left; x <= doc.right; x += gx) {
        CPoint p = zoom == 100 ? CPoint(x, y) : CPoint(MulDiv(x, zoom, 100), MulDiv(y, zoom, 100));
        if (clip.PtInRect(p) && (!bScrolls || area.PtInRect(p))) pDC->SetPixel(p, RGB(0, 0, 0));
      }
  }
  const CRect& margin = GetMarginRect();
  const int oldBk = pDC->SetBkMode(TRANSPARENT);
  auto z = [zoom](LONG v) { return MulDiv(int(v), zoom, 100); };
  if (pViewOb && (margin.left > 0 || margin.top > 0 || margin.right > 0 || margin.bottom > 0)) {
    CPen pen(PS_DOT, 1, RGB(0, 0, 255));
    CPen* pOld = pDC->SelectObject(&pen);
    if (margin.left > 0) pDC->MoveTo(z(margin.left), area.top), pDC->LineTo(z(margin.left), area.bottom);
    if (margin.right > 0)
      pDC->MoveTo(z(extent.cx - margin.right), area.top), pDC->LineTo(z(extent.cx - margin.right), area.bottom);
    if (margin.top > 0) pDC->MoveTo(area.left, z(margin.top)), pDC->LineTo(area.right, z(margin.top));
    if (margin.bottom > 0)
      pDC->MoveTo(area.left, z(extent.cy - margin.bottom)), pDC->LineTo(area.right, z(extent.cy - margin.bottom));
    // The pen must be out of the device context before its destructor deletes it.
    pDC->SelectObject(pOld);
  }
  if (bScrolls) {
    // The form's own edges, where it ends inside the scrolled area.
    CPen pen(PS_DOT, 1, RGB(255, 0, 0));
    CPen* pOld = pDC->SelectObject(&pen);
    // Right and bottom lie just outside the area, hence the 1 taken off to keep the lines visible.
    pDC->MoveTo(area.right - 1, area.top), pDC->LineTo(area.right - 1, area.bottom);
    pDC->MoveTo(area.left, area.bottom - 1), pDC->LineTo(area.right, area.bottom - 1);
    pDC->SelectObject(pOld);
  }
  pDC->SetBkMode(oldBk);
}

// ---- scrolling a control into view ----

void CVyrView::ScrollChildIntoView(CWnd* pChild) {
  if (m_bMakingWindows) return;
  CWnd* pParent = pChild && pChild->GetSafeHwnd() ? pChild->GetParent() : nullptr;
  CCorvelViewOb* pViewOb = GetViewOb();
  if (!pParent || !pViewOb) return;
  CRect P, C;
  pParent->GetWindowRect(&P);
  pChild->GetWindowRect(&C);
  const int t = ::GetSystemMetrics(SM_CXVSCROLL), f = ::GetSystemMetrics(SM_CXDLGFRAME);
  const double W = GetExtent().cx, H = GetExtent().cy;
  // A parent narrower than the extent is taken to have a horizontal bar, which covers its bottom
  // edge; one that is too low has a vertical bar at its right.
  const BOOL bHorzBar = double(std::abs(P.Width())) - f < W;
  const BOOL bVertBar = double(std::abs(P.Height())) - f < H;
  const LONG visBottom = bHorzBar ? P.bottom - t : P.bottom;
  const LONG visRight = bVertBar ? P.right - t : P.right;
  // Sends steps while the test holds; a step that no longer moves the child
  // (the end of the scroll range) ends it.
  auto scroll = [&](UINT nMsg, UINT nCode, auto&& keepGoing) {
    for (int n = 0; n < kMaxScrollSteps && keepGoing(); ++n) {
      const CRect before = C;
      pParent->SendMessage(nMsg, MAKEWPARAM(nCode, 0), 0);
      // C is shared by reference with the keepGoing tests, so refreshing it here is what lets them
      // end the loop.
      pChild->GetWindowRect(&C);
      if (C == before) break;
    }
  };
  // A child taller than the visible part and already overlapping it stays put, since no scroll
  // position could show it whole.
  const BOOL bTall = std::abs(visBottom - P.top) < std::abs(C.Height());
  const BOOL bOverlapV = (C.top > P.top && C.top < visBottom) || (C.bottom > P.top && C.bottom < visBottom) ||
                         (C.top < P.top && C.bottom > visBottom);
  if (!(bTall && bOverlapV)) {
    if (C.bottom > visBottom) scroll(WM_VSCROLL, SB_LINEDOWN, [&] { return C.bottom > visBottom; });
    else if (C.top < P.top) scroll(WM_VSCROLL, SB_LINEUP, [&] { return C.top < P.top; });
  }
  const BOOL bWide = std::abs(visRight - P.left) < std::abs(C.Width());
  const BOOL bOverlapH = (C.left > P.left && C.left < visRight) || (C.right > P.left && C.right < visRight) ||
                         (C.left < P.left && C.right > visRight);
  if (!(bWide && bOverlapH)) {
    if (C.right > visRight) scroll(WM_HSCROLL, SB_LINERIGHT, [&] { return C.right > visRight; });
    else if (C.left < P.left) scroll(WM_HSCROLL, SB_LINELEFT, [&] { return C.left < P.left; });
  }
}

// ---- colours, grid and zoom ----

void CVyrView::ApplyBackColor(COLORREF cr) {
  m_crBack = cr;
  if (GetSelCount() == 0) {
    // The form itself, one undo step: its colour, and the colour of new
    // forms.
    auto pStep = std::make_unique<CCorvelUndo>(this, CCorvelUndo::kindEdit);
    // The form is touched before its colour changes. Push then takes ownership of the step, and
    // the document is marked modified only if Push returns nonzero.
    pStep->TouchForm();
    if (CCorvelViewOb* pViewOb = GetViewOb()) pViewOb->m_crBkgnd = cr;
    if (CWinApp* pApp = AfxGetApp()) pApp->WriteProfileInt("Options", "FormColor", int(cr));
    if (UndoStack().Push(pStep.release()))
      if (CVyrDoc* pDoc = GetDocument()) pDoc->SetModifiedFlag();
    if (m_hWnd) Invalidate();
    return;
  }
  OnFormatDword(IDP_CORVEL_BACKCOLOR, DWORD(cr));
}

void CVyrView::ApplyForeColor(COLORREF cr) {
  m_crFore = cr;
  OnFormatDword(IDP_CORVEL_FORECOLOR, DWORD(cr));
}

namespace {
// The colour a colour combo's notification carries, read from the combo.
BOOL PickedColor(CWnd* pView, COLORREF& cr) {
  // The handlers get no arguments, so the combo's window handle is taken from lParam of the
  // message being handled. Without a message or a combo, cr stays untouched and the caller applies
  // nothing.
  const MSG* pMsg = pView->GetCurrentMessage();
  const CFormatCrCombo* pCombo = pMsg ? CFormatCrCombo::FromHandle(reinterpret_cast<HWND>(pMsg->lParam)) : nullptr;
  if (!pCombo) return FALSE;
  cr = pCombo->GetColor();
  return TRUE;
}
}  // namespace

void CVyrView::OnBackColor() {
  COLORREF cr = 0;
  if (PickedColor(this, cr)) ApplyBackColor(cr);
}

void CVyrView::OnForeColor() {
  COLORREF cr = 0;
  if (PickedColor(this, cr)) ApplyForeColor(cr);
}

void CVyrView::OnGridShow() {
  // The base class goes first, so the profile receives the grid state it leaves behind.
  CCorvelFmtView::OnGridShow();
  if (CWinApp* pApp = AfxGetApp()) pApp->WriteProfileInt("Options", "ShowGrid", IsGridOn() ? 1 : 0);
}

BOOL CVyrView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // A null pHandlerInfo means the command is to be carried out, not just asked about; queries and
  // update notifications go on to the base class.
  if (nID == ID_CORVEL_GRID && nCode == CN_COMMAND && !pHandlerInfo && IsEditMode()) {
    OnGridShow();
    return TRUE;
  }
  return CCorvelFmtView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CVyrView::OnZoomRequest(UINT) {
  // The asking combo sends its handle in lParam. It is answered with the current zoom and enabled
  // only in edit mode.
  const MSG* pMsg = GetCurrentMessage();
  HWND hCombo = pMsg ? reinterpret_cast<HWND>(pMsg->lParam) : nullptr;
  if (!hCombo || !::IsWindow(hCombo)) return;
  ::SendMessage(hCombo, CZoomCombo::kSetZoom, 0, LPARAM(GetZoom()));
  ::EnableWindow(hCombo, IsEditMode());
}
