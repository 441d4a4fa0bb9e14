// The design levels of the view: tools, selection, handles and drags, grid,
// snap and margins, zoom limits and design windows.
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "afx/MsgBox.h"
#include "afx/String.h"
#include "ui/DC.h"
#include "ui/Edit.h"
#include "ui/MsgCrackers.h"
#include "ui/WndState.h"
#include "velmora/CorvelCode.h"
#include "velmora/CorvelDoc.h"
#include "velmora/CorvelView.h"
#include "velmora/PropDlg.h"
#include "velmora/VelmoraRes.h"

IMPLEMENT_DYNCREATE(CCorvelView, CCorvelRunView)
IMPLEMENT_DYNCREATE(CFreeHandView, CCorvelView)

BEGIN_MESSAGE_MAP(CCorvelView, CCorvelRunView)
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_KEYDOWN()
  ON_WM_CAPTURECHANGED()
  ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

namespace {
// Handle squares in client pixels, whatever the zoom.
constexpr int kHandle = 6;
// A click without a drag makes an object of this size (document units).
const CSize kDefaultSize(80, 24);
constexpr int kMinZoom = CCorvelView::kMinEditZoom;
constexpr int kMaxZoom = CCorvelView::kMaxEditZoom;

CRect Normal(CRect r) {
  r.NormalizeRect();
  return r;
}
}  // namespace

namespace {

// A see-through widget over the view's client area, above the design
// windows, that the mouse passes through; it paints what the view draws
// over those windows.
class CCorvelOverLayerWidget : public QWidget {
public:
  CCorvelOverLayerWidget(QWidget* pClient, CCorvelView* pView) : QWidget(pClient), m_pView(pView) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(pClient->rect());
    pClient->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
    if (pWatched == parent() && pEvent->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
  }
  void paintEvent(QPaintEvent* pEvent) override {
    QPainter painter(this);
    // The view paints only what the clip box takes in.
    painter.setClipRegion(pEvent->region());
    CDC dc;
    dc.Attach(AfxCreatePainterDC(&painter, QPoint(0, 0), m_pView->m_hWnd));
    m_pView->PaintOverDesignWnds(&dc);
    AfxDeleteDC(dc.Detach());
  }

private:
  CCorvelView* m_pView;
};

}  // namespace

struct CCorvelView::OverLayer {
  QPointer<QWidget> pWidget;
};

CCorvelView::CCorvelView() = default;
CCorvelView::~CCorvelView() {
  // The dialog's items point into the objects: it goes first.
  m_pPropDlg.reset();
  if (m_pOverLayer && m_pOverLayer->pWidget) delete m_pOverLayer->pWidget.data();
}

// ---- tools ----

void CCorvelView::RegisterObject(UINT nToolID, CRuntimeClass* pClass, LPCTSTR lpszTip) {
  if (!pClass) return;
  for (Tool& t : m_tools)
    if (t.nID == nToolID) {
      t.pClass = pClass;
      t.strTip = lpszTip ? lpszTip : "";
      return;
    }
  m_tools.push_back(Tool{nToolID, pClass, lpszTip ? lpszTip : ""});
}

CRuntimeClass* CCorvelView::GetToolClass(UINT nToolID) const {
  for (const Tool& t : m_tools)
    if (t.nID == nToolID) return t.pClass;
  return nullptr;
}

void CCorvelView::SetTool(int nToolID) {
  if (nToolID >= 0 && !IsTool(UINT(nToolID))) nToolID = -1;
  m_nTool = IsEditMode() ? nToolID : -1;
}

void CCorvelView::AddNew(CCorvelOb* pOb, BOOL bCopy) {
  if (!pOb) return;
  Add(pOb, TRUE, nullptr);
  FireObjectAdded(pOb, bCopy);
}

CCorvelOb* CCorvelView::CreateToolObject(UINT nToolID, const CRect& rcDoc) {
  CRuntimeClass* pClass = GetToolClass(nToolID);
  if (!pClass || !IsEditMode() || !ConfirmAdd()) return nullptr;
  auto* pOb = DYNAMIC_DOWNCAST(CCorvelOb, pClass->CreateObject());
  if (!pOb) return nullptr;
  CRect rc = rcDoc;
  if (!pOb->KeepsInvertedRect()) {
    rc.NormalizeRect();
    rc.right = std::max<LONG>(rc.right, rc.left + pOb->m_sizeTrack.cx);
    rc.bottom = std::max<LONG>(rc.bottom, rc.top + pOb->m_sizeTrack.cy);
  }
  OnObjectsChanging(CORVEL_EDIT_CREATE);
  pOb->SetCode(MakeUniqueCode(pOb), -1);
  pOb->SetRect(rc);
  AddNew(pOb, FALSE);
  Select(pOb);
  OnObjectsChanged(CORVEL_EDIT_CREATE);
  return pOb;
}

// ---- code names ----

CCorvelCodeSet CCorvelView::GetCodeSet(const CCorvelOb* pExcept) {
  CCorvelCodeSet codes;
  for (INT_PTR i = 0; i < GetObCount(); ++i)
    if (GetOb(i) != pExcept) codes.Take(GetOb(i)->GetCode());
  return codes;
}

CString CCorvelView::MakeUniqueCode(const CCorvelOb* pOb, LPCTSTR lpszCode) {
  CCorvelCodeSet codes = GetCodeSet(pOb);
  return TakeUniqueCode(codes, pOb, lpszCode);
}

CString CCorvelView::TakeUniqueCode(CCorvelCodeSet& codes, const CCorvelOb* pOb, LPCTSTR lpszCode) {
  const CString want = lpszCode ? lpszCode : "";
  CString stem;
  int n = 0;
  if (want.IsEmpty() || !CCorvelBaseOb::ParseBaseCode(want, stem, n)) stem = want.IsEmpty() && pOb ? pOb->GetBaseCode() : want;
  return codes.TakeAfterLargest(want, stem);
}

