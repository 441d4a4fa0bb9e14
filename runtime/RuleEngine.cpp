// The checks of the nine rule classes.
#include "runtime/RuleEngine.h"

#include <memory>
#include <string>

#include "afx/MsgBox.h"
#include "com/OleVariant.h"
#include "foundations/KoltWrappers.h"
#include "foundations/NormalizeDateTime.h"
#include "foundations/SqlTypes.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/RuleCharSetOb.h"
#include "formmodel/RuleDataTypeOb.h"
#include "formmodel/RuleItem.h"
#include "formmodel/RuleLengthOb.h"
#include "formmodel/RuleListOb.h"
#include "formmodel/RuleNoBlanksOb.h"
#include "formmodel/RuleNullValOb.h"
#include "formmodel/RuleStringOb.h"
#include "formmodel/RuleValBetweenOb.h"
#include "formmodel/RuleValueOb.h"
#include "formmodel/RuleView.h"
#include "kolt/KoltDispatchIds.h"
#include "foundations/ParseLocaleNumber.h"
#include "runtime/RuleLookup.h"
#include "win32/Win32.h"

namespace {

constexpr UINT IDS_RULE_CONVERTER_MISSING = 32908;
constexpr UINT IDS_RULE_NO_TEXT = 32909;
constexpr UINT IDS_RULE_NOT_BOUND = 32874;

void SetValue(VARIANT* pOut, COleVariant value) {
  if (!pOut) return;
  VariantClear(pOut);
  *pOut = value.Detach();
}

int CharacterCount(const CString& s) {
  int n = 0;
  for (char ch : s.str())
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
  return n;
}

BOOL IsDecimalType(int nSqlType) {
  const int n = SqlBaseType(nSqlType);
  return n == SQLTYPE_DECIMAL || n == SQLTYPE_NUMERIC;
}

BOOL IsNumericType(int nSqlType) {
  switch (SqlBaseType(nSqlType)) {
  case SQLTYPE_SMALLINT:
  case SQLTYPE_INTEGER:
  case SQLTYPE_BIGINT:
  case SQLTYPE_DECIMAL:
  case SQLTYPE_NUMERIC:
  case SQLTYPE_FLOAT:
    return TRUE;
  default:
    return FALSE;
  }
}

// c is the value against the operand.
BOOL ComparisonHolds(int nType, int c) {
  switch (nType) {
  case CRuleOb::kEqual:
    return c == 0;
  case CRuleOb::kNotEqual:
    return c != 0;
  case CRuleOb::kGreater:
    return c > 0;
  case CRuleOb::kGreaterOrEqual:
    return c >= 0;
  case CRuleOb::kLess:
    return c < 0;
  case CRuleOb::kLessOrEqual:
    return c <= 0;
  default:
    return TRUE;
  }
}

int Sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

// A decimal or float text without the locale's decimal separator gets the
// separator and "0" right after the number's last digit: a suffix ("12 $",
// "5%", "(3)") or a trailing blank stays valid, and an exponent follows the
// fraction ("1E+20", as a float value is shown, reads as "1.0E+20"). A text
// without a digit ("$", "-", empty) is no number and is left for the parser
// to refuse.
void AddDecimalZero(CString& strText) {
  char szDecimal[32] = {};
  if (GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, szDecimal, int(sizeof szDecimal)) <= 0 || !szDecimal[0])
    return;
  if (strText.Find(szDecimal) >= 0) return;
  const std::string& s = strText.str();
  size_t nLast = s.find_last_of("0123456789");
  if (nLast == std::string::npos) return;
  // An exponent after the mantissa's digits: E, a sign or none, digits.
  const size_t nExponent = s.find_last_of("Ee", nLast);
  if (nExponent != std::string::npos && nExponent > 0 && s[nExponent - 1] >= '0' && s[nExponent - 1] <= '9') {
    size_t k = nExponent + 1;
    if (s[k] == '+' || s[k] == '-') ++k;
    if (k <= nLast && s.find_first_not_of("0123456789", k) > nLast) nLast = nExponent - 1;
  }
  strText.Insert(int(nLast + 1), CString(szDecimal) + "0");
}

