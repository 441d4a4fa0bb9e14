// The bound column: value texts and literals, display formatting, the
// large-object launch, links and the formula.
#include "foundations/VyrColumn.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <algorithm>
#include <charconv>

#include "afx/File.h"
#include "afx/MsgBox.h"
#include "com/OleCurrency.h"
#include "com/OleDateTime.h"
#include "foundations/KoltRowReader.h"
#include "foundations/LobLaunch.h"
#include "foundations/NormalizeDateTime.h"
#include "foundations/ParseLocaleNumber.h"
#include "foundations/SqlDate.h"
#include "foundations/SqlTime.h"
#include "foundations/SqlTimestamp.h"
#include "foundations/SqlTypes.h"
#include "win32/Win32.h"

IMPLEMENT_DYNAMIC(CVyrColumn, CObject)

namespace {

const CString kDefaultEnterNullAs("-");
const CString kEmpty;

const char* const kVarTypeNames[] = {
    "VT_DISPATCH", "VT_ERROR", nullptr, "VT_VARIANT", "VT_UNKNOWN", nullptr, nullptr, "VT_I1", nullptr,
    "VT_UI2", "VT_UI4", "VT_I8", "VT_UI8", "VT_INT", "VT_UINT", "VT_VOID", "VT_HRESULT", "VT_PTR",
    "VT_SAFEARRAY", "VT_CARRAY", "VT_USERDEFINED", "VT_LPSTR", "VT_LPWSTR"};  // 9 .. 31
const char* const kVarTypeNames64[] = {"VT_FILETIME", "VT_BLOB", "VT_STREAM", "VT_STORAGE", "VT_STREAMED_OBJECT",
                                       "VT_STORED_OBJECT", "VT_BLOB_OBJECT", "VT_CF", "VT_CLSID"};  // 64 .. 72

bool IsQuotedType(int nType) {
  switch (SqlBaseType(nType)) {
  case SQLTYPE_DATE:
  case SQLTYPE_TIME:
  case SQLTYPE_TIMESTAMP:
  case SQLTYPE_VARCHAR:
  case SQLTYPE_CHAR:
  case SQLTYPE_LONG_VARCHAR:
  case 460:
  case SQLTYPE_VARGRAPHIC:
  case SQLTYPE_GRAPHIC:
  case SQLTYPE_LONG_VARGRAPHIC:
  case 476:
    return true;
  default:
    return false;
  }
}

bool IsNumberType(int nType) {
  switch (SqlBaseType(nType)) {
  case SQLTYPE_FLOAT:
  case SQLTYPE_DECIMAL:
  case 488:
  case SQLTYPE_BIGINT:
  case SQLTYPE_INTEGER:
  case SQLTYPE_SMALLINT:
  case SQLTYPE_NUMERIC:
    return true;
  default:
    return false;
  }
}

// A floating value as text that reads back to the same value: the fixed
// six-decimal form where that is exact enough, else the shortest form
// that is.
template <class T>
CString FloatText(T value) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%f", double(value));
  if (T(std::strtod(buf, nullptr)) == value || std::isnan(value))
    return CString(buf);
  const T magnitude = std::fabs(value);
  const bool fixed = magnitude >= T(1e-5) && magnitude < T(1e15);
  auto r = std::to_chars(buf, buf + sizeof buf - 1, value, fixed ? std::chars_format::fixed : std::chars_format::scientific);
  *r.ptr = '\0';
  return CString(buf);
}

int FindStringIndex(const CStringArray& array, const CString& text) {
  for (INT_PTR i = 0; i < array.GetSize(); ++i) {
    if (array[i] == text)
      return int(i);
  }
  return -1;
}

CString FormatWithArg(UINT nId, const CString& arg) {
  CString out;
  const char* args[1] = {arg.GetString()};
  AfxFormatStrings(out, VyrColumnString(nId), args, 1);
  return out;
}

}  // namespace

CString VyrColumnString(UINT nId) {
  CString text;
  text.LoadString(nId);
  return text;
}

// Byte by byte: no UTF-8 sequence holds an ASCII byte, so valid text loses
// nothing, and a malformed lead byte cannot carry a quote past the
// doubling.
void QuoteSqlString(CString& out, const CString& in, char quote) {
  std::string s;
  s.reserve(size_t(in.GetLength()) + 2);
  s += quote;
  for (const char c : in.str()) {
    s += c;
    if (c == quote)
      s += quote;
  }
  s += quote;
  out = CString(std::move(s));
}

CVyrColumn::CVyrColumn(IVyrColumnHost* pHost) : m_pHost(pHost) {
  m_formula.SetOption(CExprEvaluator::modeDoubleFractions);
}

CVyrColumn::~CVyrColumn() = default;

const CString& CVyrColumn::EnterNullAs() const { return m_pHost ? m_pHost->GetEnterNullAs() : kDefaultEnterNullAs; }

