// CValueCheck: how a control's value text is tested against its column's
// SQL type: the kind of check each type code takes, a plain checker for
// each kind (C-locale numbers, ISO, USA and EUR dates), the data-type
// rule's refusal text of each kind, and the decoding of hexadecimal display
// text into bytes. The user program's rules engine checks the typed kinds
// itself, with the locale's forms (IFormObjects::CheckTypedValue).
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
    kInteger,    // INTEGER and NUMERIC
    kBigInt,     // the integer check within 64 bits
    kDecimal,
    kFloat,
    kDate,
    kTime,
    kTimestamp,
  };

  // The check of a control's value on a column of the type.
  static Kind KindOf(int nSqlType);
  // The check of a given text for the type: a ROWID text is checked as an
  // integer there, as the control's value it is text.
  static Kind KindOfGivenText(int nSqlType);
  static BOOL IsTypedKind(Kind kind) { return kind >= kSmallInt; }
  // The data-type rule type that checks a typed kind (BIGINT: the integer
  // rule), -1 for the others.
  static int RuleTypeOf(Kind kind);
  // The data-type rule's message for a refused value of the kind, naming
  // the field.
  static CString RefusalText(Kind kind, const CString& strFieldName);
  // Checks the text for a typed kind; on success out holds the value
  // (VT_I2, VT_I4, VT_I8, VT_R8, or the canonical text for decimals, dates
  // and times), on failure it is cleared.
  static BOOL CheckTyped(Kind kind, const CString& strText, VARIANT& out);
  // Hex display text: pairs of hex digits, spaces skipped between pairs; it
  // decodes when the bytes obtained are at least half the text's length.
  static BOOL DecodeHex(const CString& strText, CByteArray& bytes);
};
