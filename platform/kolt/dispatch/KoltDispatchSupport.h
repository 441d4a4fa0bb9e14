// What every dispatch object of the component shares: references held and
// handed over, text arguments, the result convention (an error object, an
// SQL status, or "no object" as VT_DISPATCH null) and the VARIANT form of
// column values. Not seen above the component.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "com/DispatchObject.h"
#include "com/OleAuto.h"
#include "kolt/Engine.h"
#include "kolt/Status.h"
#include "kolt/Value.h"

namespace kolt {
class Connection;
}

namespace koltdisp {

// Component codes of our own errors that no caller acts on.
inline constexpr int kErrNoSuchObject = 33061;    // an index or name that names nothing
inline constexpr int kErrClosed = 33062;          // the connection was closed for good
inline constexpr int kErrDefinitions = 33063;     // the server definition file is missing or invalid
inline constexpr int kErrConversion = 33064;      // ConvertValue could not convert
inline constexpr int kErrWaiting = 33065;         // the connection's statement waits: no other call meanwhile

// One reference, released at the end.
template <class T>
class CRef {
public:
  CRef() = default;
  // Takes over the reference p carries.
  explicit CRef(T* p) : m_p(p) {}
  CRef(const CRef& o) : m_p(o.m_p) {
    if (m_p) m_p->AddRef();
  }
  CRef(CRef&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
  CRef& operator=(CRef o) noexcept {
    std::swap(m_p, o.m_p);
    return *this;
  }
  ~CRef() {
    if (m_p) m_p->Release();
  }
  // Adds a reference of its own.
  static CRef Share(T* p) {
    if (p) p->AddRef();
    return CRef(p);
  }
  T* Get() const { return m_p; }
  T* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }
  // A new reference for a caller.
  T* NewRef() const {
    if (m_p) m_p->AddRef();
    return m_p;
  }

private:
  T* m_p = nullptr;
};

// A reference for a caller: adds one and returns the pointer.
template <class T>
T* AddRefFor(T* p) {
  if (p) p->AddRef();
  return p;
}

std::string ArgText(const CDispatchCall& c, int i);
std::string ValueText(const CDispatchCall& c);

// The text of an error object for a failed Status: the component's own
// sentence where it has one (kolt::userMessage), the engine's message with
// SQLCODE and SQLSTATE as its detail.
std::string ErrorText(const kolt::Status& st);

IDispatch* NewError(int code, const std::string& message);
IDispatch* NewError(const kolt::Status& st);
IDispatch* NewStatus(const kolt::Status& st);

HRESULT ReturnNothing(CDispatchCall& c);
HRESULT ReturnError(CDispatchCall& c, int code, const std::string& message);
// A failed Status as an error object, any other as "no object".
HRESULT ReturnOutcome(CDispatchCall& c, const kolt::Status& st);
// A failed Status as an error object, any other as an SQL status object.
HRESULT ReturnStatus(CDispatchCall& c, const kolt::Status& st);

// A collection index: FALSE when the argument is no number (a name, say).
bool ArgIndex(const CDispatchCall& c, int i, long& index);

// A column value as callers expect it: SQL NULL VT_EMPTY; SMALLINT VT_I2;
// INTEGER VT_I4; BIGINT, DECIMAL and NUMERIC their exact text; FLOAT VT_R8;
// dates, times and timestamps their text; binary data (CCSID -1) a byte
// array; BLOB, CLOB and DBCLOB a locator (VT_I4) from the connection, which
// ConvertValue turns into a file. out must be empty.
void ValueToVariant(const kolt::Value& v, const kolt::ColumnInfo& column, kolt::Connection* connection, VARIANT& out);
// A whole row as ValueToVariant gives each value: n values into out[0..n).
void RowToVariants(const kolt::Value* row, const kolt::ColumnInfo* columns, std::size_t n, kolt::Connection* connection,
                   VARIANT* out);
// Numbers from a VARIANT: integers, whole doubles and their text (a comma
// taken as the decimal point for doubles); FALSE for anything else.
bool VariantToInt64(const VARIANT& v, long long& out);
bool VariantToDouble(const VARIANT& v, double& out);
// A byte array VARIANT (VT_ARRAY|VT_UI1, lower bound 0).
bool BytesToVariant(std::string_view bytes, VARIANT& out);
// The bytes of a VT_ARRAY|VT_UI1; FALSE for anything else.
bool VariantToBytes(const VARIANT& v, std::string& out);

// The VARIANT of ConvertValue (KoltValueConvert.h); a failed allocation
// leaves VT_EMPTY.
struct VariantSink {
  VARIANT& out;
  void Null() { out.vt = VT_EMPTY; }
  void I2(SHORT n) {
    out.vt = VT_I2;
    out.iVal = n;
  }
  void I4(LONG n) {
    out.vt = VT_I4;
    out.lVal = n;
  }
  void R8(double d) {
    out.vt = VT_R8;
    out.dblVal = d;
  }
  void Text(const char* p, size_t n, size_t pad) {
    if (!pad) {
      out.bstrVal = SysAllocStringLen(p, UINT(n));
      out.vt = out.bstrVal ? VT_BSTR : VT_EMPTY;
      return;
    }
    out.bstrVal = SysAllocStringLen(nullptr, UINT(n + pad));
    if (!out.bstrVal) {
      out.vt = VT_EMPTY;
      return;
    }
    std::memcpy(out.bstrVal, p, n);
    std::memset(out.bstrVal + n, ' ', pad);
    out.vt = VT_BSTR;
  }
  void Bytes(std::string_view b) {
    if (!BytesToVariant(b, out)) out.vt = VT_EMPTY;
  }
};

}  // namespace koltdisp
