// SQLite driver: describe, bind, execute and cursors.
#include "kolt/drivers/SqliteStatement.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "kolt/DateTimeText.h"
#include "kolt/FixedText.h"
#include "win32/ShortCopy.h"
#include "kolt/drivers/SqliteConnection.h"
#include "kolt/drivers/SqliteDecimal.h"
#include "kolt/drivers/SqliteTypes.h"

namespace kolt::drivers {

namespace {

// Exactly the text this engine stores for a timestamp or a time (what
// CURRENT TIMESTAMP and CURRENT TIME give): 'd' a digit, any other
// character itself.
constexpr std::string_view kStoredTimestamp = "dddd-dd-dd dd:dd:dd.dddddd";
constexpr std::string_view kStoredTime = "dd:dd:dd";

bool hasShape(const char* p, std::size_t n, std::string_view shape) {
  if (n != shape.size()) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (shape[i] == 'd' ? (p[i] < '0' || p[i] > '9') : p[i] != shape[i]) return false;
  return true;
}

// A positioned change of a cursor's row is refused once another user has
// committed to a file the cursor read (the versions taken at its open). A
// version that could not be read says nothing of a change: its own error
// (a cancelled wait above all) stands.
Status unchangedSince(const SqliteConnection& connection,
                      const std::vector<std::pair<std::string, std::int64_t>>& versions) {
  Status failure;
  const auto now = connection.dataVersions(&failure);
  if (!failure.ok()) return failure;
  for (const auto& [name, version] : now)
    for (const auto& [then, was] : versions)
      if (then == name && was != version)
        return Status::sqlError(-911, "40001",
                                "游標讀取資料之後，另一位使用者已變更了資料，無法再確認游標所在的列。");
  return {};
}

}  // namespace

// A cursor without hold steps the engine's statement as its rows are
// fetched, so that opening costs the same on any number of rows. While it steps, the engine
// holds a read lock on the files it reads, which keeps other connections
// from committing changes to them; so the cursor lets go between pieces of
// work: parking resets the statement, and the next fetch runs it again and
// steps past the rows already delivered (a scroll back to an earlier row
// does the same). A row the engine fails to compute is reported by the
// fetch that reaches it. Between a park and the next fetch another user
// may commit; the rows are then counted anew from the changed data, as a
// reopened cursor counts them.
class SqliteCursor : public DriverCursor {
 public:
  SqliteCursor(SqliteStatement& s, const std::vector<HostVariable>& vars, bool updatable)
      : s_(s), vars_(vars), row_(s.columns_.size()) {
    s.cursorOpen_ = true;
    s.connection_.cursorOpened(this);
    if (updatable) versions_ = s.connection_.dataVersions();
  }
  ~SqliteCursor() override { close(); }

  Status next() override { return seek(pos_ + 1); }

  bool canSeek() const override { return true; }

  Status seek(std::int64_t position) override {
    if (position < 0) position = 0;
    if (failure_.error) return failure_;
    if (done_ && position >= total_) {
      pos_ = total_;
      return Status::endOfData();
    }
    if (!active_ || position < next_) {
      Status st = restart();
      if (!st.ok()) return st;
    }
    // The row stood on goes: nobody asks for it once the cursor moves.
    unread_ = false;
    while (next_ <= position) {
      const int rc = sqlite3_step(s_.stmt_);
      if (rc == SQLITE_DONE) {
        done_ = true;
        total_ = next_;
        pos_ = next_;
        release();
        return Status::endOfData();
      }
      if (rc != SQLITE_ROW) {
        failure_ = s_.connection_.error(rc, SqlVerb::Select);
        release();
        return failure_;
      }
      ++next_;
    }
    pos_ = position;
    unread_ = true;
    return {};
  }

  // Read when asked for, while the engine stands on the row: the row
  // reader takes views instead.
  const std::vector<Value>& row() const override {
    if (unread_) {
      unread_ = false;
      s_.readRow(row_);
    }
    return row_;
  }

  bool rowViews(std::vector<ValueView>& out) const override {
    if (!unread_) return false;
    scratch_.resize(row_.size());
    s_.readViews(out, scratch_);
    return true;
  }

  // The file is not held between pieces of work: once another user has
  // committed to it, a rowid may name a row that took a deleted row's
  // place, so no change goes through the cursor any more.
  Status checkPositioned() const override { return unchangedSince(s_.connection_, versions_); }

