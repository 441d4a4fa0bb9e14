// CWnd: a window object over a Qt widget, and the Win32 window functions.
// Each window has an HWND, a handle valid while the window exists (and a
// 32-bit value, so it can travel in LPARAM and archives), a window class that
// gives its default behaviour (the standard controls, or a custom class whose
// default does nothing), and optionally a C++ object attached to it whose
// message table handles messages first. Qt's events become the Win32
// messages (WM_PAINT, WM_LBUTTONDOWN, WM_KEYDOWN/WM_CHAR, WM_SETFOCUS,
// WM_TIMER...), so custom windows are written with the usual handlers, and
// calling the default (Default(), CWnd::OnXxx) gives the Qt widget its native
// handling of the same event.
#pragma once

#include "afx/CmdTarget.h"
#include "ui/CommCtrl.h"
#include "ui/Rect.h"
#include "ui/WinGdi.h"
#include "win32/Win32.h"

#ifndef afx_msg
#define afx_msg
#endif

class QWidget;
class CDC;
class CFont;
class CRgn;
class CMenu;
class CScrollBar;
class CDataExchange;
class CFrameWnd;
class CFile;
struct CWndState;
struct IUnknown;

struct CREATECONTEXT_;  // creation context of documents/views (ui/CreateContext.h)
typedef CREATECONTEXT_ CCreateContext;

// TRUE (and the request cleared) when an update handler that ran left the
// command's state to the next target in the route (CCmdUI::ContinueRouting).
BOOL AfxUpdatePassedOn(int nCode, void* pExtra);

