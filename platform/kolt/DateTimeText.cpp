// Date, time and timestamp text: the engines' forms read by hand into the
// system's forms, and the system's literals recognised for the dialect.
#include "kolt/DateTimeText.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace kolt {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool digitsAt(const char* p, std::size_t at, std::size_t count) {
  for (std::size_t i = at; i < at + count; ++i)
    if (!isDigit(p[i])) return false;
  return true;
}

// yyyy-mm-dd at the start of p (n >= 10).
bool isDate(const char* p, std::size_t n) {
  return n >= 10 && digitsAt(p, 0, 4) && p[4] == '-' && digitsAt(p, 5, 2) && p[7] == '-' && digitsAt(p, 8, 2);
}

// hh:mm[:ss] (or with '.') at pos, written as "hh.mm.ss" to out; pos moves past it.
bool readClock(const char* p, std::size_t n, std::size_t& pos, char* out) {
  auto sep = [](char c) { return c == ':' || c == '.'; };
  if (pos + 5 > n || !digitsAt(p, pos, 2) || !sep(p[pos + 2]) || !digitsAt(p, pos + 3, 2)) return false;
  out[0] = p[pos], out[1] = p[pos + 1], out[2] = '.', out[3] = p[pos + 3], out[4] = p[pos + 4], out[5] = '.';
  pos += 5;
  if (pos + 3 <= n && sep(p[pos]) && digitsAt(p, pos + 1, 2)) {
    out[6] = p[pos + 1], out[7] = p[pos + 2];
    pos += 3;
  } else {
    out[6] = out[7] = '0';
  }
  return true;
}

// An optional fraction ".123" at pos, written as six digits to out (more
// digits are cut, fewer filled with zeros); pos moves past it.
void readFraction(const char* p, std::size_t n, std::size_t& pos, char* out) {
  std::memset(out, '0', 6);
  if (pos + 1 >= n || (p[pos] != '.' && p[pos] != ',') || !isDigit(p[pos + 1])) return;
  ++pos;
  for (std::size_t i = 0; pos < n && isDigit(p[pos]); ++pos, ++i)
    if (i < 6) out[i] = p[pos];
}

// The rest of p from pos is nothing or a time zone the value was written
// in ("+01", "-05:30", "Z"); the system's forms have no zone.
bool zoneOrEnd(const char* p, std::size_t n, std::size_t pos) {
  if (pos == n) return true;
  if (p[pos] == 'Z') return pos + 1 == n;
  if ((p[pos] != '+' && p[pos] != '-') || pos + 1 == n || !isDigit(p[pos + 1])) return false;
  for (++pos; pos < n; ++pos)
    if (!isDigit(p[pos]) && p[pos] != ':') return false;
  return true;
}

// The engines' exact forms, checked eight bytes at a time: 'd' a digit, any
// other character itself. Most fetched values are in them.
template <std::size_t N>
struct Shape {
  static_assert(N >= 8 && std::endian::native == std::endian::little);
  static constexpr std::size_t kWords = (N + 7) / 8;
  std::uint64_t digits[kWords] = {};  // 0xff at the digits' bytes
  std::uint64_t fixed[kWords] = {};   // the other bytes, 0 at the digits'
  std::size_t at[kWords] = {};        // the last word ends at N

  constexpr explicit Shape(const char* shape) {
    for (std::size_t k = 0; k < kWords; ++k) {
      at[k] = k + 1 < kWords ? 8 * k : N - 8;
      for (std::size_t b = 0; b < 8; ++b) {
        const char c = shape[at[k] + b];
        if (c == 'd') digits[k] |= std::uint64_t(0xff) << (8 * b);
        else fixed[k] |= std::uint64_t(static_cast<unsigned char>(c)) << (8 * b);
      }
    }
  }

  bool matches(const char* p) const {
    constexpr std::uint64_t kHigh = 0xf0f0f0f0f0f0f0f0ULL, kZeros = 0x3030303030303030ULL;
    for (std::size_t k = 0; k < kWords; ++k) {
      std::uint64_t w;
      std::memcpy(&w, p + at[k], 8);
      if ((w & ~digits[k]) != fixed[k]) return false;
      // Each byte '0' to '9': high nibble 3, and adding 6 keeps it 3.
      const std::uint64_t d = (w & digits[k]) | (kZeros & ~digits[k]);
      if ((d & kHigh) != kZeros || ((d + 0x0606060606060606ULL) & kHigh) != kZeros) return false;
    }
    return true;
  }
};

