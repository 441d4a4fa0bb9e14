// Fetched date, time and timestamp text as the engines write it, read into
// the system's forms; text in no known form kept as it is.
#include <gtest/gtest.h>

#include "kolt/DateTimeText.h"

namespace kolt {
namespace {

TEST(DateTimeText, EngineTextBecomesTheSystemsForms) {
  struct Row {
    // The kind decides how the same text is read: 2024-02-29 13:05:09 gains a fraction as a
    // timestamp and loses its time of day as a date.
    ValueKind kind;
    const char* engine;
    const char* system;  // what the value holds afterwards
  } rows[] = {
      {ValueKind::Timestamp, "2024-02-29 13:05:09.123456", "2024-02-29-13.05.09.123456"},
      {ValueKind::Timestamp, "2024-02-29 13:05:09", "2024-02-29-13.05.09.000000"},
      {ValueKind::Timestamp, "2024-02-29 00:00:00.5", "2024-02-29-00.00.00.500000"},
      {ValueKind::Timestamp, "2024-02-29 13:05:09.1234567", "2024-02-29-13.05.09.123456"},
      {ValueKind::Timestamp, "2024-02-29T13:05", "2024-02-29-13.05.00.000000"},
      {ValueKind::Timestamp, "2024-02-29 13:05:09+01", "2024-02-29-13.05.09.000000"},
      {ValueKind::Timestamp, "2024-02-29 13:05:09.25-05:30", "2024-02-29-13.05.09.250000"},
      {ValueKind::Timestamp, "2024-02-29", "2024-02-29-00.00.00.000000"},
      {ValueKind::Timestamp, "2024-02-29-13.05.09.000001", "2024-02-29-13.05.09.000001"},
      {ValueKind::Timestamp, "infinity", "infinity"},
      {ValueKind::Timestamp, "10000-01-01 00:00:00", "10000-01-01 00:00:00"},
      {ValueKind::Timestamp, "2024-02-29 13:05:09 BC", "2024-02-29 13:05:09 BC"},
      {ValueKind::Timestamp, "2024-02-29 13:05:09.", "2024-02-29 13:05:09."},
      {ValueKind::Timestamp, "", ""},
      // The engines' length with something else in a field or separator.
      {ValueKind::Timestamp, "2024-02-29 13:05:0x.123456", "2024-02-29 13:05:0x.123456"},
      {ValueKind::Timestamp, "2024/02/29 13:05:09.123456", "2024/02/29 13:05:09.123456"},
      {ValueKind::Timestamp, "2024-02-29T13:05:09.123456", "2024-02-29-13.05.09.123456"},
      {ValueKind::Timestamp, "2024-02-29 13:05:09:123456", "2024-02-29 13:05:09:123456"},
      {ValueKind::Time, "13:05:09", "13.05.09"},
      {ValueKind::Time, "00:00:00", "00.00.00"},
      {ValueKind::Time, "24:00:00", "24.00.00"},
      {ValueKind::Time, "13:05:09.123", "13.05.09"},
      {ValueKind::Time, "13:05:09+02", "13.05.09"},
      {ValueKind::Time, "13:05", "13.05.00"},
      {ValueKind::Time, "13.05.09", "13.05.09"},
      {ValueKind::Time, "1:05:09", "1:05:09"},
      {ValueKind::Time, "noon", "noon"},
      {ValueKind::Time, "13:05:0:", "13:05:0:"},
      {ValueKind::Time, "13-05-09", "13-05-09"},
      {ValueKind::Date, "2024-02-29", "2024-02-29"},
      {ValueKind::Date, "2024-02-29 13:05:09", "2024-02-29"},
      {ValueKind::Date, "0044-03-15 BC", "0044-03-15 BC"},
      {ValueKind::Date, "29.02.2024", "29.02.2024"},
      {ValueKind::Date, "2024-02-2/", "2024-02-2/"},
      {ValueKind::Date, "2024-0:-29", "2024-0:-29"},
  };
  // One value serves all the rows, so each call must fully replace what the row before it left
  // behind.
  Value v;
  for (const Row& r : rows) {
    std::string_view in(r.engine);
    setSystemDateTime(v, r.kind, in.data(), in.size());
    // The kind is set even when the text is not recognised: noon is still a Time, holding the
    // engine's text.
    EXPECT_EQ(v.kind(), r.kind) << r.engine;
    EXPECT_EQ(v.str(), r.system) << r.engine;
  }
}

}  // namespace
}  // namespace kolt
