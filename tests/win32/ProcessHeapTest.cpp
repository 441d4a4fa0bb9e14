// The heap set up at start-up: a block the library would map on its own
// comes from the heap, and the heap's reserve is advised for large pages
// (a block freed unused, or a range worked out wrong, leaves it as it was).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "win32/ProcessHeap.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnHeap = false;  // the sanitizer's allocator has no such heap
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnHeap = false;
#else
constexpr bool kOwnHeap = true;
#endif
#else
constexpr bool kOwnHeap = true;
#endif

TEST(ProcessHeapTest, LargeBlocksComeFromAReserveAdvisedForLargePages) {
  if (!kOwnHeap) GTEST_SKIP() << "the address sanitizer allocates apart from the C library's heap";
  AfxPrepareProcessHeap();
  void* pBlock = std::malloc(std::size_t(1) << 20);
  ASSERT_NE(pBlock, nullptr);
  const auto at = std::uintptr_t(pBlock);
  bool bInHeap = false, bAdvised = false;
  // Each mapping: its range line, then its fields up to VmFlags.
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool bHeap = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-') {
      bHeap = line.find("[heap]") != std::string::npos;
      if (bHeap && at >= from && at < to) bInHeap = true;
    } else if (bHeap && line.rfind("VmFlags:", 0) == 0 && (line + " ").find(" hg ") != std::string::npos) {
      bAdvised = true;
    }
  }
  std::free(pBlock);
  EXPECT_TRUE(bInHeap) << "a 1 MB block was mapped on its own";
  struct stat st {};
  if (stat("/sys/kernel/mm/transparent_hugepage", &st) == 0) {
    EXPECT_TRUE(bAdvised) << "no part of the heap is advised for large pages";
  }
}

}  // namespace
