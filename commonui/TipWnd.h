// CTipWnd: the tip window of a form view, in both programs. The view
// registers one tool per form object that has a tip text and relays its
// mouse and keyboard messages; the tip shows the text of the object the
// mouse rests on 500 ms after it comes to rest (timer 1), keeps it up to
// 5000 ms counted by timer 2 in steps of 500 ms (longer while the mouse is
// inside the tip), and hides it on clicks and keys. A text with a carriage
// return has two parts: the first shows with an arrow, and a click on the
// tip flips to the other.
#pragma once

#include "afx/Array.h"
#include "ui/GdiObject.h"
#include "ui/Wnd.h"

class CCorvelOb;
class CCorvelRunView;

// One object of the form with its tip.
class CToolTipTool : public CObject {
public:
  CCorvelOb* m_pObject = nullptr;  // the key
  UINT m_nId = 0;
  CRect m_rect;                    // in the owner's client coordinates
  int m_nTextOnDemand = 0;         // -1 when added without a text
  CString m_strText;
  int m_nMaxWidth = 0;
  COLORREF m_crText = 0;
  COLORREF m_crBack = 0;
};

class CTipWnd : public CWnd {
public:
  // The colour that stands for the system's tool-tip colours.
  static constexpr COLORREF kSystemColor = 0xFF000000;
  enum : UINT_PTR { kTimerDelay = 1, kTimerStep = 2 };

  CTipWnd();
  ~CTipWnd() override;
  CTipWnd(const CTipWnd&) = delete;
  CTipWnd& operator=(const CTipWnd&) = delete;

  using CWnd::Create;
  BOOL Create(CCorvelRunView* pOwner);
  // lpszText LPSTR_TEXTCALLBACK: a tool without a text of its own. pRect in
  // screen coordinates, or null. FALSE for a null object.
  BOOL AddTool(CCorvelOb* pObject, LPCTSTR lpszText, const RECT* pRect, UINT nId);
  void RemoveAllTools();
  // Every message the owner pre-translates.
  void RelayEvent(const MSG* pMsg);
  void SetTipFont(const LOGFONT& lf, BOOL bRedraw);

  // The tip's rectangle for text, its top-left at pt and kept on the screen.
  virtual CRect FitToScreen(CPoint pt, const CRect& rcText);
  // The size the text takes in the tip font with the margins; nMaxWidth 0
  // makes the tip as wide as the text's longest line.
  virtual CRect CalcTextRect(const CString& strText, int nMaxWidth);

  INT_PTR GetToolCount() const { return m_tools.GetSize(); }
  CToolTipTool* GetTool(INT_PTR i) const { return static_cast<CToolTipTool*>(m_tools[i]); }
  CToolTipTool* GetCurrentTool() const { return m_pCurrent; }
  BOOL IsSecondPartShown() const { return m_bSecondPart; }
  BOOL IsTwoPartMode() const { return m_bTwoPart; }
  // The text the tip shows for its current tool ("" without one).
  CString GetTipText();
  // Visible and not marked hidden.
  BOOL IsTipShown() const;
  int GetElapsed() const { return m_nElapsed; }

protected:
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnDestroy();
  afx_msg void OnSettingChange(UINT uFlags, LPCSTR lpszSection);
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

private:
  CToolTipTool* ToolAt(CPoint ptClient);
  CToolTipTool* ToolUnderCursor();
  BOOL IsCursorInTip() const;
  void Activate(CToolTipTool* pTool);
  void Hide();
  void ShowAt(CPoint pt, BOOL bSecondPart);
  CString TextOf(CToolTipTool* pTool);
  static LOGFONT StatusFont();
  static BOOL SameFont(const LOGFONT& a, const LOGFONT& b);

  CCorvelRunView* m_pOwner = nullptr;
  CRect m_margins{2, 2, 3, 3};
  int m_nDefaultMaxWidth = 0;
  CPoint m_cursorOffset{0, 20};
  CFont m_font;
  LOGFONT m_logFont{};
  UINT m_nTextFormat;
  BOOL m_bSystemFont = TRUE;
  CToolTipTool* m_pCurrent = nullptr;
  int m_nStep = 500;
  int m_nAutoPop = 5000;
  int m_nElapsed = 0;
  int m_nInitialDelay = 500;
  BOOL m_bActive = TRUE;
  BOOL m_bTwoPart = FALSE;
  BOOL m_bSecondPart = FALSE;
  COLORREF m_crDefaultBack = kSystemColor;
  COLORREF m_crDefaultText = kSystemColor;
  HWND m_hFocusToRestore = nullptr;
  BOOL m_bHidden = FALSE;
  CObArray m_tools;  // of CToolTipTool, owned
};

// Part n (from 0) of a text cut at chSeparator; empty when the text has
// fewer than n separators.
CString TextPart(const CString& strText, int n, char chSeparator);
