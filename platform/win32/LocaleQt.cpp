// The regional settings of every locale, read from Qt's locale data once per
// locale and kept for the process: the separators, grouping, currency
// symbol and order, date and time styles and names the locale service
// answers with. Only the neutral set is written here.
#include <QLocale>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "win32/LocaleData.h"

namespace {

const LocaleData kNeutral = {
    0x007F, "C", "007f", "Invariant Language", "Invariant Language", "IVL", "1", "Invariant Country", ",", "0", ".",
    ",", "3;0", "2", "1", "1", "\xC2\xA4", "XDR", ".", ",", "3;0", "2", "0", "0", "/", ":", "MM/dd/yyyy",
    "dddd, dd MMMM yyyy", "HH:mm:ss", "0", "0", "1", "0", "1", "1", "1", "1", "AM", "PM", "A.D.", "", "-",
    {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
    {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"},
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November",
     "December"},
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}};

// The system's numbers of the locales a form's settings or a test name by
// number; a locale not listed gets a number of its own when first named.
struct KnownLcid {
  LCID lcid;
  const char* name;
};
constexpr KnownLcid kKnownLcids[] = {
    {0x0409, "en_US"}, {0x0809, "en_GB"}, {0x0404, "zh_TW"}, {0x0804, "zh_CN"}, {0x0C04, "zh_HK"},
    {0x0407, "de_DE"}, {0x0807, "de_CH"}, {0x0C07, "de_AT"}, {0x040C, "fr_FR"}, {0x080C, "fr_BE"},
    {0x100C, "fr_CH"}, {0x0410, "it_IT"}, {0x0C0A, "es_ES"}, {0x0413, "nl_NL"}, {0x0416, "pt_BR"},
    {0x0816, "pt_PT"}, {0x0419, "ru_RU"}, {0x0411, "ja_JP"}, {0x0412, "ko_KR"}, {0x0439, "hi_IN"},
    {0x041D, "sv_SE"}, {0x0415, "pl_PL"},
};
constexpr LCID kFirstOwnLcid = 0xF000;

std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }

bool IsSpace(QChar c) { return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F); }

// A picture of the locale service from one of Qt's date or time formats.
// A year is always shown in full (a two-digit year would not type back as
// the same day); Qt's AM/PM marker is tt; the time zone and milliseconds,
// which no picture shows, go with the spaces and brackets around them.
std::string PictureFromQt(const QString& format) {
  // B is the data's day period ("上午"), which Qt leaves as it stands.
  const bool bMarker = format.contains(QLatin1Char('A')) || format.contains(QLatin1Char('a')) ||
                       format.contains(QLatin1Char('B'));
  std::string out;
  for (qsizetype i = 0; i < format.size();) {
    const QChar c = format[i];
    if (c == QLatin1Char('\'')) {
      qsizetype j = i + 1;
      QString literal;
      while (j < format.size()) {
        if (format[j] == QLatin1Char('\'')) {
          if (j + 1 < format.size() && format[j + 1] == QLatin1Char('\'')) {
            literal += QLatin1Char('\'');
            j += 2;
            continue;
          }
          break;
        }
        literal += format[j++];
      }
      if (j == i + 1) literal = QStringLiteral("'");
      std::string text;
      for (char ch : Utf8(literal)) text += ch == '\'' ? std::string("''") : std::string(1, ch);
      out += "'" + text + "'";
      i = j + 1;
      continue;
    }
    qsizetype j = i;
    while (j < format.size() && format[j] == c) ++j;
    const int n = int(j - i);
    const char ch = c.isLetter() && c.unicode() < 128 ? char(c.unicode()) : 0;
    switch (ch) {
      case 'd': case 'M': case 'm': case 's': out += std::string(size_t(std::min(n, 4)), ch); break;
      case 'y': out += "yyyy"; break;
      case 'h': out += std::string(size_t(std::min(n, 2)), bMarker ? 'h' : 'H'); break;
      case 'H': out += std::string(size_t(std::min(n, 2)), 'H'); break;
      case 'A': case 'a': case 'B':
        out += "tt";
        if (j < format.size() && (format[j] == QLatin1Char('P') || format[j] == QLatin1Char('p'))) ++j;
        break;
      case 't': case 'z': break;
      case 0: out += Utf8(format.mid(i, n)); break;
      default: out += "'" + Utf8(format.mid(i, n)) + "'"; break;
    }
    i = j;
  }
  // What a dropped time zone leaves: empty brackets and spaces at the ends.
  for (const char* empty : {"[]", "()"})
    for (size_t at; (at = out.find(empty)) != std::string::npos;) out.erase(at, 2);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  while (!out.empty() && out.front() == ' ') out.erase(0, 1);
  return out;
}

// The order of day, month and year in a picture: 0 month first, 1 day
// first, 2 year first.
const char* FieldOrder(const std::string& picture) {
  for (char c : picture) {
    if (c == 'M') return "0";
    if (c == 'd') return "1";
    if (c == 'y') return "2";
  }
  return "0";
}

