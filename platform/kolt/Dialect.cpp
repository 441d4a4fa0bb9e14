// The translator from the system's SQL to each engine's SQL, and the two
// engines' behaviour records.
//
// Encryption: neither engine offers the server's column encryption, and the
// component will not pretend to: ENCRYPT(...) is refused with -440/42884 so
// that no value the user meant to protect is stored in clear, while
// DECRYPT_CHAR(x[, password]) reads x as it is stored and SET ENCRYPTION
// PASSWORD is accepted and remembered by the connection.
#include "kolt/Dialect.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <map>

#include "kolt/DateTimeText.h"
#include "kolt/SqlTokenizer.h"

namespace kolt {

namespace {

const DdlTypeRule kSqliteTypes[] = {
    {"CHAR FOR BIT DATA", "BINARY%s"},
    {"CHARACTER FOR BIT DATA", "BINARY%s"},
    {"VARCHAR FOR BIT DATA", "VARBINARY%s"},
    // The type names keep what describe needs and get TEXT affinity.
    {"LONG VARGRAPHIC", "LONG VARGRAPHIC TEXT"},
    {"VARGRAPHIC", "VARGRAPHIC_TEXT%s"},
    {"GRAPHIC", "GRAPHIC_TEXT%s"},
    // Decimals keep every digit as text; the collation orders them by value.
    {"DECIMAL", "DECIMAL_TEXT%s COLLATE KOLT_DECIMAL"},
    {"DEC", "DECIMAL_TEXT%s COLLATE KOLT_DECIMAL"},
    {"NUMERIC", "NUMERIC_TEXT%s COLLATE KOLT_DECIMAL"},
};

// The component's domains (created with its catalog) keep what describe
// must report where the engine has no type of its own.
const DdlTypeRule kPostgresTypes[] = {
    {"CHAR FOR BIT DATA", "kolt.bit_data"},
    {"CHARACTER FOR BIT DATA", "kolt.bit_data"},
    {"VARCHAR FOR BIT DATA", "kolt.bit_data"},
    {"LONG VARCHAR", "kolt.long_varchar"},
    {"LONG VARGRAPHIC", "kolt.long_vargraphic"},
    {"VARGRAPHIC", "VARCHAR%s"},
    {"GRAPHIC", "CHAR%s"},
    {"DBCLOB", "kolt.dbclob"},
    {"CLOB", "kolt.clob"},
    {"BLOB", "kolt.blob"},
    {"FLOAT", "DOUBLE PRECISION"},
    {"DOUBLE", "DOUBLE PRECISION"},
};

// SQLite constraints have no names: primary keys are PK_<TABLE>, foreign
// keys FK_<TABLE>_<n>.
const char* const kSqliteSyscst =
    "(SELECT 'PK_' || upper(t.name) AS CONSTRAINT_NAME, t.name AS TABLE_NAME, 'PRIMARY KEY' AS CONSTRAINT_TYPE, "
    "t.schema AS TABLE_SCHEMA FROM pragma_table_list t WHERE t.schema = %O COLLATE NOCASE AND t.type = 'table' "
    "AND EXISTS (SELECT 1 FROM pragma_table_info(t.name, t.schema) p WHERE p.pk > 0) "
    "UNION ALL SELECT 'FK_' || upper(t.name) || '_' || f.id, t.name, 'FOREIGN KEY', t.schema "
    "FROM pragma_table_list t, pragma_foreign_key_list(t.name, t.schema) f "
    "WHERE t.schema = %O COLLATE NOCASE AND t.type = 'table' AND f.seq = 0)";
const char* const kSqliteSyscstcol =
    "(SELECT CONSTRAINT_NAME, COLUMN_NAME, TABLE_SCHEMA, TABLE_NAME FROM ("
    "SELECT 'PK_' || upper(t.name) AS CONSTRAINT_NAME, p.name AS COLUMN_NAME, t.schema AS TABLE_SCHEMA, "
    "t.name AS TABLE_NAME, p.pk AS ORD FROM pragma_table_list t, pragma_table_info(t.name, t.schema) p "
    "WHERE t.schema = %O COLLATE NOCASE AND t.type = 'table' AND p.pk > 0 "
    "UNION ALL SELECT 'FK_' || upper(t.name) || '_' || f.id, f.\"from\", t.schema, t.name, "
    "coalesce((SELECT p.pk FROM pragma_table_info(f.\"table\", t.schema) p WHERE p.name = f.\"to\" COLLATE NOCASE), "
    "f.seq + 1) FROM pragma_table_list t, pragma_foreign_key_list(t.name, t.schema) f "
    "WHERE t.schema = %O COLLATE NOCASE AND t.type = 'table') ORDER BY CONSTRAINT_NAME, ORD)";
const char* const kSqliteSysrefcst =
    "(SELECT 'FK_' || upper(t.name) || '_' || f.id AS CONSTRAINT_NAME, 'PK_' || upper(f.\"table\") AS "
    "UNIQUE_CONSTRAINT_NAME FROM pragma_table_list t, pragma_foreign_key_list(t.name, t.schema) f "
    "WHERE t.schema = %O COLLATE NOCASE AND t.type = 'table' AND f.seq = 0)";

#define PG_SCHEMA_IS(column) column " = kolt.sysname(%O)"
const char* const kPostgresSyscst =
    "(SELECT kolt.sysname(constraint_name::text) AS CONSTRAINT_NAME, kolt.sysname(table_name::text) AS TABLE_NAME, "
    "constraint_type::text AS CONSTRAINT_TYPE, kolt.sysname(table_schema::text) AS TABLE_SCHEMA "
    "FROM information_schema.table_constraints WHERE " PG_SCHEMA_IS("table_schema") ")";
const char* const kPostgresSyscstcol =
    "(SELECT kolt.sysname(constraint_name::text) AS CONSTRAINT_NAME, kolt.sysname(column_name::text) AS COLUMN_NAME, "
    "kolt.sysname(table_schema::text) AS TABLE_SCHEMA, kolt.sysname(table_name::text) AS TABLE_NAME "
    "FROM information_schema.key_column_usage WHERE " PG_SCHEMA_IS("constraint_schema")
    " ORDER BY constraint_name, coalesce(position_in_unique_constraint, ordinal_position))";
const char* const kPostgresSysrefcst =
    "(SELECT kolt.sysname(constraint_name::text) AS CONSTRAINT_NAME, "
    "kolt.sysname(unique_constraint_name::text) AS UNIQUE_CONSTRAINT_NAME "
    "FROM information_schema.referential_constraints WHERE " PG_SCHEMA_IS("unique_constraint_schema") ")";

const DialectTraits kSqlite = {
    "sqlite", false,
    "date('now','localtime')", "time('now','localtime')",
    "strftime('%Y-%m-%d %H:%M:%f000','now','localtime')",
    nullptr, nullptr,
    "%t.rowid", "rowid = %m",
    false, nullptr, true, true,
    "X'", "'",
    kSqliteTypes, sizeof kSqliteTypes / sizeof kSqliteTypes[0],
    kSqliteSyscst, kSqliteSyscstcol, kSqliteSysrefcst,
    false,
};

const DialectTraits kPostgres = {
    "postgres", true,
    "CURRENT_DATE", "LOCALTIME(0)", "LOCALTIMESTAMP(6)",
    "UPPER(SESSION_USER)", "UPPER(CURRENT_SCHEMA)",
    // The slot (ctid) alone is reused once the row is gone and vacuumed: the
    // inserting transaction (xmin) tells a new row in it apart, and the table
    // (tableoid) a row of another partition in the same slot.
    "%t.tableoid::text || ' ' || %t.ctid::text || ' ' || %t.xmin::text",
    "tableoid = split_part(%m, ' ', 1)::oid AND ctid = split_part(%m, ' ', 2)::tid "
    "AND xmin = split_part(%m, ' ', 3)::xid",
    true, "tableoid::text || ' ' || ctid::text || ' ' || xmin::text", false, false,
    "'\\x", "'::bytea",
    kPostgresTypes, sizeof kPostgresTypes / sizeof kPostgresTypes[0],
    kPostgresSyscst, kPostgresSyscstcol, kPostgresSysrefcst,
    true,
};

std::string quoteLiteral(std::string_view v) {
  std::string r = "'";
  for (char c : v) {
    r += c;
    if (c == '\'') r += '\'';
  }
  return r + "'";
}

// The template with every "%x" placeholder replaced by the value.
std::string substitute(std::string text, std::string_view placeholder, std::string_view value) {
  for (std::size_t at = 0; (at = text.find(placeholder, at)) != std::string::npos; at += value.size())
    text.replace(at, placeholder.size(), value);
  return text;
}

std::string quoteIdent(std::string_view v) {
  std::string r = "\"";
  for (char c : v) {
    r += c;
    if (c == '"') r += '"';
  }
  return r + "\"";
}

// A name of letters, digits, "_" and "$" that starts with a letter or "_":
// both engines read it bare as the system does, up to case.
bool plainName(std::string_view w) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (w.empty() || !letter(w[0])) return false;
  for (char c : w)
    if (!(letter(c) || (c >= '0' && c <= '9') || c == '$')) return false;
  return true;
}

bool isIdent(const SqlToken& t) { return t.kind == TokenKind::Word || t.kind == TokenKind::QuotedIdent; }

// Words after which a name in a FROM list is no longer a table.
bool endsFromList(const SqlToken& t) {
  static const char* const words[] = {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "EXCEPT", "INTERSECT",
                                      "FETCH", "FOR", "WITH", "OPTIMIZE", "LIMIT", "ON", "USING", "SET", "VALUES"};
  for (const char* w : words)
    if (t.isWord(w)) return true;
  return false;
}

bool isReservedAfterTable(const SqlToken& t) {
  static const char* const words[] = {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "EXCEPT", "INTERSECT", "FETCH",
                                      "FOR", "WITH", "OPTIMIZE", "LIMIT", "ON", "USING", "SET", "JOIN", "INNER",
                                      "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL", "VALUES", "IN", "AS", "SELECT"};
  for (const char* w : words)
    if (t.isWord(w)) return true;
  return false;
}

// A type size as written: the number's leading digits times the unit
// multiplier. False when the size does not fit in 64 bits.
bool ScaleSize(std::string_view number, long long mult, long long& out) {
  long long n = 0;  // "" or ".5": no leading digits, size 0
  if (std::from_chars(number.data(), number.data() + number.size(), n).ec == std::errc::result_out_of_range ||
      n > std::numeric_limits<long long>::max() / mult)
    return false;
  out = n * mult;
  return true;
}

long long UnitMultiplier(std::string_view unit) {
  const std::string u = asciiUpper(unit);
  return u == "K" ? 1024LL : u == "M" ? 1048576LL : u == "G" ? 1073741824LL : 0;
}

Status SizeTooLarge(std::string_view type, std::string_view number, std::string_view unit) {
  return Status::sqlError(-104, "42601", "The length " + std::string(number) + std::string(unit) + " of type " +
                                             std::string(type) + " is too large.");
}

class Translator {
 public:
  Translator(const DialectTraits& tr, const DialectContext& ctx, Translation& out) : tr_(tr), ctx_(ctx), out_(out) {}

