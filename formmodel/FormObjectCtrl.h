// What both programs' form objects share beyond the library: an object's
// control descriptor by the library's accessor, and the LOB image object's
// stored data.
#pragma once

#include "afx/Archive.h"
#include "gannock/VersionInfo.h"
#include "formmodel/FormCtrl.h"
#include "velmora/CorvelCtrl.h"

// The control descriptor of a form object, null for other objects.
CFormCtrl* GetObjectCtrl(CObject* pOb);
// Its control id, -1 for objects without a descriptor.
LONG GetObjectCtrlId(CObject* pOb);

// A form object that keeps its anchors apart from the library's stretching
// fields (the designer's objects, whose stretching fields stay 0); every
// other object's anchors are those fields.
class IObjectAnchors {
public:
  virtual ~IObjectAnchors() = default;
  virtual LONG GetAnchorHorz() const = 0;
  virtual LONG GetAnchorVert() const = 0;
  virtual void SetAnchors(LONG nHorz, LONG nVert) = 0;
};
void GetObjectAnchors(const CCorvelOb* pOb, LONG& nHorz, LONG& nVert);
void SetObjectAnchors(CCorvelOb* pOb, LONG nHorz, LONG nVert);

// Loading a list box: its own block (version 30, the multi-column flag)
// between the descriptor and the library's data. Only a mark of version 30
// or later is that block (a later one is stepped over); the library's own
// groups, of far lower versions, mean the form was written without a block,
// and the flag stays as it is.
void ReadListBoxBlock(CArchive& ar, CVersionInfo& vi, LONG& bMultiColumn);

// The LOB image object's archive between its descriptor and the library's
// data: background and text colours (32-bit each), the stored file name,
// and the object's embedded record (a group of its own, empty so far).
void SerializeLOBImageData(CArchive& ar, CCorvelCtrl& ob, CString& strFileName);
