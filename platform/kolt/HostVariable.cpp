// Typed setters of host variables and the value checks shared by every engine.
#include "kolt/HostVariable.h"

#include <cmath>
#include <limits>

#include "kolt/Engine.h"

namespace kolt {

namespace {

// what: the kind of value as a message names it ("日期", "時間", "時間戳記").
Status badDateTime(std::string_view what, std::string_view in) {
  // The message quotes the caller's text as it came, before trimming.
  return Status::sqlError(-180, "22007", "'" + std::string(in) + "' 不是有效的" + std::string(what) + "值。");
}

Status outOfRange(std::string_view what, std::string_view in) {
  return Status::sqlError(-181, "22008", std::string(what) + "值 '" + std::string(in) + "' 中有欄位超出範圍。");
}

// The C locale's classes, inline: every value written passes here.
bool digitChar(char c) { return c >= '0' && c <= '9'; }
bool spaceChar(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads exactly n digits at p; advances p.
bool digits(std::string_view s, std::size_t& p, int n, int& out) {
  out = 0;
  for (int i = 0; i < n; ++i, ++p) {
    // On failure p stays at the offending character and out holds a partial number, so callers
    // must give up at once.
    if (p >= s.size() || !digitChar(s[p])) return false;
    out = out * 10 + (s[p] - '0');
  }
  return true;
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The result is a view into the caller's text, valid only as long as that text is.
std::string_view trim(std::string_view s) {
  while (!s.empty() && spaceChar(s.front())) s.remove_prefix(1);
  while (!s.empty() && spaceChar(s.back())) s.remove_suffix(1);
  return s;
}

// Parses yyyy-mm-dd at p. 1 ok, 0 syntax, -1 range.
int parseDate(std::string_view s, std::size_t& p, int& y, int& m, int& d) {
  // The shape is read to the end before any range is tested, so "2024-13-4" is a syntax error and
  // "2024-13-04" a range error. Text after the day is left at p for the caller to judge.
  if (!digits(s, p, 4, y) || p >= s.size() || s[p] != '-') return 0;
  ++p;
  if (!digits(s, p, 2, m) || p >= s.size() || s[p] != '-') return 0;
  ++p;
  if (!digits(s, p, 2, d)) return 0;
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be tested before it indexes days below.
  if (y < 1 || m < 1 || m > 12 || d < 1) return -1;
  // February 2024 allows 28 + 1 = 29 days; 1900 divides by 100 but not by 400 and keeps 28.
  int max = days[m - 1] + (m == 2 && isLeap(y) ? 1 : 0);
  return d > max ? -1 : 1;
}

// Parses hh?mm?ss with ':' or '.' separators at p.
int parseTime(std::string_view s, std::size_t& p, int& h, int& mi, int& se) {
  if (!digits(s, p, 2, h) || p >= s.size() || (s[p] != ':' && s[p] != '.')) return 0;
  ++p;
  if (!digits(s, p, 2, mi)) return 0;
  // Seconds may be left out: "13.05" reads as 13:05:00. A separator after the minutes does demand
  // two digits of seconds.
  se = 0;
  if (p < s.size() && (s[p] == ':' || s[p] == '.')) {
    ++p;
    if (!digits(s, p, 2, se)) return 0;
  }
  // Hour 24 passes only as 24:00:00, the end of the day; 24:00:01 is out of range.
  if (h > 24 || mi > 59 || se > 59 || (h == 24 && (mi || se))) return -1;
  return 1;
}

// n digits at p as a number; -1 when one is no digit.
int fixedDigits(const char* p, int n) {
  int v = 0;
  for (int i = 0; i < n; ++i) {
    // No length is known here: the caller must have made sure that n characters can be read at p.
    if (!digitChar(p[i])) return -1;
    v = v * 10 + (p[i] - '0');
  }
  return v;
}

// "yyyy-mm-dd" at p, a valid date.
bool engineDateAt(const char* p) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (p[4] != '-' || p[7] != '-') return false;
  const int y = fixedDigits(p, 4), m = fixedDigits(p + 5, 2), d = fixedDigits(p + 8, 2);
  // A -1 from fixedDigits fails these lower bounds too, so a non-digit needs no test of its own.
  if (y < 1 || m < 1 || m > 12 || d < 1) return false;
  return d <= days[m - 1] + (m == 2 && isLeap(y) ? 1 : 0);
}

// "hh:mm:ss" at p, a valid time.
bool engineTimeAt(const char* p) {
  if (p[2] != ':' || p[5] != ':') return false;
  const int h = fixedDigits(p, 2), mi = fixedDigits(p + 3, 2), se = fixedDigits(p + 6, 2);
  // Zero is a valid hour, minute and second, so the -1 for a non-digit has to be told apart
  // explicitly.
  if (h < 0 || mi < 0 || se < 0) return false;
  // Must accept the same times as parseTime, since setTime stores a text that passes here without
  // parsing it.
  return !(h > 24 || mi > 59 || se > 59 || (h == 24 && (mi || se)));
}

// Two digits of n (0 to 99) at p.
char* twoDigits(char* p, int n) {
  // An n outside 0 to 99 would write characters that are no digits; the callers pass only fields
  // already checked for range.
  p[0] = char('0' + n / 10);
  p[1] = char('0' + n % 10);
  return p + 2;
}

char* fourDigits(char* p, int n) {
  // Leading zeros are kept: year 987 is written as 09 and 87.
  twoDigits(p, n / 100);
  return twoDigits(p + 2, n % 100);
}

}  // namespace

// The size is tested first because engineDateAt reads fixed offsets up to 9 without looking at the
// length.
bool isEngineDate(std::string_view s) { return s.size() == 10 && engineDateAt(s.data()); }

bool isEngineTime(std::string_view s) { return s.size() == 8 && engineTimeAt(s.data()); }

bool isEngineTimestamp(std::string_view s) {
  // 26 is 10 for the date, a space, 8 for the time, a point and 6 digits of fraction. Other
  // separators or a shorter fraction answer false and take the parsing path in setTimestamp.
  return s.size() == 26 && engineDateAt(s.data()) && s[10] == ' ' && engineTimeAt(s.data() + 11) && s[19] == '.' &&
         fixedDigits(s.data() + 20, 6) >= 0;
}

// Each writes the engines' form to buf and returns its length; a text that
// is no such value gives its status instead. Written by hand, as every
// value a statement writes passes through here.
Status engineDate(std::string_view in, char (&buf)[kEngineDateTimeRoom], std::size_t& length) {
  std::string_view s = trim(in);
  std::size_t p = 0;
  int y, m, d;
  int r = parseDate(s, p, y, m, d);
  // Leftover text counts as syntax and is tested before the range, so "2024-13-01x" answers -180,
  // not -181.
  if (r == 0 || p != s.size()) return badDateTime("日期", in);
  if (r < 0) return outOfRange("日期", in);
  char* q = fourDigits(buf, y);
  *q++ = '-';
  q = twoDigits(q, m);
  *q++ = '-';
  q = twoDigits(q, d);
  length = std::size_t(q - buf);
  return {};
}

Status engineTime(std::string_view in, char (&buf)[kEngineDateTimeRoom], std::size_t& length) {
  std::string_view s = trim(in);
  std::size_t p = 0;
  int h, mi, se;
  int r = parseTime(s, p, h, mi, se);
  if (r == 0 || p != s.size()) return badDateTime("時間", in);
  if (r < 0) return outOfRange("時間", in);
  char* q = twoDigits(buf, h);
  *q++ = ':';
  q = twoDigits(q, mi);
  *q++ = ':';
  q = twoDigits(q, se);
  length = std::size_t(q - buf);
  return {};
}

// A date alone is accepted and becomes midnight: "2024-02-29" gives "2024-02-29 00:00:00.000000".
// The 26 characters written carry no terminator, so callers must use length.
Status engineTimestamp(std::string_view in, char (&buf)[kEngineDateTimeRoom], std::size_t& length) {
  std::string_view s = trim(in);
  std::size_t p = 0;
  int y, m, d, h = 0, mi = 0, se = 0;
  int r = parseDate(s, p, y, m, d);
  if (r == 0) return badDateTime("時間戳記", in);
  long micro = 0;
  if (p < s.size()) {
    if (s[p] != '-' && s[p] != ' ' && s[p] != 'T') return badDateTime("時間戳記", in);
    ++p;
    int rt = parseTime(s, p, h, mi, se);
    if (rt == 0) return badDateTime("時間戳記", in);
    // A time out of range is only noted here, because a syntax error further on still takes
    // precedence.
    if (rt < 0) r = -1;
    if (p < s.size()) {
      if (s[p] != '.' && s[p] != ',') return badDateTime("時間戳記", in);
      ++p;
      int n = 0;
      while (p < s.size() && digitChar(s[p])) {
        // Digits past the sixth are read but dropped, not rounded: ".1234567" gives 123456.
        if (n < 6) micro = micro * 10 + (s[p] - '0');
        ++n, ++p;
      }
      if (n == 0) return badDateTime("時間戳記", in);
      // A short fraction is scaled up to microseconds: ".5" leaves the loop above with n = 1 and
      // micro = 5, and five more steps make it 500000.
      for (; n < 6; ++n) micro *= 10;
    }
  }
  if (p != s.size()) return badDateTime("時間戳記", in);
  if (r < 0) return outOfRange("時間戳記", in);
  char* q = fourDigits(buf, y);
  *q++ = '-';
  q = twoDigits(q, m);
  *q++ = '-';
  q = twoDigits(q, d);
  *q++ = ' ';
  q = twoDigits(q, h);
  *q++ = ':';
  q = twoDigits(q, mi);
  *q++ = ':';
  q = twoDigits(q, se);
  *q++ = '.';
  // The six digits go out in pairs: 123456 as 12, 34 and 56.
  q = twoDigits(q, int(micro / 10000));
  q = twoDigits(q, int(micro / 100 % 100));
  q = twoDigits(q, int(micro % 100));
  length = std::size_t(q - buf);
  return {};
}

namespace {

using EngineForm = Status (*)(std::string_view, char (&)[kEngineDateTimeRoom], std::size_t&);

// Runs one of the three writers on a local buffer and copies to out only on success, so a failed
// call leaves out as it was.
Status normalized(EngineForm form, std::string_view in, std::string& out) {
  char buf[kEngineDateTimeRoom];
  std::size_t n = 0;
  Status st = form(in, buf, n);
  if (st.ok()) out.assign(buf, n);
  return st;
}

}  // namespace

Status normalizeDate(std::string_view in, std::string& out) { return normalized(engineDate, in, out); }

Status normalizeTime(std::string_view in, std::string& out) { return normalized(engineTime, in, out); }

Status normalizeTimestamp(std::string_view in, std::string& out) { return normalized(engineTimestamp, in, out); }

// A precision of 0 or less turns off both the range check and the truncation. The parts stay views
// into in while out is cleared and filled, so in must not point into out.
Status checkDecimal(std::string_view in, int precision, int scale, std::string& out) {
  std::string_view s = trim(in);
  std::size_t p = 0;
  const bool negative = p < s.size() && s[p] == '-';
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) ++p;
  const auto digitsFrom = [&](std::size_t from) {
    std::size_t q = from;
    while (q < s.size() && digitChar(s[q])) ++q;
    return q;
  };
  std::size_t intEnd = digitsFrom(p);
  std::string_view intPart = s.substr(p, intEnd - p), fracPart;
  p = intEnd;
  if (p < s.size() && (s[p] == '.' || s[p] == ',')) {
    std::size_t fracEnd = digitsFrom(p + 1);
    fracPart = s.substr(p + 1, fracEnd - p - 1);
    p = fracEnd;
  }
  // One side of the point may be empty: ".5" becomes "0.5" and "5." becomes "5", but a lone sign
  // or point is refused.
  if (p != s.size() || (intPart.empty() && fracPart.empty()))
    return Status::sqlError(-420, "22018", "值 '" + std::string(in) + "' 不是有效的十進位數字。");
  // Leading zeros must not count against the precision: "00123" fits DECIMAL(5,2) with its 3
  // digits, while "1234" exceeds 5 - 2 = 3.
  std::size_t z = intPart.find_first_not_of('0');
  intPart = z == std::string_view::npos ? std::string_view() : intPart.substr(z);
  if (precision > 0 && static_cast<int>(intPart.size()) > precision - scale)
    return Status::sqlError(-413, "22003",
                            "值 '" + std::string(in) + "' 超出 DECIMAL(" + std::to_string(precision) + "," +
                                std::to_string(scale) + ") 所能容納的範圍。");
  // With scale 2, "1.239" becomes "1.23"; with scale 0 nothing is left and the point is dropped as
  // well.
  if (precision > 0 && static_cast<int>(fracPart.size()) > scale)
    fracPart = fracPart.substr(0, static_cast<std::size_t>(scale));  // truncated, as the server does
  out.clear();
  if (negative) out += '-';
  if (intPart.empty()) out += '0';
  else out.append(intPart);
  if (!fracPart.empty()) out.append(1, '.').append(fracPart);
  return {};
}

Status HostVariable::setChar(std::string_view text) {
  // The codes are even, so + 1 sets the nullable bit that baseType removes again.
  sqlType = kChar + 1;
  length = static_cast<std::int32_t>(text.size());
  value.setText(ValueKind::Text, text);
  return {};
}

Status HostVariable::setVarchar(std::string_view text) {
  sqlType = kVarchar + 1;
  length = static_cast<std::int32_t>(text.size());
  value.setText(ValueKind::Text, text);
  return {};
}

Status HostVariable::setNumeric(std::string_view text, int p, int s) {
  Status st = setDecimal(text, p, s);
  // setDecimal has filled in everything else; only the type code differs, and it changes only when
  // the value was accepted.
  if (st.ok()) sqlType = kNumeric + 1;
  return st;
}

Status HostVariable::setDecimal(std::string_view text, int p, int s) {
  std::string out;
  // Checked into a local first, so a refused text leaves the variable's former type and value in
  // place.
  Status st = checkDecimal(text, p, s, out);
  if (!st.ok()) return st;
  sqlType = kDecimal + 1;
  precision = static_cast<std::int16_t>(p);
  scale = static_cast<std::int16_t>(s);
  // For decimals length holds the precision, not a count of bytes.
  length = p;
  value.setText(ValueKind::Decimal, out);
  return {};
}

Status HostVariable::setInteger(std::int64_t v) {
  bool fits = v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
  // 3000000000 exceeds the 32-bit maximum of 2147483647 and so goes out as BIGINT with length 8.
  sqlType = static_cast<std::int16_t>((fits ? kInteger : kBigint) + 1);
  length = fits ? 4 : 8;
  value.setInt(v);
  return {};
}

Status HostVariable::setBigint(std::int64_t v) {
  sqlType = kBigint + 1;
  length = 8;
  value.setInt(v);
  return {};
}

Status HostVariable::setSmallint(std::int64_t v) {
  if (v < -32768 || v > 32767)
    return Status::sqlError(-413, "22003", "值 " + std::to_string(v) + " 超出 SMALLINT 所能容納的範圍。");
  sqlType = kSmallint + 1;
  length = 2;
  value.setInt(v);
  return {};
}

Status HostVariable::setFloat(double v) {
  // NaN and the infinities are refused before any member changes.
  if (!std::isfinite(v)) return Status::sqlError(-413, "22003", "FLOAT 值必須是有限的數字。");
  sqlType = kFloat + 1;
  length = 8;
  value.setDouble(v);
  return {};
}

Status HostVariable::setDate(std::string_view text) {
  char buf[kEngineDateTimeRoom];
  std::size_t n = 0;
  // A text already in the engines' form is stored as it is; others, such as one with blanks around
  // it, are parsed and rewritten through buf.
  if (isEngineDate(text)) {
    value.setText(ValueKind::Date, text);
  } else {
    Status st = engineDate(text, buf, n);
    if (!st.ok()) return st;
    value.setText(ValueKind::Date, buf, n);
  }
  // Reached only with a valid value. Both branches store exactly 10 characters, so the length is
  // fixed.
  sqlType = kDate + 1;
  length = 10;
  return {};
}

Status HostVariable::setTime(std::string_view text) {
  char buf[kEngineDateTimeRoom];
  std::size_t n = 0;
  if (isEngineTime(text)) {
    value.setText(ValueKind::Time, text);
  } else {
    // Here "13.05" turns into "13:05:00", 8 characters like the direct branch.
    Status st = engineTime(text, buf, n);
    if (!st.ok()) return st;
    value.setText(ValueKind::Time, buf, n);
  }
  sqlType = kTime + 1;
  length = 8;
  return {};
}

Status HostVariable::setTimestamp(std::string_view text) {
  char buf[kEngineDateTimeRoom];
  std::size_t n = 0;
  if (isEngineTimestamp(text)) {
    value.setText(ValueKind::Timestamp, text);
  } else {
    // The system's form "2024-02-29-13.05.00.000000" also has 26 characters but fails the test
    // above on its separators and is rewritten here.
    Status st = engineTimestamp(text, buf, n);
    if (!st.ok()) return st;
    value.setText(ValueKind::Timestamp, buf, n);
  }
  sqlType = kTimestamp + 1;
  length = 26;
  return {};
}

Status HostVariable::setBytes(std::string_view bytes, int type) {
  // Setting the low bit instead of adding 1 lets callers pass 448 or 449 alike; both end as 449.
  sqlType = static_cast<std::int16_t>(type | 1);
  length = static_cast<std::int32_t>(bytes.size());
  value.setText(ValueKind::Bytes, bytes);
  return {};
}

void HostVariable::setNull(int type) {
  sqlType = static_cast<std::int16_t>(type | 1);
  length = 0;
  value.setNull();
}

Status HostVariable::setLocator(int type, std::int64_t locator) {
  // Nullable codes such as 961 are accepted too, as the low bit is removed before comparing.
  int b = baseType(type);
  if (b != kBlobLocator && b != kClobLocator && b != kDbclobLocator)
    return Status::sqlError(-301, "07006", "大型物件定位器的 SQL 類型必須是 960、964 或 968。");
  sqlType = static_cast<std::int16_t>(type | 1);
  length = 4;
  // Only the locator's number is stored, as an integer; isLocator tells it from an ordinary one by
  // sqlType.
  value.setInt(locator);
  return {};
}

bool HostVariable::isLocator() const {
  int b = baseType(sqlType);
  return b == kBlobLocator || b == kClobLocator || b == kDbclobLocator;
}

}  // namespace kolt