  Status run(std::string_view sql) {
    Status st = tokenizeSql(sql, ctx_.swappedQuotes, toks_, ctx_.decimalComma);
    if (!st.ok()) return st;
    for (std::size_t i = 0; i < toks_.size(); ++i)
      if (toks_[i].significant()) sig_.push_back(i);
    skip_.assign(toks_.size(), false);
    if (sig_.empty()) return Status::sqlError(-104, "42601", "The statement is empty.");
    classify();
    if (out_.special != SpecialStatement::None) return special();
    if (!(st = scanClauses()).ok()) return st;
    return emit();
  }

 private:
  const SqlToken& sigTok(std::size_t k) const {
    static const SqlToken none{TokenKind::Space, {}};
    return k < sig_.size() ? toks_[sig_[k]] : none;
  }

  void classify() {
    const SqlToken& w = sigTok(0);
    SqlVerb v = SqlVerb::Other;
    if (w.isWord("SELECT") || w.isWord("WITH") || w.isWord("VALUES")) v = SqlVerb::Select;
    else if (w.isWord("INSERT")) v = SqlVerb::Insert;
    else if (w.isWord("UPDATE")) v = SqlVerb::Update;
    else if (w.isWord("DELETE")) v = SqlVerb::Delete;
    else if (w.isWord("LOCK")) v = SqlVerb::Lock;
    else if (w.isWord("SET")) v = SqlVerb::Set;
    else if (w.isWord("CALL")) v = SqlVerb::Call;
    else if (w.isWord("CREATE") || w.isWord("DROP") || w.isWord("ALTER") || w.isWord("COMMENT") || w.isWord("GRANT") ||
             w.isWord("REVOKE") || w.isWord("RENAME"))
      v = SqlVerb::Ddl;
    out_.statement.verb = v;

    if (v == SqlVerb::Set) {
      std::size_t k = 1;
      if (sigTok(k).isWord("CURRENT") && (sigTok(k + 1).isWord("SQLID") || sigTok(k + 1).isWord("SCHEMA"))) k += 2;
      else if (sigTok(k).isWord("SCHEMA") || sigTok(k).isWord("CURRENT_SCHEMA")) k += 1;
      else if (sigTok(k).isWord("ENCRYPTION") && sigTok(k + 1).isWord("PASSWORD")) {
        k += 2;
        if (sigTok(k).isPunct('=')) ++k;
        out_.special = SpecialStatement::SetEncryptionPassword;
        specialArg_ = k;
        return;
      } else
        return;
      if (sigTok(k).isPunct('=')) ++k;
      out_.special = SpecialStatement::SetSqlid;
      specialArg_ = k;
    } else if (v == SqlVerb::Lock && sigTok(1).isWord("TABLE")) {
      out_.special = SpecialStatement::LockTable;
      specialArg_ = 2;
    }
  }

