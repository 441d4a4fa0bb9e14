// BSTR blocks are reused from a per-thread cache of three sizes: strings at
// the edges of each size must keep their length, bytes and terminating NUL
// however blocks come and go, also when they are freed on another thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "com/com.h"

namespace {

std::string Pattern(UINT length, int seed) {
  std::string s(length, '\0');
  for (UINT i = 0; i < length; ++i) s[i] = char('a' + (seed + int(i)) % 26);
  return s;
}

void ExpectHolds(BSTR b, const std::string& s) {
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(SysStringLen(b), s.size());
  EXPECT_EQ(std::string(b, s.size()), s);
  EXPECT_EQ(b[s.size()], '\0');
}

TEST(Bstr, BlocksReusedAcrossSizesKeepTheirText) {
  const UINT lengths[] = {0, 1, 26, 27, 28, 58, 59, 60, 122, 123, 124, 500};
  std::vector<std::pair<BSTR, std::string>> live;
  for (int round = 0; round < 4; ++round) {
    for (UINT n : lengths)
      for (int k = 0; k < 20; ++k) {
        std::string s = Pattern(n, round * 7 + k);
        live.emplace_back(SysAllocStringLen(s.data(), n), s);
      }
    // Free every other one, so the next round takes blocks of mixed history.
    std::vector<std::pair<BSTR, std::string>> kept;
    for (size_t i = 0; i < live.size(); ++i) {
      ExpectHolds(live[i].first, live[i].second);
      if (i % 2) SysFreeString(live[i].first);
      else kept.push_back(live[i]);
    }
    live.swap(kept);
  }
  for (auto& [b, s] : live) {
    ExpectHolds(b, s);
    SysFreeString(b);
  }
  // Growing and shrinking in place of a string moves it between sizes.
  BSTR b = SysAllocString("short");
  for (UINT n : lengths) {
    std::string s = Pattern(n, int(n));
    ASSERT_TRUE(SysReAllocStringLen(&b, s.data(), n));
    ExpectHolds(b, s);
  }
  SysFreeString(b);
}

TEST(Bstr, FreedOnAnotherThreadAndAfterThreadsEnd) {
  std::vector<BSTR> made;
  std::thread maker([&made] {
    for (int i = 0; i < 100; ++i) made.push_back(SysAllocString(Pattern(UINT(i), i).c_str()));
    // Some freed here, so this thread's cache holds blocks when it ends.
    for (int i = 0; i < 50; ++i) SysFreeString(made[size_t(i)]);
  });
  maker.join();
  for (int i = 50; i < 100; ++i) {
    ExpectHolds(made[size_t(i)], Pattern(UINT(i), i));
    SysFreeString(made[size_t(i)]);
  }
}

}  // namespace
