// Statement: translation, preparation, cursors and positioned changes.
#include "kolt/Statement.h"

#include <algorithm>
#include <cctype>

#include "kolt/Connection.h"
#include "kolt/SectionTables.h"
#include "kolt/Secret.h"
#include "kolt/SqlTokenizer.h"

namespace kolt {

namespace {

// Runs one SQL statement on a connection, either free text or a section of a bound package.
// translate finds the text and turns it into the engine's dialect, ensurePrepared prepares it
// unless the prepared one still fits, and then open and fetch read a query's rows while execute
// makes a change or carries out a special statement itself. Translation, prepared statement and
// cursor are kept between runs and tied to the connection's session, so a repeated run can skip
// the first two steps. A positioned change is executed by one statement but takes its row from the
// cursor of another, found by name through the connection.
SqlVerb verbOf(const std::string& text) {
  // Opening parentheses are skipped with the blanks, so "(SELECT ..." still counts as a query.
  std::size_t i = text.find_first_not_of(" \t\r\n(");
  std::string w;
  while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) w += text[i++];
  w = asciiUpper(w);
  if (w == "SELECT" || w == "WITH" || w == "VALUES") return SqlVerb::Select;
  if (w == "INSERT") return SqlVerb::Insert;
  if (w == "UPDATE") return SqlVerb::Update;
  if (w == "DELETE") return SqlVerb::Delete;
  return SqlVerb::Other;
}

// A package section written as a declared cursor ("DECLARE name CURSOR FOR
// SELECT ...") runs its SELECT; other texts are kept as they are.
std::string cursorQuery(const std::string& text) {
  std::size_t i = text.find_first_not_of(" \t\r\n");
  // A match needs a blank or the end of the text after the word, so "DECLARED" is not DECLARE. The
  // position moves to the next word on a match and stays put otherwise.
  auto word = [&](const char* w) {
    const std::size_t n = std::char_traits<char>::length(w);
    if (i == std::string::npos || asciiUpper(text.substr(i, n)) != w) return false;
    if (i + n < text.size() && !std::isspace(static_cast<unsigned char>(text[i + n]))) return false;
    i = text.find_first_not_of(" \t\r\n", i + n);
    return true;
  };
  if (!word("DECLARE")) return text;
  // For "DECLARE C1 CURSOR FOR SELECT 1" the name starts at 8, CURSOR at 11, FOR at 18, and the
  // text from 22 is returned. Anything between CURSOR and FOR makes the text count as no such
  // declaration, and it is returned unchanged.
  const std::size_t name = i;
  while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i == name) return text;
  i = text.find_first_not_of(" \t\r\n", i);
  if (!word("CURSOR") || !word("FOR") || i == std::string::npos) return text;
  return text.substr(i);
}

}  // namespace

Statement::Statement(Connection& connection) : connection_(connection) {
  cursorName_ = "KCUR" + std::to_string(connection.nextCursorNumber());
  // The connection keeps track of its statements: this is undone by release in the destructor,
  // unless detach has run first.
  connection_.adopt(this);
}

// After detach the connection is not touched again. Otherwise the cursor goes before the prepared
// statement that opened it.
Statement::~Statement() {
  if (detached_) return;
  dropCursor();
  prepared_.reset();
  connection_.release(this);
}

// Lets go of cursor and prepared statement without telling the connection, unlike dropCursor,
// which reports the closing. From then on translate answers -900, so the statement cannot run
// again.
void Statement::detach() {
  if (cursor_) cursor_->close();
  cursor_.reset();
  hasRow_ = false;
  prepared_.reset();
  detached_ = true;
}

// The section number set by setStatic is reset with the text. The prepared statement stays:
// ensurePrepared compares texts later and replaces it if they differ.
void Statement::setSqlText(std::string text) {
  sql_ = std::move(text);
  section_ = -1;
}

// Nothing is looked up yet; translate searches the package at each run, so a missing section shows
// up there.
void Statement::setStatic(std::string collection, std::string package, std::string token, int section) {
  collection_ = std::move(collection);
  package_ = std::move(package);
  token_ = std::move(token);
  section_ = section;
}

// The reference holds until the next variable is added, since the list may then move its elements.
HostVariable& Statement::addHostVariable() {
  vars_.emplace_back();
  return vars_.back();
}

