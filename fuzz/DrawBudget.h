// DrawBudget: the budget a form's opening and painting keeps in the fuzz
// targets that draw forms, and a reader of outside bytes keeps in those
// that read them (one step an input), standing for a second a step and
// 100 MB in the program as it ships. Under the sanitizers Qt's own work runs about three
// times as slow as there: a step (the opening with its first paint, or one
// paint) of more than three seconds of CPU time is a finding. Memory is
// counted in the bytes asked of the allocator: the most an input held at
// once above what the process held as it began, whatever sizes it asked
// them in, may not pass 100 MB (one allocation of more is stopped before
// by -malloc_limit_mb).
#pragma once

#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace draw_budget {

constexpr double kStepSeconds = 3;
constexpr long long kInputBytes = 100LL << 20;

inline std::atomic<long long> g_live{0}, g_peak{0};

inline void OnMalloc(const volatile void*, size_t n) {
  const long long live =
      g_live.fetch_add(static_cast<long long>(n), std::memory_order_relaxed) + static_cast<long long>(n);
  long long peak = g_peak.load(std::memory_order_relaxed);
  while (live > peak && !g_peak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
}
inline void OnFree(const volatile void* p) {
  // The hook runs before the block is let go: its size is still known.
  const void* block = const_cast<const void*>(p);
  if (block && __sanitizer_get_ownership(block))
    g_live.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(block)), std::memory_order_relaxed);
}

inline double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

class CBudget {
 public:
  explicit CBudget(const char* target) : m_target(target) {
    __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
  }
  // An input begins: its memory is counted from what the process holds.
  void BeginInput() {
    m_base = g_live.load(std::memory_order_relaxed);
    g_peak.store(m_base, std::memory_order_relaxed);
    m_from = CpuSeconds();
  }
  // A step ended: its CPU time and the input's memory so far, checked.
  void Step(const char* what) {
    const double now = CpuSeconds();
    if (now - m_from > kStepSeconds) {
      std::fprintf(stderr, "%s: %s took %.1f s of CPU time\n", m_target, what, now - m_from);
      std::abort();
    }
    const long long grown = g_peak.load(std::memory_order_relaxed) - m_base;
    if (grown > kInputBytes) {
      std::fprintf(stderr, "%s: by %s the input held %lld MB more than the process before it\n", m_target, what,
                   grown >> 20);
      std::abort();
    }
    m_from = now;
  }

 private:
  const char* m_target;
  long long m_base = 0;
  double m_from = 0;
};

// One input of a target that reads it in one step: its budget begun as it
// is made and checked as it ends, whichever way the reader returned.
class CInputStep {
 public:
  CInputStep(CBudget& budget, const char* what) : m_budget(budget), m_what(what) { m_budget.BeginInput(); }
  ~CInputStep() { m_budget.Step(m_what); }
  CInputStep(const CInputStep&) = delete;
  CInputStep& operator=(const CInputStep&) = delete;

 private:
  CBudget& m_budget;
  const char* m_what;
};

}  // namespace draw_budget
