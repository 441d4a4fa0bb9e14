// One column or host-variable value as the component carries it: a small
// tagged value (NULL, integer, double, decimal text, text, bytes, date, time,
// timestamp text) that the dispatch layer turns into a VARIANT. Text-like
// kinds keep their bytes in one std::string whose capacity is reused when a
// cursor refills the same Value row after row. Fetched dates, times and
// timestamps hold the system's forms ("2024-02-29", "13.05.09",
// "2024-02-29-13.05.09.000000"); those of host variables the engines' forms.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kolt {

enum class ValueKind : std::uint8_t { Null, Int, Double, Decimal, Text, Bytes, Date, Time, Timestamp };

class Value {
 public:
  Value() = default;

  static Value null() { return Value(); }
  static Value integer(std::int64_t v) { Value x; x.setInt(v); return x; }
  static Value real(double v) { Value x; x.setDouble(v); return x; }
  static Value decimal(std::string_view t) { return make(ValueKind::Decimal, t); }
  static Value text(std::string_view t) { return make(ValueKind::Text, t); }
  static Value bytes(std::string_view b) { return make(ValueKind::Bytes, b); }
  static Value date(std::string_view t) { return make(ValueKind::Date, t); }
  static Value time(std::string_view t) { return make(ValueKind::Time, t); }
  static Value timestamp(std::string_view t) { return make(ValueKind::Timestamp, t); }

  ValueKind kind() const { return kind_; }
  bool isNull() const { return kind_ == ValueKind::Null; }
  bool isTextLike() const { return kind_ >= ValueKind::Decimal; }

  std::int64_t asInt() const { return i_; }
  double asDouble() const { return d_; }
  // Payload of Decimal, Text, Bytes, Date, Time and Timestamp values.
  const std::string& str() const { return s_; }
  std::string_view view() const { return s_; }

  // The value written as text: integers and doubles in C locale, bytes as
  // they are, NULL as an empty text.
  std::string toText() const;

  void setNull() { kind_ = ValueKind::Null; }
  void setInt(std::int64_t v) { kind_ = ValueKind::Int; i_ = v; }
  void setDouble(double v) { kind_ = ValueKind::Double; d_ = v; }
  // A cursor refills the same values row after row: text as long as the
  // last is copied over it in place.
  void setText(ValueKind k, const char* p, std::size_t n) {
    kind_ = k;
    if (n == s_.size()) {
      if (n) std::memmove(s_.data(), p, n);
    } else {
      s_.assign(p, n);
    }
  }
  void setText(ValueKind k, std::string_view t) { setText(k, t.data(), t.size()); }
  std::string& mutableStr(ValueKind k) { kind_ = k; return s_; }

  friend bool operator==(const Value& a, const Value& b);

 private:
  static Value make(ValueKind k, std::string_view t) { Value x; x.setText(k, t); return x; }

  ValueKind kind_ = ValueKind::Null;
  std::int64_t i_ = 0;
  double d_ = 0;
  std::string s_;
};

// A value read where its cursor keeps it, its bytes not copied: valid
// until that cursor moves or closes. The same questions as a Value's. An
// integer's view may also hold, as its text, the digits its engine wrote it
// with, when they are the only way to write it ('-' and no leading zeros).
class ValueView {
 public:
  ValueView() = default;
  ValueView(ValueKind k, std::int64_t i, double d, std::string_view t) : kind_(k), i_(i), d_(d), t_(t) {}

  ValueKind kind() const { return kind_; }
  bool isNull() const { return kind_ == ValueKind::Null; }
  std::int64_t asInt() const { return i_; }
  double asDouble() const { return d_; }
  std::string_view view() const { return t_; }
  // A Value of its own, which outlives the cursor.
  Value toValue() const;

 private:
  ValueKind kind_ = ValueKind::Null;
  std::int64_t i_ = 0;
  double d_ = 0;
  std::string_view t_;
};

const char* valueKindName(ValueKind k);

}  // namespace kolt
