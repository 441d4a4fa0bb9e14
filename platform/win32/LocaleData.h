// The locale service's built-in tables: the regional settings of the
// locales the programs are used in (Traditional Chinese Taiwan, German,
// US English) and a neutral fallback, with the choice of the user's locale.
#pragma once

#include "win32/Win32.h"

struct LocaleData {
  LCID lcid;
  const char* posixName;  // "zh_TW"
  const char* iLanguage;
  const char* sLanguage;
  const char* sEngLanguage;
  const char* sAbbrevLangName;
  const char* iCountry;
  const char* sCountry;
  const char* sList;
  const char* iMeasure;
  const char* sDecimal;
  const char* sThousand;
  const char* sGrouping;
  const char* iDigits;
  const char* iLZero;
  const char* iNegNumber;
  const char* sCurrency;
  const char* sIntlSymbol;
  const char* sMonDecimalSep;
  const char* sMonThousandSep;
  const char* sMonGrouping;
  const char* iCurrDigits;
  const char* iCurrency;
  const char* iNegCurr;
  const char* sDate;
  const char* sTime;
  const char* sShortDate;
  const char* sLongDate;
  const char* sTimeFormat;
  const char* iDate;
  const char* iLDate;
  const char* iTime;
  const char* iTimeMarkPosn;
  const char* iCentury;
  const char* iTLZero;
  const char* iDayLZero;
  const char* iMonLZero;
  const char* s1159;
  const char* s2359;
  const char* era;
  const char* sPositiveSign;
  const char* sNegativeSign;
  const char* dayNames[7];  // Monday first, as LOCALE_SDAYNAME1.. count
  const char* abbrevDayNames[7];
  const char* monthNames[12];
  const char* abbrevMonthNames[12];
};

inline const LocaleData kLocaleTable[] = {
    {0x007F, "C", "007f", "Invariant Language", "Invariant Language", "IVL", "1", "Invariant Country", ",", "0", ".",
     ",", "3;0", "2", "1", "1", "\xC2\xA4", "XDR", ".", ",", "3;0", "2", "0", "0", "/", ":", "MM/dd/yyyy",
     "dddd, dd MMMM yyyy", "HH:mm:ss", "0", "0", "1", "0", "1", "1", "1", "1", "AM", "PM", "A.D.", "", "-",
     {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
     {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"},
     {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November",
      "December"},
     {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}},
    {0x0409, "en_US", "0409", "English (United States)", "English", "ENU", "1", "United States", ",", "1", ".", ",",
     "3;0", "2", "1", "1", "$", "USD", ".", ",", "3;0", "2", "0", "0", "/", ":", "M/d/yyyy", "dddd, MMMM d, yyyy",
     "h:mm:ss tt", "0", "0", "0", "0", "1", "0", "0", "0", "AM", "PM", "A.D.", "", "-",
     {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
     {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"},
     {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November",
      "December"},
     {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}},
    {0x0404, "zh_TW", "0404", "中文(繁體，台灣)", "Chinese", "CHT", "886", "台灣", ",", "0", ".", ",", "3;0", "2", "1",
     "1", "NT$", "TWD", ".", ",", "3;0", "2", "0", "1", "/", ":", "yyyy/M/d", "yyyy'年'M'月'd'日'", "tt hh:mm:ss",
     "2", "2", "0", "1", "1", "1", "0", "0", "上午", "下午", "西元", "", "-",
     {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"},
     {"週一", "週二", "週三", "週四", "週五", "週六", "週日"},
     {"一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月"},
     {"一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月"}},
    {0x0407, "de_DE", "0407", "Deutsch (Deutschland)", "German", "DEU", "49", "Deutschland", ";", "0", ",", ".", "3;0",
     "2", "1", "1", "€", "EUR", ",", ".", "3;0", "2", "3", "8", ".", ":", "dd.MM.yyyy", "dddd, d. MMMM yyyy",
     "HH:mm:ss", "1", "1", "1", "0", "1", "1", "1", "1", "", "", "n. Chr.", "", "-",
     {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"},
     {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"},
     {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November",
      "Dezember"},
     {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"}},
};

// The table of an LCID: LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT and 0
// name the user's locale; another locale of the same language takes that
// language's table; anything else the neutral table.
const LocaleData& LocaleDataFor(LCID lcid);

// The user's locale: the one fixed by SetLocaleForTesting, else the
// environment variable ORLUND_LOCALE ("zh_TW", "de_DE", "en_US"), else the
// process locale's environment (LC_ALL, LC_TIME, LANG). The environment
// is read on the first call and kept for the rest of the process.
LCID UserLocaleLcid();

// Forgets the locale read from the environment, so the next call reads it
// again (for tests that change the variables while the process runs).
void ResetUserLocale();

// Fixes the user's locale for tests; 0 returns to the environment.
void SetLocaleForTesting(LCID lcid);

// Two sides convert numbers and dates. The user's side (what a field, a
// cell or a message shows, and what the user types) goes through this
// layer: GetLocaleInfo, the Get*Format calls and the readers built on
// them. The SQL side (literals in statement text, bound values, values
// fetched, stored files) is locale-free: std::to_chars/from_chars, or the
// C library's conversions, whose numbers this keeps in the C style.
// SetProcessLocale takes the C library's locale from the environment for
// text and collation (LC_CTYPE, LC_COLLATE...) and keeps LC_NUMERIC at
// "C", so that strtod, atof and printf("%f") read and write a '.' in any
// regional style; the programs call it at start and again once the
// window layer's application exists (which sets every category again).
void SetProcessLocale();
