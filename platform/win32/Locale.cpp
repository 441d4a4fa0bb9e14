// The locale service: regional settings, date, time, number and currency
// formatting, and comparison of texts the user sees. Settings come from
// Qt's locale data (LocaleQt.cpp); collation uses the C library's locale of
// the same name when it is installed and a built-in multi-level order
// otherwise.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win32/LocaleData.h"
#include "win32/LocaleFormat.h"
#include "win32/ShortCopy.h"
#include "win32/Utf8.h"

namespace {

std::atomic<LCID> g_testLcid{0};

// Copies an answer into the caller's buffer the Win32 way: with cch 0 the
// needed size (terminator included), else the count written or 0 with
// ERROR_INSUFFICIENT_BUFFER.
int Answer(const std::string& s, LPSTR buf, int cch) {
  int need = int(s.size()) + 1;
  if (cch == 0) return need;
  if (cch < 0 || !buf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (need > cch) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buf, s.c_str(), size_t(need));
  return need;
}

int LocaleFail(DWORD code) {
  SetLastError(code);
  return 0;
}

std::optional<std::string> LocaleValue(const LocaleData& d, LCTYPE type) {
  type &= ~LCTYPE(LOCALE_NOUSEROVERRIDE);
  if (type >= LOCALE_SDAYNAME1 && type < LOCALE_SDAYNAME1 + 7) return d.dayNames[type - LOCALE_SDAYNAME1];
  if (type >= LOCALE_SABBREVDAYNAME1 && type < LOCALE_SABBREVDAYNAME1 + 7)
    return d.abbrevDayNames[type - LOCALE_SABBREVDAYNAME1];
  if (type >= LOCALE_SMONTHNAME1 && type < LOCALE_SMONTHNAME1 + 12) return d.monthNames[type - LOCALE_SMONTHNAME1];
  if (type >= LOCALE_SABBREVMONTHNAME1 && type < LOCALE_SABBREVMONTHNAME1 + 12)
    return d.abbrevMonthNames[type - LOCALE_SABBREVMONTHNAME1];
  switch (type) {
    case LOCALE_ILANGUAGE: return d.iLanguage;
    case LOCALE_SLANGUAGE: return d.sLanguage;
    case LOCALE_SENGLANGUAGE: return d.sEngLanguage;
    case LOCALE_SABBREVLANGNAME: return d.sAbbrevLangName;
    case LOCALE_ICOUNTRY: return d.iCountry;
    case LOCALE_SCOUNTRY: return d.sCountry;
    case LOCALE_IDEFAULTANSICODEPAGE: return "65001";
    case LOCALE_SLIST: return d.sList;
    case LOCALE_IMEASURE: return d.iMeasure;
    case LOCALE_SDECIMAL: return d.sDecimal;
    case LOCALE_STHOUSAND: return d.sThousand;
    case LOCALE_SGROUPING: return d.sGrouping;
    case LOCALE_IDIGITS: return d.iDigits;
    case LOCALE_ILZERO: return d.iLZero;
    case LOCALE_INEGNUMBER: return d.iNegNumber;
    case LOCALE_SNATIVEDIGITS: return "0123456789";
    case LOCALE_SCURRENCY: return d.sCurrency;
    case LOCALE_SINTLSYMBOL: return d.sIntlSymbol;
    case LOCALE_SMONDECIMALSEP: return d.sMonDecimalSep;
    case LOCALE_SMONTHOUSANDSEP: return d.sMonThousandSep;
    case LOCALE_SMONGROUPING: return d.sMonGrouping;
    case LOCALE_ICURRDIGITS: return d.iCurrDigits;
    case LOCALE_ICURRENCY: return d.iCurrency;
    case LOCALE_INEGCURR: return d.iNegCurr;
    case LOCALE_SDATE: return d.sDate;
    case LOCALE_STIME: return d.sTime;
    case LOCALE_SSHORTDATE: return d.sShortDate;
    case LOCALE_SLONGDATE: return d.sLongDate;
    case LOCALE_STIMEFORMAT: return d.sTimeFormat;
    case LOCALE_IDATE: return d.iDate;
    case LOCALE_ILDATE: return d.iLDate;
    case LOCALE_ITIME: return d.iTime;
    case LOCALE_ITIMEMARKPOSN: return d.iTimeMarkPosn;
    case LOCALE_ICENTURY: return d.iCentury;
    case LOCALE_ITLZERO: return d.iTLZero;
    case LOCALE_IDAYLZERO: return d.iDayLZero;
    case LOCALE_IMONLZERO: return d.iMonLZero;
    case LOCALE_S1159: return d.s1159;
    case LOCALE_S2359: return d.s2359;
    case LOCALE_SPOSITIVESIGN: return d.sPositiveSign;
    case LOCALE_SNEGATIVESIGN: return d.sNegativeSign;
    default: return std::nullopt;
  }
}

// ---- dates and times ----

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// 0 = Sunday, as SYSTEMTIME counts.
int DayOfWeek(int y, int m, int d) {
  static const int t[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (m < 3) y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}

std::string Num(int v, int width) {
  std::string s = std::to_string(v);
  while (int(s.size()) < width) s.insert(s.begin(), '0');
  return s;
}

struct PicToken {
  char letter = 0;  // 0 for literal text
  int count = 0;
  std::string text;
};

// Splits a format picture into runs of the given letters and literal text
// ('quoted' text is literal, '' inside or outside quotes is one quote).
std::vector<PicToken> Tokenize(std::string_view pic, std::string_view letters) {
  std::vector<PicToken> out;
  auto literal = [&](std::string_view s) {
    if (out.empty() || out.back().letter) out.push_back(PicToken{});
    out.back().text += s;
  };
  for (size_t i = 0; i < pic.size();) {
    char c = pic[i];
    if (c == '\'') {
      size_t j = i + 1;
      std::string lit;
      while (j < pic.size()) {
        if (pic[j] == '\'') {
          if (j + 1 < pic.size() && pic[j + 1] == '\'') {
            lit += '\'';
            j += 2;
            continue;
          }
          break;
        }
        lit += pic[j++];
      }
      if (lit.empty() && j == i + 1 && j < pic.size()) lit = "'";  // '' outside quotes
      literal(lit);
      i = j + 1;
    } else if (letters.find(c) != std::string_view::npos) {
      size_t j = i;
      while (j < pic.size() && pic[j] == c) ++j;
      out.push_back(PicToken{c, int(j - i), {}});
      i = j;
    } else {
      literal(std::string_view(&pic[i], 1));
      ++i;
    }
  }
  return out;
}

// First whole UTF-8 character of a text (the one-letter time marker).
std::string FirstChar(const char* s) {
  if (!*s) return "";
  return std::string(s, strnlen(s, size_t(Utf8LeadLength(static_cast<unsigned char>(*s)))));
}

std::string FormatTimePicture(const LocaleData& L, const SYSTEMTIME& st, std::string_view pic, DWORD flags) {
  auto tokens = Tokenize(pic, "hHmst");
  auto dropped = [&](const PicToken& t) {
    if (t.letter == 's') return (flags & (TIME_NOSECONDS | TIME_NOMINUTESORSECONDS)) != 0;
    if (t.letter == 'm') return (flags & TIME_NOMINUTESORSECONDS) != 0;
    if (t.letter == 't') return (flags & (TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT)) != 0;
    return false;
  };
  // A dropped field takes its separator with it: the text before it when
  // a field precedes, else the text after it.
  std::vector<bool> keep(tokens.size(), true);
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!tokens[i].letter || !dropped(tokens[i])) continue;
    keep[i] = false;
    bool fieldBefore = false;
    for (size_t j = 0; j < i; ++j)
      if (tokens[j].letter && keep[j]) fieldBefore = true;
    if (fieldBefore) {
      for (size_t j = i; j-- > 0 && !tokens[j].letter;) keep[j] = false;
    } else {
      for (size_t j = i + 1; j < tokens.size() && !tokens[j].letter; ++j) keep[j] = false;
    }
  }
  std::string out;
  bool pm = st.wHour >= 12;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!keep[i]) continue;
    const PicToken& t = tokens[i];
    int width = t.count >= 2 ? 2 : 1;
    char letter = t.letter;
    if (letter == 'h' && (flags & TIME_FORCE24HOURFORMAT)) letter = 'H';
    switch (letter) {
      case 0: out += t.text; break;
      case 'h': out += Num(st.wHour % 12 == 0 ? 12 : st.wHour % 12, width); break;
      case 'H': out += Num(st.wHour, width); break;
      case 'm': out += Num(st.wMinute, width); break;
      case 's': out += Num(st.wSecond, width); break;
      case 't': {
        const char* marker = pm ? L.s2359 : L.s1159;
        out += t.count == 1 ? FirstChar(marker) : std::string(marker);
        break;
      }
    }
  }
  return out;
}

