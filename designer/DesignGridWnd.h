// CDesignGridWnd: the window that stands for a grid on the design surface
// (a grid control, a list control in grid view, a LOB image control). It
// draws three-dimensional column headings over blank rows, with optional
// grid lines and scroll bars, and lets the developer drag a heading border
// to size a column or double-click it to fit; for a LOB control it shows a
// centred message instead. The owning designer object gives it its data
// record, fonts and colours and owns the record.
#pragma once

#include "afx/Array.h"
#include "ui/GdiObject.h"
#include "ui/Wnd.h"

class CCorvelCtrl;

// What the grid shows: the headings and how many blank rows; once every
// row has been seen the record counts as complete with one row.
struct CDesignGridData {
  CStringArray headings;
  BOOL bRowsComplete = FALSE;
  int nRows = 1;
};

// The sample record of the designer's grids: "First column", "Second
// column", "Last column", one row.
CDesignGridData* NewSampleGridData();

class CDesignGridWnd : public CWnd {
public:
  CDesignGridWnd();
  ~CDesignGridWnd() override;

  // Creates the window as a child of pParent (double clicks reach it).
  BOOL CreateGrid(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID);

  void SetCellBackColor(COLORREF cr) { m_crCellBack = cr; }
  void SetCellTextColor(COLORREF cr) { m_crCellText = cr; }
  void SetGridLines(BOOL bOn) { m_bGridLines = bOn; }
  // A font made from plf, repainting everything; without one, the default
  // font of height 12 and no repaint.
  void SetHeadingFont(const LOGFONT* plf) { SetFontFrom(m_fontHeading, plf); }
  void SetCellFont(const LOGFONT* plf) { SetFontFrom(m_fontCell, plf); }
  // Shows the string nID, centred, in place of the grid.
  void SetMessageId(int nID);
  // Text drawn over the first cells (the list's caption).
  void SetCaption(const CString& strCaption) { m_strCaption = strCaption; }

  CDesignGridData* m_pData = nullptr;  // the owner's

  // What the last paint laid out, for the owner and for tests.
  int GetColumnWidth(int nColumn) const;
  int GetHeadingHeight() const { return m_nHeadingHeight; }
  int GetRowHeight() const { return m_nRowHeight; }
  int GetVisibleRows() const { return m_nVisibleRows; }
  BOOL HasHorzScroll() const { return m_bHorzBar; }
  BOOL HasVertScroll() const { return m_bVertBar; }
  int GetFirstRow() const { return m_nFirstRow; }
  int GetScrollX() const { return m_nScrollX; }
  BOOL IsResizeArmed() const { return m_bArmed; }
  BOOL IsHeadingPressed() const { return m_bPressedLook; }
  const CString& GetMessageText() const { return m_strMessage; }
  const CString& GetCaption() const { return m_strCaption; }
  BOOL HasGridLines() const { return m_bGridLines; }
  COLORREF GetCellBackColor() const { return m_crCellBack; }
  COLORREF GetCellTextColor() const { return m_crCellText; }

  // Sets a column's width (at least 5 pixels) as a drag would, and shows it.
  void SetColumnWidth(int nColumn, int nWidth);
  // Whether the window itself takes a mouse message at point (client
  // coordinates) while the form is edited, where every other press is the
  // design surface's: moves without a button (they arm a border), a press
  // or double click on a heading border, and everything while a border is
  // dragged.
  BOOL TakesDesignMouse(UINT message, WPARAM wParam, CPoint point) const;

  // Draws the grid into pDC over rcClient (the paint handler's work).
  void Draw(CDC* pDC, const CRect& rcClient);

  // A text cut from its end and followed by "..." until it fits nSpace.
  static CString FitText(CDC* pDC, const CString& strText, int nSpace);

protected:
  // A click on cell (nColumn, nRow); the designer does nothing with it.
  virtual void OnCellClick(int nColumn, int nRow) {}
  // A drag or a double click on a border changed the column's width.
  virtual void OnColumnSized(int nColumn, int nOldWidth, int nNewWidth) {}

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  DECLARE_MESSAGE_MAP()

private:
  void SetFontFrom(CFont& font, const LOGFONT* plf);
  int ColumnCount() const;
  CString Heading(int nColumn) const;
  // The column whose right edge is within 2 pixels of x, or -1.
  int BorderColumnAt(int x) const;
  // The border column under the point in the heading row, or -1.
  int BorderAt(CPoint point) const;
  // Arms the border under the point for resizing, or disarms.
  void ArmAt(CPoint point);
  // The heading under the point, or -1.
  int HeadingAt(CPoint point) const;
  CRect HeadingRect(int nColumn) const;
  int TotalWidth() const;
  void UpdateHorzBar(int cxClient);
  void UpdateVertBar(int cyClient);
  void SetCursorTo(HCURSOR hCursor);
  void ReachedEnd();
  int MeasureFit(CDC* pDC, int nColumn);
  void DrawHeading(CDC* pDC, const CRect& rc, const CString& strText, BOOL bPressed);

  CWordArray m_widths;
  CFont m_fontHeading;
  CFont m_fontCell;
  COLORREF m_crShadow, m_crHighlight, m_crDarkShadow, m_crLight;
  COLORREF m_crCellBack, m_crHeadingFace, m_crCellText, m_crHeadingText;
  BOOL m_bGridLines = TRUE;
  int m_nHeadingHeight = -1;
  int m_nRowHeight = -1;
  int m_nVisibleRows = -1;
  BOOL m_bHorzBar = FALSE;
  BOOL m_bVertBar = FALSE;
  int m_nScrollX = 0;
  int m_nFirstRow = 0;
  // Mouse state.
  int m_nColumn = -1;
  int m_nDragStartX = -1;
  int m_nDragStartWidth = -1;
  BOOL m_bArmed = FALSE;
  BOOL m_bButtonDown = FALSE;
  BOOL m_bOverHeadings = FALSE;
  BOOL m_bPressedLook = FALSE;
  BOOL m_bTrackingPress = FALSE;
  BOOL m_bAutoFit = FALSE;
  int m_nPressedColumn = -1;
  HCURSOR m_hCursor = nullptr;
  HCURSOR m_hArrow = nullptr;
  HCURSOR m_hSizeWE = nullptr;
  int m_nMessageId = -1;
  CString m_strMessage;
  CString m_strCaption;
};

// The window of a designer object: the design grid with its owner. A
// column sized by hand is reported to the designer program (its undo and
// the document's modified mark).
class CDesignGridOwnedWnd : public CDesignGridWnd {
public:
  explicit CDesignGridOwnedWnd(CCorvelCtrl* pOwner) : m_pOwner(pOwner) {}
  CCorvelCtrl* m_pOwner;

protected:
  void OnColumnSized(int nColumn, int nOldWidth, int nNewWidth) override;
};
