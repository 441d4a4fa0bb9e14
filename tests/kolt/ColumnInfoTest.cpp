// What a described column tells its callers beyond the raw description.
#include <gtest/gtest.h>

#include "kolt/Engine.h"

namespace kolt {
namespace {

// A name stays bare when it is made of upper-case letters, digits, _ or $, does not start with a
// digit or $, and is not a reserved word as a whole: ORDERS passes, ORDER does not. Any other name
// is wrapped in the given quote character, which is doubled where it occurs inside, so IT'S with
// an apostrophe becomes 'IT''S'.
TEST(ColumnInfo, QuotesNamesTheEngineWouldMisreadBare) {
  auto words = std::make_shared<const ReservedWords>(ReservedWords{"ORDER", "SELECT"});
  struct Row {
    const char* name;
    char quote;
    bool engineKnown;  // the column carries its engine's reserved words
    const char* quoted;
  } rows[] = {
      {"EMPNO", '"', true, "EMPNO"},           {"_EMP$NO1", '"', true, "_EMP$NO1"},
      {"ORDER", '"', true, "\"ORDER\""},       {"ORDER", '"', false, "ORDER"},
      {"ORDERS", '"', true, "ORDERS"},         {"order", '"', true, "\"order\""},
      {"empno", '"', true, "\"empno\""},       {"1ST", '"', true, "\"1ST\""},
      {"$X", '"', true, "\"$X\""},             {"EMP#", '"', true, "\"EMP#\""},
      {"MY COL", '\'', true, "'MY COL'"},      {"IT'S", '\'', true, "'IT''S'"},
      {"A\"B", '"', true, "\"A\"\"B\""},       {"ÄNDERUNG", '"', true, "\"ÄNDERUNG\""},
      {"", '"', true, "\"\""},
  };
  for (const Row& r : rows) {
    ColumnInfo c;
    c.name = r.name;
    // Without the set a reserved word cannot be recognised, so the second ORDER row expects the
    // bare name.
    if (r.engineKnown) c.reservedWords = words;
    EXPECT_EQ(c.quotedName(r.quote), r.quoted) << r.name;
  }
}

// The two flags are checked apart because a type can be character data while its length does not
// matter, as with 457, 472 and 905.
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
