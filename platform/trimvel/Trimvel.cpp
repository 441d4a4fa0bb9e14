// Start-up of the form-object library.
#include "trimvel/Trimvel.h"

#include "trimvel/CtrlObs.h"
#include "trimvel/DrawObs.h"

BOOL WqnInitModule() {
  for (CRuntimeClass* p :
       {RUNTIME_CLASS(CEditCtrlOb), RUNTIME_CLASS(CMLEditOb), RUNTIME_CLASS(CComboRt), RUNTIME_CLASS(CListBoxOb),
        RUNTIME_CLASS(CListBoxRt), RUNTIME_CLASS(CCheckOb), RUNTIME_CLASS(CCheckRt), RUNTIME_CLASS(CRadioRt),
        RUNTIME_CLASS(CSpinnerOb), RUNTIME_CLASS(CSpinnerRt), RUNTIME_CLASS(CBtnRteOb), RUNTIME_CLASS(CListCtrlOb),
        RUNTIME_CLASS(CBorderOb), RUNTIME_CLASS(CTextOb), RUNTIME_CLASS(CLineOb), RUNTIME_CLASS(CPolyLineOb),
        RUNTIME_CLASS(CConnectOb), RUNTIME_CLASS(CRectOb), RUNTIME_CLASS(CCircleOb), RUNTIME_CLASS(CHiliteOb),
        RUNTIME_CLASS(CBitmapOb)})
    CRuntimeClass::Register(p);
  return TRUE;
}
