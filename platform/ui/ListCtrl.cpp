// The "SysListView32" window class over QTreeWidget, and CListCtrl.
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

#include "ui/CtrlSupport.h"
#include "ui/ImageList.h"
#include "ui/HeaderCtrl.h"
#include "ui/ImageListData.h"
#include "ui/LabelEdit.h"
#include "ui/ListCtrl.h"
#include "ui/ListLayout.h"
#include "ui/OwnerDataList.h"

// Turns Win32 list-view messages and input into operations on a QTreeWidget, and tells the parent
// about the results with LVN_ and NM_ notifications. Values that Qt has no place for sit in item
// data roles, among them a record of the selection and focus last reported; Sync compares that
// record with the live state to find what to report. A message goes through DefProc, which offers
// it to the owner-data list or the active icon layout before the report-view code. A parent may
// destroy the window or delete items while it handles a notification, so much of the code looks
// both up again afterwards. The CListCtrl methods at the end mostly pack their arguments into
// these messages.
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

HWND AfxCreateListHeader(HWND list, QHeaderView* header);
void AfxRegisterHeaderClass();

namespace {
// The item's lParam, stored on column 0 as a qlonglong so that a pointer-sized value fits.
const int kParamRole = Qt::UserRole;
// This includes the state image index in LVIS_STATEIMAGEMASK: index 1 (0x1000) is an empty check
// box and index 2 (0x2000) a ticked one.
const int kStateRole = Qt::UserRole + 1;     // LVIS_ bits other than selection and focus
// Kept even while no small image list is set, so that ApplyImages can build the icon when a list
// arrives later.
const int kImageRole = Qt::UserRole + 2;
// Sync treats any difference from the live state as unreported, so code that changes selection
// silently must either write this role or call Sync afterwards.
const int kNotifiedRole = Qt::UserRole + 3;  // selection/focus bits last reported
// Stored for each column, unlike the other roles, because each sub-item can have callback text of
// its own.
const int kCallbackRole = Qt::UserRole + 4;  // texts asked for with LVN_GETDISPINFO

class CAfxListView;

// Sets the row height and fills in the text and look that are known only at paint time. It keeps
// the window handle and looks the state up on each use, falling back to plain Qt behaviour when
// the window is gone. Its parent must be the CAfxListView, because paint casts to it.
class CListDelegate : public QStyledItemDelegate {
public:
  CListDelegate(HWND h, QObject* parent) : QStyledItemDelegate(parent), m_hwnd(h) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // Texts given as LPSTR_TEXTCALLBACK are asked for when shown.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  HWND m_hwnd;
  // The row height the parent gave for WM_MEASUREITEM, or -1 until it has been asked. It is
  // mutable because sizeHint is const.
  mutable int m_measured = -1;
};

// The report view's widget. It knows nothing of messages: CListProc installs the hooks that row
// painting passes through.
class CAfxListView : public CAfxListViewT<QTreeWidget> {
public:
  // A true result means the row is painted, and the custom-draw hooks, the default drawing and the
  // grid lines are then skipped for it.
  std::function<bool(QPainter*, const QStyleOptionViewItem&, const QModelIndex&)> ownerDraw;
  bool gridLines = false;

protected:
  // The row is offered to ownerDraw first and then to itemPrePaint. Either can end it by returning
  // true, so itemPostPaint runs only for rows that got the default drawing.
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (ownerDraw && ownerDraw(painter, option, index)) return;
    if (itemPrePaint && itemPrePaint(painter, index.row())) return;
    DrawRow(painter, option, index);
    if (itemPostPaint) itemPostPaint();
  }
  void DrawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QTreeWidget::drawRow(painter, option, index);
    if (!gridLines) return;
    // LVS_EX_GRIDLINES: a light line under each row and right of each column.
    painter->save();
    painter->setPen(AfxQColor(::GetSysColor(COLOR_3DLIGHT)));
    QRect r = option.rect;
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    for (int c = 0; c < columnCount(); ++c) {
      // The line takes the last pixel inside the column: a section at 100 that is 50 wide gets it
      // at x 149. The header's position already accounts for scrolling and column order.
      int x = header()->sectionViewportPosition(c) + columnWidth(c) - 1;
      painter->drawLine(x, r.top(), x, r.bottom());
    }
    painter->restore();
  }
};

// The state and message handling of one list window. LVS_OWNERDATA at creation decides whether
// m_ownerData or m_view serves it; m_view stays null in the owner-data case, so code that uses it
// must come after the m_ownerData checks.
class CListProc : public CCtrlClassProc {
public:
  // LVS_OWNERDATA lists are a different view over the owner's count.
  std::unique_ptr<CAfxOwnerDataList> m_ownerData;
  HWND m_header = nullptr;  // LVM_GETHEADER's window, made when first asked for

  // Builds the Qt view and ties its hooks and signals to this object. The hooks capture a raw this
  // pointer, which is why Detach has to drop them. The signal connections use the view as their
  // context and end with it.
  void CreateWidgets(CWndState& s, QWidget* parent) override {
    if (s.style & LVS_OWNERDATA) {
      m_ownerData = std::make_unique<CAfxOwnerDataList>();
      m_ownerData->Init(s, Make<AfxScrollWidget<CAfxOwnerDataView>>(s, parent));
      return;
    }
    auto* v = Make<AfxScrollWidget<CAfxListView>>(s, parent);
    m_view = v;
    HWND h = s.hwnd;
    v->setRootIsDecorated(false);
    // Qt then measures one row and uses its height for all of them, so the delegate's height must
    // not depend on the row.
    v->setUniformRowHeights(true);
    v->setAllColumnsShowFocus(true);
    v->setItemsExpandable(false);
    v->setFocusPolicy(Qt::StrongFocus);
    v->setColumnCount(0);
    v->setHeaderLabels({});
    v->header()->setStretchLastSection(false);
    v->header()->setSectionsMovable(false);
    // A list-view column takes any width the program gives it, down to 0
    // (a hidden column); the header's style minimum would widen it.
    v->header()->setMinimumSectionSize(0);
    v->setItemDelegate(new CListDelegate(h, v));
    v->ownerDraw = [this, h](QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) { return DrawOwner(h, p, o, i); };
    // Owner-drawn report rows are the program's alone.
    auto ownerDrawn = [](const CWndState& st) { return (st.style & LVS_OWNERDRAWFIXED) && (st.style & LVS_TYPEMASK) == LVS_REPORT; };
    v->prePaint = [this, h, ownerDrawn]() {
      CWndState* st = AfxStateOf(h);
      if (st && !ownerDrawn(*st)) m_draw.PrePaint(h, m_view->viewport(), -ViewOffset(), m_text, m_textBk);
    };
    v->postPaint = [this, h]() { m_draw.PostPaint(h, m_view->viewport(), -ViewOffset()); };
    // The item is looked up only when custom draw asks for items. Otherwise the hook returns false
    // at once and the default drawing goes on.
    v->itemPrePaint = [this, h](QPainter* p, int row) {
      QTreeWidgetItem* it = m_draw.WantsItems() ? Item(row) : nullptr;
      return it && m_draw.ItemPrePaint(h, p, -ViewOffset(), row, ItemBounds(row), StateOf(it), LPARAM(it->data(0, kParamRole).toLongLong()));
    };
    // A negative sub stands for the whole item, so the item's bounds are passed instead of a
    // single cell.
    v->itemLook = [this, h](int row, int sub) { return m_draw.Look(h, row, sub, sub < 0 ? ItemBounds(row) : CellRect(row, sub)); };
    v->cellPostPaint = [this, h](int row, int sub) { m_draw.CellPostPaint(h, row, sub); };
    v->itemPostPaint = [this, h]() { m_draw.ItemPostPaint(h); };
    // The icon, small-icon and list views read their items through these callbacks, from the same
    // tree widget as the report view. An index out of range gives empty text, image -1 and state
    // 0.
    CAfxListLayout& lay = v->layout;
    lay.text = [this, h](int i) { return TextOf(h, i, 0); };
    lay.image = [this](int i) { QTreeWidgetItem* it = Item(i); return it ? it->data(0, kImageRole).toInt() : -1; };
    lay.state = [this](int i) { QTreeWidgetItem* it = Item(i); return it ? StateOf(it) : 0u; };
    // Measures every label. An item with callback text costs an LVN_GETDISPINFO round trip to the
    // parent each time this runs.
    lay.widestLabel = [this, h](const QFontMetrics& fm) {
      int w = 0;
      for (int k = 0; k < Count(); ++k) w = std::max(w, fm.horizontalAdvance(TextOf(h, k, 0)));
      return w;
    };
    // One click can raise both this signal and the next. That does no harm, since Sync compares
    // with the last report and a second call finds nothing new.
    QObject::connect(v, &QTreeWidget::itemSelectionChanged, v, [this, h]() { Sync(h); });
    QObject::connect(v, &QTreeWidget::currentItemChanged, v, [this, h]() { Sync(h); });
    // Qt raises itemChanged for texts, icons and data roles too, so Checked has to sort out the
    // real check box clicks.
    QObject::connect(v, &QTreeWidget::itemChanged, v, [this, h](QTreeWidgetItem* it, int col) { Checked(h, it, col); });
    QObject::connect(v->header(), &QHeaderView::sectionClicked, v, [h, hv = v->header()](int col) {
      CWndState* st = AfxStateOf(h);
      // With a header window, the column click follows its HDN_ITEMCLICK.
      if (!st || (st->style & LVS_NOSORTHEADER) || hv->property("afxHeaderWindow").toBool()) return;
      NMLISTVIEW nm{};
      // A column click belongs to no item, hence -1; the column travels in iSubItem.
      nm.iItem = -1;
      nm.iSubItem = col;
      AfxNotifyParent(*st, &nm.hdr, LVN_COLUMNCLICK);
    });
  }

  // Derives the widget settings from the complete style each time, not just from the bits that
  // changed, so it can be called again at any moment.
  void StyleChanged(CWndState& s) override {
    if (m_ownerData) return m_ownerData->StyleChanged(s);
    CAfxListView* v = m_view;
    v->setSelectionMode((s.style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    // The result is kept until the end, so that the view is rebuilt only after the frame, header
    // and palette match the new style.
    bool viewChanged = v->layout.SetStyle(s.style);
    // The header and the sub-items belong to the report view.
    v->setHeaderHidden((s.style & LVS_NOCOLUMNHEADER) || v->layout.Active());
    v->header()->setSectionsClickable(!(s.style & LVS_NOSORTHEADER));
    v->setFrameShape((s.style & WS_BORDER) || (s.exStyle & WS_EX_CLIENTEDGE) ? QFrame::StyledPanel : QFrame::NoFrame);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    QPalette pal = v->palette();
    // Without this style the selection must vanish while the list lacks focus. Only the inactive
    // colours change: the highlight turns transparent and the text takes its normal colour, while
    // the items stay selected underneath.
    if (s.style & LVS_SHOWSELALWAYS) {
      pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
      pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    } else {
      pal.setColor(QPalette::Inactive, QPalette::Highlight, Qt::transparent);
      pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::Text));
    }
    v->setPalette(pal);
    // The label editor was placed by the old view's geometry, so it is ended before the items
    // move.
    if (viewChanged) {
      m_label.End(true);
      v->ViewChanged();
    }
  }