  Status special() {
    const SqlToken& a = sigTok(specialArg_);
    switch (out_.special) {
      case SpecialStatement::SetSqlid:
      case SpecialStatement::SetEncryptionPassword:
        if (specialArg_ + 1 != sig_.size()) break;
        if (a.kind == TokenKind::Marker) out_.specialFromHostVariable = true;
        else if (a.kind == TokenKind::String) out_.specialValue = unquoteToken(a);
        else if (a.isWord("USER")) out_.specialValue = asciiUpper(ctx_.user);
        else if (a.kind == TokenKind::Word) out_.specialValue = asciiUpper(a.text);
        else if (a.kind == TokenKind::QuotedIdent) out_.specialValue = unquoteToken(a);
        else break;
        return {};
      case SpecialStatement::LockTable: {
        // LOCK TABLE name IN SHARE|EXCLUSIVE MODE
        std::size_t k = specialArg_;
        std::string name;
        while (k < sig_.size() && !sigTok(k).isWord("IN")) {
          const SqlToken& t = sigTok(k);
          if (t.kind == TokenKind::QuotedIdent) quotedName(t, name);
          else if (t.kind == TokenKind::Word) bareName(t.text, name);
          else if (t.isPunct('.')) name += '.';
          else return Status::sqlError(-104, "42601", "LOCK TABLE names one table: unexpected \"" + std::string(t.text) + "\".");
          ++k;
        }
        if (name.empty() || !sigTok(k).isWord("IN") || !sigTok(k + 2).isWord("MODE") || k + 3 != sig_.size()) break;
        if (sigTok(k + 1).isWord("EXCLUSIVE")) out_.lockExclusive = true;
        else if (!sigTok(k + 1).isWord("SHARE")) break;
        if (!sigTok(specialArg_ + 1).isPunct('.') && tr_.qualifyDefaultOwner && !ctx_.defaultOwner.empty()) {
          name = quoteIdent(ctx_.defaultOwner) + "." + name;
          out_.owners.push_back(ctx_.defaultOwner);
        }
        out_.specialValue = name;
        noteOwnerOf(specialArg_, false);
        return {};
      }
      case SpecialStatement::None: break;
    }
    return Status::sqlError(-104, "42601", "The statement \"" + std::string(sigTok(0).text) + " ...\" is not complete or has an unexpected token.");
  }

