// The SQLite driver's checks of written values.
#include "kolt/drivers/SqliteWriteCheck.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "kolt/FixedText.h"
#include "kolt/HostVariable.h"
#include "kolt/SqlTokenizer.h"
#include "kolt/drivers/SqliteDecimal.h"
#include "kolt/drivers/SqliteTypes.h"

namespace kolt::drivers {

namespace {

// Holds the values a statement writes to the declared types of their columns, and stores adjusted
// those that need it. In the general path run steps the statement inside a savepoint while the
// preupdate hook checks each row; the hook only takes notes (a refusal, a replacement, an unknown
// table), and run acts on them afterwards by undoing, updating or running again. In the quick path
// direct checks the host variables beforehand, and runDirect then steps without the hook. Both
// read column rules from one table cache, whose generation number tells statements to renew what
// they noted. Nothing works before attach.
std::string_view textOf(sqlite3_value* v) {
  const unsigned char* p = sqlite3_value_text(v);
  return {p ? reinterpret_cast<const char*>(p) : "", static_cast<std::size_t>(sqlite3_value_bytes(v))};
}

// A TEXT value's bytes as they are stored, in the database's encoding:
// without the copy that adding a terminating NUL costs (the value the hook
// sees points into the record being written).
std::string_view rawText(sqlite3_value* v) {
  const void* p = sqlite3_value_blob(v);
  return {p ? static_cast<const char*>(p) : "", static_cast<std::size_t>(sqlite3_value_bytes(v))};
}

// The same in UTF-8, as the checks read text.
std::string_view storedText(sqlite3_value* v, bool utf8) { return utf8 ? rawText(v) : textOf(v); }

// Fills just the member that matches the type; NULL sets none. Text and blobs are views into the
// engine's value, so the result must not outlive it.
WrittenValue written(sqlite3_value* v, bool utf8) {
  WrittenValue w;
  w.type = sqlite3_value_type(v);
  switch (w.type) {
    case SQLITE_INTEGER: w.integer = sqlite3_value_int64(v); break;
    case SQLITE_FLOAT: w.real = sqlite3_value_double(v); break;
    case SQLITE_TEXT: w.text = storedText(v, utf8); break;
    case SQLITE_BLOB: w.text = rawText(v); break;
    default: break;
  }
  return w;
}

// A value as a message quotes it: numbers as numbers, text quoted and cut short.
std::string shown(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT: {
      char buf[32];
      return std::string(buf, std::to_chars(buf, buf + sizeof buf, sqlite3_value_double(v)).ptr);
    }
    default: {
      std::string_view t = textOf(v);
      std::string out = "'";
      if (t.size() > 40) {
        // t[37] is the first byte left out. While it is a continuation byte the cut moves back, so
        // a three-byte character on bytes 36 to 38 is dropped whole and the cut ends at 36.
        std::size_t cut = 37;
        while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;  // whole characters
        out.append(t.substr(0, cut)).append("...");
      } else {
        out.append(t);
      }
      return out + "'";
    }
  }
}

// The storage class counts as part of the value: integer 1 and real 1.0 differ, so an update from
// one to the other is checked as a change.
bool sameValue(sqlite3_value* a, sqlite3_value* b) {
  const int t = sqlite3_value_type(a);
  if (t != sqlite3_value_type(b)) return false;
  switch (t) {
    case SQLITE_NULL: return true;
    case SQLITE_INTEGER: return sqlite3_value_int64(a) == sqlite3_value_int64(b);
    case SQLITE_FLOAT: return sqlite3_value_double(a) == sqlite3_value_double(b);
    case SQLITE_BLOB: {
      const int n = sqlite3_value_bytes(a);
      // The engine gives a null pointer for an empty blob, which must not reach memcmp.
      return n == sqlite3_value_bytes(b) && (n == 0 || !std::memcmp(sqlite3_value_blob(a), sqlite3_value_blob(b), n));
    }
    default: return rawText(a) == rawText(b);  // both in the database's encoding
  }
}

// Maps the negative verdicts of checkValue to SQLSTATEs. -408, a value of another kind, takes the
// default.
const char* stateOf(int sqlcode) {
  switch (sqlcode) {
    case -302: return "22001";
    case -413: return "22003";
    case -420: return "22018";
    case -180: return "22007";
    case -181: return "22008";
    default: return "42821";
  }
}

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Doubles quotes inside the name, so a"b becomes "a""b" and stays one identifier in the SQL built
// from it.
std::string quotedName(const std::string& name) {
  std::string q = "\"";
  for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// Whether the engine could read the text as a number (its numeric
// affinities then store the number): blanks, a sign, digits with at most one
// point, an exponent, blanks. Anything more, and it stays text.
bool numberLike(std::string_view t) {
  const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t p = 0, n = t.size();
  while (p < n && space(t[p])) ++p;
  while (n > p && space(t[n - 1])) --n;
  if (p < n && (t[p] == '+' || t[p] == '-')) ++p;
  bool digits = false;
  while (p < n && digit(t[p])) ++p, digits = true;
  if (p < n && t[p] == '.') {
    ++p;
    while (p < n && digit(t[p])) ++p, digits = true;
  }
  // "5.", ".5" and "+5" have a digit and go on; ".", "+" and blank text have none and stay text.
  if (!digits) return false;
  if (p < n && (t[p] == 'e' || t[p] == 'E')) {
    ++p;
    if (p < n && (t[p] == '+' || t[p] == '-')) ++p;
    // An exponent needs a digit: "1e5" is a number, "1e" and "1e+" are text.
    if (p == n || !digit(t[p])) return false;
    while (p < n && digit(t[p])) ++p;
  }
  return p == n;
}

// The value a host variable binds, as a column of that affinity stores it;
// false when the engine would store it converted.
bool storedAsGiven(const Value& v, ColumnRule::Affinity affinity, WrittenValue& w) {
  using A = ColumnRule::Affinity;
  switch (v.kind()) {
    case ValueKind::Null: w.type = SQLITE_NULL; return true;
    case ValueKind::Int:
      w.type = SQLITE_INTEGER;
      w.integer = v.asInt();
      // A TEXT column would store 5 as '5', and a REAL column as 5.0, so the check would see
      // another value than the one stored. Blob affinity converts nothing.
      return affinity == A::Integer || affinity == A::Numeric || affinity == A::Blob;
    case ValueKind::Double:
      w.type = SQLITE_FLOAT;
      w.real = v.asDouble();
      // Under integer or numeric affinity 3.0 is stored as the integer 3.
      return affinity == A::Real || affinity == A::Blob;
    case ValueKind::Bytes:
      w.type = SQLITE_BLOB;
      w.text = v.str();
      return true;
    default:
      w.type = SQLITE_TEXT;
      w.text = v.str();
      // A NUL inside the text is left to the engine's reading of it.
      return affinity == A::Text || affinity == A::Blob ||
             (!numberLike(w.text) && w.text.find('\0') == std::string_view::npos);
  }
}

}  // namespace

// Builds the rule from two readings of the declaration: the SQL type it describes, which sets the
// kind and limits, and the affinity the engine derives from the same text. Types without a case
// below keep no limits.
ColumnRule columnRule(std::string name, std::string_view declared) {
  ColumnRule r;
  r.name = std::move(name);
  ColumnInfo c;
  describeDeclaredType(declared, c);
  // As the table declares it: decimals the component made carry a storage
  // suffix that is no part of their type.
  r.type = c.typeName;
  const std::string upper = asciiUpper(declared);
  // The engine's rules, in their order.
  const auto has = [&](std::string_view w) { return upper.find(w) != std::string::npos; };
  using A = ColumnRule::Affinity;
  // The raw text decides here, not the display name: DECIMAL_TEXT(7,2) has text affinity through
  // its suffix, while DECIMAL(7,2) matches none of the words and is numeric.
  r.affinity = has("INT")                                ? A::Integer
               : has("CHAR") || has("CLOB") || has("TEXT") ? A::Text
               : has("BLOB") || upper.empty()              ? A::Blob
               : has("REAL") || has("FLOA") || has("DOUB") ? A::Real
                                                           : A::Numeric;
  // A size left out means "any" on the server (VARCHAR, NUMERIC): nothing to hold the value to.
  const bool sized = upper.find('(') != std::string::npos;
  switch (baseType(c.sqlType)) {
    case kChar: case kVarchar: case kGraphic: case kVargraphic:
      if (c.ccsid != -1 && sized && !upper.empty()) {
        r.kind = ColumnRule::Kind::Text;
        r.length = c.length;
      }
      break;
    case kDecimal: case kNumeric:
      r.kind = ColumnRule::Kind::Decimal;
      // Precision 0 and scale -1 tell checkValue that there is no limit, only that the value must
      // be a number.
      r.precision = sized ? c.precision : 0;
      r.scale = sized ? c.scale : -1;
      break;
    case kSmallint:
      r.kind = ColumnRule::Kind::Integer;
      r.min = -32768;
      r.max = 32767;
      break;
    case kInteger:
    case kBigint:
      r.kind = ColumnRule::Kind::Integer;
      // Other names with INT in them (the engine's own habit) take any integer.
      if (baseType(c.sqlType) == kInteger && startsWith(upper, "INT")) {
        // INT and INTEGER get the 32-bit range; BIGINT and names such as MEDIUMINT get the 64-bit
        // one below.
        r.min = std::numeric_limits<std::int32_t>::min();
        r.max = std::numeric_limits<std::int32_t>::max();
      } else {
        r.min = std::numeric_limits<std::int64_t>::min();
        r.max = std::numeric_limits<std::int64_t>::max();
      }
      break;
    case kFloat: r.kind = ColumnRule::Kind::Float; break;
    case kDate: r.kind = ColumnRule::Kind::Date; break;
    case kTime: r.kind = ColumnRule::Kind::Time; break;
    case kTimestamp: r.kind = ColumnRule::Kind::Timestamp; break;
    default: break;
  }
  return r;
}

// Returns 0 to keep the value, 1 to store replacement in its place, or a negative SQLCODE to
// refuse it. The replacement counts only with 1, and why is filled for some refusals only, so
// callers must cope with it empty.
int checkValue(const ColumnRule& rule, const WrittenValue& value, std::string& replacement, std::string& why) {
  using Kind = ColumnRule::Kind;
  const int type = value.type;
  if (type == SQLITE_NULL || type == SQLITE_BLOB || rule.kind == Kind::None) return 0;
  switch (rule.kind) {
    case Kind::Text: {
      if (type != SQLITE_TEXT) return 0;
      const std::string_view t = value.text;
      // Count characters up to the length; the server drops blanks past it.
      std::size_t chars = 0, at = 0;
      // Continuation bytes are skipped, so characters are counted and not bytes. The loop stops on
      // the first byte past the length: for length 3, "abc  " stops at 3 with only blanks left and
      // is replaced by "abc", while "abcd" is refused with a count of 4.
      for (; at < t.size(); ++at) {
        if ((static_cast<unsigned char>(t[at]) & 0xC0) == 0x80) continue;
        if (chars == static_cast<std::size_t>(rule.length)) break;
        ++chars;
      }
      if (at == t.size()) return 0;
      if (t.find_first_not_of(' ', at) == std::string_view::npos) {
        replacement.assign(t.substr(0, at));
        return 1;
      }
      std::size_t total = chars;
      for (std::size_t i = at; i < t.size(); ++i) total += (static_cast<unsigned char>(t[i]) & 0xC0) != 0x80;
      why = "有 " + std::to_string(total) + " 個字元，超過長度 " + std::to_string(rule.length);
      return -302;
    }
    case Kind::Decimal: {
      if (type == SQLITE_INTEGER) {
        if (rule.precision <= 0) return 0;
        char buf[24];
        auto end = std::to_chars(buf, buf + sizeof buf, value.integer).ptr;
        int digits = static_cast<int>(end - buf) - (buf[0] == '-');
        // Zero needs no integer digit, so it fits a column like DECIMAL(2,2) that has no room for
        // one.
        if (digits == 1 && buf[buf[0] == '-'] == '0') digits = 0;
        // DECIMAL(7,2) has room for five digits before the point: 12345 fits, 123456 gives -413.
        return digits > rule.precision - rule.scale ? -413 : 0;
      }
      if (type == SQLITE_FLOAT) {
        const double d = value.real;
        if (!std::isfinite(d)) return -413;
        if (rule.scale < 0) return 0;
        char buf[kFixedTextRoom];
        const std::size_t n = fixedText(d, rule.scale, buf);
        if (!n) return -413;
        std::string out;
        // Only a refusal is used here; the text written back, if one is needed, is the one in buf.
        const int fit = fitDecimalText(std::string_view(buf, n), rule.precision, rule.scale, out);
        if (fit < 0) return fit;
        // A REAL of more than fifteen significant digits is a number the
        // engine may have rounded from a longer literal: written out whole,
        // unless its shortest text and its exact value part within the
        // column's scale (123456789012345678901.0123456789 came as
        // 123456789012345677877.xxx), where the digits typed are lost.
        char shortest[kFixedTextRoom];
        const auto sci = std::to_chars(shortest, shortest + sizeof shortest, d, std::chars_format::scientific);
        int significant = 0;
        // Counts the digits before the exponent, so 1.25e+01 has three.
        for (const char* p = shortest; p < sci.ptr && *p != 'e'; ++p) significant += *p >= '0' && *p <= '9';
        if (significant > 15) {
          std::string typed, exact;
          const std::string_view shortText(shortest, static_cast<std::size_t>(sci.ptr - shortest));
          char whole[kFixedTextRoom];
          const auto all = std::to_chars(whole, whole + sizeof whole, d, std::chars_format::fixed, rule.scale);
          if (all.ec != std::errc()) return -413;
          const std::string_view exactText(whole, static_cast<std::size_t>(all.ptr - whole));
          // Both texts are brought to the column's scale so that they can be compared as strings.
          // A result of 0 means the text fits as it stands and out is not relied on, so the text
          // itself is taken.
          if (fitDecimalText(shortText, 0, rule.scale, typed) == 0) typed = shortText;
          if (fitDecimalText(exactText, 0, rule.scale, exact) == 0) exact = exactText;
          if (typed != exact) {
            why = "有 " + std::to_string(significant) + " 位有效數字，引擎的實數無法精確保存，會被捨入";
            return -413;
          }
          replacement.assign(buf, n);
          return 1;
        }
        double back = 0;
        std::from_chars(buf, buf + n, back);
        // When the text at the column's scale reads back as the same double, the stored REAL loses
        // nothing and stays. With scale 2, 1.5 passes this way, but 1.239 has no two-digit text
        // equal to it and is replaced.
        if (back == d) return 0;
        replacement.assign(buf, n);
        return 1;
      }
      const std::string_view t = value.text;
      if (rule.scale < 0) {
        std::string ignored;
        // Without a declared size only the question whether the text is a number matters; other
        // results, and the rewritten text, are dropped.
        return fitDecimalText(t, 0, 64, ignored) == -420 ? -420 : 0;
      }
      return fitDecimalText(t, rule.precision, rule.scale, replacement);
    }
    case Kind::Integer: {
      if (type == SQLITE_INTEGER) {
        const std::int64_t i = value.integer;
        return i < rule.min || i > rule.max ? -413 : 0;
      }
      if (type == SQLITE_FLOAT) {
        // Halves round away from zero, 2.5 to 3 and -2.5 to -3. The range is tested on the double
        // first, because converting one outside 64 bits is undefined; the negated test also
        // catches NaN.
        const double r = std::round(value.real);
        // 2^63 itself is past the largest BIGINT.
        if (!(r >= static_cast<double>(rule.min) && r < -static_cast<double>(std::numeric_limits<std::int64_t>::min())))
          return -413;
        const auto i = static_cast<std::int64_t>(r);
        // The test above lets through values up to 2^63, so the column's own upper limit is
        // checked here: 32768.0 in a SMALLINT stops at this line.
        if (i < rule.min || i > rule.max) return -413;
        replacement = std::to_string(i);
        return 1;
      }
      // The affinity of these columns has already turned number-like text into a number, so text
      // that is still text here is not one.
      return -420;
    }
    case Kind::Float:
      return type == SQLITE_TEXT ? -420 : 0;
    case Kind::Date:
    case Kind::Time:
    case Kind::Timestamp: {
      // DATE, TIME and TIMESTAMP have numeric affinity, so the text '20240131' arrives here as an
      // integer and is refused.
      if (type != SQLITE_TEXT) {
        why = "是數字，不是日期或時間";
        return -408;
      }
      const std::string_view t = value.text;
      // Text already in the engine's form, the usual case for stored values, passes without being
      // converted.
      if (rule.kind == Kind::Date ? isEngineDate(t) : rule.kind == Kind::Time ? isEngineTime(t) : isEngineTimestamp(t))
        return 0;
      char out[kEngineDateTimeRoom];
      std::size_t n = 0;
      const Status st = rule.kind == Kind::Date   ? engineDate(t, out, n)
                        : rule.kind == Kind::Time ? engineTime(t, out, n)
                                                  : engineTimestamp(t, out, n);
      if (!st.ok()) return st.sqlcode;
      if (std::string_view(out, n) == t) return 0;
      replacement.assign(out, n);
      return 1;
    }
    case Kind::None: break;
  }
  return 0;
}

// Recognises two shapes: INSERT INTO t (columns) VALUES with markers, the column list being
// optional, and UPDATE t SET with a marker for each column. Entry i of markers belongs to entry i
// of columns. valid is set at the very end, so an early return may leave both lists half filled
// and callers must test it first.
MarkerWrites markerWrites(std::string_view engineSql) {
  MarkerWrites w;
  std::vector<SqlToken> all;
  if (!tokenizeSql(engineSql, false, all).ok()) return w;
  std::vector<const SqlToken*> t;
  for (const SqlToken& k : all)
    if (k.significant()) t.push_back(&k);
  if (!t.empty() && t.back()->isPunct(';')) t.pop_back();
  std::size_t i = 0;
  // The helpers below share the position i and move it only past a token they accept, apart from a
  // marker with a bad number, after which parsing ends anyway.
  const auto at = [&](std::size_t j) -> const SqlToken* { return j < t.size() ? t[j] : nullptr; };
  const auto word = [&](std::string_view upper) { return at(i) && at(i)->isWord(upper) ? (++i, true) : false; };
  const auto punct = [&](char c) { return at(i) && at(i)->isPunct(c) ? (++i, true) : false; };
  // "?" takes the number after the highest so far, "?N" the number N.
  int highest = 0;
  const auto marker = [&] {
    const SqlToken* k = at(i);
    if (!k || k->kind != TokenKind::Marker || k->text != std::string_view("?")) return false;
    ++i;
    const SqlToken* n = at(i);
    int number = highest + 1;
    // Token texts point into the SQL, so comparing addresses shows whether the number follows the
    // question mark without a gap: "?2" is one marker, "? 2" is not.
    if (n && n->kind == TokenKind::Number && n->text.data() == k->text.data() + 1) {
      const auto r = std::from_chars(n->text.data(), n->text.data() + n->text.size(), number);
      if (r.ec != std::errc() || r.ptr != n->text.data() + n->text.size() || number < 1) return false;
      ++i;
    }
    // "?, ?5, ?" gives 1, 5 and 6.
    highest = std::max(highest, number);
    w.markers.push_back(number);
    return true;
  };
  const auto name = [&](std::string* out) {
    const SqlToken* k = at(i);
    if (!k || (k->kind != TokenKind::Word && k->kind != TokenKind::QuotedIdent)) return false;
    if (out) *out = k->kind == TokenKind::QuotedIdent ? unquoteToken(*k) : std::string(k->text);
    ++i;
    return true;
  };
  const auto table = [&] { return name(nullptr) && (!punct('.') || name(nullptr)); };
  if (word("INSERT")) {
    // INSERT OR REPLACE and its like stop here, since INTO must come straight after INSERT.
    if (!word("INTO") || !table()) return w;
    if (punct('(')) {
      do {
        if (!name(&w.columns.emplace_back())) return w;
      } while (punct(','));
      if (!punct(')')) return w;
    }
    if (!word("VALUES") || !punct('(')) return w;
    do {
      if (!marker()) return w;
    } while (punct(','));
    // Nothing may follow the list, which rules out a second row of values, ON CONFLICT and
    // RETURNING.
    if (!punct(')') || i != t.size()) return w;
    if (!w.columns.empty() && w.columns.size() != w.markers.size()) return w;
    w.insert = true;
  } else if (word("UPDATE")) {
    if (!table() || !word("SET")) return w;
    do {
      if (!name(&w.columns.emplace_back()) || !punct('=') || !marker()) return w;
    } while (punct(','));
    // The WHERE clause is not read. Its markers write nothing, and coming after the SET list they
    // cannot change the numbers given there.
    if (i != t.size() && !word("WHERE")) return w;
  } else {
    return w;
  }
  w.valid = true;
  return w;
}

// Detaches first, so it can be called again for another connection. The hooks receive this
// object's address, so it must stay in place until detach.
void SqliteWriteCheck::attach(sqlite3* db) {
  detach();
  db_ = db;
  // These three are prepared once because run needs them for each statement. One that fails to
  // prepare stays null, and exec reports that as SQLITE_MISUSE.
  sqlite3_prepare_v3(db, "SAVEPOINT kolt_write", -1, SQLITE_PREPARE_PERSISTENT, &savepoint_, nullptr);
  sqlite3_prepare_v3(db, "RELEASE kolt_write", -1, SQLITE_PREPARE_PERSISTENT, &release_, nullptr);
  sqlite3_prepare_v3(db, "ROLLBACK TO kolt_write", -1, SQLITE_PREPARE_PERSISTENT, &rollbackTo_, nullptr);
  sqlite3_preupdate_hook(db, &SqliteWriteCheck::hook, this);
  sqlite3_commit_hook(db, &SqliteWriteCheck::committing, this);
  sqlite3_rollback_hook(db, &SqliteWriteCheck::rolledBack, this);
  // Every attached file shares the main file's text encoding.
  utf8_ = false;
  sqlite3_stmt* s = nullptr;
  // If the encoding cannot be read, utf8_ stays false: text is then converted before it is
  // checked, and direct declines.
  if (sqlite3_prepare_v2(db, "PRAGMA main.encoding", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
    const unsigned char* e = sqlite3_column_text(s, 0);
    utf8_ = e && !std::strcmp(reinterpret_cast<const char*>(e), "UTF-8");
  }
  sqlite3_finalize(s);
}

// Has to run before the connection is closed, because statements not finalized would keep it from
// closing.
void SqliteWriteCheck::detach() {
  if (!db_) return;
  sqlite3_preupdate_hook(db_, nullptr, nullptr);
  sqlite3_commit_hook(db_, nullptr, nullptr);
  sqlite3_rollback_hook(db_, nullptr, nullptr);
  sqlite3_finalize(savepoint_);
  sqlite3_finalize(release_);
  sqlite3_finalize(rollbackTo_);
  savepoint_ = release_ = rollbackTo_ = nullptr;
  db_ = nullptr;
  forget();
}

void SqliteWriteCheck::hook(void* self, sqlite3*, int op, const char* owner, const char* table, sqlite3_int64,
                            sqlite3_int64 newKey) {
  static_cast<SqliteWriteCheck*>(self)->onWrite(op, owner, table, newKey);
}

SqliteWriteCheck::Table* SqliteWriteCheck::find(const char* owner, const char* table) {
  // The engine's names are compared, not its pointers: a name may be freed
  // and another made at its address between statements.
  if (last_ && lastOwner_ == owner && lastName_ == table) return last_;
  // Names are looked up in upper case, as the engine ignores their case. A hit is kept in last_
  // for the next row; a miss leaves it null and is looked up again. Code that erases or reloads
  // tables must reset last_.
  auto it = tables_.find({asciiUpper(owner), asciiUpper(table)});
  lastOwner_ = owner;
  lastName_ = table;
  last_ = it == tables_.end() ? nullptr : &it->second;
  return last_;
}

void SqliteWriteCheck::onWrite(int op, const char* owner, const char* table, sqlite3_int64 newKey) {
  // armed_ is set only while run steps the caller's statement, so run's own corrections are not
  // checked again. After a refusal or an unknown table the pass will be undone, and its further
  // rows need no look.
  if (!armed_ || refused_.error || stale_ || op == SQLITE_DELETE || !owner || !table) return;
  if (!std::strcmp(owner, "temp") || !std::strncmp(table, "sqlite_", 7)) return;
  Table* t = find(owner, table);
  // A column count that differs from the cached one shows that the table was changed since it was
  // read.
  const int n = sqlite3_preupdate_count(db_);
  if (!t || t->columns.size() != static_cast<std::size_t>(n)) {
    // Not known yet (a table another connection made or changed): the
    // statement runs again once its columns are read; a table still not
    // told apart then goes unchecked.
    if (retrying_) return;
    tables_.erase({asciiUpper(owner), asciiUpper(table)});
    ++generation_;
    missing_.push_back({owner, table});
    // last_ may point at the entry just erased.
    last_ = nullptr;
    stale_ = true;
    return;
  }
  if (!t->checked) return;
  for (int i = 0; i < n; ++i) {
    const ColumnRule& rule = t->columns[static_cast<std::size_t>(i)];
    if (rule.kind == ColumnRule::Kind::None) continue;
    sqlite3_value* now = nullptr;
    if (sqlite3_preupdate_new(db_, i, &now) != SQLITE_OK || !now) continue;
    // An update is held only to the values it changes: a value stored
    // before never keeps a row from being changed.
    sqlite3_value* was = nullptr;
    if (op == SQLITE_UPDATE && sqlite3_preupdate_old(db_, i, &was) == SQLITE_OK && was && sameValue(was, now))
      continue;
    std::string replacement, why;
    const int verdict = checkValue(rule, written(now, utf8_), replacement, why);
    if (verdict == 0) continue;
    // The hook cannot alter the row being written, so the correction is queued with the row's new
    // rowid, and run applies it once the statement is done.
    if (verdict == 1) {
      // A table without rowids keeps the value as written; it is fetched as it is.
      if (t->rowid) fixups_.push_back({t, static_cast<std::size_t>(i), newKey, std::move(replacement)});
      continue;
    }
    std::string text = "值 " + shown(now) + " 不符合欄位 " + t->owner + "." + t->name + "." + rule.name +
                       " 的類型 " + rule.type + "：";
    switch (verdict) {
      case -302: text += "它" + why + "。"; break;
      case -413: text += why.empty() ? std::string("它超出此類型所能容納的範圍。") : "它" + why + "。"; break;
      case -420: text += "它不是數字。"; break;
      case -180: text += "它不是有效的日期或時間。"; break;
      case -181: text += "日期或時間中有欄位超出範圍。"; break;
      default: text += "它" + (why.empty() ? std::string("是另一種類型") : why) + "。"; break;
    }
    // This does not stop the statement. The first refusal is kept, and run undoes the whole
    // statement when it ends.
    refused_ = Status::sqlError(verdict, stateOf(verdict), std::move(text));
    return;
  }
}

// Fills the cache entry of a table afresh, so nothing of an older reading survives. It raises the
// generation, which makes direct plans and learn look again.
void SqliteWriteCheck::load(const std::string& owner, const std::string& table) {
  Table& t = tables_[{asciiUpper(owner), asciiUpper(table)}];
  t = Table();
  t.owner = owner;
  t.name = table;
  last_ = nullptr;
  ++generation_;  // statements' notes of this table are made again
  // Read before the columns: a change in between is found by the next look.
  t.schemaVersion = schemaVersion(owner);
  // Inside a write transaction no other connection can change the file, so the version just read
  // holds until it ends and current need not ask again.
  if (sqlite3_txn_state(db_, owner.c_str()) == SQLITE_TXN_WRITE) t.verifiedIn = transaction_;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT name, type, hidden, dflt_value IS NOT NULL, pk FROM pragma_table_xinfo(?1, ?2)",
                         -1, &s, nullptr) != SQLITE_OK)
    return;
  sqlite3_bind_text(s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(s, 2, owner.c_str(), -1, SQLITE_TRANSIENT);
  bool hidden = false;
  std::size_t keys = 0, key = 0;
  while (sqlite3_step(s) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    t.columns.push_back(columnRule(name ? name : "", type ? type : ""));
    hidden = hidden || sqlite3_column_int(s, 2) != 0;
    t.columns.back().defaulted = sqlite3_column_int(s, 3) != 0;
    // pk is the column's place in the primary key, 0 outside it. Only a key of a single column is
    // marked, since that may be the rowid the engine fills in.
    if (sqlite3_column_int(s, 4) != 0) ++keys, key = t.columns.size() - 1;
    if (t.columns.back().kind != ColumnRule::Kind::None) t.checked = true;
  }
  sqlite3_finalize(s);
  if (keys == 1) t.columns[key].key = true;
  // Generated columns are numbered otherwise in the rows the hook sees.
  if (hidden) t.checked = false;
  bool ordinary = false;
  if (sqlite3_prepare_v2(db_, "SELECT wr, type FROM pragma_table_list(?1) WHERE schema = ?2", -1, &s, nullptr) ==
      SQLITE_OK) {
    sqlite3_bind_text(s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, owner.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(s) == SQLITE_ROW) {
      t.rowid = sqlite3_column_int(s, 0) == 0;
      const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
      // Views, virtual tables and shadow tables have other types here. They return below before
      // plain is set, which keeps direct away from them.
      ordinary = type && !std::strcmp(type, "table");
    }
  }
  sqlite3_finalize(s);
  if (!ordinary) return;
  // What else a write of a row may do: its table's triggers (the
  // connection's own temporary ones too), conflict resolution by REPLACE,
  // which deletes other rows, and other tables' foreign keys that follow a
  // changed key.
  const std::string schema = quotedName(owner) + ".sqlite_schema";
  // One row answers three questions: the CREATE text, whether a trigger exists on the table, and
  // whether another table's foreign key acts on an update of this one.
  const std::string sql =
      "SELECT (SELECT sql FROM " + schema + " WHERE type = 'table' AND name = ?1 COLLATE NOCASE), "
      "EXISTS (SELECT 1 FROM " + schema + " WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE "
      "UNION ALL SELECT 1 FROM temp.sqlite_schema WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE), "
      "EXISTS (SELECT 1 FROM " + schema + " AS s, pragma_foreign_key_list(s.name, ?2) AS f "
      "WHERE s.type = 'table' AND f.\"table\" = ?1 COLLATE NOCASE AND f.on_update NOT IN ('NO ACTION', 'RESTRICT'))";
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, owner.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) == SQLITE_TEXT && !sqlite3_column_int(s, 1)) {
      const auto* create = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      std::vector<SqlToken> tokens;
      // Errs towards the checked path: a CREATE text that cannot be tokenized counts as replacing,
      // and so does the word REPLACE wherever it stands, even as a column name.
      bool replaces = !tokenizeSql(create, false, tokens).ok();
      for (const SqlToken& k : tokens) replaces = replaces || k.isWord("REPLACE");
      t.plain = !replaces;
      t.cascades = sqlite3_column_int(s, 2) != 0;
    }
  }
  sqlite3_finalize(s);
}

