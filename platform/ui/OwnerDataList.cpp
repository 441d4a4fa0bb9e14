// The list view with LVS_OWNERDATA: a model over the owner's item count.
#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

#include "ui/CtrlSupport.h"
#include "ui/ImageList.h"
#include "ui/ImageListData.h"
#include "ui/OwnerDataList.h"

namespace {
Qt::Alignment AlignOf(int fmt) {
  return Qt::Alignment(fmt == LVCFMT_RIGHT ? Qt::AlignRight : fmt == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
}
}  // namespace

bool CAfxOwnerDataModel::Ask(int row, int col, UINT mask, CString* text, int* image, UINT* state) const {
  CWndState* s = AfxStateOf(m_hwnd);
  if (!s || row < 0 || row >= m_rows) return false;
  char buf[1024] = "";
  NMLVDISPINFO di{};
  di.item.mask = mask;
  di.item.iItem = row;
  di.item.iSubItem = col;
  di.item.pszText = buf;
  di.item.cchTextMax = int(sizeof buf);
  di.item.stateMask = LVIS_STATEIMAGEMASK;
  AfxNotifyParent(*s, &di.hdr, LVN_GETDISPINFO);
  if (text) *text = di.item.pszText && di.item.pszText != LPSTR_TEXTCALLBACK ? CString(di.item.pszText) : CString();
  if (image) *image = di.item.iImage;
  if (state) *state = di.item.state & di.item.stateMask;
  return true;
}

QVariant CAfxOwnerDataModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  int row = index.row(), col = index.column();
  switch (role) {
    case Qt::DisplayRole: {
      CString t;
      return Ask(row, col, LVIF_TEXT, &t, nullptr, nullptr) ? AfxQString(t) : QString();
    }
    case Qt::DecorationRole: {
      int img = -1;
      if (col != 0 || !m_small || !Ask(row, 0, LVIF_IMAGE, nullptr, &img, nullptr) || img < 0) return QVariant();
      return AfxImageListPixmap(m_small, img);
    }
    case Qt::CheckStateRole: {
      UINT st = 0;
      if (col != 0 || !m_checks || !Ask(row, 0, LVIF_STATE, nullptr, nullptr, &st)) return QVariant();
      return ((st & LVIS_STATEIMAGEMASK) >> 12) == 2 ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole: return col < int(m_fmt.size()) ? QVariant(int(AlignOf(m_fmt[size_t(col)]))) : QVariant();
    default: return QVariant();
  }
}

QVariant CAfxOwnerDataModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || section < 0 || section >= int(m_headers.size())) return QVariant();
  if (role == Qt::DisplayRole) return m_headers[size_t(section)];
  if (role == Qt::TextAlignmentRole) return int(AlignOf(m_fmt[size_t(section)]));
  return QVariant();
}

void CAfxOwnerDataModel::SetCount(int n) {
  n = std::max(n, 0);
  if (n > m_rows) {
    beginInsertRows(QModelIndex(), m_rows, n - 1);
    m_rows = n;
    endInsertRows();
  } else if (n < m_rows) {
    beginRemoveRows(QModelIndex(), n, m_rows - 1);
    m_rows = n;
    endRemoveRows();
  }
}
void CAfxOwnerDataModel::InsertColumn(int at, const QString& text, int fmt) {
  beginInsertColumns(QModelIndex(), at, at);
  m_headers.insert(m_headers.begin() + at, text);
  m_fmt.insert(m_fmt.begin() + at, fmt);
  endInsertColumns();
}
void CAfxOwnerDataModel::RemoveColumn(int at) {
  beginRemoveColumns(QModelIndex(), at, at);
  m_headers.erase(m_headers.begin() + at);
  m_fmt.erase(m_fmt.begin() + at);
  endRemoveColumns();
}
void CAfxOwnerDataModel::SetHeader(int col, const QString& text, int fmt) {
  m_headers[size_t(col)] = text;
  m_fmt[size_t(col)] = fmt;
  emit headerDataChanged(Qt::Horizontal, col, col);
}