// NULL is what the value says: a string that happens to read like the
// EnterNullAs text is still a string.
BOOL CVyrColumn::IsNullValue() const { return m_value.vt == VT_EMPTY || m_value.vt == VT_NULL; }

CString CVyrColumn::GetCurrentDateCaption() { return VyrColumnString(IDS_VYRCOL_CURRENT_DATE); }
CString CVyrColumn::GetCurrentTimeCaption() { return VyrColumnString(IDS_VYRCOL_CURRENT_TIME); }

void CVyrColumn::SetLobMappingLists(const CStringArray& values, const CStringArray& extensions) {
  m_arrMappingValues.Copy(values);
  m_arrMappingExtensions.Copy(extensions);
}

void CVyrColumn::GetQualifiedName(CString& out) const { out = m_strOwner + "." + m_strTable + "." + m_strColumn; }

void CVyrColumn::SetSqlType(short nType) {
  m_nSqlType = nType;
  m_bQuoted = IsQuotedType(nType) ? TRUE : FALSE;
}

short CVyrColumn::SetLongDataLobType(short nKind) {
  m_nLongDataLobType = SqlBaseType(m_nSqlType) == SQLTYPE_LONG_VARCHAR ? nKind : short(-1);
  return short(SqlBaseType(m_nSqlType));
}

BOOL CVyrColumn::IsLob() const { return IsLobSqlType(m_nSqlType) ? TRUE : FALSE; }

BOOL CVyrColumn::IsLobLike() const { return IsLob() || m_nLongDataLobType != -1; }

void CVyrColumn::SetLobState(int nState) {
  m_nLobState = nState;
  m_bNewFile = FALSE;
}

BOOL CVyrColumn::IsFileModified(const CTime& t) const { return m_tmLobFile < t; }

void CVyrColumn::SetValueText(const CString& text) {
  const CString copy(text);  // text may be one of this column's own strings
  m_strValueText = copy;
  m_bSpecialRegister = FALSE;
  if (copy == EnterNullAs()) {
    m_value.Clear();
    m_tmLobFile = CTime();
  } else {
    m_value = copy;
  }
  DeriveValueTexts(TRUE);
  if (IsLobLike() && m_bNewFile) {
    m_nLobState = lobFile;
    m_bNewFile = FALSE;
  }
}

void CVyrColumn::SetValue(const VARIANT& value, BOOL bNormalize) {
  m_bSpecialRegister = FALSE;
  // A deep copy that also follows a by-reference value, so the column never
  // points into the caller's memory; safe when value is the column's own.
  COleVariant copy;
  if (FAILED(VariantCopyInd(&copy, &value)))
    copy.Clear();
  m_value = std::move(copy);
  m_tmLobFile = CTime();
  m_strValueText = VariantToText(m_value);
  if (IsLobLike())
    m_bNewFile = FALSE;
  DeriveValueTexts(bNormalize);
}

void CVyrColumn::DeriveValueTexts(BOOL bNormalize) {
  CByteArray bytes;
  if (IsNullValue()) {
    // The bare EnterNullAs text is the NULL mark the SQL engine looks for.
    m_strOldLiteral = EnterNullAs();
    m_tmLobFile = CTime();
  } else if (m_value.vt == (VT_ARRAY | VT_UI1) && !IsLobLike() && AfxGetBytesFromVariant(m_value, bytes)) {
    // Bytes (bit data read as stored) are their hexadecimal digits, as
    // shown, and compare as a literal of bytes: a text literal of the
    // digits never names the row.
    HexEncode(m_strValueText, bytes.GetData(), int(bytes.GetSize()) * 2);
    m_strOldLiteral = "X'" + m_strValueText + "'";
  } else if (m_bQuoted) {
    CString canonical(m_strValueText);
    if (bNormalize) {
      const int base = SqlBaseType(m_nSqlType);
      if (base == SQLTYPE_DATE || base == SQLTYPE_TIME || base == SQLTYPE_TIMESTAMP)
        NormalizeDateTime(m_nSqlType, canonical);  // unchanged when it is no date
    }
    QuoteSqlString(m_strOldLiteral, canonical, m_chQuote);
  } else {
    m_strOldLiteral = m_strValueText;
    if (IsLob())
      m_nLobState = lobLocator;
  }
  m_strEditText = m_strValueText;
  m_bHasValue = TRUE;
}

void CVyrColumn::ClearValue() {
  m_value.Clear();
  m_strValueText.Empty();
  m_strEditText.Empty();
  m_strEditLiteral.Empty();
  m_strOldLiteral.Empty();
  // The search parameter stays: it belongs to the saved search, which a
  // change after Clear runs again.
  m_bHasValue = FALSE;
  m_nLobState = lobNone;
  m_tmLobFile = CTime();
}