int SqliteWriteCheck::schemaVersion(const std::string& owner) {
  sqlite3_stmt* s = nullptr;
  int version = -1;
  if (sqlite3_prepare_v2(db_, ("PRAGMA " + quotedName(owner) + ".schema_version").c_str(), -1, &s, nullptr) ==
          SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW)
    version = sqlite3_column_int(s, 0);
  sqlite3_finalize(s);
  return version;
}

bool SqliteWriteCheck::current(Table& t) {
  // Within a transaction that writes the file, only this connection changes
  // its tables, and it empties the cache when it does.
  if (t.verifiedIn == transaction_) return true;
  // Until this connection holds the write lock another one could still change the table. The first
  // write of a transaction therefore goes through run, and later ones can go direct.
  if (sqlite3_txn_state(db_, t.owner.c_str()) != SQLITE_TXN_WRITE) return false;
  const int version = schemaVersion(t.owner);
  if (version < 0 || version != t.schemaVersion) {
    forget();
    return false;
  }
  t.verifiedIn = transaction_;
  return true;
}

// Returning 0 lets the commit go on. The new number makes each table's verifiedIn out of date, so
// versions are compared again in the next transaction.
int SqliteWriteCheck::committing(void* self) {
  ++static_cast<SqliteWriteCheck*>(self)->transaction_;
  return 0;
}