// ---- numbers ----

// Group sizes from the structure's Grouping number: each decimal digit is
// a group size from the right; a last digit other than 0 repeats.
std::vector<int> GroupsFromNumber(UINT grouping) {
  std::vector<int> g;
  std::string s = std::to_string(grouping);
  for (char c : s) g.push_back(c - '0');
  return g;
}

// Group sizes from a locale's "3;0" text: a final 0 means repeat the group
// before it, no final 0 means no grouping beyond the listed groups.
UINT GroupingNumberFromText(const char* text) {
  std::vector<int> parts;
  int cur = 0;
  bool any = false;
  for (const char* p = text;; ++p) {
    if (*p >= '0' && *p <= '9') {
      cur = cur * 10 + (*p - '0');
      any = true;
    } else {
      if (any) parts.push_back(cur);
      cur = 0;
      any = false;
      if (!*p) break;
    }
  }
  if (parts.empty()) return 0;
  if (parts.back() == 0) parts.pop_back();
  else parts.push_back(0);
  UINT n = 0;
  for (int v : parts) n = n * 10 + UINT(v % 10);
  return n;
}

// ---- comparison ----

// Decodes UTF-8 into code points; a byte that does not start a well-formed
// sequence keeps its identity as 0xDC00 + byte, so that different invalid
// texts stay different and encode back to the same bytes. Well-formed text
// never decodes to a surrogate, so the two cannot be confused.
std::vector<char32_t> Decode(const char* s, int n) {
  std::vector<char32_t> out;
  const char* p = s;
  const char* const end = s + n;
  while (p < end) {
    char32_t cp;
    if (Utf8Decode(p, end, cp)) {
      out.push_back(cp);
    } else {
      out.push_back(0xDC00 + static_cast<unsigned char>(*p));
      ++p;
    }
  }
  return out;
}

std::string Encode(const std::vector<char32_t>& cps) {
  std::string out;
  for (char32_t cp : cps) {
    if (cp >= 0xDC80 && cp <= 0xDCFF)
      out += char(cp - 0xDC00);
    else
      Utf8Append(out, cp);
  }
  return out;
}

// Base letter of a Latin-1 accented letter (0 when it has none).
char32_t LatinBase(char32_t c) {
  static const char* const kBase =
      "AAAAAAACEEEEIIII"   // C0-CF
      "DNOOOOO*OUUUUYTs"   // D0-DF
      "aaaaaaaceeeeiiii"   // E0-EF
      "dnooooo/ouuuuyty";  // F0-FF
  if (c < 0xC0 || c > 0xFF) return 0;
  char b = kBase[c - 0xC0];
  return (b == '*' || b == '/') ? 0 : char32_t(b);
}

bool IsCombining(char32_t c) { return c >= 0x300 && c <= 0x36F; }

bool IsSymbol(char32_t c) {
  if (c < 0x80) return !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
  return (c >= 0xA0 && c <= 0xBF) || c == 0xD7 || c == 0xF7 || (c >= 0x2000 && c <= 0x2BFF) ||
         (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) ||
         (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65);
}