// Setting index 2 in an empty list makes three entries, the first two empty. The values are part
// of the key under which a translation is reused.
void Statement::setParameter(std::size_t index, std::string text) {
  if (parameters_.size() <= index) parameters_.resize(index + 1);
  parameters_[index] = std::move(text);
}

// Fills t with the engine's text, except when reused_ comes back true: then t stays as it was and
// translation_ and prepared_ from the earlier run apply. The flags are cleared first so that no
// early return leaves those of the run before.
Status Statement::translate(Translation& t, bool rowIdentity) {
  reused_ = false;
  fromCache_ = false;
  if (detached_ || !connection_.isConnected()) return Status::sqlError(-900, "08003", "連線尚未連接伺服器。");
  formSection_ = false;
  sectionColumns_.clear();
  if (isStatic()) {
    PackageSection s;
    Status st = connection_.packages().find(collection_, package_, token_, section_, s);
    if (!st.ok()) return connection_.afterFailure(st);
    // This turns on the checks of number and column names in checkVariables; sections without
    // recorded shapes, and native ones, go without them.
    formSection_ = !s.native && !s.tableShapes.empty();
    if (s.native) {
      // Catalog questions name owners in host variables: an owner that
      // appeared after this connection began is reached when it exists.
      for (const auto& v : vars_)
        if (v.value.kind() == ValueKind::Text && !v.value.str().empty())
          connection_.driver().useOwner(v.value.str().substr(0, v.value.str().find_last_not_of(' ') + 1), false);
      // A native section is already in the engine's dialect: its text bypasses the translator, and
      // the marker count comes from the package.
      t = Translation();
      t.statement.text = s.text;
      t.statement.markerCount = s.hostVariables;
      t.statement.verb = verbOf(s.text);
      return {};
    }
    // A section written against a table that has changed since the bind
    // is not run.
    if (Status shapes = checkSectionShapes(connection_, s, collection_ + "." + package_); !shapes.ok())
      return shapes;
    if (formSection_) sectionColumns_ = sectionMarkerColumns(s.text, connection_.server().quoteStyle != 0);
    // The text kept here is also what the connection is told is running and what a read-only
    // refusal quotes.
    activity_ = cursorQuery(s.text);
    return translateText(activity_, rowIdentity, t);
  }
  if (sql_.find_first_not_of(" \t\r\n") == std::string::npos)
    return Status::sqlError(-104, "42601", "陳述式沒有 SQL 文字。");
  activity_ = sql_;
  return translateText(sql_, rowIdentity, t);
}

namespace {

// The connection as the dialect sees it, noting whether it was asked.
class NotedSession final : public DialectSession {
 public:
  explicit NotedSession(DialectSession& s) : s_(s) {}
  // Set when a translation depended on session details: the password, the encryption functions or
  // a table's columns. These are not in the cache key, so such a translation is not kept. It is
  // mutable because one of the questions is const.
  mutable bool asked = false;
  bool hasEncryptionPassword() const override {
    asked = true;
    return s_.hasEncryptionPassword();
  }
  Status encryptionFunctions(std::string& schema) override {
    asked = true;
    return s_.encryptionFunctions(schema);
  }
  Status tableColumns(const std::string& owner, const std::string& table,
                      const std::vector<ColumnInfo>*& out) override {
    asked = true;
    return s_.tableColumns(owner, table, out);
  }

 private:
  DialectSession& s_;
};

}  // namespace

