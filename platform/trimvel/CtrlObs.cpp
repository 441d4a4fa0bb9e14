// trimvel's control objects: stored settings and windowless faces.
#include "trimvel/CtrlObs.h"

#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/ListBox.h"
#include "ui/ListCtrl.h"
#include "ui/SpinButtonCtrl.h"
#include "velmora/CorvelView.h"
#include "velmora/VelmoraRes.h"

// Gives form controls a face painted without a window, their stored settings and the live window
// object made for them. A class that adds fields carries them through operator=, Serialize and
// IsSameAs and offers them for editing through GetPropList and GetPropByID, so a new field must be
// added in each of these places. The overrides deal with their own fields and leave the shared
// part to CCorvelCtrl. The spinner also depends on an attached CCorvelServer: its value lives in a
// variable there, and GUIEvent carries range, value and enable state from there to the window.
IMPLEMENT_SERIAL(CEditCtrlOb, CCorvelCtrl, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CMLEditOb, CEditCtrlOb, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CComboRt, CCorvelCtrl, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CListBoxOb, CCorvelCtrl, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CListBoxRt, CListBoxOb, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CCheckOb, CCorvelCtrl, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CCheckRt, CCheckOb, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CRadioRt, CCheckRt, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CSpinnerOb, CCorvelCtrl, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CSpinnerRt, CSpinnerOb, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CBtnRteOb, CCorvelCtrl, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CListCtrlOb, CCorvelCtrl, VERSIONABLE_SCHEMA | 1)

namespace {
// Fixed colours, not system ones, so the painted faces look the same whatever colours the desktop
// uses.
const COLORREF kFace = RGB(192, 192, 192);
const COLORREF kHilite = RGB(255, 255, 255);
const COLORREF kShadow = RGB(128, 128, 128);

// A down arrow of rows 7, 5, 3, 1 wide centred in rc.
void DrawDownArrow(CDC* pDC, const CRect& rc, COLORREF cr) {
  // The arrow stays 7 by 4 device pixels at every zoom. In a button 16 wide and 20 high it starts
  // 4 pixels in and 8 down.
  int x = rc.left + (rc.Width() - 7) / 2, y = rc.top + (rc.Height() - 4) / 2;
  for (int i = 0; i < 4; ++i) pDC->FillSolidRect(x + i, y + i, 7 - 2 * i, 1, cr);
}
void DrawUpArrow(CDC* pDC, const CRect& rc, COLORREF cr) {
  int x = rc.left + (rc.Width() - 7) / 2, y = rc.top + (rc.Height() - 4) / 2;
  // The same rows laid from the bottom up: i = 0 puts the 7-wide base at y + 3 and i = 3 the
  // single-pixel tip at y.
  for (int i = 0; i < 4; ++i) pDC->FillSolidRect(x + i, y + 3 - i, 7 - 2 * i, 1, cr);
}
}  // namespace

// ---- edits ----

void CMLEditOb::PaintCtrl(CDC* pDC) {
  if (!pDC) return;
  CRect rc;
  PaintField(pDC, rc);
  // The margin goes through ZoomLength so that it keeps its proportion to the text; it is taken
  // off the rectangle PaintField gave back.
  rc.DeflateRect(ZoomLength(2), ZoomLength(1));
  PaintTextIn(pDC, GetText(), rc, DT_LEFT | DT_TOP | DT_WORDBREAK);
}

// ---- combo ----

CCorvelOb& CComboRt::operator=(const CCorvelOb& src) {
  CCorvelCtrl::operator=(src);
  // A source of another kind gives only what CCorvelCtrl copies; the combo then keeps its own type
  // and line count.
  if (const CComboRt* p = DYNAMIC_DOWNCAST(CComboRt, &src)) {
    m_nComboType = p->m_nComboType;
    m_nDropLines = p->m_nDropLines;
  }
  return *this;
}

