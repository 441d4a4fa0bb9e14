// CString over std::string; see String.h for the conventions.
#include "afx/String.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "afx/AfxRes.h"
#include "win32/Win32.h"

namespace {

// The framework's default texts (AfxRes.rc) are there from start-up in
// every program that uses strings, since every such program links this file.
struct FrameworkTexts {
  FrameworkTexts() { AfxRegisterFrameworkTexts(); }
} g_frameworkTexts;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

int AfxCompareNoCase(const char* a, const char* b) {
  if (!a) a = "";
  if (!b) b = "";
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(AfxAsciiLower(*a));
    unsigned char cb = static_cast<unsigned char>(AfxAsciiLower(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (!ca) return 0;
  }
}

int AfxUtf8Length(const char* psz, int nBytes) {
  if (!psz) return 0;
  size_t n = nBytes < 0 ? std::strlen(psz) : size_t(nBytes);
  int count = 0;
  for (size_t i = 0; i < n;) {
    i += size_t(AfxUtf8CharBytes(psz + i, psz + n));
    ++count;
  }
  return count;
}

char CString::GetAt(int nIndex) const {
  if (nIndex < 0 || size_t(nIndex) >= m_s.size()) return '\0';
  return m_s[size_t(nIndex)];
}

void CString::SetAt(int nIndex, char ch) {
  if (nIndex >= 0 && size_t(nIndex) < m_s.size()) m_s[size_t(nIndex)] = ch;
}

int CString::Compare(const char* psz) const {
  int r = std::strcmp(m_s.c_str(), psz ? psz : "");
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int CString::CompareNoCase(const char* psz) const { return AfxCompareNoCase(m_s.c_str(), psz); }

int CString::Collate(const char* psz) const {
  int r = CompareStringA(LOCALE_USER_DEFAULT, 0, m_s.c_str(), -1, psz ? psz : "", -1);
  return r - CSTR_EQUAL;
}

int CString::CollateNoCase(const char* psz) const {
  int r = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, m_s.c_str(), -1, psz ? psz : "", -1);
  return r - CSTR_EQUAL;
}

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength() - std::max(nFirst, 0)); }

CString CString::Mid(int nFirst, int nCount) const {
  if (nFirst < 0) nFirst = 0;
  if (nCount < 0) nCount = 0;
  int len = GetLength();
  if (nFirst >= len) return CString();
  if (nCount > len - nFirst) nCount = len - nFirst;
  return CString(m_s.substr(size_t(nFirst), size_t(nCount)));
}

CString CString::Left(int nCount) const {
  if (nCount <= 0) return CString();
  return CString(m_s.substr(0, size_t(std::min(nCount, GetLength()))));
}

CString CString::Right(int nCount) const {
  if (nCount <= 0) return CString();
  int len = GetLength();
  if (nCount >= len) return *this;
  return CString(m_s.substr(size_t(len - nCount)));
}

CString CString::SpanIncluding(const char* pszCharSet) const {
  size_t n = std::strspn(m_s.c_str(), pszCharSet ? pszCharSet : "");
  return CString(m_s.substr(0, n));
}

CString CString::SpanExcluding(const char* pszCharSet) const {
  size_t n = std::strcspn(m_s.c_str(), pszCharSet ? pszCharSet : "");
  return CString(m_s.substr(0, n));
}

CString CString::Tokenize(const char* pszTokens, int& iStart) const {
  if (iStart < 0 || size_t(iStart) >= m_s.size() || !pszTokens) {
    iStart = -1;
    return CString();
  }
  const char* p = m_s.c_str() + iStart;
  p += std::strspn(p, pszTokens);
  if (!*p) {
    iStart = -1;
    return CString();
  }
  size_t n = std::strcspn(p, pszTokens);
  CString tok(p, int(n));
  iStart = int((p - m_s.c_str()) + n + (p[n] ? 1 : 0));
  return tok;
}

CString& CString::MakeUpper() {
  for (char& c : m_s) c = AfxAsciiUpper(c);
  return *this;
}

CString& CString::MakeLower() {
  for (char& c : m_s) c = AfxAsciiLower(c);
  return *this;
}

CString& CString::MakeReverse() {
  std::string out;
  out.reserve(m_s.size());
  std::vector<std::pair<size_t, size_t>> chars;
  for (size_t p = 0; p < m_s.size();) {
    size_t n = size_t(AfxUtf8CharBytes(m_s.data() + p, m_s.data() + m_s.size()));
    chars.emplace_back(p, n);
    p += n;
  }
  for (auto it = chars.rbegin(); it != chars.rend(); ++it) out.append(m_s, it->first, it->second);
  m_s.swap(out);
  return *this;
}

int CString::Replace(char chOld, char chNew) {
  int n = 0;
  for (char& c : m_s)
    if (c == chOld) {
      c = chNew;
      ++n;
    }
  return n;
}

