// CExtLF: font descriptions as text and in archives.
#include "velmora/ExtLF.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// The library's font before any is given: 9-point regular sans at 96 dpi.
LOGFONT DefaultFont() {
  LOGFONT lf{};
  lf.lfHeight = -12;
  lf.lfWeight = 400;
  lf.lfCharSet = 1;
  lf.lfPitchAndFamily = 34;
  std::strcpy(lf.lfFaceName, "Sans");
  return lf;
}

// The description's 13 numbers and its face (cut to what the font holds).
LOGFONT LogFontOf(const long (&v)[13], std::string_view face) {
  LOGFONT lf{};
  lf.lfHeight = LONG(v[0]);
  lf.lfWidth = LONG(v[1]);
  lf.lfEscapement = LONG(v[2]);
  lf.lfOrientation = LONG(v[3]);
  lf.lfWeight = LONG(v[4]);
  lf.lfItalic = BYTE(v[5]);
  lf.lfUnderline = BYTE(v[6]);
  lf.lfStrikeOut = BYTE(v[7]);
  lf.lfCharSet = BYTE(v[8]);
  lf.lfOutPrecision = BYTE(v[9]);
  lf.lfClipPrecision = BYTE(v[10]);
  lf.lfQuality = BYTE(v[11]);
  lf.lfPitchAndFamily = BYTE(v[12]);
  std::memcpy(lf.lfFaceName, face.data(), std::min<size_t>(face.size(), LF_FACESIZE - 1));
  return lf;
}
}  // namespace

CExtLF::CExtLF() : m_lf(DefaultFont()) {}

void CExtLF::SetLogFont(const LOGFONT& lf) {
  m_lf = lf;
  m_lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  m_bDefault = FALSE;
}

BOOL CExtLF::Load(UINT nID) {
  CString text;
  if (!text.LoadString(nID)) return FALSE;
  return LoadText(text);
}

BOOL CExtLF::LoadText(LPCTSTR lpszText) {
  LOGFONT lf{};
  if (!Str2Lf(lpszText, &lf)) return FALSE;
  SetLogFont(lf);
  return TRUE;
}

BOOL CExtLF::Str2Lf(LPCTSTR lpszText, LOGFONT* plf) {
  if (lpszText == nullptr || plf == nullptr) return FALSE;
  long v[13];
  const char* p = lpszText;
  for (long& n : v) {
    // Plain numbers ("-12", "400") are read here, since every stored
    // control has a font; anything else (blanks, a plus sign, long digit
    // runs) goes through strtol.
    const char* q = p + (*p == '-');
    const char* digits = q;
    long m = 0;
    while (*q >= '0' && *q <= '9' && q - digits < 10) m = m * 10 + (*q++ - '0');
    if (q != digits && *q == ',') {
      n = *p == '-' ? -m : m;
      if (n < INT_MIN || n > INT_MAX) return FALSE;
      p = q + 1;
      continue;
    }
    char* end = nullptr;
    errno = 0;
    n = std::strtol(p, &end, 10);
    if (end == p || *end != ',' || errno != 0 || n < INT_MIN || n > INT_MAX) return FALSE;
    p = end + 1;
  }
  *plf = LogFontOf(v, std::string_view(p, strnlen(p, LF_FACESIZE - 1)));
  return TRUE;
}

BOOL CExtLF::Str2Lf(std::string_view text, LOGFONT* plf) {
  if (plf == nullptr) return FALSE;
  text = text.substr(0, text.find('\0'));
  // Plain numbers ("-12", "400") read in place, as every stored object has
  // a font; a text with anything else is read as the C text it stands for.
  long v[13];
  const char* p = text.data();
  const char* const end = p + text.size();
  for (long& n : v) {
    const char* q = p + (p < end && *p == '-');
    const char* digits = q;
    long m = 0;
    while (q < end && *q >= '0' && *q <= '9' && q - digits < 10) m = m * 10 + (*q++ - '0');
    if (q == digits || q == end || *q != ',') return Str2Lf(std::string(text).c_str(), plf);
    n = *p == '-' ? -m : m;
    if (n < INT_MIN || n > INT_MAX) return FALSE;
    p = q + 1;
  }
  *plf = LogFontOf(v, std::string_view(p, size_t(end - p)));
  return TRUE;
}

namespace {
// The description of lf in buf; returns its length. Written by hand, not
// through printf: every object's archive holds its font text, and undo
// steps store objects by the thousand.
constexpr size_t kMaxText = 13 * 24 + LF_FACESIZE;
size_t FormatLf(const LOGFONT& lf, char (&buf)[kMaxText]) {
  const long v[] = {long(lf.lfHeight),     long(lf.lfWidth),         long(lf.lfEscapement), long(lf.lfOrientation),
                    long(lf.lfWeight),     long(lf.lfItalic),        long(lf.lfUnderline),  long(lf.lfStrikeOut),
                    long(lf.lfCharSet),    long(lf.lfOutPrecision),  long(lf.lfClipPrecision),
                    long(lf.lfQuality),    long(lf.lfPitchAndFamily)};
  static_assert(sizeof v / sizeof v[0] == 13);
  char* p = buf;
  for (long n : v) {
    p = std::to_chars(p, buf + sizeof buf, n).ptr;
    *p++ = ',';
  }
  const size_t nFace = strnlen(lf.lfFaceName, LF_FACESIZE - 1);
  std::memcpy(p, lf.lfFaceName, nFace);
  p += nFace;
  return size_t(p - buf);
}
}  // namespace

CString CExtLF::Lf2Str(const LOGFONT& lf) {
  char buf[kMaxText];
  return CString(buf, int(FormatLf(lf, buf)));
}

// Archive form: a default flag byte, then the description text.
void CExtLF::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // No text object per object stored; and as on reading, the objects of
    // a form mostly share one font, so the description written last is
    // written again unformatted (a font equal in every byte has the same
    // text).
    thread_local char t_buf[kMaxText];
    thread_local size_t t_nLast = 0;
    thread_local LOGFONT t_lfLast{};
    if (t_nLast == 0 || std::memcmp(&t_lfLast, &m_lf, sizeof m_lf) != 0) {
      t_nLast = FormatLf(m_lf, t_buf);
      std::memcpy(&t_lfLast, &m_lf, sizeof m_lf);
    }
    ar << BYTE(m_bDefault ? 1 : 0);
    ar.WriteCString(t_buf, t_nLast);
    return;
  }
  BYTE bDefault = 0;
  ar >> bDefault;
  std::string scratch;
  const std::string_view text = ar.ReadStringView(scratch);
  // The objects of a form mostly share one font: the description read last
  // is not parsed again.
  thread_local std::string t_strLast;
  thread_local LOGFONT t_lfLast{};
  LOGFONT lf{};
  if (!t_strLast.empty() && text == t_strLast) {
    lf = t_lfLast;
  } else {
    if (!Str2Lf(text, &lf)) AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    t_strLast.assign(text.data(), text.size());
    t_lfLast = lf;
  }
  SetLogFont(lf);
  m_bDefault = bDefault != 0;
}

bool CExtLF::operator==(const CExtLF& other) const {
  return m_bDefault == other.m_bDefault && GetText() == other.GetText();
}