char32_t FoldAsciiCase(char32_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// One character under the comparison flags; FALSE when the flags drop it.
bool ApplyFlagsTo(char32_t& c, DWORD flags) {
  if (flags & NORM_IGNOREWIDTH) {
    if (c >= 0xFF01 && c <= 0xFF5E) c = c - 0xFF01 + 0x21;
    else if (c == 0x3000) c = ' ';
  }
  if ((flags & NORM_IGNOREKANATYPE) && c >= 0x30A1 && c <= 0x30F6) c -= 0x60;
  if (flags & NORM_IGNORENONSPACE) {
    if (IsCombining(c)) return false;
    if (char32_t b = LatinBase(c)) c = b;
  }
  if ((flags & NORM_IGNORESYMBOLS) && IsSymbol(c)) return false;
  if (flags & NORM_IGNORECASE) c = FoldAsciiCase(c);
  return true;
}

std::vector<char32_t> ApplyFlags(std::vector<char32_t> in, DWORD flags) {
  std::vector<char32_t> out;
  out.reserve(in.size());
  for (char32_t c : in)
    if (ApplyFlagsTo(c, flags)) out.push_back(c);
  return out;
}

// Built-in order when the C library lacks the locale: letters compare by
// base letter first, then accents, then case (lower before upper), then
// code point. Word sort (the default) passes over hyphens and apostrophes
// at the first level.
// A character's element at one level of the built-in order; FALSE when the
// level passes over it (hyphens and apostrophes at the first level of a
// word sort).
bool BuiltInElement(char32_t c, int lvl, bool stringSort, char32_t& out) {
  if (lvl == 0 && !stringSort && (c == '-' || c == '\'')) return false;
  const char32_t latin = LatinBase(c);
  const char32_t base = latin ? latin : c;
  if (lvl == 0) out = FoldAsciiCase(base);
  else if (lvl == 1) out = latin ? (c <= 0xDE ? c + 0x20 : c) : 0;
  else if (lvl == 2) out = (base >= 'A' && base <= 'Z') ? 1 : 0;
  else out = c;
  return true;
}

std::vector<char32_t> BuiltInLevel(const std::vector<char32_t>& s, int lvl, bool stringSort) {
  std::vector<char32_t> k;
  char32_t e;
  for (char32_t c : s)
    if (BuiltInElement(c, lvl, stringSort, e)) k.push_back(e);
  return k;
}

int BuiltInCompare(const std::vector<char32_t>& a, const std::vector<char32_t>& b, bool stringSort) {
  for (int lvl = 0; lvl < 4; ++lvl) {
    auto ka = BuiltInLevel(a, lvl, stringSort), kb = BuiltInLevel(b, lvl, stringSort);
    if (ka != kb) return ka < kb ? -1 : 1;
  }
  return 0;
}

// The built-in order as bytes that compare alike: the four levels one
// after the other, each closed by 1, so that a shorter level sorts first.
// Each element is written in an order-keeping code of one byte (values up
// to 189: ASCII letters, accents and case), two bytes (up to 8317) or three;
// no byte is 0 or 1.
void AppendBuiltInSortKey(const std::vector<char32_t>& s, bool stringSort, std::string& key) {
  char32_t e;
  for (int lvl = 0; lvl < 4; ++lvl) {
    for (char32_t c : s) {
      if (!BuiltInElement(c, lvl, stringSort, e)) continue;
      unsigned v = unsigned(e);
      if (v < 190) {
        key += char(0x02 + v);
      } else if ((v -= 190) < 32 * 254) {
        key += char(0xC0 + v / 254);
        key += char(0x02 + v % 254);
      } else {
        v -= 32 * 254;
        key += char(0xE0 + v / (254 * 254));
        key += char(0x02 + (v / 254) % 254);
        key += char(0x02 + v % 254);
      }
    }
    key += char(1);
  }
}

// The C library's collation for a locale, when installed.
const std::locale* SystemCollation(const LocaleData& d) {
  static std::mutex mutex;
  static std::map<LCID, std::optional<std::locale>> cache;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = cache.find(d.lcid);
  if (it == cache.end()) {
    std::optional<std::locale> loc;
    if (d.lcid != 0x007F) {
      for (const char* suffix : {".UTF-8", ".utf8"}) {
        try {
          loc = std::locale(std::string(d.posixName) + suffix);
          break;
        } catch (const std::runtime_error&) {
        }
      }
    }
    it = cache.emplace(d.lcid, std::move(loc)).first;
  }
  return it->second ? &*it->second : nullptr;
}

}  // namespace

void SetLocaleForTesting(LCID lcid) { g_testLcid = lcid; }

namespace {

// The locale the environment names, read once per process: every record a
// form file makes asks for it. 0 means not read yet.
std::atomic<LCID> g_environmentLcid{0};

LCID EnvironmentLcid() {
  static constexpr std::string_view kVariables[] = {"ORLUND_LOCALE=", "LC_ALL=", "LC_TIME=", "LANG="};
  const char* values[std::size(kVariables)] = {};
  for (char** p = environ; p && *p; ++p) {
    const char* entry = *p;
    if (entry[0] != 'O' && entry[0] != 'L') continue;
    for (size_t i = 0; i < std::size(kVariables); ++i)
      if (!values[i] && std::strncmp(entry, kVariables[i].data(), kVariables[i].size()) == 0)
        values[i] = entry + kVariables[i].size();
  }
  for (const char* v : values)
    if (v && *v) return LocaleLcidFromName(v);
  return 0x007F;
}

}  // namespace

void SetProcessLocale() {
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
}

void ResetUserLocale() { g_environmentLcid.store(0, std::memory_order_relaxed); }

LCID UserLocaleLcid() {
  if (LCID t = g_testLcid) return LocaleDataFor(t).lcid;
  LCID lcid = g_environmentLcid.load(std::memory_order_relaxed);
  if (lcid == 0) {
    lcid = EnvironmentLcid();
    g_environmentLcid.store(lcid, std::memory_order_relaxed);
  }
  return lcid;
}

LCID GetUserDefaultLCID() { return UserLocaleLcid(); }

LCID GetThreadLocale() { return UserLocaleLcid(); }

