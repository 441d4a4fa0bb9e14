// CValueCheck: how a control's value text is tested against its column's
// SQL type: the kind of check each type code takes, a plain checker for
// each kind (C-locale numbers, ISO, USA and EUR dates), and the decoding of
// hexadecimal display text into bytes. The user program's rules engine may
// check the typed kinds itself (IFormObjects::CheckTypedValue).
#pragma once

#include "afx/Coll.h"
#include "afx/String.h"
#include "com/OleAuto.h"

class CValueCheck {
public:
  enum Kind {
    kLob,        // accepted as it is
    kText,       // character and graphic types, undetermined and unknown types
    kBinary,     // ROWID and binary strings: text, never a number
    kSmallInt,
    kInteger,
    kBigInt,
    kDecimal,    // DECIMAL and NUMERIC
    kFloat,
    kDate,
    kTime,
    kTimestamp,
  };

  static Kind KindOf(int nSqlType);
  static BOOL IsTypedKind(Kind kind) { return kind >= kSmallInt; }
  // Checks the text for a typed kind; on success out holds the value
  // (VT_I2, VT_I4, VT_I8, VT_R8, or the canonical text for decimals, dates
  // and times), on failure it is cleared and strReason says why.
  static BOOL CheckTyped(Kind kind, const CString& strText, VARIANT& out, CString& strReason);
  // Hex display text: pairs of hex digits, spaces skipped between pairs; it
  // decodes when the bytes obtained are at least half the text's length.
  static BOOL DecodeHex(const CString& strText, CByteArray& bytes);
};
