// The user program's grid control objects: CGridCtrlOb, the library control
// a form's grid is, and CGridCtrlRt, which reads the grid's display
// settings from the form archive, creates the grid window over the object's
// rectangle and configures it, and paints and prints the grid without a
// live window.
//
// The grid window (a CCorvelGridCtrl over the grid control CLCGrid) belongs
// to the grid layer, above this one: the objects reach it through
// IRunGridWnd, and the user program installs its maker with
// SetGridWndFactory when it starts.
#pragma once

#include "formmodel/ListGridSettings.h"
#include "velmora/CorvelCtrl.h"

class CCorvelOb;
class CDC;
class CGridCtrlAttributes;
class CGridDataSource;

// What the grid objects ask of their grid window.
class IRunGridWnd {
public:
  // Creates the window as a child of the view.
  virtual BOOL CreateGridWnd(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID) = 0;
  virtual void StoreWindowColor(COLORREF c) = 0;
  virtual void StoreItemColor(COLORREF c) = 0;
  virtual void SetColumnFont(const LOGFONT* pFont) = 0;
  virtual void SetItemFont(const LOGFONT* pFont) = 0;
  virtual int GridShow(int n) = 0;
  virtual COLORREF GridLinesColor(COLORREF c) = 0;
  virtual void SetHeaderFlag(BOOL b) = 0;
  virtual void SetShowRowHeader(BOOL b) = 0;
  virtual void SetAttributes(CGridCtrlAttributes* pAttributes) = 0;
  virtual void SetStatusTextObject(CCorvelOb* pText) = 0;
  // Headers, rows and marks into a DC: mode 0 a painted form, 2 printing.
  virtual int DrawGrid(CDC* pDC, int nMode) = 0;
  virtual void SortColumn(int nColumn, int nMode) = 0;
  virtual void GetCurrentCell(int& nColumn, long& nRow) const = 0;
  virtual int GetColumnCount() = 0;
  virtual void GetColumnName(int nColumn, CString& strOut) const = 0;
  virtual void GetCellText(long nRow, int nColumn, CString& strOut, int& nMatched) const = 0;
  // The grid's context menu for a right-click notification, greyed by the
  // grid's commands, with pTarget receiving its commands.
  virtual BOOL ShowContextMenu(UINT nMessage, WPARAM wParam, LPARAM lParam, CWnd* pTarget) = 0;
  // The rows the window shows, taken from it or given to it (the window
  // owns what it is given), so that a recreated window keeps them.
  virtual CGridDataSource* DetachDataSource() = 0;
  virtual void SetDataSource(CGridDataSource* pSource) = 0;

protected:
  ~IRunGridWnd() = default;
};

namespace orlund {
class CGridCtrlRt;
}

// Makes the grid window object (not yet created) for an owner; the object
// is a CWnd that also is an IRunGridWnd.
using GridWndFactory = CWnd* (*)(CCorvelCtrl* pOwner);
void SetGridWndFactory(GridWndFactory factory);
GridWndFactory GetGridWndFactory();

namespace orlund {

class CGridCtrlOb : public CCorvelCtrl {
  DECLARE_SERIAL(CGridCtrlOb)
};

class CGridCtrlRt : public CGridCtrlOb {
  DECLARE_SERIAL(CGridCtrlRt)
public:
  BOOL ShowColumnHeaders = FALSE;
  BOOL ShowRowHeaders = FALSE;
  BOOL ShowGrid = FALSE;
  BOOL m_bStoredOption = FALSE;
  BOOL AllowEditTable = TRUE;
  CListGridPlacement m_placement;
  COLORREF GridColor = 0;
  // Set when the view turned a list object of grid style into this grid;
  // code assigned to such an object is ignored.
  BOOL m_bConvertedFromList = FALSE;

  // The grid window, null without one.
  IRunGridWnd* GetGridWnd() const;
  // The attribute record the window follows (the derived object's
  // descriptor's).
  virtual CGridCtrlAttributes* GetGridAttributes() const { return nullptr; }
  // The settings as the archive keeps them, and back.
  void GetSettings(CGridCtrlSettings& settings) const;
  void SetSettings(const CGridCtrlSettings& settings);

  CCorvelOb& operator=(const CCorvelOb& src) override;
  void Serialize(CArchive& ar) override;
  CString GetBaseCode() const override;
  int ToolEvent(int nEvent, CPoint point) override;
  void SetCode(LPCTSTR lpszName, int n) override;
  // The colours the window gets: the system's window text colour, and the
  // object's background when it is filled with one, else the system's
  // window colour. (The library's own getters give the stored values.)
  COLORREF GetColor() const;
  COLORREF GetBkgndColor() const;
  BOOL CreateCtrl(DWORD dwStyle1, DWORD dwStyle2) override;
  BOOL CreateFakeCtrl() override { return CGridCtrlOb::CreateFakeCtrl() ? TRUE : FALSE; }
  BOOL CanPaintCtrl() override { return TRUE; }
  void PaintCtrl(CDC* pDC) override;
  CWnd* NewCtrl() override { return NewGridWnd(); }
  // The grid window object, not yet created.
  virtual CWnd* NewGridWnd();
  // As PaintCtrl, with the grid drawing itself for printing.
  virtual void PrintCtrl(CDC* pDC);

private:
  void DrawInto(CDC* pDC, int nMode);
};

}  // namespace orlund
