// Property sheets and wizards: the sheet's window (a dialog-class popup with
// a tab control, the page area and the buttons), page activation and the
// OK/Apply/Cancel and Back/Next/Finish protocols, the PSM_* messages and the
// keyboard for the sheet and its active page.
#include <QEventLoop>
#include <QFontMetrics>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "ui/GdiData.h"
#include "ui/ModalResponder.h"
#include "ui/PropertySheet.h"
#include "ui/WndState.h"

IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {
// IsWindowVisible also looks at the parents, so controls on a hidden page and a wizard's hidden
// tab control do not count as stops.
bool IsTabStop(HWND h) {
  DWORD st = DWORD(::GetWindowLongPtr(h, GWL_STYLE));
  return (st & WS_TABSTOP) && ::IsWindowVisible(h) && !(st & WS_DISABLED);
}

void FocusControl(HWND h) {
  if (!h) return;
  ::SetFocus(h);
  // Controls that report DLGC_HASSETSEL, such as edit fields, get their whole text selected, as
  // when one tabs through a dialog.
  if (::SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) ::SendMessage(h, EM_SETSEL, 0, -1);
}

// The mnemonic of a caption, upper-cased; -1 without one.
int Mnemonic(const CString& text) {
  // Two ampersands stand for a literal one and are stepped over together. In "A&&B(&C)" the pair
  // is skipped, the next '&' is followed by C, and the result is 'C'.
  for (const char* p = text.GetString(); *p; ++p) {
    if (*p != '&') continue;
    if (p[1] == '&') {
      ++p;
      continue;
    }
    // The unsigned cast keeps std::toupper defined for bytes above 0x7F. A trailing '&' (c is 0)
    // or the first byte of a multi-byte character yields -1, which matches no key.
    unsigned char c = static_cast<unsigned char>(p[1]);
    return c && c < 0x80 ? std::toupper(c) : -1;
  }
  return -1;
}

// Sends the parent the same WM_COMMAND a real click would, so a button on a page reports to the
// page and one on the sheet reaches OnButton. The send is synchronous: the window may already be
// gone when this returns.
void Click(HWND button) {
  HWND parent = ::GetParent(button);
  ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Sheet button texts.
constexpr const char* kOK = "確定";
constexpr const char* kCancel = "取消";
constexpr const char* kClose = "關閉";
constexpr const char* kApply = "套用(&A)";
constexpr const char* kHelp = "說明";
constexpr const char* kBack = "< 上一步(&B)";
constexpr const char* kNext = "下一步(&N) >";
constexpr const char* kFinish = "完成";
constexpr const char* kPropertiesFor = "%s 內容";
}  // namespace

// Only WM_INITDIALOG goes through the table, which leads to the virtual OnInitDialog. The buttons,
// the tab notifications and the PSM_* messages are handled in DefWindowProc, so a subclass can
// take them first with map entries of its own.
BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
  ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet() { CommonConstruct(nullptr, 0); }
CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
  Construct(nIDCaption, pParentWnd, iSelectPage);
}
CPropertySheet::CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) {
  Construct(pszCaption, pParentWnd, iSelectPage);
}
CPropertySheet::~CPropertySheet() {
  if (m_hWnd) DestroyWindow();
  // The wrapper only borrows the tab control's handle, so it must not hold one when its own
  // destructor runs.
  m_tabWrapper.m_hWnd = nullptr;
}

void CPropertySheet::CommonConstruct(CWnd* pParentWnd, UINT iSelectPage) {
  // Clears the whole header, flags included, so SetWizardMode and other flag changes must come
  // after construction. The caption and the page list are not touched here.
  std::memset(&m_psh, 0, sizeof m_psh);
  m_psh.dwSize = sizeof m_psh;
  m_psh.nStartPage = iSelectPage;
  m_pParentWnd = pParentWnd;
}
void CPropertySheet::Construct(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
  CommonConstruct(pParentWnd, iSelectPage);
  m_strCaption.LoadString(nIDCaption);
  // pszCaption points into m_strCaption's buffer. Any code that assigns m_strCaption has to set
  // this pointer again, as SetTitle and PSM_SETTITLE do.
  m_psh.pszCaption = m_strCaption;
}
void CPropertySheet::Construct(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) {
  CommonConstruct(pParentWnd, iSelectPage);
  m_strCaption = pszCaption ? pszCaption : "";
  m_psh.pszCaption = m_strCaption;
}

// ---- Pages ----
void CPropertySheet::AddPage(CPropertyPage* pPage) {
  if (!pPage) return;
  // The list holds the caller's pointer, not a copy, so the page object must live for as long as
  // it is in the sheet.
  m_pages.push_back(pPage);
  // Before the window exists there is nothing more to do: CreateControls makes a tab for each page
  // in the list. The code below serves a sheet that is already open, which is not laid out again
  // for the new page.
  if (!m_hWnd) return;
  TCITEM it{};
  it.mask = TCIF_TEXT;
  CString text = pPage->TabText();
  it.pszText = text.GetBuffer();
  ::SendMessage(m_hTab, TCM_INSERTITEM, WPARAM(m_pages.size() - 1), reinterpret_cast<LPARAM>(&it));
  // An open sheet without an active page takes the new one at once. Otherwise the page's window is
  // created when it is first shown.
  if (m_nActive < 0) ShowPage(int(m_pages.size()) - 1, 1);
}

