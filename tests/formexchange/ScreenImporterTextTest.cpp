// The catalog texts of the earlier screen product taken apart: table list,
// join conditions, sort items and the numbers of field rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formexchange/ScreenCatalogText.h"

namespace {

using vyr::CScreenColumnRef;
using vyr::CScreenSortItem;

// Copies the pieces into a std::vector, so that a test can compare the whole list at once, its
// count and order included.
std::vector<std::string> Split(const char* text, const char* separator) {
  CStringArray parts;
  vyr::SplitText(text, separator, parts);
  std::vector<std::string> out;
  for (INT_PTR i = 0; i < parts.GetSize(); ++i) out.push_back(parts[i].GetString());
  return out;
}

TEST(ScreenCatalogText, SplitKeepsEveryPiece) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Split("HR.EMPLOYEE,HR.DEPARTMENT", ","), (V{"HR.EMPLOYEE", "HR.DEPARTMENT"}));
  // A separator at the very end still closes a piece, so the list ends with an empty one: one
  // separator, two pieces.
  EXPECT_EQ(Split("A,", ","), (V{"A", ""}));
  EXPECT_EQ(Split("", ","), (V{""}));
  // The letters AND split wherever they stand, inside a column name too.
  EXPECT_EQ(Split("HR.T.BRAND=HR.U.XANDAND", "AND"), (V{"HR.T.BR", "=HR.U.X", "", ""}));
  EXPECT_EQ(Split("a=b", ""), (V{"a=b"}));
}

TEST(ScreenCatalogText, JoinsSplitAtTheWordAndOnly) {
  using V = std::vector<std::string>;
  // Like Split above, but through SplitJoinConditions, which looks for its own separator.
  auto joins = [](const char* text) {
    CStringArray parts;
    vyr::SplitJoinConditions(text, parts);
    V out;
    for (INT_PTR i = 0; i < parts.GetSize(); ++i) out.push_back(parts[i].GetString());
    return out;
  };
  const struct {
    const char* text;
    // The expected pieces keep the blanks beside a cut: "D.E.F AND G.H.I" leaves one after F and
    // one before G. Where two cuts would both leave conditions of three-part names, the later one
    // counts: "S.B.BRANDANDS.I.X" gives S.B.BRAND and S.I.X, not S.B.BR and ANDS.I.X.
    V pieces;
  } cases[] = {
      // The letters inside a name are part of it.
      {"SALES.ITEM.BRAND = SALES.BRANDS.BRAND", {"SALES.ITEM.BRAND = SALES.BRANDS.BRAND"}},
      {"S.I.ANDY=S.B.X_AND", {"S.I.ANDY=S.B.X_AND"}},
      // As the catalog writes them, with no blanks around AND.
      {"HR.P.DEPTNO = HR.D.DEPTNOANDHR.A.PROJNO = HR.P.PROJNO", {"HR.P.DEPTNO = HR.D.DEPTNO", "HR.A.PROJNO = HR.P.PROJNO"}},
      {"S.I.BRAND=S.B.BRANDANDS.I.X=S.B.X", {"S.I.BRAND=S.B.BRAND", "S.I.X=S.B.X"}},
      // With blanks, in either case.
      {"A.B.C=D.E.F AND G.H.I=J.K.L", {"A.B.C=D.E.F ", " G.H.I=J.K.L"}},
      {"A.B.C=D.E.F\tand\tG.H.BRAND=J.K.L", {"A.B.C=D.E.F\t", "\tG.H.BRAND=J.K.L"}},
      {"A.B.C=D.E.\"X AND Y\"", {"A.B.C=D.E.\"X AND Y\""}},
      // Not conditions of names: cut where the letters stand.
      {"AND", {"", ""}},
      {"", {""}},
      {"HR.T.X", {"HR.T.X"}},
      {"A=BANDC=D", {"A=B", "C=D"}},
  };
  for (const auto& c : cases) EXPECT_EQ(joins(c.text), c.pieces) << c.text;
}

