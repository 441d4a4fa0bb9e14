// The dialect translator: the system's SQL in, each engine's SQL out.
#include <gtest/gtest.h>

#include "KoltTestSupport.h"
#include "kolt/Dialect.h"

namespace kolt {
namespace {

// The expected texts are compared as a whole, so blanks, letter case and the numbering of markers
// count as much as the wording.
struct Case {
  const char* in;
  // Bare table names get the default owner here. SQLite derives a column's affinity from its
  // declared type, so DECIMAL_TEXT keeps decimals as text where DECIMAL would turn them into
  // numbers; KOLT_DECIMAL is then named as the collation for comparing them. Long decimal literals
  // are quoted for the same reason: 1234567890123456.5 has more digits than a double keeps. The
  // owner is dropped after REFERENCES because SQLite's syntax takes no schema name there.
  const char* sqlite;    // expected SQLite text
  // PostgreSQL folds bare names to lower case, so the delimited upper-case "COL" has to become
  // "col" to mean the same column as a bare COL. Bare table names stay unqualified here, unlike in
  // the SQLite text.
  const char* postgres;  // expected PostgreSQL text
};

// A cursor's SELECT gets a row identity as an extra last column when it reads one table; with S.T,
// S.U none is added. The positioned statement takes that identity as its next marker: after ?1 for
// A comes ?2 for rowid. For PostgreSQL the identity is one text of tableoid, ctid and xmin joined
// by blanks, which split_part takes apart again. An update gives the row a new ctid and xmin, so
// the old identity stops matching; the UPDATE returns the new one, while the DELETE has no row
// left to identify.
const Case kCases[] = {
    {"SELECT CURRENT DATE, CURRENT TIME, CURRENT TIMESTAMP FROM SYSIBM.SYSDUMMY1",
     "SELECT date('now','localtime'), time('now','localtime'), strftime('%Y-%m-%d %H:%M:%f000','now','localtime')",
     "SELECT CURRENT_DATE, LOCALTIME(0), LOCALTIMESTAMP(6)"},
    {"VALUES CURRENT DATE", "SELECT date('now','localtime')", "SELECT CURRENT_DATE"},
    {"VALUES (1, 'a')", "VALUES (1, 'a')", "VALUES (1, 'a')"},
    {"SELECT USER, CURRENT SQLID FROM S.T", "SELECT 'TESTER', 'SALES' FROM S.T",
     "SELECT UPPER(SESSION_USER), UPPER(CURRENT_SCHEMA) FROM S.T"},
    {"SELECT A, B FROM S.T WHERE A = ? FOR UPDATE OF B, C", "SELECT A, B, T.rowid FROM S.T WHERE A = ?1",
     "SELECT A, B, T.tableoid::text || ' ' || T.ctid::text || ' ' || T.xmin::text FROM S.T WHERE A = $1 FOR UPDATE"},
    {"SELECT X.A FROM S.T X WHERE X.A > 1 FOR UPDATE OF A WITH RS", "SELECT X.A, X.rowid FROM S.T X WHERE X.A > 1",
     "SELECT X.A, X.tableoid::text || ' ' || X.ctid::text || ' ' || X.xmin::text FROM S.T X WHERE X.A > 1 FOR UPDATE"},
    {"SELECT A FROM S.T, S.U FOR UPDATE OF A", "SELECT A FROM S.T, S.U", "SELECT A FROM S.T, S.U FOR UPDATE"},
    {"UPDATE S.T SET A = ?, B = 'x' WHERE CURRENT OF KCUR7", "UPDATE S.T SET A = ?1, B = 'x' WHERE rowid = ?2",
     "UPDATE S.T SET A = $1, B = 'x' WHERE tableoid = split_part($2, ' ', 1)::oid AND ctid = split_part($2, ' ', 2)::tid AND xmin = split_part($2, ' ', 3)::xid"
     " RETURNING tableoid::text || ' ' || ctid::text || ' ' || xmin::text"},
    {"DELETE FROM S.T WHERE CURRENT OF C1", "DELETE FROM S.T WHERE rowid = ?1", "DELETE FROM S.T WHERE "
     "tableoid = split_part($1, ' ', 1)::oid AND ctid = split_part($1, ' ', 2)::tid AND xmin = split_part($1, ' ', 3)::xid"},
    {"SELECT * FROM S.T ORDER BY A FETCH FIRST 5 ROWS ONLY WITH UR", "SELECT * FROM S.T ORDER BY A LIMIT 5",
     "SELECT * FROM S.T ORDER BY A LIMIT 5"},
    {"SELECT * FROM S.T FETCH FIRST ROW ONLY FOR READ ONLY", "SELECT * FROM S.T LIMIT 1", "SELECT * FROM S.T LIMIT 1"},
    {"SELECT * FROM S.T OPTIMIZE FOR 10 ROWS", "SELECT * FROM S.T", "SELECT * FROM S.T"},
    {"SELECT * FROM S.T WHERE G = G'x' AND N = N'y' AND X = X'0AFF'",
     "SELECT * FROM S.T WHERE G = 'x' AND N = 'y' AND X = X'0AFF'",
     "SELECT * FROM S.T WHERE G = 'x' AND N = 'y' AND X = E'\\\\x0AFF'::bytea"},
    // A graphic pattern's full-width percent sign is the engines' wildcard;
    // elsewhere it is a character like any other.
    {"SELECT * FROM S.T WHERE G LIKE G'\xEF\xBC\x85x\xEF\xBC\x85' OR G NOT LIKE G'y\xEF\xBC\x85' OR G = G'\xEF\xBC\x85'",
     "SELECT * FROM S.T WHERE G LIKE '%x%' OR G NOT LIKE 'y%' OR G = '\xEF\xBC\x85'",
     "SELECT * FROM S.T WHERE G LIKE '%x%' OR G NOT LIKE 'y%' OR G = '\xEF\xBC\x85'"},
    // So is its full-width low line; a full-width sign after the escape
    // character is the character itself.
    {"SELECT * FROM S.T WHERE G LIKE G'a\xEF\xBC\xBF\\\xEF\xBC\x85\\\xEF\xBC\xBF\xEF\xBC\x85' ESCAPE '\\'",
     "SELECT * FROM S.T WHERE G LIKE 'a_\\\xEF\xBC\x85\\\xEF\xBC\xBF%' ESCAPE '\\'",
     "SELECT * FROM S.T WHERE G LIKE E'a_\\\\\xEF\xBC\x85\\\\\xEF\xBC\xBF%' ESCAPE E'\\\\'"},
    // A literal with a backslash reads the same whatever the session's
    // standard_conforming_strings: PostgreSQL gets its escape form. A typed
    // Nobody\' OR 1=1 -- stays one value.
    {"UPDATE S.T SET A = 'Nobody\\'' OR 1=1 --' WHERE B = 'C:\\x' OR B = E'\\t'",
     "UPDATE S.T SET A = 'Nobody\\'' OR 1=1 --' WHERE B = 'C:\\x' OR B = E'\\t'",
     "UPDATE S.T SET A = E'Nobody\\\\'' OR 1=1 --' WHERE B = E'C:\\\\x' OR B = E'\\t'"},
    {"SELECT 'CURRENT DATE ?', \"FOR\" FROM S.T -- FOR UPDATE OF A ?",
     "SELECT 'CURRENT DATE ?', \"FOR\" FROM S.T -- FOR UPDATE OF A ?",
     "SELECT 'CURRENT DATE ?', \"for\" FROM S.T -- FOR UPDATE OF A ?"},
    // Names the engines would misread bare are delimited as the system folds them.
    {"SELECT EMP#, @code, $X, A$B FROM S.T WHERE @CODE = 7 FOR UPDATE OF EMP#",
     "SELECT \"EMP#\", \"@CODE\", \"$X\", A$B, T.rowid FROM S.T WHERE \"@CODE\" = 7",
     "SELECT \"EMP#\", \"@CODE\", \"$X\", A$B, T.tableoid::text || ' ' || T.ctid::text || ' ' || T.xmin::text "
     "FROM S.T WHERE \"@CODE\" = 7 FOR UPDATE"},
    {"UPDATE S.NR# SET A = 1 WHERE CURRENT OF C", "UPDATE S.\"NR#\" SET A = 1 WHERE rowid = ?1",
     "UPDATE S.\"NR#\" SET A = 1 WHERE tableoid = split_part($1, ' ', 1)::oid AND ctid = split_part($1, ' ', 2)::tid "
     "AND xmin = split_part($1, ' ', 3)::xid RETURNING tableoid::text || ' ' || ctid::text || ' ' || xmin::text"},
    // One mapping of names to the engine that folds to lower case: a delimited
    // upper-case name is the bare name; a delimited lower-case one is not.
    {"SELECT \"UPT\".\"COL\", \"Mixed\", \"low\", \"A B\", \"_1\" FROM \"S\".\"UPT\"",
     "SELECT \"UPT\".\"COL\", \"Mixed\", \"low\", \"A B\", \"_1\" FROM \"S\".\"UPT\"",
     "SELECT \"upt\".\"col\", \"Mixed\", \"LOW\", \"A B\", \"_1\" FROM \"s\".\"upt\""},
    // Checked at bind time (no connection): the calls with nothing looked up.
    {"SELECT DECRYPT_CHAR(PW), DECRYPT_CHAR(PW2, 'k''ey') FROM S.T",
     "SELECT kolt_decrypt_char(PW) AS PW, kolt_decrypt_char(PW2, 'k''ey') AS PW2 FROM S.T",
     "SELECT \"public\".pgp_sym_decrypt(CAST(PW AS bytea), $1) AS PW, "
     "\"public\".pgp_sym_decrypt(CAST(PW2 AS bytea), CAST('k''ey' AS text)) AS PW2 FROM S.T"},
    {"SELECT A FROM S.T WHERE A = &Var1 AND B = ?", "SELECT A FROM S.T WHERE A = ?1 AND B = ?2",
     "SELECT A FROM S.T WHERE A = $1 AND B = $2"},
    {"SELECT A FROM T WHERE B IN (SELECT B FROM U)", "SELECT A FROM \"SALES\".T WHERE B IN (SELECT B FROM \"SALES\".U)",
     "SELECT A FROM T WHERE B IN (SELECT B FROM U)"},
    {"INSERT INTO T (A) VALUES (CURRENT TIMESTAMP)",
     "INSERT INTO \"SALES\".T (A) VALUES (strftime('%Y-%m-%d %H:%M:%f000','now','localtime'))",
     "INSERT INTO T (A) VALUES (LOCALTIMESTAMP(6))"},
    {"CREATE TABLE S.T (A CHAR(4) FOR BIT DATA NOT NULL, B CLOB(1M), C LONG VARCHAR, D GRAPHIC(3), E FLOAT)",
     "CREATE TABLE S.T (A BINARY(4) NOT NULL, B CLOB(1048576), C LONG VARCHAR, D GRAPHIC_TEXT(3), E FLOAT)",
     "CREATE TABLE S.T (A kolt.bit_data CHECK (octet_length(A) <= 4) NOT NULL, B kolt.clob, C kolt.long_varchar, "
     "D CHAR(3), E DOUBLE PRECISION)"},
    {"ALTER TABLE S.T ADD COLUMN \"k\" VARCHAR(40) FOR BIT DATA",
     "ALTER TABLE S.T ADD COLUMN \"k\" VARBINARY(40)",
     "ALTER TABLE S.T ADD COLUMN \"K\" kolt.bit_data CHECK (octet_length(\"K\") <= 40)"},
    {"CREATE VIEW S.V AS SELECT CAST(A AS VARCHAR(8) FOR BIT DATA) B FROM S.T",
     "CREATE VIEW S.V AS SELECT CAST(A AS VARBINARY(8)) B FROM S.T",
     "CREATE VIEW S.V AS SELECT CAST(A AS kolt.bit_data) B FROM S.T"},
    {"CREATE TABLE S.N (A DECIMAL(31,2) NOT NULL, B DEC(5), C NUMERIC(9,3))",
     "CREATE TABLE S.N (A DECIMAL_TEXT(31,2) COLLATE KOLT_DECIMAL NOT NULL, B DECIMAL_TEXT(5) COLLATE KOLT_DECIMAL, "
     "C NUMERIC_TEXT(9,3) COLLATE KOLT_DECIMAL)",
     "CREATE TABLE S.N (A DECIMAL(31,2) NOT NULL, B DEC(5), C NUMERIC(9,3))"},
    {"CREATE VIEW S.W AS SELECT CAST(A AS DECIMAL(9,2)) X FROM S.N",
     "CREATE VIEW S.W AS SELECT CAST(A AS DECIMAL_TEXT(9,2)) X FROM S.N",
     "CREATE VIEW S.W AS SELECT CAST(A AS DECIMAL(9,2)) X FROM S.N"},
    {"SELECT A - 1234567890123456.5, -123456789012345678901.5, 0.000000000000000001 FROM T WHERE B = 123456789012345678",
     "SELECT A - '1234567890123456.5', '-123456789012345678901.5', 0.000000000000000001 FROM \"SALES\".T "
     "WHERE B = 123456789012345678",
     "SELECT A - 1234567890123456.5, -123456789012345678901.5, 0.000000000000000001 FROM T WHERE B = 123456789012345678"},
    {"CREATE TABLE S.F (A CHAR(3) NOT NULL, B CHARACTER VARYING(5), C CHAR, D CHARACTER(2))",
     "CREATE TABLE S.F (A CHAR(3) COLLATE RTRIM NOT NULL, B CHARACTER VARYING(5), C CHAR COLLATE RTRIM, "
     "D CHARACTER(2) COLLATE RTRIM)",
     "CREATE TABLE S.F (A CHAR(3) NOT NULL, B CHARACTER VARYING(5), C CHAR, D CHARACTER(2))"},
    {"CREATE TABLE S.C (P INT REFERENCES S.P (ID), Q INT REFERENCES P)",
     "CREATE TABLE S.C (P INT REFERENCES P (ID), Q INT REFERENCES P)",
     "CREATE TABLE S.C (P INT REFERENCES S.P (ID), Q INT REFERENCES P)"},
};

// The fixture holds no state; it exists so that the rows of kCases run as separate tests, and one
// failing row does not hide the others.
class DialectCases : public ::testing::TestWithParam<Case> {};

TEST_P(DialectCases, TranslatesForEachEngine) {
  const Case& c = GetParam();
  // Neither a session nor parameter texts are set. So &Var1 becomes a numbered marker just like ?,
  // and DECRYPT_CHAR is written with the schema "public", as there is no connection to ask for
  // another one.
  DialectContext ctx;
  // The SQLite text carries the user as an upper-case literal, so tester is expected as 'TESTER'.
  // The PostgreSQL text asks the server with UPPER(SESSION_USER) and does not contain this name.
  ctx.user = "tester";
  // For SQLite this owner is both the value of CURRENT SQLID and the qualifier put before bare
  // table names, as in "SALES".T.
  ctx.defaultOwner = "SALES";
  Translation t;
  KOLT_ASSERT_OK(translateSql(c.in, sqliteTraits(), ctx, t));
  EXPECT_EQ(t.statement.text, c.sqlite) << c.in;
  // The same Translation is passed again, so a translation has to replace the earlier result and
  // not add to it.
  KOLT_ASSERT_OK(translateSql(c.in, postgresTraits(), ctx, t));
  EXPECT_EQ(t.statement.text, c.postgres) << c.in;
}

// A row added to kCases becomes a test of its own with no further code. The rows are numbered by
// position, so inserting one in the middle shifts the names of those after it.
INSTANTIATE_TEST_SUITE_P(Table, DialectCases, ::testing::ValuesIn(kCases));

// A plain name in a single letter case swaps its case: EMP becomes emp, and emp becomes EMP. Mixed
// case, a blank, # or a leading digit leaves the name as it is, since such a name has to be
// delimited on both sides and is then not folded.
TEST(Dialect, PostgresNamesMapBothWaysWithTheEnginesFolding) {
  const std::pair<const char*, const char*> names[] = {
      {"EMP", "emp"}, {"A$1", "a$1"}, {"_X", "_x"}, {"emp", "EMP"}, {"Mixed", "Mixed"},
      {"EMP#", "EMP#"}, {"A B", "A B"}, {"_1", "_1"}, {"1A", "1A"}, {"", ""}, {"ÄB", "ÄB"},
  };
  for (const auto& [system, engine] : names) {
    EXPECT_EQ(postgresName(system), engine) << system;
    // The same function maps back, so it has to be its own inverse. If EMP and emp both became
    // emp, one of them would come back as the wrong name and the two columns could no longer be
    // told apart.
    EXPECT_EQ(postgresName(engine), system) << engine;
  }
}

// A bare name is folded as an identifier, so sales gives SALES, while the literal 'Sales' and the
// delimited "Mixed" keep their case. For LOCK TABLE the value is already in the engine's spelling
// and can go into a statement as it is: with PostgreSQL "s".T gives "S".T, and EMP# comes back
// delimited.
TEST(Dialect, RecognisesStatementsTheComponentCarriesOut) {
  struct Row {
    const char* in;
    SpecialStatement kind;
    const char* value;
    bool exclusive;
  } rows[] = {
      {"SET CURRENT SQLID = 'Sales'", SpecialStatement::SetSqlid, "Sales", false},
      {"SET CURRENT SQLID = sales", SpecialStatement::SetSqlid, "SALES", false},
      {"set schema \"Mixed\"", SpecialStatement::SetSqlid, "Mixed", false},
      {"SET ENCRYPTION PASSWORD='s3cret'", SpecialStatement::SetEncryptionPassword, "s3cret", false},
      {"LOCK TABLE S.T IN SHARE MODE", SpecialStatement::LockTable, "S.T", false},
      {"LOCK TABLE \"s\".T IN EXCLUSIVE MODE", SpecialStatement::LockTable, "\"S\".T", true},
      {"LOCK TABLE S.EMP# IN SHARE MODE", SpecialStatement::LockTable, "S.\"EMP#\"", false},
  };
  for (const Row& r : rows) {
    Translation t;
    KOLT_ASSERT_OK(translateSql(r.in, postgresTraits(), DialectContext(), t));
    EXPECT_EQ(t.special, r.kind) << r.in;
    EXPECT_EQ(t.specialValue, r.value) << r.in;
    EXPECT_EQ(t.lockExclusive, r.exclusive) << r.in;
  }
  Translation t;
  // With a marker there is no value in the text yet. The flag tells the caller to take it from the
  // host variable when the statement is carried out.
  KOLT_ASSERT_OK(translateSql("SET CURRENT SQLID = ?", sqliteTraits(), DialectContext(), t));
  EXPECT_TRUE(t.specialFromHostVariable);
  DialectContext ctx;
  // A bare table name in LOCK TABLE gets the default owner for SQLite just as one in a query does,
  // so both refer to the same table.
  ctx.defaultOwner = "SALES";
  KOLT_ASSERT_OK(translateSql("LOCK TABLE T IN SHARE MODE", sqliteTraits(), ctx, t));
  EXPECT_EQ(t.specialValue, "\"SALES\".T");
}

// The code depends on what is wrong. An unclosed string gives -10, but an unclosed delimited
// identifier or comment gives -104. ENCRYPT with no argument or with three gives -170, and an odd
// number of hexadecimal digits gives -110. Lengths are checked before and after the unit is
// applied: 9999999999999 fits in 64 bits, but times 1073741824 for G it is about 1.07e22 and does
// not, so the statement is refused instead of getting a wrapped length.
TEST(Dialect, ReportsWhatItCannotTranslate) {
  struct Row {
    const char* in;
    int sqlcode;
  } rows[] = {
      {"SELECT 'open FROM S.T", -10},
      {"SELECT \"open FROM S.T", -104},
      {"SELECT 1 /* never closed", -104},
      {"INSERT INTO S.T (A) VALUES (ENCRYPT())", -170},
      {"INSERT INTO S.T (A) VALUES (ENCRYPT('x', 'password', 'hint'))", -170},
      {"INSERT INTO S.T (A) VALUES (ENCRYPT('x', 'k'", -104},
      {"INSERT INTO S.T (A) VALUES (ENCRYPT('x', ''))", -20143},
      {"SET ENCRYPTION PASSWORD = pw", -104},
      {"SET ENCRYPTION PASSWORD = 'a', 'b'", -104},
      {"SELECT X'ABC' FROM S.T", -110},
      {"LOCK TABLE S.T IN SOME MODE", -104},
      {"CREATE TABLE S.T (B CLOB(99999999999999999999M))", -104},  // size past 64 bits
      {"CREATE TABLE S.T (B CLOB(9999999999999G))", -104},         // product past 64 bits
      {"CREATE TABLE S.T (A CHAR(99999999999999999999K) FOR BIT DATA)", -104},
      {"   ", -104},
  };
  for (const Row& r : rows) {
    Translation t;
    Status st = translateSql(r.in, sqliteTraits(), DialectContext(), t);
    KOLT_EXPECT_SQLCODE(st, r.sqlcode) << r.in;
  }
}

// The connection as the translator sees it: one described table, EMP.
class FakeSession : public DialectSession {
 public:
  // Public so that a test can take the password away and see the translator refuse a call that
  // depends on it.
  bool password = true;
  std::vector<std::string> described;

