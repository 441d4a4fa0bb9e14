// CCorvelBaseOb and CCorvelOb: code names, the library part of a form
// object, its archive groups and its plain painting.
#include "velmora/CorvelOb.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ui/Wnd.h"
#include "velmora/VelmoraRes.h"
#include "win32/Win32.h"

// Holds what form objects have in common: a code name, a rectangle in document units, text, font,
// colours, and enable and visible expressions. The same fields are reached by several paths:
// property objects for the designer, a table of named values for programs, and versioned groups in
// an archive. Geometry stays unzoomed in the fields and is scaled by ZoomLength only on the way to
// the screen. A new saved field has to be added to operator=, IsSameAs and both branches of
// Serialize, or copies, comparisons and files will disagree.
IMPLEMENT_SERIAL(CCorvelBaseOb, CObject, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CCorvelOb, CCorvelBaseOb, VERSIONABLE_SCHEMA | 1)

BOOL CorvelReadGroup(CArchive& ar, CVersionInfo& vi, int nVersion) {
  // A group that fails the mark test ends the load with badSchema. One older than nVersion is
  // passed over with GotoMark, and FALSE tells the caller to leave its fields as they are. After
  // TRUE the caller reads the fields and then calls CorvelEndGroup.
  if (!vi.IsMark()) AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
  if (vi.GetVer() >= nVersion) return TRUE;
  vi.GotoMark();
  return FALSE;
}

void CorvelSerializeBytes(CArchive& ar, CByteArray& data) {
  if (ar.IsStoring()) {
    ar << DWORD(data.GetSize());
    if (data.GetSize()) ar.Write(data.GetData(), UINT(data.GetSize()));
    return;
  }
  DWORD n = 0;
  ar >> n;
  data.RemoveAll();
  // The array grows only after a block has really been read, so a damaged count ends in endOfFile
  // instead of one huge allocation. A count of 10000 is read as 4096, 4096 and 1808 bytes.
  BYTE buf[4096];
  while (n > 0) {
    UINT step = n < sizeof buf ? UINT(n) : UINT(sizeof buf);
    if (ar.Read(buf, step) != step) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    INT_PTR at = data.GetSize();
    data.SetSize(at + step);
    std::memcpy(data.GetData() + at, buf, step);
    n -= step;
  }
}

// ---- CCorvelBaseOb ----

void CCorvelBaseOb::SetCode(LPCTSTR lpszName, int n) {
  // SetCode("Edit", 3) gives Edit3; a negative n leaves the name without a number.
  m_strCode = lpszName ? lpszName : "";
  if (n >= 0) {
    CString num;
    num.Format("%d", n);
    m_strCode += num;
  }
}

// Splits off the trailing digits: Edit12 gives Edit and 12. Leading zeros are lost in the number,
// so Edit007 gives 7, and SetCode would build Edit7 from the parts.
BOOL CCorvelBaseOb::ParseBaseCode(LPCTSTR lpszCode, CString& strBase, int& n) {
  const char* s = lpszCode ? lpszCode : "";
  size_t len = std::strlen(s), i = len;
  while (i > 0 && std::isdigit(static_cast<unsigned char>(s[i - 1]))) --i;
  strBase = CString(s, int(i));
  n = -1;
  // Without trailing digits, or with more than nine, the whole code becomes the base and n stays
  // -1. Nine digits make at most 999999999, which fits an int.
  if (i == len || len - i > 9) {
    strBase = s;
    return FALSE;
  }
  n = int(std::strtol(s + i, nullptr, 10));
  return TRUE;
}

CPropOb* CCorvelBaseOb::GetPropByID(UINT, BOOL) { return nullptr; }
void CCorvelBaseOb::GetPropList(CUIntArray&, BOOL) {}

void CCorvelBaseOb::Serialize(CArchive& ar) {
  CVersionInfo vi(ar, this, 1);
  if (ar.IsStoring()) {
    vi.Mark();
    ar << m_strCode;
  } else if (CorvelReadGroup(ar, vi, 1)) {
    ar >> m_strCode;
    CorvelEndGroup(vi);
  }
}

