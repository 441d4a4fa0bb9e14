// CColorPicker: its face, its palette and the colour dialog.
#include "velmora/ColorPicker.h"

#include "ui/ColorDialog.h"
#include "ui/DC.h"
#include "ui/MsgCrackers.h"
#include "velmora/VelmoraRes.h"

// Draws a colour button with an arrow and turns clicks into colour choices. OnLButtonDown either
// reapplies the shown colour or opens m_drop, whose callback leads to ChooseColor directly or
// through the colour dialog. ChooseColor is the path that notifies the parent; SetColor and
// SetIndeterminate change the state and repaint without telling it. OnPaint derives the look from
// m_cr, m_bIndeterminate, m_face and the enabled and dropped states.
IMPLEMENT_DYNAMIC(CColorPicker, CWnd)

BEGIN_MESSAGE_MAP(CColorPicker, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

const COLORREF CColorPicker::kPalette[16] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0), RGB(128, 128, 0), RGB(0, 0, 128),   RGB(128, 0, 128),
    RGB(0, 128, 128),   RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};

// The callback stored in m_drop captures this, so the drop window is closed before the picker's
// members are destroyed.
CColorPicker::~CColorPicker() { m_drop.Close(); }

BOOL CColorPicker::Create(CWnd* pParent, const RECT& rect, UINT nID, Face face) {
  m_face = face;
  return CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, pParent, nID);
}

CColorPicker* CColorPicker::FromHandle(HWND hWnd) {
  return hWnd && ::IsWindow(hWnd) ? dynamic_cast<CColorPicker*>(CWnd::FromHandlePermanent(hWnd)) : nullptr;
}

void CColorPicker::SetColor(COLORREF cr) {
  // The same colour still counts as a change while indeterminate, since it has to end that state.
  if (cr == m_cr && !m_bIndeterminate) return;
  m_cr = cr;
  m_bIndeterminate = FALSE;
  if (GetSafeHwnd()) Invalidate();
}

void CColorPicker::SetIndeterminate(BOOL bOn) {
  if (bOn == m_bIndeterminate) return;
  m_bIndeterminate = bOn;
  if (GetSafeHwnd()) Invalidate();
}

void CColorPicker::ChooseColor(COLORREF cr, UINT nCode) {
  // Stored before the message is sent, so the parent's handler already reads the new colour. The
  // message goes out even when the colour is unchanged, which lets a click on the face apply it
  // again.
  SetColor(cr);
  if (CWnd* pParent = GetParent())
    pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), LPARAM(m_hWnd));
}

void CColorPicker::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  const BOOL bDisabled = !IsWindowEnabled();
  dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
  dc.Draw3dRect(&rc, IsDropped() ? shadow : light, IsDropped() ? light : shadow);
  CRect face(rc.left + 3, rc.top + 3, rc.right - kArrowWidth - 2, rc.bottom - 3);
  // The colour: a bar under a letter, or the whole block; hatched in grey
  // when the selection's colours differ.
  CRect bar = m_face == faceText ? CRect(face.left, face.bottom - 4, face.right, face.bottom) : face;
  if (m_face == faceText) {
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(bDisabled ? shadow : RGB(0, 0, 0));
    CRect text(face.left, face.top - 2, face.right, face.bottom - 4);
    dc.DrawText("A", 1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  if (m_bIndeterminate || bDisabled) {
    dc.FillSolidRect(&bar, ::GetSysColor(COLOR_BTNFACE));
    for (int x = bar.left; x < bar.right; x += 2) dc.FillSolidRect(x, bar.top, 1, bar.Height(), shadow);
  } else {
    dc.FillSolidRect(&bar, m_cr);
  }
  dc.Draw3dRect(&bar, shadow, shadow);
  const COLORREF crArrow = bDisabled ? shadow : RGB(0, 0, 0);
  const int ax = rc.right - kArrowWidth + 1, ay = rc.top + rc.Height() / 2 - 1;
  // Rows of 5, 3 and 1 pixels, each starting one pixel further right, form the downward arrow.
  for (int row = 0; row < 3; ++row) dc.FillSolidRect(ax + row, ay + row, 5 - 2 * row, 1, crArrow);
}

void CColorPicker::OnLButtonDown(UINT, CPoint point) {
  if (!IsWindowEnabled()) return;
  CRect rc;
  GetClientRect(&rc);
  // The same limit as the right edge of the face in OnPaint: in a client 40 wide, x from 28 on
  // opens the palette. An indeterminate face has no single colour to apply, so a click there does
  // nothing.
  if (point.x >= rc.right - kArrowWidth - 2) DropDown();
  else if (!m_bIndeterminate) ChooseColor(m_cr);
}

void CColorPicker::DropDown() {
  if (IsDropped()) return;
  CCorvelDropWnd::Layout layout;
  layout.nCells = 16;
  layout.nColumns = 8;
  layout.sizeCell = CSize(16, 16);
  layout.strFooter.LoadString(IDS_CORVEL_MORE_COLORS);
  layout.strFooter.Replace("&", "");
  m_drop.m_paintCell = [](CDC* pDC, int i, const CRect& rc) {
    CRect swatch = rc;
    swatch.DeflateRect(2, 2);
    pDC->FillSolidRect(&swatch, kPalette[i]);
    pDC->Draw3dRect(&swatch, RGB(128, 128, 128), RGB(128, 128, 128));
  };
  m_drop.m_chosen = [this](int nPart, CPoint) {
    if (nPart >= 0 && nPart < 16) ChooseColor(kPalette[nPart]);
    else if (nPart == CCorvelDropWnd::kFooter) ChooseOther();
    // ChooseColor runs the parent's handler before it returns, and that may have destroyed the
    // window.
    if (GetSafeHwnd()) Invalidate();
  };
  m_drop.Open(this, layout);
  Invalidate();
}

void CColorPicker::ChooseOther() {
  CColorDialog dlg(m_cr, CC_FULLOPEN, this);
  // Cancelling leaves both the colour and an indeterminate state as they were.
  if (dlg.DoModal() == IDOK) ChooseColor(dlg.GetColor(), kColorChosenOther);
}
