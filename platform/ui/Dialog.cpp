// Dialogs from templates: the dialog window class (#32770), creation of the
// controls in dialog units of the dialog font, the template's menu bar, the
// dialog manager's keys, modal loops and their scripted answers.
#include <QEventLoop>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <cstring>
#include <map>

#include "ui/Dialog.h"
#include "ui/GdiData.h"
#include "ui/Menu.h"
#include "ui/ModalResponder.h"
#include "ui/MsgCrackers.h"
#include "ui/WndState.h"
#include "win32/Resources.h"

// Builds dialog windows from templates and runs them, modal or modeless. A template is looked up
// among the resources, its units are turned into pixels by the dialog font, and the window and its
// controls are created hidden before WM_INITDIALOG fills them. Keys pass through IsDialogMessageA,
// which asks the focused control what it wants and then moves the focus or sends WM_COMMAND.
// Closing, Enter and Escape thus end in the same command handlers, and these in EndDialog. For
// modal runs, a result of -1 means not yet answered, from creation until the loop ends.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {

// Tests the control's own style bits, not IsWindowVisible, which also looks at the parents:
// CreateFromTemplate searches for the first tab stop while the dialog is still hidden.
bool IsTabStop(HWND h) {
  DWORD st = DWORD(GetWindowLongPtr(h, GWL_STYLE));
  return (st & WS_TABSTOP) && (st & WS_VISIBLE) && !(st & WS_DISABLED);
}

void FocusControl(HWND h) {
  if (!h) return;
  ::SetFocus(h);
  // Tabbing into an edit box selects its whole text, as the dialog manager does.
  if (::SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) ::SendMessage(h, EM_SETSEL, 0, -1);
}

// Unpacks DM_GETDEFID's answer, the id in the low word and DC_HASDEFID in the high word. Gives
// null when the dialog has no default button.
HWND DefaultButton(HWND hDlg) {
  LRESULT def = ::SendMessage(hDlg, DM_GETDEFID, 0, 0);
  if (HIWORD(def) == DC_HASDEFID) return ::GetDlgItem(hDlg, LOWORD(def));
  return nullptr;
}

// Window procedure of the dialog class. Widget work is passed on to the custom-class procedure it
// owns, while the dialog manager's messages are answered in DefProc.
class CDialogClassProc : public CWndClassProc {
public:
  void CreateWidgets(CWndState& s, QWidget* parent) override { m_base->CreateWidgets(s, parent); }
  void StyleChanged(CWndState& s) override { m_base->StyleChanged(s); }
  bool IsCustom() const override { return true; }
  int MenuChanged(CWndState& s) override { return m_base->MenuChanged(s); }
  void Detach(CWndState& s) override {
    // The menu loaded from the template goes with the dialog, as in Win32;
    // one the program set itself is the program's.
    if (m_templateMenu && s.menu == m_templateMenu) {
      ::DestroyMenu(m_templateMenu);
      // Cleared before the base detaches, so the state no longer holds a destroyed handle.
      s.menu = nullptr;
    }
    m_templateMenu = nullptr;
    m_base->Detach(s);
  }
  HMENU m_templateMenu = nullptr;
  // TRUE means the message was handled and r holds its result; FALSE leaves it to the caller.
  BOOL DefProc(CWndState& s, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& r) override {
    HWND h = s.hwnd;
    switch (msg) {
      case WM_CLOSE:
        // Closing a dialog is its Cancel.
        ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(h, IDCANCEL)));
        r = 0;
        return TRUE;
      case WM_NEXTDLGCTL: {
        CWnd* dlg = CWnd::FromHandle(h);
        // A non-zero lParam means wParam is the window to focus. Otherwise wParam is a direction:
        // zero for the next tab stop, non-zero for the previous one.
        if (lParam) {
          FocusControl(reinterpret_cast<HWND>(wParam));
        } else {
          CWnd* next = dlg->GetNextDlgTabItem(CWnd::GetFocus(), wParam != 0);
          if (next) FocusControl(next->m_hWnd);
        }
        r = 0;
        return TRUE;
      }
      // The default button is not stored anywhere: it is the first child that reports the default
      // style. Without one, an IDOK control stands in, and 0 means there is none.
      case DM_GETDEFID: {
        for (HWND c = ::GetWindow(h, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
          if (::SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) {
            r = MAKELONG(::GetDlgCtrlID(c), DC_HASDEFID);
            return TRUE;
          }
        }
        r = ::GetDlgItem(h, IDOK) ? MAKELONG(IDOK, DC_HASDEFID) : 0;
        return TRUE;
      }
      // Restyles the push buttons in one pass, so the old default loses its look as the new one
      // gains it. An id that matches no button leaves them all plain, and DM_GETDEFID falls back
      // to IDOK.
      case DM_SETDEFID: {
        for (HWND c = ::GetWindow(h, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
          LRESULT code = ::SendMessage(c, WM_GETDLGCODE, 0, 0);
          // Check boxes, radio buttons and other controls report neither code; BM_SETSTYLE would
          // turn them into push buttons.
          if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) continue;
          bool def = UINT(::GetDlgCtrlID(c)) == UINT(wParam);
          ::SendMessage(c, BM_SETSTYLE, def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
        }
        r = TRUE;
        return TRUE;
      }
      case WM_GETDLGCODE:
        // The dialog itself claims no keys, so Tab, Enter and Escape still work when it has the
        // focus.
        r = 0;
        return TRUE;
      default:
        return FALSE;
    }
  }

private:
  std::unique_ptr<CWndClassProc> m_base = AfxMakeCustomClassProc();
};

