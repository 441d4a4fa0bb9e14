// UTF-8 encoding, strict decoding and validation, and the agreement of the
// lead-byte length with what the decoder accepts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "win32/Utf8.h"

namespace {

struct DecodeCase {
  const char* bytes;  // what is decoded
  int size;           // bytes available
  bool ok;
  char32_t cp;
  int len;
};

const DecodeCase kDecodeCases[] = {
    {"A", 1, true, 'A', 1},
    {"\x7F", 1, true, 0x7F, 1},
    {"\xC2\x80", 2, true, 0x80, 2},
    {"\xDF\xBF", 2, true, 0x7FF, 2},
    {"\xE0\xA0\x80", 3, true, 0x800, 3},
    {"\xE2\x82\xAC", 3, true, 0x20AC, 3},
    {"\xED\x9F\xBF", 3, true, 0xD7FF, 3},
    {"\xEE\x80\x80", 3, true, 0xE000, 3},
    {"\xEF\xBF\xBF", 3, true, 0xFFFF, 3},
    {"\xF0\x90\x80\x80", 4, true, 0x10000, 4},
    {"\xF0\x9F\x98\x80", 4, true, 0x1F600, 4},
    {"\xF4\x8F\xBF\xBF", 4, true, 0x10FFFF, 4},
    {"\xE2\x82\xAC" "A", 4, true, 0x20AC, 3},  // stops at the sequence's end
    {"\xC0\x80", 2, false, 0, 0},          // overlong NUL
    {"\xC1\xBF", 2, false, 0, 0},          // overlong
    {"\xE0\x9F\xBF", 3, false, 0, 0},      // overlong three-byte
    {"\xF0\x8F\xBF\xBF", 4, false, 0, 0},  // overlong four-byte
    {"\xED\xA0\x80", 3, false, 0, 0},      // high surrogate
    {"\xED\xBF\xBF", 3, false, 0, 0},      // low surrogate
    {"\xF4\x90\x80\x80", 4, false, 0, 0},  // above U+10FFFF
    {"\xF5\x80\x80\x80", 4, false, 0, 0},
    {"\xF8\x88\x80\x80\x80", 5, false, 0, 0},
    {"\xFF", 1, false, 0, 0},
    {"\x80", 1, false, 0, 0},              // stray continuation byte
    {"\xC2" "A", 2, false, 0, 0},          // continuation missing
    {"\xE2\x82" "A", 3, false, 0, 0},
    {"\xC2", 1, false, 0, 0},              // truncated at the end of the text
    {"\xE2\x82\xAC", 2, false, 0, 0},
    {"\xF0\x9F\x98\x80", 3, false, 0, 0},
};

TEST(Utf8, DecodesStrictly) {
  for (const DecodeCase& c : kDecodeCases) {
    const char* p = c.bytes;
    char32_t cp = 0xABCD;
    EXPECT_EQ(Utf8Decode(p, c.bytes + c.size, cp), c.ok) << testing::PrintToString(std::string(c.bytes, size_t(c.size)));
    if (c.ok) {
      EXPECT_EQ(cp, c.cp) << c.bytes;
      EXPECT_EQ(p - c.bytes, c.len) << c.bytes;
      EXPECT_EQ(Utf8LeadLength(static_cast<unsigned char>(c.bytes[0])), c.len) << c.bytes;
    } else {
      EXPECT_EQ(p, c.bytes) << "a refused sequence leaves the position";
      EXPECT_EQ(cp, char32_t(0xABCD));
    }
  }
}

TEST(Utf8, EveryScalarValueRoundTrips) {
  for (char32_t cp = 0; cp < 0x110000; ++cp) {
    if (cp == 0xD800) cp = 0xE000;
    std::string s;
    Utf8Append(s, cp);
    char buf[4];
    const int n = Utf8Encode(cp, buf);
    ASSERT_EQ(s, std::string(buf, size_t(n))) << uint32_t(cp);
    ASSERT_EQ(n, cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4) << uint32_t(cp);
    ASSERT_EQ(Utf8LeadLength(static_cast<unsigned char>(s[0])), n) << uint32_t(cp);
    const char* p = s.data();
    char32_t back = 0;
    ASSERT_TRUE(Utf8Decode(p, s.data() + s.size(), back)) << uint32_t(cp);
    ASSERT_EQ(back, cp) << uint32_t(cp);
    ASSERT_EQ(p, s.data() + s.size());
  }
}

TEST(Utf8, LeadLengthAlwaysAdvances) {
  for (int c = 0; c < 256; ++c) {
    const int n = Utf8LeadLength(static_cast<unsigned char>(c));
    const int expected = c < 0x80 ? 1 : c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF8 ? 4 : 1;
    EXPECT_EQ(n, expected) << c;
  }
}

TEST(Utf8, ValidatesWholeTexts) {
  struct Case {
    std::string text;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain ASCII text longer than eight bytes", true},
      {"Gr\xC3\xBC\xC3\x9F" "e, \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80", true},
      {std::string("nul\0inside", 10), true},
      {"\xC3", false},
      {"abcdefgh\xC3", false},                       // truncated after a fast run
      {"abcdefghijklmnop\xED\xA0\x80xyz", false},    // surrogate after two fast runs
      {"abc\xC0\xAFxyz", false},
      {"abcdefg\x80" "abcdefgh", false},             // stray byte inside an eight-byte word
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8Valid(c.text), c.valid) << testing::PrintToString(c.text);

  // A bad byte is found wherever it sits relative to the eight-byte steps.
  for (size_t at = 0; at < 24; ++at) {
    std::string s(24, 'a');
    s[at] = '\xFE';
    EXPECT_FALSE(Utf8Valid(s)) << at;
    s.replace(at, 1, "\xC3\xA9");
    EXPECT_TRUE(Utf8Valid(s)) << at;
  }
}

}  // namespace
