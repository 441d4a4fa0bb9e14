// Catalog tables and the pre-bound sections, per engine.
//
// Form catalog: KOLT.FORMS holds stored forms (kind 3 the designer's
// archive, other kinds the user program's forms) and KOLT.FORMXML their XML
// descriptions, one row per slice of at most 3500 bytes in sequence order.
// Key questions: 93 gives (owner, table) pairs that 94 answers with the key
// columns; 95 the key columns at once; 96 the tables referencing a table's
// key with a reference name that 97 (alone) and 98 (with the child's owner
// and table) turn into the foreign-key columns in the order of the key.
// 92 lists stored forms (owner, name, remarks, kind) whose owner and name
// match LIKE patterns and whose kind is at most the given number; with
// plain names it answers whether a form exists.
// On SQLite, which has no users, 66 grants every owner.
#include "kolt/ProductPackage.h"

#include <string_view>

#include <string>
#include <vector>

namespace kolt {

namespace {

#define FORM_COLS "CATALOGID, OWNER, NAME, REMARKS, RESTRICTED, KIND, SEQ, DATA, CODEPAGE"

// SQLite reference names: foreign-key id, unit separator, schema, unit separator, table.
#define SQ_REF(param)                                                                                         \
  "WITH r(id, rest) AS (SELECT CAST(substr(" param ", 1, instr(" param ", char(31)) - 1) AS INTEGER), "      \
  "substr(" param ", instr(" param ", char(31)) + 1)), "                                                      \
  "s(id, sch, tab) AS (SELECT id, substr(rest, 1, instr(rest, char(31)) - 1), "                             \
  "substr(rest, instr(rest, char(31)) + 1) FROM r) "                                                          \
  "SELECT f.\"from\" FROM s, pragma_foreign_key_list(s.tab, s.sch) f WHERE f.id = s.id "                    \
  "ORDER BY coalesce((SELECT p.pk FROM pragma_table_info(f.\"table\", s.sch) p "                            \
  "WHERE p.name = f.\"to\" COLLATE NOCASE), f.seq + 1)"

#define PG_FK_COLS(param, extra)                                                                              \
  "SELECT kolt.sysname(a.attname) FROM pg_constraint c "                                                     \
  "CROSS JOIN LATERAL unnest(c.conkey, c.confkey) WITH ORDINALITY AS k(attnum, fattnum, ord) "               \
  "JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = k.attnum "                                  \
  "LEFT JOIN pg_constraint p ON p.conrelid = c.confrelid AND p.contype = 'p' "                               \
  "WHERE c.contype = 'f' AND c.oid = " param "::text::oid " extra " "                                     \
  "ORDER BY coalesce(array_position(p.conkey, k.fattnum), k.ord)"

#define PG_TABLE_MATCH(owner, table)                                                                          \
  "n.nspname = kolt.sysname(" owner "::text) AND t.relname = kolt.sysname(" table "::text)"

#define SQ_TABLES                                                                                             \
  "SELECT t.schema, t.name, NULL FROM pragma_table_list t WHERE t.type IN ('table', 'view') "                \
  "AND t.schema NOT IN ('main', 'temp', 'KOLT') AND t.name NOT LIKE 'sqlite%' "                              \
  "AND t.schema LIKE rtrim(?1) AND t.name LIKE ?2 ORDER BY 1, 2"

#define PG_TABLES                                                                                             \
  "SELECT kolt.sysname(n.nspname), kolt.sysname(c.relname), obj_description(c.oid, 'pg_class') "             \
  "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE c.relkind IN ('r', 'v', 'p', 'm', 'f') " \
  "AND n.nspname NOT IN ('pg_catalog', 'information_schema', 'kolt') AND n.nspname NOT LIKE 'pg\\_%' "         \
  "AND kolt.sysname(n.nspname) LIKE rtrim($1::text) AND kolt.sysname(c.relname) LIKE $2::text ORDER BY 1, 2"

const BuiltinSection kSections[] = {
    // Form catalog.
    {kProductCollection, kProductPackage, kProductToken, 64, 2, "452,448",
     "SELECT DATA, KIND FROM KOLT.FORMS WHERE CATALOGID = 0 AND OWNER = ?1 AND NAME = ?2 ORDER BY SEQ",
     "SELECT data, kind FROM kolt.forms WHERE catalogid = 0 AND owner = $1 AND name = $2 ORDER BY seq", nullptr},
    {kProductCollection, kProductPackage, kProductToken, 122, 3, "452,448,496",
     "SELECT DATA, KIND FROM KOLT.FORMS WHERE CATALOGID = ?3 AND OWNER = ?1 AND NAME = ?2 ORDER BY SEQ",
     "SELECT data, kind FROM kolt.forms WHERE catalogid = $3::int AND owner = $1 AND name = $2 ORDER BY seq", nullptr},
    {kProductCollection, kProductPackage, kProductToken, 66, 3, "448,448,448",
     "SELECT 1 WHERE coalesce(?1, ?2, ?3) IS NOT NULL",
     // The server's own functions by their schema: a user's search path
     // cannot put another function (an upper over names) in their place.
     "SELECT 1 WHERE pg_catalog.upper(session_user) = pg_catalog.upper($1::text) "
     "OR (SELECT r.rolsuper FROM pg_catalog.pg_roles r WHERE r.rolname = session_user) "
     "OR kolt.may_act_for($2::text) OR kolt.may_act_for($3::text)",
     nullptr},
    {kProductCollection, kProductPackage, kProductToken, 92, 3, "448,448,496",
     "SELECT OWNER, NAME, REMARKS, KIND FROM KOLT.FORMS WHERE CATALOGID = 0 AND SEQ = 1 "
     "AND OWNER LIKE rtrim(?1) AND NAME LIKE ?2 AND KIND <= ?3 ORDER BY OWNER, NAME",
     "SELECT owner, name, remarks, kind FROM kolt.forms WHERE catalogid = 0 AND seq = 1 "
     "AND owner LIKE rtrim($1) AND name LIKE $2 AND kind <= $3::int ORDER BY owner, name",
     nullptr},
    {kProductCollection, kProductPackage, kProductToken, 128, 4, "448,448,496,500",
     "SELECT OWNER, NAME, REMARKS, KIND FROM KOLT.FORMS WHERE CATALOGID = ?4 AND SEQ = 1 "
     "AND OWNER LIKE rtrim(?1) AND NAME LIKE ?2 AND KIND <= ?3 ORDER BY OWNER, NAME",
     "SELECT owner, name, remarks, kind FROM kolt.forms WHERE catalogid = $4::int AND seq = 1 "
     "AND owner LIKE rtrim($1) AND name LIKE $2 AND kind <= $3::int ORDER BY owner, name",
     nullptr},
    {kProductCollection, kProductPackage, kProductToken, 68, 2, "448,448",
     "DELETE FROM KOLT.FORMS WHERE CATALOGID = 0 AND OWNER = ?1 AND NAME = ?2",
     "DELETE FROM kolt.forms WHERE catalogid = 0 AND owner = $1 AND name = $2", nullptr},
    {kProductCollection, kProductPackage, kProductToken, 125, 3, "448,448,500",
     "DELETE FROM KOLT.FORMS WHERE CATALOGID = ?3 AND OWNER = ?1 AND NAME = ?2",
     "DELETE FROM kolt.forms WHERE catalogid = $3::int AND owner = $1 AND name = $2", nullptr},
    {kProductCollection, kProductPackage, kProductToken, 65, 8, "452,448,448,452,496,496,448,496",
     "INSERT INTO KOLT.FORMS (" FORM_COLS ") VALUES (0, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
     "INSERT INTO kolt.forms (" FORM_COLS ") VALUES (0, $1, $2, $3, $4, $5, $6, $7, $8)", nullptr},
    {kProductCollection, kProductPackage, kProductToken, 123, 9, "452,448,448,452,496,496,448,496,496",
     "INSERT INTO KOLT.FORMS (" FORM_COLS ") VALUES (?9, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
     "INSERT INTO kolt.forms (" FORM_COLS ") VALUES ($9::int, $1, $2, $3, $4, $5, $6, $7, $8)", nullptr},
    {kProductCollection, kProductPackage, kProductToken, 70, 2, "448,448",
     "DELETE FROM KOLT.FORMXML WHERE CATALOGID = 0 AND OWNER = ?1 AND NAME = ?2",
     "DELETE FROM kolt.formxml WHERE catalogid = 0 AND owner = $1 AND name = $2", nullptr},
    {kProductCollection, kProductPackage, kProductToken, 127, 3, "448,448,500",
     "DELETE FROM KOLT.FORMXML WHERE CATALOGID = ?3 AND OWNER = ?1 AND NAME = ?2",
     "DELETE FROM kolt.formxml WHERE catalogid = $3::int AND owner = $1 AND name = $2", nullptr},
    {kProductCollection, kProductPackage, kProductToken, 69, 8, "448,448,448,452,496,496,448,496",
     "INSERT INTO KOLT.FORMXML (" FORM_COLS ") VALUES (0, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
     "INSERT INTO kolt.formxml (" FORM_COLS ") VALUES (0, $1, $2, $3, $4, $5, $6, $7, $8)", nullptr},
    {kProductCollection, kProductPackage, kProductToken, 126, 9, "448,448,448,452,496,496,448,496,500",
     "INSERT INTO KOLT.FORMXML (" FORM_COLS ") VALUES (?9, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
     "INSERT INTO kolt.formxml (" FORM_COLS ") VALUES ($9::int, $1, $2, $3, $4, $5, $6, $7, $8)", nullptr},

    // Tables and views a form can use: owner and name patterns (owners
    // may come padded with blanks to 8 characters); owner, name, remarks.
    {kProductCollection, kProductPackage, kProductToken, 63, 2, "452,452", SQ_TABLES, PG_TABLES, nullptr},
    {kProductCollection, kProductPackage, kProductToken, 32, 2, "452,452", SQ_TABLES, PG_TABLES, nullptr},
    {kComponentCollection, "RAAKOLT1", kComponentToken, 32, 2, "452,452", SQ_TABLES, PG_TABLES, nullptr},

    // Key catalog.
    {kProductCollection, kProductPackage, kProductToken, 93, 2, "448,448",
     "SELECT ?1, ?2 WHERE EXISTS (SELECT 1 FROM pragma_table_info(?2, ?1) WHERE pk > 0)",
     "SELECT kolt.sysname(n.nspname), c.conname FROM pg_constraint c JOIN pg_class t ON t.oid = c.conrelid "
     "JOIN pg_namespace n ON n.oid = t.relnamespace WHERE c.contype = 'p' AND " PG_TABLE_MATCH("$1", "$2"),
     nullptr},
    {kProductCollection, kProductPackage, kProductToken, 94, 2, "448,448",
     "SELECT name FROM pragma_table_info(?2, ?1) WHERE pk > 0 ORDER BY pk",
     "SELECT kolt.sysname(a.attname) FROM pg_constraint c JOIN pg_namespace n ON n.oid = c.connamespace "
     "CROSS JOIN LATERAL unnest(c.conkey) WITH ORDINALITY AS k(attnum, ord) "
     "JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = k.attnum "
     "WHERE c.contype = 'p' AND n.nspname = kolt.sysname($1::text) AND c.conname = $2::text ORDER BY k.ord",
     nullptr},
    {kProductCollection, kProductPackage, kProductToken, 95, 2, "448,448",
     "SELECT name FROM pragma_table_info(?2, ?1) WHERE pk > 0 ORDER BY pk",
     "SELECT kolt.sysname(a.attname) FROM pg_constraint c JOIN pg_class t ON t.oid = c.conrelid "
     "JOIN pg_namespace n ON n.oid = t.relnamespace "
     "CROSS JOIN LATERAL unnest(c.conkey) WITH ORDINALITY AS k(attnum, ord) "
     "JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum "
     "WHERE c.contype = 'p' AND " PG_TABLE_MATCH("$1", "$2") " ORDER BY k.ord",
     nullptr},
    {kProductCollection, kProductPackage, kProductToken, 96, 2, "448,448",
     "SELECT DISTINCT t.schema, t.name, f.id || char(31) || t.schema || char(31) || t.name "
     "FROM pragma_table_list t, pragma_foreign_key_list(t.name, t.schema) f "
     "WHERE t.schema = ?1 COLLATE NOCASE AND t.type = 'table' AND f.\"table\" = ?2 COLLATE NOCASE ORDER BY 1, 2, 3",
     "SELECT kolt.sysname(cn.nspname), kolt.sysname(ct.relname), c.oid::text FROM pg_constraint c "
     "JOIN pg_class ct ON ct.oid = c.conrelid JOIN pg_namespace cn ON cn.oid = ct.relnamespace "
     "JOIN pg_class t ON t.oid = c.confrelid JOIN pg_namespace n ON n.oid = t.relnamespace "
     "WHERE c.contype = 'f' AND " PG_TABLE_MATCH("$1", "$2") " ORDER BY 1, 2, 3",
     nullptr},
    {kProductCollection, kProductPackage, kProductToken, 97, 1, "448", SQ_REF("?1"), PG_FK_COLS("$1", ""), nullptr},
    {kProductCollection, kProductPackage, kProductToken, 98, 3, "448,448,448",
     SQ_REF("?3"), PG_FK_COLS("$3", "AND $1::text IS NOT NULL AND $2::text IS NOT NULL"), nullptr},

    // The component's own package.
    {kComponentCollection, "RAAKOLT2", kComponentToken, 8, 1, "452", nullptr, nullptr, "SET CURRENT SQLID = ?"},
};

// The columns of both form tables: a form's rows of at most 3500 bytes.
#define KOLT_FORM_ROWS                                                                                    \
  "(CATALOGID SMALLINT NOT NULL, OWNER VARCHAR(128) NOT NULL, NAME VARCHAR(128) NOT NULL, REMARKS "      \
  "VARCHAR(254), RESTRICTED CHAR(1), KIND INTEGER NOT NULL, SEQ INTEGER NOT NULL, DATA VARBINARY(3500) " \
  "NOT NULL CHECK (length(DATA) <= 3500), CODEPAGE INTEGER, PRIMARY KEY (CATALOGID, OWNER, NAME, SEQ))"

const char* const kSqliteDdl[] = {
    "CREATE TABLE IF NOT EXISTS KOLT.CATALOG (VERSION INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS KOLT.PACKAGES (COLLECTION VARCHAR(128) NOT NULL, PACKAGE VARCHAR(128) NOT NULL, "
    "TOKEN CHAR(16) NOT NULL, BOUND_BY VARCHAR(128), BOUND_AT TIMESTAMP, PRIMARY KEY (COLLECTION, PACKAGE, TOKEN))",
    "CREATE TABLE IF NOT EXISTS KOLT.SECTIONS (COLLECTION VARCHAR(128) NOT NULL, PACKAGE VARCHAR(128) NOT NULL, "
    "TOKEN CHAR(16) NOT NULL, SECTION INTEGER NOT NULL, NATIVE SMALLINT NOT NULL, HOSTVARS VARCHAR(1000) NOT NULL, "
    "STMT CLOB NOT NULL, PRIMARY KEY (COLLECTION, PACKAGE, TOKEN, SECTION))",
    "CREATE TABLE IF NOT EXISTS KOLT.FORMS " KOLT_FORM_ROWS,
    "CREATE TABLE IF NOT EXISTS KOLT.FORMXML " KOLT_FORM_ROWS,
    // Catalogs before version 6 declared the rows BLOB: rebuilt as bit data.
    "CREATE TABLE IF NOT EXISTS KOLT.FORMS_V6 " KOLT_FORM_ROWS,
    "INSERT INTO KOLT.FORMS_V6 SELECT * FROM KOLT.FORMS",
    "DROP TABLE KOLT.FORMS",
    "ALTER TABLE KOLT.FORMS_V6 RENAME TO FORMS",
    "CREATE TABLE IF NOT EXISTS KOLT.FORMXML_V6 " KOLT_FORM_ROWS,
    "INSERT INTO KOLT.FORMXML_V6 SELECT * FROM KOLT.FORMXML",
    "DROP TABLE KOLT.FORMXML",
    "ALTER TABLE KOLT.FORMXML_V6 RENAME TO FORMXML",
};

// A policy made anew (a catalog made before it had none, or an older one).
#define KOLT_PG_POLICY(table, name, rule) \
  "DROP POLICY IF EXISTS " name " ON kolt." table, "CREATE POLICY " name " ON kolt." table " " rule
#define KOLT_PG_READ_POLICY(table) KOLT_PG_POLICY(table, "kolt_read", "FOR SELECT USING (true)")
#define KOLT_PRODUCT_COLLECTION "Sorvane"
#define KOLT_COMPONENT_COLLECTION "KOLT"

#define KOLT_PG_DOMAIN(name, type) \
  "DO $$ BEGIN CREATE DOMAIN kolt." name " AS " type "; EXCEPTION WHEN duplicate_object THEN NULL; END $$"

const char* const kPostgresDdl[] = {
    "SELECT pg_advisory_xact_lock(730522001)",
    "CREATE SCHEMA IF NOT EXISTS kolt",
    // The form tables' rows are bit data (byte arrays to the caller), not LOBs.
    // One block per domain: a database that already has some of them (made
    // by an older catalog, or bit_data by the demo script) still gets the rest.
    KOLT_PG_DOMAIN("blob", "bytea"),
    KOLT_PG_DOMAIN("clob", "text"),
    KOLT_PG_DOMAIN("dbclob", "text"),
    KOLT_PG_DOMAIN("long_varchar", "text"),
    KOLT_PG_DOMAIN("long_vargraphic", "text"),
    KOLT_PG_DOMAIN("bit_data", "bytea"),
    "CREATE TABLE IF NOT EXISTS kolt.catalog (version integer NOT NULL)",
    "CREATE TABLE IF NOT EXISTS kolt.packages (collection varchar(128) NOT NULL, package varchar(128) NOT NULL, "
    "token char(16) NOT NULL, bound_by varchar(128), bound_at timestamp, PRIMARY KEY (collection, package, token))",
    "CREATE TABLE IF NOT EXISTS kolt.sections (collection varchar(128) NOT NULL, package varchar(128) NOT NULL, "
    "token char(16) NOT NULL, section integer NOT NULL, native smallint NOT NULL, hostvars varchar(1000) NOT NULL, "
    "stmt text NOT NULL, PRIMARY KEY (collection, package, token, section))",
    "CREATE TABLE IF NOT EXISTS kolt.forms (catalogid smallint NOT NULL, owner varchar(128) NOT NULL, "
    "name varchar(128) NOT NULL, remarks varchar(254), restricted char(1), kind integer NOT NULL, "
    "seq integer NOT NULL, data kolt.bit_data NOT NULL CHECK (octet_length(data) <= 3500), codepage integer, "
    "PRIMARY KEY (catalogid, owner, name, seq))",
    "CREATE TABLE IF NOT EXISTS kolt.formxml (catalogid smallint NOT NULL, owner varchar(128) NOT NULL, "
    "name varchar(128) NOT NULL, remarks varchar(254), restricted char(1), kind integer NOT NULL, "
    "seq integer NOT NULL, data kolt.bit_data NOT NULL CHECK (octet_length(data) <= 3500), codepage integer, "
    "PRIMARY KEY (catalogid, owner, name, seq))",
    // Catalogs before version 6 kept the rows as plain bytea.
    "ALTER TABLE kolt.forms ALTER COLUMN data TYPE kolt.bit_data",
    "ALTER TABLE kolt.formxml ALTER COLUMN data TYPE kolt.bit_data",
    "CREATE OR REPLACE FUNCTION kolt.sysname(text) RETURNS text LANGUAGE sql IMMUTABLE AS "
    "$$ SELECT CASE WHEN $1 ~ '^[a-z_][a-z0-9_$]*$' AND $1 ~ '[a-z]' THEN upper($1) "
    "WHEN $1 ~ '^[A-Z_][A-Z0-9_$]*$' AND $1 ~ '[A-Z]' THEN lower($1) ELSE $1 END $$",
    // An encrypted value stored into a bit-data column must fit its length
    // (the engine's type has none): the statement fails rather than keep more.
    "CREATE OR REPLACE FUNCTION kolt.bit_data_fit(data bytea, length integer, col text) RETURNS bytea "
    "LANGUAGE plpgsql IMMUTABLE AS $$ BEGIN IF octet_length(data) > length THEN RAISE EXCEPTION USING "
    "ERRCODE = '22001', MESSAGE = format('欄位 %s 的加密值有 %s 個位元組，但此欄最多只能容納 %s 個位元組。', "
    "col, octet_length(data), length); END IF; RETURN data; END $$",
    // The server holds who may change what in a catalog that several users
    // share (the catalog's owner, and superusers, stand above these rules):
    // every row is read by all who may read the tables; a stored form is
    // stored, replaced and deleted only by a user who may act for its owner
    // (that user, a member of the role of that name, or one the role let
    // create objects in its own schema of that name; a schema of that name
    // that someone else made counts for nothing; the rule section 66 gives
    // the programs); a package and its sections
    // are changed only by the user who bound it or one who may act for its
    // collection, and the product's and the component's own packages by no
    // one else, since every user runs their sections.
    // Both run with the server's own functions and operators alone: names a
    // user's search path would find first cannot answer for them.
    "CREATE OR REPLACE FUNCTION kolt.may_act_for(name text) RETURNS boolean LANGUAGE sql STABLE "
    "SET search_path = pg_catalog, pg_temp AS "
    "$$ SELECT pg_catalog.upper(session_user) = pg_catalog.upper($1) "
    "OR EXISTS (SELECT 1 FROM pg_catalog.pg_roles r WHERE r.rolname = kolt.sysname($1) "
    "AND pg_catalog.pg_has_role(session_user, r.oid, 'MEMBER')) "
    "OR EXISTS (SELECT 1 FROM pg_catalog.pg_namespace n JOIN pg_catalog.pg_roles r ON r.oid = n.nspowner "
    "WHERE n.nspname = kolt.sysname($1) AND r.rolname = n.nspname "
    "AND pg_catalog.has_schema_privilege(n.oid, 'CREATE')) $$",
    "CREATE OR REPLACE FUNCTION kolt.may_bind(col text, pkg text, tok text) RETURNS boolean LANGUAGE sql STABLE "
    "SET search_path = pg_catalog, pg_temp AS "
    "$$ SELECT $1 NOT IN ('" KOLT_PRODUCT_COLLECTION "', '" KOLT_COMPONENT_COLLECTION "') AND EXISTS (SELECT 1 "
    "FROM kolt.packages p WHERE p.collection = $1 AND p.package = $2 AND p.token = $3 "
    "AND (p.bound_by = pg_catalog.upper(session_user) OR kolt.may_act_for($1))) $$",
    KOLT_PG_READ_POLICY("forms"),
    KOLT_PG_POLICY("forms", "kolt_owner", "FOR ALL USING (kolt.may_act_for(owner)) WITH CHECK (kolt.may_act_for(owner))"),
    KOLT_PG_READ_POLICY("formxml"),
    KOLT_PG_POLICY("formxml", "kolt_owner",
                   "FOR ALL USING (kolt.may_act_for(owner)) WITH CHECK (kolt.may_act_for(owner))"),
    KOLT_PG_READ_POLICY("packages"),
    KOLT_PG_POLICY("packages", "kolt_binder",
                   "FOR INSERT WITH CHECK (collection NOT IN ('" KOLT_PRODUCT_COLLECTION "', '"
                   KOLT_COMPONENT_COLLECTION "') AND bound_by = upper(session_user))"),
    KOLT_PG_POLICY("packages", "kolt_rebinder",
                   "FOR DELETE USING (kolt.may_bind(collection, package, token))"),
    KOLT_PG_READ_POLICY("sections"),
    KOLT_PG_POLICY("sections", "kolt_binder",
                   "FOR ALL USING (kolt.may_bind(collection, package, token)) "
                   "WITH CHECK (kolt.may_bind(collection, package, token))"),
    KOLT_PG_READ_POLICY("catalog"),
    "ALTER TABLE kolt.forms ENABLE ROW LEVEL SECURITY",
    "ALTER TABLE kolt.formxml ENABLE ROW LEVEL SECURITY",
    "ALTER TABLE kolt.packages ENABLE ROW LEVEL SECURITY",
    "ALTER TABLE kolt.sections ENABLE ROW LEVEL SECURITY",
    "ALTER TABLE kolt.catalog ENABLE ROW LEVEL SECURITY",
};
#undef KOLT_PG_POLICY
#undef KOLT_PG_READ_POLICY
static_assert(std::string_view(KOLT_PRODUCT_COLLECTION) == kProductCollection &&
              std::string_view(KOLT_COMPONENT_COLLECTION) == kComponentCollection);
#undef KOLT_PRODUCT_COLLECTION
#undef KOLT_COMPONENT_COLLECTION
#undef KOLT_PG_DOMAIN

// Object lists of servers that record a database and a table space per
// table (type 2): owner, name, type ('T' table, 'V' view), remarks,
// database, table space, filtered by the roles each section takes, in
// order: o owner, n name, t type, d database, s table space (LIKE
// patterns; owners and codes may come padded with blanks).
struct ObjectListSection {
  int section;
  const char* roles;
};

const ObjectListSection kObjectLists[] = {
    {71, "on"},   {72, "ods"},  {73, "o"},    {74, "ods"},  {75, "otds"}, {76, "ot"},    {77, "otds"},
    {78, "ds"},   {79, "d"},    {80, ""},     {81, "ds"},   {82, "tds"},  {83, "td"},    {84, "t"},
    {85, "tds"},  {86, "onds"}, {87, "on"},   {88, "onds"}, {89, "ontds"}, {90, "ont"}, {91, "ontds"},
};

const char* const kSqliteObjects =
    "SELECT OWNER, NAME, TYPE, REMARKS, DBNAME, TSNAME FROM (SELECT t.schema AS OWNER, t.name AS NAME, "
    "CASE t.type WHEN 'view' THEN 'V' ELSE 'T' END AS TYPE, NULL AS REMARKS, '' AS DBNAME, '' AS TSNAME "
    "FROM pragma_table_list t WHERE t.type IN ('table', 'view') AND t.schema NOT IN ('main', 'temp', 'KOLT') "
    "AND t.name NOT LIKE 'sqlite%') WHERE 1 = 1";

const char* const kPostgresObjects =
    "SELECT owner, name, type, remarks, dbname, tsname FROM (SELECT kolt.sysname(n.nspname) AS owner, "
    "kolt.sysname(c.relname) AS name, CASE WHEN c.relkind IN ('v', 'm') THEN 'V' ELSE 'T' END AS type, "
    "obj_description(c.oid, 'pg_class') AS remarks, upper(current_database()) AS dbname, "
    "upper(coalesce(ts.spcname, 'pg_default')) AS tsname FROM pg_class c "
    "JOIN pg_namespace n ON n.oid = c.relnamespace LEFT JOIN pg_tablespace ts ON ts.oid = c.reltablespace "
    "WHERE c.relkind IN ('r', 'v', 'p', 'm', 'f') AND n.nspname NOT IN ('pg_catalog', 'information_schema', 'kolt') "
    "AND n.nspname NOT LIKE 'pg\\_%') AS objects WHERE 1 = 1";

std::string objectListText(const char* roles, bool postgres) {
  std::string text = postgres ? kPostgresObjects : kSqliteObjects;
  int k = 0;
  for (const char* r = roles; *r; ++r) {
    std::string marker = (postgres ? "$" : "?") + std::to_string(++k) + (postgres ? "::text" : "");
    const char* column = *r == 'o' ? "OWNER" : *r == 'n' ? "NAME" : *r == 't' ? "TYPE" : *r == 'd' ? "DBNAME" : "TSNAME";
    text += std::string(" AND ") + column + (*r == 'n' ? " LIKE " + marker : " LIKE rtrim(" + marker + ")");
  }
  return text + " ORDER BY 1, 2";
}

struct SectionTable {
  std::vector<std::string> texts;  // storage of the generated statements
  std::vector<BuiltinSection> sections;
};

const SectionTable& sectionTable() {
  static const SectionTable table = [] {
    SectionTable t;
    constexpr std::size_t n = sizeof kObjectLists / sizeof kObjectLists[0];
    t.texts.reserve(3 * n);
    for (const BuiltinSection& b : kSections) t.sections.push_back(b);
    for (const ObjectListSection& l : kObjectLists) {
      std::string types;
      for (const char* r = l.roles; *r; ++r) types += std::string(types.empty() ? "" : ",") + (*r == 'o' || *r == 'n' ? "448" : "452");
      t.texts.push_back(objectListText(l.roles, false));
      const char* sqlite = t.texts.back().c_str();
      t.texts.push_back(objectListText(l.roles, true));
      const char* postgres = t.texts.back().c_str();
      t.texts.push_back(types);
      t.sections.push_back({kProductCollection, kProductPackage, kProductToken, l.section,
                            static_cast<int>(std::char_traits<char>::length(l.roles)), t.texts.back().c_str(), sqlite,
                            postgres, nullptr});
    }
    return t;
  }();
  return table;
}

}  // namespace

const BuiltinSection* builtinSections(std::size_t& count) {
  const SectionTable& t = sectionTable();
  count = t.sections.size();
  return t.sections.data();
}

const char* const* catalogDdl(bool postgres, std::size_t& count) {
  if (postgres) {
    count = sizeof kPostgresDdl / sizeof kPostgresDdl[0];
    return kPostgresDdl;
  }
  count = sizeof kSqliteDdl / sizeof kSqliteDdl[0];
  return kSqliteDdl;
}

}  // namespace kolt
