// The "STATIC" window class and CStatic; LoadImage.
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include "ui/CtrlSupport.h"
#include "ui/DC.h"
#include "ui/GdiData.h"
#include "ui/GdiObject.h"
#include "ui/Static.h"
#include "win32/Resources.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)

namespace {
// A text whose single '&' marks its mnemonic, as rich text with that
// character underlined, as buttons show theirs; "&&" is one '&'. Empty when
// the text has no mnemonic.
QString MnemonicHtml(const QString& text) {
  QString out;
  bool marked = false;
  for (int i = 0; i < text.size(); ++i) {
    QString c(text[i]);
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
      c = QString(text[++i]);
      if (c != QLatin1String("&") && !marked) {
        marked = true;
        out += QLatin1String("<u>") + c.toHtmlEscaped() + QLatin1String("</u>");
        continue;
      }
    }
    out += c == QLatin1String("\n") ? QStringLiteral("<br>") : c.toHtmlEscaped();
  }
  return marked ? QLatin1String("<span style=\"white-space:pre-wrap\">") + out + QLatin1String("</span>") : QString();
}

class CStaticProc : public CCtrlClassProc {
public:
  void CreateWidgets(CWndState& s, QWidget* parent) override {
    auto* l = Make<AfxWidget<QLabel>>(s, parent);
    l->setFocusPolicy(Qt::NoFocus);
    StyleChanged(s);
  }
  void StyleChanged(CWndState& s) override {
    auto* l = qobject_cast<QLabel*>(s.client.data());
    if (!l) return;
    UINT kind = s.style & SS_TYPEMASK;
    Qt::Alignment a = kind == SS_CENTER ? Qt::AlignHCenter : kind == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
    a |= (s.style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
    // An image that keeps the control's size sits in its middle.
    if ((kind == SS_ICON || kind == SS_BITMAP) && (s.style & SS_CENTERIMAGE)) a = Qt::AlignCenter;
    l->setAlignment(a);
    l->setWordWrap(kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT);
    l->setAttribute(Qt::WA_TransparentForMouseEvents, !(s.style & SS_NOTIFY));
    switch (kind) {
      case SS_BLACKFRAME: case SS_GRAYFRAME: case SS_WHITEFRAME: l->setFrameStyle(QFrame::Box | QFrame::Plain); break;
      case SS_ETCHEDFRAME: l->setFrameStyle(QFrame::Box | QFrame::Sunken); break;
      case SS_ETCHEDHORZ: l->setFrameStyle(QFrame::HLine | QFrame::Sunken); break;
      case SS_ETCHEDVERT: l->setFrameStyle(QFrame::VLine | QFrame::Sunken); break;
      case SS_BLACKRECT: case SS_GRAYRECT: case SS_WHITERECT: {
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, kind == SS_BLACKRECT ? Qt::black : kind == SS_GRAYRECT ? Qt::gray : Qt::white);
        l->setPalette(p);
        break;
      }
      default: l->setFrameStyle((s.style & SS_SUNKEN) ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame); break;
    }
  }
  void TextChanged(CWndState& s) override {
    auto* l = qobject_cast<QLabel*>(s.client.data());
    UINT kind = s.style & SS_TYPEMASK;
    if (l && (kind == SS_ICON || kind == SS_BITMAP)) {
      LoadNamedImage(s, kind);
      return;
    }
    if (!l || (kind >= SS_BLACKRECT && kind <= SS_WHITEFRAME)) return;
    QString t = AfxQString(s.text);
    QString html = (s.style & SS_NOPREFIX) ? QString() : MnemonicHtml(t);
    l->setTextFormat(html.isEmpty() ? Qt::PlainText : Qt::RichText);
    l->setText(!html.isEmpty() ? html : (s.style & SS_NOPREFIX) ? t : AfxStripMnemonic(t));
  }
  UINT DlgCode(CWndState&) override { return DLGC_STATIC; }
  BOOL DefProc(CWndState& s, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& r) override {
    switch (msg) {
      case STM_SETIMAGE:
      case STM_SETICON: {
        // STM_SETICON is STM_SETIMAGE with an icon in wParam.
        UINT type = msg == STM_SETICON ? IMAGE_ICON : UINT(wParam);
        HANDLE h = reinterpret_cast<HANDLE>(msg == STM_SETICON ? wParam : WPARAM(lParam));
        if (type != IMAGE_BITMAP && type != IMAGE_ICON && type != IMAGE_CURSOR) { r = 0; return TRUE; }
        HANDLE& slot = type == IMAGE_BITMAP ? m_image : m_icon;
        r = reinterpret_cast<LRESULT>(slot);
        // A bitmap the static loaded itself now belongs to the caller that got it back.
        if (slot && slot == m_ownBitmap) m_ownBitmap = nullptr;
        slot = h;
        ShowImage(s, type);
        return TRUE;
      }
      case STM_GETIMAGE:
        r = reinterpret_cast<LRESULT>(wParam == IMAGE_BITMAP ? m_image : wParam == IMAGE_ICON || wParam == IMAGE_CURSOR ? m_icon : nullptr);
        return TRUE;
      case STM_GETICON: r = reinterpret_cast<LRESULT>(m_icon); return TRUE;
      case WM_PAINT:
        ApplyParentColours(s);
        return FALSE;
      case WM_LBUTTONUP:
        AfxDeliverCurrentEvent(s, msg);
        if (s.style & SS_NOTIFY) AfxNotifyParentCommand(s, STN_CLICKED);
        r = 0;
        return TRUE;
      case WM_LBUTTONDBLCLK:
        AfxDeliverCurrentEvent(s, msg);
        if (s.style & SS_NOTIFY) AfxNotifyParentCommand(s, STN_DBLCLK);
        r = 0;
        return TRUE;
      default:
        return FALSE;
    }
  }