class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)
public:
  CWnd();
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;
  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }

  // The object attached to hWnd, or a wrapper owned by the window (kept until
  // the window is destroyed). Null for a handle that is not a window.
  static CWnd* FromHandle(HWND hWnd);
  static CWnd* FromHandlePermanent(HWND hWnd);
  BOOL Attach(HWND hWnd);
  HWND Detach();
  BOOL SubclassWindow(HWND hWnd);
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  HWND UnsubclassWindow();

  // Creation. lpszClassName null (or "AfxWnd") is a plain custom window.
  virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr);
  BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
  BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
  virtual BOOL DestroyWindow();
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual void PostNcDestroy();
  virtual void PreSubclassWindow();

  // Message handling.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  LRESULT Default();
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE);
  const MSG* GetCurrentMessage();
  // Offers pMsg to PreTranslateMessage of pWndStop's descendants on the way
  // from the message's window up to pWndStop.
  static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);

  // Styles, ids, text.
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int nID);
  void SetWindowText(LPCSTR lpszString);
  int GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const;
  void GetWindowText(CString& rString) const;
  int GetWindowTextLength() const;
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
  CFont* GetFont() const;

  // Relatives.
  CWnd* GetParent() const;
  CWnd* SetParent(CWnd* pWndNewParent);
  CWnd* GetOwner() const;
  void SetOwner(CWnd* pOwnerWnd);
  CWnd* GetTopLevelParent() const;
  // The nearest frame window above this one, and the outermost (FrameWnd.cpp).
  CFrameWnd* GetParentFrame() const;
  CFrameWnd* GetTopLevelFrame() const;
  CWnd* GetParentOwner() const;
  CWnd* GetWindow(UINT nCmd) const;
  CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const { return GetWindow(nFlag); }
  CWnd* GetTopWindow() const { return GetWindow(GW_CHILD); }
  CWnd* GetDlgItem(int nID) const;
  void GetDlgItem(int nID, HWND* phWnd) const;
  BOOL IsChild(const CWnd* pWnd) const;
  CWnd* ChildWindowFromPoint(POINT point) const;
  static CWnd* WindowFromPoint(POINT point);
  static CWnd* GetDesktopWindow();
  static CWnd* FindWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName);
  CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
  CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;

  // Dialog-item helpers.
  void SetDlgItemText(int nID, LPCSTR lpszString);
  int GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const;
  int GetDlgItemText(int nID, CString& rString) const;
  void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
  UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
  void CheckDlgButton(int nIDButton, UINT nCheck);
  UINT IsDlgButtonChecked(int nIDButton) const;
  void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
  int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton);
  LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* pDX);

  // State.
  BOOL ShowWindow(int nCmdShow);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL IsIconic() const;
  BOOL IsZoomed() const;
  // A window in a modal state takes no input: the window disables itself
  // (a frame also the top-level windows it owns, and nested calls count).
  virtual void BeginModalState();
  virtual void EndModalState();
  // Tips over the window's child controls: the text a TTN_NEEDTEXT
  // notification to this window gives, else the part after '\n' of the
  // string with the control's id. Returns the previous setting.
  BOOL EnableToolTips(BOOL bEnable = TRUE);
  CWnd* SetFocus();
  static CWnd* GetFocus();
  static CWnd* GetActiveWindow();
  CWnd* SetActiveWindow();
  static CWnd* GetForegroundWindow();
  BOOL SetForegroundWindow();
  void BringWindowToTop();
  CWnd* SetCapture();
  static CWnd* GetCapture();
  BOOL SetRedraw(BOOL bRedraw = TRUE);

  // Geometry. Window rectangles are in screen coordinates, client
  // rectangles start at (0, 0).
  void GetWindowRect(LPRECT lpRect) const;
  void GetClientRect(LPRECT lpRect) const;
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  void ClientToScreen(LPPOINT lpPoint) const;
  void ClientToScreen(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const;
  void ScreenToClient(LPRECT lpRect) const;
  void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
  void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;
  void CenterWindow(CWnd* pAlternateOwner = nullptr);
  // Places the control bars among the children with ids nIDFirst..nIDLast
  // (WM_SIZEPARENT, each taking its room from the client rectangle) and the
  // child nIDLeftOver in what is left (FrameWnd.cpp).
  enum RepositionFlags { reposDefault = 0, reposQuery = 1, reposExtra = 2 };
  void RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag = reposDefault,
                      LPRECT lpRectParam = nullptr, LPCRECT lpRectClient = nullptr, BOOL bStretch = TRUE);
  BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const;
  BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl);

  // Painting.
  void Invalidate(BOOL bErase = TRUE);
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
  void ValidateRect(LPCRECT lpRect);
  void UpdateWindow();
  BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, void* prgnUpdate = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE);
  CDC* GetDC();
  CDC* GetWindowDC();
  int ReleaseDC(CDC* pDC);
  // Custom windows move the pixels already drawn and invalidate only the
  // strip uncovered; other windows are redrawn whole.
  void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = nullptr, LPCRECT lpClipRect = nullptr);
  int ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn* prgnUpdate, LPRECT lpRectUpdate,
                     UINT flags);

  // Scroll bars of the window (WS_HSCROLL / WS_VSCROLL).
  int GetScrollPos(int nBar) const;
  int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
  void GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const;
  void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
  BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
  BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
  int GetScrollLimit(int nBar);
  void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);
  BOOL EnableScrollBar(int nSBFlags, UINT nArrowFlags = ESB_ENABLE_BOTH);

  // Timers.
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void (CALLBACK* lpfnTimer)(HWND, UINT, UINT_PTR, DWORD));
  BOOL KillTimer(UINT_PTR nIDEvent);

  // Menus, drag-and-drop of files, misc.
  CMenu* GetMenu() const;
  BOOL SetMenu(CMenu* pMenu);
  void DrawMenuBar();
  void DragAcceptFiles(BOOL bAccept = TRUE);
  // An ActiveX control of the class (or ProgID) on a window of its own,
  // loaded from pPersist's bytes when given (as a storage when bStorage);
  // FALSE when the control cannot be made or loaded (OleControlSite.cpp).
  virtual BOOL CreateControl(REFCLSID clsid, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                             UINT nID, CFile* pPersist = nullptr, BOOL bStorage = FALSE, OLECHAR* bstrLicKey = nullptr);
  BOOL CreateControl(LPCSTR lpszProgID, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID, CFile* pPersist = nullptr, BOOL bStorage = FALSE, OLECHAR* bstrLicKey = nullptr);
  // The control's object (no reference added); null for other windows.
  IUnknown* GetControlUnknown() const;
  HICON SetIcon(HICON hIcon, BOOL bBigIcon);
  HICON GetIcon(BOOL bBigIcon) const;
  int MessageBox(LPCSTR lpszText, LPCSTR lpszCaption = nullptr, UINT nType = MB_OK);
  BOOL OpenClipboard();
  LONG_PTR GetWindowLongPtr(int nIndex) const;
  LONG_PTR SetWindowLongPtr(int nIndex, LONG_PTR dwNewLong);

  // The Qt widget that stands for this window (its client area).
  QWidget* GetQWidget() const;
  // The outer widget placed in the parent (the same as GetQWidget() except for
  // custom windows with borders or scroll bars).
  QWidget* GetFrameQWidget() const;

  // Default handlers (called by the message table thunks and by overrides
  // that want the default behaviour).
