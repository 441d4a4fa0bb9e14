// The packed identities of a search's rows, checked against a plain list
// doing the same appends, inserts, replacements and marks: every identity
// reads back at its place, across the index's steps, with one value or
// several (any bytes, empty ones and NULs among them).
#include <gtest/gtest.h>
#include <malloc.h>

#include <random>
#include <string>
#include <vector>

#include "tests/PeakMemory.h"
#include "userapp/FoundRows.h"

namespace {

struct Plain {
  std::vector<std::string> values;
  unsigned marks = 0;
};

void ExpectSame(const CFoundRows& rows, const std::vector<Plain>& plain) {
  ASSERT_EQ(rows.GetCount(), long(plain.size()));
  std::vector<std::string> values;
  for (size_t i = 0; i < plain.size(); ++i) {
    unsigned marks = 9;
    ASSERT_TRUE(rows.Get(long(i), values, &marks)) << i;
    EXPECT_EQ(values, plain[i].values) << i;
    EXPECT_EQ(marks, plain[i].marks) << i;
  }
  EXPECT_FALSE(rows.Get(long(plain.size()), values));
}

TEST(FoundRowsTest, ReadsBackWhatAPlainListHoldsAfterEveryChange) {
  for (size_t nValues : {size_t(1), size_t(3)}) {
    SCOPED_TRACE(nValues);
    std::mt19937 random(7);
    auto value = [&] {
      std::string v(random() % 300, 'x');
      for (char& c : v) c = char(random() % 256);
      return v;
    };
    auto identity = [&] {
      std::vector<std::string> values;
      for (size_t k = 0; k < nValues; ++k) values.push_back(value());
      return values;
    };
    CFoundRows rows;
    rows.Reset(nValues);
    std::vector<Plain> plain;
    for (int i = 0; i < 500; ++i) {
      plain.push_back({identity(), 0});
      rows.Append(plain.back().values);
    }
    ExpectSame(rows, plain);
    for (int step = 0; step < 300; ++step) {
      const long at = long(random() % plain.size());
      switch (random() % 3) {
        case 0: {
          Plain p{identity(), unsigned(random() % 2)};
          rows.Insert(at, p.values, p.marks);
          plain.insert(plain.begin() + at, p);
          break;
        }
        case 1:
          plain[size_t(at)].values = identity();
          rows.Replace(at, plain[size_t(at)].values);
          break;
        default:
          plain[size_t(at)].marks ^= CFoundRows::kDeletedByForm;
          rows.SetMarks(at, plain[size_t(at)].marks);
          break;
      }
    }
    ExpectSame(rows, plain);
    // A copy keeps its own bytes once the list is reset.
    const CFoundRows copy = rows;
    rows.Reset(nValues);
    ExpectSame(copy, plain);
    ExpectSame(rows, {});
  }
}

TEST(FoundRowsTest, EmptyValuesAndNulsKeepTheirBytes) {
  CFoundRows rows;
  rows.Reset(2);
  const std::vector<std::string> a = {"", std::string(1, '\0')}, b = {std::string("a\0b", 3), ""};
  rows.Append(a);
  rows.Append(b);
  ExpectSame(rows, {{a, 0}, {b, 0}});
}

// A search's list grows a row at a time to millions of rows: the growth
// never holds the bytes twice. A buffer copied to a larger one does, and in
// a program whose heap holds it among other allocations (as here, with the
// heap serving large blocks too) the buffers it outgrew stay resident.
TEST(FoundRowsTest, GrowingHoldsTheListOnce) {
  CFoundRows rows;
  rows.Reset(1);
  std::vector<std::string> key(1);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  const auto kb = PeakRiseKb([&] {
    for (long i = 1; i <= 600000; ++i) {
      key[0] = std::to_string(i);
      rows.Append(key);
    }
  });
  mallopt(M_MMAP_THRESHOLD, 128 << 10);
  mallopt(M_TRIM_THRESHOLD, 128 << 10);
  if (!kb) GTEST_SKIP() << "the kernel does not reset the peak";
  const double listKb = double(rows.GetMemoryBytes()) / 1024;
  EXPECT_LT(double(*kb), 1.2 * listKb) << "the list takes " << listKb << " kB";
  std::vector<std::string> values;
  ASSERT_TRUE(rows.Get(599999, values));
  EXPECT_EQ(values, key);
}

}  // namespace
