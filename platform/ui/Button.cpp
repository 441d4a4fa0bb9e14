// The "BUTTON" window class over QPushButton, QCheckBox, QRadioButton and
// QGroupBox, and CButton.
#include <QCheckBox>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "ui/Button.h"
#include "ui/CtrlSupport.h"
#include "ui/GdiData.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)

namespace {
// Buttons whose check state only the window procedure changes.
class CAfxCheckBox : public QCheckBox {
protected:
  void nextCheckState() override {}
};
class CAfxRadioButton : public QRadioButton {
protected:
  void nextCheckState() override {}
};

UINT Kind(DWORD style) { return style & BS_TYPEMASK; }
bool IsRadio(DWORD style) { return Kind(style) == BS_RADIOBUTTON || Kind(style) == BS_AUTORADIOBUTTON; }
bool IsCheck(DWORD style) {
  UINT k = Kind(style);
  return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE;
}
bool IsPush(DWORD style) {
  UINT k = Kind(style);
  return k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON || k == BS_OWNERDRAW || k == BS_USERBUTTON;
}

class CButtonProc : public CCtrlClassProc {
public:
  void CreateWidgets(CWndState& s, QWidget* parent) override {
    QAbstractButton* b = nullptr;
    if (Kind(s.style) == BS_GROUPBOX) {
      auto* g = Make<AfxWidget<QGroupBox>>(s, parent);
      g->setFocusPolicy(Qt::NoFocus);
      g->setAttribute(Qt::WA_TransparentForMouseEvents);
      return;
    }
    if (IsRadio(s.style)) b = Make<AfxWidget<CAfxRadioButton>>(s, parent);
    else if (IsCheck(s.style)) b = Make<AfxWidget<CAfxCheckBox>>(s, parent);
    else b = Make<AfxWidget<QPushButton>>(s, parent);
    b->setAutoExclusive(false);
    b->setFocusPolicy(Qt::StrongFocus);
    HWND h = s.hwnd;
    QObject::connect(b, &QAbstractButton::clicked, b, [this, h]() { Clicked(h); });
  }

  void TextChanged(CWndState& s) override {
    QString t = AfxQString(s.text);
    if (auto* g = qobject_cast<QGroupBox*>(s.client.data())) g->setTitle(AfxStripMnemonic(t));
    else if (auto* b = qobject_cast<QAbstractButton*>(s.client.data())) {
      // BS_BITMAP and BS_ICON buttons show their image alone.
      b->setText((s.style & (BS_BITMAP | BS_ICON)) && !b->icon().isNull() ? QString() : t);
      // The dialog manager handles mnemonics (IsDialogMessage); Qt's own
      // shortcut would press the button a second time.
      b->setShortcut(QKeySequence());
    }
  }

  void StyleChanged(CWndState& s) override {
    if (auto* p = qobject_cast<QPushButton*>(s.client.data())) p->setDefault(Kind(s.style) == BS_DEFPUSHBUTTON);
    if (auto* c = qobject_cast<QCheckBox*>(s.client.data())) {
      c->setTristate(Kind(s.style) == BS_3STATE || Kind(s.style) == BS_AUTO3STATE);
      c->setLayoutDirection(s.style & BS_LEFTTEXT ? Qt::RightToLeft : Qt::LeftToRight);
    }
  }

