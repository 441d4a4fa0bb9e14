// The tables a designer-bound section reaches, and the shape each had when
// the package was bound. A section is text written against the columns its
// table had then (an INSERT lists every column); run against a table that
// has changed since, it would write the wrong columns or fail half-way, so
// the bind records each table's shape and a run compares it first.
#pragma once

#include <string>
#include <vector>

#include "kolt/Status.h"

namespace kolt {

class Connection;
struct PackageSection;

// The tables the statement names, as written (qualified names joined by
// "."), in order and without repeats: after INSERT INTO, after a leading
// UPDATE, after DELETE FROM, after FROM and the commas of its list, and
// after JOIN. Text that does not tokenize names none.
std::vector<std::string> sectionTables(const std::string& sql, bool swappedQuotes);

// For each "?" marker of the statement, in order, the column it is given
// for: the INSERT's column at its place in VALUES, or the column a marker
// is assigned to or compared with ("COL = ?"); empty where the marker
// stands for no column (a NULL flag, an expression).
std::vector<std::string> sectionMarkerColumns(const std::string& sql, bool swappedQuotes);

// A digest of the table's columns (names, types, lengths, precisions,
// scales, in order), 16 hexadecimal digits; the describe's error when the
// table cannot be read.
Status tableShape(Connection& connection, const std::string& table, std::string& digest);

// Records the shape of every table the section names ("name=digest;...");
// a table that cannot be read at bind time is not recorded.
void recordSectionShapes(Connection& connection, PackageSection& section);

// -818/51003 naming the table when one the section recorded differs now
// (or is gone); OK when all are as they were.
Status checkSectionShapes(Connection& connection, const PackageSection& section, const std::string& package);

}  // namespace kolt
