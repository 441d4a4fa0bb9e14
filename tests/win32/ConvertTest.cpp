// UTF-8 <-> wide conversion, the thread's last error and the clocks.
#include <gtest/gtest.h>

#include <thread>

#include "win32/Win32.h"

// Rows and files written with the writer's code page say UTF-8, which is
// what every reader of them converts from.
TEST(ConvertTest, TheAnsiCodePageIsUtf8) {
  EXPECT_EQ(GetACP(), UINT(CP_UTF8));
  wchar_t wide[4];
  EXPECT_EQ(MultiByteToWideChar(GetACP(), 0, "中", -1, wide, 4), 2);
}

TEST(ConvertTest, Utf8RoundTrip) {
  const char* text = "Aé中😀";
  wchar_t wide[16];
  int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, 16);
  ASSERT_EQ(n, 5);  // four characters and the terminator
  EXPECT_EQ(wide[0], L'A');
  EXPECT_EQ(wide[1], wchar_t(0xE9));
  EXPECT_EQ(wide[2], wchar_t(0x4E2D));
  EXPECT_EQ(wide[3], wchar_t(0x1F600));
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0), 5);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, 3, nullptr, 0), 2);  // no terminator counted

  char back[32];
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, back, sizeof back, nullptr, nullptr), 11);
  EXPECT_STREQ(back, text);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, 2, nullptr, 0, nullptr, nullptr), 3);
}

TEST(ConvertTest, InvalidInputAndSmallBuffers) {
  struct Case {
    const char* bytes;
    int expectedLength;  // without MB_ERR_INVALID_CHARS, each bad byte becomes U+FFFD
  } cases[] = {
      {"\xC3\x28", 2},          // lead byte without its trail
      {"\xC0\xAF", 2},          // overlong
      {"\xED\xA0\x80", 3},      // surrogate
      {"\xF4\x90\x80\x80", 4},  // past U+10FFFF
      {"\xE4\xB8", 2},          // cut short
  };
  for (const auto& c : cases) {
    wchar_t wide[8];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.bytes, -1, wide, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
    int n = MultiByteToWideChar(CP_UTF8, 0, c.bytes, int(strlen(c.bytes)), wide, 8);
    EXPECT_EQ(n, c.expectedLength);
    EXPECT_EQ(wide[0], wchar_t(0xFFFD));
  }
  const wchar_t lone[] = {wchar_t(0xD800), 0};
  char out[8];
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, -1, out, 8, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, lone, -1, out, 8, nullptr, nullptr), 4);
  EXPECT_STREQ(out, "\xEF\xBF\xBD");

  wchar_t two[2];
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, two, 2), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"中", -1, out, 3, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "a", -1, two, 2), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(ConvertTest, LastErrorBelongsToTheThread) {
  SetLastError(5);
  DWORD seen = 1;
  std::thread([&] {
    seen = GetLastError();
    SetLastError(87);
  }).join();
  EXPECT_EQ(seen, 0u);
  EXPECT_EQ(GetLastError(), 5u);
}

TEST(ConvertTest, ClocksAgree) {
  SYSTEMTIME local, utc;
  GetLocalTime(&local);
  GetSystemTime(&utc);
  EXPECT_GE(utc.wYear, 2024);
  EXPECT_LE(utc.wMonth, 12);
  EXPECT_LE(local.wDayOfWeek, 6);
  DWORD a = GetTickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GE(GetTickCount() - a, 15u);
}

TEST(ConvertTest, MulDivRoundsHalfAwayFromZero) {
  struct Row { int a, b, c, expected; };
  const Row rows[] = {
      {10, 96, 72, 13},          // 13.33
      {9, 96, 72, 12},
      {5, 1, 2, 3},              // 2.5 rounds up
      {-5, 1, 2, -3},            // and away from zero when negative
      {5, -1, -2, 3},
      {7, 3, 0, -1},             // no denominator
      {0x40000000, 4, 1, -1},    // does not fit
      {-0x40000000, 2, 1, int(0x80000000u)},
      {2000000000, 2000000000, 2000000000, 2000000000},  // the product exceeds 32 bits, the result does not
  };
  for (const Row& r : rows) EXPECT_EQ(MulDiv(r.a, r.b, r.c), r.expected) << r.a << "*" << r.b << "/" << r.c;
}
