// The "SysHeader32" window of list views, over the list's Qt header.
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPointer>

#include "ui/CtrlSupport.h"
#include "ui/Dialog.h"
#include "ui/HeaderCtrl.h"

// Connects a hidden window to the Qt header that really shows the columns. AfxCreateListHeader
// creates the window, which gets a CHeaderProc, and then calls Bind to tie that object to the
// header. From then on DefProc answers messages by reading or resizing the Qt header, while the
// header's signals go the other way, through Tell to the window's parent.
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

namespace {
class CHeaderProc : public CCtrlClassProc, public QObject {
public:
  void CreateWidgets(CWndState& s, QWidget* parent) override {
    // The window itself stays out of sight: the list's header shows the columns.
    QWidget* w = Make<AfxWidget<QWidget>>(s, parent);
    w->resize(0, 0);
    w->hide();
  }

  void Bind(HWND h, QHeaderView* header) {
    m_header = header;
    header->setProperty("afxHeaderWindow", true);
    header->viewport()->installEventFilter(this);
    QObject::connect(header, &QHeaderView::sectionClicked, header, [this, h](int col) { Tell(h, HDN_ITEMCLICK, col); });
    QObject::connect(header, &QHeaderView::sectionResized, header, [this, h](int col, int, int) {
      // The signal also comes for widths set in code, as by HDM_SETITEM, so a resize with the left
      // button up does not count as tracking. m_tracking is set before the notification, so a
      // resize made inside its handler does not send a second HDN_BEGINTRACK.
      if (!(QApplication::mouseButtons() & Qt::LeftButton)) return;
      if (m_tracking < 0) {
        m_tracking = col;
        Tell(h, HDN_BEGINTRACK, col);
      }
      Tell(h, HDN_TRACK, col);
    });
    m_hwnd = h;
  }

  bool eventFilter(QObject* o, QEvent* e) override {
    // QHeaderView has no signal for the end of a resize, so the button release stands for it.
    if (e->type() == QEvent::MouseButtonRelease && m_tracking >= 0) {
      int col = m_tracking;
      m_tracking = -1;
      Tell(m_hwnd, HDN_ENDTRACK, col);
      if (AfxStateOf(m_hwnd)) Tell(m_hwnd, HDN_ITEMCHANGED, col);
    }
    return QObject::eventFilter(o, e);
  }

  BOOL DefProc(CWndState&, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& r) override {
    QHeaderView* hv = m_header;
    int i = int(wParam);
    // Zero without a header, so the index tests below fail before hv is used.
    int n = hv ? hv->count() : 0;
    switch (msg) {
      case HDM_GETITEMCOUNT: r = hv ? n : -1; return TRUE;
      case HDM_GETITEM:
      case HDM_SETITEM: {
        auto* item = reinterpret_cast<HDITEM*>(lParam);
        if (!item || i < 0 || i >= n) { r = FALSE; return TRUE; }
        if (msg == HDM_GETITEM) {
          Fill(*item, i);
        } else if (item->mask & HDI_WIDTH) {
          hv->resizeSection(i, std::max(item->cxy, 0));
        }
        r = TRUE;
        return TRUE;
      }
      case HDM_GETITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc || i < 0 || i >= n) { r = FALSE; return TRUE; }
        // Scrolling is included: column 0, 80 wide, in a header scrolled by 50 has left -50 and
        // right 30.
        int x = hv->sectionViewportPosition(i);
        *rc = RECT{x, 0, x + hv->sectionSize(i), hv->height()};
        r = TRUE;
        return TRUE;
      }
      default: return FALSE;
    }
  }

private:
  QPointer<QHeaderView> m_header;
  HWND m_hwnd = nullptr;
  int m_tracking = -1;  // the column being resized by the mouse

  void Fill(HDITEM& item, int i) const {
    QHeaderView* hv = m_header;
    if (item.mask & HDI_WIDTH) item.cxy = hv->sectionSize(i);
    if ((item.mask & HDI_TEXT) && item.pszText && hv->model())
      AfxCopyText(AfxCString(hv->model()->headerData(i, Qt::Horizontal).toString()), item.pszText, item.cchTextMax);
    if (item.mask & HDI_FORMAT) {
      int a = hv->model() ? hv->model()->headerData(i, Qt::Horizontal, Qt::TextAlignmentRole).toInt() : 0;
      // Right is tested before centre. Qt::AlignCenter contains AlignHCenter and so gives
      // HDF_CENTER, and a missing model or alignment gives HDF_LEFT.
      item.fmt = HDF_STRING | ((a & Qt::AlignRight) ? HDF_RIGHT : (a & Qt::AlignHCenter) ? HDF_CENTER : HDF_LEFT);
    }
    if (item.mask & HDI_ORDER) item.iOrder = hv->visualIndex(i);
    if (item.mask & HDI_LPARAM) item.lParam = 0;
  }
  void Tell(HWND h, UINT code, int col) {
    CWndState* s = AfxStateOf(h);
    if (!s || !m_header) return;
    HDITEM item{};
    item.mask = HDI_WIDTH;
    item.cxy = m_header->sectionSize(col);
    NMHEADER nm{};
    nm.iItem = col;
    nm.iButton = 0;
    // Points at a local, so a receiver must not keep the pointer after the call.
    nm.pitem = &item;
    AfxNotifyParent(*s, &nm.hdr, code);
  }
};
std::unique_ptr<CWndClassProc> MakeHeaderProc() { return std::make_unique<CHeaderProc>(); }
}  // namespace

void AfxRegisterHeaderClass() { AfxRegisterStandardClass(WC_HEADER, &MakeHeaderProc); }

// The header window over a list view's Qt header, made on first request.
HWND AfxCreateListHeader(HWND list, QHeaderView* header) {
  HWND h = ::CreateWindowExA(0, WC_HEADER, "", WS_CHILD, 0, 0, 0, 0, list, nullptr, nullptr, nullptr);
  CWndState* s = AfxStateOf(h);
  if (!s) return nullptr;
  // The cast relies on WC_HEADER being registered with MakeHeaderProc.
  static_cast<CHeaderProc*>(s->proc.get())->Bind(h, header);
  return h;
}
