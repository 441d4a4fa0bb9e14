// The translator from the system's SQL to each engine's SQL, and the two
// engines' behaviour records.
//
// Encryption: ENCRYPT(value[, password]) and DECRYPT_CHAR(value[, password])
// become the engine's own functions (SQLite: the component's, registered by
// its driver; PostgreSQL: pgcrypto's), with the session's password bound by
// the driver where the statement names none, so that it never appears in
// engine text. Where the system's SQL puts ENCRYPT matters:
// - stored into a column (INSERT values, UPDATE SET): a binary column gets
//   the encrypted value, checked against the column's length so that a
//   value that does not fit fails the statement; a column of any other type
//   gets the value as it is, since it could only hold the encrypted bytes as
//   unreadable text;
// - compared with a column (col = ENCRYPT(v), col LIKE ENCRYPT(v)): every
//   encryption of a value differs (each has its own salt or nonce), so the
//   column is decrypted and compared with v instead; a column that is not
//   binary is compared with v as it is;
// - anywhere else: the encrypted value.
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

// Calls of the encryption functions the SQLite driver registers; with one
// argument they use the session's password.
const EngineCall kSqliteEncrypt = {"kolt_encrypt", "(", ", ", ")", ")"};
const EngineCall kSqliteDecrypt = {"kolt_decrypt_char", "(", ", ", ")", ")"};

// pgcrypto's symmetric encryption (text in, bytea out), AES-256.
const EngineCall kPostgresEncrypt = {"%S.pgp_sym_encrypt", "(CAST(", " AS text), CAST(",
                                     " AS text), %P, 'cipher-algo=aes256')", " AS text), 'cipher-algo=aes256')"};
const EngineCall kPostgresDecrypt = {"%S.pgp_sym_decrypt", "(CAST(", " AS bytea), CAST(", " AS bytea), %P)",
                                     " AS text))"};

