// System values the program reads: metrics, the classic colour scheme,
// non-client fonts, cursors, the cursor position. Colours are the fixed
// classic scheme so that drawing is the same on every desktop and in tests.
#include <QApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QPointer>
#include <QTranslator>
#include <QGuiApplication>
#include <QScreen>
#include <QPixmap>
#include <QStyle>
#include <QStyleHints>
#include <QWidget>

#include <cstring>
#include <map>

#include "ui/GdiObject.h"
#include "ui/WndState.h"
#include "win32/Resources.h"

namespace {
const COLORREF kSysColors[] = {
    RGB(200, 200, 200),  // COLOR_SCROLLBAR
    RGB(58, 110, 165),   // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),        // COLOR_3DDKSHADOW
    RGB(223, 223, 223),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(180, 180, 180),  // 25 (unused)
    RGB(0, 0, 255),      // COLOR_HOTLIGHT
    RGB(16, 132, 208),   // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_GRADIENTINACTIVECAPTION
};

QRect ScreenRect() {
  QScreen* sc = QGuiApplication::primaryScreen();
  return sc ? sc->geometry() : QRect(0, 0, 1024, 768);
}

std::map<uintptr_t, QCursor>& Cursors() {
  // Never destroyed: handles stay valid until the process ends.
  static auto* map = new std::map<uintptr_t, QCursor>;
  return *map;
}
HCURSOR g_currentCursor = nullptr;
}  // namespace

DWORD GetSysColor(int nIndex) {
  if (nIndex < 0 || nIndex >= int(std::size(kSysColors))) return 0;
  return kSysColors[nIndex];
}

HBRUSH GetSysColorBrush(int nIndex) {
  static std::map<int, HBRUSH> brushes;
  auto it = brushes.find(nIndex);
  if (it != brushes.end()) return it->second;
  HBRUSH b = ::CreateSolidBrush(GetSysColor(nIndex));
  AfxMarkStockObject(b);
  brushes[nIndex] = b;
  return b;
}

namespace {
// Qt's Traditional Chinese texts were written for an earlier Qt: the kinds
// its file dialogs list ("Folder", "%1 File") have since moved to a context
// of their own, where they would stay English. They are asked for where
// those texts still stand.
class CEarlierContextTranslator : public QTranslator {
public:
  CEarlierContextTranslator(const QTranslator& base, QObject* parent) : QTranslator(parent), m_base(&base) {}
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override {
    if (!m_base || qstrcmp(context, "QAbstractFileIconProvider") != 0) return QString();
    return m_base->translate("QFileDialog", sourceText, disambiguation, n);
  }

private:
  QPointer<const QTranslator> m_base;
};
}  // namespace

// One look for what Qt draws and what the layer draws itself: the
// selection in the scheme's highlight colours, active or not, the scheme's
// face colour behind menus, tabs and buttons, and Qt's own
// texts (its file dialog, its standard buttons) in the programs' language.
void AfxApplyProgramLook() {
  static QPointer<QCoreApplication> applied;
  if (!qApp || applied == qApp) return;
  applied = qApp;
  QPalette pal = QApplication::palette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    pal.setColor(g, QPalette::Highlight, AfxQColor(GetSysColor(COLOR_HIGHLIGHT)));
    pal.setColor(g, QPalette::HighlightedText, AfxQColor(GetSysColor(COLOR_HIGHLIGHTTEXT)));
  }
  // Menu bars, tab panes and buttons in the face colour the bars and
  // dialogs are drawn in.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    pal.setColor(g, QPalette::Window, AfxQColor(GetSysColor(COLOR_BTNFACE)));
    pal.setColor(g, QPalette::Button, AfxQColor(GetSysColor(COLOR_BTNFACE)));
  }
  // Disabled texts in the grey of the scheme, readable on the face colour
  // (a disabled group box's caption was all but invisible).
  for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    pal.setColor(QPalette::Disabled, r, AfxQColor(GetSysColor(COLOR_GRAYTEXT)));
  QApplication::setPalette(pal);
  auto* qt = new QTranslator(qApp);
  if (qt->load(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan), QStringLiteral("qtbase"),
               QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qt);
    QCoreApplication::installTranslator(new CEarlierContextTranslator(*qt, qApp));
  } else {
    delete qt;
  }
}


int GetSystemMetrics(int nIndex) {
  QRect s = ScreenRect();
  switch (nIndex) {
    case SM_CXSCREEN: case SM_CXFULLSCREEN: case SM_CXVIRTUALSCREEN: case SM_CXMAXIMIZED: return s.width();
    case SM_CYSCREEN: case SM_CYVIRTUALSCREEN: case SM_CYMAXIMIZED: return s.height();
    case SM_CYFULLSCREEN: return s.height() - 20;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 16;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CYSMCAPTION: return 15;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return 19;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_MOUSEPRESENT: case SM_CMONITORS: return 1;
    case SM_SWAPBUTTON: return 0;
    default: return 0;
  }
}

