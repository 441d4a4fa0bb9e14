// CFilterCondition: one condition of a grid's row filter: column heading,
// connector to the previous condition, sense, condition code, the caption
// the filter dialog showed and one or two values.
#pragma once

#include "afx/String.h"

class CFilterCondition {
public:
  CString m_strColumn;
  LONG m_nConnector = 1;   // 1 OR, 0 AND
  LONG m_nSense = 1;       // 1 as stated, 0 negated
  SHORT m_nCondition = 0;  // 7 =, 9 >, 10 >=, 11 <, 12 <=, 13 between, 14 contains,
                           // 15 starts with, 16 ends with, 23 IS NULL, 24 IS NOT NULL, 28 other
  CString m_strCaption;
  CString m_strValue1;
  CString m_strValue2;     // upper bound of "between"
  bool operator==(const CFilterCondition&) const = default;
};
