// The format bars' base: colour combos, zoom combos, the zoom-level cool
// combo, the set-up from a button table and the following of the view.
#include "velmora/FormatBar.h"

#include <cstdlib>
#include <cstring>

#include "ui/FrameWnd.h"
#include "ui/MsgCrackers.h"
#include "ui/View.h"
#include "velmora/CorvelFormObs.h"
#include "velmora/CorvelView.h"
#include "velmora/ExtLF.h"
#include "velmora/VelmoraRes.h"

// ---- the zoom combo ----

IMPLEMENT_DYNAMIC(CZoomCombo, CComboBox)

BOOL CZoomCombo::Create(CWnd* pParent, const RECT& rect, UINT nID, CFont* pFont) {
  if (!CComboBox::Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_HASSTRINGS, rect, pParent,
                         nID))
    return FALSE;
  if (pFont) SetFont(pFont);
  for (int nZoom : {25, 50, 75, 100, 150, 200, 300, 400}) {
    CString s;
    s.Format("%d%%", nZoom);
    AddString(s);
  }
  return TRUE;
}

// Allows blanks around the number and one percent sign: " 75 % " gives 75. "75%%", "1.5", "0" and
// "10001" all give -1.
int CZoomCombo::ParseZoom(LPCTSTR lpsz) {
  if (!lpsz) return -1;
  while (*lpsz == ' ') ++lpsz;
  char* end = nullptr;
  const long n = std::strtol(lpsz, &end, 10);
  if (end == lpsz) return -1;
  while (*end == ' ') ++end;
  if (*end == '%') ++end;
  while (*end == ' ') ++end;
  return *end || n <= 0 || n > 10000 ? -1 : int(n);
}

int CZoomCombo::GetShownZoom() const {
  CString s;
  const int nSel = GetCurSel();
  // At CBN_SELCHANGE the field may not have caught up with the list, so a chosen item is read from
  // the list itself.
  if (nSel >= 0) GetLBText(nSel, s);
  else GetWindowText(s);
  return ParseZoom(s);
}

LRESULT CZoomCombo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kSetZoom) {
    CString s;
    s.Format("%d%%", int(lParam));
    CString shown;
    GetWindowText(shown);
    // Unchanged text is left alone, which spares a repaint on every update pass.
    if (shown != s) {
      // GetShownZoom prefers a list choice. If 75% stayed chosen while the view went to 130, it
      // would still read 75. Clearing the choice also empties the field, so the text is set
      // afterwards.
      SetCurSel(-1);
      SetWindowText(s);
    }
    return 0;
  }
  return CComboBox::WindowProc(message, wParam, lParam);
}

void CBarEditCombo::ConfirmTypedText() {
  // Taking the list's choice away empties the field as well: keep the text.
  CString s;
  GetWindowText(s);
  SetCurSel(-1);
  SetWindowText(s);
  // Built like a real combo notification, with id, code and window handle, so the parent's
  // OnCommand handles typed text and list choices in one place. SendMessage returns after the
  // parent has dealt with it.
  if (CWnd* pParent = GetParent()) pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), kEntered), LPARAM(m_hWnd));
}

void CBarEditCombo::ShowText(const CString& s) {
  CString shown;
  GetWindowText(shown);
  // Writing the same text again would disturb the field on every update pass.
  if (shown == s) return;
  // Starting at -1 searches the whole list. A size of 12 is found and chosen; 13 is not in the
  // size list, so the choice is cleared and the text goes into the field.
  const int nFound = s.IsEmpty() ? -1 : FindStringExact(-1, s);
  SetCurSel(nFound);
  if (nFound < 0) SetWindowText(s);
}

BOOL CBarEditCombo::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
    ConfirmTypedText();
    // Enter is used up here and does not reach the edit field.
    return TRUE;
  }
  return CComboBox::PreTranslateMessage(pMsg);
}

// ---- the base of the format bars ----

IMPLEMENT_DYNAMIC(CFormatBarL0, CCoolComboBar)

CCorvelView* CFormatBarL0::GetActiveFormView() const {
  // Any step of the way can be missing, and a view of another kind fails the cast, so callers must
  // expect null. They ask again for each action, since the active view can change between two of
  // them.
  CFrameWnd* pFrame = GetDockingFrame();
  CFrameWnd* pActive = pFrame ? pFrame->GetActiveFrame() : nullptr;
  CView* pView = pActive ? pActive->GetActiveView() : nullptr;
  return dynamic_cast<CCorvelView*>(pView);
}

