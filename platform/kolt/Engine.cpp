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

// The long types and ROWID count as character in isCharacter but answer false here; baseType drops
// the nullable bit, so 448 and 449 answer alike.
bool ColumnInfo::lengthMatters() const {
  switch (baseType(sqlType)) {
    case kVarchar: case kChar: case kVargraphic: case kGraphic:
      return true;
    default:
      return false;
  }
}

std::string ColumnInfo::quotedName(char quote) const {
  // An empty name is never plain, so it comes out as a bare pair of quotes.
  bool plain = !name.empty() && ((name[0] >= 'A' && name[0] <= 'Z') || name[0] == '_');
  for (unsigned char c : name)
    plain = plain && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$');
  if (plain && !(reservedWords && reservedWords->count(name))) return name;
  std::string r(1, quote);
  for (char c : name) {
    r += c;
    // A quote inside is written twice: with quote ", A"B becomes "A""B".
    if (c == quote) r += quote;
  }
  return r + quote;
}

}  // namespace kolt
