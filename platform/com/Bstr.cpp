// BSTR allocation: a 32-bit byte length, then the UTF-8 bytes, then a NUL.
// The BSTR points at the bytes, so it reads as a C string; SysStringLen
// gives the stored length, which may include embedded NULs.
#include <cstdlib>
#include <cstring>

#include "afx/String.h"
#include "com/OleAuto.h"

namespace {

DWORD* Header(BSTR bstr) { return reinterpret_cast<DWORD*>(bstr) - 1; }

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* pch, UINT cch) {
  if (cch > 0x7FFFFFF0u) return nullptr;
  void* block = std::malloc(sizeof(DWORD) + size_t(cch) + 1);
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
  if (bstr) std::free(Header(bstr));
}

UINT SysStringLen(BSTR bstr) { return bstr ? *Header(bstr) : 0; }

UINT SysStringByteLen(BSTR bstr) { return SysStringLen(bstr); }

OLECHAR* CString::AllocSysString() const { return SysAllocStringLen(m_s.data(), UINT(m_s.size())); }
