// The list view's icon, small-icon and list views: cells, item parts, keys
// and painting.
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "ui/ImageList.h"
#include "ui/ImageListData.h"
#include "ui/ListLayout.h"

namespace {
// No image list, or a failed query, gives a zero size, so the layout keeps no room for the image.
QSize ImageSize(HIMAGELIST il) {
  int cx = 0, cy = 0;
  return il && ImageList_GetIconSize(il, &cx, &cy) ? QSize(cx, cy) : QSize(0, 0);
}
const int kMinIconCell = 76;  // the narrowest large-icon cell, for the labels
const int kMaxLabelChars = 24;  // the widest label a small-icon or list cell grows to, in average characters

// Large-icon labels wrap between words, and inside a word too long for the
// cell, as the platform breaks them.
QTextOption LabelWrap(Qt::Alignment align) {
  QTextOption o(align);
  o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  return o;
}
// Lays the text out at the given width and returns the widest line by the sum of the line heights,
// rounded up so that no fraction of a pixel is lost.
QSize WrappedSize(const QFont& font, int width, const QString& text) {
  QTextLayout layout(text, font);
  layout.setTextOption(LabelWrap(Qt::AlignHCenter));
  layout.beginLayout();
  qreal w = 0, h = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    w = std::max(w, line.naturalTextWidth());
    h += line.height();
  }
  layout.endLayout();
  return QSize(int(std::ceil(w)), int(std::ceil(h)));
}
}  // namespace

bool CAfxListLayout::SetStyle(DWORD style) {
  // Indexed by the style's type bits, so the order must follow LVS_ICON 0, LVS_REPORT 1,
  // LVS_SMALLICON 2 and LVS_LIST 3.
  static const View views[] = {kIcon, kReport, kSmallIcon, kList};
  View mode = views[style & LVS_TYPEMASK];
  bool alignLeft = (style & LVS_ALIGNLEFT) && (mode == kIcon || mode == kSmallIcon);
  bool noWrap = style & LVS_NOLABELWRAP;
  // Wrapping changes no cell size, since a large-icon cell has room for two lines either way; a
  // repaint is enough and the result does not report it.
  if (noWrap != m_noWrap && m_view) m_view->viewport()->update();
  m_noWrap = noWrap;
  if (mode == m_mode && alignLeft == m_alignLeft) return false;
  m_mode = mode;
  m_alignLeft = alignLeft;
  m_dirty = true;
  return true;
}

int CAfxListLayout::Count() const { return m_view && m_view->model() ? m_view->model()->rowCount() : 0; }

QSize CAfxListLayout::IconSize() const {
  if (m_mode == kIcon) return normal ? ImageSize(normal) : QSize(32, 32);
  return ImageSize(small);
}
QSize CAfxListLayout::StateSize() const {
  if (stateImages) return ImageSize(stateImages);
  return checks ? QSize(16, 16) : QSize(0, 0);
}

// Measured once and kept until Invalidate. Whatever changes an image list, the font, the texts or
// the column width has to invalidate, or the old grid stays.
QSize CAfxListLayout::CellSize() const {
  if (!m_dirty) return m_cell;
  m_dirty = false;
  QFontMetrics fm = m_view->fontMetrics();
  QSize icon = IconSize(), st = StateSize();
  if (m_mode == kIcon) {
    // The state image counts twice so that the icon can stay centred with the image on its left. A
    // 32 pixel icon, no state image and a font height of 15 give max(44, 76) = 76 by 2 + 32 + 4 +
    // 30 + 6 = 74.
    m_cell = QSize(std::max(icon.width() + 2 * st.width() + 12, kMinIconCell), 2 + icon.height() + 4 + 2 * fm.height() + 6);
    return m_cell;
  }
  int h = std::max({fm.height() + 2, icon.height() + 1, st.height() + 1});
  // Cells fit the widest label up to a limit; longer ones are cut short.
  int label = widestLabel ? std::min(widestLabel(fm), fm.averageCharWidth() * kMaxLabelChars) : fm.averageCharWidth() * 16;
  int w = st.width() + icon.width() + label + 12;
  if (m_mode == kList && listColumnWidth > 0) w = listColumnWidth;
  // The least width of 16 also keeps the divisions by the cell width in PerLine, ItemAt and
  // ItemsIn from dividing by zero.
  m_cell = QSize(std::max(w, 16), h);
  return m_cell;
}

