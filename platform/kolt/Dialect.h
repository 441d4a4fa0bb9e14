// The dialect module: one translator from the SQL the system writes to each
// engine's SQL. What differs between engines is data (DialectTraits, one
// record per engine); the translator itself is shared. It rewrites special
// registers, FOR UPDATE OF lists, WHERE CURRENT OF, FETCH FIRST, isolation
// clauses, G'', N'' and X'' literals, the system's timestamp and time
// literals, ENCRYPT and DECRYPT_CHAR, SYSIBM.SYSDUMMY1, DDL type names and
// host-variable markers, and recognises the statements the component
// carries out itself (SET CURRENT SQLID, SET ENCRYPTION PASSWORD, LOCK
// TABLE).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kolt/Engine.h"
#include "kolt/Status.h"

namespace kolt {

struct DdlTypeRule {
  const char* systemType;  // "CLOB", "LONG VARCHAR", "CHAR FOR BIT DATA" (the length sits before FOR)
  const char* engineType;  // replacement; "%s" takes the system type's parenthesised arguments
};

// An engine function call written around arguments the translator emits
// itself: name, then open, the first argument, separator, the second
// argument, close. "%S" stands for the schema of the engine's encryption
// functions and "%P" for the marker of the session's encryption password.
struct EngineCall {
  const char* name;
  const char* open;
  const char* separator;
  const char* closeOne;  // after the only argument (the session's password applies)
  const char* closeTwo;  // after the second argument (the password given)
};

struct DialectTraits {
  const char* engine;
  bool dollarMarkers;           // "$1" (else "?1")
  const char* currentDate;
  const char* currentTime;
  const char* currentTimestamp;
  const char* sessionUser;      // expression for USER, or nullptr: the user ID as a literal
  const char* currentSqlid;     // expression for CURRENT SQLID, or nullptr: the default owner as a literal
  // The hidden column that identifies a row, "%t" standing for the table's
  // name in the query; a slot that a new row reuses must never match it.
  const char* rowIdentity;
  const char* rowMatch;         // predicate finding the row by its identity, "%m" standing for the marker
  bool keepForUpdate;           // write FOR UPDATE on updatable cursors (row locks)
  const char* returnIdentity;   // the row's new identity a positioned UPDATE returns, or nullptr: it never moves
  bool qualifyDefaultOwner;     // unqualified table names get the default owner written in
  bool localReferences;         // a foreign key names its parent without owner (same owner only)
  const char* hexPrefix;        // X'0A1B' becomes hexPrefix + digits + hexSuffix
  const char* hexSuffix;
  const DdlTypeRule* ddlTypes;
  std::size_t ddlTypeCount;
  // The per-owner constraint catalog views OWNER.SYSCST, OWNER.SYSCSTCOL and
  // OWNER.SYSREFCST, answered from the engine's catalog; "%O" stands for the
  // owner as a string literal.
  const char* syscst;
  const char* syscstcol;
  const char* sysrefcst;
  bool lowerCaseNames;          // the engine folds unquoted names to lower case (see postgresName)
  // ENCRYPT(value[, password]) and DECRYPT_CHAR(value[, password]).
  EngineCall encrypt;
  EngineCall decrypt;
  // Wrapped around an encrypted value stored into a column: "(" + value +
  // ", <column length>, '<column name>')" fails the statement when the
  // value does not fit, instead of storing more than the column holds.
  const char* fitBitData;
  // The engine may read a backslash in a literal as an escape, as a setting
  // of its server, database, role or session decides (PostgreSQL's
  // standard_conforming_strings): literals are written so that they read
  // the same under either (see quoteLiteral).
  bool backslashEscapes;
  // The engine reads a number literal as a REAL, of fifteen significant
  // digits once stored as text: a literal with more goes as its text, which
  // a DECIMAL keeps whole and arithmetic reads as the number.
  bool longNumbersAsText;
};

const DialectTraits& sqliteTraits();
const DialectTraits& postgresTraits();

// What ENCRYPT and DECRYPT_CHAR ask of the connection while a statement is
// translated.
class DialectSession {
 public:
  virtual bool hasEncryptionPassword() const = 0;
  // The schema of the engine's encryption functions (empty where the
  // dialect does not name one); an error when the engine cannot encrypt.
  virtual Status encryptionFunctions(std::string& schema) = 0;
  // The columns of a table as describe reports them, owner empty for the
  // default owner; out is null when the table cannot be described.
  virtual Status tableColumns(const std::string& owner, const std::string& table,
                              const std::vector<ColumnInfo>*& out) = 0;

 protected:
  ~DialectSession() = default;
};

// What the translation needs to know of the connection.
struct DialectContext {
  bool swappedQuotes = false;  // the server's quote style: identifiers in apostrophes
  bool decimalComma = false;   // the server writes decimal numbers with a comma
  std::string user;            // for USER on engines without a session user
  std::string defaultOwner;    // CURRENT SQLID; empty: none set
  // Text of each "&Name" parameter by its 0-based position; a parameter
  // without text becomes a host-variable marker.
  std::vector<std::optional<std::string>> parameters;
  // Add the hidden row identity to a SELECT ... FOR UPDATE (off for a
  // source that has none, such as a view).
  bool rowIdentity = true;
  // The connection, for ENCRYPT and DECRYPT_CHAR. Without one (a package
  // section checked when it is bound) they translate with no check of the
  // password or of the columns they meet.
  DialectSession* session = nullptr;
};

enum class SpecialStatement { None, SetSqlid, SetEncryptionPassword, LockTable };

struct Translation {
  EngineStatement statement;
  SpecialStatement special = SpecialStatement::None;
  std::string specialValue;  // the SQLID, the password, or the locked table's name
  bool specialFromHostVariable = false;  // SET CURRENT SQLID = ?: the value is host variable 1
  bool lockExclusive = false;
  bool forUpdate = false;  // FOR UPDATE [OF ...] was written
  bool readOnly = false;   // FOR READ ONLY / FOR FETCH ONLY was written
  std::string positionedCursor;        // WHERE CURRENT OF this cursor
  std::vector<std::string> owners;     // owners named in table positions (unquoted)
  std::vector<std::string> createdOwners;  // owners under which a CREATE makes an object
};

Status translateSql(std::string_view sql, const DialectTraits& traits, const DialectContext& ctx, Translation& out);

// The one mapping between the system's names and PostgreSQL's, which folds
// unquoted names to lower case where the system folds them to upper case: a
// name of upper-case letters, digits, "_" and "$" (not starting with a digit
// or "$") is the engine's name in lower case, a name of that shape in lower
// case is the engine's name in upper case, and every other name is the same
// on both sides. The mapping is its own inverse, so it also turns what the
// engine's catalog answers into the system's names.
std::string postgresName(std::string_view name);

// Owner or identifier written in a statement as the engine stores it:
// unquoted names fold to upper case, delimited ones keep their case.
std::string identifierValue(std::string_view written, bool swappedQuotes);

}  // namespace kolt
