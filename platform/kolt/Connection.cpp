// Connection: state checks and outcomes above the driver.
#include "kolt/Connection.h"

#include <algorithm>

#include "kolt/Dialect.h"
#include "kolt/SqlTokenizer.h"
#include "kolt/Statement.h"
#include "kolt/SectionTables.h"
#include "kolt/drivers/Drivers.h"

namespace kolt {

namespace {

Status notConnected() {
  return Status::sqlError(-900, "08003", "連線尚未連接伺服器。");
}

// The table a statement works on, as its text names it: the one it
// changes or locks, else the first it reads. Empty when there is none.
std::string targetOf(const std::string& sql, bool swappedQuotes) {
  std::vector<SqlToken> tokens;
  if (sql.empty() || !tokenizeSql(sql, swappedQuotes, tokens).ok()) return std::string();
  std::vector<const SqlToken*> words;
  for (const SqlToken& t : tokens)
    if (t.significant()) words.push_back(&t);
  auto nameAt = [&](std::size_t i) {
    std::string name;
    while (i < words.size() && (words[i]->kind == TokenKind::Word || words[i]->kind == TokenKind::QuotedIdent)) {
      name += words[i]->text;
      if (i + 2 < words.size() && words[i + 1]->isPunct('.')) {
        name += '.';
        i += 2;
      } else {
        break;
      }
    }
    return name;
  };
  auto after = [&](std::size_t i, std::string_view w1, std::string_view w2) -> std::size_t {
    if (!words[i]->isWord(w1)) return 0;
    if (w2.empty()) return i + 1;
    return i + 1 < words.size() && words[i + 1]->isWord(w2) ? i + 2 : 0;
  };
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::size_t at = after(i, "UPDATE", "");
    if (!at) at = after(i, "DELETE", "FROM");
    if (!at) at = after(i, "INSERT", "INTO");
    if (!at) at = after(i, "LOCK", "TABLE");
    if (at) return nameAt(at);
  }
  for (std::size_t i = 0; i < words.size(); ++i)
    if (words[i]->isWord("FROM")) return nameAt(i + 1);
  return std::string();
}

}  // namespace

Connection::Connection(ServerDefinition server)
    : server_(std::move(server)),
      driver_(drivers::makeConnection(server_)),
      packages_(std::make_unique<PackageCatalog>(*driver_, server_.driver == DriverKind::Postgres)),
      autoCommit_(server_.autoCommit) {}

void Connection::setLockWaitHandler(std::function<bool(const LockWait&)> handler) {
  if (!handler) {
    driver_->setWaitHandler(nullptr);
    return;
  }
  driver_->setWaitHandler([this, handler = std::move(handler)](const EngineWait& wait) {
    LockWait told;
    if (activity_) told.object = targetOf(*activity_, server_.quoteStyle != 0);
    told.waitedSeconds = wait.waitedMs / 1000;
    told.limitSeconds = (wait.limitMs + 999) / 1000;
    told.lock = wait.lock;
    return handler(told);
  });
}

Connection::~Connection() {
  closeCursors(false);
  for (Statement* s : statements_) s->detach();
  if (connected_ && driver_->isConnected() && driver_->inTransaction()) driver_->rollback();
  driver_->disconnect();
}

bool Connection::isConnected() const { return connected_ && driver_->isConnected(); }

Status Connection::connect(const std::string& user, const std::string& password) {
  if (connected_) disconnect();
  Status st = driver_->connect(user, password);
  if (!st.ok()) return st;
  st = packages_->ensure(user);
  // A user who may not create the catalog can still work with tables; only
  // static statements then fail, each with its own error.
  if (!st.ok() && st.sqlcode != -551) {
    driver_->disconnect();
    return st;
  }
  user_ = user;
  ++session_;
  ++unitsEnded_;
  sqlid_.clear();
  driver_->setEncryptionPassword({});
  tables_.clear();
  connected_ = true;
  return {};
}

Status Connection::disconnect() {
  closeCursors(false);
  // Work that was not committed is not kept, as on the servers.
  if (connected_ && driver_->isConnected() && driver_->inTransaction()) driver_->rollback();
  driver_->disconnect();
  endSession();
  return {};
}

// What a session kept goes with it: the password above all.
void Connection::endSession() {
  packages_->forget();
  dropLocators();
  tables_.clear();
  translations_.clear();
  driver_->setEncryptionPassword({});
  connected_ = false;
  ++session_;
  ++unitsEnded_;
  steps_ = 0;
  stepCursors_.clear();
}

namespace {

std::string translationKey(const std::string& text, bool rowIdentity) { return (rowIdentity ? '1' : '0') + text; }

}  // namespace

const KeptTranslation* Connection::keptTranslation(const std::string& text, bool rowIdentity,
                                                   const std::vector<std::optional<std::string>>& parameters) const {
  auto it = translations_.find(translationKey(text, rowIdentity));
  if (it == translations_.end()) return nullptr;
  const KeptTranslation& k = it->second;
  if (k.session != session_ || k.quoteStyle != server_.quoteStyle || k.decimalComma != server_.decimalComma ||
      k.user != user_ || k.sqlid != sqlid_ || k.parameters != parameters)
    return nullptr;
  return &k;
}

