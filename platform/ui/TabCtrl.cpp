// The "SysTabControl32" window class and CTabCtrl.
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include "ui/CtrlSupport.h"
#include "ui/ImageList.h"
#include "ui/TabCtrl.h"

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

namespace {
// The control: a tab bar at the top over a framed display area.
class CTabPanel : public QWidget {
public:
  QTabBar* bar = nullptr;

protected:
  void resizeEvent(QResizeEvent*) override {
    if (bar) bar->setGeometry(0, 0, width(), bar->sizeHint().height());
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    int top = bar ? bar->sizeHint().height() - 1 : 0;
    QRect r(0, top, width() - 1, height() - top - 1);
    p.setPen(AfxQColor(::GetSysColor(COLOR_BTNHIGHLIGHT)));
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.drawLine(r.topLeft(), r.topRight());
    p.setPen(AfxQColor(::GetSysColor(COLOR_BTNSHADOW)));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
  }
};

class CTabProc : public CCtrlClassProc {
public:
  void CreateWidgets(CWndState& s, QWidget* parent) override {
    auto* w = Make<AfxWidget<CTabPanel>>(s, parent);
    m_bar = new QTabBar(w);
    w->bar = m_bar;
    m_bar->setExpanding(false);
    m_bar->setDrawBase(false);
    m_bar->setFocusPolicy(Qt::TabFocus);
    HWND h = s.hwnd;
    QObject::connect(m_bar, &QTabBar::tabBarClicked, m_bar, [this, h](int index) {
      CWndState* st = AfxStateOf(h);
      if (!st || index < 0 || index == m_bar->currentIndex()) return;
      NMHDR hdr{};
      m_refused = AfxNotifyParent(*st, &hdr, TCN_SELCHANGING) != 0;
    });
    QObject::connect(m_bar, &QTabBar::currentChanged, m_bar, [this, h](int index) {
      if (m_setting) return;
      CWndState* st = AfxStateOf(h);
      if (!st) return;
      if (m_refused) {
        m_refused = false;
        m_setting = true;
        m_bar->setCurrentIndex(m_current);
        m_setting = false;
        return;
      }
      m_current = index;
      NMHDR hdr{};
      AfxNotifyParent(*st, &hdr, TCN_SELCHANGE);
    });
  }
  void FontChanged(CWndState& s) override {
    CCtrlClassProc::FontChanged(s);
    if (m_bar) m_bar->setFont(AfxWindowQFont(s));
  }
  UINT DlgCode(CWndState&) override { return DLGC_WANTARROWS; }
  BOOL DefProc(CWndState& s, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& r) override {
    int i = int(wParam);
    auto valid = [&](int k) { return k >= 0 && k < m_bar->count(); };
    switch (msg) {
      case TCM_INSERTITEM: {
        auto* it = reinterpret_cast<const TCITEM*>(lParam);
        if (!it) { r = -1; return TRUE; }
        Guard g(this);
        int at = std::clamp(i, 0, m_bar->count());
        at = m_bar->insertTab(at, (it->mask & TCIF_TEXT) && it->pszText ? AfxStripMnemonic(AfxQString(it->pszText)) : QString());
        m_bar->setTabData(at, QVariant(qlonglong((it->mask & TCIF_PARAM) ? it->lParam : 0)));
        m_current = m_bar->currentIndex();
        if (auto* p = static_cast<CTabPanel*>(s.client.data())) p->resize(p->size());
        s.client->update();
        r = at;
        return TRUE;
      }
      case TCM_DELETEITEM: {
        if (!valid(i)) { r = FALSE; return TRUE; }
        Guard g(this);
        m_bar->removeTab(i);
        m_current = m_bar->currentIndex();
        r = TRUE;
        return TRUE;
      }
      case TCM_DELETEALLITEMS: {
        Guard g(this);
        while (m_bar->count()) m_bar->removeTab(0);
        m_current = -1;
        r = TRUE;
        return TRUE;
      }
      case TCM_GETITEMCOUNT: r = m_bar->count(); return TRUE;
      case TCM_GETCURSEL: case TCM_GETCURFOCUS: r = m_bar->currentIndex(); return TRUE;
      case TCM_SETCURSEL: case TCM_SETCURFOCUS: {
        r = m_bar->currentIndex();
        if (!valid(i)) { r = -1; return TRUE; }
        Guard g(this);
        m_bar->setCurrentIndex(i);
        m_current = i;
        return TRUE;
      }
      case TCM_GETITEM:
      case TCM_SETITEM: {
        auto* it = reinterpret_cast<TCITEM*>(lParam);
        if (!it || !valid(i)) { r = FALSE; return TRUE; }
        if (msg == TCM_GETITEM) {
          if ((it->mask & TCIF_TEXT) && it->pszText) AfxCopyText(AfxCString(m_bar->tabText(i)), it->pszText, it->cchTextMax);
          if (it->mask & TCIF_PARAM) it->lParam = LPARAM(m_bar->tabData(i).toLongLong());
        } else {
          if ((it->mask & TCIF_TEXT) && it->pszText) m_bar->setTabText(i, AfxStripMnemonic(AfxQString(it->pszText)));
          if (it->mask & TCIF_PARAM) m_bar->setTabData(i, QVariant(qlonglong(it->lParam)));
        }
        r = TRUE;
        return TRUE;
      }
      case TCM_GETITEMRECT: {
        if (!valid(i) || !lParam) { r = FALSE; return TRUE; }
        QRect tr = m_bar->tabRect(i).translated(m_bar->pos());
        *reinterpret_cast<RECT*>(lParam) = RECT{tr.left(), tr.top(), tr.left() + tr.width(), tr.top() + tr.height()};
        r = TRUE;
        return TRUE;
      }
      case TCM_HITTEST: {
        auto* p = reinterpret_cast<POINT*>(lParam);  // TCHITTESTINFO starts with the point
        r = p ? m_bar->tabAt(QPoint(p->x, p->y) - m_bar->pos()) : -1;
        return TRUE;
      }
      case TCM_ADJUSTRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc) { r = 0; return TRUE; }
        int top = m_bar->sizeHint().height();
        if (wParam) { rc->top -= top; rc->left -= 2; rc->right += 2; rc->bottom += 2; }
        else { rc->top += top; rc->left += 2; rc->right -= 2; rc->bottom -= 2; }
        r = 0;
        return TRUE;
      }
      case TCM_SETIMAGELIST: r = reinterpret_cast<LRESULT>(m_images); m_images = reinterpret_cast<HIMAGELIST>(lParam); return TRUE;
      case TCM_GETIMAGELIST: r = reinterpret_cast<LRESULT>(m_images); return TRUE;
      default: return FALSE;
    }
  }

private:
  struct Guard {
    explicit Guard(CTabProc* p) : m_p(p), m_old(p->m_setting) { p->m_setting = true; }
    ~Guard() { m_p->m_setting = m_old; }
    CTabProc* m_p;
    bool m_old;
  };
  QTabBar* m_bar = nullptr;
  HIMAGELIST m_images = nullptr;
  int m_current = -1;
  bool m_setting = false;
  bool m_refused = false;
};
std::unique_ptr<CWndClassProc> MakeTabProc() { return std::make_unique<CTabProc>(); }
}  // namespace

void AfxRegisterTabClass() { AfxRegisterStandardClass(WC_TABCONTROL, &MakeTabProc); }

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_TABCONTROL, nullptr, dwStyle, rect, pParentWnd, nID);
}
LONG CTabCtrl::InsertItem(int nItem, LPCSTR text) {
  TCITEM it{};
  it.mask = TCIF_TEXT;
  it.pszText = const_cast<LPSTR>(text);
  return InsertItem(nItem, &it);
}
CImageList* CTabCtrl::SetImageList(CImageList* p) {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(p ? p->m_hImageList : nullptr))));
}
