// Building DISPPARAMS from a VTS_ string, the call, and the result's
// conversion to the caller's type.
#include "com/DispatchDriver.h"

#include <cstring>
#include <memory>
#include <vector>

#include "com/ClassFactory.h"

// Holds one dispatch pointer, with a flag saying whether dropping it releases a reference, and
// makes late-bound calls through it. Arguments reach InvokeHelperArgs directly or from
// InvokeHelperV, are checked against their type codes and laid out in reverse as VARIANTs by
// FillArg. Call then runs Invoke and converts a result of another type, and StoreResult writes it
// through the caller's pointer. Failed calls leave as exceptions, while CreateDispatch reports
// failure by returning FALSE. The driver must be given an object before it can make a call.
COleDispatchDriver::COleDispatchDriver() : m_lpDispatch(nullptr), m_bAutoRelease(TRUE) {}

// Takes the pointer without AddRef: with bAutoRelease on, the driver uses up the caller's
// reference when it lets go.
COleDispatchDriver::COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease)
    : m_lpDispatch(lpDispatch), m_bAutoRelease(bAutoRelease) {}

// The copy is auto-release even if the source is not, because the AddRef below gives it a
// reference that it must give back itself.
COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& other)
    : m_lpDispatch(other.m_lpDispatch), m_bAutoRelease(TRUE) {
  if (m_lpDispatch) m_lpDispatch->AddRef();
}

COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& other) {
  if (this != &other) {
    LPDISPATCH p = other.m_lpDispatch;
    // AddRef comes before the release: both drivers may hold the same object, and releasing first
    // could destroy it while it is still needed.
    if (p) p->AddRef();
    ReleaseDispatch();
    m_lpDispatch = p;
    m_bAutoRelease = TRUE;
  }
  return *this;
}

// Inside a destructor the virtual call resolves to this class's ReleaseDispatch, so a derived
// override does not run here; a wrapper that holds more must let go of it in its own destructor.
COleDispatchDriver::~COleDispatchDriver() { ReleaseDispatch(); }

BOOL COleDispatchDriver::CreateDispatch(REFCLSID clsid, COleException* pError) {
  // The old object goes before the new one is tried, so after a failure the driver holds nothing.
  ReleaseDispatch();
  IUnknown* unk = nullptr;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&unk));
  if (SUCCEEDED(hr)) {
    void* disp = nullptr;
    hr = unk->QueryInterface(IID_IDispatch, &disp);
    // QueryInterface gave disp its own reference, so the IUnknown one is dropped whether or not
    // the query succeeded.
    unk->Release();
    if (SUCCEEDED(hr)) {
      m_lpDispatch = static_cast<LPDISPATCH>(disp);
      m_bAutoRelease = TRUE;
      return TRUE;
    }
  }
  if (pError) pError->m_sc = hr;
  return FALSE;
}

BOOL COleDispatchDriver::CreateDispatch(LPCTSTR lpszProgID, COleException* pError) {
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(lpszProgID, &clsid);
  if (FAILED(hr)) {
    // The CLSID overload is not reached on this path, so the release it would do is done here, and
    // both kinds of failure leave the driver empty.
    ReleaseDispatch();
    if (pError) pError->m_sc = hr;
    return FALSE;
  }
  return CreateDispatch(clsid, pError);
}

void COleDispatchDriver::AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease) {
  ReleaseDispatch();
  m_lpDispatch = lpDispatch;
  m_bAutoRelease = bAutoRelease;
}

LPDISPATCH COleDispatchDriver::DetachDispatch() {
  LPDISPATCH p = m_lpDispatch;
  m_lpDispatch = nullptr;
  return p;
}

void COleDispatchDriver::ReleaseDispatch() {
  // Without auto-release the pointer is only forgotten. Clearing it in either case makes a second
  // call harmless.
  if (m_lpDispatch && m_bAutoRelease) m_lpDispatch->Release();
  m_lpDispatch = nullptr;
}

void COleDispatchDriver::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const {
  const_cast<COleDispatchDriver*>(this)->InvokeHelperArgs(dwDispID, DISPATCH_PROPERTYGET, vtProp, pvProp, nullptr,
                                                          nullptr, 0);
}

