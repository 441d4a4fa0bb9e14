// The plain component reference of the object layer: a fetched row's values.
#include "serverops/KoltDispatch.h"

#include "com/HResult.h"
#include "foundations/KoltWrappers.h"

COleVariant CKoltDispatch::GetItem(long n) {
  IARow row(m_dispatch.m_lpDispatch, FALSE);
  COleVariant value = row.GetItem(COleVariant(LONG(n)));
  if (value.vt == VT_DISPATCH) {
    LPDISPATCH lpObject = value.pdispVal;
    // The pointer is taken out of the variant before the type changes, so the variant no longer
    // refers to the object and the single Release below gives up its reference.
    value.pdispVal = nullptr;
    value.vt = VT_ERROR;
    value.scode = DISP_E_BADINDEX;
    if (lpObject) {
      m_error.SetFromErrorObject(lpObject);
      lpObject->Release();
    }
  }
  return value;
}

CString CKoltDispatch::GetItemText(long n) {
  COleVariant v = GetItem(n);
  // These types are sorted out before the conversion; VT_ERROR is also what GetItem returns for a
  // column the component does not have.
  if (v.vt == VT_EMPTY || v.vt == VT_NULL || v.vt == VT_ERROR) return CString();
  try {
    v.ChangeType(VT_BSTR);
  } catch (CException* e) {
    e->Delete();
    return CString();
  }
  return AfxBstrToString(v.bstrVal);
}
