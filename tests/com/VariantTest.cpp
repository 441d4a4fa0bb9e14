// VARIANT conversions: every pair the system relies on, with rounding,
// overflow and type-mismatch errors, under two fixed locales (US English
// with "." and German with "," as the decimal separator); BSTR lengths.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "TestThing.h"
#include "com/com.h"
#include "win32/LocaleData.h"

namespace {

// Checks what VARIANT conversions return and what they leave behind on failure. The short helpers
// build values for the rows of the table test, whose loop converts each source under the row's own
// locale and compares the status, type and value. The later tests cover what a row cannot show:
// flags, the user locale, conversion in place, references, objects and byte arrays. Decimals and
// BSTR lengths are checked through their own functions. Tests that change the user locale set it
// back to 0 at the end.
const LCID kUS = 0x0409;
const LCID kDE = 0x0407;

COleVariant Str(const char* s) { return COleVariant(s); }
COleVariant I2(short n) { return COleVariant(n); }
COleVariant I4(LONG n) { return COleVariant(n); }
COleVariant I8(LONGLONG n) { return COleVariant(n); }
COleVariant UI1(BYTE n) { return COleVariant(n); }
COleVariant R4(float f) { return COleVariant(f); }
COleVariant R8(double d) { return COleVariant(d); }
// The constructor turns the 1 into VARIANT_TRUE, so Bool(true) holds -1.
COleVariant Bool(bool b) { return COleVariant(short(b), VT_BOOL); }
COleVariant Date(double d) { return COleVariant(d, VT_DATE); }
COleVariant Err(SCODE sc) { return COleVariant(LONG(sc), VT_ERROR); }
// An empty variant owns nothing, so changing its type by hand leaks nothing.
COleVariant Null() {
  COleVariant v;
  v.vt = VT_NULL;
  return v;
}
// Takes ten-thousandths, so Cy(15000) is 1.5.
COleVariant Cy(LONGLONG units10000) {
  CY cy;
  cy.int64 = units10000;
  return COleVariant(COleCurrency(cy));
}
// The text is always in US form, whatever locale the row uses. EXPECT is used because ASSERT
// cannot return from a function with a result.
COleVariant Dec(const char* text) {
  DECIMAL d;
  EXPECT_EQ(VarDecFromStr(text, kUS, 0, &d), S_OK) << text;
  return COleVariant(d);
}

struct Row {
  // The source line of the row, printed in the trace so that a failure can be found in the long
  // table.
  int line;
  COleVariant src;
  VARTYPE vt;
  LCID lcid;
  HRESULT hr;
  COleVariant expected;  // compared by type and value when hr is S_OK
};

// Describes a value for failure messages, always in US form. It converts a copy, so the value
// under test stays as it is.
std::string Show(const VARIANT& v) {
  COleVariant copy(v);
  // Handled first because an empty variant would convert to an empty text and look like a string
  // value.
  if (v.vt == VT_EMPTY || v.vt == VT_NULL) return "vt " + std::to_string(v.vt);
  if (FAILED(VariantChangeTypeEx(&copy, &copy, kUS, 0, VT_BSTR))) return "vt " + std::to_string(v.vt);
  // Built with the stored length, so text after an embedded NUL is shown too.
  return "vt " + std::to_string(v.vt) + " '" + std::string(copy.bstrVal, SysStringLen(copy.bstrVal)) + "'";
}

TEST(VariantConvertTest, Table) {
  SetLocaleForTesting(kUS);
  // Some rows worked through: the text "1.23456" is 12345.6 ten-thousandths and rounds to 12346.
  // The currency 25000 is 2.5 and gives the even 2, as 15000, or 1.5, does from below. True to
  // VT_UI1 overflows because -1 is outside 0 to 255. In dates the fraction counts forward from
  // midnight even for negative days, so -1.25 is one day before 1899-12-30, at 06:00. 37256.5625
  // is 2001-12-31 plus 13.5 / 24 of a day, which is 13:30.
  const Row rows[] = {
      // Integers between themselves: range checks.
      {__LINE__, I4(70000), VT_I2, kUS, DISP_E_OVERFLOW, {}},
      {__LINE__, I4(-32768), VT_I2, kUS, S_OK, I2(-32768)},
      {__LINE__, I4(-5), VT_UI1, kUS, DISP_E_OVERFLOW, {}},
      {__LINE__, I4(255), VT_UI1, kUS, S_OK, UI1(255)},
      {__LINE__, I2(-7), VT_I4, kUS, S_OK, I4(-7)},
      {__LINE__, I8(5000000000LL), VT_I4, kUS, DISP_E_OVERFLOW, {}},
      // Doubles to integers round half to even.
      {__LINE__, R8(2.5), VT_I4, kUS, S_OK, I4(2)},
      {__LINE__, R8(3.5), VT_I4, kUS, S_OK, I4(4)},
      {__LINE__, R8(-2.5), VT_I2, kUS, S_OK, I2(-2)},
      {__LINE__, R8(2.51), VT_I2, kUS, S_OK, I2(3)},
      {__LINE__, R8(1e10), VT_I4, kUS, DISP_E_OVERFLOW, {}},
      {__LINE__, R8(1e300), VT_R4, kUS, DISP_E_OVERFLOW, {}},
      // Numbers to text with the locale's decimal separator.
      {__LINE__, R8(1.5), VT_BSTR, kUS, S_OK, Str("1.5")},
      {__LINE__, R8(1.5), VT_BSTR, kDE, S_OK, Str("1,5")},
      {__LINE__, R8(-0.1), VT_BSTR, kUS, S_OK, Str("-0.1")},
      {__LINE__, R8(1e20), VT_BSTR, kUS, S_OK, Str("1E+20")},
      {__LINE__, R8(123456789012345.0), VT_BSTR, kUS, S_OK, Str("123456789012345")},
      {__LINE__, R4(0.1f), VT_BSTR, kUS, S_OK, Str("0.1")},
      {__LINE__, I2(-7), VT_BSTR, kDE, S_OK, Str("-7")},
      {__LINE__, I8(9223372036854775807LL), VT_BSTR, kUS, S_OK, Str("9223372036854775807")},
      {__LINE__, Cy(15000), VT_BSTR, kDE, S_OK, Str("1,5")},
      {__LINE__, Dec("-123456789012345678901234567.89"), VT_BSTR, kUS, S_OK, Str("-123456789012345678901234567.89")},
      // Text to numbers in the locale's form.
      {__LINE__, Str("12"), VT_I2, kUS, S_OK, I2(12)},
      {__LINE__, Str(" -12 "), VT_I4, kUS, S_OK, I4(-12)},
      {__LINE__, Str("2.5"), VT_I4, kUS, S_OK, I4(2)},
      {__LINE__, Str("1e3"), VT_I4, kUS, S_OK, I4(1000)},
      {__LINE__, Str("40000"), VT_I2, kUS, DISP_E_OVERFLOW, {}},
      {__LINE__, Str("9223372036854775808"), VT_I8, kUS, DISP_E_OVERFLOW, {}},
      {__LINE__, Str("abc"), VT_I4, kUS, DISP_E_TYPEMISMATCH, {}},
      {__LINE__, Str(""), VT_I4, kUS, DISP_E_TYPEMISMATCH, {}},
      {__LINE__, Str("12abc"), VT_R8, kUS, DISP_E_TYPEMISMATCH, {}},
      {__LINE__, Str("1,234.5"), VT_R8, kUS, S_OK, R8(1234.5)},
      {__LINE__, Str("1.234,5"), VT_R8, kDE, S_OK, R8(1234.5)},
      {__LINE__, Str("1,5"), VT_R8, kDE, S_OK, R8(1.5)},
      {__LINE__, Str("1e999"), VT_R8, kUS, DISP_E_OVERFLOW, {}},
      {__LINE__, Str("1.23456"), VT_CY, kUS, S_OK, Cy(12346)},
      {__LINE__, Str("922337203685478"), VT_CY, kUS, DISP_E_OVERFLOW, {}},
      {__LINE__, Str("0.1"), VT_DECIMAL, kUS, S_OK, Dec("0.1")},
      // Currency and decimals to integers round half to even.
      {__LINE__, Cy(15000), VT_I4, kUS, S_OK, I4(2)},
      {__LINE__, Cy(25000), VT_I4, kUS, S_OK, I4(2)},
      {__LINE__, Dec("-0.5"), VT_I4, kUS, S_OK, I4(0)},
      {__LINE__, Dec("79228162514264337593543950335"), VT_I8, kUS, DISP_E_OVERFLOW, {}},
      {__LINE__, R8(1e15), VT_CY, kUS, DISP_E_OVERFLOW, {}},
      {__LINE__, R8(0.1), VT_DECIMAL, kUS, S_OK, Dec("0.1")},
      // Booleans: VARIANT_TRUE is -1.
      {__LINE__, Bool(true), VT_I2, kUS, S_OK, I2(-1)},
      {__LINE__, Bool(true), VT_BSTR, kUS, S_OK, Str("-1")},
      {__LINE__, Bool(false), VT_BSTR, kDE, S_OK, Str("0")},
      {__LINE__, Bool(true), VT_UI1, kUS, DISP_E_OVERFLOW, {}},
      {__LINE__, I4(0), VT_BOOL, kUS, S_OK, Bool(false)},
      {__LINE__, R8(0.5), VT_BOOL, kUS, S_OK, Bool(true)},
      {__LINE__, Str("true"), VT_BOOL, kUS, S_OK, Bool(true)},
      {__LINE__, Str("False"), VT_BOOL, kUS, S_OK, Bool(false)},
      {__LINE__, Str("-1"), VT_BOOL, kUS, S_OK, Bool(true)},
      {__LINE__, Str("0"), VT_BOOL, kUS, S_OK, Bool(false)},
      {__LINE__, Str("yes"), VT_BOOL, kUS, DISP_E_TYPEMISMATCH, {}},
      // Empty is zero, nothing, false; NULL converts to nothing but NULL.
      {__LINE__, COleVariant(), VT_I4, kUS, S_OK, I4(0)},
      {__LINE__, COleVariant(), VT_BSTR, kUS, S_OK, Str("")},
      {__LINE__, COleVariant(), VT_BOOL, kUS, S_OK, Bool(false)},
      {__LINE__, COleVariant(), VT_DISPATCH, kUS, S_OK, COleVariant(static_cast<IDispatch*>(nullptr))},
      {__LINE__, I4(0), VT_DISPATCH, kUS, DISP_E_TYPEMISMATCH, {}},
      {__LINE__, Null(), VT_I4, kUS, DISP_E_TYPEMISMATCH, {}},
      {__LINE__, Null(), VT_BSTR, kUS, DISP_E_TYPEMISMATCH, {}},
      {__LINE__, Null(), VT_NULL, kUS, S_OK, Null()},
      {__LINE__, I4(3), VT_EMPTY, kUS, S_OK, COleVariant()},
      {__LINE__, Err(DISP_E_PARAMNOTFOUND), VT_I4, kUS, DISP_E_TYPEMISMATCH, {}},
      {__LINE__, I4(3), VT_ERROR, kUS, DISP_E_TYPEMISMATCH, {}},
      {__LINE__, I4(3), VT_VARIANT, kUS, DISP_E_BADVARTYPE, {}},
      // Dates: the day count from 1899-12-30, shown in the locale's form.
      {__LINE__, Date(36526.5), VT_BSTR, kUS, S_OK, Str("1/1/2000 12:00:00 PM")},
      {__LINE__, Date(36526.5), VT_BSTR, kDE, S_OK, Str("01.01.2000 12:00:00")},
      {__LINE__, Date(36526), VT_BSTR, kUS, S_OK, Str("1/1/2000")},
      {__LINE__, Date(0.75), VT_BSTR, kUS, S_OK, Str("6:00:00 PM")},
      {__LINE__, Date(-1.25), VT_BSTR, kDE, S_OK, Str("29.12.1899 06:00:00")},
      {__LINE__, Str("2001-12-31"), VT_DATE, kUS, S_OK, Date(37256)},
      {__LINE__, Str("12/31/2001 1:30 PM"), VT_DATE, kUS, S_OK, Date(37256.5625)},
      {__LINE__, Str("31.12.2001 13:30"), VT_DATE, kDE, S_OK, Date(37256.5625)},
      {__LINE__, Str("2001/2/30"), VT_DATE, kUS, DISP_E_TYPEMISMATCH, {}},
      {__LINE__, Str("noon"), VT_DATE, kUS, DISP_E_TYPEMISMATCH, {}},
      {__LINE__, Date(36526.75), VT_R8, kUS, S_OK, R8(36526.75)},
      {__LINE__, I4(5), VT_DATE, kUS, S_OK, Date(5)},
      {__LINE__, R8(3e6), VT_DATE, kUS, DISP_E_OVERFLOW, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("row at line " + std::to_string(row.line) + ": " + Show(row.src));
    VARIANT out;
    // The conversion replaces the target's old value, so the target has to hold a valid type
    // first. Starting empty also makes the check for an untouched target below possible.
    VariantInit(&out);
    HRESULT hr = VariantChangeTypeEx(&out, &row.src, row.lcid, 0, row.vt);
    EXPECT_EQ(hr, row.hr);
    if (hr == S_OK && row.hr == S_OK) {
      COleVariant got;
      // Hands the result to got, which frees any text or object at the end of the iteration.
      got.Attach(out);
      EXPECT_TRUE(got == row.expected) << "got " << Show(got) << ", expected " << Show(row.expected);
    } else {
      EXPECT_EQ(out.vt, VT_EMPTY);  // a failed conversion leaves the target alone
    }
  }
  SetLocaleForTesting(0);
}

TEST(VariantConvertTest, BooleanWordsOnRequest) {
  COleVariant yes(short(1), VT_BOOL);
  COleVariant text;
  // Without the flag true becomes "-1", as in the table above.
  ASSERT_EQ(VariantChangeTypeEx(&text, &yes, kUS, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
  EXPECT_STREQ(text.bstrVal, "True");
  // Reading the words back needs no flag. Source and target are the same variable here.
  ASSERT_EQ(VariantChangeTypeEx(&text, &text, kUS, 0, VT_BOOL), S_OK);
  EXPECT_EQ(text.boolVal, VARIANT_TRUE);
}

TEST(VariantConvertTest, UserLocaleDecidesTheSeparator) {
  COleVariant v(2.25);
  SetLocaleForTesting(kDE);
  // ChangeType is given no locale, so the user locale set just before decides the form.
  v.ChangeType(VT_BSTR);
  EXPECT_STREQ(v.bstrVal, "2,25");
  // The text has to be read back before the locale changes, because under US English the comma is
  // a grouping sign and not the decimal separator.
  v.ChangeType(VT_R8);
  EXPECT_EQ(v.dblVal, 2.25);
  SetLocaleForTesting(kUS);
  v.ChangeType(VT_BSTR);
  EXPECT_STREQ(v.bstrVal, "2.25");
  SetLocaleForTesting(0);
}

TEST(VariantConvertTest, InPlaceByReferenceAndObjects) {
  // In place: the text is freed and replaced (the sanitizer run sees leaks).
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString("42");
  // Source and target are the same variable, so the text has to be read before it is freed.
  ASSERT_EQ(VariantChangeTypeEx(&v, &v, kUS, 0, VT_I4), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 42);
  // A failure leaves the value as it was.
  v.vt = VT_BSTR;
  // v held a plain integer until now, so nothing is lost by overwriting it.
  v.bstrVal = SysAllocString("x");
  EXPECT_EQ(VariantChangeTypeEx(&v, &v, kUS, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(v.vt, VT_BSTR);
  EXPECT_STREQ(v.bstrVal, "x");
  // v is a raw VARIANT with no destructor, and the failed conversion left its text in place, so it
  // is freed here.
  VariantClear(&v);

  LONG n = 123;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_I4;
  // ref only points at n and owns nothing, which is why it is never cleared.
  ref.plVal = &n;
  COleVariant out;
  ASSERT_EQ(VariantChangeTypeEx(&out, &ref, kUS, 0, VT_BSTR), S_OK);
  EXPECT_STREQ(out.bstrVal, "123");
  COleVariant copy;
  // Copies the value behind the pointer, so the copy is a plain VT_I4 that no longer depends on n.
  ASSERT_EQ(VariantCopyInd(&copy, &ref), S_OK);
  EXPECT_TRUE(copy == I4(123));

  // An object converts through its value property.
  long live = CDispatchObject::GetLiveCount();
  {
    CTestThing* thing = new CTestThing("valued");
    COleVariant object(static_cast<IDispatch*>(thing));
    // Drops the reference from new, leaving object as the only holder. The raw pointer stays
    // usable only while object lives.
    thing->Release();
    COleVariant text;
    ASSERT_EQ(VariantChangeTypeEx(&text, &object, kUS, 0, VT_BSTR), S_OK);
    // The text comes from the entry with id 0 in the test object's table, which returns its name.
    EXPECT_STREQ(text.bstrVal, "valued");
    // With this flag the value property is not read, and an object has no other way to become
    // text.
    EXPECT_EQ(VariantChangeTypeEx(&text, &object, kUS, VARIANT_NOVALUEPROP, VT_BSTR), DISP_E_TYPEMISMATCH);
    COleVariant unk;
    ASSERT_EQ(VariantChangeTypeEx(&unk, &object, kUS, 0, VT_UNKNOWN), S_OK);
    // Two references: one held by object and one by unk, which points to the same thing.
    EXPECT_EQ(thing->GetRefCount(), 2u);
  }
  // Both variants are destroyed at the end of the block above, so a leaked reference would show
  // here as one extra live object.
  EXPECT_EQ(CDispatchObject::GetLiveCount(), live);
}

TEST(VariantConvertTest, BytesAndTextConvertBothWays) {
  // Includes a NUL and a two-byte UTF-8 character, to show that bytes pass through unchanged and
  // that the length does not stop at the NUL.
  const char raw[] = {'a', '\0', '\xC3', '\xA9'};
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocStringLen(raw, 4);
  COleVariant bytes;
  ASSERT_EQ(VariantChangeType(&bytes, &text, 0, VT_ARRAY | VT_UI1), S_OK);
  ASSERT_EQ(bytes.vt, VT_ARRAY | VT_UI1);
  LONG ub = -1;
  SafeArrayGetUBound(bytes.parray, 1, &ub);
  // Four bytes with lower bound 0 end at index 3; no terminator is added to the array.
  EXPECT_EQ(ub, 3);
  EXPECT_EQ(std::memcmp(bytes.parray->pvData, raw, 4), 0);
  COleVariant back;
  ASSERT_EQ(VariantChangeType(&back, &bytes, 0, VT_BSTR), S_OK);
  EXPECT_EQ(SysStringLen(back.bstrVal), 4u);
  // Compared with memcmp because a string comparison would stop at the NUL in the second place.
  EXPECT_EQ(std::memcmp(back.bstrVal, raw, 4), 0);
  VariantClear(&text);
}

TEST(VariantConvertTest, DecimalsKeepEveryDigit) {
  // A decimal is a 96-bit integer with a scale from 0 to 28. The largest integer is 2^96 - 1 =
  // 79228162514264337593543950335, so one more overflows. The digits of
  // 9.2345678901234567890123456789 form a number above that limit, so one decimal place is dropped
  // and ...6789 rounds to ...679. At scale 28, 0.5 of the last unit goes to the even 0 and 1.5
  // units go to 2.
  struct {
    const char* in;
    const char* out;
    HRESULT hr;
  } rows[] = {
      {"0", "0", S_OK},
      {"-0.000", "0", S_OK},
      {"1.50", "1.5", S_OK},
      {"79228162514264337593543950335", "79228162514264337593543950335", S_OK},
      {"79228162514264337593543950336", "", DISP_E_OVERFLOW},
      {"0.0000000000000000000000000001", "0.0000000000000000000000000001", S_OK},
      {"0.00000000000000000000000000005", "0", S_OK},   // half to even at scale 28
      {"0.00000000000000000000000000015", "0.0000000000000000000000000002", S_OK},
      {"9.2345678901234567890123456789", "9.234567890123456789012345679", S_OK},  // 29 digits above 2^96
      {"12e-3", "0.012", S_OK},
      {"1.2.3", "", DISP_E_TYPEMISMATCH},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.in);
    DECIMAL d;
    ASSERT_EQ(VarDecFromStr(r.in, kUS, 0, &d), r.hr);
    // A failed parse gives no decimal to print, so these rows end here.
    if (r.hr != S_OK) continue;
    BSTR s = nullptr;
    ASSERT_EQ(VarBstrFromDec(&d, kUS, 0, &s), S_OK);
    EXPECT_STREQ(s, r.out);
    SysFreeString(s);
  }
  DECIMAL a, b;
  VarDecFromStr("2.50", kUS, 0, &a);
  VarDecFromStr("2.5", kUS, 0, &b);
  // 2.50 and 2.5 can be held with different scales, so the comparison has to go by value and not
  // by the stored digits.
  EXPECT_EQ(VarDecCmp(&a, &b), VARCMP_EQ);
  VarDecFromStr("-3", kUS, 0, &b);
  EXPECT_EQ(VarDecCmp(&a, &b), VARCMP_GT);
}

TEST(BstrTest, LengthsAndEmbeddedNuls) {
  // The length is passed because the NUL in the middle would otherwise end the text after "ab".
  BSTR b = SysAllocStringLen("ab\0cd", 5);
  EXPECT_EQ(SysStringLen(b), 5u);
  EXPECT_EQ(SysStringByteLen(b), 5u);
  // A terminator follows the five counted bytes and is not part of the length.
  EXPECT_EQ(b[5], '\0');
  EXPECT_STREQ(b, "ab");  // reads as a C string up to the first NUL
  // Goes by the stored length, unlike the plain C string reading above.
  EXPECT_EQ(AfxBstrToString(b).GetLength(), 5);
  // Replaces the text and may change the pointer, so b is passed by address and only the new b is
  // freed.
  ASSERT_TRUE(SysReAllocString(&b, "中文"));
  EXPECT_EQ(SysStringLen(b), 6u);  // bytes, not characters
  SysFreeString(b);

  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
  BSTR zeros = SysAllocStringLen(nullptr, 3);
  // Four bytes are compared for a length of 3: the zero-filled content and the terminator.
  EXPECT_EQ(std::memcmp(zeros, "\0\0\0", 4), 0);
  SysFreeString(zeros);
  BSTR empty = SysAllocString("");
  // An empty text is a real allocation, distinct from the null pointer that a null source gives,
  // though both report length 0.
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(SysStringLen(empty), 0u);
  SysFreeString(empty);

  CString s("x\0y", 3);
  BSTR fromString = s.AllocSysString();
  EXPECT_EQ(SysStringLen(fromString), 3u);
  // Building a CString from the pointer alone stops at the first NUL, although the BSTR holds
  // three bytes.
  EXPECT_EQ(CString(fromString), "x");
  SysFreeString(fromString);

  // Copies keep the whole length.
  COleVariant v;
  v.vt = VT_BSTR;
  // v takes ownership of this text and frees it in its destructor, so there is no SysFreeString
  // here.
  v.bstrVal = SysAllocStringLen("p\0q", 3);
  COleVariant copy(v);
  EXPECT_EQ(SysStringLen(copy.bstrVal), 3u);
  EXPECT_TRUE(copy == v);
}

}  // namespace
