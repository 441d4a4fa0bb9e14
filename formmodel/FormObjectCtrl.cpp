// Descriptor access and the LOB image object's data, for both programs.
#include "formmodel/FormObjectCtrl.h"

#include <cstring>

#include "velmora/CorvelOb.h"

// Gives both programs uniform access to a form object's descriptor, id and anchors, and reads or
// writes the extra archive data of list boxes and LOB images. The accessors choose their source by
// dynamic_cast, so objects of other kinds need no special handling by callers.
CFormCtrl* GetObjectCtrl(CObject* pOb) {
  auto* pFormOb = dynamic_cast<CCorvelOb*>(pOb);
  return pFormOb ? pFormOb->GetFormCtrl() : nullptr;
}

LONG GetObjectCtrlId(CObject* pOb) {
  CFormCtrl* pCtrl = GetObjectCtrl(pOb);
  return pCtrl ? pCtrl->GetControlID() : -1;
}

void GetObjectAnchors(const CCorvelOb* pOb, LONG& nHorz, LONG& nVert) {
  // A null pointer would fail the cast and then be dereferenced in the else branch, so pOb must
  // not be null.
  if (auto* pAnchors = dynamic_cast<const IObjectAnchors*>(pOb)) {
    nHorz = pAnchors->GetAnchorHorz();
    nVert = pAnchors->GetAnchorVert();
  } else {
    nHorz = pOb->m_nFlexHorz;
    nVert = pOb->m_nFlexVert;
  }
}

void SetObjectAnchors(CCorvelOb* pOb, LONG nHorz, LONG nVert) {
  if (auto* pAnchors = dynamic_cast<IObjectAnchors*>(pOb)) {
    pAnchors->SetAnchors(nHorz, nVert);
  } else {
    pOb->m_nFlexHorz = nHorz;
    pOb->m_nFlexVert = nVert;
  }
}

void ReadListBoxBlock(CArchive& ar, CVersionInfo& vi, LONG& bMultiColumn) {
  constexpr int kBlockVersion = 30;
  BYTE head[12];
  // Peeking leaves the bytes in the archive for whichever reader turns out to own them.
  if (ar.Peek(head, sizeof head) < sizeof head ||
      std::memcmp(head, CVersionInfo::kSignature, sizeof CVersionInfo::kSignature) != 0)
    return;
  // The version follows the eight bytes before it, low byte first: 1E 00 00 00 gives 30.
  const LONG nVersion = LONG(DWORD(head[8]) | DWORD(head[9]) << 8 | DWORD(head[10]) << 16 | DWORD(head[11]) << 24);
  if (nVersion < kBlockVersion || !vi.IsMark()) return;
  if (vi.GetVer() == kBlockVersion) ar >> bMultiColumn;
  else vi.GotoMark();
}

void SerializeLOBImageData(CArchive& ar, CCorvelCtrl& ob, CString& strFileName) {
  if (ar.IsStoring()) {
    ar << DWORD(ob.GetBkgndColor()) << DWORD(ob.GetColor()) << strFileName;
  } else {
    DWORD dwBack = 0, dwText = 0;
    CString strFile;
    ar >> dwBack >> dwText >> strFile;
    ob.SetBkgndColor(dwBack);
    ob.SetColor(dwText);
    strFileName = strFile;
  }
  // The embedded record: its own group, so that a later version's fields
  // are stepped over by this one.
  CVersionInfo vi(ar, &ob, 1);
  if (ar.IsStoring()) vi.Mark();
  else if (CorvelReadGroup(ar, vi, 1)) CorvelEndGroup(vi);
}
