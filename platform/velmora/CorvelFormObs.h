// The form-level objects of a form document and the ActiveX placeholder:
// CCorvelFrameOb (caption and design size of the form's frame),
// CCorvelViewOb (the view's scroll size, scroll flag, background and
// caption) and
// CGenericOcx (any ActiveX control the library does not convert: its class
// id and persisted bytes kept unchanged, painted as a labelled box, never a
// window).
#pragma once

#include "afx/Array.h"
#include "velmora/CorvelOb.h"

class CCorvelFrameOb : public CCorvelBaseOb {
  DECLARE_SERIAL(CCorvelFrameOb)
public:
  CString m_strCaption;
  LONG m_nWidth = 0;
  LONG m_nHeight = 0;

  CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE) override;
  void GetPropList(CUIntArray& ids, BOOL bAll = TRUE) override;
  void Serialize(CArchive& ar) override;
};

class CCorvelViewOb : public CCorvelBaseOb {
  DECLARE_SERIAL(CCorvelViewOb)
public:
  LONG m_nWidth = 0;
  LONG m_nHeight = 0;
  LONG m_bScroll = 0;
  COLORREF m_crBkgnd = RGB(255, 255, 255);
  CString m_strCaption;
  // Set while the property dialog's rules run on the form (not stored).
  int m_nChangeMarker = 0;

  CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE) override;
  void GetPropList(CUIntArray& ids, BOOL bAll = TRUE) override;
  void Serialize(CArchive& ar) override;
};

class CGenericOcx : public CCorvelOb {
  DECLARE_SERIAL(CGenericOcx)
public:
  CCorvelOb& operator=(const CCorvelOb& src) override;
  CString GetBaseCode() const override { return "Ocx"; }

  // The control's class id as text ("{...}") and its persisted bytes.
  CString m_strClassID;
  CByteArray m_data;

  void Paint(CDC* pDC) override;
  void Serialize(CArchive& ar) override;
  BOOL IsSameAs(const CCorvelOb& other) const override;
};
