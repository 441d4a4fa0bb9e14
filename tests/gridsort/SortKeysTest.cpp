// The grid's typed sort keys: per SQL type, texts as a grid shows them sort
// as values of that type (numbers as numbers, exact past double precision,
// dates and times in any mix of the local and the ISO style, texts in the
// locale's collation ignoring case), a text without a value first, and rows
// with equal keys keep their former order in either direction.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/GridDataSourceSort.h"
#include "foundations/SqlDate.h"
#include "foundations/SqlTime.h"
#include "foundations/SqlTypes.h"
#include "tests/fixtures/UserLocale.h"
#include "win32/LocaleData.h"

namespace sort_keys_test {

class SortKeysTest : public ::testing::Test {
protected:
  // US English: "." decimals, "," grouping, M/d/yyyy dates.
  void SetUp() override {
    SetLocaleForTesting(0x0409);
    CSqlDate::ResetRegionalSettings();
  }
  void TearDown() override {
    SetLocaleForTesting(0);
    CSqlDate::ResetRegionalSettings();
  }

  // The texts sorted by CompareSortItems as one key of type nType; ties
  // are left to the comparison (std::sort is not stable itself).
  static std::vector<std::string> Sorted(int nType, const std::vector<std::string>& texts, BOOL bAscending = TRUE) {
    std::vector<CGridSortItem> items(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
      items[i].m_keyTexts.Add(texts[i].c_str());
      items[i].m_keyTypes.Add(WORD(nType));
      items[i].m_nPosition = int(i);
      items[i].m_bAscending = bAscending;
    }
    std::vector<CGridSortItem*> order;
    for (auto& item : items) order.push_back(&item);
    std::sort(order.begin(), order.end(), [](CGridSortItem* a, CGridSortItem* b) { return CompareSortItems(*a, *b) < 0; });
    std::vector<std::string> out;
    for (auto* p : order) out.push_back(p->m_keyTexts[0].str());
    return out;
  }
};

// Each row: a type and texts in their ascending order; they are sorted
// from the reversed order, so that nothing passes by keeping its place.
TEST_F(SortKeysTest, EachTypeSortsByValue) {
  struct Case {
    int nType;
    std::vector<std::string> ascending;
  } cases[] = {
      {SQLTYPE_INTEGER, {"", "-3", "9", "10", "1,200"}},
      {SQLTYPE_SMALLINT | 1, {"-10", "-9", "0", "7"}},
      // Past 32 bits, and past what a double tells apart.
      {SQLTYPE_BIGINT, {"-9223372036854775807", "-5", "4294967296", "9007199254740992", "9007199254740993",
                        "9223372036854775807"}},
      {SQLTYPE_DECIMAL, {"", "-1200.5", "-0.51", "-0.5", "0", "0.05", "1,200.49", "1200.5", "12345678901234567.01",
                         "12345678901234567.02", "99999999999999999999999999999.99"}},
      {SQLTYPE_NUMERIC, {"-1E3", "-999", "1.5E2", "151"}},
      {SQLTYPE_FLOAT, {"-2", "1E-5", "999", "1.5E3"}},
      // Local (M/d/yyyy) and ISO dates mixed; a text that is no date first.
      {SQLTYPE_DATE, {"", "12/31/1999", "2000-01-01", "1/2/2000", "2000-01-10", "9/30/2024"}},
      {SQLTYPE_TIME, {"09:05:00", "10:00:00", "13:30:00", "23:59:59"}},
      // The locale's collation: case ignored, Latin before Chinese, a
      // shorter text before its longer form.
      {SQLTYPE_VARCHAR, {"", "apple", "Banana", "cherry", "中", "中文"}},
      {SQLTYPE_CHAR, {"A1", "a2", "B"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> reversed(c.ascending.rbegin(), c.ascending.rend());
    EXPECT_EQ(Sorted(c.nType, reversed), c.ascending) << "type " << c.nType;
    EXPECT_EQ(Sorted(c.nType, c.ascending, FALSE), reversed) << "type " << c.nType << " descending";
  }
}

// Numbers in comma styles, the C library's locale set as the program sets
// it: the fraction after the comma counts.
TEST_F(SortKeysTest, NumbersInCommaStylesSortByValue) {
  for (const char* locale : {"de_DE", "fr_FR"}) {
    CUserLocaleScope scope(locale);
    ASSERT_TRUE(scope.Taken()) << locale;
    const std::vector<std::string> floats = {"-1,5", "1,25", "1,75", "2"};
    EXPECT_EQ(Sorted(SQLTYPE_FLOAT, {floats.rbegin(), floats.rend()}), floats) << locale;
    const std::vector<std::string> decimals = {"0,05", "1,25", "1,5E1"};
    EXPECT_EQ(Sorted(SQLTYPE_DECIMAL, {decimals.rbegin(), decimals.rend()}), decimals) << locale;
  }
}

// Equal keys, numeric or text (texts that differ only in case), keep their
// former order ascending and descending.
TEST_F(SortKeysTest, EqualKeysKeepTheirOrder) {
  EXPECT_EQ(Sorted(SQLTYPE_VARCHAR, {"b", "abc", "ABC", "B", "Abc"}),
            (std::vector<std::string>{"abc", "ABC", "Abc", "b", "B"}));
  EXPECT_EQ(Sorted(SQLTYPE_VARCHAR, {"b", "abc", "ABC", "B", "Abc"}, FALSE),
            (std::vector<std::string>{"b", "B", "abc", "ABC", "Abc"}));
  EXPECT_EQ(Sorted(SQLTYPE_INTEGER, {"5", "05", "+5", "4"}, FALSE), (std::vector<std::string>{"5", "05", "+5", "4"}));
  EXPECT_EQ(Sorted(SQLTYPE_DECIMAL, {"1.50", "1.5", "01.500"}), (std::vector<std::string>{"1.50", "1.5", "01.500"}));
}

// With two keys the second decides only among rows equal in the first; the
// keys come back to the first after each comparison.
TEST_F(SortKeysTest, SecondKeyDecidesAmongEqualFirstKeys) {
  auto item = [](const char* a, const char* b, int nPosition) {
    CGridSortItem it;
    it.m_keyTexts.Add(a);
    it.m_keyTexts.Add(b);
    it.m_keyTypes.Add(SQLTYPE_INTEGER);
    it.m_keyTypes.Add(SQLTYPE_VARCHAR);
    it.m_nPosition = nPosition;
    return it;
  };
  CGridSortItem x = item("2", "a", 0), y = item("10", "A", 1), z = item("2", "b", 2);
  EXPECT_LT(CompareSortItems(x, y), 0);  // 2 before 10 whatever the text
  EXPECT_LT(CompareSortItems(x, z), 0);  // equal numbers: a before b
  EXPECT_GT(CompareSortItems(z, x), 0);
  EXPECT_EQ(x.m_nCurrentKey, 0);
  EXPECT_EQ(z.m_nCurrentKey, 0);
  // The text comparison alone falls back on the position only at the last
  // key.
  CGridSortItem p = item("1", "abc", 5), q = item("1", "ABC", 3);
  EXPECT_EQ(CompareKeyTexts(p, q), 0);
  p.m_nCurrentKey = q.m_nCurrentKey = 1;
  EXPECT_GT(CompareKeyTexts(p, q), 0);
}

TEST_F(SortKeysTest, ArrayHelpers) {
  CUIntArray values;
  for (UINT v : {5u, 1u, 4u, 1u, 0u}) values.Add(v);
  SortIndexArray(values);
  std::vector<UINT> sorted(values.GetData(), values.GetData() + values.GetSize());
  EXPECT_EQ(sorted, (std::vector<UINT>{0, 1, 1, 4, 5}));

  int a = 0, b = 0;
  CPtrArray ptrs;
  ptrs.Add(&a);
  ptrs.Add(&b);
  ptrs.Add(&a);
  EXPECT_EQ(FindPtrInArray(ptrs, &a, 0), 0);
  EXPECT_EQ(FindPtrInArray(ptrs, &a, 1), 2);
  EXPECT_EQ(FindPtrInArray(ptrs, &b, 2), -1);
  EXPECT_EQ(FindPtrInArray(ptrs, &a, 3), -1);
  EXPECT_EQ(FindPtrInArray(ptrs, nullptr, 0), -1);
}

}  // namespace sort_keys_test