// The descriptor's typed value of a text, as the column's type asks.
BOOL TypedValue(CFormCtrl& ctrl, IRuleView& view, int nSqlType, const CString& strText, COleVariant& out) {
  CString strMessage;
  VARIANT v;
  VariantInit(&v);
  if (!ctrl.ValidateValue(view, 0, SHORT(nSqlType), strText, strMessage, &v, FALSE)) {
    VariantClear(&v);
    return FALSE;
  }
  out.Attach(v);
  return TRUE;
}

int CompareTyped(const VARIANT& a, const VARIANT& b, int nSqlType) {
  if (a.vt == VT_BSTR && b.vt == VT_BSTR && IsDecimalType(nSqlType))
    return CompareDecimalTexts(CRuleLookup::VariantText(a), CRuleLookup::VariantText(b));
  if (a.vt != b.vt) {
    // Both come from the same descriptor and type; a mismatch cannot be ordered.
    COleVariant copy(b);
    if (FAILED(VariantChangeType(&copy, &copy, 0, a.vt))) return 0;
    return CompareVariants(a, copy);
  }
  return CompareVariants(a, b);
}

BOOL IsIntegerType(int nSqlType) {
  const int n = SqlBaseType(nSqlType);
  return n == SQLTYPE_SMALLINT || n == SQLTYPE_INTEGER || n == SQLTYPE_BIGINT;
}

// The digits of an integer value, as a decimal text compares them.
BOOL IntegerText(const VARIANT& v, CString& strText) {
  switch (v.vt) {
  case VT_I2: strText = std::to_string(v.iVal).c_str(); return TRUE;
  case VT_I4: strText = std::to_string(v.lVal).c_str(); return TRUE;
  case VT_I8: strText = std::to_string(v.llVal).c_str(); return TRUE;
  default: return FALSE;
  }
}

// A rule's typed value against an operand written in the rule (a date or
// time in any style), both as the target column's type reads them: 1.5
// equals 1.50 on a DECIMAL column, 1,000 equals 1000 on an INTEGER one. An
// operand with a fraction on an integer column compares by value (3 is
// greater than 2.5). FALSE when the operand is no value of that type.
BOOL CompareWithOperand(CRuleOb& rule, CFormCtrl& ctrl, IRuleView& view, int nSqlType, const VARIANT& value,
                        CString strOperand, int& nCompared) {
  COleVariant operand;
  if (!rule.NormalizeDateTime(nSqlType, strOperand, FALSE)) return FALSE;
  if (TypedValue(ctrl, view, nSqlType, strOperand, operand)) {
    nCompared = CompareTyped(value, operand, nSqlType);
    return TRUE;
  }
  CString strValue;
  if (!IsIntegerType(nSqlType) || !IntegerText(value, strValue)) return FALSE;
  if (!TypedValue(ctrl, view, SQLTYPE_DECIMAL, strOperand, operand) || operand.vt != VT_BSTR) return FALSE;
  nCompared = CompareDecimalTexts(strValue, CRuleLookup::VariantText(operand));
  return TRUE;
}

// An operand that names a form control ("[LO]") stands for its value.
CString ResolvedOperand(IRuleView& view, const CString& strOperand) {
  CString strReferenced;
  return view.GetReferencedValue(strOperand, strReferenced) ? strReferenced : strOperand;
}

// Source 0 candidates: the written values, those flagged as server
// expressions replaced by what one look-up returns for them.
BOOL WrittenCandidates(CRuleOb& rule, const CRuleValueList& list, const CRuleCheck& check, CStringArray& out) {
  out.Copy(list.m_values);
  CStringArray flagged;
  for (INT_PTR i = 0; i < list.m_values.GetSize(); ++i)
    if (list.IsFlagged(i)) flagged.Add(list.m_values[i]);
  if (flagged.IsEmpty()) return TRUE;
  CString strSql;
  if (!CRuleLookup::BuildDistinctSelect(rule, flagged, strSql, check.pView)) return FALSE;
  CStringArray results;
  if (!CRuleLookup::RunAndReport(check.pConnection, strSql, results, &rule, check.pView)) return FALSE;
  // Every flagged value needs its own result.
  if (results.GetSize() < flagged.GetSize()) return FALSE;
  INT_PTR k = 0;
  for (INT_PTR i = 0; i < out.GetSize(); ++i)
    if (list.IsFlagged(i)) out[i] = results[k++];
  return TRUE;
}

}  // namespace

