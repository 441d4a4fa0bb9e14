// PostgreSQL driver: prepare and describe, bind, execute, batched cursors.
#include "kolt/drivers/PostgresStatement.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "kolt/DateTimeText.h"
#include "kolt/drivers/PostgresConnection.h"

namespace kolt::drivers {

namespace {

// Type OIDs of the engine's built-in types.
enum : Oid {
  kBool = 16, kBytea = 17, kChar1 = 18, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26,
  kTid = 27, kFloat4 = 700, kFloat8 = 701, kUnknown = 705, kBpchar = 1042, kVarcharOid = 1043, kDateOid = 1082,
  kTimeOid = 1083, kTimestampOid = 1114, kTimestampTz = 1184, kTimeTz = 1266, kNumericOid = 1700,
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// How a column's cells are read, from its type: decided once for a cursor.
enum class ReadAs : std::uint8_t { Integer, Bool, Real, Decimal, Date, Time, Timestamp, Bytes, Text };

ReadAs readAs(Oid type) {
  switch (type) {
    case kInt2: case kInt4: case kInt8: case kOid: return ReadAs::Integer;
    case kBool: return ReadAs::Bool;
    case kFloat4: case kFloat8: return ReadAs::Real;
    case kNumericOid: return ReadAs::Decimal;
    case kDateOid: return ReadAs::Date;
    case kTimeOid: case kTimeTz: return ReadAs::Time;
    case kTimestampOid: case kTimestampTz: return ReadAs::Timestamp;
    case kBytea: return ReadAs::Bytes;
    default: return ReadAs::Text;
  }
}

// Eight ASCII digits as their number: pairs, then fours, then the eight,
// each step one multiply of the little-endian word.
std::uint64_t eightDigits(const char* p) {
  static_assert(std::endian::native == std::endian::little);
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  w -= 0x3030303030303030ULL;
  w = w * 10 + (w >> 8);
  const std::uint64_t mask = 0x000000FF000000FFULL;
  return ((w & mask) * (100 + (1000000ULL << 32)) + ((w >> 16) & mask) * (1 + (10000ULL << 32))) >> 32;
}

// Four ASCII digits as their number, as eightDigits does.
std::uint32_t fourDigits(const char* p) {
  std::uint32_t w;
  std::memcpy(&w, p, 4);
  w -= 0x30303030U;
  w = w * 10 + (w >> 8);  // two-digit pairs in bytes 0 and 2
  return (w & 0xFF) * 100 + ((w >> 16) & 0xFF);
}

// The server writes an integer as an optional '-' and its digits; the
// magnitude of the smallest BIGINT still fits the unsigned sum.
[[gnu::always_inline]] inline std::int64_t serverInteger(const char* p, std::size_t n) {
  const bool negative = n && p[0] == '-';
  std::uint64_t x = 0;
  std::size_t i = negative;
  for (; i + 8 <= n; i += 8) x = x * 100000000 + eightDigits(p + i);
  if (i + 4 <= n) {
    x = x * 10000 + fourDigits(p + i);
    i += 4;
  }
  for (; i < n; ++i) x = x * 10 + static_cast<unsigned char>(p[i] - '0');
  return static_cast<std::int64_t>(negative ? 0 - x : x);
}

// The server's shortest text of most doubles ("-1234.25"): when its digits
// are few enough to be a double exactly, and so is the power of ten its
// point stands for, one division rounds to the nearest double as reading
// the whole text does. Else false: the general reader reads it.
bool shortReal(const char* p, std::size_t n, double& out) {
  static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool negative = n && p[0] == '-';
  std::uint64_t m = 0;
  std::size_t digits = 0, fraction = 0;
  bool point = false;
  for (std::size_t i = negative; i < n; ++i) {
    const unsigned d = static_cast<unsigned char>(p[i] - '0');
    if (d <= 9) {
      m = m * 10 + d;
      ++digits;
      fraction += point;
    } else if (p[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (digits == 0 || digits > 15) return false;
  const double x = static_cast<double>(m) / kTens[fraction];
  out = negative ? -x : x;
  return true;
}

// Reads one cell's text p[0..n) as the server wrote it into sink, in the
// form the system's values take: integer(i, n), digits(i, n, p, len) (an
// integer with the digits the server wrote, the only way to write it),
// real(i, d), text(i, kind,
// p, n) with text that lasts as long as the result, dateRoom(i) (26 bytes)
// for a date, time or timestamp in the system's form, then made(i, kind, n)
// once it is written there, and bytes(i, n), room for a byte value's n bytes.
template <class Sink>
[[gnu::always_inline]] inline void readCell(std::size_t i, ReadAs as, const char* p, std::size_t n, Sink& sink) {
  switch (as) {
    case ReadAs::Integer: return sink.digits(i, serverInteger(p, n), p, n);
    case ReadAs::Bool: return sink.integer(i, p[0] == 't' ? 1 : 0);
    case ReadAs::Real: {
      double d = 0;
      if (!shortReal(p, n, d) && std::from_chars(p, p + n, d).ec != std::errc())
        d = std::strtod(p, nullptr);  // NaN, Infinity
      return sink.real(i, d);
    }
    case ReadAs::Decimal: return sink.text(i, ValueKind::Decimal, p, n);
    case ReadAs::Date:
    case ReadAs::Time:
    case ReadAs::Timestamp: {
      const ValueKind k = as == ReadAs::Date ? ValueKind::Date : as == ReadAs::Time ? ValueKind::Time : ValueKind::Timestamp;
      char* room = sink.dateRoom(i);
      const std::size_t made = as == ReadAs::Date   ? systemDate(p, n, room)
                               : as == ReadAs::Time ? systemTime(p, n, room)
                                                    : systemTimestamp(p, n, room);
      // Text in no form the system reads ("infinity") is kept as it is.
      if (made) return sink.made(i, k, made);
      return sink.text(i, k, p, n);
    }
    case ReadAs::Bytes: {
      // Hex output: \x0a1b...
      if (n >= 2 && p[0] == '\\' && p[1] == 'x') {
        char* out = sink.bytes(i, (n - 2) / 2);
        for (std::size_t at = 2, j = 0; at + 1 < n; at += 2, ++j)
          out[j] = static_cast<char>(hexDigit(p[at]) << 4 | hexDigit(p[at + 1]));
        return;
      }
      return sink.text(i, ValueKind::Bytes, p, n);
    }
    case ReadAs::Text: return sink.text(i, ValueKind::Text, p, n);
  }
}

// Cells into the cursor's Values, refilled in place.
struct ValueSink {
  std::vector<Value>& row;
  char room[26];
  void null(std::size_t i) { row[i].setNull(); }
  void integer(std::size_t i, std::int64_t n) { row[i].setInt(n); }
  void digits(std::size_t i, std::int64_t n, const char*, std::size_t) { row[i].setInt(n); }
  void real(std::size_t i, double d) { row[i].setDouble(d); }
  void text(std::size_t i, ValueKind k, const char* p, std::size_t n) { row[i].setText(k, p, n); }
  char* dateRoom(std::size_t) { return room; }
  void made(std::size_t i, ValueKind k, std::size_t n) { row[i].setText(k, room, n); }
  char* bytes(std::size_t i, std::size_t n) {
    std::string& s = row[i].mutableStr(ValueKind::Bytes);
    s.resize(n);
    return s.data();
  }
};

// Cells as views: the result's text where it is kept as it is, until the
// result is cleared; dates, times and timestamps in the system's form in
// the column's 26 bytes of rooms, decoded bytes in its scratch Value.
struct ViewSink {
  ValueView* out;
  char* rooms;
  Value* scratch;  // one a column, never moved while views point into it
  void null(std::size_t i) { out[i] = ValueView(); }
  void integer(std::size_t i, std::int64_t n) { out[i] = ValueView(ValueKind::Int, n, 0, {}); }
  void digits(std::size_t i, std::int64_t n, const char* p, std::size_t len) {
    out[i] = ValueView(ValueKind::Int, n, 0, std::string_view(p, len));
  }
  void real(std::size_t i, double d) { out[i] = ValueView(ValueKind::Double, 0, d, {}); }
  void text(std::size_t i, ValueKind k, const char* p, std::size_t n) {
    out[i] = ValueView(k, 0, 0, std::string_view(p, n));
  }
  char* dateRoom(std::size_t i) { return rooms + 26 * i; }
  void made(std::size_t i, ValueKind k, std::size_t n) { out[i] = ValueView(k, 0, 0, std::string_view(rooms + 26 * i, n)); }
  char* bytes(std::size_t i, std::size_t n) {
    std::string& s = scratch[i].mutableStr(ValueKind::Bytes);
    s.resize(n);
    out[i] = ValueView(ValueKind::Bytes, 0, 0, std::string_view(s.data(), n));
    return s.data();
  }
};

const char* builtinTypeName(Oid t) {
  switch (t) {
    case kBool: return "BOOLEAN";
    case kInt2: return "SMALLINT";
    case kInt4: return "INTEGER";
    case kInt8: return "BIGINT";
    case kFloat4: return "REAL";
    case kFloat8: return "DOUBLE PRECISION";
    case kNumericOid: return "NUMERIC";
    case kBpchar: return "CHARACTER";
    case kVarcharOid: return "CHARACTER VARYING";
    case kText: return "TEXT";
    case kBytea: return "BYTEA";
    case kDateOid: return "DATE";
    case kTimeOid: return "TIME";
    case kTimestampOid: return "TIMESTAMP";
    case kTimestampTz: return "TIMESTAMP WITH TIME ZONE";
    case kTid: return "TID";
    default: return "TEXT";
  }
}

void describeType(Oid t, int mod, bool fromTable, ColumnInfo& c) {
  c.ccsid = 0;
  c.precision = 0;
  c.scale = 0;
  switch (t) {
    case kBool: case kInt2: c.sqlType = kSmallint; c.length = 2; c.precision = 5; break;
    case kInt4: c.sqlType = kInteger; c.length = 4; c.precision = 10; break;
    case kInt8: case kOid: c.sqlType = kBigint; c.length = 8; c.precision = 19; break;
    case kFloat4: c.sqlType = kFloat; c.length = 4; c.precision = 24; break;
    case kFloat8: c.sqlType = kFloat; c.length = 8; c.precision = 53; break;
    case kNumericOid:
      c.sqlType = kDecimal;
      if (mod >= 4) {
        c.precision = static_cast<std::int16_t>(((mod - 4) >> 16) & 0xffff);
        c.scale = static_cast<std::int16_t>((mod - 4) & 0xffff);
      } else {
        c.precision = 31;  // unconstrained: the widest decimal the system handles
        c.scale = 6;
      }
      c.length = c.precision;
      break;
    case kDateOid: c.sqlType = kDate; c.length = 10; break;
    case kTimeOid: case kTimeTz: c.sqlType = kTime; c.length = 8; break;
    case kTimestampOid: case kTimestampTz: c.sqlType = kTimestamp; c.length = 26; break;
    case kBytea: c.sqlType = kBlob; c.length = 1073741823; c.ccsid = -1; c.blob = true; break;
    case kTid: c.sqlType = kRowid; c.length = 40; c.ccsid = -1; break;
    case kBpchar: c.sqlType = kChar; c.length = mod > 4 ? mod - 4 : 1; c.ccsid = 1208; break;
    case kChar1: c.sqlType = kChar; c.length = 1; c.ccsid = 1208; break;
    case kVarcharOid: c.sqlType = kVarchar; c.length = mod > 4 ? mod - 4 : 32672; c.ccsid = 1208; break;
    case kName: c.sqlType = kVarchar; c.length = 63; c.ccsid = 1208; break;
    case kText:
      if (fromTable) {
        // Unbounded text in a table is the engine's CLOB.
        c.sqlType = kClob; c.length = 1073741823; c.clob = true;
      } else {
        c.sqlType = kVarchar; c.length = 32672;
      }
      c.ccsid = 1208;
      break;
    default: c.sqlType = kVarchar; c.length = 32672; c.ccsid = 1208;
  }
}

}  // namespace

// A statement that may only read and met the server's refusal: a write, or
// an attempt to leave the read-only state (SQLSTATE class 25).
static Status readingRefused(Status st) {
  if (!st.error || std::strncmp(st.sqlstate.c_str(), "25", 2) != 0) return st;
  return Status::sqlError(-817, "25000", st.message);
}

// Columns declared with one of the component's domains report the type
// they were declared with.
// Engine types of host variables, for markers the engine cannot type itself.
static std::vector<Oid> markerTypes(const std::vector<HostVariable>& vars) {
  std::vector<Oid> out;
  for (const HostVariable& v : vars) {
    Oid t = kText;
    switch (baseType(v.sqlType)) {
      case kDate: t = kDateOid; break;
      case kTime: t = kTimeOid; break;
      case kTimestamp: t = kTimestampOid; break;
      case kSmallint: t = kInt2; break;
      case kInteger: t = kInt4; break;
      case kBigint: t = kInt8; break;
      case kFloat: t = kFloat8; break;
      case kDecimal: case kNumeric: t = kNumericOid; break;
      case kBlob: case kBlobLocator: case kBlobFile: t = kBytea; break;
      default: break;
    }
    if (v.value.kind() == ValueKind::Bytes) t = kBytea;
    out.push_back(t);
  }
  return out;
}

static void describeDomain(const std::string& typeName, int bitDataLength, ColumnInfo& c) {
  std::string n = typeName.rfind("kolt.", 0) == 0 ? typeName.substr(5) : typeName;
  auto text = [&](int code, int length) {
    c.sqlType = static_cast<std::int16_t>(code);
    c.length = length;
    c.ccsid = 1208;
    c.clob = code == kClob;
    c.dbclob = code == kDbclob;
    c.blob = false;
  };
  if (n == "dbclob") text(kDbclob, 1073741823);
  else if (n == "long_varchar") text(kLongVarchar, 32700);
  else if (n == "long_vargraphic") text(kLongVargraphic, 16350);
  else if (n == "bit_data") {
    text(kVarchar, bitDataLength > 0 ? bitDataLength : 32672);
    c.ccsid = -1;
  }
}

class PostgresCursor : public DriverCursor, public PgHeldCursor, public PgReadingCursor {
 public:
  // held: declared WITH HOLD inside the unit of work, so the commit computes
  // its remaining rows (and the cursor was declared SCROLL for that).
  // reading: declared inside the read-only bracket, which stays open for it.
  PostgresCursor(PostgresStatement& s, std::string name, bool scrollable, bool held, bool reading = false)
      : s_(s), name_(std::move(name)), scrollable_(scrollable), held_(held), reading_(reading),
        row_(s.columns_.size()), rooms_(26 * row_.size()), scratch_(row_.size()) {
    for (Oid type : s.types_) reads_.push_back(readAs(type));
    fetchText_ = "FETCH FORWARD " + std::to_string(PostgresStatement::kBatchRows) + " FROM " + name_;
    if (held_) s_.connection_.holdUntilCommit(this);
    if (reading_) s_.connection_.holdReading(this);
  }
  // Over rows the server computed all at once (a statement that may only
  // read, whose every row is computed while the server refuses writes):
  // no cursor of the server's, and any row can be reached.
  PostgresCursor(PostgresStatement& s, PGresult* rows)
      : s_(s), scrollable_(true), held_(false), row_(s.columns_.size()), rooms_(26 * row_.size()),
        scratch_(row_.size()), batch_(rows), rows_(PQntuples(rows)), done_(true), computed_(true) {
    for (Oid type : s.types_) reads_.push_back(readAs(type));
  }
  ~PostgresCursor() override { close(); }

  Status next() override {
    if (batch_ && index_ + 1 < rows_) {
      ++index_;
      ++pos_;
      unread_ = true;
      return {};
    }
    if (!rest_.empty()) {
      // The rows computed when the bracket ended follow the batch at hand.
      row();
      PQclear(batch_);
      batchStart_ = pos_ + 1;
      batch_ = rest_.front();
      rest_.erase(rest_.begin());
      rows_ = PQntuples(batch_);
      if (rows_ == 0) return next();
      index_ = 0;
      pos_ = batchStart_;
      unread_ = true;
      return {};
    }
    if (done_) {
      // A failure met while the commit was readied shows where the rows end.
      Status st = pending_;
      pending_ = Status();
      return st.error ? st : Status::endOfData();
    }
    return fetchBatch(std::string(), pos_ + 1);
  }

  bool canSeek() const override { return scrollable_; }

  Status seek(std::int64_t position) override {
    // Inside the batch at hand: no round trip.
    if (batch_ && position >= batchStart_ && position < batchStart_ + rows_) {
      index_ = static_cast<int>(position - batchStart_);
      pos_ = position;
      unread_ = true;
      return {};
    }
    if (computed_) return Status::endOfData();
    if (gone_) return failure_;
    // The move computes the rows it passes over: it travels with the fetch,
    // behind the same savepoint.
    done_ = false;
    pending_ = Status();
    return fetchBatch("MOVE ABSOLUTE " + std::to_string(position) + " FROM " + name_, position);
  }

  // Read when asked for: the row reader takes views of the result instead.
  const std::vector<Value>& row() const override {
    if (unread_) {
      unread_ = false;
      ValueSink sink{row_, {}};
      readRow(sink);
    }
    return row_;
  }

  bool rowViews(std::vector<ValueView>& out) const override {
    if (!unread_) return false;
    out.resize(row_.size());
    ViewSink sink{out.data(), rooms_.data(), scratch_.data()};
    readRow(sink);
    return true;
  }

  void close() override {
    row();  // the row fetched last stays readable
    PQclear(batch_);
    batch_ = nullptr;
    for (PGresult* r : rest_) PQclear(r);
    rest_.clear();
    if (held_) s_.connection_.releaseHold(this);
    held_ = false;
    if (reading_) {
      // Leaving the bracket closes the server's cursor declared inside it.
      reading_ = false;
      gone_ = true;
      s_.connection_.endReading(this);
    }
    if (!closed_ && !gone_ && !computed_ && s_.connection_.isConnected() &&
        PQtransactionStatus(s_.connection_.raw()) != PQTRANS_INERROR) {
      std::string text = "CLOSE " + name_;
      // A cursor that a commit or rollback already ended is gone: ignore that answer.
      PQclear(PQexec(s_.connection_.conn(), text.c_str()));
    }
    closed_ = true;
  }

  // The commit computes every row the cursor has not delivered yet, and a
  // row that fails there would fail the commit and lose the unit of work.
  // They are computed here first, behind a savepoint, and the cursor goes
  // back to where it stood; if a row fails, the cursor alone ends (the
  // engine drops it at the commit) and tells its reader once the rows it
  // delivered before are read.
  void beforeCommit() override {
    held_ = false;  // the commit ends the registration either way
    if (closed_ || done_ || gone_) return;
    const std::int64_t delivered = batch_ ? batchStart_ + rows_ : 0;
    Status st = bracketed("MOVE FORWARD ALL FROM " + name_ + "; MOVE ABSOLUTE " + std::to_string(delivered) +
                              " FROM " + name_,
                          nullptr);
    if (st.ok()) return;
    pending_ = failure_ = st;
    done_ = true;
    gone_ = true;
  }

  // Still inside the bracket: the rows not yet delivered are computed
  // there, and the cursor reads them from memory from now on.
  void settle() override {
    reading_ = false;
    scrollable_ = false;  // the server's cursor ends with the bracket
    if (closed_ || done_ || gone_) {
      gone_ = true;
      return;
    }
    gone_ = true;
    done_ = true;
    // Batch by batch: the rows before one that fails are still read.
    for (;;) {
      PGresult* rows = nullptr;
      Status st = bracketed(fetchText_, &rows, true);
      if (!st.ok()) {
        pending_ = failure_ = readingRefused(st);
        return;
      }
      const int n = rows ? PQntuples(rows) : 0;
      if (n > 0) rest_.push_back(rows);
      else PQclear(rows);
      if (n < PostgresStatement::kBatchRows) return;
    }
  }

  void endedWith(const Status& failure) override {
    if (closed_ || gone_) return;
    if (!pending_.error) pending_ = failure;
    failure_ = failure;
    done_ = true;
    gone_ = true;
  }

 private:
  // Fetches the batch that starts at the 0-based row start (after the
  // move, when one is given) and stands on its first row.
  Status fetchBatch(const std::string& move, std::int64_t start) {
    row();  // the row fetched last stays readable if no other comes
    PQclear(batch_);
    batch_ = nullptr;
    rows_ = 0;
    Status st = bracketed(move.empty() ? fetchText_ : move + "; " + fetchText_, &batch_, reading_);
    if (!st.ok()) {
      done_ = true;
      if (reading_) {
        st = readingRefused(st);
        close();
      }
      return st;
    }
    rows_ = batch_ ? PQntuples(batch_) : 0;
    if (reading_ && !scrollable_ && rows_ < PostgresStatement::kBatchRows) {
      // The rows end here: the bracket need not stay open.
      done_ = true;
      reading_ = false;
      gone_ = true;
      s_.connection_.endReading(this);
    }
    if (rows_ == 0) {
      done_ = true;
      return Status::endOfData();
    }
    batchStart_ = start;
    pos_ = start;
    index_ = 0;
    unread_ = true;
    return {};
  }

  // Runs commands on the cursor that compute rows: an error there (a
  // division by zero in row 300) must undo only them, not the unit of work.
  // The savepoint and its release go in the same message as the commands,
  // so success still costs one round trip. tuples receives the rows the
  // commands answer, if any.
  // Inside the read-only bracket (inBracket) the bracket's own savepoint
  // undoes a failure: it ends with the cursor.
  Status bracketed(const std::string& commands, PGresult** tuples, bool inBracket = false) {
    PostgresConnection& c = s_.connection_;
    if (!c.isConnected()) return c.error(nullptr, SqlVerb::Select);
    const bool guarded = !inBracket && c.inTransaction();
    std::string text = guarded ? "SAVEPOINT kolt_statement; " + commands + "; RELEASE SAVEPOINT kolt_statement"
                               : commands;
    if (!PQsendQuery(inBracket ? c.raw() : c.conn(), text.c_str())) return c.error(nullptr, SqlVerb::Select);
    PGresult* failed = nullptr;
    PGresult* rows = nullptr;
    bool savepointFailed = false;
    int index = 0;
    // Every result is read, up to the end of the message (a row lock the
    // fetch waits for is waited for as any statement's).
    for (;;) {
      c.awaitResult();
      PGresult* r = PQgetResult(c.raw());
      if (!r) break;
      ExecStatusType t = PQresultStatus(r);
      if (t != PGRES_COMMAND_OK && t != PGRES_TUPLES_OK) {
        if (!failed) {
          failed = r;
          savepointFailed = guarded && index == 0;
        } else {
          PQclear(r);
        }
      } else if (t == PGRES_TUPLES_OK && tuples && !rows) {
        rows = r;
      } else {
        PQclear(r);
      }
      ++index;
    }
    if (!failed) {
      if (tuples) *tuples = rows;
      return {};
    }
    Status st = c.error(failed, SqlVerb::Select);
    PQclear(failed);
    PQclear(rows);
    if (guarded && !savepointFailed && st.code != kConnectionLost) c.leaveStatement(true, true);
    return st;
  }

  // The current row's cells, read from the result where the engine sent them.
  template <class Sink>
  void readRow(Sink& sink) const {
    const std::size_t n = row_.size();
    PGresult* const result = batch_;
    const int row = index_;
    const ReadAs* reads = reads_.data();
    for (std::size_t i = 0; i < n; ++i) {
      const int c = static_cast<int>(i);
      // A NULL has no length: only a value without one is asked whether it is NULL.
      const int len = PQgetlength(result, row, c);
      if (len <= 0 && PQgetisnull(result, row, c)) sink.null(i);
      else readCell(i, reads[i], PQgetvalue(result, row, c), static_cast<std::size_t>(len), sink);
    }
  }

  PostgresStatement& s_;
  std::string name_;
  std::string fetchText_;
  bool scrollable_;
  bool held_ = false;
  bool reading_ = false;  // the read-only bracket is open for this cursor
  mutable std::vector<Value> row_;
  mutable bool unread_ = false;  // the result's current row is not in row_ yet
  std::vector<ReadAs> reads_;  // of each column
  mutable std::vector<char> rooms_;  // the views' dates, times and timestamps: 26 bytes a column
  mutable std::vector<Value> scratch_;  // the views' decoded bytes, a Value a column
  PGresult* batch_ = nullptr;
  std::vector<PGresult*> rest_;  // the rows computed when the bracket ended
  int rows_ = 0;
  int index_ = -1;
  std::int64_t pos_ = -1;
  std::int64_t batchStart_ = 0;
  bool done_ = false;
  bool closed_ = false;
  bool gone_ = false;  // the engine dropped the cursor at a commit
  bool computed_ = false;  // every row came at once: batch_ holds them all
  Status pending_;     // the failure to report when the reader reaches it
  Status failure_;     // what a jump answers once the cursor is gone
};


PostgresStatement::PostgresStatement(PostgresConnection& connection, const EngineStatement& source)
    : connection_(connection), source_(source), session_(connection.session()) {
  name_ = "kolt_s" + std::to_string(connection.nextStatementId());
}

PostgresStatement::~PostgresStatement() {
  if (prepared_ && session_ == connection_.session() && connection_.isConnected() &&
      PQtransactionStatus(connection_.conn()) != PQTRANS_INERROR) {
    std::string text = "DEALLOCATE " + name_;
    PQclear(PQexec(connection_.conn(), text.c_str()));
  }
}

Status PostgresStatement::prepare() {
  bool guarded = false;
  Status st = connection_.enterStatement(guarded);
  if (!st.ok()) return st;
  // Preparing and describing wait for the locks of the tables the
  // statement names (another session's LOCK TABLE): they wait as a
  // statement's run does, told to the wait handler and ended by its Cancel.
  PGresult* r = connection_.receive(PQsendPrepare(connection_.conn(), name_.c_str(), source_.text.c_str(), 0, nullptr) != 0);
  const char* state = PQresultStatus(r) == PGRES_COMMAND_OK ? nullptr : PQresultErrorField(r, PG_DIAG_SQLSTATE);
  if (state && std::strcmp(state, "42P18") == 0 && !source_.hostTypes.empty()) {
    // A marker whose type the engine cannot infer from its place ("? IS
    // NULL"): prepare again with the types the host variables carry.
    PQclear(r);
    if (guarded) PQclear(PQexec(connection_.conn(), "ROLLBACK TO SAVEPOINT kolt_statement"));
    paramTypes_ = markerTypes(source_.hostTypes);
    if (source_.sessionPassword) {
      paramTypes_.resize(static_cast<std::size_t>(source_.markerCount - 1), 0);  // 0: the engine decides
      paramTypes_.push_back(kText);
    }
    r = connection_.receive(PQsendPrepare(connection_.conn(), name_.c_str(), source_.text.c_str(),
                                          static_cast<int>(paramTypes_.size()), paramTypes_.data()) != 0);
  }
  ResultGuard g{r};
  if (PQresultStatus(g.r) != PGRES_COMMAND_OK) {
    st = connection_.error(g.r, source_.verb);
    connection_.leaveStatement(guarded, true);
    return st;
  }
  prepared_ = true;
  ResultGuard d{connection_.receive(PQsendDescribePrepared(connection_.conn(), name_.c_str()) != 0)};
  if (PQresultStatus(d.r) != PGRES_COMMAND_OK) {
    st = connection_.error(d.r, source_.verb);
    connection_.leaveStatement(guarded, true);
    return st;
  }
  describe(d.r);
  const int markers = PQnparams(d.r);
  describedParams_.resize(static_cast<std::size_t>(markers));
  bytesParams_.assign(static_cast<std::size_t>(markers), false);
  for (int i = 0; i < markers; ++i) {
    describedParams_[i] = PQparamtype(d.r, i);
    bytesParams_[i] = connection_.isBytesType(describedParams_[i]);
  }
  return connection_.leaveStatement(guarded, false);
}

void PostgresStatement::describe(const PGresult* d) {
  int n = PQnfields(d);
  columns_.resize(n);
  types_.resize(n);
  for (int i = 0; i < n; ++i) {
    ColumnInfo& c = columns_[i];
    Oid t = PQftype(d, i);
    types_[i] = t;
    c.reservedWords = connection_.reservedWords();
    c.name = systemName(PQfname(d, i));
    Oid table = PQftable(d, i);
    int col = PQftablecol(d, i);
    const PgColumnOrigin* o = table != InvalidOid && col > 0 ? connection_.origin(table, col) : nullptr;
    describeType(t, PQfmod(d, i), o != nullptr, c);
    bool nullable = true;
    if (o) {
      c.owner = o->owner;
      c.table = o->table;
      c.typeName = o->typeName;
      nullable = !o->notNull;
      describeDomain(o->typeName, o->bitDataLength, c);
    } else {
      c.typeName = builtinTypeName(t);
      if (t == kTid) nullable = false;
    }
    if (nullable) c.sqlType = static_cast<std::int16_t>(c.sqlType | 1);
  }
}

void PostgresStatement::bind(const std::vector<HostVariable>& vars, Params& p) const {
  const std::size_t caller = static_cast<std::size_t>(source_.markerCount - (source_.sessionPassword ? 1 : 0));
  const std::size_t n = std::min(caller, vars.size());
  const std::size_t all = source_.sessionPassword ? caller + 1 : n;
  p.text.resize(all);
  p.values.assign(all, nullptr);
  p.lengths.assign(all, 0);
  p.formats.assign(all, 0);
  if (source_.sessionPassword) {
    // Bound, never written into the text: the server's statement log and
    // its list of running statements show the text only.
    p.text[caller] = connection_.encryptionPassword();
    p.values[caller] = p.text[caller].c_str();
  }
  for (std::size_t i = 0; i < n; ++i) {
    const Value& v = vars[i].value;
    switch (v.kind()) {
      case ValueKind::Null: p.values[i] = nullptr; continue;
      case ValueKind::Int: p.text[i] = std::to_string(v.asInt()); break;
      case ValueKind::Double: {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, v.asDouble());
        p.text[i].assign(buf, r.ptr);
        break;
      }
      case ValueKind::Bytes:
        p.values[i] = v.str().data();
        p.lengths[i] = static_cast<int>(v.str().size());
        p.formats[i] = 1;
        continue;
      default: p.text[i] = v.str();
    }
    p.values[i] = p.text[i].c_str();
    if (i < bytesParams_.size() && bytesParams_[i]) {
      // Bytes carried as text (bit data shown as hexadecimal digits and
      // decoded back): in text format the server would check them as UTF-8
      // and read a leading backslash as an escape.
      p.lengths[i] = static_cast<int>(p.text[i].size());
      p.formats[i] = 1;
    }
  }
}

Status PostgresStatement::execute(const std::vector<HostVariable>& vars, Value* identity) {
  if (!readsOnly_) return run(vars, identity);
  bool inUnit = false;
  Status st = connection_.enterReading(inUnit);
  if (!st.ok()) return st;
  st = readingRefused(run(vars, identity));
  if (st.code == kConnectionLost) return st;
  Status left = connection_.leaveReading(inUnit);
  return st.ok() && !left.ok() ? left : st;
}

Status PostgresStatement::run(const std::vector<HostVariable>& vars, Value* identity) {
  Params p;
  bind(vars, p);
  bool guarded = false;
  Status st = connection_.enterStatement(guarded);
  if (!st.ok()) return st;
  ResultGuard g{connection_.receive(PQsendQueryPrepared(connection_.conn(), name_.c_str(),
                                                         static_cast<int>(p.values.size()), p.values.data(),
                                                         p.lengths.data(), p.formats.data(), 0) != 0)};
  ExecStatusType t = PQresultStatus(g.r);
  if (t != PGRES_COMMAND_OK && t != PGRES_TUPLES_OK) {
    st = connection_.error(g.r, source_.verb);
    if (st.code != kConnectionLost) connection_.leaveStatement(guarded, true);
    return st;
  }
  st = connection_.leaveStatement(guarded, false);
  if (!st.ok()) return st;
  const char* count = PQcmdTuples(g.r);
  bool dml = source_.verb == SqlVerb::Insert || source_.verb == SqlVerb::Update || source_.verb == SqlVerb::Delete;
  std::int64_t rows = dml && count && *count ? std::atoll(count) : -1;
  if (identity && source_.returnsIdentity && t == PGRES_TUPLES_OK && PQntuples(g.r) == 1)
    identity->setText(ValueKind::Text, PQgetvalue(g.r, 0, 0));
  return Status::rows(rows);
}

// A statement that may only read computes all its rows while the server
// refuses writes: a cursor of the server's would compute them at each
// fetch, after the bracket ended.
Status PostgresStatement::openComputed(const std::vector<HostVariable>& vars, std::unique_ptr<DriverCursor>& out) {
  Params p;
  bind(vars, p);
  bool inUnit = false;
  Status st = connection_.enterReading(inUnit);
  if (!st.ok()) return st;
  bool guarded = false;
  if (!(st = connection_.enterStatement(guarded)).ok()) {
    connection_.leaveReading(inUnit);
    return st;
  }
  PGresult* rows = connection_.receive(PQsendQueryPrepared(connection_.conn(), name_.c_str(),
                                                           static_cast<int>(p.values.size()), p.values.data(),
                                                           p.lengths.data(), p.formats.data(), 0) != 0);
  if (PQresultStatus(rows) != PGRES_TUPLES_OK) {
    st = readingRefused(connection_.error(rows, SqlVerb::Select));
    PQclear(rows);
    if (st.code == kConnectionLost) return st;
    connection_.leaveStatement(guarded, true);
    connection_.leaveReading(inUnit);
    return st;
  }
  st = connection_.leaveStatement(guarded, false);
  if (Status left = connection_.leaveReading(inUnit); st.ok()) st = left;
  if (!st.ok()) {
    PQclear(rows);
    return st;
  }
  out = std::make_unique<PostgresCursor>(*this, rows);
  return {};
}

Status PostgresStatement::open(const std::vector<HostVariable>& vars, const CursorOptions& options,
                               const std::string& cursorName, std::unique_ptr<DriverCursor>& out) {
  // Row locks (FOR UPDATE) and scrolling exclude each other on this engine;
  // outside a unit of work only a cursor WITH HOLD outlives its statement.
  bool scroll = options.scrollable && !options.updatable;
  bool hold = options.withHold || !connection_.inTransaction();
  // A cursor that may only read and outlives the unit of work computes its
  // rows all at once: its commit would compute them outside the bracket.
  // Inside the unit it reads batch by batch, in the bracket left open.
  if (readsOnly_ && hold) return openComputed(vars, out);
  bool inUnit = false;
  if (readsOnly_) {
    Status entered = connection_.enterReading(inUnit);
    if (!entered.ok()) return entered;
  }
  // A cursor held past the commit of this unit of work is readied before
  // it, which takes moving it back (FOR UPDATE is left out of such cursors).
  bool held = hold && connection_.inTransaction();
  std::string query = source_.text;
  static const std::string forUpdate = " FOR UPDATE";
  if (hold && query.size() > forUpdate.size() &&
      query.compare(query.size() - forUpdate.size(), forUpdate.size(), forUpdate) == 0)
    query.resize(query.size() - forUpdate.size());  // the engine holds no row locks across a commit
  std::string text = "DECLARE " + cursorName + (scroll || held ? " SCROLL" : " NO SCROLL") + " CURSOR" +
                     (hold ? " WITH HOLD" : "") + " FOR " + query;
  Params p;
  bind(vars, p);
  bool guarded = false;
  Status st = connection_.enterStatement(guarded);
  if (!st.ok()) {
    if (readsOnly_ && st.code != kConnectionLost) connection_.leaveReading(inUnit);
    return st;
  }
  const Oid* types = paramTypes_.size() == p.values.size() ? paramTypes_.data() : nullptr;
  // The DECLARE is typed afresh: binary values name the type the statement
  // was described with, so the server reads them as that type's bytes.
  std::vector<Oid> declared;
  if (std::find(bytesParams_.begin(), bytesParams_.end(), true) != bytesParams_.end()) {
    declared = types ? paramTypes_ : std::vector<Oid>(p.values.size(), 0);
    for (std::size_t i = 0; i < declared.size() && i < bytesParams_.size(); ++i)
      if (bytesParams_[i]) declared[i] = describedParams_[i];
    types = declared.data();
  }
  ResultGuard g{connection_.receive(PQsendQueryParams(connection_.conn(), text.c_str(),
                                                       static_cast<int>(p.values.size()), types, p.values.data(),
                                                       p.lengths.data(), p.formats.data(), 0) != 0)};
  if (PQresultStatus(g.r) != PGRES_COMMAND_OK) {
    st = connection_.error(g.r, SqlVerb::Select);
    if (st.code != kConnectionLost) {
      connection_.leaveStatement(guarded, true);
      if (readsOnly_) connection_.leaveReading(inUnit);
    }
    if (!readsOnly_ || st.code == kConnectionLost) return st;
    st = readingRefused(st);
    // What no cursor may hold (a WITH that writes) is run as a whole, where
    // the server refuses the write itself.
    return st.sqlcode == -817 ? st : openComputed(vars, out);
  }
  st = connection_.leaveStatement(guarded, false);
  if (!st.ok()) {
    if (readsOnly_ && st.code != kConnectionLost) connection_.leaveReading(inUnit);
    return st;
  }
  out = std::make_unique<PostgresCursor>(*this, cursorName, scroll, held, readsOnly_);
  return {};
}

}  // namespace kolt::drivers
