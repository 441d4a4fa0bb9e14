// Internal to the window layer: the item delegate of owner-drawn list boxes
// and combo boxes. Painting an item sends WM_DRAWITEM to the control's
// parent with a DC over Qt's painter; the item height comes from one
// WM_MEASUREITEM for the fixed owner-draw styles, from one per item for the
// variable ones.
#pragma once

#include <QStyledItemDelegate>

#include "ui/WndState.h"

class CAfxOwnerDrawDelegate : public QStyledItemDelegate {
public:
  CAfxOwnerDrawDelegate(HWND hwnd, UINT ctlType, QObject* parent) : QStyledItemDelegate(parent), m_hwnd(hwnd), m_type(ctlType) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  int m_height = 0;
  bool m_variable = false;

private:
  HWND m_hwnd;
  UINT m_type;
};