  void Detach(CWndState&) override {
    if (m_ownBitmap) ::DeleteObject(m_ownBitmap);
    m_ownBitmap = nullptr;
  }

private:
  // The text of an image static names its image among the resources ("#12"
  // for an id), as dialog templates give it; an image set by message wins
  // over the text until the text changes again.
  void LoadNamedImage(CWndState& s, UINT kind) {
    if (s.text.IsEmpty()) return;
    HINSTANCE inst = AfxGetInstanceHandle();
    if (kind == SS_ICON) {
      auto icon = reinterpret_cast<HICON>(::LoadImageA(inst, s.text, IMAGE_ICON, 0, 0, LR_SHARED));
      if (!icon) icon = reinterpret_cast<HICON>(::LoadImageA(inst, s.text, IMAGE_CURSOR, 0, 0, LR_SHARED));
      if (!icon) {
        qWarning("Static: no icon %s among the resources", s.text.GetString());
        return;
      }
      m_icon = icon;
      ShowImage(s, IMAGE_ICON);
      return;
    }
    auto bmp = reinterpret_cast<HBITMAP>(::LoadImageA(inst, s.text, IMAGE_BITMAP, 0, 0, 0));
    if (!bmp) {
      qWarning("Static: no bitmap %s among the resources", s.text.GetString());
      return;
    }
    if (m_ownBitmap) ::DeleteObject(m_ownBitmap);
    m_ownBitmap = bmp;
    m_image = bmp;
    ShowImage(s, IMAGE_BITMAP);
  }

  // Icons show in SS_ICON statics, bitmaps in SS_BITMAP ones; a static of
  // another kind shows the image just set.
  void ShowImage(CWndState& s, UINT type) {
    auto* l = qobject_cast<QLabel*>(s.client.data());
    if (!l) return;
    UINT kind = s.style & SS_TYPEMASK;
    bool icon = kind == SS_ICON || (kind != SS_BITMAP && type != IMAGE_BITMAP);
    QPixmap pix;
    if (icon) pix = AfxIconPixmap(reinterpret_cast<HICON>(m_icon));
    else if (CGdiData* d = AfxGdiData(m_image); d && d->type == OBJ_BITMAP) pix = QPixmap::fromImage(d->image);
    if (pix.isNull()) {
      l->clear();
      TextChanged(s);
      return;
    }
    l->setPixmap(pix);
    if (!(s.style & (SS_CENTERIMAGE | SS_REALSIZECONTROL)) && (kind == SS_ICON || kind == SS_BITMAP)) {
      // Image statics take the size of their image, as in Win32.
      CRect rc;
      ::GetWindowRect(s.hwnd, &rc);
      if (CWnd* parent = CWnd::FromHandle(s.parent)) parent->ScreenToClient(&rc);
      ::MoveWindow(s.hwnd, rc.left, rc.top, pix.width(), pix.height(), TRUE);
    }
  }

