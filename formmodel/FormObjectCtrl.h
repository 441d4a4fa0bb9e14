// What both programs' form objects share beyond the library: an object's
// control descriptor by the library's accessor, and the LOB image object's
// stored data.
#pragma once

#include "afx/Archive.h"
#include "formmodel/FormCtrl.h"
#include "velmora/CorvelCtrl.h"

// The control descriptor of a form object, null for other objects.
CFormCtrl* GetObjectCtrl(CObject* pOb);
// Its control id, -1 for objects without a descriptor.
LONG GetObjectCtrlId(CObject* pOb);

// The LOB image object's archive between its descriptor and the library's
// data: background and text colours (32-bit each), the stored file name,
// and the object's embedded record (a group of its own, empty so far).
void SerializeLOBImageData(CArchive& ar, CCorvelCtrl& ob, CString& strFileName);
