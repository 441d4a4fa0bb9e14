// CToolBar: buttons from a TOOLBAR resource, in a row or (docked upright) a
// column, painting, clicks and the idle update of button states.
#include "ui/ToolBar.h"


#include <cstring>

#include "ui/DC.h"
#include "ui/FrameWnd.h"
#include "ui/GdiData.h"
#include "ui/MsgCrackers.h"
#include "ui/WndState.h"
#include "win32/Resources.h"

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

namespace {
const int kSeparator = 8;  // width of a separator
const int kBorder = 2;     // around the row of buttons

// A disabled button's picture: its ink (what is neither the picture's
// background nor near white) etched, in highlight one pixel down and right
// under shadow.
QImage Etched(const QImage& picture) {
  QImage out(picture.size() + QSize(1, 1), QImage::Format_ARGB32);
  out.fill(Qt::transparent);
  if (picture.isNull()) return out;
  QRgb back = picture.pixel(0, 0);
  QRgb light = AfxQColor(::GetSysColor(COLOR_BTNHIGHLIGHT)).rgb(), shadow = AfxQColor(::GetSysColor(COLOR_BTNSHADOW)).rgb();
  auto ink = [&](int x, int y) {
    QRgb c = picture.pixel(x, y);
    return (c & 0xFFFFFF) != (back & 0xFFFFFF) && qGray(c) < 224;
  };
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (ink(x, y)) out.setPixel(x + 1, y + 1, light);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (ink(x, y)) out.setPixel(x, y, shadow);
  return out;
}

}  // namespace

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  return CreateEx(pParentWnd, TBSTYLE_FLAT, dwStyle, CRect(0, 0, 0, 0), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect rcBorders, UINT nID) {
  m_rectBorder = rcBorders;
  return CreateBar(nullptr, dwStyle, pParentWnd, nID);
}

BOOL CToolBar::LoadToolBar(UINT nIDResource) {
  std::string_view data;
  if (!FindResourceData("TOOLBAR", nIDResource, data) || data.size() < 8) return FALSE;
  std::vector<WORD> words(data.size() / 2);
  std::memcpy(words.data(), data.data(), words.size() * 2);
  // Version 1: width, height, count, then the ids.
  if (words[0] != 1 || words.size() < 4u + words[3]) return FALSE;
  std::vector<UINT> ids(words.begin() + 4, words.begin() + 4 + words[3]);
  SetSizes(CSize(words[1] + 7, words[2] + 7), CSize(words[1], words[2]));
  if (!SetButtons(ids.data(), int(ids.size()))) return FALSE;
  return LoadBitmap(nIDResource);
}

BOOL CToolBar::LoadBitmap(UINT nIDResource) {
  m_bitmap.DeleteObject();
  if (!m_bitmap.LoadBitmap(nIDResource)) return FALSE;
  Invalidate();
  return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
  m_sizeButton = sizeButton;
  m_sizeImage = sizeImage;
  if (CFrameWnd* frame = GetDockingFrame()) frame->DelayRecalcLayout();
  Invalidate();
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
  m_buttons.clear();
  int image = 0;
  for (int i = 0; i < nIDCount; ++i) {
    UINT id = lpIDArray ? lpIDArray[i] : ID_SEPARATOR;
    if (id == ID_SEPARATOR) m_buttons.push_back({ID_SEPARATOR, TBBS_SEPARATOR, kSeparator});
    else m_buttons.push_back({id, TBBS_BUTTON, image++});
  }
  if (CFrameWnd* frame = GetDockingFrame()) frame->DelayRecalcLayout();
  Invalidate();
  return TRUE;
}

int CToolBar::CommandToIndex(UINT nIDFind) const {
  for (size_t i = 0; i < m_buttons.size(); ++i)
    if (m_buttons[i].nID == nIDFind && !(m_buttons[i].nStyle & TBBS_SEPARATOR)) return int(i);
  return -1;
}

UINT CToolBar::GetItemID(int nIndex) const { return Valid(nIndex) ? m_buttons[size_t(nIndex)].nID : 0; }

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  if (!lpRect) return;
  *lpRect = CRect(0, 0, 0, 0);
  int x = kBorder + m_rectBorder.left;
  int y = kBorder + m_rectBorder.top;
  // Docked upright, the buttons stand in a column.
  bool vert = IsVertDocked();
  for (int i = 0; i < int(m_buttons.size()); ++i) {
    const Button& b = m_buttons[size_t(i)];
    if (b.nStyle & TBBS_HIDDEN) continue;
    bool sep = (b.nStyle & TBBS_SEPARATOR) != 0;
    int cx = sep && !vert ? b.iImage : m_sizeButton.cx;
    int cy = sep && vert ? b.iImage : m_sizeButton.cy;
    if (i == nIndex) {
      *lpRect = CRect(x, y, x + cx, y + cy);
      return;
    }
    if (vert) y += cy;
    else x += cx;
  }
}

