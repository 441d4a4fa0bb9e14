// Internal to the window layer: the list view with LVS_OWNERDATA. The
// program keeps the items; the view holds only their count and the
// selection, and asks for texts, images and state images with
// LVN_GETDISPINFO as rows are shown (LVN_ODCACHEHINT first, with the rows
// about to be asked for). A Qt model over the count keeps hundreds of
// thousands of rows cheap, in the report view and in the icon views alike.
#pragma once

#include <QAbstractTableModel>
#include <QTreeView>

#include <vector>

#include "ui/LabelEdit.h"
#include "ui/ListCustomDraw.h"
#include "ui/ListLayout.h"
#include "ui/WndState.h"

class CAfxOwnerDataModel : public QAbstractTableModel {
public:
  explicit CAfxOwnerDataModel(HWND h) : m_hwnd(h) {}
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_rows; }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(m_headers.size()); }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  Qt::ItemFlags flags(const QModelIndex&) const override { return Qt::ItemIsEnabled | Qt::ItemIsSelectable; }
  // The owner's answer for one item: text of a column, image, state bits.
  bool Ask(int row, int col, UINT mask, CString* text, int* image, UINT* state) const;
  void SetCount(int n);
  void InsertColumn(int at, const QString& text, int fmt);
  void RemoveColumn(int at);
  void SetHeader(int col, const QString& text, int fmt);

  HWND m_hwnd;
  int m_rows = 0;
  std::vector<QString> m_headers;
  std::vector<int> m_fmt;  // LVCFMT_ of each column
  HIMAGELIST m_small = nullptr, m_normal = nullptr;
  bool m_checks = false;
};

class CAfxOwnerDataView : public CAfxListViewT<QTreeView> {
public:
  int m_hintFrom = -1, m_hintTo = -1;

protected:
  void paintEvent(QPaintEvent* e) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class CAfxOwnerDataList {
public:
  void Init(CWndState& s, CAfxOwnerDataView* v);
  void StyleChanged(CWndState& s);
  void Detach();  // the window is going
  BOOL DefProc(CWndState& s, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& r);

private:
  CAfxOwnerDataView* m_view = nullptr;
  CAfxOwnerDataModel* m_model = nullptr;
  DWORD m_exStyle = 0;
  int m_mark = -1;
  bool m_implicitColumn = false;
  CAfxListCustomDraw m_draw;
  CAfxLabelEdit m_label;
  HWND EditLabel(HWND h, int row);
  UINT State(int row) const;
  void SetState(HWND h, int row, UINT state, UINT mask);
  QPoint ViewOffset() const;
  QRect RowRect(int row) const;
  QRect CellRect(int row, int col) const;
  // An item's parts in client coordinates, in the icon, small-icon and list views.
  QRect FromLayout(const QRect& content) const;
  QRect ItemBounds(int row) const;  // its row in the report view
  void HitTest(LVHITTESTINFO& hit, bool sub) const;
  void Selection(HWND h, const QItemSelection& on, const QItemSelection& off);
  void ItemActivate(CWndState& s, UINT code, LPARAM lParam);
};