void COleDispatchDriver::InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                       const BYTE* pbParamInfo, va_list argList) {
  std::vector<CDispatchArg> args;
  for (const BYTE* pb = pbParamInfo; pb && *pb; ++pb) {
    // The kind starts as Int, so the integer cases below set only the value.
    CDispatchArg a{CDispatchArg::Int, {0}};
    // The 0x40 bit marks a by-reference code, whose argument is an address whatever the base type.
    if (*pb & 0x40) {
      a.kind = CDispatchArg::Pointer, a.p = va_arg(argList, void*);
    } else {
      switch (*pb) {
        // C varargs promote float to double, and types shorter than int to int, so each value must
        // be read in its promoted type.
        case VT_R4: case VT_R8: case VT_DATE: a.kind = CDispatchArg::Real, a.d = va_arg(argList, double); break;
        case VT_CY: a.kind = CDispatchArg::Currency, a.cy = va_arg(argList, CY); break;
        case VT_BSTR: a.kind = CDispatchArg::Text, a.s = va_arg(argList, const char*); break;
        case VT_VARIANT: a.kind = CDispatchArg::Variant, a.v = va_arg(argList, const VARIANT*); break;
        case VT_DISPATCH: case VT_UNKNOWN: a.kind = CDispatchArg::Pointer, a.p = va_arg(argList, void*); break;
        case VT_I8: case VT_UI8: a.i = va_arg(argList, long long); break;
        default: a.i = va_arg(argList, int); break;
      }
    }
    args.push_back(a);
  }
  InvokeHelperArgs(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, args.data(), args.size());
}

namespace {

// The call's VARIANTs, in place for the usual few arguments; the BSTRs
// made for the call are freed whatever happens.
struct CallArgs {
  explicit CallArgs(size_t n) {
    // Up to 8 arguments use the arrays inside the object; a ninth moves both to the heap. The new
    // VARIANTs are uninitialized until FillArg writes them.
    if (n > kInline) {
      heap.reset(new VARIANT[n]);
      heapOwned.reset(new BSTR[n]);
      vars = heap.get();
      owned = heapOwned.get();
    }
  }
  ~CallArgs() {
    // Only the BSTRs are freed. The VARIANTs are never cleared, since whatever else they refer to
    // still belongs to the caller.
    for (size_t i = 0; i < nOwned; ++i) SysFreeString(owned[i]);
  }
  // vars and owned may point into this very object, so a copy would use the other's arrays and
  // free its strings a second time.
  CallArgs(const CallArgs&) = delete;
  CallArgs& operator=(const CallArgs&) = delete;

  // At most one per argument.
  void Own(BSTR b) { owned[nOwned++] = b; }

