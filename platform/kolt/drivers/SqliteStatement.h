// The SQLite driver's prepared statement and its cursor: describe from the
// declared types and the table's column metadata, binding of host
// variables, and stepping that refills one row of Values in place.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <vector>

#include "kolt/Engine.h"
#include "kolt/drivers/SqliteWriteCheck.h"

namespace kolt::drivers {

class SqliteConnection;
class SqliteCursor;

// Lets a cursor's read lock go until its next fetch.
void parkSqliteCursor(SqliteCursor& cursor);
void settleSqliteCursor(SqliteCursor& cursor);

class SqliteStatement : public DriverStatement {
 public:
  SqliteStatement(SqliteConnection& connection, sqlite3_stmt* stmt, const EngineStatement& source,
                  std::vector<WriteTarget> targets = {});
  ~SqliteStatement() override;

  const std::vector<ColumnInfo>& columns() const override { return columns_; }
  Status execute(const std::vector<HostVariable>& vars, Value* identity) override;
  Status open(const std::vector<HostVariable>& vars, const CursorOptions& options, const std::string& cursorName,
              std::unique_ptr<DriverCursor>& out) override;
  void beforeChange() override;

 private:
  Status checkReadsOnly() const;
  friend class SqliteCursor;
  friend class SqliteHeldCursor;
  Status bind(const std::vector<HostVariable>& vars);
  void describe();
  void readRow(std::vector<Value>& row) const;
  // The current row's cells as views: the engine's text where it is kept,
  // else the converted text in scratch (one Value a column).
  void readViews(std::vector<ValueView>& out, std::vector<Value>& scratch) const;
  // Reads the current row's n cells into sink, each once, in the form
  // readRow gives them: text(i, kind, p, n) with the engine's text, made(...)
  // with text converted into a buffer that lasts for the call only.
  template <class Sink>
  void readCells(std::size_t n, Sink& sink) const;

  SqliteConnection& connection_;
  sqlite3_stmt* stmt_;
  SqlVerb verb_;
  std::vector<ColumnInfo> columns_;
  // How each column's text is read, from its described type. Untyped: an
  // expression without a declared type, whose text may be the engine's
  // date/time text (CURRENT TIMESTAMP, MAX of a column).
  enum class ReadAs : std::uint8_t { Text, Decimal, Date, Time, Timestamp, Bytes, Untyped };
  std::vector<ReadAs> readAs_;
  bool cursorOpen_ = false;
  std::vector<WriteTarget> targets_;  // the tables it writes
  std::uint64_t targetsKnown_ = 0;    // when their declared types were last looked up
  MarkerWrites shape_;                // where its written values come from, when host variables give them all
  SqliteWriteCheck::DirectPlan direct_;
};

}  // namespace kolt::drivers