void CVyrColumn::CopyValueFrom(const CVyrColumn& other) {
  if (&other == this)
    return;
  m_nCtrlId = other.m_nCtrlId;
  m_strTable = other.m_strTable;
  m_strOwner = other.m_strOwner;
  m_nColumnIndex = other.m_nColumnIndex;
  m_nTableIndex = other.m_nTableIndex;
  m_strColumn = other.m_strColumn;
  m_value = other.m_value;
  m_strValueText = other.m_strValueText;
  m_strEditText = other.m_strEditText;
  m_strEditLiteral = other.m_strEditLiteral;
  m_strOldLiteral = other.m_strOldLiteral;
  m_bHasValue = other.m_bHasValue;
  m_bQuoted = other.m_bQuoted;
  m_nSqlType = other.m_nSqlType;
  m_chQuote = other.m_chQuote;
  m_chDecimal = other.m_chDecimal;
  m_strSearchParameter = other.m_strSearchParameter;
  m_bSpecialRegister = other.m_bSpecialRegister;
  m_bBinary = other.m_bBinary;
}

void CVyrColumn::CopyEditFrom(const CVyrColumn& other) {
  if (&other == this)
    return;
  m_strEditText = other.m_strEditText;
  m_strEditLiteral = other.m_strEditLiteral;
  m_bSpecialRegister = other.m_bSpecialRegister;
}

namespace {
// A number as SQL writes it (what a field's check gives for a DECIMAL):
// sign, digits, one '.', an exponent. Read again in the user's style, a
// '.' could be grouping.
bool IsSqlNumberText(const std::string& s) {
  size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
  size_t nDigits = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++nDigits;
  if (i < s.size() && s[i] == '.')
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++nDigits;
  if (nDigits == 0) return false;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    if (++i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    const size_t nExponent = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == nExponent) return false;
  }
  return i == s.size();
}
}  // namespace

void CVyrColumn::SetEditText(const CString& text) {
  const CString copy(text);
  m_strEditText = copy;
  m_tmLobFile = CTime();
  const bool isNullText = copy == EnterNullAs();
  if (IsLobLike() && !isNullText)
    m_bNewFile = TRUE;
  const int base = SqlBaseType(m_nSqlType);
  m_bSpecialRegister = (base == SQLTYPE_DATE && copy == GetCurrentDateCaption()) ||
                       (base == SQLTYPE_TIME && copy == GetCurrentTimeCaption());
  CString strPlain;
  if (m_bQuoted && !isNullText && !m_bSpecialRegister)
    QuoteSqlString(m_strEditLiteral, copy, m_chQuote);
  else if (!m_bQuoted && !isNullText && IsNumberType(base) && !IsSqlNumberText(copy.str()) &&
           ParseLocaleNumber(copy, CString(), nullptr, nullptr, nullptr, &strPlain))
    m_strEditLiteral = strPlain;  // a checked value shown in the user's style (1,5) is SQL's 1.5
  else
    m_strEditLiteral = copy;
}

// Byte by byte, as QuoteSqlString writes.
void CVyrColumn::UnquoteLiteral(CString& out, const CString& in, char quote) {
  const std::string& s = in.str();
  if (s.size() < 2 || s.front() != quote || s.back() != quote) {
    out = in;
    return;
  }
  std::string r;
  bool pending = false;  // a first quote of a pair was dropped
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    if (s[i] == quote) {
      if (pending)
        r += quote;
      pending = !pending;
      continue;
    }
    r += s[i];
  }
  out = CString(std::move(r));
}

CString CVyrColumn::PlainText(const VARIANT& v, const CString& enterNullAs) {
  const VARTYPE vt = v.vt;
  CString text;
  if (vt & VT_ARRAY)
    return text;
  switch (vt) {
  case VT_EMPTY:
    return enterNullAs;
  case VT_I2:
    text.Format("%hd", v.iVal);
    return text;
  case VT_I4:
    text.Format("%d", int(v.lVal));
    return text;
  case VT_R4:
    return FloatText(v.fltVal);
  case VT_R8:
    return FloatText(v.dblVal);
  case VT_CY:
    return COleCurrency(v.cyVal).Format(0, LANG_USER_DEFAULT);
  case VT_DATE:
    return COleDateTime(v.date).Format(0, LANG_USER_DEFAULT);
  case VT_BSTR:
    return AfxBstrToString(v.bstrVal);
  case VT_BOOL:
    return v.boolVal ? "TRUE" : "FALSE";
  case VT_UI1:
    text.Format("0x%02hX", static_cast<unsigned short>(v.bVal));
    return text;
  default:
    break;
  }
  if (vt >= 9 && vt <= 31 && kVarTypeNames[vt - 9])
    return kVarTypeNames[vt - 9];
  if (vt >= 64 && vt <= 72)
    return kVarTypeNames64[vt - 64];
  return text;  // VT_NULL, VT_DECIMAL, 15, 32 to 63, above 72
}

CString CVyrColumn::VariantToText(const VARIANT& v) {
  m_nLobState = lobNone;
  return PlainText(v, EnterNullAs());
}