// A page that is not in this sheet has index -1, which the overload below turns away.
void CPropertySheet::RemovePage(CPropertyPage* pPage) { RemovePage(GetPageIndex(pPage)); }
void CPropertySheet::RemovePage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount()) return;
  CPropertyPage* page = m_pages[size_t(nPage)];
  // ShowPage is called directly, without PSN_KILLACTIVE, so the page being removed cannot refuse
  // to be left.
  if (m_hWnd && nPage == m_nActive) {
    // The active page goes: its neighbour takes its place first.
    int next = nPage + 1 < GetPageCount() ? nPage + 1 : nPage - 1;
    if (next >= 0) ShowPage(next, next > nPage ? 1 : -1);
  }
  m_pages.erase(m_pages.begin() + nPage);
  // Indices above the removed page move down by one. With page 1 of 0..2 active and removed,
  // ShowPage makes 2 active and this turns it into 1. If no neighbour took over, m_nActive still
  // equals nPage and becomes -1.
  if (m_nActive > nPage) --m_nActive;
  else if (m_nActive == nPage) m_nActive = -1;
  if (m_hWnd) {
    ::SendMessage(m_hTab, TCM_DELETEITEM, WPARAM(nPage), 0);
    // The tab control's selection is set again because its indices moved along with the page list.
    if (m_nActive >= 0) ::SendMessage(m_hTab, TCM_SETCURSEL, WPARAM(m_nActive), 0);
    // Only the window is destroyed; the page object stays with its owner.
    if (page->m_hWnd) page->DestroyWindow();
    UpdateApply();
  }
  // Keeps the start index on the same page: with nStartPage 2, removing page 0 makes it 1.
  if (!m_hWnd && m_psh.nStartPage > 0 && int(m_psh.nStartPage) > nPage) --m_psh.nStartPage;
}

int CPropertySheet::GetPageCount() const { return int(m_pages.size()); }
CPropertyPage* CPropertySheet::GetPage(int nPage) const {
  return nPage >= 0 && nPage < GetPageCount() ? m_pages[size_t(nPage)] : nullptr;
}
int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
  auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
  return it == m_pages.end() ? -1 : int(it - m_pages.begin());
}
CPropertyPage* CPropertySheet::GetActivePage() const {
  // Without a window the start page counts as the active one. DoModal depends on this to name a
  // page before the sheet is created.
  return GetPage(m_hWnd ? m_nActive : int(m_psh.nStartPage));
}
int CPropertySheet::GetActiveIndex() const { return m_hWnd ? m_nActive : int(m_psh.nStartPage); }
int CPropertySheet::IndexOfTemplate(UINT nIDTemplate) const {
  for (int i = 0; i < GetPageCount(); ++i)
    if (m_pages[size_t(i)]->m_nIDTemplate == nIDTemplate) return i;
  return -1;
}

BOOL CPropertySheet::SetActivePage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount()) return FALSE;
  if (!m_hWnd) {
    m_psh.nStartPage = UINT(nPage);
    return TRUE;
  }
  // The direction tells ShowPage which way to go on if the wanted page refuses activation.
  return ChangePage(nPage, nPage < m_nActive ? -1 : 1);
}
BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }

CTabCtrl* CPropertySheet::GetTabControl() const {
  if (!m_hTab || !::IsWindow(m_hTab)) return nullptr;
  // A program that subclassed the control gets its own object back.
  if (auto* own = dynamic_cast<CTabCtrl*>(CWnd::FromHandlePermanent(m_hTab))) return own;
  // Without an object of the program's own, one member wrapper is pointed at the control and
  // returned on each call. It belongs to the sheet and must not be deleted by the caller.
  m_tabWrapper.m_hWnd = m_hTab;
  return &m_tabWrapper;
}

void CPropertySheet::SetTitle(LPCSTR lpszText, UINT nStyle) {
  // Only the PSH_PROPTITLE bit is taken from nStyle; the other sheet flags keep their values.
  m_psh.dwFlags = (m_psh.dwFlags & ~DWORD(PSH_PROPTITLE)) | (nStyle & PSH_PROPTITLE);
  m_strCaption = lpszText ? lpszText : "";
  m_psh.pszCaption = m_strCaption;
  if (m_hWnd) SendMessage(PSM_SETTITLE, nStyle, reinterpret_cast<LPARAM>(lpszText));
}

void CPropertySheet::SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
void CPropertySheet::SetWizardButtons(DWORD dwFlags) {
  // Stored even without a window: CreateControls applies the value once the buttons exist.
  m_wizButtons = dwFlags;
  if (m_hWnd) SendMessage(PSM_SETWIZBUTTONS, 0, LPARAM(dwFlags));
}
void CPropertySheet::SetFinishText(LPCSTR lpszText) {
  // Without a window this does nothing, and the text is not kept for later.
  if (m_hWnd) SendMessage(PSM_SETFINISHTEXT, 0, reinterpret_cast<LPARAM>(lpszText));
}
void CPropertySheet::PressButton(int nButton) {
  if (m_hWnd) SendMessage(PSM_PRESSBUTTON, WPARAM(nButton));
}

void CPropertySheet::EndDialog(int nEndID) {
  // Set before looking for the loop, because a page may end the sheet while it is still
  // initialising and no loop runs yet. CreateSheet then finds a result other than -1 and does not
  // show the window.
  m_nModalResult = nEndID;
  if (m_bModal) {
    if (m_pLoop) m_pLoop->quit();
    return;
  }
  // A modeless sheet is only hidden. Its window and pages stay until the owner destroys them.
  if (m_hWnd) ShowWindow(SW_HIDE);
}

HWND CPropertySheet::Button(UINT nID) const { return m_hWnd ? ::GetDlgItem(m_hWnd, int(nID)) : nullptr; }

// ---- Creation ----
INT_PTR CPropertySheet::DoModal() {
  // Scripted answers act on the page shown first, under its template's id.
  AFX_MODAL_RUN run{&m_bModal, &m_nModalResult, &m_pLoop,
                    [this](CWnd* parent) {
                      // WS_VISIBLE is left out on purpose: CreateSheet shows a modal sheet itself,
                      // once it is laid out and initialised.
                      return CreateSheet(parent, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK, 0);
                    },
                    [this]() -> CDialog* { return GetActivePage(); },
                    [this]() { return GetActivePage() ? GetActivePage()->m_nIDTemplate : 0u; },
                    [this](int r) { EndDialog(r); }};
  return AfxRunModal(*this, m_pParentWnd ? m_pParentWnd : AfxGetMainWnd(), run);
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) {
  // DWORD(-1) asks for the default style, the one DoModal uses plus WS_VISIBLE.
  if (dwStyle == DWORD(-1)) dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK | WS_VISIBLE;
  m_bModal = FALSE;
  m_nModalResult = -1;
  // A null parent keeps the one given at construction.
  if (pParentWnd) m_pParentWnd = pParentWnd;
  return CreateSheet(m_pParentWnd, dwStyle, dwExStyle);
}

