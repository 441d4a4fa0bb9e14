// The character converter (ProgID "KOLT.CharacterConverter"): whether a
// text holds only single-byte (narrow) or only double-byte (wide, as East
// Asian ideographs, kana, hangul and full-width forms) characters, as the
// server's character and graphic columns take them. Text is UTF-8; text
// that is not valid UTF-8 is neither.
#pragma once

#include <string_view>

#include "com/DispatchObject.h"

class CKoltCharacterConverter : public CDispatchObject {
public:
  static bool IsSingleByteText(std::string_view text);
  static bool IsDoubleByteText(std::string_view text);

  static const CDispatchTable& Table();

protected:
  const CDispatchTable& GetDispatchTable() const override { return Table(); }

private:
  HRESULT OnIsError(CDispatchCall& c) { return c.ReturnBool(FALSE); }
  HRESULT OnIsSingleByte(CDispatchCall& c);
  HRESULT OnIsDoubleByte(CDispatchCall& c);
};
