// The number format the value format page and the column format dialog
// edit (decimals, separators, percentage, scientific notation, currency,
// negative pattern), the enabling rules their check boxes share, and the
// readable summary a list column keeps of its format.
#pragma once

#include "afx/String.h"

class CWnd;

namespace vyr {

struct CNumberFormatFields {
  int m_nDecimals = -1;  // -1: not set yet
  BOOL m_bThousands = FALSE;
  BOOL m_bPercent = FALSE;
  BOOL m_bScientific = FALSE;
  BOOL m_bCurrency = FALSE;
  CString m_strCurrencySymbol;
  int m_nCurrencyPosition = 0;  // 0..3, kCurrencyPositionPatterns
  int m_nNegativeFormat = 0;    // 0..4, kNegativePatterns
};

// The patterns the combo boxes offer, in code order; "#" stands for the
// currency symbol.
inline constexpr const char* kNegativePatterns[] = {"(1.1)", "-1.1", "- 1.1", "1.1-", "1.1 -"};
inline constexpr const char* kCurrencyPositionPatterns[] = {"#1.1", "1.1#", "# 1.1", "1.1 #"};

// The controls of one dialog the rules act on; 0 for a control the dialog
// lacks.
struct CNumberFormatIds {
  int nThousands = 0;
  int nPercent = 0;
  int nScientific = 0;
  int nCurrency = 0;
  int nSymbolLabel = 0;
  int nSymbol = 0;
  int nPositionLabel = 0;
  int nPosition = 0;
  int nCurrencyHint = 0;
  int nHex = 0;
  int nHexLowerCase = 0;
};

// Enables and clears the check boxes by the rules, after any of them
// changed: scientific excludes the other three, percent and currency
// exclude each other, the currency details follow currency, lower-case
// hex follows hex.
void ApplyNumberFormatRules(CWnd& dlg, const CNumberFormatIds& ids);

// The summary of a numeric column's format: each part closed by a
// semicolon (negative pattern, decimals, then the options that are on).
CString BuildNumberFormatText(const CNumberFormatFields& fmt);

}  // namespace vyr