void CRuleEngine::Install() { RuleSetChecker(&Instance()); }

CRuleEngine& CRuleEngine::Instance() {
  static CRuleEngine engine;
  return engine;
}

BOOL CRuleEngine::GetValue(const CRuleOb& rule, IRuleView* pView, CString& strValue) {
  pView = rule.GetView(pView);
  if (!pView) return FALSE;
  const int nId = rule.GetTargetId();
  if (!pView->IsDataBoundObject(nId)) {
    AfxMessageBox(CRuleOb::LoadText(IDS_RULE_NO_TEXT), MB_OK);
    pView->SetFocusTo(nId);
    return FALSE;
  }
  CString strText;
  if (pView->GetSearchText(nId, strText) && !strText.IsEmpty()) {
    // Every rule of this check sees the same text; the check clears it.
    CRuleItem::UseSearchText(pView, nId);
  } else if (!pView->GetValueText(nId, strText)) {
    return FALSE;
  }
  strText.Trim();
  strValue = strText;
  return TRUE;
}

BOOL CRuleEngine::Check(CRuleDataTypeOb& rule, const CRuleCheck& check) {
  CString strValue;
  if (!GetValue(rule, check.pView, strValue)) return FALSE;
  return JudgeDataType(rule, check, strValue, FALSE, FALSE);
}

BOOL CRuleEngine::CheckText(CRuleDataTypeOb& rule, const CRuleCheck& check, CString& strText) {
  return JudgeDataType(rule, check, strText, TRUE, FALSE);
}

BOOL CRuleEngine::JudgeDataType(CRuleDataTypeOb& rule, const CRuleCheck& check, CString& strText, BOOL bGivenText,
                                BOOL b64Bits) {
  const CFormCtrl* pCtrl = rule.GetTargetCtrl(check.pView);
  if (!pCtrl) return FALSE;
  const CCtrlAttributes* pAttributes = pCtrl->GetAttributes();
  CString strCurrency("$");
  switch (pCtrl->GetControlType()) {
  case CFormCtrl::kTextBox:
  case CFormCtrl::kComboBox:
  case CFormCtrl::kListExt:
  case CFormCtrl::kGrid:
    if (pAttributes && (!bGivenText || pAttributes->IsCurrency())) strCurrency = pAttributes->GetCurrencySymbol();
    break;
  case CFormCtrl::kCheckBox:
    if (bGivenText) return FALSE;
    break;
  default:
    return FALSE;
  }

  BOOL bInteger = FALSE;
  int nValue = 0;
  double dValue = 0;
  CString strPlain;
  auto number = [&]() { return ParseLocaleNumber(strText, strCurrency, &bInteger, &nValue, &dValue, &strPlain); };
  switch (rule.GetType()) {
  case CRuleOb::kSmallInt:
    if (!number() || !bInteger || nValue < -32768 || nValue > 32767) return FALSE;
    SetValue(check.pValue, COleVariant(SHORT(nValue), VT_I2));
    return TRUE;
  case CRuleOb::kInteger:
    if (b64Bits) {
      long long nWide = 0;
      if (!number() || !PlainNumberToInt64(strPlain, nWide)) return FALSE;
      SetValue(check.pValue, COleVariant(LONGLONG(nWide)));
      return TRUE;
    }
    if (!number() || !bInteger) return FALSE;
    SetValue(check.pValue, COleVariant(LONG(nValue), VT_I4));
    return TRUE;
  case CRuleOb::kDecimal:
    AddDecimalZero(strText);
    // The plain text keeps every digit the user typed.
    if (!number()) return FALSE;
    SetValue(check.pValue, COleVariant(strPlain.GetString()));
    return TRUE;
  case CRuleOb::kFloat:
    AddDecimalZero(strText);
    if (!number()) return FALSE;
    SetValue(check.pValue, COleVariant(bInteger ? double(nValue) : dValue));
    return TRUE;
  case CRuleOb::kDate:
  case CRuleOb::kTimestamp: {
    CString strIso(strText);
    if (!::NormalizeDateTime(short(rule.GetType() == CRuleOb::kDate ? SQLTYPE_DATE : SQLTYPE_TIMESTAMP), strIso))
      return FALSE;
    SetValue(check.pValue, COleVariant(strIso.GetString()));
    return TRUE;
  }
  case CRuleOb::kTime: {
    CString strIso(strText);
    if (!rule.NormalizeDateTime(SQLTYPE_TIME, strIso, TRUE)) return FALSE;
    SetValue(check.pValue, COleVariant(strIso.GetString()));
    if (check.pValue) strText = strIso;
    return TRUE;
  }
  default:
    return FALSE;
  }
}