  static constexpr size_t kInline = 8;
  VARIANT inlineVars[kInline];
  BSTR inlineOwned[kInline];
  VARIANT* vars = inlineVars;
  BSTR* owned = inlineOwned;
  size_t nOwned = 0;
  std::unique_ptr<VARIANT[]> heap;
  std::unique_ptr<BSTR[]> heapOwned;
};

[[noreturn]] void Misuse() { AfxThrowOleException(E_INVALIDARG); }

inline void FillArg(VARIANT& v, BYTE code, const CDispatchArg& a, CallArgs& call) {
  // A bitwise copy shares any string or object with the caller's VARIANT. That is sound only
  // because the argument is never cleared after the call.
  if (code == VT_VARIANT && a.kind == CDispatchArg::Variant && a.v) {
    std::memcpy(static_cast<void*>(&v), a.v, sizeof(VARIANT));  // the caller's VARIANT, not a copy
    return;
  }
  VariantInit(&v);
  if (code & 0x40) {
    if (a.kind != CDispatchArg::Pointer) Misuse();
    // VTS_PI4 is 0x43: removing 0x40 leaves 0x03, VT_I4, and the object receives VT_I4 | VT_BYREF
    // with the caller's address.
    v.vt = VARTYPE((code & ~0x40) | VT_BYREF);
    v.byref = a.p;
    return;
  }
  VARTYPE vt = code;
  auto integer = [&]() {
    if (a.kind != CDispatchArg::Int) Misuse();
    return a.i;
  };
  auto real = [&]() {
    if (a.kind == CDispatchArg::Real) return a.d;
    // An integer is accepted where a number is wanted, so a literal 3 for VTS_R8 is sent as 3.0.
    // The reverse is refused: integer() takes no Real.
    if (a.kind == CDispatchArg::Int) return double(a.i);
    Misuse();
  };
  switch (vt) {
    case VT_I1: v.cVal = CHAR(integer()); break;
    case VT_UI1: v.bVal = BYTE(integer()); break;
    case VT_I2: v.iVal = SHORT(integer()); break;
    case VT_UI2: v.uiVal = USHORT(integer()); break;
    case VT_I4: v.lVal = LONG(integer()); break;
    case VT_UI4: v.ulVal = ULONG(integer()); break;
    case VT_I8: v.llVal = integer(); break;
    case VT_UI8: v.ullVal = ULONGLONG(integer()); break;
    case VT_ERROR: v.scode = SCODE(integer()); break;
    // Any nonzero value becomes VARIANT_TRUE, which is -1 and not 1.
    case VT_BOOL: v.boolVal = integer() ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_R4: v.fltVal = FLOAT(real()); break;
    case VT_R8: v.dblVal = real(); break;
    case VT_DATE: v.date = real(); break;
    case VT_CY:
      if (a.kind != CDispatchArg::Currency) Misuse();
      v.cyVal = a.cy;
      break;
    case VT_BSTR: {
      // A literal nullptr arrives as a Pointer, not as Text, and is accepted as a null BSTR; any
      // other pointer is refused.
      if (a.kind != CDispatchArg::Text && !(a.kind == CDispatchArg::Pointer && !a.p)) Misuse();
      BSTR b = a.kind == CDispatchArg::Text && a.s ? SysAllocString(a.s) : nullptr;
      if (a.kind == CDispatchArg::Text && a.s && !b) AfxThrowMemoryException();
      // Recorded at once, so that the string is freed even if a later argument throws. A null
      // entry does no harm, as SysFreeString ignores it.
      call.Own(b);
      v.bstrVal = b;
      break;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN:
      if (a.kind != CDispatchArg::Pointer) Misuse();
      v.punkVal = static_cast<IUnknown*>(a.p);
      if (vt == VT_DISPATCH) v.pdispVal = static_cast<IDispatch*>(a.p);
      break;
    case VT_VARIANT: {
      // Sent as the caller's VARIANT, without a copy.
      const VARIANT* src = a.kind == CDispatchArg::Variant  ? a.v
                           : a.kind == CDispatchArg::Pointer ? static_cast<const VARIANT*>(a.p)
                                                             : nullptr;
      if (!src) Misuse();
      std::memcpy(static_cast<void*>(&v), src, sizeof(VARIANT));
      return;
    }
    default: Misuse();
  }
  // The type is set last, once the matching union member holds its value.
  v.vt = vt;
}

// Expects result to have type vtRet already. Strings are copied into the CString and the BSTR
// freed, whereas interface pointers move to the caller with their reference.
void StoreResult(VARIANT& result, VARTYPE vtRet, void* pvRet) {
  switch (vtRet) {
    case VT_UI1: *static_cast<BYTE*>(pvRet) = result.bVal; break;
    case VT_I2: *static_cast<SHORT*>(pvRet) = result.iVal; break;
    case VT_I4: *static_cast<LONG*>(pvRet) = result.lVal; break;
    case VT_I8: *static_cast<LONGLONG*>(pvRet) = result.llVal; break;
    case VT_R4: *static_cast<FLOAT*>(pvRet) = result.fltVal; break;
    case VT_R8: *static_cast<DOUBLE*>(pvRet) = result.dblVal; break;
    case VT_DATE: *static_cast<DATE*>(pvRet) = result.date; break;
    case VT_CY: *static_cast<CY*>(pvRet) = result.cyVal; break;
    case VT_ERROR: *static_cast<SCODE*>(pvRet) = result.scode; break;
    // Turns VARIANT_TRUE (-1) into TRUE (1).
    case VT_BOOL: *static_cast<BOOL*>(pvRet) = result.boolVal ? TRUE : FALSE; break;
    case VT_BSTR:
      *static_cast<CString*>(pvRet) = CString(result.bstrVal, int(SysStringLen(result.bstrVal)));
      VariantClear(&result);
      return;
    case VT_DISPATCH: *static_cast<LPDISPATCH*>(pvRet) = result.pdispVal; break;
    case VT_UNKNOWN: *static_cast<LPUNKNOWN*>(pvRet) = result.punkVal; break;
    case VT_VARIANT: std::memcpy(pvRet, &result, sizeof(VARIANT)); break;
    default: VariantClear(&result); Misuse();
  }
  // VariantInit only marks the VARIANT empty; VariantClear would release the pointer just handed
  // over.
  VariantInit(&result);  // ownership went to the caller
}

}  // namespace

namespace {

// A failed call: the object's exception as COleDispatchException*, any other
// failure as COleException*. Out of line, so that the call's path stays short.
[[noreturn, gnu::noinline, gnu::cold]] void ThrowCallFailure(HRESULT hr, VARIANT& result, EXCEPINFO& excep) {
  VariantClear(&result);
  if (hr == DISP_E_EXCEPTION) throw COleDispatchException::FromExcepInfo(&excep);
  // These strings are the caller's to free. Call zeroed the structure, so any the object did not
  // set are null.
  SysFreeString(excep.bstrSource);
  SysFreeString(excep.bstrDescription);
  SysFreeString(excep.bstrHelpFile);
  AfxThrowOleException(hr);
}

// The call with its arguments in place, and its result to the caller's type.
void Call(LPDISPATCH object, DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, DISPPARAMS& params) {
  DISPID putId = DISPID_PROPERTYPUT;
  // The arguments are reversed, so the last one given, the new value, is at rgvarg[0], where the
  // single named argument must be.
  if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    params.rgdispidNamedArgs = &putId;
    params.cNamedArgs = 1;
  }
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO excep;
  std::memset(&excep, 0, sizeof excep);
  UINT argErr = 0;
  HRESULT hr = object->Invoke(dwDispID, IID_NULL, LOCALE_USER_DEFAULT, wFlags, &params,
                              vtRet == VT_EMPTY ? nullptr : &result, &excep, &argErr);
  if (FAILED(hr)) ThrowCallFailure(hr, result, excep);
  if (vtRet == VT_EMPTY) return;
  if (vtRet == VT_VARIANT) {
    std::memcpy(pvRet, &result, sizeof(VARIANT));  // the caller owns it now
    return;
  }
  if (result.vt != vtRet) {
    // Converts in place: a VT_I2 of 7 from the object becomes a VT_I4 of 7 for a caller that asked
    // for a LONG.
    hr = VariantChangeType(&result, &result, 0, vtRet);
    if (FAILED(hr)) {
      VariantClear(&result);
      AfxThrowOleException(hr);
    }
  }
  StoreResult(result, vtRet, pvRet);
}

}  // namespace