void Connection::keepTranslation(const KeptTranslation& kept) {
  if (translations_.size() >= 128) translations_.clear();
  translations_.insert_or_assign(translationKey(kept.text, kept.rowIdentity), kept);
}

Status Connection::beforeStatement() {
  if (!isConnected()) return notConnected();
  if (!autoCommit_ && !driver_->inTransaction()) return afterFailure(driver_->begin());
  return {};
}

Status Connection::afterFailure(Status st) {
  if (st.error && autoCommit_ && (st.code == kConnectionLost || st.sqlcode == -911)) st.ownUnitOnly = true;
  if (st.error && st.code != kConnectionLost && driver_->isConnected() && driver_->unitEndedByEngine()) {
    // The engine ended the unit of work under the statement: nothing of it
    // is left, and no cursor or step of it.
    ++unitsEnded_;
    steps_ = 0;
    stepCursors_.clear();
    closeCursors(false);
    dropLocators();
    if (!sqlid_.empty()) driver_->setDefaultOwner(sqlid_);
    return st;
  }
  if (st.error && st.code == kConnectionLost) {
    closeCursors(false);
    driver_->disconnect();
    endSession();
  } else if (st.error && st.sqlcode == -911 && driver_->isConnected()) {
    // Deadlock or lock timeout: callers know -911 as "the unit of work was
    // rolled back", and so it is on every engine. Under auto-commit the
    // statement was a unit of its own: nothing before it is undone, and no
    // unit the program holds has ended.
    if (!autoCommit_) ++unitsEnded_;
    steps_ = 0;
    stepCursors_.clear();
    closeCursors(false);
    if (driver_->inTransaction()) driver_->rollback();
    dropLocators();
    if (!sqlid_.empty()) driver_->setDefaultOwner(sqlid_);
  } else if (st.error && st.sqlcode == -952 && driver_->isConnected()) {
    // Cancelled in its wait: undone alone; nothing must stay locked for it.
    // A unit of work that had changed nothing may end with it.
    const bool bInUnit = driver_->inTransaction();
    driver_->afterCancel();
    if (bInUnit && !driver_->inTransaction()) {
      ++unitsEnded_;
      steps_ = 0;
      stepCursors_.clear();
    }
  }
  return st;
}

Status Connection::beginStep() {
  if (autoCommit_) return {};
  Status st = beforeStatement();
  if (!st.ok()) return st;
  st = driver_->beginStep(steps_ + 1);
  if (!st.ok()) return afterFailure(st);
  if (steps_++ == 0) stepUnit_ = unitsEnded_;
  stepCursors_.push_back(open_);
  return {};
}

Status Connection::endStep(bool undo) {
  if (steps_ == 0) return {};
  const int step = steps_--;
  std::vector<Statement*> before;
  if (!stepCursors_.empty()) {
    before = std::move(stepCursors_.back());
    stepCursors_.pop_back();
  }
  // A step of a unit of work that has ended went with it.
  if (stepUnit_ != unitsEnded_ || !isConnected()) {
    steps_ = 0;
    stepCursors_.clear();
    return {};
  }
  if (undo) {
    // Cursors the step opened end with it (the server drops them); those
    // opened before keep their place.
    std::vector<Statement*> open = open_;
    for (Statement* s : open)
      if (std::find(before.begin(), before.end(), s) == before.end()) s->dropCursor();
  }
  Status st = driver_->endStep(step, undo);
  if (!st.ok()) return afterFailure(st);
  // Table descriptions read in the step may have gone with it.
  if (undo) tables_.clear();
  return {};
}

Status Connection::beginChange(bool& ownUnit) {
  ownUnit = autoCommit_ && !driver_->inTransaction();
  if (ownUnit) {
    Status st = driver_->begin();
    if (!st.ok()) return st;
  }
  Status st = driver_->run("SAVEPOINT kolt_change");
  if (!st.ok() && ownUnit) driver_->rollback();
  return st;
}

Status Connection::endChange(bool ownUnit, bool undo) {
  if (!driver_->isConnected()) return {};
  Status st = driver_->run(undo ? "ROLLBACK TO SAVEPOINT kolt_change; RELEASE SAVEPOINT kolt_change"
                                : "RELEASE SAVEPOINT kolt_change");
  if (ownUnit) {
    Status ended = undo || !st.ok() ? driver_->rollback() : driver_->commit();
    if (st.ok()) st = ended;
  }
  return st;
}

Status Connection::commit() {
  if (!isConnected()) return notConnected();
  static const std::string kUnitOfWork;
  Activity activity(*this, kUnitOfWork);
  closeCursors(true);
  tables_.clear();
  Status st = afterFailure(driver_->commit());
  // A commit the engine kept waiting and that was cancelled (-952) leaves
  // the unit of work as it was, changes and all; any other ends it.
  if (!driver_->inTransaction()) {
    ++unitsEnded_;
    steps_ = 0;
    stepCursors_.clear();
  }
  dropLocators();
  return st;
}