// How many whole cells fit along one line, at least one even in a tiny viewport, as other methods
// divide by it. A width of 300 with cells of 76 gives 3.
int CAfxListLayout::PerLine() const {
  QSize cell = CellSize(), vp = m_view->viewport()->size();
  return Columns() ? std::max(1, vp.height() / cell.height()) : std::max(1, vp.width() / cell.width());
}

QRect CAfxListLayout::Cell(int i) const {
  QSize c = CellSize();
  int per = PerLine(), line = i / per, pos = i % per;
  return Columns() ? QRect(line * c.width(), pos * c.height(), c.width(), c.height())
                   : QRect(pos * c.width(), line * c.height(), c.width(), c.height());
}

QRect CAfxListLayout::IconRect(int i) const {
  QRect c = Cell(i);
  QSize icon = IconSize(), st = StateSize();
  if (m_mode == kIcon) return QRect(c.left() + (c.width() - icon.width()) / 2, c.top() + 2, icon.width(), icon.height());
  return QRect(c.left() + 2 + st.width(), c.top() + (c.height() - icon.height()) / 2, icon.width(), icon.height());
}

QRect CAfxListLayout::StateRect(int i) const {
  QSize st = StateSize();
  if (st.isEmpty()) return QRect();
  QRect icon = IconRect(i);
  // Left of the icon: at its foot in the large-icon view.
  if (m_mode == kIcon) return QRect(icon.left() - st.width(), icon.bottom() + 1 - st.height(), st.width(), st.height());
  return QRect(icon.left() - st.width(), Cell(i).top() + (Cell(i).height() - st.height()) / 2, st.width(), st.height());
}

QRect CAfxListLayout::LabelRect(int i) const {
  QRect c = Cell(i), icon = IconRect(i);
  QFontMetrics fm = m_view->fontMetrics();
  QString t = text ? text(i) : QString();
  if (m_mode == kIcon) {
    // Under the icon, centred: wrapped to at most two lines, or one.
    int room = c.width() - 8;
    QSize b = m_noWrap ? QSize(fm.horizontalAdvance(t), fm.height()) : WrappedSize(m_view->font(), room, t);
    // Text taller than two lines is held to two: at a font height of 15, three lines of 45 become
    // 30 + 2. The 4 pixels of width are the side margins PaintItem takes off again.
    int w = std::min(b.width(), room) + 4, h = std::clamp(b.height(), fm.height(), 2 * fm.height()) + 2;
    return QRect(c.left() + (c.width() - w) / 2, icon.bottom() + 3, w, h);
  }
  int left = icon.right() + 3;
  int w = std::min(fm.horizontalAdvance(t) + 6, c.right() - 1 - left);
  // A narrow listColumnWidth can leave no room or less than none; 4 pixels keep the label a valid
  // rectangle.
  return QRect(left, c.top(), std::max(w, 4), c.height());
}

// united() ignores null rectangles, so a missing state image or icon does not stretch the result.
QRect CAfxListLayout::Bounds(int i) const { return StateRect(i).united(IconRect(i)).united(LabelRect(i)); }

int CAfxListLayout::ItemAt(QPoint p) const {
  // Division rounds toward zero, so a point just left of or above the content would otherwise fall
  // into the first cell.
  if (p.x() < 0 || p.y() < 0) return -1;
  QSize c = CellSize();
  int per = PerLine();
  int along = Columns() ? p.y() / c.height() : p.x() / c.width();
  int across = Columns() ? p.x() / c.width() : p.y() / c.height();
  // The strip after the last whole cell belongs to no item. With 3 cells of 76 per line, x = 290
  // gives 3, which would otherwise name the first item of the next line.
  if (along >= per) return -1;
  int i = across * per + along;
  // The cell only finds the candidate; its empty margins count as no item.
  return i < Count() && Bounds(i).contains(p) ? i : -1;
}

QPoint CAfxListLayout::Scroll() const { return QPoint(m_view->horizontalScrollBar()->value(), m_view->verticalScrollBar()->value()); }

