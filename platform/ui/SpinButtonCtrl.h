// CSpinButtonCtrl: the up-down control (two arrows) with its buddy window,
// range, position and UDN_DELTAPOS; with UDS_SETBUDDYINT the buddy shows the
// position, and the parent gets WM_VSCROLL (WM_HSCROLL with UDS_HORZ).
#pragma once

#include "ui/Wnd.h"

class CSpinButtonCtrl : public CWnd {
  DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetPos() const { return int(short(LOWORD(SendMessage(UDM_GETPOS)))); }
  int SetPos(int nPos) { return int(SendMessage(UDM_SETPOS, 0, MAKELPARAM(nPos, 0))); }
  int GetPos32(BOOL* lpbError = nullptr) const { return int(SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(lpbError))); }
  int SetPos32(int nPos) { return int(SendMessage(UDM_SETPOS32, 0, nPos)); }
  void SetRange(short nLower, short nUpper) { SendMessage(UDM_SETRANGE, 0, MAKELPARAM(nUpper, nLower)); }
  void SetRange32(int nLower, int nUpper) { SendMessage(UDM_SETRANGE32, WPARAM(nLower), nUpper); }
  void GetRange(int& lower, int& upper) const;
  CWnd* SetBuddy(CWnd* pWndBuddy);
  CWnd* GetBuddy() const { return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY))); }
  int SetBase(int nBase) { return int(SendMessage(UDM_SETBASE, WPARAM(nBase))); }
};
