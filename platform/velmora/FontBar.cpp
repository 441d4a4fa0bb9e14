// CFontBar: the format bar's table, its font combos and their changes.
#include "velmora/FontBar.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "ui/DC.h"
#include "velmora/CorvelView.h"
#include "velmora/VelmoraRes.h"

// Lays the font, size, alignment, colour, layer, rotation and zoom controls over a button table
// and carries values between them and the active form view. CFormatBar::Init drives the set-up: it
// reads the table, turns control items into gaps, makes the bar font and then calls AddControls,
// which depends on those steps. Afterwards SyncFont brings the selection's format into the combos,
// while OnCommand takes their notifications and lets ApplyFace, ApplySize or ApplyRotation send
// the shown text to the view. Notifications from other controls go on to the base class.
IMPLEMENT_DYNAMIC(CFontBar, CFormatBar)

const int CFontBar::kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

namespace {
// Init numbers the pictures in table order over the items that are neither separators nor named by
// IsNotButton. Bold, italic and underline therefore take pictures 0, 1 and 2; moving or inserting
// a plain button means changing the picture strip too.
const UINT kFontBarButtons[] = {ID_CORVEL_FONT_FACE, ID_CORVEL_FONT_SIZE,   ID_SEPARATOR,         ID_CORVEL_BOLD,
                         ID_CORVEL_ITALIC,    ID_CORVEL_UNDERLINE,   ID_SEPARATOR,         ID_CORVEL_ALIGN_LEVEL,
                         ID_SEPARATOR,        ID_CORVEL_BACK_COLOR,  ID_CORVEL_FORE_COLOR, ID_SEPARATOR,
                         ID_CORVEL_LAYER_INSERT, ID_CORVEL_ROTATION, ID_SEPARATOR,
                         ID_CORVEL_ZOOM,      ID_CORVEL_ZOOM_LEVEL};
const UINT kAlignCells[] = {ID_CORVEL_TEXT_LEFT, ID_CORVEL_TEXT_CENTER, ID_CORVEL_TEXT_RIGHT};
// The cool combos of the bar, in m_cool.
constexpr int kCoolAlign = 0, kCoolZoom = 1;
// Font sizes a typed text may give, in points.
constexpr int kMaxPoints = 1638;

// Runs once for each font reported, and one face can be reported for several character sets and
// styles. The set behind lParam drops the repeats and leaves the names sorted for the combo.
int CALLBACK CollectFace(const LOGFONT* plf, const TEXTMETRIC*, DWORD, LPARAM lParam) {
  // Vertical faces ("@Face") are not offered.
  if (plf && plf->lfFaceName[0] && plf->lfFaceName[0] != '@')
    reinterpret_cast<std::set<std::string>*>(lParam)->insert(plf->lfFaceName);
  // A nonzero result keeps the enumeration going; zero would end it at this face.
  return 1;
}

// The chosen list item comes before the field because at CBN_SELCHANGE the field can still hold
// the previous text. Typed text is reached since ConfirmTypedText takes the list choice away
// first.
CString ShownText(const CComboBox& combo) {
  CString s;
  const int nSel = combo.GetCurSel();
  if (nSel >= 0) combo.GetLBText(nSel, s);
  else combo.GetWindowText(s);
  s.Trim();
  return s;
}

// Shows s unless the combo is being typed in.
void ShowText(CBarEditCombo& combo, const CString& s) {
  // In an editable combo the focus sits in the inner edit window, so comparing with the combo
  // alone would miss typing.
  if (CWnd::GetFocus() == &combo || combo.IsChild(CWnd::GetFocus())) return;
  combo.ShowText(s);
}
}  // namespace

const UINT* CFontBar::GetButtonTable(int& nCount) const {
  nCount = int(std::size(kFontBarButtons));
  return kFontBarButtons;
}

UINT CFontBar::GetButtonBitmap() const { return IDB_CORVEL_FORMAT_BAR; }

