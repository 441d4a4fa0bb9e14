// SAFEARRAY: a descriptor with its bounds, the element type kept in a small
// header before it, and the elements in one block, left-most index varying
// fastest. BSTR, VARIANT and interface elements are owned by the array.
// The elements are made in the descriptor's own allocation (a row's array
// is made and freed once per fetch); a resize moves them out to a block of
// their own. Each thread keeps a few freed allocations of one small size
// for the next array, as Bstr.cpp keeps strings; under the sanitizers it
// keeps none, so that leaks and use after free stay visible.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "com/Unknown.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORLUND_ARRAY_CACHE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define ORLUND_ARRAY_CACHE 0
#endif
#endif
#ifndef ORLUND_ARRAY_CACHE
#define ORLUND_ARRAY_CACHE 1
#endif

namespace {

// Lives just before the descriptor.
struct ArrayHeader {
  VARTYPE vt;
  WORD inlineData;  // nonzero: pvData lies in the descriptor's allocation
  WORD cached;      // nonzero: the allocation is kCachedBytes long, and may be kept
  WORD reserved;
};

// Allocations this long or shorter (a row of some thirty VARIANTs) are
// made kCachedBytes long, so that any kept one fits.
constexpr size_t kCachedBytes = 512;

#if ORLUND_ARRAY_CACHE

constexpr unsigned kKept = 4;

// Plain data, so that reaching it costs no initialisation check; the blocks
// go back to the heap when the thread ends (see Drain).
struct Cache {
  void* blocks[kKept];
  unsigned count;
  bool drainRegistered;
  bool closed;  // the thread is ending: free at once
};
thread_local Cache t_cache;

struct Drain {
  ~Drain() {
    while (t_cache.count) std::free(t_cache.blocks[--t_cache.count]);
    t_cache.closed = true;
  }
};

void RegisterDrain() {
  thread_local Drain drain;
  (void)drain;
  t_cache.drainRegistered = true;
}

inline void* AllocCached() {
  Cache& cache = t_cache;
  if (cache.count) return cache.blocks[--cache.count];
  return std::malloc(kCachedBytes);
}

inline void FreeCached(void* block) {
  Cache& cache = t_cache;
  if (cache.count < kKept && !cache.closed) {
    if (!cache.drainRegistered) RegisterDrain();
    cache.blocks[cache.count++] = block;
    return;
  }
  std::free(block);
}

#else

inline void* AllocCached() { return std::malloc(kCachedBytes); }
inline void FreeCached(void* block) { std::free(block); }

#endif

// Where the elements start in a descriptor's allocation: aligned for any element.
constexpr size_t kDataAlign = 16;
inline size_t DataOffset(size_t descBytes) { return (descBytes + kDataAlign - 1) & ~(kDataAlign - 1); }

inline void FreeData(SAFEARRAY* psa, const ArrayHeader* header) {
  if (!header->inlineData) std::free(psa->pvData);
}

ArrayHeader* HeaderOf(SAFEARRAY* psa) { return reinterpret_cast<ArrayHeader*>(psa) - 1; }

ULONG ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_I1: case VT_UI1: return 1;
    case VT_I2: case VT_UI2: case VT_BOOL: return 2;
    case VT_I4: case VT_UI4: case VT_R4: case VT_ERROR: case VT_INT: case VT_UINT: return 4;
    case VT_I8: case VT_UI8: case VT_R8: case VT_CY: case VT_DATE: return 8;
    case VT_BSTR: return sizeof(BSTR);
    case VT_DISPATCH: case VT_UNKNOWN: return sizeof(void*);
    case VT_VARIANT: return sizeof(VARIANT);
    case VT_DECIMAL: return sizeof(DECIMAL);
    default: return 0;
  }
}

USHORT FeaturesOf(VARTYPE vt) {
  USHORT f = FADF_HAVEVARTYPE;
  if (vt == VT_BSTR) f |= FADF_BSTR;
  if (vt == VT_VARIANT) f |= FADF_VARIANT;
  if (vt == VT_UNKNOWN) f |= FADF_UNKNOWN;
  if (vt == VT_DISPATCH) f |= FADF_DISPATCH;
  return f;
}

ULONG CountElements(const SAFEARRAY* psa) {
  ULONG n = 1;
  for (USHORT i = 0; i < psa->cDims; ++i) n *= psa->rgsabound[i].cElements;
  return n;
}

bool SizeFits(UINT cDims, const SAFEARRAYBOUND* bounds, ULONG cb, size_t& bytes) {
  size_t total = cb;
  for (UINT i = 0; i < cDims; ++i) {
    size_t n = bounds[i].cElements;
    if (n && total > size_t(0x7FFFFFFF) / n) return false;
    total *= n;
  }
  bytes = total;
  return true;
}

