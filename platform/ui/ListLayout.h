// Internal to the window layer: the list view's icon, small-icon and list
// views. The list is a Qt tree view showing report rows; in the other views
// the same view (same items, selection and focus) places column 0 of each
// item in a grid of equal cells instead: large icons above wrapped labels in
// rows, small icons beside labels in rows, or small icons beside labels in
// columns that scroll sideways (also the icon views with LVS_ALIGNLEFT).
// Equal cells keep every position a little arithmetic, so a paint only
// touches the items it shows. CAfxListViewT puts the layout into a tree
// view class by answering Qt's geometry questions from it.
#pragma once

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRubberBand>
#include <QStyleOptionRubberBand>
#include <QScrollBar>

#include <functional>

#include "ui/CtrlSupport.h"
#include "ui/ListCustomDraw.h"

class CAfxListLayout {
public:
  enum View { kReport, kIcon, kSmallIcon, kList };
  enum Step { kLeft, kRight, kUp, kDown, kPageUp, kPageDown, kHome, kEnd, kNext, kPrevious };
  // What the layout asks of the items: column 0's text, the image index,
  // the state bits (LVIS_), and the widest label (unset: a default width).
  std::function<QString(int)> text;
  std::function<int(int)> image;
  std::function<UINT(int)> state;
  std::function<int(const QFontMetrics&)> widestLabel;

  HIMAGELIST normal = nullptr, small = nullptr, stateImages = nullptr;
  bool checks = false;  // LVS_EX_CHECKBOXES without state images
  int listColumnWidth = 0;  // the list view's column width; 0: from the labels

  void Attach(QAbstractItemView* v) { m_view = v; }
  View Current() const { return m_mode; }
  bool Active() const { return m_mode != kReport; }
  // The view from the window style; true when it changed.
  bool SetStyle(DWORD style);
  void Invalidate() { m_dirty = true; }
  int Count() const;

  // Geometry in content coordinates (the viewport's when not scrolled).
  QSize CellSize() const;
  QRect Cell(int i) const;
  QRect StateRect(int i) const;
  QRect IconRect(int i) const;
  QRect LabelRect(int i) const;
  QRect Bounds(int i) const;  // state image, icon and label
  int ItemAt(QPoint content) const;  // -1 when on no item
  QPoint Scroll() const;
  QSize ContentSize() const;
  // The items whose cells meet a rectangle: [first, last).
  std::pair<int, int> ItemsIn(const QRect& content) const;
  void UpdateScrollBars();
  void EnsureVisible(int i);
  int Move(int current, Step step) const;  // the item a key moves the focus to
  void PaintItem(QPainter* p, int i, const CAfxListCellLook& look) const;
  // What a point (client coordinates) is on; `offset` is where the viewport
  // lies in the client area.
  void HitTest(LVHITTESTINFO& hit, QPoint offset) const;
  // Answers the LVM_ messages about places, scrolling and hit testing while
  // a view other than report is shown; false for any other message.
  bool DefProc(UINT msg, WPARAM wParam, LPARAM lParam, QPoint offset, LRESULT& r);

private:
  bool Columns() const { return m_mode == kList || m_alignLeft; }
  int PerLine() const;
  QSize IconSize() const;
  QSize StateSize() const;

  QAbstractItemView* m_view = nullptr;
  View m_mode = kReport;
  bool m_alignLeft = false;
  bool m_noWrap = false;  // LVS_NOLABELWRAP: large-icon labels on one line
  mutable bool m_dirty = true;
  mutable QSize m_cell;
};

// A tree view class (QTreeView, QTreeWidget) that shows the other views
// from its layout while one is chosen, and report rows otherwise. The hooks
// are NM_CUSTOMDRAW's, called around each item in every view.
template <class Base>
class CAfxListViewT : public Base {
public:
  CAfxListLayout layout;
  std::function<void()> prePaint, postPaint;
  std::function<bool(QPainter*, int)> itemPrePaint;  // true: the item is drawn
  std::function<CAfxListCellLook(int, int)> itemLook;  // item, sub-item (-1: none)
  std::function<void(int, int)> cellPostPaint;         // item, sub-item
  std::function<void()> itemPostPaint;

