// One QApplication on the offscreen platform for the whole run; both form
// libraries are initialised as the designer does (design mode). Every
// allocation through operator new is counted, so that a test can see
// whether memory stays flat.
#include <QApplication>

#include <atomic>
#include <cstdlib>
#include <new>

#include "DesignTestSupport.h"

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
void operator delete(void* p) noexcept {
  if (!p) return;
  --g_live;
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {
class DesignEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_formedit";
    static char* argv[] = {name, nullptr};
    m_app = new QApplication(argc, argv);
    PlxInitModule(TRUE);
    WqnInitModule();
  }
  void TearDown() override { delete m_app; }

private:
  QApplication* m_app = nullptr;
};
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new DesignEnvironment);
}  // namespace