  void close() override {
    if (closed_) return;
    closed_ = true;
    release();
    s_.cursorOpen_ = false;
    s_.connection_.cursorClosed(this);
  }

  // Lets the engine's read lock go; the row last fetched stays readable.
  void park() { release(); }

 private:
  void release() {
    if (!active_) return;
    row();  // the row fetched last stays readable
    sqlite3_reset(s_.stmt_);
    active_ = false;
  }

  // The statement runs again from its first row.
  Status restart() {
    release();
    Status st = s_.bind(vars_);
    if (!st.ok()) return st;
    active_ = true;
    next_ = 0;
    return {};
  }

  SqliteStatement& s_;
  std::vector<HostVariable> vars_;  // what the statement runs with each time
  mutable std::vector<Value> row_;
  mutable bool unread_ = false;  // the engine stands on a row row_ does not hold
  mutable std::vector<Value> scratch_;  // the views' converted text
  Status failure_;
  std::vector<std::pair<std::string, std::int64_t>> versions_;  // at open, for positioned changes
  std::int64_t pos_ = -1;   // the row fetched last
  std::int64_t next_ = 0;   // the row the statement's next step gives
  std::int64_t total_ = 0;  // the number of rows, once done_
  bool active_ = false;     // the statement is stepping (holds the read lock)
  bool done_ = false;
  bool closed_ = false;
};

void parkSqliteCursor(SqliteCursor& cursor) { cursor.park(); }
void settleSqliteCursor(SqliteCursor& cursor) { cursor.row(); }

// A cursor WITH HOLD is kept for browsing across units of work: its rows
// are read when it opens, and the engine's statement is reset at once, so
// that it holds no read lock however long it is browsed and its rows stay
// as they were when it opened whatever the program changes in between.
// The rows are kept packed, each value a kind byte and its number or its
// length and bytes, in blocks small enough for the heap to reuse. The first
// blocks, up to a small budget, stay in memory; the rest go to a temporary
// file of the cursor's own (gone with it), read back one block at a time,
// so that a search that finds a million rows holds no more of them in
// memory than one that finds a few thousand. Each block knows its first
// row; a row is found by stepping over the rows before it in its block,
// and the next row from the last. A fetch unpacks one row into the row it
// answers. A row the engine fails to compute is reported by the fetch that
// reaches it.
class SqliteHeldCursor : public DriverCursor {
 public:
  SqliteHeldCursor(SqliteStatement& s, bool updatable) : s_(s), row_(s.columns_.size()) {
    s.cursorOpen_ = true;
    int rc;
    // Each cell is packed straight from the engine's value into the block.
    PackSink sink{*this};
    while ((rc = sqlite3_step(s.stmt_)) == SQLITE_ROW) {
      if (blocks_.empty()) grow(0);
      rowStart_ = used_;
      s.readCells(row_.size(), sink);
      ++blocks_.back().rows;
      ++total_;
    }
    if (!blocks_.empty()) blocks_.back().size = used_;
    if (rc != SQLITE_DONE) failure_ = s.connection_.error(rc, SqlVerb::Select);
    sqlite3_reset(s.stmt_);
    if (updatable) versions_ = s.connection_.dataVersions();
  }
  ~SqliteHeldCursor() override { close(); }

  Status next() override { return seek(pos_ + 1); }

  bool canSeek() const override { return true; }

  Status seek(std::int64_t position) override {
    if (position < 0) position = 0;
    if (position >= total_ || closed_) {
      pos_ = total_;
      current_ = nullptr;
      return failure_.error ? failure_ : Status::endOfData();
    }
    const char* at = locate(position);
    if (!at) {
      // The cursor's file could not be read back.
      pos_ = total_;
      current_ = nullptr;
      return Status::sqlError(-904, "57011", "無法讀回游標暫存的列。");
    }
    pos_ = position;
    // Unpacked when asked for: the row reader takes the packed values as
    // they are.
    current_ = at;
    unpacked_ = false;
    return {};
  }

  const std::vector<Value>& row() const override {
    if (!unpacked_ && current_) {
      unpacked_ = true;
      const char* p = current_;
      for (Value& v : row_) {
        const auto kind = static_cast<ValueKind>(*p++);
        if (kind == ValueKind::Null) {
          v.setNull();
        } else if (kind == ValueKind::Int || kind == ValueKind::Double) {
          std::int64_t i;
          double d;
          if (kind == ValueKind::Int) std::memcpy(&i, p, sizeof i), v.setInt(i);
          else std::memcpy(&d, p, sizeof d), v.setDouble(d);
          p += 8;
        } else {
          std::uint32_t n;
          std::memcpy(&n, p, sizeof n);
          p += sizeof n;
          v.setText(kind, p, n);
          p += n;
        }
      }
    }
    return row_;
  }