// ---- CCorvelOb ----

CCorvelOb::CCorvelOb() = default;

// Copies the saved fields plus the zoom and tracker state. m_pParentView is left out, so the
// target keeps its own view.
CCorvelOb& CCorvelOb::operator=(const CCorvelOb& src) {
  if (this == &src) return *this;
  m_strCode = src.m_strCode;
  m_rect = src.m_rect;
  m_rectOld = src.m_rectOld;
  m_strText = src.m_strText;
  m_font = src.m_font;
  m_crColor = src.m_crColor;
  m_crBkgnd = src.m_crBkgnd;
  m_bFill = src.m_bFill;
  m_wAlign = src.m_wAlign;
  m_runEnable = src.m_runEnable;
  m_runVisible = src.m_runVisible;
  m_nFlexHorz = src.m_nFlexHorz;
  m_nFlexVert = src.m_nFlexVert;
  m_strTip = src.m_strTip;
  m_nGroupID = src.m_nGroupID;
  m_nRotAngle = src.m_nRotAngle;
  m_sizeTrack = src.m_sizeTrack;
  m_bTracker = src.m_bTracker;
  m_nZoom = src.m_nZoom;
  return *this;
}

CCorvelOb* CCorvelOb::Duplicate() const {
  // The new object has the runtime class of this one, not plain CCorvelOb. The result is null if
  // that class can't be created dynamically; otherwise the caller owns the object.
  CObject* p = GetRuntimeClass()->CreateObject();
  CCorvelOb* pOb = DYNAMIC_DOWNCAST(CCorvelOb, p);
  if (!pOb) {
    delete p;
    return nullptr;
  }
  *pOb = *this;
  return pOb;
}

// The DC is only a switch: with one the rectangle comes back zoomed, without one in document
// units.
CRect CCorvelOb::GetRect(CDC* pDC) const { return pDC ? DocToZoom(m_rect) : m_rect; }

void CCorvelOb::SetRect(const CRect& rect) { m_rect = CorvelRect(rect); }

void CCorvelOb::GetFont(LOGFONT* plf, BOOL bDesign) const {
  if (!plf) return;
  *plf = m_font.GetLogFont();
  // The design font is returned unscaled. Otherwise height and width follow the zoom, and a
  // negative height keeps its sign: -12 at 150 percent becomes -18.
  if (!bDesign) {
    plf->lfHeight = ZoomLength(plf->lfHeight);
    plf->lfWidth = ZoomLength(plf->lfWidth);
  }
}

void CCorvelOb::SetFont(const LOGFONT* plf) {
  if (plf) m_font.SetLogFont(*plf);
}

void CCorvelOb::SetEnableEx(LPCTSTR lpszExpr) {
  m_runEnable.EqInit(lpszExpr, 0);
  OnStateChanged();
}

void CCorvelOb::SetVisibleEx(LPCTSTR lpszExpr) {
  m_runVisible.EqInit(lpszExpr, 0);
  OnStateChanged();
}

// The number is turned into expression text, so a constant takes the same path as a typed
// expression, including OnStateChanged.
void CCorvelOb::SetEnableEx(long n) {
  CString s;
  s.Format("%ld", n);
  SetEnableEx(s);
}

void CCorvelOb::SetVisibleEx(long n) {
  CString s;
  s.Format("%ld", n);
  SetVisibleEx(s);
}

void CCorvelOb::AttachServer(CCorvelServer* pServer) {
  m_runEnable.Attach(pServer);
  m_runVisible.Attach(pServer);
}

void CCorvelOb::SetTracker() {
  m_bTracker = TRUE;
}

int CCorvelOb::ZoomLength(int n) const { return m_nZoom == 100 ? n : MulDiv(n, m_nZoom, 100); }

