// COleVariant: owned VARIANT contents.
#include "com/OleVariant.h"

#include <cstring>

#include <string>

#include "afx/Archive.h"
#include "afx/Exception.h"
#include "com/OleException.h"

namespace {

// Splits failures as the framework's catch blocks expect: lack of memory becomes a memory
// exception, any other failure a COleException with its status. Success codes pass through.
void CheckCopy(HRESULT hr) {
  if (hr == E_OUTOFMEMORY) AfxThrowMemoryException();
  if (FAILED(hr)) AfxThrowOleException(hr);
}

// The length is given explicitly, so NULs inside the text are kept. A length of 0 still allocates
// a BSTR, so a null result can only mean that memory ran out.
BSTR AllocOrThrow(const char* p, size_t n) {
  BSTR b = SysAllocStringLen(p, UINT(n));
  if (!b) AfxThrowMemoryException();
  return b;
}

}  // namespace

COleVariant::COleVariant(const VARIANT& varSrc) {
  // VariantCopy clears its destination first. Without VariantInit it would read a random vt and
  // might free a garbage pointer; the same holds for each constructor that goes on to copy or
  // assign.
  VariantInit(this);
  CheckCopy(VariantCopy(this, &varSrc));
}

COleVariant::COleVariant(LPCVARIANT pSrc) {
  VariantInit(this);
  // A null pointer gives VT_EMPTY.
  if (pSrc) CheckCopy(VariantCopy(this, pSrc));
}

COleVariant::COleVariant(const COleVariant& varSrc) : VARIANT() {
  VariantInit(this);
  CheckCopy(VariantCopy(this, &varSrc));
}

// Moves the contents by copying the raw bytes, so strings, arrays and interface references change
// owner without being duplicated. VariantInit then marks the source empty without freeing
// anything; VariantClear there would destroy what was just taken.
COleVariant::COleVariant(COleVariant&& varSrc) noexcept : VARIANT() {
  std::memcpy(static_cast<VARIANT*>(this), static_cast<VARIANT*>(&varSrc), sizeof(VARIANT));
  VariantInit(&varSrc);
}

COleVariant::COleVariant(LPCTSTR lpszSrc) {
  VariantInit(this);
  SetString(lpszSrc, VT_BSTR);
}

COleVariant::COleVariant(LPCTSTR lpszSrc, VARTYPE vtSrc) {
  VariantInit(this);
  SetString(lpszSrc, vtSrc);
}

COleVariant::COleVariant(const CString& strSrc) {
  VariantInit(this);
  bstrVal = AllocOrThrow(strSrc.GetString(), size_t(strSrc.GetLength()));
  // The type is set only once the allocation has succeeded, so vt never claims a string that is
  // not there.
  vt = VT_BSTR;
}

COleVariant::COleVariant(BYTE nSrc) {
  VariantInit(this);
  vt = VT_UI1;
  bVal = nSrc;
}

// For VT_BOOL any nonzero number is stored as VARIANT_TRUE, which is -1: a 5 becomes -1. Every
// other vtSrc gives VT_I2.
COleVariant::COleVariant(short nSrc, VARTYPE vtSrc) {
  VariantInit(this);
  if (vtSrc == VT_BOOL) {
    vt = VT_BOOL;
    boolVal = nSrc ? VARIANT_TRUE : VARIANT_FALSE;
  } else {
    vt = VT_I2;
    iVal = nSrc;
  }
}

// VT_ERROR keeps the number as a status code and VT_BOOL reduces it to VARIANT_TRUE or
// VARIANT_FALSE; any other vtSrc gives VT_I4.
COleVariant::COleVariant(LONG lSrc, VARTYPE vtSrc) {
  VariantInit(this);
  if (vtSrc == VT_BOOL) {
    vt = VT_BOOL;
    boolVal = lSrc ? VARIANT_TRUE : VARIANT_FALSE;
  } else if (vtSrc == VT_ERROR) {
    vt = VT_ERROR;
    scode = lSrc;
  } else {
    vt = VT_I4;
    lVal = lSrc;
  }
}

COleVariant::COleVariant(LONGLONG nSrc) {
  VariantInit(this);
  vt = VT_I8;
  llVal = nSrc;
}

COleVariant::COleVariant(const COleCurrency& curSrc) {
  // The assignment below clears this object first, so it must already be a valid empty variant.
  VariantInit(this);
  *this = curSrc;
}