  // Records the owner of a qualified name that starts at significant index k.
  void noteOwnerOf(std::size_t k, bool created) {
    if (isIdent(sigTok(k)) && sigTok(k + 1).isPunct('.') && isIdent(sigTok(k + 2))) {
      std::string owner = identifierValue(sigTok(k).text, ctx_.swappedQuotes);
      out_.owners.push_back(owner);
      if (created) out_.createdOwners.push_back(owner);
    }
  }

  // First pass: clause positions at depth 0, table positions, CTE names.
  Status scanClauses() {
    int depth = 0;
    bool inFrom = false;
    int fromDepth = -1;
    std::vector<std::string> cteNames;
    if (sigTok(0).isWord("WITH")) {
      // WITH a AS (...), b AS (...)
      for (std::size_t k = 1; k + 1 < sig_.size(); ++k) {
        if (isIdent(sigTok(k)) && sigTok(k + 1).isWord("AS")) cteNames.push_back(asciiUpper(sigTok(k).text));
        // jump over the parenthesised body
        if (sigTok(k).isPunct('(')) {
          int d = 1;
          while (++k < sig_.size() && d > 0) {
            if (sigTok(k).isPunct('(')) ++d;
            else if (sigTok(k).isPunct(')')) --d;
          }
          if (!sigTok(k).isPunct(',')) break;
        }
      }
    }
    SqlVerb verb = out_.statement.verb;
    bool createStmt = sigTok(0).isWord("CREATE");
    for (std::size_t k = 0; k < sig_.size(); ++k) {
      const SqlToken& t = sigTok(k);
      if (t.isPunct('(')) { ++depth; continue; }
      if (t.isPunct(')')) {
        if (depth == fromDepth) inFrom = false;
        --depth;
        continue;
      }
      bool tablePos = false;
      if (k > 0) {
        const SqlToken& p = sigTok(k - 1);
        if (p.isWord("FROM") || p.isWord("JOIN") || p.isWord("INTO") || p.isWord("TABLE") || p.isWord("VIEW") ||
            p.isWord("REFERENCES") || (p.isWord("UPDATE") && k == 1) || (p.isWord("INDEX") && createStmt) ||
            (p.isWord("ON") && createStmt && verb == SqlVerb::Ddl))
          tablePos = true;
        if (p.isPunct(',') && inFrom && depth == fromDepth) tablePos = true;
      }
      if (t.isWord("FROM")) {
        inFrom = true;
        fromDepth = depth;
        if (depth == 0 && topFrom_ == npos) topFrom_ = k;
      } else if (inFrom && depth == fromDepth && endsFromList(t)) {
        inFrom = false;
      }
      if (depth == 0 && topFrom_ != npos && k > topFrom_ && inFrom && (t.isPunct(',') || t.isWord("JOIN")))
        multiTable_ = true;
      if (tablePos && isIdent(t) && !isReservedAfterTable(t)) {
        bool reference = k > 0 && sigTok(k - 1).isWord("REFERENCES");
        bool qualified = sigTok(k + 1).isPunct('.');
        if (reference && tr_.localReferences) {
          // The parent lives under the child's owner: drop the qualifier.
          if (qualified)
            for (std::size_t i = sig_[k]; i <= sig_[k + 1]; ++i) skip_[i] = true;
          continue;
        }
        noteOwnerOf(k, createStmt);
        if (qualified && sigTok(k + 2).kind == TokenKind::Word) {
          const SqlToken& view = sigTok(k + 2);
          const char* format = view.isWord("SYSCST") ? tr_.syscst : view.isWord("SYSCSTCOL") ? tr_.syscstcol
                               : view.isWord("SYSREFCST") ? tr_.sysrefcst : nullptr;
          if (format) {
            std::string owner = quoteLiteral(identifierValue(t.text, ctx_.swappedQuotes));
            std::string text = format;
            for (std::size_t at; (at = text.find("%O")) != std::string::npos;) text.replace(at, 2, owner);
            replace_[sig_[k]] = text + " AS " + asciiUpper(view.text);
            for (std::size_t i = sig_[k] + 1; i <= sig_[k + 2]; ++i) skip_[i] = true;
          }
        }
        if (!qualified && tr_.qualifyDefaultOwner && !ctx_.defaultOwner.empty()) {
          std::string up = t.kind == TokenKind::Word ? asciiUpper(t.text) : std::string();
          bool cte = false;
          for (const auto& c : cteNames) cte = cte || c == up;
          if (!cte) qualify_.push_back(sig_[k]);
        }
        if (k == topFrom_ + 1) {
          // The first table of the outermost FROM: remember how to name it.
          std::size_t last = k;
          if (qualified && isIdent(sigTok(k + 2))) last = k + 2;
          const SqlToken& after = sigTok(last + 1);
          std::size_t aliasAt = npos;
          if (after.isWord("AS")) aliasAt = last + 2;
          else if (isIdent(after) && !isReservedAfterTable(after)) aliasAt = last + 1;
          const SqlToken& ref = sigTok(aliasAt != npos && isIdent(sigTok(aliasAt)) ? aliasAt : last);
          identityRef_.clear();
          if (ref.kind == TokenKind::QuotedIdent) quotedName(ref, identityRef_);
          else bareName(ref.text, identityRef_);
        }
      }
      if (depth != 0) continue;
      // Trailing clauses of the outermost statement.
      if (t.isWord("FOR") && sigTok(k + 1).isWord("UPDATE")) {
        out_.forUpdate = true;
        std::size_t e = k + 2;
        if (sigTok(e).isWord("OF")) {
          ++e;
          while (e < sig_.size() && (isIdent(sigTok(e)) || sigTok(e).isPunct(',') || sigTok(e).isPunct('.'))) ++e;
        }
        drop(k, e);
        k = e - 1;
      } else if (t.isWord("FOR") && (sigTok(k + 1).isWord("READ") || sigTok(k + 1).isWord("FETCH")) &&
                 sigTok(k + 2).isWord("ONLY")) {
        out_.readOnly = true;
        drop(k, k + 3);
        k += 2;
      } else if (t.isWord("WITH") && k > 0 &&
                 (sigTok(k + 1).isWord("UR") || sigTok(k + 1).isWord("CS") || sigTok(k + 1).isWord("RS") ||
                  sigTok(k + 1).isWord("RR"))) {
        std::size_t e = k + 2;
        if (sigTok(e).isWord("USE") && sigTok(e + 1).isWord("AND") && sigTok(e + 2).isWord("KEEP") &&
            sigTok(e + 4).isWord("LOCKS"))
          e += 5;
        drop(k, e);
        k = e - 1;
      } else if (t.isWord("OPTIMIZE") && sigTok(k + 1).isWord("FOR") && sigTok(k + 2).kind == TokenKind::Number &&
                 (sigTok(k + 3).isWord("ROWS") || sigTok(k + 3).isWord("ROW"))) {
        drop(k, k + 4);
        k += 3;
      } else if (t.isWord("WHERE") && sigTok(k + 1).isWord("CURRENT") && sigTok(k + 2).isWord("OF") &&
                 isIdent(sigTok(k + 3)) && (verb == SqlVerb::Update || verb == SqlVerb::Delete)) {
        out_.positionedCursor = identifierValue(sigTok(k + 3).text, ctx_.swappedQuotes);
        positionedAt_ = k;
        drop(k + 1, k + 4);
      }
    }
    return {};
  }

