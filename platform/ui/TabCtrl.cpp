// The "SysTabControl32" window class and CTabCtrl.
#include <QPainter>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>

#include <vector>

#include "ui/CtrlSupport.h"
#include "ui/ImageList.h"
#include "ui/ImageListData.h"
#include "ui/TabCtrl.h"

// Implements the tab control window class on a QTabBar and wraps its messages in CTabCtrl.
// CTabProc creates a CTabPanel holding a CAfxTabBar, answers the TCM_ messages by reading or
// changing the bar, and turns the user's clicks and arrow keys into TCN_SELCHANGING and
// TCN_SELCHANGE for the parent. Changes made by the program run under a Guard, so they send no
// selection notifications. The image indexes are kept beside the bar's tabs and must stay in step
// with them. Owner-drawn tabs go from the bar's paintEvent to the parent as WM_DRAWITEM.
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

namespace {
// The tab bar; with TCS_OWNERDRAWFIXED the style draws the tabs' shapes and
// the parent their faces, through WM_DRAWITEM.
class CAfxTabBar : public QTabBar {
public:
  using QTabBar::QTabBar;
  // Kept as a handle, not a state pointer, so that painting can look the state up and notice when
  // it is gone.
  HWND hwnd = nullptr;
  // Pixels of a tab's frame at its left, top and right.
  static constexpr int kFrame = 2;

protected:
  void paintEvent(QPaintEvent* e) override {
    CWndState* s = AfxStateOf(hwnd);
    // Without the owner-draw style, or without a parent to ask, the bar paints itself as usual.
    if (!s || !(s->style & TCS_OWNERDRAWFIXED) || !s->parent) {
      QTabBar::paintEvent(e);
      return;
    }
    QStylePainter p(this);
    std::vector<DRAWITEMSTRUCT> faces;
    for (int i = 0; i < count(); ++i) {
      QStyleOptionTab opt;
      initStyleOption(&opt, i);
      // Text and icon are cleared so that the style draws the bare shape and leaves the face to
      // the owner.
      opt.text.clear();
      opt.icon = QIcon();
      p.drawControl(QStyle::CE_TabBarTabShape, opt);
      // The owner paints the face inside the frame the style drew, as the
      // control hands it over: a face filled whole keeps its tab's frame.
      QRect r = tabRect(i).translated(pos()).adjusted(kFrame, kFrame, -kFrame, 0);
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_TAB;
      dis.CtlID = s->id;
      dis.itemID = UINT(i);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = (i == currentIndex() ? ODS_SELECTED : 0) | (isEnabled() ? 0 : ODS_DISABLED);
      dis.hwndItem = hwnd;
      // RECT's right and bottom lie one past the last pixel, while QRect's right() is the last
      // pixel itself, hence left plus width. A 60 by 22 tab at the origin gives the face {2, 2,
      // 58, 22}.
      dis.rcItem = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
      dis.itemData = ULONG_PTR(tabData(i).toLongLong());
      faces.push_back(dis);
    }
    // Faces after every shape, so a selected tab's face is not overdrawn.
    HDC dc = AfxCreatePainterDC(&p, -pos(), hwnd);
    for (DRAWITEMSTRUCT& dis : faces) {
      dis.hDC = dc;
      ::SendMessage(s->parent, WM_DRAWITEM, s->id, reinterpret_cast<LPARAM>(&dis));
      // The parent's handler may destroy the control; the loop must then stop, as the next round
      // would read the parent from its state.
      if (!AfxStateOf(hwnd)) break;
    }
    AfxDeleteDC(dc);
  }
};

// The control: a tab bar at the top over a framed display area.
class CTabPanel : public QWidget {
public:
  QTabBar* bar = nullptr;
  // The bar's height follows its tabs (none: no height).
  void Layout() {
    // The bar spans the panel's width, so this runs on each resize as well as after changes to the
    // tabs, font or images.
    if (bar) bar->setGeometry(0, 0, width(), bar->sizeHint().height());
    update();
  }

protected:
  void resizeEvent(QResizeEvent*) override { Layout(); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The frame starts on the bar's last row, so tabs and display area meet without a gap: a bar
    // 24 pixels high puts the top line at 23.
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
    m_bar = new CAfxTabBar(w);
    m_bar->hwnd = s.hwnd;
    w->bar = m_bar;
    m_bar->setExpanding(false);
    m_bar->setElideMode(Qt::ElideNone);
    m_bar->setDrawBase(false);
    // Keys go to the window (WM_KEYDOWN), not to the bar.
    m_bar->setFocusPolicy(Qt::NoFocus);
    w->setFocusPolicy((s.style & TCS_FOCUSNEVER) ? Qt::NoFocus : Qt::StrongFocus);
    // The handlers below capture the handle and look the state up when they run, since it may be
    // gone by then.
    HWND h = s.hwnd;
    // Qt emits this on the press, before it switches tabs, so the parent's answer to
    // TCN_SELCHANGING is ready when currentChanged follows. A click on the current tab or beside
    // the tabs asks nothing.
    QObject::connect(m_bar, &QTabBar::tabBarClicked, m_bar, [this, h](int index) {
      CWndState* st = AfxStateOf(h);
      if (!st || index < 0 || index == m_bar->currentIndex()) return;
      if (st->client && st->client->focusPolicy() != Qt::NoFocus) st->client->setFocus(Qt::MouseFocusReason);
      NMHDR hdr{};
      m_refused = AfxNotifyParent(*st, &hdr, TCN_SELCHANGING) != 0;
    });
    QObject::connect(m_bar, &QTabBar::currentChanged, m_bar, [this, h](int index) {
      // Changes made under a Guard stop here, so the program's own calls are not reported back to
      // the parent.
      if (m_setting) return;
      CWndState* st = AfxStateOf(h);
      if (!st) return;
      // Qt has already switched by now, so a refusal is carried out by switching back. If tab 0 is
      // current and a click on tab 2 is refused, the bar returns to 0 and no TCN_SELCHANGE is
      // sent. m_setting keeps the switch back from entering this handler's later steps again.
      if (m_refused) {
        m_refused = false;
        m_setting = true;
        m_bar->setCurrentIndex(m_current);
        m_setting = false;
        return;
      }
      // Recorded before the parent is told, as it is the tab a later refusal goes back to.
      m_current = index;
      NMHDR hdr{};
      AfxNotifyParent(*st, &hdr, TCN_SELCHANGE);
    });
  }
  void FontChanged(CWndState& s) override {
    CCtrlClassProc::FontChanged(s);
    if (m_bar) m_bar->setFont(AfxWindowQFont(s));
    Relayout(s);
  }
  // Asks a dialog to pass the arrow keys to the control, where WM_KEYDOWN moves the selection,
  // instead of moving the focus.
  UINT DlgCode(CWndState&) override { return DLGC_WANTARROWS; }
  // The focus policy has to be set again here, while the owner-draw style is read at each paint
  // and needs only a repaint.
  void StyleChanged(CWndState& s) override {
    if (s.client) s.client->setFocusPolicy((s.style & TCS_FOCUSNEVER) ? Qt::NoFocus : Qt::StrongFocus);
    if (m_bar) m_bar->update();
  }
  BOOL DefProc(CWndState& s, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& r) override {
    int i = int(wParam);
    auto valid = [&](int k) { return k >= 0 && k < m_bar->count(); };
    switch (msg) {
      case TCM_INSERTITEM: {
        auto* it = reinterpret_cast<const TCITEM*>(lParam);
        if (!it) { r = -1; return TRUE; }
        // The first tab put into an empty bar becomes current by itself, and Qt signals that; the
        // guard keeps the parent from hearing of it.
        Guard g(this);
        // An index past the end appends: 10 in a bar of 3 tabs becomes 3.
        int at = std::clamp(i, 0, m_bar->count());
        at = m_bar->insertTab(at, (it->mask & TCIF_TEXT) && it->pszText ? AfxStripMnemonic(AfxQString(it->pszText)) : QString());
        m_bar->setTabData(at, QVariant(qlonglong((it->mask & TCIF_PARAM) ? it->lParam : 0)));
        // Inserted at the same place as the tab, and before ShowImage, which reads this entry.
        m_imageOf.insert(m_imageOf.begin() + at, (it->mask & TCIF_IMAGE) ? it->iImage : -1);
        ShowImage(at);
        // The current index can shift without a change of tab: with tab 1 current, an insertion at
        // 0 makes it 2.
        m_current = m_bar->currentIndex();
        Relayout(s);
        r = at;
        return TRUE;
      }
      case TCM_DELETEITEM: {
        if (!valid(i)) { r = FALSE; return TRUE; }
        Guard g(this);
        m_bar->removeTab(i);
        m_imageOf.erase(m_imageOf.begin() + i);
        // Removing the current tab makes Qt choose another, or -1 when none is left, and m_current
        // has to follow.
        m_current = m_bar->currentIndex();
        Relayout(s);
        r = TRUE;
        return TRUE;
      }
      case TCM_DELETEALLITEMS: {
        Guard g(this);
        while (m_bar->count()) m_bar->removeTab(0);
        m_imageOf.clear();
        m_current = -1;
        Relayout(s);
        r = TRUE;
        return TRUE;
      }
      case TCM_GETITEMCOUNT: r = m_bar->count(); return TRUE;
      case TCM_GETCURSEL: case TCM_GETCURFOCUS: r = m_bar->currentIndex(); return TRUE;
      case TCM_SETCURSEL: case TCM_SETCURFOCUS: {
        // The result is the index selected before the call, or -1 when the new index is invalid.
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
          if (it->mask & TCIF_IMAGE) it->iImage = m_imageOf[size_t(i)];
        } else {
          if ((it->mask & TCIF_TEXT) && it->pszText) m_bar->setTabText(i, AfxStripMnemonic(AfxQString(it->pszText)));
          if (it->mask & TCIF_PARAM) m_bar->setTabData(i, QVariant(qlonglong(it->lParam)));
          if (it->mask & TCIF_IMAGE) {
            m_imageOf[size_t(i)] = it->iImage;
            ShowImage(i);
          }
          // A new text or image can change the bar's height, which the display area depends on.
          Relayout(s);
        }
        r = TRUE;
        return TRUE;
      }
      case TCM_GETITEMRECT: {
        if (!valid(i) || !lParam) { r = FALSE; return TRUE; }
        // The bar reports tabs in its own coordinates; callers expect those of the control.
        QRect tr = m_bar->tabRect(i).translated(m_bar->pos());
        *reinterpret_cast<RECT*>(lParam) = RECT{tr.left(), tr.top(), tr.left() + tr.width(), tr.top() + tr.height()};
        r = TRUE;
        return TRUE;
      }
      case TCM_HITTEST: {
        auto* hit = reinterpret_cast<TCHITTESTINFO*>(lParam);
        if (!hit) { r = -1; return TRUE; }
        // The test runs in the bar's coordinates, which IconRect uses too. A miss leaves -1 and
        // TCHT_NOWHERE.
        QPoint at = QPoint(hit->pt.x, hit->pt.y) - m_bar->pos();
        r = m_bar->tabAt(at);
        hit->flags = TCHT_NOWHERE;
        if (r >= 0) {
          QRect icon = IconRect(int(r));
          hit->flags = icon.contains(at) ? TCHT_ONITEMICON : TCHT_ONITEMLABEL;
        }
        return TRUE;
      }
      case WM_KEYDOWN: {
        if (wParam != VK_LEFT && wParam != VK_RIGHT && wParam != VK_UP && wParam != VK_DOWN) return FALSE;
        NMTCKEYDOWN kd{};
        kd.wVKey = WORD(wParam);
        kd.flags = UINT(lParam);
        AfxNotifyParent(s, &kd.hdr, TCN_KEYDOWN);
        if (!AfxStateOf(s.hwnd)) { r = 0; return TRUE; }
        int cur = m_bar->currentIndex();
        // The selection does not wrap round: with 3 tabs, a right arrow on tab 2 gives 3, which
        // the range check drops.
        int next = cur + ((wParam == VK_LEFT || wParam == VK_UP) ? -1 : 1);
        if (next >= 0 && next < m_bar->count() && next != cur) UserSelect(s, next);
        r = 0;
        return TRUE;
      }
      case TCM_ADJUSTRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc) { r = 0; return TRUE; }
        // Converts between the control's rectangle and its display area, outwards when wParam is
        // set. With a bar 24 high, {0, 0, 200, 100} becomes {2, 24, 198, 98}, and the other
        // direction undoes it.
        int top = m_bar->sizeHint().height();
        if (wParam) { rc->top -= top; rc->left -= 2; rc->right += 2; rc->bottom += 2; }
        else { rc->top += top; rc->left += 2; rc->right -= 2; rc->bottom -= 2; }
        r = 0;
        return TRUE;
      }
      case TCM_SETIMAGELIST:
        // The previous list is returned to the caller. The control only keeps the handle and does
        // not destroy the list.
        r = reinterpret_cast<LRESULT>(m_images);
        m_images = reinterpret_cast<HIMAGELIST>(lParam);
        for (int k = 0; k < m_bar->count(); ++k) ShowImage(k);
        Relayout(s);
        return TRUE;
      case TCM_GETIMAGELIST: r = reinterpret_cast<LRESULT>(m_images); return TRUE;
      default: return FALSE;
    }
  }

