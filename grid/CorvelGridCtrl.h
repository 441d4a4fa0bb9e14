// CCorvelGridCtrl: the grid window a form's grid object creates. It is the
// grid control with the object that made it as its owner: every message,
// after the grid has handled it, is offered to the owner, which turns the
// grid's notifications into context menus, sorting and form updates; the
// grid shows its own context menus for an owner that does not. The grid
// objects of the run-time layer reach it as their IRunGridWnd.
#pragma once

#include "grid/LCGrid.h"
#include "runtime/GridCtrlRt.h"
#include "velmora/CorvelCtrl.h"

class CCorvelGridCtrl : public CLCGrid, public IRunGridWnd {
  // The form view knows a grid window by this class's name.
  DECLARE_DYNAMIC(CCorvelGridCtrl)
public:
  explicit CCorvelGridCtrl(CCorvelCtrl* pOwner) : m_pOwnerOb(pOwner) { SetOwnerObject(pOwner); }
  CCorvelCtrl* GetOwnerCtrl() const { return m_pOwnerOb; }

  // ---- IRunGridWnd: the grid's own operations ----
  BOOL CreateGridWnd(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID) override {
    return Create(nullptr, nullptr, dwStyle, rect, pParent, nID);
  }
  void StoreWindowColor(COLORREF c) override { CLCGrid::StoreWindowColor(c); }
  void StoreItemColor(COLORREF c) override { CLCGrid::StoreItemColor(c); }
  void SetColumnFont(const LOGFONT* pFont) override { CLCGrid::SetColumnFont(pFont); }
  void SetItemFont(const LOGFONT* pFont) override { CLCGrid::SetItemFont(pFont); }
  int GridShow(int n) override { return CLCGrid::GridShow(n); }
  COLORREF GridLinesColor(COLORREF c) override { return CLCGrid::GridLinesColor(c); }
  void SetHeaderFlag(BOOL b) override { CLCGrid::SetHeaderFlag(b); }
  void SetShowRowHeader(BOOL b) override { CLCGrid::SetShowRowHeader(b); }
  void SetAttributes(CGridCtrlAttributes* pAttributes) override { CLCGrid::SetAttributes(pAttributes); }
  void SetStatusTextObject(CCorvelOb* pText) override { CLCGrid::SetStatusTextObject(pText); }
  int DrawGrid(CDC* pDC, int nMode) override { return CLCGrid::DrawGrid(pDC, nMode); }
  void SortColumn(int nColumn, int nMode) override { CLCGrid::SortColumn(nColumn, nMode); }
  void GetCurrentCell(int& nColumn, long& nRow) const override { CLCGrid::GetCurrentCell(nColumn, nRow); }
  int GetColumnCount() override { return CLCGrid::GetColumnCount(); }
  void GetColumnName(int nColumn, CString& strOut) const override { CLCGrid::GetColumnName(nColumn, strOut); }
  void GetCellText(long nRow, int nColumn, CString& strOut, int& nMatched) const override {
    CLCGrid::GetCellText(nRow, nColumn, strOut, nMatched);
  }
  BOOL ShowContextMenu(UINT nMessage, WPARAM wParam, LPARAM lParam, CWnd* pTarget) override {
    return CLCGrid::ShowContextMenu(nMessage, wParam, lParam, pTarget);
  }
  CGridDataSource* DetachDataSource() override { return CLCGrid::DetachDataSource(); }
  void SetDataSource(CGridDataSource* pSource) override { CLCGrid::SetDataSource(pSource); }

protected:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
  CCorvelCtrl* m_pOwnerOb;  // not owned
};

// Installs the maker of the grid windows of forms' grid objects.
void RegisterGridWindow();