  bool hasEncryptionPassword() const override { return password; }
  // The schema differs from the "public" that is written without a session, so finding "crypto" in
  // the text proves that the session's answer was used.
  Status encryptionFunctions(std::string& schema) override {
    schema = "crypto";
    return {};
  }
  // The lookup goes by table name alone and ignores the owner. An unknown table is no failure: the
  // status is good and out is null, which makes the translator encrypt without a length check. The
  // pointer refers to this object's own list, so the session has to live as long as the columns
  // are in use.
  Status tableColumns(const std::string& owner, const std::string& table,
                      const std::vector<ColumnInfo>*& out) override {
    described.push_back(owner + "." + table);
    out = table == "EMP" ? &emp_ : nullptr;
    return {};
  }

 private:
  static ColumnInfo column(const char* name, std::int16_t type, std::int32_t length, std::int16_t ccsid) {
    ColumnInfo c;
    c.name = name;
    c.sqlType = type;
    c.length = length;
    c.ccsid = ccsid;
    // The comparison goes through the base type because PHOTO is given as kBlob + 1, which is not
    // equal to kBlob itself.
    c.blob = baseType(type) == kBlob;
    return c;
  }
  // NAME and ACCT share a type and differ in length and ccsid; with 1208 ENCRYPT leaves the plain
  // value, with -1 it encrypts. The lengths 80 and 1048576 come back in the expected fit calls.
  // The order matters too: an INSERT without a column list matches values by position, so its
  // third value meets ACCT and its fourth PHOTO.
  std::vector<ColumnInfo> emp_ = {column("ID", kInteger, 4, 0), column("NAME", kVarchar + 1, 30, 1208),
                                  column("ACCT", kVarchar + 1, 80, -1), column("PHOTO", kBlob + 1, 1048576, -1)};
};

// ENCRYPT stored into a binary column is encrypted and checked against the
// column's length; into any other column it is the value itself; compared
// with a column it decrypts the column instead; anywhere else it encrypts.
TEST(Dialect, EncryptDependsOnTheColumnItMeets) {
  // When the plain value is stored, the password argument disappears with the call: ENCRYPT(?,
  // 'pw') into NAME leaves just (?2). In a comparison the column is the side that changes, so ACCT
  // = ENCRYPT(&Var1) becomes the decrypted ACCT compared with ('x''y'), and LIKE patterns go on
  // working on readable text.
  struct Row {
    const char* in;
    // A call that relies on the session password simply has no password argument here, so the text
    // needs no extra marker and the row identity keeps the last number.
    const char* sqlite;
    // The session password is a marker, while a password written in the statement stays a literal.
    // In the UPDATE row $1 and $2 are the values, $3 is the row identity and $4 the password.
    // Several calls share one marker, as the two uses of $1 in the last row show.
    const char* postgres;
  } rows[] = {
      {"INSERT INTO S.EMP (ID, NAME, ACCT) VALUES (1, ENCRYPT('Lin'), ENCRYPT(&Var1))",
       "INSERT INTO S.EMP (ID, NAME, ACCT) VALUES (1, ('Lin'), kolt_bit_data_fit(kolt_encrypt('x''y'), 80, 'ACCT'))",
       "INSERT INTO S.EMP (ID, NAME, ACCT) VALUES (1, ('Lin'), kolt.bit_data_fit(\"crypto\".pgp_sym_encrypt("
       "CAST('x''y' AS text), $1, 'cipher-algo=aes256'), 80, 'ACCT'))"},
      {"INSERT INTO S.EMP VALUES (1, 'n', ENCRYPT('a'), ENCRYPT(X'00FF', 'k'))",
       "INSERT INTO S.EMP VALUES (1, 'n', kolt_bit_data_fit(kolt_encrypt('a'), 80, 'ACCT'), "
       "kolt_bit_data_fit(kolt_encrypt(X'00FF', 'k'), 1048576, 'PHOTO'))",
       "INSERT INTO S.EMP VALUES (1, 'n', kolt.bit_data_fit(\"crypto\".pgp_sym_encrypt(CAST('a' AS text), $1, "
       "'cipher-algo=aes256'), 80, 'ACCT'), kolt.bit_data_fit(\"crypto\".pgp_sym_encrypt(CAST(E'\\\\x00FF'::bytea AS "
       "text), CAST('k' AS text), 'cipher-algo=aes256'), 1048576, 'PHOTO'))"},
      // The session password's marker comes last, after the row identity's.
      {"UPDATE S.EMP SET ACCT = ENCRYPT(?), NAME = ENCRYPT(?, 'pw') WHERE CURRENT OF C1",
       "UPDATE S.EMP SET ACCT = kolt_bit_data_fit(kolt_encrypt(?1), 80, 'ACCT'), NAME = (?2) WHERE rowid = ?3",
       "UPDATE S.EMP SET ACCT = kolt.bit_data_fit(\"crypto\".pgp_sym_encrypt(CAST($1 AS text), $4, "
       "'cipher-algo=aes256'), 80, 'ACCT'), NAME = ($2) WHERE tableoid = split_part($3, ' ', 1)::oid AND "
       "ctid = split_part($3, ' ', 2)::tid AND xmin = split_part($3, ' ', 3)::xid RETURNING tableoid::text || ' ' || "
       "ctid::text || ' ' || xmin::text"},
      {"DELETE FROM S.EMP WHERE ID = 1 AND ACCT = ENCRYPT(&Var1) AND NAME LIKE ENCRYPT('L%')",
       "DELETE FROM S.EMP WHERE ID = 1 AND kolt_decrypt_char(ACCT) = ('x''y') AND NAME LIKE ('L%')",
       "DELETE FROM S.EMP WHERE ID = 1 AND \"crypto\".pgp_sym_decrypt(CAST(ACCT AS bytea), $1) = ('x''y') AND "
       "NAME LIKE ('L%')"},
      {"SELECT E.ID, DECRYPT_CHAR(E.ACCT) FROM S.EMP E WHERE E.ACCT NOT LIKE ENCRYPT('1%', 'k')",
       "SELECT E.ID, kolt_decrypt_char(E.ACCT) AS ACCT FROM S.EMP E WHERE kolt_decrypt_char(E.ACCT, 'k') NOT LIKE "
       "('1%')",
       "SELECT E.ID, \"crypto\".pgp_sym_decrypt(CAST(E.ACCT AS bytea), $1) AS ACCT FROM S.EMP E WHERE "
       "\"crypto\".pgp_sym_decrypt(CAST(E.ACCT AS bytea), CAST('k' AS text)) NOT LIKE ('1%')"},
      {"SELECT S.EMP.ID FROM S.EMP, S.DEPT WHERE S.EMP.ACCT = ENCRYPT('1') AND S.EMP.NAME = ENCRYPT('n')",
       "SELECT S.EMP.ID FROM S.EMP, S.DEPT WHERE kolt_decrypt_char(S.EMP.ACCT) = ('1') AND S.EMP.NAME = ('n')",
       "SELECT S.EMP.ID FROM S.EMP, S.DEPT WHERE \"crypto\".pgp_sym_decrypt(CAST(S.EMP.ACCT AS bytea), $1) = ('1') "
       "AND S.EMP.NAME = ('n')"},
      // A table that cannot be described, and other places: the encrypted value.
      {"INSERT INTO S.OTHER (A) VALUES (ENCRYPT('x'))", "INSERT INTO S.OTHER (A) VALUES (kolt_encrypt('x'))",
       "INSERT INTO S.OTHER (A) VALUES (\"crypto\".pgp_sym_encrypt(CAST('x' AS text), $1, 'cipher-algo=aes256'))"},
      {"SELECT ENCRYPT('x'), LENGTH(ENCRYPT('y')) FROM SYSIBM.SYSDUMMY1",
       "SELECT kolt_encrypt('x'), LENGTH(kolt_encrypt('y'))",
       "SELECT \"crypto\".pgp_sym_encrypt(CAST('x' AS text), $1, 'cipher-algo=aes256'), "
       "LENGTH(\"crypto\".pgp_sym_encrypt(CAST('y' AS text), $1, 'cipher-algo=aes256'))"},
  };
  for (const Row& r : rows) {
    FakeSession session;
    DialectContext ctx;
    ctx.session = &session;
    // A parameter's text is a finished SQL literal with its quotes already on and doubled inside.
    // It is put in place of &Var1 unchanged, so the expected text shows 'x''y' and not a newly
    // quoted form.
    ctx.parameters = {std::string("'x''y'")};
    Translation t;
    KOLT_ASSERT_OK(translateSql(r.in, sqliteTraits(), ctx, t)) << r.in;
    EXPECT_EQ(t.statement.text, r.sqlite) << r.in;
    // The flag tells whether a marker for the password has to be bound. It is checked as false
    // first, so the true expected below must come from the second translation.
    EXPECT_FALSE(t.statement.sessionPassword) << r.in;
    KOLT_ASSERT_OK(translateSql(r.in, postgresTraits(), ctx, t)) << r.in;
    EXPECT_EQ(t.statement.text, r.postgres) << r.in;
    EXPECT_TRUE(t.statement.sessionPassword) << r.in;  // bound by the driver, never in the text
  }
}

// The error is raised during translation, before anything reaches an engine, when a call names no
// password and the session has none either.
TEST(Dialect, EncryptionNeedsAPasswordAndNamesNoneInItsErrors) {
  FakeSession session;
  session.password = false;
  DialectContext ctx;
  ctx.session = &session;
  Translation t;
  for (const char* sql : {"SELECT DECRYPT_CHAR(ACCT) FROM S.EMP", "INSERT INTO S.EMP (ACCT) VALUES (ENCRYPT('x'))"}) {
    Status st = translateSql(sql, sqliteTraits(), ctx, t);
    KOLT_EXPECT_SQLCODE(st, -20143) << sql;
    EXPECT_EQ(st.sqlstate, "51039");
  }
  // A password given in the call is enough by itself, so the same session without one no longer
  // stands in the way.
  KOLT_EXPECT_OK(translateSql("SELECT DECRYPT_CHAR(ACCT, 'k') FROM S.EMP", sqliteTraits(), ctx, t));

  struct Row {
    const char* in;
    bool fromHostVariable;
    const char* value;
  } forms[] = {
      {"SET ENCRYPTION PASSWORD = 'it''s'", false, "it's"},
      {"set encryption password ?", true, ""},
      {"SET ENCRYPTION PASSWORD = &Var1", false, "p w"},
      {"SET ENCRYPTION PASSWORD = &Var1 ", false, "p w"},
      {"SET ENCRYPTION PASSWORD = ''", false, ""},
  };
  // The literal's quotes belong to the text passed in but not to the password: 'p w' gives p w,
  // just as 'it''s' in the statement gives it's. The session still has no password here, which
  // must not prevent setting one.
  ctx.parameters = {std::string("'p w'")};
  for (const Row& r : forms) {
    KOLT_ASSERT_OK(translateSql(r.in, postgresTraits(), ctx, t)) << r.in;
    EXPECT_EQ(t.special, SpecialStatement::SetEncryptionPassword) << r.in;
    EXPECT_EQ(t.specialFromHostVariable, r.fromHostVariable) << r.in;
    EXPECT_EQ(t.specialValue, r.value) << r.in;
  }
  // A parameter without text cannot be spliced in, so &Var1 acts like a marker and the password is
  // left to the host variable.
  ctx.parameters = {std::nullopt};
  KOLT_ASSERT_OK(translateSql("SET ENCRYPTION PASSWORD = &Var1", postgresTraits(), ctx, t));
  EXPECT_TRUE(t.specialFromHostVariable);
  // A text the tokenizer refuses is never quoted back.
  for (const char* sql : {"SET ENCRYPTION PASSWORD = 'Tops3cret", "SET ENCRYPTION PASSWORD = 'Tops'3cret'"}) {
    Status st = translateSql(sql, sqliteTraits(), ctx, t);
    EXPECT_TRUE(st.error) << sql;
    // The text searched for is the end of the password in both statements. In the second one it
    // follows a quote that closes the literal early, so the tokenizer meets it as separate text,
    // and a message naming the offending token would reveal it.
    EXPECT_EQ(st.message.find("3cret"), std::string::npos) << st.message;
  }
}

// The input swaps the two quote characters but the output uses the standard ones. 'Col' is an
// identifier and becomes "Col", and "it's" is a string whose apostrophe has to be doubled once
// apostrophes enclose it.
TEST(Dialect, SwappedQuoteStyleDelimitsIdentifiersWithApostrophes) {
  DialectContext ctx;
  ctx.swappedQuotes = true;
  Translation t;
  KOLT_ASSERT_OK(translateSql("SELECT 'Col' FROM S.T WHERE A = \"it's\"", postgresTraits(), ctx, t));
  EXPECT_EQ(t.statement.text, "SELECT \"Col\" FROM S.T WHERE A = 'it''s'");
}

TEST(Dialect, DecimalCommaServersWriteNumbersWithACommaAndListsWithBlanks) {
  DialectContext ctx;
  ctx.decimalComma = true;
  Translation t;
  // The comma in 1,5 stands directly between digits and is a decimal sign; the one with blanks
  // around it separates values. Two values are left for the two columns, where reading both commas
  // as separators would give three.
  KOLT_ASSERT_OK(translateSql("INSERT INTO S.T (A, B) VALUES (1,5 , 2)", sqliteTraits(), ctx, t));
  EXPECT_EQ(t.statement.text, "INSERT INTO S.T (A, B) VALUES (1.5 , 2)");
  // Between names, as in A,B, a comma needs no blank to be a separator. Between numbers the blank
  // matters: without it 1, 2 would be read as 1.2.
  KOLT_ASSERT_OK(translateSql("SELECT A,B FROM S.T WHERE C IN (1, 2)", sqliteTraits(), ctx, t));
  EXPECT_EQ(t.statement.text, "SELECT A,B FROM S.T WHERE C IN (1, 2)");
}

TEST(Dialect, ParametersWithTextAreSplicedOthersTakeHostVariables) {
  DialectContext ctx;
  // The entries belong to the & variables in order. Var1 has text and is spliced in; Var2 has none
  // and becomes $1, which moves the later ? to $2.
  ctx.parameters = {std::string("'abc'"), std::nullopt};
  Translation t;
  KOLT_ASSERT_OK(translateSql("UPDATE S.T SET A = &Var1, B = &Var2 WHERE C = ?", postgresTraits(), ctx, t));
  EXPECT_EQ(t.statement.text, "UPDATE S.T SET A = 'abc', B = $1 WHERE C = $2");
  // The count covers the markers left in the text, not the variables of the source: three places
  // went in and two remain to be bound.
  EXPECT_EQ(t.statement.markerCount, 2);
}

// The literal's own form decides, since no session is set that could tell a column's type. Length,
// separators, digits and ranges must all fit: hour 24 is accepted as 24.00.00 but not as 24.00.01,
// and 12.60.00 stays as written. A G or N literal loses its prefix but keeps its text even when
// the form fits.
TEST(Dialect, RewritesExactlyTheSystemsTimestampAndTimeLiterals) {
  // The same text for both engines: both read "yyyy-mm-dd hh:mm:ss.nnnnnn" and "hh:mm:ss".
  struct Row {
    const char* in;
    const char* out;
    // False by default, so rows in the usual quote style can leave it out.
    bool swapped = false;
  } rows[] = {
      {"INSERT INTO S.T (TS, T, D) VALUES ('2001-12-31-23.59.59.000001', '23.59.59', '2001-12-31')",
       "INSERT INTO S.T (TS, T, D) VALUES ('2001-12-31 23:59:59.000001', '23:59:59', '2001-12-31')"},
      {"SELECT A FROM S.T WHERE TS >= '2024-02-29-00.00.00.000000' AND T IN ('00.00.00', '24.00.00')",
       "SELECT A FROM S.T WHERE TS >= '2024-02-29 00:00:00.000000' AND T IN ('00:00:00', '24:00:00')"},
      // Any other text stays as written: other lengths, separators or ranges, the engines' own forms.
      {"VALUES ('2001-12-31-23.59.59.00001', '2001-12-31-23.59.59.0000001', '2001-12-31 23:59:59.000001')",
       "VALUES ('2001-12-31-23.59.59.00001', '2001-12-31-23.59.59.0000001', '2001-12-31 23:59:59.000001')"},
      {"VALUES ('2001-12-31-23:59:59.000001', '2001/12/31-23.59.59.000001', '2001-12-31-23.59.5x.000001')",
       "VALUES ('2001-12-31-23:59:59.000001', '2001/12/31-23.59.59.000001', '2001-12-31-23.59.5x.000001')"},
      {"VALUES ('24.00.01', '25.00.00', '12.60.00', '12.00.60', '1.05.09', '12:30:45', '12.30.4', 'ab.cd.ef')",
       "VALUES ('24.00.01', '25.00.00', '12.60.00', '12.00.60', '1.05.09', '12:30:45', '12.30.4', 'ab.cd.ef')"},
      {"VALUES (G'23.59.59', N'2001-12-31-23.59.59.000001', 'it''s.59')",
       "VALUES ('23.59.59', '2001-12-31-23.59.59.000001', 'it''s.59')"},
      // Comments and delimited identifiers are never literals.
      {"SELECT \"23.59.59\" FROM S.T -- '23.59.59'\n/* '2001-12-31-23.59.59.000001' */",
       "SELECT \"23.59.59\" FROM S.T -- '23.59.59'\n/* '2001-12-31-23.59.59.000001' */"},
      // With the other quote style the literal is in quotation marks and the identifier in apostrophes.
      {"SELECT '23.59.59' FROM S.T WHERE TS = \"2001-12-31-23.59.59.000001\" AND T = \"23.59.59\"",
       "SELECT \"23.59.59\" FROM S.T WHERE TS = '2001-12-31 23:59:59.000001' AND T = '23:59:59'", true},
  };
  for (const Row& r : rows) {
    DialectContext ctx;
    ctx.swappedQuotes = r.swapped;
    // Both engines are held to the same expected text, and the engine name in the failure message
    // tells which of them differs.
    for (const DialectTraits* traits : {&sqliteTraits(), &postgresTraits()}) {
      Translation t;
      KOLT_ASSERT_OK(translateSql(r.in, *traits, ctx, t)) << r.in;
      EXPECT_EQ(t.statement.text, r.out) << traits->engine << ": " << r.in;
    }
  }
  // A parameter whose text is such a literal is rewritten the same way.
  DialectContext ctx;
  // The texts carry their quotes and are treated like literals written in the statement. The third
  // has neither form and shows that other parameters pass through unchanged.
  ctx.parameters = {std::string("'2001-12-31-23.59.59.000001'"), std::string("'23.59.59'"), std::string("'x'")};
  Translation t;
  KOLT_ASSERT_OK(translateSql("SELECT A FROM S.T WHERE TS = &P1 AND T = &P2 AND C = &P3", postgresTraits(), ctx, t));
  EXPECT_EQ(t.statement.text, "SELECT A FROM S.T WHERE TS = '2001-12-31 23:59:59.000001' AND T = '23:59:59' AND C = 'x'");
}

TEST(Dialect, CollectsOwnersInTablePositionsOnly) {
  Translation t;
  // X and U also stand before a dot, but in front of columns, so they must not be taken for
  // owners. S1 and S2 are reported in the order in which they appear.
  KOLT_ASSERT_OK(translateSql("SELECT X.A FROM S1.T X JOIN S2.U ON X.A = U.A", sqliteTraits(), DialectContext(), t));
  EXPECT_EQ(t.owners, (std::vector<std::string>{"S1", "S2"}));
  // The owner of a table being created is reported in a list of its own, without its quotes and
  // with its case kept.
  KOLT_ASSERT_OK(translateSql("CREATE TABLE \"Own\".T (A INT)", sqliteTraits(), DialectContext(), t));
  EXPECT_EQ(t.createdOwners, (std::vector<std::string>{"Own"}));
}

}  // namespace
}  // namespace kolt
