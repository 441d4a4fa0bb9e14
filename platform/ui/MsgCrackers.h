// The ON_WM_* message-table entries: each unpacks WPARAM/LPARAM into the
// handler's typed arguments, as the framework's handlers expect them.
// Included by Wnd.h users through ui/Afx.h (after CWnd and CDC are known).
#pragma once

#include "ui/DC.h"
#include "ui/Wnd.h"

// Turns raw window messages into typed handler calls. An ON_WM_ macro in a message map expands to
// a table entry that pairs a message number with the address of a thunk instantiated for that
// class's handler. When called, the thunk unpacks wParam and lParam from the call record, calls
// the handler on the target object and stores an answer, if there is one, in c.result. The macros
// fix the handler names and need ThisClass in scope. An alias in afx_sig, the thunk that uses it
// and the macro naming that thunk depend on each other and have to change together.
class CScrollBar;
// A forward declaration is enough here, because the signatures and thunks pass CMenu and
// CScrollBar by pointer and never look inside them.
class CMenu;

namespace afx_detail {
// The halves are read as signed 16-bit values, since a point can lie left of or above the origin,
// as on a second monitor or during a captured drag. With a low word of 0x0014 and a high word of
// 0xFFF6 the result is (20, -10); plain LOWORD and HIWORD would give 65526 for y. No coordinates
// are converted: client mouse messages carry client points, while the wheel, non-client, hit-test
// and context menu messages carry screen points. A context menu opened from the keyboard arrives
// as (-1, -1).
inline CPoint PointOf(LPARAM lp) { return CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); }
// For messages that carry a window handle in wParam. What the window means depends on the message:
// for WM_SETFOCUS it is the one losing the focus, for WM_KILLFOCUS the one gaining it, and for
// WM_COPYDATA the sender. Handlers get the CWnd that FromHandle gives for the handle, not the
// handle itself.
inline CWnd* WndOf(WPARAM w) { return CWnd::FromHandle(reinterpret_cast<HWND>(w)); }
// The same for messages that carry the handle in lParam: capture changes, scrolling, control
// colours and activation. WPARAM and LPARAM are both plain integers and convert silently, so
// choosing the wrong helper or the wrong field still compiles and shows up only as a wrong window
// at run time.
inline CWnd* WndOfL(LPARAM l) { return CWnd::FromHandle(reinterpret_cast<HWND>(l)); }
// Declared without a body, unlike its neighbours, because this header only forward-declares CMenu
// and an inline body could not rely on its members. Only the WM_INITMENUPOPUP thunk uses it.
CMenu* MenuOf(WPARAM w);
}  // namespace afx_detail

