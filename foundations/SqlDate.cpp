// Date text in the fixed styles and the user's regional short date. The
// regional settings come from the profile section "Intl" once per process
// (until ResetRegionalSettings), behind a lock so that no caller sees a
// half-filled cache.
#include "foundations/SqlDate.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "afx/Exception.h"
#include "com/OleDateTime.h"
#include "foundations/DigitText.h"
#include "win32/Win32.h"

namespace {

using digit_text::IsDigit;
using digit_text::Digits2;
using digit_text::Digits4;

std::mutex g_mutex;
CSqlDate::Program g_program = CSqlDate::userProgram;
// Parsing side: short date pattern, separator, year field (-1: the platform's year).
std::string g_parsePattern;
std::string g_parseSeparator;
int g_yearField = -1;
// Formatting side: its own copy of the pattern.
std::string g_formatPattern;



std::string ReadIntl(const char* key) {
  char buf[256] = {0};
  GetProfileStringA("Intl", key, "", buf, sizeof buf);
  return buf;
}

// Fills the parse cache when its pattern is empty; returns the year field.
int ParseYearField() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_parsePattern.empty()) {
    g_yearField = -1;
    g_parsePattern = ReadIntl("sShortDate");
    if (g_parsePattern.empty())
      return -1;
    g_parseSeparator = ReadIntl("sDate");
    if (g_parseSeparator.empty())
      return -1;
    g_yearField = CSqlDate::YearFieldIndex(g_parsePattern.c_str(), g_parseSeparator.c_str());
  }
  return g_yearField;
}

std::string FormatPattern() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_formatPattern.empty())
    g_formatPattern = ReadIntl("sShortDate");
  return g_formatPattern;
}

std::string Printf(const char* fmt, unsigned a, unsigned b, unsigned c) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, a, b, c);
  return buf;
}

bool IsWordByte(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80; }

bool IsLocaleName(const std::string& word, LCTYPE first, int count) {
  for (int i = 0; i < count; ++i) {
    char buf[80] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, first + LCTYPE(i), buf, int(sizeof buf)) <= 0 || !buf[0]) continue;
    const std::string name(buf);
    if (name.size() != word.size()) continue;
    bool same = true;
    for (size_t k = 0; k < name.size() && same; ++k) {
      char x = name[k], y = word[k];
      if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
      if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
      same = x == y;
    }
    if (same) return true;
  }
  return false;
}

// Which of three numbers is the month, in the order of the locale's short
// date (a year typed first makes it year, month, day).
size_t MonthIndex(bool bYearFirst) {
  char buf[80] = {};
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, buf, int(sizeof buf));
  const std::string pattern(buf);
  const size_t y = pattern.find_first_of("yY"), m = pattern.find('M'), d = pattern.find_first_of("dD");
  if (bYearFirst || (y < m && m < d && d != std::string::npos)) return 1;
  return d < m && m != std::string::npos ? 1 : 0;
}

struct DateNumber {
  int digits;
  unsigned long value;
  bool YearLike() const { return digits >= 3 || value > 31; }
};

// The numbers of a regional date when the text is one as a whole: numbers
// and words joined by one separator each (blanks aside), none before the
// first or after the last, ASCII words only month and day names, and a day
// among the numbers, the month where the locale's order puts it. The locale
// service alone also skips empty fields and stray letters ("199//4",
// "T/1/674"), takes a month with its year ("5 2020", "Jan 2020") as the
// month's first day and a month above 12 as a day.
bool ReadDateShape(const char* text, std::vector<DateNumber>& numbers) {
  int monthNames = 0;
  bool separatorLast = true;  // at the start, as after a separator
  for (const char* p = text; *p;) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (IsDigit(*p)) {
      DateNumber n{0, 0};
      for (; IsDigit(*p); ++p)
        if (++n.digits <= 9) n.value = n.value * 10 + unsigned(*p - '0');
      numbers.push_back(n);
      separatorLast = false;
    } else if (IsWordByte(c)) {
      const char* start = p;
      while (IsWordByte(static_cast<unsigned char>(*p)))
        ++p;
      const std::string word(start, p);
      if (IsLocaleName(word, LOCALE_SMONTHNAME1, 12) || IsLocaleName(word, LOCALE_SABBREVMONTHNAME1, 12))
        ++monthNames;
      else if (IsLocaleName(word, LOCALE_S1159, 1) || IsLocaleName(word, LOCALE_S2359, 1) ||
               (c < 0x80 && !IsLocaleName(word, LOCALE_SDAYNAME1, 7) && !IsLocaleName(word, LOCALE_SABBREVDAYNAME1, 7)))
        return false;
      separatorLast = false;
    } else if (c == ' ' || c == '\t') {
      ++p;
    } else {
      if (separatorLast) return false;
      separatorLast = true;
      ++p;
    }
  }
  if (separatorLast || monthNames > 1) return false;
  auto days = std::count_if(numbers.begin(), numbers.end(), [](const DateNumber& n) { return !n.YearLike(); });
  if (monthNames) return (numbers.size() == 1 || numbers.size() == 2) && days > 0;
  // The service takes a month above 12 as the day typed the other way round.
  if (numbers.size() == 3) return numbers[MonthIndex(numbers[0].YearLike())].value <= 12;
  return numbers.size() == 2 && days == 2;
}

}  // namespace

