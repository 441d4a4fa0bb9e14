// The "SysTreeView32" window class and CTreeCtrl.
#include <QHeaderView>
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QTreeWidget>

#include <unordered_set>

#include "ui/CtrlSupport.h"
#include "ui/ImageList.h"
#include "ui/ImageListData.h"
#include "ui/LabelEdit.h"
#include "ui/TreeCtrl.h"

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

namespace {
const int kParamRole = Qt::UserRole;
const int kImageRole = Qt::UserRole + 1;
const int kSelImageRole = Qt::UserRole + 2;

class CTreeProc : public CCtrlClassProc {
public:
  void CreateWidgets(CWndState& s, QWidget* parent) override {
    m_tree = Make<AfxScrollWidget<QTreeWidget>>(s, parent);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setFocusPolicy(Qt::StrongFocus);
    m_tree->setRootIsDecorated(s.style & TVS_LINESATROOT);
    m_tree->setFrameShape((s.style & WS_BORDER) || (s.exStyle & WS_EX_CLIENTEDGE) ? QFrame::StyledPanel : QFrame::NoFrame);
    m_checks = s.style & TVS_CHECKBOXES;
    HWND h = s.hwnd;
    QObject::connect(m_tree, &QTreeWidget::currentItemChanged, m_tree, [this, h](QTreeWidgetItem* now, QTreeWidgetItem* old) {
      if (m_setting) return;
      if (!SelChanging(h, old, now, TVC_BYMOUSE)) {
        // Refused: the caret goes back.
        if (AfxStateOf(h)) {
          Guard g(this);
          m_tree->setCurrentItem(m_live.count(old) ? old : nullptr);
        }
        return;
      }
      SelChanged(h, old, now, TVC_BYMOUSE);
    });
    QObject::connect(m_tree, &QTreeWidget::itemExpanded, m_tree, [this, h](QTreeWidgetItem* it) { Expanded(h, it, TVE_EXPAND); });
    QObject::connect(m_tree, &QTreeWidget::itemCollapsed, m_tree, [this, h](QTreeWidgetItem* it) { Expanded(h, it, TVE_COLLAPSE); });
  }
  // Styles changed after creation: the decorated root follows
  // TVS_LINESATROOT; TVS_DISABLEDRAGDROP is read when a drag would begin.
  void StyleChanged(CWndState& s) override {
    if (m_tree) m_tree->setRootIsDecorated(s.style & TVS_LINESATROOT);
  }
  QPoint ClientOffset(const CWndState& s) const override { return s.client ? s.client->contentsRect().topLeft() : QPoint(); }
  QRect ClientRect(const CWndState& s) const override {
    return s.client ? QRect(QPoint(0, 0), s.client->contentsRect().size()) : QRect();
  }
  UINT DlgCode(CWndState&) override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