void COleDispatchDriver::InvokeHelperArgs(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                          const BYTE* pbParamInfo, const CDispatchArg* args, size_t nArgs) {
  if (!m_lpDispatch) AfxThrowOleException(E_POINTER);
  // The VTS_ string must name exactly the arguments given: nArgs codes, then its end.
  if (pbParamInfo) {
    // The codes are tested one by one, so the scan stops at the terminator: two codes with three
    // arguments fail at index 2, before anything past the string's end is read.
    for (size_t i = 0; i < nArgs; ++i)
      if (!pbParamInfo[i]) Misuse();
    if (pbParamInfo[nArgs]) Misuse();
  } else if (nArgs) {
    Misuse();
  }
  if (vtRet != VT_EMPTY && !pvRet) Misuse();

  // The fetch loops' calls (Fetch, GetValue, a status's properties): no
  // argument, or one VARIANT sent as it is, with nothing to free afterwards.
  if (nArgs == 0 ||
      (nArgs == 1 && pbParamInfo[0] == VT_VARIANT && args[0].kind == CDispatchArg::Variant && args[0].v)) {
    // Left unset when there are no arguments, as params then gets a null array.
    VARIANT arg;
    if (nArgs) std::memcpy(static_cast<void*>(&arg), args[0].v, sizeof(VARIANT));  // the caller's VARIANT, not a copy
    DISPPARAMS params{nArgs ? &arg : nullptr, nullptr, UINT(nArgs), 0};
    Call(m_lpDispatch, dwDispID, wFlags, vtRet, pvRet, params);
    return;
  }

  // Must outlive Call, since params points into it; its destructor frees the strings on return and
  // on a throw.
  CallArgs call(nArgs);
  // With three arguments, the first goes to slot 2, the second to slot 1 and the third to slot 0.
  for (size_t i = 0; i < nArgs; ++i) FillArg(call.vars[nArgs - 1 - i], pbParamInfo[i], args[i], call);
  DISPPARAMS params{call.vars, nullptr, UINT(nArgs), 0};
  Call(m_lpDispatch, dwDispID, wFlags, vtRet, pvRet, params);
}