void SqliteWriteCheck::rolledBack(void* self) { ++static_cast<SqliteWriteCheck*>(self)->transaction_; }

// True means that the values fit as given and runDirect may follow. False is not a refusal: it
// says that this check cannot settle the matter and the statement belongs in run.
bool SqliteWriteCheck::direct(const MarkerWrites& shape, const WriteTarget& target,
                              const std::vector<HostVariable>& vars, DirectPlan& plan) {
  if (!shape.valid || !utf8_ || !db_) return false;
  // The plan is worked out once per generation. The number is stored before the tests, so a failed
  // plan is remembered too: its table stays null and later calls return false without repeating
  // them.
  if (plan.generation != generation_) {
    plan = DirectPlan();
    plan.generation = generation_;
    Table* t = find(target.owner.c_str(), target.table.c_str());
    if (!t || !t->plain || (!shape.insert && t->cascades)) return false;
    if (t->checked) {
      std::vector<bool> named(t->columns.size(), false);
      // Without a column list the markers go by position, so there must be one for each column.
      if (shape.columns.empty()) {
        if (shape.markers.size() != t->columns.size()) return false;
        for (std::size_t i = 0; i < t->columns.size(); ++i) plan.columns.push_back(i), named[i] = true;
      } else {
        for (const std::string& name : shape.columns) {
          std::size_t i = 0;
          while (i < t->columns.size() && !equalsNoCase(t->columns[i].name, name)) ++i;
          if (i == t->columns.size()) return false;
          plan.columns.push_back(i);
          named[i] = true;
        }
      }
      // A new row's other columns take their defaults, or a rowid the engine
      // picks: values only the engine knows.
      if (shape.insert)
        for (std::size_t i = 0; i < t->columns.size(); ++i)
          if (!named[i] && t->columns[i].kind != ColumnRule::Kind::None && (t->columns[i].defaulted || t->columns[i].key))
            return false;
    }
    plan.table = t;
  }
  if (!plan.table) return false;
  Table& t = *static_cast<Table*>(plan.table);
  if (!current(t)) return false;
  if (!t.checked) return true;
  std::string replacement, why;
  for (std::size_t i = 0; i < plan.columns.size(); ++i) {
    const ColumnRule& rule = t.columns[plan.columns[i]];
    if (rule.kind == ColumnRule::Kind::None) continue;
    WrittenValue w;
    const std::size_t marker = static_cast<std::size_t>(shape.markers[i]) - 1;
    if (marker < vars.size() && !storedAsGiven(vars[marker].value, rule.affinity, w)) return false;
    if (w.type == SQLITE_NULL) {
      if (shape.insert && rule.key) return false;
      continue;
    }
    // A value that needs a replacement is declined like a refused one, since only run writes
    // corrections and builds the message.
    if (checkValue(rule, w, replacement, why) != 0) return false;
  }
  return true;
}