CRect CCorvelOb::DocToZoom(const CRect& r) const {
  // Each edge is scaled by itself, so neighbours that share an edge still share it when zoomed.
  // The price is a width that may vary: at 125 percent, 1 to 3 becomes 1 to 4, but 3 to 5 becomes
  // 4 to 6.
  return CRect(ZoomLength(r.left), ZoomLength(r.top), ZoomLength(r.right), ZoomLength(r.bottom));
}

CPoint CCorvelOb::DocToZoom(CPoint pt) const { return CPoint(ZoomLength(pt.x), ZoomLength(pt.y)); }

void CCorvelOb::Invalidate(const CRect* pRect) {
  if (!m_pParentView || !m_pParentView->GetSafeHwnd()) return;
  CRect r = DocToZoom(pRect ? *pRect : GetShownRect());
  // Normalizing has to come first: inflating a rectangle with swapped edges would shrink it.
  r.NormalizeRect();
  r.InflateRect(2, 2);
  m_pParentView->InvalidateRect(&r, FALSE);
}

BOOL CCorvelOb::HitTest(CPoint pt) const {
  CRect r = GetShownRect();
  // PtInRect finds no point in a rectangle with swapped edges. The point is in document units, and
  // the right and bottom edges don't count as inside.
  r.NormalizeRect();
  return r.PtInRect(pt);
}

void CCorvelOb::PaintBackground(CDC* pDC, const CRect& rcZoom) {
  if (!m_bFill) return;
  CRect r = rcZoom;
  r.NormalizeRect();
  pDC->FillSolidRect(&r, m_crBkgnd);
}

CRect CCorvelOb::GetPaintRect() const {
  CRect rc = DocToZoom(GetShownRect());
  rc.NormalizeRect();
  // Frames and faces keep within the rectangle; a few pixels spare.
  const int nSpare = std::max(2, ZoomLength(2));
  rc.InflateRect(nSpare, nSpare);
  return rc;
}

void CCorvelOb::Paint(CDC* pDC) {
  if (!pDC) return;
  PaintBackground(pDC, DocToZoom(m_rect));
}

void CCorvelOb::Draw9XButtonRect(CDC* pDC, const CRect& rect, COLORREF crHilite, COLORREF crShadow) {
  if (!pDC) return;
  CRect r = rect;
  // The outer ring is light at top and left and black at bottom and right; the inner ring, one
  // pixel in, ends in the shadow colour.
  pDC->Draw3dRect(&r, crHilite, RGB(0, 0, 0));
  r.DeflateRect(1, 1);
  pDC->Draw3dRect(&r, crHilite, crShadow);
}

namespace {
long GetFlexH(const CCorvelOb* p) { return p->m_nFlexHorz; }
void SetFlexH(CCorvelOb* p, long v) { p->m_nFlexHorz = LONG(v); }
long GetFlexV(const CCorvelOb* p) { return p->m_nFlexVert; }
void SetFlexV(CCorvelOb* p, long v) { p->m_nFlexVert = LONG(v); }
long GetEnabled(const CCorvelOb* p) { return p->GetEnableEx(); }
// Goes through SetEnableEx so that OnStateChanged runs; the two flex setters write their fields
// directly.
void SetEnabled(CCorvelOb* p, long v) { p->SetEnableEx(v); }
long GetVisible(const CCorvelOb* p) { return p->GetVisibleEx(); }
void SetVisible(CCorvelOb* p, long v) { p->SetVisibleEx(v); }
const CCorvelDispEntry kObEntries[] = {
    {"Enabled", &GetEnabled, &SetEnabled},
    {"Visible", &GetVisible, &SetVisible},
    {"FlexHorizontal", &GetFlexH, &SetFlexH},
    {"FlexVertical", &GetFlexV, &SetFlexV},
    {nullptr, nullptr, nullptr},
};
const CCorvelDispatchMap kObMap = {nullptr, kObEntries};

const CCorvelDispEntry* FindDisp(const CCorvelDispatchMap* map, LPCSTR name) {
  // Searches a class's own entries before those of its base maps, so an entry in a derived map
  // hides a base entry of the same name. Names are case-sensitive.
  for (; map; map = map->pBaseMap)
    for (const CCorvelDispEntry* e = map->lpEntries; e && e->lpszName; ++e)
      if (std::strcmp(e->lpszName, name) == 0) return e;
  return nullptr;
}
}  // namespace