BOOL CPropertySheet::CreateSheet(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) {
  if (m_hWnd) return FALSE;
  if (m_pages.empty()) {
    qWarning("CPropertySheet: a sheet needs at least one page");
    return FALSE;
  }
  // Checked before any window is made, so a failure leaves nothing to undo. Layout needs the
  // template of every page, including those not shown yet, to find the largest.
  for (CPropertyPage* p : m_pages) {
    if (!p->PageTemplate()) {
      qWarning("CPropertySheet: page with dialog template %u has no template", p->m_nIDTemplate);
      return FALSE;
    }
  }
  // A popup sheet is owned by its parent's top-level window; a child sheet
  // lives in its parent.
  HWND owner = nullptr;
  if (pParentWnd && (dwStyle & WS_CHILD)) owner = pParentWnd->m_hWnd;
  else if (pParentWnd)
    if (CWnd* top = pParentWnd->GetTopLevelParent()) owner = top->m_hWnd;
  CString caption = m_strCaption;
  // The decorated text goes to the window only. m_strCaption keeps the bare caption, so the
  // pattern is not applied twice.
  if (m_psh.dwFlags & PSH_PROPTITLE) caption.Format(kPropertiesFor, m_strCaption.GetString());
  // WS_VISIBLE is held back so that the sheet does not appear before its controls are placed. The
  // size of 100 by 100 only lasts until Layout sets the real one.
  if (!CreateEx(dwExStyle | WS_EX_CONTROLPARENT, "#32770", caption, dwStyle & ~DWORD(WS_VISIBLE), 0, 0, 100, 100, owner,
                nullptr, nullptr))
    return FALSE;
  // The font and the dialog base units must be in the window state before CreateControls and
  // Layout run, since the first reads the font and the second the units.
  LOGFONT lf;
  AfxGetMessageFont(&lf);
  CWndState* s = State();
  s->font = ::CreateFontIndirectA(&lf);
  s->ownsFont = true;
  s->dlgBase = AfxDialogBaseUnitsOf(lf);
  // A handler may destroy the sheet and thereby clear m_hWnd, so the handle is kept in a local to
  // ask afterwards whether that window still exists. The other methods that notify pages do the
  // same.
  HWND self = m_hWnd;

  m_nActive = -1;
  // A sheet can be opened again with the same pages, so marks left from an earlier run are cleared
  // to match the Apply button, which starts disabled.
  for (CPropertyPage* p : m_pages) p->m_bModified = FALSE;
  CreateControls();
  // Runs after CreateControls, because it asks the tab control for the size of its tabs, and
  // before centring, which needs the final size.
  Layout();
  if (!(dwStyle & WS_CHILD)) CenterWindow(pParentWnd ? pParentWnd->GetTopLevelParent() : nullptr);
  if (m_bModal) GetQWidget()->window()->setEnabled(true);  // the disabled owner must not disable the sheet

  // While this is set, ShowPage does not move a wizard's focus; the end of this method chooses the
  // focus once the window is shown.
  m_bInInit = TRUE;
  SendMessage(WM_INITDIALOG, 0, 0);
  m_bInInit = FALSE;
  if (!::IsWindow(self)) return FALSE;
  // A subclass that did not run the base initialisation still gets a page.
  if (m_nActive < 0) {
    // Clamped so that a start index out of range still opens a page: with three pages, 9 becomes
    // 2.
    int start = std::clamp(int(m_psh.nStartPage), 0, GetPageCount() - 1);
    ShowPage(start, 1);
  }
  if (m_bModal && m_nModalResult != -1) return TRUE;  // ended during initialisation
  if (m_bModal || (dwStyle & WS_VISIBLE)) ShowWindow(SW_SHOWNORMAL);
  HWND focus = ::GetFocus();
  // Focus that initialisation has already put inside the sheet is respected; otherwise the first
  // control of the page gets it.
  if (!focus || (focus != m_hWnd && !::IsChild(m_hWnd, focus))) FocusFirstPageControl();
  return TRUE;
}

