// CCorvelCtrl: style words, the control window and the plain control face.
#include "velmora/CorvelCtrl.h"

#include "ui/Edit.h"
#include "ui/GdiObject.h"
#include "ui/Wnd.h"
#include "velmora/CorvelFormObs.h"
#include "velmora/CorvelView.h"
#include "velmora/VelmoraRes.h"

IMPLEMENT_SERIAL(CCorvelCtrl, CCorvelOb, VERSIONABLE_SCHEMA | 1)

CCorvelCtrl::CCorvelCtrl() {
  m_bFill = TRUE;
}

CCorvelCtrl::~CCorvelCtrl() {
  // The window goes before the font it still uses.
  SetCtrlWnd(nullptr);
  delete m_pCtrlFont;
}

// The window and its font stay with their own object; a copy gets neither. A source that is not a
// control brings over just the base part.
CCorvelOb& CCorvelCtrl::operator=(const CCorvelOb& src) {
  CCorvelOb::operator=(src);
  if (const CCorvelCtrl* p = DYNAMIC_DOWNCAST(CCorvelCtrl, &src)) {
    m_dwStyle = p->m_dwStyle;
    m_dwStyle2 = p->m_dwStyle2;
  }
  return *this;
}

// Takes ownership of pWnd. The same pointer is ignored, as the window would otherwise be destroyed
// and then kept. The old handle is destroyed before its object is deleted.
void CCorvelCtrl::SetCtrlWnd(CWnd* pWnd) {
  if (m_pCtrlWnd == pWnd) return;
  if (m_pCtrlWnd) {
    if (m_pCtrlWnd->GetSafeHwnd()) m_pCtrlWnd->DestroyWindow();
    delete m_pCtrlWnd;
  }
  m_pCtrlWnd = pWnd;
  MarkCtrlWnd();
}

void CCorvelCtrl::MarkCtrlWnd() {
  // The window names its object, so that the view finds the object of a
  // window's message at once; the window goes with the object.
  if (m_pCtrlWnd && m_pCtrlWnd->GetSafeHwnd()) ::SetProp(m_pCtrlWnd->m_hWnd, kCorvelCtrlProp, this);
}

// A window without the property gives null. The handle is also compared with the object's own
// window, so the match must hold both ways.
CCorvelCtrl* CCorvelCtrl::FromCtrlWnd(HWND hWnd) {
  auto* pCtrl = static_cast<CCorvelCtrl*>(::GetProp(hWnd, kCorvelCtrlProp));
  return pCtrl && pCtrl->m_pCtrlWnd && pCtrl->m_pCtrlWnd->m_hWnd == hWnd ? pCtrl : nullptr;
}

namespace {
CCorvelRunView* RunViewOf(const CCorvelCtrl* p) { return DYNAMIC_DOWNCAST(CCorvelRunView, p->GetParentView()); }
}  // namespace

BOOL CCorvelCtrl::IsRealCtrl() {
  CCorvelRunView* pView = RunViewOf(this);
  return pView && (!pView->IsEditMode() || HasDesignWnd());
}

BOOL CCorvelCtrl::CreateRealCtrl() {
  if (!IsRealCtrl()) {
    DeleteCtrl();
    return FALSE;
  }
  return CreateStackedCtrl();
}

BOOL CCorvelCtrl::CreateFakeCtrl() { return CreateStackedCtrl(); }

BOOL CCorvelCtrl::CreateStackedCtrl() {
  // CreateCtrl is virtual, so a window made by an override is stacked too.
  if (!CreateCtrl(m_dwStyle, m_dwStyle2)) return FALSE;
  // A window made anew lies on top: it goes to its object's place in the
  // drawing order.
  if (CCorvelRunView* pView = RunViewOf(this)) pView->StackCtrlWnd(this);
  return TRUE;
}

CWnd* CCorvelCtrl::NewCtrl() { return NewEdit(); }

CWnd* CCorvelCtrl::NewEdit() { return new CCorvelRouted<CEdit>(this); }

CRect CCorvelCtrl::GetDrawRect() const {
  CRect r = m_rect;
  r.NormalizeRect();
  if (CCorvelRunView* pView = RunViewOf(this)) return pView->DocToClient(r);
  return DocToZoom(r);
}

BOOL CCorvelCtrl::CreateCtrl(DWORD dwStyle1, DWORD dwStyle2) {
  // The old window is dropped first, so each failure below leaves the object with no window.
  DeleteCtrl();
  CCorvelRunView* pView = RunViewOf(this);
  if (!pView || !pView->GetSafeHwnd()) return FALSE;
  CWnd* pWnd = NewCtrl();
  if (!pWnd) return FALSE;
  // Just the visible and disabled bits are taken from GetRunStyle; the other flags come from the
  // two words passed in, which may differ from the stored ones.
  DWORD state = GetRunStyle() & (WS_VISIBLE | WS_DISABLED);
  // A design window shows hidden and disabled objects too, and takes the
  // mouse for the view.
  if (pView->IsEditMode()) state = WS_VISIBLE;
  DWORD style = ModifyStyle(state | WS_CHILD | GetCtrlStyle(), dwStyle1, dwStyle2);
  // Until m_pCtrlWnd is set, pWnd belongs to this method and is deleted on failure. A routed
  // window's messages during creation reach RerouteWndMsg while GetCtrlWnd still returns null.
  if (!pWnd->Create(GetCtrlClass(), GetText(), style, GetDrawRect(), pView, pView->GetCtrlWndID(this))) {
    delete pWnd;
    return FALSE;
  }
  m_pCtrlWnd = pWnd;
  MarkCtrlWnd();
  // Must follow the assignment of m_pCtrlWnd: SetFont leaves the window alone when there is none.
  RefreshWndFont();
  return TRUE;
}

