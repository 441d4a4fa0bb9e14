// A connection to one server: log-on, units of work, auto-commit, the
// session's CURRENT SQLID and encryption password, LOB locators, static
// packages, and the statements made on it. Checks state and writes the
// outcome the system sees; the driver below only talks to its engine.
// A statement that outlives its connection is detached: it answers -900.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kolt/Dialect.h"
#include "kolt/Engine.h"
#include "kolt/PackageCatalog.h"
#include "kolt/ServerDefinition.h"
#include "kolt/Status.h"

namespace kolt {

class Statement;

// A translation of dynamic SQL text and everything it was made from. A
// translation that asked the connection (ENCRYPT, DECRYPT_CHAR, a table's
// columns) or sets something of the session is never kept: only what the
// text, its parameters and these settings decide alone.
struct KeptTranslation {
  std::string text;
  std::vector<std::optional<std::string>> parameters;
  bool rowIdentity = false;
  int quoteStyle = 0;
  bool decimalComma = false;
  std::string user, sqlid;
  std::uint64_t session = 0;
  std::string defaultOwner;  // the owner unqualified names resolved to
  Translation translation;
};

class Connection final : private DialectSession {
 public:
  explicit Connection(ServerDefinition server);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const ServerDefinition& server() const { return server_; }

  // Connects with the user ID and password; creates the component's
  // catalog on the server when it is missing.
  Status connect(const std::string& user, const std::string& password);
  Status disconnect();
  bool isConnected() const;
  const std::string& user() const { return user_; }

  Status commit();
  Status rollback();
  // How many units of work have ended on this connection (committed,
  // rolled back, or lost with their session): what a unit of work holds,
  // a table lock above all, holds only while the count stays the same.
  std::uint64_t unitsEnded() const { return unitsEnded_; }
  // A step of the unit of work that can be undone alone, as a question
  // about one change lets the user take back that change and nothing
  // before it: a savepoint, steps nesting. Nothing under auto-commit.
  Status beginStep();
  // The step's changes stay in the unit, or are undone (undo); a step of
  // a unit that has ended since is gone with it.
  Status endStep(bool undo);
  bool autoCommit() const { return autoCommit_; }
  Status setAutoCommit(bool on);

  std::unique_ptr<Statement> newStatement();

  // A statement the engine keeps waiting (for a lock another session
  // holds), as the layer above hears of it.
  struct LockWait {
    std::string object;  // the table the statement works on, as its text names it; empty: not known
    int waitedSeconds = 0;
    int limitSeconds = 0;  // the lock timeout; 0 none
    bool lock = true;      // known to wait for a lock, not only for the server's answer
  };
  // Told every few hundredths of a second while a wait lasts; answering
  // false cancels the statement, which fails alone with -952 (57014): the
  // rest of the unit of work is kept, and nothing of the statement.
  void setLockWaitHandler(std::function<bool(const LockWait&)> handler);
  // While it lives, waits are told as waits of the statement text (the
  // system's SQL, or empty for the unit of work's own end).
  class Activity {
   public:
    Activity(Connection& connection, const std::string& sql) : connection_(connection), saved_(connection.activity_) {
      connection_.activity_ = &sql;
    }
    ~Activity() { connection_.activity_ = saved_; }
    Activity(const Activity&) = delete;
    Activity& operator=(const Activity&) = delete;

   private:
    Connection& connection_;
    const std::string* saved_;
  };
  // Between pieces of the program's work: open cursors let go of the
  // engine's locks until their next fetch.
  void parkCursors() {
    if (driver_) driver_->parkCursors();
  }

  // SET CURRENT SQLID: the owner unqualified names resolve to.
  Status setCurrentSqlid(const std::string& owner);
  const std::string& currentSqlid() const { return sqlid_; }
  // SET ENCRYPTION PASSWORD: kept by the driver for this session only (an
  // empty password clears it, as does the end of the session); it can be
  // used, never read back.
  void setEncryptionPassword(std::string_view password);
  bool hasEncryptionPassword() const override;

  // Static packages.
  Status packageCollection(const std::string& collection, const std::string& token, std::string& out);
  Status bindPackage(const PackageDefinition& package, bool replace);

  // LOB locators: a handle that stands for a value until the unit of work ends.
  std::int64_t makeLocator(Value value);
  Status locatorValue(std::int64_t locator, Value& out) const;

 private:
  friend class Statement;
  DriverConnection& driver() { return *driver_; }
  PackageCatalog& packages() { return *packages_; }
  // Before a statement: connected, and a unit of work begun unless auto-commit.
  Status beforeStatement();
  // After any failure: a lost connection closes every cursor and the session.
  Status afterFailure(Status st);
  // The bracket of one change that may be undone alone: a savepoint, inside
  // a unit of work begun for it when the connection commits every
  // statement (ownUnit). endChange releases it, or undoes the change first.
  Status beginChange(bool& ownUnit);
  Status endChange(bool ownUnit, bool undo);
  void opened(Statement* s);
  void closed(Statement* s);
  void adopt(Statement* s);
  void release(Statement* s);
  Statement* findCursor(const std::string& name) const;
  void closeCursors(bool keepHeld);
  int nextCursorNumber() { return ++cursorNumbers_; }
  // Statements prepared in an earlier session prepare again.
  std::uint64_t session() const { return session_; }
  // What the dialect asks while it translates ENCRYPT and DECRYPT_CHAR.
  DialectSession& dialectSession() { return *this; }
  Status encryptionFunctions(std::string& schema) override;
  Status tableColumns(const std::string& owner, const std::string& table,
                      const std::vector<ColumnInfo>*& out) override;
  // Table descriptions may be out of date after DDL or the end of a unit of work.
  void forgetTables() { tables_.clear(); }
  // The translation this session made of the text with these settings
  // before, by any statement; null when there is none. A row written after
  // another comes in a new statement with the same text.
  const KeptTranslation* keptTranslation(const std::string& text, bool rowIdentity,
                                         const std::vector<std::optional<std::string>>& parameters) const;
  void keepTranslation(const KeptTranslation& kept);
  void endSession();

  ServerDefinition server_;
  std::unique_ptr<DriverConnection> driver_;
  std::unique_ptr<PackageCatalog> packages_;
  std::string user_;
  std::string sqlid_;
  std::map<std::pair<std::string, std::string>, std::vector<ColumnInfo>> tables_;
  // The kept translations by text (and row identity); the texts a program
  // writes rows with are few, and a program that makes ever new ones only
  // starts the table again.
  std::unordered_map<std::string, KeptTranslation> translations_;
  bool autoCommit_;
  bool connected_ = false;
  std::vector<Statement*> open_;
  std::vector<Statement*> statements_;  // every live statement, to detach at the end
  std::uint64_t session_ = 0;
  std::uint64_t unitsEnded_ = 0;
  int steps_ = 0;                 // steps begun and not ended
  std::uint64_t stepUnit_ = 0;    // units ended when the outermost step began
  std::vector<std::vector<Statement*>> stepCursors_;  // per step, the cursors open when it began
  const std::string* activity_ = nullptr;
  // The values of locators firstLocator_ onward, in the order they were
  // made: numbers are never given twice, so one from an earlier unit of
  // work finds nothing.
  std::vector<Value> locators_;
  std::int64_t firstLocator_ = 1;
  std::int64_t nextLocator_ = 1;
  void dropLocators();
  int cursorNumbers_ = 0;
};

}  // namespace kolt