CPropOb* CComboRt::GetPropByID(UINT nID, BOOL bCreate) {
  if (bCreate && nID == IDP_CORVEL_COMBOTYPE) {
    // The property is handed the field's address, so this object must outlive it. The element
    // values 2 and 3 are what m_nComboType stores and the archive holds, so they cannot be
    // renumbered.
    auto* p = new CPropCombo(nID, &m_nComboType);
    p->AddElem(IDS_CORVEL_COMBO_DROPDOWN, 2);
    p->AddElem(IDS_CORVEL_COMBO_DROPLIST, 3);
    return p;
  }
  if (bCreate && nID == IDP_CORVEL_DROPLINES) return new CPropNumber(nID, &m_nDropLines, 1, 100);
  return CCorvelCtrl::GetPropByID(nID, bCreate);
}

void CComboRt::GetPropList(CUIntArray& ids, BOOL bAll) {
  CCorvelCtrl::GetPropList(ids, bAll);
  ids.Add(IDP_CORVEL_COMBOTYPE);
  ids.Add(IDP_CORVEL_DROPLINES);
}

CPropOb* CListBoxOb::GetPropByID(UINT nID, BOOL bCreate) {
  // Both scroll settings are bits of the inherited m_dwStyle. The list box adds no field, which is
  // why it has no operator=, Serialize or IsSameAs of its own.
  if (bCreate && nID == IDP_CORVEL_HORZSCROLL) return new CPropFlag(nID, &m_dwStyle, CS_CORVEL_HSCROLL);
  if (bCreate && nID == IDP_CORVEL_VERTSCROLL) return new CPropFlag(nID, &m_dwStyle, CS_CORVEL_VSCROLL);
  return CCorvelCtrl::GetPropByID(nID, bCreate);
}

void CListBoxOb::GetPropList(CUIntArray& ids, BOOL bAll) {
  CCorvelCtrl::GetPropList(ids, bAll);
  ids.Add(IDP_CORVEL_HORZSCROLL);
  ids.Add(IDP_CORVEL_VERTSCROLL);
}

CPropOb* CCheckOb::GetPropByID(UINT nID, BOOL bCreate) {
  if (bCreate && nID == IDP_CORVEL_VALUE) {
    auto* p = new CPropCombo(nID, &m_nCheck);
    p->AddElem(IDS_CORVEL_CHECK_CLEAR, 0);
    p->AddElem(IDS_CORVEL_CHECK_CHECKED, 1);
    p->AddElem(IDS_CORVEL_CHECK_GRAYED, 2);
    return p;
  }
  return CCorvelCtrl::GetPropByID(nID, bCreate);
}

void CCheckOb::GetPropList(CUIntArray& ids, BOOL bAll) {
  CCorvelCtrl::GetPropList(ids, bAll);
  ids.Add(IDP_CORVEL_VALUE);
}

CPropOb* CBtnRteOb::GetPropByID(UINT nID, BOOL bCreate) {
  if (bCreate && nID == IDP_CORVEL_DEFAULT) return CorvelNewYesNo(nID, &m_bButton);
  return CCorvelCtrl::GetPropByID(nID, bCreate);
}

void CBtnRteOb::GetPropList(CUIntArray& ids, BOOL bAll) {
  CCorvelCtrl::GetPropList(ids, bAll);
  ids.Add(IDP_CORVEL_DEFAULT);
}

CRect CComboRt::GetShownRect() const {
  CRect r = m_rect;
  r.NormalizeRect();
  // Off a view the normalised stored rectangle is the answer, and no font is asked for.
  if (!GetParentView()) return r;
  LOGFONT lf;
  GetFont(&lf, TRUE);
  // Only the bottom moves. With a stored height of 100 and a face height of 24, a combo at top 50
  // shows 50 to 74 while m_rect still ends at 150. The choice of style must match GetCtrlStyle, or
  // the face would be measured for another kind of combo than the window is.
  r.bottom = r.top + AfxComboBoxHeight(m_nComboType == 3 ? CBS_DROPDOWNLIST : CBS_DROPDOWN, lf);
  return r;
}