// To be called only after direct returned true for the same statement and variables, as nothing
// checks the values here. The hook is put back on errors as well.
int SqliteWriteCheck::runDirect(sqlite3_stmt* stmt, std::int64_t& rows) {
  // Without a hook the engine does not gather each row's values for it.
  sqlite3_preupdate_hook(db_, nullptr, nullptr);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  rows = sqlite3_changes64(db_);
  sqlite3_reset(stmt);
  sqlite3_preupdate_hook(db_, &SqliteWriteCheck::hook, this);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int SqliteWriteCheck::exec(sqlite3_stmt* s) {
  if (!s) return SQLITE_MISUSE;
  // The step result is kept before the reset, which is done on failure too so that the statement
  // can be used again.
  const int rc = sqlite3_step(s);
  sqlite3_reset(s);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void SqliteWriteCheck::undo(bool outer) {
  // ROLLBACK TO takes the changes back but leaves the savepoint open; the release after it removes
  // it.
  exec(rollbackTo_);
  exec(release_);
  // Without an outer transaction the savepoint began one itself. If it is still open, for instance
  // after a failed release, it is ended here so that its locks do not linger.
  if (!outer && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteWriteCheck::learn(const std::vector<WriteTarget>& targets, std::uint64_t& known) {
  // known is the statement's own note of the generation it last saw. When they agree its tables
  // are cached and nothing is looked up.
  if (known == generation_) return;
  for (const WriteTarget& w : targets)
    if (!tables_.count({asciiUpper(w.owner), asciiUpper(w.table)})) load(w.owner, w.table);
  // Taken after the loop, because each load raises the generation.
  known = generation_;
  last_ = nullptr;
}

Status SqliteWriteCheck::run(sqlite3_stmt* stmt, const std::vector<WriteTarget>& targets, std::uint64_t& known,
                             std::int64_t& rows, const std::function<Status(int)>& error) {
  rows = 0;
  learn(targets, known);
  // Must be read before the savepoint, which turns autocommit off itself when no transaction is
  // open.
  const bool outer = !sqlite3_get_autocommit(db_);
  if (int rc = exec(savepoint_); rc != SQLITE_OK) return error(rc);
  // Ends after two passes at the latest: in the second, retrying_ keeps the hook from setting
  // stale_.
  for (int attempt = 0;; ++attempt) {
    refused_ = Status();
    fixups_.clear();
    missing_.clear();
    stale_ = false;
    retrying_ = attempt > 0;
    armed_ = true;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    armed_ = false;
    if (rc != SQLITE_DONE) {
      // The error is read before the reset and the undo, whose own calls would replace the
      // connection's message.
      Status st = error(rc);
      sqlite3_reset(stmt);
      undo(outer);
      return st;
    }
    // Taken before the corrections below, whose updates would overwrite the count with their own.
    rows = sqlite3_changes64(db_);
    sqlite3_reset(stmt);
    if (!stale_) break;
    // Read the tables the statement met unknown, and run it again on the
    // data as it was.
    if (int r = exec(rollbackTo_); r != SQLITE_OK) {
      Status st = error(r);
      undo(outer);
      return st;
    }
    // Rolling back left the savepoint open, so the next pass runs inside the same one.
    for (const WriteTarget& w : missing_) load(w.owner, w.table);
    known = 0;  // read again: another statement may have met the change
    last_ = nullptr;
  }
  if (refused_.error) {
    undo(outer);
    return refused_;
  }
  // Values the server would have stored adjusted are written so.
  for (const Fixup& f : fixups_) {
    const std::string sql = "UPDATE " + quotedName(f.table->owner) + "." + quotedName(f.table->name) + " SET " +
                            quotedName(f.table->columns[f.column].name) + " = ?1 WHERE rowid = ?2";
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr);
    if (rc == SQLITE_OK) {
      // The value is bound as text and the column's affinity converts it: "3" for an INTEGER
      // column is stored as the integer 3.
      sqlite3_bind_text(s, 1, f.value.data(), static_cast<int>(f.value.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(s, 2, f.rowid);
      rc = sqlite3_step(s);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    Status st = rc == SQLITE_OK ? Status() : error(rc);
    sqlite3_finalize(s);
    if (!st.ok()) {
      undo(outer);
      return st;
    }
  }
  // With no outer transaction this release is the commit, so it can fail, for example on a busy
  // file, and the changes are then undone.
  if (int rc = exec(release_); rc != SQLITE_OK) {
    Status st = error(rc);
    undo(outer);
    return st;
  }
  return {};
}

}  // namespace kolt::drivers
