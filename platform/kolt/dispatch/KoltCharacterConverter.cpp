// Single- and double-byte tests over UTF-8 text.
#include "kolt/dispatch/KoltCharacterConverter.h"

#include "kolt/KoltDispatchIds.h"
#include "kolt/dispatch/KoltDispatchSupport.h"
#include "win32/Utf8.h"

namespace kolt {

namespace {

// Every character non-ASCII (wide TRUE) or every one ASCII (wide FALSE);
// text that is not UTF-8 is neither.
bool All(std::string_view s, bool wide) {
  const char* p = s.data();
  const char* end = p + s.size();
  while (p < end) {
    char32_t cp;
    if (!Utf8Decode(p, end, cp) || (cp >= 0x80) != wide) return false;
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

}  // namespace kolt
