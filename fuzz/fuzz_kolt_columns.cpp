// Feeds arbitrary bytes to the column-collection loader of a form archive.
// It either loads every record it announced or refuses the bytes with a
// CArchiveException; nothing else may escape, and it asks for no more
// columns than the bytes can hold.
// fuzz-links: foundations com afx win32
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "afx/Archive.h"
#include "afx/MemFile.h"
#include "foundations/KoltWrappers.h"
#include "tests/foundations/KoltFakeDispatch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<BYTE> bytes(data, data + size);
  CKoltFakeRef column(CKoltFake::Create());
  column->Answer(KoltDispatch::Error::IsError, DISPATCH_PROPERTYGET, COleVariant(short(VARIANT_FALSE), VT_BOOL));
  CKoltFakeRef columns(CKoltFake::Create());
  columns->AnswerObject(KoltDispatch::Columns::Item, DISPATCH_METHOD, column.get());
  CMemFile file(bytes.data(), UINT(bytes.size()));
  CArchive ar(&file, CArchive::load);
  IAColumns target(columns, FALSE);
  try {
    target.Serialize(ar);
  } catch (CArchiveException* e) {
    e->Delete();
  }
  // Count put first, then one Item per record, each record at least 15 bytes.
  if (columns->calls.size() > 1 + size / 15) std::abort();
  columns->ForgetAnswers();
  return 0;
}