void CSqlDate::SetProgram(Program program) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_program = program;
}

void CSqlDate::ResetRegionalSettings() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_parsePattern.clear();
  g_parseSeparator.clear();
  g_yearField = -1;
  g_formatPattern.clear();
}

int CSqlDate::YearFieldIndex(const char* pattern, const char* separator) {
  if (!pattern || !separator || !*separator)
    return -1;
  size_t sepLen = std::strlen(separator);
  int field = 0, yearField = -1, yearLetters = 0;
  for (const char* p = pattern;;) {
    if ((*p == 'y' || *p == 'Y') && yearLetters < 4) {
      yearField = field;
      while (*p == 'y' || *p == 'Y') {
        ++yearLetters;
        ++p;
      }
    }
    const char* next = std::strstr(p, separator);
    if (!next)
      break;
    p = next + sepLen;
    ++field;
  }
  return yearLetters < 4 ? -1 : yearField;
}

int CSqlDate::CompleteTypedYear(int nTyped, int nDigits) {
  if (nDigits > 2) return nTyped;
  return nTyped + (nTyped < 50 ? 2000 : 1900);
}

CString CSqlDate::FormatWithPattern(const char* pattern, WORD year, BYTE month, BYTE day) {
  std::string out;
  char buf[16];
  for (const char* p = pattern ? pattern : ""; *p;) {
    if (*p == 'M' || *p == 'd') {
      unsigned value = *p == 'M' ? month : day;
      bool two = p[1] == *p;
      std::snprintf(buf, sizeof buf, two ? "%02u" : "%u", value);
      out += buf;
      p += two ? 2 : 1;
    } else if (std::strncmp(p, "yyyy", 4) == 0) {
      std::snprintf(buf, sizeof buf, "%04u", unsigned(year));
      out += buf;
      p += 4;
    } else if (std::strncmp(p, "yy", 2) == 0) {
      std::snprintf(buf, sizeof buf, "%02u", unsigned(year % 100));
      out += buf;
      p += 2;
    } else {
      // Any other character, multi-byte ones whole, is copied.
      size_t n = size_t(AfxUtf8CharBytes(p, p + std::strlen(p)));
      out.append(p, n);
      p += n;
    }
  }
  return CString(out);
}