BOOL CCorvelView::CodeDuplMsgBox(LPCTSTR lpszText, const CPtrArray& obs) {
  Deselect();
  for (INT_PTR i = 0; i < obs.GetSize(); ++i)
    if (auto* pOb = static_cast<CCorvelOb*>(obs[i]); pOb && ObToIdx(pOb) >= 0) Select(pOb, TRUE);
  CString text;
  AfxFormatString1(text, IDS_CORVEL_CODEDUPL, lpszText ? lpszText : "");
  return AfxMessageBox(text, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

BOOL CCorvelView::RenameObject(CCorvelOb* pOb, LPCTSTR lpszCode) {
  if (!pOb || ObToIdx(pOb) < 0) return FALSE;
  CString code = lpszCode ? lpszCode : "";
  if (code.IsEmpty()) return FALSE;
  if (code == pOb->GetCode()) return TRUE;
  if (CCorvelOb* pOther = GetObByCode(code); pOther && pOther != pOb) {
    CPtrArray obs;
    obs.Add(pOther);
    obs.Add(pOb);
    if (!CodeDuplMsgBox(" \"" + code + "\"", obs)) return FALSE;
  }
  if (!IsSelected(pOb) || IsMultiSelect()) Select(pOb);
  OnObjectsChanging(CORVEL_EDIT_PROPERTY);
  pOb->SetCode(code, -1);
  pOb->OnUpdate(1, 0);
  FireObjectUpdate(pOb);
  if (GetDocument()) GetDocument()->SetModifiedFlag();
  OnObjectsChanged(CORVEL_EDIT_PROPERTY);
  return TRUE;
}

// ---- selection ----

CCorvelOb* CCorvelView::GetSelOb(INT_PTR nPos) const {
  return nPos >= 0 && nPos < INT_PTR(m_sel.size()) ? m_sel[size_t(nPos)] : nullptr;
}

BOOL CCorvelView::IsSelected(const CCorvelOb* pOb) const { return m_sel.Contains(pOb); }

void CCorvelView::Select(CCorvelOb* pOb, BOOL bAdd) {
  // Picking the tab order keeps the selection empty.
  if (!pOb || !IsEditMode() || m_bTabOrder || ObToIdx(pOb) < 0) return;
  if (!bAdd) m_sel.clear();
  m_sel.Add(pOb);
  SelectEvent();
}

void CCorvelView::Deselect(CCorvelOb* pOb) {
  if (!pOb) m_sel.clear();
  else m_sel.Remove(pOb);
  SelectEvent();
}

void CCorvelView::SelectAll() {
  if (!IsEditMode() || m_bTabOrder) return;
  m_sel.clear();
  for (INT_PTR i = 0; i < GetObCount(); ++i) m_sel.Add(GetOb(i));
  SelectEvent();
}

void CCorvelView::SetPrimary(CCorvelOb* pOb) {
  if (m_sel.MakePrimary(pOb)) SelectEvent();
}

BOOL CCorvelView::CtrlMulti(INT_PTR nSelPos) {
  if (nSelPos <= 0 || nSelPos >= INT_PTR(m_sel.size())) return FALSE;
  SetPrimary(m_sel[size_t(nSelPos)]);
  return TRUE;
}

void CCorvelView::SelectEvent() {
  // Nudges of another selection are a step of their own.
  m_undo.BreakMerge();
  if (m_hWnd) Invalidate();
  FireSelectionChanged();
  if (m_pPropDlg) m_pPropDlg->OnViewSelChanged();
}

void CCorvelView::OnObRemoved(CCorvelOb* pOb, INT_PTR nIdx) {
  if (pOb == m_pCopyPress) m_pCopyPress = nullptr;
  if (pOb == m_pTextOb) EndTextEdit(FALSE);
  m_tabPicks.erase(std::remove(m_tabPicks.begin(), m_tabPicks.end(), pOb), m_tabPicks.end());
  if (m_sel.Remove(pOb)) SelectEvent();
  if (m_pPropDlg) m_pPropDlg->OnViewObRemoved(pOb);
  FireObjectDeleted(nIdx);
}

void CCorvelView::OnDeleteContents() {
  EndTextEdit(FALSE);
  ClosePropDlg();
  m_bTabOrder = FALSE;
  m_tabPicks.clear();
  m_lastUngrouped.clear();
  m_sel.clear();
  ResetEditState();
  if (m_pTracker) m_pTracker->Cancel();
  CCorvelRunView::OnDeleteContents();
}

// ---- handles, moving and sizing ----

CRect CCorvelView::GetHandleRect(const CRect& rcClient, int nHandle) {
  CRect r = Normal(rcClient);
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  CPoint c;
  switch (nHandle) {
    case 0: c = CPoint(r.left, r.top); break;
    case 1: c = CPoint(cx, r.top); break;
    case 2: c = CPoint(r.right, r.top); break;
    case 3: c = CPoint(r.right, cy); break;
    case 4: c = CPoint(r.right, r.bottom); break;
    case 5: c = CPoint(cx, r.bottom); break;
    case 6: c = CPoint(r.left, r.bottom); break;
    case 7: c = CPoint(r.left, cy); break;
    // The move handle sits outside the top-left corner, clear of handle 0.
    case CORVEL_HANDLE_BODY: c = CPoint(r.left - 2 * kHandle, r.top - 2 * kHandle); break;
    default: return CRect();
  }
  return CRect(c.x - kHandle / 2, c.y - kHandle / 2, c.x + kHandle / 2 + 1, c.y + kHandle / 2 + 1);
}

int CCorvelView::HitHandle(const CCorvelOb* pOb, CPoint pt) {
  if (!pOb) return CORVEL_HANDLE_NONE;
  CRect rc = DocToClient(pOb->GetShownRect());
  for (int h = 0; h <= CORVEL_HANDLE_BODY; ++h)
    if (GetHandleRect(rc, h).PtInRect(pt)) return h;
  CPoint doc = ClientToDoc(pt);
  if (pOb->HitTest(doc) || Normal(rc).PtInRect(pt)) return CORVEL_HANDLE_BODY;
  return CORVEL_HANDLE_NONE;
}

CCorvelOb* CCorvelView::CreateDummyOb() {
  if (m_sel.empty()) return nullptr;
  CRect bounds = Normal(m_sel.front()->GetShownRect());
  for (CCorvelOb* pOb : m_sel) bounds.UnionRect(bounds, Normal(pOb->GetShownRect()));
  auto* pDummy = new CCorvelOb;
  pDummy->SetRect(bounds);
  pDummy->SetZoom(m_nZoom);
  return pDummy;
}

void CCorvelView::MoveSelection(CSize dist, UINT nKind) {
  if (m_sel.empty() || !IsEditMode()) return;
  // Objects stop at the form's top and left edges, where they can still be
  // reached, and at the largest coordinate a form holds, where going on
  // would shrink them. What shows of an object (a combo box's face) starts
  // at its rectangle's corner.
  CPoint corner = Normal(m_sel.front()->GetRect()).TopLeft();
  CPoint far = Normal(m_sel.front()->GetRect()).BottomRight();
  for (CCorvelOb* pOb : m_sel) {
    const CRect r = Normal(pOb->GetRect());
    corner.x = std::min(corner.x, r.left);
    corner.y = std::min(corner.y, r.top);
    far.x = std::max(far.x, r.right);
    far.y = std::max(far.y, r.bottom);
  }
  dist.cx = std::max<LONG>(dist.cx, -std::max<LONG>(corner.x, 0));
  dist.cy = std::max<LONG>(dist.cy, -std::max<LONG>(corner.y, 0));
  dist.cx = std::min<LONG>(dist.cx, std::max<LONG>(kCorvelMaxCoord - far.x, 0));
  dist.cy = std::min<LONG>(dist.cy, std::max<LONG>(kCorvelMaxCoord - far.y, 0));
  if (dist == CSize(0, 0)) return;
  OnObjectsChanging(nKind);
  // No object's old and new places invalidated one by one: the whole view
  // is, below, and a thousand rectangles joined into the window's update
  // region cost more than the move.
  for (CCorvelOb* pOb : m_sel) {
    CRect r = pOb->GetRect();
    r.OffsetRect(dist);
    pOb->SetRect(r);
    FireObjectMoved(pOb);
  }
  if (GetDocument()) GetDocument()->SetModifiedFlag();
  if (m_hWnd) Invalidate();
  OnObjectsChanged(nKind);
}

void CCorvelView::DuplicateSelection(CSize dist) {
  if (m_sel.empty() || !IsEditMode() || !ConfirmAdd()) return;
  OnObjectsChanging(CORVEL_EDIT_CREATE);
  // Copies in drawing order, on top; the primary object's copy is primary.
  CCorvelOb* pPrimary = m_sel.front();
  std::vector<CCorvelOb*> copies;
  CCorvelOb* pPrimaryCopy = nullptr;
  // The copies join the form after the loop: each name given is taken at
  // once, so that no two copies share one.
  CCorvelCodeSet codes = GetCodeSet();
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    CCorvelOb* pOb = GetOb(i);
    if (!IsSelected(pOb)) continue;
    CCorvelOb* pCopy = pOb->Duplicate();
    if (!pCopy) continue;
    CRect r = pOb->GetRect();
    r.OffsetRect(dist);
    pCopy->SetRect(r);
    pCopy->SetCode(TakeUniqueCode(codes, pCopy, pOb->GetCode()), -1);
    copies.push_back(pCopy);
    if (pOb == pPrimary) pPrimaryCopy = pCopy;
  }
  GiveNewGroupNumbers(copies);
  for (CCorvelOb* pCopy : copies) AddNew(pCopy, TRUE);
  m_sel.clear();
  m_sel.Add(pPrimaryCopy);
  for (CCorvelOb* pCopy : copies) m_sel.Add(pCopy);
  SelectEvent();
  OnObjectsChanged(CORVEL_EDIT_CREATE);
}

void CCorvelView::StretchSelection(const CRect& rcFrom, const CRect& rcToWanted) {
  if (m_sel.empty() || !IsEditMode()) return;
  // Edges the handles dragged past the form's top or left stop there.
  CRect rcTo = rcToWanted;
  auto stop = [](LONG& a, LONG& b) {
    if (a < 0 && b >= 0) a = 0;
    else if (b < 0 && a >= 0) b = 0;
  };
  stop(rcTo.left, rcTo.right);
  stop(rcTo.top, rcTo.bottom);
  if (rcFrom == rcTo) return;
  OnObjectsChanging(CORVEL_EDIT_SIZE);
  if (m_sel.size() == 1) {
    CRect r = rcTo;
    if (!m_sel.front()->KeepsInvertedRect()) r.NormalizeRect();
    // No smaller than the object's tracker size (lines may be flat).
    const CSize min = m_sel.front()->m_sizeTrack;
    if (!m_sel.front()->KeepsInvertedRect()) {
      r.right = std::max<LONG>(r.right, r.left + min.cx);
      r.bottom = std::max<LONG>(r.bottom, r.top + min.cy);
    }
    m_sel.front()->SetShownRect(r);
    FireObjectMoved(m_sel.front());
  } else {
    // Every edge keeps its proportion inside the group's bounds.
    CRect from = Normal(rcFrom), to = Normal(rcTo);
    auto mapX = [&](int x) { return from.Width() ? to.left + MulDiv(x - from.left, to.Width(), from.Width()) : x - from.left + to.left; };
    auto mapY = [&](int y) { return from.Height() ? to.top + MulDiv(y - from.top, to.Height(), from.Height()) : y - from.top + to.top; };
    for (CCorvelOb* pOb : m_sel) {
      CRect r = pOb->GetShownRect();
      pOb->SetShownRect(CRect(mapX(r.left), mapY(r.top), mapX(r.right), mapY(r.bottom)));
      FireObjectMoved(pOb);
    }
  }
  if (GetDocument()) GetDocument()->SetModifiedFlag();
  if (m_hWnd) Invalidate();
  OnObjectsChanged(CORVEL_EDIT_SIZE);
}

BOOL CCorvelView::IsTracking() const { return m_pTracker && m_pTracker->IsTracking(); }

void CCorvelView::OnLButtonDown(UINT nFlags, CPoint point) {
  if (!IsEditMode()) {
    Default();
    return;
  }
  if (IsTracking()) return;
  // A press beside the text being edited keeps the text.
  EndTextEdit(TRUE);
  SetFocus();
  CPoint doc = ClientToDoc(point);
  if (m_bTabOrder) {
    // Picking the tab order: the last control picked ends it.
    if (PickTabOrder(CheckClick(doc, 1))) {
      int nCtrls = 0;
      for (INT_PTR i = 0; i < GetObCount(); ++i) nCtrls += DYNAMIC_DOWNCAST(CCorvelCtrl, GetOb(i)) != nullptr;
      if (INT_PTR(m_tabPicks.size()) >= nCtrls) EndTabOrder(TRUE);
    }
    return;
  }
  FireMouseClick(doc);
  if (!m_pTracker) m_pTracker = std::make_unique<CGridTracker>(this);
  m_freehand.clear();
  if (m_nTool >= 0) {
    m_nTrackTool = UINT(m_nTool);
    if (IsPolyTool(m_nTrackTool)) {
      m_freehand.push_back(doc);
      m_pTracker->Begin(CRect(), CORVEL_HANDLE_BAND, point);
    } else {
      // Lines keep the direction they are drawn in.
      CRuntimeClass* pClass = GetToolClass(m_nTrackTool);
      std::unique_ptr<CObject> pProto(pClass ? pClass->CreateObject() : nullptr);
      auto* pOb = DYNAMIC_DOWNCAST(CCorvelOb, pProto.get());
      m_pTracker->Begin(CRect(), CORVEL_HANDLE_NEW, point, pOb && pOb->KeepsInvertedRect());
    }
    SetCapture();
    return;
  }
  m_nTrackTool = 0;
  const BOOL bShift = (nFlags & MK_SHIFT) != 0, bCtrl = (nFlags & MK_CONTROL) != 0;
  // A sizing handle of the one selected object, or of a multiple
  // selection's bounds.
  if (!m_sel.empty() && !bShift && !bCtrl) {
    std::unique_ptr<CCorvelOb> pDummy(m_sel.size() > 1 ? CreateDummyOb() : nullptr);
    CCorvelOb* pFrame = pDummy ? pDummy.get() : m_sel.front();
    CRect rc = pFrame->GetShownRect();
    CRect rcClient = DocToClient(rc);
    for (int h = 0; h < CORVEL_HANDLE_BODY; ++h) {
      if (!GetHandleRect(rcClient, h).PtInRect(point)) continue;
      if (!CanResize() || !m_sel.front()->CanResize() || (pDummy && !std::all_of(m_sel.begin(), m_sel.end(), [](CCorvelOb* p) { return p->CanResize(); })))
        return;
      BOOL bInvert = !pDummy && m_sel.front()->KeepsInvertedRect();
      // Handles sit on the normalised rectangle: an inverted one drags
      // its mirrored edge.
      static const int kFlipX[8] = {2, 1, 0, 7, 6, 5, 4, 3}, kFlipY[8] = {6, 5, 4, 3, 2, 1, 0, 7};
      int handle = h;
      if (bInvert && rc.left > rc.right) handle = kFlipX[handle];
      if (bInvert && rc.top > rc.bottom) handle = kFlipY[handle];
      m_pTracker->Begin(rc, handle, point, bInvert, !pDummy && m_sel.front()->KeepsOwnHeight());
      SetCapture();
      return;
    }
  }
  // The object under the point: a selected one first (its move handle too).
  CCorvelOb* pOb = nullptr;
  for (CCorvelOb* s : m_sel)
    if (HitHandle(s, point) == CORVEL_HANDLE_BODY) {
      pOb = s;
      break;
    }
  if (!pOb) pOb = CheckClick(doc, 1);
  if (pOb) {
    if (bCtrl && !bShift && IsSelected(pOb) && CanMove()) {
      // Ctrl on a selected object: a drag copies the selection, a click
      // makes the object primary (or drops it) when the button goes up.
      m_pCopyPress = pOb;
      std::unique_ptr<CCorvelOb> pDummy(CreateDummyOb());
      m_pTracker->Begin(pDummy->GetRect(), CORVEL_HANDLE_BODY, point);
      SetCapture();
      return;
    }
    // A member of a group selects (and drops) the group.
    if (bShift || bCtrl) {
      if (!IsSelected(pOb)) SelectGroupOf(pOb, TRUE);
      else if (!(bCtrl && CtrlMulti(INT_PTR(m_sel.IndexOf(pOb))))) DeselectGroupOf(pOb);
      return;
    }
    if (!IsSelected(pOb)) SelectGroupOf(pOb);
    if (!CanMove()) return;
    std::unique_ptr<CCorvelOb> pDummy(CreateDummyOb());
    m_pTracker->Begin(pDummy->GetRect(), CORVEL_HANDLE_BODY, point);
    SetCapture();
    return;
  }
  if (!bShift && !bCtrl && !m_sel.empty()) Deselect();
  m_pTracker->Begin(CRect(), CORVEL_HANDLE_BAND, point);
  SetCapture();
}

void CCorvelView::OnMouseMove(UINT nFlags, CPoint point) {
  if (!IsTracking()) {
    Default();
    return;
  }
  m_pTracker->Move(point);
  if (!m_freehand.empty()) {
    CPoint doc = ClientToDoc(point);
    if (doc != m_freehand.back()) m_freehand.push_back(doc);
  }
  Invalidate();
}

void CCorvelView::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!IsTracking()) {
    Default();
    return;
  }
  FinishTrack(point, TRUE);
}