  // Client coordinates start inside the frame and still include the header. ViewOffset covers the
  // remaining step down to the viewport.
  QPoint ClientOffset(const CWndState& s) const override {
    return s.client ? s.client->contentsRect().topLeft() : QPoint();
  }
  QRect ClientRect(const CWndState& s) const override {
    return s.client ? QRect(QPoint(0, 0), s.client->contentsRect().size()) : QRect();
  }
  // Claims arrow keys and characters, which a dialog would otherwise use to move between its
  // controls.
  UINT DlgCode(CWndState&) override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  // The hooks point into this object, so a paint that came after it was gone would call into freed
  // memory. ownerDraw is declared in CAfxListView itself and is therefore cleared separately from
  // DropHooks.
  void Detach(CWndState&) override {
    if (m_ownerData) m_ownerData->Detach();
    if (m_view) {
      m_view->DropHooks();
      m_view->ownerDraw = nullptr;
    }
  }

  BOOL DefProc(CWndState& s, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& r) override;

  // Label editing: LVN_BEGINLABELEDIT may refuse; LVN_ENDLABELEDIT gets the
  // new text (null when cancelled) and a nonzero result keeps it.
  HWND EditLabel(HWND h, int i) {
    m_label.End(false);
    CWndState* s = AfxStateOf(h);
    QTreeWidgetItem* it = Item(i);
    if (!s || !it) return nullptr;
    // Scrolling comes before the rectangles are computed, because the editor is placed at the
    // item's position on screen.
    m_view->scrollTo(m_view->model()->index(i, 0));
    CString text = AfxCString(TextOf(h, i, 0));
    NMLVDISPINFO di{};
    di.item.mask = LVIF_TEXT | LVIF_PARAM;
    di.item.iItem = i;
    di.item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(text));
    di.item.cchTextMax = text.GetLength() + 1;
    di.item.lParam = LPARAM(it->data(0, kParamRole).toLongLong());
    // The parent may delete the item or close the window while answering, so a zero answer alone
    // is not enough to go on.
    if (AfxNotifyParent(*s, &di.hdr, LVN_BEGINLABELEDIT) != 0 || !AfxStateOf(h) || !Item(i)) return nullptr;
    QRect row = RowRect(i);
    int left = row.left() + StateImageWidth() + IconWidth();
    // The editor covers what the check box and icon leave of column 0, but at least 40 pixels: a
    // column of 100 with a 16-pixel box and a 16-pixel icon gives 68, and one of 60 gives 40
    // instead of 28.
    QRect rc(left, row.top(), std::max(m_view->columnWidth(0) - StateImageWidth() - IconWidth(), 40), row.height() + 2);
    if (m_view->layout.Active()) {
      rc = FromLayout(m_view->layout.LabelRect(i));
      rc.setWidth(std::max(rc.width(), 40));
    }
    LPARAM param = di.item.lParam;
    // Runs when editing ends, possibly much later, so it captures the handle and index and looks
    // both up again instead of holding on to the item pointer.
    return m_label.Begin(h, rc, text, [this, h, i, param](const char* t) {
      CWndState* st = AfxStateOf(h);
      if (!st) return;
      NMLVDISPINFO end{};
      end.item.mask = LVIF_TEXT | LVIF_PARAM;
      end.item.iItem = i;
      end.item.pszText = const_cast<LPSTR>(t);
      end.item.cchTextMax = t ? int(strlen(t)) + 1 : 0;
      end.item.lParam = param;
      // The new text is stored only if the parent answers nonzero, the edit was not cancelled (t
      // is set) and the window survived the notification.
      if (AfxNotifyParent(*st, &end.hdr, LVN_ENDLABELEDIT) != 0 && t && AfxStateOf(h))
        if (QTreeWidgetItem* item = Item(i)) {
          SetText(item, 0, t);
          m_view->viewport()->update();
        }
    });
  }
  CAfxListCustomDraw m_draw;

  CAfxLabelEdit m_label;
  int m_pressItem = -1;      // the focused, selected item a click began on
  // Set when the button is released on m_pressItem and cleared by a double click. The delayed
  // timer checks it before it opens the editor.
  bool m_editPending = false;
  // LVS_EX_TRACKSELECT: the item under the mouse is selected once the mouse
  // rests on it for the hover time.
  int m_hot = -1;
  UINT m_hoverMs = 400;
  // Created when hot tracking first needs it, as a child of the view, which deletes it.
  QTimer* m_hoverTimer = nullptr;

  CAfxListView* m_view = nullptr;
  DWORD m_exStyle = 0;
  COLORREF m_bk = RGB(255, 255, 255), m_text = RGB(0, 0, 0), m_textBk = RGB(255, 255, 255);
  // Indexed by LVSIL_NORMAL, LVSIL_SMALL and LVSIL_STATE, that is 0 to 2. The handles are not
  // owned: nothing here destroys them, and LVM_SETIMAGELIST returns the replaced one to the
  // caller.
  HIMAGELIST m_images[3] = {nullptr, nullptr, nullptr};
  // The selection mark: the item last reported as newly selected, or whatever LVM_SETSELECTIONMARK
  // stored; -1 for none.
  int m_mark = -1;
  // While set, Sync and Checked ignore Qt's signals. It goes around changes the control makes
  // itself, and the code that sets it must afterwards settle kNotifiedRole for the items that
  // remain.
  bool m_silent = false;
  // Must keep exactly one entry for each column, since inserting items and reading columns index
  // it without a check of their own.
  std::vector<int> m_align;  // LVCFMT_ of each column
  // While Qt handles one input event, selection and focus changes are
  // reported once, at its end, as one change per item.
  bool m_batch = false;
  // A signal arrived while m_batch held Sync back, so a pass is due when the event ends.
  bool m_pending = false;
  // Hands the input event to Qt with Sync held back, then makes one pass over the items. If a
  // click moves the selection from row 2 to row 5, Qt signals selection and focus separately, yet
  // each row is reported once. A nested call leaves the reporting to the outermost one.
  void DeliverBatched(CWndState& s, UINT msg) {
    HWND h = s.hwnd;
    bool outer = !m_batch;
    m_batch = true;
    AfxDeliverCurrentEvent(s, msg);
    if (!outer) return;
    m_batch = false;
    if (m_pending && AfxStateOf(h)) {
      m_pending = false;
      // Set just for this pass, so that selection changes found here count as the user's in
      // m_modified and changes made through messages do not.
      m_byUser = true;
      Sync(h);
      if (AfxStateOf(h)) m_byUser = false;
    }
  }
  // Reports of the changes one input event made: a selection changed then
  // is the user's (EM_GETMODIFY), until the program sets one.
  bool m_byUser = false;
  // Read and written by EM_GETMODIFY and EM_SETMODIFY. Sync sets it, and the messages with which
  // the program changes item state or deletes items clear it.
  bool m_modified = false;

  int Count() const { return m_view->topLevelItemCount(); }
  // Returns null for an index out of range, -1 included. Callers use this as their bounds check.
  QTreeWidgetItem* Item(int i) const { return i >= 0 && i < Count() ? m_view->topLevelItem(i) : nullptr; }
  int Columns() const { return m_view->columnCount(); }
  // The viewport's position in client coordinates (below the header).
  QPoint ViewOffset() const { return m_view->viewport()->geometry().topLeft() - m_view->contentsRect().topLeft(); }
  // The state image list decides the width if there is one; without it, check boxes count as 16
  // pixels.
  int StateImageWidth() const {
    if (m_images[LVSIL_STATE]) { int cx = 0, cy = 0; ImageList_GetIconSize(m_images[LVSIL_STATE], &cx, &cy); return cx; }
    return (m_exStyle & LVS_EX_CHECKBOXES) ? 16 : 0;
  }
  int IconWidth() const {
    int cx = 0, cy = 0;
    if (m_images[LVSIL_SMALL]) ImageList_GetIconSize(m_images[LVSIL_SMALL], &cx, &cy);
    return cx;
  }
  // Selection and focus come live from Qt and the other bits from kStateRole. The stored value
  // must not contain those two bits, or an item would go on looking selected after Qt had dropped
  // it.
  UINT StateOf(QTreeWidgetItem* it) const {
    UINT st = UINT(it->data(0, kStateRole).toUInt());
    if (it->isSelected()) st |= LVIS_SELECTED;
    if (m_view->currentItem() == it) st |= LVIS_FOCUSED;
    return st;
  }
  // The row across all columns in client coordinates, including the part scrolled out of sight.
  // Columns of 100 and 50 scrolled by 30 give a left edge of -30 and a width of 150, before
  // ViewOffset is added. An index out of range gives a null rectangle.
  QRect RowRect(int i) const {
    QTreeWidgetItem* it = Item(i);
    if (!it) return QRect();
    QRect vr = m_view->visualItemRect(it);
    int total = 0;
    for (int c = 0; c < Columns(); ++c) total += m_view->columnWidth(c);
    int x0 = -m_view->horizontalScrollBar()->value();
    return QRect(x0, vr.top(), total, vr.height()).translated(ViewOffset());
  }
  // An item's parts in client coordinates, in the icon, small-icon and list views.
  QRect FromLayout(const QRect& content) const { return content.translated(ViewOffset() - m_view->layout.Scroll()); }
  // The whole item: its row in the report view.
  QRect ItemBounds(int i) const { return m_view->layout.Active() ? FromLayout(m_view->layout.Bounds(i)) : RowRect(i); }
  // The x position comes from the header, so it follows reordered columns and scrolling. A bad row
  // or column gives a null rectangle, which callers test for.
  QRect CellRect(int i, int col) const {
    QRect row = RowRect(i);
    if (row.isNull() || col < 0 || col >= Columns()) return QRect();
    int x = m_view->header()->sectionViewportPosition(col) + ViewOffset().x();
    return QRect(x, row.top(), m_view->columnWidth(col), row.height());
  }

  // LVN_ITEMCHANGING then, unless the parent refuses with a nonzero
  // result, LVN_ITEMCHANGED; false when refused (or the window went).
  bool Notify(HWND h, int item, UINT oldState, UINT newState) {
    return Tell(h, LVN_ITEMCHANGING, item, oldState, newState) == 0 && AfxStateOf(h) &&
           (Tell(h, LVN_ITEMCHANGED, item, oldState, newState), true);
  }
  // Sends one LVN_ITEMCHANGING or LVN_ITEMCHANGED. A vanished window yields 1, which callers of
  // LVN_ITEMCHANGING read as a refusal, so they stop.
  LRESULT Tell(HWND h, UINT code, int item, UINT oldState, UINT newState) {
    CWndState* s = AfxStateOf(h);
    if (!s) return 1;
    QTreeWidgetItem* it = Item(item);
    NMLISTVIEW nm{};
    nm.iItem = item;
    nm.uOldState = oldState;
    nm.uNewState = newState;
    nm.uChanged = LVIF_STATE;
    nm.lParam = it ? LPARAM(it->data(0, kParamRole).toLongLong()) : 0;
    return AfxNotifyParent(*s, &nm.hdr, code);
  }

  // Puts an item's selection and focus back as last reported.
  void Revert(QTreeWidgetItem* it, UINT before, UINT now) {
    // Undoing the change must not be reported as a change of its own.
    m_silent = true;
    // The exclusive or leaves just the bits that differ, so an item refused for its focus alone
    // keeps its selection.
    if ((before ^ now) & LVIS_SELECTED) it->setSelected(before & LVIS_SELECTED);
    if ((before ^ now) & LVIS_FOCUSED) {
      if (before & LVIS_FOCUSED) {
        // NoUpdate moves the focus and leaves every item's selection as it is.
        m_view->setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
      } else {
        // Focus goes back to the item that had it.
        QTreeWidgetItem* back = nullptr;
        // Qt has already moved its current item, so the earlier holder is found through the last
        // reported bits. If none has the focus bit, back stays null and the list ends up without a
        // focused item.
        for (int k = 0; k < Count() && !back; ++k)
          if (Item(k) != it && (Item(k)->data(0, kNotifiedRole).toUInt() & LVIS_FOCUSED)) back = Item(k);
        m_view->setCurrentItem(back, 0, QItemSelectionModel::NoUpdate);
      }
    }
    m_silent = false;
  }

  // Reports every change of selection or focus since the last report.
  void Sync(HWND h) {
    // Changes made under m_silent are settled by the code that set it.
    if (m_silent) return;
    if (m_batch) {
      m_pending = true;
      return;
    }
    // Count is read again on each round, because the parent can add or remove items during a
    // notification.
    for (int i = 0; i < Count(); ++i) {
      QTreeWidgetItem* it = Item(i);
      UINT now = StateOf(it) & (LVIS_SELECTED | LVIS_FOCUSED);
      UINT before = UINT(it->data(0, kNotifiedRole).toUInt());
      if (now == before) continue;
      // The stored bits go into both the old and the new state, so the parent sees complete states
      // that differ only in selection and focus.
      UINT other = UINT(it->data(0, kStateRole).toUInt());
      if (!Notify(h, i, before | other, now | other)) {
        if (!AfxStateOf(h)) return;
        Revert(it, before, now);
        continue;
      }
      if (!AfxStateOf(h)) return;
      {
        // Writing the role would raise itemChanged. Blocking the widget's signals keeps this
        // bookkeeping from being taken for an edit.
        QSignalBlocker b(m_view);
        it->setData(0, kNotifiedRole, now);
      }
      if ((now & LVIS_SELECTED) && !(before & LVIS_SELECTED)) m_mark = i;
      // Only selection counts as the user's modification; moving the focus alone does not.
      if (m_byUser && ((now ^ before) & LVIS_SELECTED)) m_modified = true;
    }
  }

  // Handles a check box that Qt has already toggled. The new state is stored first, so a parent
  // that queries the item during the notification reads it, and a refusal then puts back both the
  // stored bits and the box.
  void Checked(HWND h, QTreeWidgetItem* it, int col) {
    if (m_silent || col != 0 || !(m_exStyle & LVS_EX_CHECKBOXES)) return;
    UINT st = UINT(it->data(0, kStateRole).toUInt());
    UINT img = it->checkState(0) == Qt::Checked ? 2 : 1;
    // Only the state image field is replaced: 0x1000 becomes 0x2000 when the box is ticked, and
    // other stored bits stay.
    UINT next = (st & ~UINT(LVIS_STATEIMAGEMASK)) | INDEXTOSTATEIMAGEMASK(img);
    // Most itemChanged signals concern something other than the box; for those the state is
    // unchanged and the handler ends here.
    if (next == st) return;
    {
      QSignalBlocker b(m_view);
      it->setData(0, kStateRole, next);
    }
    UINT sel = StateOf(it) & (LVIS_SELECTED | LVIS_FOCUSED);
    if (Notify(h, m_view->indexOfTopLevelItem(it), st | sel, next | sel) || !AfxStateOf(h)) return;
    // Refused: the box shows the old state again.
    QSignalBlocker b(m_view);
    it->setData(0, kStateRole, st);
    it->setCheckState(0, ((st & LVIS_STATEIMAGEMASK) >> 12) == 2 ? Qt::Checked : Qt::Unchecked);
  }

  // Merges the masked bits into the stored state and makes the check box match: stored 0x1000 with
  // state 0x2000 and mask 0xF000 becomes 0x2000, a ticked box. Selection and focus are taken out
  // of the mask because Qt holds them.
  void SetOtherState(QTreeWidgetItem* it, UINT state, UINT mask) {
    mask &= ~UINT(LVIS_SELECTED | LVIS_FOCUSED);
    UINT st = UINT(it->data(0, kStateRole).toUInt());
    UINT next = (st & ~mask) | (state & mask);
    // setCheckState would otherwise lead to Checked, which would notify the parent a second time.
    QSignalBlocker b(m_view);
    it->setData(0, kStateRole, next);
    if (m_exStyle & LVS_EX_CHECKBOXES) {
      UINT img = (next & LVIS_STATEIMAGEMASK) >> 12;
      it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
      it->setCheckState(0, img == 2 ? Qt::Checked : Qt::Unchecked);
    }
  }

  // Called for each mouse move but acts only when the item under the mouse changes. Moving to
  // another item restarts the wait, and moving off the items stops it.
  void HotTrack(HWND h, QPoint at) {
    LVHITTESTINFO hit{POINT{at.x(), at.y()}, 0, -1, 0};
    HitTest(hit, false);
    int item = (hit.flags & LVHT_ONITEM) ? hit.iItem : -1;
    if (item == m_hot) return;
    m_hot = item;
    if (m_hoverTimer) m_hoverTimer->stop();
    if (item < 0) return;
    CWndState* s = AfxStateOf(h);
    if (!s) return;
    NMLISTVIEW nm{};
    nm.iItem = item;
    nm.ptAction = POINT{at.x(), at.y()};
    // A nonzero answer keeps the item from being selected.
    if (AfxNotifyParent(*s, &nm.hdr, LVN_HOTTRACK) != 0 || !AfxStateOf(h)) return;
    if (!m_hoverTimer) {
      m_hoverTimer = new QTimer(m_view);
      m_hoverTimer->setSingleShot(true);
      QObject::connect(m_hoverTimer, &QTimer::timeout, m_view, [this, h]() { HotSelect(h); });
    }
    // Restarting the timer for the new item discards time spent on the last one. A hover time of 0
    // is raised to 1 millisecond.
    m_hoverTimer->start(int(std::max<UINT>(m_hoverMs, 1)));
  }
  // Runs when the hover time is up. The list may have scrolled or the mouse may have left since
  // then, so the position is tested afresh; a pressed button means a click or drag is under way
  // and cancels the selection.
  void HotSelect(HWND h) {
    if (m_hot < 0 || QGuiApplication::mouseButtons() != Qt::NoButton) return;
    // Still resting on the item?
    CWndState* s = AfxStateOf(h);
    if (!s) return;
    // Global to widget coordinates, then minus the frame, gives the client coordinates that
    // HitTest expects.
    QPoint at = m_view->mapFromGlobal(AfxInputPos()) - s->ClientOffset();
    LVHITTESTINFO hit{POINT{at.x(), at.y()}, 0, -1, 0};
    HitTest(hit, false);
    QTreeWidgetItem* it = Item(m_hot);
    if (!it || hit.iItem != m_hot || (StateOf(it) & (LVIS_SELECTED | LVIS_FOCUSED)) == (LVIS_SELECTED | LVIS_FOCUSED)) return;
    // ClearAndSelect makes the hovered item the only selected one, as a plain click would.
    m_view->setCurrentItem(it, 0, QItemSelectionModel::ClearAndSelect);
    Sync(h);
  }

  // Applies a masked state in two steps. Bits other than selection and focus are asked for, stored
  // and reported directly; selection and focus are then set in Qt and reported by Sync. For an
  // item at 0x1003 with state 0x2000 and mask 0xF000, the parent is asked about 0x1003 becoming
  // 0x2003.
  void ApplyState(HWND h, int i, UINT state, UINT mask) {
    QTreeWidgetItem* it = Item(i);
    if (!it) return;
    UINT before = StateOf(it);
    UINT otherMask = mask & ~UINT(LVIS_SELECTED | LVIS_FOCUSED);
    UINT other = before & ~UINT(LVIS_SELECTED | LVIS_FOCUSED);
    bool otherChanges = (other & otherMask) != (state & otherMask);
    if (otherChanges) {
      // Other state bits are asked for first; a refusal keeps them all.
      UINT after = (before & ~otherMask) | (state & otherMask);
      // The item is fetched again after the notification, because the parent may have deleted it.
      if (Tell(h, LVN_ITEMCHANGING, i, before, after) != 0 || !(it = Item(i))) return;
      SetOtherState(it, state, mask);
      Tell(h, LVN_ITEMCHANGED, i, before, after);
      if (!(it = Item(i))) return;
    }
    // Silence joins the selection and focus steps, so that Sync reports them to the parent as one
    // change.
    m_silent = true;
    if (mask & LVIS_SELECTED) it->setSelected(state & LVIS_SELECTED);
    if (mask & LVIS_FOCUSED) {
      if (state & LVIS_FOCUSED) m_view->setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
      else if (m_view->currentItem() == it) m_view->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
    }
    m_silent = false;
    Sync(h);
  }

  // LPSTR_TEXTCALLBACK is a marker value and not the address of a string, so it must be compared
  // before the text is converted. A null text is stored as empty.
  void SetText(QTreeWidgetItem* it, int col, LPCSTR text) {
    QSignalBlocker b(m_view);
    if (text == LPSTR_TEXTCALLBACK) {
      it->setData(col, kCallbackRole, true);
      it->setText(col, QString());
    } else {
      it->setData(col, kCallbackRole, false);
      it->setText(col, AfxQString(text ? text : ""));
    }
  }

  // Returns the stored text, or asks the parent when the cell is marked as callback text. The
  // answer is not stored, so it is asked for again each time. Column 0 counts as valid even while
  // the list has no columns.
  QString TextOf(HWND h, int i, int col) {
    QTreeWidgetItem* it = Item(i);
    if (!it || col < 0 || col >= std::max(Columns(), 1)) return QString();
    if (!it->data(col, kCallbackRole).toBool()) return it->text(col);
    // The owner supplies the text.
    CWndState* s = AfxStateOf(h);
    if (!s) return QString();
    char buf[1024] = "";
    NMLVDISPINFO di{};
    di.item.mask = LVIF_TEXT;
    di.item.iItem = i;
    di.item.iSubItem = col;
    // The parent may fill this buffer or point pszText at a string of its own, which is why the
    // result is read through di.item.pszText and not from buf.
    di.item.pszText = buf;
    di.item.cchTextMax = int(sizeof buf);
    di.item.lParam = LPARAM(it->data(0, kParamRole).toLongLong());
    AfxNotifyParent(*s, &di.hdr, LVN_GETDISPINFO);
    return AfxQString(di.item.pszText && di.item.pszText != LPSTR_TEXTCALLBACK ? di.item.pszText : "");
  }

  // Must be sent while the item still exists, so that the parent can read it and release whatever
  // its lParam refers to.
  void NotifyDelete(HWND h, int i) {
    CWndState* s = AfxStateOf(h);
    QTreeWidgetItem* it = Item(i);
    if (!s || !it) return;
    NMLISTVIEW nm{};
    nm.iItem = i;
    nm.lParam = LPARAM(it->data(0, kParamRole).toLongLong());
    AfxNotifyParent(*s, &nm.hdr, LVN_DELETEITEM);
  }

  // Reports a click of any kind. A click on empty space is reported too, with iItem -1 and lParam
  // 0.
  void ItemActivate(CWndState& s, UINT code, LPARAM lParam) {
    QPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    LVHITTESTINFO hit{POINT{p.x(), p.y()}, 0, -1, 0};
    HitTest(hit, true);
    NMITEMACTIVATE nm{};
    nm.iItem = hit.iItem;
    nm.iSubItem = hit.iSubItem;
    nm.ptAction = POINT{p.x(), p.y()};
    if (QTreeWidgetItem* it = Item(hit.iItem)) nm.lParam = LPARAM(it->data(0, kParamRole).toLongLong());
    AfxNotifyParent(s, &nm.hdr, code);
  }

  // Fills in hit for a point in client coordinates. A miss leaves iItem at -1 and a flag telling
  // on which side the point lies; sub also asks for the column.
  void HitTest(LVHITTESTINFO& hit, bool sub) const {
    QPoint p(hit.pt.x, hit.pt.y);
    hit.iItem = -1;
    hit.iSubItem = 0;
    hit.flags = LVHT_NOWHERE;
    QPoint vp = p - ViewOffset();
    if (m_view->layout.Active()) return m_view->layout.HitTest(hit, ViewOffset());
    // Above the viewport lies the header, so no row can be hit there.
    if (vp.y() < 0) { hit.flags = LVHT_ABOVE; return; }
    // The x is raised to 0 so that a point left of the viewport still finds the row at its height.
    QTreeWidgetItem* it = m_view->itemAt(QPoint(std::max(vp.x(), 0), vp.y()));
    if (!it) {
      if (vp.y() > m_view->viewport()->height()) hit.flags = LVHT_BELOW;
      return;
    }
    int i = m_view->indexOfTopLevelItem(it);
    QRect row = RowRect(i);
    // Right of the last column, a plain test reports no item. A sub-item test goes on and names
    // the row, so the flag set here is replaced below.
    if (p.x() >= row.right() + 1) { hit.flags = LVHT_TORIGHT; if (!sub) return; }
    hit.iItem = i;
    int sw = StateImageWidth(), iw = IconWidth();
    // With a 16-pixel check box and a 16-pixel icon, x 10 is on the state icon, 20 on the icon and
    // 40 on the label.
    int x = p.x() - row.left();
    if (x < sw) hit.flags = LVHT_ONITEMSTATEICON;
    else if (x < sw + iw) hit.flags = LVHT_ONITEMICON;
    else hit.flags = LVHT_ONITEMLABEL;
    if (sub) {
      int col = m_view->header()->logicalIndexAt(p.x() - ViewOffset().x());
      // Outside the columns the header answers -1, which is reported as column 0.
      hit.iSubItem = col < 0 ? 0 : col;
    }
  }

  // Lets the parent paint a row of an owner-drawn report list through WM_DRAWITEM. False means the
  // list is not of that kind or has no parent, and the view goes on with its own painting.
  bool DrawOwner(HWND h, QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) {
    CWndState* s = AfxStateOf(h);
    if (!s || !(s->style & LVS_OWNERDRAWFIXED) || (s->style & LVS_TYPEMASK) != LVS_REPORT || !s->parent) return false;
    int row = index.row();
    QPoint off = ViewOffset();
    // The painter works in viewport coordinates while rcItem is in client coordinates. The negated
    // offset lets the parent draw with rcItem as it stands.
    HDC dc = AfxCreatePainterDC(painter, -off, h);
    QRect rc = RowRect(row);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTVIEW;
    dis.CtlID = s->id;
    dis.itemID = UINT(row);
    dis.itemAction = ODA_DRAWENTIRE;
    QTreeWidgetItem* it = Item(row);
    dis.itemState = (it && it->isSelected() ? ODS_SELECTED : 0) |
                    (it && m_view->currentItem() == it && m_view->hasFocus() ? ODS_FOCUS : 0) |
                    (option.state & QStyle::State_Enabled ? 0 : ODS_DISABLED);
    dis.hwndItem = h;
    dis.hDC = dc;
    // A RECT ends one past the last pixel, whereas QRect::right() is the last pixel itself, so the
    // far edges are built from left plus width and top plus height.
    dis.rcItem = RECT{rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()};
    dis.itemData = it ? ULONG_PTR(it->data(0, kParamRole).toLongLong()) : 0;
    ::SendMessage(s->parent, WM_DRAWITEM, s->id, reinterpret_cast<LPARAM>(&dis));
    AfxDeleteDC(dc);
    return true;
  }

  // Finds the first item that sorts after t, ignoring case, so equal texts go behind those already
  // there: C inserted into a, c, c, d in ascending order gives 3. It relies on the items being in
  // order already.
  int SortedPos(const QString& t, bool descending) const {
    int i = 0;
    while (i < Count()) {
      int c = Item(i)->text(0).compare(t, Qt::CaseInsensitive);
      if (descending ? c < 0 : c > 0) break;
      ++i;
    }
    return i;
  }

  // Rebuilds the icon from the stored image index. It runs when an item is inserted, when its
  // image changes and when an image list is set.
  void ApplyImages(QTreeWidgetItem* it) {
    if (!m_images[LVSIL_SMALL]) return;
    int img = it->data(0, kImageRole).toInt();
    QSignalBlocker b(m_view);
    it->setIcon(0, QIcon(AfxImageListPixmap(m_images[LVSIL_SMALL], img)));
  }
};