COleVariant::COleVariant(float fltSrc) {
  VariantInit(this);
  vt = VT_R4;
  fltVal = fltSrc;
}

COleVariant::COleVariant(double dblSrc, VARTYPE vtSrc) {
  VariantInit(this);
  vt = vtSrc == VT_DATE ? VT_DATE : VT_R8;
  // A date is also a double and shares the union's storage with dblVal, so this one store serves
  // both types.
  dblVal = dblSrc;
}

COleVariant::COleVariant(const COleDateTime& timeSrc) {
  VariantInit(this);
  *this = timeSrc;
}

COleVariant::COleVariant(const DECIMAL& decSrc) {
  VariantInit(this);
  decVal = decSrc;
  // A DECIMAL covers the whole VARIANT, and its reserved word lies over vt. The type must
  // therefore be set after decVal is copied, or the copy would overwrite it.
  vt = VT_DECIMAL;
}

// A null pointer gives a VT_DISPATCH holding null, not VT_EMPTY. The added reference is released
// by VariantClear in the destructor.
COleVariant::COleVariant(IDispatch* pDisp) {
  VariantInit(this);
  vt = VT_DISPATCH;
  pdispVal = pDisp;
  if (pDisp) pDisp->AddRef();
}

COleVariant::COleVariant(const BYTE* pData, int nBytes) {
  VariantInit(this);
  // A negative count is treated as 0, which still makes an array, with no elements. When pData is
  // null the array has nBytes elements but nothing is copied into it.
  if (nBytes < 0) nBytes = 0;
  SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, ULONG(nBytes));
  if (!psa) AfxThrowMemoryException();
  if (nBytes && pData) std::memcpy(psa->pvData, pData, size_t(nBytes));
  vt = VT_ARRAY | VT_UI1;
  parray = psa;
}

COleVariant::COleVariant(const CByteArray& arrSrc) : COleVariant(arrSrc.GetData(), int(arrSrc.GetSize())) {}

COleVariant& COleVariant::operator=(const VARIANT& varSrc) {
  CheckCopy(VariantCopy(this, &varSrc));
  return *this;
}

// Assigning a null pointer empties the variant.
COleVariant& COleVariant::operator=(LPCVARIANT pSrc) {
  if (pSrc)
    CheckCopy(VariantCopy(this, pSrc));
  else
    Clear();
  return *this;
}

COleVariant& COleVariant::operator=(const COleVariant& varSrc) {
  CheckCopy(VariantCopy(this, &varSrc));
  return *this;
}

COleVariant& COleVariant::operator=(COleVariant&& varSrc) noexcept {
  // On self-assignment the clear would free the very contents about to be taken.
  if (this != &varSrc) {
    VariantClear(this);
    std::memcpy(static_cast<VARIANT*>(this), static_cast<VARIANT*>(&varSrc), sizeof(VARIANT));
    VariantInit(&varSrc);
  }
  return *this;
}

COleVariant& COleVariant::operator=(LPCTSTR lpszSrc) {
  SetString(lpszSrc, VT_BSTR);
  return *this;
}

COleVariant& COleVariant::operator=(const CString& strSrc) {
  // The new string is allocated before the old value is cleared, so if memory runs out the variant
  // keeps what it had.
  BSTR b = AllocOrThrow(strSrc.GetString(), size_t(strSrc.GetLength()));
  Clear();
  vt = VT_BSTR;
  bstrVal = b;
  return *this;
}

COleVariant& COleVariant::operator=(BYTE nSrc) {
  Clear();
  vt = VT_UI1;
  bVal = nSrc;
  return *this;
}

COleVariant& COleVariant::operator=(short nSrc) {
  // A boolean keeps its type, as the framework does.
  if (vt == VT_BOOL) {
    // No clearing is needed, as a boolean owns nothing. The number is normalised as in the
    // constructor.
    boolVal = nSrc ? VARIANT_TRUE : VARIANT_FALSE;
    return *this;
  }
  Clear();
  vt = VT_I2;
  iVal = nSrc;
  return *this;
}

