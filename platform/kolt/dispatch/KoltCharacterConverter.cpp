// Single- and double-byte tests over UTF-8 text.
#include "kolt/dispatch/KoltCharacterConverter.h"

#include "kolt/KoltDispatchIds.h"
#include "kolt/dispatch/KoltDispatchSupport.h"

namespace {

// The next code point, or -1 for a malformed sequence.
long NextCodePoint(std::string_view s, size_t& i) {
  unsigned char b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || i + size_t(extra) > s.size()) return -1;
  long cp = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    unsigned char t = static_cast<unsigned char>(s[i++]);
    if ((t & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (t & 0x3F);
  }
  static const long kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  return cp;
}

bool IsWide(long cp) {
  static const long kRanges[][2] = {
      {0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
      {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF00, 0xFF60},
      {0xFFE0, 0xFFE6}, {0x20000, 0x3FFFD},
  };
  for (const auto& r : kRanges)
    if (cp >= r[0] && cp <= r[1]) return true;
  return false;
}

// Every character wide (wide TRUE) or every one narrow (wide FALSE).
bool All(std::string_view s, bool wide) {
  for (size_t i = 0; i < s.size();) {
    long cp = NextCodePoint(s, i);
    if (cp < 0 || IsWide(cp) != wide) return false;
  }
  return true;
}

}  // namespace

bool CKoltCharacterConverter::IsSingleByteText(std::string_view text) { return All(text, false); }

bool CKoltCharacterConverter::IsDoubleByteText(std::string_view text) { return All(text, true); }

HRESULT CKoltCharacterConverter::OnIsSingleByte(CDispatchCall& c) {
  return c.ReturnBool(IsSingleByteText(koltdisp::ArgText(c, 0)));
}

HRESULT CKoltCharacterConverter::OnIsDoubleByte(CDispatchCall& c) {
  return c.ReturnBool(IsDoubleByteText(koltdisp::ArgText(c, 0)));
}

const CDispatchTable& CKoltCharacterConverter::Table() {
  using Id = KoltDispatch::CharacterConverter;
  using C = CKoltCharacterConverter;
  static const CDispatchTable table = CDispatchTable::Build<C>({
      {KoltDispatch::Error::IsError, DISPATCH_PROPERTYGET, "IsError", &C::OnIsError},
      {Id::IsSingleByte, DISPATCH_METHOD, "IsSingleByte", &C::OnIsSingleByte, 2, 1},
      {Id::IsDoubleByte, DISPATCH_METHOD, "IsDoubleByte", &C::OnIsDoubleByte, 2, 1},
  });
  return table;
}