  void drop(std::size_t fromSig, std::size_t toSig) {
    // Drops significant tokens [fromSig, toSig) and the blanks before them.
    if (fromSig >= sig_.size()) return;
    std::size_t a = sig_[fromSig];
    while (a > 0 && !toks_[a - 1].significant()) --a;
    std::size_t b = toSig >= sig_.size() ? toks_.size() : sig_[toSig];
    if (toSig < sig_.size()) {
      // keep one blank before what follows
      b = sig_[toSig];
      while (b > a && !toks_[b - 1].significant()) --b;
    }
    for (std::size_t i = a; i < b; ++i) skip_[i] = true;
  }

  void marker(std::string& o, const char* suffix = "") {
    ++markers_;
    o += tr_.dollarMarkers ? "$" : "?";
    o += std::to_string(markers_);
    o += suffix;
  }

  Status emit() {
    std::string& o = out_.statement.text;
    o.reserve(toks_.size() * 8);
    bool ddl = out_.statement.verb == SqlVerb::Ddl;
    bool addIdentity = ctx_.rowIdentity && out_.statement.verb == SqlVerb::Select && out_.forUpdate &&
                       !out_.readOnly && topFrom_ != npos && !multiTable_ && !identityRef_.empty();
    int paramIndex = 0;
    std::size_t qualifyNext = 0;
    for (std::size_t i = 0; i < toks_.size(); ++i) {
      if (skip_[i]) continue;
      const SqlToken& t = toks_[i];
      std::size_t k = sigIndex(i);
      if (addIdentity && k == topFrom_) {
        while (!o.empty() && o.back() == ' ') o.pop_back();
        o += ", " + substitute(tr_.rowIdentity, "%t", identityRef_) + " ";
        out_.statement.rowIdentity = true;
      }
      if (qualifyNext < qualify_.size() && qualify_[qualifyNext] == i) {
        o += quoteIdent(ctx_.defaultOwner) + ".";
        ++qualifyNext;
      }
      if (auto r = replace_.find(i); r != replace_.end()) {
        o += r->second;
        continue;
      }
      switch (t.kind) {
        case TokenKind::Marker:
          marker(o);
          break;
        case TokenKind::Parameter: {
          std::size_t p = static_cast<std::size_t>(paramIndex++);
          if (p < ctx_.parameters.size() && ctx_.parameters[p]) parameterText(*ctx_.parameters[p], o);
          else marker(o);
          break;
        }
        case TokenKind::String:
          if (t.prefix == 'X') {
            std::string hex = unquoteToken(t);
            for (char c : hex)
              if (!std::isxdigit(static_cast<unsigned char>(c)))
                return Status::sqlError(-110, "42606", "The hexadecimal constant X'" + hex + "' is not valid.");
            if (hex.size() % 2) return Status::sqlError(-110, "42606", "The hexadecimal constant X'" + hex + "' has an odd number of digits.");
            o += tr_.hexPrefix + hex + tr_.hexSuffix;
          } else if (char engine[26]; !t.prefix && (t.text.size() == 28 || t.text.size() == 10) &&
                     engineLiteral(t.text.substr(1, t.text.size() - 2), engine) != 0) {
            // The system's timestamp or time text: the engines read only their own form.
            o += '\'';
            o.append(engine, t.text.size() - 2);
            o += '\'';
          } else if (t.prefix || ctx_.swappedQuotes) {
            o += quoteLiteral(unquoteToken(t));
          } else {
            o += t.text;
          }
          break;
        case TokenKind::Number:
          if (ctx_.decimalComma && t.text.find(',') != std::string_view::npos) {
            std::string n(t.text);
            for (char& ch : n)
              if (ch == ',') ch = '.';
            o += n;
          } else {
            o += t.text;
          }
          break;
        case TokenKind::QuotedIdent:
          quotedName(t, o);
          break;
        case TokenKind::Word: {
          Status st = word(i, k, ddl, o);
          if (!st.ok()) return st;
          break;
        }
        default:
          o += t.text;
      }
      if (positionedAt_ != npos && k == positionedAt_) {
        std::string m;
        marker(m);
        o += " ";
        o += substitute(tr_.rowMatch, "%m", m);
      }
    }
    while (!o.empty() && (o.back() == ' ' || o.back() == ';')) o.pop_back();
    if (out_.forUpdate && !out_.readOnly && tr_.keepForUpdate && out_.statement.verb == SqlVerb::Select) o += " FOR UPDATE";
    if (positionedAt_ != npos && tr_.returnIdentity && out_.statement.verb == SqlVerb::Update) {
      o += " RETURNING ";
      o += tr_.returnIdentity;
      out_.statement.returnsIdentity = true;
    }
    out_.statement.markerCount = markers_;
    return {};
  }

