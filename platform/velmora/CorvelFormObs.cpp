// Frame object, view object and the ActiveX placeholder.
#include "velmora/CorvelFormObs.h"

#include <cstring>

#include "velmora/VelmoraRes.h"

// Passes the form's frame and view values to property editing and to the archive, and lets a
// control's class id and bytes be copied, compared, drawn and stored. Each Serialize handles its
// own version-marked group first and its base class part after it, in the same field order both
// ways, so a field added to one side must be added to the other. The ids GetPropList adds are
// those GetPropByID answers itself, so the two change together.
IMPLEMENT_SERIAL(CCorvelFrameOb, CCorvelBaseOb, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CCorvelViewOb, CCorvelBaseOb, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CGenericOcx, CCorvelOb, VERSIONABLE_SCHEMA | 1)

CPropOb* CCorvelFrameOb::GetPropByID(UINT nID, BOOL bCreate) {
  // Without bCreate the answer is null for every id, and the base class is not asked either.
  if (!bCreate) return nullptr;
  switch (nID) {
    case IDP_CORVEL_CAPTION: return new CPropText(nID, &m_strCaption);
    case IDP_CORVEL_WIDTH: return new CPropNumber(nID, &m_nWidth, 0, 32767);
    case IDP_CORVEL_HEIGHT: return new CPropNumber(nID, &m_nHeight, 0, 32767);
    default: return CCorvelBaseOb::GetPropByID(nID, bCreate);
  }
}

void CCorvelFrameOb::GetPropList(CUIntArray& ids, BOOL bAll) {
  CCorvelBaseOb::GetPropList(ids, bAll);
  // The base ids come first; bAll matters only to the base call, and these three are added either
  // way.
  for (UINT id : {UINT(IDP_CORVEL_CAPTION), UINT(IDP_CORVEL_WIDTH), UINT(IDP_CORVEL_HEIGHT)}) ids.Add(id);
}

void CCorvelFrameOb::Serialize(CArchive& ar) {
  CVersionInfo vi(ar, this, 1);
  if (ar.IsStoring()) {
    vi.Mark();
    ar << m_strCaption << m_nWidth << m_nHeight;
  } else if (CorvelReadGroup(ar, vi, 1)) {
    ar >> m_strCaption >> m_nWidth >> m_nHeight;
    // Sizes from the archive go through CorvelExtent before the group is closed, so the object
    // does not keep the raw numbers.
    m_nWidth = CorvelExtent(m_nWidth);
    m_nHeight = CorvelExtent(m_nHeight);
    CorvelEndGroup(vi);
  }
  // Runs in both directions, and also when CorvelReadGroup returned false; the members above then
  // keep their values.
  CCorvelBaseOb::Serialize(ar);
}

CPropOb* CCorvelViewOb::GetPropByID(UINT nID, BOOL bCreate) {
  if (!bCreate) return nullptr;
  switch (nID) {
    case IDP_CORVEL_CAPTION: return new CPropText(nID, &m_strCaption);
    case IDP_CORVEL_SCROLLBARS: return CorvelNewYesNo(nID, &m_bScroll);
    case IDP_CORVEL_SCROLLWIDTH: return new CPropNumber(nID, &m_nWidth, 0, 32767);
    case IDP_CORVEL_SCROLLHEIGHT: return new CPropNumber(nID, &m_nHeight, 0, 32767);
    case IDP_CORVEL_BACKCOLOR: return new CPropColor(nID, &m_crBkgnd);
    default: return CCorvelBaseOb::GetPropByID(nID, bCreate);
  }
}

void CCorvelViewOb::GetPropList(CUIntArray& ids, BOOL bAll) {
  CCorvelBaseOb::GetPropList(ids, bAll);
  for (UINT id : {UINT(IDP_CORVEL_CAPTION), UINT(IDP_CORVEL_SCROLLBARS),
                  UINT(IDP_CORVEL_SCROLLWIDTH), UINT(IDP_CORVEL_SCROLLHEIGHT), UINT(IDP_CORVEL_BACKCOLOR)})
    ids.Add(id);
}

void CCorvelViewOb::Serialize(CArchive& ar) {
  CVersionInfo vi(ar, this, 1);
  if (ar.IsStoring()) {
    vi.Mark();
    ar << m_nWidth << m_nHeight << m_bScroll << DWORD(m_crBkgnd) << m_strCaption;
  } else if (CorvelReadGroup(ar, vi, 1)) {
    DWORD bk;
    ar >> m_nWidth >> m_nHeight >> m_bScroll >> bk >> m_strCaption;
    m_nWidth = CorvelExtent(m_nWidth);
    m_nHeight = CorvelExtent(m_nHeight);
    m_crBkgnd = bk;
    CorvelEndGroup(vi);
  }
  CCorvelBaseOb::Serialize(ar);
}

CCorvelOb& CGenericOcx::operator=(const CCorvelOb& src) {
  CCorvelOb::operator=(src);
  // A source of another class gives null here: only the base part is taken, and the class id and
  // bytes stay as they were.
  if (const CGenericOcx* p = DYNAMIC_DOWNCAST(CGenericOcx, &src)) {
    m_strClassID = p->m_strClassID;
    m_data.Copy(p->m_data);
  }
  return *this;
}

void CGenericOcx::Paint(CDC* pDC) {
  if (!pDC) return;
  CRect rc = DocToZoom(m_rect);
  rc.NormalizeRect();
  pDC->FillSolidRect(&rc, RGB(255, 255, 255));
  pDC->Draw3dRect(&rc, RGB(0, 0, 0), RGB(0, 0, 0));
  LOGFONT lf;
  GetLogFont(&lf);
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* pOld = pDC->SelectObject(&font);
  int oldMode = pDC->SetBkMode(TRANSPARENT);
  COLORREF oldColor = pDC->SetTextColor(RGB(0, 0, 0));
  CString label = m_strCode.IsEmpty() ? m_strClassID : m_strCode;
  rc.DeflateRect(2, 2);
  pDC->DrawText(label, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  pDC->SetTextColor(oldColor);
  pDC->SetBkMode(oldMode);
  // The local font must leave the device context before its destructor runs at the end of the
  // method.
  pDC->SelectObject(pOld);
}

void CGenericOcx::Serialize(CArchive& ar) {
  CVersionInfo vi(ar, this, 1);
  if (ar.IsStoring()) {
    vi.Mark();
    ar << m_strClassID;
    CorvelSerializeBytes(ar, m_data);
  } else if (CorvelReadGroup(ar, vi, 1)) {
    ar >> m_strClassID;
    CorvelSerializeBytes(ar, m_data);
    CorvelEndGroup(vi);
  }
  CCorvelOb::Serialize(ar);
}

BOOL CGenericOcx::IsSameAs(const CCorvelOb& other) const {
  const CGenericOcx* p = DYNAMIC_DOWNCAST(CGenericOcx, &other);
  // Sizes are compared before the bytes, so memcmp never reads past the shorter array; two empty
  // arrays match without their data pointers being used.
  return p && CCorvelOb::IsSameAs(other) && m_strClassID == p->m_strClassID && m_data.GetSize() == p->m_data.GetSize() &&
         (m_data.GetSize() == 0 || std::memcmp(m_data.GetData(), p->m_data.GetData(), size_t(m_data.GetSize())) == 0);
}
