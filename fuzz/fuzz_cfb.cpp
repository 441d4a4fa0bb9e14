// Opens arbitrary bytes as a compound file through memory lock bytes and,
// when they open, walks every storage and reads every stream to its end,
// then hands each storage to the Forms 2.0 Form control as a form to load.
// A damaged file must fail with a status: never a read outside the bytes,
// never a loop.
// fuzz-links: com afx win32
#include <cstdint>
#include <vector>

#include "com/ClassFactory.h"
#include "com/Forms2.h"
#include "com/Storage.h"

namespace {

void Walk(IStorage* pStorage, int nDepth) {
  FmForm form;
  FmReadForm(pStorage, form);
  IEnumSTATSTG* pEnum = nullptr;
  if (nDepth > 8 || FAILED(pStorage->EnumElements(0, nullptr, 0, &pEnum))) return;
  STATSTG st;
  while (pEnum->Next(1, &st, nullptr) == S_OK) {
    if (st.type == STGTY_STREAM) {
      IStream* pStream = nullptr;
      if (SUCCEEDED(pStorage->OpenStream(st.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &pStream))) {
        // A stream never gives more than its size (the name may be another
        // element's too: its own size is the one that counts).
        STATSTG self;
        if (FAILED(pStream->Stat(&self, STATFLAG_NONAME))) __builtin_trap();
        BYTE buf[4096];
        ULONG n = 0;
        ULONGLONG nTotal = 0;
        while (SUCCEEDED(pStream->Read(buf, sizeof buf, &n)) && n > 0) nTotal += n;
        if (nTotal > self.cbSize.QuadPart) __builtin_trap();
        pStream->Release();
      }
    } else {
      IStorage* pChild = nullptr;
      if (SUCCEEDED(pStorage->OpenStorage(st.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &pChild))) {
        Walk(pChild, nDepth + 1);
        pChild->Release();
      }
    }
    CoTaskMemFree(st.pwcsName);
  }
  pEnum->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ILockBytes* pBytes = nullptr;
  if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, &pBytes))) return 0;
  ULARGE_INTEGER at;
  at.QuadPart = 0;
  if (size) pBytes->WriteAt(at, data, ULONG(size), nullptr);
  IStorage* pRoot = nullptr;
  if (SUCCEEDED(StgOpenStorageOnILockBytes(pBytes, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &pRoot))) {
    Walk(pRoot, 0);
    pRoot->Release();
  }
  pBytes->Release();
  return 0;
}
