// How a fetched value reaches a caller, written once for both ways out: the
// VARIANT of the statement's Value and the cells of the row-block reader.
// ConvertValue decides the form (NULL, I2, I4, R8, text, bytes, a LOB's
// locator) and formats the text; the sink only stores what it is given.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "com/OleAuto.h"
#include "kolt/Connection.h"
#include "kolt/Engine.h"
#include "kolt/FixedText.h"
#include "kolt/Value.h"

namespace koltdisp {

// Writes n's decimal digits to end back from end (24 bytes are enough);
// returns where they start.
char* IntegerDigits(std::int64_t n, char* end);

// CHAR and GRAPHIC values come filled to the column's length in characters,
// as the server keeps them, whichever engine stores them: the blanks to add.
// Characters are the bytes that do not continue one (10xxxxxx), counted
// eight bytes at a time.
inline std::size_t CharPadding(std::string_view s, std::size_t length) {
  const char* p = s.data();
  const std::size_t n = s.size();
  std::size_t continuing = 0, i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    // Bit 7 set and bit 6 clear in a byte, as a 1 in each such byte, summed
    // into the top byte by one multiply (no call where the machine's
    // population count is not assumed).
    const std::uint64_t ones = (w & ~(w << 1) & 0x8080808080808080ULL) >> 7;
    continuing += std::size_t((ones * 0x0101010101010101ULL) >> 56);
  }
  for (; i < n; ++i) continuing += (static_cast<unsigned char>(p[i]) & 0xC0) == 0x80;
  const std::size_t chars = n - continuing;
  return chars >= length ? 0 : length - chars;
}

// The value a locator keeps: the fetched Value itself, or one made from a
// cursor's view of it.
inline const kolt::Value& OwnedValue(const kolt::Value& v) { return v; }
inline kolt::Value OwnedValue(const kolt::ValueView& v) { return v.toValue(); }

// What a column's type decides of each of its values' form, worked out
// once for a column rather than at every cell.
struct ColumnForm {
  bool lob = false;       // BLOB, CLOB, DBCLOB: a locator
  bool smallint = false;  // I2 where the value fits
  bool bigint = false;    // integers as text
  bool decimal = false;   // DECIMAL and NUMERIC: text, doubles with the scale
  bool bytes = false;     // bit data: text as bytes
  int scale = 0;
  std::size_t charLength = 0;  // CHAR and GRAPHIC: filled to it

  explicit ColumnForm(const kolt::ColumnInfo& column) {
    const int type = kolt::baseType(column.sqlType);
    lob = type == kolt::kBlob || type == kolt::kClob || type == kolt::kDbclob;
    smallint = type == kolt::kSmallint;
    bigint = type == kolt::kBigint;
    decimal = type == kolt::kDecimal || type == kolt::kNumeric;
    bytes = column.ccsid == -1;
    scale = int(column.scale);
    if ((type == kolt::kChar || type == kolt::kGraphic) && column.length > 0) charLength = std::size_t(column.length);
  }
};

// Sink: Null(), I2(SHORT), I4(LONG), R8(double), Text(p, n, pad) (n bytes
// of UTF-8 then pad blanks) and Bytes(std::string_view). V: a kolt::Value
// or a kolt::ValueView.
template <class V, class Sink>
void ConvertValue(const V& v, const ColumnForm& form, kolt::Connection* connection, Sink& sink) {
  using kolt::ValueKind;
  if (v.isNull()) return sink.Null();
  if (form.lob && connection) {
    // Large values stay in the component until the caller asks for them.
    return sink.I4(LONG(connection->makeLocator(OwnedValue(v))));
  }
  switch (v.kind()) {
    case ValueKind::Null: return sink.Null();
    case ValueKind::Int: {
      const std::int64_t n = v.asInt();
      const bool asText = form.bigint || n < INT32_MIN || n > INT32_MAX;
      if (!asText && form.smallint && n >= SHRT_MIN && n <= SHRT_MAX) return sink.I2(SHORT(n));
      if (asText || form.decimal) {
        // BIGINT, DECIMAL and NUMERIC cells are text: the engine's own
        // digits where a view has them.
        if constexpr (std::is_same_v<V, kolt::ValueView>)
          if (!v.view().empty()) return sink.Text(v.view().data(), v.view().size(), 0);
        char buf[24];
        char* end = buf + sizeof buf;
        char* p = IntegerDigits(n, end);
        return sink.Text(p, std::size_t(end - p), 0);
      }
      return sink.I4(LONG(n));
    }
    case ValueKind::Double:
      if (form.decimal) {
        char buf[kolt::kFixedTextRoom];
        const std::size_t n = kolt::fixedText(v.asDouble(), form.scale, buf);
        if (!n) {
          const std::string t = kolt::Value::real(v.asDouble()).toText();
          return sink.Text(t.data(), t.size(), 0);
        }
        return sink.Text(buf, n, 0);
      }
      return sink.R8(v.asDouble());
    case ValueKind::Bytes: return sink.Bytes(v.view());
    case ValueKind::Text: {
      const std::string_view t = v.view();
      if (form.bytes) return sink.Bytes(t);
      if (form.charLength) return sink.Text(t.data(), t.size(), CharPadding(t, form.charLength));
      return sink.Text(t.data(), t.size(), 0);
    }
    case ValueKind::Decimal:
    case ValueKind::Date:
    case ValueKind::Time:
    case ValueKind::Timestamp: return sink.Text(v.view().data(), v.view().size(), 0);
  }
}

template <class V, class Sink>
void ConvertValue(const V& v, const kolt::ColumnInfo& column, kolt::Connection* connection, Sink& sink) {
  ConvertValue(v, ColumnForm(column), connection, sink);
}

}  // namespace koltdisp