void CCorvelCtrl::RefreshWndFont() {
  // SetFont restyles the window (programs' classes too); the object keeps
  // its own record of the font, so a default font stays the default and a
  // window made or zoomed changes no stored byte.
  LOGFONT lf;
  GetFont(&lf);
  // AdoptViewLook tests m_font.IsDefault(), so the record has to come through SetFont unchanged.
  CExtLF keep = m_font;
  SetFont(&lf);
  m_font = keep;
}

// With bCreate FALSE the answer is null for every id, the base class's included. The three flags
// are given the address of m_dwStyle, so such a property must not outlive the object.
CPropOb* CCorvelCtrl::GetPropByID(UINT nID, BOOL bCreate) {
  if (!bCreate) return nullptr;
  switch (nID) {
    case IDP_CORVEL_TABSTOP: return new CPropFlag(nID, &m_dwStyle, CS_CORVEL_TABSTOP);
    case IDP_CORVEL_LOCKED: return new CPropFlag(nID, &m_dwStyle, CS_CORVEL_READONLY);
    case IDP_CORVEL_BORDERSTYLE: return new CPropFlag(nID, &m_dwStyle, CS_CORVEL_BORDER);
    default: return CCorvelOb::GetPropByID(nID, bCreate);
  }
}

void CCorvelCtrl::GetPropList(CUIntArray& ids, BOOL bAll) {
  CCorvelOb::GetPropList(ids, bAll);
  for (UINT id : {UINT(IDP_CORVEL_TABSTOP), UINT(IDP_CORVEL_LOCKED), UINT(IDP_CORVEL_BORDERSTYLE)}) ids.Add(id);
}

void CCorvelCtrl::OnUpdate(int nHint, LPARAM lParam) {
  if (nHint == 1 && m_pCtrlWnd && m_pCtrlWnd->GetSafeHwnd()) {
    m_pCtrlWnd->MoveWindow(GetDrawRect());
    RefreshWndFont();
    OnStateChanged();
    m_pCtrlWnd->Invalidate();
  }
  CCorvelOb::OnUpdate(nHint, lParam);
}

void CCorvelCtrl::SetRect(const CRect& rect) {
  // The base class takes the new rectangle first, since GetDrawRect works from m_rect.
  CCorvelOb::SetRect(rect);
  if (m_pCtrlWnd && m_pCtrlWnd->GetSafeHwnd()) m_pCtrlWnd->MoveWindow(GetDrawRect());
}

void CCorvelCtrl::SetColor(COLORREF cr) {
  CCorvelOb::SetColor(cr);
  if (m_pCtrlWnd && m_pCtrlWnd->GetSafeHwnd()) m_pCtrlWnd->Invalidate();
}

void CCorvelCtrl::SetBkgndColor(COLORREF cr) {
  CCorvelOb::SetBkgndColor(cr);
  if (m_pCtrlWnd && m_pCtrlWnd->GetSafeHwnd()) m_pCtrlWnd->Invalidate();
}

void CCorvelCtrl::SetFont(const LOGFONT* plf) {
  CCorvelOb::SetFont(plf);
  if (!m_pCtrlWnd || !m_pCtrlWnd->GetSafeHwnd()) return;
  LOGFONT lf;
  GetLogFont(&lf);
  auto* pFont = new CFont;
  pFont->CreateFontIndirect(&lf);
  // The window takes the new font before the old one is deleted, so it is never left holding a
  // deleted font.
  m_pCtrlWnd->SetFont(pFont, TRUE);
  delete m_pCtrlFont;
  m_pCtrlFont = pFont;
}

void CCorvelCtrl::OnStateChanged() {
  if (!m_pCtrlWnd || !m_pCtrlWnd->GetSafeHwnd()) return;
  // A design window stays shown and enabled whatever the expressions say.
  if (CCorvelRunView* pView = RunViewOf(this); pView && pView->IsEditMode()) return;
  m_pCtrlWnd->EnableWindow(GetEnableEx() != 0);
  m_pCtrlWnd->ShowWindow(GetVisibleEx() ? SW_SHOW : SW_HIDE);
}

DWORD CCorvelCtrl::GetRunStyle() {
  DWORD style = WS_CHILD;
  if (GetVisibleEx()) style |= WS_VISIBLE;
  if (!GetEnableEx()) style |= WS_DISABLED;
  return ModifyStyle(style, m_dwStyle, m_dwStyle2);
}

// Adds bits and clears none: the default word 0x0041 adds WS_TABSTOP and WS_BORDER. The ES_ bits
// have these meanings for edit windows; another window class reads the same low bits in its own
// way.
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

// Hands back in rc the area inside the border: a field of 100 by 20 leaves 96 by 16 after two
// one-pixel rings. Without the border flag rc is the whole field.
void CCorvelCtrl::PaintField(CDC* pDC, CRect& rc) {
  rc = DocToZoom(GetShownRect());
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
  // The old font is selected back before the local one is destroyed, as GDI must not lose a font
  // still selected.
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
  // The style words form a group ahead of the base class's data, and both directions must keep
  // that order. When CorvelReadGroup returns FALSE the words keep their values, and the base part
  // is read all the same.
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