int GetLocaleInfoA(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData) {
  auto v = LocaleValue(LocaleDataFor(Locale), LCType);
  if (!v) return LocaleFail(ERROR_INVALID_FLAGS);
  return Answer(*v, lpLCData, cchData);
}

int GetDateFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCSTR lpFormat, LPSTR lpDateStr,
                   int cchDate) {
  CLocaleDatePicture picture;
  if (!picture.Prepare(Locale, dwFlags, lpFormat)) return LocaleFail(ERROR_INVALID_FLAGS);
  SYSTEMTIME st;
  if (lpDate) st = *lpDate;
  else GetLocalTime(&st);
  std::string out;
  if (!picture.Format(st, out)) return LocaleFail(ERROR_INVALID_PARAMETER);
  return Answer(out, lpDateStr, cchDate);
}

int GetTimeFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCSTR lpFormat, LPSTR lpTimeStr,
                   int cchTime) {
  const LocaleData& L = LocaleDataFor(Locale);
  const DWORD known = TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT |
                      DWORD(LOCALE_NOUSEROVERRIDE);
  if (dwFlags & ~known || (lpFormat && (dwFlags & LOCALE_NOUSEROVERRIDE))) return LocaleFail(ERROR_INVALID_FLAGS);
  SYSTEMTIME st;
  if (lpTime) {
    st = *lpTime;
    if (st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 || st.wMilliseconds > 999)
      return LocaleFail(ERROR_INVALID_PARAMETER);
  } else {
    GetLocalTime(&st);
  }
  return Answer(FormatTimePicture(L, st, lpFormat ? lpFormat : L.sTimeFormat, dwFlags), lpTimeStr, cchTime);
}

int GetNumberFormatA(LCID Locale, DWORD dwFlags, LPCSTR lpValue, const NUMBERFMTA* lpFormat, LPSTR lpNumberStr,
                     int cchNumber) {
  if (lpFormat ? dwFlags != 0 : (dwFlags & ~DWORD(LOCALE_NOUSEROVERRIDE)) != 0) return LocaleFail(ERROR_INVALID_FLAGS);
  CLocaleNumberFormat format;
  if (lpFormat) {
    if (!format.Prepare(Locale, *lpFormat)) return LocaleFail(ERROR_INVALID_PARAMETER);
  } else {
    format.PrepareLocale(Locale, false);
  }
  std::string out;
  if (!lpValue || !format.Format(lpValue, out)) return LocaleFail(ERROR_INVALID_PARAMETER);
  return Answer(out, lpNumberStr, cchNumber);
}

int GetCurrencyFormatA(LCID Locale, DWORD dwFlags, LPCSTR lpValue, const CURRENCYFMTA* lpFormat, LPSTR lpCurrencyStr,
                       int cchCurrency) {
  if (lpFormat ? dwFlags != 0 : (dwFlags & ~DWORD(LOCALE_NOUSEROVERRIDE)) != 0) return LocaleFail(ERROR_INVALID_FLAGS);
  CLocaleNumberFormat format;
  if (lpFormat) {
    if (!format.Prepare(Locale, *lpFormat)) return LocaleFail(ERROR_INVALID_PARAMETER);
  } else {
    format.PrepareLocale(Locale, true);
  }
  std::string out;
  if (!lpValue || !format.Format(lpValue, out)) return LocaleFail(ERROR_INVALID_PARAMETER);
  return Answer(out, lpCurrencyStr, cchCurrency);
}

// ---- prepared formats ----

namespace {


// Adds one in the last of the digits at p (nWhole whole, nDigits of the
// fraction); a carry out of the first moves p back one, onto room the
// caller keeps there.
void RoundUp(char*& p, size_t& nWhole, size_t nDigits) {
  size_t k = nWhole + nDigits;
  while (k > 0 && p[k - 1] == '9') p[--k] = '0';
  if (k > 0) {
    ++p[k - 1];
  } else {
    *--p = '1';
    ++nWhole;
  }
}

// Where the magnitude ('m'), the currency symbol ('$') and the negative
// sign ('-') stand in each order; other characters are themselves.
constexpr const char* kNumberNegative[] = {"(m)", "-m", "- m", "m-", "m -"};
constexpr const char* kCurrencyPositive[] = {"$m", "m$", "$ m", "m $"};
constexpr const char* kCurrencyNegative[] = {"($m)", "-$m", "$-m", "$m-", "(m$)", "-m$", "m-$", "m$-",
                                             "-m $", "-$ m", "m $-", "$ m-", "$ -m", "m- $", "($ m)", "(m $)"};

}  // namespace

bool CLocaleNumberFormat::Prepare(LCID lcid, const NUMBERFMTA& f) {
  // A number format is a currency format with no symbol, standing first.
  m_bReady = false;
  if (f.NegativeOrder > 4) return false;
  char none[] = "";
  const CURRENCYFMTA c{f.NumDigits, f.LeadingZero, f.Grouping, f.lpDecimalSep, f.lpThousandSep, f.NegativeOrder, 0, none};
  if (!Prepare(lcid, c)) return false;
  m_bCurrency = false;
  Compile();
  return true;
}

bool CLocaleNumberFormat::Prepare(LCID lcid, const CURRENCYFMTA& f) {
  m_bReady = false;
  if (f.NumDigits > 9 || f.LeadingZero > 1 || f.NegativeOrder > 15 || f.PositiveOrder > 3 || !f.lpDecimalSep ||
      !f.lpThousandSep || !f.lpCurrencySymbol)
    return false;
  const LocaleData& L = LocaleDataFor(lcid);
  m_bCurrency = true;
  m_nDigits = f.NumDigits;
  m_nLeadingZero = f.LeadingZero;
  m_groups = GroupsFromNumber(f.Grouping);
  m_strDecimal = f.lpDecimalSep;
  m_strThousand = f.lpThousandSep;
  m_nNegativeOrder = f.NegativeOrder;
  m_nPositiveOrder = f.PositiveOrder;
  m_strSign = L.sNegativeSign;
  m_strSymbol = f.lpCurrencySymbol;
  m_bReady = true;
  Compile();
  return true;
}