int CString::Replace(const char* pszOld, const char* pszNew) {
  if (!pszOld || !*pszOld) return 0;
  std::string_view from(pszOld);
  std::string_view to(pszNew ? pszNew : "");
  std::string out;
  int n = 0;
  size_t pos = 0;
  for (;;) {
    size_t hit = m_s.find(from, pos);
    if (hit == std::string::npos) break;
    out.append(m_s, pos, hit - pos);
    out.append(to);
    pos = hit + from.size();
    ++n;
  }
  if (n) {
    out.append(m_s, pos, std::string::npos);
    m_s.swap(out);
  }
  return n;
}

int CString::Remove(char ch) {
  size_t before = m_s.size();
  m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
  return int(before - m_s.size());
}

int CString::Insert(int nIndex, char ch) {
  nIndex = std::clamp(nIndex, 0, GetLength());
  m_s.insert(size_t(nIndex), 1, ch);
  return GetLength();
}

int CString::Insert(int nIndex, const char* psz) {
  nIndex = std::clamp(nIndex, 0, GetLength());
  if (psz) m_s.insert(size_t(nIndex), psz);
  return GetLength();
}

int CString::Delete(int nIndex, int nCount) {
  if (nIndex < 0) nIndex = 0;
  if (nCount > 0 && nIndex < GetLength()) m_s.erase(size_t(nIndex), size_t(nCount));
  return GetLength();
}

CString& CString::TrimLeft() {
  size_t i = 0;
  while (i < m_s.size() && IsSpace(m_s[i])) ++i;
  m_s.erase(0, i);
  return *this;
}

CString& CString::TrimLeft(char ch) {
  size_t i = 0;
  while (i < m_s.size() && m_s[i] == ch) ++i;
  m_s.erase(0, i);
  return *this;
}

CString& CString::TrimLeft(const char* pszTargets) {
  if (!pszTargets) return *this;
  size_t i = m_s.find_first_not_of(pszTargets);
  m_s.erase(0, i == std::string::npos ? m_s.size() : i);
  return *this;
}

CString& CString::TrimRight() {
  size_t n = m_s.size();
  while (n > 0 && IsSpace(m_s[n - 1])) --n;
  m_s.resize(n);
  return *this;
}

CString& CString::TrimRight(char ch) {
  size_t n = m_s.size();
  while (n > 0 && m_s[n - 1] == ch) --n;
  m_s.resize(n);
  return *this;
}

CString& CString::TrimRight(const char* pszTargets) {
  if (!pszTargets) return *this;
  size_t i = m_s.find_last_not_of(pszTargets);
  m_s.resize(i == std::string::npos ? 0 : i + 1);
  return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const char* pszTargets) { return TrimRight(pszTargets).TrimLeft(pszTargets); }

int CString::Find(char ch, int nStart) const {
  if (nStart < 0) nStart = 0;
  if (size_t(nStart) >= m_s.size()) return -1;
  size_t hit = m_s.find(ch, size_t(nStart));
  return hit == std::string::npos ? -1 : int(hit);
}

int CString::Find(const char* pszSub, int nStart) const {
  if (!pszSub) return -1;
  if (nStart < 0) nStart = 0;
  if (size_t(nStart) > m_s.size()) return -1;
  size_t hit = m_s.find(pszSub, size_t(nStart));
  return hit == std::string::npos ? -1 : int(hit);
}

int CString::ReverseFind(char ch) const {
  size_t hit = m_s.rfind(ch);
  return hit == std::string::npos ? -1 : int(hit);
}

int CString::FindOneOf(const char* pszCharSet) const {
  if (!pszCharSet) return -1;
  size_t hit = m_s.find_first_of(pszCharSet);
  return hit == std::string::npos ? -1 : int(hit);
}

void CString::FormatV(const char* pszFormat, va_list args) {
  if (!pszFormat) {
    m_s.clear();
    return;
  }
  va_list copy;
  va_copy(copy, args);
  char small[256];
  int n = std::vsnprintf(small, sizeof small, pszFormat, copy);
  va_end(copy);
  if (n < 0) {
    m_s.clear();
    return;
  }
  if (size_t(n) < sizeof small) {
    m_s.assign(small, size_t(n));
    return;
  }
  std::string buf(size_t(n) + 1, '\0');
  std::vsnprintf(buf.data(), buf.size(), pszFormat, args);
  buf.resize(size_t(n));
  m_s.swap(buf);
}

void CString::Format(const char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  FormatV(pszFormat, args);
  va_end(args);
}

void CString::Format(UINT nFormatID, ...) {
  CString fmt;
  fmt.LoadString(nFormatID);
  va_list args;
  va_start(args, nFormatID);
  FormatV(fmt, args);
  va_end(args);
}