private:
  static void Relayout(CWndState& s) {
    if (auto* p = dynamic_cast<CTabPanel*>(s.client.data())) p->Layout();
  }
  // A change the user asks for: the parent may refuse it first.
  void UserSelect(CWndState& s, int index) {
    // The parent's handler may destroy the control, so the handle is copied first and the state
    // looked up again after the call.
    HWND h = s.hwnd;
    NMHDR hdr{};
    if (AfxNotifyParent(s, &hdr, TCN_SELCHANGING) != 0) return;
    CWndState* st = AfxStateOf(h);
    if (!st) return;
    {
      // The guard silences currentChanged, so TCN_SELCHANGE is sent just once, below. Its scope
      // ends before that, leaving m_setting as it was when the parent's handler runs.
      Guard g(this);
      m_bar->setCurrentIndex(index);
      m_current = index;
    }
    AfxNotifyParent(*st, &hdr, TCN_SELCHANGE);
  }
  void ShowImage(int i) {
    int image = m_imageOf[size_t(i)];
    QPixmap px = m_images && image >= 0 ? AfxImageListPixmap(m_images, image) : QPixmap();
    m_bar->setTabIcon(i, px.isNull() ? QIcon() : QIcon(px));
    // The icon size belongs to the whole bar, so the image shown last sets it for all tabs.
    if (!px.isNull()) m_bar->setIconSize(px.size());
  }
  // Where the tab's image is, in the bar's coordinates (empty without one).
  QRect IconRect(int i) const {
    if (m_bar->tabIcon(i).isNull()) return QRect();
    QRect r = m_bar->tabRect(i);
    QSize is = m_bar->iconSize();
    int hpad = m_bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, m_bar) / 2;
    // Places the icon half the style's horizontal tab space from the left and centres it
    // vertically: in a 22 pixel tab at 0 the centre is 10, so a 16 pixel icon starts at 2.
    return QRect(QPoint(r.left() + hpad, r.center().y() - is.height() / 2), is);
  }

  // Sets m_setting for a scope and puts the earlier value back, not simply false, so guards can
  // nest.
  struct Guard {
    explicit Guard(CTabProc* p) : m_p(p), m_old(p->m_setting) { p->m_setting = true; }
    ~Guard() { m_p->m_setting = m_old; }
    CTabProc* m_p;
    bool m_old;
  };
  CAfxTabBar* m_bar = nullptr;
  HIMAGELIST m_images = nullptr;
  std::vector<int> m_imageOf;  // TCIF_IMAGE per tab, -1 for none
  // The last selection accepted, by user or program; -1 without tabs.
  int m_current = -1;
  bool m_setting = false;
  // The parent's answer to the latest click, carried from tabBarClicked to currentChanged, which
  // clears it.
  bool m_refused = false;
};
// Each call makes a new object, since a CTabProc holds the bar, images and selection of a single
// control.
std::unique_ptr<CWndClassProc> MakeTabProc() { return std::make_unique<CTabProc>(); }
}  // namespace

void AfxRegisterTabClass() { AfxRegisterStandardClass(WC_TABCONTROL, &MakeTabProc); }

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_TABCONTROL, nullptr, dwStyle, rect, pParentWnd, nID);
}
LONG CTabCtrl::InsertItem(int nItem, LPCSTR text) {
  TCITEM it{};
  it.mask = TCIF_TEXT;
  // The cast is harmless because TCM_INSERTITEM only reads the text.
  it.pszText = const_cast<LPSTR>(text);
  return InsertItem(nItem, &it);
}
// A null argument detaches the images; the result wraps the list used before.
CImageList* CTabCtrl::SetImageList(CImageList* p) {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(p ? p->m_hImageList : nullptr))));
}
int CTabCtrl::HitTest(TCHITTESTINFO* pHitTestInfo) const {
  return int(SendMessage(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
}
CImageList* CTabCtrl::GetImageList() const {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TCM_GETIMAGELIST)));
}
// Draws nothing itself; a derived class that paints its own tabs overrides it.
void CTabCtrl::DrawItem(LPDRAWITEMSTRUCT) {}
// WM_DRAWITEM handed back by the parent ends in DrawItem, and TRUE marks it as handled.
BOOL CTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
