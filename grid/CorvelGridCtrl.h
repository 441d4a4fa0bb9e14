// CCorvelGridCtrl: the grid window a form's grid object creates. It is the
// grid control with the object that made it as its owner: every message,
// after the grid has handled it, is offered to the owner, which turns the
// grid's notifications into context menus, sorting and form updates; the
// grid shows its own context menus for an owner that does not.
#pragma once

#include "grid/LCGrid.h"
#include "velmora/CorvelCtrl.h"

class CCorvelGridCtrl : public CLCGrid {
  // The form view knows a grid window by this class's name.
  DECLARE_DYNAMIC(CCorvelGridCtrl)
public:
  explicit CCorvelGridCtrl(CCorvelCtrl* pOwner) : m_pOwnerOb(pOwner) { SetOwnerObject(pOwner); }
  CCorvelCtrl* GetOwnerCtrl() const { return m_pOwnerOb; }

protected:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
  CCorvelCtrl* m_pOwnerOb;  // not owned
};
