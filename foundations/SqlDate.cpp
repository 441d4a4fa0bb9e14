// Date text in the fixed styles and the user's regional short date. The
// regional settings come from the profile section "Intl" once per process
// (until ResetRegionalSettings), behind a lock so that no caller sees a
// half-filled cache.
#include "foundations/SqlDate.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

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
    if (!parsed.ParseDateTime(text, VAR_DATEVALUEONLY, LANG_USER_DEFAULT))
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
      for (; IsDigit(*p); ++p) {
        typed = typed * 10 + unsigned(*p - '0');
        if (typed > 0xFFFF)
          return FALSE;
      }
      y = int(typed);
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