constexpr Shape<10> kEngineDate("dddd-dd-dd");
constexpr Shape<8> kEngineTime("dd:dd:dd");
constexpr Shape<26> kEngineTimestamp("dddd-dd-dd dd:dd:dd.dddddd");

}  // namespace

std::size_t systemDate(const char* p, std::size_t n, char* out) {
  if (n == 10 && kEngineDate.matches(p)) {
    std::memcpy(out, p, 10);
    return 10;
  }
  if (!isDate(p, n)) return 0;
  // A date with a time after it (an embedded table holds whatever was stored).
  if (n > 10 && !((p[10] == ' ' || p[10] == 'T' || p[10] == '-') && n > 11 && isDigit(p[11]))) return 0;
  std::memcpy(out, p, 10);
  return 10;
}

std::size_t systemTime(const char* p, std::size_t n, char* out) {
  if (n == 8 && kEngineTime.matches(p)) {
    std::memcpy(out, p, 8);
    out[2] = out[5] = '.';
    return 8;
  }
  std::size_t pos = 0;
  char fraction[6];
  if (!readClock(p, n, pos, out)) return 0;
  readFraction(p, n, pos, fraction);
  return zoneOrEnd(p, n, pos) ? 8 : 0;
}

std::size_t systemTimestamp(const char* p, std::size_t n, char* out) {
  // The engines' own form, as both store it: its fields in place.
  if (n == 26 && kEngineTimestamp.matches(p)) {
    std::memcpy(out, p, 26);
    out[10] = '-';
    out[13] = out[16] = '.';
    return 26;
  }
  if (!isDate(p, n)) return 0;
  std::memcpy(out, p, 10);
  out[10] = '-';
  out[19] = '.';
  std::size_t pos = 10;
  if (n == 10) {
    std::memcpy(out + 11, "00.00.00", 8);
    std::memset(out + 20, '0', 6);
    return 26;
  }
  if (p[pos] != ' ' && p[pos] != 'T' && p[pos] != '-') return 0;
  ++pos;
  if (!readClock(p, n, pos, out + 11)) return 0;
  readFraction(p, n, pos, out + 20);
  return zoneOrEnd(p, n, pos) ? 26 : 0;
}

void setSystemDateTime(Value& v, ValueKind k, const char* p, std::size_t n) {
  char buf[26];
  std::size_t len = k == ValueKind::Date ? systemDate(p, n, buf)
                    : k == ValueKind::Time ? systemTime(p, n, buf)
                                           : systemTimestamp(p, n, buf);
  if (len) v.setText(k, buf, len);
  else v.setText(k, p, n);
}

std::size_t engineLiteral(std::string_view s, char* out) {
  const char* p = s.data();
  if (s.size() == 26) {
    static const std::size_t digitRuns[][2] = {{0, 4}, {5, 2}, {8, 2}, {11, 2}, {14, 2}, {17, 2}, {20, 6}};
    for (const auto& r : digitRuns)
      if (!digitsAt(p, r[0], r[1])) return 0;
    if (p[4] != '-' || p[7] != '-' || p[10] != '-' || p[13] != '.' || p[16] != '.' || p[19] != '.') return 0;
    std::memcpy(out, p, 26);
    out[10] = ' ';
    out[13] = out[16] = ':';
    return 26;
  }
  if (s.size() == 8) {
    if (!digitsAt(p, 0, 2) || p[2] != '.' || !digitsAt(p, 3, 2) || p[5] != '.' || !digitsAt(p, 6, 2)) return 0;
    int h = (p[0] - '0') * 10 + (p[1] - '0'), m = (p[3] - '0') * 10 + (p[4] - '0'), sec = (p[6] - '0') * 10 + (p[7] - '0');
    if (h > 24 || m > 59 || sec > 59 || (h == 24 && (m || sec))) return 0;
    std::memcpy(out, p, 8);
    out[2] = out[5] = ':';
    return 8;
  }
  return 0;
}

}  // namespace kolt
