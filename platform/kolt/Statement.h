// A statement of a connection: dynamic SQL text in the system's dialect or
// a section of a static package; cursor options; host variables and
// "&Name" parameters; prepare with describe; open, fetch next or at a
// position, values of the current row; execute with row counts; positioned
// UPDATE and DELETE through the row identity its cursor remembers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kolt/Connection.h"
#include "kolt/Dialect.h"
#include "kolt/Engine.h"
#include "kolt/Status.h"

namespace kolt {

class Statement {
 public:
  explicit Statement(Connection& connection);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // The statement's connection; not to be used once it is detached.
  Connection& connection() const { return connection_; }
  bool isDetached() const { return detached_; }

  void setSqlText(std::string text);
  const std::string& sqlText() const { return sql_; }
  void setStatic(std::string collection, std::string package, std::string token, int section);
  bool isStatic() const { return section_ >= 0; }

  void setReadOnly(bool on) { readOnly_ = on; }
  // The statement runs without the user's command (a form's lists, look-ups
  // and values filled in as it opens): it may only read. A statement that
  // would change anything, a table, a session's setting or the engine's, is
  // refused with -817 (25000) naming it, and nothing of it runs.
  void setReadsOnly(bool on) { readsOnly_ = on; }
  void setWithHold(bool on) { withHold_ = on; }
  void setScrollable(bool on) { scrollable_ = on; }
  // An UPDATE or DELETE that must change one row at most: one that reaches
  // more is undone by itself (a savepoint of its own; a unit of work of its
  // own under auto-commit) and reported, the rest of the unit of work kept.
  void setSingleRowChange(bool on) { singleRowChange_ = on; }

  std::vector<HostVariable>& hostVariables() { return vars_; }
  HostVariable& addHostVariable();
  // Text put into the statement in place of the "&Name" parameter at that
  // 0-based position; a parameter without text takes a host variable.
  void setParameter(std::size_t index, std::string text);

  Status prepare();
  // The result columns after prepare (the hidden row identity left out).
  const std::vector<ColumnInfo>& columns() const { return visible_; }
  // The reserved words of the connection's engine, for columns a caller
  // loads itself; null once the statement is detached.
  std::shared_ptr<const ReservedWords> reservedWords() const;

  Status open();
  // -1: the next row; n >= 0: the row at 0-based position n. SQLCODE 100
  // when there is no such row.
  Status fetch(std::int64_t position = -1);
  bool hasRow() const { return hasRow_; }
  std::int64_t position() const { return position_; }
  // The value of a 0-based column of the current row; null when there is
  // none (check with valueStatus for the reason).
  const Value* value(std::size_t column) const;
  Status valueStatus(std::size_t column) const;
  // The current row's values, one per column of columns(); null when there
  // is no current row or no column.
  const Value* rowValues() const;
  // The current row's values as its cursor keeps them (see
  // DriverCursor::rowViews), at least one per column of columns(); false
  // when there is no current row or the cursor keeps them only as Values.
  bool rowViews(std::vector<ValueView>& out) const;
  // Counted up by every cursor opened: the columns change only with a new
  // cursor, so a caller that keeps what it made of them tells by it whether
  // that still holds.
  std::uint64_t cursorsOpened() const { return cursorsOpened_; }
  Status close();
  bool isOpen() const { return cursor_ != nullptr; }
  const std::string& cursorName() const { return cursorName_; }

  Status execute();

 private:
  friend class Connection;
  Status translate(Translation& out, bool rowIdentity = true);
  Status translateText(const std::string& text, bool rowIdentity, Translation& t);
  // Prepares t (translated here unless already done) when the engine text changed.
  Status ensurePrepared(Translation& t, bool translated = false);
  static int callerMarkers(const EngineStatement& es);
  Status checkVariables(const EngineStatement& es, std::vector<HostVariable>& resolved, bool& useResolved) const;
  Status runSpecial(const Translation& t);
  // A statement that may only read and was refused says which it was.
  Status readsOnlyRefusal(Status st) const;
  Status openCursor();
  void dropCursor();
  bool currentIdentity(Value& out) const;
  void setIdentity(const Value& v) { identityOverride_ = v; identityAt_ = position_; }
  // The connection ends before the statement: let go of everything engine-side.
  void detach();

  Connection& connection_;
  bool detached_ = false;
  std::uint64_t preparedSession_ = 0;
  std::string sql_;
  std::string activity_;  // the system's text last translated, for the waits it meets
  std::string collection_, package_, token_;
  int section_ = -1;
  // The section last translated is a form's own (bound by the designer
  // against its tables): it takes exactly the host variables it was bound
  // with.
  bool formSection_ = false;
  // The column each marker of that section was bound for (empty where none).
  std::vector<std::string> sectionColumns_;
  bool readOnly_ = false, withHold_ = false, scrollable_ = false;
  bool singleRowChange_ = false;
  bool readsOnly_ = false;
  std::vector<HostVariable> vars_;
  std::vector<std::optional<std::string>> parameters_;

  std::unique_ptr<DriverStatement> prepared_;
  std::string preparedText_;
  Translation translation_;
  // A statement run again on the same text is neither translated nor
  // prepared again, and its translation is not copied: translationCached_
  // says translation_ is the cache's translation and prepared; the last
  // translate() left its Translation empty when reused_ (translation_ is
  // current), or filled it with the cache's translation when fromCache_.
  bool translationCached_ = false;
  bool reused_ = false;
  bool fromCache_ = false;
  std::vector<ColumnInfo> visible_;
  // The last translation of dynamic SQL text and what it was made from, so
  // that a statement run row after row is translated once (the connection
  // keeps what its statements translated, for the next statement of the
  // same text). A translation that asked the connection is not kept.
  struct TranslationCache : KeptTranslation {
    bool valid = false;
  } cache_;

  std::unique_ptr<DriverCursor> cursor_;
  std::string cursorName_;
  std::vector<HostVariable> openVars_;  // what the cursor was opened with, for reopening
  std::int64_t position_ = -1;
  bool hasRow_ = false;
  bool atEnd_ = false;
  std::uint64_t cursorsOpened_ = 0;
  Value identityOverride_;
  std::int64_t identityAt_ = -2;
};

}  // namespace kolt
