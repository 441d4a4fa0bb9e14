// Exact DECIMAL and NUMERIC values on SQLite. The engine's own numbers keep
// 15 significant digits, so decimal columns are declared with text affinity
// and keep the value's digits as text. What the engine would otherwise do
// with numbers is done here, in decimal arithmetic: the collation
// KOLT_DECIMAL (which decimal columns are declared with) orders and compares
// by value, so ORDER BY, MIN, MAX, indexes and comparisons with numbers work;
// SUM replaces the engine's own and adds decimal text exactly.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace kolt::drivers {

inline constexpr const char* kDecimalCollation = "KOLT_DECIMAL";

// Registers the collation and SUM on a new connection.
int registerDecimalSupport(sqlite3* db);

// Orders decimal texts by value ("1.5" == "01.50" < "10"); text that is no
// number sorts after every number, by its bytes.
int compareDecimalText(std::string_view a, std::string_view b);

// A stored decimal value as the system writes it: with at least scale
// digits after the point. A value stored with more (by a tool, or before the
// component checked what it writes) keeps them, so that what is fetched
// always finds the row again. Text that is no number comes back unchanged.
std::string decimalTextWithScale(std::string_view stored, int scale);
// Whether a stored value is already written so (most are: the component
// writes them so), and decimalTextWithScale would give it back unchanged.
bool isDecimalTextWithScale(std::string_view stored, int scale);

// Whether a value written to a DECIMAL(precision, scale) column fits, as the
// server decides it: 0 as it is; 1 written as out (with exactly scale digits
// after the point: rounded half away from zero, padded with zeros, or a form
// with blanks, an exponent or leading zeros written plainly); -420 when it is no number; -413 when its integer digits exceed
// precision - scale (precision 0: any number of them).
int fitDecimalText(std::string_view text, int precision, int scale, std::string& out);

}  // namespace kolt::drivers