UINT GetDoubleClickTime() { return qApp ? UINT(QGuiApplication::styleHints()->mouseDoubleClickInterval()) : 500; }
BOOL MessageBeep(UINT) {
  QApplication::beep();
  return TRUE;
}
DWORD GetMessagePos() {
  // The message's position, not where the cursor is by now.
  QPoint p = AfxInputPos();
  return DWORD(MAKELONG(WORD(p.x()), WORD(p.y())));
}
LONG GetMessageTime() { return LONG(::GetTickCount()); }

// The message and status fonts: the desktop's sans-serif face at the size
// dialogs use (-12 pixels, 9 points at 96 dpi).
void AfxGetMessageFont(LOGFONT* lf) {
  std::memset(lf, 0, sizeof(LOGFONT));
  lf->lfHeight = -12;
  lf->lfWeight = FW_NORMAL;
  lf->lfCharSet = DEFAULT_CHARSET;
  QByteArray face = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toUtf8();
  std::strncpy(lf->lfFaceName, face.constData(), LF_FACESIZE - 1);
}

BOOL SystemParametersInfoA(UINT uiAction, UINT, PVOID pvParam, UINT) {
  if (!pvParam) return FALSE;
  switch (uiAction) {
    case SPI_GETNONCLIENTMETRICS: {
      auto* m = static_cast<NONCLIENTMETRICS*>(pvParam);
      UINT cb = m->cbSize;
      if (cb != sizeof(NONCLIENTMETRICS)) return FALSE;
      std::memset(m, 0, sizeof(*m));
      m->cbSize = cb;
      m->iBorderWidth = 1;
      m->iScrollWidth = m->iScrollHeight = 16;
      m->iCaptionWidth = m->iCaptionHeight = 18;
      m->iSmCaptionWidth = m->iSmCaptionHeight = 14;
      m->iMenuWidth = m->iMenuHeight = 18;
      AfxGetMessageFont(&m->lfMessageFont);
      m->lfCaptionFont = m->lfMessageFont;
      m->lfCaptionFont.lfWeight = FW_BOLD;
      m->lfSmCaptionFont = m->lfMessageFont;
      m->lfMenuFont = m->lfMessageFont;
      m->lfStatusFont = m->lfMessageFont;
      return TRUE;
    }
    case SPI_GETICONTITLELOGFONT:
      AfxGetMessageFont(static_cast<LOGFONT*>(pvParam));
      return TRUE;
    case SPI_GETWORKAREA: {
      QScreen* sc = QGuiApplication::primaryScreen();
      QRect r = sc ? sc->availableGeometry() : QRect(0, 0, 1024, 768);
      *static_cast<RECT*>(pvParam) = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// ---- Cursors ----
namespace {
// A program cursor from the resources (the .cur file's bytes; its first
// directory entry holds the hot spot).
bool ResourceCursor(LPCSTR name, QCursor& cursor) {
  std::string_view bytes;
  QPixmap pm;
  if (!FindResourceData("CURSOR", name, bytes) || bytes.size() < 14 ||
      !pm.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), uint(bytes.size()), "CUR"))
    return false;
  auto le16 = [&](size_t at) { return int(uint8_t(bytes[at]) | (uint8_t(bytes[at + 1]) << 8)); };
  cursor = QCursor(pm, le16(10), le16(12));
  return true;
}
}  // namespace

HCURSOR LoadCursorA(HINSTANCE, LPCSTR lpCursorName) {
  UINT resId = 0;
  if (!lpCursorName) return nullptr;
  if (!ResourceNameToId(lpCursorName, resId)) {
    // Cursors by name: one handle per name, from 0x30000 up.
    static std::map<std::string, uintptr_t> named;
    std::string key = ResourceNameKey(lpCursorName);
    if (auto it = named.find(key); it != named.end()) return reinterpret_cast<HCURSOR>(it->second);
    QCursor cursor;
    if (!ResourceCursor(lpCursorName, cursor)) return nullptr;
    uintptr_t h = 0x30000 + named.size();
    named.emplace(key, h);
    Cursors().emplace(h, cursor);
    return reinterpret_cast<HCURSOR>(h);
  }
  uintptr_t id = resId;
  Qt::CursorShape shape = Qt::ArrowCursor;
  switch (id) {
    case 32512: shape = Qt::ArrowCursor; break;
    case 32513: shape = Qt::IBeamCursor; break;
    case 32514: shape = Qt::WaitCursor; break;
    case 32515: shape = Qt::CrossCursor; break;
    case 32516: shape = Qt::UpArrowCursor; break;
    case 32642: shape = Qt::SizeFDiagCursor; break;
    case 32643: shape = Qt::SizeBDiagCursor; break;
    case 32644: shape = Qt::SizeHorCursor; break;
    case 32645: shape = Qt::SizeVerCursor; break;
    case 32646: shape = Qt::SizeAllCursor; break;
    case 32648: shape = Qt::ForbiddenCursor; break;
    case 32649: shape = Qt::PointingHandCursor; break;
    case 32650: shape = Qt::BusyCursor; break;
    case 32651: shape = Qt::WhatsThisCursor; break;
    default: {
      // A program cursor from the resources, else the arrow.
      id = 0x20000 + id;
      QCursor cursor;
      if (ResourceCursor(MAKEINTRESOURCE(resId), cursor)) {
        Cursors().emplace(id, cursor);
        return reinterpret_cast<HCURSOR>(id);
      }
      shape = Qt::ArrowCursor;
      break;
    }
  }
  Cursors().emplace(id, QCursor(shape));
  return reinterpret_cast<HCURSOR>(id);
}
// Icons: a handle stands for a pixmap (an icon extracted from a file, or
// a standard icon of the desktop style).
namespace {
std::map<uintptr_t, QPixmap>& Icons() {
  static auto* map = new std::map<uintptr_t, QPixmap>;
  return *map;
}
uintptr_t g_nextIcon = 0x40000;
}  // namespace

HICON AfxCreateIcon(const QPixmap& pixmap) {
  g_nextIcon += 4;
  Icons()[g_nextIcon] = pixmap;
  return reinterpret_cast<HICON>(g_nextIcon);
}
QPixmap AfxIconPixmap(HICON h) {
  auto it = Icons().find(reinterpret_cast<uintptr_t>(h));
  return it == Icons().end() ? QPixmap() : it->second;
}

HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
  if (!lpIconName) return nullptr;
  UINT resId = 0;
  if (!ResourceNameToId(lpIconName, resId)) {
    // Icons by name come from the resources only.
    static std::map<std::string, HICON> named;
    std::string key = ResourceNameKey(lpIconName);
    if (auto it = named.find(key); it != named.end()) return it->second;
    std::string_view bytes;
    QPixmap pm;
    if (!FindResourceData("ICON", lpIconName, bytes) ||
        !pm.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), uint(bytes.size()), "ICO"))
      return nullptr;
    HICON h = AfxCreateIcon(pm);
    named.emplace(key, h);
    return h;
  }
  uintptr_t id = resId;
  static std::map<uintptr_t, HICON> loaded;
  auto it = loaded.find(id);
  if (it != loaded.end()) return it->second;
  QStyle::StandardPixmap sp = QStyle::SP_DesktopIcon;
  if (!hInstance) {
    switch (id) {
      case 32513: sp = QStyle::SP_MessageBoxCritical; break;
      case 32514: sp = QStyle::SP_MessageBoxQuestion; break;
      case 32515: sp = QStyle::SP_MessageBoxWarning; break;
      case 32516: sp = QStyle::SP_MessageBoxInformation; break;
      default: sp = QStyle::SP_DesktopIcon; break;
    }
  }
  // A program icon from the resources (the .ico file's bytes), else the
  // desktop's generic icon.
  std::string_view bytes;
  QPixmap pm;
  bool fromResource = (hInstance || id < 32512 || id > 32517) && FindResourceData("ICON", UINT(id), bytes) &&
                      pm.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), uint(bytes.size()), "ICO");
  HICON h = AfxCreateIcon(fromResource ? pm : QApplication::style()->standardIcon(sp).pixmap(32, 32));
  loaded[id] = h;
  return h;
}
BOOL DestroyCursor(HCURSOR) { return TRUE; }
BOOL DestroyIcon(HICON h) {
  if (reinterpret_cast<uintptr_t>(h) < 0x40000) return TRUE;
  return Icons().erase(reinterpret_cast<uintptr_t>(h)) ? TRUE : FALSE;
}