void CCorvelView::OnCaptureChanged(CWnd* pWnd) {
  // Another window took the mouse: the drag ends where it is, unapplied.
  if (IsTracking() && pWnd != this) FinishTrack(CPoint(), FALSE);
}

void CCorvelView::FinishTrack(CPoint point, BOOL bApply) {
  if (!IsTracking()) return;
  int handle = m_pTracker->GetHandle();
  BOOL bChanged = FALSE;
  if (bApply) {
    if (!m_freehand.empty()) {
      CPoint doc = ClientToDoc(point);
      if (doc != m_freehand.back()) m_freehand.push_back(doc);
    }
    bChanged = m_pTracker->End(point);
  } else {
    m_pTracker->Cancel();
    m_pCopyPress = nullptr;
  }
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  std::vector<CPoint> points;
  points.swap(m_freehand);
  Invalidate();
  if (!bApply) return;
  const CRect rc = m_pTracker->GetRect();
  const BOOL bMoved = m_pTracker->HasMoved();
  switch (handle) {
    case CORVEL_HANDLE_NEW:
    case CORVEL_HANDLE_BAND:
      if (m_nTrackTool) {
        UINT tool = m_nTrackTool;
        m_nTrackTool = 0;
        m_nTool = -1;  // one object per choice of the tool
        if (IsPolyTool(tool)) {
          if (CCorvelOb* pOb = NewPolyOb(tool, points.data(), int(points.size()))) {
            if (!ConfirmAdd()) {
              delete pOb;
              break;
            }
            OnObjectsChanging(CORVEL_EDIT_CREATE);
            pOb->SetCode(MakeUniqueCode(pOb), -1);
            AddNew(pOb, FALSE);
            Select(pOb);
            OnObjectsChanged(CORVEL_EDIT_CREATE);
          }
        } else {
          CRect r = rc;
          if (!bMoved) r = CRect(rc.TopLeft(), kDefaultSize);
          // Drawn past the form's top or left: it starts at the edge.
          CRect n = Normal(r);
          r.OffsetRect(std::max<LONG>(0, -n.left), std::max<LONG>(0, -n.top));
          CreateToolObject(tool, r);
        }
      } else if (bMoved) {
        // The band selects every object it covers whole, with its group.
        std::vector<CCorvelOb*> covered;
        for (INT_PTR i = 0; i < GetObCount(); ++i) {
          CCorvelOb* pOb = GetOb(i);
          CRect r = Normal(pOb->GetShownRect());
          if (rc.left <= r.left && rc.top <= r.top && r.right <= rc.right && r.bottom <= rc.bottom) covered.push_back(pOb);
        }
        SelectGroupsOf(covered);
      }
      break;
    case CORVEL_HANDLE_BODY:
      if (CCorvelOb* pPress = std::exchange(m_pCopyPress, nullptr)) {
        if (bChanged) DuplicateSelection(m_pTracker->GetOffset());
        else if (!bMoved && IsSelected(pPress) && !CtrlMulti(INT_PTR(m_sel.IndexOf(pPress))))
          DeselectGroupOf(pPress);
      } else if (bChanged) MoveSelection(m_pTracker->GetOffset());
      else if (!bMoved && IsMultiSelect())
        // A plain click in a selection picks the object under it alone.
        if (CCorvelOb* pOb = CheckClick(ClientToDoc(point), 1)) SelectGroupOf(pOb);
      break;
    default:
      if (bChanged) StretchSelection(m_pTracker->GetStartRect(), rc);
      break;
  }
}

