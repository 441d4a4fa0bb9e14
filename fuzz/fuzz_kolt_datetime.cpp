// Feeds arbitrary bytes, as an engine might send them, to the readers of
// fetched date, time and timestamp text, and as literal contents and SQL
// text to the dialect. A reader either gives the system's form exactly or
// keeps the text as it came; the rewrite keeps a literal's length.
// fuzz-links: kolt com afx win32
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kolt/DateTimeText.h"
#include "kolt/Dialect.h"

namespace {

bool hasShape(const std::string& s, std::string_view shape) {
  if (s.size() != shape.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (shape[i] == 'd' ? (s[i] < '0' || s[i] > '9') : s[i] != shape[i]) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* p = reinterpret_cast<const char*>(data);
  std::string_view in(p, size);
  struct {
    kolt::ValueKind kind;
    std::string_view shape;
  } kinds[] = {{kolt::ValueKind::Date, "dddd-dd-dd"},
               {kolt::ValueKind::Time, "dd.dd.dd"},
               {kolt::ValueKind::Timestamp, "dddd-dd-dd-dd.dd.dd.dddddd"}};
  kolt::Value v;
  for (const auto& k : kinds) {
    kolt::setSystemDateTime(v, k.kind, p, size);
    if (v.kind() != k.kind || (v.str() != in && !hasShape(v.str(), k.shape))) std::abort();
  }
  char out[26];
  std::size_t n = kolt::engineLiteral(in, out);
  if (n != 0 && n != size) std::abort();

  kolt::Translation t;
  kolt::DialectContext ctx;
  ctx.user = "fuzz";
  ctx.swappedQuotes = size % 2;
  (void)kolt::translateSql(in, kolt::sqliteTraits(), ctx, t);
  (void)kolt::translateSql(in, kolt::postgresTraits(), ctx, t);
  return 0;
}
