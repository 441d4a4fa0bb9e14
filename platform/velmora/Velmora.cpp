// Start-up of the form-view library.
#include "velmora/Velmora.h"

#include "velmora/CorvelCtrl.h"
#include "velmora/CorvelDoc.h"
#include "velmora/CorvelFrame.h"
#include "velmora/CorvelView.h"

void PlxRegisterResources();

PLX_STATIC_DATA* PlxGetStaticData() {
  static PLX_STATIC_DATA data;
  return &data;
}

BOOL PlxInitModule(BOOL bDesignMode) {
  // Naming each record links its translation unit, whose start-up entered
  // it in the registry; registering again is harmless.
  for (CRuntimeClass* p : {RUNTIME_CLASS(CCorvelBaseOb), RUNTIME_CLASS(CCorvelOb), RUNTIME_CLASS(CCorvelCtrl),
                           RUNTIME_CLASS(CCorvelFrameOb), RUNTIME_CLASS(CCorvelViewOb), RUNTIME_CLASS(CGenericOcx),
                           RUNTIME_CLASS(CCorvelDoc), RUNTIME_CLASS(CCorvelFrame), RUNTIME_CLASS(CCorvelRunView), RUNTIME_CLASS(CCorvelView),
                           RUNTIME_CLASS(CFreeHandView), RUNTIME_CLASS(CCorvelFmtView)})
    CRuntimeClass::Register(p);
  static bool s_bResources = false;
  if (!s_bResources) {
    PlxRegisterResources();
    s_bResources = true;
  }
  PlxGetStaticData()->bDesignMode = bDesignMode;
  return TRUE;
}