void CCorvelView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (!IsEditMode()) {
    Default();
    return;
  }
  const BOOL bCtrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
  const int sx = bCtrl ? 1 : std::max(1, m_sizeGrid.cx), sy = bCtrl ? 1 : std::max(1, m_sizeGrid.cy);
  switch (nChar) {
    case VK_LEFT: Nudge(-sx, 0); return;
    case VK_RIGHT: Nudge(sx, 0); return;
    case VK_UP: Nudge(0, -sy); return;
    case VK_DOWN: Nudge(0, sy); return;
    case VK_RETURN:
      if (m_bTabOrder) EndTabOrder(TRUE);
      return;
    case VK_DELETE:
      // The key of Edit > Delete, taken where the form has the focus only:
      // a text being typed elsewhere keeps its own Delete.
      if (!m_bTabOrder && !IsTracking())
        if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SendMessage(WM_COMMAND, ID_EDIT_CLEAR);
      return;
    case VK_ESCAPE:
      if (m_bTabOrder) EndTabOrder(TRUE);
      else if (IsTracking()) FinishTrack(CPoint(), FALSE);
      else SetTool(-1);
      return;
    default:
      Default();
  }
}

UINT CCorvelView::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTALLKEYS; }

// ---- grid, snap, margins ----

void CCorvelView::SetGridOn(BOOL bOn) {
  m_bGrid = bOn ? TRUE : FALSE;
  if (m_hWnd) Invalidate();
}

