// CGridTracker: the rectangle a press on the design surface drags: a new
// object's, a moved or stretched selection's, or the rubber band. It works
// in document coordinates: the mouse's client points are turned back through
// the view's zoom and scroll, and corners and edges snap to the view's grid
// while the grid and snap are on, so a drag at any zoom lands on stored units.
// The view drives it press by press (Begin, Move, End); Track runs the same
// steps for a caller that wants the result at once.
#pragma once

#include "ui/Rect.h"
#include "win32/WinTypes.h"

class CCorvelView;
class CWnd;

// Handle numbers: 0 to 7 the sizing handles clockwise from the top-left
// corner, 8 the body (a move), and the two kinds of rectangle that start at
// the press.
#define CORVEL_HANDLE_NONE (-1)
#define CORVEL_HANDLE_BODY 8
#define CORVEL_HANDLE_NEW 9
#define CORVEL_HANDLE_BAND 10

class CGridTracker {
public:
  explicit CGridTracker(CCorvelView* pView) : m_pView(pView) {}

  // Starts a drag of rcDoc by handle nHandle from the client point pt. A new
  // rectangle or the band starts empty at pt. bAllowInvert keeps an
  // inverted rectangle (lines keep their direction); bFixedHeight keeps the
  // top and bottom where they are (a sizing handle sizes the width alone).
  void Begin(const CRect& rcDoc, int nHandle, CPoint pt, BOOL bAllowInvert = FALSE, BOOL bFixedHeight = FALSE);
  // The mouse is at pt (client coordinates).
  void Move(CPoint pt);
  // The button went up at pt: TRUE when the rectangle changed.
  BOOL End(CPoint pt);
  // Drops the drag; the rectangle goes back to where it started.
  void Cancel() {
    m_nHandle = CORVEL_HANDLE_NONE;
    m_rect = m_rectStart;
  }
  BOOL IsTracking() const { return m_nHandle != CORVEL_HANDLE_NONE; }

  // Runs a whole drag: captures the mouse for pWnd and follows it until the
  // left button goes up (Escape or a lost capture cancel). TRUE when the
  // rectangle changed.
  BOOL Track(CWnd* pWnd, CPoint pt, const CRect& rcDoc, int nHandle, BOOL bAllowInvert = FALSE);

  int GetHandle() const { return m_nHandle; }
  // The rectangle before the drag and now (document coordinates).
  const CRect& GetStartRect() const { return m_rectStart; }
  const CRect& GetRect() const { return m_rect; }
  // The document distance a body drag has moved the rectangle.
  CSize GetOffset() const { return m_rect.TopLeft() - m_rectStart.TopLeft(); }
  // TRUE once the mouse left the press point by more than the drag slack.
  BOOL HasMoved() const { return m_bMoved; }

private:
  CPoint Snap(CPoint ptDoc) const;
  void Follow(CPoint pt);

  CCorvelView* m_pView;
  int m_nHandle = CORVEL_HANDLE_NONE;
  BOOL m_bAllowInvert = FALSE;
  BOOL m_bFixedHeight = FALSE;
  BOOL m_bMoved = FALSE;
  CPoint m_ptStart;     // client point of the press
  CPoint m_ptStartDoc;  // document point of the press (snapped for a new rectangle)
  CPoint m_ptPressDoc;  // document point of the press as it was
  CRect m_rectStart;
  CRect m_rect;
};