void CString::AppendFormat(const char* pszFormat, ...) {
  CString tail;
  va_list args;
  va_start(args, pszFormat);
  tail.FormatV(pszFormat, args);
  va_end(args);
  m_s += tail.m_s;
}

namespace {

// The framework's FormatMessage with string inserts: %1..%99 take the n-th
// argument; "%%" gives '%', "%n" a line break, "%t" a tab, "%0" ends the text.
// An optional "!s!" printf conversion after the number is accepted and ignored.
std::string FormatInserts(const char* fmt, const std::vector<const char*>& args) {
  std::string out;
  for (const char* p = fmt; *p; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    char c = p[1];
    if (c >= '1' && c <= '9') {
      int idx = c - '0';
      ++p;
      if (p[1] >= '0' && p[1] <= '9') {
        idx = idx * 10 + (p[1] - '0');
        ++p;
      }
      if (p[1] == '!') {
        const char* end = std::strchr(p + 2, '!');
        if (end) p = end;
      }
      if (size_t(idx) <= args.size() && args[size_t(idx - 1)]) out += args[size_t(idx - 1)];
    } else if (c == '%') {
      out += '%';
      ++p;
    } else if (c == 'n') {
      out += "\r\n";
      ++p;
    } else if (c == 't') {
      out += '\t';
      ++p;
    } else if (c == '0') {
      break;
    } else if (c == '\0') {
      out += '%';
    } else {
      out += c;
      ++p;
    }
  }
  return out;
}

std::vector<const char*> CollectInserts(const char* fmt, va_list args) {
  // The highest insert number decides how many arguments to take.
  int maxIdx = 0;
  for (const char* p = fmt; *p; ++p) {
    if (*p != '%') continue;
    if (p[1] == '%') {
      ++p;
      continue;
    }
    if (p[1] >= '1' && p[1] <= '9') {
      int idx = p[1] - '0';
      if (p[2] >= '0' && p[2] <= '9') idx = idx * 10 + (p[2] - '0');
      maxIdx = std::max(maxIdx, idx);
    }
  }
  std::vector<const char*> v;
  for (int i = 0; i < maxIdx; ++i) v.push_back(va_arg(args, const char*));
  return v;
}

}  // namespace

void CString::FormatMessage(const char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  auto inserts = CollectInserts(pszFormat ? pszFormat : "", args);
  va_end(args);
  m_s = FormatInserts(pszFormat ? pszFormat : "", inserts);
}

void CString::FormatMessage(UINT nFormatID, ...) {
  CString fmt;
  fmt.LoadString(nFormatID);
  va_list args;
  va_start(args, nFormatID);
  auto inserts = CollectInserts(fmt, args);
  va_end(args);
  m_s = FormatInserts(fmt, inserts);
}

BOOL CString::LoadString(UINT nID) {
  // The text itself, not a copy in a buffer: records load captions per
  // control.
  const char* p = nullptr;
  int n = LoadStringA(nullptr, nID, reinterpret_cast<LPSTR>(&p), 0);
  if (n <= 0 || p == nullptr) {
    m_s.clear();
    return FALSE;
  }
  m_s.assign(p, size_t(n));
  return TRUE;
}

char* CString::GetBuffer(int nMinBufLength) {
  if (nMinBufLength > GetLength()) m_s.resize(size_t(nMinBufLength));
  return m_s.data();
}

char* CString::GetBufferSetLength(int nNewLength) {
  m_s.resize(size_t(std::max(nNewLength, 0)));
  return m_s.data();
}

void CString::ReleaseBuffer(int nNewLength) {
  if (nNewLength < 0) {
    m_s.resize(std::strlen(m_s.c_str()));
  } else if (size_t(nNewLength) <= m_s.size()) {
    m_s.resize(size_t(nNewLength));
  }
}

void AfxFormatStrings(CString& rString, const char* pszFormat, const char* const* rglpsz, int nString) {
  std::string out;
  for (const char* p = pszFormat ? pszFormat : ""; *p; ++p) {
    if (*p == '%' && p[1] >= '1' && p[1] <= '9') {
      int idx = p[1] - '1';
      if (idx < nString && rglpsz && rglpsz[idx]) out += rglpsz[idx];
      ++p;
    } else {
      out += *p;
    }
  }
  rString = CString(std::move(out));
}

void AfxFormatString1(CString& rString, UINT nIDS, const char* psz1) {
  CString fmt;
  fmt.LoadString(nIDS);
  AfxFormatStrings(rString, fmt, &psz1, 1);
}

void AfxFormatString2(CString& rString, UINT nIDS, const char* psz1, const char* psz2) {
  CString fmt;
  fmt.LoadString(nIDS);
  const char* args[2] = {psz1, psz2};
  AfxFormatStrings(rString, fmt, args, 2);
}