TEST(ScreenCatalogText, JoinSidesAndSortItems) {
  CScreenColumnRef left, right;
  // Blanks at the ends and around the equals sign are dropped. The last dot parts table from
  // column, so the owner stays with the table.
  vyr::ParseJoinText(" HR.EMPLOYEE.DEPTNO = HR.DEPARTMENT.DEPTNO ", left, right);
  EXPECT_EQ(std::string(left.strTable), "HR.EMPLOYEE");
  EXPECT_EQ(std::string(left.strColumn), "DEPTNO");
  EXPECT_EQ(std::string(right.strTable), "HR.DEPARTMENT");
  EXPECT_EQ(std::string(right.strColumn), "DEPTNO");
  // left and right still hold the names parsed above, so the call has to overwrite them. The dot
  // between owner and table is there even when a part is missing: "HR" gives "HR." on the left and
  // a lone "." on the right.
  vyr::ParseJoinText("HR", left, right);
  EXPECT_EQ(std::string(left.strTable), "HR.");
  EXPECT_EQ(std::string(right.strTable), ".");

  struct Case {
    const char* item;
    // True for an item that is not a dotted name. "X" therefore counts as a position too, with
    // number 0.
    bool position;
    // Held at 0x7FFF, 32767, when the digits give more, as 99999999999 does.
    int n;
    const char* table;
    const char* column;
    bool ascending;
  } cases[] = {
      {"HR.EMPLOYEE.LASTNAME DESC", false, 0, "HR.EMPLOYEE", "LASTNAME", false},
      {"HR.EMPLOYEE.LASTNAME ASC", false, 0, "HR.EMPLOYEE", "LASTNAME", true},
      {"HR.EMPLOYEE.LASTNAME", false, 0, "HR.EMPLOYEE", "LASTNAME", true},
      {"2", true, 2, "", "", true},
      {"12 DESC", true, 12, "", "", false},
      {" DESC", true, 0, "", "", true},  // at the first character: no direction
      {"X", true, 0, "", "", true},
      {"99999999999", true, 0x7FFF, "", "", true},
  };
  for (const Case& c : cases) {
    // A new item for each row, so that no value parsed from the row before can make a check pass.
    CScreenSortItem item;
    vyr::ParseSortItem(c.item, item);
    EXPECT_EQ(bool(item.bPosition), c.position) << c.item;
    EXPECT_EQ(item.nPosition, c.n) << c.item;
    EXPECT_EQ(std::string(item.column.strTable), c.table) << c.item;
    EXPECT_EQ(std::string(item.column.strColumn), c.column) << c.item;
    EXPECT_EQ(bool(item.bAscending), c.ascending) << c.item;
  }
}