void CVyrColumn::HexEncode(CString& out, const void* pData, int nDigits) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string s;
  const BYTE* p = static_cast<const BYTE*>(pData);
  for (int i = 0; i < nDigits; ++i) {
    const BYTE b = p[i / 2];
    s += kHex[(i % 2 == 0) ? (b >> 4) : (b & 0x0F)];
  }
  out = CString(std::move(s));
}

namespace {
// A number in the scientific format the user sees ("1,234568e+04" in a
// comma style), which the user's number reader takes back.
CString ScientificText(double d) {
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific, 6);
  std::string text(buf, result.ptr);
  char decimal[8] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, int(sizeof decimal)) > 0 && decimal[0]) {
    const size_t nAt = text.find('.');
    if (nAt != std::string::npos) text.replace(nAt, 1, decimal);
  }
  return CString(std::move(text));
}
}  // namespace

CString CVyrColumn::GetDisplayText(IVyrColumnHost* pView) {
  CColumnNumberFormat fmt;
  if (pView)
    pView->GetNumberFormat(m_nCtrlId, fmt);
  return DisplayTextOf(m_value, m_bSpecialRegister, fmt, pView);
}

CString CVyrColumn::GetFetchedDisplayText(const VARIANT& value, const CColumnNumberFormat& fmt,
                                          IVyrColumnHost* pView) const {
  return DisplayTextOf(value, FALSE, fmt, pView);
}

CString CVyrColumn::DisplayTextOf(const VARIANT& value, BOOL bSpecialRegister, const CColumnNumberFormat& fmt,
                                  IVyrColumnHost* pView) const {
  const VARTYPE vt = value.vt;
  CString text;
  switch (vt) {
  case VT_EMPTY:
    return pView ? pView->GetDisplayNullText() : kEmpty;
  case VT_NULL:
    return text;
  case VT_I2:
  case VT_I4:
  case VT_R4:
  case VT_R8: {
    if (fmt.bScientific) {
      COleVariant d;
      if (SUCCEEDED(VariantChangeType(&d, &value, 0, VT_R8)))
        text = ScientificText(d.dblVal);
      return text;
    }
    text = PlainText(value, EnterNullAs());
    FormatNumberText(fmt, text);
    return text;
  }
  case VT_BSTR: {
    text = AfxBstrToString(value.bstrVal);
    if (text.IsEmpty())
      return text;
    const int base = SqlBaseType(m_nSqlType);
    if (base == SQLTYPE_DATE || base == SQLTYPE_TIME) {
      if (bSpecialRegister)
        return text;
      // A fetched date is in ISO style already: trying every style the
      // user may type costs most of a row list's filling.
      CString iso(text);
      if (!(base == SQLTYPE_DATE && IsIsoDate(iso)) && !NormalizeDateTime(short(base), iso))
        return text;
      CString shown;
      if (base == SQLTYPE_DATE) {
        CSqlDate date{};
        if (date.Parse(iso, sqlStyleIso))
          date.Format(shown, sqlStyleLocal);
      } else {
        CSqlTime time{};
        if (time.Parse(iso, sqlStyleIso))
          time.Format(shown, sqlStyleLocal);
      }
      return shown.IsEmpty() ? text : shown;
    }
    if (IsNumberType(base)) {
      if (fmt.bScientific) {
        // The fetched text is the server's, locale-free.
        double d = 0;
        const std::string& digits = text.str();
        const size_t nFirst = digits.find_first_not_of(" +");
        if (nFirst != std::string::npos)
          std::from_chars(digits.data() + nFirst, digits.data() + digits.size(), d);
        text = ScientificText(d);
        return text;
      }
      FormatNumberText(fmt, text);
      return text;
    }
    if (fmt.bHex) {
      CString hex;
      HexEncode(hex, text.GetString(), text.GetLength() * 2);
      if (fmt.bHexLowerCase)
        hex.MakeLower();
      return hex;
    }
    return text;
  }
  default:
    break;
  }
  if (vt == (VT_ARRAY | VT_UI1)) {
    CByteArray bytes;
    if (AfxGetBytesFromVariant(value, bytes))
      HexEncode(text, bytes.GetData(), int(bytes.GetSize()) * 2);
    return text;
  }
  return PlainText(value, EnterNullAs());
}

void CVyrColumn::FormatNumberText(IVyrColumnHost* pView, CString& text) {
  CColumnNumberFormat fmt;
  if (pView)
    pView->GetNumberFormat(m_nCtrlId, fmt);
  FormatNumberText(fmt, text);
}

void CVyrColumn::FormatNumberText(const CColumnNumberFormat& fmt, CString& text) { CNumberTextFormat(fmt).Apply(text); }