  CAfxListViewT() { layout.Attach(this); }
  // After the view bits changed: the new view shows the same items.
  void ViewChanged() {
    this->horizontalScrollBar()->setValue(0);
    this->verticalScrollBar()->setValue(0);
    Relayout();
    if (this->currentIndex().isValid()) this->scrollTo(this->currentIndex());
  }
  void doItemsLayout() override {
    layout.Invalidate();
    Base::doItemsLayout();
  }
  // The window is going: nothing may call back into its class behaviour.
  void DropHooks() {
    prePaint = postPaint = nullptr;
    itemPrePaint = nullptr;
    itemLook = nullptr;
    cellPostPaint = nullptr;
    itemPostPaint = nullptr;
    layout.text = nullptr;
    layout.image = nullptr;
    layout.state = nullptr;
    layout.widestLabel = nullptr;
  }
  // After a change of what sizes the cells (images, widths, arranging).
  void Relayout() {
    layout.Invalidate();
    this->doItemsLayout();
    this->viewport()->update();
  }

  QRect visualRect(const QModelIndex& index) const override {
    if (!layout.Active()) return Base::visualRect(index);
    if (!index.isValid() || index.parent().isValid()) return QRect();
    return layout.Bounds(index.row()).translated(-layout.Scroll());
  }
  QModelIndex indexAt(const QPoint& p) const override {
    if (!layout.Active()) return Base::indexAt(p);
    int i = layout.ItemAt(p + layout.Scroll());
    return i < 0 ? QModelIndex() : this->model()->index(i, 0);
  }
  void scrollTo(const QModelIndex& index, QAbstractItemView::ScrollHint hint = QAbstractItemView::EnsureVisible) override {
    if (!layout.Active()) return Base::scrollTo(index, hint);
    if (index.isValid()) layout.EnsureVisible(index.row());
  }

protected:
  void paintEvent(QPaintEvent* e) override {
    if (prePaint) prePaint();
    if (layout.Active()) PaintItems(e);
    else Base::paintEvent(e);
    if (postPaint) postPaint();
  }
  void PaintItems(QPaintEvent* e) {
    QPainter painter(this->viewport());
    QPoint scroll = layout.Scroll();
    auto [first, last] = layout.ItemsIn(e->rect().translated(scroll));
    for (int i = first; i < last; ++i) {
      QRect rc = layout.Bounds(i).translated(-scroll);
      if (!rc.intersects(e->rect())) continue;
      if (itemPrePaint && itemPrePaint(&painter, i)) continue;
      painter.save();
      painter.translate(-scroll);
      layout.PaintItem(&painter, i, itemLook ? itemLook(i, -1) : CAfxListCellLook{});
      painter.restore();
      if (itemPostPaint) itemPostPaint();
    }
    if (this->state() != QAbstractItemView::DragSelectingState || m_band.isNull()) return;
    QStyleOptionRubberBand band;
    band.initFrom(this);
    band.shape = QRubberBand::Rectangle;
    band.opaque = false;
    band.rect = m_band.translated(-scroll);
    this->style()->drawControl(QStyle::CE_RubberBand, &band, &painter, this);
  }
  // In the report view Left and Right scroll the columns.
  void keyPressEvent(QKeyEvent* e) override {
    AfxListKeyPress(this, e, layout.Active(), [this, e]() { Base::keyPressEvent(e); });
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    Base::mouseReleaseEvent(e);
    if (m_band.isNull()) return;
    m_band = QRect();
    this->viewport()->update();
  }
  QModelIndex moveCursor(QAbstractItemView::CursorAction action, Qt::KeyboardModifiers mods) override {
    if (!layout.Active()) return Base::moveCursor(action, mods);
    using S = CAfxListLayout;
    using A = QAbstractItemView;
    S::Step step = action == A::MoveLeft       ? S::kLeft
                   : action == A::MoveRight    ? S::kRight
                   : action == A::MoveUp       ? S::kUp
                   : action == A::MoveDown     ? S::kDown
                   : action == A::MovePageUp   ? S::kPageUp
                   : action == A::MovePageDown ? S::kPageDown
                   : action == A::MoveHome     ? S::kHome
                   : action == A::MoveEnd      ? S::kEnd
                   : action == A::MoveNext     ? S::kNext
                                               : S::kPrevious;
    int i = layout.Move(this->currentIndex().isValid() ? this->currentIndex().row() : -1, step);
    return i < 0 ? QModelIndex() : this->model()->index(i, 0);
  }
  int horizontalOffset() const override { return layout.Active() ? this->horizontalScrollBar()->value() : Base::horizontalOffset(); }
  int verticalOffset() const override { return layout.Active() ? this->verticalScrollBar()->value() : Base::verticalOffset(); }
  // A click with Shift (or arrows) picks the items between two, by index; a
  // drag over empty space picks the items its rectangle meets.
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override {
    if (!layout.Active()) return Base::setSelection(rect, flags);
    QPoint scroll = layout.Scroll();
    int cols = std::max(this->model()->columnCount(), 1);
    QItemSelection sel;
    auto add = [&](int from, int to) { sel.select(this->model()->index(from, 0), this->model()->index(to, cols - 1)); };
    if (this->state() == QAbstractItemView::DragSelectingState) {
      QRect area = rect.normalized().translated(scroll);
      m_band = area;
      this->viewport()->update();
      auto [first, last] = layout.ItemsIn(area);
      for (int i = first; i < last; ++i)
        if (layout.Bounds(i).intersects(area)) add(i, i);
    } else {
      int a = layout.ItemAt(rect.topLeft() + scroll), b = layout.ItemAt(rect.bottomRight() + scroll);
      if (a < 0) a = b;
      if (b < 0) b = a;
      if (a >= 0) add(std::min(a, b), std::max(a, b));
    }
    this->selectionModel()->select(sel, flags | QItemSelectionModel::Rows);
  }
  QRegion visualRegionForSelection(const QItemSelection& sel) const override {
    return layout.Active() ? QRegion(this->viewport()->rect()) : Base::visualRegionForSelection(sel);
  }
  void scrollContentsBy(int dx, int dy) override {
    if (layout.Active()) this->viewport()->update();
    else Base::scrollContentsBy(dx, dy);
  }
  void updateGeometries() override {
    Base::updateGeometries();
    if (layout.Active()) layout.UpdateScrollBars();
  }
  void dataChanged(const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) override {
    Base::dataChanged(from, to, roles);
    // Only texts size the cells; the view's own bookkeeping roles do not.
    if (!layout.Active() || (!roles.isEmpty() && !roles.contains(Qt::DisplayRole))) return;
    layout.Invalidate();
    this->scheduleDelayedItemsLayout();
    this->viewport()->update();
  }
  void rowsInserted(const QModelIndex& parent, int from, int to) override {
    layout.Invalidate();
    Base::rowsInserted(parent, from, to);
  }
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::FontChange) layout.Invalidate();
    Base::changeEvent(e);
  }
  // The other views edit nothing through Qt (labels have their own edit);
  // Space ticks a check box, as in the report view.
  bool edit(const QModelIndex& index, QAbstractItemView::EditTrigger trigger, QEvent* e) override {
    if (!layout.Active()) return Base::edit(index, trigger, e);
    if (!e || e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Space) return false;
    if (!index.isValid() || !(index.flags() & Qt::ItemIsUserCheckable)) return false;
    bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return this->model()->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  }

private:
  QRect m_band;  // the rectangle being dragged out to select, in content coordinates
};
