// Text forms and comparison of the component's tagged value.
#include "kolt/Value.h"

#include <charconv>
#include <cstdio>

namespace kolt {

std::string Value::toText() const {
  switch (kind_) {
    case ValueKind::Null: return {};
    case ValueKind::Int: return std::to_string(i_);
    case ValueKind::Double: {
      char buf[32];
      auto r = std::to_chars(buf, buf + sizeof buf, d_);
      return std::string(buf, r.ptr);
    }
    default: return s_;
  }
}

Value ValueView::toValue() const {
  Value v;
  switch (kind_) {
    case ValueKind::Null: break;
    case ValueKind::Int: v.setInt(i_); break;
    case ValueKind::Double: v.setDouble(d_); break;
    default: v.setText(kind_, t_);
  }
  return v;
}

bool operator==(const Value& a, const Value& b) {
  // Kinds must match before payloads count: integer 1 differs from double 1.0. Decimals compare as
  // text, so "1.0" and "1.00" differ.
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case ValueKind::Null: return true;
    case ValueKind::Int: return a.i_ == b.i_;
    case ValueKind::Double: return a.d_ == b.d_;
    default: return a.s_ == b.s_;
  }
}

const char* valueKindName(ValueKind k) {
  static const char* const names[] = {"NULL", "INT", "DOUBLE", "DECIMAL", "TEXT", "BYTES", "DATE", "TIME", "TIMESTAMP"};
  // The names follow the order of ValueKind, so a new kind needs its name at the same position.
  return names[static_cast<int>(k)];
}

}  // namespace kolt