void CLocaleNumberFormat::PrepareLocale(LCID lcid, bool bCurrency) {
  const LocaleData& L = LocaleDataFor(lcid);
  m_bCurrency = bCurrency;
  m_nLeadingZero = unsigned(std::atoi(L.iLZero));
  m_strSign = L.sNegativeSign;
  if (bCurrency) {
    m_nDigits = unsigned(std::atoi(L.iCurrDigits));
    m_groups = GroupsFromNumber(GroupingNumberFromText(L.sMonGrouping));
    m_strDecimal = L.sMonDecimalSep;
    m_strThousand = L.sMonThousandSep;
    m_nNegativeOrder = unsigned(std::atoi(L.iNegCurr));
    m_nPositiveOrder = unsigned(std::atoi(L.iCurrency));
    m_strSymbol = L.sCurrency;
  } else {
    m_nDigits = unsigned(std::atoi(L.iDigits));
    m_groups = GroupsFromNumber(GroupingNumberFromText(L.sGrouping));
    m_strDecimal = L.sDecimal;
    m_strThousand = L.sThousand;
    m_nNegativeOrder = unsigned(std::atoi(L.iNegNumber));
    m_nPositiveOrder = 0;
    m_strSymbol.clear();
  }
  m_bReady = true;
  Compile();
}

void CLocaleNumberFormat::Compile() {
  m_bDirect = false;
  if (!m_bReady) return;
  if (m_groups.empty() || m_groups[0] == 0) m_nGroup = 0;
  else if (m_groups.size() == 1) m_nGroup = size_t(m_groups[0]);
  else return;
  // The text on either side of the magnitude, for a value of each sign.
  auto split = [this](const char* pattern, std::string& prefix, std::string& suffix) {
    prefix.clear();
    suffix.clear();
    std::string* side = &prefix;
    for (const char* c = pattern; *c; ++c) {
      switch (*c) {
        case 'm': side = &suffix; break;
        case '$': *side += m_strSymbol; break;
        case '-': *side += m_strSign; break;
        default: *side += *c; break;
      }
    }
  };
  split(m_bCurrency ? kCurrencyPositive[std::min(m_nPositiveOrder, 3u)] : "m", m_strPositivePrefix,
        m_strPositiveSuffix);
  split(m_bCurrency ? kCurrencyNegative[std::min(m_nNegativeOrder, 15u)] : kNumberNegative[std::min(m_nNegativeOrder, 4u)],
        m_strNegativePrefix, m_strNegativeSuffix);
  m_bDirect = true;
}

bool CLocaleNumberFormat::Format(std::string_view value, std::string& out) const {
  if (!m_bDirect) return FormatInGeneral(value, out);
  // As FormatInGeneral: the sign, the whole digits without leading zeros
  // and the fraction's digits, rounded half away from zero; then the text
  // written into a buffer and handed over in one copy.
  const char* p = value.data();
  const char* const end = p + value.size();
  const bool bMinus = p != end && *p == '-';
  if (bMinus) ++p;
  const char* dot = nullptr;
  bool bDigits = false;
  for (const char* q = p; q != end; ++q) {
    if (unsigned(*q - '0') <= 9u) bDigits = true;
    else if (*q == '.' && !dot) dot = q;
    else return false;
  }
  if (!bDigits) return false;
  // A whole number without sign or leading zero that takes no separator,
  // fraction or sign text is its own text (an integer column's cells).
  if (!bMinus && !dot && *p != '0' && end - p < 160 && m_nDigits == 0 && m_strPositivePrefix.empty() &&
      m_strPositiveSuffix.empty() && (m_nGroup == 0 || size_t(end - p) <= m_nGroup)) {
    out.assign(p, size_t(end - p));
    return true;
  }
  const char* const wholeEnd = dot ? dot : end;
  while (p != wholeEnd && *p == '0') ++p;
  size_t nWhole = size_t(wholeEnd - p);
  const char* fraction = dot ? dot + 1 : end;
  const size_t nFraction = size_t(end - fraction);
  const size_t nDigits = m_nDigits;
  size_t nCopied = std::min(nFraction, nDigits);
  char rounded[80];
  if (nFraction > nDigits && fraction[nDigits] >= '5') {
    // Rounding may carry into every digit: round a copy, with room for a
    // carry before the first digit.
    if (nWhole + nDigits + 1 > sizeof rounded) return FormatInGeneral(value, out);
    char* d = rounded + 1;
    CopyShort(CopyShort(d, p, nWhole), fraction, nDigits);
    RoundUp(d, nWhole, nDigits);
    p = d;
    fraction = d + nWhole;
    nCopied = nDigits;
  }
  bool bZero = nWhole == 0;
  for (size_t k = 0; bZero && k < nCopied; ++k) bZero = fraction[k] == '0';
  const bool bNegative = bMinus && !bZero;
  const std::string& prefix = bNegative ? m_strNegativePrefix : m_strPositivePrefix;
  const std::string& suffix = bNegative ? m_strNegativeSuffix : m_strPositiveSuffix;

  const char* whole = p;
  size_t nShown = nWhole;
  if (nShown == 0 && (m_nLeadingZero || nDigits == 0)) {
    whole = "0";
    nShown = 1;
  }
  const size_t nSeparators = m_nGroup && nShown ? (nShown - 1) / m_nGroup : 0;
  const size_t nSize = prefix.size() + nShown + nSeparators * m_strThousand.size() +
                       (nDigits ? m_strDecimal.size() + nDigits : 0) + suffix.size();
  char text[160];
  if (nSize > sizeof text) return FormatInGeneral(value, out);
  char* o = CopyShort(text, prefix.data(), prefix.size());
  o = nSeparators == 0 ? CopyShort(o, whole, nShown) : WriteGrouped(o, whole, nShown);
  if (nDigits) {
    o = CopyShort(CopyShort(o, m_strDecimal.data(), m_strDecimal.size()), fraction, nCopied);
    for (size_t k = nCopied; k < nDigits; ++k) *o++ = '0';
  }
  o = CopyShort(o, suffix.data(), suffix.size());
  out.assign(text, size_t(o - text));
  return true;
}

