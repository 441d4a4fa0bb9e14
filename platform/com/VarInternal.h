// Shared inside the COM layer only: the locale's number and date settings
// as the conversions need them, exact decimal numbers of up to 29 digits,
// and the split of an OLE date into calendar parts.
#pragma once

#include <string>

#include "com/OleAuto.h"

namespace com_detail {

// The locale's separators, with "." and "," when the locale service has none.
struct NumberSeparators {
  std::string decimal;
  std::string thousand;
};
NumberSeparators GetNumberSeparators(LCID lcid);
std::string GetLocaleString(LCID lcid, LCTYPE type, const char* fallback);

// Turns a number typed in the locale's form into plain ASCII
// "[-]digits[.digits][e[-]digits]"; FALSE when the text is no number.
bool NormalizeNumberText(const char* text, LCID lcid, std::string& ascii);
// Plain ASCII number text back into the locale's form.
std::string LocalizeNumberText(std::string ascii, LCID lcid);

// An exact decimal: mantissa below 2^96, scale 0..28.
struct Dec {
  unsigned __int128 mantissa = 0;
  int scale = 0;
  bool negative = false;
};
HRESULT DecFromAscii(const std::string& ascii, Dec& out);
std::string DecToAscii(const Dec& d);
Dec DecFromDecimal(const DECIMAL& d);
DECIMAL DecToDecimal(const Dec& d);
Dec DecFromInt(__int128 v);
// Rounds half to even at the given scale; FALSE when the result needs more
// than 96 bits.
bool DecRescale(Dec& d, int scale);
// The value rounded half to even to an integer.
__int128 DecToInt(const Dec& d);
long double DecToReal(const Dec& d);
HRESULT DecFromReal(double v, int significantDigits, Dec& out);
int DecCompare(const Dec& a, const Dec& b);

// Shortest text of a double with the given significant digits, as the
// conversions show it ("1.5", "1E+20"), in ASCII.
std::string RealToAscii(double v, int significantDigits);

// Calendar parts of an OLE date; FALSE when out of range.
struct DateParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
  int dayOfWeek = 0;  // 0 = Sunday
  int dayOfYear = 1;
};
bool DateToParts(DATE d, DateParts& parts);
bool PartsToDate(int year, int month, int day, int hour, int minute, int second, DATE& out);
int DaysInMonth(int year, int month);
// Negative dates count days backwards but their time forwards; the linear
// form orders them correctly for comparisons and arithmetic.
double DateToLinear(DATE d);
DATE LinearToDate(double linear);

}  // namespace com_detail
