// Column values as the component hands them to callers: the integers that
// come back as text.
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

}  // namespace