char* CLocaleNumberFormat::WriteGrouped(char* o, const char* digits, size_t n) const {
  size_t nFirst = n % m_nGroup;
  if (nFirst == 0) nFirst = m_nGroup;
  o = CopyShort(o, digits, nFirst);
  for (size_t at = nFirst; at < n; at += m_nGroup)
    o = CopyShort(CopyShort(o, m_strThousand.data(), m_strThousand.size()), digits + at, m_nGroup);
  return o;
}

bool CLocaleNumberFormat::FormatWhole(long long value, std::string& out) const {
  // The magnitude's digits, after room for a minus sign (in the text
  // the general steps take; the direct path's sign is its prefix's or
  // suffix's).
  char number[24];
  char* const digits = number + 1;
  const bool bNegative = value < 0;
  const unsigned long long magnitude =
      bNegative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  const size_t nShown = size_t(std::to_chars(digits, number + sizeof number, magnitude).ptr - digits);
  if (!m_bDirect) {
    number[0] = '-';
    return Format(bNegative ? std::string_view(number, nShown + 1) : std::string_view(digits, nShown), out);
  }
  const std::string& prefix = bNegative ? m_strNegativePrefix : m_strPositivePrefix;
  const std::string& suffix = bNegative ? m_strNegativeSuffix : m_strPositiveSuffix;
  // Zero's digit stands only where the fraction has none or the locale
  // asks for a leading zero, as Format shows it.
  const bool bWhole = magnitude != 0 || m_nLeadingZero || m_nDigits == 0;
  const size_t nSeparators = m_nGroup && nShown > m_nGroup ? (nShown - 1) / m_nGroup : 0;
  const size_t nSize = prefix.size() + (bWhole ? nShown : 0) + nSeparators * m_strThousand.size() +
                       (m_nDigits ? m_strDecimal.size() + m_nDigits : 0) + suffix.size();
  char text[160];
  if (nSize > sizeof text) {
    number[0] = '-';
    return FormatInGeneral(bNegative ? std::string_view(number, nShown + 1) : std::string_view(digits, nShown), out);
  }
  char* o = text;
  if (!prefix.empty()) o = CopyShort(o, prefix.data(), prefix.size());
  if (bWhole) o = nSeparators == 0 ? CopyShort(o, digits, nShown) : WriteGrouped(o, digits, nShown);
  if (m_nDigits) {
    o = CopyShort(o, m_strDecimal.data(), m_strDecimal.size());
    for (unsigned k = 0; k < m_nDigits; ++k) *o++ = '0';
  }
  if (!suffix.empty()) o = CopyShort(o, suffix.data(), suffix.size());
  out.assign(text, size_t(o - text));
  return true;
}

bool CLocaleNumberFormat::FormatInGeneral(std::string_view value, std::string& out) const {
  if (!m_bReady) return false;
  // The parts of the value: sign, whole digits without leading zeros, and
  // the fraction's digits.
  size_t i = 0;
  const bool bMinus = !value.empty() && value[0] == '-';
  if (bMinus) ++i;
  size_t nDot = std::string_view::npos;
  bool bDigits = false;
  for (size_t j = i; j < value.size(); ++j) {
    const char c = value[j];
    if (c >= '0' && c <= '9') bDigits = true;
    else if (c == '.' && nDot == std::string_view::npos) nDot = j;
    else return false;
  }
  if (!bDigits) return false;
  std::string_view whole = value.substr(i, (nDot == std::string_view::npos ? value.size() : nDot) - i);
  const std::string_view fraction = nDot == std::string_view::npos ? std::string_view() : value.substr(nDot + 1);
  while (!whole.empty() && whole[0] == '0') whole.remove_prefix(1);

  // Rounded half away from zero to the digits asked for, in a buffer with
  // room for a carry before the first digit.
  const size_t nDigits = m_nDigits;
  char local[96];
  std::string heap;
  const size_t nNeeded = whole.size() + nDigits + 1;
  char* d = local;
  if (nNeeded > sizeof local) {
    heap.resize(nNeeded);
    d = heap.data();
  }
  char* p = d + 1;
  std::memcpy(p, whole.data(), whole.size());
  for (size_t k = 0; k < nDigits; ++k) p[whole.size() + k] = k < fraction.size() ? fraction[k] : '0';
  size_t nWhole = whole.size();
  if (fraction.size() > nDigits && fraction[nDigits] >= '5') RoundUp(p, nWhole, nDigits);
  const std::string_view wholeDigits(p, nWhole);
  const std::string_view fractionDigits(p + nWhole, nDigits);
  const bool bZero = nWhole == 0 && fractionDigits.find_first_not_of('0') == std::string_view::npos;
  const bool bNegative = bMinus && !bZero;

  auto appendMagnitude = [&] {
    std::string_view digits = wholeDigits;
    if (digits.empty() && (m_nLeadingZero || nDigits == 0)) digits = "0";
    if (m_groups.empty() || m_groups[0] == 0) {
      out.append(digits);
    } else {
      // The groups' lengths from the right, then written from the left.
      size_t lengths[64];
      std::vector<size_t> more;
      size_t nParts = 0, nEnd = digits.size(), g = 0;
      while (nEnd > 0) {
        const int nSize = m_groups[std::min(g, m_groups.size() - 1)];
        const size_t nLength = nSize == 0 ? nEnd : std::min(nEnd, size_t(nSize));
        if (nParts < std::size(lengths)) lengths[nParts] = nLength;
        else more.push_back(nLength);
        ++nParts;
        nEnd -= nLength;
        if (g + 1 < m_groups.size()) ++g;
      }
      size_t nAt = 0;
      for (size_t k = nParts; k-- > 0;) {
        const size_t nLength = k < std::size(lengths) ? lengths[k] : more[k - std::size(lengths)];
        out.append(digits.substr(nAt, nLength));
        nAt += nLength;
        if (k) out += m_strThousand;
      }
    }
    if (nDigits) {
      out += m_strDecimal;
      out.append(fractionDigits);
    }
  };
  const char* pattern = m_bCurrency ? (bNegative ? kCurrencyNegative[std::min(m_nNegativeOrder, 15u)]
                                                 : kCurrencyPositive[std::min(m_nPositiveOrder, 3u)])
                                    : (bNegative ? kNumberNegative[std::min(m_nNegativeOrder, 4u)] : "m");
  out.clear();
  for (const char* c = pattern; *c; ++c) {
    switch (*c) {
      case 'm': appendMagnitude(); break;
      case '$': out += m_strSymbol; break;
      case '-': out += m_strSign; break;
      default: out += *c; break;
    }
  }
  return true;
}

