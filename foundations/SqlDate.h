// CSqlDate: a date value's parts, parsed from and formatted to the text of
// the server's date styles (ISO, USA, EUR, JIS) or the user's regional
// short date. Parsing stores what the digits say (month 13 is kept as
// such); checking against the calendar is the callers' business, except in
// the local style, where the locale service parses.
#pragma once

#include <string>

#include "afx/String.h"
#include "win32/LocaleFormat.h"

// Date and time text styles shared by CSqlDate, CSqlTime and CSqlTimestamp.
enum SqlTextStyle {
  sqlStyleIso = 0,    // 2001-12-31, 23.59.59
  sqlStyleUsa = 1,    // 12/31/2001, 11:59 PM
  sqlStyleEur = 2,    // 31.12.2001, 23.59.59
  sqlStyleJis = 3,    // 2001-12-31, 23:59:59
  sqlStyleLocal = 4,  // the user's regional formats
  sqlStyleSql = 5,    // formatting only: as ISO
};

struct CSqlDate {
  WORD year;
  BYTE month;
  BYTE day;

  // TRUE and the fields set when text is a date in style (0..4); FALSE and
  // the fields untouched otherwise.
  BOOL Parse(LPCSTR text, int style);
  // The date in style (0..5); any other style leaves out unchanged.
  void Format(CString& out, int style) const;

  // The local style's settings read once, for many dates: Format of each
  // with sqlStyleLocal.
  class CLocalFormat {
  public:
    CLocalFormat();
    void Format(const CSqlDate& date, CString& out) const;

  private:
    std::string m_strPattern;  // the profile's short date; empty: ISO
    CLocaleDatePicture m_picture;
  };

  // The two programs read dates slightly differently: the designer takes
  // any separator in the fixed styles and the locale's year in the local
  // style. Each program sets its side once at start-up (default: user).
  enum Program { userProgram, designerProgram };
  static void SetProgram(Program program);

  // Forgets the regional settings read from the profile (short date
  // pattern, separator), so the next local-style call reads them again.
  static void ResetRegionalSettings();

  // Helpers of the local style, exposed for their tests:
  // the index of the separator-delimited field of pattern that holds a
  // four-letter year, or -1;
  static int YearFieldIndex(const char* pattern, const char* separator);
  // The year a user means by one typed with nDigits digits: one or two
  // digits fall in the window 1950 to 2049 (24 is 2024, 50 is 1950); three
  // or more are the year as typed (0098 is the year 98). Every reader of
  // typed dates (fields, grid cells, rules, filters) completes by it.
  static int CompleteTypedYear(int nTyped, int nDigits);
  // the date written by a short date pattern (M, MM, d, dd, yy, yyyy).
  static CString FormatWithPattern(const char* pattern, WORD year, BYTE month, BYTE day);
};