void ClearElements(SAFEARRAY* psa, VARTYPE vt) {
  ULONG n = CountElements(psa);
  if (!psa->pvData) return;
  // One loop per owning type: a row's array is cleared once per fetch.
  switch (vt) {
    case VT_BSTR: {
      BSTR* b = static_cast<BSTR*>(psa->pvData);
      for (ULONG i = 0; i < n; ++i) {
        SysFreeString(b[i]);
        b[i] = nullptr;
      }
      break;
    }
    case VT_VARIANT: {
      VARIANT* v = static_cast<VARIANT*>(psa->pvData);
      // Emptied already (values moved out of a row's array, say): nothing to free.
      for (ULONG i = 0; i < n; ++i)
        if (v[i].vt != VT_EMPTY) VariantClear(&v[i]);
      break;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
      IUnknown** u = static_cast<IUnknown**>(psa->pvData);
      for (ULONG i = 0; i < n; ++i) {
        if (u[i]) u[i]->Release();
        u[i] = nullptr;
      }
      break;
    }
    default: break;
  }
}

// Copies one element into an empty slot.
HRESULT CopyElement(VARTYPE vt, void* dst, const void* src, ULONG cb) {
  switch (vt) {
    case VT_BSTR: {
      BSTR s = *static_cast<const BSTR*>(src);
      BSTR copy = s ? SysAllocStringLen(s, SysStringLen(s)) : nullptr;
      if (s && !copy) return E_OUTOFMEMORY;
      *static_cast<BSTR*>(dst) = copy;
      return S_OK;
    }
    case VT_VARIANT:
      VariantInit(static_cast<VARIANT*>(dst));
      return VariantCopy(static_cast<VARIANT*>(dst), static_cast<const VARIANT*>(src));
    case VT_UNKNOWN:
    case VT_DISPATCH: {
      IUnknown* u = *static_cast<IUnknown* const*>(src);
      if (u) u->AddRef();
      *static_cast<IUnknown**>(dst) = u;
      return S_OK;
    }
    default: std::memcpy(dst, src, cb); return S_OK;
  }
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
  ULONG cb = ElementSize(vt);
  if (!cb || cDims == 0 || cDims > 64 || !rgsabound) return nullptr;
  size_t dataBytes = 0;
  if (!SizeFits(cDims, rgsabound, cb, dataBytes)) return nullptr;
  size_t descBytes = sizeof(ArrayHeader) + sizeof(SAFEARRAY) + sizeof(SAFEARRAYBOUND) * (cDims - 1);
  const size_t offset = DataOffset(descBytes);
  if (dataBytes > size_t(0x7FFFFFFF) - offset) return nullptr;
  // malloc and memset rather than calloc: calloc bypasses the allocator's
  // per-thread cache. The two parts are cleared apart, so that the compiler
  // does not fold the whole into a calloc.
  const bool cached = offset + dataBytes <= kCachedBytes;
  void* block = cached ? AllocCached() : std::malloc(offset + dataBytes);
  if (!block) return nullptr;
  std::memset(block, 0, offset);
  std::memset(static_cast<BYTE*>(block) + offset, 0, dataBytes);
  ArrayHeader* header = static_cast<ArrayHeader*>(block);
  header->vt = vt;
  header->inlineData = 1;
  header->cached = cached;
  SAFEARRAY* psa = reinterpret_cast<SAFEARRAY*>(header + 1);
  psa->cDims = USHORT(cDims);
  psa->fFeatures = FeaturesOf(vt);
  psa->cbElements = cb;
  // Callers give bounds left-most dimension first; they are kept right-most
  // first, the order of rgIndices.
  for (UINT i = 0; i < cDims; ++i) psa->rgsabound[i] = rgsabound[cDims - 1 - i];
  psa->pvData = static_cast<BYTE*>(block) + offset;
  return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  SAFEARRAYBOUND bound{cElements, lLbound};
  return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return S_OK;
  if (psa->cLocks) return DISP_E_ARRAYISLOCKED;
  ArrayHeader* header = HeaderOf(psa);
  ClearElements(psa, header->vt);
  FreeData(psa, header);
  if (header->cached)
    FreeCached(header);
  else
    std::free(header);
  return S_OK;
}