  bool rowViews(std::vector<ValueView>& out) const override {
    if (!current_) return false;
    out.resize(row_.size());
    const char* p = current_;
    for (ValueView& v : out) {
      const auto kind = static_cast<ValueKind>(*p++);
      if (kind == ValueKind::Null) {
        v = ValueView();
      } else if (kind == ValueKind::Int || kind == ValueKind::Double) {
        std::int64_t i = 0;
        double d = 0;
        if (kind == ValueKind::Int) std::memcpy(&i, p, sizeof i);
        else std::memcpy(&d, p, sizeof d);
        v = ValueView(kind, i, d, {});
        p += 8;
      } else {
        std::uint32_t n;
        std::memcpy(&n, p, sizeof n);
        p += sizeof n;
        v = ValueView(kind, 0, 0, std::string_view(p, n));
        p += n;
      }
    }
    return true;
  }

  // The rows were read at open and the file is not held: once another user
  // has committed to it, a rowid may name a row that took a deleted row's
  // place, so no change goes through the cursor any more.
  Status checkPositioned() const override { return unchangedSince(s_.connection_, versions_); }

  void close() override {
    if (closed_) return;
    closed_ = true;
    s_.cursorOpen_ = false;
    row();  // the row fetched last stays readable
    current_ = nullptr;
    std::vector<Block>().swap(blocks_);
    window_.reset();
    if (spill_) std::fclose(spill_);
    spill_ = nullptr;
  }

 private:
  static constexpr std::size_t kBlock = 64 * 1024;
  // The packed rows kept in memory; the blocks after them go to the file.
  static constexpr std::size_t kMemoryBudget = 4 * kBlock;

  struct Block {
    std::unique_ptr<char[]> data;  // null once written to the file
    std::size_t size = 0;          // the bytes of its whole rows
    std::size_t capacity = 0;
    std::int64_t first = 0;        // its first row
    std::int64_t rows = 0;
    long offset = -1;              // where the file holds it
  };

  // The bytes of the packed row at p.
  std::size_t rowLength(const char* p) const {
    const char* start = p;
    for (std::size_t c = 0; c < row_.size(); ++c) {
      const auto kind = static_cast<ValueKind>(*p++);
      if (kind == ValueKind::Null) continue;
      if (kind == ValueKind::Int || kind == ValueKind::Double) {
        p += 8;
        continue;
      }
      std::uint32_t n;
      std::memcpy(&n, p, sizeof n);
      p += sizeof n + n;
    }
    return std::size_t(p - start);
  }

  // The bytes of block b, read back from the file into the window when it
  // is not in memory; null when the file fails.
  const char* blockData(std::size_t b) {
    Block& block = blocks_[b];
    if (block.data) return block.data.get();
    if (windowBlock_ == b && window_) return window_.get();
    if (windowSize_ < block.size) {
      window_.reset(new char[block.size]);
      windowSize_ = block.size;
    }
    windowBlock_ = std::size_t(-1);
    if (!spill_ || std::fseek(spill_, block.offset, SEEK_SET) != 0 ||
        std::fread(window_.get(), 1, block.size, spill_) != block.size)
      return nullptr;
    windowBlock_ = b;
    return window_.get();
  }

  // Where row position starts: stepped to from the row fetched last when
  // it comes after it in the same block, else from its block's start.
  const char* locate(std::int64_t position) {
    std::size_t b = lastBlock_;
    if (b >= blocks_.size() || position < blocks_[b].first || position >= blocks_[b].first + blocks_[b].rows) {
      auto it = std::upper_bound(blocks_.begin(), blocks_.end(), position,
                                 [](std::int64_t p, const Block& block) { return p < block.first; });
      b = std::size_t(it - blocks_.begin()) - 1;
      lastRow_ = -1;
    }
    const char* data = blockData(b);
    if (!data) return nullptr;
    if (b != lastBlock_ || lastRow_ < blocks_[b].first || lastRow_ > position) {
      lastBlock_ = b;
      lastRow_ = blocks_[b].first;
      lastOffset_ = 0;
    }
    while (lastRow_ < position) {
      lastOffset_ += rowLength(data + lastOffset_);
      ++lastRow_;
    }
    return data + lastOffset_;
  }

