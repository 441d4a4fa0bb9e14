// Owner drawing of list box and combo box items through WM_DRAWITEM.
#include <QPainter>

#include "ui/OwnerDraw.h"

// Passes Qt's painting and measuring of items on to the control's parent as Win32 owner-draw
// messages, with the control's id as wParam. Both methods look up the window state by handle on
// each call. Without a state or a parent nothing is painted, and measuring falls back on Qt's own
// size or the height already fetched.
void CAfxOwnerDrawDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  CWndState* s = AfxStateOf(m_hwnd);
  if (!s || !s->parent) return;
  HDC dc = AfxCreatePainterDC(painter, QPoint(0, 0), m_hwnd);
  DRAWITEMSTRUCT dis{};
  dis.CtlType = m_type;
  dis.CtlID = s->id;
  dis.itemID = UINT(index.row());
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = ((option.state & QStyle::State_Selected) ? ODS_SELECTED : 0) |
                  ((option.state & QStyle::State_HasFocus) ? ODS_FOCUS : 0) |
                  ((option.state & QStyle::State_Enabled) ? 0 : ODS_DISABLED);
  dis.hwndItem = m_hwnd;
  dis.hDC = dc;
  QRect r = option.rect;
  // A RECT's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
  // itself: 20 wide at 0 gives 20 here, not 19.
  dis.rcItem = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  dis.itemData = ULONG_PTR(index.data(Qt::UserRole).toULongLong());
  ::SendMessage(s->parent, WM_DRAWITEM, s->id, reinterpret_cast<LPARAM>(&dis));
  AfxDeleteDC(dc);
}

QSize CAfxOwnerDrawDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize base = QStyledItemDelegate::sizeHint(option, index);
  if (m_variable) {
    CWndState* s = AfxStateOf(m_hwnd);
    if (!s || !s->parent) return base;
    MEASUREITEMSTRUCT mis{m_type, s->id, UINT(index.row()), UINT(base.width()), UINT(base.height()),
                          ULONG_PTR(index.data(Qt::UserRole).toULongLong())};
    ::SendMessage(s->parent, WM_MEASUREITEM, s->id, reinterpret_cast<LPARAM>(&mis));
    // Only the height is taken from the answer. It was preset to Qt's, so a parent that leaves the
    // struct alone gets the usual row.
    return QSize(base.width(), int(mis.itemHeight));
  }
  if (m_height <= 0) {
    CWndState* s = AfxStateOf(m_hwnd);
    if (s && s->parent) {
      MEASUREITEMSTRUCT mis{m_type, s->id, 0, UINT(base.width()), UINT(base.height()), 0};
      ::SendMessage(s->parent, WM_MEASUREITEM, s->id, reinterpret_cast<LPARAM>(&mis));
      // Kept for later calls; an answer of 0 is not, and the parent is asked again next time.
      const_cast<CAfxOwnerDrawDelegate*>(this)->m_height = int(mis.itemHeight);
    }
  }
  return QSize(base.width(), m_height > 0 ? m_height : base.height());
}
