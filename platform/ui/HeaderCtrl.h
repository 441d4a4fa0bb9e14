// CHeaderCtrl: the header of a report list view ("SysHeader32"). The
// columns live in the list's own Qt header; this window answers HDM_
// messages about them and sends HDN_ITEMCLICK and the HDN_ tracking
// notifications (to the list, which passes them to its parent).
#pragma once

#include "ui/Wnd.h"

class CHeaderCtrl : public CWnd {
  DECLARE_DYNAMIC(CHeaderCtrl)
public:
  int GetItemCount() const { return int(SendMessage(HDM_GETITEMCOUNT)); }
  BOOL GetItem(int nPos, HDITEM* pHeaderItem) const { return BOOL(SendMessage(HDM_GETITEM, WPARAM(nPos), reinterpret_cast<LPARAM>(pHeaderItem))); }
  BOOL SetItem(int nPos, HDITEM* pHeaderItem) { return BOOL(SendMessage(HDM_SETITEM, WPARAM(nPos), reinterpret_cast<LPARAM>(pHeaderItem))); }
  BOOL GetItemRect(int nIndex, LPRECT lpRect) const { return BOOL(SendMessage(HDM_GETITEMRECT, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpRect))); }
};