COleVariant& COleVariant::operator=(LONG lSrc) {
  // An error or boolean variant keeps its type and takes the number in that form: assigning 7 to a
  // VT_BOOL stores VARIANT_TRUE. Any other type is replaced by VT_I4.
  if (vt == VT_ERROR) {
    scode = lSrc;
    return *this;
  }
  if (vt == VT_BOOL) {
    boolVal = lSrc ? VARIANT_TRUE : VARIANT_FALSE;
    return *this;
  }
  Clear();
  vt = VT_I4;
  lVal = lSrc;
  return *this;
}

COleVariant& COleVariant::operator=(LONGLONG nSrc) {
  Clear();
  vt = VT_I8;
  llVal = nSrc;
  return *this;
}

COleVariant& COleVariant::operator=(const COleCurrency& curSrc) {
  Clear();
  // Only the null status is singled out; with any other status m_cur is stored as it is.
  if (curSrc.GetStatus() == COleCurrency::null) {
    vt = VT_NULL;
  } else {
    vt = VT_CY;
    cyVal = curSrc.m_cur;
  }
  return *this;
}

COleVariant& COleVariant::operator=(float fltSrc) {
  Clear();
  vt = VT_R4;
  fltVal = fltSrc;
  return *this;
}

// Only the double overload does this; assigning a float to a date turns it into VT_R4.
COleVariant& COleVariant::operator=(double dblSrc) {
  // A date keeps its type.
  if (vt == VT_DATE) {
    date = dblSrc;
    return *this;
  }
  Clear();
  vt = VT_R8;
  dblVal = dblSrc;
  return *this;
}

COleVariant& COleVariant::operator=(const COleDateTime& dateSrc) {
  Clear();
  // As with currency, only the null status changes the type; otherwise m_dt is stored as a date.
  if (dateSrc.GetStatus() == COleDateTime::null) {
    vt = VT_NULL;
  } else {
    vt = VT_DATE;
    date = dateSrc.m_dt;
  }
  return *this;
}

// Types must match exactly before values are looked at, so a VT_I2 of 5 differs from a VT_I4 of 5.
// By-reference variants are equal only when they point to the same place, not when the values
// there agree.
bool COleVariant::operator==(const VARIANT& v) const {
  if (vt != v.vt) return false;
  if (vt & VT_BYREF) return byref == v.byref;
  if (vt & VT_ARRAY) {
    if (parray == v.parray) return true;
    if (!parray || !v.parray || parray->cDims != v.parray->cDims || parray->cbElements != v.parray->cbElements)
      return false;
    // The element count is the product of all dimensions, whose sizes and lower bounds must agree:
    // a 3 by 4 array of 2-byte elements compares 12 * 2 = 24 bytes.
    ULONG count = 1;
    for (USHORT i = 0; i < parray->cDims; ++i) {
      if (parray->rgsabound[i].cElements != v.parray->rgsabound[i].cElements ||
          parray->rgsabound[i].lLbound != v.parray->rgsabound[i].lLbound)
        return false;
      count *= parray->rgsabound[i].cElements;
    }
    VARTYPE avt = VT_EMPTY;
    SafeArrayGetVartype(parray, &avt);
    // These elements are pointers or hold them, so comparing raw bytes would not compare their
    // values. Two separate arrays of this kind count as different; one shared array has already
    // been accepted above.
    if (avt == VT_BSTR || avt == VT_VARIANT || avt == VT_DISPATCH || avt == VT_UNKNOWN) return false;
    return std::memcmp(parray->pvData, v.parray->pvData, size_t(count) * parray->cbElements) == 0;
  }
  switch (vt) {
    case VT_EMPTY: case VT_NULL: return true;
    // Any nonzero value is true, so 1 and VARIANT_TRUE are equal.
    case VT_BOOL: return (boolVal != 0) == (v.boolVal != 0);
    // Signed and unsigned types of one width share a field; equality of the bits does not depend
    // on the sign.
    case VT_UI1: case VT_I1: return bVal == v.bVal;
    case VT_I2: case VT_UI2: return iVal == v.iVal;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_ERROR: return lVal == v.lVal;
    case VT_I8: case VT_UI8: case VT_CY: return llVal == v.llVal;
    case VT_R4: return fltVal == v.fltVal;
    case VT_R8: return dblVal == v.dblVal;
    case VT_DATE: return date == v.date;
    case VT_BSTR: {
      // SysStringLen gives 0 for a null BSTR, so null and empty text are equal. Comparing by
      // length also takes in characters after an embedded NUL.
      UINT n = SysStringLen(bstrVal);
      return n == SysStringLen(v.bstrVal) && (n == 0 || std::memcmp(bstrVal, v.bstrVal, n) == 0);
    }
    // Compared as numbers, so 1.0 and 1.00 are equal though their scales differ.
    case VT_DECIMAL: return VarDecCmp(&decVal, &v.decVal) == VARCMP_EQ;
    case VT_DISPATCH: case VT_UNKNOWN: return punkVal == v.punkVal;
    default: return false;
  }
}

