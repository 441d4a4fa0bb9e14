// CFrameWnd: a top-level (or MDI child) window holding a view, control bars,
// a menu and accelerators. LoadFrame takes the menu, the accelerators, the
// icon and the title from one resource id. The frame routes commands to its
// active view (and so its document) first, then itself, then the
// application; it updates menu items through their update handlers before a
// drop-down opens, keeps its title in step with the active document, and
// asks the documents to save before it closes.
#pragma once

#include <vector>

#include "afx/Coll.h"
#include "ui/ControlBar.h"
#include "ui/CreateContext.h"
#include "ui/FrameIds.h"
#include "ui/Wnd.h"

class CView;
class CDocument;
class CDocTemplate;
class CControlBar;

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
public:
  static const CRect rectDefault;

  CFrameWnd();
  ~CFrameWnd() override;

  using CWnd::Create;
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
              DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
  // Creates the frame from resource nIDResource: its string's first
  // '\n'-separated part is the title; its menu, accelerators and icon are
  // used when they exist.
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);

  virtual CDocument* GetActiveDocument();
  CView* GetActiveView() const { return m_pViewActive; }
  // Makes pViewNew the view that gets commands first; with bNotify the old
  // and new views hear of it through OnActivateView.
  void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
  // The frame whose view is active: this one, or the active MDI child.
  virtual CFrameWnd* GetActiveFrame() { return this; }
  // Shows the frame (nCmdShow -1: the normal show state) and brings it up.
  virtual void ActivateFrame(int nCmdShow = -1);
  // Sends WM_INITIALUPDATE to the views, picks the active view, and shows
  // the frame when bMakeVisible.
  void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
  // "document - application" (or "application - document" with
  // FWS_PREFIXTITLE); the application title alone without a document.
  void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
  virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  void DelayRecalcLayout(BOOL bNotify = TRUE) { m_nIdleFlags |= idleLayout | (bNotify ? idleNotify : 0); }
  void DelayUpdateFrameTitle() { m_nIdleFlags |= idleTitle; }
  virtual BOOL NegotiateBorderSpace(UINT nBorderCmd, LPRECT lpRectBorder) { return FALSE; }

  // The status bar's first pane (the message bar) shows lpszText, or the
  // prompt of string nID (its part before '\n').
  void SetMessageText(LPCTSTR lpszText);
  void SetMessageText(UINT nID);
  virtual void GetMessageString(UINT nID, CString& rMessage) const;
  CWnd* GetMessageBar();

  void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle ? lpszTitle : ""; }
  CString GetTitle() const { return m_strTitle; }

  // Control bars: docked along one of the four sides or floating in a
  // small frame of their own. The frame's docking style names the sides it
  // offers (CBRS_ALIGN_*).
  void EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY; }
  // Docks pBar on side nDockBarID (AFX_IDW_DOCKBAR_*); 0 keeps the side it
  // had, or takes the first that both the bar and the frame allow. With
  // lpRect (screen) it takes the row under the rectangle's centre; without
  // it a bar going back to its side keeps its row and one new to the side
  // takes the innermost row.
  void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
  // Floats pBar in a small frame whose top-left is at point (screen).
  void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);
  // A small frame's top-left moved so that its caption stays on a screen.
  static CPoint FloatPointOnScreen(CPoint pt);
  void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
  CControlBar* GetControlBar(UINT nID);
  // Which bars show, where they dock and where they float, kept in the
  // profile under "<name>-Summary" and "<name>-Bar<n>".
  void SaveBarState(LPCTSTR lpszProfileName) const;
  void LoadBarState(LPCTSTR lpszProfileName);
  // The bars made with this frame as parent, in the order they were made.
  void AddControlBar(CControlBar* pBar);
  void RemoveControlBar(CControlBar* pBar);
  DWORD m_dwDockStyle = 0;
  std::vector<CControlBar*> m_listControlBars;
  // The docked bars' rows: on each side the outermost first.
  std::vector<CControlBar*> m_arrDockOrder;
  // Mouse docking: the side pBar would dock on with the pointer at
  // ptScreen (0: none), and the rectangle (screen) it would take there.
  UINT DockSideAt(CControlBar* pBar, CPoint ptScreen);
  CRect DockRectAt(CControlBar* pBar, UINT nDockBarID, CPoint ptScreen);
  // The visible bars docked on a side, outermost first, but pExcept.
  std::vector<CControlBar*> DockedBars(UINT nDockBarID, CControlBar* pExcept);

  void BeginModalState() override;
  void EndModalState() override;
  BOOL InModalState() const { return m_cModalStack > 0; }
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  BOOL m_bAutoMenuEnable = TRUE;
  HMENU m_hMenuDefault = nullptr;
  HACCEL m_hAccelTable = nullptr;
  UINT m_nIDHelp = 0;
  CString m_strTitle;
  int m_nWindow = -1;  // the number shown after the document's title ("Doc:2"); -1 none
  UINT m_nIdleFlags = 0;
  enum { idleMenu = 1, idleTitle = 2, idleNotify = 4, idleLayout = 8 };

protected:
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
  // Frames belong to their window.
  void PostNcDestroy() override { delete this; }
  BOOL OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  void UpdateCmdUIOfMenu(CMenu* pPopup);

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnClose();
  afx_msg BOOL OnQueryEndSession();
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPopMessageString(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMenuSelectMessage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
  afx_msg BOOL OnBarCheck(UINT nID);
  afx_msg void OnUpdateKeyIndicator(CCmdUI* pCmdUI);

  CView* m_pViewActive = nullptr;
  UINT m_nIDLastMessage = 0;
  int m_cModalStack = 0;
  std::vector<HWND> m_modalDisabled;  // the windows BeginModalState disabled
  DECLARE_MESSAGE_MAP()

  friend class CView;
};