std::unique_ptr<CWndClassProc> MakeDialogProc() { return std::make_unique<CDialogClassProc>(); }

// Average character width as the dialog manager measures it, and height.
SIZE BaseUnits(const LOGFONT& lf) {
  QFontMetrics fm(AfxQFont(lf));
  int w = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The 52 letters give the average width, rounded to the nearest pixel: a total of 338 gives 338
  // / 26 = 13, then (13 + 1) / 2 = 7 for an average of 6.5.
  return SIZE{(w / 26 + 1) / 2, fm.ascent() + fm.descent()};
}

// Horizontal units are quarters of the base width, vertical ones eighths of the base height. The
// division drops the fraction: 7 units with a base width of 6 give 42 / 4 = 10. The product is
// taken in 64 bits so it cannot overflow.
int Dlu(int v, int base, int div) { return int((long long)v * base / div + (v >= 0 ? 0 : 0)); }

LOGFONT TemplateFont(const AFX_DLGTEMPLATE* t) {
  LOGFONT lf;
  AfxGetMessageFont(&lf);
  // Without a face name the message font is used whole, and the template's size and weight are
  // ignored.
  if (t && t->lpszFontFace && *t->lpszFontFace) {
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    std::strncpy(lf.lfFaceName, t->lpszFontFace, LF_FACESIZE - 1);
    // Points to pixels at 96 per inch, rounded: 8 points give (768 + 36) / 72 = 11. The minus sign
    // asks for a character height rather than a cell height.
    lf.lfHeight = -((t->nPointSize > 0 ? t->nPointSize : 9) * 96 + 36) / 72;
    lf.lfWeight = t->nWeight;
    lf.lfItalic = BYTE(t->bItalic ? 1 : 0);
    lf.lfCharSet = t->nCharSet ? t->nCharSet : DEFAULT_CHARSET;
  }
  return lf;
}
}  // namespace

SIZE AfxDialogBaseUnitsOf(const LOGFONT& lf) { return BaseUnits(lf); }
// The client size in pixels, without borders or a menu bar.
SIZE AfxDialogTemplateSize(const AFX_DLGTEMPLATE* t) {
  if (!t) return SIZE{0, 0};
  SIZE b = BaseUnits(TemplateFont(t));
  return SIZE{Dlu(t->cx, b.cx, 4), Dlu(t->cy, b.cy, 8)};
}

void AfxRegisterDialogClass() { AfxRegisterStandardClass("#32770", &MakeDialogProc, ::GetSysColorBrush(COLOR_BTNFACE)); }

// Templates are kept with the other resources: the data is the structure.
void AfxRegisterDialogTemplate(LPCSTR lpszName, const AFX_DLGTEMPLATE* t) {
  // Only the structure's own bytes are registered. The items and strings it points to must stay
  // alive as long as the template can be found.
  if (t) RegisterResourceData("DIALOG", lpszName, t, sizeof *t);
}
void AfxRegisterDialogTemplate(const AFX_DLGTEMPLATE* t) {
  if (t) AfxRegisterDialogTemplate(MAKEINTRESOURCE(t->nID), t);
}
const AFX_DLGTEMPLATE* AfxFindDialogTemplate(LPCSTR lpszName) {
  std::string_view data;
  // The size test keeps resource data of another length from being read as this structure.
  if (!FindResourceData("DIALOG", lpszName, data) || data.size() != sizeof(AFX_DLGTEMPLATE)) return nullptr;
  return reinterpret_cast<const AFX_DLGTEMPLATE*>(data.data());
}
const AFX_DLGTEMPLATE* AfxFindDialogTemplate(UINT nID) { return AfxFindDialogTemplate(MAKEINTRESOURCE(nID)); }

HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y, int nWidth,
                     int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE, LPVOID lpParam) {
  CWnd tmp;
  if (!tmp.CreateEx(dwExStyle, lpClassName, lpWindowName, dwStyle, X, Y, nWidth, nHeight, hWndParent, hMenu, lpParam))
    return nullptr;
  // Detach passes the window to the caller; otherwise it would go with the temporary object.
  return tmp.Detach();
}

LONG AfxGetDialogBaseUnits(HWND hDlg) {
  CWndState* s = AfxStateOf(hDlg);
  // A zero width means no template base was recorded for this window, as for a null handle, and
  // the message font's units are used instead.
  SIZE b = s && s->dlgBase.cx ? s->dlgBase : SIZE{0, 0};
  if (!b.cx) {
    LOGFONT lf;
    AfxGetMessageFont(&lf);
    b = BaseUnits(lf);
  }
  return MAKELONG(b.cx, b.cy);
}
LONG GetDialogBaseUnits() { return AfxGetDialogBaseUnits(nullptr); }

// Each edge is converted by itself, so a width can differ from the converted width: with a base of
// 6, edges 1 and 2 become 1 and 3, two pixels wide, while a width of 1 alone gives one.
BOOL MapDialogRect(HWND hDlg, LPRECT r) {
  LONG b = AfxGetDialogBaseUnits(hDlg);
  int bx = LOWORD(b), by = HIWORD(b);
  r->left = Dlu(r->left, bx, 4);
  r->right = Dlu(r->right, bx, 4);
  r->top = Dlu(r->top, by, 8);
  r->bottom = Dlu(r->bottom, by, 8);
  return TRUE;
}

BOOL EndDialog(HWND hDlg, INT_PTR nResult) {
  // Only a window with a permanent CDialog object can be ended this way; others give FALSE.
  auto* dlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hDlg));
  if (!dlg) return FALSE;
  dlg->EndDialog(int(nResult));
  return TRUE;
}

namespace {
// The mnemonic of a caption: the character after a single '&', upper-cased.
int Mnemonic(HWND h) {
  char buf[256];
  ::GetWindowTextA(h, buf, sizeof buf);
  for (const char* p = buf; *p; ++p) {
    if (*p != '&') continue;
    // A doubled '&' is a literal one and is skipped as a pair: "Save && &Exit" gives 'E'.
    if (p[1] == '&') { ++p; continue; }
    unsigned char c = static_cast<unsigned char>(p[1]);
    // Letters outside ASCII give -1, which matches no key.
    return c < 0x80 ? std::toupper(c) : -1;
  }
  return -1;
}

// Alt+letter (or the letter alone where the focus takes no characters): the
// control with that mnemonic is pressed, or a label hands the focus to the
// control after it, as the dialog manager does.
BOOL DoMnemonic(HWND hDlg, UINT vk) {
  for (HWND c = ::GetWindow(hDlg, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(c) || !::IsWindowEnabled(c) || Mnemonic(c) != int(vk)) continue;
    LRESULT code = ::SendMessage(c, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_STATIC) {
      // A label (or group box) gives the focus to the next control that takes it.
      for (HWND n = ::GetWindow(c, GW_HWNDNEXT); n; n = ::GetWindow(n, GW_HWNDNEXT))
        if (IsTabStop(n)) { FocusControl(n); return TRUE; }
      // The key counts as used even if no control after the label can take the focus.
      return TRUE;
    }
    if (code & DLGC_BUTTON) {
      ::SetFocus(c);
      ::SendMessage(c, BM_CLICK, 0, 0);
      return TRUE;
    }
    FocusControl(c);
    return TRUE;
  }
  return FALSE;
}
}  // namespace

