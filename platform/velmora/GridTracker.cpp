// CGridTracker: drags in document coordinates with grid snapping.
#include "velmora/GridTracker.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cstdlib>

#include "ui/Wnd.h"
#include "velmora/CorvelView.h"

namespace {
// Client pixels the mouse may wander before a press counts as a drag.
constexpr int kDragSlack = 2;

int RoundTo(int v, int step) {
  if (step <= 1) return v;
  int r = v >= 0 ? (v + step / 2) / step : -((-v + step / 2) / step);
  return r * step;
}
}  // namespace

CPoint CGridTracker::Snap(CPoint p) const {
  if (!m_pView || !m_pView->IsSnapActive()) return p;
  return CPoint(RoundTo(p.x, m_pView->GetGridSizeX()), RoundTo(p.y, m_pView->GetGridSizeY()));
}

void CGridTracker::Begin(const CRect& rcDoc, int nHandle, CPoint pt, BOOL bAllowInvert, BOOL bFixedHeight) {
  m_nHandle = nHandle;
  m_bAllowInvert = bAllowInvert;
  m_bFixedHeight = bFixedHeight;
  m_bMoved = FALSE;
  m_ptStart = pt;
  m_ptStartDoc = m_ptPressDoc = m_pView ? m_pView->ClientToDoc(pt) : pt;
  if (nHandle == CORVEL_HANDLE_NEW) m_ptStartDoc = Snap(m_ptStartDoc);
  if (nHandle == CORVEL_HANDLE_NEW || nHandle == CORVEL_HANDLE_BAND) m_rectStart = CRect(m_ptStartDoc, m_ptStartDoc);
  else m_rectStart = rcDoc;
  m_rect = m_rectStart;
}

void CGridTracker::Follow(CPoint pt) {
  if (!IsTracking()) return;
  if (!m_bMoved && std::abs(pt.x - m_ptStart.x) <= kDragSlack && std::abs(pt.y - m_ptStart.y) <= kDragSlack) return;
  m_bMoved = TRUE;
  CPoint doc = m_pView ? m_pView->ClientToDoc(pt) : pt;
  CRect r = m_rectStart;
  switch (m_nHandle) {
    case CORVEL_HANDLE_BODY: {
      // The top-left corner snaps; the size stays.
      CPoint tl = Snap(r.TopLeft() + (doc - m_ptStartDoc));
      r.OffsetRect(tl - r.TopLeft());
      break;
    }
    case CORVEL_HANDLE_NEW: {
      // The size drawn, to the nearest grid step, from the snapped corner:
      // each corner snapped alone could take almost a step off it (a text
      // box drawn 22 high came out 16 and cut its text).
      const CPoint size = Snap(CPoint(doc.x - m_ptPressDoc.x, doc.y - m_ptPressDoc.y));
      r = CRect(m_ptStartDoc, CPoint(m_ptStartDoc.x + size.x, m_ptStartDoc.y + size.y));
      break;
    }
    case CORVEL_HANDLE_BAND:
      r = CRect(m_ptStartDoc, doc);
      break;
    default: {
      // A sizing handle moves the edges it sits on: 0 TL, 1 T, 2 TR, 3 R,
      // 4 BR, 5 B, 6 BL, 7 L.
      CPoint s = Snap(doc);
      int h = m_nHandle;
      if (h == 0 || h == 6 || h == 7) r.left = s.x;
      if (h == 2 || h == 3 || h == 4) r.right = s.x;
      if (!m_bFixedHeight && (h == 0 || h == 1 || h == 2)) r.top = s.y;
      if (!m_bFixedHeight && (h == 4 || h == 5 || h == 6)) r.bottom = s.y;
      break;
    }
  }
  if (!m_bAllowInvert || m_nHandle == CORVEL_HANDLE_BAND) r.NormalizeRect();
  m_rect = r;
}

void CGridTracker::Move(CPoint pt) { Follow(pt); }

BOOL CGridTracker::End(CPoint pt) {
  if (!IsTracking()) return FALSE;
  Follow(pt);
  m_nHandle = CORVEL_HANDLE_NONE;
  return m_rect != m_rectStart;
}

namespace {
// Watches the application's mouse and keys for a modal drag.
class CTrackFilter : public QObject {
public:
  CTrackFilter(CGridTracker& tracker, CWnd* pWnd, QEventLoop& loop) : m_tracker(tracker), m_pWnd(pWnd), m_loop(loop) {}
  BOOL m_bChanged = FALSE;

protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(e);
        QPoint g = me->globalPosition().toPoint();
        CPoint pt(g.x(), g.y());
        m_pWnd->ScreenToClient(&pt);
        if (e->type() == QEvent::MouseMove) {
          m_tracker.Move(pt);
          m_pWnd->Invalidate();
        } else if (me->button() == Qt::LeftButton) {
          m_bChanged = m_tracker.End(pt);
          m_loop.quit();
        }
        return true;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        return true;
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
          m_tracker.Cancel();
          m_loop.quit();
          return true;
        }
        return false;
      default:
        return false;
    }
  }

private:
  CGridTracker& m_tracker;
  CWnd* m_pWnd;
  QEventLoop& m_loop;
};
}  // namespace

BOOL CGridTracker::Track(CWnd* pWnd, CPoint pt, const CRect& rcDoc, int nHandle, BOOL bAllowInvert) {
  if (!pWnd || !pWnd->GetSafeHwnd()) return FALSE;
  Begin(rcDoc, nHandle, pt, bAllowInvert);
  QEventLoop loop;
  CTrackFilter filter(*this, pWnd, loop);
  qApp->installEventFilter(&filter);
  pWnd->SetCapture();
  loop.exec();
  qApp->removeEventFilter(&filter);
  if (::GetCapture() == pWnd->GetSafeHwnd()) ::ReleaseCapture();
  pWnd->Invalidate();
  if (IsTracking()) Cancel();
  return filter.m_bChanged;
}
