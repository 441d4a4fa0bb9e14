// COleDispatchDriver: the client side of a dispatch call. Wrappers derive
// from it and call InvokeHelper with a fixed id, kind, result type and a
// VTS_ string naming each argument's type; arguments go to the object in
// reverse order, a property put's value as the named DISPID_PROPERTYPUT.
//
// Argument types (what the call site passes for each VTS_ code):
//   VTS_I2, VTS_I4, VTS_BOOL, VTS_SCODE, VTS_UI1, VTS_I8: an integer
//   VTS_R4, VTS_R8, VTS_DATE: a number;  VTS_CY: a CY
//   VTS_BSTR: const char* or CString (sent as a BSTR made for the call)
//   VTS_VARIANT: a VARIANT or COleVariant, or its address (sent as is)
//   VTS_DISPATCH, VTS_UNKNOWN: the interface pointer (or a driver holding it)
//   VTS_Pxxx: the address of a variable of that type (sent by reference)
// Result types and what pvRet points to: VT_EMPTY (nothing), VT_I2 SHORT,
// VT_I4 LONG, VT_I8 LONGLONG, VT_UI1 BYTE, VT_R4 float, VT_R8/VT_DATE double,
// VT_CY CY, VT_ERROR SCODE, VT_BOOL BOOL, VT_BSTR CString, VT_DISPATCH
// LPDISPATCH and VT_UNKNOWN LPUNKNOWN (the caller owns the reference),
// VT_VARIANT a VARIANT (overwritten, not cleared; the caller owns it).
// A result of another type is converted; failures throw COleException*, and
// an object's DISP_E_EXCEPTION throws COleDispatchException*.
#pragma once

#include <cstdarg>
#include <type_traits>
#include <utility>

#include "afx/String.h"
#include "com/OleDispatchException.h"
#include "com/OleException.h"
#include "com/Unknown.h"

#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_CY "\x06"
#define VTS_DATE "\x07"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_SCODE "\x0A"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_UNKNOWN "\x0D"
#define VTS_I1 "\x10"
#define VTS_UI1 "\x11"
#define VTS_UI2 "\x12"
#define VTS_UI4 "\x13"
#define VTS_I8 "\x14"
#define VTS_UI8 "\x15"
// By reference: the type's code with 0x40 added.
#define VTS_PI2 "\x42"
#define VTS_PI4 "\x43"
#define VTS_PR4 "\x44"
#define VTS_PR8 "\x45"
#define VTS_PCY "\x46"
#define VTS_PDATE "\x47"
#define VTS_PBSTR "\x48"
#define VTS_PDISPATCH "\x49"
#define VTS_PSCODE "\x4A"
#define VTS_PBOOL "\x4B"
#define VTS_PVARIANT "\x4C"
#define VTS_PUNKNOWN "\x4D"
#define VTS_PUI1 "\x51"
#define VTS_PI8 "\x54"

// One argument as the call site gave it: its kind and the one value it uses.
struct CDispatchArg {
  enum Kind : unsigned char { Int, Real, Text, Variant, Pointer, Currency } kind;
  union {
    LONGLONG i;
    double d;
    const char* s;
    const VARIANT* v;
    void* p;
    CY cy;
  };
};

namespace com_detail {
template <class T>
CDispatchArg MakeDispatchArg(T&& value) {
  typedef std::remove_cv_t<std::remove_reference_t<T>> U;
  CDispatchArg a;
  if constexpr (std::is_same_v<U, CString>) {
    a.kind = CDispatchArg::Text, a.s = value.GetString();
  } else if constexpr (std::is_base_of_v<VARIANT, U>) {
    a.kind = CDispatchArg::Variant, a.v = &value;
  } else if constexpr (std::is_same_v<U, CY>) {
    a.kind = CDispatchArg::Currency, a.cy = value;
  } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*> ||
                       (std::is_array_v<U> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<U>>, char>)) {
    a.kind = CDispatchArg::Text, a.s = value;
  } else if constexpr (std::is_class_v<U> && std::is_convertible_v<const U&, LPDISPATCH>) {
    a.kind = CDispatchArg::Pointer, a.p = static_cast<LPDISPATCH>(value);  // a driver passes its object
  } else if constexpr (std::is_pointer_v<U> || std::is_null_pointer_v<U>) {
    a.kind = CDispatchArg::Pointer, a.p = const_cast<void*>(static_cast<const void*>(value));
  } else if constexpr (std::is_floating_point_v<U>) {
    a.kind = CDispatchArg::Real, a.d = double(value);
  } else {
    static_assert(std::is_integral_v<U> || std::is_enum_v<U>, "argument type not supported by InvokeHelper");
    a.kind = CDispatchArg::Int, a.i = LONGLONG(value);
  }
  return a;
}
}  // namespace com_detail

// The VTS_ string of a call: a BYTE array, a string literal or nullptr.
struct CDispatchParamInfo {
  CDispatchParamInfo(const BYTE* pb) : m_pb(pb) {}
  CDispatchParamInfo(const char* psz) : m_pb(reinterpret_cast<const BYTE*>(psz)) {}
  CDispatchParamInfo(std::nullptr_t) : m_pb(nullptr) {}
  const BYTE* m_pb;
};

class COleDispatchDriver {
public:
  COleDispatchDriver();
  explicit COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
  // Shares the pointer with a reference of its own.
  COleDispatchDriver(const COleDispatchDriver& other);
  COleDispatchDriver& operator=(const COleDispatchDriver& other);
  virtual ~COleDispatchDriver();

  // Creates the object; FALSE (with the status in pError) when it cannot.
  BOOL CreateDispatch(REFCLSID clsid, COleException* pError = nullptr);
  BOOL CreateDispatch(LPCTSTR lpszProgID, COleException* pError = nullptr);

  // Releases the current object (when auto-release), then holds this one.
  void AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
  // Gives the pointer (and its reference, if any) back to the caller.
  // Virtual, as is ReleaseDispatch: a wrapper that keeps more of the object
  // than the pointer lets go of it there (Attach, assignment and creation
  // release through ReleaseDispatch).
  virtual LPDISPATCH DetachDispatch();
  // Releases the object when auto-release is on, and holds nothing.
  virtual void ReleaseDispatch();

  operator LPDISPATCH() const { return m_lpDispatch; }

  template <class... A>
  void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, CDispatchParamInfo paramInfo,
                    A&&... args) {
    if constexpr (sizeof...(A) == 0) {
      InvokeHelperArgs(dwDispID, wFlags, vtRet, pvRet, paramInfo.m_pb, nullptr, 0);
    } else {
      const CDispatchArg list[sizeof...(A)] = {com_detail::MakeDispatchArg(std::forward<A>(args))...};
      InvokeHelperArgs(dwDispID, wFlags, vtRet, pvRet, paramInfo.m_pb, list, sizeof...(A));
    }
  }
  // The framework's form: each argument read with its VTS_ code's C type
  // (int for I2/I4/BOOL/SCODE/UI1, double for R4/R8/DATE, const char* for
  // BSTR, const VARIANT* for VARIANT, a pointer otherwise).
  void InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                     va_list argList);
  void InvokeHelperArgs(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                        const CDispatchArg* args, size_t nArgs);

  void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const;
  template <class T>
  void SetProperty(DISPID dwDispID, VARTYPE vtProp, T&& value) {
    BYTE info[2] = {BYTE(vtProp), 0};
    InvokeHelper(dwDispID, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, info, std::forward<T>(value));
  }

  LPDISPATCH m_lpDispatch;
  BOOL m_bAutoRelease;
};