BOOL CRuleEngine::CheckTypedValue(IRuleView& view, int nControlId, CValueCheck::Kind kind, const CString& strText,
                                  const CString& strFieldName, VARIANT& out, CString& strReason) {
  const int nType = CValueCheck::RuleTypeOf(kind);
  if (nType < 0) return CValueCheck::CheckTyped(kind, strText, out);
  CRuleDataTypeOb rule(nType, nullptr);
  rule.SetTargetId(nControlId);
  // The rule has no owner to find the control's name through.
  CString strName(strFieldName);
  if (strName.IsEmpty()) view.GetObjectName(nControlId, strName);
  rule.SetFieldName(strName);
  rule.SetDefaultMessage();
  CRuleCheck check;
  check.nEvent = CRuleOb::kInsert;
  check.pView = &view;
  check.pValue = &out;
  VariantClear(&out);
  // Any data descriptor asks, check boxes too: judged as a control's value,
  // whose text is the control's and stays as it is.
  CString strValue(strText);
  if (Instance().JudgeDataType(rule, check, strValue, FALSE, kind == CValueCheck::kBigInt)) return TRUE;
  VariantClear(&out);
  rule.GetText(strReason);
  return FALSE;
}

BOOL CRuleEngine::Check(CRuleCharSetOb& rule, const CRuleCheck& check) {
  CString strValue;
  if (!GetValue(rule, check.pView, strValue)) return FALSE;
  if (strValue.IsEmpty()) return TRUE;
  // A new converter for every check, released when it ends.
  IACharacterConverter converter;
  if (!converter.CreateDispatch(KoltDispatch::kCharacterConverterProgId)) {
    AfxMessageBox(CRuleOb::LoadText(IDS_RULE_CONVERTER_MISSING), MB_OK);
    return FALSE;
  }
  switch (rule.GetType()) {
  case CRuleOb::kSingleByte:
    return converter.IsSingleByte(strValue, 0) ? TRUE : FALSE;
  case CRuleOb::kDoubleByte:
    return converter.IsDoubleByte(strValue, 0) ? TRUE : FALSE;
  default:
    return TRUE;
  }
}

BOOL CRuleEngine::Check(CRuleNullValOb& rule, const CRuleCheck& check) {
  CString strValue;
  if (!GetValue(rule, check.pView, strValue)) return FALSE;
  IRuleView* pView = rule.GetView(check.pView);
  const BOOL bNull = strValue == pView->GetEnterNullAs();
  switch (rule.GetType()) {
  case CRuleOb::kIsNull:
    return bNull;
  case CRuleOb::kIsNotNull:
    return !bNull;
  default:
    return TRUE;
  }
}

BOOL CRuleEngine::Check(CRuleNoBlanksOb& rule, const CRuleCheck& check) {
  CString strValue;
  if (!GetValue(rule, check.pView, strValue)) return FALSE;
  return !(rule.GetType() == CRuleOb::kNoBlanks && strValue.Find(' ') >= 0);
}

BOOL CRuleEngine::Check(CRuleLengthOb& rule, const CRuleCheck& check) {
  CString strValue;
  if (!GetValue(rule, check.pView, strValue)) return FALSE;
  // Lengths count characters, as the servers do.
  const int n = CharacterCount(strValue), nLength = rule.GetLength();
  switch (rule.GetType()) {
  case CRuleOb::kLengthEqual: return n == nLength;
  case CRuleOb::kLengthNotEqual: return n != nLength;
  case CRuleOb::kLengthGreater: return n > nLength;
  case CRuleOb::kLengthGreaterOrEqual: return n >= nLength;
  case CRuleOb::kLengthLess: return n < nLength;
  case CRuleOb::kLengthLessOrEqual: return n <= nLength;
  default: return TRUE;
  }
}