// Takes the translation from this statement's own cache, else from one the connection keeps, else
// from the translator, and then makes the owners it names reachable. Everything compared for the
// own cache can alter the result, so a difference in any of it means a new translation.
Status Statement::translateText(const std::string& text, bool rowIdentity, Translation& t) {
  const ServerDefinition& server = connection_.server();
  const bool cacheable = !isStatic();
  if (cacheable && cache_.valid && cache_.session == connection_.session() && cache_.rowIdentity == rowIdentity &&
      cache_.quoteStyle == server.quoteStyle && cache_.decimalComma == server.decimalComma &&
      cache_.user == connection_.user() && cache_.sqlid == connection_.currentSqlid() && cache_.text == text &&
      cache_.parameters == parameters_) {
    // Prepared in this session, the statement's owners were reached then,
    // and stay reachable until it ends.
    reused_ = translationCached_ && prepared_ && preparedSession_ == connection_.session();
    // The quickest path: neither t is filled nor an owner reached again. Callers must look at
    // reused_ before they read t.
    if (reused_) return {};
    t = cache_.translation;
    // The text is known but not prepared in this session, so the owners below still have to be
    // reached.
    fromCache_ = true;
  } else if (const KeptTranslation* kept =
                 cacheable ? connection_.keptTranslation(text, rowIdentity, parameters_) : nullptr) {
    // Another statement of this connection translated the same text.
    translationCached_ = false;
    // Only the base part is overwritten, so the valid flag has to be set separately.
    static_cast<KeptTranslation&>(cache_) = *kept;
    cache_.valid = true;
    t = cache_.translation;
    fromCache_ = true;
  } else {
    // Invalidated before translating, so that a failure leaves no older entry behind to be taken
    // for this text.
    cache_.valid = false;
    translationCached_ = false;
    DialectContext ctx;
    ctx.swappedQuotes = server.quoteStyle != 0;
    ctx.decimalComma = server.decimalComma;
    ctx.user = connection_.user();
    ctx.defaultOwner = connection_.currentSqlid();
    // Unqualified names fall to the current SQLID, else to the user, else to PUBLIC: user "anna"
    // without an SQLID gives "ANNA".
    if (ctx.defaultOwner.empty()) ctx.defaultOwner = ctx.user.empty() ? "PUBLIC" : asciiUpper(ctx.user);
    ctx.rowIdentity = rowIdentity;
    ctx.parameters = parameters_;
    NotedSession session(connection_.dialectSession());
    ctx.session = &session;
    Status st = translateSql(text, connection_.driver().traits(), ctx, t);
    if (!st.ok()) return st;
    // A password a SET statement carries is never kept.
    if (cacheable && !session.asked && t.special == SpecialStatement::None) {
      cache_.text = text;
      cache_.parameters = parameters_;
      cache_.rowIdentity = rowIdentity;
      cache_.quoteStyle = server.quoteStyle;
      cache_.decimalComma = server.decimalComma;
      cache_.user = connection_.user();
      cache_.sqlid = connection_.currentSqlid();
      cache_.session = connection_.session();
      cache_.translation = t;
      cache_.valid = true;
      fromCache_ = true;
    }
    // Stored even when the translation itself is not kept, since the code below reads the owner
    // from the cache in all cases. It must come before keepTranslation, which is given the whole
    // entry.
    cache_.defaultOwner = std::move(ctx.defaultOwner);
    if (cache_.valid) connection_.keepTranslation(cache_);
  }
  DriverConnection& d = connection_.driver();
  const std::string& defaultOwner = cache_.defaultOwner;
  Status st;
  bool ddl = t.statement.verb == SqlVerb::Ddl;
  for (const auto& owner : t.owners) {
    // An owner may be created on the way only if the statement itself creates it; for the others a
    // missing one is the driver's to report.
    bool create = false;
    for (const auto& c : t.createdOwners) create = create || c == owner;
    if (!(st = d.useOwner(owner, create)).ok()) return connection_.afterFailure(st);
  }
  if (d.traits().qualifyDefaultOwner && t.special == SpecialStatement::None &&
      !(st = d.useOwner(defaultOwner, ddl)).ok())
    return connection_.afterFailure(st);
  return {};
}