HRESULT SafeArrayCopyData(SAFEARRAY* psaSource, SAFEARRAY* psaTarget) {
  if (!psaSource || !psaTarget) return E_INVALIDARG;
  VARTYPE vt = HeaderOf(psaSource)->vt;
  if (vt != HeaderOf(psaTarget)->vt || psaSource->cDims != psaTarget->cDims) return E_INVALIDARG;
  for (USHORT i = 0; i < psaSource->cDims; ++i)
    if (psaSource->rgsabound[i].cElements != psaTarget->rgsabound[i].cElements) return E_INVALIDARG;
  ClearElements(psaTarget, vt);
  ULONG n = CountElements(psaSource);
  for (ULONG i = 0; i < n; ++i) {
    size_t off = size_t(i) * psaSource->cbElements;
    HRESULT hr = CopyElement(vt, static_cast<BYTE*>(psaTarget->pvData) + off,
                             static_cast<BYTE*>(psaSource->pvData) + off, psaSource->cbElements);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (!ppsaOut) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (!psa) return S_OK;
  SAFEARRAYBOUND bounds[64];
  for (USHORT i = 0; i < psa->cDims; ++i) bounds[i] = psa->rgsabound[psa->cDims - 1 - i];
  SAFEARRAY* copy = SafeArrayCreate(HeaderOf(psa)->vt, psa->cDims, bounds);
  if (!copy) return E_OUTOFMEMORY;
  HRESULT hr = SafeArrayCopyData(psa, copy);
  if (FAILED(hr)) {
    SafeArrayDestroy(copy);
    return hr;
  }
  *ppsaOut = copy;
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (!psa || !pvt) return E_INVALIDARG;
  *pvt = HeaderOf(psa)->vt;
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (!psa || !plLbound) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *plLbound = psa->rgsabound[psa->cDims - nDim].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (!psa || !plUbound) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& b = psa->rgsabound[psa->cDims - nDim];
  *plUbound = LONG(LONGLONG(b.lLbound) + LONGLONG(b.cElements) - 1);
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  ++psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (!psa->cLocks) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (!psa || !ppvData) return E_INVALIDARG;
  ++psa->cLocks;
  *ppvData = psa->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData) {
  if (!psa || !rgIndices || !ppvData) return E_INVALIDARG;
  // rgIndices[0] is the right-most dimension; the left-most varies fastest.
  size_t offset = 0;
  for (int i = 0; i < psa->cDims; ++i) {
    const SAFEARRAYBOUND& b = psa->rgsabound[i];
    LONGLONG k = LONGLONG(rgIndices[i]) - b.lLbound;
    if (k < 0 || k >= LONGLONG(b.cElements)) return DISP_E_BADINDEX;
    offset = offset * b.cElements + size_t(k);
  }
  *ppvData = static_cast<BYTE*>(psa->pvData) + offset * psa->cbElements;
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (!pv) return E_INVALIDARG;
  void* slot = nullptr;
  HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &slot);
  if (FAILED(hr)) return hr;
  return CopyElement(HeaderOf(psa)->vt, pv, slot, psa->cbElements);
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  void* slot = nullptr;
  HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &slot);
  if (FAILED(hr)) return hr;
  VARTYPE vt = HeaderOf(psa)->vt;
  switch (vt) {
    case VT_BSTR: {
      BSTR src = static_cast<BSTR>(pv);
      BSTR copy = src ? SysAllocStringLen(src, SysStringLen(src)) : nullptr;
      if (src && !copy) return E_OUTOFMEMORY;
      SysFreeString(*static_cast<BSTR*>(slot));
      *static_cast<BSTR*>(slot) = copy;
      return S_OK;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
      IUnknown* src = static_cast<IUnknown*>(pv);
      if (src) src->AddRef();
      IUnknown*& dst = *static_cast<IUnknown**>(slot);
      if (dst) dst->Release();
      dst = src;
      return S_OK;
    }
    case VT_VARIANT:
      if (!pv) return E_INVALIDARG;
      return VariantCopy(static_cast<VARIANT*>(slot), static_cast<const VARIANT*>(pv));
    default:
      if (!pv) return E_INVALIDARG;
      std::memcpy(slot, pv, psa->cbElements);
      return S_OK;
  }
}

HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew) {
  if (!psa || !psaboundNew) return E_INVALIDARG;
  if (psa->cLocks) return DISP_E_ARRAYISLOCKED;
  // One-dimensional arrays only: the system never resizes a matrix.
  if (psa->cDims != 1) return E_NOTIMPL;
  ULONG oldCount = psa->rgsabound[0].cElements, newCount = psaboundNew->cElements;
  VARTYPE vt = HeaderOf(psa)->vt;
  if (newCount < oldCount) {
    SAFEARRAY tail = *psa;
    tail.rgsabound[0].cElements = oldCount - newCount;
    tail.pvData = static_cast<BYTE*>(psa->pvData) + size_t(newCount) * psa->cbElements;
    ClearElements(&tail, vt);
  }
  size_t bytes = size_t(newCount) * psa->cbElements;
  ArrayHeader* header = HeaderOf(psa);
  void* data;
  if (header->inlineData) {
    // The elements leave the descriptor's allocation for a block of their own.
    data = std::malloc(bytes ? bytes : 1);
    if (!data) return E_OUTOFMEMORY;
    std::memcpy(data, psa->pvData, size_t(std::min(oldCount, newCount)) * psa->cbElements);
    header->inlineData = 0;
  } else {
    data = std::realloc(psa->pvData, bytes ? bytes : 1);
    if (!data) return E_OUTOFMEMORY;
  }
  if (newCount > oldCount)
    std::memset(static_cast<BYTE*>(data) + size_t(oldCount) * psa->cbElements, 0,
                size_t(newCount - oldCount) * psa->cbElements);
  psa->pvData = data;
  psa->rgsabound[0] = *psaboundNew;
  return S_OK;
}
