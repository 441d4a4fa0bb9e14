// CListCtrlRt: the user program's list control object. It reads the list's
// display settings from the form archive, creates and styles the list
// window over the object's rectangle (a report, icon or list view, or a
// grid window for the grid style), paints the list where no live window is
// shown, and sorts the rows by a clicked column with a comparison that
// follows the column's SQL type. The form's list object (CVwListExtCtrlOb)
// derives from it and adds the descriptor and the binding to the data.
#pragma once

#include <vector>

#include "afx/Array.h"
#include "afx/Coll.h"
#include "formmodel/ListGridSettings.h"
#include "formmodel/RowValueList.h"
#include "trimvel/CtrlObs.h"

class CDC;
class CImageList;
class CRelatedTables;
class IAStatement;

namespace orlund {

class CListCtrlRt : public CListCtrlOb {
  DECLARE_SERIAL(CListCtrlRt)
public:
  ~CListCtrlRt() override;

  int ListStyle = kListStyleReport;
  BOOL ShowIcon = FALSE;
  int IconView = 0;  // IconEmptyDoc, IconFillDoc, IconChecked, IconPlus, IconInfo
  BOOL ShowGrid = FALSE;
  BOOL ShowCheckBoxes = FALSE;
  BOOL MouseTrack = FALSE;
  // A double click or F2 asks for the single-row edit dialog.
  BOOL AllowEditTable = FALSE;
  BOOL m_bSortDescending = FALSE;  // direction of the next sort
  CImageList* m_pImageList = nullptr;  // the rows' icon; owned, made again with the window
  CWordArray m_columnTypes;  // per column, the SQL type (odd: accepts NULL); empty until described
  CStringArray* m_pColumnNames = nullptr;  // owned
  CListGridPlacement m_placement;
  int m_nLastSortColumn = -1;
  CDWordArray* m_pRowData = nullptr;  // one value per row, kept in row order by the sort; owned
  CStringArray* m_pRowTexts = nullptr;  // owned
  int m_nRowHeight = -1;
  // Built by the single-row edit dialog on the list's first row update and
  // kept for the next ones: the list table's dependents and the catalog
  // statement the graph runs on; both owned.
  CRelatedTables* m_pRelatedTables = nullptr;
  IAStatement* m_pCatalogStatement = nullptr;

  // The single-row edit dialog for a list: the user program installs it
  // (the dialogs sit above this layer).
  using RowEditOpener = void (*)(CListCtrlRt& list);
  static void SetRowEditOpener(RowEditOpener pOpener);

  enum { IconEmptyDoc = 0, IconFillDoc = 1, IconChecked = 2, IconPlus = 3, IconInfo = 4 };

  void GetSettings(CListCtrlSettings& settings) const;
  void SetSettings(const CListCtrlSettings& settings);

  void Serialize(CArchive& ar) override;
  CString GetBaseCode() const override;
  // The colours the window gets: the object's text colour (the system's
  // button text colour when it has none), its background when filled with
  // one, else the system's window colour.
  COLORREF GetColor() const;
  COLORREF GetBkgndColor() const;
  BOOL CreateCtrl(DWORD dwStyle1, DWORD dwStyle2) override;
  BOOL CreateFakeCtrl() override { return CListCtrlOb::CreateFakeCtrl() ? TRUE : FALSE; }
  BOOL CanPaintCtrl() override { return TRUE; }
  void PaintCtrl(CDC* pDC) override;
  LRESULT RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
  CWnd* NewListCtrl() override { return CreateListWindow(); }
  // The window object: a grid window for the grid style, else a list
  // window; this object is its owner.
  virtual CWnd* CreateListWindow();

  // A report column (nothing in the other styles).
  void InsertColumn(int nIndex, const CString& strHeading, int nFormat, int nWidth);
  // Sorts the rows by the column: ascending for a new column, the other
  // way for the column sorted last. TRUE when the sort was descending.
  BOOL SortByColumn(int nColumn);

protected:
  // The single-row edit dialog for the first selected row; the form's list
  // object opens it.
  virtual void OpenRowEditDialog();
  // The descriptor's value lists, one per column with one value per row,
  // that a sort keeps in row order; none here.
  virtual std::vector<CRowValueList>* GetRowValueLists() { return nullptr; }

private:
  void ApplyRowHeight(CDC& dc);
};

}  // namespace orlund
