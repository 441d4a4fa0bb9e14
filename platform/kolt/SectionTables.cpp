// Table shapes of bound sections.
#include "kolt/SectionTables.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

#include "kolt/Connection.h"
#include "kolt/Dialect.h"
#include "kolt/PackageCatalog.h"
#include "kolt/SqlTokenizer.h"
#include "kolt/Statement.h"

namespace kolt {

namespace {

// Finds which tables and marker columns a SQL text names, and detects tables whose shape changed
// after the bind. Both text scanners match token patterns over the significant tokens instead of
// parsing the statement in full. recordSectionShapes gets the table names from sectionTables and
// stores a digest from tableShape for each; checkSectionShapes later splits that string and
// computes the digests again, so the two must agree on the entry format. sectionMarkerColumns
// stands apart and needs no connection.
bool isNamePart(const SqlToken& t) { return t.kind == TokenKind::Word || t.kind == TokenKind::QuotedIdent; }

// Words that end a table reference of a FROM list.
bool endsFromItem(const SqlToken& t) {
  for (const char* w : {"WHERE", "ORDER", "GROUP", "HAVING", "FOR", "UNION", "EXCEPT", "INTERSECT", "FETCH", "JOIN",
                        "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "ON", "WITH", "OPTIMIZE", "SET", "VALUES"})
    if (t.isWord(w)) return true;
  // An opening parenthesis starts a subquery, whose own FROM the caller's scan reaches later; a
  // closing one ends the subquery, so commas behind it are not taken for more tables.
  return t.isPunct(')') || t.isPunct('(');
}

}  // namespace

// Gives one entry per marker in statement order, empty where no column is recognized, so positions
// match the host variables. Text that cannot be tokenized gives an empty list. INSERT INTO T (A,
// B) VALUES (?, UPPER(?)) gives "A" and "": the second marker sits at depth 2.
std::vector<std::string> sectionMarkerColumns(const std::string& sql, bool swappedQuotes) {
  std::vector<SqlToken> all;
  std::vector<std::string> out;
  if (!tokenizeSql(sql, swappedQuotes, all).ok()) return out;
  std::vector<SqlToken> t;
  for (const auto& k : all)
    if (k.significant()) t.push_back(k);
  auto name = [&](const SqlToken& k) { return identifierValue(k.text, swappedQuotes); };
  // An INSERT's VALUES take the listed columns by place.
  std::vector<std::string> listed;
  // Past the last token unless an INSERT sets it, so that the depth and place counting stays off
  // for other statements.
  std::size_t values = t.size();
  if (!t.empty() && t[0].isWord("INSERT")) {
    std::size_t k = 0;
    while (k < t.size() && !t[k].isPunct('(')) ++k;
    for (++k; k < t.size() && !t[k].isPunct(')'); ++k)
      if (isNamePart(t[k]) && k + 1 < t.size() && (t[k + 1].isPunct(',') || t[k + 1].isPunct(')')))
        listed.push_back(name(t[k]));
    while (k < t.size() && !t[k].isWord("VALUES")) ++k;
    values = k + 1;
  }
  int depth = 0;
  std::size_t place = 0;
  for (std::size_t k = 0; k < t.size(); ++k) {
    if (k >= values && t[k].isPunct('(')) ++depth;
    if (k >= values && t[k].isPunct(')')) --depth;
    // Commas inside a function call are at depth 2 or more and do not move to the next column.
    if (k >= values && depth == 1 && t[k].isPunct(',')) ++place;
    if (t[k].kind != TokenKind::Marker) continue;
    std::string column;
    if (k > values && depth == 1) {
      // A value of the row, alone between its commas.
      if (place < listed.size() && (t[k - 1].isPunct('(') || t[k - 1].isPunct(',')) && k + 1 < t.size() &&
          (t[k + 1].isPunct(',') || t[k + 1].isPunct(')')))
        column = listed[place];
    } else if (k >= 2 && t[k - 1].kind == TokenKind::Punct && t[k - 1].text.find_first_of("=<>") != std::string::npos &&
               isNamePart(t[k - 2])) {
      // Only the part next to the operator counts: X.COL >= ? gives COL without its qualifier.
      column = name(t[k - 2]);
    }
    out.push_back(std::move(column));
  }
  return out;
}

// Lists each table once, compared as spelled, in order of first appearance. FROM A X, B.C Y JOIN D
// gives A, B.C and D.
std::vector<std::string> sectionTables(const std::string& sql, bool swappedQuotes) {
  std::vector<SqlToken> all;
  std::vector<std::string> out;
  if (!tokenizeSql(sql, swappedQuotes, all).ok()) return out;
  std::vector<SqlToken> t;
  for (const auto& token : all)
    if (token.significant()) t.push_back(token);
  // The qualified name starting at i, or empty; i moves past it.
  auto nameAt = [&](std::size_t& i) {
    std::string name;
    while (i < t.size() && isNamePart(t[i])) {
      name += std::string(t[i].text);
      ++i;
      if (i + 1 < t.size() && t[i].isPunct('.') && isNamePart(t[i + 1])) {
        name += '.';
        ++i;
      } else {
        break;
      }
    }
    return name;
  };
  auto add = [&](const std::string& name) {
    if (name.empty()) return;
    for (const auto& known : out)
      if (known == name) return;
    out.push_back(name);
  };
  for (std::size_t i = 0; i < t.size(); ++i) {
    // Only a leading UPDATE names a table; the one in FOR UPDATE OF is followed by columns.
    const bool leadingUpdate = i == 0 && t[i].isWord("UPDATE");
    if (leadingUpdate || (t[i].isWord("INTO") && i > 0 && t[i - 1].isWord("INSERT")) || t[i].isWord("JOIN")) {
      std::size_t j = i + 1;
      add(nameAt(j));
      continue;
    }
    if (!t[i].isWord("FROM")) continue;
    // A separate index reads the list, so the outer scan still visits these tokens and finds
    // nested FROMs and JOINs.
    std::size_t j = i + 1;
    for (;;) {
      add(nameAt(j));
      // An alias, then a comma for the next table or the end of the list.
      while (j < t.size() && !t[j].isPunct(',') && !endsFromItem(t[j])) ++j;
      if (j < t.size() && t[j].isPunct(',')) {
        ++j;
        continue;
      }
      break;
    }
  }
  return out;
}

// Prepares a SELECT * to get the column descriptions and hashes them in order. On failure the
// digest is left untouched. Changing the shape string or the hash makes digests already stored
// stop matching, and their sections then fail with -818.
Status tableShape(Connection& connection, const std::string& table, std::string& digest) {
  Statement describe(connection);
  describe.setSqlText("SELECT * FROM " + table);
  Status st = describe.prepare();
  if (!st.ok()) return st;
  std::string shape;
  for (const auto& c : describe.columns())
    shape += c.name + '\x1f' + std::to_string(c.sqlType) + ',' + std::to_string(c.length) + ',' +
             std::to_string(c.precision) + ',' + std::to_string(c.scale) + '\x1e';
  // FNV-1a: the digest only has to tell one shape from another.
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char ch : shape) {
    h ^= ch;
    h *= 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  digest = text;
  return {};
}

void recordSectionShapes(Connection& connection, PackageSection& section) {
  section.tableShapes.clear();
  for (const auto& table : sectionTables(section.text, connection.server().quoteStyle != 0)) {
    std::string digest;
    // A table that cannot be described gets no entry, so checkSectionShapes does not test it; the
    // bind itself is not stopped.
    if (!tableShape(connection, table, digest).ok()) continue;
    section.tableShapes += table + '=' + digest + ';';
  }
}

Status checkSectionShapes(Connection& connection, const PackageSection& section, const std::string& package) {
  const std::string& shapes = section.tableShapes;
  // Entries are "table=digest;", the digest 16 hexadecimal digits. A
  // delimited table name may hold ";" and "=" itself: an entry ends at the
  // first "=" that 16 digits and ";" follow.
  auto isDigest = [&](std::size_t eq) {
    // Too few characters are left for 16 digits; this test also keeps the loop below within the
    // string.
    if (shapes[eq] != '=' || eq + 17 > shapes.size()) return false;
    for (std::size_t k = eq + 1; k < eq + 17; ++k)
      if (!std::isxdigit(static_cast<unsigned char>(shapes[k]))) return false;
    return eq + 17 == shapes.size() || shapes[eq + 17] == ';';
  };
  for (std::size_t at = 0; at < shapes.size();) {
    std::size_t eq = at;
    while (eq < shapes.size() && !isDigest(eq)) ++eq;
    if (eq >= shapes.size()) break;
    // In "T=0123456789abcdef;" eq is 1 and end is 18, the semicolon; the next entry would start at
    // 19.
    const std::size_t end = eq + 17;
    if (eq > at) {
      const std::string table = shapes.substr(at, eq - at);
      std::string now;
      // A table that can no longer be described, such as a dropped one, counts as changed.
      if (!tableShape(connection, table, now).ok() || now != shapes.substr(eq + 1, end - eq - 1))
        return Status::sqlError(-818, "51003",
                                "資料包 " + package + " 的區段 " + std::to_string(section.section) + " 所用的表格 " +
                                    table + " 在連結之後已變更。");
    }
    at = end + 1;
  }
  return {};
}

}  // namespace kolt