bool CLocaleDatePicture::Prepare(LCID lcid, DWORD dwFlags, LPCSTR lpFormat) {
  m_pLocale = nullptr;
  const DWORD kind = dwFlags & ~DWORD(LOCALE_NOUSEROVERRIDE);
  if (kind & ~DWORD(DATE_SHORTDATE | DATE_LONGDATE) || kind == (DATE_SHORTDATE | DATE_LONGDATE) ||
      (lpFormat && kind))
    return false;
  const LocaleData& L = LocaleDataFor(lcid);
  m_tokens.clear();
  for (PicToken& t : Tokenize(lpFormat ? lpFormat : (kind == DATE_LONGDATE ? L.sLongDate : L.sShortDate), "dMyg"))
    m_tokens.push_back({t.letter, t.count, std::move(t.text)});
  // The longest text each piece can give: a year has at most five digits.
  auto longest = [](const char* const* names, int n) {
    size_t m = 0;
    for (int i = 0; i < n; ++i) m = std::max(m, std::strlen(names[i]));
    return m;
  };
  m_nLongest = 0;
  m_bWeekday = false;
  for (const Token& t : m_tokens) {
    switch (t.letter) {
      case 0: m_nLongest += t.text.size(); break;
      case 'd':
        if (t.count > 2) m_bWeekday = true;
        m_nLongest += t.count <= 2 ? 2 : longest(t.count == 3 ? L.abbrevDayNames : L.dayNames, 7);
        break;
      case 'M': m_nLongest += t.count <= 2 ? 2 : longest(t.count == 3 ? L.abbrevMonthNames : L.monthNames, 12); break;
      case 'y': m_nLongest += 5; break;
      case 'g': m_nLongest += std::strlen(L.era); break;
    }
  }
  m_pLocale = &L;
  return true;
}

bool CLocaleDatePicture::Format(const SYSTEMTIME& st, std::string& out) const {
  char buffer[128];
  if (m_nLongest > sizeof buffer) return FormatInGeneral(st, out);
  if (!m_pLocale || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 || st.wDay > DaysInMonth(st.wYear, st.wMonth) ||
      st.wYear < 1601 || st.wYear > 30827)
    return false;
  const LocaleData& L = *m_pLocale;
  char* o = buffer;
  auto text = [&o](const char* s, size_t n) { o = CopyShort(o, s, n); };
  auto name = [&o](const char* s) {
    while (*s) *o++ = *s++;
  };
  // Day and month have at most two digits.
  auto small = [&o](unsigned v, int width) {
    if (v >= 10 || width >= 2) *o++ = char('0' + v / 10);
    *o++ = char('0' + v % 10);
  };
  const int mondayFirst = m_bWeekday ? (DayOfWeek(st.wYear, st.wMonth, st.wDay) + 6) % 7 : 0;
  for (const Token& t : m_tokens) {
    switch (t.letter) {
      case 0: text(t.text.data(), t.text.size()); break;
      case 'd':
        if (t.count <= 2) small(st.wDay, t.count);
        else name(t.count == 3 ? L.abbrevDayNames[mondayFirst] : L.dayNames[mondayFirst]);
        break;
      case 'M':
        if (t.count <= 2) small(st.wMonth, t.count);
        else name(t.count == 3 ? L.abbrevMonthNames[st.wMonth - 1] : L.monthNames[st.wMonth - 1]);
        break;
      case 'y':
        if (t.count <= 2) {
          small(st.wYear % 100u, t.count);
        } else {
          // At least four digits.
          const unsigned y = st.wYear;
          if (y >= 10000) *o++ = char('0' + y / 10000);
          *o++ = char('0' + y / 1000 % 10);
          *o++ = char('0' + y / 100 % 10);
          *o++ = char('0' + y / 10 % 10);
          *o++ = char('0' + y % 10);
        }
        break;
      case 'g': name(L.era); break;
    }
  }
  out.assign(buffer, size_t(o - buffer));
  return true;
}

bool CLocaleDatePicture::FormatInGeneral(const SYSTEMTIME& st, std::string& out) const {
  if (!m_pLocale || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 || st.wDay > DaysInMonth(st.wYear, st.wMonth) ||
      st.wYear < 1601 || st.wYear > 30827)
    return false;
  const LocaleData& L = *m_pLocale;
  // A number of at least width digits.
  auto number = [&out](unsigned v, int width) {
    char digits[8];
    int n = 0;
    do {
      digits[n++] = char('0' + v % 10);
      v /= 10;
    } while (v && n < int(sizeof digits));
    for (int k = n; k < width; ++k) out += '0';
    while (n > 0) out += digits[--n];
  };
  const int mondayFirst = (DayOfWeek(st.wYear, st.wMonth, st.wDay) + 6) % 7;
  out.clear();
  for (const Token& t : m_tokens) {
    switch (t.letter) {
      case 0: out += t.text; break;
      case 'd':
        if (t.count <= 2) number(st.wDay, t.count);
        else out += t.count == 3 ? L.abbrevDayNames[mondayFirst] : L.dayNames[mondayFirst];
        break;
      case 'M':
        if (t.count <= 2) number(st.wMonth, t.count);
        else out += t.count == 3 ? L.abbrevMonthNames[st.wMonth - 1] : L.monthNames[st.wMonth - 1];
        break;
      case 'y':
        if (t.count == 1) number(st.wYear % 100, 1);
        else if (t.count == 2) number(st.wYear % 100, 2);
        else number(st.wYear, 4);
        break;
      case 'g': out += L.era; break;
    }
  }
  return true;
}

