// VARIANT life cycle (init, clear, copy) and VariantChangeType: every
// conversion the system relies on between empty, numbers, currency,
// decimals, dates, booleans, text, objects and byte arrays, with overflow and
// type-mismatch errors; text follows the given locale.
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "com/Unknown.h"
#include "com/VarInternal.h"

using namespace com_detail;

// Releases what the variant owns according to its type and leaves it VT_EMPTY. An unknown type or
// a failing SafeArrayDestroy returns early with the variant unchanged, so its owner still has the
// contents.
HRESULT com_detail::VariantClearOwned(VARIANTARG* pvarg) {
  if (!pvarg) return E_INVALIDARG;
  VARTYPE vt = pvarg->vt;
  // Must come before the array test: VT_BYREF | VT_ARRAY points at an array held by someone else,
  // so just the reference is forgotten.
  if (vt & VT_BYREF) {
    pvarg->vt = VT_EMPTY;
    return S_OK;
  }
  if (vt & VT_ARRAY) {
    HRESULT hr = SafeArrayDestroy(pvarg->parray);
    if (FAILED(hr)) return hr;
  } else {
    switch (vt) {
      case VT_BSTR: SysFreeString(pvarg->bstrVal); break;
      case VT_DISPATCH:
        if (pvarg->pdispVal) pvarg->pdispVal->Release();
        break;
      case VT_UNKNOWN:
        if (pvarg->punkVal) pvarg->punkVal->Release();
        break;
      case VT_EMPTY: case VT_NULL: case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_UI1: case VT_UI2:
      case VT_UI4: case VT_UI8: case VT_INT: case VT_UINT: case VT_R4: case VT_R8: case VT_CY: case VT_DATE:
      case VT_ERROR: case VT_BOOL: case VT_DECIMAL:
        break;
      default: return DISP_E_BADVARTYPE;
    }
  }
  pvarg->vt = VT_EMPTY;
  // Wipes the old pointer so that no stale BSTR or interface remains in the union.
  pvarg->llVal = 0;
  return S_OK;
}

// Builds a complete copy in tmp first and clears the destination afterwards, so a failed copy
// leaves the destination as it was. A by-reference source is copied as a reference; VariantCopyInd
// is the one that follows it.
HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
  if (!pvargDest || !pvargSrc) return E_INVALIDARG;
  // Clearing the destination would otherwise free the source as well.
  if (pvargDest == pvargSrc) return S_OK;
  VARIANT tmp;
  // Copies the raw bytes because a DECIMAL fills the whole VARIANT, including the words around the
  // type. Owned pointers in tmp are still borrowed until the steps below replace them or add a
  // reference.
  std::memcpy(static_cast<void*>(&tmp), pvargSrc, sizeof(VARIANT));
  VARTYPE vt = pvargSrc->vt;
  if (!(vt & (VT_BYREF | VT_ARRAY))) {
    switch (vt) {
      case VT_EMPTY: case VT_NULL: case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_UI1: case VT_UI2:
      case VT_UI4: case VT_UI8: case VT_INT: case VT_UINT: case VT_R4: case VT_R8: case VT_CY: case VT_DATE:
      case VT_ERROR: case VT_BOOL: case VT_DECIMAL: case VT_BSTR: case VT_DISPATCH: case VT_UNKNOWN:
        break;
      default: return DISP_E_BADVARTYPE;  // nothing we know how to own
    }
  }
  if (!(vt & VT_BYREF)) {
    if (vt & VT_ARRAY) {
      HRESULT hr = SafeArrayCopy(pvargSrc->parray, &tmp.parray);
      if (FAILED(hr)) return hr;
    } else if (vt == VT_BSTR) {
      if (pvargSrc->bstrVal) {
        // The stored length is used, so NUL characters inside the text survive. A null BSTR stays
        // null.
        tmp.bstrVal = SysAllocStringLen(pvargSrc->bstrVal, SysStringLen(pvargSrc->bstrVal));
        if (!tmp.bstrVal) return E_OUTOFMEMORY;
      }
    } else if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
      // Interface pointers share one slot of the union, so punkVal serves VT_DISPATCH too.
      if (tmp.punkVal) tmp.punkVal->AddRef();
    }
  }
  HRESULT hr = VariantClear(pvargDest);
  if (FAILED(hr)) {
    // The destination kept its old value, so the finished copy has to be released here.
    VariantClear(&tmp);
    return hr;
  }
  // Ownership moves with the bytes; tmp must not be cleared after this.
  std::memcpy(static_cast<void*>(pvargDest), &tmp, sizeof(VARIANT));
  return S_OK;
}

