// Internal to the window layer: NM_CUSTOMDRAW of the list view, shared by
// the list that keeps its items and the LVS_OWNERDATA list. The parent is
// asked before the paint, per item and per sub-item as its answers request,
// after each item and after the whole paint; the colours and font it chose
// for an item are handed to the cells being drawn.
#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>

#include "ui/WndState.h"

class QPainter;
class QStyleOptionViewItem;
class QWidget;

// How the parent wants one cell drawn; CLR_DEFAULT leaves the list's own.
struct CAfxListCellLook {
  COLORREF text = CLR_DEFAULT, bk = CLR_DEFAULT;
  bool hasFont = false;
  QFont font;
  void ApplyTo(QStyleOptionViewItem* option) const;
};

class CAfxListCustomDraw {
public:
  // Rectangles are in client coordinates; `origin` is where the client's
  // (0, 0) lies in the painter's (the viewport's) coordinates.
  // CDDS_PREPAINT, with the list's text and background colours.
  void PrePaint(HWND h, QWidget* viewport, QPoint origin, COLORREF text, COLORREF bk);
  // Whether the parent asked for the items of this paint.
  bool WantsItems() const { return m_paint & CDRF_NOTIFYITEMDRAW; }
  // CDDS_ITEMPREPAINT for the item about to be drawn; true when the parent
  // drew it alone (CDRF_SKIPDEFAULT).
  bool ItemPrePaint(HWND h, QPainter* painter, QPoint origin, int item, const QRect& rc, UINT state, LPARAM param);
  // The look of one cell of the item being drawn (sub-item prepaint first
  // when the item's answer asked for it; sub -1: the item as a whole, in
  // the views without sub-items); plain for any other item.
  CAfxListCellLook Look(HWND h, int item, int sub, const QRect& rc);
  // After a cell: its sub-item post-paint when its answer asked for it.
  void CellPostPaint(HWND h, int item, int sub);
  // CDDS_ITEMPOSTPAINT when the item's answer asked for it; the item's DC goes.
  void ItemPostPaint(HWND h);
  // CDDS_POSTPAINT when the paint's answer asked for it.
  void PostPaint(HWND h, QWidget* viewport, QPoint origin);

private:
  NMLVCUSTOMDRAW Record(DWORD stage, int sub, const QRect& rc) const;
  // The font the parent selected into the item's DC, when it changed it.
  bool SelectedFont(QFont* font) const;

  DWORD m_paint = CDRF_DODEFAULT;  // the answer to CDDS_PREPAINT
  COLORREF m_listText = CLR_DEFAULT, m_listBk = CLR_DEFAULT;
  QRect m_client;
  // The item being drawn.
  int m_item = -1;
  DWORD m_result = CDRF_DODEFAULT;
  COLORREF m_text = CLR_DEFAULT, m_bk = CLR_DEFAULT;
  HDC m_dc = nullptr;
  HGDIOBJ m_dcFont = nullptr;  // the DC's font before the parent was asked
  bool m_hasFont = false;
  QFont m_font;
  LPARAM m_param = 0;
  UINT m_state = 0;
  QRect m_rect;
  int m_subPost = -1;  // the sub-item whose answer asked for its post-paint
  QRect m_subRect;
};