BOOL CRuleEngine::Check(CRuleValueOb& rule, const CRuleCheck& check) {
  CString strValue;
  if (!GetValue(rule, check.pView, strValue)) return FALSE;
  IRuleView* pView = rule.GetView(check.pView);
  CString strOperand = ResolvedOperand(*pView, rule.GetValue());
  if (rule.IsSpecialRegister()) {
    CStringArray expressions, results;
    expressions.Add(strOperand);
    CString strSql;
    if (!CRuleLookup::BuildDistinctSelect(rule, expressions, strSql, pView)) return FALSE;
    if (!CRuleLookup::RunAndReport(check.pConnection, strSql, results, &rule, pView)) return FALSE;
    if (results.IsEmpty()) return FALSE;
    strOperand = results[0];
  }
  CFormCtrl* pCtrl = rule.GetTargetCtrl(pView);
  if (!pCtrl) return ComparisonHolds(rule.GetType(), Sign(strValue.Compare(strOperand)));
  const int nSqlType = rule.GetTargetSqlType(pView);
  COleVariant value;
  if (!TypedValue(*pCtrl, *pView, nSqlType, strValue, value)) return FALSE;
  int nCompared = 0;
  if (!CompareWithOperand(rule, *pCtrl, *pView, nSqlType, value, strOperand, nCompared)) return FALSE;
  return ComparisonHolds(rule.GetType(), nCompared);
}

BOOL CRuleEngine::Check(CRuleValBetweenOb& rule, const CRuleCheck& check) {
  CString strValue;
  if (!GetValue(rule, check.pView, strValue)) return FALSE;
  IRuleView* pView = rule.GetView(check.pView);
  CString strLow = ResolvedOperand(*pView, rule.GetLowValue()), strHigh = ResolvedOperand(*pView, rule.GetHighValue());
  const BOOL bLow = rule.IsLowSpecialRegister(), bHigh = rule.IsHighSpecialRegister();
  if (bLow || bHigh) {
    CStringArray expressions, results;
    if (bLow) expressions.Add(strLow);
    if (bHigh) expressions.Add(strHigh);
    CString strSql;
    if (!CRuleLookup::BuildDistinctSelect(rule, expressions, strSql, pView)) return FALSE;
    if (!CRuleLookup::RunAndReport(check.pConnection, strSql, results, &rule, pView)) return FALSE;
    if (results.GetSize() == 1) {
      if (bLow) strLow = results[0];
      if (bHigh) strHigh = results[0];
    } else if (results.GetSize() == 2 && bLow && bHigh) {
      strLow = results[0];
      strHigh = results[1];
    } else {
      return FALSE;
    }
  }
  CFormCtrl* pCtrl = rule.GetTargetCtrl(pView);
  if (!pCtrl) return strValue.Compare(strLow) >= 0 && strValue.Compare(strHigh) <= 0;
  const int nSqlType = rule.GetTargetSqlType(pView);
  COleVariant value;
  if (!TypedValue(*pCtrl, *pView, nSqlType, strValue, value)) return FALSE;
  // Bounds compare as a single operand does: in any date style, by value.
  int nLow = 0, nHigh = 0;
  if (!CompareWithOperand(rule, *pCtrl, *pView, nSqlType, value, strLow, nLow) ||
      !CompareWithOperand(rule, *pCtrl, *pView, nSqlType, value, strHigh, nHigh))
    return FALSE;
  return nLow >= 0 && nHigh <= 0;
}