const CCorvelDispatchMap* CCorvelOb::GetDispatchMap() const { return &kObMap; }

BOOL CCorvelOb::GetDispProperty(LPCSTR lpszName, long* plValue) const {
  const CCorvelDispEntry* e = lpszName ? FindDisp(GetDispatchMap(), lpszName) : nullptr;
  // On failure *plValue is left untouched.
  if (!e || !e->pfnGet || !plValue) return FALSE;
  *plValue = e->pfnGet(this);
  return TRUE;
}

BOOL CCorvelOb::SetDispProperty(LPCSTR lpszName, long lValue) {
  const CCorvelDispEntry* e = lpszName ? FindDisp(GetDispatchMap(), lpszName) : nullptr;
  // An entry without a setter is read-only: the call returns FALSE and changes nothing.
  if (!e || !e->pfnSet) return FALSE;
  e->pfnSet(this, lValue);
  return TRUE;
}

namespace {
// One edge or the size of an object's rectangle: Left and Top move the
// object, Width and Height keep its left and top.
class CObRectProp : public CPropNumber {
public:
  CObRectProp(UINT nID, CCorvelOb* pOb) : CPropNumber(nID, nullptr, -32768, 32767), m_pOb(pOb) {
    const CRect r = pOb->GetRect();
    m_lCur = nID == IDP_CORVEL_LEFT ? r.left : nID == IDP_CORVEL_TOP ? r.top : nID == IDP_CORVEL_WIDTH ? r.Width() : r.Height();
    m_strCur = m_strSaved = GetValueText();
  }
  void Apply() override {
    // The rectangle is read afresh, so changes made to it since this property was created are
    // kept. With edges at 10 and 60, a new Left of 30 gives 30 and 80, while a new Width of 30
    // gives 10 and 40.
    CRect r = m_pOb->GetRect();
    const LONG w = r.Width(), h = r.Height();
    switch (GetNameID()) {
      case IDP_CORVEL_LEFT: r.left = m_lCur, r.right = m_lCur + w; break;
      case IDP_CORVEL_TOP: r.top = m_lCur, r.bottom = m_lCur + h; break;
      case IDP_CORVEL_WIDTH: r.right = r.left + m_lCur; break;
      default: r.bottom = r.top + m_lCur; break;
    }
    m_pOb->SetRect(r);
    CPropNumber::Apply();
  }

private:
  CCorvelOb* m_pOb;
};

// The display text, through the object's SetText.
class CObTextProp : public CPropOb {
public:
  CObTextProp(UINT nID, CCorvelOb* pOb) : CPropOb(nID, kindText, IDC_CORVEL_PROP_EDIT), m_pOb(pOb) {
    m_strCur = m_strSaved = pOb->GetText();
  }
  void Apply() override {
    m_pOb->SetText(m_strCur);
    m_strSaved = m_strCur;
  }

private:
  CCorvelOb* m_pOb;
};

// The code name: never empty.
class CCodeProp : public CPropOb {
public:
  CCodeProp(UINT nID, CCorvelBaseOb* pOb) : CPropOb(nID, kindText, IDC_CORVEL_PROP_EDIT), m_pOb(pOb) {
    m_strCur = m_strSaved = pOb->GetCode();
  }
  BOOL IsValidText(LPCTSTR lpsz) const override {
    CString s = lpsz ? lpsz : "";
    s.Trim();
    // Besides empty text and blanks alone, this refuses a name with white space at either end,
    // because trimming would change it.
    return !s.IsEmpty() && s == (lpsz ? lpsz : "");
  }
  void Apply() override {
    // The -1 keeps SetCode from adding a number to the typed name.
    m_pOb->SetCode(m_strCur, -1);
    m_strSaved = m_strCur;
  }

private:
  CCorvelBaseOb* m_pOb;
};

// Each choice stores the distance of its string id from IDS_CORVEL_FLEX_NONE, so the first stores
// 0. These values are archived, so renumbering the string ids would change the meaning of saved
// forms.
CPropCombo* NewFlexChoice(UINT nID, LONG* pField) {
  auto* p = new CPropCombo(nID, pField);
  for (UINT s : {UINT(IDS_CORVEL_FLEX_NONE), UINT(IDS_CORVEL_FLEX_MOVE), UINT(IDS_CORVEL_FLEX_STRETCH),
                 UINT(IDS_CORVEL_FLEX_PROPORTIONAL), UINT(IDS_CORVEL_FLEX_CENTRE)})
    p->AddElem(s, LONG(s - IDS_CORVEL_FLEX_NONE));
  return p;
}
}  // namespace

