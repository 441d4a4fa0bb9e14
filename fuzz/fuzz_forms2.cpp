// Reads a persisted Forms 2.0 form from arbitrary bytes: the first four
// bytes give the length of the form's stream "f", the rest after it is the
// object stream "o". A loaded form is then read through the Form control's
// dispatch objects as the old-format conversion reads it. A damaged form
// must fail with a status; nothing is read outside the two streams.
// fuzz-links: com afx win32
#include <cstdint>
#include <cstring>

#include "com/DispatchDriver.h"
#include "com/Forms2.h"

namespace {

void ReadControls(const FmForm& form) {
  COleDispatchDriver driver(FmCreateFormDispatch(form));
  try {
    LPDISPATCH pControls = nullptr;
    driver.GetProperty(DISPID_FM_CONTROLS, VT_DISPATCH, &pControls);
    COleDispatchDriver controls(pControls);
    LONG nCount = 0;
    controls.GetProperty(DISPID_FM_COUNT, VT_I4, &nCount);
    if (size_t(nCount) != form.controls.size()) __builtin_trap();
    for (LONG i = 0; i < nCount; ++i) {
      LPDISPATCH pItem = nullptr;
      controls.InvokeHelper(DISPID_FM_ITEMBYINDEX, DISPATCH_METHOD, VT_DISPATCH, &pItem, VTS_I4, i);
      COleDispatchDriver item(pItem);
      for (DISPID id : {DISPID_FM_NAME, DISPID_FM_CAPTION, DISPID_FM_PASSWORDCHAR}) {
        try {
          CString s;
          item.GetProperty(id, VT_BSTR, &s);
        } catch (COleException* e) {
          e->Delete();
        }
      }
      float f = 0;
      item.GetProperty(DISPID_FM_LEFT, VT_R4, &f);
      SHORT nTab = 0;
      item.GetProperty(DISPID_FM_TABINDEX, VT_I2, &nTab);
      if (nTab < 0 || nTab >= nCount) __builtin_trap();
    }
  } catch (COleException* e) {
    e->Delete();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  uint32_t nF = 0;
  std::memcpy(&nF, data, 4);
  data += 4;
  size -= 4;
  if (nF > size) nF = uint32_t(size);
  FmForm form;
  if (FmParseForm(data, nF, data + nF, size - nF, form) == S_OK) ReadControls(form);
  return 0;
}