protected:
  friend struct CWndState;
  friend class CWndDispatch;
public:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnNcDestroy();
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnMove(int x, int y);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnClose();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnEnable(BOOL bEnable);
  afx_msg void OnCancelMode();
  afx_msg void OnSettingChange(UINT uFlags, LPCSTR lpszSection);
  afx_msg void OnSysColorChange();
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
  afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  afx_msg int OnCompareItem(int nIDCtl, LPCOMPAREITEMSTRUCT lpCompareItemStruct);
  afx_msg void OnDeleteItem(int nIDCtl, LPDELETEITEMSTRUCT lpDeleteItemStruct);
  afx_msg void OnDropFiles(HDROP hDropInfo);
  afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg BOOL OnHelpInfo(void* pHelpInfo);
  afx_msg void OnParentNotify(UINT message, LPARAM lParam);
  afx_msg void OnMouseLeave();

  // Rectangle helpers the framework keeps on CWnd.
  static BOOL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);

protected:
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  BOOL ExecuteDlgInit(LPCSTR lpszResourceName);
  CWndState* State() const;
};

// ---- The Win32 window functions, over the same windows ----
LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
inline constexpr auto& SendMessageA = SendMessage;
inline constexpr auto& PostMessageA = PostMessage;
void PostQuitMessage(int nExitCode);
BOOL IsWindow(HWND hWnd);
BOOL IsWindowVisible(HWND hWnd);
BOOL IsWindowEnabled(HWND hWnd);
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL IsIconic(HWND hWnd);
BOOL IsZoomed(HWND hWnd);
BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl);
BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl);
BOOL DestroyWindow(HWND hWnd);
HWND GetParent(HWND hWnd);
HWND GetDlgItem(HWND hDlg, int nID);
int GetDlgCtrlID(HWND hWnd);
HWND GetWindow(HWND hWnd, UINT uCmd);
BOOL IsChild(HWND hWndParent, HWND hWnd);
HWND SetFocus(HWND hWnd);
HWND GetFocus();
// The caret's position in the focus window: TRUE while the keyboard focus
// is in a field that takes typed text (and so shows a text cursor).
BOOL GetCaretPos(LPPOINT lpPoint);
HWND GetActiveWindow();
HWND GetForegroundWindow();
// Raises and activates the window's top-level window; a window of the
// other program is asked to do so itself.
BOOL SetForegroundWindow(HWND hWnd);
HWND SetCapture(HWND hWnd);
HWND GetCapture();
BOOL ReleaseCapture();
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint);
int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints);
BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
BOOL UpdateWindow(HWND hWnd);
BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString);
int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount);
int GetWindowTextLengthA(HWND hWnd);
inline constexpr auto& SetWindowText = SetWindowTextA;
inline constexpr auto& GetWindowText = GetWindowTextA;
inline constexpr auto& GetWindowTextLength = GetWindowTextLengthA;
LONG_PTR GetWindowLongPtr(HWND hWnd, int nIndex);
LONG_PTR SetWindowLongPtr(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
inline LONG GetWindowLong(HWND hWnd, int nIndex) { return (LONG)GetWindowLongPtr(hWnd, nIndex); }
inline LONG SetWindowLong(HWND hWnd, int nIndex, LONG v) { return (LONG)SetWindowLongPtr(hWnd, nIndex, v); }
// Named values a window carries until it is destroyed or they are removed.
BOOL SetPropA(HWND hWnd, LPCSTR lpString, HANDLE hData);
HANDLE GetPropA(HWND hWnd, LPCSTR lpString);
HANDLE RemovePropA(HWND hWnd, LPCSTR lpString);
inline constexpr auto& SetProp = SetPropA;
inline constexpr auto& GetProp = GetPropA;
inline constexpr auto& RemoveProp = RemovePropA;
int GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount);
inline constexpr auto& GetClassName = GetClassNameA;
HWND WindowFromPoint(POINT Point);
HWND FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName);
inline constexpr auto& FindWindow = FindWindowA;
UINT RegisterWindowMessageA(LPCSTR lpString);
inline constexpr auto& RegisterWindowMessage = RegisterWindowMessageA;
// hWnd null makes a thread timer: it calls lpTimerFunc (which it needs)
// and answers to the id SetTimer returned; nIDEvent names an existing thread
// timer to reset.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, void (CALLBACK* lpTimerFunc)(HWND, UINT, UINT_PTR, DWORD));
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);
// The period of a window's running timer in ms; 0 when it does not run
// (tests check which timers a window keeps without waiting for them).
UINT AfxGetTimerElapse(HWND hWnd, UINT_PTR nIDEvent);
SHORT GetKeyState(int nVirtKey);
SHORT GetAsyncKeyState(int vKey);
// A long loop's poll for the key that cancels it: only a press made while
// the loop runs counts. A key already down when the poll is made (held
// since, or a press from before) must be let go first.
class CKeyPressPoll {
public:
  explicit CKeyPressPoll(int nVirtKey);
  // Polls the keyboard (as GetAsyncKeyState): TRUE while the key is down
  // from a press made after the poll was made.
  BOOL Pressed();

private:
  int m_nVirtKey;
  BOOL m_bHeld;
};
BOOL GetCursorPos(LPPOINT lpPoint);
BOOL SetCursorPos(int X, int Y);
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();
HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName);
inline constexpr auto& LoadCursor = LoadCursorA;
HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName);
inline constexpr auto& LoadIcon = LoadIconA;
BOOL DestroyCursor(HCURSOR hCursor);
BOOL DestroyIcon(HICON hIcon);
int ShowCursor(BOOL bShow);
int GetSystemMetrics(int nIndex);
DWORD GetSysColor(int nIndex);
HBRUSH GetSysColorBrush(int nIndex);
BOOL SystemParametersInfoA(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);
inline constexpr auto& SystemParametersInfo = SystemParametersInfoA;
BOOL MessageBeep(UINT uType);
UINT GetDoubleClickTime();
DWORD GetMessagePos();
LONG GetMessageTime();
// Key input that arrives while a long loop polls (here or with
// GetAsyncKeyState) waits for the loop: PeekMessage finds it, PM_REMOVE takes
// it away, and the rest reaches its window afterwards. Other input is
// delivered by the event loop itself; these keep polling loops
// (PeekMessage / TranslateMessage / DispatchMessage) working.
BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
inline constexpr auto& PeekMessage = PeekMessageA;
BOOL TranslateMessage(const MSG* lpMsg);
LRESULT DispatchMessageA(const MSG* lpMsg);
inline constexpr auto& DispatchMessage = DispatchMessageA;
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
BOOL IsDialogMessageA(HWND hDlg, LPMSG lpMsg);
inline constexpr auto& IsDialogMessage = IsDialogMessageA;
BOOL ScrollWindow(HWND hWnd, int XAmount, int YAmount, const RECT* lpRect, const RECT* lpClipRect);
int ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip, HRGN hrgnUpdate,
                   LPRECT prcUpdate, UINT flags);