// Defines a thunk template whose parameter F is the handler's member pointer, so each handler gets
// a plain function of its own and the pointer needs no storage in the table entry. The variadic
// part is the statement to run; it may contain commas and even a second statement, and it refers
// to p, F and c by those exact names. TRUE is returned whatever the handler answered, because the
// answer travels separately in c.result; a thunk for a void handler leaves c.result as it was
// unless its statement sets it. The cast of c to void avoids an unused-parameter warning in thunks
// that take nothing from the message.
#define AFX_WM_THUNK(name, Sig, ...) \
  template <auto F> BOOL name(CCmdTarget* t, AFX_MSGCALL& c) { \
    AFX_CHECK_SIG(F, Sig, #name); \
    auto* p = AFX_TARGET(F); \
    (void)c; \
    __VA_ARGS__; \
    return TRUE; \
  }

namespace afx_sig {
using vv = void();
using bv = BOOL();
using vw = void(UINT_PTR);
using vW = void(CWnd*);
using vmouse = void(UINT, CPoint);
using vkey = void(UINT, UINT, UINT);
using isize = void(UINT, int, int);
using vii = void(int, int);
using create = int(LPCREATESTRUCT);
using erase = BOOL(CDC*);
using showwin = void(BOOL, UINT);
using wheel = BOOL(UINT, short, CPoint);
using setcursor = BOOL(CWnd*, UINT, UINT);
using scroll = void(UINT, UINT, CScrollBar*);
using ctlcolor = HBRUSH(CDC*, CWnd*, UINT);
using getdlgcode = UINT();
using contextmenu = void(CWnd*, CPoint);
using nchittest = LRESULT(CPoint);
using mouseactivate = int(CWnd*, UINT, UINT);
using activate = void(UINT, CWnd*, BOOL);
using enable = void(BOOL);
using settingchange = void(UINT, LPCSTR);
using syscommand = void(UINT, LPARAM);
using minmax = void(MINMAXINFO*);
using winpos = void(WINDOWPOS*);
using drawitem = void(int, LPDRAWITEMSTRUCT);
using measureitem = void(int, LPMEASUREITEMSTRUCT);
using compareitem = int(int, LPCOMPAREITEMSTRUCT);
using deleteitem = void(int, LPDELETEITEMSTRUCT);
using dropfiles = void(HDROP);
using copydata = BOOL(CWnd*, COPYDATASTRUCT*);
using initmenupopup = void(CMenu*, UINT, BOOL);
using parentnotify = void(UINT, LPARAM);
using nchit = void(UINT, CPoint);
}  // namespace afx_sig

// The thunks, one for each way of packing arguments, so messages packed alike share one: paint,
// close and destroy all use this first one. Sizes, positions and the wheel distance go through
// short to keep their sign, so a high word of 0xFF88 reaches OnMouseWheel as -120. The control
// colour thunk subtracts WM_CTLCOLORMSGBOX to get the control type, 0 for a message box up to 6
// for a static, which relies on those seven messages being numbered in a row. Owner-draw and
// measure handlers return nothing, so their thunks set the result to TRUE themselves.
AFX_WM_THUNK(AfxWm_vv, afx_sig::vv, (p->*F)())
AFX_WM_THUNK(AfxWm_bv, afx_sig::bv, c.result = (p->*F)())
AFX_WM_THUNK(AfxWm_Create, afx_sig::create, c.result = (p->*F)(reinterpret_cast<LPCREATESTRUCT>(c.lParam)))
AFX_WM_THUNK(AfxWm_Erase, afx_sig::erase, c.result = (p->*F)(CDC::FromHandle(reinterpret_cast<HDC>(c.wParam))))
AFX_WM_THUNK(AfxWm_Size, afx_sig::isize, (p->*F)(UINT(c.wParam), short(LOWORD(c.lParam)), short(HIWORD(c.lParam))))
AFX_WM_THUNK(AfxWm_Move, afx_sig::vii, (p->*F)(short(LOWORD(c.lParam)), short(HIWORD(c.lParam))))
AFX_WM_THUNK(AfxWm_ShowWindow, afx_sig::showwin, (p->*F)(BOOL(c.wParam), UINT(c.lParam)))
AFX_WM_THUNK(AfxWm_Timer, afx_sig::vw, (p->*F)(UINT_PTR(c.wParam)))
AFX_WM_THUNK(AfxWm_Focus, afx_sig::vW, (p->*F)(afx_detail::WndOf(c.wParam)))
AFX_WM_THUNK(AfxWm_CaptureChanged, afx_sig::vW, (p->*F)(afx_detail::WndOfL(c.lParam)))
AFX_WM_THUNK(AfxWm_Mouse, afx_sig::vmouse, (p->*F)(UINT(c.wParam), afx_detail::PointOf(c.lParam)))
AFX_WM_THUNK(AfxWm_NcMouse, afx_sig::nchit, (p->*F)(UINT(c.wParam), afx_detail::PointOf(c.lParam)))
AFX_WM_THUNK(AfxWm_Wheel, afx_sig::wheel,
             c.result = (p->*F)(LOWORD(c.wParam), short(HIWORD(c.wParam)), afx_detail::PointOf(c.lParam)))
AFX_WM_THUNK(AfxWm_Key, afx_sig::vkey, (p->*F)(UINT(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)))
AFX_WM_THUNK(AfxWm_SetCursor, afx_sig::setcursor,
             c.result = (p->*F)(afx_detail::WndOf(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)))
AFX_WM_THUNK(AfxWm_Scroll, afx_sig::scroll,
             (p->*F)(LOWORD(c.wParam), UINT(short(HIWORD(c.wParam))),
                     reinterpret_cast<CScrollBar*>(afx_detail::WndOfL(c.lParam))))
AFX_WM_THUNK(AfxWm_CtlColor, afx_sig::ctlcolor,
             c.result = reinterpret_cast<LRESULT>((p->*F)(CDC::FromHandle(reinterpret_cast<HDC>(c.wParam)),
                                                          afx_detail::WndOfL(c.lParam),
                                                          c.message - WM_CTLCOLORMSGBOX)))
AFX_WM_THUNK(AfxWm_GetDlgCode, afx_sig::getdlgcode, c.result = (p->*F)())
AFX_WM_THUNK(AfxWm_ContextMenu, afx_sig::contextmenu,
             (p->*F)(afx_detail::WndOf(c.wParam), afx_detail::PointOf(c.lParam)))
AFX_WM_THUNK(AfxWm_NcHitTest, afx_sig::nchittest, c.result = (p->*F)(afx_detail::PointOf(c.lParam)))
AFX_WM_THUNK(AfxWm_MouseActivate, afx_sig::mouseactivate,
             c.result = (p->*F)(afx_detail::WndOf(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)))
AFX_WM_THUNK(AfxWm_Activate, afx_sig::activate,
             (p->*F)(LOWORD(c.wParam), afx_detail::WndOfL(c.lParam), BOOL(HIWORD(c.wParam))))
AFX_WM_THUNK(AfxWm_Enable, afx_sig::enable, (p->*F)(BOOL(c.wParam)))
AFX_WM_THUNK(AfxWm_SettingChange, afx_sig::settingchange,
             (p->*F)(UINT(c.wParam), reinterpret_cast<LPCSTR>(c.lParam)))
AFX_WM_THUNK(AfxWm_SysCommand, afx_sig::syscommand, (p->*F)(UINT(c.wParam), c.lParam))
AFX_WM_THUNK(AfxWm_MinMax, afx_sig::minmax, (p->*F)(reinterpret_cast<MINMAXINFO*>(c.lParam)))
AFX_WM_THUNK(AfxWm_WinPos, afx_sig::winpos, (p->*F)(reinterpret_cast<WINDOWPOS*>(c.lParam)))
AFX_WM_THUNK(AfxWm_DrawItem, afx_sig::drawitem,
             (p->*F)(int(c.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam)); c.result = TRUE)
AFX_WM_THUNK(AfxWm_MeasureItem, afx_sig::measureitem,
             (p->*F)(int(c.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam)); c.result = TRUE)
AFX_WM_THUNK(AfxWm_CompareItem, afx_sig::compareitem,
             c.result = (p->*F)(int(c.wParam), reinterpret_cast<LPCOMPAREITEMSTRUCT>(c.lParam)))
AFX_WM_THUNK(AfxWm_DeleteItem, afx_sig::deleteitem,
             (p->*F)(int(c.wParam), reinterpret_cast<LPDELETEITEMSTRUCT>(c.lParam)))
AFX_WM_THUNK(AfxWm_DropFiles, afx_sig::dropfiles, (p->*F)(reinterpret_cast<HDROP>(c.wParam)))
AFX_WM_THUNK(AfxWm_CopyData, afx_sig::copydata,
             c.result = (p->*F)(afx_detail::WndOf(c.wParam), reinterpret_cast<COPYDATASTRUCT*>(c.lParam)))
AFX_WM_THUNK(AfxWm_InitMenuPopup, afx_sig::initmenupopup,
             (p->*F)(afx_detail::MenuOf(c.wParam), LOWORD(c.lParam), BOOL(HIWORD(c.lParam))))
AFX_WM_THUNK(AfxWm_ParentNotify, afx_sig::parentnotify, (p->*F)(UINT(c.wParam), c.lParam))

#define AFX_WM_ENTRY(msg, thunk, fn) {(UINT)(msg), 0, 0, 0, nullptr, &thunk<&ThisClass::fn>},

#define ON_WM_CREATE() AFX_WM_ENTRY(WM_CREATE, AfxWm_Create, OnCreate)
#define ON_WM_DESTROY() AFX_WM_ENTRY(WM_DESTROY, AfxWm_vv, OnDestroy)
#define ON_WM_NCDESTROY() AFX_WM_ENTRY(WM_NCDESTROY, AfxWm_vv, OnNcDestroy)
#define ON_WM_PAINT() AFX_WM_ENTRY(WM_PAINT, AfxWm_vv, OnPaint)
#define ON_WM_ERASEBKGND() AFX_WM_ENTRY(WM_ERASEBKGND, AfxWm_Erase, OnEraseBkgnd)
#define ON_WM_SIZE() AFX_WM_ENTRY(WM_SIZE, AfxWm_Size, OnSize)
#define ON_WM_MOVE() AFX_WM_ENTRY(WM_MOVE, AfxWm_Move, OnMove)
#define ON_WM_SHOWWINDOW() AFX_WM_ENTRY(WM_SHOWWINDOW, AfxWm_ShowWindow, OnShowWindow)
#define ON_WM_CLOSE() AFX_WM_ENTRY(WM_CLOSE, AfxWm_vv, OnClose)
#define ON_WM_QUERYENDSESSION() AFX_WM_ENTRY(WM_QUERYENDSESSION, AfxWm_bv, OnQueryEndSession)
#define ON_WM_TIMER() AFX_WM_ENTRY(WM_TIMER, AfxWm_Timer, OnTimer)
#define ON_WM_SETFOCUS() AFX_WM_ENTRY(WM_SETFOCUS, AfxWm_Focus, OnSetFocus)
#define ON_WM_KILLFOCUS() AFX_WM_ENTRY(WM_KILLFOCUS, AfxWm_Focus, OnKillFocus)
#define ON_WM_LBUTTONDOWN() AFX_WM_ENTRY(WM_LBUTTONDOWN, AfxWm_Mouse, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_WM_ENTRY(WM_LBUTTONUP, AfxWm_Mouse, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_WM_ENTRY(WM_LBUTTONDBLCLK, AfxWm_Mouse, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_WM_ENTRY(WM_RBUTTONDOWN, AfxWm_Mouse, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_WM_ENTRY(WM_RBUTTONUP, AfxWm_Mouse, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_WM_ENTRY(WM_RBUTTONDBLCLK, AfxWm_Mouse, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_WM_ENTRY(WM_MBUTTONDOWN, AfxWm_Mouse, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_WM_ENTRY(WM_MBUTTONUP, AfxWm_Mouse, OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() AFX_WM_ENTRY(WM_MBUTTONDBLCLK, AfxWm_Mouse, OnMButtonDblClk)
#define ON_WM_MOUSEMOVE() AFX_WM_ENTRY(WM_MOUSEMOVE, AfxWm_Mouse, OnMouseMove)
#define ON_WM_MOUSEWHEEL() AFX_WM_ENTRY(WM_MOUSEWHEEL, AfxWm_Wheel, OnMouseWheel)
#define ON_WM_MOUSELEAVE() AFX_WM_ENTRY(WM_MOUSELEAVE, AfxWm_vv, OnMouseLeave)
#define ON_WM_KEYDOWN() AFX_WM_ENTRY(WM_KEYDOWN, AfxWm_Key, OnKeyDown)
#define ON_WM_KEYUP() AFX_WM_ENTRY(WM_KEYUP, AfxWm_Key, OnKeyUp)
#define ON_WM_CHAR() AFX_WM_ENTRY(WM_CHAR, AfxWm_Key, OnChar)
#define ON_WM_SYSKEYDOWN() AFX_WM_ENTRY(WM_SYSKEYDOWN, AfxWm_Key, OnSysKeyDown)
#define ON_WM_SYSKEYUP() AFX_WM_ENTRY(WM_SYSKEYUP, AfxWm_Key, OnSysKeyUp)
#define ON_WM_SYSCHAR() AFX_WM_ENTRY(WM_SYSCHAR, AfxWm_Key, OnSysChar)
#define ON_WM_SETCURSOR() AFX_WM_ENTRY(WM_SETCURSOR, AfxWm_SetCursor, OnSetCursor)
#define ON_WM_VSCROLL() AFX_WM_ENTRY(WM_VSCROLL, AfxWm_Scroll, OnVScroll)
#define ON_WM_HSCROLL() AFX_WM_ENTRY(WM_HSCROLL, AfxWm_Scroll, OnHScroll)
#define ON_WM_CTLCOLOR() \
  AFX_WM_ENTRY(WM_CTLCOLORMSGBOX, AfxWm_CtlColor, OnCtlColor) \
  AFX_WM_ENTRY(WM_CTLCOLOREDIT, AfxWm_CtlColor, OnCtlColor) \
  AFX_WM_ENTRY(WM_CTLCOLORLISTBOX, AfxWm_CtlColor, OnCtlColor) \
  AFX_WM_ENTRY(WM_CTLCOLORBTN, AfxWm_CtlColor, OnCtlColor) \
  AFX_WM_ENTRY(WM_CTLCOLORDLG, AfxWm_CtlColor, OnCtlColor) \
  AFX_WM_ENTRY(WM_CTLCOLORSCROLLBAR, AfxWm_CtlColor, OnCtlColor) \
  AFX_WM_ENTRY(WM_CTLCOLORSTATIC, AfxWm_CtlColor, OnCtlColor)
#define ON_WM_GETDLGCODE() AFX_WM_ENTRY(WM_GETDLGCODE, AfxWm_GetDlgCode, OnGetDlgCode)
#define ON_WM_CONTEXTMENU() AFX_WM_ENTRY(WM_CONTEXTMENU, AfxWm_ContextMenu, OnContextMenu)
#define ON_WM_CAPTURECHANGED() AFX_WM_ENTRY(WM_CAPTURECHANGED, AfxWm_CaptureChanged, OnCaptureChanged)
#define ON_WM_NCHITTEST() AFX_WM_ENTRY(WM_NCHITTEST, AfxWm_NcHitTest, OnNcHitTest)
#define ON_WM_MOUSEACTIVATE() AFX_WM_ENTRY(WM_MOUSEACTIVATE, AfxWm_MouseActivate, OnMouseActivate)
#define ON_WM_ACTIVATE() AFX_WM_ENTRY(WM_ACTIVATE, AfxWm_Activate, OnActivate)
#define ON_WM_ENABLE() AFX_WM_ENTRY(WM_ENABLE, AfxWm_Enable, OnEnable)
#define ON_WM_CANCELMODE() AFX_WM_ENTRY(WM_CANCELMODE, AfxWm_vv, OnCancelMode)
#define ON_WM_SETTINGCHANGE() AFX_WM_ENTRY(WM_SETTINGCHANGE, AfxWm_SettingChange, OnSettingChange)
#define ON_WM_SYSCOLORCHANGE() AFX_WM_ENTRY(WM_SYSCOLORCHANGE, AfxWm_vv, OnSysColorChange)
#define ON_WM_SYSCOMMAND() AFX_WM_ENTRY(WM_SYSCOMMAND, AfxWm_SysCommand, OnSysCommand)
#define ON_WM_GETMINMAXINFO() AFX_WM_ENTRY(WM_GETMINMAXINFO, AfxWm_MinMax, OnGetMinMaxInfo)
#define ON_WM_WINDOWPOSCHANGED() AFX_WM_ENTRY(WM_WINDOWPOSCHANGED, AfxWm_WinPos, OnWindowPosChanged)
#define ON_WM_WINDOWPOSCHANGING() AFX_WM_ENTRY(WM_WINDOWPOSCHANGING, AfxWm_WinPos, OnWindowPosChanging)
#define ON_WM_DRAWITEM() AFX_WM_ENTRY(WM_DRAWITEM, AfxWm_DrawItem, OnDrawItem)
#define ON_WM_MEASUREITEM() AFX_WM_ENTRY(WM_MEASUREITEM, AfxWm_MeasureItem, OnMeasureItem)
#define ON_WM_COMPAREITEM() AFX_WM_ENTRY(WM_COMPAREITEM, AfxWm_CompareItem, OnCompareItem)
#define ON_WM_DELETEITEM() AFX_WM_ENTRY(WM_DELETEITEM, AfxWm_DeleteItem, OnDeleteItem)
#define ON_WM_DROPFILES() AFX_WM_ENTRY(WM_DROPFILES, AfxWm_DropFiles, OnDropFiles)
#define ON_WM_COPYDATA() AFX_WM_ENTRY(WM_COPYDATA, AfxWm_CopyData, OnCopyData)
#define ON_WM_INITMENUPOPUP() AFX_WM_ENTRY(WM_INITMENUPOPUP, AfxWm_InitMenuPopup, OnInitMenuPopup)
#define ON_WM_PARENTNOTIFY() AFX_WM_ENTRY(WM_PARENTNOTIFY, AfxWm_ParentNotify, OnParentNotify)
#define ON_WM_NCLBUTTONDOWN() AFX_WM_ENTRY(WM_NCLBUTTONDOWN, AfxWm_NcMouse, OnNcLButtonDown)
