// Check box, radio, list box, spinner, text and drawing objects.
#include "runtime/VwOtherObs.h"

#include <memory>

#include "formmodel/FormObjectCtrl.h"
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
    ReadListBoxBlock(ar, vi, m_bMultiColumn);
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
void CVwTextOb::Paint(CDC* pDC) { PaintLabel(pDC); }

}  // namespace orlund