QSize CAfxListLayout::ContentSize() const {
  // Rounds up, so a part-filled last line counts: 7 items at 3 per line make (7 + 2) / 3 = 3
  // lines.
  int n = Count(), per = PerLine(), lines = (n + per - 1) / per, across = std::min(n, per);
  QSize c = CellSize();
  return Columns() ? QSize(lines * c.width(), across * c.height()) : QSize(across * c.width(), lines * c.height());
}

std::pair<int, int> CAfxListLayout::ItemsIn(const QRect& r) const {
  QSize c = CellSize();
  int per = PerLine();
  int from = Columns() ? r.left() / c.width() : r.top() / c.height();
  int to = Columns() ? r.right() / c.width() : r.bottom() / c.height();
  int n = Count();
  int first = std::clamp(std::max(from, 0) * per, 0, n);
  // The end never falls below the start, so a rectangle outside the content gives an empty range.
  int last = std::clamp((std::max(to, -1) + 1) * per, first, n);
  return {first, last};
}

void CAfxListLayout::UpdateScrollBars() {
  QSize vp = m_view->viewport()->size(), content = ContentSize(), c = CellSize();
  QScrollBar* hb = m_view->horizontalScrollBar();
  QScrollBar* vb = m_view->verticalScrollBar();
  hb->setRange(0, std::max(0, content.width() - vp.width()));
  hb->setPageStep(std::max(vp.width(), 1));
  hb->setSingleStep(Columns() ? c.width() : 16);
  vb->setRange(0, std::max(0, content.height() - vp.height()));
  vb->setPageStep(std::max(vp.height(), 1));
  vb->setSingleStep(Columns() ? 16 : c.height());
}

void CAfxListLayout::EnsureVisible(int i) {
  if (i < 0 || i >= Count()) return;
  // The ranges must be current first, because a scroll bar cuts setValue to its range.
  UpdateScrollBars();
  QRect r = Cell(i);
  QSize vp = m_view->viewport()->size();
  QScrollBar* hb = m_view->horizontalScrollBar();
  QScrollBar* vb = m_view->verticalScrollBar();
  // Scrolls by the least amount that shows the cell. When the cell is wider than the viewport,
  // std::min picks its left edge; the vertical pair favours the top in the same way.
  if (r.left() < hb->value()) hb->setValue(r.left());
  else if (r.right() >= hb->value() + vp.width()) hb->setValue(std::min(r.right() + 1 - vp.width(), r.left()));
  if (r.top() < vb->value()) vb->setValue(r.top());
  else if (r.bottom() >= vb->value() + vp.height()) vb->setValue(std::min(r.bottom() + 1 - vp.height(), r.top()));
}

int CAfxListLayout::Move(int cur, Step step) const {
  int n = Count();
  if (n == 0) return -1;
  // With no valid current item, any step starts at the first one.
  if (cur < 0 || cur >= n) return 0;
  int per = PerLine();
  QSize c = CellSize(), vp = m_view->viewport()->size();
  // Along a line (a row, or a column of the list view), and across lines.
  bool cols = Columns();
  // Stays within the line: with 3 per line, a step right from item 2 does not wrap to item 3.
  auto along = [&](int d) { int p = cur % per + d; return p >= 0 && p < per && cur + d < n ? cur + d : cur; };
  auto across = [&](int d) {
    int to = cur + d * per;
    if (to < 0) return cur;
    if (to < n) return to;
    return d > 0 && cur / per < (n - 1) / per ? n - 1 : cur;  // onto the shorter last line
  };
  // At least one line, so the page keys still move when the viewport is smaller than a cell.
  int page = std::max(1, cols ? vp.width() / c.width() : vp.height() / c.height());
  switch (step) {
    case kLeft: return cols ? across(-1) : along(-1);
    case kRight: return cols ? across(1) : along(1);
    case kUp: return cols ? along(-1) : across(-1);
    case kDown: return cols ? along(1) : across(1);
    // Stops on the first line at the same position, rather than at item 0.
    case kPageUp: return std::max(cur - page * per, cur % per);
    case kPageDown: return std::min(cur + page * per, n - 1);
    case kHome: return 0;
    case kEnd: return n - 1;
    case kNext: return std::min(cur + 1, n - 1);
    case kPrevious: return std::max(cur - 1, 0);
  }
  return cur;
}

