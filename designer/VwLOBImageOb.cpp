// The designer's LOB image object.
#include "designer/VwLOBImageOb.h"

#include "formmodel/FormObjectCtrl.h"
#include "formmodel/LOBImageCtrl.h"

namespace vyr {

// The user program reads LOB image objects with schema 0.
IMPLEMENT_SERIAL(CVwLOBImageOb, CCorvelCtrl, 0)
CVwLOBImageOb::CVwLOBImageOb() : CVwCtrlHolder(RUNTIME_CLASS(CLOBImageCtrl)) {}
CCorvelOb* CVwLOBImageOb::Duplicate() const { return DuplicateByArchive(*this); }

void CVwLOBImageOb::Serialize(CArchive& ar) {
  SerializeCtrl(ar);
  SerializeLOBImageData(ar, *this, m_strFileName);
  SerializeLibrary(ar);
}

}  // namespace vyr
