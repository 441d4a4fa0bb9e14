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

}  // namespace kolt