BOOL CFormatBarL0::CreateBarFont() {
  // Both Init and AddZoomCombo call this; a font already made is kept, because controls may be
  // using it.
  if (m_font.GetSafeHandle()) return TRUE;
  CExtLF font;
  // The result can be ignored: when the string does not load, the CExtLF keeps its default font,
  // which then serves the bar.
  font.Load(IDS_CORVEL_BARFONT);
  return m_font.CreateFontIndirect(&font.GetLogFont());
}

// Keeps a bare pointer, so the control must live as long as the bar uses it; the bars pass their
// own members. Everything is placed again at once because widening one item moves those after it.
void CFormatBarL0::AddPlacedControl(CWnd* pWnd, UINT nID) {
  m_placed.emplace_back(pWnd, nID);
  PlaceControls();
}

BOOL CFormatBarL0::AddColorCombo(CFormatCrCombo& combo, UINT nID, CFormatCrCombo::Face face) {
  const int nIndex = FindItem(nID);
  if (nIndex < 0) return FALSE;
  // Must precede GetItemRect, which would otherwise give the item's old rectangle.
  SetButtonInfo(nIndex, nID, TBBS_SEPARATOR, kColorComboWidth);
  CRect rc;
  GetItemRect(nIndex, &rc);
  if (!combo.Create(this, rc, nID, face)) return FALSE;
  // A fill combo starts out white until the first SyncToView.
  if (face == CFormatCrCombo::faceFill) combo.SetColor(RGB(255, 255, 255));
  AddPlacedControl(&combo, nID);
  return TRUE;
}

BOOL CFormatBarL0::AddZoomCombo(CZoomCombo& combo, UINT nID) {
  const int nIndex = FindItem(nID);
  if (nIndex < 0 || !CreateBarFont()) return FALSE;
  SetButtonInfo(nIndex, nID, TBBS_SEPARATOR, kZoomWidth);
  CRect rc;
  GetItemRect(nIndex, &rc);
  rc.bottom = rc.top + kComboHeight;
  if (!combo.Create(this, rc, nID, &m_font)) return FALSE;
  // Listed only once its window exists. OnCommand and SyncToView go through this list, so a zoom
  // combo missing from it would neither apply nor follow the zoom.
  m_zoomCombos.push_back(&combo);
  AddPlacedControl(&combo, nID);
  return TRUE;
}

BOOL CFormatBarL0::SetupCoolZoom(CCoolCombo& combo) {
  static const UINT kCells[] = {ID_CORVEL_ZOOM_OUT, ID_CORVEL_ZOOM_IN, ID_CORVEL_ZOOM_ACTUAL};
  SetupCommandTearOff(ID_CORVEL_TEAROFF);
  if (!AddCoolCombo(&combo, ID_CORVEL_ZOOM_LEVEL)) return FALSE;
  if (!combo.SetCellImages(IDB_CORVEL_ZOOM_CELLS, kZoomCellWidth, kCellMask)) return FALSE;
  combo.SetCommandID(kCells, int(std::size(kCells)));
  // Counting from 0, cell 2 is the actual-size command in kCells.
  combo.SetCurCell(2);
  return TRUE;
}

// The request goes out with kRequestID as control id and ID_CORVEL_ZOOM as notification code. The
// view finds the combo through the handle in lParam and answers with kSetZoom, which
// CZoomCombo::WindowProc turns into text.
void CFormatBarL0::SyncZoomCombo(CComboBox& combo) {
  // Typing goes to the combo's field: what is typed stays until confirmed.
  CWnd* pFocus = CWnd::GetFocus();
  if (!combo.GetSafeHwnd() || pFocus == &combo || combo.IsChild(pFocus)) return;
  CCorvelView* pView = GetActiveFormView();
  if (!pView) {
    if (combo.IsWindowEnabled()) combo.EnableWindow(FALSE);
    return;
  }
  // The view answers as to its own zoom combo: it sets the percentage and
  // enables the combo in edit mode.
  pView->SendMessage(WM_COMMAND, MAKEWPARAM(CZoomCombo::kRequestID, ID_CORVEL_ZOOM), LPARAM(combo.m_hWnd));
}

