// The character converter (ProgID "KOLT.CharacterConverter"): whether a
// text holds only single-byte or only double-byte characters. Text is
// UTF-8 with no legacy code page behind it, so single-byte means ASCII and
// double-byte means any other character; text that is not UTF-8 is
// neither.
#pragma once

#include <string_view>

#include "kolt/dispatch/KoltCall.h"

namespace kolt {

class CKoltCharacterConverter : public koltdisp::CKoltDispatchObject {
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

}  // namespace kolt