CVyrColumn::CNumberTextFormat::CNumberTextFormat(const CColumnNumberFormat& fmt) {
  char leadingZero[2] = {0};
  char decimalSep[8] = {0};
  char thousandSep[8] = {0};
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ILZERO, leadingZero, int(sizeof leadingZero));
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimalSep, int(sizeof decimalSep));
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousandSep, int(sizeof thousandSep));
  if (decimalSep[0] && std::strcmp(decimalSep, ".") != 0)
    m_strDecimal = decimalSep;
  // Only a separator made of digits, "-" and "." can stand in a number text.
  m_bDecimalInNumbers = !m_strDecimal.empty() && m_strDecimal.find_first_not_of("0123456789-.") == std::string::npos;
  const UINT lz = UINT(std::atoi(leadingZero));
  if (fmt.bCurrency) {
    static const UINT kNegativeOrder[] = {0, 1, 9, 7, 10};
    char symbol[32] = {0};
    std::snprintf(symbol, sizeof symbol, "%s", fmt.strCurrencySymbol.GetString());
    CURRENCYFMTA cf{};
    cf.NumDigits = UINT(std::max(fmt.nDecimals, 0));
    cf.LeadingZero = lz;
    cf.Grouping = fmt.bThousands ? 3 : 0;
    cf.lpDecimalSep = decimalSep;
    cf.lpThousandSep = thousandSep;
    cf.NegativeOrder = fmt.nNegativeFormat >= 1 && fmt.nNegativeFormat <= 4 ? kNegativeOrder[fmt.nNegativeFormat] : 0;
    cf.PositiveOrder = UINT(std::max(fmt.nCurrencyPosition, 0));
    cf.lpCurrencySymbol = symbol;
    m_format.Prepare(LOCALE_USER_DEFAULT, cf);
    return;
  }
  NUMBERFMTA nf{};
  nf.NumDigits = UINT(std::max(fmt.nDecimals, 0));
  nf.LeadingZero = lz;
  nf.Grouping = fmt.bThousands ? 3 : 0;
  nf.lpDecimalSep = decimalSep;
  nf.lpThousandSep = thousandSep;
  nf.NegativeOrder = UINT(std::max(fmt.nNegativeFormat, 0));
  m_format.Prepare(LOCALE_USER_DEFAULT, nf);
  m_bPercent = fmt.bPercent;
}

void CVyrColumn::CNumberTextFormat::Apply(CString& text) const {
  if (!m_strDecimal.empty() && text.Find(m_strDecimal.c_str()) >= 0)
    text.Replace(m_strDecimal.c_str(), ".");
  // As the locale service answers into a buffer of 128: up to its first
  // NUL, and only what fits.
  if (m_format.Format(std::string_view(text.GetString()), m_strFormatted) && m_strFormatted.size() < 128)
    text.str().swap(m_strFormatted);
  if (m_bPercent)
    text += "%";
}

bool CVyrColumn::CNumberTextFormat::FormatText(std::string_view text, CString& out) const {
  // What the prepared format takes is such a text; a separator made of
  // digits, "-" or "." must first be looked for.
  const bool bFormatted = !m_bDecimalInNumbers && m_format.Format(text, out.str());
  if (!bFormatted) {
    for (char c : text)
      if (!((c >= '0' && c <= '9') || c == '-' || c == '.'))
        return false;
    if (m_bDecimalInNumbers && text.find(m_strDecimal) != std::string_view::npos)
      return false;
  }
  // As Apply: the locale service's answer only where it formats the text
  // and fits its buffer of 128.
  if ((!bFormatted && !m_format.Format(text, out.str())) || out.GetLength() >= 128)
    out.str().assign(text.data(), text.size());
  if (m_bPercent)
    out += "%";
  return true;
}

void CVyrColumn::CNumberTextFormat::FormatInteger(long long value, CString& out) const {
  if (!m_bDecimalInNumbers && m_format.FormatWhole(value, out.str()) && out.GetLength() < 128) {
    if (m_bPercent)
      out += "%";
    return;
  }
  // The digits as text, which a separator made of digits may touch.
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, value);
  out.str().assign(digits, size_t(r.ptr - digits));
  Apply(out);
}

CVyrColumn::CFetchedTextFormat::CFetchedTextFormat(const CVyrColumn& column, const CColumnNumberFormat& fmt,
                                                   IVyrColumnHost* pView)
    : m_column(column), m_fmt(fmt), m_pView(pView), m_nBase(SqlBaseType(column.m_nSqlType)), m_number(fmt) {
  if (m_nBase == SQLTYPE_DATE)
    m_date.emplace();
}