QCursor AfxQCursor(HCURSOR h) {
  auto it = Cursors().find(reinterpret_cast<uintptr_t>(h));
  return it == Cursors().end() ? QCursor(Qt::ArrowCursor) : it->second;
}

HCURSOR SetCursor(HCURSOR hCursor) {
  HCURSOR old = g_currentCursor;
  g_currentCursor = hCursor;
  // The cursor shows over the window under the mouse (or holding the capture).
  QWidget* w = nullptr;
  if (CWndState* cs = AfxStateOf(::GetCapture()); cs && cs->client) w = cs->client;
  if (!w) w = AfxMouseWidget();
  if (!w) w = AfxWidgetAt(QCursor::pos());
  if (w) {
    if (hCursor) w->setCursor(AfxQCursor(hCursor));
    else w->setCursor(Qt::BlankCursor);
  }
  return old;
}
HCURSOR GetCursor() { return g_currentCursor; }
int ShowCursor(BOOL bShow) {
  static int count = 0;
  count += bShow ? 1 : -1;
  return count;
}
BOOL GetCursorPos(LPPOINT lpPoint) {
  if (!lpPoint) return FALSE;
  QPoint p = QCursor::pos();
  lpPoint->x = p.x();
  lpPoint->y = p.y();
  return TRUE;
}
BOOL SetCursorPos(int X, int Y) {
  QCursor::setPos(X, Y);
  return TRUE;
}