TEST(ScreenCatalogText, OnlyTableNamesGoIntoStatements) {
  struct Case {
    const char* piece;
    // Two or three parts joined by dots pass, each a bare or a quoted name, and a doubled quote
    // inside quotes belongs to the name. One part, four parts, an empty part, an unclosed quote or
    // a single blank at the end fails.
    bool plain;
  } cases[] = {
      {"HR.EMPLOYEE", true},         {"\"hr\".\"Emp \"\"x\"\"\"", true}, {"DB.HR.EMPLOYEE", true},
      {"員工.資料", true},           {"EMPLOYEE", false},                {"HR.", false},
      {"HR.EMPLOYEE ", false},       {"HR.EMPLOYEE; DROP TABLE X", false}, {"HR.E WHERE 1=1", false},
      {"HR.\"open", false},          {"A.B.C.D", false},                 {"HR.\"\"", false},
      {"HR.EMP--x", false},          {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(bool(vyr::IsPlainTableReference(c.piece)), c.plain) << c.piece;
}

TEST(ScreenCatalogText, NumbersStayInRange) {
  struct Case {
    const char* text;
    // The number read is brought into min to max: "-5" becomes 0 in 0 to 100 but stays -5 in -10
    // to 10. Twenty digits do not fit an int and must end at the limit, not wrap around.
    int min, max, value;
  } cases[] = {
      {"003", 0, 100, 3},  {"  12 ", 0, 100, 12}, {"", 0, 100, 0},         {"x1", 0, 100, 0},
      {"-5", 0, 100, 0},   {"-5", -10, 10, -5},   {"99999999999999999999", 0, 100, 100},
      {"-99999999999999999999", -2147483647, 2147483647, -2147483647},
  };
  for (const Case& c : cases) EXPECT_EQ(vyr::LeadingNumber(c.text, c.min, c.max), c.value) << c.text;
}


TEST(ScreenCatalogText, FieldRowsOnTheGrid) {
  struct Shape {
    const char* code;
    LONG length;
    const char* text;
    // Pixels. A label takes 8 a cell, 9 when bold, without its trailing blanks: four wide
    // characters are 8 cells, so 64 or 72. Other fields take 8 for each unit of length, bold or
    // not: 6 gives 48. Nothing is narrower than 24, so "A" gets 24 instead of 8.
    int width, height;
    bool label, textBox, bold;
  } shapes[] = {
      // A wide character takes two cells.
      {"PLS", 0, "員工編號", 64, 16, true, false, false}, {"PHS", 0, "員工編號  ", 72, 16, true, false, true},
      {"PLS", 0, "NAME", 32, 16, true, false, false},    {"PHS", 0, "NAME", 36, 16, true, false, true},
      {"PLS", 0, "姓", 24, 16, true, false, false},       {"PLS", 0, "A", 24, 16, true, false, false},
      {"UHM", 6, "", 48, 20, false, true, true},
      {"ULM", 30, "", 240, 20, false, true, false},      {"PHMS", 0x10003, "", 24, 20, false, true, true},
      {"PLMS", -4, "", 24, 20, false, true, false},      {"PHSM", 1, "", 24, 20, false, true, true},
      {"XYZ", 5, "", 40, 20, false, false, false},
  };
  for (const Shape& c : shapes) {
    vyr::CScreenControlShape shape;
    vyr::GetScreenControlShape(c.code, c.length, c.text, shape);
    EXPECT_EQ(shape.nWidth, c.width) << c.code << " " << c.length;
    EXPECT_EQ(shape.nHeight, c.height) << c.code;
    EXPECT_EQ(bool(shape.bLabel), c.label) << c.code;
    EXPECT_EQ(bool(shape.bTextBox), c.textBox) << c.code;
    EXPECT_EQ(bool(shape.bBold), c.bold) << c.code;
  }

  // Page 1 fields as they stand; the fields of page 2 two rows below the
  // last field of page 1; an earlier page number changes nothing.
  struct Step {
    const char* row;
    const char* column;
    LONG page;
    // Traced through: the last row on page 1 is 20, so page 2 starts from 22 and its row 1 lands
    // on 23. Page 1 coming again keeps the 22, and row 4 lands on 26. Page 3 then starts from 28,
    // and row 2 lands on 30.
    int expectRow, expectColumn;
  } steps[] = {
      {"003", "010", 1, 3, 10}, {"20 ", "2", 1, 20, 2}, {"1", "14", 2, 23, 14}, {"4", "1", 1, 26, 1},
      {"2", "1", 0x10003, 30, 1},  // the page as a 16-bit number: 3
      {"999999999", "99999", 3, vyr::kMaxRow, vyr::kMaxColumn}, {"5", "0", 4, vyr::kMaxRow, 0},
  };
  // One layout serves all the steps and carries the page and its starting row from call to call,
  // so the order of the rows in the table matters.
  vyr::CScreenLayout layout;
  for (const Step& c : steps) {
    // Starts at -1 so that an output the call leaves unset shows up in the checks below.
    int row = -1, column = -1;
    vyr::NextFieldPosition(layout, c.row, c.column, c.page, row, column);
    EXPECT_EQ(row, c.expectRow) << c.row;
    EXPECT_EQ(column, c.expectColumn) << c.column;
  }
}

}  // namespace
