// A host variable of a statement: its SQL type code (nullable bit included),
// length, precision, scale and value. The typed setters check the value the
// way the server would before sending it, so that a bad date or an
// out-of-range SMALLINT gives the same SQLCODE on every engine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kolt/Status.h"
#include "kolt/Value.h"

namespace kolt {

class HostVariable {
 public:
  std::int16_t sqlType = -1000;
  std::int32_t length = 0;
  std::int16_t precision = 0;
  std::int16_t scale = 0;
  Value value;  // NULL when the variable holds SQL NULL
  std::string name;

  Status setChar(std::string_view text);
  Status setVarchar(std::string_view text);
  Status setNumeric(std::string_view text, int precision, int scale);
  Status setDecimal(std::string_view text, int precision, int scale);
  Status setInteger(std::int64_t v);  // INTEGER; BIGINT when it does not fit
  Status setBigint(std::int64_t v);
  Status setSmallint(std::int64_t v);
  Status setFloat(double v);
  Status setDate(std::string_view text);
  Status setTime(std::string_view text);
  Status setTimestamp(std::string_view text);
  Status setBytes(std::string_view bytes, int sqlType = 448);
  // SQL NULL of the given type (made nullable).
  void setNull(int sqlType);
  // A LOB locator (960, 964, 968) handed out by the connection.
  Status setLocator(int sqlType, std::int64_t locator);

  bool isLocator() const;
};

// Canonical text of a date, time or timestamp in the forms the engines store
// ("2024-02-29", "13:05:00", "2024-02-29 13:05:00.000000"). Accepts the
// system's ISO forms ("13.05.00", "2024-02-29-13.05.00.000000") and the
// engines' own; -180/22007 for a text that is no such value, -181/22008 for
// a field out of range.
Status normalizeDate(std::string_view in, std::string& out);
Status normalizeTime(std::string_view in, std::string& out);
Status normalizeTimestamp(std::string_view in, std::string& out);
// The same into a buffer of the caller's, without allocating: length
// receives the length of the form written.
inline constexpr std::size_t kEngineDateTimeRoom = 32;
Status engineDate(std::string_view in, char (&buf)[kEngineDateTimeRoom], std::size_t& length);
Status engineTime(std::string_view in, char (&buf)[kEngineDateTimeRoom], std::size_t& length);
Status engineTimestamp(std::string_view in, char (&buf)[kEngineDateTimeRoom], std::size_t& length);
// Whether a text is already the engines' form of a valid value: what the
// functions above write for it, read without writing it again.
bool isEngineDate(std::string_view text);
bool isEngineTime(std::string_view text);
bool isEngineTimestamp(std::string_view text);
// Checks a decimal text against precision and scale; -420/22018 when it is
// no number, -413/22003 when its integer digits exceed precision - scale.
Status checkDecimal(std::string_view in, int precision, int scale, std::string& out);

}  // namespace kolt
