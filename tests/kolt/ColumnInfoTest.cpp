// What a described column tells its callers beyond the raw description.
#include <gtest/gtest.h>

#include "kolt/Engine.h"

namespace kolt {
namespace {

TEST(ColumnInfo, QuotesNamesThatAreNotPlainIdentifiers) {
  struct Row {
    const char* name;
    char quote;
    const char* quoted;
  } rows[] = {
      {"EMPNO", '"', "EMPNO"},       {"EMP_NO#1", '"', "EMP_NO#1"}, {"empno", '"', "\"empno\""},
      {"1ST", '"', "\"1ST\""},       {"MY COL", '\'', "'MY COL'"},  {"A\"B", '"', "\"A\"\"B\""},
      {"ÄNDERUNG", '"', "ÄNDERUNG"}, {"", '"', "\"\""},
  };
  for (const Row& r : rows) {
    ColumnInfo c;
    c.name = r.name;
    EXPECT_EQ(c.quotedName(r.quote), r.quoted) << r.name;
  }
}

TEST(ColumnInfo, CharacterAndLengthFlagsFollowTheTypeCode) {
  struct Row {
    int type;
    bool character, lengthMatters;
  } rows[] = {
      {449, true, true},  {452, true, true},   {457, true, false},  {464, true, true}, {469, true, true},
      {472, true, false}, {905, true, false},  {408, false, false}, {404, false, false}, {496, false, false},
      {485, false, false}, {384, false, false},
  };
  for (const Row& r : rows) {
    ColumnInfo c;
    c.sqlType = static_cast<std::int16_t>(r.type);
    EXPECT_EQ(c.isCharacter(), r.character) << r.type;
    EXPECT_EQ(c.lengthMatters(), r.lengthMatters) << r.type;
  }
}

}  // namespace
}  // namespace kolt
