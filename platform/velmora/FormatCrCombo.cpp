// The colour combos: the face, the palette and the colour dialog.
#include "velmora/FormatCrCombo.h"

#include "ui/ColorDialog.h"
#include "ui/DC.h"
#include "ui/MsgCrackers.h"
#include "velmora/VelmoraRes.h"

// Shows a colour on a small split button and lets the user apply it again, pick another from a
// palette or open the colour dialog. A press on the face repeats the held colour; a press on the
// arrow opens the picker, which returns a choice through m_colorChosen. Both ways end in
// ChooseColor, which stores the colour and notifies the parent with WM_COMMAND. SetColor and
// SetIndeterminate change the display without notifying, so a bar can follow the selection without
// applying anything to it.
IMPLEMENT_DYNAMIC(CFormatCrCombo, CWnd)

BEGIN_MESSAGE_MAP(CFormatCrCombo, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

const COLORREF CColorPicker::kPalette[16] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0), RGB(128, 128, 0), RGB(0, 0, 128),   RGB(128, 0, 128),
    RGB(0, 128, 128),   RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};

// The picker's callbacks hold a pointer to this combo, so the drop-down is closed before the combo
// goes.
CFormatCrCombo::~CFormatCrCombo() { m_picker.Close(); }

BOOL CFormatCrCombo::Create(CWnd* pParent, const RECT& rect, UINT nID, Face face) {
  m_face = face;
  return CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, pParent, nID);
}

CFormatCrCombo* CFormatCrCombo::FromHandle(HWND hWnd) {
  // The permanent lookup gives the object attached to the window, not a temporary wrapper, so the
  // cast can tell a colour combo from other windows.
  return hWnd && ::IsWindow(hWnd) ? dynamic_cast<CFormatCrCombo*>(CWnd::FromHandlePermanent(hWnd)) : nullptr;
}

void CFormatCrCombo::SetColor(COLORREF cr) {
  // The same colour still has to go through when the combo is indeterminate, or the hatching would
  // remain.
  if (cr == m_cr && !m_bIndeterminate) return;
  m_cr = cr;
  m_bIndeterminate = FALSE;
  if (GetSafeHwnd()) Invalidate();
}

void CFormatCrCombo::SetIndeterminate(BOOL bOn) {
  if (bOn == m_bIndeterminate) return;
  // m_cr is kept, so switching the state off shows the last colour again.
  m_bIndeterminate = bOn;
  if (GetSafeHwnd()) Invalidate();
}

void CFormatCrCombo::ChooseColor(COLORREF cr, UINT nCode) {
  // The colour is stored before the parent hears of it, so a handler that asks the combo gets the
  // new one.
  SetColor(cr);
  if (CWnd* pParent = GetParent())
    pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), LPARAM(m_hWnd));
}

void CFormatCrCombo::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  const BOOL bDisabled = !IsWindowEnabled();
  dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
  // Swapping the two edge colours makes the button look pressed while the list is down.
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
    // Draws one-pixel lines in every second column.
    for (int x = bar.left; x < bar.right; x += 2) dc.FillSolidRect(x, bar.top, 1, bar.Height(), shadow);
  } else {
    dc.FillSolidRect(&bar, m_cr);
  }
  dc.Draw3dRect(&bar, shadow, shadow);
  const COLORREF crArrow = bDisabled ? shadow : RGB(0, 0, 0);
  const int ax = rc.right - kArrowWidth + 1, ay = rc.top + rc.Height() / 2 - 1;
  // The rows are 5, 3 and 1 pixels wide, each starting one pixel further right, which makes an
  // arrow pointing down.
  for (int row = 0; row < 3; ++row) dc.FillSolidRect(ax + row, ay + row, 5 - 2 * row, 1, crArrow);
}

void CFormatCrCombo::OnLButtonDown(UINT, CPoint point) {
  if (!IsWindowEnabled()) return;
  CRect rc;
  GetClientRect(&rc);
  // The same limit as the right edge of the face in OnPaint; change the two together. On the face,
  // an indeterminate combo ignores the press because it has no single colour to apply.
  if (point.x >= rc.right - kArrowWidth - 2) DropDown();
  else if (!m_bIndeterminate) ChooseColor(m_cr);
}

BOOL CColorPicker::Open(CWnd* pUnder, COLORREF crCurrent) {
  Layout layout;
  layout.nCells = 16;
  layout.nColumns = 8;
  layout.sizeCell = CSize(16, 16);
  layout.strFooter.LoadString(IDS_CORVEL_MORE_COLORS);
  layout.strFooter.Replace("&", "");
  m_paintCell = [](CDC* pDC, int i, const CRect& rc) {
    CRect swatch = rc;
    swatch.DeflateRect(2, 2);
    pDC->FillSolidRect(&swatch, kPalette[i]);
    pDC->Draw3dRect(&swatch, RGB(128, 128, 128), RGB(128, 128, 128));
  };
  // Parts 0 to 15 index kPalette and the footer leads to the dialog; any other value chooses
  // nothing. pUnder is held as a bare pointer and must outlive the drop-down.
  m_chosen = [this, pUnder, crCurrent](int nPart, CPoint) {
    if (nPart >= 0 && nPart < 16) {
      if (m_colorChosen) m_colorChosen(kPalette[nPart], CFormatCrCombo::kColorChosen);
    } else if (nPart == kFooter) {
      ChooseOther(pUnder, crCurrent);
    }
    // The face shows its arrow up again, whatever ended the drop-down.
    if (pUnder->GetSafeHwnd()) pUnder->Invalidate();
  };
  return CCorvelDropWnd::Open(pUnder, layout);
}

void CColorPicker::ChooseOther(CWnd* pParent, COLORREF crCurrent) {
  CColorDialog dlg(crCurrent, CC_FULLOPEN, pParent);
  // Cancelling the dialog reports nothing. A colour from here carries its own code, which lets the
  // parent tell it from a palette choice.
  if (dlg.DoModal() == IDOK && m_colorChosen) m_colorChosen(dlg.GetColor(), CFormatCrCombo::kColorChosenOther);
}

void CFormatCrCombo::DropDown() {
  if (IsDropped()) return;
  // Set before opening, so that the first choice already has a receiver.
  m_picker.m_colorChosen = [this](COLORREF cr, UINT nCode) { ChooseColor(cr, nCode); };
  m_picker.Open(this, m_cr);
  // Repaints now that the picker is open, so the button shows as pressed.
  Invalidate();
}
