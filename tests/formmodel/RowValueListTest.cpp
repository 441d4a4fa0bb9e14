// A row list filled with fetched cells reads, entry by entry in any order
// and as a whole, the texts formatting each cell at once gives; writes,
// inserts and removals between keep every other entry on its own cell.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formmodel/RowValueList.h"
#include "foundations/SqlDate.h"
#include "foundations/VyrColumn.h"
#include "kolt/KoltRowBlockReader.h"
#include "win32/LocaleData.h"

namespace {

KoltCell Text(const char* s) {
  KoltCell cell{};
  cell.vt = VT_BSTR;
  cell.nLength = ULONG(std::char_traits<char>::length(s));
  cell.pText = s;
  return cell;
}
KoltCell Long(LONG n) {
  KoltCell cell{};
  cell.vt = VT_I4;
  cell.lVal = n;
  return cell;
}
KoltCell Double(double d) {
  KoltCell cell{};
  cell.vt = VT_R8;
  cell.dblVal = d;
  return cell;
}

class RowValueListTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetLocaleForTesting(LCID(0x0407));  // decimal comma, dotted dates
    CSqlDate::ResetRegionalSettings();
    grouped.bThousands = TRUE;
  }
  void TearDown() override {
    SetLocaleForTesting(0);
    CSqlDate::ResetRegionalSettings();
  }
  // Each cell's text as formatting it at once gives.
  std::vector<std::string> Eager(const CVyrColumn& column, const std::vector<KoltCell>& cells) {
    CVyrColumn::CFetchedTextFormat format(column, grouped, nullptr);
    std::vector<std::string> out;
    for (const KoltCell& cell : cells) {
      CString text;
      format.Format(cell, text);
      out.push_back(text.str());
    }
    return out;
  }
  static std::vector<std::string> Read(const CRowValueList& list, bool bBackwards) {
    std::vector<std::string> out(size_t(list.GetSize()));
    for (INT_PTR k = 0; k < list.GetSize(); ++k) {
      const INT_PTR i = bBackwards ? list.GetSize() - 1 - k : k;
      out[size_t(i)] = list[i].str();
    }
    return out;
  }
  static std::vector<std::string> Whole(const CRowValueList& list) {
    std::vector<std::string> out;
    const CStringArray& texts = list.GetTexts();
    for (INT_PTR i = 0; i < texts.GetSize(); ++i) out.push_back(texts[i].str());
    return out;
  }
  CColumnNumberFormat grouped;
};

TEST_F(RowValueListTest, EntriesReadAsTheCellsFormattedAtOnce) {
  const struct {
    short type;
    std::vector<KoltCell> cells;
  } cases[] = {
      {485, {Text("1234567.5"), Long(-1234567), Double(2.5), KoltCell{}, Text(""), Text("12.345")}},
      {497, {Long(7), Long(1000000), Text("-42"), KoltCell{}}},
      {385, {Text("2017-04-13"), Text("1999-12-31"), Text("2001-02-29"), KoltCell{}, Text("")}},
      {449, {Text("plain"), Text("2017-04-13"), KoltCell{}, Text("")}},
  };
  for (const auto& c : cases) {
    for (bool bBackwards : {false, true}) {
      SCOPED_TRACE("type " + std::to_string(c.type) + (bBackwards ? ", last first" : ", first first"));
      CVyrColumn column;
      column.SetSqlType(c.type);
      const std::vector<std::string> expected = Eager(column, c.cells);
      CRowValueList list, whole;
      for (CRowValueList* p : {&list, &whole}) {
        p->SetCellFormat(std::make_shared<CVyrColumn::CFetchedTextFormat>(column, grouped, nullptr));
        for (const KoltCell& cell : c.cells) p->AddCell(cell);
      }
      EXPECT_EQ(Read(list, bBackwards), expected);
      EXPECT_EQ(Whole(whole), expected);
    }
  }
}