// The text between the first two fields of a picture ("." of dd.MM.yyyy).
std::string FirstSeparator(const std::string& picture, const char* letters, const char* fallback) {
  const size_t first = picture.find_first_of(letters);
  if (first == std::string::npos) return fallback;
  const size_t end = picture.find_first_not_of(picture[first], first);
  if (end == std::string::npos) return fallback;
  const size_t next = picture.find_first_of(letters, end);
  std::string sep = picture.substr(end, next - end);
  if (sep.empty() || sep.find('\'') != std::string::npos) return fallback;
  return sep;
}

// The group sizes of the locale's numbers, from the right, as "3;0" or
// "3;2;0": read off a long number the locale writes.
std::string Grouping(const QLocale& locale) {
  const QString group = locale.groupSeparator();
  QString text = locale.toString(qlonglong(1234567890123456LL));
  if (group.isEmpty() || !text.contains(group)) return "0;0";
  std::vector<int> sizes;
  for (qsizetype end = text.size(); end > 0;) {
    const qsizetype at = text.lastIndexOf(group, end - 1);
    if (at < 0) break;
    sizes.push_back(int(end - at - group.size()));
    end = at;
  }
  while (sizes.size() > 1 && sizes[sizes.size() - 1] == sizes[sizes.size() - 2]) sizes.pop_back();
  std::string out;
  for (int n : sizes) out += std::to_string(n) + ";";
  return out + "0";
}

