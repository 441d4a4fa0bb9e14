// The designer's LOB image object: its descriptor, then the part both
// programs' LOB objects share (SerializeLOBImageData), then the library's
// data with the anchors in its stretching fields (VwAnchoredOb.h).
#pragma once

#include "designer/VwAnchoredOb.h"
#include "designer/VwCtrlHolder.h"
#include "velmora/CorvelCtrl.h"

namespace vyr {

class CVwLOBImageOb : public CVwAnchoredOb<CCorvelCtrl>, public CVwCtrlHolder {
  DECLARE_SERIAL(CVwLOBImageOb)
public:
  CVwLOBImageOb();
  CFormCtrl* GetFormCtrl() const override { return GetCtrl(); }
  CCorvelOb* Duplicate() const override;
  CString m_strFileName;  // a file shown when the form starts
  void Serialize(CArchive& ar) override;
};

}  // namespace vyr
