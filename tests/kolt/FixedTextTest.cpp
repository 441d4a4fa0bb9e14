// DECIMAL values held as doubles: the quick fixed-point text must be exactly
// what the general conversion prints, including the values near halfway and
// those too large for the quick path.
#include "kolt/FixedText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace {

std::string Reference(double v, int scale) {
  char buf[kolt::kFixedTextRoom];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, scale);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
}

std::string Ours(double v, int scale) {
  char buf[kolt::kFixedTextRoom];
  return std::string(buf, kolt::fixedText(v, scale, buf));
}

TEST(FixedText, Cases) {
  struct Case {
    double v;
    int scale;
    const char* text;
  } cases[] = {
      {12345.25, 2, "12345.25"}, {0.0, 2, "0.00"},        {-0.0, 2, "-0.00"},       {-0.001, 2, "-0.00"},
      {0.05, 2, "0.05"},         {7.0, 0, "7"},           {-7.5, 0, "-8"},          {0.125, 2, "0.12"},
      {0.375, 2, "0.38"},        {2.675, 2, "2.67"},      {1e20, 2, "100000000000000000000.00"},
      {-123.456, 5, "-123.45600"}, {999.995, 2, "1000.00"}, {1e-7, 3, "0.000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Ours(c.v, c.scale), c.text) << c.v << " scale " << c.scale;
    EXPECT_EQ(Ours(c.v, c.scale), Reference(c.v, c.scale)) << c.v << " scale " << c.scale;
  }
  for (double odd : {std::nan(""), double(INFINITY), -double(INFINITY)})
    EXPECT_EQ(Ours(odd, 2), Reference(odd, 2));
}

// Cents, halves and arbitrary doubles at every magnitude and scale: the
// text, and whether it gives the value back.
TEST(FixedText, MatchesGeneralConversion) {
  std::mt19937_64 rng(20261212);
  std::uniform_int_distribution<int> scaleOf(0, 18), exponent(-12, 20);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  for (int i = 0; i < 200000; ++i) {
    int scale = scaleOf(rng);
    double v;
    switch (i % 3) {
      case 0: v = double(std::int64_t(rng() % 2000000000) - 1000000000) / 100.0; break;  // cents
      case 1: v = (double(std::int64_t(rng() % 2000000) - 1000000) + 0.5) / std::pow(10.0, scale % 6); break;
      default: v = mantissa(rng) * std::pow(10.0, exponent(rng)); break;
    }
    ASSERT_EQ(Ours(v, scale), Reference(v, scale)) << std::hexfloat << v << " scale " << scale;
    // Whether the text reads back as v, as reading it back tells.
    char buf[kolt::kFixedTextRoom];
    bool exact = false;
    const std::size_t n = kolt::fixedText(v, scale, buf, exact);
    double back = 0;
    std::from_chars(buf, buf + n, back);
    ASSERT_EQ(exact, back == v) << std::hexfloat << v << " scale " << scale;
  }
}

}  // namespace