// Has to agree with AddControls: an id named here becomes a gap of width 0 in Init and gets its
// real width when its control is added. An id left out would take a picture and shift those after
// it.
BOOL CFontBar::IsNotButton(UINT nID) const {
  switch (nID) {
    case ID_CORVEL_FONT_FACE:
    case ID_CORVEL_FONT_SIZE:
    case ID_CORVEL_ALIGN_LEVEL:
    case ID_CORVEL_BACK_COLOR:
    case ID_CORVEL_FORE_COLOR:
    case ID_CORVEL_ZOOM:
    case ID_CORVEL_ZOOM_LEVEL:
    case ID_CORVEL_LAYER_INSERT:
    case ID_CORVEL_ROTATION:
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL CFontBar::AddControls() {
  // A combo over item nID, the item a gap cx wide; create makes its window
  // in the rectangle given.
  auto addCombo = [&](CComboBox& combo, UINT nID, int cx, auto create) {
    const int nIndex = FindItem(nID);
    if (nIndex < 0) return FALSE;
    // The width goes in before GetItemRect, so that the rectangle read back is already that of the
    // widened gap.
    SetButtonInfo(nIndex, nID, TBBS_SEPARATOR, cx);
    CRect rc;
    GetItemRect(nIndex, &rc);
    // The height of a drop-down combo's window includes its opened list, hence far more than the
    // bar's own height.
    rc.bottom = rc.top + kComboHeight;
    if (!create(rc)) return FALSE;
    AddPlacedControl(&combo, nID);
    return TRUE;
  };
  auto fontCombo = [&](CComboBox& combo, UINT nID) {
    return [&combo, nID, this](const CRect& rc) {
      if (!combo.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_HASSTRINGS, rc, this, nID))
        return FALSE;
      combo.SetFont(&m_font);
      return TRUE;
    };
  };
  if (!addCombo(m_wndFace, ID_CORVEL_FONT_FACE, kFaceWidth, fontCombo(m_wndFace, ID_CORVEL_FONT_FACE)) ||
      !addCombo(m_wndSize, ID_CORVEL_FONT_SIZE, kSizeWidth, fontCombo(m_wndSize, ID_CORVEL_FONT_SIZE)))
    return FALSE;
  std::set<std::string> faces;
  LOGFONT lf{};
  // With this character set and an empty face name the enumeration covers the faces of every
  // character set.
  lf.lfCharSet = DEFAULT_CHARSET;
  ::EnumFontFamiliesEx(nullptr, &lf, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
  for (const std::string& face : faces) m_wndFace.AddString(face.c_str());
  for (int n : kSizes) {
    CString s;
    s.Format("%d", n);
    m_wndSize.AddString(s);
  }
  SetupCommandTearOff(ID_CORVEL_TEAROFF);
  CCoolCombo& align = m_cool[kCoolAlign];
  if (!AddCoolCombo(&align, ID_CORVEL_ALIGN_LEVEL) ||
      !align.SetCellImages(IDB_CORVEL_ALIGN_CELLS, kZoomCellWidth, kCellMask))
    return FALSE;
  align.SetCommandID(kAlignCells, int(std::size(kAlignCells)));
  align.SetStateCells(TRUE);
  align.SetCurCell(-1);
  // The chain stops at the first control that fails, and Init then returns FALSE.
  return AddColorCombo(m_wndBackColor, ID_CORVEL_BACK_COLOR, CFormatCrCombo::faceFill) &&
         AddColorCombo(m_wndForeColor, ID_CORVEL_FORE_COLOR, CFormatCrCombo::faceText) &&
         addCombo(m_wndLayer, ID_CORVEL_LAYER_INSERT, kLayerWidth,
                  [&](const CRect& rc) { return m_wndLayer.Create(this, rc, ID_CORVEL_LAYER_INSERT, &m_font); }) &&
         addCombo(m_wndRotation, ID_CORVEL_ROTATION, kRotationWidth,
                  [&](const CRect& rc) { return m_wndRotation.Create(this, rc, ID_CORVEL_ROTATION, &m_font); }) &&
         AddZoomCombo(m_wndZoom, ID_CORVEL_ZOOM) && SetupCoolZoom(m_cool[kCoolZoom]);
}

// Accepts a null view: the default FormatState and bOn FALSE then leave both combos disabled and
// empty. It runs on every update pass, so windows are enabled or disabled only on a change.
void CFontBar::SyncFont(const CCorvelView* pView) {
  const CCorvelView::FormatState st = pView ? pView->GetSelFormat() : CCorvelView::FormatState();
  const BOOL bOn = pView && pView->IsEditMode() && st.nCount > 0;
  for (CComboBox* pCombo : {&m_wndFace, &m_wndSize})
    if (pCombo->GetSafeHwnd() && pCombo->IsWindowEnabled() != bOn) pCombo->EnableWindow(bOn);
  CString face, size;
  if (bOn && (st.nSame & CCorvelView::fmtFace)) face = st.lf.lfFaceName;
  if (bOn && (st.nSame & CCorvelView::fmtSize)) size.Format("%d", CCorvelView::HeightToPoints(st.lf.lfHeight));
  if (m_wndFace.GetSafeHwnd()) ShowText(m_wndFace, face);
  if (m_wndSize.GetSafeHwnd()) ShowText(m_wndSize, size);
  m_wndRotation.Sync(pView);
}

BOOL CFontBar::ApplyFace() {
  CCorvelView* pView = GetActiveFormView();
  const CString face = ShownText(m_wndFace);
  // LF_FACESIZE counts the terminating NUL, so a longer name is refused rather than cut. As lf
  // starts zeroed, the copy below stays terminated.
  if (!pView || face.IsEmpty() || face.GetLength() >= LF_FACESIZE) return FALSE;
  LOGFONT lf{};
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return pView->OnFormatFont(CCorvelView::fmtFace, lf);
}

BOOL CFontBar::ApplySize() {
  CCorvelView* pView = GetActiveFormView();
  const CString text = ShownText(m_wndSize);
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  // The whole text must be a number: "12" passes, while "12pt" stops at the p, and "0" and "1639"
  // fall outside the range.
  if (!pView || text.IsEmpty() || *end || n <= 0 || n > kMaxPoints) {
    // A size that is none: the combo shows the selection's again.
    m_wndSize.SetWindowText("");
    SyncFont(pView);
    return FALSE;
  }
  LOGFONT lf{};
  lf.lfHeight = CCorvelView::PointsToHeight(int(n));
  return pView->OnFormatFont(CCorvelView::fmtSize, lf);
}

BOOL CFontBar::ApplyRotation() {
  CCorvelView* pView = GetActiveFormView();
  // Tenths of a degree, or -1 for unreadable text. Testing for >= 0 lets a turn of 0 through,
  // which sets text level again.
  const LONG nTenths = m_wndRotation.GetShownAngle();
  const BOOL bDone = pView && nTenths >= 0 && pView->OnFormatDword(IDP_CORVEL_ROTATION, DWORD(nTenths));
  // The field shows the selection's turn: the new one, or the old one when
  // what was typed was not taken.
  m_wndRotation.Sync(pView, TRUE);
  return bDone;
}

BOOL CFontBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nCode = HIWORD(wParam);
  HWND hCtrl = reinterpret_cast<HWND>(lParam);
  // Commands from menus and accelerators carry no control handle; without the null test they would
  // match a combo whose window does not exist yet.
  if (hCtrl && hCtrl == m_wndRotation.m_hWnd) {
    if (nCode == CBN_SELCHANGE || nCode == CBarEditCombo::kEntered) ApplyRotation();
    return TRUE;
  }
  if (hCtrl && (hCtrl == m_wndFace.m_hWnd || hCtrl == m_wndSize.m_hWnd)) {
    if (nCode == CBN_SELCHANGE || nCode == CBarEditCombo::kEntered) {
      if (hCtrl == m_wndFace.m_hWnd) ApplyFace();
      else ApplySize();
    }
    return TRUE;
  }
  return CFormatBar::OnCommand(wParam, lParam);
}