// Follows the reference and gives the destination a value of its own. The steps are: borrow the
// referenced value, deep-copy it, then clear the destination and move the copy in. With that order
// a source that points into the destination still works.
HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc) {
  if (!pvarDest || !pvargSrc) return E_INVALIDARG;
  if (!(pvargSrc->vt & VT_BYREF)) return VariantCopy(pvarDest, pvargSrc);
  if (!pvargSrc->byref) return E_INVALIDARG;
  VARTYPE base = VARTYPE(pvargSrc->vt & ~VT_BYREF);
  VARIANT value;
  VariantInit(&value);
  // A reference to another VARIANT is followed until a plain value or a typed reference is
  // reached.
  if (base == VT_VARIANT) return VariantCopyInd(pvarDest, pvargSrc->pvarVal);
  if (base == VT_DECIMAL) {
    value.decVal = *pvargSrc->pdecVal;
  } else if (base & VT_ARRAY) {
    value.parray = *pvargSrc->pparray;
  } else {
    ULONG size = 0;
    switch (base) {
      case VT_I1: case VT_UI1: size = 1; break;
      case VT_I2: case VT_UI2: case VT_BOOL: size = 2; break;
      case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR: size = 4; break;
      case VT_I8: case VT_UI8: case VT_R8: case VT_CY: case VT_DATE: size = 8; break;
      case VT_BSTR: case VT_DISPATCH: case VT_UNKNOWN: size = sizeof(void*); break;
      default: return DISP_E_BADVARTYPE;
    }
    // The union members start at the same address, so copying the right number of bytes to llVal
    // fills whichever member the type selects.
    std::memcpy(&value.llVal, pvargSrc->byref, size);
  }
  // Set after the value, because assigning decVal overwrites the type word too.
  value.vt = base;
  // value borrows what the reference points at; VariantCopy makes it ours.
  VARIANT result;
  VariantInit(&result);
  HRESULT hr = VariantCopy(&result, &value);
  if (FAILED(hr)) return hr;
  // Converting in place: the variant held just a reference and owns nothing, so it can be
  // overwritten without clearing.
  if (pvarDest == pvargSrc) {
    std::memcpy(static_cast<void*>(pvarDest), &result, sizeof(VARIANT));
    return S_OK;
  }
  hr = VariantClear(pvarDest);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  std::memcpy(static_cast<void*>(pvarDest), &result, sizeof(VARIANT));
  return S_OK;
}

