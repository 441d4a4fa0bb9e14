// Reads a package section from a catalog row made of arbitrary values, as
// the catalog's find fetches it: the statement, the native flag and the
// host-variable list, each a text, a number, bytes or a null. A row read is
// one a section may run (a count a statement can have), and what the
// catalog writes for it reads back the same; a section the binder could
// store reads back as it was written.
// fuzz-links: kolt
// fuzz-memory-mb: 32
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kolt/PackageCatalog.h"

namespace {

kolt::Value MakeValue(uint8_t shape, std::string_view text, std::int64_t number) {
  switch (shape % 5) {
    case 0: return kolt::Value::text(text);
    case 1: return kolt::Value::integer(number);
    case 2: return kolt::Value::bytes(text);
    case 3: return kolt::Value::decimal(text);
    default: return kolt::Value::null();
  }
}

bool Same(const kolt::PackageSection& a, const kolt::PackageSection& b) {
  return a.text == b.text && a.native == b.native && a.hostVariables == b.hostVariables &&
         a.hostTypes == b.hostTypes && a.tableShapes == b.tableShapes;
}

void CheckWrittenReadsBack(const kolt::PackageSection& s) {
  const std::vector<kolt::Value> row = {kolt::Value::text(s.text), kolt::Value::integer(s.native ? 1 : 0),
                                        kolt::Value::text(kolt::storedHostVariables(s))};
  kolt::PackageSection back;
  if (!kolt::readSectionRow(row, back) || !Same(s, back)) __builtin_trap();
}

}  // namespace

// The first byte gives each column's shape and the row's width, the second
// the native flag; the rest is the host-variable list, a newline, and the
// statement. With the top bit of the first byte the rest is instead a
// section as the binder makes it: a count, types and table shapes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t shapes = data[0], native = data[1];
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  if (shapes & 0x80) {
    kolt::PackageSection s;
    const int high = rest.empty() ? 0 : uint8_t(rest[0]);
    s.hostVariables = (native | high << 8) % (kolt::kMaxSectionHostVariables + 1);
    const std::size_t split = rest.find('\n');
    const std::string_view types = rest.empty() ? rest : rest.substr(1, split == rest.npos ? rest.npos : split - 1);
    for (char c : types) s.hostTypes += (c >= '0' && c <= '9') || c == ',' ? c : ',';
    if (split != std::string_view::npos) s.tableShapes = rest.substr(split + 1);
    s.native = shapes & 1;
    s.text = "SELECT 1";
    CheckWrittenReadsBack(s);
    return 0;
  }
  const std::size_t split = rest.find('\n');
  const std::string_view hostVars = rest.substr(0, split);
  const std::string_view text = split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);
  std::vector<kolt::Value> row = {MakeValue(shapes, text, native), MakeValue(shapes / 5, {}, native & 1),
                                  MakeValue(shapes / 25, hostVars, native)};
  if (shapes % 11 == 10) row.pop_back();
  kolt::PackageSection s;
  if (!kolt::readSectionRow(row, s)) return 0;
  if (s.hostVariables < 0 || s.hostVariables > kolt::kMaxSectionHostVariables) __builtin_trap();
  CheckWrittenReadsBack(s);
  return 0;
}
