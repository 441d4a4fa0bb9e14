// Date, time and timestamp text between the system's forms and the
// engines' forms. The system reads and writes "yyyy-mm-dd", "hh.mm.ss" and
// the fixed 26-character "yyyy-mm-dd-hh.mm.ss.nnnnnn"; both engines store
// "yyyy-mm-dd", "hh:mm:ss" and "yyyy-mm-dd hh:mm:ss.nnnnnn". Fetched values
// are turned into the system's forms here, and the dialect asks here which
// string literals are the system's time or timestamp text.
#pragma once

#include <cstddef>
#include <string_view>

#include "kolt/Value.h"

namespace kolt {

// Sets v to a DATE, TIME or TIMESTAMP value (k) in the system's form, from
// the engine's text p[0..n). Text in no form this reader knows (a year past
// 9999, "infinity", a value an embedded table holds as free text) is kept
// as it is. Reuses v's text capacity: no allocation once it is large
// enough, as a cursor refills the same values row after row.
void setSystemDateTime(Value& v, ValueKind k, const char* p, std::size_t n);

// The system's form of a date, time or timestamp in the engine's text, in
// out (at least 26 bytes); its length, or 0 when the text is no such value.
std::size_t systemDate(const char* p, std::size_t n, char* out);
std::size_t systemTime(const char* p, std::size_t n, char* out);
std::size_t systemTimestamp(const char* p, std::size_t n, char* out);

// The engine's form of a string literal's contents when they are exactly
// the system's timestamp ("2001-12-31-23.59.59.000001": 26 characters,
// digits with '-' '-' '-' '.' '.' '.' between the fields) or time
// ("23.59.59", hours 00 to 24, minutes and seconds 00 to 59, 24.00.00 the
// only time past 23); written to out (at least 26 bytes) with its length,
// else 0 and the literal stays as written.
std::size_t engineLiteral(std::string_view contents, char* out);

}  // namespace kolt