// With translated set, the caller has already run translate and passes its result in t, as execute
// does to learn the cursor's name first. On success the result is in translation_, and t is no
// longer to be relied on.
Status Statement::ensurePrepared(Translation& t, bool translated) {
  Status st = translated ? Status() : translate(t);
  if (!st.ok()) return st;
  if (reused_) return {};
  // A special statement has nothing for the engine to prepare. The column list is emptied so that
  // columns of an earlier query are not taken for its own.
  if (t.special != SpecialStatement::None) {
    translation_ = t;
    translationCached_ = false;
    visible_.clear();
    return {};
  }
  // A prepared statement serves again while text and session are the same. A new session needs a
  // new one even for equal text.
  if (!prepared_ || preparedText_ != t.statement.text || preparedSession_ != connection_.session()) {
    // An open cursor belongs to the statement about to be replaced, so it is closed first.
    if (cursor_) dropCursor();
    prepared_.reset();
    preparedText_.clear();
    std::unique_ptr<DriverStatement> p;
    // The driver gets no more variables than there are markers for the caller: with three markers,
    // one of them the session password's, and five variables, the first two are passed.
    t.statement.hostTypes.assign(vars_.begin(), vars_.begin() + std::min<std::ptrdiff_t>(
                                                                   static_cast<std::ptrdiff_t>(vars_.size()),
                                                                   callerMarkers(t.statement)));
    t.statement.readsOnly = readsOnly_;
    st = connection_.driver().prepare(t.statement, p);
    if (st.sqlcode == -206 && t.statement.rowIdentity) {
      // The source has no row identity (a view): the cursor still reads
      // and locks, but cannot change rows WHERE CURRENT OF.
      Translation plain;
      // The prepared statement was reset above, so this second translation cannot take the reuse
      // path and does fill plain.
      if (!(st = translate(plain, false)).ok()) return st;
      t = plain;
      t.statement.readsOnly = readsOnly_;
      st = connection_.driver().prepare(t.statement, p);
    }
    // A read-only refusal is put into words before the connection handles the failure.
    if (!st.ok()) return connection_.afterFailure(readsOnlyRefusal(st));
    prepared_ = std::move(p);
    preparedText_ = t.statement.text;
    preparedSession_ = connection_.session();
    visible_ = prepared_->columns();
    // The row identity is selected as an extra last column. It is hidden from the caller here,
    // while currentIdentity reads it as the last value of the row: three columns asked for mean
    // four in the cursor and three visible.
    if (t.statement.rowIdentity && !visible_.empty()) visible_.pop_back();
  }
  translation_ = std::move(t);
  // Without a cached translation the next run must translate again, even though the prepared
  // statement may still fit.
  translationCached_ = fromCache_;
  return {};
}

// Null once the statement is detached, as the driver is then no longer asked.
std::shared_ptr<const ReservedWords> Statement::reservedWords() const {
  return detached_ ? nullptr : connection_.driver().reservedWords();
}

// Brings translation and preparation errors forward. A later open or execute goes through the same
// steps and finds the work done where it can be reused.
Status Statement::prepare() {
  Translation t;
  return ensurePrepared(t);
}

// The markers the caller's host variables fill: the session password's is
// the driver's to bind.
int Statement::callerMarkers(const EngineStatement& es) { return es.markerCount - (es.sessionPassword ? 1 : 0); }

// Checks the variables against the markers and replaces locators by the values they stand for.
// resolved is filled only if there is a locator; useResolved tells the caller which list to bind,
// which spares the usual run a copy.
Status Statement::checkVariables(const EngineStatement& es, std::vector<HostVariable>& resolved,
                                 bool& useResolved) const {
  // For a positioned UPDATE setting two columns the engine text has three markers, the last for
  // the row identity, so two variables are needed. Surplus variables are refused for form sections
  // alone.
  useResolved = false;
  // The identity marker of a positioned UPDATE or DELETE is the component's own.
  int needed = callerMarkers(es) - (translation_.positionedCursor.empty() ? 0 : 1);
  if (static_cast<int>(vars_.size()) < needed)
    return Status::sqlError(-313, "07001",
                            "陳述式需要 " + std::to_string(needed) + " 個主變數，但只提供了 " +
                                std::to_string(vars_.size()) + " 個。");
  // More values than a form's section was bound for: the form no longer
  // matches its package, and its values would fill other columns' markers.
  if (formSection_ && static_cast<int>(vars_.size()) > needed)
    return Status::sqlError(-313, "07001",
                            "資料包 " + collection_ + "." + package_ + " 的區段 " + std::to_string(section_) +
                                " 連結時有 " + std::to_string(needed) + " 個主變數，但執行時提供了 " +
                                std::to_string(vars_.size()) +
                                " 個：表單在連結之後已經變更。請重新連結資料包，或回復為動態 SQL。");
  // A value named for its column goes to the marker bound for that column
  // only: a form whose columns changed since the bind would otherwise write
  // its values into other columns.
  if (formSection_)
    for (std::size_t i = 0; i < vars_.size() && i < sectionColumns_.size(); ++i)
      if (!vars_[i].name.empty() && !sectionColumns_[i].empty() && !equalsNoCase(vars_[i].name, sectionColumns_[i]))
        return Status::sqlError(-313, "07001",
                                "資料包 " + collection_ + "." + package_ + " 的區段 " + std::to_string(section_) +
                                    " 的第 " + std::to_string(i + 1) + " 個主變數連結時屬於欄 " + sectionColumns_[i] +
                                    "，但執行時提供的是欄 " + vars_[i].name +
                                    " 的值：表單在連結之後已經變更。請重新連結資料包，或回復為動態 SQL。");
  for (const auto& v : vars_) {
    if (v.isLocator()) {
      useResolved = true;
      break;
    }
  }
  if (!useResolved) return {};
  resolved = vars_;
  for (auto& v : resolved) {
    if (!v.isLocator()) continue;
    // The value replaces the locator in the copy; vars_ keeps the locator, so the next run
    // resolves it afresh.
    Value lob;
    Status st = connection_.locatorValue(v.value.asInt(), lob);
    if (!st.ok()) return st;
    v.value = lob;
  }
  return {};
}

