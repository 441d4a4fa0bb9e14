// Small helpers of the engine interface's records.
#include "kolt/Engine.h"

namespace kolt {

bool ColumnInfo::isCharacter() const {
  switch (baseType(sqlType)) {
    case kVarchar: case kChar: case kLongVarchar:
    case kVargraphic: case kGraphic: case kLongVargraphic:
    case kRowid:
      return true;
    default:
      return false;
  }
}

bool ColumnInfo::lengthMatters() const {
  switch (baseType(sqlType)) {
    case kVarchar: case kChar: case kVargraphic: case kGraphic:
      return true;
    default:
      return false;
  }
}

std::string ColumnInfo::quotedName(char quote) const {
  bool plain = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
  for (unsigned char c : name)
    plain = plain && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '@' || c == '#' || c == '$' ||
                      c == '_' || c >= 0x80);
  if (plain) return name;
  std::string r(1, quote);
  for (char c : name) {
    r += c;
    if (c == quote) r += quote;
  }
  return r + quote;
}

}  // namespace kolt
