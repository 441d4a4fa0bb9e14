// CString: the framework's string, holding UTF-8 bytes. Lengths and
// positions are byte counts, as the system's code expects of a multi-byte
// string; MakeUpper/MakeLower and the NoCase comparisons fold ASCII only,
// so identifiers and keywords compare the same under every locale.
#pragma once

#include <string>
#include <string_view>
#include <cstdarg>

#include "win32/Utf8.h"
#include "win32/WinTypes.h"

#if defined(__GNUC__)
#define AFX_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define AFX_PRINTF_FORMAT(fmt, args)
#endif

class CString {
public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString(const char* psz) : m_s(psz ? psz : "") {}
  CString(const unsigned char* psz) : m_s(psz ? reinterpret_cast<const char*>(psz) : "") {}
  CString(const char* pch, int nLength) : m_s(pch && nLength > 0 ? std::string(pch, size_t(nLength)) : std::string()) {}
  CString(char ch, int nRepeat = 1) : m_s(nRepeat > 0 ? size_t(nRepeat) : 0, ch) {}
  CString(const std::string& s) : m_s(s) {}
  CString(std::string&& s) : m_s(std::move(s)) {}
  CString(std::string_view s) : m_s(s) {}
  ~CString() = default;

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(const char* psz) { m_s = psz ? psz : ""; return *this; }
  CString& operator=(char ch) { m_s.assign(1, ch); return *this; }
  CString& operator=(const std::string& s) { m_s = s; return *this; }

  // Attributes and access.
  int GetLength() const { return int(m_s.size()); }
  BOOL IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  char GetAt(int nIndex) const;
  char operator[](int nIndex) const { return GetAt(nIndex); }
  void SetAt(int nIndex, char ch);
  operator const char*() const { return m_s.c_str(); }
  const char* GetString() const { return m_s.c_str(); }
  const std::string& str() const { return m_s; }
  std::string& str() { return m_s; }

  // Concatenation.
  CString& operator+=(const CString& s) { m_s += s.m_s; return *this; }
  CString& operator+=(const char* psz) { if (psz) m_s += psz; return *this; }
  CString& operator+=(char ch) { m_s += ch; return *this; }
  void Append(const char* psz) { if (psz) m_s += psz; }
  void Append(const char* pch, int n) { if (pch && n > 0) m_s.append(pch, size_t(n)); }
  void AppendChar(char ch) { m_s += ch; }
  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
  friend CString operator+(const CString& a, const char* b) { CString r(a); r += b; return r; }
  friend CString operator+(const char* a, const CString& b) { CString r(a); r += b; return r; }
  friend CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }
  friend CString operator+(char a, const CString& b) { CString r(a); r += b; return r; }

  // Comparison: Compare is byte order (the framework's lstrcmp on UTF-8),
  // CompareNoCase folds ASCII, Collate follows the locale service.
  int Compare(const char* psz) const;
  int CompareNoCase(const char* psz) const;
  int Collate(const char* psz) const;
  int CollateNoCase(const char* psz) const;

  // Extraction; out-of-range arguments are clamped as the framework does.
  CString Mid(int nFirst) const;
  CString Mid(int nFirst, int nCount) const;
  CString Left(int nCount) const;
  CString Right(int nCount) const;
  CString SpanIncluding(const char* pszCharSet) const;
  CString SpanExcluding(const char* pszCharSet) const;
  CString Tokenize(const char* pszTokens, int& iStart) const;

  // Changes.
  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();  // by whole UTF-8 characters
  int Replace(char chOld, char chNew);
  int Replace(const char* pszOld, const char* pszNew);
  int Remove(char ch);
  int Insert(int nIndex, char ch);
  int Insert(int nIndex, const char* psz);
  int Delete(int nIndex, int nCount = 1);
  CString& Trim();
  CString& Trim(char ch);
  CString& Trim(const char* pszTargets);
  CString& TrimLeft();
  CString& TrimLeft(char ch);
  CString& TrimLeft(const char* pszTargets);
  CString& TrimRight();
  CString& TrimRight(char ch);
  CString& TrimRight(const char* pszTargets);

  // Searching; -1 when not found.
  int Find(char ch) const { return Find(ch, 0); }
  int Find(char ch, int nStart) const;
  int Find(const char* pszSub) const { return Find(pszSub, 0); }
  int Find(const char* pszSub, int nStart) const;
  int ReverseFind(char ch) const;
  int FindOneOf(const char* pszCharSet) const;

  // Formatting. Format is printf; FormatMessage takes %1..%9, each argument a
  // const char* (the framework's default "!s!" form).
  void Format(const char* pszFormat, ...) AFX_PRINTF_FORMAT(2, 3);
  void Format(UINT nFormatID, ...);
  void FormatV(const char* pszFormat, va_list args);
  void AppendFormat(const char* pszFormat, ...) AFX_PRINTF_FORMAT(2, 3);
  void FormatMessage(const char* pszFormat, ...);
  void FormatMessage(UINT nFormatID, ...);

  // Resources: the string with this id from the registered string tables.
  BOOL LoadString(UINT nID);

  // Raw buffer access: GetBuffer grows the string to at least nMinBufLength
  // bytes (plus the terminator); ReleaseBuffer(-1) cuts at the first NUL.
  char* GetBuffer(int nMinBufLength = 0);
  char* GetBufferSetLength(int nNewLength);
  void ReleaseBuffer(int nNewLength = -1);
  void FreeExtra() { m_s.shrink_to_fit(); }
  void Preallocate(int nLength) { if (nLength > 0) m_s.reserve(size_t(nLength)); }

  // COM string of the same text (implemented by the COM layer).
  OLECHAR* AllocSysString() const;

private:
  std::string m_s;
};

inline bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
inline bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
inline bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, const char* b) { return !(a == b); }
inline bool operator!=(const char* a, const CString& b) { return !(a == b); }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
inline bool operator<(const char* a, const CString& b) { return b.Compare(a) > 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator>(const CString& a, const char* b) { return a.Compare(b) > 0; }
inline bool operator>(const char* a, const CString& b) { return b.Compare(a) < 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator<=(const CString& a, const char* b) { return a.Compare(b) <= 0; }
inline bool operator<=(const char* a, const CString& b) { return b.Compare(a) >= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
inline bool operator>=(const CString& a, const char* b) { return a.Compare(b) >= 0; }
inline bool operator>=(const char* a, const CString& b) { return b.Compare(a) <= 0; }

template <> struct std::hash<CString> {
  size_t operator()(const CString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};

// Replaces %1..%9 in pszFormat with the given strings (a missing argument
// leaves nothing); "%%" is kept as it stands.
void AfxFormatStrings(CString& rString, const char* pszFormat, const char* const* rglpsz, int nString);
void AfxFormatString1(CString& rString, UINT nIDS, const char* psz1);
void AfxFormatString2(CString& rString, UINT nIDS, const char* psz1, const char* psz2);

// ASCII-only case folding, as identifiers and keywords need.
inline char AfxAsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
inline char AfxAsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
int AfxCompareNoCase(const char* a, const char* b);

// Length in bytes of the UTF-8 sequence that starts with lead byte c
// (1 for a stray continuation byte, so stepping always advances).
inline int AfxUtf8SeqLen(unsigned char c) { return Utf8LeadLength(c); }
// Bytes of the character at p: a well-formed sequence whole, else one byte.
inline int AfxUtf8CharBytes(const char* p, const char* end) { return Utf8CharBytes(p, end); }
// Number of characters (code points) in UTF-8 text.
int AfxUtf8Length(const char* psz, int nBytes = -1);
