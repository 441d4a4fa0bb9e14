// Helpers shared by the XML tests: parse a byte string, write a document,
// and encode expected text in the wide write modes.
#pragma once

#include <string>

#include "foundations/XmlDocument.h"
#include "foundations/XmlInputSource.h"

namespace xmltest {

inline BOOL ParseBytes(CXmlDocument& doc, const std::string& bytes) {
  CXmlInputSource source;
  source.Attach(bytes.data(), int(bytes.size()));
  return doc.Parse(&source);
}

inline std::string ErrorText(const CXmlDocument& doc) { return doc.GetErrorText().str(); }

inline std::string Written(CXmlDocument& doc, int flags) {
  doc.SetWriteFlags(flags);
  std::string out;
  EXPECT_TRUE(doc.Write(out)) << ErrorText(doc);
  return out;
}

// Code points of UTF-8 text (the tests' own text is well formed).
inline std::u32string CodePoints(const std::string& utf8) {
  std::u32string cps;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + size_t(k)]) & 0x3F);
    cps += cp;
    i += size_t(n);
  }
  return cps;
}

// Text in four-byte characters; order names where bytes b3 (most
// significant) to b0 stand, e.g. 1234 = b3 b2 b1 b0.
inline std::string Ucs4(const std::string& utf8, int order) {
  std::string out;
  for (char32_t cp : CodePoints(utf8)) {
    const char b[4] = {char(cp & 0xFF), char((cp >> 8) & 0xFF), char((cp >> 16) & 0xFF), char(cp >> 24)};  // b0..b3
    const int digits[4] = {order / 1000, order / 100 % 10, order / 10 % 10, order % 10};
    for (int d : digits) out += b[4 - d];
  }
  return out;
}

inline std::string Utf16(const std::string& utf8, bool bigEndian) {
  std::string out;
  auto unit = [&](unsigned u) {
    const char hi = char(u >> 8), lo = char(u & 0xFF);
    if (bigEndian) { out += hi; out += lo; } else { out += lo; out += hi; }
  };
  for (char32_t cp : CodePoints(utf8)) {
    if (cp >= 0x10000) {
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      unit(unsigned(cp));
    }
  }
  return out;
}

}  // namespace xmltest
