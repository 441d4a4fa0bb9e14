// The component's package catalog on a server.
#include "kolt/PackageCatalog.h"

#include <string_view>

#include "kolt/ProductPackage.h"
#include "kolt/SqlTokenizer.h"

namespace kolt {

namespace {

// Turns a text into a VARCHAR marker value. The position in the argument list gives the marker
// number, so the first entry supplies ?1.
HostVariable text(const std::string& v) {
  HostVariable h;
  h.setVarchar(v);
  return h;
}

// The integer counterpart of text, used for section numbers, flags and the version.
HostVariable integer(std::int64_t v) {
  HostVariable h;
  h.setInteger(v);
  return h;
}

}  // namespace

// Packs the count, types and table shapes into the one HOSTVARS column; readSectionRow is the
// inverse and must change with it. A section without variables or shapes gives "0:". The types
// must not contain a bar, since reading splits at the first one.
std::string storedHostVariables(const PackageSection& s) {
  std::string r = std::to_string(s.hostVariables) + ":" + s.hostTypes;
  if (!s.tableShapes.empty()) r += "|" + s.tableShapes;
  return r;
}

// Expects the columns in the order STMT, NATIVE, HOSTVARS and leaves the section number to the
// caller. On false, s may already be partly filled and must be discarded.
bool readSectionRow(const std::vector<Value>& row, PackageSection& s) {
  if (row.size() < 3) return false;
  s.text = row[0].str();
  s.native = row[1].asInt() != 0;
  std::string_view hv = row[2].view();
  s.tableShapes.clear();
  // The shapes are cut off before the colon is looked for, so a colon inside them cannot be taken
  // for the end of the count.
  if (const std::size_t bar = hv.find('|'); bar != std::string_view::npos) {
    s.tableShapes = hv.substr(bar + 1);
    hv = hv.substr(0, bar);
  }
  // Without a colon the whole remainder is the count and the types stay empty: "3" reads as three
  // variables.
  const std::size_t colon = hv.find(':');
  const std::string_view count = hv.substr(0, colon);
  // The count becomes the statement's marker count: a row that claims a
  // negative or vast one is not run. No count at all is none.
  if (count.size() > 5 || count.find_first_not_of("0123456789") != std::string_view::npos) return false;
  s.hostVariables = 0;
  // "12" gives 1, then 1 * 10 + 2 = 12. The five-digit limit above keeps the sum at 99999 or less
  // before it is compared with the maximum.
  for (char c : count) s.hostVariables = s.hostVariables * 10 + (c - '0');
  if (s.hostVariables > kMaxSectionHostVariables) return false;
  s.hostTypes = colon == std::string_view::npos ? std::string() : std::string(hv.substr(colon + 1));
  return true;
}

// On PostgreSQL "TOKEN = ?3" becomes "TOKEN = $3"; SQLite takes the text as it is. Every question
// mark is replaced, even within quotes, so catalog statements may use it for markers only.
std::string PackageCatalog::engineText(const std::string& q) const {
  // Catalog statements are written with ?N markers and upper-case names.
  std::string r;
  r.reserve(q.size());
  for (std::size_t i = 0; i < q.size(); ++i) {
    if (q[i] == '?' && postgres_) r += '$';
    else r += q[i];
  }
  return r;
}

// Appends to rows without clearing it, and rows read before a failure stay there, so callers check
// the status first.
Status PackageCatalog::query(const std::string& t, const std::vector<HostVariable>& vars,
                             std::vector<std::vector<Value>>& rows) {
  EngineStatement es;
  es.text = engineText(t);
  es.markerCount = static_cast<int>(vars.size());
  es.verb = SqlVerb::Select;
  std::unique_ptr<DriverStatement> s;
  Status st = driver_.prepare(es, s);
  if (!st.ok()) return st;
  // Declared after the statement, so that it is destroyed before the statement it reads from.
  std::unique_ptr<DriverCursor> c;
  st = s->open(vars, CursorOptions(), "kolt_catalog", c);
  if (!st.ok()) return st;
  while ((st = c->next()).ok() && !st.noData()) rows.push_back(c->row());
  c->close();
  // The loop also ends with the no-data status, which callers must not see as the outcome; only an
  // error is passed on.
  return st.error ? st : Status();
}

Status PackageCatalog::exec(const std::string& t, const std::vector<HostVariable>& vars) {
  EngineStatement es;
  es.text = engineText(t);
  es.markerCount = static_cast<int>(vars.size());
  es.verb = SqlVerb::Other;
  std::unique_ptr<DriverStatement> s;
  Status st = driver_.prepare(es, s);
  if (!st.ok()) return st;
  return s->execute(vars, nullptr);
}

// Probes the version first and, unless it is current, creates and fills the catalog in one
// transaction. It begins and rolls back on its own account, which would undo a caller's open work,
// hence the refusal.
Status PackageCatalog::ensure(const std::string& user) {
  if (driver_.inTransaction()) return Status::misuse("目錄必須在工作單元開始之前檢查。");
  {
    // The usual case: the catalog is there and current. A missing table is
    // no error here: it is what creates the catalog below.
    std::vector<std::vector<Value>> rows;
    Status probe = query("SELECT VERSION FROM KOLT.CATALOG", {}, rows);
    if (probe.code == kConnectionLost) return probe;
    // The probe may have left a transaction open, and on PostgreSQL a failed statement blocks
    // further ones until a rollback; begin below needs a clean start.
    if (driver_.inTransaction()) driver_.rollback();
    if (probe.ok() && !rows.empty() && rows[0][0].kind() == ValueKind::Int && rows[0][0].asInt() >= kCatalogVersion)
      return {};
  }
  Status st = driver_.begin();
  if (!st.ok()) return st;
  std::size_t n = 0;
  const char* const* ddl = catalogDdl(postgres_, n);
  // This also runs over an existing catalog of an older version, and the first statement that
  // fails ends the loop.
  for (std::size_t i = 0; i < n && st.ok(); ++i) st = driver_.run(ddl[i]);
  std::vector<std::vector<Value>> rows;
  if (st.ok()) st = query("SELECT VERSION FROM KOLT.CATALOG", {}, rows);
  // Read again inside the transaction. A higher version counts as current, so a newer catalog is
  // not overwritten with these sections.
  bool current = !rows.empty() && rows[0][0].kind() == ValueKind::Int && rows[0][0].asInt() >= kCatalogVersion;
  if (st.ok() && !current) {
    std::size_t count = 0;
    const BuiltinSection* b = builtinSections(count);
    // Group the built-in sections by package and bind each package anew.
    std::vector<PackageDefinition> packages;
    for (std::size_t i = 0; i < count; ++i) {
      PackageDefinition* target = nullptr;
      // The package is looked up anew for each section because push_back can move the vector's
      // elements and leave an earlier pointer dangling.
      for (auto& p : packages)
        if (p.collection == b[i].collection && p.package == b[i].package) target = &p;
      if (!target) {
        packages.push_back({b[i].collection, b[i].package, b[i].token, {}});
        target = &packages.back();
      }
      PackageSection s;
      s.section = b[i].section;
      // A section without a system text is native and takes the text for the engine in use;
      // otherwise the one system text serves both engines.
      s.native = b[i].system == nullptr;
      s.text = s.native ? (postgres_ ? b[i].postgres : b[i].sqlite) : b[i].system;
      s.hostTypes = b[i].hostTypes;
      s.hostVariables = b[i].hostVariables;
      target->sections.push_back(s);
    }
    for (const auto& p : packages) {
      if (!st.ok()) break;
      // Removes only this exact token, so packages bound under other tokens remain. Deleting
      // nothing is fine on a new catalog.
      st = exec("DELETE FROM KOLT.SECTIONS WHERE COLLECTION = ?1 AND PACKAGE = ?2 AND TOKEN = ?3",
                {text(p.collection), text(p.package), text(p.token)});
      if (st.ok())
        st = exec("DELETE FROM KOLT.PACKAGES WHERE COLLECTION = ?1 AND PACKAGE = ?2 AND TOKEN = ?3",
                  {text(p.collection), text(p.package), text(p.token)});
      if (st.ok()) st = storeSections(p, user, true);
    }
    // The version is written after all packages, and the unconditional delete leaves a single row
    // for the probe to read.
    if (st.ok()) st = exec("DELETE FROM KOLT.CATALOG", {});
    if (st.ok()) st = exec("INSERT INTO KOLT.CATALOG (VERSION) VALUES (?1)", {integer(kCatalogVersion)});
  }
  if (!st.ok()) {
    // After a lost connection there is nothing left to roll back on.
    if (st.code != kConnectionLost) driver_.rollback();
    return st;
  }
  cache_.clear();
  return driver_.commit();
}

// Inserts the package row and then its sections, stopping at the first failure. Callers have
// removed any earlier copy and hold the transaction that makes the set complete or absent.
Status PackageCatalog::storeSections(const PackageDefinition& p, const std::string& user, bool) {
  // On PostgreSQL the binder is the server's session user, whom the
  // catalog's rules hold to the packages it bound (the user given to
  // connect may be empty, taken by the server from elsewhere).
  Status st = postgres_ ? exec("INSERT INTO KOLT.PACKAGES (COLLECTION, PACKAGE, TOKEN, BOUND_BY, BOUND_AT) "
                               "VALUES (?1, ?2, ?3, upper(session_user), CURRENT_TIMESTAMP)",
                               {text(p.collection), text(p.package), text(p.token)})
                        : exec("INSERT INTO KOLT.PACKAGES (COLLECTION, PACKAGE, TOKEN, BOUND_BY, BOUND_AT) "
                               "VALUES (?1, ?2, ?3, ?4, CURRENT_TIMESTAMP)",
                               {text(p.collection), text(p.package), text(p.token), text(asciiUpper(user))});
  for (const auto& s : p.sections) {
    if (!st.ok()) break;
    // The table shapes ride behind the host-variable list, which every
    // catalog since the first has room for.
    const std::string hostVars = storedHostVariables(s);
    st = exec("INSERT INTO KOLT.SECTIONS (COLLECTION, PACKAGE, TOKEN, SECTION, NATIVE, HOSTVARS, STMT) "
              "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
              {text(p.collection), text(p.package), text(p.token), integer(s.section), integer(s.native ? 1 : 0),
               text(hostVars), text(s.text)});
  }
  return st;
}

// Looks for the token alone. The requested collection sorts first (0 before 1), then the others by
// name; with no match the requested name is returned unchanged, and find reports the missing
// package.
Status PackageCatalog::collectionFor(const std::string& collection, const std::string& token, std::string& out) {
  std::vector<std::vector<Value>> rows;
  Status st = query("SELECT COLLECTION FROM KOLT.PACKAGES WHERE TOKEN = ?2 "
                    "ORDER BY CASE WHEN COLLECTION = ?1 THEN 0 ELSE 1 END, COLLECTION",
                    {text(collection), text(token)}, rows);
  if (!st.ok()) return st;
  out = rows.empty() ? collection : rows[0][0].str();
  return {};
}

// A cache hit does not ask the server, so a section read once stays as it was until ensure or bind
// clears the cache. Missing and damaged sections both answer -805 and are not cached, so a later
// bind is noticed.
Status PackageCatalog::find(const std::string& collection, const std::string& package, const std::string& token,
                            int section, PackageSection& out) {
  auto key = std::make_tuple(collection, package, token, section);
  auto it = cache_.find(key);
  if (it != cache_.end()) {
    out = it->second;
    return {};
  }
  // Only the collection asked for: a package of the same name and token in
  // another collection is another user's, and runs with the rights of
  // whoever runs it.
  std::vector<std::vector<Value>> rows;
  Status st = query("SELECT STMT, NATIVE, HOSTVARS FROM KOLT.SECTIONS WHERE COLLECTION = ?1 AND PACKAGE = ?2 "
                    "AND TOKEN = ?3 AND SECTION = ?4",
                    {text(collection), text(package), text(token), integer(section)}, rows);
  if (!st.ok()) return st;
  if (rows.empty())
    return Status::sqlError(-805, "51002",
                            "此伺服器上的資料包 " + collection + "." + package + "（一致性記號 " + token +
                                "）沒有區段 " + std::to_string(section) + "。");
  PackageSection s;
  s.section = section;
  if (!readSectionRow(rows[0], s))
    return Status::sqlError(-805, "51002",
                            "此伺服器上的資料包 " + collection + "." + package + "（一致性記號 " + token +
                                "）的區段 " + std::to_string(section) + " 已損壞。");
  cache_[key] = s;
  out = s;
  return {};
}

// Uses the caller's transaction if one is open and then leaves commit and rollback to the caller,
// even after a failure; otherwise it runs in its own.
Status PackageCatalog::bind(const PackageDefinition& p, bool replace, const std::string& user) {
  bool began = false;
  Status st;
  if (!driver_.inTransaction()) {
    st = driver_.begin();
    if (!st.ok()) return st;
    began = true;
  }
  std::vector<std::vector<Value>> rows;
  st = query("SELECT 1 FROM KOLT.PACKAGES WHERE COLLECTION = ?1 AND PACKAGE = ?2 AND TOKEN = ?3",
             {text(p.collection), text(p.package), text(p.token)}, rows);
  if (st.ok() && !rows.empty()) {
    // The error set here makes the checks below skip the deletes and the storing.
    if (!replace)
      st = Status::sqlError(-721, "42710", "資料包 " + p.collection + "." + p.package + " 已經連結。");
    if (st.ok())
      st = exec("DELETE FROM KOLT.SECTIONS WHERE COLLECTION = ?1 AND PACKAGE = ?2 AND TOKEN = ?3",
                {text(p.collection), text(p.package), text(p.token)});
    if (st.ok())
      st = exec("DELETE FROM KOLT.PACKAGES WHERE COLLECTION = ?1 AND PACKAGE = ?2 AND TOKEN = ?3",
                {text(p.collection), text(p.package), text(p.token)});
  }
  if (st.ok()) st = storeSections(p, user, false);
  // Cleared on failure too, which costs no more than reading the sections again.
  cache_.clear();
  if (began) {
    if (st.ok()) return driver_.commit();
    if (st.code != kConnectionLost) driver_.rollback();
  }
  return st;
}

}  // namespace kolt