  BOOL DefProc(CWndState& s, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& r) override {
    HWND h = s.hwnd;
    switch (msg) {
      case TVM_INSERTITEM: {
        auto* is = reinterpret_cast<const TVINSERTSTRUCT*>(lParam);
        if (!is) { r = 0; return TRUE; }
        QTreeWidgetItem* parent = is->hParent == TVI_ROOT || !is->hParent ? nullptr : Item(is->hParent);
        if (is->hParent && is->hParent != TVI_ROOT && !parent) { r = 0; return TRUE; }
        auto* it = new QTreeWidgetItem;
        m_live.insert(it);
        if (m_checks) {
          it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
          it->setCheckState(0, Qt::Unchecked);
        }
        Fill(it, is->item);
        int count = parent ? parent->childCount() : m_tree->topLevelItemCount();
        int at = count;
        if (is->hInsertAfter == TVI_FIRST) at = 0;
        else if (is->hInsertAfter == TVI_SORT) {
          at = 0;
          while (at < count && Child(parent, at)->text(0).compare(it->text(0), Qt::CaseInsensitive) <= 0) ++at;
        } else if (is->hInsertAfter != TVI_LAST && is->hInsertAfter) {
          if (QTreeWidgetItem* after = Item(is->hInsertAfter)) {
            int idx = parent ? parent->indexOfChild(after) : m_tree->indexOfTopLevelItem(after);
            if (idx >= 0) at = idx + 1;
          }
        }
        Guard g(this);
        if (parent) parent->insertChild(at, it);
        else m_tree->insertTopLevelItem(at, it);
        r = reinterpret_cast<LRESULT>(it);
        return TRUE;
      }
      case TVM_DELETEITEM: {
        auto hi = reinterpret_cast<HTREEITEM>(lParam);
        if (hi == TVI_ROOT || !hi) {
          while (m_tree->topLevelItemCount()) Delete(h, m_tree->topLevelItem(0));
          r = TRUE;
          return TRUE;
        }
        QTreeWidgetItem* it = Item(hi);
        if (!it) { r = FALSE; return TRUE; }
        Delete(h, it);
        r = TRUE;
        return TRUE;
      }
      case TVM_EXPAND: {
        QTreeWidgetItem* it = Item(reinterpret_cast<HTREEITEM>(lParam));
        if (!it) { r = FALSE; return TRUE; }
        UINT code = UINT(wParam) & 3;
        bool expand = code == TVE_EXPAND || (code == TVE_TOGGLE && !it->isExpanded());
        if (expand != it->isExpanded()) it->setExpanded(expand);
        r = TRUE;
        return TRUE;
      }
      case TVM_GETNEXTITEM: {
        QTreeWidgetItem* it = Item(reinterpret_cast<HTREEITEM>(lParam));
        QTreeWidgetItem* out = nullptr;
        switch (wParam) {
          case TVGN_ROOT: out = m_tree->topLevelItem(0); break;
          case TVGN_CARET: out = m_tree->currentItem(); break;
          case TVGN_DROPHILITE: out = m_dropHilite; break;
          case TVGN_FIRSTVISIBLE: out = m_tree->itemAt(QPoint(1, 1)); break;
          case TVGN_CHILD: out = it ? it->child(0) : m_tree->topLevelItem(0); break;
          case TVGN_PARENT: out = it ? it->parent() : nullptr; break;
          case TVGN_NEXT:
          case TVGN_PREVIOUS:
            if (it) {
              QTreeWidgetItem* p = it->parent();
              int idx = p ? p->indexOfChild(it) : m_tree->indexOfTopLevelItem(it);
              out = Child(p, idx + (wParam == TVGN_NEXT ? 1 : -1));
            }
            break;
          case TVGN_NEXTVISIBLE: out = it ? m_tree->itemBelow(it) : nullptr; break;
          case TVGN_PREVIOUSVISIBLE: out = it ? m_tree->itemAbove(it) : nullptr; break;
          default: break;
        }
        r = reinterpret_cast<LRESULT>(out);
        return TRUE;
      }
      case TVM_SELECTITEM: {
        QTreeWidgetItem* it = Item(reinterpret_cast<HTREEITEM>(lParam));
        if (wParam == TVGN_CARET) {
          QTreeWidgetItem* old = m_tree->currentItem();
          if (old != it) {
            if (!SelChanging(h, old, it, TVC_UNKNOWN)) { r = FALSE; return TRUE; }
            {
              Guard g(this);
              m_tree->setCurrentItem(it);
            }
            SelChanged(h, old, it, TVC_UNKNOWN);
          }
        } else if (wParam == TVGN_DROPHILITE) {
          SetDropHilite(it);
        } else if (wParam == TVGN_FIRSTVISIBLE && it) {
          m_tree->scrollToItem(it, QAbstractItemView::PositionAtTop);
        }
        r = TRUE;
        return TRUE;
      }
      case TVM_GETITEM:
      case TVM_SETITEM: {
        auto* ti = reinterpret_cast<TVITEM*>(lParam);
        QTreeWidgetItem* it = ti ? Item(ti->hItem) : nullptr;
        if (!it) { r = FALSE; return TRUE; }
        if (msg == TVM_SETITEM) {
          Guard g(this);
          Fill(it, *ti);
        } else {
          if ((ti->mask & TVIF_TEXT) && ti->pszText) AfxCopyText(AfxCString(it->text(0)), ti->pszText, ti->cchTextMax);
          if (ti->mask & TVIF_PARAM) ti->lParam = LPARAM(it->data(0, kParamRole).toLongLong());
          if (ti->mask & TVIF_IMAGE) ti->iImage = it->data(0, kImageRole).toInt();
          if (ti->mask & TVIF_SELECTEDIMAGE) ti->iSelectedImage = it->data(0, kSelImageRole).toInt();
          if (ti->mask & TVIF_CHILDREN) ti->cChildren = it->childCount() > 0 ? 1 : 0;
          if (ti->mask & TVIF_STATE) ti->state = State(it) & ti->stateMask;
        }
        r = TRUE;
        return TRUE;
      }
      case TVM_GETCOUNT: r = LRESULT(m_live.size()); return TRUE;
      case TVM_GETITEMSTATE: {
        QTreeWidgetItem* it = Item(reinterpret_cast<HTREEITEM>(wParam));
        r = it ? (State(it) & UINT(lParam)) : 0;
        return TRUE;
      }
      case TVM_EDITLABEL: r = reinterpret_cast<LRESULT>(EditLabel(h, Item(reinterpret_cast<HTREEITEM>(lParam)))); return TRUE;
      case TVM_GETEDITCONTROL: r = reinterpret_cast<LRESULT>(m_label.Window()); return TRUE;
      case TVM_ENDEDITLABELNOW: r = m_label.Window() != nullptr; m_label.End(!wParam); return TRUE;
      case TVM_ENSUREVISIBLE: {
        QTreeWidgetItem* it = Item(reinterpret_cast<HTREEITEM>(lParam));
        if (it) m_tree->scrollToItem(it);
        r = it != nullptr;
        return TRUE;
      }
      case TVM_GETITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        QTreeWidgetItem* it = rc ? Item(*reinterpret_cast<HTREEITEM*>(rc)) : nullptr;
        if (!it) { r = FALSE; return TRUE; }
        QRect ir = m_tree->visualItemRect(it).translated(m_tree->viewport()->geometry().topLeft() - m_tree->contentsRect().topLeft());
        if (!wParam) ir = QRect(0, ir.top(), m_tree->viewport()->width(), ir.height());
        *rc = RECT{ir.left(), ir.top(), ir.left() + ir.width(), ir.top() + ir.height()};
        r = !ir.isEmpty();
        return TRUE;
      }
      case TVM_HITTEST: {
        auto* hit = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (!hit) { r = 0; return TRUE; }
        QPoint p = QPoint(hit->pt.x, hit->pt.y) - (m_tree->viewport()->geometry().topLeft() - m_tree->contentsRect().topLeft());
        QTreeWidgetItem* it = m_tree->itemAt(p);
        hit->hItem = reinterpret_cast<HTREEITEM>(it);
        hit->flags = it ? TVHT_ONITEMLABEL : TVHT_NOWHERE;
        r = reinterpret_cast<LRESULT>(it);
        return TRUE;
      }
      case TVM_SORTCHILDREN: {
        auto hi = reinterpret_cast<HTREEITEM>(lParam);
        QTreeWidgetItem* it = hi == TVI_ROOT || !hi ? nullptr : Item(hi);
        Guard g(this);
        if (it) it->sortChildren(0, Qt::AscendingOrder);
        else m_tree->sortItems(0, Qt::AscendingOrder);
        r = TRUE;
        return TRUE;
      }
      case TVM_SORTCHILDRENCB: {
        auto* sc = reinterpret_cast<const TVSORTCB*>(lParam);
        if (!sc || !sc->lpfnCompare) { r = FALSE; return TRUE; }
        QTreeWidgetItem* parent = sc->hParent == TVI_ROOT || !sc->hParent ? nullptr : Item(sc->hParent);
        Guard g(this);
        QList<QTreeWidgetItem*> kids = parent ? parent->takeChildren() : [&] {
          QList<QTreeWidgetItem*> all;
          while (m_tree->topLevelItemCount()) all << m_tree->takeTopLevelItem(0);
          return all;
        }();
        std::stable_sort(kids.begin(), kids.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
          return sc->lpfnCompare(LPARAM(a->data(0, kParamRole).toLongLong()), LPARAM(b->data(0, kParamRole).toLongLong()), sc->lParam) < 0;
        });
        if (parent) parent->addChildren(kids);
        else m_tree->addTopLevelItems(kids);
        r = TRUE;
        return TRUE;
      }
      case TVM_SETIMAGELIST: {
        r = reinterpret_cast<LRESULT>(m_images);
        m_images = reinterpret_cast<HIMAGELIST>(lParam);
        int cx = 0, cy = 0;
        if (ImageList_GetIconSize(m_images, &cx, &cy)) m_tree->setIconSize(QSize(cx, cy));
        for (QTreeWidgetItem* it : m_live) ApplyImage(it);
        return TRUE;
      }
      case TVM_GETIMAGELIST: r = reinterpret_cast<LRESULT>(m_images); return TRUE;
      case TVM_GETINDENT: r = m_tree->indentation(); return TRUE;
      case TVM_SETINDENT: m_tree->setIndentation(int(wParam)); r = 0; return TRUE;
      case TVM_GETVISIBLECOUNT: {
        int rowH = m_tree->topLevelItemCount() ? m_tree->visualItemRect(m_tree->topLevelItem(0)).height() : 16;
        r = rowH > 0 ? m_tree->viewport()->height() / rowH : 0;
        return TRUE;
      }
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
        m_pressEdit = nullptr;
        m_label.End(true);
        if (msg == WM_LBUTTONDOWN && (s.style & TVS_EDITLABELS)) {
          // A click on the label of the item that already has the caret edits it.
          TVHITTESTINFO hit{POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0, nullptr};
          DefProc(s, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit), r);
          QTreeWidgetItem* it = Item(hit.hItem);
          if (it && it == m_tree->currentItem() && (hit.flags & TVHT_ONITEMLABEL)) m_pressEdit = it;
        }
        m_pressAt = QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        m_pressButton = msg;
        m_dragStarted = false;
        AfxDeliverCurrentEvent(s, msg);
        r = 0;
        return TRUE;
      case WM_MOUSEMOVE: {
        bool held = (wParam & MK_LBUTTON) || (wParam & MK_RBUTTON);
        // A tree view's caret stays where the press put it while the
        // button is held; the view's own move would select the rows the
        // pointer crosses (and so the rows a drag passes over).
        if (!(held && m_pressButton)) AfxDeliverCurrentEvent(s, msg);
        QPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (held && m_pressButton && !m_dragStarted && !(s.style & TVS_DISABLEDRAGDROP) &&
            (std::abs(p.x() - m_pressAt.x()) > ::GetSystemMetrics(SM_CXDRAG) ||
             std::abs(p.y() - m_pressAt.y()) > ::GetSystemMetrics(SM_CYDRAG))) {
          m_dragStarted = true;
          TVHITTESTINFO hit{POINT{m_pressAt.x(), m_pressAt.y()}, 0, nullptr};
          DefProc(s, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit), r);
          if (QTreeWidgetItem* it = Item(hit.hItem)) {
            // Begin drag: the parent decides what happens (TVN_BEGINDRAG / TVN_BEGINRDRAG).
            NMTREEVIEW nm{};
            nm.action = 0;
            FillNm(nm.itemNew, it);
            nm.ptDrag = POINT{m_pressAt.x(), m_pressAt.y()};
            AfxNotifyParent(s, &nm.hdr, m_pressButton == WM_LBUTTONDOWN ? TVN_BEGINDRAG : TVN_BEGINRDRAG);
          }
        }
        r = 0;
        return TRUE;
      }
      case TVM_CREATEDRAGIMAGE: {
        QTreeWidgetItem* it = Item(reinterpret_cast<HTREEITEM>(lParam));
        if (!it) { r = 0; return TRUE; }
        QRect ir = m_tree->visualItemRect(it);
        QPixmap pm = m_tree->viewport()->grab(ir.isValid() ? ir : QRect(0, 0, 64, 16));
        HIMAGELIST h = ImageList_Create(pm.width(), pm.height(), ILC_COLOR32 | ILC_MASK, 1, 0);
        if (CImageListData* d = AfxImageListData(h)) d->images.push_back(pm.toImage().convertToFormat(QImage::Format_ARGB32));
        r = reinterpret_cast<LRESULT>(h);
        return TRUE;
      }
      case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_LBUTTONDBLCLK: {
        m_pressButton = 0;
        if (msg == WM_LBUTTONDBLCLK) m_pressEdit = nullptr;
        AfxDeliverCurrentEvent(s, msg);
        if (msg == WM_LBUTTONUP && m_pressEdit && !m_dragStarted) {
          QTreeWidgetItem* it = m_pressEdit;
          QTimer::singleShot(QApplication::doubleClickInterval(), m_tree, [this, h, it]() {
            if (m_pressEdit != it || !Item(reinterpret_cast<HTREEITEM>(it)) || m_tree->currentItem() != it) return;
            m_pressEdit = nullptr;
            EditLabel(h, it);
          });
        }
        NMHDR hdr{};
        UINT code = msg == WM_LBUTTONUP ? NM_CLICK : msg == WM_RBUTTONUP ? NM_RCLICK : NM_DBLCLK;
        if (AfxStateOf(h)) AfxNotifyParent(s, &hdr, code);
        r = 0;
        return TRUE;
      }
      case WM_KEYDOWN: {
        struct { NMHDR hdr; WORD wVKey; UINT flags; } kd{};
        kd.wVKey = WORD(wParam);
        AfxNotifyParent(s, &kd.hdr, TVN_KEYDOWN);
        if (AfxStateOf(h)) AfxDeliverCurrentEvent(s, msg);
        r = 0;
        return TRUE;
      }
      default:
        return FALSE;
    }
  }

