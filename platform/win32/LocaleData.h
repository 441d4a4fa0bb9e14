// The locale service's regional settings: separators, grouping, currency,
// date and time styles and names of every locale the system knows, taken
// from Qt's locale data (LocaleQt.cpp), and a neutral set; with the choice
// of the user's locale.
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

// The settings of an LCID: LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT and 0
// name the user's locale; an LCID not known takes its language's
// settings; LOCALE_INVARIANT (0x007F) and anything else the neutral ones.
// The settings live as long as the process.
const LocaleData& LocaleDataFor(LCID lcid);

// The neutral settings (LOCALE_INVARIANT): '.' and ',' and the ISO-like
// styles a text meant for no one region uses.
const LocaleData& NeutralLocaleData();

// The LCID of a POSIX locale name ("fr_FR", "de_CH.UTF-8", "de"): the
// system's own number where it has one, else a number given to the name for
// the rest of the process; LOCALE_INVARIANT for "C", "POSIX" and names no
// region answers to.
LCID LocaleLcidFromName(const char* name);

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