void CCorvelView::SetGridSize(int cx, int cy) {
  m_sizeGrid = CSize(std::max(1, cx), std::max(1, cy));
  if (m_hWnd) Invalidate();
}

void CCorvelView::SetMarginRect(const CRect& rc) {
  m_rectMargin = CRect(std::max(0, int(rc.left)), std::max(0, int(rc.top)), std::max(0, int(rc.right)), std::max(0, int(rc.bottom)));
  if (m_hWnd) Invalidate();
}

void CCorvelView::DrawGrid(CDC* pDC) {
  if (!IsEditMode() || !m_bGrid || m_sizeGrid.cx <= 1 || m_sizeGrid.cy <= 1) return;
  CCorvelViewOb* pViewOb = GetViewOb();
  CRect area = pViewOb ? CRect(0, 0, MulDiv(pViewOb->m_nWidth, m_nZoom, 100), MulDiv(pViewOb->m_nHeight, m_nZoom, 100)) : CRect();
  if (area.IsRectEmpty() && m_hWnd) GetClientRect(&area);
  CRect clip;
  pDC->GetClipBox(&clip);
  clip.IntersectRect(clip, area);
  // Dots only where they stay at least 5 pixels apart.
  if (MulDiv(m_sizeGrid.cx, m_nZoom, 100) >= 5 && MulDiv(m_sizeGrid.cy, m_nZoom, 100) >= 5 && !clip.IsRectEmpty()) {
    CRect doc(MulDiv(clip.left, 100, m_nZoom) - m_sizeGrid.cx, MulDiv(clip.top, 100, m_nZoom) - m_sizeGrid.cy,
              MulDiv(clip.right, 100, m_nZoom) + m_sizeGrid.cx, MulDiv(clip.bottom, 100, m_nZoom) + m_sizeGrid.cy);
    doc.left -= ((doc.left % m_sizeGrid.cx) + m_sizeGrid.cx) % m_sizeGrid.cx;
    doc.top -= ((doc.top % m_sizeGrid.cy) + m_sizeGrid.cy) % m_sizeGrid.cy;
    for (int y = doc.top; y <= doc.bottom; y += m_sizeGrid.cy)
      for (int x = doc.left; x <= doc.right; x += m_sizeGrid.cx) {
        CPoint p(MulDiv(x, m_nZoom, 100), MulDiv(y, m_nZoom, 100));
        if (clip.PtInRect(p)) pDC->SetPixel(p, RGB(0, 0, 0));
      }
  }
  if (m_rectMargin.IsRectNull() || !pViewOb) return;
  CPen pen(PS_DOT, 1, RGB(0, 0, 255));
  CPen* pOld = pDC->SelectObject(&pen);
  int oldBk = pDC->SetBkMode(TRANSPARENT);
  auto zx = [&](int x) { return MulDiv(x, m_nZoom, 100); };
  if (m_rectMargin.left > 0) pDC->MoveTo(zx(m_rectMargin.left), area.top), pDC->LineTo(zx(m_rectMargin.left), area.bottom);
  if (m_rectMargin.right > 0)
    pDC->MoveTo(zx(pViewOb->m_nWidth - m_rectMargin.right), area.top), pDC->LineTo(zx(pViewOb->m_nWidth - m_rectMargin.right), area.bottom);
  if (m_rectMargin.top > 0) pDC->MoveTo(area.left, zx(m_rectMargin.top)), pDC->LineTo(area.right, zx(m_rectMargin.top));
  if (m_rectMargin.bottom > 0)
    pDC->MoveTo(area.left, zx(pViewOb->m_nHeight - m_rectMargin.bottom)), pDC->LineTo(area.right, zx(pViewOb->m_nHeight - m_rectMargin.bottom));
  pDC->SetBkMode(oldBk);
  pDC->SelectObject(pOld);
}

