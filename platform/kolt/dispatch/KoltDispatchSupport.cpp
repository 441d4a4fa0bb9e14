// Results, text arguments and value conversion shared by the dispatch objects.
#include "kolt/dispatch/KoltDispatchSupport.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>

#include "kolt/Connection.h"
#include "kolt/FixedText.h"
#include "kolt/UserMessage.h"
#include "kolt/dispatch/KoltError.h"
#include "kolt/dispatch/KoltSqlStatus.h"
#include "kolt/dispatch/KoltValueConvert.h"

namespace koltdisp {

// Carries text, numbers, bytes and results between the VARIANTs of dispatch calls and the engine's
// own types. Arguments come in as text or as an index, and outcomes go back as objects, with a
// null dispatch pointer for nothing to report. Column values pass through ConvertValue into a
// VariantSink, which fills the caller's VARIANT. No state is kept between calls.
std::string ArgText(const CDispatchCall& c, int i) {
  const VARIANT& a = c.Arg(i);
  // The BSTR's own length counts, so text with a NUL inside arrives whole; a null BSTR is the
  // empty string.
  if (a.vt == VT_BSTR) return a.bstrVal ? std::string(a.bstrVal, SysStringLen(a.bstrVal)) : std::string();
  CString s = c.ArgString(i);
  return std::string(s.GetString(), size_t(s.GetLength()));
}

std::string ValueText(const CDispatchCall& c) {
  const VARIANT& a = c.Value();
  if (a.vt == VT_BSTR) return a.bstrVal ? std::string(a.bstrVal, SysStringLen(a.bstrVal)) : std::string();
  CString s = c.ValueString();
  return std::string(s.GetString(), size_t(s.GetLength()));
}

std::string ErrorText(const kolt::Status& st) { return kolt::userMessage(st); }

IDispatch* NewError(int code, const std::string& message) { return new kolt::CKoltError(code, message); }

IDispatch* NewError(const kolt::Status& st) { return new kolt::CKoltError(st.code, ErrorText(st)); }

IDispatch* NewStatus(const kolt::Status& st) {
  return new kolt::CKoltSqlStatus(st.sqlcode, st.sqlstate, st.rowCount, st.message);
}

HRESULT ReturnNothing(CDispatchCall& c) { return c.ReturnDispatch(nullptr); }

HRESULT ReturnError(CDispatchCall& c, int code, const std::string& message) {
  return c.ReturnDispatch(NewError(code, message));
}

HRESULT ReturnOutcome(CDispatchCall& c, const kolt::Status& st) {
  return c.ReturnDispatch(st.error ? NewError(st) : nullptr);
}

HRESULT ReturnStatus(CDispatchCall& c, const kolt::Status& st) {
  return c.ReturnDispatch(st.error ? NewError(st) : NewStatus(st));
}

bool ArgIndex(const CDispatchCall& c, int i, long& index) {
  const VARIANT& a = c.Arg(i);
  switch (a.vt) {
    case VT_I2: index = a.iVal; return true;
    case VT_I4: index = a.lVal; return true;
    case VT_UI1: index = a.bVal; return true;
    case VT_I1: index = a.cVal; return true;
    case VT_UI2: index = a.uiVal; return true;
    // A 64-bit index outside the 32-bit range is refused: 4294967296 counts as no index.
    case VT_I8: if (a.llVal < INT32_MIN || a.llVal > INT32_MAX) return false; index = long(a.llVal); return true;
    case VT_INT: index = a.intVal; return true;
    // Converting back and comparing lets only whole numbers through: 2.0 gives 2, while 2.5 is cut
    // to 2 and no longer matches. index is overwritten even when the answer is false.
    case VT_R8: index = long(a.dblVal); return double(index) == a.dblVal;
    case VT_R4: index = long(a.fltVal); return float(index) == a.fltVal;
    default: return false;
  }
}

bool VariantToInt64(const VARIANT& v, long long& out) {
  switch (v.vt) {
    case VT_I2: out = v.iVal; return true;
    case VT_I4: out = v.lVal; return true;
    case VT_I8: out = v.llVal; return true;
    case VT_UI4: out = v.ulVal; return true;
    case VT_R8: out = static_cast<long long>(v.dblVal); return double(out) == v.dblVal;
    case VT_BSTR: {
      const char* p = v.bstrVal ? v.bstrVal : "";
      const char* end = p + SysStringLen(v.bstrVal);
      // from_chars has to use up the whole text: "42" gives 42, while "42 ", "+42", the empty text
      // and a number too large for 64 bits fail.
      auto r = std::from_chars(p, end, out);
      return r.ec == std::errc() && r.ptr == end && p != end;
    }
    default: return false;
  }
}

bool VariantToDouble(const VARIANT& v, double& out) {
  if (v.vt == VT_BSTR) {
    std::string s(v.bstrVal ? v.bstrVal : "", SysStringLen(v.bstrVal));
    // from_chars knows only the point, so commas are changed first: " 3,5 " gives 3.5 once the
    // blanks at both ends are passed over. "1.234,5" becomes "1.234.5" and fails, as text is left
    // over after 1.234.
    for (char& ch : s)
      if (ch == ',') ch = '.';
    const char* p = s.c_str();
    while (*p == ' ') ++p;
    const char* end = s.c_str() + s.size();
    while (end > p && end[-1] == ' ') --end;
    auto r = std::from_chars(p, end, out);
    return r.ec == std::errc() && r.ptr == end && p != end;
  }
  VARIANT d;
  VariantInit(&d);
  if (FAILED(VariantChangeType(&d, &v, 0, VT_R8))) return false;
  out = d.dblVal;
  return true;
}

bool BytesToVariant(std::string_view bytes, VARIANT& out) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, ULONG(bytes.size()));
  if (!psa) return false;
  if (!bytes.empty()) {
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(psa, &data))) {
      SafeArrayDestroy(psa);
      return false;
    }
    std::memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(psa);
  }
  // out is touched only after the copy has succeeded, so a failure leaves it as it was. From here
  // on the array belongs to out.
  out.vt = VT_ARRAY | VT_UI1;
  out.parray = psa;
  return true;
}