int lstrcmpA(LPCSTR lpString1, LPCSTR lpString2) {
  return CompareStringA(LOCALE_USER_DEFAULT, 0, lpString1 ? lpString1 : "", -1, lpString2 ? lpString2 : "", -1) - 2;
}

int CompareStringA(LCID Locale, DWORD dwCmpFlags, LPCSTR lpString1, int cchCount1, LPCSTR lpString2,
                   int cchCount2) {
  const DWORD known = NORM_IGNORECASE | NORM_IGNORENONSPACE | NORM_IGNORESYMBOLS | NORM_IGNOREKANATYPE |
                      NORM_IGNOREWIDTH | SORT_STRINGSORT;
  if (!lpString1 || !lpString2) return LocaleFail(ERROR_INVALID_PARAMETER);
  if (dwCmpFlags & ~known) return LocaleFail(ERROR_INVALID_FLAGS);
  if (cchCount1 < 0) cchCount1 = int(std::strlen(lpString1));
  if (cchCount2 < 0) cchCount2 = int(std::strlen(lpString2));
  auto a = ApplyFlags(Decode(lpString1, cchCount1), dwCmpFlags);
  auto b = ApplyFlags(Decode(lpString2, cchCount2), dwCmpFlags);
  if (a == b) return CSTR_EQUAL;
  int r;
  if (const std::locale* loc = SystemCollation(LocaleDataFor(Locale))) {
    std::string sa = Encode(a), sb = Encode(b);
    r = std::use_facet<std::collate<char>>(*loc).compare(sa.data(), sa.data() + sa.size(), sb.data(),
                                                         sb.data() + sb.size());
    if (r == 0) r = sa < sb ? -1 : sa > sb ? 1 : 0;
  } else {
    r = BuiltInCompare(a, b, (dwCmpFlags & SORT_STRINGSORT) != 0);
  }
  return r < 0 ? CSTR_LESS_THAN : r > 0 ? CSTR_GREATER_THAN : CSTR_EQUAL;
}

int LCMapStringA(LCID Locale, DWORD dwMapFlags, LPCSTR lpSrcStr, int cchSrc, LPSTR lpDestStr, int cchDest) {
  const DWORD known = NORM_IGNORECASE | NORM_IGNORENONSPACE | NORM_IGNORESYMBOLS | NORM_IGNOREKANATYPE |
                      NORM_IGNOREWIDTH | SORT_STRINGSORT | LCMAP_SORTKEY;
  // Only sort keys are made here; the case and width mappings are not.
  if (!(dwMapFlags & LCMAP_SORTKEY) || (dwMapFlags & ~known)) return LocaleFail(ERROR_INVALID_FLAGS);
  if (!lpSrcStr || cchDest < 0 || (cchDest > 0 && !lpDestStr)) return LocaleFail(ERROR_INVALID_PARAMETER);
  if (cchSrc < 0) cchSrc = int(std::strlen(lpSrcStr));
  // The collation found for a locale stays: remember the last one.
  thread_local LCID lastLcid = LCID(-1);
  thread_local const std::locale* lastCollation = nullptr;
  const LocaleData& data = LocaleDataFor(Locale);
  if (data.lcid != lastLcid) {
    lastCollation = SystemCollation(data);
    lastLcid = data.lcid;
  }
  if (!lastCollation && std::all_of(lpSrcStr, lpSrcStr + cchSrc, [](char c) { return (c & 0x80) == 0; })) {
    // ASCII in the built-in order: every element is one byte, written as
    // AppendBuiltInSortKey writes it, without decoding the text first.
    const bool stringSort = (dwMapFlags & SORT_STRINGSORT) != 0;
    char local[256];
    std::string heap;
    const size_t room = size_t(cchSrc) * 4 + 5;
    char* out = room <= sizeof local ? local : (heap.resize(room), heap.data());
    size_t n = 0;
    for (int lvl = 0; lvl < 4; ++lvl) {
      for (int i = 0; i < cchSrc; ++i) {
        char32_t c = char32_t(static_cast<unsigned char>(lpSrcStr[i]));
        char32_t e;
        if (ApplyFlagsTo(c, dwMapFlags) && BuiltInElement(c, lvl, stringSort, e)) out[n++] = char(0x02 + e);
      }
      out[n++] = char(1);
    }
    out[n] = '\0';
    const int need = int(n) + 1;
    if (cchDest == 0) return need;
    if (cchDest < need) return LocaleFail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(lpDestStr, out, size_t(need));
    return need;
  }
  // Sort keys are made for many texts in a row: the buffers stay.
  thread_local std::vector<char32_t> text;
  thread_local std::string key;
  text.clear();
  key.clear();
  for (const char *p = lpSrcStr, *end = lpSrcStr + cchSrc; p < end;) {
    char32_t c;
    if (static_cast<unsigned char>(*p) < 0x80) {
      c = char32_t(*p++);
    } else if (!Utf8Decode(p, end, c)) {
      c = 0xDC00 + static_cast<unsigned char>(*p);  // as Decode keeps it
      ++p;
    }
    if (ApplyFlagsTo(c, dwMapFlags)) text.push_back(c);
  }
  if (const std::locale* loc = lastCollation) {
    // The C library's transformed text, then the text itself: the order
    // CompareString takes when the collation finds two texts equal.
    const std::string plain = Encode(text);
    key = std::use_facet<std::collate<char>>(*loc).transform(plain.data(), plain.data() + plain.size());
    key.erase(std::find(key.begin(), key.end(), '\0'), key.end());
    key += char(1);
    key += plain;
  } else {
    AppendBuiltInSortKey(text, (dwMapFlags & SORT_STRINGSORT) != 0, key);
  }
  const int need = int(key.size()) + 1;
  if (cchDest == 0) return need;
  if (cchDest < need) return LocaleFail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(lpDestStr, key.c_str(), size_t(need));
  return need;
}
