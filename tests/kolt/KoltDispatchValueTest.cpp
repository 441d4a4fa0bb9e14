// Column values as the component hands them to callers: the integers that
// come back as text, and the forms a column's type decides.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "kolt/dispatch/KoltDispatchSupport.h"

namespace {

// Integers that come back as text (BIGINT, DECIMAL held as an integer, and
// INTEGER values past 32 bits), at the edges of the digit pairs and of int64.
TEST(KoltDispatchValue, IntegerCellsAsText) {
  struct Case {
    std::int64_t n;
    int sqlType;
    const char* text;
  } cases[] = {
      {0, kolt::kBigint, "0"},
      {7, kolt::kBigint, "7"},
      {-7, kolt::kBigint, "-7"},
      {10, kolt::kBigint, "10"},
      {99, kolt::kDecimal, "99"},
      {100, kolt::kNumeric, "100"},
      {-1000003, kolt::kBigint, "-1000003"},
      {5000000000LL, kolt::kInteger, "5000000000"},
      {INT64_MAX, kolt::kBigint, "9223372036854775807"},
      {INT64_MIN, kolt::kBigint, "-9223372036854775808"},
  };
  for (const Case& c : cases) {
    kolt::ColumnInfo column;
    column.sqlType = std::int16_t(c.sqlType);
    VARIANT v;
    VariantInit(&v);
    koltdisp::ValueToVariant(kolt::Value::integer(c.n), column, nullptr, v);
    ASSERT_EQ(v.vt, VT_BSTR) << c.n;
    EXPECT_EQ(std::string(v.bstrVal, SysStringLen(v.bstrVal)), c.text);
    VariantClear(&v);
  }
}

// What the column's type makes of a value: I2 only for SMALLINT values that
// fit, DECIMAL doubles with the column's scale, CHAR filled to its length in
// characters, bit data as bytes, text and dates as they are.
TEST(KoltDispatchValue, TheColumnTypeDecidesTheForm) {
  struct Case {
    kolt::Value value;
    int sqlType;
    int length, scale, ccsid;
    VARTYPE vt;
    const char* text;  // of VT_BSTR and byte arrays
    long number;       // of VT_I2 and VT_I4
  } cases[] = {
      {kolt::Value::integer(-32768), kolt::kSmallint, 2, 0, 0, VT_I2, "", -32768},
      {kolt::Value::integer(32768), kolt::kSmallint, 2, 0, 0, VT_I4, "", 32768},
      {kolt::Value::integer(-7), kolt::kInteger, 4, 0, 0, VT_I4, "", -7},
      {kolt::Value::real(-0.5), kolt::kDecimal, 9, 2, 0, VT_BSTR, "-0.50", 0},
      {kolt::Value::real(12.25), kolt::kNumeric, 9, 0, 0, VT_BSTR, "12", 0},
      {kolt::Value::real(0.001), kolt::kDecimal, 9, 3, 0, VT_BSTR, "0.001", 0},
      {kolt::Value::decimal("-0012.50"), kolt::kDecimal, 9, 2, 0, VT_BSTR, "-0012.50", 0},
      {kolt::Value::text("ab"), kolt::kChar, 4, 0, 1208, VT_BSTR, "ab  ", 0},
      {kolt::Value::text("\xc3\xa9"), kolt::kChar, 2, 0, 1208, VT_BSTR, "\xc3\xa9 ", 0},
      {kolt::Value::text("abcd"), kolt::kChar, 4, 0, 1208, VT_BSTR, "abcd", 0},
      {kolt::Value::text("abcdefghi"), kolt::kChar, 12, 0, 1208, VT_BSTR, "abcdefghi   ", 0},
      {kolt::Value::text("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9x"), kolt::kChar, 8, 0, 1208, VT_BSTR,
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9x  ", 0},
      {kolt::Value::text("ab"), kolt::kVarchar, 4, 0, 1208, VT_BSTR, "ab", 0},
      {kolt::Value::text("ab"), kolt::kChar, 4, 0, -1, VT_ARRAY | VT_UI1, "ab", 0},
      {kolt::Value::date("2024-02-29"), kolt::kDate, 10, 0, 0, VT_BSTR, "2024-02-29", 0},
      {kolt::Value::null(), kolt::kChar, 4, 0, 1208, VT_EMPTY, "", 0},
  };
  for (const Case& c : cases) {
    kolt::ColumnInfo column;
    column.sqlType = std::int16_t(c.sqlType | 1);
    column.length = c.length;
    column.scale = std::int16_t(c.scale);
    column.ccsid = std::int16_t(c.ccsid);
    VARIANT v;
    VariantInit(&v);
    koltdisp::ValueToVariant(c.value, column, nullptr, v);
    SCOPED_TRACE(c.text);
    ASSERT_EQ(v.vt, c.vt);
    std::string got;
    long number = 0;
    if (v.vt == VT_I2) number = v.iVal;
    if (v.vt == VT_I4) number = v.lVal;
    if (v.vt == VT_BSTR) got.assign(v.bstrVal, SysStringLen(v.bstrVal));
    if (v.vt == (VT_ARRAY | VT_UI1))
      got.assign(static_cast<const char*>(v.parray->pvData), v.parray->rgsabound[0].cElements);
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(got, c.text);
    VariantClear(&v);
  }
}

}  // namespace