// After Enter the focus is still in the field, where SyncZoomCombo would leave the text alone. The
// request is therefore sent directly, both on refusal and after a change, and a typed "75" comes
// back as "75%".
BOOL CFormatBarL0::ApplyZoom(CZoomCombo& combo) {
  CCorvelView* pView = GetActiveFormView();
  const int nZoom = combo.GetShownZoom();
  if (!pView || !pView->IsEditMode() || nZoom <= 0) {
    // Nothing to apply: the combo shows the view's zoom again.
    if (pView) pView->SendMessage(WM_COMMAND, MAKEWPARAM(CZoomCombo::kRequestID, ID_CORVEL_ZOOM), LPARAM(combo.m_hWnd));
    return FALSE;
  }
  pView->SetZoom(nZoom);
  pView->SendMessage(WM_COMMAND, MAKEWPARAM(CZoomCombo::kRequestID, ID_CORVEL_ZOOM), LPARAM(combo.m_hWnd));
  return TRUE;
}

// Runs on every command update, so it relies on cheap repeats: EnableWindow is called on a change
// only, and the colour setters return early when nothing differs. Without a form view the colours
// stay as they were and the combos are disabled.
void CFormatBarL0::SyncToView() {
  CCorvelView* pView = GetActiveFormView();
  const BOOL bEdit = pView && pView->IsEditMode();
  for (CFormatCrCombo* pPicker : {&m_wndBackColor, &m_wndForeColor}) {
    if (!pPicker->GetSafeHwnd()) continue;
    if (pPicker->IsWindowEnabled() != bEdit) pPicker->EnableWindow(bEdit);
  }
  if (pView) {
    const CCorvelView::FormatState st = pView->GetSelFormat();
    if (st.nCount == 0) {
      // The form itself: its background; the text colour last chosen.
      if (const CCorvelViewOb* pViewOb = pView->GetViewOb()) m_wndBackColor.SetColor(pViewOb->m_crBkgnd);
      m_wndForeColor.SetIndeterminate(FALSE);
    } else {
      // Background and text colour are judged by separate bits, so one can show a colour while the
      // other is indeterminate.
      if (st.nSame & CCorvelView::fmtBack) m_wndBackColor.SetColor(st.crBack);
      else m_wndBackColor.SetIndeterminate(TRUE);
      if (st.nSame & CCorvelView::fmtFore) m_wndForeColor.SetColor(st.crFore);
      else m_wndForeColor.SetIndeterminate(TRUE);
    }
  }
  for (CZoomCombo* pCombo : m_zoomCombos) SyncZoomCombo(*pCombo);
}

void CFormatBarL0::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  // The base class updates the buttons first; the controls over the gaps follow.
  CCoolComboBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
  SyncToView();
}

BOOL CFormatBarL0::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nCode = HIWORD(wParam);
  HWND hCtrl = reinterpret_cast<HWND>(lParam);
  // Recognised by the window's class rather than its id, so both colour combos share this path.
  // The message is passed on unchanged, leaving the view to tell them apart by id.
  if (hCtrl && CFormatCrCombo::FromHandle(hCtrl)) {
    // A colour chosen: the active form view applies it.
    if (CCorvelView* pView = GetActiveFormView()) pView->SendMessage(WM_COMMAND, wParam, lParam);
    return TRUE;
  }
  for (CZoomCombo* pCombo : m_zoomCombos) {
    if (pCombo->m_hWnd != hCtrl) continue;
    if (nCode == CBN_SELCHANGE || nCode == CZoomCombo::kZoomEntered) ApplyZoom(*pCombo);
    // Other notifications of a zoom combo, such as opening its list, end here as well.
    return TRUE;
  }
  return CCoolComboBar::OnCommand(wParam, lParam);
}

void CFormatBarL0::PlaceControls() {
  CCoolComboBar::PlaceControls();
  // Ids are looked up afresh each time, so a control follows its item even when the item's index
  // has changed.
  for (auto& [pWnd, nID] : m_placed) PlaceControl(*pWnd, FindItem(nID));
}

// ---- the format bar ----

IMPLEMENT_DYNAMIC(CFormatBar, CFormatBarL0)