// WM_MOUSELEAVE once the mouse leaves the window, WM_MOUSEHOVER once it rests
// there for the hover time; each request is good for one message.
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack);
inline BOOL _TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack) { return TrackMouseEvent(lpEventTrack); }
int GetScrollPos(HWND hWnd, int nBar);
int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw);
BOOL GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi);
int SetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi, BOOL redraw);
BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL bShow);
BOOL GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos);
BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw);
LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
inline constexpr auto& DefWindowProc = DefWindowProcA;
BOOL MapDialogRect(HWND hDlg, LPRECT lpRect);
LONG GetDialogBaseUnits();
BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
UINT IsDlgButtonChecked(HWND hDlg, int nIDButton);
BOOL SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
inline constexpr auto& SetDlgItemText = SetDlgItemTextA;
UINT GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax);
inline constexpr auto& GetDlgItemText = GetDlgItemTextA;
LRESULT SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam);
inline constexpr auto& SendDlgItemMessage = SendDlgItemMessageA;

// Custom window classes ("CLCGrid", "CHint", AfxRegisterWndClass names):
// class style, cursor and background brush (a brush, or COLOR_x + 1).
struct WNDCLASS {
  UINT style; void* lpfnWndProc; int cbClsExtra; int cbWndExtra; HINSTANCE hInstance;
  HICON hIcon; HCURSOR hCursor; HBRUSH hbrBackground; LPCSTR lpszMenuName; LPCSTR lpszClassName;
};
typedef WNDCLASS WNDCLASSA;
WORD RegisterClassA(const WNDCLASS* lpWndClass);
inline constexpr auto& RegisterClass = RegisterClassA;
BOOL GetClassInfoA(HINSTANCE hInstance, LPCSTR lpClassName, WNDCLASS* lpWndClass);
inline constexpr auto& GetClassInfo = GetClassInfoA;
BOOL AfxRegisterClass(WNDCLASS* lpWndClass);
// Lets dialogs and views hold ActiveX controls. Those the system does not
// convert are kept as placeholders with their class id and bytes, which
// needs no container of its own: the call is kept for the programs' start-up.
inline void AfxEnableControlContainer() {}
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr, HICON hIcon = nullptr);
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
CWnd* AfxGetMainWnd();
void AfxSetMainWnd(CWnd* pWnd);

// The 32-bit form of a window handle, for APIs and records that keep a
// window as a 32-bit value, and back.
DWORD AfxHandleToLong(HWND hWnd);
HWND AfxLongToHandle(DWORD dw);

// Runs posted messages, timers and paints that are due (a test or a modal
// helper may call it; the programs run QApplication's loop).
void AfxPumpMessages();
// Runs the events, timers and paints that are due, but for input, socket
// notifications and posted messages (they wait for the loop). Qt searches
// its list of posted events and of timers on each change to a widget that
// has one waiting: a view that makes thousands of windows at once lets
// them settle now and then, so that making them takes time in proportion
// to their number.
void AfxSettleWindows();
// The child windows made for the window from now on go in groups of a
// bounded number, stacked in the order they are made. Qt walks the later
// siblings of a widget each time it or a widget inside it repaints or
// restacks: among thousands of siblings, opening a form of that many
// controls took time growing with the square of their number.
void AfxGroupChildWindows(HWND hWnd);