BOOL CSqlDate::Parse(LPCSTR text, int style) {
  if (!text)
    return FALSE;
  Program program;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    program = g_program;
  }
  const bool designer = program == designerProgram;
  const size_t len = std::strlen(text);
  auto digitsAt = [&](std::initializer_list<int> positions) {
    for (int p : positions) {
      if (!IsDigit(text[p]))
        return false;
    }
    return true;
  };
  // The user program wants the style's own separator; the designer any non-digit.
  auto separatorAt = [&](int p, char sep) { return designer ? !IsDigit(text[p]) : text[p] == sep; };

  switch (style) {
  case sqlStyleIso:
  case sqlStyleJis:
    if (len != 10 || !digitsAt({0, 1, 2, 3, 5, 6, 8, 9}) || !separatorAt(4, '-') || !separatorAt(7, '-'))
      return FALSE;
    year = WORD(Digits4(text, 0));
    month = BYTE(Digits2(text, 5));
    day = BYTE(Digits2(text, 8));
    return TRUE;
  case sqlStyleUsa:
  case sqlStyleEur: {
    char sep = style == sqlStyleUsa ? '/' : '.';
    if (len != 10 || !digitsAt({0, 1, 3, 4, 6, 7, 8, 9}) || !separatorAt(2, sep) || !separatorAt(5, sep))
      return FALSE;
    int first = Digits2(text, 0), second = Digits2(text, 3);
    year = WORD(Digits4(text, 6));
    month = BYTE(style == sqlStyleUsa ? first : second);
    day = BYTE(style == sqlStyleUsa ? second : first);
    return TRUE;
  }
  case sqlStyleLocal: {
    int yearField = designer ? -1 : ParseYearField();
    COleDateTime parsed;
    std::vector<DateNumber> numbers;
    if (!ReadDateShape(text, numbers) || !parsed.ParseDateTime(text, VAR_DATEVALUEONLY, LANG_USER_DEFAULT))
      return FALSE;
    int y = parsed.GetYear();
    if (yearField >= 0) {
      // The year exactly as typed, so that 0098 is not moved into another century.
      std::string sep;
      {
        std::lock_guard<std::mutex> lock(g_mutex);
        sep = g_parseSeparator;
      }
      const char* p = text;
      for (int i = 0; i < yearField; ++i) {
        const char* next = std::strstr(p, sep.c_str());
        if (!next)
          return FALSE;
        p = next + sep.size();
      }
      if (!IsDigit(*p))
        return FALSE;
      unsigned long typed = 0;
      int nDigits = 0;
      for (; IsDigit(*p); ++p, ++nDigits) {
        typed = typed * 10 + unsigned(*p - '0');
        if (typed > 0xFFFF)
          return FALSE;
      }
      // Where the year field holds another of the date's numbers, the
      // service read the fields in another order: its year stands when it
      // was typed whole ("2020/3/4"), else the date is a guess.
      if (int(typed) == y || (typed < 100 && unsigned(y) % 100 == typed)) {
        y = CompleteTypedYear(int(typed), nDigits);
      } else if (std::none_of(numbers.begin(), numbers.end(),
                              [y](const DateNumber& n) { return n.digits >= 3 && n.value == unsigned(y); })) {
        return FALSE;
      }
    }
    if (y < 0 || y > 0xFFFF)
      return FALSE;
    year = WORD(y);
    month = BYTE(parsed.GetMonth());
    day = BYTE(parsed.GetDay());
    return TRUE;
  }
  default:
    return FALSE;
  }
}

void CSqlDate::Format(CString& out, int style) const {
  try {
    switch (style) {
    case sqlStyleIso:
    case sqlStyleJis:
    case sqlStyleSql:
      out = Printf("%04u-%02u-%02u", year, month, day);
      return;
    case sqlStyleUsa:
      out = Printf("%02u/%02u/%04u", month, day, year);
      return;
    case sqlStyleEur:
      out = Printf("%02u.%02u.%04u", day, month, year);
      return;
    case sqlStyleLocal:
      CLocalFormat().Format(*this, out);
      return;
    default:
      return;
    }
  } catch (CException* e) {
    out.Empty();
    e->Delete();
  } catch (const std::bad_alloc&) {
    out.Empty();
  }
}

CSqlDate::CLocalFormat::CLocalFormat() : m_strPattern(FormatPattern()) {
  m_picture.Prepare(LOCALE_USER_DEFAULT, 0, nullptr);
}

void CSqlDate::CLocalFormat::Format(const CSqlDate& date, CString& out) const {
  try {
    if (m_strPattern.empty()) {
      date.Format(out, sqlStyleIso);
      return;
    }
    SYSTEMTIME st{};
    st.wYear = date.year;
    st.wMonth = date.month;
    st.wDay = date.day;
    // As the locale service's answer in a buffer of 64.
    if (m_picture.Format(st, out.str()) && out.GetLength() < 64) return;
    // The locale service refuses dates off the calendar (month 13): the
    // pattern still shows what the fields hold.
    out = FormatWithPattern(m_strPattern.c_str(), date.year, date.month, date.day);
  } catch (CException* e) {
    out.Empty();
    e->Delete();
  } catch (const std::bad_alloc&) {
    out.Empty();
  }
}
