// The user program's form classes, registered over the shared ones.
#include "runtime/RunTimeClasses.h"

#include "runtime/GridCtrlRt.h"
#include "runtime/ListCtrlRt.h"
#include "runtime/VwBtn.h"
#include "runtime/VwEditObs.h"
#include "runtime/VwGridCtrlOb.h"
#include "runtime/VwListExtCtrlOb.h"
#include "runtime/VwLOBImage.h"
#include "runtime/VwOtherObs.h"
#include "runtime/VyrFrame.h"

namespace orlund {

const std::vector<CRuntimeClass*>& RunTimeClasses() {
  static const std::vector<CRuntimeClass*> classes = {
      RUNTIME_CLASS(CVwEdit),      RUNTIME_CLASS(CVwMLEdit),     RUNTIME_CLASS(CVwCombo),
      RUNTIME_CLASS(CVwBtn),       RUNTIME_CLASS(CVwCheck),      RUNTIME_CLASS(CVwRadio),
      RUNTIME_CLASS(CVwListBox),   RUNTIME_CLASS(CVwSpinner),    RUNTIME_CLASS(CVwTextOb),
      RUNTIME_CLASS(CVwLineOb),    RUNTIME_CLASS(CVwPolyLineOb), RUNTIME_CLASS(CVwRectOb),
      RUNTIME_CLASS(CVwBitmapOb),  RUNTIME_CLASS(CVwConnectOb),  RUNTIME_CLASS(CVwBorderOb),
      RUNTIME_CLASS(CVwHiliteOb),  RUNTIME_CLASS(CVwCircleOb),   RUNTIME_CLASS(CVwGenericOcx),
      RUNTIME_CLASS(CVyrFrameOb),  RUNTIME_CLASS(CVyrFrame),     RUNTIME_CLASS(CVwLOBImageOb),
      RUNTIME_CLASS(CVwGridCtrlOb), RUNTIME_CLASS(CVwListExtCtrlOb),
      // The bases as well: a file may name one of them, and a process that
      // links the designer too has its classes of those names.
      RUNTIME_CLASS(CListCtrlRt),  RUNTIME_CLASS(CGridCtrlOb),   RUNTIME_CLASS(CGridCtrlRt),
      RUNTIME_CLASS(CLOBImageRt),
  };
  return classes;
}

void RegisterRunTimeClasses() {
  for (CRuntimeClass* pClass : RunTimeClasses()) CRuntimeClass::Register(pClass);
}

}  // namespace orlund
