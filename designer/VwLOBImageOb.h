// The designer's LOB image object: its descriptor, then the part both
// programs' LOB objects share (SerializeLOBImageData: colours, the file
// name, the embedded record), then the library's data with the anchors in
// its stretching fields (VwAnchoredOb.h). It offers the file
// shown when the form starts as the "FileName" property.
#pragma once

#include "designer/LOBImageRt.h"
#include "designer/VwAnchoredOb.h"
#include "designer/VwCtrlHolder.h"

namespace vyr {

class CVwLOBImageOb : public CVwAnchoredOb<CLOBImageRt>, public CVwCtrlHolder {
  DECLARE_SERIAL(CVwLOBImageOb)
public:
  CVwLOBImageOb();
  CFormCtrl* GetFormCtrl() const override { return GetCtrl(); }
  // A copy made from the object's bytes: its own descriptor, no window.
  CCorvelOb* Duplicate() const override;
  CString m_strFileName;  // a file shown when the form starts
  void Serialize(CArchive& ar) override;
  // A file name without a drive letter that the system's search order
  // finds becomes the full path found.
  void OnUpdate(int nHint, LPARAM lParam) override;
  CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE) override;
  void GetPropList(CUIntArray& ids, BOOL bAll = TRUE) override;
};

}  // namespace vyr
