// Declared-type mapping of the SQLite driver.
#include "kolt/drivers/SqliteTypes.h"

#include <cstdlib>
#include <string>

#include "kolt/SqlTokenizer.h"

namespace kolt::drivers {

namespace {

// Turns the type text of a column declaration into the fields of a ColumnInfo. The text is
// uppercased and matched by prefix, first match wins, so the order of the tests is part of the
// mapping. Numbers in the parentheses become length, or precision and scale, with a default where
// none is given. The display name is worked out separately from the type code: a storage name is
// rewritten in typeName, while the code is still picked from the declaration as stored. LOB flags
// are set but not cleared, so callers pass a fresh ColumnInfo.
bool starts(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

}  // namespace

void describeDeclaredType(std::string_view declared, ColumnInfo& c) {
  std::string d = asciiUpper(declared);
  c.typeName = std::string(declared);
  // Types the component made carry the storage names that pick their
  // affinity (the dialect's table); their type reads as it was written.
  static const struct {
    const char* stored;
    const char* type;
    const char* suffix;  // after the length
  } kStored[] = {
      {"DECIMAL_TEXT", "DECIMAL", ""},       {"NUMERIC_TEXT", "NUMERIC", ""},
      {"VARGRAPHIC_TEXT", "VARGRAPHIC", ""}, {"GRAPHIC_TEXT", "GRAPHIC", ""},
      {"LONG VARGRAPHIC TEXT", "LONG VARGRAPHIC", ""},
      {"VARBINARY", "VARCHAR", " FOR BIT DATA"}, {"BINARY", "CHAR", " FOR BIT DATA"},
  };
  // The name must end the text or be followed by '(' or a blank, so a longer word with the same
  // beginning is not taken for it. What follows is kept: "VARBINARY(16)" reads as "VARCHAR(16) FOR
  // BIT DATA".
  for (const auto& s : kStored) {
    const std::size_t n = std::char_traits<char>::length(s.stored);
    if (!starts(d, s.stored) || (d.size() > n && d[n] != '(' && d[n] != ' ')) continue;
    c.typeName = std::string(s.type) + std::string(declared.substr(n)) + s.suffix;
    break;
  }
  // -1 stands for a number not given. "DECIMAL(7,2)" gives a = 7 and b = 2, "CHAR(10)" gives a =
  // 10 and leaves b at -1.
  int a = -1, b = -1;
  std::size_t open = d.find('(');
  if (open != std::string::npos) {
    a = std::atoi(d.c_str() + open + 1);
    std::size_t comma = d.find(',', open);
    if (comma != std::string::npos) b = std::atoi(d.c_str() + comma + 1);
  }
  c.ccsid = 1208;
  c.precision = 0;
  c.scale = 0;
  auto text = [&](int code, int defLen) {
    c.sqlType = static_cast<std::int16_t>(code);
    c.length = a > 0 ? a : defLen;
  };
  // "CHARACTER VARYING" has to be tested before "CHAR", which is a prefix of it and would make it
  // a fixed-length column.
  if (d.empty()) text(kVarchar, 32672);
  else if (starts(d, "LONG VARGRAPHIC")) text(kLongVargraphic, 16350);
  else if (starts(d, "LONG VARCHAR")) text(kLongVarchar, 32700);
  else if (starts(d, "VARGRAPHIC")) text(kVargraphic, 1);
  else if (starts(d, "GRAPHIC")) text(kGraphic, 1);
  else if (starts(d, "VARBINARY")) { text(kVarchar, 1); c.ccsid = -1; }
  else if (starts(d, "BINARY")) { text(kChar, 1); c.ccsid = -1; }
  else if (starts(d, "DBCLOB")) { text(kDbclob, 1073741823); c.dbclob = true; }
  else if (starts(d, "CLOB") || starts(d, "TEXT")) { text(kClob, 1073741823); c.clob = true; }
  else if (starts(d, "BLOB")) { text(kBlob, 1073741823); c.ccsid = -1; c.blob = true; }
  else if (starts(d, "VARCHAR") || starts(d, "CHARACTER VARYING") || starts(d, "NVARCHAR")) text(kVarchar, 1);
  else if (starts(d, "CHAR") || starts(d, "NCHAR")) text(kChar, 1);
  else if (starts(d, "ROWID")) { text(kRowid, 40); c.ccsid = -1; }
  else {
    // Non-text types have CCSID 0; the last branch sets 1208 again for its VARCHAR. TIMESTAMP
    // comes before its prefix TIME, and BIGINT and SMALLINT come before the search for INT
    // anywhere in the text, which would make them INTEGER as it does MEDIUMINT.
    c.ccsid = 0;
    if (starts(d, "DATE")) { c.sqlType = kDate; c.length = 10; }
    else if (starts(d, "TIMESTAMP") || starts(d, "DATETIME")) { c.sqlType = kTimestamp; c.length = 26; }
    else if (starts(d, "TIME")) { c.sqlType = kTime; c.length = 8; }
    else if (starts(d, "DECIMAL") || starts(d, "DEC")) {
      // Without a size the type is DECIMAL(5,0). The length field repeats the precision, not a
      // byte count: DECIMAL(7,2) has length 7.
      c.sqlType = kDecimal;
      c.precision = static_cast<std::int16_t>(a > 0 ? a : 5);
      c.scale = static_cast<std::int16_t>(b > 0 ? b : 0);
      c.length = c.precision;
    } else if (starts(d, "NUMERIC")) {
      c.sqlType = kNumeric;
      c.precision = static_cast<std::int16_t>(a > 0 ? a : 5);
      c.scale = static_cast<std::int16_t>(b > 0 ? b : 0);
      c.length = c.precision;
    } else if (starts(d, "BIGINT")) { c.sqlType = kBigint; c.length = 8; c.precision = 19; }
    else if (starts(d, "SMALLINT")) { c.sqlType = kSmallint; c.length = 2; c.precision = 5; }
    else if (d.find("INT") != std::string::npos) { c.sqlType = kInteger; c.length = 4; c.precision = 10; }
    else if (starts(d, "FLOAT") || starts(d, "DOUBLE") || starts(d, "REAL")) { c.sqlType = kFloat; c.length = 8; c.precision = 53; }
    else { c.sqlType = kVarchar; c.length = 32672; c.ccsid = 1208; }
  }
}

}  // namespace kolt::drivers