// CCodeProp is local to this file, so code elsewhere gets one through this method.
CPropOb* CCorvelBaseOb::NewCodeProp(UINT nID) { return new CCodeProp(nID, this); }

CPropOb* CCorvelOb::GetPropByID(UINT nID, BOOL bCreate) {
  // Nothing is cached: a request without bCreate yields null, and one with it yields a new object.
  // The property objects are given pointers to this object or its fields, so they must not be used
  // after it is gone.
  if (!bCreate) return nullptr;
  switch (nID) {
    case IDP_CORVEL_NAME: return NewCodeProp(nID);
    case IDP_CORVEL_TEXT: return new CObTextProp(nID, this);
    case IDP_CORVEL_LEFT:
    case IDP_CORVEL_TOP:
    case IDP_CORVEL_WIDTH:
    case IDP_CORVEL_HEIGHT: return new CObRectProp(nID, this);
    case IDP_CORVEL_FONT: return new CPropFont(nID, &m_font, IDS_CORVEL_FONTBUTTON);
    case IDP_CORVEL_TEXTCOLOR: return new CPropColor(nID, &m_crColor);
    case IDP_CORVEL_BACKCOLOR: return new CPropColor(nID, &m_crBkgnd);
    case IDP_CORVEL_BACKSTYLE: {
      auto* p = new CPropCombo(nID, &m_bFill);
      p->AddElem(IDS_CORVEL_BACK_TRANSPARENT, 0);
      p->AddElem(IDS_CORVEL_BACK_OPAQUE, 1);
      return p;
    }
    case IDP_CORVEL_ENABLED: return new CPropBasic(nID, IDS_CORVEL_BASICBUTTON, &m_runEnable);
    case IDP_CORVEL_VISIBLE: return new CPropBasic(nID, IDS_CORVEL_BASICBUTTON, &m_runVisible);
    case IDP_CORVEL_TOOLTIP: return new CPropText(nID, &m_strTip);
    case IDP_CORVEL_FLEXHORZ: return NewFlexChoice(nID, &m_nFlexHorz);
    case IDP_CORVEL_FLEXVERT: return NewFlexChoice(nID, &m_nFlexVert);
    default: return CCorvelBaseOb::GetPropByID(nID, bCreate);
  }
}

// Each id added here needs a case in GetPropByID. Base ids come first.
void CCorvelOb::GetPropList(CUIntArray& ids, BOOL bAll) {
  CCorvelBaseOb::GetPropList(ids, bAll);
  for (UINT id : {UINT(IDP_CORVEL_NAME), UINT(IDP_CORVEL_TEXT), UINT(IDP_CORVEL_LEFT), UINT(IDP_CORVEL_TOP),
                  UINT(IDP_CORVEL_WIDTH), UINT(IDP_CORVEL_HEIGHT), UINT(IDP_CORVEL_FONT), UINT(IDP_CORVEL_TEXTCOLOR),
                  UINT(IDP_CORVEL_BACKCOLOR), UINT(IDP_CORVEL_BACKSTYLE), UINT(IDP_CORVEL_ENABLED),
                  UINT(IDP_CORVEL_VISIBLE), UINT(IDP_CORVEL_TOOLTIP), UINT(IDP_CORVEL_FLEXHORZ),
                  UINT(IDP_CORVEL_FLEXVERT)})
    ids.Add(id);
}