// Takes the largest of the heights needed: font height plus 2, image heights plus 1 and, for
// owner-drawn lists, the parent's measure. A 16-pixel font with 32-pixel icons gives max(18, 33) =
// 33.
QSize CListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize base = QStyledItemDelegate::sizeHint(option, index);
  CWndState* s = AfxStateOf(m_hwnd);
  if (!s) return base;
  auto* proc = static_cast<CListProc*>(s->proc.get());
  int h = QFontMetrics(AfxWindowQFont(*s)).height() + 2;
  int cx = 0, cy = 0;
  if (proc->m_images[LVSIL_SMALL] && ImageList_GetIconSize(proc->m_images[LVSIL_SMALL], &cx, &cy)) h = std::max(h, cy + 1);
  if (proc->m_images[LVSIL_STATE] && ImageList_GetIconSize(proc->m_images[LVSIL_STATE], &cx, &cy)) h = std::max(h, cy + 1);
  if ((s->style & LVS_OWNERDRAWFIXED) && s->parent) {
    if (m_measured < 0) {
      // The computed height is passed in as the suggestion, so a parent that leaves the structure
      // alone gets that height. The question is put once; later calls use m_measured.
      MEASUREITEMSTRUCT mis{ODT_LISTVIEW, s->id, 0, 0, UINT(h), 0};
      ::SendMessage(s->parent, WM_MEASUREITEM, s->id, reinterpret_cast<LPARAM>(&mis));
      m_measured = int(mis.itemHeight);
    }
    // The parent can make rows taller but not lower than the font and images need.
    h = std::max(h, m_measured);
  }
  return QSize(base.width(), h);
}