// Prepares, checks and opens, in that order, so that a statement that is no query or lacks
// variables is turned away before beforeStatement is called.
Status Statement::open() {
  if (cursor_) return Status::sqlError(-502, "24502", "游標 " + cursorName_ + " 已經開啟。");
  Translation t;
  Status st = ensurePrepared(t);
  if (!st.ok()) return st;
  // Asked before the test for a query, so that an automatic statement changing a setting gets the
  // refusal and not "not a query".
  if (readsOnly_ && translation_.special != SpecialStatement::None)
    return readsOnlyRefusal(Status::sqlError(-817, "25000", "陳述式會變更連線的設定。"));
  if (translation_.special != SpecialStatement::None || visible_.empty())
    return Status::sqlError(-517, "07005", "陳述式不是查詢：沒有可以開啟的游標。");
  std::vector<HostVariable> resolved;
  bool useResolved = false;
  if (!(st = checkVariables(translation_.statement, resolved, useResolved)).ok()) return st;
  // The values are kept apart from vars_ because fetch may have to open the cursor again, and must
  // then see the same ones even if the caller has changed the variables since.
  openVars_ = useResolved ? std::move(resolved) : vars_;
  if (!(st = connection_.beforeStatement()).ok()) return st;
  return openCursor();
}

// Opens the cursor with openVars_; used by open and by fetch when a forward-only cursor has to
// start over, so cursorsOpened_ counts restarts too.
Status Statement::openCursor() {
  Connection::Activity activity(connection_, activity_);
  CursorOptions options;
  // Rows can be changed through the cursor only when their identities are selected, which a source
  // such as a view does not allow.
  options.updatable = translation_.statement.rowIdentity && !readOnly_;
  options.withHold = withHold_;
  options.scrollable = scrollable_;
  ++cursorsOpened_;
  prepared_->setReadsOnly(readsOnly_);
  Status st = prepared_->open(openVars_, options, cursorName_, cursor_);
  if (!st.ok()) {
    cursor_.reset();
    return connection_.afterFailure(readsOnlyRefusal(st));
  }
  // Position -1 means before the first row. identityAt_ gets -2, which equals no position, so no
  // identity from an earlier opening is used.
  position_ = -1;
  hasRow_ = false;
  atEnd_ = false;
  identityAt_ = -2;
  connection_.opened(this);
  return {};
}

// Positions count from 0, and -1 asks for the next row. A given position is reached by seeking if
// the cursor can, otherwise by reading forward, after a restart if it lies behind. Reaching the
// end is no error: the status says no data and the cursor stays open.
Status Statement::fetch(std::int64_t position) {
  if (!cursor_) return Status::sqlError(-501, "24501", "游標 " + cursorName_ + " 沒有開啟。");
  if (position < -1) return Status::misuse("列的位置必須是 0 或以上，或是代表下一列的 -1。");
  // Asking again for the current row costs nothing and leaves its values in place.
  if (position != -1 && hasRow_ && position == position_) return {};
  Connection::Activity activity(connection_, activity_);
  // The cursor's Status is the one returned: a fetch per row copies none.
  const bool seek = position != -1 && cursor_->canSeek();
  Status st = position == -1 ? cursor_->next() : seek ? cursor_->seek(position) : Status();
  if (position == -1) {
    if (st.ok() && !st.noData()) ++position_;
  } else if (seek) {
    if (st.ok() && !st.noData()) position_ = position;
  } else {
    // After the end, position_ still names the last row read but the row itself is gone. With four
    // rows read to the end, asking for row 3 therefore restarts although 3 is not less than 3.
    if (position < position_ || (atEnd_ && position <= position_)) {
      // A forward-only cursor starts again to reach an earlier row.
      cursor_->close();
      cursor_.reset();
      connection_.closed(this);
      // Opening sets position_ back to -1, so the loop below counts from the start: going back
      // from row 5 to row 2 reads rows 0, 1 and 2.
      if (!(st = openCursor()).ok()) return st;
    }
    while (position_ < position) {
      st = cursor_->next();
      // The position advances only for a row really read, so at the end it stays on the last one.
      if (st.error || st.noData()) break;
      ++position_;
    }
  }
  if (st.error) {
    hasRow_ = false;
    return connection_.afterFailure(readsOnlyRefusal(st));
  }
  hasRow_ = !st.noData();
  atEnd_ = st.noData();
  return st;
}

