// The host variable's members.
#include "kolt/dispatch/KoltHostVariable.h"

#include <fstream>
#include <iterator>
#include <string>

#include "kolt/Engine.h"
#include "kolt/KoltDispatchIds.h"

using namespace koltdisp;

namespace kolt {

namespace {

// Turns automation calls on one host variable into changes of the statement's variable at the same
// position. Property puts store the name, type, length, precision and scale as given, and a Value
// put converts by the type, precision and scale held at that moment, so those go in first. The
// typed setters bring their own type and share SetText or SetNumber. Handlers that touch the
// variable first ask Exists, since it is found again by position on each call. A value that fails
// in a setter is answered through ReturnOutcome, while one that fails in a put is raised.
kolt::Status NoNumber(const std::string& text) {
  return kolt::Status::sqlError(-420, "22018", "值 \"" + text + "\" 不是有效的數字。");
}

bool IsLocatorType(int type) {
  return type == kolt::kBlobLocator || type == kolt::kClobLocator || type == kolt::kDbclobLocator;
}

// A value given as text, taken as the variable's type.
kolt::Status Assign(kolt::HostVariable& var, int sqlType, const VARIANT& value, const std::string& text) {
  // The base type picks the case, but a BLOB is stored with sqlType as it was passed. A type
  // without a case of its own falls to the default and becomes VARCHAR.
  int type = kolt::baseType(sqlType);
  switch (type) {
    case kolt::kChar: case kolt::kGraphic: return var.setChar(text);
    case kolt::kDate: return var.setDate(text);
    case kolt::kTime: return var.setTime(text);
    case kolt::kTimestamp: return var.setTimestamp(text);
    case kolt::kSmallint: case kolt::kInteger: case kolt::kBigint: {
      long long n = 0;
      // The number is read from the VARIANT itself; the text serves only the error message. No
      // range is checked here: n goes to the setter of the exact type, and that setter's status is
      // the answer.
      if (!VariantToInt64(value, n)) return NoNumber(text);
      return type == kolt::kSmallint ? var.setSmallint(n) : type == kolt::kBigint ? var.setBigint(n) : var.setInteger(n);
    }
    case kolt::kFloat: {
      double d = 0;
      if (!VariantToDouble(value, d)) return NoNumber(text);
      return var.setFloat(d);
    }
    case kolt::kDecimal: case kolt::kNumeric: {
      // A precision of 0 or less counts as not set and becomes 31, while the scale is used as it
      // stands: precision 0 with scale 2 calls setDecimal(text, 31, 2). The text is passed on
      // because a double could not hold 31 digits exactly.
      int precision = var.precision > 0 ? var.precision : 31;
      int scale = var.scale;
      return type == kolt::kDecimal ? var.setDecimal(text, precision, scale) : var.setNumeric(text, precision, scale);
    }
    case kolt::kBlob: return var.setBytes(text, sqlType);
    case kolt::kBlobFile: case kolt::kClobFile: case kolt::kDbclobFile: {
      // A file reference: the value is what the named file holds, never
      // its name.
      std::ifstream in(text, std::ios::binary);
      if (!in) return kolt::Status::sqlError(-452, "428A1", "無法讀取檔案 " + text + "。");
      // The whole file is read byte for byte, white space included. An empty file gives an empty
      // string, not null.
      const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      return type == kolt::kBlobFile ? var.setBytes(content, kolt::kBlob) : var.setVarchar(content);
    }
    case kolt::kBlobLocator: case kolt::kClobLocator: case kolt::kDbclobLocator: {
      long long n = 0;
      if (!VariantToInt64(value, n)) return NoNumber(text);
      return var.setLocator(type, n);
    }
    default: return var.setVarchar(text);
  }
}

}  // namespace

// Compares the position with the statement's current list, because this object keeps only the
// statement and an index, and Var() does not check that index. The message counts from 1, so index
// 2 is reported as 3. hr is written only when the answer is false; callers leave it uninitialized
// and must not read it after true.
bool CKoltHostVariable::Exists(CDispatchCall& c, HRESULT& hr) {
  if (m_index < m_statement->Engine().hostVariables().size()) return true;
  hr = ReturnError(c, kErrNoSuchObject, "主變數 " + std::to_string(m_index + 1) + " 已不存在。");
  return false;
}

HRESULT CKoltHostVariable::OnName(CDispatchCall& c) {
  HRESULT hr;
  if (!Exists(c, hr)) return c.Raise(E_INVALIDARG, "主變數已不存在。");
  Var().name = ValueText(c);
  return S_OK;
}

HRESULT CKoltHostVariable::OnSqlType(CDispatchCall& c) {
  HRESULT hr;
  if (!Exists(c, hr)) return c.Raise(E_INVALIDARG, "主變數已不存在。");
  // Only the type code changes: a value already held is not converted here.
  Var().sqlType = c.ValueI2();
  return S_OK;
}

HRESULT CKoltHostVariable::OnLength(CDispatchCall& c) {
  HRESULT hr;
  if (!Exists(c, hr)) return c.Raise(E_INVALIDARG, "主變數已不存在。");
  Var().length = c.ValueI4();
  return S_OK;
}

HRESULT CKoltHostVariable::OnPrecision(CDispatchCall& c) {
  HRESULT hr;
  if (!Exists(c, hr)) return c.Raise(E_INVALIDARG, "主變數已不存在。");
  Var().precision = c.ValueI2();
  return S_OK;
}

HRESULT CKoltHostVariable::OnScale(CDispatchCall& c) {
  HRESULT hr;
  if (!Exists(c, hr)) return c.Raise(E_INVALIDARG, "主變數已不存在。");
  Var().scale = c.ValueI2();
  return S_OK;
}

// A put has no result to carry an error object: a value that does not fit
// the variable's type is raised as an exception with the same text.
HRESULT CKoltHostVariable::OnValue(CDispatchCall& c) {
  HRESULT hr;
  if (!Exists(c, hr)) return c.Raise(E_INVALIDARG, "主變數已不存在。");
  kolt::HostVariable& var = Var();
  const VARIANT& value = c.Value();
  // A variable without a type takes its value as VARCHAR.
  int type = var.sqlType == kolt::kUndetermined ? int(kolt::kVarchar) : int(var.sqlType);
  if (value.vt == VT_EMPTY || value.vt == VT_NULL) {
    var.setNull(type);
    return S_OK;
  }
  kolt::Status st;
  std::string bytes;
  // Bytes are tried before text, so binary data reaches setBytes without passing through a text
  // conversion.
  if (VariantToBytes(value, bytes)) {
    int base = kolt::baseType(type);
    st = var.setBytes(bytes, base == kolt::kUndetermined ? int(kolt::kVarchar) : type);
  } else {
    st = Assign(var, type, value, ValueText(c));
  }
  if (st.error) return c.Raise(E_INVALIDARG, ErrorText(st).c_str());
  return S_OK;
}

// Stores argument 0 as sqlType, whatever type the variable had before. A missing or empty argument
// makes it null of that type. When the variable is gone, hr already carries the result that Exists
// prepared, so it is returned as it is.
HRESULT CKoltHostVariable::SetText(CDispatchCall& c, int sqlType) {
  HRESULT hr;
  if (!Exists(c, hr)) return hr;
  if (c.IsMissingOrEmpty(0)) {
    Var().setNull(sqlType);
    return ReturnNothing(c);
  }
  return ReturnOutcome(c, Assign(Var(), sqlType, c.Arg(0), ArgText(c, 0)));
}

HRESULT CKoltHostVariable::OnSetChar(CDispatchCall& c) { return SetText(c, kolt::kChar); }
HRESULT CKoltHostVariable::OnSetVarchar(CDispatchCall& c) { return SetText(c, kolt::kVarchar); }
HRESULT CKoltHostVariable::OnSetDate(CDispatchCall& c) { return SetText(c, kolt::kDate); }
HRESULT CKoltHostVariable::OnSetTime(CDispatchCall& c) { return SetText(c, kolt::kTime); }
HRESULT CKoltHostVariable::OnSetTimestamp(CDispatchCall& c) { return SetText(c, kolt::kTimestamp); }
HRESULT CKoltHostVariable::OnSetInteger(CDispatchCall& c) { return SetText(c, kolt::kInteger); }
HRESULT CKoltHostVariable::OnSetSmallint(CDispatchCall& c) { return SetText(c, kolt::kSmallint); }
HRESULT CKoltHostVariable::OnSetFloat(CDispatchCall& c) { return SetText(c, kolt::kFloat); }

HRESULT CKoltHostVariable::SetNumber(CDispatchCall& c, int sqlType) {
  HRESULT hr;
  if (!Exists(c, hr)) return hr;
  kolt::HostVariable& var = Var();
  // Omitted arguments mean precision 31 and scale 0, not the variable's own settings, which a
  // Value put would use. SetDecimal with only "12" therefore calls setDecimal("12", 31, 0).
  int precision = c.ArgI2(1, 31), scale = c.ArgI2(2, 0);
  if (c.IsMissingOrEmpty(0)) {
    var.setNull(sqlType);
    // A null does not go through setDecimal or setNumeric, which take the precision and scale as
    // arguments, so both are stored here.
    var.precision = SHORT(precision);
    var.scale = SHORT(scale);
    return ReturnNothing(c);
  }
  std::string text = ArgText(c, 0);
  return ReturnOutcome(c, sqlType == kolt::kDecimal ? var.setDecimal(text, precision, scale)
                                                    : var.setNumeric(text, precision, scale));
}

HRESULT CKoltHostVariable::OnSetNumeric(CDispatchCall& c) { return SetNumber(c, kolt::kNumeric); }
HRESULT CKoltHostVariable::OnSetDecimal(CDispatchCall& c) { return SetNumber(c, kolt::kDecimal); }

HRESULT CKoltHostVariable::OnSetLocator(CDispatchCall& c) {
  HRESULT hr;
  if (!Exists(c, hr)) return hr;
  // The current type decides the kind of locator: a CLOB locator stays one, while an INTEGER
  // variable becomes a BLOB locator.
  int type = kolt::baseType(Var().sqlType);
  return SetText(c, IsLocatorType(type) ? type : int(kolt::kBlobLocator));
}

const CDispatchTable& CKoltHostVariable::Table() {
  using Id = KoltDispatch::HostVariable;
  using H = CKoltHostVariable;
  static const CDispatchTable table = CDispatchTable::Build<H>({
      {KoltDispatch::Error::IsError, DISPATCH_PROPERTYGET, "IsError", &H::OnIsError},
      {Id::Name, DISPATCH_PROPERTYPUT, "Name", &H::OnName},
      {Id::SqlType, DISPATCH_PROPERTYPUT, "SqlType", &H::OnSqlType},
      {Id::Length, DISPATCH_PROPERTYPUT, "Length", &H::OnLength},
      {Id::Precision, DISPATCH_PROPERTYPUT, "Precision", &H::OnPrecision},
      {Id::Scale, DISPATCH_PROPERTYPUT, "Scale", &H::OnScale},
      {Id::Value, DISPATCH_PROPERTYPUT, "Value", &H::OnValue},
      {Id::SetChar, DISPATCH_METHOD, "SetChar", &H::OnSetChar, 2, 1},
      {Id::SetNumeric, DISPATCH_METHOD, "SetNumeric", &H::OnSetNumeric, 4, 3},
      {Id::SetDecimal, DISPATCH_METHOD, "SetDecimal", &H::OnSetDecimal, 4, 3},
      {Id::SetInteger, DISPATCH_METHOD, "SetInteger", &H::OnSetInteger, 2, 1},
      {Id::SetSmallint, DISPATCH_METHOD, "SetSmallint", &H::OnSetSmallint, 2, 1},
      {Id::SetFloat, DISPATCH_METHOD, "SetFloat", &H::OnSetFloat, 2, 1},
      {Id::SetVarchar, DISPATCH_METHOD, "SetVarchar", &H::OnSetVarchar, 2, 1},
      {Id::SetDate, DISPATCH_METHOD, "SetDate", &H::OnSetDate, 2, 1},
      {Id::SetTime, DISPATCH_METHOD, "SetTime", &H::OnSetTime, 2, 1},
      {Id::SetTimestamp, DISPATCH_METHOD, "SetTimestamp", &H::OnSetTimestamp, 2, 1},
      {Id::SetLocator, DISPATCH_METHOD, "SetLocator", &H::OnSetLocator, 2, 1},
  });
  return table;
}

}  // namespace kolt