  // The parent picks the text colour and background through
  // WM_CTLCOLORSTATIC before each paint, as in Win32.
  void ApplyParentColours(CWndState& s) {
    if (!s.parent || !s.client) return;
    UINT kind = s.style & SS_TYPEMASK;
    if (kind >= SS_BLACKRECT && kind <= SS_WHITEFRAME) return;
    QImage scratch(1, 1, QImage::Format_RGB32);
    HDC dc = AfxCreateImageDC(&scratch);
    CDC* cdc = CDC::FromHandle(dc);
    cdc->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    cdc->SetBkColor(::GetSysColor(COLOR_BTNFACE));
    auto brush = reinterpret_cast<HBRUSH>(::SendMessage(s.parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                        reinterpret_cast<LPARAM>(s.hwnd)));
    COLORREF text = cdc->GetTextColor();
    LOGBRUSH lb{};
    bool fill = brush && ::GetObjectA(brush, sizeof lb, &lb) && lb.lbStyle == BS_SOLID &&
                lb.lbColor != ::GetSysColor(COLOR_BTNFACE);
    AfxDeleteDC(dc);
    QPalette pal = s.client->palette();
    // A disabled static keeps the greyed text whatever colour its parent
    // picks, as Win32 draws it.
    pal.setColor(QPalette::Active, QPalette::WindowText, AfxQColor(text));
    pal.setColor(QPalette::Inactive, QPalette::WindowText, AfxQColor(text));
    if (fill) pal.setColor(QPalette::Window, AfxQColor(lb.lbColor));
    if (pal != s.client->palette()) {
      s.client->setPalette(pal);
      s.client->setAutoFillBackground(fill);
    }
  }
  HANDLE m_image = nullptr;
  HANDLE m_icon = nullptr;
  HANDLE m_ownBitmap = nullptr;  // loaded from the text; deleted with the static
};
std::unique_ptr<CWndClassProc> MakeStaticProc() { return std::make_unique<CStaticProc>(); }
}  // namespace

void AfxRegisterStaticClass() { AfxRegisterStandardClass("Static", &MakeStaticProc); }

BOOL CStatic::Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

HANDLE LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  if (!name) return nullptr;
  if (fuLoad & LR_LOADFROMFILE) {
    if (IS_INTRESOURCE(name)) return nullptr;
    QImage img(QString::fromUtf8(name));
    if (img.isNull()) return nullptr;
    if (cx > 0 && cy > 0) img = img.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (type == IMAGE_BITMAP) {
      HBITMAP h = ::CreateBitmap(img.width(), img.height(), 1, 32, nullptr);
      if (CGdiData* d = AfxGdiData(h)) d->image = img.convertToFormat(QImage::Format_RGB32);
      return h;
    }
    return type == IMAGE_ICON ? AfxCreateIcon(QPixmap::fromImage(img)) : nullptr;
  }
  switch (type) {
    case IMAGE_BITMAP:
      return ::LoadBitmapA(hInst, name);
    case IMAGE_ICON: {
      HICON shared = ::LoadIconA(hInst, name);
      if (!shared || (fuLoad & LR_SHARED)) return shared;
      // Without LR_SHARED the caller owns the icon and destroys it: a copy
      // of the one LoadIcon keeps.
      QPixmap pm = AfxIconPixmap(shared);
      if (cx > 0 && cy > 0 && pm.size() != QSize(cx, cy)) pm = pm.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      return AfxCreateIcon(pm);
    }
    case IMAGE_CURSOR:
      return ::LoadCursorA(hInst, name);
    default:
      return nullptr;
  }
}