private:
  struct Guard {
    explicit Guard(CTreeProc* p) : m_p(p), m_old(p->m_setting) { p->m_setting = true; }
    ~Guard() { m_p->m_setting = m_old; }
    CTreeProc* m_p;
    bool m_old;
  };
  // Label editing: TVN_BEGINLABELEDIT may refuse; TVN_ENDLABELEDIT gets the
  // new text (null when cancelled) and a nonzero result keeps it.
  HWND EditLabel(HWND h, QTreeWidgetItem* it) {
    m_label.End(false);
    CWndState* s = AfxStateOf(h);
    if (!s || !it) return nullptr;
    m_tree->scrollToItem(it);
    CString text = AfxCString(it->text(0));
    NMTVDISPINFO di{};
    FillNm(di.item, it);
    di.item.mask |= TVIF_TEXT;
    di.item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(text));
    di.item.cchTextMax = text.GetLength() + 1;
    if (AfxNotifyParent(*s, &di.hdr, TVN_BEGINLABELEDIT) != 0 || !AfxStateOf(h) || !m_live.count(it)) return nullptr;
    QRect ir = m_tree->visualItemRect(it).translated(m_tree->viewport()->geometry().topLeft() - m_tree->contentsRect().topLeft());
    int iconW = m_images ? m_tree->iconSize().width() + 4 : 0;
    QRect rc(ir.left() + iconW, ir.top() - 1, std::max(ir.width() - iconW, 60), ir.height() + 2);
    return m_label.Begin(h, rc, text, [this, h, it](const char* t) {
      CWndState* st = AfxStateOf(h);
      if (!st || !m_live.count(it)) return;
      NMTVDISPINFO end{};
      FillNm(end.item, it);
      end.item.mask |= TVIF_TEXT;
      end.item.pszText = const_cast<LPSTR>(t);
      end.item.cchTextMax = t ? int(strlen(t)) + 1 : 0;
      if (AfxNotifyParent(*st, &end.hdr, TVN_ENDLABELEDIT) != 0 && t && AfxStateOf(h) && m_live.count(it)) {
        Guard g(this);
        it->setText(0, AfxQString(t));
      }
    });
  }
  CAfxLabelEdit m_label;
  QTreeWidgetItem* m_pressEdit = nullptr;
  bool m_checks = false;  // TVS_CHECKBOXES
  QTreeWidget* m_tree = nullptr;
  HIMAGELIST m_images = nullptr;
  std::unordered_set<QTreeWidgetItem*> m_live;
  bool m_setting = false;
  QPoint m_pressAt;
  UINT m_pressButton = 0;
  bool m_dragStarted = false;
  QTreeWidgetItem* m_dropHilite = nullptr;  // TVGN_DROPHILITE, drawn highlighted

  // The drop target of a drag is drawn in the highlight colours, whatever
  // the caret; null clears it.
  void SetDropHilite(QTreeWidgetItem* it) {
    if (it == m_dropHilite) return;
    if (m_dropHilite) {
      m_dropHilite->setBackground(0, QBrush());
      m_dropHilite->setForeground(0, QBrush());
    }
    m_dropHilite = it;
    if (it) {
      const QPalette pal = m_tree->palette();
      it->setBackground(0, pal.brush(QPalette::Active, QPalette::Highlight));
      it->setForeground(0, pal.brush(QPalette::Active, QPalette::HighlightedText));
    }
    m_tree->viewport()->update();
  }

  QTreeWidgetItem* Item(HTREEITEM h) const {
    auto* it = reinterpret_cast<QTreeWidgetItem*>(h);
    return m_live.count(it) ? it : nullptr;
  }
  QTreeWidgetItem* Child(QTreeWidgetItem* parent, int i) const {
    int n = parent ? parent->childCount() : m_tree->topLevelItemCount();
    if (i < 0 || i >= n) return nullptr;
    return parent ? parent->child(i) : m_tree->topLevelItem(i);
  }
  UINT State(QTreeWidgetItem* it) const {
    UINT st = (it->isSelected() || m_tree->currentItem() == it ? TVIS_SELECTED : 0) | (it->isExpanded() ? TVIS_EXPANDED : 0) |
              (it->font(0).bold() ? TVIS_BOLD : 0) | (it == m_dropHilite ? TVIS_DROPHILITED : 0);
    // Check boxes are state images 1 (clear) and 2 (checked).
    if (m_checks) st |= INDEXTOSTATEIMAGEMASK(it->checkState(0) == Qt::Checked ? 2 : 1);
    return st;
  }
  void Fill(QTreeWidgetItem* it, const TVITEM& ti) {
    if ((ti.mask & TVIF_TEXT) && ti.pszText && ti.pszText != LPSTR_TEXTCALLBACK) it->setText(0, AfxQString(ti.pszText));
    if (ti.mask & TVIF_PARAM) it->setData(0, kParamRole, qlonglong(ti.lParam));
    if (ti.mask & TVIF_IMAGE) it->setData(0, kImageRole, ti.iImage);
    if (ti.mask & TVIF_SELECTEDIMAGE) it->setData(0, kSelImageRole, ti.iSelectedImage);
    if (ti.mask & TVIF_CHILDREN)
      it->setChildIndicatorPolicy(ti.cChildren ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    if (ti.mask & TVIF_STATE) {
      if (ti.stateMask & TVIS_BOLD) { QFont f = it->font(0); f.setBold(ti.state & TVIS_BOLD); it->setFont(0, f); }
      if (ti.stateMask & TVIS_EXPANDED) it->setExpanded(ti.state & TVIS_EXPANDED);
      if (ti.stateMask & TVIS_DROPHILITED) {
        if (ti.state & TVIS_DROPHILITED) SetDropHilite(it);
        else if (m_dropHilite == it) SetDropHilite(nullptr);
      }
      if ((ti.stateMask & TVIS_STATEIMAGEMASK) && m_checks)
        it->setCheckState(0, ((ti.state & TVIS_STATEIMAGEMASK) >> 12) == 2 ? Qt::Checked : Qt::Unchecked);
    }
    ApplyImage(it);
  }
  void ApplyImage(QTreeWidgetItem* it) {
    if (m_images) it->setIcon(0, QIcon(AfxImageListPixmap(m_images, it->data(0, kImageRole).toInt())));
  }
  void FillNm(TVITEM& tv, QTreeWidgetItem* it) {
    tv.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    tv.hItem = reinterpret_cast<HTREEITEM>(it);
    tv.lParam = it ? LPARAM(it->data(0, kParamRole).toLongLong()) : 0;
    tv.state = it ? State(it) : 0;
  }
  void SelChanged(HWND h, QTreeWidgetItem* old, QTreeWidgetItem* now, UINT action) {
    CWndState* s = AfxStateOf(h);
    if (!s) return;
    NMTREEVIEW nm{};
    nm.action = action;
    FillNm(nm.itemOld, m_live.count(old) ? old : nullptr);
    FillNm(nm.itemNew, now);
    AfxNotifyParent(*s, &nm.hdr, TVN_SELCHANGED);
  }
  // TVN_SELCHANGING: false when the parent refuses (nonzero) or the window went.
  bool SelChanging(HWND h, QTreeWidgetItem* old, QTreeWidgetItem* now, UINT action) {
    CWndState* s = AfxStateOf(h);
    if (!s) return false;
    NMTREEVIEW nm{};
    nm.action = action;
    FillNm(nm.itemOld, m_live.count(old) ? old : nullptr);
    FillNm(nm.itemNew, now);
    return AfxNotifyParent(*s, &nm.hdr, TVN_SELCHANGING) == 0 && AfxStateOf(h);
  }
  void Expanded(HWND h, QTreeWidgetItem* it, UINT action) {
    CWndState* s = AfxStateOf(h);
    if (!s || m_setting) return;
    NMTREEVIEW nm{};
    nm.action = action;
    FillNm(nm.itemNew, it);
    AfxNotifyParent(*s, &nm.hdr, TVN_ITEMEXPANDING);
    if ((s = AfxStateOf(h))) AfxNotifyParent(*s, &nm.hdr, TVN_ITEMEXPANDED);
  }
  void Delete(HWND h, QTreeWidgetItem* it) {
    while (it->childCount()) Delete(h, it->child(0));
    if (CWndState* s = AfxStateOf(h)) {
      NMTREEVIEW nm{};
      FillNm(nm.itemOld, it);
      AfxNotifyParent(*s, &nm.hdr, TVN_DELETEITEM);
    }
    m_live.erase(it);
    if (m_pressEdit == it) m_pressEdit = nullptr;
    if (m_dropHilite == it) m_dropHilite = nullptr;
    Guard g(this);
    delete it;
  }
};
std::unique_ptr<CWndClassProc> MakeTreeProc() { return std::make_unique<CTreeProc>(); }
}  // namespace