void CAfxOwnerDataView::paintEvent(QPaintEvent* e) {
  // Tell the owner which rows are about to be asked for.
  int n = model() ? model()->rowCount() : 0;
  if (n > 0) {
    int from = 0, to = n - 1;
    if (layout.Active()) {
      auto [first, last] = layout.ItemsIn(viewport()->rect().translated(layout.Scroll()));
      from = first;
      to = std::max(last - 1, first);
    } else {
      QModelIndex top = indexAt(QPoint(0, 0));
      QModelIndex bottom = indexAt(QPoint(0, viewport()->height() - 1));
      from = top.isValid() ? top.row() : 0;
      to = bottom.isValid() ? bottom.row() : n - 1;
    }
    if (from != m_hintFrom || to != m_hintTo) {
      m_hintFrom = from;
      m_hintTo = to;
      if (CWndState* s = AfxStateOfWidget(this)) {
        NMLVCACHEHINT hint{};
        hint.iFrom = from;
        hint.iTo = to;
        AfxNotifyParent(*s, &hint.hdr, LVN_ODCACHEHINT);
      }
    }
  }
  CAfxListViewT<QTreeView>::paintEvent(e);
}

void CAfxOwnerDataView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (itemPrePaint && itemPrePaint(painter, index.row())) return;
  QTreeView::drawRow(painter, option, index);
  if (itemPostPaint) itemPostPaint();
}

namespace {
class COwnerDataDelegate : public QStyledItemDelegate {
public:
  COwnerDataDelegate(CAfxOwnerDataView* view) : QStyledItemDelegate(view), m_view(view) {}
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (m_view->itemLook) m_view->itemLook(index.row(), index.column()).ApplyTo(option);
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    if (m_view->cellPostPaint) m_view->cellPostPaint(index.row(), index.column());
  }
  CAfxOwnerDataView* m_view;
};
}  // namespace

void CAfxOwnerDataList::Init(CWndState& s, CAfxOwnerDataView* v) {
  HWND h = s.hwnd;
  m_view = v;
  m_model = new CAfxOwnerDataModel(h);
  m_model->setParent(v);
  v->setModel(m_model);
  v->setItemDelegate(new COwnerDataDelegate(v));
  v->prePaint = [this, h]() { m_draw.PrePaint(h, m_view->viewport(), -ViewOffset(), CLR_DEFAULT, CLR_DEFAULT); };
  v->postPaint = [this, h]() { m_draw.PostPaint(h, m_view->viewport(), -ViewOffset()); };
  v->itemPrePaint = [this, h](QPainter* p, int row) { return m_draw.WantsItems() && m_draw.ItemPrePaint(h, p, -ViewOffset(), row, ItemBounds(row), State(row), 0); };
  v->itemLook = [this, h](int row, int col) { return m_draw.Look(h, row, col, col < 0 ? ItemBounds(row) : CellRect(row, col)); };
  v->cellPostPaint = [this, h](int row, int col) { m_draw.CellPostPaint(h, row, col); };
  v->itemPostPaint = [this, h]() { m_draw.ItemPostPaint(h); };
  // The other views ask the owner for the shown items only; their cells
  // have a fixed width, as the widest of all labels would mean asking for all.
  CAfxListLayout& lay = v->layout;
  lay.text = [this](int row) {
    CString t;
    m_model->Ask(row, 0, LVIF_TEXT, &t, nullptr, nullptr);
    return AfxQString(t);
  };
  lay.image = [this](int row) {
    int img = -1;
    return m_model->Ask(row, 0, LVIF_IMAGE, nullptr, &img, nullptr) ? img : -1;
  };
  lay.state = [this](int row) {
    UINT st = 0;
    if (m_model->m_checks) m_model->Ask(row, 0, LVIF_STATE, nullptr, nullptr, &st);
    return State(row) | st;
  };
  v->setRootIsDecorated(false);
  v->setUniformRowHeights(true);
  v->setAllColumnsShowFocus(true);
  v->setItemsExpandable(false);
  v->setFocusPolicy(Qt::StrongFocus);
  v->setSelectionBehavior(QAbstractItemView::SelectRows);
  v->header()->setStretchLastSection(false);
  v->header()->setSectionsMovable(false);
  QObject::connect(v->selectionModel(), &QItemSelectionModel::selectionChanged, v,
                   [this, h](const QItemSelection& on, const QItemSelection& off) { Selection(h, on, off); });
  QObject::connect(v->selectionModel(), &QItemSelectionModel::currentChanged, v, [this, h](const QModelIndex& now, const QModelIndex& old) {
    for (auto [row, gained] : {std::pair{old.row(), false}, std::pair{now.row(), true}}) {
      CWndState* st = AfxStateOf(h);
      if (!st || row < 0) continue;
      NMLISTVIEW nm{};
      nm.iItem = row;
      nm.uChanged = LVIF_STATE;
      UINT sel = m_view->selectionModel()->isRowSelected(row, QModelIndex()) ? LVIS_SELECTED : 0;
      nm.uOldState = sel | (gained ? 0 : LVIS_FOCUSED);
      nm.uNewState = sel | (gained ? LVIS_FOCUSED : 0);
      AfxNotifyParent(*st, &nm.hdr, LVN_ITEMCHANGED);
    }
  });
  QObject::connect(v->header(), &QHeaderView::sectionClicked, v, [h, hv = v->header()](int col) {
    CWndState* st = AfxStateOf(h);
    // With a header window, the column click follows its HDN_ITEMCLICK.
    if (!st || (st->style & LVS_NOSORTHEADER) || hv->property("afxHeaderWindow").toBool()) return;
    NMLISTVIEW nm{};
    nm.iItem = -1;
    nm.iSubItem = col;
    AfxNotifyParent(*st, &nm.hdr, LVN_COLUMNCLICK);
  });
}