// ---- painting ----

void CCorvelView::DrawHandles(CDC* pDC) {
  // Only the handles the paint reaches: a large selection keeps thousands.
  CRect clip;
  pDC->GetClipBox(&clip);
  clip.InflateRect(4 * kHandle, 4 * kHandle);
  for (size_t i = 0; i < m_sel.size(); ++i) {
    CRect rc = m_sel[i]->DocToZoom(m_sel[i]->GetShownRect());
    CRect reach = rc;
    reach.NormalizeRect();
    reach.InflateRect(1, 1);
    if (!CRect().IntersectRect(reach, clip)) continue;
    // The primary object's handles are filled, the others' hollow.
    COLORREF cr = i == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255);
    for (int h = 0; h <= CORVEL_HANDLE_BODY; ++h) {
      CRect hr = GetHandleRect(rc, h);
      pDC->FillSolidRect(&hr, RGB(0, 0, 0));
      if (i != 0) {
        hr.DeflateRect(1, 1);
        pDC->FillSolidRect(&hr, cr);
      }
    }
  }
}

void CCorvelView::DrawTracker(CDC* pDC) {
  if (!IsTracking() || !m_pTracker->HasMoved()) return;
  auto z = [&](CPoint p) { return CPoint(MulDiv(p.x, m_nZoom, 100), MulDiv(p.y, m_nZoom, 100)); };
  if (m_freehand.size() > 1) {
    pDC->MoveTo(z(m_freehand.front()));
    for (const CPoint& p : m_freehand) pDC->LineTo(z(p));
    return;
  }
  CRect r = m_pTracker->GetRect();
  CRect rz(z(r.TopLeft()), z(r.BottomRight()));
  rz.NormalizeRect();
  pDC->DrawFocusRect(&rz);
}

void CCorvelView::OnDraw(CDC* pDC) {
  if (!IsEditMode()) {
    CCorvelRunView::OnDraw(pDC);
    return;
  }
  CRect clip;
  pDC->GetClipBox(&clip);
  CCorvelViewOb* pViewOb = GetViewOb();
  pDC->FillSolidRect(&clip, pViewOb ? pViewOb->m_crBkgnd : ::GetSysColor(COLOR_WINDOW));
  DrawGrid(pDC);
  // Every object shows while the form is edited, hidden ones too; a design
  // window covers its own object.
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    CCorvelOb* pOb = GetOb(i);
    CCorvelCtrl* pCtrl = DYNAMIC_DOWNCAST(CCorvelCtrl, pOb);
    if (pCtrl && pCtrl->GetCtrlWnd() && pCtrl->GetCtrlWnd()->GetSafeHwnd()) continue;
    if (!PaintsInto(pOb, clip)) continue;
    PaintObject(pOb, pDC);
  }
  DrawHandles(pDC);
  DrawTracker(pDC);
  DrawTabOrder(pDC);
}

void CCorvelView::OnCtrlWndsStacked(BOOL bAny) {
  QWidget* pClient = m_hWnd ? GetQWidget() : nullptr;
  if (!pClient) return;
  if (!m_pOverLayer) m_pOverLayer = std::make_unique<OverLayer>();
  QPointer<QWidget>& pLayer = m_pOverLayer->pWidget;
  // Without design windows nothing is painted over them.
  if (!IsEditMode() || !bAny) {
    if (pLayer) pLayer->hide();
    return;
  }
  if (!pLayer) pLayer = new CCorvelOverLayerWidget(pClient, this);
  // Raised only when a window made since lies above it: a raise repaints
  // the whole layer, and a paste makes windows by the thousand. What the
  // layer shows changes with what the view repaints.
  if (pClient->children().constLast() != pLayer.data()) pLayer->raise();
  if (pLayer->isHidden()) pLayer->show();
}

