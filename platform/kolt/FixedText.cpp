// Fixed-point text of DECIMAL values held as doubles, on every fetch of
// such a column: the general conversion is slow, and most values take the
// quick path, which gives the very same text.
#include "kolt/FixedText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kolt {

namespace {

// fixedText without the general conversion. Below 2^40 the product
// v * 10^scale is off the exact one by at most 2^-13, so when it lies within
// 0.49 of an integer the exact one lies within 0.5 of it too, and that
// integer is the decimal to print. 0 when the general conversion must decide.
//
// The text is nearest * 10^-scale exactly; the double nearest to it, which
// reading it back gives, is the correctly rounded quotient of the two exact
// doubles nearest and 10^scale, so exact tells whether that is v.
std::size_t quickFixed(double v, int scale, char* buf, bool& exact) {
  static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (scale < 0 || scale > 15) return 0;
  double scaled = v * kPow10[scale];
  if (!(std::fabs(scaled) < 1099511627776.0)) return 0;  // 2^40; also NaN and infinities
  double nearest = std::nearbyint(scaled);
  if (!(std::fabs(scaled - nearest) < 0.49)) return 0;
  exact = nearest / kPow10[scale] == v;
  std::uint64_t n = std::uint64_t(std::fabs(nearest));
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  std::size_t count = std::size_t(end - digits);
  char* p = buf;
  if (std::signbit(v)) *p++ = '-';  // as printf: "-0.00" for a small negative
  std::size_t whole = count > std::size_t(scale) ? count - std::size_t(scale) : 0;
  if (whole) {
    std::memcpy(p, digits, whole);
    p += whole;
  } else {
    *p++ = '0';
  }
  if (scale > 0) {
    *p++ = '.';
    for (std::size_t z = count; z < std::size_t(scale); ++z) *p++ = '0';
    std::memcpy(p, digits + whole, count - whole);
    p += count - whole;
  }
  return std::size_t(p - buf);
}

}  // namespace

std::size_t fixedText(double v, int scale, char* buf, bool& exact) {
  if (std::size_t n = quickFixed(v, scale, buf, exact)) return n;
  auto r = std::to_chars(buf, buf + kFixedTextRoom, v, std::chars_format::fixed, scale);
  if (r.ec != std::errc()) return 0;
  double back = 0;
  std::from_chars(buf, r.ptr, back);
  exact = back == v;
  return std::size_t(r.ptr - buf);
}

std::size_t fixedText(double v, int scale, char* buf) {
  bool exact = false;
  if (std::size_t n = quickFixed(v, scale, buf, exact)) return n;
  auto r = std::to_chars(buf, buf + kFixedTextRoom, v, std::chars_format::fixed, scale);
  return r.ec == std::errc() ? std::size_t(r.ptr - buf) : 0;
}

}  // namespace kolt