bool VariantToBytes(const VARIANT& v, std::string& out) {
  if (v.vt != (VT_ARRAY | VT_UI1) || !v.parray) return false;
  SAFEARRAY* psa = v.parray;
  if (SafeArrayGetDim(psa) != 1) return false;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(psa, 1, &lo);
  SafeArrayGetUBound(psa, 1, &hi);
  out.clear();
  // An array without elements has its upper bound below its lower one, such as 0 and -1, and
  // succeeds with no bytes. Otherwise both bounds are inclusive: 0 to 4 makes five bytes.
  if (hi < lo) return true;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(psa, &data))) return false;
  out.assign(static_cast<const char*>(data), size_t(hi - lo + 1));
  SafeArrayUnaccessData(psa);
  return true;
}


// Two digits at a time, from the right.
char* IntegerDigits(std::int64_t n, char* end) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  // Writing runs backwards from end, so the caller needs up to 20 characters of room before it: 19
  // digits and a sign. No NUL is added; the text lies between the returned pointer and end.
  char* p = end;
  // Negating as unsigned also works for the smallest value, -9223372036854775808, which has no
  // positive counterpart in int64_t.
  std::uint64_t u = n < 0 ? 0 - std::uint64_t(n) : std::uint64_t(n);
  // 12345 gives 45, then 23, and leaves 1 for the single digit below; 0 skips the loop and still
  // gets its one digit.
  while (u >= 100) {
    unsigned pair = unsigned(u % 100) * 2;
    u /= 100;
    *--p = kPairs[pair + 1];
    *--p = kPairs[pair];
  }
  if (u >= 10) {
    *--p = kPairs[u * 2 + 1];
    *--p = kPairs[u * 2];
  } else {
    *--p = char('0' + u);
  }
  if (n < 0) *--p = '-';
  return p;
}

void ValueToVariant(const kolt::Value& v, const kolt::ColumnInfo& column, kolt::Connection* connection, VARIANT& out) {
  VariantSink sink{out};
  ConvertValue(v, column, connection, sink);
}

// One loop with the conversion in it: no call per value.
void RowToVariants(const kolt::Value* row, const kolt::ColumnInfo* columns, std::size_t n, kolt::Connection* connection,
                   VARIANT* out) {
  // columns[i] describes row[i], so row, columns and out each need n entries.
  for (std::size_t i = 0; i < n; ++i) {
    VariantSink sink{out[i]};
    ConvertValue(row[i], columns[i], connection, sink);
  }
}

}  // namespace koltdisp