BOOL CFormatBar::Init(UINT nID) {
  // The bar window must have been created beforehand; Init only fills it.
  if (!GetSafeHwnd()) return FALSE;
  if (UINT(GetDlgCtrlID()) != nID) SetDlgCtrlID(int(nID));
  int nCount = 0;
  const UINT* pTable = GetButtonTable(nCount);
  if (!SetupButtons(GetButtonBitmap(), pTable, nCount)) return FALSE;
  // The pictures belong to the buttons alone: controls keep their places
  // as gaps they fill.
  int nImage = 0;
  for (int i = 0; i < GetCount(); ++i) {
    UINT nItem = 0, nStyle = 0;
    int iImage = 0;
    GetButtonInfo(i, nItem, nStyle, iImage);
    if (nStyle & TBBS_SEPARATOR) continue;
    // The width of 0 is provisional: the methods that add controls set the real one. The picture
    // counter does not advance here, so the strip holds no pictures for controls.
    if (IsNotButton(nItem)) SetButtonInfo(i, nItem, TBBS_SEPARATOR, 0);
    else SetButtonInfo(i, nItem, nStyle, nImage++);
  }
  SetBarStyle(GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  // The font comes first because AddControls hands m_font to the combos it creates.
  return CreateBarFont() && AddControls();
}

void CFormatBar::SyncToView() {
  CFormatBarL0::SyncToView();
  // The view may be null here, so an override of SyncFont has to cope with that.
  SyncFont(GetActiveFormView());
}

// ---- the rotation and layer combos ----

IMPLEMENT_DYNAMIC(CRotCombo, CComboBox)

namespace {
// Two bytes long, which ParseAngle counts on when it compares and skips 2 characters.
constexpr char kDegreeSign[] = "\xC2\xB0";
}

BOOL CRotCombo::Create(CWnd* pParent, const RECT& rect, UINT nID, CFont* pFont) {
  if (!CComboBox::Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_HASSTRINGS, rect, pParent,
                         nID))
    return FALSE;
  if (pFont) SetFont(pFont);
  // Fills in eight angles, 0 to 315; FormatAngle takes tenths, hence the factor 10.
  for (LONG nDegrees = 0; nDegrees < 360; nDegrees += 45) AddString(FormatAngle(nDegrees * 10));
  return TRUE;
}

LONG CRotCombo::ParseAngle(LPCTSTR lpsz) {
  if (!lpsz) return -1;
  while (*lpsz == ' ') ++lpsz;
  char* end = nullptr;
  const long n = std::strtol(lpsz, &end, 10);
  // Without the first test an empty field would read as 0 and turn the text level. A full turn is
  // refused in both directions, so 359 passes and 360 does not.
  if (end == lpsz || n <= -360 || n >= 360) return -1;
  while (*end == ' ') ++end;
  if (std::strncmp(end, kDegreeSign, 2) == 0) end += 2;
  while (*end == ' ') ++end;
  // Adding a full turn before the remainder brings negative angles into 0 to 3599: -90 becomes
  // -900 + 3600 = 2700, while 45 becomes 4050 and comes back to 450.
  return *end ? -1 : LONG((n * 10 + 3600) % 3600);
}

CString CRotCombo::FormatAngle(LONG nTenths) {
  CString s;
  // The remainder of a negative number is negative in C++, so a turn is added and the remainder
  // taken again: -450 gives 3150, shown as 315. Parts of a degree are cut off, so 455 shows as 45.
  s.Format("%ld%s", long(((nTenths % 3600) + 3600) % 3600 / 10), kDegreeSign);
  return s;
}

LONG CRotCombo::GetShownAngle() const {
  CString s;
  const int nSel = GetCurSel();
  if (nSel >= 0) GetLBText(nSel, s);
  else GetWindowText(s);
  return ParseAngle(s);
}

void CRotCombo::Sync(const CCorvelView* pView, BOOL bTyped) {
  if (!GetSafeHwnd()) return;
  CWnd* pFocus = CWnd::GetFocus();
  // ApplyRotation passes bTyped because the focus is still in the field after Enter; otherwise
  // refused text would stay there.
  if (!bTyped && (pFocus == this || IsChild(pFocus))) return;
  const CCorvelView::FormatState st = pView ? pView->GetSelFormat() : CCorvelView::FormatState();
  // Counts the objects that can turn, not the whole selection as the face and size combos do.
  const BOOL bOn = pView && pView->IsEditMode() && st.nRotatable > 0;
  if (IsWindowEnabled() != bOn) EnableWindow(bOn);
  ShowText(bOn && (st.nSame & CCorvelView::fmtRotation) ? FormatAngle(st.nRotation) : CString());
}

IMPLEMENT_DYNAMIC(CLayerInsertCombo, CComboBox)

BOOL CLayerInsertCombo::Create(CWnd* pParent, const RECT& rect, UINT nID, CFont* pFont) {
  if (!CComboBox::Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS, rect, pParent, nID))
    return FALSE;
  if (pFont) SetFont(pFont);
  CString s;
  s.LoadString(IDP_CORVEL_LAYER);
  AddString(s + " 1");
  SetCurSel(0);
  // The sync methods of the bars leave this combo alone, so it stays disabled on its single item.
  EnableWindow(FALSE);
  return TRUE;
}