  // n bytes at the end of the row being packed. A row never spans blocks:
  // one that outgrows its block moves to a new one (a row larger than a
  // block gets one of its own size).
  char* room(std::size_t n) {
    if (used_ + n > blocks_.back().capacity) grow(n);
    char* at = blocks_.back().data.get() + used_;
    used_ += n;
    return at;
  }

  void grow(std::size_t n) {
    const std::size_t sofar = used_ - rowStart_;
    const std::size_t capacity = std::max(kBlock, sofar + n);
    std::unique_ptr<char[]> data(new char[capacity]);  // every byte is written before it is read
    if (sofar) std::memcpy(data.get(), blocks_.back().data.get() + rowStart_, sofar);
    // A block that held only this row's start is of no further use.
    if (!blocks_.empty() && rowStart_ == 0) {
      memory_ -= blocks_.back().capacity;
      blocks_.back().data = std::move(data);
      blocks_.back().capacity = capacity;
    } else {
      Block block;
      block.data = std::move(data);
      block.capacity = capacity;
      if (!blocks_.empty()) {
        Block& full = blocks_.back();
        full.size = rowStart_;
        block.first = full.first + full.rows;
      }
      blocks_.push_back(std::move(block));
      if (blocks_.size() > 1) keepFull(blocks_.size() - 2);
    }
    memory_ += capacity;
    rowStart_ = 0;
    used_ = sofar;
  }

  // A block just filled stays in memory within the budget, else goes to
  // the file (kept in memory should the file fail).
  void keepFull(std::size_t b) {
    Block& block = blocks_[b];
    if (memory_ <= kMemoryBudget || spillFailed_) return;
    if (!spill_ && !(spill_ = std::tmpfile())) {
      spillFailed_ = true;
      return;
    }
    if (std::fseek(spill_, 0, SEEK_END) != 0 || (block.offset = std::ftell(spill_)) < 0 ||
        std::fwrite(block.data.get(), 1, block.size, spill_) != block.size || std::fflush(spill_) != 0) {
      spillFailed_ = true;
      return;
    }
    memory_ -= block.capacity;
    block.data.reset();
  }

  // Each value a kind byte and its number, or its length and bytes.
  struct PackSink {
    SqliteHeldCursor& c;
    void null(std::size_t) { *c.room(1) = static_cast<char>(ValueKind::Null); }
    void integer(std::size_t, std::int64_t n) { put(ValueKind::Int, &n); }
    void real(std::size_t, double d) { put(ValueKind::Double, &d); }
    void put(ValueKind k, const void* eight) {
      char* at = c.room(9);
      *at = static_cast<char>(k);
      std::memcpy(at + 1, eight, 8);
    }
    void text(std::size_t, ValueKind k, const char* p, std::size_t n) {
      const auto len = static_cast<std::uint32_t>(n);
      char* at = c.room(1 + sizeof len + n);
      *at = static_cast<char>(k);
      std::memcpy(at + 1, &len, sizeof len);
      CopyShort(at + 1 + sizeof len, p, n);
    }
    void made(std::size_t i, ValueKind k, const char* p, std::size_t n) { text(i, k, p, n); }
  };