void COleVariant::ChangeType(VARTYPE vartype, LPVARIANT pSrc) {
  if (!pSrc) pSrc = this;
  // The shortcut is for converting in place only. Another source of the same type must still be
  // copied into this object.
  if (pSrc == this && vt == vartype) return;
  HRESULT hr = VariantChangeType(this, pSrc, 0, vartype);
  if (hr == E_OUTOFMEMORY) AfxThrowMemoryException();
  if (FAILED(hr)) AfxThrowOleException(hr);
}

// Takes the raw bytes over without copying strings or adding references. varSrc must be a
// different variant, since this object is cleared first.
void COleVariant::Attach(VARIANT& varSrc) {
  Clear();
  std::memcpy(static_cast<VARIANT*>(this), &varSrc, sizeof(VARIANT));
  VariantInit(&varSrc);
}

// The caller then owns the contents and has to release them with VariantClear.
VARIANT COleVariant::Detach() {
  VARIANT v;
  std::memcpy(static_cast<void*>(&v), static_cast<VARIANT*>(this), sizeof(VARIANT));
  VariantInit(this);
  return v;
}

// The type argument is ignored: the result is always VT_BSTR. Null text gives an empty string, and
// the text ends at its first NUL, unlike the CString overloads, which use the stored length.
void COleVariant::SetString(LPCTSTR lpszSrc, VARTYPE) {
  // Allocating before Clear keeps the old value if this throws, and lets lpszSrc point into this
  // variant's own string.
  BSTR b = AllocOrThrow(lpszSrc ? lpszSrc : "", lpszSrc ? std::strlen(lpszSrc) : 0);
  Clear();
  vt = VT_BSTR;
  bstrVal = b;
}

BOOL AfxGetBytesFromVariant(const VARIANT& var, CByteArray& bytes) {
  // Emptied first, so bytes holds nothing when FALSE is returned.
  bytes.SetSize(0);
  // One dimension is required because only the first bound is read below. The lower bound has no
  // effect: the bytes are numbered from 0 in the result.
  if (var.vt != (VT_ARRAY | VT_UI1) || !var.parray || SafeArrayGetDim(var.parray) != 1) return FALSE;
  ULONG n = var.parray->rgsabound[0].cElements;
  bytes.SetSize(INT_PTR(n));
  if (n) std::memcpy(bytes.GetData(), var.parray->pvData, n);
  return TRUE;
}

namespace {

// Reads a stored byte run without trusting its length for one allocation.
std::string ReadBytes(CArchive& ar, DWORD nLen) {
  std::string s;
  char chunk[4096];
  while (nLen > 0) {
    // Memory grows only as data really arrives: 10000 bytes are read as 4096, 4096 and 1808, while
    // an overlong count in a short archive ends in the endOfFile exception instead of one huge
    // allocation.
    UINT n = nLen < sizeof chunk ? UINT(nLen) : UINT(sizeof chunk);
    if (ar.Read(chunk, n) != n) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    s.append(chunk, n);
    nLen -= n;
  }
  return s;
}

}  // namespace