// The pointer leads into the cursor's current row, so it is to be read before the next fetch or
// close. Null means no cursor, no row or no such column; valueStatus tells which.
const Value* Statement::value(std::size_t column) const {
  if (!cursor_ || !hasRow_ || column >= visible_.size()) return nullptr;
  return &cursor_->row()[column];
}

// Gives the whole row at once for reading without a call per column. The row may hold the hidden
// identity after the visible columns, so no more than the visible number should be read.
const Value* Statement::rowValues() const {
  if (!cursor_ || !hasRow_ || visible_.empty()) return nullptr;
  const std::vector<Value>& row = cursor_->row();
  return row.size() >= visible_.size() ? row.data() : nullptr;
}

// The views may outnumber the visible columns by the hidden identity. False also covers a cursor
// that offers no views.
bool Statement::rowViews(std::vector<ValueView>& out) const {
  if (!cursor_ || !hasRow_ || visible_.empty() || !cursor_->rowViews(out)) return false;
  return out.size() >= visible_.size();
}

// Makes the same tests as value, in the same order, and gives each its own SQLCODE.
Status Statement::valueStatus(std::size_t column) const {
  if (!cursor_) return Status::sqlError(-501, "24501", "游標 " + cursorName_ + " 沒有開啟。");
  if (!hasRow_) return Status::sqlError(-508, "24504", "游標 " + cursorName_ + " 沒有位於任何一列上。");
  if (column >= visible_.size())
    return Status::sqlError(-206, "42703", "結果中沒有第 " + std::to_string(column) + " 欄。");
  return {};
}

// Closing without a cursor is an error here, while dropCursor, which does the work, lets it pass
// so that internal callers need not ask first.
Status Statement::close() {
  if (!cursor_) return Status::sqlError(-501, "24501", "游標 " + cursorName_ + " 沒有開啟。");
  dropCursor();
  return {};
}

void Statement::dropCursor() {
  if (!cursor_) return;
  cursor_->close();
  cursor_.reset();
  connection_.closed(this);
  hasRow_ = false;
}

// After an update has given the row a new identity, the cursor's row still holds the old one; the
// override counts as long as the position is the same. A null identity is reported as false.
bool Statement::currentIdentity(Value& out) const {
  if (!cursor_ || !hasRow_ || !translation_.statement.rowIdentity) return false;
  if (identityAt_ == position_) out = identityOverride_;
  else out = cursor_->row().back();
  return !out.isNull();
}

// Rewords -817 for statements marked read-only and passes every other status through unchanged.
// The code stays -817, so callers can still test for it.
Status Statement::readsOnlyRefusal(Status st) const {
  if (!readsOnly_ || st.sqlcode != -817) return st;
  std::string text = activity_.empty() ? sql_ : activity_;
  // A password a statement carries as a literal (SET ENCRYPTION PASSWORD,
  // a column's own in ENCRYPT or DECRYPT_CHAR) is never shown: such a
  // statement is quoted with its literals' contents left out.
  const std::string upper = asciiUpper(text);
  if (upper.find("PASSWORD") != std::string::npos || upper.find("CRYPT") != std::string::npos) {
    std::string masked;
    bool inLiteral = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\'') {
        if (inLiteral && i + 1 < text.size() && text[i + 1] == '\'') {
          ++i;
          continue;
        }
        inLiteral = !inLiteral;
        masked += inLiteral ? "'…" : "'";
      } else if (!inLiteral) {
        masked += text[i];
      }
    }
    wipeText(text);
    text = std::move(masked);
  }
  constexpr std::size_t kShown = 400;
  if (text.size() > kShown) {
    // The text is longer than 400 bytes here, so text[cut] exists. A three-byte character at 399
    // to 401 moves the cut to 399.
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
    text = text.substr(0, cut) + "…";
  }
  // The status's own message is kept at the end as detail, behind the explanation for the user.
  st.message = "這個陳述式是自動執行的（不是使用者的命令），只能讀取資料；它會變更資料庫或連線的設定，所以沒有執行：\n" +
               text + "\n\n詳細資料：SQLCODE -817，SQLSTATE " + st.sqlstate + "：" + st.message;
  return st;
}