  SqliteStatement& s_;
  std::vector<Block> blocks_;
  std::size_t memory_ = 0;    // the bytes of the blocks in memory
  std::size_t used_ = 0;      // of the last block
  std::size_t rowStart_ = 0;  // of the row being packed, in the last block
  std::int64_t total_ = 0;    // the rows read
  std::FILE* spill_ = nullptr;
  bool spillFailed_ = false;
  std::unique_ptr<char[]> window_;  // a block read back from the file
  std::size_t windowSize_ = 0;
  std::size_t windowBlock_ = std::size_t(-1);
  // The row located last: its block, number and offset in the block.
  std::size_t lastBlock_ = std::size_t(-1);
  std::int64_t lastRow_ = -1;
  std::size_t lastOffset_ = 0;
  const char* current_ = nullptr;  // the row fetched last
  mutable std::vector<Value> row_;
  mutable bool unpacked_ = false;  // row_ holds current_
  Status failure_;
  std::vector<std::pair<std::string, std::int64_t>> versions_;  // at open, for positioned changes
  std::int64_t pos_ = -1;
  bool closed_ = false;
};

SqliteStatement::SqliteStatement(SqliteConnection& connection, sqlite3_stmt* stmt, const EngineStatement& source,
                                 std::vector<WriteTarget> targets)
    : connection_(connection), stmt_(stmt), verb_(source.verb), targets_(std::move(targets)) {
  describe();
  if (targets_.size() == 1 && (verb_ == SqlVerb::Insert || verb_ == SqlVerb::Update)) {
    shape_ = markerWrites(source.text);
    const int markers = sqlite3_bind_parameter_count(stmt_);
    for (int m : shape_.markers) shape_.valid = shape_.valid && m <= markers;
  }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

void SqliteStatement::describe() {
  int n = sqlite3_column_count(stmt_);
  columns_.resize(n);
  readAs_.resize(n);
  sqlite3* db = connection_.db();
  for (int i = 0; i < n; ++i) {
    ColumnInfo& c = columns_[i];
    c.name = sqlite3_column_name(stmt_, i);
    c.reservedWords = connection_.reservedWords();
    const char* decl = sqlite3_column_decltype(stmt_, i);
    const char* dbName = sqlite3_column_database_name(stmt_, i);
    const char* table = sqlite3_column_table_name(stmt_, i);
    const char* origin = sqlite3_column_origin_name(stmt_, i);
    describeDeclaredType(decl ? decl : "", c);
    bool nullable = true;
    bool untyped = false;
    if (table && origin) {
      c.owner = dbName ? dbName : "";
      c.table = table;
      const char* type = nullptr;
      const char* coll = nullptr;
      int notNull = 0, pk = 0, autoinc = 0;
      if (sqlite3_table_column_metadata(db, dbName, table, origin, &type, &coll, &notNull, &pk, &autoinc) == SQLITE_OK)
        nullable = !notNull;
      if (!decl && !std::strcmp(origin, "rowid")) {
        describeDeclaredType("BIGINT", c);
        nullable = false;
      }
    } else if (!decl) {
      untyped = true;
      // An expression: COUNT(*) and friends are integers.
      std::string nm = c.name;
      for (char& ch : nm) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
      if (nm.rfind("COUNT(", 0) == 0) describeDeclaredType("INTEGER", c), c.typeName.clear();
    }
    if (nullable) c.sqlType = static_cast<std::int16_t>(c.sqlType | 1);
    const int bt = baseType(c.sqlType);
    readAs_[i] = bt == kDecimal || bt == kNumeric ? ReadAs::Decimal
                 : bt == kDate                    ? ReadAs::Date
                 : bt == kTime                    ? ReadAs::Time
                 : bt == kTimestamp               ? ReadAs::Timestamp
                 : c.ccsid == -1                  ? ReadAs::Bytes
                 : untyped                        ? ReadAs::Untyped
                                                  : ReadAs::Text;
  }
}

// One call per cell reaches the engine (its value), the rest reads that
// value: the form of each column was settled when it was described. The
// sink takes null(i), integer(i, n), real(i, d) and text(i, kind, p, len).
template <class Sink>
void SqliteStatement::readCells(std::size_t n, Sink& sink) const {
  for (std::size_t i = 0; i < n; ++i) {
    const ReadAs as = readAs_[i];
    sqlite3_value* cell = sqlite3_column_value(stmt_, static_cast<int>(i));
    switch (sqlite3_value_type(cell)) {
      case SQLITE_NULL:
        sink.null(i);
        break;
      case SQLITE_INTEGER:
        if (as == ReadAs::Decimal) {
          char buf[32];
          auto r = std::to_chars(buf, buf + sizeof buf, sqlite3_value_int64(cell));
          const std::string t = decimalTextWithScale(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)),
                                                     columns_[i].scale);
          sink.made(i, ValueKind::Decimal, t.data(), t.size());
        } else {
          sink.integer(i, sqlite3_value_int64(cell));
        }
        break;
      case SQLITE_FLOAT:
        if (as == ReadAs::Decimal) {
          // Decimal columns keep numeric affinity: write the stored value with
          // the column's scale, or with every digit it holds past it.
          char buf[400];
          const double d = sqlite3_value_double(cell);
          bool exact = false;
          std::size_t len = fixedText(d, static_cast<int>(columns_[i].scale), buf, exact);
          if (!len || !exact)
            len = static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed).ptr - buf);
          sink.made(i, ValueKind::Decimal, buf, len);
        } else {
          sink.real(i, sqlite3_value_double(cell));
        }
        break;
      case SQLITE_BLOB: {
        const void* p = sqlite3_value_blob(cell);
        const int len = sqlite3_value_bytes(cell);
        sink.text(i, ValueKind::Bytes, static_cast<const char*>(p ? p : ""), static_cast<std::size_t>(len));
        break;
      }
      default: {
        const unsigned char* u = sqlite3_value_text(cell);
        const char* p = u ? reinterpret_cast<const char*>(u) : "";
        const auto len = static_cast<std::size_t>(sqlite3_value_bytes(cell));
        // Dates and times in the system's form; text in no form the reader
        // knows is kept as it is.
        auto dateTime = [&](ValueKind k) {
          char buf[26];
          const std::size_t made = k == ValueKind::Date   ? systemDate(p, len, buf)
                                   : k == ValueKind::Time ? systemTime(p, len, buf)
                                                          : systemTimestamp(p, len, buf);
          if (made) sink.made(i, k, buf, made);
          else sink.text(i, k, p, len);
        };
        switch (as) {
          case ReadAs::Text: sink.text(i, ValueKind::Text, p, len); break;
          case ReadAs::Date: dateTime(ValueKind::Date); break;
          case ReadAs::Time: dateTime(ValueKind::Time); break;
          case ReadAs::Timestamp: dateTime(ValueKind::Timestamp); break;
          case ReadAs::Decimal: {
            if (isDecimalTextWithScale(std::string_view(p, len), columns_[i].scale)) {
              sink.text(i, ValueKind::Decimal, p, len);
              break;
            }
            const std::string t = decimalTextWithScale(std::string_view(p, len), columns_[i].scale);
            sink.made(i, ValueKind::Decimal, t.data(), t.size());
            break;
          }
          case ReadAs::Bytes: sink.text(i, ValueKind::Bytes, p, len); break;
          case ReadAs::Untyped:
            if (hasShape(p, len, kStoredTimestamp)) dateTime(ValueKind::Timestamp);
            else if (hasShape(p, len, kStoredTime)) dateTime(ValueKind::Time);
            else sink.text(i, ValueKind::Text, p, len);
            break;
        }
      }
    }
  }
}