UINT CToolBar::GetButtonStyle(int nIndex) const { return Valid(nIndex) ? m_buttons[size_t(nIndex)].nStyle : 0; }

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
  if (!Valid(nIndex) || m_buttons[size_t(nIndex)].nStyle == nStyle) return;
  bool layout = ((m_buttons[size_t(nIndex)].nStyle ^ nStyle) & (TBBS_SEPARATOR | TBBS_HIDDEN)) != 0;
  m_buttons[size_t(nIndex)].nStyle = nStyle;
  if (layout) Invalidate();
  else InvalidateButton(nIndex);
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
  if (!Valid(nIndex)) return;
  const Button& b = m_buttons[size_t(nIndex)];
  nID = b.nID;
  nStyle = b.nStyle;
  iImage = b.iImage;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
  if (!Valid(nIndex)) return;
  m_buttons[size_t(nIndex)] = {nID, nStyle, iImage};
  Invalidate();
}

CSize CToolBar::CalcFixedLayout(BOOL, BOOL bHorz) {
  int run = 0;
  for (const Button& b : m_buttons)
    if (!(b.nStyle & TBBS_HIDDEN))
      run += (b.nStyle & TBBS_SEPARATOR) ? b.iImage : (bHorz ? m_sizeButton.cx : m_sizeButton.cy);
  int cx = 2 * kBorder + m_rectBorder.left + m_rectBorder.right;
  int cy = 2 * kBorder + m_rectBorder.top + m_rectBorder.bottom;
  return bHorz ? CSize(cx + run, cy + m_sizeButton.cy) : CSize(cx + m_sizeButton.cx, cy + run);
}

UINT CToolBar::OnToolHitTest(CPoint point) const {
  int hit = HitTest(point);
  return hit < 0 ? 0 : m_buttons[size_t(hit)].nID;
}

int CToolBar::HitTest(CPoint point) const {
  for (int i = 0; i < int(m_buttons.size()); ++i) {
    if (m_buttons[size_t(i)].nStyle & (TBBS_SEPARATOR | TBBS_HIDDEN)) continue;
    CRect r;
    GetItemRect(i, &r);
    if (r.PtInRect(point)) return i;
  }
  return -1;
}

void CToolBar::InvalidateButton(int nIndex) {
  CRect r;
  GetItemRect(nIndex, &r);
  InvalidateRect(&r);
}

void CToolBar::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
  CDC mem;
  bool pictures = m_bitmap.GetSafeHandle() && mem.CreateCompatibleDC(&dc);
  CBitmap* old = pictures ? mem.SelectObject(&m_bitmap) : nullptr;
  COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  for (int i = 0; i < int(m_buttons.size()); ++i) {
    const Button& b = m_buttons[size_t(i)];
    if (b.nStyle & TBBS_HIDDEN) continue;
    CRect r;
    GetItemRect(i, &r);
    if (b.nStyle & TBBS_SEPARATOR) {
      if (IsVertDocked()) dc.Draw3dRect(r.left + 2, r.top + r.Height() / 2 - 1, r.Width() - 4, 2, shadow, light);
      else dc.Draw3dRect(r.left + r.Width() / 2 - 1, r.top + 2, 2, r.Height() - 4, shadow, light);
      continue;
    }
    bool down = i == m_pressed || (b.nStyle & TBBS_CHECKED);
    if (down) dc.Draw3dRect(&r, shadow, light);
    // A state the button's items do not share: sunken and dithered.
    else if (b.nStyle & TBBS_INDETERMINATE) {
      dc.Draw3dRect(&r, shadow, light);
      for (int py = r.top + 1; py < r.bottom - 1; ++py)
        for (int px = r.left + 1 + ((py - r.top) & 1); px < r.right - 1; px += 2) dc.SetPixel(px, py, light);
    }
    // The button under the pointer stands out.
    else if (i == m_hot && !(b.nStyle & TBBS_DISABLED)) dc.Draw3dRect(&r, light, shadow);
    int x = r.left + (r.Width() - m_sizeImage.cx) / 2 + (down ? 1 : 0);
    int y = r.top + (r.Height() - m_sizeImage.cy) / 2 + (down ? 1 : 0);
    if (b.nStyle & TBBS_DISABLED) {
      // A disabled button shows its picture etched, greyed.
      CGdiData* bits = AfxGdiData(m_bitmap.GetSafeHandle());
      if (bits && !bits->image.isNull())
        AfxDrawImage(dc.GetSafeHdc(), x, y, Etched(bits->image.copy(b.iImage * m_sizeImage.cx, 0, m_sizeImage.cx, m_sizeImage.cy)));
      else
        dc.Draw3dRect(x, y, m_sizeImage.cx, m_sizeImage.cy, light, shadow);
    } else if (pictures) {
      dc.BitBlt(x, y, m_sizeImage.cx, m_sizeImage.cy, &mem, b.iImage * m_sizeImage.cx, 0, SRCCOPY);
    }
  }
  if (old) mem.SelectObject(old);
}

