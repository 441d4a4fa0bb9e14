// The win.ini profile calls. Section "Intl" is the user's regional settings
// from the locale service and cannot be written; every other section is
// kept in the registry under HKEY_CURRENT_USER\Software\Orlund\WinIni.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "win32/Win32.h"

namespace {

// Each section is a subkey of this key and each of its entries a value there, so section "Fonts"
// is read from Software\Orlund\WinIni\Fonts.
constexpr const char* kWinIniKey = "Software\\Orlund\\WinIni";

// Ties a win.ini key name to the locale setting that answers it, so a further Intl key needs no
// more than a row in the table below.
struct IntlKey {
  const char* name;
  LCTYPE type;
};

// The order here is the order in which GetProfileStringA lists the Intl keys. Lookups scan from
// the top and stop at the first name that matches, whatever its case.
const IntlKey kIntlKeys[] = {
    {"sLanguage", LOCALE_SABBREVLANGNAME}, {"sCountry", LOCALE_SCOUNTRY},      {"iCountry", LOCALE_ICOUNTRY},
    {"sList", LOCALE_SLIST},               {"iMeasure", LOCALE_IMEASURE},      {"sDecimal", LOCALE_SDECIMAL},
    {"sThousand", LOCALE_STHOUSAND},       {"sGrouping", LOCALE_SGROUPING},    {"iDigits", LOCALE_IDIGITS},
    {"iLZero", LOCALE_ILZERO},             {"iNegNumber", LOCALE_INEGNUMBER},  {"sCurrency", LOCALE_SCURRENCY},
    {"iCurrency", LOCALE_ICURRENCY},       {"iCurrDigits", LOCALE_ICURRDIGITS}, {"iNegCurr", LOCALE_INEGCURR},
    {"sMonDecimalSep", LOCALE_SMONDECIMALSEP}, {"sMonThousandSep", LOCALE_SMONTHOUSANDSEP},
    {"sMonGrouping", LOCALE_SMONGROUPING}, {"sPositiveSign", LOCALE_SPOSITIVESIGN},
    {"sNegativeSign", LOCALE_SNEGATIVESIGN}, {"sDate", LOCALE_SDATE},          {"sTime", LOCALE_STIME},
    {"sShortDate", LOCALE_SSHORTDATE},     {"sLongDate", LOCALE_SLONGDATE},    {"sTimeFormat", LOCALE_STIMEFORMAT},
    {"iDate", LOCALE_IDATE},               {"iTime", LOCALE_ITIME},            {"iTimePrefix", LOCALE_ITIMEMARKPOSN},
    {"iTLZero", LOCALE_ITLZERO},           {"s1159", LOCALE_S1159},            {"s2359", LOCALE_S2359},
};

// Folds only ASCII A to Z, so the result does not depend on the C locale and bytes above 127 must
// match exactly. A shorter string differs at its NUL, which ends the loop before either pointer
// runs past its text. Neither argument may be null.
bool EqualNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = (*a >= 'A' && *a <= 'Z') ? char(*a + 32) : *a;
    char y = (*b >= 'A' && *b <= 'Z') ? char(*b + 32) : *b;
    if (x != y) return false;
    if (!x) return true;
  }
}

bool IsIntl(const char* section) { return section && EqualNoCase(section, "Intl"); }

// A query that fails gives an empty string, so callers cannot tell it from a setting that is
// empty.
std::string LocaleString(LCTYPE type) {
  char buf[256];
  int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buf, sizeof buf);
  return n > 0 ? std::string(buf) : std::string();
}

// Copies one value: at most nSize-1 bytes and a terminator.
DWORD CopyValue(const std::string& s, LPSTR out, DWORD nSize) {
  // The zero check also keeps nSize - 1 below from wrapping round, as DWORD is unsigned.
  if (!out || nSize == 0) return 0;
  // With "abcdef" and nSize 4, three bytes are copied, the NUL goes to out[3] and 3 is returned.
  size_t n = std::min<size_t>(s.size(), nSize - 1);
  std::memcpy(out, s.data(), n);
  out[n] = 0;
  return DWORD(n);
}

// Copies a list of names, each ending in NUL and the list in a second NUL;
// a list cut short returns nSize-2, as the profile calls do.
DWORD CopyList(const std::vector<std::string>& names, LPSTR out, DWORD nSize) {
  if (!out || nSize == 0) return 0;
  // One byte cannot hold the two closing NULs, and nSize - 2 further down would wrap round.
  if (nSize == 1) {
    out[0] = 0;
    return 0;
  }
  std::string all;
  for (const auto& n : names) {
    all += n;
    all += '\0';
  }
  // The names "a" and "bc" make 5 bytes with their NULs and need 6 with the closing one; given
  // nSize 6 they fit and 5 is returned.
  if (all.size() + 1 <= nSize) {
    std::memcpy(out, all.data(), all.size());
    out[all.size()] = 0;
    if (all.empty()) out[1] = 0;  // an empty list is two NULs
    return DWORD(all.size());
  }
  // The same two names with nSize 5 are cut to 3 bytes, "a", NUL, "b"; the two NULs follow at 3
  // and 4, and 3 is returned. The last name may thus be incomplete.
  std::memcpy(out, all.data(), nSize - 2);
  out[nSize - 2] = 0;
  out[nSize - 1] = 0;
  return nSize - 2;
}