namespace {

// Cells into a row of Values, refilled in place.
struct ValueSink {
  std::vector<Value>& row;
  void null(std::size_t i) { row[i].setNull(); }
  void integer(std::size_t i, std::int64_t n) { row[i].setInt(n); }
  void real(std::size_t i, double d) { row[i].setDouble(d); }
  void text(std::size_t i, ValueKind k, const char* p, std::size_t n) { row[i].setText(k, p, n); }
  void made(std::size_t i, ValueKind k, const char* p, std::size_t n) { row[i].setText(k, p, n); }
};

// Cells as views: the engine's text where it keeps it, until the statement
// steps; converted text in the column's scratch string.
struct ViewSink {
  std::vector<ValueView>& out;
  std::vector<Value>& scratch;
  void null(std::size_t i) { out[i] = ValueView(); }
  void integer(std::size_t i, std::int64_t n) { out[i] = ValueView(ValueKind::Int, n, 0, {}); }
  void real(std::size_t i, double d) { out[i] = ValueView(ValueKind::Double, 0, d, {}); }
  void text(std::size_t i, ValueKind k, const char* p, std::size_t n) {
    out[i] = ValueView(k, 0, 0, std::string_view(p, n));
  }
  void made(std::size_t i, ValueKind k, const char* p, std::size_t n) {
    scratch[i].setText(k, p, n);
    out[i] = ValueView(k, 0, 0, scratch[i].view());
  }
};

}  // namespace

void SqliteStatement::readRow(std::vector<Value>& row) const {
  ValueSink sink{row};
  readCells(row.size(), sink);
}

void SqliteStatement::readViews(std::vector<ValueView>& out, std::vector<Value>& scratch) const {
  out.resize(columns_.size());
  ViewSink sink{out, scratch};
  readCells(out.size(), sink);
}