BOOL CRuleEngine::Check(CRuleStringOb& rule, const CRuleCheck& check) {
  CString strValue;
  if (!GetValue(rule, check.pView, strValue)) return FALSE;
  IRuleView* pView = rule.GetView(check.pView);
  const CRuleValueList& list = rule.GetValueList();
  if (list.m_values.IsEmpty()) return TRUE;
  CStringArray candidates;
  if (list.m_nSource == CRuleValueList::kSelect) {
    if (!CRuleLookup::RunAndReport(check.pConnection, list.m_values[0], candidates, &rule, pView)) {
      pView->SetFocusTo(rule.GetTargetId());
      return FALSE;
    }
  } else if (!WrittenCandidates(rule, list, check, candidates)) {
    return FALSE;
  }
  for (INT_PTR i = 0; i < candidates.GetSize(); ++i) {
    CString strText(strValue), strCandidate(candidates[i]);
    if (list.m_nSource == CRuleValueList::kValues && list.IsFlagged(i)) {
      strText.Trim();
      strCandidate.Trim();
    }
    const std::string& t = strText.str();
    const std::string& c = strCandidate.str();
    bool bMatch = false;
    switch (rule.GetType()) {
    case CRuleOb::kContains:
      bMatch = t.find(c) != std::string::npos;
      break;
    case CRuleOb::kStartsWith:
      bMatch = t.compare(0, c.size(), c) == 0 && t.size() >= c.size();
      break;
    case CRuleOb::kEndsWith:
      // UTF-8: a candidate that is whole text starts on a character boundary.
      bMatch = t.size() >= c.size() && t.compare(t.size() - c.size(), c.size(), c) == 0;
      break;
    default:
      bMatch = true;
      break;
    }
    if (bMatch) return TRUE;
  }
  return FALSE;
}

BOOL CRuleEngine::Check(CRuleListOb& rule, const CRuleCheck& check) {
  CString strValue;
  if (!GetValue(rule, check.pView, strValue)) return FALSE;
  IRuleView* pView = rule.GetView(check.pView);
  const CRuleValueList& list = rule.GetValueList();
  CStringArray candidates;
  switch (list.m_nSource) {
  case CRuleValueList::kValues:
    if (list.m_values.IsEmpty()) return TRUE;
    if (!WrittenCandidates(rule, list, check, candidates)) return FALSE;
    break;
  case CRuleValueList::kSelect:
    if (list.m_values.IsEmpty()) return TRUE;
    if (!CRuleLookup::RunAndReport(check.pConnection, list.m_values[0], candidates, &rule, pView)) return FALSE;
    break;
  case CRuleValueList::kColumnValues: {
    CString strTable, strColumn;
    rule.GetTableName(strTable, pView);
    rule.GetColumnName(strColumn, pView);
    if (strTable == "?" || strColumn == "?") {
      AfxMessageBox(CRuleOb::LoadText(IDS_RULE_NOT_BOUND), MB_OK);
      return FALSE;
    }
    if (!CRuleLookup::RunAndReport(check.pConnection, "SELECT " + strColumn + " FROM " + strTable, candidates,
                                   &rule, pView))
      return FALSE;
    break;
  }
  default:
    return TRUE;
  }
  int nSqlType = rule.GetTargetSqlType(pView);
  if (nSqlType == 0) nSqlType = SQLTYPE_CHAR;
  const BOOL bEqualWanted = rule.GetType() == CRuleOb::kEqual;
  // Numbers compare by value, as the single-value rule compares them; a
  // candidate that is no number of the column's type equals nothing.
  CFormCtrl* pCtrl = rule.GetTargetCtrl(pView);
  if (pCtrl && IsNumericType(nSqlType)) {
    COleVariant value;
    if (!TypedValue(*pCtrl, *pView, nSqlType, strValue, value)) return FALSE;
    for (const CString& strCandidate : candidates) {
      int nCompared = 1;
      if (CompareWithOperand(rule, *pCtrl, *pView, nSqlType, value, strCandidate, nCompared) && nCompared == 0)
        return bEqualWanted;
    }
    return !bEqualWanted;
  }
  for (const CString& strCandidateIn : candidates) {
    CString strText(strValue), strCandidate(strCandidateIn);
    if (!rule.NormalizeDateTime(nSqlType, strText, TRUE)) return FALSE;
    if (!rule.NormalizeDateTime(nSqlType, strCandidate, FALSE)) return FALSE;
    CRuleLookup::PadToSameLength(strText, strCandidate);
    if (strText == strCandidate) return bEqualWanted;
  }
  return !bEqualWanted;
}
