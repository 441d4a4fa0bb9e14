// fuzz-links: com afx win32
// The COM layer's readers of outside text and bytes. The first byte picks
// the locale and whether the rest is text or a variant archive. Text goes
// through every conversion from VT_BSTR a form field may ask for and through
// COleDateTime::ParseDateTime: a conversion either fails with the variant
// left empty or yields the asked type with a value in its range. An archive
// is read variant after variant until it ends or is refused; each variant
// read is stored again and must read back as the same type.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "afx/Archive.h"
#include "afx/MemFile.h"
#include "com/com.h"

namespace {

const LCID kLocales[] = {LOCALE_USER_DEFAULT, 0x0409, 0x0407, 0x0404};

void ConvertText(const std::string& text, LCID lcid) {
  VARIANT src;
  VariantInit(&src);
  src.vt = VT_BSTR;
  src.bstrVal = SysAllocStringLen(text.data(), UINT(text.size()));
  for (VARTYPE vt : {VARTYPE(VT_DATE), VARTYPE(VT_R8), VARTYPE(VT_DECIMAL), VARTYPE(VT_I4), VARTYPE(VT_CY)}) {
    VARIANT dst;
    VariantInit(&dst);
    HRESULT hr = VariantChangeTypeEx(&dst, &src, lcid, 0, vt);
    if (SUCCEEDED(hr)) {
      if (dst.vt != vt) std::abort();
      // Before 1899 a DATE is a negative day with a positive time fraction
      // (1 January 100, 10:00 is -657434.4167): the range holds for the day.
      if (vt == VT_DATE && !(std::trunc(dst.date) >= DATE_MIN && std::trunc(dst.date) <= DATE_MAX)) std::abort();
      if (vt == VT_DECIMAL && dst.decVal.scale > 28) std::abort();
    } else if (dst.vt != VT_EMPTY) {
      std::abort();
    }
    VariantClear(&dst);
  }
  VariantClear(&src);

  for (DWORD flags : {DWORD(0), DWORD(VAR_DATEVALUEONLY), DWORD(VAR_TIMEVALUEONLY)}) {
    COleDateTime dt;
    if (dt.ParseDateTime(text.c_str(), flags, lcid)) {
      if (dt.GetStatus() != COleDateTime::valid) std::abort();
      (void)dt.Format(DWORD(0), lcid);
    } else if (dt.GetStatus() == COleDateTime::valid) {
      std::abort();
    }
  }
}

void ReadArchive(const uint8_t* data, size_t size) {
  CMemFile mf(const_cast<BYTE*>(data), UINT(size));
  CArchive ar(&mf, CArchive::load);
  try {
    for (int i = 0; i < 32; ++i) {
      COleVariant var;
      ar >> var;
      CMemFile out;
      {
        CArchive store(&out, CArchive::store);
        store << var;
        store.Close();
      }
      out.SeekToBegin();
      CArchive back(&out, CArchive::load);
      COleVariant again;
      back >> again;
      if (again.vt != var.vt) std::abort();
    }
  } catch (CException* e) {
    e->Delete();
  }
  ar.Abort();
  mf.Detach();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  const uint8_t sel = data[0];
  if (sel & 0x80) {
    ReadArchive(data + 1, size - 1);
    return 0;
  }
  ConvertText(std::string(reinterpret_cast<const char*>(data + 1), size - 1), kLocales[sel % 4]);
  return 0;
}