// The reverse of GetShownRect: takes position and width from the shown rectangle but keeps the
// stored height, since the shown one is only the face. A face moved to 60 to 84 with a stored
// height of 100 is stored as 60 to 160. Taking the bottom as given would lose the dropped height.
void CComboRt::SetShownRect(const CRect& rect) {
  CRect r = rect, stored = m_rect;
  r.NormalizeRect();
  // Without this a rectangle stored upside down would give a negative height and put the bottom
  // above the top.
  stored.NormalizeRect();
  SetRect(CRect(r.left, r.top, r.right, r.top + stored.Height()));
}

void CComboRt::PaintCtrl(CDC* pDC) {
  if (!pDC) return;
  CRect rc;
  PaintField(pDC, rc);
  CRect btn = rc;
  btn.left = btn.right - ZoomLength(16);
  pDC->FillSolidRect(&btn, kFace);
  Draw9XButtonRect(pDC, btn, kHilite, kShadow);
  DrawDownArrow(pDC, btn, RGB(0, 0, 0));
  // The text area ends where the button begins, so a long text is not laid out beneath the arrow.
  rc.right = btn.left;
  rc.DeflateRect(ZoomLength(2), 0);
  PaintTextIn(pDC, GetText(), rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

// The combo's own group comes before the base's data, and loading has to follow the same order.
// When CorvelReadGroup declines the group, the fields keep the values they had and the base is
// still read.
void CComboRt::Serialize(CArchive& ar) {
  CVersionInfo vi(ar, this, 1);
  if (ar.IsStoring()) {
    vi.Mark();
    ar << m_nComboType << m_nDropLines;
  } else if (CorvelReadGroup(ar, vi, 1)) {
    ar >> m_nComboType >> m_nDropLines;
    CorvelEndGroup(vi);
  }
  CCorvelCtrl::Serialize(ar);
}

BOOL CComboRt::IsSameAs(const CCorvelOb& other) const {
  // The downcast gives null for an object of another kind, which makes the answer FALSE before any
  // field is compared.
  const CComboRt* p = DYNAMIC_DOWNCAST(CComboRt, &other);
  return p && CCorvelCtrl::IsSameAs(other) && m_nComboType == p->m_nComboType && m_nDropLines == p->m_nDropLines;
}

// ---- list box ----

void CListBoxOb::PaintCtrl(CDC* pDC) {
  if (!pDC) return;
  CRect rc;
  PaintField(pDC, rc);
  rc.DeflateRect(ZoomLength(2), ZoomLength(1));
  PaintTextIn(pDC, GetText(), rc, DT_LEFT | DT_TOP);
}

// ---- check and radio ----

CCorvelOb& CCheckOb::operator=(const CCorvelOb& src) {
  CCorvelCtrl::operator=(src);
  if (const CCheckOb* p = DYNAMIC_DOWNCAST(CCheckOb, &src)) m_nCheck = p->m_nCheck;
  return *this;
}

void CCheckOb::PaintCtrl(CDC* pDC) {
  if (!pDC) return;
  CRect rc = DocToZoom(m_rect);
  rc.NormalizeRect();
  if (m_bFill) pDC->FillSolidRect(&rc, m_crBkgnd);
  int box = ZoomLength(13);
  // The box is centred in height: a rectangle 21 high with a box of 13 leaves 4 pixels above it.
  // Its width equals its height, so the mark stays square at any zoom.
  CRect rcBox(rc.left, rc.top + (rc.Height() - box) / 2, rc.left + box, rc.top + (rc.Height() - box) / 2 + box);
  // FrameKind is virtual, so CRadioRt gets its round frame from this same code.
  UINT state = FrameKind() | (m_nCheck ? DFCS_CHECKED : 0) | (GetEnableEx() ? 0 : DFCS_INACTIVE);
  pDC->DrawFrameControl(&rcBox, DFC_BUTTON, state);
  rc.left = rcBox.right + ZoomLength(4);
  PaintTextIn(pDC, GetText(), rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void CCheckOb::Serialize(CArchive& ar) {
  CVersionInfo vi(ar, this, 1);
  if (ar.IsStoring()) {
    vi.Mark();
    ar << m_nCheck;
  } else if (CorvelReadGroup(ar, vi, 1)) {
    ar >> m_nCheck;
    CorvelEndGroup(vi);
  }
  CCorvelCtrl::Serialize(ar);
}

BOOL CCheckOb::IsSameAs(const CCorvelOb& other) const {
  const CCheckOb* p = DYNAMIC_DOWNCAST(CCheckOb, &other);
  return p && CCorvelCtrl::IsSameAs(other) && m_nCheck == p->m_nCheck;
}

// Clears the other checked radios of the group, then checks pRadio, which need not be in objects
// itself. Entries that are not radios are passed over, and only those that really change are
// repainted. If radios A and B share group 3 and A is checked, calling this with B clears A and
// leaves group 5 as it was.
void CRadioRt::CheckInGroup(CObArray& objects, CRadioRt* pRadio) {
  if (!pRadio) return;
  for (INT_PTR i = 0; i < objects.GetSize(); ++i) {
    CRadioRt* p = DYNAMIC_DOWNCAST(CRadioRt, objects[i]);
    if (p && p != pRadio && p->GetGroupID() == pRadio->GetGroupID() && p->GetCheck()) {
      p->SetCheck(0);
      p->Invalidate();
    }
  }
  pRadio->SetCheck(1);
  pRadio->Invalidate();
}

// ---- spinner ----

CSpinnerOb::CSpinnerOb() { m_dwStyle &= ~DWORD(CS_CORVEL_BORDER); }

// Evaluates the expression afresh at each call, so a changed variable in the store shows in the
// next result. Nothing is cached; a caller that needs the limit more than once should hold it in a
// local, as GUIEvent does.
long CSpinnerOb::GetMinimum() const {
  CBasicRun run(0);
  run.EqInit(m_strMinEq, 0);
  run.Attach(m_pServer);
  return run.Eval();
}

long CSpinnerOb::GetMaximum() const {
  CBasicRun run(0);
  run.EqInit(m_strMaxEq, 0);
  run.Attach(m_pServer);
  return run.Eval();
}

// Brings the up-down window in line with the object whatever nEvent is, and does nothing until the
// window exists. Range and position are read back first and sent only when they differ.
void CSpinnerOb::GUIEvent(int nEvent) {
  CWnd* pWnd = GetCtrlWnd();
  if (!pWnd || !pWnd->GetSafeHwnd()) return;
  const long lMin = GetMinimum(), lMax = GetMaximum();
  int lo = 0, hi = 0;
  pWnd->SendMessage(UDM_GETRANGE32, WPARAM(&lo), LPARAM(&hi));
  // The range must go before the position, because the up-down control clips a position to its
  // current range. When the maximum rises from 100 to 200 and the value is 150, setting the
  // position first would leave it at 100.
  if (lo != int(lMin) || hi != int(lMax)) pWnd->SendMessage(UDM_SETRANGE32, WPARAM(lMin), LPARAM(lMax));
  // An id of 0 means no value variable; the position is then left alone and GetEnableEx alone
  // decides the enable state.
  CCorvelVar* pVar = m_lValueID ? GetValueVar() : nullptr;
  if (pVar && pWnd->SendMessage(UDM_GETPOS32) != LRESULT(pVar->m_lValue)) pWnd->SendMessage(UDM_SETPOS32, 0, LPARAM(pVar->m_lValue));
  // In edit mode the range and value are still brought up to date, but the window's enable state
  // is left as it is.
  if (CCorvelRunView* pView = dynamic_cast<CCorvelRunView*>(GetParentView()); pView && pView->IsEditMode()) return;
  pWnd->EnableWindow(GetEnableEx() != 0 && (!pVar || pVar->m_bEnable));
}

CCorvelVar* CSpinnerOb::GetValueVar() const { return m_pServer ? m_pServer->GetVar(m_lValueID, 0) : nullptr; }

void CSpinnerOb::AttachServer(CCorvelServer* pServer) {
  CCorvelCtrl::AttachServer(pServer);
  // Kept as a plain pointer that the spinner never deletes; the server must outlive its use here.
  m_pServer = pServer;
}

CCorvelOb& CSpinnerOb::operator=(const CCorvelOb& src) {
  CCorvelCtrl::operator=(src);
  if (const CSpinnerOb* p = DYNAMIC_DOWNCAST(CSpinnerOb, &src)) {
    m_strMinEq = p->m_strMinEq;
    m_strMaxEq = p->m_strMaxEq;
    m_lValueID = p->m_lValueID;
    // The copy works on the same store as its source. The pointer is neither archived nor
    // compared, so a newly loaded spinner has no value variable until AttachServer, and spinners
    // on different stores can still be equal.
    m_pServer = p->m_pServer;
  }
  return *this;
}

CPropOb* CSpinnerOb::GetPropByID(UINT nID, BOOL bCreate) {
  if (!bCreate) return nullptr;
  if (nID == IDP_CORVEL_MINIMUMEQ) return new CPropBasic(nID, IDS_CORVEL_BASICBUTTON, &m_strMinEq);
  if (nID == IDP_CORVEL_MAXIMUMEQ) return new CPropBasic(nID, IDS_CORVEL_BASICBUTTON, &m_strMaxEq);
  if (nID == IDP_CORVEL_VALUEID) return new CPropNumber(nID, &m_lValueID);
  return CCorvelCtrl::GetPropByID(nID, bCreate);
}

void CSpinnerOb::GetPropList(CUIntArray& ids, BOOL bAll) {
  CCorvelCtrl::GetPropList(ids, bAll);
  for (UINT id : {UINT(IDP_CORVEL_MINIMUMEQ), UINT(IDP_CORVEL_MAXIMUMEQ), UINT(IDP_CORVEL_VALUEID)}) ids.Add(id);
}

namespace {
// The casts in these accessors are unchecked; they hold because kSpinEntries is handed out only by
// CSpinnerOb's own map.
long SpinMin(const CCorvelOb* p) { return static_cast<const CSpinnerOb*>(p)->GetMinimum(); }
long SpinMax(const CCorvelOb* p) { return static_cast<const CSpinnerOb*>(p)->GetMaximum(); }
long SpinValue(const CCorvelOb* p) {
  CCorvelVar* v = static_cast<const CSpinnerOb*>(p)->GetValueVar();
  return v ? v->m_lValue : 0;
}
// Writes only the variable, and drops the value when there is none. The window follows at the next
// GUIEvent.
void SetSpinValue(CCorvelOb* p, long n) {
  if (CCorvelVar* v = static_cast<CSpinnerOb*>(p)->GetValueVar()) v->m_lValue = n;
}
// Min and Max have no setter because they are results of expressions. The row of nulls ends the
// table and must stay last.
const CCorvelDispEntry kSpinEntries[] = {
    {"Min", &SpinMin, nullptr},
    {"Max", &SpinMax, nullptr},
    {"Value", &SpinValue, &SetSpinValue},
    {nullptr, nullptr, nullptr},
};
}  // namespace

const CCorvelDispatchMap* CSpinnerOb::GetDispatchMap() const {
  // Built once, at the first call, and shared by all spinners, so nothing in it may depend on one
  // object. The base's map comes first to link the inherited entries.
  static const CCorvelDispatchMap map = {CCorvelCtrl::GetDispatchMap(), kSpinEntries};
  return &map;
}

void CSpinnerOb::PaintCtrl(CDC* pDC) {
  if (!pDC) return;
  CRect rc = DocToZoom(m_rect);
  rc.NormalizeRect();
  CRect up = rc, down = rc;
  // Both halves share one edge, so no gap shows between them; with an odd height the lower one
  // gets the spare row, 21 splitting into 10 and 11.
  up.bottom = down.top = rc.top + rc.Height() / 2;
  for (CRect* r : {&up, &down}) {
    pDC->FillSolidRect(r, kFace);
    Draw9XButtonRect(pDC, *r, kHilite, kShadow);
  }
  DrawUpArrow(pDC, up, RGB(0, 0, 0));
  DrawDownArrow(pDC, down, RGB(0, 0, 0));
}

void CSpinnerOb::Serialize(CArchive& ar) {
  CVersionInfo vi(ar, this, 1);
  if (ar.IsStoring()) {
    vi.Mark();
    ar << m_strMinEq << m_strMaxEq << m_lValueID;
  } else if (CorvelReadGroup(ar, vi, 1)) {
    ar >> m_strMinEq >> m_strMaxEq >> m_lValueID;
    CorvelEndGroup(vi);
  }
  CCorvelCtrl::Serialize(ar);
}

BOOL CSpinnerOb::IsSameAs(const CCorvelOb& other) const {
  const CSpinnerOb* p = DYNAMIC_DOWNCAST(CSpinnerOb, &other);
  return p && CCorvelCtrl::IsSameAs(other) && m_strMinEq == p->m_strMinEq && m_strMaxEq == p->m_strMaxEq &&
         m_lValueID == p->m_lValueID;
}

// ---- button ----

CCorvelOb& CBtnRteOb::operator=(const CCorvelOb& src) {
  CCorvelCtrl::operator=(src);
  if (const CBtnRteOb* p = DYNAMIC_DOWNCAST(CBtnRteOb, &src)) m_bButton = p->m_bButton;
  return *this;
}

void CBtnRteOb::PaintCtrl(CDC* pDC) {
  if (!pDC) return;
  CRect rc = DocToZoom(m_rect);
  rc.NormalizeRect();
  pDC->FillSolidRect(&rc, kFace);
  if (m_bButton) {
    pDC->Draw3dRect(&rc, RGB(0, 0, 0), RGB(0, 0, 0));
    // The black frame of a default button takes one device pixel at any zoom; the raised edge is
    // then drawn inside it instead of over it.
    rc.DeflateRect(1, 1);
  }
  Draw9XButtonRect(pDC, rc, kHilite, kShadow);
  PaintTextIn(pDC, GetText(), rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CBtnRteOb::Serialize(CArchive& ar) {
  CVersionInfo vi(ar, this, 1);
  if (ar.IsStoring()) {
    vi.Mark();
    ar << m_bButton;
  } else if (CorvelReadGroup(ar, vi, 1)) {
    ar >> m_bButton;
    CorvelEndGroup(vi);
  }
  CCorvelCtrl::Serialize(ar);
}

BOOL CBtnRteOb::IsSameAs(const CCorvelOb& other) const {
  const CBtnRteOb* p = DYNAMIC_DOWNCAST(CBtnRteOb, &other);
  return p && CCorvelCtrl::IsSameAs(other) && m_bButton == p->m_bButton;
}

// ---- list control ----

CWnd* CListCtrlOb::NewListCtrl() { return new CCorvelListCtrl(this); }

// ---- windows of the other kinds ----

DWORD CComboRt::GetCtrlStyle() {
  // Any type other than 3 counts as a drop-down, the same rule GetShownRect measures by.
  return (m_nComboType == 3 ? CBS_DROPDOWNLIST : CBS_DROPDOWN) | CBS_AUTOHSCROLL | WS_VSCROLL;
}
CWnd* CComboRt::NewEdit() { return new CCorvelRouted<CComboBox>(this); }
CWnd* CListBoxOb::NewCtrl() { return new CCorvelRouted<CListBox>(this); }
// Check boxes, radios and command buttons share the same window class; GetCtrlStyle tells them
// apart.
CWnd* CCheckOb::NewCtrl() { return new CCorvelRouted<CButton>(this); }
CWnd* CSpinnerOb::NewCtrl() { return new CCorvelRouted<CSpinButtonCtrl>(this); }
CWnd* CBtnRteOb::NewCtrl() { return new CCorvelRouted<CButton>(this); }

void CListCtrlOb::PaintCtrl(CDC* pDC) {
  if (!pDC) return;
  CRect rc;
  PaintField(pDC, rc);
  CRect head = rc;
  // Only an empty header band, 18 high before zoom, is drawn over the field; the object holds no
  // columns or rows to paint.
  head.bottom = head.top + ZoomLength(18);
  pDC->FillSolidRect(&head, kFace);
  Draw9XButtonRect(pDC, head, kHilite, kShadow);
}