// Draws in content coordinates, so the caller shifts the painter by the scroll position first. The
// label comes after the images, and the focus frame last, on top of the label's fill.
void CAfxListLayout::PaintItem(QPainter* p, int i, const CAfxListCellLook& look) const {
  UINT st = state ? state(i) : 0;
  bool selected = st & LVIS_SELECTED;
  QPalette pal = m_view->palette();
  QPalette::ColorGroup group = m_view->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
  QStyle* style = m_view->style();
  if (QRect sr = StateRect(i); !sr.isNull()) {
    // The state image number is one-based in bits 12 to 15, with 0 for none: 0x2000 gives index 1,
    // the second image or a ticked box, and 0 gives -1.
    int index = int((st & LVIS_STATEIMAGEMASK) >> 12) - 1;
    if (stateImages) {
      if (index >= 0) p->drawPixmap(sr.topLeft(), AfxImageListPixmap(stateImages, index));
    } else {
      QStyleOptionButton box;
      box.initFrom(m_view);
      box.rect = sr;
      box.state = QStyle::State_Enabled | (index == 1 ? QStyle::State_On : QStyle::State_Off);
      style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, m_view);
    }
  }
  HIMAGELIST il = m_mode == kIcon ? normal : small;
  int img = image ? image(i) : -1;
  if (il && img >= 0) p->drawPixmap(IconRect(i).topLeft(), AfxImageListPixmap(il, img));
  QRect label = LabelRect(i);
  // The selection fill wins over the parent's background colour, while its text colour below
  // applies in both cases.
  if (selected) p->fillRect(label, pal.brush(group, QPalette::Highlight));
  else if (look.bk != CLR_DEFAULT && look.bk != CLR_NONE) p->fillRect(label, AfxQColor(look.bk));
  QColor ink = look.text != CLR_DEFAULT ? AfxQColor(look.text) : pal.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
  QFont font = look.hasFont ? look.font : m_view->font();
  QString t = text ? text(i) : QString();
  // A label measured in the list's font; the parent's own font may take the
  // rest of the cell.
  QRect area = label;
  if (look.hasFont) {
    QRect c = Cell(i);
    area = m_mode == kIcon ? QRect(c.left() + 2, label.top(), c.width() - 4, c.bottom() + 1 - label.top())
                           : QRect(label.left(), c.top(), c.right() + 1 - label.left(), c.height());
  }
  // Keeps the clip, font and pen set for the text from reaching the focus frame.
  p->save();
  p->setClipRect(area);
  p->setFont(font);
  p->setPen(ink);
  QRect inner = area.adjusted(2, 1, -2, 0);
  Qt::Alignment align = m_mode == kIcon ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter;
  // Wraps by the same rule as WrappedSize, so lines break where LabelRect measured them in the
  // list's font; lines past the area are clipped. Only unwrapped text is shortened with an
  // ellipsis.
  if (m_mode == kIcon && !m_noWrap) p->drawText(QRectF(inner), t, LabelWrap(align));
  else if (QFontMetrics fm(font); fm.horizontalAdvance(t) <= inner.width()) p->drawText(inner, align, t);
  else p->drawText(inner, align, fm.elidedText(t, Qt::ElideRight, inner.width()));
  p->restore();
  if ((st & LVIS_FOCUSED) && m_view->hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(m_view);
    focus.rect = label;
    focus.backgroundColor = pal.color(group, selected ? QPalette::Highlight : QPalette::Base);
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, p, m_view);
  }
}

void CAfxListLayout::HitTest(LVHITTESTINFO& hit, QPoint offset) const {
  // From client to viewport by taking off the offset, then to content by adding the scroll
  // position.
  QPoint c = QPoint(hit.pt.x, hit.pt.y) - offset + Scroll();
  hit.iSubItem = 0;
  hit.iItem = ItemAt(c);
  if (hit.iItem < 0) {
    hit.flags = LVHT_NOWHERE;
    return;
  }
  int i = hit.iItem;
  // Bounds contains the point already, so what is on neither image, gaps between the parts
  // included, counts as the label.
  hit.flags = StateRect(i).contains(c) ? LVHT_ONITEMSTATEICON : IconRect(i).contains(c) ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
}

