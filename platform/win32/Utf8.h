// UTF-8, the encoding of all text inside the system: encoding a code point,
// strict decoding (no overlong forms, no surrogates, nothing above
// U+10FFFF, no truncated sequence) and validation. Every layer that turns
// code points into bytes or back uses these, so all of them agree on what
// is UTF-8. Encoding and decoding are inline: they sit in per-character
// loops of the readers and writers.
#pragma once

#include <cassert>
#include <cstddef>
#include <string>
#include <string_view>

// The length a lead byte announces: 1 for ASCII, 2 for C0-DF, 3 for E0-EF,
// 4 for F0-F7, and 1 for a continuation byte or F8-FF, so that stepping by
// it always advances. It looks at the lead byte only; a sequence that
// Utf8Decode accepts always has this length.
inline int Utf8LeadLength(unsigned char c) { return c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF8 ? 4 : 1; }

// Writes the 1 to 4 bytes of a Unicode scalar value (below U+110000, not a
// surrogate) to out and returns how many.
inline int Utf8Encode(char32_t cp, char* out) {
  assert(cp < 0x110000 && (cp < 0xD800 || cp > 0xDFFF) && "a Unicode scalar value");
  if (cp < 0x80) {
    out[0] = char(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = char(0xC0 | (cp >> 6));
    out[1] = char(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = char(0xE0 | (cp >> 12));
    out[1] = char(0x80 | ((cp >> 6) & 0x3F));
    out[2] = char(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = char(0xF0 | (cp >> 18));
  out[1] = char(0x80 | ((cp >> 12) & 0x3F));
  out[2] = char(0x80 | ((cp >> 6) & 0x3F));
  out[3] = char(0x80 | (cp & 0x3F));
  return 4;
}

// Appends the bytes of a Unicode scalar value (see Utf8Encode).
inline void Utf8Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
    return;
  }
  char buf[4];
  out.append(buf, size_t(Utf8Encode(cp, buf)));
}

// Decodes the well-formed sequence at p (p < end): true with cp set and p
// moved past it; false with p unchanged when the bytes there are not UTF-8,
// leaving the caller to choose between refusing and replacing.
inline bool Utf8Decode(const char*& p, const char* end, char32_t& cp) {
  const unsigned char c = static_cast<unsigned char>(*p);
  if (c < 0x80) {
    cp = c;
    ++p;
    return true;
  }
  int len;
  char32_t v, min;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2; v = c & 0x1F; min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3; v = c & 0x0F; min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4; v = c & 0x07; min = 0x10000;
  } else {
    return false;
  }
  if (end - p < len) return false;
  for (int i = 1; i < len; ++i) {
    const unsigned char t = static_cast<unsigned char>(p[i]);
    if ((t & 0xC0) != 0x80) return false;
    v = (v << 6) | (t & 0x3F);
  }
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
  cp = v;
  p += len;
  return true;
}

// Bytes of the character at p (p < end): the length of a well-formed
// sequence, else 1. Code that steps over characters to find ASCII syntax
// (quotes, separators) steps with this, so a malformed lead byte can never
// swallow the quote after it.
inline int Utf8CharBytes(const char* p, const char* end) {
  const char* q = p;
  char32_t cp;
  return Utf8Decode(q, end, cp) ? int(q - p) : 1;
}

// True when all of s is well-formed UTF-8 (Utf8Decode accepts every
// character). Runs of ASCII are checked eight bytes at a time.
bool Utf8Valid(std::string_view s);