Status Connection::rollback() {
  if (!isConnected()) return notConnected();
  closeCursors(false);
  tables_.clear();
  ++unitsEnded_;
  steps_ = 0;
  stepCursors_.clear();
  Status st = afterFailure(driver_->rollback());
  dropLocators();
  // The engine may take a SET back with the unit of work: keep the session's SQLID.
  if (st.ok() && !sqlid_.empty()) driver_->setDefaultOwner(sqlid_);
  return st;
}

Status Connection::setAutoCommit(bool on) {
  if (on && !autoCommit_ && isConnected() && driver_->inTransaction()) {
    Status st = commit();
    if (!st.ok()) return st;
  }
  autoCommit_ = on;
  return {};
}

std::unique_ptr<Statement> Connection::newStatement() { return std::make_unique<Statement>(*this); }

void Connection::setEncryptionPassword(std::string_view password) { driver_->setEncryptionPassword(password); }

bool Connection::hasEncryptionPassword() const { return driver_->hasEncryptionPassword(); }

Status Connection::encryptionFunctions(std::string& schema) {
  if (!isConnected()) return notConnected();
  return afterFailure(driver_->encryptionFunctions(schema));
}

// Described once per unit of work, through the dialect like any query, so
// that the owner and the names resolve as the statement's own do.
Status Connection::tableColumns(const std::string& owner, const std::string& table,
                                const std::vector<ColumnInfo>*& out) {
  out = nullptr;
  const auto key = std::make_pair(owner, table);
  if (auto it = tables_.find(key); it != tables_.end()) {
    out = &it->second;
    return {};
  }
  const char q = server_.quoteStyle != 0 ? '\'' : '"';
  auto delimited = [q](const std::string& name) {
    std::string r(1, q);
    for (char c : name) {
      r += c;
      if (c == q) r += q;
    }
    return r + q;
  };
  Statement describe(*this);
  describe.setSqlText("SELECT * FROM " + (owner.empty() ? std::string() : delimited(owner) + ".") + delimited(table));
  Status st = describe.prepare();
  if (!st.ok()) return st.code == kConnectionLost ? st : Status();  // not a table: the statement's engine says so
  out = &(tables_[key] = describe.columns());
  return {};
}

void Connection::adopt(Statement* s) { statements_.push_back(s); }

void Connection::release(Statement* s) {
  statements_.erase(std::remove(statements_.begin(), statements_.end(), s), statements_.end());
  closed(s);
}

Status Connection::setCurrentSqlid(const std::string& owner) {
  if (!isConnected()) return notConnected();
  Status st = afterFailure(driver_->setDefaultOwner(owner));
  if (st.ok()) sqlid_ = owner;
  return st;
}

Status Connection::packageCollection(const std::string& collection, const std::string& token, std::string& out) {
  if (!isConnected()) return notConnected();
  return afterFailure(packages_->collectionFor(collection, token, out));
}

Status Connection::bindPackage(const PackageDefinition& package, bool replace) {
  if (!isConnected()) return notConnected();
  for (const auto& s : package.sections) {
    // Each section must be something the dialect can carry out.
    Translation t;
    DialectContext ctx;
    ctx.swappedQuotes = server_.quoteStyle != 0;
    ctx.decimalComma = server_.decimalComma;
    Status st = translateSql(s.text, driver_->traits(), ctx, t);
    if (!st.ok()) {
      st.message = "區段 " + std::to_string(s.section) + "：" + st.message;
      return st;
    }
  }
  // Each section keeps the shape of the tables it names, which a run
  // compares before it uses the section.
  PackageDefinition recorded = package;
  for (auto& s : recorded.sections)
    if (!s.native) recordSectionShapes(*this, s);
  return afterFailure(packages_->bind(recorded, replace, user_));
}

std::int64_t Connection::makeLocator(Value value) {
  locators_.push_back(std::move(value));
  return nextLocator_++;
}

void Connection::dropLocators() {
  // A unit of work that browsed many rows gives their room back.
  if (locators_.capacity() > 256) std::vector<Value>().swap(locators_);
  else locators_.clear();
  firstLocator_ = nextLocator_;
}

Status Connection::locatorValue(std::int64_t locator, Value& out) const {
  if (locator < firstLocator_ || locator >= nextLocator_)
    return Status::sqlError(-423, "0F001", "大型物件定位器 " + std::to_string(locator) + " 已不再有效：定位器只在取得它的工作單元中有效。");
  out = locators_[static_cast<std::size_t>(locator - firstLocator_)];
  return {};
}

void Connection::opened(Statement* s) { open_.push_back(s); }

void Connection::closed(Statement* s) { open_.erase(std::remove(open_.begin(), open_.end(), s), open_.end()); }

Statement* Connection::findCursor(const std::string& name) const {
  for (Statement* s : open_)
    if (equalsNoCase(s->cursorName(), name)) return s;
  return nullptr;
}

void Connection::closeCursors(bool keepHeld) {
  std::vector<Statement*> open = open_;
  for (Statement* s : open)
    if (!(keepHeld && s->withHold_)) s->dropCursor();
}

}  // namespace kolt