void CVyrColumn::CFetchedTextFormat::Format(const KoltCell& cell, CString& out) {
  switch (cell.vt) {
  case VT_EMPTY:
    out = m_pView ? m_pView->GetDisplayNullText() : kEmpty;
    return;
  case VT_I2:
  case VT_I4: {
    if (m_fmt.bScientific)
      break;
    m_number.FormatInteger(cell.vt == VT_I2 ? cell.iVal : cell.lVal, out);
    return;
  }
  case VT_R8:
    if (m_fmt.bScientific)
      break;
    out = FloatText(cell.dblVal);
    m_number.Apply(out);
    return;
  case VT_BSTR:
    if (cell.nLength == 0) {
      out.Empty();
      return;
    }
    // Straight from the cell's digits: a plain number has no NUL and no
    // separator of the locale's to replace.
    if (IsNumberType(m_nBase) && !m_fmt.bScientific &&
        m_number.FormatText(std::string_view(cell.pText, cell.nLength), out))
      return;
    if (m_date && cell.nLength == 10) {
      // A real date in ISO style, as the component fetches them: its fields
      // read where they stand.
      const char* t = cell.pText;
      auto digit = [t](int i) { return unsigned(t[i] - '0'); };
      bool bIso = t[4] == '-' && t[7] == '-';
      for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        bIso = bIso && digit(i) <= 9u;
      if (bIso) {
        CSqlDate date{};
        date.year = WORD(digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3));
        date.month = BYTE(digit(5) * 10 + digit(6));
        date.day = BYTE(digit(8) * 10 + digit(9));
        if (IsRealDate(date.year, date.month, date.day)) {
          // Written straight into out, which it always replaces.
          m_date->Format(date, out);
          if (out.IsEmpty())
            out.str().assign(cell.pText, cell.nLength);
          return;
        }
      }
    }
    out.str().assign(cell.pText, cell.nLength);
    if (m_date) {
      // A date in ISO style, as the component fetches them; others as the
      // column would take them.
      CSqlDate date{};
      if (!IsIsoDate(out.GetString()) || !date.Parse(out.GetString(), sqlStyleIso))
        break;
      m_date->Format(date, m_strShown);
      if (!m_strShown.IsEmpty())
        out.str().swap(m_strShown.str());
      return;
    }
    if (m_nBase == SQLTYPE_TIME)
      break;
    if (IsNumberType(m_nBase)) {
      if (m_fmt.bScientific)
        break;
      m_number.Apply(out);
      return;
    }
    if (m_fmt.bHex)
      break;
    return;
  default:
    break;
  }
  FormatInGeneral(cell, out);
}

void CVyrColumn::CFetchedTextFormat::FormatInGeneral(const KoltCell& cell, CString& out) {
  CKoltRowReader::CellToVariant(cell, m_value);
  out = m_column.GetFetchedDisplayText(m_value, m_fmt, m_pView);
}

// ---- large objects ----

BOOL CVyrColumn::GetLobPlaceholder(CString& out) const {
  if (m_value.vt == VT_EMPTY)
    return FALSE;
  if (m_nLongDataLobType != -1) {
    out = "<LongVarChar object value>";
    return TRUE;
  }
  const char* kind = nullptr;
  switch (SqlBaseType(m_nSqlType)) {
  case SQLTYPE_BLOB:
    kind = "BLOB";
    break;
  case SQLTYPE_CLOB:
    kind = "CLOB";
    break;
  case SQLTYPE_DBCLOB:
    kind = "DBCLOB";
    break;
  default:
    out.Empty();
    return FALSE;
  }
  if (m_nLobState == lobNone) {
    out.Empty();
    return FALSE;
  }
  out.Format(m_nLobState == lobLocator ? "<%s Locator>" : "<%s Value>", kind);
  return TRUE;
}