// Sets r only when it returns true; false leaves the message to the caller. The index read from
// wParam has a meaning only for the messages that carry an item there.
bool CAfxListLayout::DefProc(UINT msg, WPARAM wParam, LPARAM lParam, QPoint offset, LRESULT& r) {
  int i = int(wParam);
  bool valid = i >= 0 && i < Count();
  // The reverse of the shift in HitTest: content coordinates to client ones.
  QPoint toClient = offset - Scroll();
  auto out = [](const QRect& rc) { return RECT{rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()}; };
  QSize vp = m_view->viewport()->size(), cell = CellSize();
  switch (msg) {
    case LVM_GETITEMRECT:
    case LVM_GETSUBITEMRECT: {
      auto* rc = reinterpret_cast<RECT*>(lParam);
      // Sub-items show in the report view only.
      if (!rc || !valid || (msg == LVM_GETSUBITEMRECT && rc->top > 0)) {
        r = FALSE;
        return true;
      }
      // On entry the rectangle carries the question: left holds the LVIR_ code, and for a sub-item
      // request top holds the sub-item index. Both are read before the answer overwrites them.
      QRect part = rc->left == LVIR_ICON    ? IconRect(i)
                   : rc->left == LVIR_LABEL ? LabelRect(i)
                   : rc->left == LVIR_SELECTBOUNDS ? IconRect(i).united(LabelRect(i))
                                                   : Bounds(i);
      *rc = out(part.translated(toClient));
      r = TRUE;
      return true;
    }
    case LVM_GETITEMPOSITION: {
      auto* p = reinterpret_cast<POINT*>(lParam);
      if (p && valid) {
        QPoint at = Cell(i).topLeft() + toClient;
        *p = POINT{at.x(), at.y()};
      }
      r = p && valid;
      return true;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* hit = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (hit) HitTest(*hit, offset);
      r = hit ? hit->iItem : -1;
      return true;
    }
    case LVM_ENSUREVISIBLE:
      EnsureVisible(i);
      r = valid;
      return true;
    case LVM_ARRANGE:
      // Items keep their places in the grid; arranging lays it out anew.
      Invalidate();
      m_view->doItemsLayout();
      m_view->viewport()->update();
      r = TRUE;
      return true;
    // The first item of the line at the scroll position, even if that line shows only in part.
    case LVM_GETTOPINDEX: r = ItemsIn(QRect(Scroll(), vp)).first; return true;
    case LVM_GETCOUNTPERPAGE:
      // The icon views show all their items as one page.
      r = m_mode == kList ? PerLine() * std::max(1, vp.width() / cell.width()) : Count();
      return true;
    case LVM_SCROLL:
      // Both amounts are signed pixels relative to the present position, and the scroll bars stop
      // them at their ends.
      m_view->horizontalScrollBar()->setValue(m_view->horizontalScrollBar()->value() + int(wParam));
      m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value() + int(lParam));
      r = TRUE;
      return true;
    case LVM_GETORIGIN:
      if (auto* p = reinterpret_cast<POINT*>(lParam)) *p = POINT{Scroll().x(), Scroll().y()};
      r = TRUE;
      return true;
    case LVM_GETVIEWRECT:
      // Moves with scrolling: scrolled down by 50, the content's top lies 50 above the viewport's.
      if (auto* rc = reinterpret_cast<RECT*>(lParam)) *rc = out(QRect(QPoint(0, 0), ContentSize()).translated(toClient));
      r = TRUE;
      return true;
    case LVM_GETCOLUMNWIDTH:
      if (m_mode != kList) return false;
      r = cell.width();
      return true;
    case LVM_SETCOLUMNWIDTH: {
      if (m_mode != kList) return false;
      // The list view's one width for all its columns.
      int cx = short(LOWORD(lParam));
      listColumnWidth = std::max(cx, 0);
      // The cached cell must be dropped before the layout runs, or the scroll ranges would come
      // from the old width.
      Invalidate();
      m_view->doItemsLayout();
      m_view->viewport()->update();
      r = TRUE;
      return true;
    }
    default: return false;
  }
}