  // A parameter's text goes in as written; a literal of the system's
  // timestamp or time alone is rewritten like one written in the statement.
  void parameterText(const std::string& text, std::string& o) const {
    char q = ctx_.swappedQuotes ? '"' : '\'';
    char engine[26];
    std::size_t n = text.size();
    if ((n == 28 || n == 10) && text.front() == q && text.back() == q &&
        engineLiteral(std::string_view(text).substr(1, n - 2), engine) != 0) {
      o += '\'';
      o.append(engine, n - 2);
      o += '\'';
    } else {
      o += text;
    }
  }

  std::size_t sigIndex(std::size_t tokenIndex) const {
    // sig_ is sorted: binary search
    std::size_t lo = 0, hi = sig_.size();
    while (lo < hi) {
      std::size_t mid = (lo + hi) / 2;
      if (sig_[mid] < tokenIndex) lo = mid + 1;
      else hi = mid;
    }
    return lo < sig_.size() && sig_[lo] == tokenIndex ? lo : npos;
  }

  // Skips the significant tokens k+1 .. k+n in the output.
  void skipNext(std::size_t k, std::size_t n) {
    for (std::size_t j = 1; j <= n && k + j < sig_.size(); ++j) {
      std::size_t a = sig_[k + j - 1] + 1, b = sig_[k + j];
      for (std::size_t i = a; i <= b; ++i) skip_[i] = true;
    }
  }