  UINT DlgCode(CWndState& s) override {
    if (Kind(s.style) == BS_GROUPBOX) return DLGC_STATIC;
    if (IsRadio(s.style)) return DLGC_RADIOBUTTON | DLGC_BUTTON;
    if (IsCheck(s.style)) return DLGC_BUTTON;
    return DLGC_BUTTON | (Kind(s.style) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
  }

  BOOL DefProc(CWndState& s, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& r) override {
    auto* b = qobject_cast<QAbstractButton*>(s.client.data());
    switch (msg) {
      case BM_GETCHECK: r = m_check; return TRUE;
      case BM_SETCHECK:
        SetCheckState(s, int(wParam));
        m_modified = false;
        r = 0;
        return TRUE;
      // Beyond Win32: the modification flag of an edit, for a click of the
      // user's since the program last set the check.
      case EM_GETMODIFY: r = m_modified; return TRUE;
      case EM_SETMODIFY: m_modified = wParam != 0; r = 0; return TRUE;
      case BM_GETSTATE:
        r = m_check | (b && b->isDown() ? BST_PUSHED : 0) | (s.client && s.client->hasFocus() ? BST_FOCUS : 0);
        return TRUE;
      case BM_SETSTATE:
        if (b) b->setDown(wParam != 0);
        r = 0;
        return TRUE;
      case BM_SETSTYLE: {
        // The default/plain push look changes, and a check box may become a
        // two- or three-state one; other kinds stay, as their widgets differ.
        DWORD kind = DWORD(wParam) & BS_TYPEMASK;
        if ((IsPush(s.style) && (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON)) ||
            (IsCheck(s.style) && IsCheck(kind)))
          s.style = (s.style & ~BS_TYPEMASK) | kind;
        StyleChanged(s);
        if (lParam && s.client) s.client->update();
        r = 0;
        return TRUE;
      }
      case BM_CLICK:
        if (b && b->isEnabled()) b->click();
        r = 0;
        return TRUE;
      case BM_SETIMAGE: {
        if (wParam != IMAGE_BITMAP && wParam != IMAGE_ICON) { r = 0; return TRUE; }
        HANDLE& slot = wParam == IMAGE_ICON ? m_icon : m_bitmap;
        r = reinterpret_cast<LRESULT>(slot);
        slot = reinterpret_cast<HANDLE>(lParam);
        // The newest image is the one shown.
        if (wParam == IMAGE_ICON && lParam) m_bitmap = nullptr;
        if (wParam == IMAGE_BITMAP && lParam) m_icon = nullptr;
        ShowImage(s, b);
        return TRUE;
      }
      case BM_GETIMAGE:
        r = reinterpret_cast<LRESULT>(wParam == IMAGE_ICON ? m_icon : wParam == IMAGE_BITMAP ? m_bitmap : nullptr);
        return TRUE;
      case WM_SETFOCUS:
        AfxDeliverCurrentEvent(s, msg);
        if (s.style & BS_NOTIFY) AfxNotifyParentCommand(s, BN_SETFOCUS);
        r = 0;
        return TRUE;
      case WM_KILLFOCUS:
        AfxDeliverCurrentEvent(s, msg);
        if (s.style & BS_NOTIFY) AfxNotifyParentCommand(s, BN_KILLFOCUS);
        r = 0;
        return TRUE;
      case WM_PAINT:
        if (IsCheck(s.style) || IsRadio(s.style)) ApplyParentColours(s);
        if (Kind(s.style) == BS_OWNERDRAW && b) {
          DrawOwner(s, b);
          for (auto& ev : s.events) if (ev.message == msg) ev.delivered = true;
          r = 0;
          return TRUE;
        }
        return FALSE;
      default:
        return FALSE;
    }
  }

private:
  int m_check = BST_UNCHECKED;
  bool m_modified = false;  // clicked by the user (EM_GETMODIFY)
  HANDLE m_bitmap = nullptr;
  HANDLE m_icon = nullptr;

  // Check boxes and radio buttons take their colours from the parent's
  // WM_CTLCOLORSTATIC before each paint, as in Win32. The background is
  // filled here: the paint has already begun, too late for the widget's own
  // fill.
  void ApplyParentColours(CWndState& s) {
    COLORREF text, back;
    if (!AfxAskParentColours(s, WM_CTLCOLORSTATIC, COLOR_BTNFACE, text, back)) return;
    QPalette pal = s.client->palette();
    pal.setColor(QPalette::WindowText, AfxQColor(text));
    if (pal != s.client->palette()) s.client->setPalette(pal);
    if (back != ::GetSysColor(COLOR_BTNFACE)) QPainter(s.client).fillRect(s.client->rect(), AfxQColor(back));
  }

  void ShowImage(CWndState& s, QAbstractButton* b) {
    if (!b) return;
    QPixmap pix;
    if (m_icon) pix = AfxIconPixmap(reinterpret_cast<HICON>(m_icon));
    else if (CGdiData* d = AfxGdiData(m_bitmap); d && d->type == OBJ_BITMAP) pix = QPixmap::fromImage(d->image);
    b->setIcon(pix.isNull() ? QIcon() : QIcon(pix));
    if (!pix.isNull()) b->setIconSize(pix.deviceIndependentSize().toSize());
    TextChanged(s);
  }

  void SetCheckState(CWndState& s, int check) {
    m_check = check;
    if (auto* c = qobject_cast<QCheckBox*>(s.client.data()))
      c->setCheckState(check == BST_CHECKED ? Qt::Checked : check == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked);
    else if (auto* r = qobject_cast<QRadioButton*>(s.client.data()))
      r->setChecked(check == BST_CHECKED);
  }

  void Clicked(HWND h) {
    CWndState* s = AfxStateOf(h);
    if (!s) return;
    m_modified = true;
    switch (Kind(s->style)) {
      case BS_AUTOCHECKBOX: SetCheckState(*s, m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); break;
      case BS_AUTO3STATE: SetCheckState(*s, (m_check + 1) % 3); break;
      case BS_AUTORADIOBUTTON: {
        // The other radio buttons of the group go off.
        CWnd* dlg = CWnd::FromHandle(::GetParent(h));
        CWnd* me = CWnd::FromHandle(h);
        if (dlg) {
          for (CWnd* o = dlg->GetNextDlgGroupItem(me); o && o != me; o = dlg->GetNextDlgGroupItem(o))
            if (IsRadio(DWORD(::GetWindowLongPtr(o->m_hWnd, GWL_STYLE)))) o->SendMessage(BM_SETCHECK, BST_UNCHECKED);
        }
        SetCheckState(*s, BST_CHECKED);
        break;
      }
      default: break;
    }
    AfxNotifyParentCommand(*s, BN_CLICKED);
  }

  void DrawOwner(CWndState& s, QAbstractButton* b) {
    QPainter p(b);
    HDC dc = AfxCreatePainterDC(&p, QPoint(0, 0), s.hwnd);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = s.id;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (b->isDown() ? ODS_SELECTED : 0) | (b->hasFocus() ? ODS_FOCUS : 0) | (b->isEnabled() ? 0 : ODS_DISABLED);
    dis.hwndItem = s.hwnd;
    dis.hDC = dc;
    dis.rcItem = RECT{0, 0, b->width(), b->height()};
    if (s.parent) ::SendMessage(s.parent, WM_DRAWITEM, s.id, reinterpret_cast<LPARAM>(&dis));
    AfxDeleteDC(dc);
  }
};

std::unique_ptr<CWndClassProc> MakeButtonProc() { return std::make_unique<CButtonProc>(); }
}  // namespace

void AfxRegisterButtonClass() { AfxRegisterStandardClass("Button", &MakeButtonProc); }

BOOL CButton::Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
