// BSTR allocation: a 32-bit byte length, then the UTF-8 bytes, then a NUL.
// The BSTR points at the bytes, so it reads as a C string; SysStringLen
// gives the stored length, which may include embedded NULs.
//
// Short strings come and go once per cell in every fetch loop, so each
// thread keeps a few freed blocks of three sizes for the next allocation.
// A string short enough for a size class is always given a block of the
// whole class, so any freed one fits the class its length names. Under the
// sanitizers the cache is left out, so that leaks and use after free stay
// visible.
#include <cstdlib>
#include <cstring>

#include "afx/String.h"
#include "com/OleAuto.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORLUND_BSTR_CACHE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define ORLUND_BSTR_CACHE 0
#endif
#endif
#ifndef ORLUND_BSTR_CACHE
#define ORLUND_BSTR_CACHE 1
#endif

namespace {

DWORD* Header(BSTR bstr) { return reinterpret_cast<DWORD*>(bstr) - 1; }

#if ORLUND_BSTR_CACHE

// Block sizes (length word, bytes and NUL) and how many of each a thread keeps.
constexpr size_t kClassBytes[] = {32, 64, 128};
constexpr int kClasses = 3;
constexpr unsigned kKept = 32;

// -1 for a string too long for the cache.
inline int SizeClass(UINT cch) {
  size_t need = sizeof(DWORD) + size_t(cch) + 1;
  return need <= kClassBytes[0] ? 0 : need <= kClassBytes[1] ? 1 : need <= kClassBytes[2] ? 2 : -1;
}

// Plain data, so that reaching it costs no initialisation check; the blocks
// go back to the heap when the thread ends (see Drain).
struct Cache {
  void* blocks[kClasses][kKept];
  unsigned count[kClasses];
  bool drainRegistered;
  bool closed;  // the thread is ending: free at once
};
thread_local Cache t_cache;

struct Drain {
  ~Drain() {
    for (int c = 0; c < kClasses; ++c)
      while (t_cache.count[c]) std::free(t_cache.blocks[c][--t_cache.count[c]]);
    t_cache.closed = true;
  }
};

void RegisterDrain() {
  thread_local Drain drain;
  (void)drain;
  t_cache.drainRegistered = true;
}

inline void* AllocBlock(UINT cch) {
  int c = SizeClass(cch);
  if (c < 0) return std::malloc(sizeof(DWORD) + size_t(cch) + 1);
  Cache& cache = t_cache;
  if (cache.count[c]) return cache.blocks[c][--cache.count[c]];
  return std::malloc(kClassBytes[c]);
}

inline void FreeBlock(DWORD* block) {
  int c = SizeClass(*block);
  Cache& cache = t_cache;
  if (c >= 0 && cache.count[c] < kKept && !cache.closed) {
    if (!cache.drainRegistered) RegisterDrain();
    cache.blocks[c][cache.count[c]++] = block;
    return;
  }
  std::free(block);
}

#else

inline void* AllocBlock(UINT cch) { return std::malloc(sizeof(DWORD) + size_t(cch) + 1); }
inline void FreeBlock(DWORD* block) { std::free(block); }

#endif

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* pch, UINT cch) {
  if (cch > 0x7FFFFFF0u) return nullptr;
  void* block = AllocBlock(cch);
  if (!block) return nullptr;
  DWORD* len = static_cast<DWORD*>(block);
  *len = cch;
  BSTR bstr = reinterpret_cast<BSTR>(len + 1);
  if (pch && cch)
    std::memcpy(bstr, pch, cch);
  else if (cch)
    std::memset(bstr, 0, cch);
  bstr[cch] = '\0';
  return bstr;
}

BSTR SysAllocString(const OLECHAR* psz) {
  if (!psz) return nullptr;
  return SysAllocStringLen(psz, UINT(std::strlen(psz)));
}

BSTR SysAllocStringByteLen(LPCSTR psz, UINT len) { return SysAllocStringLen(psz, len); }

INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* pch, UINT cch) {
  if (!pbstr) return FALSE;
  BSTR fresh = SysAllocStringLen(pch, cch);
  if (!fresh) return FALSE;
  SysFreeString(*pbstr);
  *pbstr = fresh;
  return TRUE;
}

INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
  return SysReAllocStringLen(pbstr, psz, psz ? UINT(std::strlen(psz)) : 0);
}

void SysFreeString(BSTR bstr) {
  if (bstr) FreeBlock(Header(bstr));
}

UINT SysStringByteLen(BSTR bstr) { return SysStringLen(bstr); }

OLECHAR* CString::AllocSysString() const { return SysAllocStringLen(m_s.data(), UINT(m_s.size())); }