const DdlTypeRule kSqliteTypes[] = {
    {"CHAR FOR BIT DATA", "BINARY%s"},
    {"CHARACTER FOR BIT DATA", "BINARY%s"},
    {"VARCHAR FOR BIT DATA", "VARBINARY%s"},
    // A fixed-length text compares as the server compares one, without
    // its trailing blanks: the padded value read names its row again.
    {"CHAR", "CHAR%s COLLATE RTRIM"},
    {"CHARACTER", "CHARACTER%s COLLATE RTRIM"},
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
// A bit-data column keeps its length in a check of its own ("%L"), which
// describe reads back.
const DdlTypeRule kPostgresTypes[] = {
    {"CHAR FOR BIT DATA", "kolt.bit_data%L"},
    {"CHARACTER FOR BIT DATA", "kolt.bit_data%L"},
    {"VARCHAR FOR BIT DATA", "kolt.bit_data%L"},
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

// A plain number literal of more significant digits than a REAL holds (a
// whole number the engine reads as a 64-bit integer keeps its digits).
bool LongerThanReal(std::string_view n) {
  if (n.find_first_of("eE") != std::string_view::npos) return false;
  const bool bWhole = n.find_first_of(".,") == std::string_view::npos;
  int digits = 0;
  bool leading = true;
  for (const char ch : n) {
    if (ch < '0' || ch > '9') continue;
    if (leading && ch == '0') continue;
    leading = false;
    ++digits;
  }
  return digits > (bWhole ? 18 : 15);
}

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
    kSqliteEncrypt, kSqliteDecrypt, "kolt_bit_data_fit",
    false,
    true,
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
    // The escape form reads the same whatever standard_conforming_strings is.
    "E'\\\\x", "'::bytea",
    kPostgresTypes, sizeof kPostgresTypes / sizeof kPostgresTypes[0],
    kPostgresSyscst, kPostgresSyscstcol, kPostgresSysrefcst,
    true,
    kPostgresEncrypt, kPostgresDecrypt, "kolt.bit_data_fit",
    true,
    false,
};

// A character literal. Where the engine may read a backslash in a literal
// as an escape (PostgreSQL, when a server, database, role or session turns
// standard_conforming_strings off), one that holds a backslash is written in
// the engine's escape form, E'...' with each backslash doubled, which reads
// the same under either setting: no value can end its literal early.
std::string quoteLiteral(std::string_view v, bool backslashEscapes) {
  const bool escaped = backslashEscapes && v.find('\\') != std::string_view::npos;
  std::string r = escaped ? "E'" : "'";
  for (char c : v) {
    r += c;
    if (c == '\'' || (escaped && c == '\\')) r += c;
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
  return Status::sqlError(-104, "42601", "類型 " + std::string(type) + " 的長度 " + std::string(number) +
                                             std::string(unit) + " 太大。");
}

constexpr const char* kPasswordStatementForm =
    "SET ENCRYPTION PASSWORD 只接受一個字串常數或一個主變數。";

// Whether a text is a SET ENCRYPTION PASSWORD statement, read without the
// tokenizer (for when it refused the text).
bool setsEncryptionPassword(std::string_view sql) {
  std::size_t i = 0;
  for (const char* word : {"SET", "ENCRYPTION"}) {
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
    const std::size_t n = std::char_traits<char>::length(word);
    if (!equalsNoCase(sql.substr(i, n), word)) return false;
    i += n;
  }
  return true;
}

class Translator {
 public:
  Translator(const DialectTraits& tr, const DialectContext& ctx, Translation& out) : tr_(tr), ctx_(ctx), out_(out) {}

  Status run(std::string_view sql) {
    Status st = tokenizeSql(sql, ctx_.swappedQuotes, toks_, ctx_.decimalComma);
    if (!st.ok()) {
      // The tokenizer quotes the text it stopped at: not a password.
      if (setsEncryptionPassword(sql)) st.message = kPasswordStatementForm;
      return st;
    }
    for (std::size_t i = 0; i < toks_.size(); ++i)
      if (toks_[i].significant()) sig_.push_back(i);
    skip_.assign(toks_.size(), false);
    if (sig_.empty()) return Status::sqlError(-104, "42601", "陳述式是空的。");
    classify();
    if (out_.special != SpecialStatement::None) return special();
    if (!(st = scanClauses()).ok()) return st;
    if (!(st = crypto()).ok()) return st;
    return emit();
  }

 private:
  // Text written before, instead of or after one token.
  struct Piece {
    std::string text;
    bool password = false;  // the session password's marker, numbered at the end
  };
  using Pieces = std::vector<Piece>;
  struct Rewrite {
    Pieces before;
    bool replace = false;
    Pieces with;
    Pieces after;
  };
  struct TableRef {
    std::size_t at = 0, end = 0;  // significant indices of its first and last name token
    std::string owner, name, alias;
  };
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
      case SpecialStatement::SetEncryptionPassword:
        return encryptionPassword();
      case SpecialStatement::SetSqlid:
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
          else return Status::sqlError(-104, "42601", "LOCK TABLE 只能指定一個表格：未預期的 \"" + std::string(t.text) + "\"。");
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
    return Status::sqlError(-104, "42601", "陳述式 \"" + std::string(sigTok(0).text) + " ...\" 不完整，或含有未預期的記號。");
  }

  // SET ENCRYPTION PASSWORD [=] 'text' | ? | &Name: the password, or host
  // variable 1. No message may quote it.
  Status encryptionPassword() {
    const SqlToken& a = sigTok(specialArg_);
    if (specialArg_ + 1 == sig_.size()) {
      if (a.kind == TokenKind::Marker) {
        out_.specialFromHostVariable = true;
        return {};
      }
      if (a.kind == TokenKind::String && a.prefix != 'X') {
        out_.specialValue = unquoteToken(a);
        return {};
      }
      if (a.kind == TokenKind::Parameter) {
        if (ctx_.parameters.empty() || !ctx_.parameters[0]) {
          out_.specialFromHostVariable = true;
          return {};
        }
        // The parameter's text is a literal in the system's quotes.
        std::vector<SqlToken> lit;
        const std::string& text = *ctx_.parameters[0];
        if (tokenizeSql(text, ctx_.swappedQuotes, lit).ok() && lit.size() == 1 && lit[0].kind == TokenKind::String &&
            lit[0].prefix != 'X') {
          out_.specialValue = unquoteToken(lit[0]);
          return {};
        }
      }
    }
    return Status::sqlError(-104, "42601", kPasswordStatementForm);
  }

  // Records the owner of a qualified name that starts at significant index k.
  void noteOwnerOf(std::size_t k, bool created) {
    if (isIdent(sigTok(k)) && sigTok(k + 1).isPunct('.') && isIdent(sigTok(k + 2))) {
      std::string owner = identifierValue(sigTok(k).text, ctx_.swappedQuotes);
      out_.owners.push_back(owner);
      if (created) out_.createdOwners.push_back(owner);
    }
  }

  // ENCRYPT and DECRYPT_CHAR, after the clauses are known (see the top of
  // this file). Only the tokens of the calls and of the compared columns
  // are rewritten; everything between them is emitted as usual.
  Status crypto() {
    std::vector<std::size_t> calls;
    for (std::size_t k = 0; k < sig_.size(); ++k)
      if (isCall(k, "ENCRYPT") || isCall(k, "DECRYPT_CHAR")) calls.push_back(k);
    if (calls.empty()) return {};
    depth_.assign(sig_.size(), 0);
    int d = 0;
    for (std::size_t k = 0; k < sig_.size(); ++k) {
      if (sigTok(k).isPunct(')')) --d;
      depth_[k] = d;
      if (sigTok(k).isPunct('(')) ++d;
    }
    for (std::size_t k : calls) {
      Call c;
      if (!callAt(k, c))
        return Status::sqlError(-104, "42601", std::string(sigTok(k).text) + "( 沒有以 \")\" 結束。");
      const bool encrypt = sigTok(k).isWord("ENCRYPT");
      const char* fn = encrypt ? "ENCRYPT" : "DECRYPT_CHAR";
      if (c.empty || c.commas.size() > 1)
        return Status::sqlError(-170, "42605", std::string(fn) + " 需要一個值，並可加上一個密碼。");
      Status st = checkPassword(c, fn);
      if (st.ok()) st = encrypt ? encryptCall(c) : decryptCall(c);
      if (!st.ok()) return st;
    }
    return {};
  }

  struct Call {
    std::size_t name = 0, open = 0, close = 0;
    std::vector<std::size_t> commas;  // between the arguments
    bool empty = false;               // no argument at all
    bool twoArgs() const { return commas.size() == 1; }
  };

  bool isCall(std::size_t k, std::string_view name) const {
    return sigTok(k).isWord(name) && sigTok(k + 1).isPunct('(') && !(k > 0 && sigTok(k - 1).isPunct('.'));
  }

  bool callAt(std::size_t k, Call& c) const {
    c.name = k;
    c.open = k + 1;
    int d = 0;
    for (std::size_t j = k + 1; j < sig_.size(); ++j) {
      const SqlToken& u = sigTok(j);
      if (u.isPunct('(')) ++d;
      else if (u.isPunct(')') && --d == 0) {
        c.close = j;
        c.empty = j == k + 2;
        return true;
      } else if (u.isPunct(',') && d == 1) {
        c.commas.push_back(j);
      }
    }
    return false;
  }

  // Without a password of its own a call takes the session's, which must
  // be set; a password written as a literal must not be empty.
  Status checkPassword(const Call& c, const char* fn) const {
    if (c.twoArgs()) {
      const SqlToken& pw = sigTok(c.commas[0] + 1);
      if (c.close == c.commas[0] + 2 && pw.kind == TokenKind::String && pw.prefix != 'X' && unquoteToken(pw).empty())
        return noPassword(fn);
      return {};
    }
    if (ctx_.session && !ctx_.session->hasEncryptionPassword()) return noPassword(fn);
    return {};
  }

  static Status noPassword(const char* fn) {
    return Status::sqlError(-20143, "51039",
                            std::string(fn) +
                                " 需要加密密碼：此連線沒有設定密碼 (SET ENCRYPTION PASSWORD)，陳述式也沒有提供。");
  }

  Status decryptCall(const Call& c) {
    Status st = engineCall(c, tr_.decrypt);
    if (!st.ok() || !wholeSelectItem(c)) return st;
    // Named after its column, as the engines would otherwise name it after
    // their own functions.
    std::string alias = "DECRYPT_CHAR";
    std::size_t first = c.open + 1, last = (c.twoArgs() ? c.commas[0] : c.close) - 1;
    if (columnChain(first, last) && first == c.open + 1) {
      alias.clear();
      const SqlToken& n = sigTok(last);
      if (n.kind == TokenKind::QuotedIdent) quotedName(n, alias);
      else bareName(n.text, alias);
    }
    rewrites_[sig_[c.close]].after.push_back({" AS " + alias, false});
    return {};
  }

  Status encryptCall(const Call& c) {
    const ColumnInfo* column = nullptr;
    std::size_t first = 0, last = 0;
    Status st;
    switch (encryptUse(c, first, last)) {
      case Use::Stored:
        if (!(st = storedColumn(c, column)).ok()) return st;
        if (column && !isBinary(*column)) return valueAsItIs(c);
        if (!(st = engineCall(c, tr_.encrypt)).ok() || !column) return st;
        rewrites_[sig_[c.name]].before.push_back({std::string(tr_.fitBitData) + "(", false});
        rewrites_[sig_[c.close]].after.push_back(
            {", " + std::to_string(column->length) + ", " + literal(column->name) + ")", false});
        return {};
      case Use::Compared:
        if (!(st = comparedColumn(first, last, column)).ok()) return st;
        if (column && !isBinary(*column)) return valueAsItIs(c);
        return decryptColumn(c, first, last);
      case Use::Other:
        break;
    }
    return engineCall(c, tr_.encrypt);
  }

  // The name, parentheses and comma of a call become the engine's call.
  Status engineCall(const Call& c, const EngineCall& e) {
    Status st = functionSchema(e);
    if (!st.ok()) return st;
    addTemplate(rewrite(c.name).with, e.name);
    addTemplate(rewrite(c.open).with, e.open);
    if (c.twoArgs()) {
      addTemplate(rewrite(c.commas[0]).with, e.separator);
      // The separator brings its own spacing.
      for (std::size_t i = sig_[c.commas[0]] + 1; i < sig_[c.commas[0] + 1]; ++i) skip_[i] = true;
    }
    addTemplate(rewrite(c.close).with, c.twoArgs() ? e.closeTwo : e.closeOne);
    return {};
  }

  Status functionSchema(const EngineCall& e) {
    if (schemaKnown_ || std::string_view(e.name).find("%S") == std::string_view::npos) return {};
    std::string schema = "public";  // checked at bind time: the text is not run
    if (ctx_.session) {
      Status st = ctx_.session->encryptionFunctions(schema);
      if (!st.ok()) return st;
    }
    schema_ = quoteIdent(schema);
    schemaKnown_ = true;
    return {};
  }

  Rewrite& rewrite(std::size_t k) {
    Rewrite& r = rewrites_[sig_[k]];
    r.replace = true;
    return r;
  }

  void addTemplate(Pieces& out, std::string_view t) const {
    std::string text;
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (t[i] == '%' && i + 1 < t.size() && t[i + 1] == 'S') {
        text += schema_;
        ++i;
      } else if (t[i] == '%' && i + 1 < t.size() && t[i + 1] == 'P') {
        out.push_back({std::move(text), false});
        text.clear();
        out.push_back({std::string(), true});
        ++i;
      } else {
        text += t[i];
      }
    }
    out.push_back({std::move(text), false});
  }

  // ENCRYPT(v[, pw]) where an encrypted value has no place: v goes in as it
  // is. The call's name and its password argument are left out.
  Status valueAsItIs(const Call& c) {
    if (c.twoArgs() && !removable(c.commas[0], c.close)) return engineCall(c, tr_.encrypt);
    skipSig(c.name, c.open);
    if (c.twoArgs()) skipSig(c.commas[0], c.close);
    return {};
  }

  // col op ENCRYPT(v[, pw]) becomes DECRYPT(col[, pw]) op (v).
  Status decryptColumn(const Call& c, std::size_t first, std::size_t last) {
    std::string password;
    if (c.twoArgs() && !constantText(c.commas[0] + 1, c.close, password)) return engineCall(c, tr_.encrypt);
    Status st = functionSchema(tr_.decrypt);
    if (!st.ok()) return st;
    Pieces& before = rewrites_[sig_[first]].before;
    addTemplate(before, tr_.decrypt.name);
    addTemplate(before, tr_.decrypt.open);
    Pieces& after = rewrites_[sig_[last]].after;
    if (c.twoArgs()) {
      addTemplate(after, tr_.decrypt.separator);
      after.push_back({password, false});
      addTemplate(after, tr_.decrypt.closeTwo);
      skipSig(c.commas[0], c.close);
    } else {
      addTemplate(after, tr_.decrypt.closeOne);
    }
    skipSig(c.name, c.open);
    return {};
  }

  // Tokens that can be left out without taking a host variable's place.
  bool removable(std::size_t from, std::size_t to) const {
    for (std::size_t j = from; j < to; ++j) {
      const SqlToken& t = sigTok(j);
      if (t.kind == TokenKind::Marker || (t.kind == TokenKind::Parameter && !parameterAt(sig_[j]))) return false;
    }
    return true;
  }

  // The text of a parameter token, when the caller gave one.
  const std::optional<std::string>* parameterAt(std::size_t tokenIndex) const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < tokenIndex; ++i)
      if (toks_[i].kind == TokenKind::Parameter) ++n;
    return n < ctx_.parameters.size() && ctx_.parameters[n] ? &ctx_.parameters[n] : nullptr;
  }

  // One literal or parameter with text, as the engine reads it.
  bool constantText(std::size_t from, std::size_t to, std::string& out) const {
    if (to != from + 1) return false;
    const SqlToken& t = sigTok(from);
    if (t.kind == TokenKind::String && t.prefix != 'X') {
      stringLiteral(t, out);
      return true;
    }
    if (t.kind == TokenKind::Parameter) {
      if (const auto* p = parameterAt(sig_[from])) {
        parameterText(**p, out);
        return true;
      }
    }
    return false;
  }

  // Leaves out the significant tokens [from, to) and what lies between them.
  void skipSig(std::size_t from, std::size_t to) {
    for (std::size_t i = sig_[from]; i < sig_[to]; ++i) skip_[i] = true;
  }

  static bool isBinary(const ColumnInfo& c) { return c.ccsid == -1 || c.blob; }

  enum class Use { Stored, Compared, Other };

  // Where an ENCRYPT call stands; for a comparison, [first, last] receives
  // the compared column's name.
  Use encryptUse(const Call& c, std::size_t& first, std::size_t& last) const {
    const std::size_t k = c.name;
    if (k == 0) return Use::Other;
    const SqlToken& prev = sigTok(k - 1);
    const SqlToken& next = sigTok(c.close + 1);
    const bool atEnd = c.close + 1 >= sig_.size();
    const SqlVerb verb = out_.statement.verb;
    if (verb == SqlVerb::Update && depth_[k] == 0 && prev.isPunct('=') && setAt_ != npos && k > setAt_ &&
        (whereAt_ == npos || k < whereAt_) && (atEnd || next.isPunct(',') || next.isWord("WHERE")))
      return Use::Stored;
    if (verb == SqlVerb::Insert && valuesRow(k) != npos && (prev.isPunct('(') || prev.isPunct(',')) &&
        (next.isPunct(',') || next.isPunct(')')))
      return Use::Stored;
    // col op ENCRYPT(...), the call the whole right side.
    std::size_t op = k - 1;
    const bool like = prev.isWord("LIKE");
    const bool compare = like || prev.isPunct('=') || prev.isPunct('<') || prev.isPunct('>') ||
                         prev.text == "<=" || prev.text == ">=" || prev.text == "<>" || prev.text == "!=";
    if (!compare) return Use::Other;
    if (like && op > 0 && sigTok(op - 1).isWord("NOT")) --op;
    if (op == 0) return Use::Other;
    last = op - 1;
    first = last;
    if (!columnChain(first, last)) return Use::Other;
    if (first > 0) {
      const SqlToken& before = sigTok(first - 1);
      static const char* const bounds[] = {"WHERE", "AND", "OR", "NOT", "ON", "HAVING", "WHEN", "THEN", "ELSE"};
      bool bound = before.isPunct('(') || before.isPunct(',');
      for (const char* b : bounds) bound = bound || before.isWord(b);
      if (!bound) return Use::Other;
    }
    if (next.isPunct('+') || next.isPunct('-') || next.isPunct('*') || next.isPunct('/') || next.text == "||")
      return Use::Other;
    return Use::Compared;
  }

  // A column name ending at last (name, table.name or owner.table.name);
  // first is moved to its start. False for anything else.
  bool columnChain(std::size_t& first, std::size_t last) const {
    auto name = [&](std::size_t j) {
      const SqlToken& t = sigTok(j);
      return t.kind == TokenKind::QuotedIdent || (t.kind == TokenKind::Word && !isKeyword(t));
    };
    if (!name(last)) return false;
    first = last;
    for (int parts = 1; parts < 3 && first >= 2 && sigTok(first - 1).isPunct('.') && name(first - 2); ++parts)
      first -= 2;
    return true;
  }

  static bool isKeyword(const SqlToken& t) {
    static const char* const words[] = {"NULL", "AND", "OR", "NOT", "SELECT", "WHERE", "FROM", "SET", "VALUES",
                                        "CURRENT", "USER", "CASE", "WHEN", "THEN", "ELSE", "END", "LIKE", "IS",
                                        "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP"};
    for (const char* w : words)
      if (t.isWord(w)) return true;
    return false;
  }

  // The significant index of the "(" of the VALUES row that holds k as one
  // of its items, or npos.
  std::size_t valuesRow(std::size_t k) const {
    if (valuesAt_ == npos || k <= valuesAt_ || depth_[k] != 1) return npos;
    for (std::size_t j = k; j-- > valuesAt_;)
      if (depth_[j] == 0 && sigTok(j).isPunct('(')) return j;
    return npos;
  }

  // The column an ENCRYPT of INSERT or UPDATE stores into; null when the
  // table cannot be described or has no such column.
  Status storedColumn(const Call& c, const ColumnInfo*& column) {
    column = nullptr;
    const TableRef* target = nullptr;
    for (const TableRef& t : tables_)
      if (t.at == (out_.statement.verb == SqlVerb::Update ? 1u : 2u)) target = &t;
    if (!target || !ctx_.session) return {};
    const std::vector<ColumnInfo>* cols = nullptr;
    Status st = ctx_.session->tableColumns(target->owner, target->name, cols);
    if (!st.ok() || !cols) return st;
    std::string name;
    std::size_t index = npos;
    if (out_.statement.verb == SqlVerb::Update) {
      name = identifierValue(sigTok(c.name - 2).text, ctx_.swappedQuotes);
    } else {
      const std::size_t row = valuesRow(c.name);
      index = 0;
      for (std::size_t j = row + 1; j < c.name; ++j)
        if (depth_[j] == 1 && sigTok(j).isPunct(',')) ++index;
      // INSERT INTO t (a, b, ...): the column list names the columns.
      if (sigTok(target->end + 1).isPunct('(')) {
        std::size_t item = 0;
        for (std::size_t j = target->end + 2; j < sig_.size() && !sigTok(j).isPunct(')'); ++j) {
          if (sigTok(j).isPunct(',')) ++item;
          else if (item == index && isIdent(sigTok(j))) name = identifierValue(sigTok(j).text, ctx_.swappedQuotes);
        }
        index = npos;
      }
    }
    if (index != npos) {
      if (index < cols->size()) column = &(*cols)[index];
      return {};
    }
    for (const ColumnInfo& ci : *cols)
      if (equalsNoCase(ci.name, name)) column = &ci;
    return {};
  }

  // The column a comparison names, among the statement's tables; null
  // when it cannot be told.
  Status comparedColumn(std::size_t first, std::size_t last, const ColumnInfo*& column) {
    column = nullptr;
    if (!ctx_.session) return {};
    std::vector<std::string> parts;
    for (std::size_t j = first; j <= last; j += 2) parts.push_back(identifierValue(sigTok(j).text, ctx_.swappedQuotes));
    const std::string& name = parts.back();
    for (const TableRef& t : tables_) {
      if (parts.size() == 3 && !(equalsNoCase(t.name, parts[1]) &&
                                 equalsNoCase(t.owner.empty() ? ctx_.defaultOwner : t.owner, parts[0])))
        continue;
      if (parts.size() == 2 && !equalsNoCase(t.alias, parts[0]) && !equalsNoCase(t.name, parts[0])) continue;
      const std::vector<ColumnInfo>* cols = nullptr;
      Status st = ctx_.session->tableColumns(t.owner, t.name, cols);
      if (!st.ok()) return st;
      if (!cols) continue;
      for (const ColumnInfo& ci : *cols)
        if (equalsNoCase(ci.name, name)) {
          column = &ci;
          return {};
        }
    }
    return {};
  }

  // DECRYPT_CHAR(...) alone as an item of a select list, without a name.
  bool wholeSelectItem(const Call& c) const {
    if (c.name == 0) return false;
    const SqlToken& next = sigTok(c.close + 1);
    if (!(c.close + 1 >= sig_.size() || next.isPunct(',') || next.isPunct(')') || next.isWord("FROM"))) return false;
    const SqlToken& prev = sigTok(c.name - 1);
    if (!(prev.isPunct(',') || prev.isWord("SELECT") || prev.isWord("DISTINCT") || prev.isWord("ALL"))) return false;
    // Back past the earlier items to the SELECT at the same depth.
    static const char* const clauses[] = {"FROM", "WHERE", "SET", "VALUES", "BY", "HAVING", "ON", "INTO",
                                          "WHEN", "THEN", "ELSE"};
    const int d = depth_[c.name];
    for (std::size_t j = c.name; j-- > 0;) {
      if (depth_[j] < d) return false;
      if (depth_[j] > d) continue;
      const SqlToken& t = sigTok(j);
      if (t.isWord("SELECT")) return true;
      for (const char* w : clauses)
        if (t.isWord(w)) return false;
    }
    return false;
  }

  // Table references of the statement, for the columns its ENCRYPT calls
  // store into or compare with.
  void recordTable(std::size_t k) {
    TableRef r;
    r.at = k;
    r.end = k;
    if (sigTok(k + 1).isPunct('.') && isIdent(sigTok(k + 2))) {
      r.owner = identifierValue(sigTok(k).text, ctx_.swappedQuotes);
      r.end = k + 2;
    }
    r.name = identifierValue(sigTok(r.end).text, ctx_.swappedQuotes);
    const SqlToken& after = sigTok(r.end + 1);
    if (after.isWord("AS") && isIdent(sigTok(r.end + 2))) r.alias = identifierValue(sigTok(r.end + 2).text, ctx_.swappedQuotes);
    else if (isIdent(after) && !isReservedAfterTable(after)) r.alias = identifierValue(after.text, ctx_.swappedQuotes);
    tables_.push_back(std::move(r));
  }

  void emitPieces(const Pieces& pieces, std::string& o) {
    for (const Piece& p : pieces) {
      if (p.password) passwordAt_.push_back(o.size());
      else o += p.text;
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
        recordTable(k);
        if (qualified && sigTok(k + 2).kind == TokenKind::Word) {
          const SqlToken& view = sigTok(k + 2);
          const char* format = view.isWord("SYSCST") ? tr_.syscst : view.isWord("SYSCSTCOL") ? tr_.syscstcol
                               : view.isWord("SYSREFCST") ? tr_.sysrefcst : nullptr;
          if (format) {
            std::string owner = literal(identifierValue(t.text, ctx_.swappedQuotes));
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
      if (t.isWord("SET") && setAt_ == npos) setAt_ = k;
      else if (t.isWord("WHERE") && whereAt_ == npos) whereAt_ = k;
      else if (t.isWord("VALUES") && valuesAt_ == npos) valuesAt_ = k;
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
    // "&Name" parameters take their texts in the order they are written.
    std::size_t paramIndex = 0;
    std::size_t qualifyNext = 0;
    for (std::size_t i = 0; i < toks_.size(); ++i) {
      const SqlToken& t = toks_[i];
      const std::size_t param = paramIndex;
      if (t.kind == TokenKind::Parameter) ++paramIndex;
      if (skip_[i]) continue;
      std::size_t k = sigIndex(i);
      if (addIdentity && k == topFrom_) {
        while (!o.empty() && o.back() == ' ') o.pop_back();
        o += ", " + substitute(tr_.rowIdentity, "%t", identityRef_) + " ";
        out_.statement.rowIdentity = true;
      }
      const Rewrite* rw = nullptr;
      if (auto r = rewrites_.find(i); r != rewrites_.end()) rw = &r->second;
      if (rw) emitPieces(rw->before, o);
      if (qualifyNext < qualify_.size() && qualify_[qualifyNext] == i) {
        o += quoteIdent(ctx_.defaultOwner) + ".";
        ++qualifyNext;
      }
      if (rw && rw->replace) {
        emitPieces(rw->with, o);
      } else if (auto r = replace_.find(i); r != replace_.end()) {
        o += r->second;
      } else {
        Status st = token(i, k, ddl, param, o);
        if (!st.ok()) return st;
      }
      if (rw) emitPieces(rw->after, o);
      if (positionedAt_ != npos && k == positionedAt_) {
        std::string m;
        marker(m);
        o += " ";
        o += substitute(tr_.rowMatch, "%m", m);
      }
    }
    if (!passwordAt_.empty()) {
      // The session's password is the last marker, bound by the driver.
      std::string m;
      marker(m);
      for (auto at = passwordAt_.rbegin(); at != passwordAt_.rend(); ++at) o.insert(*at, m);
      out_.statement.sessionPassword = true;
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

  // One token as the engine reads it; param is the position of a "&Name".
  Status token(std::size_t i, std::size_t k, bool ddl, std::size_t param, std::string& o) {
    const SqlToken& t = toks_[i];
    switch (t.kind) {
      case TokenKind::Marker:
        marker(o);
        break;
      case TokenKind::Parameter:
        if (param < ctx_.parameters.size() && ctx_.parameters[param]) parameterText(*ctx_.parameters[param], o);
        else marker(o);
        break;
      case TokenKind::String:
        if (t.prefix == 'X') {
          std::string hex = unquoteToken(t);
          for (char c : hex)
            if (!std::isxdigit(static_cast<unsigned char>(c)))
              return Status::sqlError(-110, "42606", "十六進位常數 X'" + hex + "' 無效。");
          if (hex.size() % 2) return Status::sqlError(-110, "42606", "十六進位常數 X'" + hex + "' 的位數是奇數。");
          o += tr_.hexPrefix + hex + tr_.hexSuffix;
        } else if (t.prefix == 'G' && k > 0 && sigTok(k - 1).isWord("LIKE")) {
          o += literal(graphicPattern(unquoteToken(t), k));
        } else if (tr_.backslashEscapes && i > 0 && toks_[i - 1].isWord("E")) {
          o += t.text;  // written in the engine's escape form already
        } else {
          stringLiteral(t, o);
        }
        break;
      case TokenKind::Number: {
        std::string n(t.text);
        if (ctx_.decimalComma)
          for (char& ch : n)
            if (ch == ',') ch = '.';
        if (tr_.longNumbersAsText && LongerThanReal(n)) {
          // A sign written before the number goes with it into the text.
          std::string sign;
          if (k > 0 && sigTok(k - 1).isPunct('-') && UnarySign(k - 1)) {
            const std::size_t at = o.find_last_not_of(' ');
            if (at != std::string::npos && o[at] == '-') {
              o.erase(at);
              sign = "-";
            }
          }
          o += literal(sign + n);
          break;
        }
        o += n;
        break;
      }
      case TokenKind::QuotedIdent:
        quotedName(t, o);
        break;
      case TokenKind::Word:
        return word(i, k, ddl, o);
      default:
        o += t.text;
    }
    return {};
  }

  // A graphic pattern's wildcards are the full-width percent sign and low
  // line; the engines know only their own. A character after the escape
  // character (of the ESCAPE clause that follows the pattern at k) is one
  // the user meant as it is, wildcard or not, and stays so.
  std::string graphicPattern(const std::string& pattern, std::size_t k) const {
    std::string escape;
    if (k + 2 < sig_.size() && sigTok(k + 1).isWord("ESCAPE") && sigTok(k + 2).kind == TokenKind::String)
      escape = unquoteToken(sigTok(k + 2));
    auto length = [&](std::size_t at) {
      std::size_t n = 1;
      while (at + n < pattern.size() && (static_cast<unsigned char>(pattern[at + n]) & 0xC0) == 0x80) ++n;
      return n;
    };
    std::string out;
    for (std::size_t at = 0; at < pattern.size();) {
      if (!escape.empty() && pattern.compare(at, escape.size(), escape) == 0) {
        out += escape;
        at += escape.size();
        if (at < pattern.size()) {
          const std::size_t n = length(at);
          out.append(pattern, at, n);
          at += n;
        }
      } else if (pattern.compare(at, 3, "\xEF\xBC\x85") == 0) {
        out += '%';
        at += 3;
      } else if (pattern.compare(at, 3, "\xEF\xBC\xBF") == 0) {
        out += '_';
        at += 3;
      } else {
        const std::size_t n = length(at);
        out.append(pattern, at, n);
        at += n;
      }
    }
    return out;
  }

  // A character literal (not X''): the engines read only their own form of
  // the system's timestamps and times, and only apostrophes around text.
  void stringLiteral(const SqlToken& t, std::string& o) const {
    if (char engine[26]; !t.prefix && (t.text.size() == 28 || t.text.size() == 10) &&
        engineLiteral(t.text.substr(1, t.text.size() - 2), engine) != 0) {
      o += '\'';
      o.append(engine, t.text.size() - 2);
      o += '\'';
    } else if (t.prefix || ctx_.swappedQuotes || (tr_.backslashEscapes && t.text.find('\\') != std::string_view::npos)) {
      o += literal(unquoteToken(t));
    } else {
      o += t.text;
    }
  }

  std::string literal(std::string_view value) const { return quoteLiteral(value, tr_.backslashEscapes); }
  // The sign at significant token k stands before a value, not between two.
  bool UnarySign(std::size_t k) const {
    if (k == 0) return true;
    const SqlToken& before = sigTok(k - 1);
    if (before.kind == TokenKind::Punct) return !before.isPunct(')');
    if (before.kind != TokenKind::Word) return false;
    for (const char* w : {"SELECT", "VALUES", "SET", "WHERE", "AND", "OR", "NOT", "WHEN", "THEN", "ELSE", "BETWEEN",
                          "IN", "IS", "LIKE", "RETURN", "ON", "HAVING", "BY", "LIMIT", "OFFSET"})
      if (before.isWord(w)) return true;
    return false;
  }

  // A parameter's text goes in as written, except that one literal (in the
  // server's quotes) is written as a literal in the statement would be.
  void parameterText(const std::string& text, std::string& o) const {
    std::vector<SqlToken> parts;
    const SqlToken* literal = nullptr;
    int significant = 0;
    if (tokenizeSql(text, ctx_.swappedQuotes, parts, ctx_.decimalComma).ok())
      for (const SqlToken& p : parts)
        if (p.significant()) {
          ++significant;
          literal = &p;
        }
    if (significant == 1 && literal->kind == TokenKind::String && literal->prefix != 'X') stringLiteral(*literal, o);
    else o += text;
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

  std::string userExpr() const { return tr_.sessionUser ? tr_.sessionUser : literal(asciiUpper(ctx_.user)); }
  std::string sqlidExpr() const {
    if (tr_.currentSqlid) return tr_.currentSqlid;
    return literal(ctx_.defaultOwner.empty() ? asciiUpper(ctx_.user) : ctx_.defaultOwner);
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
      // CHARACTER VARYING, CHARACTER LARGE OBJECT: other types.
      if (sigTok(j).isWord("VARYING") || sigTok(j).isWord("LARGE")) continue;
      std::string args;
      std::size_t argEnd = j;
      if (sigTok(j).isPunct('(')) {
        std::size_t e = j;
        while (e < sig_.size() && !sigTok(e).isPunct(')')) ++e;
        if (e >= sig_.size()) return Status::sqlError(-104, "42601", "類型的長度沒有以 \")\" 結束。");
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
      if ((pos = repl.find("%L")) != std::string::npos) repl.replace(pos, 2, lengthCheck(k, args));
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

  // The check that keeps a bit-data column's length where the engine's type
  // has none: only for a column being defined, with a plain length.
  std::string lengthCheck(std::size_t k, const std::string& args) const {
    if (args.size() < 3 || args.front() != '(' || args.back() != ')' || k < 3) return {};
    const std::string n = args.substr(1, args.size() - 2);
    if (n.find_first_not_of("0123456789") != std::string::npos) return {};
    const SqlToken& name = sigTok(k - 1);
    const SqlToken& before = sigTok(k - 2);
    const bool create = sigTok(0).isWord("CREATE") && sigTok(1).isWord("TABLE") &&
                        (before.isPunct('(') || before.isPunct(','));
    const bool add = sigTok(0).isWord("ALTER") &&
                     (before.isWord("ADD") || (before.isWord("COLUMN") && sigTok(k - 3).isWord("ADD")));
    if (!isIdent(name) || name.isWord("AS") || !(create || add)) return {};
    std::string column;
    if (name.kind == TokenKind::QuotedIdent) quotedName(name, column);
    else bareName(name.text, column);
    return " CHECK (octet_length(" + column + ") <= " + n + ")";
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

  std::map<std::size_t, Rewrite> rewrites_;  // by token index
  std::vector<std::size_t> passwordAt_;      // offsets in the engine text
  std::vector<TableRef> tables_;
  std::vector<int> depth_;  // parenthesis depth of each significant token
  std::size_t setAt_ = npos, whereAt_ = npos, valuesAt_ = npos;
  std::string schema_;
  bool schemaKnown_ = false;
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
  // The engines read a statement's text up to its first NUL: what follows
  // would be cut off unseen (a literal's end among it). A value with one
  // goes as a host variable, where the engine can hold it.
  if (const std::size_t at = sql.find('\0'); at != std::string_view::npos)
    return Status::sqlError(-7, "42601",
                            "陳述式在第 " + std::to_string(at + 1) + " 個位元組含有不允許的字元 X'00'（NUL）。");
  Translator tr(traits, ctx, out);
  return tr.run(sql);
}

}  // namespace kolt
