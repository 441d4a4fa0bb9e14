#include "win32/ProcessHeap.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

void AfxPrepareProcessHeap(std::size_t nReserve) {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  static bool s_prepared = false;
  if (s_prepared) return;
  s_prepared = true;
  constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
  // Blocks up to the largest size the library would map on its own come
  // from the heap, which grows by the reserve and is not trimmed below it.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TOP_PAD, int(nReserve));
  mallopt(M_TRIM_THRESHOLD, int(nReserve));
  // A block larger than the heap's free top makes it grow now, by the
  // reserve; the new part is then advised for large pages.
  auto* pOldEnd = static_cast<char*>(sbrk(0));
  // (volatile: a block freed unused may otherwise never be asked for)
  void* volatile pGrow = std::malloc(mallinfo2().keepcost + 4096);
  auto* pNewEnd = static_cast<char*>(sbrk(0));
  const std::uintptr_t from = (std::uintptr_t(pOldEnd) + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t to = std::uintptr_t(pNewEnd) & ~(kLargePage - 1);
  if (pOldEnd != reinterpret_cast<char*>(-1) && to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  std::free(pGrow);
#else
  (void)nReserve;
#endif
}