// Carries out on the connection what the translator recognized as no statement for the engine.
// Only execute calls it, after the read-only refusal.
Status Statement::runSpecial(const Translation& t) {
  switch (t.special) {
    case SpecialStatement::SetSqlid: {
      std::string v = t.specialValue;
      if (t.specialFromHostVariable) {
        if (vars_.empty()) return Status::sqlError(-313, "07001", "SET CURRENT SQLID 需要一個主變數。");
        v = vars_[0].value.toText();
        while (!v.empty() && v.back() == ' ') v.pop_back();  // CHAR values come padded
      }
      // The current SQLID is part of the cache key, so a text translated under another one is
      // translated anew.
      return connection_.setCurrentSqlid(v);
    }
    case SpecialStatement::SetEncryptionPassword: {
      if (!connection_.isConnected()) return Status::sqlError(-900, "08003", "連線尚未連接伺服器。");
      if (!t.specialFromHostVariable) {
        connection_.setEncryptionPassword(t.specialValue);
        return {};
      }
      if (vars_.empty()) return Status::sqlError(-313, "07001", "SET ENCRYPTION PASSWORD 需要一個主變數。");
      const Value& v = vars_[0].value;
      // A null variable clears the password. Numbers are turned into text first; other kinds are
      // taken by their string content.
      if (v.kind() == ValueKind::Null) connection_.setEncryptionPassword({});
      else if (v.kind() == ValueKind::Int || v.kind() == ValueKind::Double) connection_.setEncryptionPassword(v.toText());
      else connection_.setEncryptionPassword(v.str());
      return {};
    }
    case SpecialStatement::LockTable: {
      if (!connection_.isConnected()) return Status::sqlError(-900, "08003", "連線尚未連接伺服器。");
      // With auto-commit a lock would end with its own statement: nothing to hold.
      if (connection_.autoCommit()) return {};
      Connection::Activity activity(connection_, activity_);
      return connection_.afterFailure(connection_.driver().lockTable(t.specialValue, t.lockExclusive));
    }
    case SpecialStatement::None: break;
  }
  return {};
}

