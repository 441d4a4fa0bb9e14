// fuzz-links: userapp
// The full-screen-edit reader on outside bytes (a .fse file, catalog rows):
// a document that reads is written back and must read again. Inputs as
// large as a file whose entities would stand for hundreds of megabytes
// (one of 32 KB referred to some thousands of times), and no allocation of
// more than a file of that size may make.
// fuzz-options: -max_len=131072 -timeout=20
// fuzz-memory-mb: 64
// An input is read within a second and 100 MB, as DrawBudget counts them
// under the sanitizers; a process of more than 500 MB is a finding too.
// fuzz-rss-mb: 500
#include <cstddef>
#include <cstdint>

#include "DrawBudget.h"
#include "userapp/FseDefinition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static draw_budget::CBudget budget("fuzz_fse");
  const draw_budget::CInputStep step(budget, "reading the file");
  CByteArray bytes;
  bytes.SetSize(INT_PTR(size));
  for (size_t i = 0; i < size; ++i) bytes[INT_PTR(i)] = data[i];
  CFseDefinition definition;
  if (!definition.ReadXml(bytes)) return 0;
  definition.m_strDataView =
      definition.m_bGridLayout ? "GridLayout" : definition.m_bFormLayout ? "FormLayout" : "TableLayout";
  FseFormSource source{definition.m_strServer, definition.m_strTableOwner, definition.m_strTableName,
                       definition.m_strSelectionTail};
  CByteArray again;
  if (!WriteFseBytes(definition, source, again)) return 0;
  CFseDefinition reread;
  if (!reread.ReadXml(again)) __builtin_trap();
  return 0;
}

// A small quarantine, so that what an input frees counts little in the process.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
