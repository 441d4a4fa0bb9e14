// Joins a stored form's catalog rows made from arbitrary bytes, as the
// catalog's load fetches them: each row a value (a byte array with any
// lower bound and up to a few rows' length, a two-dimensional array, a
// text, a number) and a kind (a number, a text, a null), and a row repeated
// up to 65,535 times, so that rows claiming more than a form may take are
// reached. What is joined is the accepted rows' bytes, each full but the
// last, of one kind, and never more than the bound.
// fuzz-links: formmodel foundations kolt com afx win32
// fuzz-memory-mb: 80
// fuzz-options: -timeout=20
// An input is read within a second and 100 MB, as DrawBudget counts them
// under the sanitizers; a process of more than 500 MB is a finding too.
// fuzz-rss-mb: 500
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "DrawBudget.h"
#include "formmodel/FormArchive.h"
#include "formmodel/FormStore.h"
#include "formmodel/StoredFormRows.h"

namespace {

struct Input {
  const uint8_t* p;
  size_t n;
  uint8_t Byte() {
    if (!n) return 0;
    --n;
    return *p++;
  }
  uint16_t Word() { return uint16_t(Byte() | Byte() << 8); }
};

COleVariant MakeValue(Input& in) {
  COleVariant value;
  const uint8_t nShape = in.Byte() % 5;
  if (nShape == 3) return COleVariant(CString("row"));
  if (nShape == 4) return COleVariant(LONG(in.Word()));
  // A length near a row's: below it, at it, just past it.
  const size_t nLength = nShape == 0 ? in.Word() % 4000 : nShape == 1 ? CFormStore::kRowLength : in.Byte();
  SAFEARRAYBOUND bounds[2] = {{ULONG(nLength), LONG(int8_t(in.Byte()))}, {2, 0}};
  SAFEARRAY* psa = SafeArrayCreate(VT_UI1, in.Byte() == 0xFF ? 2 : 1, bounds);
  if (!psa) return value;
  void* pElements = nullptr;
  if (SUCCEEDED(SafeArrayAccessData(psa, &pElements))) {
    const uint8_t fill = in.Byte();
    std::memset(pElements, fill, nLength);
    SafeArrayUnaccessData(psa);
  }
  value.vt = VT_ARRAY | VT_UI1;
  value.parray = psa;
  return value;
}

COleVariant MakeKind(Input& in) {
  switch (in.Byte() % 8) {
    case 0: return COleVariant(CString("3"));
    case 1: return COleVariant(CString("x"));
    case 2: {
      COleVariant v;
      v.vt = VT_NULL;
      return v;
    }
    default: return COleVariant(LONG(CFormStore::kKindForm + (in.Byte() & 1)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static draw_budget::CBudget budget("fuzz_formrows");
  const draw_budget::CInputStep step(budget, "joining the rows");
  Input in{data, size};
  CByteArray bytes;
  CStoredFormRows rows(bytes);
  size_t nJoined = 0, nLast = 0;
  INT_PTR nRows = 0;
  while (in.n) {
    const COleVariant value = MakeValue(in), kind = MakeKind(in);
    LONG nKind = 0;
    if (!CStoredFormRows::ReadKind(kind, nKind)) break;
    const uint16_t nTimes = in.Byte() == 0xFE ? in.Word() : 1;
    bool bRefused = false;
    for (uint32_t i = 0; i < std::max<uint32_t>(nTimes, 1) && !bRefused; ++i) {
      const size_t nBefore = size_t(bytes.GetSize());
      if (!rows.Add(value, nKind)) {
        bRefused = true;
        // A refusal adds nothing, and the rows stay refused; it is for the
        // bound exactly when the row, whole and of the rows' kind after a
        // full row, would have passed it.
        if (size_t(bytes.GetSize()) != nBefore || rows.Add(value, nKind)) __builtin_trap();
        const bool bPasses = value.vt == (VT_ARRAY | VT_UI1) && SafeArrayGetDim(value.parray) == 1 &&
                             value.parray->rgsabound[0].cElements <= CFormStore::kRowLength &&
                             (nRows == 0 || (nLast == CFormStore::kRowLength && nKind == rows.GetKind())) &&
                             nBefore + value.parray->rgsabound[0].cElements > CFormArchive::kMaxFormBytes;
        if (bool(rows.IsTooLarge()) != bPasses) __builtin_trap();
        break;
      }
      if (nRows > 0 && (nLast != CFormStore::kRowLength || nKind != rows.GetKind())) __builtin_trap();
      nLast = size_t(bytes.GetSize()) - nBefore;
      nJoined += nLast;
      ++nRows;
    }
    if (bRefused) break;
  }
  if (size_t(bytes.GetSize()) != nJoined || nJoined > CFormArchive::kMaxFormBytes || rows.GetCount() != nRows)
    __builtin_trap();
  return 0;
}

// A small quarantine, so that what an input frees counts little in the process.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