namespace {

// The source value, read once whatever its VARIANT form.
struct Source {
  enum Kind { Empty, Null, Int, Real, Decimal, Bool, Date, Text, Dispatch, Unknown, Error, Array } kind = Empty;
  // Set for Int and Bool, with true as -1. At 128 bits it holds the signed and the unsigned 64-bit
  // ranges alike.
  __int128 i = 0;
  // Set for Real and Date; a date stays its OLE day number.
  double r = 0;
  bool single = false;  // VT_R4: shown with 7 digits
  // Set for Decimal, which covers both currency (scale 4) and VT_DECIMAL.
  Dec dec;
  // Not null for Text, as a null BSTR reads as "". It may contain NUL characters, so textLen
  // decides where it ends.
  const char* text = nullptr;
  UINT textLen = 0;
  IUnknown* unk = nullptr;
  SCODE scode = 0;
  SAFEARRAY* array = nullptr;
  VARTYPE vt = VT_EMPTY;  // the plain type of the source
};

// Fills s from a plain or by-reference variant without taking ownership of anything. Strings,
// arrays and objects are not copied and gain no reference here.
HRESULT ReadSource(const VARIANT* v, Source& s) {
  VARTYPE vt = v->vt;
  bool ref = (vt & VT_BYREF) != 0;
  VARTYPE base = VARTYPE(vt & ~VT_BYREF);
  if (ref && !v->byref) return E_INVALIDARG;
  if (base == VT_VARIANT) {
    // A VARIANT can hold another one by reference only. The null test above covers pvarVal as
    // well, since it shares its slot with byref.
    if (!ref) return DISP_E_BADVARTYPE;
    return ReadSource(v->pvarVal, s);
  }
  s.vt = base;
// Picks the member itself or what the pointer member points at; the conditional evaluates just the
// chosen side.
#define VALUE(field, pfield) (ref ? *v->pfield : v->field)
  if (base & VT_ARRAY) {
    s.kind = Source::Array;
    s.array = VALUE(parray, pparray);
    return S_OK;
  }
  switch (base) {
    case VT_EMPTY: s.kind = Source::Empty; break;
    case VT_NULL: s.kind = Source::Null; break;
    case VT_I1: s.kind = Source::Int, s.i = VALUE(cVal, pcVal); break;
    case VT_UI1: s.kind = Source::Int, s.i = VALUE(bVal, pbVal); break;
    case VT_I2: s.kind = Source::Int, s.i = VALUE(iVal, piVal); break;
    case VT_UI2: s.kind = Source::Int, s.i = VALUE(uiVal, puiVal); break;
    case VT_I4: s.kind = Source::Int, s.i = VALUE(lVal, plVal); break;
    case VT_UI4: s.kind = Source::Int, s.i = VALUE(ulVal, pulVal); break;
    case VT_INT: s.kind = Source::Int, s.i = VALUE(intVal, pintVal); break;
    case VT_UINT: s.kind = Source::Int, s.i = VALUE(uintVal, puintVal); break;
    case VT_I8: s.kind = Source::Int, s.i = VALUE(llVal, pllVal); break;
    case VT_UI8: s.kind = Source::Int, s.i = VALUE(ullVal, pullVal); break;
    case VT_R4: s.kind = Source::Real, s.r = VALUE(fltVal, pfltVal), s.single = true; break;
    case VT_R8: s.kind = Source::Real, s.r = VALUE(dblVal, pdblVal); break;
    case VT_DATE: s.kind = Source::Date, s.r = VALUE(date, pdate); break;
    // Whatever nonzero value is stored, true is normalised to -1.
    case VT_BOOL: s.kind = Source::Bool, s.i = VALUE(boolVal, pboolVal) ? -1 : 0; break;
    case VT_CY:
      s.kind = Source::Decimal;
      s.dec = DecFromInt(VALUE(cyVal, pcyVal).int64);
      s.dec.scale = 4;
      break;
    case VT_DECIMAL:
      s.kind = Source::Decimal;
      s.dec = DecFromDecimal(ref ? *v->pdecVal : v->decVal);
      // A larger scale would break the 0 to 28 range that the Dec functions count on.
      if (s.dec.scale > DEC_MAX_SCALE || s.dec.mantissa >> 96) return DISP_E_OVERFLOW;
      break;
    case VT_BSTR: {
      BSTR b = VALUE(bstrVal, pbstrVal);
      s.kind = Source::Text;
      s.text = b ? b : "";
      s.textLen = SysStringLen(b);
      break;
    }
    case VT_DISPATCH: s.kind = Source::Dispatch, s.unk = VALUE(pdispVal, ppdispVal); break;
    case VT_UNKNOWN: s.kind = Source::Unknown, s.unk = VALUE(punkVal, ppunkVal); break;
    case VT_ERROR: s.kind = Source::Error, s.scode = VALUE(scode, pscode); break;
    default: return DISP_E_BADVARTYPE;
  }
#undef VALUE
  return S_OK;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Parses text as a number for an integer, currency or decimal target.
HRESULT TextToDec(const Source& s, LCID lcid, Dec& out) {
  std::string text(s.text, s.textLen);
  std::string ascii;
  // NormalizeNumberText stops at the first NUL, so text such as "12", NUL, "x" would pass as 12
  // without this test.
  if (text.find('\0') != std::string::npos || !NormalizeNumberText(text.c_str(), lcid, ascii))
    return DISP_E_TYPEMISMATCH;
  return DecFromAscii(ascii, out);
}

// Tries the words first, ignoring ASCII case and surrounding blanks, then falls back to a number:
// "0.0" is false, "-2" is true, and blank text is a type mismatch because it has no digit.
HRESULT TextToBool(const Source& s, LCID lcid, bool& out) {
  std::string text(s.text, s.textLen);
  size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  std::string word = text.substr(b, e - b);
  for (char& c : word)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  if (word == "true" || word == "#true#") return out = true, S_OK;
  if (word == "false" || word == "#false#") return out = false, S_OK;
  Dec d;
  HRESULT hr = TextToDec(s, lcid, d);
  if (FAILED(hr)) return hr;
  out = d.mantissa != 0;
  return S_OK;
}

// Rounds any numeric source to an integer and then tests it against lo and hi, both inclusive.
// Working in 128 bits lets one routine serve each integer target, and out is written only after
// the range test.
HRESULT ToInteger(const Source& s, LCID lcid, __int128 lo, __int128 hi, __int128& out) {
  __int128 v = 0;
  switch (s.kind) {
    case Source::Empty: v = 0; break;
    case Source::Int:
    case Source::Bool: v = s.i; break;
    case Source::Real:
    case Source::Date: {
      // Converting a double beyond the integer's range is undefined, so large values are refused
      // first. 1e30 is well inside 128 bits and above all 64-bit limits, so no valid result is
      // lost.
      if (!std::isfinite(s.r) || std::fabs(s.r) > 1e30) return DISP_E_OVERFLOW;
      v = __int128(std::nearbyint(s.r));  // half to even
      break;
    }
    case Source::Decimal: v = DecToInt(s.dec); break;
    case Source::Text: {
      Dec d;
      HRESULT hr = TextToDec(s, lcid, d);
      if (FAILED(hr)) return hr;
      v = DecToInt(d);
      break;
    }
    default: return DISP_E_TYPEMISMATCH;
  }
  if (v < lo || v > hi) return DISP_E_OVERFLOW;
  out = v;
  return S_OK;
}

HRESULT ToReal(const Source& s, LCID lcid, double& out) {
  switch (s.kind) {
    case Source::Empty: out = 0; return S_OK;
    case Source::Int:
    case Source::Bool: out = double(s.i); return S_OK;
    case Source::Real:
    case Source::Date: out = s.r; return S_OK;
    case Source::Decimal: out = double(DecToReal(s.dec)); return S_OK;
    case Source::Text: {
      std::string text(s.text, s.textLen);
      if (text.find('\0') != std::string::npos) return DISP_E_TYPEMISMATCH;
      // Text goes straight to a double, so "1e200" works here although it overflows as a decimal.
      return VarR8FromStr(text.c_str(), lcid, 0, &out);
    }
    default: return DISP_E_TYPEMISMATCH;
  }
}

HRESULT ToDec(const Source& s, LCID lcid, Dec& out) {
  switch (s.kind) {
    case Source::Empty: out = Dec(); return S_OK;
    case Source::Int:
    case Source::Bool: out = DecFromInt(s.i); return S_OK;
    case Source::Real:
    // A single holds about 7 good digits. 0.1 stored as VT_R4 would give 0.100000001490116 at 15
    // digits, but gives 0.1 at 7.
    case Source::Date: return DecFromReal(s.r, s.single ? 7 : 15, out);
    case Source::Decimal: out = s.dec; return S_OK;
    case Source::Text: return TextToDec(s, lcid, out);
    default: return DISP_E_TYPEMISMATCH;
  }
}

// Needed because std::to_string has no overload for 128-bit integers. The do loop writes one digit
// even for zero.
std::string IntToAscii(__int128 v) {
  bool neg = v < 0;
  unsigned __int128 m = neg ? (unsigned __int128)(-v) : (unsigned __int128)v;
  std::string s;
  do {
    s.insert(s.begin(), char('0' + int(m % 10)));
    m /= 10;
  } while (m);
  if (neg) s.insert(s.begin(), '-');
  return s;
}

HRESULT ToText(const Source& s, LCID lcid, USHORT wFlags, BSTR& out) {
  std::string text;
  switch (s.kind) {
    // Gives an allocated empty string, not a null BSTR.
    case Source::Empty: break;
    case Source::Int: text = IntToAscii(s.i); break;
    case Source::Real: text = LocalizeNumberText(RealToAscii(s.r, s.single ? 7 : 15), lcid); break;
    case Source::Decimal: text = LocalizeNumberText(DecToAscii(s.dec), lcid); break;
    // A boolean is a number (-1, 0) unless words are asked for.
    case Source::Bool:
      text = (wFlags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL)) ? (s.i ? "True" : "False") : (s.i ? "-1" : "0");
      break;
    case Source::Date: return VarBstrFromDate(s.r, lcid, 0, &out);
    case Source::Text: text.assign(s.text, s.textLen); break;
    case Source::Array: {
      // A byte array reads as the bytes of the text.
      VARTYPE avt = VT_EMPTY;
      if (!s.array || FAILED(SafeArrayGetVartype(s.array, &avt)) || avt != VT_UI1 || SafeArrayGetDim(s.array) != 1)
        return DISP_E_TYPEMISMATCH;
      // Takes the element count as the length, since the bytes need no terminator. Convert does
      // the reverse when a byte array is made from text.
      text.assign(static_cast<const char*>(s.array->pvData), s.array->rgsabound[0].cElements);
      break;
    }
    default: return DISP_E_TYPEMISMATCH;
  }
  out = SysAllocStringLen(text.data(), UINT(text.size()));
  return out ? S_OK : E_OUTOFMEMORY;
}

// Writes the value member first and sets the type last. On failure out therefore stays VT_EMPTY,
// and clearing it afterwards frees nothing by mistake.
HRESULT Convert(const Source& s, LCID lcid, USHORT wFlags, VARTYPE vt, VARIANT& out) {
  VariantInit(&out);
  if (vt == VT_EMPTY) return S_OK;
  // Null converts to Null, or to Empty by the line above; every other target is a mismatch, so the
  // helpers below don't meet this kind.
  if (s.kind == Source::Null) {
    if (vt == VT_NULL) return out.vt = VT_NULL, S_OK;
    return DISP_E_TYPEMISMATCH;
  }
  if (vt & VT_ARRAY) {
    if (s.kind == Source::Array) {
      VARTYPE avt = VT_EMPTY;
      // Elements are not converted, so the element types must match exactly.
      if (!s.array || FAILED(SafeArrayGetVartype(s.array, &avt)) || VARTYPE(vt & ~VT_ARRAY) != avt)
        return DISP_E_TYPEMISMATCH;
      HRESULT hr = SafeArrayCopy(s.array, &out.parray);
      if (SUCCEEDED(hr)) out.vt = vt;
      return hr;
    }
    if (vt == (VT_ARRAY | VT_UI1) && s.kind == Source::Text) {
      // One element for each byte of the text, without a terminator; empty text makes an array of
      // length zero.
      SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, s.textLen);
      if (!psa) return E_OUTOFMEMORY;
      if (s.textLen) std::memcpy(psa->pvData, s.text, s.textLen);
      out.vt = vt;
      out.parray = psa;
      return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
  }
  __int128 iv = 0;
  HRESULT hr = S_OK;
  switch (vt) {
    case VT_NULL: return DISP_E_TYPEMISMATCH;
    case VT_I1:
      if (SUCCEEDED(hr = ToInteger(s, lcid, INT8_MIN, INT8_MAX, iv))) out.cVal = CHAR(iv);
      break;
    case VT_UI1:
      if (SUCCEEDED(hr = ToInteger(s, lcid, 0, UINT8_MAX, iv))) out.bVal = BYTE(iv);
      break;
    case VT_I2:
      if (SUCCEEDED(hr = ToInteger(s, lcid, INT16_MIN, INT16_MAX, iv))) out.iVal = SHORT(iv);
      break;
    case VT_UI2:
      if (SUCCEEDED(hr = ToInteger(s, lcid, 0, UINT16_MAX, iv))) out.uiVal = USHORT(iv);
      break;
    case VT_I4:
    case VT_INT:
      // VT_INT shares its 32 bits with lVal, so one assignment serves both types.
      if (SUCCEEDED(hr = ToInteger(s, lcid, INT32_MIN, INT32_MAX, iv))) out.lVal = LONG(iv);
      break;
    case VT_UI4:
    case VT_UINT:
      if (SUCCEEDED(hr = ToInteger(s, lcid, 0, UINT32_MAX, iv))) out.ulVal = ULONG(iv);
      break;
    case VT_I8:
      if (SUCCEEDED(hr = ToInteger(s, lcid, INT64_MIN, INT64_MAX, iv))) out.llVal = LONGLONG(iv);
      break;
    case VT_UI8:
      if (SUCCEEDED(hr = ToInteger(s, lcid, 0, UINT64_MAX, iv))) out.ullVal = ULONGLONG(iv);
      break;
    case VT_R4: {
      double d = 0;
      if (SUCCEEDED(hr = ToReal(s, lcid, d))) {
        // Narrowing an out-of-range double to float is undefined, so the limit is tested first;
        // this refuses infinity too.
        if (std::fabs(d) > FLT_MAX) return DISP_E_OVERFLOW;
        out.fltVal = FLOAT(d);
      }
      break;
    }
    case VT_R8:
      hr = ToReal(s, lcid, out.dblVal);
      break;
    case VT_DATE: {
      double d = 0;
      if (s.kind == Source::Text) {
        std::string text(s.text, s.textLen);
        if (text.find('\0') != std::string::npos) return DISP_E_TYPEMISMATCH;
        hr = VarDateFromStr(text.c_str(), lcid, 0, &d);
      } else {
        hr = ToReal(s, lcid, d);
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // as well.
        if (SUCCEEDED(hr) && !(d >= DATE_MIN && d <= DATE_MAX)) hr = DISP_E_OVERFLOW;
      }
      if (SUCCEEDED(hr)) out.date = d;
      break;
    }
    case VT_CY: {
      Dec d;
      if (SUCCEEDED(hr = ToDec(s, lcid, d))) {
        DECIMAL dec = DecToDecimal(d);
        // Leaves the rounding to four places and the 64-bit range test to VarCyFromDec.
        hr = VarCyFromDec(&dec, &out.cyVal);
      }
      break;
    }
    case VT_DECIMAL: {
      Dec d;
      if (SUCCEEDED(hr = ToDec(s, lcid, d))) {
        out.decVal = DecToDecimal(d);
        return S_OK;  // the type word is part of the DECIMAL
      }
      break;
    }
    case VT_BOOL: {
      bool b = false;
      switch (s.kind) {
        case Source::Empty: break;
        case Source::Int:
        case Source::Bool: b = s.i != 0; break;
        case Source::Real:
        // Compared with zero unrounded, so 0.3 is true.
        case Source::Date: b = s.r != 0; break;
        case Source::Decimal: b = s.dec.mantissa != 0; break;
        case Source::Text: hr = TextToBool(s, lcid, b); break;
        default: hr = DISP_E_TYPEMISMATCH;
      }
      if (SUCCEEDED(hr)) out.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    }
    case VT_BSTR:
      hr = ToText(s, lcid, wFlags, out.bstrVal);
      break;
    case VT_ERROR:
      // Error codes neither come from nor turn into numbers.
      if (s.kind != Source::Error) return DISP_E_TYPEMISMATCH;
      out.scode = s.scode;
      break;
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      if (s.kind != Source::Dispatch && s.kind != Source::Unknown && s.kind != Source::Empty)
        return DISP_E_TYPEMISMATCH;
      // Empty is no object, as a method with nothing to return gives it.
      if (!s.unk) {
        out.punkVal = nullptr;
        break;
      }
      void* p = nullptr;
      // Asks the object for the wanted interface, as an IUnknown need not support IDispatch.
      if (FAILED(s.unk->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &p)) || !p)
        return DISP_E_TYPEMISMATCH;
      // QueryInterface already added the reference that out now owns, so there is no AddRef here.
      out.punkVal = static_cast<IUnknown*>(p);
      if (vt == VT_DISPATCH) out.pdispVal = static_cast<IDispatch*>(p);
      break;
    }
    default: return DISP_E_BADVARTYPE;
  }
  if (FAILED(hr)) return hr;
  out.vt = vt;
  return S_OK;
}

