// The design tests' one QApplication and form libraries in design mode.
// Every allocation through operator new is counted, so that a test can see
// whether memory stays flat.
#include <atomic>
#include <cstdlib>
#include <new>

#include "DesignTestSupport.h"
#include "tests/velmora/DesignEnvironment.h"

namespace {
std::atomic<long long> g_live{0};
}  // namespace

long long LiveAllocationCount() { return g_live.load(); }

void* operator new(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  ++g_live;
  return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
// The standard library's temporary buffers (a stable sort or partition) come
// from the nothrow form and go back through the plain delete below.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  void* p = std::malloc(n ? n : 1);
  if (p) ++g_live;
  return p;
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept { return operator new(n, tag); }
void operator delete(void* p) noexcept {
  if (!p) return;
  --g_live;
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }

namespace {
char g_name[] = "test_formedit";
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new CFormDesignEnvironment(g_name));
}  // namespace