void AfxRegisterTreeClass() { AfxRegisterStandardClass(WC_TREEVIEW, &MakeTreeProc); }

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_TREEVIEW, nullptr, dwStyle, rect, pParentWnd, nID);
}
HTREEITEM CTreeCtrl::InsertItem(TVINSERTSTRUCT* is) {
  return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(is)));
}
HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, HTREEITEM parent, HTREEITEM after) {
  TVINSERTSTRUCT is{};
  is.hParent = parent;
  is.hInsertAfter = after;
  is.item.mask = TVIF_TEXT;
  is.item.pszText = const_cast<LPSTR>(text);
  return InsertItem(&is);
}
HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, int img, int sel, HTREEITEM parent, HTREEITEM after) {
  TVINSERTSTRUCT is{};
  is.hParent = parent;
  is.hInsertAfter = after;
  is.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  is.item.pszText = const_cast<LPSTR>(text);
  is.item.iImage = img;
  is.item.iSelectedImage = sel;
  return InsertItem(&is);
}
CString CTreeCtrl::GetItemText(HTREEITEM h) const {
  char buf[1024] = "";
  TVITEM ti{};
  ti.mask = TVIF_TEXT;
  ti.hItem = h;
  ti.pszText = buf;
  ti.cchTextMax = int(sizeof buf);
  GetItem(&ti);
  return CString(buf);
}
BOOL CTreeCtrl::SetItemText(HTREEITEM h, LPCSTR text) {
  TVITEM ti{};
  ti.mask = TVIF_TEXT;
  ti.hItem = h;
  ti.pszText = const_cast<LPSTR>(text);
  return SetItem(&ti);
}
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM h) const {
  TVITEM ti{};
  ti.mask = TVIF_PARAM;
  ti.hItem = h;
  return GetItem(&ti) ? DWORD_PTR(ti.lParam) : 0;
}
BOOL CTreeCtrl::SetItemData(HTREEITEM h, DWORD_PTR d) {
  TVITEM ti{};
  ti.mask = TVIF_PARAM;
  ti.hItem = h;
  ti.lParam = LPARAM(d);
  return SetItem(&ti);
}
UINT CTreeCtrl::GetItemState(HTREEITEM h, UINT mask) const {
  TVITEM ti{};
  ti.mask = TVIF_STATE;
  ti.hItem = h;
  ti.stateMask = mask;
  return GetItem(&ti) ? ti.state : 0;
}
BOOL CTreeCtrl::SetItemState(HTREEITEM h, UINT state, UINT mask) {
  TVITEM ti{};
  ti.mask = TVIF_STATE;
  ti.hItem = h;
  ti.state = state;
  ti.stateMask = mask;
  return SetItem(&ti);
}
BOOL CTreeCtrl::GetItemRect(HTREEITEM h, LPRECT r, BOOL bTextOnly) const {
  *reinterpret_cast<HTREEITEM*>(r) = h;
  return BOOL(SendMessage(TVM_GETITEMRECT, bTextOnly, reinterpret_cast<LPARAM>(r)));
}
HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  TVHITTESTINFO hit{pt, 0, nullptr};
  SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  if (pFlags) *pFlags = hit.flags;
  return hit.hItem;
}
CImageList* CTreeCtrl::CreateDragImage(HTREEITEM hItem) {
  auto h = reinterpret_cast<HIMAGELIST>(SendMessage(TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(hItem)));
  if (!h) return nullptr;
  auto* list = new CImageList;
  list->Attach(h);
  return list;
}
CImageList* CTreeCtrl::SetImageList(CImageList* p, int n) {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TVM_SETIMAGELIST, WPARAM(n), reinterpret_cast<LPARAM>(p ? p->m_hImageList : nullptr))));
}
CEdit* CTreeCtrl::EditLabel(HTREEITEM hItem) {
  SendMessage(TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(hItem));
  return GetEditControl();
}
CEdit* CTreeCtrl::GetEditControl() const {
  auto e = reinterpret_cast<HWND>(SendMessage(TVM_GETEDITCONTROL));
  if (!e) return nullptr;
  if (m_labelEdit.m_hWnd == e) return &m_labelEdit;
  if (CWnd* p = CWnd::FromHandlePermanent(e)) return dynamic_cast<CEdit*>(p);
  if (m_labelEdit.m_hWnd) m_labelEdit.Detach();
  m_labelEdit.Attach(e);
  return &m_labelEdit;
}