// TRUE means the message was consumed and must not be dispatched further. Messages for windows
// outside the dialog are refused at once.
BOOL IsDialogMessageA(HWND hDlg, LPMSG m) {
  if (!m || !hDlg || (m->hwnd != hDlg && !::IsChild(hDlg, m->hwnd))) return FALSE;
  // The virtual key codes of letters and digits equal their upper-case ASCII codes, so wParam can
  // be compared directly with what Mnemonic returns.
  if (m->message == WM_SYSKEYDOWN && ((m->wParam >= 'A' && m->wParam <= 'Z') || (m->wParam >= '0' && m->wParam <= '9')))
    return DoMnemonic(hDlg, UINT(m->wParam));
  if (m->message != WM_KEYDOWN) return FALSE;
  UINT vk = UINT(m->wParam);
  bool arrow = vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT;
  if (vk != VK_TAB && vk != VK_RETURN && vk != VK_ESCAPE && !arrow) return FALSE;
  // The control is asked with the message itself, so its answer may depend on the key.
  LRESULT code = ::SendMessage(m->hwnd, WM_GETDLGCODE, m->wParam, reinterpret_cast<LPARAM>(m));
  if (arrow) {
    // Arrows move through a group of buttons; an automatic radio button
    // that gets the focus this way is checked.
    if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) return FALSE;
    if (!(code & DLGC_BUTTON)) return FALSE;
    CWnd* dlg = CWnd::FromHandle(hDlg);
    CWnd* next = dlg->GetNextDlgGroupItem(CWnd::FromHandle(m->hwnd), vk == VK_UP || vk == VK_LEFT);
    // The same window comes back when the group has no other usable control; the key is still
    // consumed.
    if (!next || next->m_hWnd == m->hwnd) return TRUE;
    ::SetFocus(next->m_hWnd);
    if ((::SendMessage(next->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) &&
        (::GetWindowLongPtr(next->m_hWnd, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
      ::SendMessage(next->m_hWnd, BM_CLICK, 0, 0);
    return TRUE;
  }
  if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return FALSE;
  switch (vk) {
    case VK_TAB:
      if (code & DLGC_WANTTAB) return FALSE;
      ::SendMessage(hDlg, WM_NEXTDLGCTL, ::GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0);
      return TRUE;
    case VK_RETURN: {
      // A push button that has the focus is pressed itself; from other controls Enter goes to the
      // dialog's default button.
      HWND button = (code & DLGC_DEFPUSHBUTTON) || (code & DLGC_UNDEFPUSHBUTTON) ? m->hwnd : DefaultButton(hDlg);
      // With no default button IDOK is still sent, so OnOK runs in a dialog without an OK button.
      UINT id = button ? UINT(::GetDlgCtrlID(button)) : UINT(IDOK);
      // Enter on a disabled button is swallowed rather than passed on to the control.
      if (button && !::IsWindowEnabled(button)) return TRUE;
      ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
      return TRUE;
    }
    case VK_ESCAPE: {
      HWND cancel = ::GetDlgItem(hDlg, IDCANCEL);
      // A disabled Cancel button blocks Escape, but a missing one does not: IDCANCEL is then sent
      // with a null control.
      if (cancel && !::IsWindowEnabled(cancel)) return TRUE;
      ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// ---- CWnd's dialog-item navigation ----
CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
  // Only direct children are searched, in sibling order.
  std::vector<HWND> list;
  for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) list.push_back(c);
  if (list.empty()) return nullptr;
  // The control (or its ancestor among our children) where to start.
  HWND start = pWndCtl ? pWndCtl->m_hWnd : nullptr;
  while (start && ::GetParent(start) != m_hWnd) start = ::GetParent(start);
  int n = int(list.size());
  // Stays -1 for a null or foreign control; the search then starts at the first child, or at the
  // last when going backwards.
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (list[size_t(i)] == start) at = i;
  for (int step = 1; step <= n; ++step) {
    // Adding n before the second remainder keeps the index positive: with 5 children, going back
    // from 0 gives -1 + 5 = 4. The last step returns to the start, so a lone tab stop finds
    // itself.
    int i = at < 0 ? (bPrevious ? n - step : step - 1) : ((at + (bPrevious ? -step : step)) % n + n) % n;
    if (IsTabStop(list[size_t(i)])) return FromHandle(list[size_t(i)]);
  }
  return nullptr;
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const {
  if (!pWndCtl) return nullptr;
  std::vector<HWND> list;
  for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) list.push_back(c);
  auto it = std::find(list.begin(), list.end(), pWndCtl->m_hWnd);
  if (it == list.end()) return nullptr;
  size_t i = size_t(it - list.begin());
  // The group runs from a WS_GROUP control up to the next one.
  size_t first = i;
  while (first > 0 && !(::GetWindowLongPtr(list[first], GWL_STYLE) & WS_GROUP)) --first;
  // Starts after the control, whose own WS_GROUP must not end the group.
  size_t last = i + 1;
  while (last < list.size() && !(::GetWindowLongPtr(list[last], GWL_STYLE) & WS_GROUP)) ++last;
  size_t count = last - first;
  for (size_t step = 1; step < count; ++step) {
    // The indices are unsigned, so count is added before step is subtracted. In a group of 3
    // beginning at index 2, going back from its first control gives (0 + 3 - 1) % 3 = 2, hence
    // index 4.
    size_t j = first + (bPrevious ? (i - first + count - step) % count : (i - first + step) % count);
    DWORD st = DWORD(::GetWindowLongPtr(list[j], GWL_STYLE));
    if ((st & WS_VISIBLE) && !(st & WS_DISABLED)) return FromHandle(list[j]);
  }
  // With no other usable control in the group the starting one is returned, not null.
  return pWndCtl;
}

// ---- CDialog ----
BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
  ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

CDialog::CDialog() = default;
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {
  m_nIDHelp = nIDTemplate;
}
CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {
  UINT id = 0;
  // A name that stands for a number is also kept as the id, which serves as the help id too.
  if (lpszTemplateName && ResourceNameToId(lpszTemplateName, id)) {
    m_nIDTemplate = id;
    m_nIDHelp = id;
  }
}
CDialog::~CDialog() {
  if (m_hWnd) DestroyWindow();
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_nIDTemplate = nIDTemplate;
  const AFX_DLGTEMPLATE* t = AfxFindDialogTemplate(nIDTemplate);
  if (!t) {
    qWarning("CDialog::Create: no dialog template %u", nIDTemplate);
    return FALSE;
  }
  return CreateIndirect(t, pParentWnd);
}
BOOL CDialog::Create(LPCSTR name, CWnd* pParentWnd) {
  UINT id = 0;
  if (ResourceNameToId(name, id)) return Create(id, pParentWnd);
  m_lpszTemplateName = name;
  const AFX_DLGTEMPLATE* t = AfxFindDialogTemplate(name);
  if (!t) {
    qWarning("CDialog::Create: no dialog template %s", name);
    return FALSE;
  }
  return CreateIndirect(t, pParentWnd);
}
// Marks the dialog modeless, so EndDialog will hide it instead of leaving a loop.
BOOL CDialog::CreateIndirect(const AFX_DLGTEMPLATE* t, CWnd* pParentWnd) {
  m_bModal = FALSE;
  return CreateFromTemplate(t, pParentWnd);
}
// Only stores the template and parent; DoModal creates the window later and prefers this template
// to a name or id.
BOOL CDialog::InitModalIndirect(const AFX_DLGTEMPLATE* t, CWnd* pParentWnd) {
  m_pTemplate = t;
  m_pParentWnd = pParentWnd;
  return TRUE;
}

BOOL CDialog::CreateFromTemplate(const AFX_DLGTEMPLATE* t, CWnd* pParentWnd) {
  // A dialog that already has a window is not created twice.
  if (!t || m_hWnd) return FALSE;
  m_pTemplate = t;
  LOGFONT lf = TemplateFont(t);
  SIZE base = BaseUnits(lf);
  HFONT font = ::CreateFontIndirectA(&lf);

  DWORD style = t->dwStyle;
  bool child = style & WS_CHILD;
  if (!child) style |= WS_POPUP;
  int cx = Dlu(t->cx, base.cx, 4), cy = Dlu(t->cy, base.cy, 8);
  // The template gives the client size, so the frame drawn inside the window is added on both
  // sides: a client edge makes a width of 200 into 204. A caption on a popup adds nothing here.
  int border = (t->dwExStyle & WS_EX_CLIENTEDGE) ? 2 : ((style & WS_BORDER) && (child || (style & WS_CAPTION) != WS_CAPTION)) ? 1 : 0;
  int x = Dlu(t->x, base.cx, 4), y = Dlu(t->y, base.cy, 8);
  HWND parent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
  if (!child && parent) {
    // Popups are owned by the parent's top-level window.
    if (CWnd* top = pParentWnd->GetTopLevelParent()) parent = top->m_hWnd;
  }
  // The template's menu becomes the dialog's menu bar, above the client area.
  HMENU menu = nullptr;
  // Child dialogs get no menu bar. If the menu cannot be loaded the whole creation fails, and the
  // font is released first.
  if (t->lpszMenu && !child) {
    menu = ::LoadMenuA(nullptr, t->lpszMenu);
    if (!menu) {
      qWarning("CDialog: the menu %s of dialog %u is not among the resources", t->lpszMenu, t->nID);
      ::DeleteObject(font);
      return FALSE;
    }
  }
  // WS_VISIBLE is held back until the controls exist and WM_INITDIALOG has run, so the dialog does
  // not appear half filled.
  if (!CreateEx(t->dwExStyle, t->lpszClass ? t->lpszClass : "#32770", t->lpszCaption, style & ~DWORD(WS_VISIBLE), x, y,
                cx + 2 * border, cy + 2 * border, parent, menu, nullptr)) {
    ::DeleteObject(font);
    if (menu) ::DestroyMenu(menu);
    return FALSE;
  }
  CWndState* s = State();
  if (auto* proc = dynamic_cast<CDialogClassProc*>(s->proc.get()); proc && menu) {
    // Marks the menu as the template's, which lets Detach destroy it with the window.
    proc->m_templateMenu = menu;
    // The template gives the client's size: the window grows by the bar.
    if (int h = proc->MenuChanged(*s))
      SetWindowPos(nullptr, 0, 0, cx + 2 * border, cy + 2 * border + h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Must be set before the controls are made, since MapDialogRect reads the base units from here.
  s->dlgBase = base;
  s->font = font;
  s->ownsFont = true;  // the font lives as long as the window
  HWND self = m_hWnd;

  for (int i = 0; i < t->nItems; ++i) {
    const AFX_DLGITEM& it = t->pItems[i];
    RECT r{it.x, it.y, it.x + it.cx, it.y + it.cy};
    ::MapDialogRect(self, &r);
    HWND h = ::CreateWindowExA(it.dwExStyle, it.lpszClass, it.lpszText, it.dwStyle | WS_CHILD, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, self, reinterpret_cast<HMENU>(uintptr_t(it.nID)),
                               nullptr, nullptr);
    if (!h) {
      qWarning("CDialog: control %u of dialog %u (class %s) could not be created", it.nID, t->nID,
               it.lpszClass ? it.lpszClass : "?");
      // A control that cannot be created is reported and left out; the dialog still opens. A later
      // DDX call on its id will fail the exchange.
      continue;
    }
    ::SendMessage(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  if (!child) {
    CWnd* owner = pParentWnd ? pParentWnd->GetTopLevelParent() : nullptr;
    if ((t->dwStyle & (DS_CENTER | DS_CENTERMOUSE)) || (t->x == 0 && t->y == 0) || m_bModal) CenterWindow(owner);
    // A modal run disables the owner, and Qt carries that down to the
    // windows the owner holds, this one included: a window may be enabled
    // again under a disabled parent, so the dialog takes input.
    if (m_bModal && !(t->dwStyle & WS_DISABLED)) GetQWidget()->window()->setEnabled(true);
  }
  CWnd* first = GetNextDlgTabItem(nullptr);
  LRESULT focusDefault = SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(first ? first->m_hWnd : nullptr), 0);
  // The handler may have destroyed the window.
  if (!m_hWnd) return FALSE;
  if (m_bModal && m_nModalResult != -1) return TRUE;  // ended during initialisation
  if (t->dwStyle & WS_VISIBLE || m_bModal) ShowWindow(SW_SHOWNORMAL);
  // A non-zero answer asks for the default focus; zero means the handler has set it. The first
  // control may have been destroyed meanwhile.
  if (focusDefault && first && IsWindow(first->m_hWnd)) FocusControl(first->m_hWnd);
  return TRUE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
  PreInitDialog();
  return OnInitDialog();
}

BOOL CDialog::OnInitDialog() {
  // Runs before UpdateData so that initial control data is in place when the members' values are
  // selected in it.
  ExecuteDlgInit(m_lpszTemplateName);
  if (!UpdateData(FALSE)) {
    EndDialog(-1);
    return FALSE;
  }
  return TRUE;
}

void CDialog::OnSetFont(CFont*) {}

void CDialog::OnOK() {
  // A failed validation keeps the dialog open, with the focus on the control at fault.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}
void CDialog::OnCancel() { EndDialog(IDCANCEL); }
void CDialog::OnClose() { Default(); }

// A modal dialog only records the result and leaves its loop; AfxRunModal destroys the window
// afterwards. During creation there is no loop yet, and the result alone keeps it from starting. A
// modeless dialog is hidden, not destroyed.
void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  if (m_bModal) {
    if (m_pLoop) m_pLoop->quit();
    return;
  }
  if (m_hWnd) ShowWindow(SW_HIDE);
}

INT_PTR CDialog::DoModal() {
  const AFX_DLGTEMPLATE* t = m_pTemplate            ? m_pTemplate
                             : m_lpszTemplateName ? AfxFindDialogTemplate(m_lpszTemplateName)
                                                  : AfxFindDialogTemplate(m_nIDTemplate);
  if (!t) {
    if (m_lpszTemplateName) qWarning("CDialog::DoModal: no dialog template %s", m_lpszTemplateName);
    else qWarning("CDialog::DoModal: no dialog template %u", m_nIDTemplate);
    return -1;
  }
  // Hands over the addresses of the modal state, so the loop in AfxRunModal and EndDialog work on
  // the same flag, result and loop pointer.
  AFX_MODAL_RUN run{&m_bModal, &m_nModalResult, &m_pLoop,
                    [this, t](CWnd* parent) { return CreateFromTemplate(t, parent); },
                    [this]() { return this; }, [t]() { return t->nID; }, [this](int r) { EndDialog(r); }};
  return AfxRunModal(*this, m_pParentWnd ? m_pParentWnd : AfxGetMainWnd(), run);
}

INT_PTR AfxRunModal(CWnd& wnd, CWnd* parent, const AFX_MODAL_RUN& run) {
  CWnd* top = parent ? parent->GetTopLevelParent() : nullptr;
  // Only an owner that was enabled is enabled again, so a nested run does not unlock a window that
  // an outer one disabled.
  bool reenable = top && top->IsWindowEnabled();
  if (reenable) top->EnableWindow(FALSE);
  *run.pbModal = TRUE;
  *run.pnResult = -1;
  BOOL created = run.create(parent);
  // A result other than -1 means initialisation has already ended the dialog, so no loop is
  // started.
  if (created && *run.pnResult == -1) {
    QEventLoop loop;
    *run.ppLoop = &loop;
    bool answered = true;
    CDialog* target = CModalResponder::Active() ? run.answeredDialog() : nullptr;
    if (target) {
      std::function<void(CDialog&)> act;
      int result = IDCANCEL;
      CString title;
      wnd.GetWindowText(title);
      // While a responder is active but has no answer for this dialog, the run is cancelled
      // without entering the loop, which nobody would end.
      if (!CModalResponder::TakeDialog(run.templateId(), title, act, result)) {
        answered = false;
        *run.pnResult = IDCANCEL;
      } else {
        // The answer waits for the loop to start. The loop is the timer's context, so the call
        // cannot outlive it or the references captured here.
        QTimer::singleShot(0, &loop, [&wnd, &run, target, act, result]() {
          if (act && target->m_hWnd) act(*target);
          // The action may have ended or destroyed the dialog itself; the prepared result applies
          // only if it did not.
          if (*run.pbModal && *run.pnResult == -1 && wnd.m_hWnd) run.end(result);
        });
      }
    }
    if (answered && *run.pnResult == -1) loop.exec();
    *run.ppLoop = nullptr;
  }
  // The owner is enabled before the dialog goes, so that it can take the activation back.
  if (reenable && top->m_hWnd) top->EnableWindow(TRUE);
  if (wnd.m_hWnd) wnd.DestroyWindow();
  *run.pbModal = FALSE;
  // A window that could not be created gives -1 whatever result was recorded.
  return created ? *run.pnResult : -1;
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) { return ::IsDialogMessageA(m_hWnd, pMsg); }

void CDialog::NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  // The 1 in lParam marks wParam as a window handle rather than a direction.
  if (pWndCtrl) ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1);
}
void CDialog::SetDefID(UINT nID) { ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0); }
// The value is packed: the id is in the low word, and DC_HASDEFID in the high word if there is a
// default.
DWORD CDialog::GetDefID() const { return DWORD(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0)); }
void CDialog::MapDialogRect(LPRECT r) const { ::MapDialogRect(m_hWnd, r); }