CArchive& operator<<(CArchive& ar, const COleVariant& v) {
  VARTYPE vt = v.vt;
  if (vt == (VT_ARRAY | VT_UI1)) {
    CByteArray bytes;
    // Reached for a null array or one with several dimensions. Nothing has been written yet.
    if (!AfxGetBytesFromVariant(v, bytes)) AfxThrowNotSupportedException();
    ar << WORD(vt) << DWORD(bytes.GetSize());
    if (bytes.GetSize()) ar.Write(bytes.GetData(), UINT(bytes.GetSize()));
    return ar;
  }
  // The type is checked before it is written, so an unsupported variant leaves the archive
  // untouched. A type added here also needs a case in the switch below and in operator>>.
  switch (vt) {
    case VT_EMPTY: case VT_NULL: case VT_BOOL: case VT_UI1: case VT_I2: case VT_I4: case VT_I8: case VT_CY:
    case VT_R4: case VT_R8: case VT_DATE: case VT_ERROR: case VT_BSTR: case VT_DECIMAL:
      break;
    default: AfxThrowNotSupportedException();
  }
  ar << WORD(vt);
  switch (vt) {
    case VT_BOOL: ar << WORD(v.boolVal); break;
    case VT_UI1: ar << v.bVal; break;
    case VT_I2: ar << WORD(v.iVal); break;
    case VT_I4: ar << v.lVal; break;
    case VT_I8: ar << v.llVal; break;
    case VT_CY: ar << v.cyVal.Lo << v.cyVal.Hi; break;
    case VT_R4: ar << v.fltVal; break;
    case VT_R8: ar << v.dblVal; break;
    case VT_DATE: ar << v.date; break;
    case VT_ERROR: ar << LONG(v.scode); break;
    case VT_BSTR: {
      // A null BSTR is stored with a count of 0 and so comes back as an empty string.
      DWORD n = SysStringByteLen(v.bstrVal);
      ar << n;
      if (n) ar.Write(v.bstrVal, n);
      break;
    }
    case VT_DECIMAL: ar << v.decVal.scale << v.decVal.sign << DWORD(v.decVal.Hi32) << ULONGLONG(v.decVal.Lo64); break;
    default: break;
  }
  return ar;
}

CArchive& operator>>(CArchive& ar, COleVariant& v) {
  WORD vt = 0;
  ar >> vt;
  // The value is built in a local variant and moved to v at the end. If a read throws, v keeps its
  // old value and r's destructor frees what was built.
  COleVariant r;
  switch (vt) {
    case VT_EMPTY: break;
    case VT_NULL: r.vt = VT_NULL; break;
    case VT_BOOL: {
      WORD w;
      ar >> w;
      r.vt = VT_BOOL;
      // Any nonzero word read is brought back to VARIANT_TRUE.
      r.boolVal = w ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    }
    case VT_UI1: r.vt = VT_UI1; ar >> r.bVal; break;
    case VT_I2: r.vt = VT_I2; ar >> r.iVal; break;
    case VT_I4: r.vt = VT_I4; ar >> r.lVal; break;
    case VT_I8: r.vt = VT_I8; ar >> r.llVal; break;
    case VT_CY: {
      DWORD lo;
      LONG hi;
      ar >> lo >> hi;
      r.vt = VT_CY;
      r.cyVal.Lo = lo;
      r.cyVal.Hi = hi;
      break;
    }
    case VT_R4: r.vt = VT_R4; ar >> r.fltVal; break;
    case VT_R8: r.vt = VT_R8; ar >> r.dblVal; break;
    case VT_DATE: r.vt = VT_DATE; ar >> r.date; break;
    case VT_ERROR: {
      LONG sc;
      ar >> sc;
      r.vt = VT_ERROR;
      r.scode = sc;
      break;
    }
    case VT_BSTR: {
      DWORD n;
      ar >> n;
      std::string s = ReadBytes(ar, n);
      r = CString(s);
      break;
    }
    case VT_DECIMAL: {
      BYTE scale, sign;
      DWORD hi;
      ULONGLONG lo;
      ar >> scale >> sign >> hi >> lo;
      // A DECIMAL allows at most DEC_MAX_SCALE decimal places, 28, so a larger stored scale is
      // rejected as bad data.
      if (scale > DEC_MAX_SCALE) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
      DECIMAL d;
      d.wReserved = 0;
      d.scale = scale;
      // Only the sign bit is kept; other bits in the stored byte are dropped.
      d.sign = sign & DECIMAL_NEG;
      d.Hi32 = hi;
      d.Lo64 = lo;
      // Going through the constructor puts vt in place after the DECIMAL has been copied over it.
      r = COleVariant(d);
      break;
    }
    case VT_ARRAY | VT_UI1: {
      DWORD n;
      ar >> n;
      std::string s = ReadBytes(ar, n);
      r = COleVariant(reinterpret_cast<const BYTE*>(s.data()), int(s.size()));
      break;
    }
    default: AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
  }
  v = std::move(r);
  return ar;
}