void CCorvelView::PaintOverDesignWnds(CDC* pDC) {
  if (!IsEditMode() || !m_hWnd) return;
  // Only the design windows within what is painted count, and the objects
  // that reach it: a large form keeps thousands of windows, most of them
  // outside the view.
  CRect dirty;
  pDC->GetClipBox(&dirty);
  const CPoint scroll = GetScrollPosition();
  CRect dirtyDoc = dirty;
  dirtyDoc.OffsetRect(scroll);
  // One pass over the objects that reach the paint: the design windows
  // there, in client pixels (a window lies over its object), and the
  // objects drawn without one above the first of them, with their places
  // in the order.
  struct Shown {
    INT_PTR nIdx;
    CRect rc;
  };
  std::vector<Shown> wnds;
  std::vector<INT_PTR> drawn;
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    CCorvelOb* pOb = GetOb(i);
    if (!PaintsInto(pOb, dirtyDoc)) continue;
    auto* pCtrl = DYNAMIC_DOWNCAST(CCorvelCtrl, pOb);
    CWnd* pWnd = pCtrl ? pCtrl->GetCtrlWnd() : nullptr;
    if (!pWnd || !pWnd->GetSafeHwnd()) {
      if (!wnds.empty()) drawn.push_back(i);
    } else if (pWnd->IsWindowVisible()) {
      wnds.push_back({i, pCtrl->GetDrawRect()});
    }
  }
  if (wnds.empty()) return;
  auto inDoc = [&](CRect rc) {
    rc.OffsetRect(scroll);
    return rc;
  };
  CRect rcWnds = wnds.front().rc;
  for (const Shown& w : wnds) rcWnds.UnionRect(rcWnds, w.rc);
  for (INT_PTR i : drawn) {
    CCorvelOb* pOb = GetOb(i);
    if (!PaintsInto(pOb, inDoc(rcWnds))) continue;
    // Where a window below it shows, less where one above it does.
    const auto below = [&](const Shown& w) { return w.nIdx < i && PaintsInto(pOb, inDoc(w.rc)); };
    if (std::none_of(wnds.begin(), wnds.end(), below)) continue;
    CRgn rgn;
    rgn.CreateRectRgn(0, 0, 0, 0);
    for (const Shown& w : wnds) {
      if (w.nIdx < i && !below(w)) continue;
      CRgn part;
      part.CreateRectRgnIndirect(&w.rc);
      rgn.CombineRgn(&rgn, &part, w.nIdx < i ? RGN_OR : RGN_DIFF);
    }
    const int nSaved = pDC->SaveDC();
    pDC->SelectClipRgn(&rgn);
    pDC->SetViewportOrg(-scroll.x, -scroll.y);
    PaintObject(pOb, pDC);
    pDC->RestoreDC(nSaved);
  }
  // The handles, a drag's outline and the tab order's numbers lie over
  // every object, design windows too. A large selection's handles are
  // drawn only when some of them reach a window.
  const BOOL bHandles = std::any_of(m_sel.begin(), m_sel.end(), [&](CCorvelOb* p) {
    CRect rc = p->DocToZoom(p->GetShownRect());
    rc.NormalizeRect();
    rc.OffsetRect(-scroll.x, -scroll.y);
    rc.InflateRect(4 * kHandle, 4 * kHandle);
    return CRect().IntersectRect(rc, rcWnds) != FALSE;
  });
  CRgn all;
  all.CreateRectRgn(0, 0, 0, 0);
  for (const Shown& w : wnds) {
    CRgn part;
    part.CreateRectRgnIndirect(&w.rc);
    all.CombineRgn(&all, &part, RGN_OR);
  }
  const int nSaved = pDC->SaveDC();
  pDC->SelectClipRgn(&all);
  pDC->SetViewportOrg(-scroll.x, -scroll.y);
  if (bHandles) DrawHandles(pDC);
  DrawTracker(pDC);
  DrawTabOrder(pDC);
  pDC->RestoreDC(nSaved);
}

// ---- modes, zoom, routing ----

void CCorvelView::SetZoom(int nZoom) {
  EndTextEdit(TRUE);
  if (IsEditMode()) nZoom = std::clamp(nZoom, kMinZoom, kMaxZoom);
  if (IsTracking()) FinishTrack(CPoint(), FALSE);
  CCorvelRunView::SetZoom(nZoom);
}

void CCorvelView::SetEditMode(BOOL bEdit) {
  if (!bEdit) {
    EndTextEdit(TRUE);
    ClosePropDlg();
    EndTabOrder(FALSE);
    if (IsTracking()) FinishTrack(CPoint(), FALSE);
    m_nTool = -1;
    if (!m_sel.empty()) Deselect();
  }
  CCorvelRunView::SetEditMode(bEdit);
  // A zoom the run mode allowed comes back into the edit range.
  if (bEdit && (m_nZoom < kMinZoom || m_nZoom > kMaxZoom)) SetZoom(m_nZoom);
}

BOOL CCorvelView::PreTranslateMessage(MSG* pMsg) {
  // The edit box of a text edited in place takes the mouse and the keys
  // but for Enter and Escape.
  if (IsTextEditWnd(pMsg->hwnd)) return PreTranslateTextEdit(pMsg);
  // The mouse over a design window is the view's: the window is a picture
  // of the control, not a control to use.
  if (IsEditMode() && m_hWnd && pMsg->hwnd && pMsg->hwnd != m_hWnd && ::IsChild(m_hWnd, pMsg->hwnd) &&
      pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST && pMsg->message != WM_MOUSEWHEEL) {
    CPoint pt(pMsg->pt);
    ScreenToClient(&pt);
    SendMessage(pMsg->message, pMsg->wParam, MAKELPARAM(pt.x, pt.y));
    return TRUE;
  }
  // So are keys that reach one (Tab put the focus there): arrows nudge.
  if (IsEditMode() && m_hWnd && pMsg->hwnd && pMsg->hwnd != m_hWnd && ::IsChild(m_hWnd, pMsg->hwnd) &&
      (pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP || pMsg->message == WM_CHAR)) {
    SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
    return TRUE;
  }
  // Presses on the surface are the designer's, not the running form's.
  if (IsEditMode() && pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST) return CScrollView::PreTranslateMessage(pMsg);
  return CCorvelRunView::PreTranslateMessage(pMsg);
}