// Reads one value as text. False means no such section, no such value or a type without a text
// form, and value is then left as it was, so the caller can put its default there.
bool ReadSectionValue(const char* section, const char* key, std::string& value) {
  HKEY hk;
  std::string path = std::string(kWinIniKey) + "\\" + section;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &hk) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = 0;
  // The first query passes no buffer and learns the size; the second fetches the data.
  bool ok = RegQueryValueExA(hk, key, nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
  if (ok) {
    // The extra byte keeps the buffer non-empty even for a value of size 0.
    std::vector<BYTE> data(size + 1);
    ok = RegQueryValueExA(hk, key, nullptr, &type, data.data(), &size) == ERROR_SUCCESS;
    if (ok && type == REG_DWORD && size == 4) {
      // The bytes are stored lowest first: 0A 01 00 00 is 10 + 256, which reads as "266".
      DWORD v = DWORD(data[0]) | DWORD(data[1]) << 8 | DWORD(data[2]) << 16 | DWORD(data[3]) << 24;
      value = std::to_string(v);
    } else if (ok && (type == REG_SZ || type == REG_EXPAND_SZ)) {
      // The stored size counts the terminator; strnlen stops before it, and at size when there is
      // none.
      value = std::string(reinterpret_cast<const char*>(data.data()), strnlen(reinterpret_cast<const char*>(data.data()), size));
    } else {
      ok = false;
    }
  }
  RegCloseKey(hk);
  return ok;
}

std::vector<std::string> SectionKeys(const char* section) {
  std::vector<std::string> names;
  HKEY hk;
  std::string path = std::string(kWinIniKey) + "\\" + section;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &hk) != ERROR_SUCCESS) return names;
  for (DWORD i = 0;; ++i) {
    char name[1024];
    DWORD cch = sizeof name;
    LONG rc = RegEnumValueA(hk, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    // The section's unnamed default value has length 0 and is left out, since it is no profile
    // key.
    if (rc == ERROR_SUCCESS && cch) names.emplace_back(name, cch);
  }
  RegCloseKey(hk);
  return names;
}

std::vector<std::string> SectionNames() {
  // Intl is answered by the locale service and not stored here, so it is put in by hand, even when
  // the registry key does not exist.
  std::vector<std::string> names{"Intl"};
  HKEY hk;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kWinIniKey, 0, KEY_READ, &hk) != ERROR_SUCCESS) return names;
  for (DWORD i = 0;; ++i) {
    char name[1024];
    DWORD cch = sizeof name;
    LONG rc = RegEnumKeyExA(hk, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    // A stored subkey of that name, in any case, would list the section twice.
    if (rc == ERROR_SUCCESS && !EqualNoCase(name, "Intl")) names.emplace_back(name, cch);
  }
  RegCloseKey(hk);
  return names;
}

// Drops trailing blanks from the caller's default, a null one counting as empty. Stored values do
// not pass through here and keep theirs.
std::string TrimmedDefault(const char* def) {
  std::string s = def ? def : "";
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

}  // namespace

// A null section lists the sections and a null key lists the section's keys; otherwise one value
// is copied. The count returned leaves out the closing NUL.
DWORD GetProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString, DWORD nSize) {
  if (!lpAppName) return CopyList(SectionNames(), lpReturnedString, nSize);
  if (IsIntl(lpAppName)) {
    if (!lpKeyName) {
      std::vector<std::string> names;
      for (const auto& k : kIntlKeys) names.emplace_back(k.name);
      return CopyList(names, lpReturnedString, nSize);
    }
    for (const auto& k : kIntlKeys) {
      if (!EqualNoCase(k.name, lpKeyName)) continue;
      std::string v = LocaleString(k.type);
      if (k.type == LOCALE_SABBREVLANGNAME)  // win.ini spells the language in lower case
        for (char& c : v) c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
      return CopyValue(v, lpReturnedString, nSize);
    }
    return CopyValue(TrimmedDefault(lpDefault), lpReturnedString, nSize);
  }
  if (!lpKeyName) return CopyList(SectionKeys(lpAppName), lpReturnedString, nSize);
  std::string value;
  // A value stored as an empty string counts as found, so the default does not replace it.
  if (!ReadSectionValue(lpAppName, lpKeyName, value)) value = TrimmedDefault(lpDefault);
  return CopyValue(value, lpReturnedString, nSize);
}

UINT GetProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault) {
  // A null name would make GetProfileStringA fill the buffer with a list of names instead of a
  // value.
  if (!lpAppName || !lpKeyName) return UINT(nDefault);
  char buf[64];
  // The control character serves as a marker default: getting it back means that the key is
  // missing, which an empty default could not tell from a stored empty text.
  GetProfileStringA(lpAppName, lpKeyName, "\x01", buf, sizeof buf);
  if (std::strcmp(buf, "\x01") == 0) return UINT(nDefault);
  // Leading digits count; text without a number reads as 0.
  return UINT(std::strtol(buf, nullptr, 10));
}

// A null key removes the whole section, a null string removes one key, and anything else is stored
// as text. Removing what is not there counts as success.
BOOL WriteProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString) {
  // An empty section must stop here: the path would end in a bare backslash and mean the WinIni
  // key itself, so a null key would then delete all sections.
  if (!lpAppName || !*lpAppName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (IsIntl(lpAppName)) {
    // The regional settings belong to the locale service.
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  std::string path = std::string(kWinIniKey) + "\\" + lpAppName;
  if (!lpKeyName) {
    LONG rc = RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str());
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
  }
  HKEY hk;
  if (!lpString) {
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_WRITE, &hk) != ERROR_SUCCESS) return TRUE;
    LONG rc = RegDeleteValueA(hk, lpKeyName);
    RegCloseKey(hk);
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
  }
  // Creates the section, and the keys above it, on the first write.
  LONG rc = RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &hk, nullptr);
  if (rc != ERROR_SUCCESS) return FALSE;
  rc = RegSetValueExA(hk, lpKeyName, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpString), DWORD(std::strlen(lpString) + 1));
  RegCloseKey(hk);
  return rc == ERROR_SUCCESS;
}
