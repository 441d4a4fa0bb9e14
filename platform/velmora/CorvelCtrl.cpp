// CCorvelCtrl: style words, the control window and the plain control face.
#include "velmora/CorvelCtrl.h"

#include "ui/Wnd.h"
#include "velmora/CorvelFormObs.h"

IMPLEMENT_SERIAL(CCorvelCtrl, CCorvelOb, VERSIONABLE_SCHEMA | 1)

CCorvelCtrl::CCorvelCtrl() {
  m_bFill = TRUE;
}

CCorvelCtrl::~CCorvelCtrl() { SetCtrlWnd(nullptr); }

CCorvelOb& CCorvelCtrl::operator=(const CCorvelOb& src) {
  CCorvelOb::operator=(src);
  if (const CCorvelCtrl* p = DYNAMIC_DOWNCAST(CCorvelCtrl, &src)) {
    m_dwStyle = p->m_dwStyle;
    m_dwStyle2 = p->m_dwStyle2;
  }
  return *this;
}

void CCorvelCtrl::SetCtrlWnd(CWnd* pWnd) {
  if (m_pCtrlWnd == pWnd) return;
  if (m_pCtrlWnd) {
    if (m_pCtrlWnd->GetSafeHwnd()) m_pCtrlWnd->DestroyWindow();
    delete m_pCtrlWnd;
  }
  m_pCtrlWnd = pWnd;
}

DWORD CCorvelCtrl::GetRunStyle() {
  DWORD style = WS_CHILD;
  if (GetVisibleEx()) style |= WS_VISIBLE;
  if (!GetEnableEx()) style |= WS_DISABLED;
  return ModifyStyle(style, m_dwStyle, m_dwStyle2);
}

DWORD CCorvelCtrl::ModifyStyle(DWORD dwStyle, DWORD dwWord1, DWORD dwWord2) {
  if (dwWord1 & CS_CORVEL_TABSTOP) dwStyle |= WS_TABSTOP;
  if (dwWord1 & CS_CORVEL_BORDER) dwStyle |= WS_BORDER;
  if (dwWord1 & CS_CORVEL_HSCROLL) dwStyle |= WS_HSCROLL;
  if (dwWord1 & CS_CORVEL_VSCROLL) dwStyle |= WS_VSCROLL;
  if (dwWord1 & CS_CORVEL_READONLY) dwStyle |= ES_READONLY;
  if (dwWord1 & CS_CORVEL_UPPER) dwStyle |= ES_UPPERCASE;
  if (dwWord1 & CS_CORVEL_LOWER) dwStyle |= ES_LOWERCASE;
  if (dwWord1 & CS_CORVEL_PASSWORD) dwStyle |= ES_PASSWORD;
  return dwStyle | dwWord2;
}

void CCorvelCtrl::AdoptViewLook(const CCorvelViewOb* pViewOb, const LOGFONT* plfView) {
  if (pViewOb) m_crBkgnd = pViewOb->m_crBkgnd;
  if (plfView && m_font.IsDefault()) SetFont(plfView);
}

void CCorvelCtrl::PaintField(CDC* pDC, CRect& rc) {
  rc = DocToZoom(m_rect);
  rc.NormalizeRect();
  if (m_bFill) pDC->FillSolidRect(&rc, m_crBkgnd);
  if (m_dwStyle & CS_CORVEL_BORDER) {
    pDC->Draw3dRect(&rc, RGB(128, 128, 128), RGB(255, 255, 255));
    rc.DeflateRect(1, 1);
    pDC->Draw3dRect(&rc, RGB(64, 64, 64), RGB(192, 192, 192));
    rc.DeflateRect(1, 1);
  }
}

void CCorvelCtrl::PaintTextIn(CDC* pDC, const CString& text, CRect rc, UINT nFormat) {
  if (text.IsEmpty()) return;
  LOGFONT lf;
  GetLogFont(&lf);
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* pOld = pDC->SelectObject(&font);
  int oldMode = pDC->SetBkMode(TRANSPARENT);
  COLORREF oldColor = pDC->SetTextColor(GetEnableEx() ? m_crColor : RGB(128, 128, 128));
  pDC->DrawText(text, &rc, nFormat | DT_NOPREFIX);
  pDC->SetTextColor(oldColor);
  pDC->SetBkMode(oldMode);
  pDC->SelectObject(pOld);
}

void CCorvelCtrl::PaintCtrl(CDC* pDC) {
  if (!pDC) return;
  CRect rc;
  PaintField(pDC, rc);
  rc.DeflateRect(ZoomLength(2), 0);
  PaintTextIn(pDC, GetText(), rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void CCorvelCtrl::Serialize(CArchive& ar) {
  CVersionInfo vi(ar, this, 1);
  if (ar.IsStoring()) {
    vi.Mark();
    ar << DWORD(m_dwStyle) << DWORD(m_dwStyle2);
  } else if (CorvelReadGroup(ar, vi, 1)) {
    ar >> m_dwStyle >> m_dwStyle2;
    CorvelEndGroup(vi);
  }
  CCorvelOb::Serialize(ar);
}

BOOL CCorvelCtrl::IsSameAs(const CCorvelOb& other) const {
  const CCorvelCtrl* p = DYNAMIC_DOWNCAST(CCorvelCtrl, &other);
  return p && CCorvelOb::IsSameAs(other) && m_dwStyle == p->m_dwStyle && m_dwStyle2 == p->m_dwStyle2;
}
