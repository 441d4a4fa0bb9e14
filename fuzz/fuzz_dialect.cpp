// fuzz-links: kolt com afx win32
// The SQL tokenizer and the dialect translator on arbitrary text, for both
// engines' records. The first byte picks the quote style, the decimal comma,
// the row identity, a default owner and which "&Name" parameters carry text.
// Tokens must cover the text exactly, in order; a translation that succeeds
// for one engine has nothing to do with the other's, so each runs alone.
// Each text is translated as a bind-time check (no connection) and with a
// connection that knows one table, T (A INTEGER, B VARCHAR, C bit data),
// which ENCRYPT and DECRYPT_CHAR consult.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "kolt/Dialect.h"
#include "kolt/SqlTokenizer.h"

using namespace kolt;

namespace {

class OneTable : public DialectSession {
 public:
  OneTable() {
    const char* names[] = {"A", "B", "C"};
    const std::int16_t ccsids[] = {0, 1208, -1};
    for (int i = 0; i < 3; ++i) {
      ColumnInfo c;
      c.name = names[i];
      c.sqlType = i == 0 ? kInteger : kVarchar;
      c.length = 40;
      c.ccsid = ccsids[i];
      columns_.push_back(c);
    }
  }
  bool hasEncryptionPassword() const override { return true; }
  Status encryptionFunctions(std::string& schema) override {
    schema = "public";
    return {};
  }
  Status tableColumns(const std::string&, const std::string& table, const std::vector<ColumnInfo>*& out) override {
    out = table == "T" ? &columns_ : nullptr;
    return {};
  }

 private:
  std::vector<ColumnInfo> columns_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  const uint8_t flags = data[0];
  const std::string_view sql(reinterpret_cast<const char*>(data + 1), size - 1);

  std::vector<SqlToken> tokens;
  Status st = tokenizeSql(sql, flags & 1, tokens, flags & 2);
  if (st.ok()) {
    const char* next = sql.data();
    for (const SqlToken& t : tokens) {
      if (t.text.data() != next || t.text.empty()) std::abort();
      next += t.text.size();
      if (t.kind == TokenKind::String || t.kind == TokenKind::QuotedIdent) (void)unquoteToken(t);
    }
    if (next != sql.data() + sql.size()) std::abort();
  } else if (!st.error || st.sqlcode >= 0) {
    std::abort();  // a refused text is an SQL error, never success in disguise
  }

  DialectContext ctx;
  ctx.swappedQuotes = flags & 1;
  ctx.decimalComma = flags & 2;
  ctx.rowIdentity = flags & 4;
  ctx.user = "fuzz";
  if (flags & 8) ctx.defaultOwner = "SALES";
  for (int i = 0; i < 4; ++i) {
    if (flags & (16 << i))
      ctx.parameters.emplace_back("'x'");
    else
      ctx.parameters.emplace_back(std::nullopt);
  }
  static OneTable table;
  for (DialectSession* session : {static_cast<DialectSession*>(nullptr), static_cast<DialectSession*>(&table)}) {
    ctx.session = session;
    for (const DialectTraits* traits : {&sqliteTraits(), &postgresTraits()}) {
      Translation t;
      Status ts = translateSql(sql, *traits, ctx, t);
      if (!ts.ok() && ts.sqlcode >= 0) std::abort();
      if (ts.ok()) (void)identifierValue(t.specialValue, ctx.swappedQuotes);
      // The session's password is a marker of its own, never text.
      if (ts.ok() && t.statement.sessionPassword && t.statement.markerCount < 1) std::abort();
    }
  }
  return 0;
}