Status SqliteStatement::bind(const std::vector<HostVariable>& vars) {
  sqlite3_reset(stmt_);
  const int n = sqlite3_bind_parameter_count(stmt_);
  // Markers without a variable hold NULL, as no earlier run's value.
  if (n > static_cast<int>(vars.size())) sqlite3_clear_bindings(stmt_);
  for (int i = 0; i < n && i < static_cast<int>(vars.size()); ++i) {
    const Value& v = vars[i].value;
    int rc = SQLITE_OK;
    switch (v.kind()) {
      case ValueKind::Null: rc = sqlite3_bind_null(stmt_, i + 1); break;
      case ValueKind::Int: rc = sqlite3_bind_int64(stmt_, i + 1, v.asInt()); break;
      case ValueKind::Double: rc = sqlite3_bind_double(stmt_, i + 1, v.asDouble()); break;
      // Not copied: every caller steps the statement while vars lives, and
      // binds again before any later step.
      case ValueKind::Bytes:
        rc = sqlite3_bind_blob64(stmt_, i + 1, v.str().data(), v.str().size(), SQLITE_STATIC);
        break;
      default:
        rc = sqlite3_bind_text64(stmt_, i + 1, v.str().data(), v.str().size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    if (rc != SQLITE_OK) return connection_.error(rc, verb_);
  }
  return {};
}

// The engine will not wait for another writer's lock when a transaction
// that has already read asks to write (waiting could deadlock): the
// declared types are read before the change's transaction begins, so that
// a change held up by another user waits the lock timeout.
void SqliteStatement::beforeChange() {
  if (!targets_.empty()) connection_.writeCheck().learn(targets_, targetsKnown_);
}

// A statement that may only read is a query the engine itself finds
// changes no file: not a write behind RETURNING or a WITH, not ATTACH,
// not a PRAGMA or a transaction's control (which change no table yet the
// connection's state).
Status SqliteStatement::checkReadsOnly() const {
  if (!readsOnly_ || (verb_ == SqlVerb::Select && sqlite3_stmt_readonly(stmt_))) return {};
  return Status::sqlError(-817, "25000", "陳述式會變更資料庫或連線的設定。");
}

Status SqliteStatement::execute(const std::vector<HostVariable>& vars, Value* identity) {
  if (cursorOpen_) return Status::sqlError(-502, "24502", "陳述式的游標仍在開啟中：執行之前請先關閉它。");
  if (Status refused = checkReadsOnly(); !refused.ok()) return refused;
  connection_.settleCursors();
  Status st = bind(vars);
  if (st.ok()) beforeChange();
  if (st.ok() && !sqlite3_stmt_readonly(stmt_)) st = connection_.beginChanges();
  if (!st.ok()) return st;
  (void)identity;  // rowids do not move
  const bool dml = verb_ == SqlVerb::Insert || verb_ == SqlVerb::Update || verb_ == SqlVerb::Delete;
  if (!targets_.empty()) {
    std::int64_t rows = 0;
    SqliteWriteCheck& check = connection_.writeCheck();
    if (check.direct(shape_, targets_.front(), vars, direct_)) {
      const int rc = check.runDirect(stmt_, rows);
      return rc == SQLITE_OK ? Status::rows(dml ? rows : -1) : connection_.error(rc, verb_);
    }
    st = check.run(stmt_, targets_, targetsKnown_, rows, [this](int rc) { return connection_.error(rc, verb_); });
    return st.ok() ? Status::rows(dml ? rows : -1) : st;
  }
  sqlite3* db = connection_.db();
  int rc;
  while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
  }
  sqlite3_reset(stmt_);
  if (!dml && verb_ != SqlVerb::Select) connection_.writeCheck().forget();  // DDL may have changed a table
  if (rc != SQLITE_DONE) return connection_.error(rc, verb_);
  return Status::rows(dml ? sqlite3_changes64(db) : -1);
}

Status SqliteStatement::open(const std::vector<HostVariable>& vars, const CursorOptions& options,
                             const std::string& cursorName, std::unique_ptr<DriverCursor>& out) {
  if (cursorOpen_) return Status::sqlError(-502, "24502", "游標 " + cursorName + " 已經開啟。");
  if (Status refused = checkReadsOnly(); !refused.ok()) return refused;
  connection_.settleCursors();
  Status st = bind(vars);
  if (!st.ok()) return st;
  if (options.withHold) {
    out = std::make_unique<SqliteHeldCursor>(*this, options.updatable);
  } else {
    sqlite3_reset(stmt_);
    out = std::make_unique<SqliteCursor>(*this, vars, options.updatable);
  }
  return {};
}

}  // namespace kolt::drivers