  Status word(std::size_t i, std::size_t k, bool ddl, std::string& o) {
    const SqlToken& t = toks_[i];
    const SqlToken& prev = k > 0 ? sigTok(k - 1) : sigTok(npos);
    const SqlToken& next = sigTok(k + 1);
    bool member = prev.isPunct('.') || next.isPunct('.');
    if (!member && t.isWord("CURRENT")) {
      if (next.isWord("DATE")) return reg(k, 1, tr_.currentDate, o);
      if (next.isWord("TIME")) return reg(k, 1, tr_.currentTime, o);
      if (next.isWord("TIMESTAMP")) return reg(k, 1, tr_.currentTimestamp, o);
      if (next.isWord("SQLID") || next.isWord("SCHEMA")) return reg(k, 1, sqlidExpr(), o);
      if (next.isWord("USER")) return reg(k, 1, userExpr(), o);
    }
    if (!member && t.isWord("CURRENT_DATE")) return reg(k, 0, tr_.currentDate, o);
    if (!member && t.isWord("CURRENT_TIME")) return reg(k, 0, tr_.currentTime, o);
    if (!member && t.isWord("CURRENT_TIMESTAMP")) return reg(k, 0, tr_.currentTimestamp, o);
    if (!member && t.isWord("USER") && !next.isPunct('(') && !ddl) return reg(k, 0, userExpr(), o);
    if (t.isWord("VALUES") && k == 0 && !next.isPunct('(')) {
      o += "SELECT";
      return {};
    }
    if (t.isWord("FROM") && sigTok(k + 1).isWord("SYSIBM") && sigTok(k + 2).isPunct('.') &&
        sigTok(k + 3).isWord("SYSDUMMY1")) {
      skipNext(k, 3);
      while (!o.empty() && o.back() == ' ') o.pop_back();
      return {};
    }
    if (t.isWord("DECRYPT_CHAR") && next.isPunct('(')) {
      // DECRYPT_CHAR(x[, password]) reads x as stored: drop the name and
      // the password argument, keep the parentheses.
      int depth = 0;
      for (std::size_t j = k + 1; j < sig_.size(); ++j) {
        const SqlToken& u = sigTok(j);
        if (u.isPunct('(')) ++depth;
        else if (u.isPunct(')') && --depth == 0) break;
        else if (u.isPunct(',') && depth == 1) {
          std::size_t e = j;
          int d = 1;
          while (e < sig_.size() && d > 0) {
            ++e;
            if (sigTok(e).isPunct('(')) ++d;
            else if (sigTok(e).isPunct(')')) --d;
          }
          for (std::size_t x = sig_[j]; x < (e < sig_.size() ? sig_[e] : toks_.size()); ++x) skip_[x] = true;
          break;
        }
      }
      return {};
    }
    if (t.isWord("ENCRYPT") && next.isPunct('('))
      return Status::sqlError(-440, "42884",
                              "ENCRYPT is not available on this server: the component stores no value encrypted.");
    if (t.isWord("FETCH") && next.isWord("FIRST")) {
      // FETCH FIRST [n] ROW|ROWS ONLY -> LIMIT n
      std::size_t j = k + 2;
      std::string n = "1";
      if (sigTok(j).kind == TokenKind::Number) n = std::string(sigTok(j++).text);
      if ((sigTok(j).isWord("ROWS") || sigTok(j).isWord("ROW")) && sigTok(j + 1).isWord("ONLY")) {
        o += "LIMIT " + n;
        skipNext(k, j + 1 - k);
        return {};
      }
    }
    if (ddl) return ddlType(i, k, o);
    bareName(t.text, o);
    return {};
  }

  // A name written bare: as written when the engine reads it as the system
  // does; delimited, as the system folds it, when the engine would misread
  // it (EMP#, @CODE, $X, names with non-ASCII letters).
  void bareName(std::string_view word, std::string& o) const {
    if (plainName(word)) o += word;
    else o += quoteIdent(engineName(asciiUpper(word)));
  }

  // A delimited name, with the engine's delimiter and the engine's spelling.
  void quotedName(const SqlToken& t, std::string& o) const {
    if (tr_.lowerCaseNames) o += quoteIdent(postgresName(unquoteToken(t)));
    else if (ctx_.swappedQuotes) o += quoteIdent(unquoteToken(t));
    else o += t.text;
  }

  std::string engineName(const std::string& systemName) const {
    return tr_.lowerCaseNames ? postgresName(systemName) : systemName;
  }

  Status reg(std::size_t k, std::size_t extra, const std::string& expr, std::string& o) {
    o += expr;
    skipNext(k, extra);
    return {};
  }

  std::string userExpr() const { return tr_.sessionUser ? tr_.sessionUser : quoteLiteral(asciiUpper(ctx_.user)); }
  std::string sqlidExpr() const {
    if (tr_.currentSqlid) return tr_.currentSqlid;
    return quoteLiteral(ctx_.defaultOwner.empty() ? asciiUpper(ctx_.user) : ctx_.defaultOwner);
  }