TEST_F(RowValueListTest, EditsKeepEachEntryOnItsOwnCell) {
  CVyrColumn column;
  column.SetSqlType(385);
  const std::vector<KoltCell> cells = {Text("2017-04-13"), Text("2018-05-14"), Text("2019-06-15"),
                                       Text("2020-07-16"), Text("2021-08-17")};
  std::vector<std::string> expected = Eager(column, cells);
  CRowValueList list;
  list.SetCellFormat(std::make_shared<CVyrColumn::CFetchedTextFormat>(column, grouped, nullptr));
  for (const KoltCell& cell : cells) list.AddCell(cell);
  // Written entries stay as written; the others still wait for a read.
  list.InsertAt(1, "inserted");
  expected.insert(expected.begin() + 1, "inserted");
  list.RemoveAt(3);
  expected.erase(expected.begin() + 3);
  list.SetAt(0, "2000-01-01");
  expected[0] = "2000-01-01";
  list.Add(CString("added"));
  expected.push_back("added");
  list.AddCell(Text("2022-09-18"));
  expected.push_back(Eager(column, {Text("2022-09-18")})[0]);
  EXPECT_EQ(Read(list, true), expected);
  // A new format holds for the cells after it only.
  CRowValueList mixed;
  mixed.SetCellFormat(std::make_shared<CVyrColumn::CFetchedTextFormat>(column, grouped, nullptr));
  mixed.AddCell(cells[0]);
  CVyrColumn number;
  number.SetSqlType(485);
  mixed.SetCellFormat(std::make_shared<CVyrColumn::CFetchedTextFormat>(number, grouped, nullptr));
  mixed.AddCell(Text("1234.5"));
  EXPECT_EQ(Whole(mixed), (std::vector<std::string>{Eager(column, {cells[0]})[0], Eager(number, {Text("1234.5")})[0]}));
  mixed.RemoveAll();
  mixed.Add(CString("after"));
  EXPECT_EQ(Whole(mixed), std::vector<std::string>{"after"});
}

TEST_F(RowValueListTest, TextsAddedAmongCellsKeepTheirPlaces) {
  // A search adds a formatted text among its cells at each block's end;
  // the entries read first give slots only so far, and the count holds
  // once every entry has been read.
  CVyrColumn column;
  column.SetSqlType(385);
  const std::vector<KoltCell> cells = {Text("2017-04-13"), Text("2018-05-14"), Text("2019-06-15")};
  const std::vector<std::string> formatted = Eager(column, cells);
  const std::string withNul("a\0b", 3);
  for (const char* order : {"first", "last", "whole"}) {
    SCOPED_TRACE(order);
    CRowValueList list;
    list.SetCellFormat(std::make_shared<CVyrColumn::CFetchedTextFormat>(column, grouped, nullptr));
    list.AddCell(cells[0]);
    list.Add(CString("added"));
    list.AddCell(cells[1]);
    list.Add(CString());
    list.Add(CString(withNul));
    list.AddCell(cells[2]);
    const std::vector<std::string> expected = {formatted[0], "added", formatted[1], "", withNul, formatted[2]};
    ASSERT_EQ(list.GetSize(), INT_PTR(expected.size()));
    if (std::string(order) == "first") {
      EXPECT_EQ(list[0].str(), expected[0]);
      EXPECT_EQ(list[1].str(), expected[1]);
      EXPECT_EQ(Read(list, false), expected);
    } else if (std::string(order) == "last") {
      EXPECT_EQ(Read(list, true), expected);
    } else {
      EXPECT_EQ(Whole(list), expected);
    }
    // Every entry read: the texts alone now count the entries.
    EXPECT_EQ(list.GetSize(), INT_PTR(expected.size()));
    list.Add(CString("after"));
    EXPECT_EQ(list.GetSize(), INT_PTR(expected.size()) + 1);
    EXPECT_EQ(list[INT_PTR(expected.size())].str(), "after");
  }
}

}  // namespace