BOOL CVyrColumn::ApplyLobExtension(IVyrColumnHost* pView, const CString& key, CString& file, BOOL& bMoved) {
  bMoved = FALSE;
  // The type comes from data (a mapping list, a control's text): it names
  // a file only when it is a plain extension, and a program type only with
  // the user's consent.
  if (key.IsEmpty()) {
    AfxMessageBox(FormatWithArg(IDS_VYRCOL_LOB_BAD_TYPE, key), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (!ConfirmLobFileType(key, file)) return FALSE;
  // Moved only when the file really changes its name: a file that already
  // carries the type may have been edited since it was fetched, and its
  // time must not be taken for the fetched one.
  const CString target = ReplacePathExtension(file, key);
  if (target != file && !file.IsEmpty() && std::rename(file, target) == 0) {
    file = target;
    bMoved = TRUE;
    pView->AddTempFile(file);
  }
  return TRUE;
}

BOOL CVyrColumn::OpenLobFile(IVyrColumnHost* pView, const CString& file, const CString& confirmedType,
                             BOOL bRecordTime) {
  const CString type = GetPathExtension(file);
  if (IsExecutableFileType(type) && type.CompareNoCase(confirmedType) != 0 &&
      AfxMessageBox(FormatWithArg(IDS_VYRCOL_LOB_EXECUTABLE, file), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) !=
          IDYES)
    return FALSE;
  HINSTANCE h = ShellExecuteA(pView->GetMainWindow(), nullptr, file, "", nullptr, SW_SHOWNORMAL);
  const INT_PTR result = reinterpret_cast<INT_PTR>(h);
  if (result > 32) {
    // Only a file just moved into place is known to hold the value as
    // fetched; any other keeps the time it had then (or none), so that an
    // edit saved since is still written back.
    CFileStatus status;
    if (bRecordTime && CFile::GetStatus(file, status))
      m_tmLobFile = status.m_mtime;
    return TRUE;
  }
  AfxMessageBox(FormatWithArg(IDS_VYRCOL_LAUNCH_FAILED, GetShellErrorText(result)), MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

BOOL CVyrColumn::LaunchLob(IVyrColumnHost* pView) {
  if (!pView)
    return FALSE;
  const int entryState = m_nLobState;
  const BOOL entryMapping = m_bLobMapping;
  const CString savedExtension = m_strLobExtension;
  if (m_nLobState != lobNone && pView->IsShiftKeyDown()) {
    // Fetch again and ask the type again.
    m_nLobState = lobLocator;
    m_strLobExtension.Empty();
  }
  if (m_nLobState == lobNone) {
    CString chosen;
    if (pView->PromptForLobFile(m_bNewFile ? m_strEditText : CString(), chosen)) {
      SetEditText(chosen);
      pView->SetControlText(m_nCtrlId, m_strEditText);
      m_bNewFile = TRUE;
    }
    return m_bNewFile;
  }

  // A launch that stops before the edit text names its file leaves the
  // column as it found it, so that no later launch or write-back works on
  // a name that is not the value's file.
  CStringArray entryValues, entryExtensions;
  entryValues.Copy(m_arrMappingValues);
  entryExtensions.Copy(m_arrMappingExtensions);
  auto abandon = [&] {
    m_nLobState = entryState;
    m_bLobMapping = entryMapping;
    m_strLobExtension = savedExtension;
    m_arrMappingValues.Copy(entryValues);
    m_arrMappingExtensions.Copy(entryExtensions);
    return FALSE;
  };

  CString file;
  bool fetchedNow = false;
  if (m_nLobState == lobLocator) {
    int mode = 3;
    if (m_value.vt != VT_EMPTY && m_nLongDataLobType == -1 && m_value.vt != VT_BSTR)
      mode = m_strLobExtension.IsEmpty() ? 0 : 1;
    else
      file = m_strEditText;
    CString extension = savedExtension;
    BOOL mapping = m_bLobMapping;
    if (!pView->LaunchValue(mode, short(SqlBaseType(m_nSqlType)), &m_value, file, extension, &mapping,
                            &m_arrMappingValues, &m_arrMappingExtensions))
      return abandon();
    // The fetched file is the view's to delete, whatever becomes of it.
    if (mode != 3 && !file.IsEmpty())
      pView->AddTempFile(file);
    m_strLobExtension = extension;
    m_bLobMapping = mapping;
    m_nLobState = !mapping ? lobFile : (m_arrMappingValues.GetSize() > 0 ? lobMappedByLists : lobMappedByControl);
    fetchedNow = true;
  } else {
    file = m_strEditText;
  }

  CString key;
  if (m_nLobState == lobMappedByControl || m_nLobState == lobMappedByLists) {
    const VyrControlKind kind = pView->GetControlKind(m_nCtrlId);
    const bool fixedObject = kind == VyrControlKind::button || kind == VyrControlKind::lobImage;
    CString current;
    if (fixedObject)
      current = m_strLobExtension;
    else if (!pView->GetControlTextByName(m_strLobExtension, current))
      return abandon();
    if (m_nLobState == lobMappedByLists && m_arrMappingValues.GetSize() > 0) {
      const int i = FindStringIndex(m_arrMappingValues, current);
      if (i >= 0 && i < m_arrMappingExtensions.GetSize())
        key = m_arrMappingExtensions[i];
    } else if (!fixedObject) {
      key = current;
    }
  } else if (fetchedNow) {
    key = m_strLobExtension;
  }
  key.Trim();

  CString confirmedType;
  BOOL moved = FALSE;
  if (!key.IsEmpty()) {
    if (!ApplyLobExtension(pView, key, file, moved))
      return abandon();
    if (IsExecutableFileType(key))
      confirmedType = key;
  }
  m_strEditText = file;
  m_strEditLiteral = file;
  return OpenLobFile(pView, file, confirmedType, moved);
}

void CVyrColumn::EditLobInApplication(IVyrColumnHost* pView) {
  if (!pView)
    return;
  if (!pView->SaveLobViewerText(*this))
    return;
  CString file = m_strEditText;
  CString confirmedType;
  BOOL moved = FALSE;
  if (m_nLobState == lobFile) {
    CString key = m_strLobExtension;
    key.Trim();
    if (!key.IsEmpty()) {
      if (!ApplyLobExtension(pView, key, file, moved))
        return;
      if (IsExecutableFileType(key))
        confirmedType = key;
    }
  }
  m_strEditText = file;
  m_strEditLiteral = file;
  if (!OpenLobFile(pView, file, confirmedType, moved))
    return;
  const int nAnswer = AfxMessageBox(VyrColumnString(IDS_VYRCOL_EDIT_LOB_DONE), MB_OKCANCEL);
  // Whatever the answer, the form shows what the other program left: an
  // edit not stored now is a change the row still holds.
  pView->ShowLobFile(*this);
  if (nAnswer == IDOK)
    pView->UpdateRow();
}

// ---- links ----

void CVyrColumn::AddLinkedControl(CObject* pControl, IVyrColumnHost* pView, const CString& sourceQualifier,
                                  const CString& targetQualifier) {
  m_links.push_back(Link{pControl, pView, sourceQualifier, targetQualifier});
}

CObject* CVyrColumn::GetLinkedControl(int i, IVyrColumnHost*& pView, CString& sourceQualifier,
                                      CString& targetQualifier) const {
  ASSERT(i >= 0 && size_t(i) < m_links.size());
  const Link& link = m_links[size_t(i)];
  pView = link.pView;
  sourceQualifier = link.strSource;
  targetQualifier = link.strTarget;
  return link.pControl;
}

IVyrColumnHost* CVyrColumn::GetLinkedView(int i) const {
  ASSERT(i >= 0 && size_t(i) < m_links.size());
  return m_links[size_t(i)].pView;
}

void CVyrColumn::RemoveLinkedControl(int i) {
  ASSERT(i >= 0 && size_t(i) < m_links.size());
  m_links.erase(m_links.begin() + i);
}

// ---- formula ----

BOOL CVyrColumn::SetFormula(IVyrColumnHost* pView, const CString& expression) {
  CString controlName;
  if (!pView || !pView->GetControlName(m_nCtrlId, controlName))
    return FALSE;
  BOOL result = FALSE;
  const int textState = m_formula.SetExpression(expression);
  if (textState != CExprEvaluator::textAccepted) {
    UINT id = IDS_VYRCOL_EXPR_INTERNAL;
    switch (textState) {
    case CExprEvaluator::textMissingQuote: id = IDS_VYRCOL_EXPR_MISSING_QUOTE; break;
    case CExprEvaluator::textUnbalanced: id = IDS_VYRCOL_EXPR_UNBALANCED; break;
    case CExprEvaluator::textInvalidChar: id = IDS_VYRCOL_EXPR_INVALID_CHAR; break;
    case CExprEvaluator::textEmpty: id = IDS_VYRCOL_EXPR_EMPTY; break;
    default: break;
    }
    AfxMessageBox(VyrColumnString(id), MB_OK);
  } else if (const int compiled = m_formula.Compile(); compiled != CExprEvaluator::compileOk) {
    AfxMessageBox(VyrColumnString(compiled == CExprEvaluator::compileSyntax ? IDS_VYRCOL_EXPR_SYNTAX
                                                                             : IDS_VYRCOL_EXPR_INTERNAL),
                  MB_OK);
  } else {
    CStringArray names;
    for (int i = int(m_formula.GetVariableCount()) - 1; i >= 0; --i) {
      CString name;
      m_formula.GetVariableName(WORD(i), name);
      names.Add(name.GetLength() >= 2 ? name.Mid(1, name.GetLength() - 2) : CString());
    }
    if (pView->CheckFormulaReferences(*this, names))
      result = pView->EvaluateFormula(this);
  }
  pView->SetFormulaError(!result);
  return result;
}

int CVyrColumn::ClearFormula() {
  m_formula.SetExpression(CString());
  return m_formula.Compile();
}

void CVyrColumn::GetFormulaResultText(CString& out) const {
  out.Empty();
  if (m_formula.GetResultType() == CExprValue::typeInteger) {
    long n = 0;
    if (m_formula.GetResultInteger(&n))
      out.Format("%ld", n);
  } else if (m_formula.GetResultType() == CExprValue::typeDouble) {
    double d = 0;
    if (m_formula.GetResultDouble(&d))
      out.Format("%lf", d);
  }
}

BOOL CVyrColumn::CheckFormulaReferences(IVyrColumnHost* pView, const CVyrColumn* pTarget) {
  std::set<const CVyrColumn*> visited;
  return CheckFormulaReferences(pView, pTarget, visited);
}

BOOL CVyrColumn::CheckFormulaReferences(IVyrColumnHost* pView, const CVyrColumn* pTarget,
                                        std::set<const CVyrColumn*>& visited) {
  if (!pView)
    return FALSE;
  // A column met again is on a loop that has not reached the target so
  // far; the walk that met it first goes on with its other names.
  if (!visited.insert(this).second)
    return TRUE;
  for (int i = int(m_formula.GetVariableCount()) - 1; i >= 0; --i) {
    CString name;
    m_formula.GetVariableName(WORD(i), name);
    name = name.GetLength() >= 2 ? name.Mid(1, name.GetLength() - 2) : CString();
    // A name is the column the view finds by it, whatever else bears a
    // name alike: this column's own value is no reference.
    CVyrColumn* pColumn = pView->FindColumnByControlName(name);
    if (pColumn == this)
      continue;
    if (!pColumn || pColumn == pTarget || !pColumn->CheckFormulaReferences(pView, pTarget, visited))
      return FALSE;
  }
  return TRUE;
}
