// Decimal collation and SUM of the SQLite driver.
#include "kolt/drivers/SqliteDecimal.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "zolmar/Decimal.h"

namespace kolt::drivers {

namespace {

// Plain decimal text ("-012.340"): sign, integer digits without leading
// zeros, fraction digits without trailing zeros. Anything else (exponents
// of numbers the engine turned into text, blanks) goes through CDecimal.
struct PlainDecimal {
  bool negative = false;
  std::string_view whole;
  std::string_view fraction;
  bool isZero() const { return whole.empty() && fraction.empty(); }
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool parsePlain(std::string_view s, PlainDecimal& out) {
  std::size_t p = 0;
  if (p < s.size() && (s[p] == '-' || s[p] == '+')) out.negative = s[p++] == '-';
  std::size_t w = p;
  while (p < s.size() && isDigit(s[p])) ++p;
  std::size_t wEnd = p;
  std::size_t f = p, fEnd = p;
  if (p < s.size() && s[p] == '.') {
    f = ++p;
    while (p < s.size() && isDigit(s[p])) ++p;
    fEnd = p;
  }
  if (p != s.size() || (wEnd == w && fEnd == f)) return false;
  while (w < wEnd && s[w] == '0') ++w;
  while (fEnd > f && s[fEnd - 1] == '0') --fEnd;
  out.whole = s.substr(w, wEnd - w);
  out.fraction = s.substr(f, fEnd - f);
  return true;
}

// Any decimal text, exponents included; nothing for text that is no number.
std::optional<CDecimal> parseAny(std::string_view s) {
  std::string text(s);
  if (text.find('\0') != std::string::npos) return std::nullopt;
  try {
    return CDecimal(text.c_str());
  } catch (CDecimalException* e) {
    e->Delete();
    return std::nullopt;
  }
}

int sign(int v) { return (v > 0) - (v < 0); }

int comparePlain(const PlainDecimal& a, const PlainDecimal& b) {
  if (a.isZero() && b.isZero()) return 0;
  bool an = a.negative && !a.isZero(), bn = b.negative && !b.isZero();
  if (an != bn) return an ? -1 : 1;
  int magnitude;
  if (a.whole.size() != b.whole.size()) magnitude = a.whole.size() < b.whole.size() ? -1 : 1;
  else if (int c = a.whole.compare(b.whole)) magnitude = sign(c);
  else magnitude = sign(a.fraction.compare(b.fraction));  // no trailing zeros: plain text order is value order
  return an ? -magnitude : magnitude;
}

int collate(void*, int na, const void* pa, int nb, const void* pb) {
  return compareDecimalText(std::string_view(static_cast<const char*>(pa), static_cast<std::size_t>(na)),
                            std::string_view(static_cast<const char*>(pb), static_cast<std::size_t>(nb)));
}

// SUM over any mix of values: integers alone add as integers, reals alone
// as reals; once decimal text takes part, or integers overflow, every value
// is added exactly and the sum is decimal text (as the server's SUM of
// integers gives a decimal where a BIGINT would overflow).
struct SumState {
  sqlite3_int64 count;  // values in the sum (a window takes them out again)
  bool real;
  sqlite3_int64 integer;
  double approx;
  CDecimal* exact;  // from the first decimal text or overflow on
};

SumState* state(sqlite3_context* ctx, bool create) {
  return static_cast<SumState*>(sqlite3_aggregate_context(ctx, create ? static_cast<int>(sizeof(SumState)) : 0));
}

std::optional<CDecimal> decimalOf(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return CDecimal(static_cast<long long>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return CDecimal(sqlite3_value_double(v));
    default: {
      const unsigned char* t = sqlite3_value_text(v);
      return parseAny(std::string_view(t ? reinterpret_cast<const char*>(t) : "",
                                       static_cast<std::size_t>(sqlite3_value_bytes(v))));
    }
  }
}

void addValue(sqlite3_context* ctx, sqlite3_value* v, bool subtract) {
  const int type = sqlite3_value_type(v);
  if (type == SQLITE_NULL) return;
  SumState* s = state(ctx, true);
  if (!s) return sqlite3_result_error_nomem(ctx);
  s->count += subtract ? -1 : 1;
  try {
    if (!s->exact && !s->real && type == SQLITE_INTEGER) {
      sqlite3_int64 n = sqlite3_value_int64(v);
      sqlite3_int64 r;
      if (!(subtract ? __builtin_sub_overflow(s->integer, n, &r) : __builtin_add_overflow(s->integer, n, &r))) {
        s->integer = r;
        return;
      }
      s->exact = new CDecimal(static_cast<long long>(s->integer));
    }
    if (s->exact || type == SQLITE_TEXT || type == SQLITE_BLOB) {
      std::optional<CDecimal> d = decimalOf(v);
      if (!d) return;  // text that is no number adds nothing, as in the engine's SUM
      if (!s->exact) s->exact = new CDecimal(s->real ? CDecimal(s->approx) : CDecimal(static_cast<long long>(s->integer)));
      *s->exact += subtract ? -*d : *d;
    } else {
      if (!s->real) s->approx = static_cast<double>(s->integer);
      s->real = true;
      s->approx += (subtract ? -1 : 1) * sqlite3_value_double(v);
    }
  } catch (CDecimalException* e) {
    e->Delete();
    sqlite3_result_error(ctx, "SUM 的十進位結果溢位", -1);
  }
}

void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv) { addValue(ctx, argv[0], false); }
void sumInverse(sqlite3_context* ctx, int, sqlite3_value** argv) { addValue(ctx, argv[0], true); }

void sumValue(sqlite3_context* ctx) {
  SumState* s = state(ctx, false);
  if (!s || s->count == 0) return sqlite3_result_null(ctx);
  if (s->exact) {
    CString text = s->exact->Format();
    sqlite3_result_text(ctx, text.GetString(), -1, SQLITE_TRANSIENT);
  } else if (s->real) {
    sqlite3_result_double(ctx, s->approx);
  } else {
    sqlite3_result_int64(ctx, s->integer);
  }
}

void sumFinal(sqlite3_context* ctx) {
  sumValue(ctx);
  if (SumState* s = state(ctx, false)) delete s->exact;
}

}  // namespace

int compareDecimalText(std::string_view a, std::string_view b) {
  PlainDecimal pa, pb;
  if (parsePlain(a, pa) && parsePlain(b, pb)) return comparePlain(pa, pb);
  std::optional<CDecimal> da = parseAny(a), db = parseAny(b);
  if (da && db) return CDecimal::Compare(*da, *db);
  if (da || db) return da ? -1 : 1;
  int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  return c ? sign(c) : (a.size() < b.size() ? -1 : a.size() > b.size());
}

std::string decimalTextWithScale(std::string_view stored, int scale) {
  PlainDecimal p;
  scale = std::max(scale, 0);
  if (parsePlain(stored, p)) {
    std::string out;
    if (p.negative && !p.isZero()) out += '-';
    out += p.whole.empty() ? std::string_view("0") : p.whole;
    if (scale > 0 || !p.fraction.empty()) {
      out += '.';
      out += p.fraction;
      if (p.fraction.size() < static_cast<std::size_t>(scale))
        out.append(static_cast<std::size_t>(scale) - p.fraction.size(), '0');
    }
    return out;
  }
  std::optional<CDecimal> d = parseAny(stored);
  if (!d) return std::string(stored);
  return d->Format(std::max(scale, d->GetScale())).GetString();
}

bool isDecimalTextWithScale(std::string_view stored, int scale) {
  // Unsigned, the whole digits without a leading zero (or a single 0), and
  // exactly scale digits after a point, or no point at scale 0.
  std::size_t n = 0;
  while (n < stored.size() && isDigit(stored[n])) ++n;
  if (n == 0 || (n > 1 && stored[0] == '0')) return false;
  if (scale <= 0) return n == stored.size();
  if (n >= stored.size() || stored[n] != '.' || stored.size() - n - 1 != static_cast<std::size_t>(scale)) return false;
  for (std::size_t i = n + 1; i < stored.size(); ++i)
    if (!isDigit(stored[i])) return false;
  return true;
}

int fitDecimalText(std::string_view text, int precision, int scale, std::string& out) {
  const auto tooWide = [&](const PlainDecimal& p) {
    return precision > 0 && static_cast<int>(p.whole.size()) > precision - scale;
  };
  PlainDecimal p;
  if (parsePlain(text, p) && p.fraction.size() <= static_cast<std::size_t>(std::max(scale, 0))) {
    if (tooWide(p)) return -413;
    // One text per value: "74000.5" and "74000.50" are one amount, stored
    // as the column's scale writes it, beside the rows written so.
    std::string written = decimalTextWithScale(text, scale);
    if (written == text) return 0;
    out = std::move(written);
    return 1;
  }
  std::optional<CDecimal> d = parseAny(text);
  if (!d) return -420;
  out = d->Format(std::max(scale, 0)).GetString();
  PlainDecimal rounded;
  if (!parsePlain(out, rounded)) return -420;
  return tooWide(rounded) ? -413 : 1;
}

int registerDecimalSupport(sqlite3* db) {
  int rc = sqlite3_create_collation_v2(db, kDecimalCollation, SQLITE_UTF8, nullptr, &collate, nullptr);
  // A view of an owner's file may sum too (the schema is not trusted:
  // only harmless functions run in it).
  if (rc == SQLITE_OK)
    rc = sqlite3_create_window_function(db, "sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                        &sumStep, &sumFinal, &sumValue, &sumInverse, nullptr);
  return rc;
}

}  // namespace kolt::drivers