void CAfxOwnerDataList::Detach() {
  if (m_view) m_view->DropHooks();
  m_label.End(false);
}

void CAfxOwnerDataList::StyleChanged(CWndState& s) {
  m_view->setSelectionMode((s.style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
  bool viewChanged = m_view->layout.SetStyle(s.style);
  m_view->setHeaderHidden((s.style & LVS_NOCOLUMNHEADER) || m_view->layout.Active());
  m_view->header()->setSectionsClickable(!(s.style & LVS_NOSORTHEADER));
  m_view->setFrameShape((s.style & WS_BORDER) || (s.exStyle & WS_EX_CLIENTEDGE) ? QFrame::StyledPanel : QFrame::NoFrame);
  if (viewChanged) {
    m_label.End(true);
    m_view->ViewChanged();
  }
}

// One row changing is LVN_ITEMCHANGED; a run of rows is LVN_ODSTATECHANGED.
void CAfxOwnerDataList::Selection(HWND h, const QItemSelection& on, const QItemSelection& off) {
  for (auto [sel, selected] : {std::pair{&off, false}, std::pair{&on, true}}) {
    for (const QItemSelectionRange& range : *sel) {
      CWndState* st = AfxStateOf(h);
      if (!st) return;
      UINT focus = 0;
      if (range.height() == 1) {
        NMLISTVIEW nm{};
        nm.iItem = range.top();
        nm.uChanged = LVIF_STATE;
        focus = m_view->currentIndex().row() == range.top() ? LVIS_FOCUSED : 0;
        nm.uOldState = (selected ? 0 : LVIS_SELECTED) | focus;
        nm.uNewState = (selected ? LVIS_SELECTED : 0) | focus;
        AfxNotifyParent(*st, &nm.hdr, LVN_ITEMCHANGED);
      } else {
        NMLVODSTATECHANGE od{};
        od.iFrom = range.top();
        od.iTo = range.bottom();
        od.uOldState = selected ? 0 : LVIS_SELECTED;
        od.uNewState = selected ? LVIS_SELECTED : 0;
        AfxNotifyParent(*st, &od.hdr, LVN_ODSTATECHANGED);
      }
      if (selected) m_mark = range.top();
    }
  }
}

UINT CAfxOwnerDataList::State(int row) const {
  UINT st = 0;
  if (m_view->selectionModel()->isRowSelected(row, QModelIndex())) st |= LVIS_SELECTED;
  if (m_view->currentIndex().isValid() && m_view->currentIndex().row() == row) st |= LVIS_FOCUSED;
  return st;
}

void CAfxOwnerDataList::SetState(HWND, int row, UINT state, UINT mask) {
  QItemSelectionModel* sm = m_view->selectionModel();
  int n = m_model->m_rows, cols = std::max(m_model->columnCount(QModelIndex()), 1);
  if (n == 0) return;
  int from = row < 0 ? 0 : row, to = row < 0 ? n - 1 : row;
  if (mask & LVIS_SELECTED) {
    QItemSelection range(m_model->index(from, 0), m_model->index(to, cols - 1));
    sm->select(range, (state & LVIS_SELECTED ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
  }
  if ((mask & LVIS_FOCUSED) && row >= 0) {
    if (state & LVIS_FOCUSED) sm->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::NoUpdate);
    else if (sm->currentIndex().row() == row) sm->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  }
}

QPoint CAfxOwnerDataList::ViewOffset() const { return m_view->viewport()->geometry().topLeft() - m_view->contentsRect().topLeft(); }

QRect CAfxOwnerDataList::RowRect(int row) const {
  if (row < 0 || row >= m_model->m_rows) return QRect();
  QRect vr = m_view->visualRect(m_model->index(row, 0));
  int total = 0;
  for (int c = 0; c < m_model->columnCount(QModelIndex()); ++c) total += m_view->columnWidth(c);
  return QRect(-m_view->horizontalScrollBar()->value(), vr.top(), total, vr.height()).translated(ViewOffset());
}

QRect CAfxOwnerDataList::CellRect(int row, int col) const {
  QRect rc = RowRect(row);
  return QRect(m_view->header()->sectionViewportPosition(col) + ViewOffset().x(), rc.top(), m_view->columnWidth(col), rc.height());
}

QRect CAfxOwnerDataList::FromLayout(const QRect& content) const { return content.translated(ViewOffset() - m_view->layout.Scroll()); }

QRect CAfxOwnerDataList::ItemBounds(int row) const {
  return m_view->layout.Active() ? FromLayout(m_view->layout.Bounds(row)) : RowRect(row);
}

void CAfxOwnerDataList::HitTest(LVHITTESTINFO& hit, bool sub) const {
  QPoint vp = QPoint(hit.pt.x, hit.pt.y) - ViewOffset();
  hit.iItem = -1;
  hit.iSubItem = 0;
  hit.flags = LVHT_NOWHERE;
  if (m_view->layout.Active()) return m_view->layout.HitTest(hit, ViewOffset());
  if (vp.y() < 0) { hit.flags = LVHT_ABOVE; return; }
  QModelIndex at = m_view->indexAt(QPoint(std::max(vp.x(), 0), vp.y()));
  if (!at.isValid()) {
    if (vp.y() > m_view->viewport()->height()) hit.flags = LVHT_BELOW;
    return;
  }
  hit.iItem = at.row();
  hit.flags = LVHT_ONITEMLABEL;
  if (sub) hit.iSubItem = std::max(m_view->header()->logicalIndexAt(vp.x()), 0);
}

void CAfxOwnerDataList::ItemActivate(CWndState& s, UINT code, LPARAM lParam) {
  LVHITTESTINFO hit{POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0, -1, 0};
  HitTest(hit, true);
  NMITEMACTIVATE nm{};
  nm.iItem = hit.iItem;
  nm.iSubItem = hit.iSubItem;
  nm.ptAction = hit.pt;
  AfxNotifyParent(s, &nm.hdr, code);
}

// The owner keeps the texts: LVN_ENDLABELEDIT tells it the new one and the
// row is shown again with whatever it then answers.
HWND CAfxOwnerDataList::EditLabel(HWND h, int row) {
  m_label.End(false);
  CWndState* s = AfxStateOf(h);
  CString text;
  if (!s || !m_model->Ask(row, 0, LVIF_TEXT, &text, nullptr, nullptr)) return nullptr;
  m_view->scrollTo(m_model->index(row, 0));
  NMLVDISPINFO di{};
  di.item.mask = LVIF_TEXT;
  di.item.iItem = row;
  di.item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(text));
  di.item.cchTextMax = text.GetLength() + 1;
  if (AfxNotifyParent(*s, &di.hdr, LVN_BEGINLABELEDIT) != 0 || !AfxStateOf(h) || row >= m_model->m_rows) return nullptr;
  QRect rc = RowRect(row);
  rc.setWidth(std::max(m_view->columnWidth(0), 40));
  rc.setHeight(rc.height() + 2);
  if (m_view->layout.Active()) {
    rc = FromLayout(m_view->layout.LabelRect(row));
    rc.setWidth(std::max(rc.width(), 40));
  }
  return m_label.Begin(h, rc, text, [this, h, row](const char* t) {
    CWndState* st = AfxStateOf(h);
    if (!st) return;
    NMLVDISPINFO end{};
    end.item.mask = LVIF_TEXT;
    end.item.iItem = row;
    end.item.pszText = const_cast<LPSTR>(t);
    end.item.cchTextMax = t ? int(strlen(t)) + 1 : 0;
    AfxNotifyParent(*st, &end.hdr, LVN_ENDLABELEDIT);
    if (AfxStateOf(h)) m_view->viewport()->update();
  });
}

BOOL CAfxOwnerDataList::DefProc(CWndState& s, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& r) {
  HWND h = s.hwnd;
  QTreeView* v = m_view;
  int i = int(wParam);
  int cols = m_model->columnCount(QModelIndex());
  if (m_view->layout.Active() && m_view->layout.DefProc(msg, wParam, lParam, ViewOffset(), r)) return TRUE;
  switch (msg) {
    case LVM_SETITEMCOUNT: {
      if (cols == 0) {
        m_model->InsertColumn(0, QString(), LVCFMT_LEFT);
        m_implicitColumn = true;
      }
      int top = v->indexAt(QPoint(0, 0)).row();
      m_model->SetCount(i);
      if (!(DWORD(lParam) & LVSICF_NOSCROLL) && top >= 0 && top < i) v->scrollTo(m_model->index(top, 0), QAbstractItemView::PositionAtTop);
      if (!(DWORD(lParam) & LVSICF_NOINVALIDATEALL)) v->viewport()->update();
      if (m_mark >= i) m_mark = -1;
      r = TRUE;
      return TRUE;
    }
    case LVM_GETITEMCOUNT: r = m_model->m_rows; return TRUE;
    case LVM_DELETEALLITEMS: {
      NMLISTVIEW nm{};
      nm.iItem = -1;
      AfxNotifyParent(s, &nm.hdr, LVN_DELETEALLITEMS);
      if (AfxStateOf(h)) m_model->SetCount(0);
      m_mark = -1;
      r = TRUE;
      return TRUE;
    }
    case LVM_INSERTITEM: case LVM_DELETEITEM: case LVM_SETITEM: case LVM_SETITEMTEXT: case LVM_SORTITEMS: case LVM_SORTITEMSEX:
      r = msg == LVM_INSERTITEM ? -1 : FALSE;  // the owner keeps the items
      return TRUE;
    case LVM_INSERTCOLUMN: {
      auto* c = reinterpret_cast<const LVCOLUMN*>(lParam);
      if (!c) { r = -1; return TRUE; }
      // The column made for a list that had none gives way to the first real one.
      if (m_implicitColumn && cols == 1) {
        m_model->RemoveColumn(0);
        cols = 0;
      }
      m_implicitColumn = false;
      int at = std::clamp(i, 0, cols);
      int fmt = (c->mask & LVCF_FMT) && at != 0 ? (c->fmt & LVCFMT_JUSTIFYMASK) : LVCFMT_LEFT;
      m_model->InsertColumn(at, (c->mask & LVCF_TEXT) && c->pszText ? AfxQString(c->pszText) : QString(), fmt);
      v->setColumnWidth(at, (c->mask & LVCF_WIDTH) ? std::max(c->cx, 0) : 50);
      r = at;
      return TRUE;
    }
    case LVM_DELETECOLUMN:
      if (i < 0 || i >= cols) { r = FALSE; return TRUE; }
      m_model->RemoveColumn(i);
      r = TRUE;
      return TRUE;
    case LVM_GETCOLUMN:
    case LVM_SETCOLUMN: {
      auto* c = reinterpret_cast<LVCOLUMN*>(lParam);
      if (!c || i < 0 || i >= cols) { r = FALSE; return TRUE; }
      if (msg == LVM_GETCOLUMN) {
        if (c->mask & LVCF_FMT) c->fmt = m_model->m_fmt[size_t(i)];
        if (c->mask & LVCF_WIDTH) c->cx = v->columnWidth(i);
        if ((c->mask & LVCF_TEXT) && c->pszText) AfxCopyText(AfxCString(m_model->m_headers[size_t(i)]), c->pszText, c->cchTextMax);
        if (c->mask & LVCF_SUBITEM) c->iSubItem = i;
        if (c->mask & LVCF_ORDER) c->iOrder = v->header()->visualIndex(i);
      } else {
        QString text = (c->mask & LVCF_TEXT) && c->pszText ? AfxQString(c->pszText) : m_model->m_headers[size_t(i)];
        int fmt = (c->mask & LVCF_FMT) && i != 0 ? (c->fmt & LVCFMT_JUSTIFYMASK) : m_model->m_fmt[size_t(i)];
        m_model->SetHeader(i, text, fmt);
        if (c->mask & LVCF_WIDTH) v->setColumnWidth(i, std::max(c->cx, 0));
      }
      r = TRUE;
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: r = i >= 0 && i < cols ? v->columnWidth(i) : 0; return TRUE;
    case LVM_SETCOLUMNWIDTH:
      if (i < 0 || i >= cols) { r = FALSE; return TRUE; }
      v->setColumnWidth(i, std::max(int(short(LOWORD(lParam))), 0));
      r = TRUE;
      return TRUE;
    case LVM_GETITEM: {
      auto* li = reinterpret_cast<LVITEM*>(lParam);
      if (!li || li->iItem < 0 || li->iItem >= m_model->m_rows) { r = FALSE; return TRUE; }
      CString t;
      int img = 0;
      UINT st = 0;
      UINT ask = li->mask & (LVIF_TEXT | LVIF_IMAGE | (li->stateMask & LVIS_STATEIMAGEMASK ? LVIF_STATE : 0));
      if (ask) m_model->Ask(li->iItem, li->iSubItem, ask, &t, &img, &st);
      if ((li->mask & LVIF_TEXT) && li->pszText) AfxCopyText(t, li->pszText, li->cchTextMax);
      if (li->mask & LVIF_IMAGE) li->iImage = img;
      if (li->mask & LVIF_STATE) li->state = ((State(li->iItem) | st) & li->stateMask);
      if (li->mask & LVIF_PARAM) li->lParam = 0;
      r = TRUE;
      return TRUE;
    }
    case LVM_GETITEMTEXT: {
      auto* li = reinterpret_cast<LVITEM*>(lParam);
      CString t;
      if (!li || !m_model->Ask(i, li->iSubItem, LVIF_TEXT, &t, nullptr, nullptr)) { r = 0; return TRUE; }
      r = AfxCopyText(t, li->pszText, li->cchTextMax);
      return TRUE;
    }
    case LVM_GETITEMSTATE: {
      UINT st = 0;
      if (UINT(lParam) & LVIS_STATEIMAGEMASK) m_model->Ask(i, 0, LVIF_STATE, nullptr, nullptr, &st);
      r = i >= 0 && i < m_model->m_rows ? ((State(i) | st) & UINT(lParam)) : 0;
      return TRUE;
    }
    case LVM_SETITEMSTATE: {
      auto* li = reinterpret_cast<LVITEM*>(lParam);
      if (!li || i < -1 || i >= m_model->m_rows) { r = FALSE; return TRUE; }
      SetState(h, i, li->state, li->stateMask);
      r = TRUE;
      return TRUE;
    }
    case LVM_GETNEXTITEM: {
      UINT flags = UINT(LOWORD(lParam));
      int n = m_model->m_rows;
      r = -1;
      if (flags & LVNI_SELECTED) {
        // The first selected row after i, from the selection's ranges.
        int best = -1;
        for (const QItemSelectionRange& range : v->selectionModel()->selection()) {
          if (range.bottom() <= i) continue;
          int cand = std::max(range.top(), i + 1);
          if (best < 0 || cand < best) best = cand;
        }
        if (best >= 0 && (!(flags & LVNI_FOCUSED) || (State(best) & LVIS_FOCUSED))) r = best;
      } else if (flags & LVNI_FOCUSED) {
        int cur = v->currentIndex().isValid() ? v->currentIndex().row() : -1;
        r = cur > i ? cur : -1;
      } else {
        r = i + 1 < n ? i + 1 : -1;
      }
      return TRUE;
    }
    case LVM_GETSELECTEDCOUNT: {
      int count = 0;
      for (const QItemSelectionRange& range : v->selectionModel()->selection()) count += range.height();
      r = count;
      return TRUE;
    }
    case LVM_GETSELECTIONMARK: r = m_mark; return TRUE;
    case LVM_SETSELECTIONMARK: r = m_mark; m_mark = int(lParam); return TRUE;
    case LVM_ENSUREVISIBLE:
      if (i < 0 || i >= m_model->m_rows) { r = FALSE; return TRUE; }
      {
        // Up or down only, as for the other report lists.
        const int x = v->horizontalScrollBar()->value();
        v->scrollTo(m_model->index(i, 0));
        v->horizontalScrollBar()->setValue(x);
      }
      r = TRUE;
      return TRUE;
    case LVM_GETTOPINDEX: r = std::max(v->indexAt(QPoint(1, 1)).row(), 0); return TRUE;
    case LVM_GETCOUNTPERPAGE: {
      int rowH = m_model->m_rows ? v->visualRect(m_model->index(0, 0)).height() : QFontMetrics(v->font()).height() + 2;
      r = rowH > 0 ? v->viewport()->height() / rowH : 0;
      return TRUE;
    }
    case LVM_SCROLL: {
      v->horizontalScrollBar()->setValue(v->horizontalScrollBar()->value() + int(wParam));
      int rowH = m_model->m_rows ? std::max(v->visualRect(m_model->index(0, 0)).height(), 1) : 1;
      v->verticalScrollBar()->setValue(v->verticalScrollBar()->value() + int(lParam) / rowH);
      r = TRUE;
      return TRUE;
    }
    case LVM_REDRAWITEMS: case LVM_UPDATE: v->viewport()->update(); r = TRUE; return TRUE;
    case LVM_GETITEMRECT:
    case LVM_GETSUBITEMRECT: {
      auto* rc = reinterpret_cast<RECT*>(lParam);
      QRect out = rc ? RowRect(i) : QRect();
      if (out.isNull()) { r = FALSE; return TRUE; }
      if (msg == LVM_GETSUBITEMRECT && rc->top > 0) {
        if (rc->top >= cols) { r = FALSE; return TRUE; }
        out = QRect(v->header()->sectionViewportPosition(rc->top) + ViewOffset().x(), out.top(), v->columnWidth(rc->top), out.height());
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
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD mask = wParam ? DWORD(wParam) : ~DWORD(0);
      r = m_exStyle;
      m_exStyle = (m_exStyle & ~mask) | (DWORD(lParam) & mask);
      m_model->m_checks = m_exStyle & LVS_EX_CHECKBOXES;
      m_view->layout.checks = m_model->m_checks;
      m_view->Relayout();
      return TRUE;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: r = m_exStyle; return TRUE;
    case LVM_SETIMAGELIST: {
      auto* list = reinterpret_cast<HIMAGELIST>(lParam);
      if (i == LVSIL_NORMAL) {
        r = reinterpret_cast<LRESULT>(m_model->m_normal);
        m_model->m_normal = m_view->layout.normal = list;
        m_view->Relayout();
        return TRUE;
      }
      if (i != LVSIL_SMALL) { r = 0; return TRUE; }
      r = reinterpret_cast<LRESULT>(m_model->m_small);
      m_model->m_small = m_view->layout.small = list;
      int cx = 0, cy = 0;
      if (ImageList_GetIconSize(m_model->m_small, &cx, &cy)) v->setIconSize(QSize(cx, cy));
      m_view->Relayout();
      return TRUE;
    }
    case LVM_GETIMAGELIST:
      r = i == LVSIL_SMALL ? reinterpret_cast<LRESULT>(m_model->m_small) : i == LVSIL_NORMAL ? reinterpret_cast<LRESULT>(m_model->m_normal) : 0;
      return TRUE;
    case LVM_GETITEMPOSITION: {
      auto* p = reinterpret_cast<POINT*>(lParam);
      if (!p || i < 0 || i >= m_model->m_rows) { r = FALSE; return TRUE; }
      QPoint at = RowRect(i).topLeft();
      *p = POINT{at.x(), at.y()};
      r = TRUE;
      return TRUE;
    }
    case LVM_ARRANGE: r = TRUE; return TRUE;
    case LVM_EDITLABEL:
      if (i < 0) m_label.End(false);
      r = i < 0 ? 0 : reinterpret_cast<LRESULT>(EditLabel(h, i));
      return TRUE;
    case LVM_GETEDITCONTROL: r = reinterpret_cast<LRESULT>(m_label.Window()); return TRUE;
    case WM_KEYDOWN: {
      NMLVKEYDOWN kd{};
      kd.wVKey = WORD(wParam);
      AfxNotifyParent(s, &kd.hdr, LVN_KEYDOWN);
      if (AfxStateOf(h)) AfxDeliverCurrentEvent(s, msg);
      r = 0;
      return TRUE;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      AfxDeliverCurrentEvent(s, msg);
      if (AfxStateOf(h)) ItemActivate(s, msg == WM_LBUTTONUP ? NM_CLICK : NM_RCLICK, lParam);
      r = 0;
      return TRUE;
    case WM_LBUTTONDBLCLK:
      AfxDeliverCurrentEvent(s, msg);
      if (AfxStateOf(h)) ItemActivate(s, NM_DBLCLK, lParam);
      if (AfxStateOf(h)) ItemActivate(s, LVN_ITEMACTIVATE, lParam);
      r = 0;
      return TRUE;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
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