// Reads the source, builds the result apart from both arguments, and replaces the destination
// last. A failed conversion thus leaves the destination unchanged, and source and destination may
// be the same variant. depth counts how many objects have been followed through their value
// property.
HRESULT ChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid, USHORT wFlags, VARTYPE vt, int depth) {
  if (!pvargDest || !pvarSrc) return E_INVALIDARG;
  if (vt & VT_BYREF) return DISP_E_BADVARTYPE;
  Source s;
  HRESULT hr = ReadSource(pvarSrc, s);
  if (FAILED(hr)) return hr;
  VARIANT result;
  VariantInit(&result);
  if (s.kind == Source::Dispatch && vt != VT_DISPATCH && vt != VT_UNKNOWN && vt != VT_EMPTY) {
    // An object converts through its value property.
    if ((wFlags & VARIANT_NOVALUEPROP) || !s.unk || depth > 4) return DISP_E_TYPEMISMATCH;
    IDispatch* disp = static_cast<IDispatch*>(s.unk);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT value;
    VariantInit(&value);
    // Reads the default property without arguments. Whatever error the object reports becomes a
    // type mismatch for the caller.
    hr = disp->Invoke(DISPID_VALUE, IID_NULL, lcid, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    // The value may itself be an object, hence the recursion. depth starts at 0 and is refused
    // above 4, so at most five objects in a row are asked and an object that returns itself cannot
    // loop forever.
    hr = ChangeType(&result, &value, lcid, wFlags, vt, depth + 1);
    // The result holds its own copy or reference by now, so the fetched value can go.
    VariantClear(&value);
  } else if (s.vt == vt && !(pvarSrc->vt & VT_BYREF) && vt != VT_EMPTY) {
    // Same type and not by reference: a deep copy keeps the value exactly, with no rounding or
    // parsing. References go through Convert, because VariantCopy would copy just the pointer.
    hr = VariantCopy(&result, pvarSrc);
  } else {
    hr = Convert(s, lcid, wFlags, vt, result);
  }
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  if (pvargDest != pvarSrc) {
    // Safe arrays can refuse to be destroyed; then the destination stays as it was and the new
    // result is released.
    hr = VariantClear(pvargDest);
    if (FAILED(hr)) {
      VariantClear(&result);
      return hr;
    }
  } else if (!(pvargDest->vt & VT_BYREF)) {
    VariantClear(pvargDest);
  }
  // Moves the result with its ownership into the destination, so result is not cleared on this
  // path.
  std::memcpy(static_cast<void*>(pvargDest), &result, sizeof(VARIANT));
  return S_OK;
}

}  // namespace

HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid, USHORT wFlags, VARTYPE vt) {
  return ChangeType(pvargDest, pvarSrc, lcid, wFlags, vt, 0);
}

HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt) {
  // Uses the user's default locale for separators and dates; callers that need a fixed text form
  // should pass a locale to VariantChangeTypeEx.
  return ChangeType(pvargDest, pvarSrc, LOCALE_USER_DEFAULT, wFlags, vt, 0);
}
