// COleVariant: a VARIANT that owns its contents, with constructors from the
// system's value types, conversion in place (ChangeType throws
// COleException* on failure) and value comparison.
#pragma once

#include "afx/Array.h"
#include "afx/String.h"
#include "com/OleCurrency.h"
#include "com/OleDateTime.h"
#include "com/Unknown.h"

typedef const VARIANT* LPCVARIANT;

// Marks text passed as single-byte in the framework; here text is UTF-8
// either way and becomes a VT_BSTR.
#define VT_BSTRT VT_BSTR

class COleVariant : public VARIANT {
public:
  COleVariant() { VariantInit(this); }
  COleVariant(const VARIANT& varSrc);
  COleVariant(LPCVARIANT pSrc);
  COleVariant(const COleVariant& varSrc);
  COleVariant(COleVariant&& varSrc) noexcept;
  ~COleVariant() { VariantClear(this); }

  COleVariant(LPCTSTR lpszSrc);
  COleVariant(LPCTSTR lpszSrc, VARTYPE vtSrc);  // VT_BSTR (or VT_BSTRT)
  COleVariant(const CString& strSrc);
  COleVariant(BYTE nSrc);
  COleVariant(short nSrc, VARTYPE vtSrc = VT_I2);  // VT_I2 or VT_BOOL
  COleVariant(LONG lSrc, VARTYPE vtSrc = VT_I4);   // VT_I4, VT_ERROR or VT_BOOL
  COleVariant(LONGLONG nSrc);                      // VT_I8
  COleVariant(const COleCurrency& curSrc);         // VT_CY (VT_NULL when null)
  COleVariant(float fltSrc);
  COleVariant(double dblSrc, VARTYPE vtSrc = VT_R8);  // VT_R8 or VT_DATE
  COleVariant(const COleDateTime& timeSrc);            // VT_DATE (VT_NULL when null)
  COleVariant(const DECIMAL& decSrc);
  COleVariant(IDispatch* pDisp);  // adds a reference
  // A one-dimensional VT_ARRAY|VT_UI1 of the bytes, lower bound 0.
  COleVariant(const BYTE* pData, int nBytes);
  COleVariant(const CByteArray& arrSrc);

  COleVariant& operator=(const VARIANT& varSrc);
  COleVariant& operator=(LPCVARIANT pSrc);
  COleVariant& operator=(const COleVariant& varSrc);
  COleVariant& operator=(COleVariant&& varSrc) noexcept;
  COleVariant& operator=(LPCTSTR lpszSrc);
  COleVariant& operator=(const CString& strSrc);
  COleVariant& operator=(BYTE nSrc);
  COleVariant& operator=(short nSrc);
  COleVariant& operator=(LONG lSrc);
  COleVariant& operator=(LONGLONG nSrc);
  COleVariant& operator=(const COleCurrency& curSrc);
  COleVariant& operator=(float fltSrc);
  COleVariant& operator=(double dblSrc);
  COleVariant& operator=(const COleDateTime& dateSrc);

  // Same type and same value (text and byte arrays by content).
  bool operator==(const VARIANT& varSrc) const;
  bool operator==(const COleVariant& varSrc) const { return *this == static_cast<const VARIANT&>(varSrc); }
  bool operator==(LPCVARIANT pSrc) const { return pSrc && *this == *pSrc; }
  bool operator!=(const VARIANT& varSrc) const { return !(*this == varSrc); }
  bool operator!=(const COleVariant& varSrc) const { return !(*this == varSrc); }

  void Clear() { VariantClear(this); }
  // Converts pSrc (or this) to vartype into this; COleException* on failure.
  void ChangeType(VARTYPE vartype, LPVARIANT pSrc = nullptr);
  // Takes over varSrc's contents; varSrc becomes VT_EMPTY.
  void Attach(VARIANT& varSrc);
  // Gives the contents away; this becomes VT_EMPTY.
  VARIANT Detach();
  // Sets text (VT_BSTR).
  void SetString(LPCTSTR lpszSrc, VARTYPE vtSrc);

  operator LPVARIANT() { return this; }
  operator LPCVARIANT() const { return this; }
};

class CArchive;
// The archive form: the 16-bit type, then the value at its own width
// (VT_BOOL and VT_I2 16-bit, VT_I4 and VT_ERROR 32-bit, VT_CY low then high
// 32 bits, VT_R4, VT_R8, VT_DATE IEEE, VT_UI1 a byte, VT_I8 64-bit; VT_BSTR a
// 32-bit byte count and the UTF-8 bytes; VT_DECIMAL scale, sign, high 32 and
// low 64 bits; VT_ARRAY|VT_UI1 a 32-bit count and the bytes; VT_EMPTY and
// VT_NULL nothing). Objects and other arrays cannot be stored
// (CNotSupportedException*); an unknown type read throws CArchiveException*.
CArchive& operator<<(CArchive& ar, const COleVariant& varSrc);
CArchive& operator>>(CArchive& ar, COleVariant& varSrc);

// The bytes of a one-dimensional VT_ARRAY|VT_UI1 (FALSE for anything else).
BOOL AfxGetBytesFromVariant(const VARIANT& var, CByteArray& bytes);

// The text of a VT_BSTR with embedded NULs kept ("" for a null BSTR).
inline CString AfxBstrToString(BSTR bstr) { return CString(bstr, int(SysStringLen(bstr))); }