void CCorvelOb::OnUpdate(int nHint, LPARAM lParam) { Invalidate(); }

BOOL CCorvelOb::IsSameAs(const CCorvelOb& o) const {
  // Compares the runtime class and the fields that go into the archive, with expressions matched
  // by their text. Zoom, tracker flag and parent view are left out, so the same object shown at
  // another zoom still counts as equal.
  return GetRuntimeClass() == o.GetRuntimeClass() && m_strCode == o.m_strCode && m_rect == o.m_rect &&
         m_rectOld == o.m_rectOld && m_strText == o.m_strText && m_font == o.m_font && m_crColor == o.m_crColor &&
         m_crBkgnd == o.m_crBkgnd && m_bFill == o.m_bFill && m_wAlign == o.m_wAlign &&
         m_runEnable.GetText() == o.m_runEnable.GetText() && m_runVisible.GetText() == o.m_runVisible.GetText() &&
         m_nFlexHorz == o.m_nFlexHorz && m_nFlexVert == o.m_nFlexVert && m_strTip == o.m_strTip &&
         m_nGroupID == o.m_nGroupID && m_nRotAngle == o.m_nRotAngle && m_sizeTrack == o.m_sizeTrack;
}

namespace {
void StoreRect(CArchive& ar, const CRect& r) { ar << LONG(r.left) << LONG(r.top) << LONG(r.right) << LONG(r.bottom); }
void LoadRect(CArchive& ar, CRect& r) {
  LONG l, t, rr, b;
  ar >> l >> t >> rr >> b;
  r = CorvelRect(CRect(l, t, rr, b));
}
}  // namespace

void CCorvelOb::Serialize(CArchive& ar) {
  // This class's group comes before the base class's in the archive. Both branches must keep the
  // same order and widths, such as a BYTE for the fill flag and a WORD for the alignment.
  CVersionInfo vi(ar, this, 1);
  if (ar.IsStoring()) {
    vi.Mark();
    StoreRect(ar, m_rect);
    StoreRect(ar, m_rectOld);
    ar << m_strText;
    m_font.Serialize(ar);
    ar << DWORD(m_crColor) << DWORD(m_crBkgnd) << BYTE(m_bFill ? 1 : 0) << WORD(m_wAlign);
    ar << m_runEnable.GetText() << m_runVisible.GetText();
    ar << LONG(m_nFlexHorz) << LONG(m_nFlexVert) << m_strTip << DWORD(m_nGroupID);
    ar << LONG(m_nRotAngle) << LONG(m_sizeTrack.cx) << LONG(m_sizeTrack.cy);
  } else if (CorvelReadGroup(ar, vi, 1)) {
    LoadRect(ar, m_rect);
    LoadRect(ar, m_rectOld);
    ar >> m_strText;
    m_font.Serialize(ar);
    DWORD cr, bk, group;
    BYTE fill;
    WORD align;
    LONG angle, cx, cy;
    ar >> cr >> bk >> fill >> align;
    // The two expressions as they lie in the archive, each taken before
    // the next read.
    std::string scratch;
    // EqInit is called directly rather than SetEnableEx, so loading doesn't trigger OnStateChanged
    // while later fields are still unread.
    m_runEnable.EqInit(ar.ReadStringView(scratch), 0);
    m_runVisible.EqInit(ar.ReadStringView(scratch), 0);
    ar >> m_nFlexHorz >> m_nFlexVert >> m_strTip >> group >> angle >> cx >> cy;
    m_crColor = cr;
    m_crBkgnd = bk;
    m_bFill = fill != 0;
    m_wAlign = align;
    m_nGroupID = group;
    m_nRotAngle = angle;
    m_sizeTrack = CSize(cx, cy);
    CorvelEndGroup(vi);
  }
  // Runs even when the group above was skipped as too old, because the base group with the code
  // name still follows it.
  CCorvelBaseOb::Serialize(ar);
}