// The currency's order as the locale service numbers it, read off what the
// locale writes for 1 and -1: the symbol's place for a positive amount
// (0 $1, 1 1$, 2 $ 1, 3 1 $) and the shape of a negative one.
void CurrencyOrder(const QLocale& locale, const QString& symbol, std::string& positive, std::string& negative) {
  auto shape = [&](double value) {
    QString text = locale.toCurrencyString(value, symbol);
    if (!symbol.isEmpty()) text.replace(symbol, QStringLiteral("$"));
    std::string s;
    bool bNumber = false;
    for (QChar c : text) {
      if (c.isDigit() || c == locale.decimalPoint().at(0)) {
        if (!bNumber) s += '1';
        bNumber = true;
        continue;
      }
      if (IsSpace(c)) s += ' ';
      else if (c == QLatin1Char('$') || c == QLatin1Char('(') || c == QLatin1Char(')')) s += char(c.unicode());
      else if (c == QLatin1Char('-') || QString(c) == locale.negativeSign()) s += '-';
    }
    return s;
  };
  static const char* const kPositive[] = {"$1", "1$", "$ 1", "1 $"};
  static const char* const kNegative[] = {"($1)", "-$1",   "$-1",   "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
                                          "-1 $", "-$ 1",  "1 $-",  "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
  const std::string p = shape(1), n = shape(-1);
  positive = "0";
  for (int i = 0; i < 4; ++i)
    if (p == kPositive[i]) positive = std::to_string(i);
  negative = positive == "0" ? "1" : positive == "1" ? "5" : positive == "2" ? "9" : "8";
  // Some locales' data writes a negative amount as accountants do, in
  // parentheses; the sign stands for it here, as for a number.
  for (int i = 0; i < 16; ++i)
    if (n == kNegative[i] && n.find('(') == std::string::npos) negative = std::to_string(i);
}

// The settings of one locale and the texts they point into.
struct QtLocaleData {
  LocaleData data{};
  std::deque<std::string> texts;

  const char* Keep(std::string s) { return texts.emplace_back(std::move(s)).c_str(); }

  QtLocaleData(LCID lcid, const QLocale& q) {
    LocaleData& d = data;
    d.lcid = lcid;
    d.posixName = Keep(Utf8(q.name()));
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04x", unsigned(lcid & 0xFFFF));
    d.iLanguage = Keep(hex);
    d.sLanguage = Keep(Utf8(q.nativeLanguageName() + QStringLiteral(" (") + q.nativeTerritoryName() + QStringLiteral(")")));
    d.sEngLanguage = Keep(Utf8(QLocale::languageToString(q.language())));
    d.sAbbrevLangName = Keep(Utf8(QLocale::languageToCode(q.language(), QLocale::ISO639Part2T).toUpper()));
    d.iCountry = "0";
    d.sCountry = Keep(Utf8(q.nativeTerritoryName()));
    const std::string decimal = Utf8(q.decimalPoint()), thousand = Utf8(q.groupSeparator());
    d.sList = decimal == "," ? ";" : ",";
    d.iMeasure = q.measurementSystem() == QLocale::MetricSystem ? "0" : "1";
    d.sDecimal = Keep(decimal);
    d.sThousand = Keep(thousand);
    d.sGrouping = Keep(Grouping(q));
    d.iDigits = "2";
    d.iLZero = "1";
    d.iNegNumber = "1";
    QString symbol = q.currencySymbol(QLocale::CurrencySymbol);
    d.sCurrency = Keep(Utf8(symbol));
    d.sIntlSymbol = Keep(Utf8(q.currencySymbol(QLocale::CurrencyIsoCode)));
    d.sMonDecimalSep = d.sDecimal;
    d.sMonThousandSep = d.sThousand;
    d.sMonGrouping = d.sGrouping;
    d.iCurrDigits = "2";
    std::string positive, negative;
    CurrencyOrder(q, symbol, positive, negative);
    d.iCurrency = Keep(positive);
    d.iNegCurr = Keep(negative);
    const std::string shortDate = PictureFromQt(q.dateFormat(QLocale::ShortFormat));
    const std::string longDate = PictureFromQt(q.dateFormat(QLocale::LongFormat));
    const std::string time = PictureFromQt(q.timeFormat(QLocale::LongFormat));
    d.sDate = Keep(FirstSeparator(shortDate, "dMy", "/"));
    d.sTime = Keep(FirstSeparator(time, "hHms", ":"));
    d.sShortDate = Keep(shortDate);
    d.sLongDate = Keep(longDate);
    d.sTimeFormat = Keep(time);
    d.iDate = FieldOrder(shortDate);
    d.iLDate = FieldOrder(longDate);
    const size_t nHour = time.find_first_of("hH");
    const size_t nMarker = time.find("tt");
    d.iTime = nMarker == std::string::npos ? "1" : "0";
    d.iTimeMarkPosn = nMarker != std::string::npos && nMarker < nHour ? "1" : "0";
    d.iCentury = "1";
    d.iTLZero = nHour != std::string::npos && nHour + 1 < time.size() && time[nHour + 1] == time[nHour] ? "1" : "0";
    d.iDayLZero = shortDate.find("dd") != std::string::npos ? "1" : "0";
    d.iMonLZero = shortDate.find("MM") != std::string::npos ? "1" : "0";
    d.s1159 = Keep(Utf8(q.amText()));
    d.s2359 = Keep(Utf8(q.pmText()));
    d.era = "A.D.";
    d.sPositiveSign = "";
    d.sNegativeSign = Keep(Utf8(q.negativeSign()));
    for (int i = 0; i < 7; ++i) {
      d.dayNames[i] = Keep(Utf8(q.dayName(i + 1, QLocale::LongFormat)));
      d.abbrevDayNames[i] = Keep(Utf8(q.dayName(i + 1, QLocale::ShortFormat)));
    }
    for (int i = 0; i < 12; ++i) {
      d.monthNames[i] = Keep(Utf8(q.monthName(i + 1, QLocale::LongFormat)));
      d.abbrevMonthNames[i] = Keep(Utf8(q.monthName(i + 1, QLocale::ShortFormat)));
    }
  }
};

struct Registry {
  std::mutex mutex;
  std::map<LCID, std::unique_ptr<QtLocaleData>> byLcid;
  std::map<std::string, LCID> byName;  // Qt's name of the locale
  LCID nextOwn = kFirstOwnLcid;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

bool IsNeutralName(const std::string& lower) {
  return lower.empty() || lower == "c" || lower == "posix" || lower.rfind("c.", 0) == 0 || lower.rfind("c@", 0) == 0;
}

// The LCID of a locale Qt knows (registry locked).
LCID LcidOfLocale(Registry& r, const QLocale& q) {
  if (q.language() == QLocale::C || q.language() == QLocale::AnyLanguage) return 0x007F;
  const std::string name = Utf8(q.name());
  auto it = r.byName.find(name);
  if (it != r.byName.end()) return it->second;
  LCID lcid = 0;
  for (const KnownLcid& k : kKnownLcids)
    if (name == k.name) lcid = k.lcid;
  if (lcid == 0) lcid = r.nextOwn < 0xFFFF ? r.nextOwn++ : LCID(0x007F);
  if (lcid == 0x007F) return lcid;
  r.byName.emplace(name, lcid);
  r.byLcid.emplace(lcid, std::make_unique<QtLocaleData>(lcid, q));
  return lcid;
}

}  // namespace

const LocaleData& NeutralLocaleData() { return kNeutral; }

LCID LocaleLcidFromName(const char* name) {
  std::string n = name ? name : "";
  n = n.substr(0, n.find_first_of(".@"));
  std::string lower = n;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  if (IsNeutralName(lower)) return 0x007F;
  const QLocale q(QString::fromStdString(n));
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return LcidOfLocale(r, q);
}

const LocaleData& LocaleDataFor(LCID lcid) {
  if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_SYSTEM_DEFAULT || lcid == 0) lcid = UserLocaleLcid();
  const LCID lang = LANGIDFROMLCID(lcid);
  if (lang == 0x007F) return kNeutral;
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.byLcid.find(lang);
  if (it != r.byLcid.end()) return it->second->data;
  // A system number: its locale, else another of its language.
  const KnownLcid* pMatch = nullptr;
  for (const KnownLcid& k : kKnownLcids)
    if (k.lcid == lang) pMatch = &k;
  for (const KnownLcid& k : kKnownLcids)
    if (!pMatch && (k.lcid & 0x3FF) == (lang & 0x3FF)) pMatch = &k;
  if (!pMatch) return kNeutral;
  const LCID found = LcidOfLocale(r, QLocale(QString::fromLatin1(pMatch->name)));
  it = r.byLcid.find(found);
  return it == r.byLcid.end() ? kNeutral : it->second->data;
}
