// Check box, radio, list box, spinner, text and drawing objects.
#include "runtime/VwOtherObs.h"

#include <memory>

#include "foundations/VyrColumn.h"
#include "gannock/VersionInfo.h"
#include "runtime/RunView.h"
#include "ui/ListBox.h"
#include "velmora/CorvelView.h"

namespace orlund {

IMPLEMENT_SERIAL(CVwCheck, CCheckRt, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CVwRadio, CRadioRt, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CVwListBox, CListBoxRt, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CVwSpinner, CSpinnerRt, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CVwTextOb, CTextOb, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CVwLineOb, CLineOb, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CVwPolyLineOb, CPolyLineOb, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CVwRectOb, CRectOb, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CVwBitmapOb, CBitmapOb, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CVwConnectOb, CConnectOb, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CVwBorderOb, CBorderOb, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CVwHiliteOb, CHiliteOb, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CVwCircleOb, CCircleOb, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CVwGenericOcx, CGenericOcx, VERSIONABLE_SCHEMA | 0)

namespace {
void RefreshNamed(IRunView& view, CFormCtrl* pCtrl) {
  if (pCtrl) view.RefreshControls(pCtrl->m_refreshList);
  view.ResetRefreshedControls();
}
}  // namespace

// ---- CVwCheck ----
CVwCheck::~CVwCheck() { delete m_pCtrl; }

void CVwCheck::SetCheck(int nState) {
  m_nCheck = nState;
  if (CWnd* pWnd = GetCtrlWnd()) pWnd->SendMessage(BM_SETCHECK, WPARAM(nState));
  Invalidate();
}

void CVwCheck::Serialize(CArchive& ar) {
  // The user program never writes forms in this format.
  if (!ar.IsLoading()) return;
  delete m_pCtrl;
  m_pCtrl = new CCheckBoxCtrl;
  m_pCtrl->Serialize(ar);
  CCheckRt::Serialize(ar);
}

int CVwCheck::CtrlEvent(int nEvent, int nCode) {
  int r = CCheckRt::CtrlEvent(nEvent, nCode);
  // The box the user clicked holds the state the view reads.
  if (CWnd* pWnd = GetCtrlWnd(); pWnd && nCode == BN_CLICKED) m_nCheck = LONG(pWnd->SendMessage(BM_GETCHECK));
  if (IRunView* pView = RunViewOf(GetCtrlWnd())) RefreshNamed(*pView, m_pCtrl);
  return r;
}

CCorvelOb* CVwCheck::Duplicate() const {
  auto* p = static_cast<CVwCheck*>(GetRuntimeClass()->CreateObject());
  static_cast<CCorvelOb&>(*p) = *this;  // the library state; the descriptor stays with this object
  p->m_nSearchState = m_nSearchState;
  return p;
}

LRESULT CVwCheck::RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT r = CCheckRt::RerouteWndMsg(message, wParam, lParam);
  ScrollIntoViewOnFocus(*this, message);
  return r;
}

// ---- CVwRadio, CVwSpinner ----
LRESULT CVwRadio::RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
  CRadioRt::RerouteWndMsg(message, wParam, lParam);
  return ScrollIntoViewOnFocus(*this, message);
}

LRESULT CVwSpinner::RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
  CSpinnerRt::RerouteWndMsg(message, wParam, lParam);
  return ScrollIntoViewOnFocus(*this, message);
}

// ---- CVwListBox ----
CVwListBox::~CVwListBox() { delete m_pCtrl; }

void CVwListBox::Serialize(CArchive& ar) {
  CVersionInfo vi(ar, this, 30);
  if (ar.IsLoading()) {
    delete m_pCtrl;
    m_pCtrl = new CListBoxCtrl;
    m_pCtrl->Serialize(ar);
    if (vi.IsMark()) {
      if (vi.GetVer() == 30) ar >> m_bMultiColumn;
      else vi.GotoMark();
    }
  } else if (m_pCtrl) {
    m_pCtrl->Serialize(ar);
  }
  CListBoxRt::Serialize(ar);
}

int CVwListBox::CtrlEvent(int nEvent, int nCode) {
  auto* pList = static_cast<CListBox*>(GetCtrlWnd());
  if (nCode != LBN_SELCHANGE || !pList) return 0;
  const int nSel = pList->GetCurSel();
  if (nSel == m_nLastSel) return 0;
  m_nLastSel = nSel;
  IRunView* pView = RunViewOf(pList);
  if (!pView) return 0;
  RefreshNamed(*pView, m_pCtrl);
  CString item;
  if (nSel >= 0) pList->GetText(nSel, item);
  UpdateLinkedForms(*pView, pView->GetColumnByCtrlId(GetControlID()), item);
  return 0;
}

void CVwListBox::PaintCtrl(CDC* pDC) {
  if (auto* pList = static_cast<CListBox*>(GetCtrlWnd())) {
    const int nCount = pList->GetCount();
    if (nCount != LB_ERR) {
      CString text, item;
      for (int i = pList->GetTopIndex(); i < nCount; ++i) {
        pList->GetText(i, item);
        text += item + "\r\n";
      }
      SetText(text);
    }
  }
  CListBoxOb::PaintCtrl(pDC);
}