  // DDL type names and sizes with K, M or G.
  Status ddlType(std::size_t i, std::size_t k, std::string& o) {
    const SqlToken& t = toks_[i];
    for (std::size_t r = 0; r < tr_.ddlTypeCount; ++r) {
      const DdlTypeRule& rule = tr_.ddlTypes[r];
      std::vector<std::string_view> words;
      std::string_view s = rule.systemType;
      while (!s.empty()) {
        std::size_t sp = s.find(' ');
        words.push_back(s.substr(0, sp));
        s = sp == std::string_view::npos ? std::string_view() : s.substr(sp + 1);
      }
      if (!t.isWord(asciiUpper(words[0]))) continue;
      std::size_t j = k + 1;
      std::size_t w = 1;
      // two-word names: LONG VARCHAR
      while (w < words.size() && words[w] != "FOR" && sigTok(j).isWord(words[w])) ++w, ++j;
      if (w < words.size() && words[w] != "FOR") continue;
      std::string args;
      std::size_t argEnd = j;
      if (sigTok(j).isPunct('(')) {
        std::size_t e = j;
        while (e < sig_.size() && !sigTok(e).isPunct(')')) ++e;
        if (e >= sig_.size()) return Status::sqlError(-104, "42601", "A type's length is not closed by \")\".");
        args = "(";
        for (std::size_t x = j + 1; x < e; ++x) {
          const SqlToken& a = sigTok(x);
          if (a.kind == TokenKind::Number && x + 1 < e && sigTok(x + 1).kind == TokenKind::Word) {
            const std::string_view unit = sigTok(x + 1).text;
            const long long mult = UnitMultiplier(unit);
            long long n;
            if (!ScaleSize(a.text, mult ? mult : 1, n)) return SizeTooLarge(t.text, a.text, unit);
            args += std::to_string(n);
            ++x;
          } else {
            args += a.text;
          }
        }
        args += ")";
        argEnd = e + 1;
      }
      if (w < words.size()) {
        // "... FOR BIT DATA" after the length
        if (!(sigTok(argEnd).isWord("FOR") && sigTok(argEnd + 1).isWord("BIT") && sigTok(argEnd + 2).isWord("DATA")))
          continue;
        argEnd += 3;
      }
      std::string repl = rule.engineType;
      std::size_t pos = repl.find("%s");
      if (pos != std::string::npos) repl.replace(pos, 2, args);
      // A CAST's type takes no collation.
      if (k > 0 && sigTok(k - 1).isWord("AS")) repl = repl.substr(0, repl.find(" COLLATE "));
      o += repl;
      skipNext(k, argEnd - k - 1);
      return {};
    }
    // Sizes with K, M or G in any other type: CLOB(1M) on engines that keep the name.
    if (sigTok(k + 1).isPunct('(') && sigTok(k + 2).kind == TokenKind::Number && sigTok(k + 3).kind == TokenKind::Word &&
        sigTok(k + 4).isPunct(')')) {
      const std::string_view unit = sigTok(k + 3).text;
      if (const long long mult = UnitMultiplier(unit)) {
        long long n;
        if (!ScaleSize(sigTok(k + 2).text, mult, n)) return SizeTooLarge(t.text, sigTok(k + 2).text, unit);
        o += t.text;
        o += "(" + std::to_string(n) + ")";
        skipNext(k, 4);
        return {};
      }
    }
    bareName(t.text, o);
    return {};
  }

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  const DialectTraits& tr_;
  const DialectContext& ctx_;
  Translation& out_;
  std::vector<SqlToken> toks_;
  std::vector<std::size_t> sig_;
  std::vector<bool> skip_;
  std::vector<std::size_t> qualify_;  // token indices to prefix with the default owner
  std::map<std::size_t, std::string> replace_;  // token index -> text written in its place
  std::size_t specialArg_ = 0;
  std::size_t topFrom_ = npos;
  std::size_t positionedAt_ = npos;
  bool multiTable_ = false;
  std::string identityRef_;
  int markers_ = 0;
};

}  // namespace

const DialectTraits& sqliteTraits() { return kSqlite; }
const DialectTraits& postgresTraits() { return kPostgres; }

std::string postgresName(std::string_view name) {
  bool upper = plainName(name), lower = upper;
  for (char c : name) {
    upper = upper && !(c >= 'a' && c <= 'z');
    lower = lower && !(c >= 'A' && c <= 'Z');
  }
  std::string r(name);
  if (upper == lower) return r;  // mixed case, no letters, or not a plain name
  for (char& c : r)
    if (upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    else if (lower && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::string identifierValue(std::string_view written, bool swappedQuotes) {
  char q = swappedQuotes ? '\'' : '"';
  if (written.size() >= 2 && written.front() == q && written.back() == q) {
    SqlToken t{TokenKind::QuotedIdent, written};
    return unquoteToken(t);
  }
  return asciiUpper(written);
}

Status translateSql(std::string_view sql, const DialectTraits& traits, const DialectContext& ctx, Translation& out) {
  out = Translation();
  Translator tr(traits, ctx, out);
  return tr.run(sql);
}

}  // namespace kolt
