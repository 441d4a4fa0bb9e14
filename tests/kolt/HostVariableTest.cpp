// Checks of host-variable values that every engine shares.
#include <gtest/gtest.h>

#include "KoltTestSupport.h"
#include "kolt/HostVariable.h"

namespace kolt {
namespace {

TEST(HostVariables, DatesTimesAndTimestampsAreCheckedAndNormalised) {
  struct Row {
    int kind;  // 0 date, 1 time, 2 timestamp
    const char* in;
    // The rows expect -180 for text whose layout is not accepted, such as "01/02/2023", and -181
    // for a good layout with an impossible value, such as 29 February 2023.
    int sqlcode;
    // Compared only when sqlcode is 0, so failing rows leave it empty.
    const char* out;
  } rows[] = {
      {0, "2024-02-29", 0, "2024-02-29"},
      {0, " 2023-12-01 ", 0, "2023-12-01"},
      {0, "2023-02-29", -181, ""},
      {0, "2023-13-01", -181, ""},
      {0, "01/02/2023", -180, ""},
      {1, "13.05.00", 0, "13:05:00"},
      {1, "13:05", 0, "13:05:00"},
      {1, "25:00:00", -181, ""},
      {1, "24.00.00", 0, "24:00:00"},
      {1, "24.00.01", -181, ""},
      {1, "13.05.09.5", -180, ""},
      {1, "noon", -180, ""},
      {2, "2024-01-02-13.04.05.123456", 0, "2024-01-02 13:04:05.123456"},
      {2, "2024-01-02 13:04:05.5", 0, "2024-01-02 13:04:05.500000"},
      {2, "2024-01-02", 0, "2024-01-02 00:00:00.000000"},
      {2, "2024-01-32-00.00.00", -181, ""},
      {2, "2024-01-02x13.04.05", -180, ""},
      {2, "2024-02-29-00.00.00.000000", 0, "2024-02-29 00:00:00.000000"},
      {2, "2023-02-29-00.00.00.000000", -181, ""},
      {2, "2024-02-29-13.05.09.12345x", -180, ""},
  };
  for (const Row& r : rows) {
    // A fresh variable for each row keeps an earlier row's value from satisfying a later check.
    HostVariable h;
    Status st = r.kind == 0 ? h.setDate(r.in) : r.kind == 1 ? h.setTime(r.in) : h.setTimestamp(r.in);
    KOLT_EXPECT_SQLCODE(st, r.sqlcode) << r.in;
    if (r.sqlcode == 0) {
      EXPECT_EQ(h.value.str(), r.out) << r.in;
    }
  }
}

TEST(HostVariables, NumbersAreCheckedAgainstTheirType) {
  // Shared by the calls below, so each check of value or sqlType must directly follow its setter.
  HostVariable h;
  // Leading zeros go and the third decimal is dropped, giving -12.34 rather than -12.35.
  KOLT_EXPECT_OK(h.setDecimal("-0012.345", 7, 2));
  EXPECT_EQ(h.value.str(), "-12.34");
  EXPECT_EQ(h.sqlType, 485);
  // Precision 7 with scale 2 leaves five integer digits; 123456 needs six.
  KOLT_EXPECT_SQLCODE(h.setDecimal("123456.7", 7, 2), -413);
  KOLT_EXPECT_SQLCODE(h.setDecimal("12a", 7, 2), -420);
  KOLT_EXPECT_SQLCODE(h.setSmallint(40000), -413);
  KOLT_EXPECT_OK(h.setInteger(5000000000LL));
  EXPECT_EQ(h.sqlType, 493);  // does not fit INTEGER: sent as BIGINT
  KOLT_EXPECT_SQLCODE(h.setLocator(448, 1), -301);
  // The even code 452 is stored as 453: the low bit marks the type as nullable.
  h.setNull(452);
  EXPECT_EQ(h.sqlType, 453);
  EXPECT_TRUE(h.value.isNull());
}

}  // namespace
}  // namespace kolt