// The order matters: a positioned change reads its row from the other cursor before anything is
// prepared, the variables are checked before the connection is told of a statement, and the
// savepoint is set last before the change runs.
Status Statement::execute() {
  if (cursor_) return Status::sqlError(-502, "24502", "游標 " + cursorName_ + " 仍在開啟中：執行之前請先關閉它。");
  Translation t;
  Status st = translate(t);
  if (!st.ok()) return st;
  // A positioned change needs its cursor before anything reaches the engine.
  Statement* cursor = nullptr;
  Value id;
  // When translate reports reuse, t is empty and the cursor's name has to come from the
  // translation kept from the run before.
  if (const std::string& name = reused_ ? translation_.positionedCursor : t.positionedCursor; !name.empty()) {
    cursor = connection_.findCursor(name);
    if (!cursor) return Status::sqlError(-504, "34000", "游標 " + name + " 沒有開啟。");
    if (!cursor->translation_.statement.rowIdentity || cursor->readOnly_)
      return Status::sqlError(-510, "42828", "游標 " + name + " 不能變更列：它不是以 FOR UPDATE 開啟的表格游標。");
    if (!cursor->hasRow_)
      return Status::sqlError(-508, "24504", "游標 " + name + " 沒有位於任何一列上。");
    if (!cursor->currentIdentity(id))  // a source without row identities, such as a view
      return Status::sqlError(-510, "42828", "游標 " + name + " 不能變更列：它的列無法識別。");
    // The row may be known and still not be changeable any more; the driver's cursor has the last
    // word before the change.
    if (!(st = cursor->cursor_->checkPositioned()).ok()) return connection_.afterFailure(st);
  }
  if (!(st = ensurePrepared(t, true)).ok()) return st;
  // A positioned or special statement is refused here, without the engine. Other changes are
  // caught by the engine itself, which is told of the read-only mode before it executes.
  if (readsOnly_ && (cursor || translation_.special != SpecialStatement::None)) {
    wipeText(t.specialValue);
    wipeText(translation_.specialValue);
    return readsOnlyRefusal(Status::sqlError(-817, "25000", cursor ? "陳述式會變更資料庫。" : "陳述式會變更連線的設定。"));
  }
  if (translation_.special != SpecialStatement::None) {
    st = runSpecial(translation_);
    // The statement keeps no copy of a password it set.
    wipeText(t.specialValue);
    wipeText(translation_.specialValue);
    return st;
  }
  std::vector<HostVariable> resolved;
  bool useResolved = false;
  if (!(st = checkVariables(translation_.statement, resolved, useResolved)).ok()) return st;
  if (cursor) {
    // The identity goes into a copy, so the caller's own variables stay as they were for the next
    // run.
    if (!useResolved) resolved = vars_;
    // The identity's marker follows the caller's (only the session password's comes after it).
    resolved.resize(static_cast<std::size_t>(callerMarkers(translation_.statement) - 1));
    // With two SET markers and the identity's, callerMarkers gives 3: the list is cut to two
    // values and the identity becomes the third. checkVariables has made sure that two are there,
    // so the resize adds no blank ones.
    HostVariable h;
    h.value = id;
    resolved.push_back(h);
    useResolved = true;
  }
  if (!(st = connection_.beforeStatement()).ok()) return st;
  Connection::Activity activity(connection_, activity_);
  // A change of one row runs behind a savepoint of its own, so that one
  // reaching more rows is undone alone and the unit of work goes on.
  const SqlVerb verb = translation_.statement.verb;
  const bool single = (cursor || singleRowChange_) && (verb == SqlVerb::Update || verb == SqlVerb::Delete);
  // beginChange fills this in and endChange needs it back, so the pair must share the one
  // variable.
  bool ownUnit = false;
  if (single) prepared_->beforeChange();
  if (single && !(st = connection_.beginChange(ownUnit)).ok()) return connection_.afterFailure(st);
  Value newIdentity;
  prepared_->setReadsOnly(readsOnly_);
  st = prepared_->execute(useResolved ? resolved : vars_, &newIdentity);
  // Done before the status is looked at, so table descriptions are dropped even after a failed
  // definition statement.
  if (translation_.statement.verb == SqlVerb::Ddl) connection_.forgetTables();
  if (!st.ok()) {
    // A failed change is undone by its savepoint. On a lost connection there is none left to end.
    if (single && st.code != kConnectionLost) connection_.endChange(ownUnit, true);
    return connection_.afterFailure(readsOnlyRefusal(st));
  }
  if (single) {
    const std::int64_t changed = st.rowCount;
    // No row or one row lets the change stand. Three changed rows mean the savepoint is rolled
    // back and the count is given in the message.
    const bool undo = changed > 1;
    Status ended = connection_.endChange(ownUnit, undo);
    if (!ended.ok()) return connection_.afterFailure(ended);
    if (undo) {
      const std::string text = (cursor ? "WHERE CURRENT OF " + cursor->cursorName_ + " 的變更"
                                       : std::string("只應變更一列的變更")) +
                               "影響了 " + std::to_string(changed) +
                               " 列：此變更已復原，沒有寫入任何資料；工作單元中的其他變更仍然保留。";
      if (cursor) return Status::sqlError(-811, "21000", text);
      // The caller asked for the check: a status it reads, with the count.
      Status refused;
      refused.sqlcode = -811;
      refused.sqlstate = "21000";
      refused.message = text;
      refused.rowCount = changed;
      return refused;
    }
  }
  if (cursor) {
    // The identity names one row: anything but one changed row is reported.
    if (st.rowCount == 0) {
      // The row was there when it was fetched but the change found none, so it is reported as no
      // data with a count of 0, not as an error.
      Status gone = Status::endOfData();
      gone.rowCount = 0;
      gone.message = "游標 " + cursor->cursorName_ + " 所在的列已被變更或刪除。";
      return gone;
    }
    // A deleted row is no longer current: another positioned change gets -508 until the next
    // fetch. An updated row stays current, and its new identity is stored so that a second change
    // still finds it.
    if (translation_.statement.verb == SqlVerb::Delete) cursor->hasRow_ = false;
    else if (!newIdentity.isNull()) cursor->setIdentity(newIdentity);
  }
  return st;
}

}  // namespace kolt