CCorvelOb* CVwListBox::Duplicate() const {
  auto* p = static_cast<CVwListBox*>(GetRuntimeClass()->CreateObject());
  static_cast<CCorvelOb&>(*p) = *this;  // the library state; the descriptor stays with this object
  p->m_bMultiColumn = m_bMultiColumn;
  p->m_nLastSel = m_nLastSel;
  return p;
}

BOOL CVwListBox::CreateCtrl(DWORD dwStyle1, DWORD dwStyle2) {
  dwStyle2 |= WS_VSCROLL | LBS_NOINTEGRALHEIGHT;
  if (m_bMultiColumn) dwStyle2 |= LBS_MULTICOLUMN;
  return CListBoxRt::CreateCtrl(dwStyle1, dwStyle2);
}

LRESULT CVwListBox::RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
  CListBoxRt::RerouteWndMsg(message, wParam, lParam);
  return ScrollIntoViewOnFocus(*this, message);
}

// ---- CVwTextOb ----
void CVwTextOb::Paint(CDC* pDC) {
  if (!pDC) return;
  CBorderOb::Paint(pDC);
  CRect rcDoc = GetRect();
  rcDoc.NormalizeRect();
  rcDoc.DeflateRect(m_nBorder + 1, m_nBorder + 1);
  m_rectText = rcDoc;
  const CRect inner = DocToZoom(rcDoc);
  if (m_strText.IsEmpty() || inner.IsRectEmpty()) return;

  // Shrunk text is laid out in a bitmap of its own so that no glyph spills
  // over the neighbours.
  CDC memDC;
  CBitmap bmp;
  CBitmap* pOldBmp = nullptr;
  CDC* pOut = pDC;
  // A target whose pixels cannot be read back (a printer) is drawn on
  // directly.
  if (GetZoom() < 100 && memDC.CreateCompatibleDC(pDC) && bmp.CreateCompatibleBitmap(pDC, inner.Width(), inner.Height())) {
    pOldBmp = memDC.SelectObject(&bmp);
    memDC.SetMapMode(MM_TEXT);
    if (memDC.BitBlt(0, 0, inner.Width(), inner.Height(), pDC, inner.left, inner.top, SRCCOPY)) {
      memDC.SetViewportOrg(-inner.left, -inner.top);
      pOut = &memDC;
    } else {
      memDC.SelectObject(pOldBmp);
    }
  }

  LOGFONT lf;
  GetLogFont(&lf);
  lf.lfEscapement = lf.lfOrientation = 0;
  auto font = std::make_unique<CFont>();
  font->CreateFontIndirect(&lf);
  CFont* pOldFont = pOut->SelectObject(font.get());
  const CSize ext = pOut->GetTextExtent(m_strText);
  TEXTMETRIC tm{};
  pOut->GetTextMetrics(&tm);
  if ((tm.tmPitchAndFamily & TMPF_VECTOR) && m_nRotation % 3600 != 0) {
    lf.lfEscapement = lf.lfOrientation = m_nRotation;
    auto turned = std::make_unique<CFont>();
    turned->CreateFontIndirect(&lf);
    pOut->SelectObject(turned.get());
    font = std::move(turned);
  }
  const COLORREF crOld = pOut->SetTextColor(GetEnableEx() ? GetColor() : GetSysColor(COLOR_GRAYTEXT));
  const int nOldMode = pOut->SetBkMode(TRANSPARENT);

  if (lf.lfEscapement != 0) {
    const CPoint c = inner.CenterPoint();
    const int w = std::min<int>(ext.cx, inner.Width());
    const int x = m_wAlign == TA_LEFT ? c.x - inner.Width() / 2 : m_wAlign == TA_RIGHT ? c.x + inner.Width() / 2 - w : c.x - w / 2;
    CPoint origin(x, c.y - ext.cy / 2);
    RotMakePts(c, m_nRotation, &origin, 1);
    pOut->TextOut(origin.x, origin.y, m_strText);
  } else {
    UINT fmt = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;
    fmt |= m_wAlign == TA_LEFT ? DT_LEFT : m_wAlign == TA_RIGHT ? DT_RIGHT : DT_CENTER;
    CRect calc = inner;
    pOut->DrawText(m_strText, &calc, fmt | DT_CALCRECT);
    CRect rc;
    rc.IntersectRect(&calc, &inner);
    if (!IsAlignTop()) rc.OffsetRect(0, inner.top + (inner.Height() - rc.Height()) / 2 - rc.top);
    if (m_wAlign == TA_RIGHT) rc.OffsetRect(inner.right - rc.right, 0);
    else if (m_wAlign != TA_LEFT) rc.OffsetRect(inner.left + (inner.Width() - rc.Width()) / 2 - rc.left, 0);
    pOut->DrawText(m_strText, &rc, fmt);
  }

  pOut->SetBkMode(nOldMode);
  pOut->SetTextColor(crOld);
  pOut->SelectObject(pOldFont);
  if (pOut == &memDC) {
    memDC.SetViewportOrg(0, 0);
    pDC->BitBlt(inner.left, inner.top, inner.Width(), inner.Height(), &memDC, 0, 0, SRCCOPY);
    memDC.SelectObject(pOldBmp);
  }
}

}  // namespace orlund
