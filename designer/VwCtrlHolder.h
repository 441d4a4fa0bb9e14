// The control descriptor a data-bound designer object holds and owns. The
// data-bound kinds first write their descriptor (its Serialize, no class
// tag) and then their own data, and on loading make a descriptor of their
// own kind and read it back in the same order.
#pragma once

#include "formmodel/FormCtrl.h"
#include "velmora/CorvelOb.h"

namespace vyr {

class CVwCtrlHolder {
public:
  virtual ~CVwCtrlHolder();
  CVwCtrlHolder(const CVwCtrlHolder&) = delete;
  CVwCtrlHolder& operator=(const CVwCtrlHolder&) = delete;

  CFormCtrl* GetCtrl() const { return m_pCtrl ? m_pCtrl : MakeDefaultCtrl(); }
  // Takes ownership; the previous descriptor is deleted.
  void SetCtrl(CFormCtrl* pCtrl);
  // FALSE until a descriptor was made, read or set (GetCtrl makes one).
  BOOL HasCtrl() const { return m_pCtrl != nullptr; }
  const CRuntimeClass* GetCtrlClass() const { return m_pKind; }
  // The descriptor's control id, -1 while the object has none.
  LONG GetControlID() const { return m_pCtrl ? m_pCtrl->GetControlID() : -1; }

protected:
  explicit CVwCtrlHolder(const CRuntimeClass* pKind);
  // Storing writes the descriptor; loading replaces it by one read from the
  // archive only when the whole descriptor was read.
  void SerializeCtrl(CArchive& ar);

private:
  CFormCtrl* MakeDefaultCtrl() const;

  const CRuntimeClass* m_pKind;
  mutable CFormCtrl* m_pCtrl = nullptr;
};

// A data object's copy (a drag-copy): the object made again from its own
// archive bytes, so that it carries a copy of the descriptor and of every
// setting, never the original's descriptor.
CCorvelOb* DuplicateByArchive(const CCorvelOb& ob);

}  // namespace vyr