BOOL CCorvelView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (OnTextEditCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (OnEditCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (OnLayoutCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (OnFormatCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (OnPropDlgCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  const BOOL bTool = IsTool(nID);
  // The arrow: no drawing tool.
  const BOOL bSelect = nID == ID_CORVEL_SELECT;
  if (bTool || bSelect || nID == ID_CORVEL_GRID || nID == ID_CORVEL_SNAP) {
    if (UINT(nCode) == CN_UPDATE_COMMAND_UI && pExtra) {
      auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
      pCmdUI->Enable(IsEditMode());
      pCmdUI->SetCheck(bTool     ? m_nTool == int(nID)
                       : bSelect ? m_nTool == -1
                       : nID == ID_CORVEL_GRID ? m_bGrid
                                               : m_bSnap);
      return TRUE;
    }
    if (nCode == CN_COMMAND) {
      if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        return TRUE;
      }
      if (!IsEditMode()) return TRUE;
      if (bTool) SetTool(m_nTool == int(nID) ? -1 : int(nID));
      else if (bSelect) SetTool(-1);
      else if (nID == ID_CORVEL_GRID) OnGridShow();
      else SetSnapOn(!m_bSnap);
      return TRUE;
    }
  }
  return CCorvelRunView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- checks ----

namespace {
// The objects of the array as the consistency check looks them up: open
// addressing over their addresses, a slot belonging to the set only while it
// carries the set's current round, so that starting over clears nothing.
// The check runs after every edit of a test or fuzz run; the set is kept
// per thread and reuses its memory.
class CCheckedObSet {
public:
  void Reset(size_t nObs) {
    size_t nSlots = 64;
    unsigned nBits = 6;
    while (nSlots < 2 * nObs) {
      nSlots <<= 1;
      ++nBits;
    }
    if (++m_nRound == 0 || nSlots != m_slots.size()) {
      m_slots.assign(nSlots, Slot{});
      m_nRound = 1;
    }
    m_nShift = 64 - nBits;
  }
  // FALSE when p is in the set already.
  bool Add(const void* p) {
    Slot& s = Place(p);
    if (s.nRound == m_nRound) return false;
    s = Slot{p, m_nRound, 0};
    return true;
  }
  bool Has(const void* p) { return Place(p).nRound == m_nRound; }
  // Marks p, a member; FALSE when it was marked already.
  bool Mark(const void* p) {
    Slot& s = Place(p);
    if (s.nMarked == m_nRound) return false;
    s.nMarked = m_nRound;
    return true;
  }

private:
  struct Slot {
    const void* p = nullptr;
    uint32_t nRound = 0;
    uint32_t nMarked = 0;
  };
  // p's slot, or the free slot where it would go (the set is never more
  // than half full).
  Slot& Place(const void* p) {
    Slot* const pSlots = m_slots.data();
    const size_t nMask = m_slots.size() - 1;
    size_t i = size_t((uint64_t(uintptr_t(p)) * 0x9E3779B97F4A7C15ull) >> m_nShift);
    while (pSlots[i].nRound == m_nRound && pSlots[i].p != p) i = (i + 1) & nMask;
    return pSlots[i];
  }
  std::vector<Slot> m_slots;
  uint32_t m_nRound = 0;
  unsigned m_nShift = 58;
};
}  // namespace

BOOL CCorvelView::CheckConsistency(CString* pWhy) {
  auto fail = [&](const char* what, const CCorvelOb* pOb = nullptr) {
    if (pWhy) {
      *pWhy = what;
      if (pOb) *pWhy += CString(": ") + pOb->GetCode();
    }
    return FALSE;
  };
  thread_local CCheckedObSet set;
  CObArray& obs = GetObArray();
  CObject* const* const pObs = obs.GetData();
  const INT_PTR nObs = obs.GetSize();
  set.Reset(size_t(nObs));
  // Controls have windows to check only on a view that has its own.
  const bool bWnds = m_bInitialized && m_hWnd;
  for (INT_PTR i = 0; i < nObs; ++i) {
    auto* pOb = DYNAMIC_DOWNCAST(CCorvelOb, pObs[i]);
    if (!pOb) return fail("an array entry is not an object");
    if (!set.Add(pOb)) return fail("an object is in the array twice", pOb);
    if (pOb->GetParentView() != this) return fail("an object lies on another view", pOb);
    if (pOb->GetZoom() != m_nZoom) return fail("an object has another zoom", pOb);
    if (!bWnds) continue;
    auto* pCtrl = DYNAMIC_DOWNCAST(CCorvelCtrl, pOb);
    if (!pCtrl) continue;
    CWnd* pWnd = pCtrl->GetCtrlWnd();
    BOOL bWnd = pWnd && pWnd->GetSafeHwnd();
    if (bWnd != (!IsEditMode() || pCtrl->HasDesignWnd())) return fail("a control's window does not suit the mode", pOb);
    if (bWnd) {
      CRect rc;
      pWnd->GetWindowRect(&rc);
      ScreenToClient(&rc);
      CRect draw = pCtrl->GetDrawRect();
      // A combo box's window is as tall as its selection field; the
      // object's height is the height with the list dropped.
      char cls[16] = {};
      ::GetClassName(pWnd->m_hWnd, cls, int(sizeof cls));
      if (CString(cls).CompareNoCase("ComboBox") == 0) draw.bottom = draw.top + rc.Height();
      if (rc != draw) return fail("a control's window is not over its object", pOb);
    }
  }
  for (CCorvelOb* pOb : m_sel) {
    if (!set.Has(pOb)) return fail("a selected object is not in the array");
    if (!set.Mark(pOb)) return fail("an object is selected twice", pOb);
  }
  if (!m_sel.SetMatchesList()) return fail("the selection's set does not match its list");
  if (!IsEditMode() && (!m_sel.empty() || m_nTool != -1)) return fail("run mode keeps a selection or a tool");
  if (m_nTool != -1 && !IsTool(UINT(m_nTool))) return fail("the tool is not registered");
  if (!IsEditMode() && m_bTabOrder) return fail("run mode picks a tab order");
  if (!m_bTabOrder && !m_tabPicks.empty()) return fail("tab order picks outlive their mode");
  if (m_bTabOrder && !m_sel.empty()) return fail("the tab order mode keeps a selection");
  for (CCorvelOb* pOb : m_tabPicks)
    if (!set.Has(pOb)) return fail("a picked control is not in the array");
  if (IsTracking() && ::GetCapture() != m_hWnd) return fail("a drag runs without the mouse");
  if (!IsTracking() && !m_freehand.empty()) return fail("freehand points outlive their drag");
  if (!IsTracking() && m_pCopyPress) return fail("a Ctrl-press outlives its drag");
  if (IsEditMode() && (m_nZoom < kMinZoom || m_nZoom > kMaxZoom)) return fail("the zoom is out of range");
  if (m_pTextOb && (!IsEditMode() || !set.Has(m_pTextOb))) return fail("a text is edited on no object of the form");
  if (m_pTextEdit && m_pTextEdit->GetSafeHwnd() && ((m_pTextEdit->GetStyle() & WS_VISIBLE) != 0) != (m_pTextOb != nullptr))
    return fail("the text edit box shows without an edit, or an edit without it");
  return TRUE;
}

// ---- freehand level ----

void CFreeHandView::RegisterPolyObject(UINT nToolID, CRuntimeClass* pClass, LPCTSTR lpszTip) {
  RegisterObject(nToolID, pClass, lpszTip);
  if (!IsPolyTool(nToolID)) m_polyTools.push_back(nToolID);
}

BOOL CFreeHandView::IsPolyTool(UINT nToolID) const {
  return std::find(m_polyTools.begin(), m_polyTools.end(), nToolID) != m_polyTools.end();
}

CCorvelOb* CFreeHandView::NewPolyOb(UINT nToolID, const CPoint* pPoints, int nCount) {
  CRuntimeClass* pClass = GetToolClass(nToolID);
  auto* pOb = pClass ? DYNAMIC_DOWNCAST(CCorvelOb, pClass->CreateObject()) : nullptr;
  if (pOb && pOb->SetPoints(pPoints, nCount)) return pOb;
  delete pOb;
  return nullptr;
}