void CPropertySheet::CreateControls() {
  HFONT font = State()->font;
  auto make = [&](LPCSTR cls, UINT id, LPCSTR text, DWORD style) {
    // For a child window the menu argument carries the control id, which Button later uses to find
    // it. The size is a placeholder until Layout.
    HWND h = ::CreateWindowExA(0, cls, text, WS_CHILD | style, 0, 0, 10, 10, m_hWnd,
                               reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
    if (h) ::SendMessage(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return h;
  };
  bool wizard = IsWizard();
  // Wizards keep a hidden tab control too: the selection lives there.
  m_hTab = make(WC_TABCONTROL, AFX_IDC_TAB_CONTROL, "", WS_TABSTOP | WS_CLIPSIBLINGS | (wizard ? 0 : WS_VISIBLE));
  // Tab i always stands for m_pages[i]. AddPage and RemovePage keep the two in step, and page
  // changes use one index for both.
  for (int i = 0; i < GetPageCount(); ++i) {
    TCITEM it{};
    it.mask = TCIF_TEXT;
    CString text = m_pages[size_t(i)]->TabText();
    it.pszText = text.GetBuffer();
    ::SendMessage(m_hTab, TCM_INSERTITEM, WPARAM(i), reinterpret_cast<LPARAM>(&it));
  }
  // Every button exists in both modes, hidden where the mode has no use
  // for it, so programs may move, show or press any of them.
  const DWORD push = WS_TABSTOP | BS_PUSHBUTTON;
  const DWORD shown = WS_VISIBLE;
  const DWORD help = (m_psh.dwFlags & PSH_HASHELP) ? shown : 0;
  if (wizard) {
    make("STATIC", AFX_IDC_WIZ_SEPARATOR, "", WS_VISIBLE | SS_ETCHEDHORZ);
    make("BUTTON", ID_WIZBACK, kBack, push | shown | WS_GROUP);
    make("BUTTON", ID_WIZNEXT, kNext, WS_TABSTOP | BS_DEFPUSHBUTTON | shown);
    make("BUTTON", ID_WIZFINISH, kFinish, push);
    make("BUTTON", IDCANCEL, kCancel, push | shown);
    make("BUTTON", IDHELP, kHelp, push | help);
    make("BUTTON", IDOK, kOK, push);
    make("BUTTON", ID_APPLY_NOW, kApply, push | WS_DISABLED);
    // Applies the flags stored by SetWizardButtons. This must follow the creation of Next and
    // Finish, because the handler returns early when either is missing.
    DefWindowProc(PSM_SETWIZBUTTONS, 0, LPARAM(m_wizButtons));
  } else {
    make("BUTTON", IDOK, kOK, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON | shown);
    make("BUTTON", IDCANCEL, kCancel, push | shown);
    // Apply starts disabled because no page is marked as changed yet; UpdateApply enables it
    // later.
    make("BUTTON", ID_APPLY_NOW, kApply, push | WS_DISABLED | ((m_psh.dwFlags & PSH_NOAPPLYNOW) ? 0 : shown));
    make("BUTTON", IDHELP, kHelp, push | help);
    make("BUTTON", ID_WIZBACK, kBack, push);
    make("BUTTON", ID_WIZNEXT, kNext, push);
    make("BUTTON", ID_WIZFINISH, kFinish, push);
  }
}

// The sheet is as large as its largest page plus the tabs (or the wizard's
// separator) and the row of buttons, with dialog-unit margins.
void CPropertySheet::Layout() {
  SIZE b = State()->dlgBase;
  // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
  // base height. With a base of 8 by 16, a button of 50 by 14 units becomes 100 by 28 pixels.
  // Division truncates, so 7 units at base width 7 give 12.
  auto dx = [&](int v) { return v * b.cx / 4; };
  auto dy = [&](int v) { return v * b.cy / 8; };
  int mx = dx(7), my = dy(7), bw = dx(50), bh = dy(14), gap = dx(4);
  int pw = 0, ph = 0;
  // Width and height are maximised separately, so the result may combine the width of one page
  // with the height of another.
  for (CPropertyPage* p : m_pages) {
    SIZE sz = AfxDialogTemplateSize(p->PageTemplate());
    pw = std::max(pw, int(sz.cx));
    ph = std::max(ph, int(sz.cy));
  }
  // Buttons from left to right with the space after each: Back and Next
  // stand together, Cancel stands apart from them.
  std::vector<std::pair<HWND, int>> row;
  bool wizard = IsWizard();
  if (wizard) {
    row = {{Button(ID_WIZBACK), 0}, {Button(ID_WIZNEXT), 2 * gap}, {Button(IDCANCEL), gap}};
  } else {
    row = {{Button(IDOK), gap}, {Button(IDCANCEL), gap}};
    if (!(m_psh.dwFlags & PSH_NOAPPLYNOW)) row.push_back({Button(ID_APPLY_NOW), gap});
  }
  if (m_psh.dwFlags & PSH_HASHELP) row.push_back({Button(IDHELP), gap});
  // No space follows the last button, so the row ends exactly at the right margin.
  row.back().second = 0;
  int rowW = 0;
  // With 8 by 16 base units, a sheet with OK, Cancel and Apply needs 100 + 8 + 100 + 8 + 100 = 316
  // pixels.
  for (auto& [h, after] : row) rowW += bw + after;
  int cw, top;
  if (wizard) {
    cw = std::max(pw, rowW) + 2 * mx;
    int sepY = my + ph + dy(4);
    ::MoveWindow(Button(AFX_IDC_WIZ_SEPARATOR), mx, sepY, cw - 2 * mx, 2, FALSE);
    top = sepY + dy(6);
  } else {
    // With TRUE the message turns a display area into the size of the whole control, so the tab
    // control is made large enough to hold the largest page.
    RECT r{0, 0, pw, ph};
    ::SendMessage(m_hTab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    int tw = std::max<int>(r.right - r.left, rowW), th = r.bottom - r.top;
    // Tabs keep one row: the sheet widens until the last tab shows whole.
    RECT last{};
    int nTabs = int(::SendMessage(m_hTab, TCM_GETITEMCOUNT, 0, 0));
    if (nTabs > 0 && ::SendMessage(m_hTab, TCM_GETITEMRECT, WPARAM(nTabs - 1), reinterpret_cast<LPARAM>(&last)))
      tw = std::max<int>(tw, last.right + 2);
    cw = tw + 2 * mx;
    ::MoveWindow(m_hTab, mx, my, tw, th, FALSE);
    top = my + th + dy(4);
  }
  // PageRect reads the page area from this hidden control. Without the move it would report the
  // size of 10 by 10 the control was created with.
  if (wizard) ::MoveWindow(m_hTab, mx, my, pw, ph, FALSE);
  // Buttons outside the row get the right size and height position too, so a program that shows
  // one finds it usable. Those in the row get their real x below.
  for (UINT id : {IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP, ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH})
    ::MoveWindow(Button(id), 0, top, bw, bh, FALSE);
  // The row is aligned to the right. In a wizard with pages 400 wide, margins of 14 and a row of
  // 316, cw is 428 and x starts at 98; Next follows at 198 and Cancel at 314, ending at 414, one
  // margin from the edge.
  int x = cw - mx - rowW;
  for (auto& [h, after] : row) {
    ::MoveWindow(h, x, top, bw, bh, FALSE);
    // Finish stands where Next is.
    if (h == Button(ID_WIZNEXT)) ::MoveWindow(Button(ID_WIZFINISH), x, top, bw, bh, FALSE);
    x += bw + after;
  }
  SetWindowPos(nullptr, 0, 0, cw, top + bh + my, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Where pages go, in the sheet's client coordinates.
RECT CPropertySheet::PageRect() const {
  // The wizard's hidden tab control covers the page area; a sheet's pages
  // fill its tab control's display area.
  RECT r{};
  ::GetWindowRect(m_hTab, &r);
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r.left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r.right));
  // The reverse of the call in Layout: FALSE shrinks the control's rectangle to the area inside
  // the tabs.
  if (!IsWizard()) ::SendMessage(m_hTab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  return r;
}

LRESULT CPropertySheet::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CPropertySheet::OnInitDialog() {
  // A subclass may have chosen a page before calling this; then m_nActive is set and the start
  // page is not forced on it.
  if (m_nActive < 0 && GetPageCount() > 0) ShowPage(std::clamp(int(m_psh.nStartPage), 0, GetPageCount() - 1), 1);
  return TRUE;
}

void CPropertySheet::PostNcDestroy() {
  // Brings the object back to its state before creation, so the same sheet can be opened again.
  // CreateSheet and GetActivePage both go by whether a window exists.
  m_hTab = nullptr;
  m_tabWrapper.m_hWnd = nullptr;
  m_nActive = -1;
  CWnd::PostNcDestroy();
}

// ---- Page changes ----
LRESULT CPropertySheet::Notify(CPropertyPage* pPage, UINT code, LPARAM lParam) {
  // A page that was never shown has no window and counts as answering 0, which means "no
  // objection" to each notification. That is how Apply and Cancel pass over pages the user has not
  // opened.
  if (!pPage || !pPage->m_hWnd) return 0;
  PSHNOTIFY n{};
  n.hdr.hwndFrom = m_hWnd;
  n.hdr.idFrom = UINT_PTR(GetDlgCtrlID());
  n.hdr.code = code;
  n.lParam = lParam;
  // The structure lives on the stack, which is enough because SendMessage returns only after the
  // page has answered.
  return ::SendMessage(pPage->m_hWnd, WM_NOTIFY, n.hdr.idFrom, reinterpret_cast<LPARAM>(&n));
}

BOOL CPropertySheet::ShowPage(int nPage, int direction) {
  // The old page is not asked here: callers that want its consent send PSN_KILLACTIVE first.
  // m_nActive changes only once a page has accepted, so on FALSE the old page remains the active
  // one.
  HWND self = m_hWnd;
  // A page may refuse activation (skip it) or name another; give up after
  // visiting every page once, so pages that refuse each other cannot loop.
  for (int tries = 0; tries <= GetPageCount(); ++tries) {
    CPropertyPage* page = GetPage(nPage);
    // Skipping past either end of the list finds no page and ends the search.
    if (!page) return FALSE;
    if (!page->m_hWnd) {
      // Creating the page runs its initialisation, which may close the sheet, so the window is
      // checked again before it is used.
      if (!page->CreatePage(this) || !::IsWindow(self)) return FALSE;
      RECT r = PageRect();
      page->SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    LRESULT answer = Notify(page, PSN_SETACTIVE);
    if (!::IsWindow(self)) return FALSE;
    // Going forward from page 0, a refusal by page 1 leads to page 2; going back, the index falls
    // instead.
    if (answer == -1) {
      nPage += direction;
      continue;
    }
    if (answer != 0) {
      // An id that belongs to no page, or to this same page, counts as acceptance. For another
      // page the direction is worked out afresh, so that a later refusal goes on the same way.
      int named = IndexOfTemplate(UINT(answer));
      if (named >= 0 && named != nPage) {
        direction = named < nPage ? -1 : 1;
        nPage = named;
        continue;
      }
    }
    // Read after PSN_SETACTIVE, since the page's handler may itself have changed the active page.
    CPropertyPage* old = GetPage(m_nActive);
    HWND focus = ::GetFocus();
    // Must be determined before the old page is hidden, because a hidden window cannot keep the
    // focus.
    bool focusInOld = old && old != page && old->m_hWnd && focus && ::IsChild(old->m_hWnd, focus);
    m_nActive = nPage;
    // The tab control follows without asking anyone: the change was decided.
    if (int(::SendMessage(m_hTab, TCM_GETCURSEL, 0, 0)) != nPage) ::SendMessage(m_hTab, TCM_SETCURSEL, WPARAM(nPage), 0);
    page->ShowWindow(SW_SHOW);
    if (old && old != page && old->m_hWnd) old->ShowWindow(SW_HIDE);
    // In a tabbed sheet, focus outside the old page stays where it is, so a user moving along the
    // tabs with the arrow keys is not thrown into the page. A wizard always goes to the new page's
    // first control, except during initialisation.
    if (focusInOld || (IsWizard() && !m_bInInit)) FocusFirstPageControl();
    return TRUE;
  }
  return FALSE;
}

BOOL CPropertySheet::ChangePage(int nPage, int direction) {
  if (!m_hWnd || nPage < 0 || nPage >= GetPageCount()) return FALSE;
  if (nPage == m_nActive) return TRUE;
  HWND self = m_hWnd;
  CPropertyPage* old = GetPage(m_nActive);
  // The old page is asked before the tab control changes, so a refusal leaves the tabs untouched.
  if (old && Notify(old, PSN_KILLACTIVE) != 0) return FALSE;
  if (!::IsWindow(self)) return FALSE;
  // The tab control decides which tab the request ends on (a subclass may
  // refuse it or pick another tab).
  ::SendMessage(m_hTab, TCM_SETCURSEL, WPARAM(nPage), 0);
  int chosen = int(::SendMessage(m_hTab, TCM_GETCURSEL, 0, 0));
  // A selection still on the active page means that the tab control refused the change.
  if (chosen < 0 || chosen >= GetPageCount() || chosen == m_nActive) return FALSE;
  // If page 3 was asked for from page 1 and the control chose 0, the search has to run backwards.
  if (chosen != nPage) direction = chosen < m_nActive ? -1 : 1;
  if (ShowPage(chosen, direction)) return TRUE;
  // No page would take over: the tabs show the page still there.
  if (m_hWnd && m_nActive >= 0) ::SendMessage(m_hTab, TCM_SETCURSEL, WPARAM(m_nActive), 0);
  return FALSE;
}

void CPropertySheet::FocusFirstPageControl() {
  CPropertyPage* page = GetPage(m_nActive);
  if (!page || !page->m_hWnd) return;
  if (CWnd* first = page->GetNextDlgTabItem(nullptr)) FocusControl(first->m_hWnd);
}

// ---- Buttons ----
BOOL CPropertySheet::Apply() {
  HWND self = m_hWnd;
  // Pages are asked in list order and the first refusal stops the round; pages before it have
  // already applied their data. The active page's PSN_KILLACTIVE is the caller's task and must
  // come first.
  for (int i = 0; i < GetPageCount(); ++i) {
    CPropertyPage* page = m_pages[size_t(i)];
    if (!page->m_hWnd) continue;
    LRESULT r = Notify(page, PSN_APPLY);
    if (!::IsWindow(self)) return FALSE;
    if (r == PSNRET_INVALID) {
      // The refusing page is shown without asking the active one again, since the callers have
      // already obtained its consent.
      if (i != m_nActive) ShowPage(i, 1);
      return FALSE;
    }
    if (r == PSNRET_INVALID_NOCHANGEPAGE) return FALSE;
  }
  // The marks are cleared only after all pages have accepted, so after a refusal Apply stays
  // available.
  for (CPropertyPage* p : m_pages) p->m_bModified = FALSE;
  UpdateApply();
  return TRUE;
}

void CPropertySheet::UpdateApply() {
  HWND apply = Button(ID_APPLY_NOW);
  if (!apply) return;
  bool any = std::any_of(m_pages.begin(), m_pages.end(), [](CPropertyPage* p) { return p->m_hWnd && p->m_bModified; });
  ::EnableWindow(apply, any);
}

void CPropertySheet::WizardStep(UINT code, int direction) {
  CPropertyPage* page = GetPage(m_nActive);
  if (!page) return;
  int from = m_nActive;
  LRESULT r = Notify(page, code);
  // The page may have moved the wizard itself (pressed another button).
  if (!m_hWnd || m_nActive != from || r == -1) return;
  // An answer of 0 means the neighbour; any other is a template id. From page 2, Next with 0 gives
  // 3, while the id of page 0 gives 0 and a backward change.
  int target = r == 0 ? from + direction : IndexOfTemplate(UINT(r));
  if (target < 0 || target >= GetPageCount()) {
    // Only an unknown id is worth a warning. Next on the last page or Back on the first simply
    // stays.
    if (r != 0) qWarning("CPropertySheet: no page with dialog template %lld", static_cast<long long>(r));
    return;
  }
  // ChangePage still sends PSN_KILLACTIVE, so the page can stop the step there even after agreeing
  // to it here.
  ChangePage(target, target < from ? -1 : 1);
}

void CPropertySheet::OnButton(UINT nID) {
  HWND self = m_hWnd;
  CPropertyPage* page = GetPage(m_nActive);
  switch (nID) {
    case IDOK:
      // PSN_KILLACTIVE comes before PSN_APPLY, so the active page can check its data before any
      // page applies.
      if (page && Notify(page, PSN_KILLACTIVE) != 0) return;
      if (!::IsWindow(self) || !Apply()) return;
      EndDialog(IDOK);
      return;
    case ID_APPLY_NOW:
      if (page && Notify(page, PSN_KILLACTIVE) != 0) return;
      // OnApplied runs only when every page asked has accepted, and the sheet stays open.
      if (::IsWindow(self) && Apply()) OnApplied();
      return;
    case IDCANCEL:
      if (page && Notify(page, PSN_QUERYCANCEL) != 0) return;
      // Only the active page may veto, but every page with a window is told to reset. The loop
      // runs over a copy because a handler may add or remove pages. PSN_KILLACTIVE is not sent, so
      // a page with unfinished input does not block Cancel by it.
      for (CPropertyPage* p : std::vector<CPropertyPage*>(m_pages)) {
        if (!::IsWindow(self)) return;
        Notify(p, PSN_RESET);
      }
      if (::IsWindow(self)) EndDialog(IDCANCEL);
      return;
    case IDHELP:
      Notify(page, PSN_HELP);
      return;
    case ID_WIZBACK:
      WizardStep(PSN_WIZBACK, -1);
      return;
    case ID_WIZNEXT:
      WizardStep(PSN_WIZNEXT, 1);
      return;
    case ID_WIZFINISH:
      // Finishing asks the active page alone; neither PSN_KILLACTIVE nor PSN_APPLY is sent to any
      // page.
      if (page && Notify(page, PSN_WIZFINISH) != 0) return;
      if (::IsWindow(self)) EndDialog(ID_WIZFINISH);
      return;
    default:
      return;
  }
}

// ---- The sheet's window procedure: what its message table leaves ----
LRESULT CPropertySheet::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      UINT id = LOWORD(wParam);
      HWND button = reinterpret_cast<HWND>(lParam);
      if (HIWORD(wParam) != BN_CLICKED) break;
      if (id != IDOK && id != IDCANCEL && id != ID_APPLY_NOW && id != IDHELP && id != ID_WIZBACK && id != ID_WIZNEXT &&
          id != ID_WIZFINISH)
        break;
      // A command without a button handle, as the Enter key can send for OK, is let through; a
      // disabled button's command is swallowed.
      if (button && !::IsWindowEnabled(button)) return 0;
      OnButton(id);
      return 0;
    }
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (!hdr || hdr->hwndFrom != m_hTab) break;
      if (hdr->code == TCN_SELCHANGING) {
        // The user asks for another tab: the active page may refuse to be left.
        CPropertyPage* page = GetPage(m_nActive);
        // TRUE tells the tab control to keep its current tab.
        return page && Notify(page, PSN_KILLACTIVE) != 0 ? TRUE : FALSE;
      }
      if (hdr->code == TCN_SELCHANGE) {
        int sel = int(::SendMessage(m_hTab, TCM_GETCURSEL, 0, 0));
        // The control has already moved and the old page has agreed during TCN_SELCHANGING, so
        // ShowPage is used instead of ChangePage, which would ask it twice. If no page accepts,
        // the selection is put back.
        if (sel >= 0 && sel != m_nActive && !ShowPage(sel, sel < m_nActive ? -1 : 1) && m_hWnd && m_nActive >= 0)
          ::SendMessage(m_hTab, TCM_SETCURSEL, WPARAM(m_nActive), 0);
        return 0;
      }
      break;
    }
    case PSM_SETCURSEL: {
      int index = int(wParam);
      // A page pointer takes precedence over the index. A page of another sheet gives -1, which
      // ChangePage refuses.
      if (lParam) index = GetPageIndex(reinterpret_cast<CPropertyPage*>(lParam));
      return ChangePage(index, index < m_nActive ? -1 : 1);
    }
    case PSM_SETCURSELID: {
      int index = IndexOfTemplate(UINT(lParam));
      return ChangePage(index, index < m_nActive ? -1 : 1);
    }
    case PSM_ADDPAGE:
      AddPage(reinterpret_cast<CPropertyPage*>(lParam));
      return TRUE;
    case PSM_REMOVEPAGE:
      RemovePage(lParam ? GetPageIndex(reinterpret_cast<CPropertyPage*>(lParam)) : int(wParam));
      return 0;
    case PSM_CHANGED:
    case PSM_UNCHANGED: {
      // wParam is the page's window handle. A handle that matches no page changes no mark.
      for (CPropertyPage* p : m_pages)
        if (p->m_hWnd && p->m_hWnd == reinterpret_cast<HWND>(wParam)) p->m_bModified = message == PSM_CHANGED;
      UpdateApply();
      return 0;
    }
    case PSM_CANCELTOCLOSE:
      if (HWND ok = Button(IDOK)) ::SetWindowTextA(ok, kClose);
      // With Cancel disabled, Escape does nothing either, since HandleKey checks the button first.
      if (HWND cancel = Button(IDCANCEL)) ::EnableWindow(cancel, FALSE);
      return 0;
    case PSM_QUERYSIBLINGS:
      // The copy allows a page to change the list while it answers. Pages without a window are
      // passed over, and the first non-zero answer ends the round.
      for (CPropertyPage* p : std::vector<CPropertyPage*>(m_pages)) {
        if (!p->m_hWnd) continue;
        if (LRESULT r = ::SendMessage(p->m_hWnd, PSM_QUERYSIBLINGS, wParam, lParam)) return r;
      }
      return 0;
    case PSM_APPLY: {
      CPropertyPage* page = GetPage(m_nActive);
      // Like the Apply button, but it returns whether the pages accepted and does not call
      // OnApplied.
      if (page && Notify(page, PSN_KILLACTIVE) != 0) return FALSE;
      return m_hWnd ? Apply() : FALSE;
    }
    case PSM_SETTITLE: {
      // The text, or a string id in its place.
      auto* given = reinterpret_cast<LPCSTR>(lParam);
      CString text;
      if (given && IS_INTRESOURCE(given)) text.LoadString(UINT(lParam));
      else if (given) text = given;
      m_strCaption = text;
      m_psh.pszCaption = m_strCaption;
      if (wParam & PSH_PROPTITLE) text.Format(kPropertiesFor, m_strCaption.GetString());
      SetWindowText(text);
      return 0;
    }
    case PSM_SETWIZBUTTONS: {
      DWORD flags = DWORD(lParam);
      m_wizButtons = flags;
      HWND back = Button(ID_WIZBACK), next = Button(ID_WIZNEXT), finish = Button(ID_WIZFINISH);
      if (!next || !finish) return 0;
      ::EnableWindow(back, (flags & PSWIZB_BACK) != 0);
      // Either flag shows Finish, but only PSWIZB_FINISH enables it. With PSWIZB_BACK and
      // PSWIZB_FINISH, Next is hidden and Finish is the enabled default button, unless
      // PSH_WIZARDHASFINISH keeps both visible.
      bool showFinish = (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
      bool both = (m_psh.dwFlags & PSH_WIZARDHASFINISH) != 0;
      ::EnableWindow(next, (flags & PSWIZB_NEXT) != 0);
      ::EnableWindow(finish, (flags & PSWIZB_FINISH) != 0);
      ::ShowWindow(next, both || !showFinish ? SW_SHOWNA : SW_HIDE);
      ::ShowWindow(finish, both || showFinish ? SW_SHOWNA : SW_HIDE);
      // The default button is the one that moves on.
      HWND def = showFinish && (flags & PSWIZB_FINISH) ? finish : next;
      ::SendMessage(next, BM_SETSTYLE, def == next ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
      ::SendMessage(finish, BM_SETSTYLE, def == finish ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
      return 0;
    }
    case PSM_SETFINISHTEXT: {
      // The last step of a wizard that cannot go back: Finish gets the text and is left as the
      // only way on, with Back and Next hidden.
      HWND finish = Button(ID_WIZFINISH);
      if (!finish) return 0;
      ::SetWindowTextA(finish, lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
      ::ShowWindow(Button(ID_WIZBACK), SW_HIDE);
      ::ShowWindow(Button(ID_WIZNEXT), SW_HIDE);
      ::ShowWindow(finish, SW_SHOWNA);
      ::EnableWindow(finish, TRUE);
      ::SendMessage(finish, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      return 0;
    }
    case PSM_PRESSBUTTON: {
      // The position in this table is the button number of the message, so the order must not
      // change: 0 is Back, 3 is OK, 5 is Cancel.
      static const UINT ids[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDOK, ID_APPLY_NOW, IDCANCEL, IDHELP};
      // A negative number given to PressButton becomes a huge WPARAM and is turned away here too.
      if (wParam >= std::size(ids)) return 0;
      UINT id = ids[wParam];
      HWND button = Button(id);
      // A disabled button cannot be pressed; OK and Cancel work without one.
      if (button ? !::IsWindowEnabled(button) : (id != IDOK && id != IDCANCEL)) return 0;
      OnButton(id);
      return 0;
    }
    case PSM_GETTABCONTROL:
      return reinterpret_cast<LRESULT>(m_hTab);
    case PSM_GETCURRENTPAGEHWND: {
      CPropertyPage* page = GetPage(m_nActive);
      return reinterpret_cast<LRESULT>(page ? page->m_hWnd : nullptr);
    }
    case PSM_ISDIALOGMESSAGE:
      return HandleKey(reinterpret_cast<MSG*>(lParam));
    default:
      break;
  }
  return CWnd::DefWindowProc(message, wParam, lParam);
}

// ---- Keyboard ----
BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) { return HandleKey(pMsg); }

BOOL CPropertySheet::HandleKey(MSG* m) {
  // TRUE means the key was used and must not be dispatched further. Messages for windows outside
  // the sheet are left alone.
  if (!m || !m_hWnd || (m->hwnd != m_hWnd && !::IsChild(m_hWnd, m->hwnd))) return FALSE;
  if (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN) return FALSE;
  UINT vk = UINT(m->wParam);
  CPropertyPage* page = GetPage(m_nActive);
  bool inPage = page && page->m_hWnd && (m->hwnd == page->m_hWnd || ::IsChild(page->m_hWnd, m->hwnd));
  bool ctrl = ::GetKeyState(VK_CONTROL) < 0, shift = ::GetKeyState(VK_SHIFT) < 0;

  if (m->message == WM_SYSKEYDOWN) {
    // Only Alt with a letter or digit is a mnemonic. Others, such as Alt+F4, whose key code 0x73
    // lies above 'Z', go on to normal handling.
    if (!((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) return FALSE;
    // The page's own mnemonics win over those of the tabs and the sheet's buttons.
    if (page && page->m_hWnd && ::IsDialogMessageA(page->m_hWnd, m)) return TRUE;
    // A tab's mnemonic selects its page; a button's presses it.
    if (!IsWizard()) {
      for (int i = 0; i < GetPageCount(); ++i) {
        if (Mnemonic(m_pages[size_t(i)]->TabText()) != int(vk)) continue;
        ChangePage(i, i < m_nActive ? -1 : 1);
        // The key counts as used even if the active page refuses to be left.
        return TRUE;
      }
    }
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
      if (c == m_hTab || (page && c == page->m_hWnd) || !::IsWindowVisible(c) || !::IsWindowEnabled(c)) continue;
      // The code is asked for so that separators and other controls that are not buttons are
      // passed over.
      if (!(::SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)) continue;
      char text[256];
      ::GetWindowTextA(c, text, sizeof text);
      if (Mnemonic(text) != int(vk)) continue;
      ::SetFocus(c);
      Click(c);
      return TRUE;
    }
    return FALSE;
  }

  // Ctrl+Tab and Ctrl+PageDown go to the next page, with Shift or PageUp back.
  if (ctrl && !IsWizard() && (vk == VK_TAB || vk == VK_NEXT || vk == VK_PRIOR)) {
    int n = GetPageCount();
    bool back = vk == VK_PRIOR || (vk == VK_TAB && shift);
    if (n > 1 && m_nActive >= 0) {
      // Adding n - 1 steps back without a negative remainder: with three pages, back from 0 gives
      // (0 + 2) % 3 = 2. The direction passed on is the way the user moves, even where the index
      // wraps round.
      int target = (m_nActive + (back ? n - 1 : 1)) % n;
      ChangePage(target, back ? -1 : 1);
    }
    return TRUE;
  }

  bool arrow = vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT;
  // Outside the page the arrows are left to the focused control, so the tab control can move along
  // its own tabs.
  if (arrow) return inPage ? ::IsDialogMessageA(page->m_hWnd, m) : FALSE;
  if (vk != VK_TAB && vk != VK_RETURN && vk != VK_ESCAPE) return FALSE;
  // The focused control sees the key first: one that wants it, such as an edit field that takes
  // Enter as a new line, gets it through normal dispatch.
  LRESULT code = ::SendMessage(m->hwnd, WM_GETDLGCODE, m->wParam, reinterpret_cast<LPARAM>(m));
  if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return FALSE;

  switch (vk) {
    case VK_TAB: {
      if (code & DLGC_WANTTAB) return FALSE;
      // The page's controls, then the sheet's buttons, then the tabs.
      std::vector<HWND> stops;
      if (page && page->m_hWnd)
        for (HWND c = ::GetWindow(page->m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
          if (IsTabStop(c)) stops.push_back(c);
      for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        if (c != m_hTab && (!page || c != page->m_hWnd) && IsTabStop(c)) stops.push_back(c);
      if (IsTabStop(m_hTab)) stops.push_back(m_hTab);
      if (stops.empty()) return TRUE;
      HWND at = m->hwnd;
      int n = int(stops.size()), i = -1;
      // Focus may be in a window inside a stop, such as the edit field of a combo box, so the
      // parents are searched up to the sheet until one is in the list.
      for (HWND h = at; h && h != m_hWnd && i < 0; h = ::GetParent(h))
        for (int k = 0; k < n; ++k)
          if (stops[size_t(k)] == h) i = k;
      // The added n keeps the index from going negative: with five stops, Shift+Tab from 0 gives
      // (-1 + 5) % 5 = 4. When the focus is on no stop, Tab starts at the first and Shift+Tab at
      // the last.
      int next = i < 0 ? (shift ? n - 1 : 0) : ((i + (shift ? -1 : 1)) % n + n) % n;
      FocusControl(stops[size_t(next)]);
      return TRUE;
    }
    case VK_RETURN: {
      HWND button = nullptr;
      // A focused push button is pressed itself, whether or not it is the default one.
      if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        button = m->hwnd;
      } else {
        // The default button: the page's own first, then the sheet's.
        auto findDefault = [](HWND parent) -> HWND {
          for (HWND c = parent ? ::GetWindow(parent, GW_CHILD) : nullptr; c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (::IsWindowVisible(c) && (::SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) return c;
          return nullptr;
        };
        button = findDefault(page ? page->m_hWnd : nullptr);
        if (!button) button = findDefault(m_hWnd);
      }
      if (!button) {
        // Without any visible default button, Enter means OK in a tabbed sheet. A wizard ignores
        // it, for instance when Next is hidden and Finish is shown disabled.
        if (!IsWizard()) SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return TRUE;
      }
      if (::IsWindowEnabled(button)) Click(button);
      return TRUE;
    }
    case VK_ESCAPE: {
      HWND cancel = Button(IDCANCEL);
      if (cancel && !::IsWindowEnabled(cancel)) return TRUE;
      // Sent as a command instead of calling OnButton, so a subclass that handles IDCANCEL in its
      // message table sees Escape as well.
      SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return TRUE;
    }
    default:
      return FALSE;
  }
}