void CToolBar::OnLButtonDown(UINT nFlags, CPoint point) {
  int hit = HitTest(point);
  if (hit < 0 || (m_buttons[size_t(hit)].nStyle & TBBS_DISABLED)) {
    CControlBar::OnLButtonDown(nFlags, point);
    return;
  }
  m_pressed = hit;
  SetCapture();
  InvalidateButton(hit);
}

void CToolBar::OnLButtonUp(UINT nFlags, CPoint point) {
  int pressed = m_pressed;
  if (pressed < 0) {
    CControlBar::OnLButtonUp(nFlags, point);
    return;
  }
  m_pressed = -1;
  if (GetCapture() == this) ::ReleaseCapture();
  InvalidateButton(pressed);
  // Released over the button it went down on, and still enabled: its command.
  if (HitTest(point) != pressed || (m_buttons[size_t(pressed)].nStyle & TBBS_DISABLED)) return;
  UINT id = m_buttons[size_t(pressed)].nID;
  CWnd* owner = GetOwner();
  if (owner) owner->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
}

void CToolBar::OnMouseMove(UINT nFlags, CPoint point) {
  int hit = HitTest(point);
  if (hit >= 0 && (m_buttons[size_t(hit)].nStyle & TBBS_SEPARATOR)) hit = -1;
  if (hit != m_hot) {
    if (m_hot >= 0) InvalidateButton(m_hot);
    m_hot = hit;
    if (hit >= 0) InvalidateButton(hit);
    // Fly-by help: the button's prompt in the frame's message bar.
    if (m_dwStyle & CBRS_FLYBY)
      if (CFrameWnd* frame = GetDockingFrame())
        frame->SendMessage(WM_SETMESSAGESTRING, hit >= 0 ? m_buttons[size_t(hit)].nID : AFX_IDS_IDLEMESSAGE);
  }
  TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, m_hWnd, 0};
  ::TrackMouseEvent(&tme);
  CControlBar::OnMouseMove(nFlags, point);
}

void CToolBar::OnMouseLeave() {
  // Leaving the bar takes its highlight, its tip and its prompt away.
  if (m_hot < 0) return;
  InvalidateButton(m_hot);
  m_hot = -1;
  if (m_dwStyle & CBRS_FLYBY)
    if (CFrameWnd* frame = GetDockingFrame()) frame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
}

namespace {
class CToolCmdUI : public CCmdUI {
public:
  CToolBar* m_bar = nullptr;
  void Enable(BOOL bOn) override {
    m_bEnableChanged = TRUE;
    UINT style = m_bar->GetButtonStyle(int(m_nIndex)) & ~UINT(TBBS_DISABLED);
    m_bar->SetButtonStyle(int(m_nIndex), bOn ? style : style | TBBS_DISABLED);
  }
  void SetCheck(int nCheck) override {
    UINT style = m_bar->GetButtonStyle(int(m_nIndex)) & ~UINT(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (nCheck == 1) style |= TBBS_CHECKED;
    else if (nCheck == 2) style |= TBBS_INDETERMINATE;
    m_bar->SetButtonStyle(int(m_nIndex), style | TBBS_CHECKBOX);
  }
  void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
  void SetText(LPCSTR) override {}  // buttons have no text
};
}  // namespace

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CToolCmdUI state;
  state.m_bar = this;
  state.m_pOther = this;
  state.m_nIndexMax = UINT(m_buttons.size());
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    const Button& b = m_buttons[state.m_nIndex];
    if (b.nStyle & TBBS_SEPARATOR) continue;
    state.m_nID = b.nID;
    state.DoUpdate(pTarget, bDisableIfNoHndler);
  }
}
