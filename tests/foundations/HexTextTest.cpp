// Hexadecimal text of binary values, good and bad.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundations/HexText.h"

namespace {

// Checks the conversions between bytes and hexadecimal text against fixed cases, then against each
// other over all 256 byte values. Buffers that the tests read go into Malloced, whose deleter
// calls free, so a fatal assertion that leaves a test early still releases them.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Malloced = std::unique_ptr<T, FreeDeleter>;

TEST(HexText, BytesToHex) {
  const BYTE bytes[] = {0x00, 0xAB, 0x7F};
  Malloced<char> hex(BytesToHex(3, bytes));
  ASSERT_TRUE(hex);
  EXPECT_STREQ(hex.get(), "00AB7F");
  // Zero bytes still give an allocated, terminated string; null is left to mean refusal, as for
  // the negative count below.
  Malloced<char> empty(BytesToHex(0, nullptr));
  ASSERT_TRUE(empty);
  EXPECT_STREQ(empty.get(), "");
  EXPECT_EQ(BytesToHex(-1, bytes), nullptr);
}

TEST(HexText, HexToBytesGoodAndBad) {
  struct {
    const char* pszText;
    bool bGood;
    std::vector<BYTE> bytes;
  } const cases[] = {
      {"00AB7F", true, {0x00, 0xAB, 0x7F}},
      {"00ab7f", true, {0x00, 0xAB, 0x7F}},
      {"fF", true, {0xFF}},
      {"", true, {}},
      {"ABC", false, {}},   // odd length
      {"0G", false, {}},    // not a digit
      {"0:", false, {}},    // between the digits and the letters
      {"@1", false, {}},
      {" 1", false, {}},
      {"1 ", false, {}},
      {"-1", false, {}},
      {"\xC3\xA4", false, {}},
  };
  for (const auto& c : cases) {
    const int nLength = int(std::strlen(c.pszText));
    EXPECT_EQ(IsHexText(nLength, c.pszText), c.bGood ? TRUE : FALSE) << c.pszText;
    Malloced<BYTE> bytes(HexToBytes(nLength, c.pszText));
    // The empty text must give a non-null pointer although it holds no bytes, since null marks bad
    // text.
    ASSERT_EQ(bytes != nullptr, c.bGood) << c.pszText;
    if (bytes) {
      EXPECT_EQ(std::vector<BYTE>(bytes.get(), bytes.get() + nLength / 2), c.bytes) << c.pszText;
    }
  }
  // -2 is even, so a check for odd length alone would let it through.
  EXPECT_EQ(HexToBytes(-2, "00"), nullptr);
}

TEST(HexText, EveryByteRoundTrips) {
  std::vector<BYTE> all(256);
  for (int i = 0; i < 256; ++i) all[size_t(i)] = BYTE(i);
  Malloced<char> hex(BytesToHex(256, all.data()));
  ASSERT_TRUE(hex);
  ASSERT_EQ(std::strlen(hex.get()), 512u);
  Malloced<BYTE> back(HexToBytes(512, hex.get()));
  ASSERT_TRUE(back);
  EXPECT_EQ(std::vector<BYTE>(back.get(), back.get() + 256), all);
  // Reading stops at the length given, not at the terminator.
  Malloced<BYTE> part(HexToBytes(4, hex.get()));
  ASSERT_TRUE(part);
  // The four digits read are 0001, which give the bytes 00 and 01.
  EXPECT_EQ(part.get()[1], 0x01);
}

}  // namespace