// The hook runs after the cell's own drawing, so whatever it paints lands on top.
void CListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  auto* view = static_cast<CAfxListView*>(parent());
  if (view->cellPostPaint) view->cellPostPaint(index.row(), index.column());
}

// Adds the custom-draw look after Qt has filled in the defaults, then the callback text. The
// item's own text is empty for such cells, so without the last step they would show nothing.
void CListDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  CWndState* s = AfxStateOf(m_hwnd);
  if (!s) return;
  auto* proc = static_cast<CListProc*>(s->proc.get());
  proc->m_draw.Look(m_hwnd, index.row(), index.column(), proc->CellRect(index.row(), index.column())).ApplyTo(option);
  if (index.data(kCallbackRole).toBool()) option->text = proc->TextOf(m_hwnd, index.row(), index.column());
}

// Returns TRUE when the message is handled and r holds its result, FALSE to leave it to the
// caller. The order matters: header and modification flag first, since they serve both kinds of
// list, then the owner-data list, which takes over completely, then the active layout, and last
// the report code.
BOOL CListProc::DefProc(CWndState& s, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& r) {
  if (msg == LVM_GETHEADER) {
    // The view is taken from the window's client widget, because m_view is null for an owner-data
    // list.
    auto* view = qobject_cast<QTreeView*>(s.client.data());
    // A header window that the program has destroyed is replaced on the next request.
    if ((!m_header || !::IsWindow(m_header)) && view) m_header = AfxCreateListHeader(s.hwnd, view->header());
    r = reinterpret_cast<LRESULT>(m_header);
    return TRUE;
  }
  if (msg == WM_NOTIFY && m_header && lParam && reinterpret_cast<NMHDR*>(lParam)->hwndFrom == m_header) {
    // The header's notifications go on to the list's parent; a click on a
    // column is then the list's LVN_COLUMNCLICK.
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    UINT code = hdr->code;
    // The code and column are copied before the parent sees the structure, as it may write to it.
    int col = code == HDN_ITEMCLICK ? reinterpret_cast<NMHEADER*>(lParam)->iItem : -1;
    HWND h = s.hwnd;
    r = s.parent ? ::SendMessage(s.parent, WM_NOTIFY, wParam, lParam) : 0;
    CWndState* st = AfxStateOf(h);
    if (code == HDN_ITEMCLICK && st && !(st->style & LVS_NOSORTHEADER)) {
      NMLISTVIEW nm{};
      nm.iItem = -1;
      nm.iSubItem = col;
      AfxNotifyParent(*st, &nm.hdr, LVN_COLUMNCLICK);
    }
    return TRUE;
  }
  switch (msg) {
    // Beyond Win32: the modification flag of an edit, for a selection the
    // user made since the program last set one.
    case EM_GETMODIFY: r = m_modified; return TRUE;
    case EM_SETMODIFY: m_modified = wParam != 0; r = 0; return TRUE;
    // A selection the program sets or drops is no change of the user's.
    case LVM_SETITEMSTATE: case LVM_DELETEITEM: case LVM_DELETEALLITEMS: m_modified = false; break;
    default: break;
  }
  if (m_ownerData) return m_ownerData->DefProc(s, msg, wParam, lParam, r);
  HWND h = s.hwnd;
  CAfxListView* v = m_view;
  // Most messages carry the item or column index in wParam; the int cast turns it back into -1
  // where that has a meaning.
  int i = int(wParam);
  // The layout answers the messages that depend on where items lie in its view. Those it declines
  // are handled below as for the report view.
  if (v->layout.Active() && v->layout.DefProc(msg, wParam, lParam, ViewOffset(), r)) return TRUE;
  switch (msg) {
    case LVM_GETITEMCOUNT: r = Count(); return TRUE;
    // For a list that stores its items this is only a hint to reserve memory, so it is accepted
    // without effect.
    case LVM_SETITEMCOUNT: r = TRUE; return TRUE;
    case LVM_INSERTCOLUMN: {
      auto* c = reinterpret_cast<const LVCOLUMN*>(lParam);
      if (!c) { r = -1; return TRUE; }
      int n = Columns();
      int at = std::clamp(i, 0, n);
      QSignalBlocker b(v);
      // Qt adds the column at the end, so the contents are moved to open a gap. With 3 columns and
      // an insert at 1, column 2 goes to 3, 1 goes to 2, and 1 is then cleared.
      v->setColumnCount(n + 1);
      // Shift texts right of the new column.
      for (int k = 0; k < Count(); ++k) {
        QTreeWidgetItem* it = Item(k);
        // Works from the right, so each column is copied before it is overwritten.
        for (int col = n; col > at; --col) {
          it->setText(col, it->text(col - 1));
          it->setData(col, kCallbackRole, it->data(col - 1, kCallbackRole));
        }
        it->setText(at, QString());
        it->setData(at, kCallbackRole, false);
      }
      QTreeWidgetItem* hdr = v->headerItem();
      for (int col = n; col > at; --col) {
        hdr->setText(col, hdr->text(col - 1));
        hdr->setTextAlignment(col, Qt::Alignment(hdr->textAlignment(col - 1)));
        v->setColumnWidth(col, v->columnWidth(col - 1));
      }
      hdr->setText(at, (c->mask & LVCF_TEXT) && c->pszText ? AfxQString(c->pszText) : QString());
      // Column 0 is left-aligned whatever the caller asks for.
      int fmt = (c->mask & LVCF_FMT) && at != 0 ? (c->fmt & LVCFMT_JUSTIFYMASK) : LVCFMT_LEFT;
      Qt::Alignment a = fmt == LVCFMT_RIGHT ? Qt::AlignRight : fmt == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
      hdr->setTextAlignment(at, a | Qt::AlignVCenter);
      // Keeps m_align in step with the column count.
      m_align.insert(m_align.begin() + at, fmt);
      for (int k = 0; k < Count(); ++k) Item(k)->setTextAlignment(at, a | Qt::AlignVCenter);
      // Without LVCF_WIDTH a column is 50 wide; a negative width becomes 0.
      v->setColumnWidth(at, (c->mask & LVCF_WIDTH) ? std::max(c->cx, 0) : 50);
      r = at;
      return TRUE;
    }
    case LVM_DELETECOLUMN: {
      if (i < 0 || i >= Columns()) { r = FALSE; return TRUE; }
      QSignalBlocker b(v);
      int n = Columns();
      QTreeWidgetItem* hdr = v->headerItem();
      // Qt can drop only the last column here, so everything right of the deleted one first moves
      // one place left. Working from the left reads each column before it is overwritten.
      for (int col = i; col + 1 < n; ++col) {
        hdr->setText(col, hdr->text(col + 1));
        hdr->setTextAlignment(col, Qt::Alignment(hdr->textAlignment(col + 1)));
        v->setColumnWidth(col, v->columnWidth(col + 1));
        for (int k = 0; k < Count(); ++k) Item(k)->setText(col, Item(k)->text(col + 1));
      }
      v->setColumnCount(n - 1);
      // Keeps m_align in step with the column count that was just reduced.
      m_align.erase(m_align.begin() + i);
      r = TRUE;
      return TRUE;
    }
    case LVM_GETCOLUMN:
    case LVM_SETCOLUMN: {
      auto* c = reinterpret_cast<LVCOLUMN*>(lParam);
      if (!c || i < 0 || i >= Columns()) { r = FALSE; return TRUE; }
      QTreeWidgetItem* hdr = v->headerItem();
      if (msg == LVM_GETCOLUMN) {
        if (c->mask & LVCF_FMT) c->fmt = m_align[size_t(i)];
        if (c->mask & LVCF_WIDTH) c->cx = v->columnWidth(i);
        if ((c->mask & LVCF_TEXT) && c->pszText) AfxCopyText(AfxCString(hdr->text(i)), c->pszText, c->cchTextMax);
        if (c->mask & LVCF_SUBITEM) c->iSubItem = i;
        // iOrder is the place on screen, which differs from the index once columns have been
        // reordered.
        if (c->mask & LVCF_ORDER) c->iOrder = v->header()->visualIndex(i);
      } else {
        QSignalBlocker b(v);
        if ((c->mask & LVCF_TEXT) && c->pszText) hdr->setText(i, AfxQString(c->pszText));
        if (c->mask & LVCF_WIDTH) v->setColumnWidth(i, std::max(c->cx, 0));
        if ((c->mask & LVCF_FMT) && i != 0) m_align[size_t(i)] = c->fmt & LVCFMT_JUSTIFYMASK;
      }
      r = TRUE;
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: r = i >= 0 && i < Columns() ? v->columnWidth(i) : 0; return TRUE;
    case LVM_SETCOLUMNWIDTH: {
      if (i < 0 || i >= Columns()) { r = FALSE; return TRUE; }
      // The width is the low word, and the cast through short restores its sign. Without it the
      // special values LVSCW_AUTOSIZE (-1) and LVSCW_AUTOSIZE_USEHEADER (-2) would look like huge
      // widths.
      int cx = short(LOWORD(lParam));
      if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
        QFontMetrics fm(v->font());
        int w = 0;
        for (int k = 0; k < Count(); ++k) w = std::max(w, fm.horizontalAdvance(Item(k)->text(i)));
        if (i == 0) w += StateImageWidth() + IconWidth();
        w += 12;
        if (cx == LVSCW_AUTOSIZE_USEHEADER) {
          // With a widest text of 80 and a heading of 90, a column other than the first gets
          // max(80 + 12, 90 + 16) = 106.
          w = std::max(w, fm.horizontalAdvance(v->headerItem()->text(i)) + 16);
          // The last column also takes up the remaining space: with a viewport of 400 and 250 used
          // by the others, it becomes at least 150 wide.
          if (i == Columns() - 1) {
            int used = 0;
            for (int c = 0; c < i; ++c) used += v->columnWidth(c);
            w = std::max(w, v->viewport()->width() - used);
          }
        }
        v->setColumnWidth(i, w);
      } else {
        v->setColumnWidth(i, std::max(cx, 0));
      }
      r = TRUE;
      return TRUE;
    }
    case LVM_GETCOLUMNORDERARRAY: {
      auto* out = reinterpret_cast<int*>(lParam);
      for (int k = 0; k < int(wParam) && k < Columns(); ++k) out[k] = v->header()->logicalIndex(k);
      r = TRUE;
      return TRUE;
    }
    case LVM_SETCOLUMNORDERARRAY: {
      auto* in = reinterpret_cast<const int*>(lParam);
      // Places are filled from the left, so the ones before k are already final. For the order 2,
      // 0, 1 column 2 moves to the front first. Only dragging by the user is switched off for the
      // header; moving sections from code still works.
      for (int k = 0; k < int(wParam) && k < Columns(); ++k) v->header()->moveSection(v->header()->visualIndex(in[k]), k);
      r = TRUE;
      return TRUE;
    }
    case LVM_INSERTITEM: {
      auto* li = reinterpret_cast<const LVITEM*>(lParam);
      if (!li || li->iSubItem != 0) { r = -1; return TRUE; }
      // An icon or list view may never be given a column, but the label needs column 0 to live in,
      // so one is made.
      if (Columns() == 0) {
        QSignalBlocker b(v);
        v->setColumnCount(1);
        m_align.assign(1, LVCFMT_LEFT);
      }
      auto* it = new QTreeWidgetItem;
      // The item is not checkable yet; SetOtherState adds that flag when the list has check boxes.
      it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      it->setData(0, kParamRole, qlonglong((li->mask & LVIF_PARAM) ? li->lParam : 0));
      it->setData(0, kImageRole, (li->mask & LVIF_IMAGE) ? li->iImage : 0);
      it->setData(0, kStateRole, 0u);
      it->setData(0, kNotifiedRole, 0u);
      for (int c = 0; c < Columns(); ++c) {
        int fmt = m_align[size_t(c)];
        it->setTextAlignment(c, Qt::Alignment(fmt == LVCFMT_RIGHT ? Qt::AlignRight : fmt == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
      }
      if (li->mask & LVIF_TEXT) SetText(it, 0, li->pszText);
      // An index past the end appends: 999 in a list of 5 items becomes 5.
      int at = std::clamp(li->iItem, 0, Count());
      // A sorted list ignores the index asked for. The text is set before this point because the
      // position depends on it.
      if (s.style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) at = SortedPos(it->text(0), s.style & LVS_SORTDESCENDING);
      {
        QSignalBlocker b(v);
        v->insertTopLevelItem(at, it);
        // A new item starts with an empty box; a state passed with LVIF_STATE is applied
        // afterwards and can override it.
        if (m_exStyle & LVS_EX_CHECKBOXES) SetOtherState(it, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK);
        ApplyImages(it);
      }
      if (li->mask & LVIF_STATE) {
        m_silent = true;
        SetOtherState(it, li->state, li->stateMask);
        if (li->stateMask & LVIS_SELECTED) it->setSelected(li->state & LVIS_SELECTED);
        if ((li->stateMask & LVIS_FOCUSED) && (li->state & LVIS_FOCUSED)) v->setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
        m_silent = false;
        // The initial state is part of the insertion and not a change, so it is recorded as
        // already reported.
        it->setData(0, kNotifiedRole, StateOf(it) & (LVIS_SELECTED | LVIS_FOCUSED));
      }
      NMLISTVIEW nm{};
      nm.iItem = at;
      nm.lParam = LPARAM(it->data(0, kParamRole).toLongLong());
      AfxNotifyParent(s, &nm.hdr, LVN_INSERTITEM);
      // The caller gets the real position, which can differ from the one it asked for.
      r = at;
      return TRUE;
    }
    case LVM_DELETEITEM: {
      if (!Item(i)) { r = FALSE; return TRUE; }
      // The parent may close the window in response, so the state is checked before the item is
      // touched.
      NotifyDelete(h, i);
      if (!AfxStateOf(h)) return TRUE;
      // Removing an item can make Qt move the focus to a neighbour. That is held back until the
      // item is gone, and Sync then reports it with the new indexes.
      m_silent = true;
      // takeTopLevelItem hands ownership to the caller, so the item has to be deleted here.
      delete v->takeTopLevelItem(i);
      m_silent = false;
      if (m_mark >= Count()) m_mark = -1;
      Sync(h);
      r = TRUE;
      return TRUE;
    }
    case LVM_DELETEALLITEMS: {
      NMLISTVIEW nm{};
      nm.iItem = -1;
      // A parent answering TRUE does not want one LVN_DELETEITEM per item.
      bool quiet = AfxNotifyParent(s, &nm.hdr, LVN_DELETEALLITEMS) != 0;
      if (!AfxStateOf(h)) return TRUE;
      if (!quiet)
        for (int k = 0; k < Count(); ++k) NotifyDelete(h, k);
      // No Sync follows, because with no items left there is nothing to compare or report.
      m_silent = true;
      v->clear();
      m_silent = false;
      m_mark = -1;
      r = TRUE;
      return TRUE;
    }
    case LVM_GETITEM:
    case LVM_SETITEM: {
      auto* li = reinterpret_cast<LVITEM*>(lParam);
      QTreeWidgetItem* it = li ? Item(li->iItem) : nullptr;
      if (!it || li->iSubItem < 0 || li->iSubItem >= std::max(Columns(), 1)) { r = FALSE; return TRUE; }
      if (msg == LVM_GETITEM) {
        if ((li->mask & LVIF_TEXT) && li->pszText) AfxCopyText(AfxCString(TextOf(h, li->iItem, li->iSubItem)), li->pszText, li->cchTextMax);
        if (li->mask & LVIF_IMAGE) li->iImage = it->data(0, kImageRole).toInt();
        if (li->mask & LVIF_PARAM) li->lParam = LPARAM(it->data(0, kParamRole).toLongLong());
        // Only the bits in the caller's stateMask are filled in.
        if (li->mask & LVIF_STATE) li->state = StateOf(it) & li->stateMask;
        if (li->mask & LVIF_INDENT) li->iIndent = 0;
      } else {
        if (li->mask & LVIF_TEXT) SetText(it, li->iSubItem, li->pszText);
        // The lParam and image belong to the item as a whole, so they are taken only from a call
        // for sub-item 0.
        if (li->iSubItem == 0) {
          QSignalBlocker b(v);
          if (li->mask & LVIF_PARAM) it->setData(0, kParamRole, qlonglong(li->lParam));
          if (li->mask & LVIF_IMAGE) { it->setData(0, kImageRole, li->iImage); ApplyImages(it); }
        }
        // Comes after the other fields because it notifies the parent, which may delete the item;
        // the item pointer is not used after this.
        if ((li->mask & LVIF_STATE) && li->iSubItem == 0) ApplyState(h, li->iItem, li->state, li->stateMask);
        v->viewport()->update();
      }
      r = TRUE;
      return TRUE;
    }
    case LVM_GETITEMTEXT: {
      auto* li = reinterpret_cast<LVITEM*>(lParam);
      if (!li || !Item(i)) { r = 0; return TRUE; }
      // The result is the text length, from which CListCtrl::GetItemText builds its string.
      r = AfxCopyText(AfxCString(TextOf(h, i, li->iSubItem)), li->pszText, li->cchTextMax);
      return TRUE;
    }
    case LVM_SETITEMTEXT: {
      auto* li = reinterpret_cast<LVITEM*>(lParam);
      QTreeWidgetItem* it = Item(i);
      if (!li || !it || li->iSubItem < 0 || li->iSubItem >= std::max(Columns(), 1)) { r = FALSE; return TRUE; }
      SetText(it, li->iSubItem, li->pszText);
      v->viewport()->update();
      r = TRUE;
      return TRUE;
    }
    case LVM_GETITEMSTATE: {
      QTreeWidgetItem* it = Item(i);
      r = it ? (StateOf(it) & UINT(lParam)) : 0;
      return TRUE;
    }
    case LVM_SETITEMSTATE: {
      auto* li = reinterpret_cast<LVITEM*>(lParam);
      if (!li) { r = FALSE; return TRUE; }
      // Index -1 applies the state to every item, each with its own notifications.
      if (i == -1) {
        for (int k = 0; k < Count(); ++k) ApplyState(h, k, li->state, li->stateMask);
      } else {
        if (!Item(i)) { r = FALSE; return TRUE; }
        ApplyState(h, i, li->state, li->stateMask);
      }
      v->viewport()->update();
      r = TRUE;
      return TRUE;
    }
    case LVM_GETNEXTITEM: {
      UINT flags = UINT(LOWORD(lParam));
      int start = i;
      int n = Count();
      int dir = (flags & LVNI_ABOVE) ? -1 : 1;
      // The start item itself is not examined. Start 5 goes on to 6, or to 4 with LVNI_ABOVE;
      // start -1 begins at the first item, or at the last with LVNI_ABOVE.
      for (int k = start < 0 ? (dir > 0 ? 0 : n - 1) : start + dir; k >= 0 && k < n; k += dir) {
        UINT st = StateOf(Item(k));
        // When several filters are given an item must pass all of them; with none, the next item
        // is the answer.
        if ((flags & LVNI_SELECTED) && !(st & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(st & LVIS_FOCUSED)) continue;
        r = k;
        return TRUE;
      }
      r = -1;
      return TRUE;
    }
    case LVM_GETSELECTEDCOUNT: r = v->selectedItems().size(); return TRUE;
    case LVM_GETSELECTIONMARK: r = m_mark; return TRUE;
    // Returns the previous mark.
    case LVM_SETSELECTIONMARK: { r = m_mark; m_mark = int(lParam); return TRUE; }
    case LVM_FINDITEM: {
      auto* fi = reinterpret_cast<const LVFINDINFO*>(lParam);
      r = -1;
      if (!fi) return TRUE;
      int n = Count();
      // The search begins after item i, so -1 covers the list from the top. With LVFI_WRAP it goes
      // round and tests i last: in a list of 5 with i = 3 the order is 4, 0, 1, 2, 3.
      for (int step = 1; step <= n; ++step) {
        int k = i + step;
        if (k >= n) {
          if (!(fi->flags & LVFI_WRAP)) break;
          k -= n;
        }
        QTreeWidgetItem* it = Item(k);
        bool hit = false;
        if (fi->flags & LVFI_PARAM) hit = it->data(0, kParamRole).toLongLong() == fi->lParam;
        else if (fi->flags & (LVFI_STRING | LVFI_PARTIAL)) {
          QString needle = AfxQString(fi->psz);
          // Both comparisons ignore case: LVFI_PARTIAL accepts a matching beginning, while a plain
          // string must match the whole label.
          hit = (fi->flags & LVFI_PARTIAL) ? it->text(0).startsWith(needle, Qt::CaseInsensitive)
                                           : it->text(0).compare(needle, Qt::CaseInsensitive) == 0;
        }
        if (hit) { r = k; break; }
      }
      return TRUE;
    }
    case LVM_GETITEMRECT:
    case LVM_GETSUBITEMRECT: {
      auto* rc = reinterpret_cast<RECT*>(lParam);
      if (!rc || !Item(i)) { r = FALSE; return TRUE; }
      // The caller passes the wanted part in rc->left and, for a sub-item, the column in rc->top.
      // Both are read before the result overwrites them.
      int code = rc->left;
      int sub = msg == LVM_GETSUBITEMRECT ? rc->top : 0;
      QRect row = RowRect(i);
      QRect out = row;
      if (sub > 0) {
        out = CellRect(i, sub);
        if (out.isNull()) { r = FALSE; return TRUE; }
      } else {
        // With column 0 at 200 and a 16-pixel box and icon, the icon part starts 16 in from the
        // row's left edge and the label starts 32 in, 168 wide.
        int col0 = m_view->columnWidth(0);
        int sw = StateImageWidth(), iw = IconWidth();
        switch (code) {
          case LVIR_ICON: out = QRect(row.left() + sw, row.top(), iw, row.height()); break;
          case LVIR_LABEL: out = QRect(row.left() + sw + iw, row.top(), std::max(col0 - sw - iw, 0), row.height()); break;
          // The selectable area leaves out the check box and covers the other columns only with
          // LVS_EX_FULLROWSELECT.
          case LVIR_SELECTBOUNDS:
            out = (m_exStyle & LVS_EX_FULLROWSELECT) ? QRect(row.left() + sw, row.top(), row.width() - sw, row.height())
                                                     : QRect(row.left() + sw, row.top(), std::max(col0 - sw, 0), row.height());
            break;
          default: break;
        }
      }
      *rc = RECT{out.left(), out.top(), out.left() + out.width(), out.top() + out.height()};
      r = TRUE;
      return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* hit = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (!hit) { r = -1; return TRUE; }
      HitTest(*hit, msg == LVM_SUBITEMHITTEST);
      r = hit->iItem;
      return TRUE;
    }
    case LVM_ENSUREVISIBLE:
      // A report row is brought into view by scrolling up or down only: the
      // columns stay where the user scrolled them.
      if (QTreeWidgetItem* it = Item(i)) {
        const int x = v->horizontalScrollBar()->value();
        v->scrollToItem(it);
        v->horizontalScrollBar()->setValue(x);
      }
      r = Item(i) != nullptr;
      return TRUE;
    case LVM_GETITEMPOSITION: {
      auto* p = reinterpret_cast<POINT*>(lParam);
      if (!p || !Item(i)) { r = FALSE; return TRUE; }
      QPoint at = RowRect(i).topLeft();
      *p = POINT{at.x(), at.y()};
      r = TRUE;
      return TRUE;
    }
    case LVM_ARRANGE: r = TRUE; return TRUE;  // report rows are always arranged
    case LVM_SCROLL:
      v->horizontalScrollBar()->setValue(v->horizontalScrollBar()->value() + int(wParam));
      if (Count() > 0) {
        int rowH = std::max(RowRect(0).height(), 1);
        // The distance comes in pixels but the vertical bar moves by rows, so only whole rows
        // count: 50 pixels over rows of 18 scroll by 2, and 17 pixels by none.
        int lines = int(lParam) / rowH;
        v->verticalScrollBar()->setValue(v->verticalScrollBar()->value() + lines);
      }
      r = TRUE;
      return TRUE;
    case LVM_GETTOPINDEX: {
      QTreeWidgetItem* it = v->itemAt(QPoint(1, 1));
      r = it ? v->indexOfTopLevelItem(it) : 0;
      return TRUE;
    }
    case LVM_GETCOUNTPERPAGE: {
      // An empty list has no row to measure, so the font height plus 2 stands in, the same base
      // the delegate uses.
      int rowH = Count() > 0 ? RowRect(0).height() : QFontMetrics(v->font()).height() + 2;
      r = rowH > 0 ? v->viewport()->height() / rowH : 0;
      return TRUE;
    }
    case LVM_REDRAWITEMS: case LVM_UPDATE: v->viewport()->update(); r = TRUE; return TRUE;
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX: {
      auto cmp = reinterpret_cast<PFNLVCOMPARE>(lParam);
      if (!cmp) { r = FALSE; return TRUE; }
      QTreeWidgetItem* current = v->currentItem();
      // Taking items out and putting them back raises many selection and focus signals that are
      // not real changes.
      m_silent = true;
      std::vector<std::pair<int, QTreeWidgetItem*>> items;
      // Taking from the end keeps the remaining indexes valid, and inserting each at the front
      // restores the original order.
      for (int k = Count() - 1; k >= 0; --k) {
        bool sel = Item(k)->isSelected();
        QTreeWidgetItem* it = v->takeTopLevelItem(k);
        // An item loses its selection when it leaves the widget, so it is noted on the item and
        // set again after the sort.
        it->setData(0, Qt::UserRole + 10, sel);
        items.insert(items.begin(), {k, it});
      }
      bool ex = msg == LVM_SORTITEMSEX;
      std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) {
        // LVM_SORTITEMSEX hands the callback the indexes from before the sort, LVM_SORTITEMS the
        // items' lParam values. The stable sort leaves items the callback calls equal in their old
        // order.
        LPARAM pa = ex ? LPARAM(a.first) : LPARAM(a.second->data(0, kParamRole).toLongLong());
        LPARAM pb = ex ? LPARAM(b.first) : LPARAM(b.second->data(0, kParamRole).toLongLong());
        return cmp(pa, pb, LPARAM(wParam)) < 0;
      });
      for (auto& [k, it] : items) {
        v->addTopLevelItem(it);
        it->setSelected(it->data(0, Qt::UserRole + 10).toBool());
      }
      if (current) v->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
      m_silent = false;
      // Selection and focus travelled with their items, so they are recorded as already reported
      // and the parent hears of no change.
      for (int k = 0; k < Count(); ++k) Item(k)->setData(0, kNotifiedRole, StateOf(Item(k)) & (LVIS_SELECTED | LVIS_FOCUSED));
      r = TRUE;
      return TRUE;
    }
    case LVM_GETSTRINGWIDTH:
      r = QFontMetrics(v->font()).horizontalAdvance(AfxQString(reinterpret_cast<LPCSTR>(lParam)));
      return TRUE;
    case LVM_SETHOVERTIME:
      r = LRESULT(m_hoverMs);
      // A value of -1 restores the default of 400 milliseconds.
      m_hoverMs = lParam == LPARAM(-1) ? 400 : UINT(lParam);
      return TRUE;
    case LVM_GETHOVERTIME: r = LRESULT(m_hoverMs); return TRUE;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      // A zero mask means every style is replaced. Otherwise only masked bits change: old 0x1 with
      // mask 0x4 and value 0x4 gives 0x5.
      DWORD mask = wParam ? DWORD(wParam) : ~DWORD(0);
      DWORD old = m_exStyle;
      m_exStyle = (m_exStyle & ~mask) | (DWORD(lParam) & mask);
      v->gridLines = m_exStyle & LVS_EX_GRIDLINES;
      v->layout.checks = m_exStyle & LVS_EX_CHECKBOXES;
      v->layout.Invalidate();
      v->viewport()->update();
      // Hot tracking needs the moves of a mouse with no button down.
      if (m_exStyle & LVS_EX_TRACKSELECT) v->viewport()->setMouseTracking(true);
      // The boxes are touched only when this style was switched on or off.
      if ((m_exStyle ^ old) & LVS_EX_CHECKBOXES)
        for (int k = 0; k < Count(); ++k) {
          QTreeWidgetItem* it = Item(k);
          QSignalBlocker b(v);
          if (m_exStyle & LVS_EX_CHECKBOXES) {
            // Items without a state image start unticked; those that have one keep it, so
            // switching the style off and on again preserves the ticks.
            if (!(it->data(0, kStateRole).toUInt() & LVIS_STATEIMAGEMASK)) it->setData(0, kStateRole, it->data(0, kStateRole).toUInt() | INDEXTOSTATEIMAGEMASK(1));
            SetOtherState(it, it->data(0, kStateRole).toUInt(), LVIS_STATEIMAGEMASK);
          } else {
            // With no check state value Qt stops drawing the box. The state in kStateRole is left
            // as it is.
            it->setData(0, Qt::CheckStateRole, QVariant());
          }
        }
      v->setSelectionBehavior(QAbstractItemView::SelectRows);
      r = old;
      return TRUE;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: r = m_exStyle; return TRUE;
    case LVM_SETBKCOLOR:
    case LVM_SETTEXTCOLOR:
    case LVM_SETTEXTBKCOLOR: {
      COLORREF c = COLORREF(lParam);
      if (msg == LVM_SETBKCOLOR) m_bk = c;
      else if (msg == LVM_SETTEXTCOLOR) m_text = c;
      else m_textBk = c;
      QPalette pal = v->palette();
      // CLR_NONE means no background colour, so the palette's base stays as it was.
      if (m_bk != CLR_NONE) pal.setColor(QPalette::Base, AfxQColor(m_bk));
      pal.setColor(QPalette::Text, AfxQColor(m_text));
      v->setPalette(pal);
      r = TRUE;
      return TRUE;
    }
    case LVM_GETBKCOLOR: r = m_bk; return TRUE;
    case LVM_GETTEXTCOLOR: r = m_text; return TRUE;
    case LVM_GETTEXTBKCOLOR: r = m_textBk; return TRUE;
    case LVM_SETIMAGELIST: {
      if (i < 0 || i > 2) { r = 0; return TRUE; }
      HIMAGELIST old = m_images[i];
      m_images[i] = reinterpret_cast<HIMAGELIST>(lParam);
      int cx = 0, cy = 0;
      if (i == LVSIL_SMALL && ImageList_GetIconSize(m_images[i], &cx, &cy)) v->setIconSize(QSize(cx, cy));
      // Each icon was made from the previous list, so all are rebuilt from their stored indexes.
      for (int k = 0; k < Count(); ++k) ApplyImages(Item(k));
      v->layout.normal = m_images[LVSIL_NORMAL];
      v->layout.small = m_images[LVSIL_SMALL];
      v->layout.stateImages = m_images[LVSIL_STATE];
      v->Relayout();
      r = reinterpret_cast<LRESULT>(old);
      return TRUE;
    }
    case LVM_GETIMAGELIST: r = i >= 0 && i <= 2 ? reinterpret_cast<LRESULT>(m_images[i]) : 0; return TRUE;
    case LVM_EDITLABEL:
      // A negative index cancels the edit in progress instead of starting one.
      if (i < 0) {
        m_label.End(false);
        r = 0;
      } else {
        r = reinterpret_cast<LRESULT>(EditLabel(h, i));
      }
      return TRUE;
    case LVM_GETEDITCONTROL: r = reinterpret_cast<LRESULT>(m_label.Window()); return TRUE;
    case LVM_GETORIGIN: {
      auto* p = reinterpret_cast<POINT*>(lParam);
      if (p) *p = POINT{v->horizontalScrollBar()->value(), 0};
      r = TRUE;
      return TRUE;
    }
    case LVM_GETVIEWRECT: {
      auto* rc = reinterpret_cast<RECT*>(lParam);
      QRect all = Count() ? RowRect(0).united(RowRect(Count() - 1)) : QRect();
      if (rc) *rc = RECT{all.left(), all.top(), all.left() + all.width(), all.top() + all.height()};
      r = TRUE;
      return TRUE;
    }
    case WM_KEYDOWN: {
      NMLVKEYDOWN kd{};
      kd.wVKey = WORD(wParam);
      // The parent hears of the key before Qt acts on it, so it sees the selection as it was
      // before the key.
      AfxNotifyParent(s, &kd.hdr, LVN_KEYDOWN);
      if (AfxStateOf(h)) DeliverBatched(s, msg);
      r = 0;
      return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MOUSEMOVE:
      if (msg == WM_MOUSEMOVE && (m_exStyle & LVS_EX_TRACKSELECT)) {
        HotTrack(h, QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        if (!AfxStateOf(h)) return TRUE;
      }
      if (msg == WM_LBUTTONDOWN) {
        // A click on the label of the item already focused and selected
        // edits it (LVS_EDITLABELS), unless a double click follows.
        m_pressItem = -1;
        m_label.End(true);
        LVHITTESTINFO hit{POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0, -1, 0};
        HitTest(hit, false);
        // The other views draw their check boxes themselves, so take their clicks too.
        if (v->layout.Active() && hit.iItem >= 0 && hit.flags == LVHT_ONITEMSTATEICON && (m_exStyle & LVS_EX_CHECKBOXES)) {
          QTreeWidgetItem* it = Item(hit.iItem);
          // This raises itemChanged, so Checked stores the state and asks the parent just as for a
          // box in the report view.
          it->setCheckState(0, it->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
          if (!AfxStateOf(h)) return TRUE;
        }
        // Tested before Qt gets the click, so a first click that merely selects the item does not
        // count as a request to edit it.
        if ((s.style & LVS_EDITLABELS) && hit.iItem >= 0 && (hit.flags & LVHT_ONITEMLABEL) &&
            (StateOf(Item(hit.iItem)) & (LVIS_SELECTED | LVIS_FOCUSED)) == (LVIS_SELECTED | LVIS_FOCUSED))
          m_pressItem = hit.iItem;
      }
      DeliverBatched(s, msg);
      r = 0;
      return TRUE;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      DeliverBatched(s, msg);
      if (AfxStateOf(h)) ItemActivate(s, msg == WM_LBUTTONUP ? NM_CLICK : NM_RCLICK, lParam);
      if (msg == WM_LBUTTONUP && m_pressItem >= 0 && AfxStateOf(h)) {
        LVHITTESTINFO hit{POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0, -1, 0};
        HitTest(hit, false);
        // Releasing the button over another item is a drag or a change of mind, not a click on the
        // label.
        if (hit.iItem == m_pressItem) {
          m_editPending = true;
          int item = m_pressItem;
          // Waits out the double-click time. The index is copied because m_pressItem is reset
          // below, and passing the view as context keeps the timer from firing once the view is
          // gone.
          QTimer::singleShot(QApplication::doubleClickInterval(), v, [this, h, item]() {
            if (!m_editPending || !AfxStateOf(h)) return;
            m_editPending = false;
            QTreeWidgetItem* it = Item(item);
            // The item may have been deleted or have lost the focus during the wait; in either
            // case no editor opens.
            if (it && (StateOf(it) & LVIS_FOCUSED)) EditLabel(h, item);
          });
        }
        m_pressItem = -1;
      }
      r = 0;
      return TRUE;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      // Stops the editor that the first click of this double click had scheduled.
      m_editPending = false;
      DeliverBatched(s, msg);
      if (AfxStateOf(h)) ItemActivate(s, msg == WM_LBUTTONDBLCLK ? NM_DBLCLK : NM_RDBLCLK, lParam);
      // A left double click also activates the item, after NM_DBLCLK and only if the window
      // outlived it.
      if (msg == WM_LBUTTONDBLCLK && AfxStateOf(h)) ItemActivate(s, LVN_ITEMACTIVATE, lParam);
      r = 0;
      return TRUE;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      // Qt handles the focus change first, so the widget is up to date when the parent is told.
      AfxDeliverCurrentEvent(s, msg);
      NMHDR hdr{};
      if (AfxStateOf(h)) AfxNotifyParent(s, &hdr, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
      r = 0;
      return TRUE;
    }
    default:
      return FALSE;
  }
}
std::unique_ptr<CWndClassProc> MakeListProc() { return std::make_unique<CListProc>(); }
}  // namespace

// The header class is registered along with the list, since LVM_GETHEADER makes a header window on
// request.
void AfxRegisterListViewClass() {
  AfxRegisterStandardClass(WC_LISTVIEW, &MakeListProc);
  AfxRegisterHeaderClass();
}

// ---- CListCtrl ----
BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_LISTVIEW, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn) {
  return int(SendMessage(LVM_INSERTCOLUMN, WPARAM(nCol), reinterpret_cast<LPARAM>(pColumn)));
}
// A width or sub-item of -1 means not given. The mask bit then stays clear, so the control uses
// its default width of 50.
int CListCtrl::InsertColumn(int nCol, LPCSTR heading, int nFormat, int nWidth, int nSubItem) {
  LVCOLUMN c{};
  c.mask = LVCF_TEXT | LVCF_FMT;
  c.pszText = const_cast<LPSTR>(heading);
  c.fmt = nFormat;
  if (nWidth != -1) { c.mask |= LVCF_WIDTH; c.cx = nWidth; }
  if (nSubItem != -1) { c.mask |= LVCF_SUBITEM; c.iSubItem = nSubItem; }
  return InsertColumn(nCol, &c);
}
// A negative count means all columns. They are counted by asking for one after another until
// GetColumn fails, so piArray must then have room for every column.
BOOL CListCtrl::GetColumnOrderArray(LPINT piArray, int iCount) {
  if (iCount < 0) {
    iCount = 0;
    LVCOLUMN c{};
    c.mask = LVCF_FMT;
    while (GetColumn(iCount, &c)) ++iCount;
  }
  return BOOL(SendMessage(LVM_GETCOLUMNORDERARRAY, WPARAM(iCount), reinterpret_cast<LPARAM>(piArray)));
}
int CListCtrl::InsertItem(int nItem, LPCSTR text) { return InsertItem(LVIF_TEXT, nItem, text, 0, 0, 0, 0); }
int CListCtrl::InsertItem(int nItem, LPCSTR text, int nImage) { return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, text, 0, 0, nImage, 0); }
int CListCtrl::InsertItem(UINT nMask, int nItem, LPCSTR text, UINT nState, UINT nStateMask, int nImage, LPARAM lParam) {
  LVITEM li{};
  li.mask = nMask;
  li.iItem = nItem;
  li.pszText = const_cast<LPSTR>(text);
  li.state = nState;
  li.stateMask = nStateMask;
  li.iImage = nImage;
  li.lParam = lParam;
  return InsertItem(&li);
}
BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCSTR text, int nImage, UINT nState, UINT nStateMask, LPARAM lParam) {
  LVITEM li{};
  li.mask = nMask;
  li.iItem = nItem;
  li.iSubItem = nSubItem;
  li.pszText = const_cast<LPSTR>(text);
  li.iImage = nImage;
  li.state = nState;
  li.stateMask = nStateMask;
  li.lParam = lParam;
  return SetItem(&li);
}
// The text passes through a 4096-byte buffer, which limits its length. The length the control
// returns decides the size of the result, so the unused zeros are not included.
CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  std::string buf(4096, '\0');
  int n = GetItemText(nItem, nSubItem, buf.data(), int(buf.size()));
  return CString(buf.data(), n);
}
int CListCtrl::GetItemText(int nItem, int nSubItem, LPSTR text, int nLen) const {
  LVITEM li{};
  li.iSubItem = nSubItem;
  li.pszText = text;
  li.cchTextMax = nLen;
  return int(SendMessage(LVM_GETITEMTEXT, WPARAM(nItem), reinterpret_cast<LPARAM>(&li)));
}
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCSTR text) {
  LVITEM li{};
  li.iSubItem = nSubItem;
  li.pszText = const_cast<LPSTR>(text);
  return BOOL(SendMessage(LVM_SETITEMTEXT, WPARAM(nItem), reinterpret_cast<LPARAM>(&li)));
}
// Returns 0 for a missing item as well, which cannot be told apart from stored data of 0.
DWORD_PTR CListCtrl::GetItemData(int nItem) const {
  LVITEM li{};
  li.mask = LVIF_PARAM;
  li.iItem = nItem;
  return GetItem(&li) ? DWORD_PTR(li.lParam) : 0;
}
// The mask names only the lParam, so the zeros and the null text passed along change nothing.
BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) { return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, LPARAM(dwData)); }
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
  LVITEM li{};
  li.state = nState;
  li.stateMask = nMask;
  return SetItemState(nItem, &li);
}
// A position is the index plus 1, so that null can mean no selection: item 0 becomes 1, and a
// result of -1 becomes null.
void* CListCtrl::GetFirstSelectedItemPosition() const {
  int i = GetNextItem(-1, LVNI_SELECTED);
  return reinterpret_cast<void*>(intptr_t(i + 1));
}
// Returns the item at pos and moves pos to the next selected one, so pos must not be null on
// entry. With items 0 and 4 selected, pos 1 returns 0 and becomes 5, which returns 4 and becomes
// null.
int CListCtrl::GetNextSelectedItem(void*& pos) const {
  int i = int(reinterpret_cast<intptr_t>(pos)) - 1;
  pos = reinterpret_cast<void*>(intptr_t(GetNextItem(i, LVNI_SELECTED) + 1));
  return i;
}
// The message reads the wanted part from the rectangle's left field before it writes the result
// there.
BOOL CListCtrl::GetItemRect(int nItem, LPRECT r, UINT nCode) const {
  r->left = LONG(nCode);
  return BOOL(SendMessage(LVM_GETITEMRECT, WPARAM(nItem), reinterpret_cast<LPARAM>(r)));
}
// The inputs share the output rectangle: the column goes in through top and the wanted part
// through left.
BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) {
  ref.top = iSubItem;
  ref.left = nArea;
  return BOOL(SendMessage(LVM_GETSUBITEMRECT, WPARAM(iItem), reinterpret_cast<LPARAM>(static_cast<RECT*>(&ref))));
}
int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  LVHITTESTINFO hit{pt, 0, -1, 0};
  int i = HitTest(&hit);
  if (pFlags) *pFlags = hit.flags;
  return i;
}
CImageList* CListCtrl::GetImageList(int n) const { return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, WPARAM(n)))); }
// A null p removes the list. The return value wraps the list that was set before.
CImageList* CListCtrl::SetImageList(CImageList* p, int n) {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
      SendMessage(LVM_SETIMAGELIST, WPARAM(n), reinterpret_cast<LPARAM>(p ? p->m_hImageList : nullptr))));
}
// Finds a wrapper for the header window in order of preference: the member already attached to it,
// then an object the program has attached itself, and otherwise the member, attached now. If the
// program's object is not a CHeaderCtrl the result is null.
CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  auto h = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
  if (!h) return nullptr;
  if (m_headerCtrl.m_hWnd == h) return &m_headerCtrl;
  if (CWnd* p = CWnd::FromHandlePermanent(h)) return dynamic_cast<CHeaderCtrl*>(p);
  m_headerCtrl.Attach(h);
  return &m_headerCtrl;
}
// Returns null when no editor was opened, for instance because the parent refused.
CEdit* CListCtrl::EditLabel(int nItem) {
  SendMessage(LVM_EDITLABEL, WPARAM(nItem));
  return GetEditControl();
}
CEdit* CListCtrl::GetEditControl() const {
  auto e = reinterpret_cast<HWND>(SendMessage(LVM_GETEDITCONTROL));
  if (!e) return nullptr;
  if (m_labelEdit.m_hWnd == e) return &m_labelEdit;
  if (CWnd* p = CWnd::FromHandlePermanent(e)) return dynamic_cast<CEdit*>(p);
  // The member may still hold the handle of an earlier editor, so it is released before it takes
  // the new one.
  if (m_labelEdit.m_hWnd) m_labelEdit.Detach();
  m_labelEdit.Attach(e);
  return &m_labelEdit;
}
// Draws nothing by default; a class for an owner-drawn list supplies its own version.
void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}
// WM_DRAWITEM that comes back from the parent goes to DrawItem, so the list class can paint its
// own rows. TRUE marks the message as handled.
BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
