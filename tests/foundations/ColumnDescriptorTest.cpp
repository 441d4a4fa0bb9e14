// Column descriptors: the type-code table with DDL texts and display digits,
// filling from a reported column, and qualified names.
#include <gtest/gtest.h>

#include <cstdlib>

#include "foundations/ColumnDescriptor.h"
#include "win32/Win32.h"

namespace {

struct TypeCase {
  short nCode;  // the NOT NULL code; the nullable twin is nCode + 1
  BOOL bCharacter;
  LONG nLength;
  SHORT nPrecision;
  SHORT nScale;
  LONG nCcsid;
  const char* pszDdl;  // without " NOT NULL"
  SHORT nDisplayDigits;
};

TEST(ColumnDescriptor, TypeCodeTable) {
  const TypeCase cases[] = {
      {384, FALSE, 10, 0, 0, 0, "DATE", 0},
      {388, FALSE, 8, 0, 0, 0, "TIME", 0},
      {392, FALSE, 26, 0, 0, 0, "TIMESTAMP", 0},
      {404, FALSE, 1048576, 0, 0, 0, "BLOB(1048576)", 0},
      {408, FALSE, 100000, 0, 0, 0, "CLOB(100000)", 0},
      {412, FALSE, 5000, 0, 0, 0, "DBCLOB(5000)", 0},
      {448, TRUE, 30, 0, 0, 1208, "VARCHAR(30)", 10},
      {452, TRUE, 10, 0, 0, 1208, "CHAR(10)", 10},
      {452, TRUE, 10, 0, 0, -1, "CHAR(10) FOR BIT DATA", 10},
      {452, TRUE, 10, 0, 0, 0, "CHAR(10) FOR BIT DATA", 10},
      {456, TRUE, 32700, 0, 0, 1208, "LONGVARCHAR(32700)", 10},
      {464, TRUE, 20, 0, 0, 1200, "VARGRAPHIC(20)", 10},
      {468, TRUE, 5, 0, 0, 0, "GRAPHIC(5) FOR BIT DATA", 10},
      {472, TRUE, 16350, 0, 0, 1200, "LONGVARGRAPHIC(16350)", 10},
      {480, FALSE, 8, 0, 0, 0, "FLOAT(8)", 3},  // the locale's digits
      {484, FALSE, 4, 7, 2, 0, "DECIMAL(7,2)", 2},
      {492, FALSE, 8, 19, 0, 0, "BIGINT", 0},
      {496, FALSE, 4, 10, 0, 0, "INTEGER", 0},
      {500, FALSE, 2, 5, 0, 0, "SMALLINT", 0},
      {504, FALSE, 5, 9, 3, 0, "NUMERIC(9,3)", 0},
      {904, TRUE, 40, 0, 0, 1208, "ROW IDENTIFIER FOR BIT DATA", 10},
      {600, FALSE, 4, 0, 0, 0, "UNKNOWN TYPE", 0},
  };
  for (const TypeCase& c : cases) {
    for (short nCode : {c.nCode, short(c.nCode + 1)}) {
      SCOPED_TRACE(testing::Message() << "type " << nCode << " ccsid " << c.nCcsid);
      CColumnDescriptor::ColumnProperties props;
      props.strName = "C";
      props.nSqlType = nCode;
      props.bCharacter = c.bCharacter;
      props.nLength = c.nLength;
      props.nPrecision = c.nPrecision;
      props.nScale = c.nScale;
      props.nCcsid = c.nCcsid;
      props.nLocaleDigits = 3;
      CColumnDescriptor d;
      d.Fill(props);
      const std::string notNull = nCode % 2 == 0 ? " NOT NULL" : "";
      CString ddl;
      d.GetTypeText(ddl, -1, -1, -1, -1);
      EXPECT_EQ(ddl.str(), c.pszDdl + notNull);
      EXPECT_EQ(d.GetDisplayDigits(), c.nDisplayDigits);
      EXPECT_EQ(d.IsLob(), nCode >= 404 && nCode <= 413);
    }
  }
}

TEST(ColumnDescriptor, FloatDigitsFollowTheLocale) {
  char szDigits[8] = "";
  ASSERT_GT(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDIGITS, szDigits, int(sizeof szDigits)), 0);
  CColumnDescriptor::ColumnProperties props;
  props.nSqlType = 481;
  CColumnDescriptor d;
  d.Fill(props);
  EXPECT_EQ(d.GetDisplayDigits(), std::atoi(szDigits));
}

TEST(ColumnDescriptor, TypeTextOverrides) {
  CColumnDescriptor::ColumnProperties props;
  props.nSqlType = 485;
  props.nPrecision = 7;
  props.nScale = 2;
  props.strTypeName = "DECIMAL";
  CColumnDescriptor d;
  d.Fill(props);
  EXPECT_EQ(d.GetTypeText().str(), "DECIMAL");
  CString ddl;
  d.GetTypeText(ddl, 484, -1, -1, -1);
  EXPECT_EQ(ddl.str(), "DECIMAL(7,2) NOT NULL");
  d.GetTypeText(ddl, 505, 0, 12, -1);
  EXPECT_EQ(ddl.str(), "NUMERIC(12,0)");
  d.GetTypeText(ddl, 449, -1, -1, 80);
  EXPECT_EQ(ddl.str(), "VARCHAR(80)");
  // The binary flag is the descriptor's, whatever type is asked for.
  d.SetForBitData(TRUE);
  d.GetTypeText(ddl, 496, -1, -1, -1);
  EXPECT_EQ(ddl.str(), "INTEGER FOR BIT DATA NOT NULL");
}

TEST(ColumnDescriptor, FillTypeTextAndFlags) {
  struct {
    short nCode;
    BOOL bCharacter;
    LONG nCcsid;
    const char* pszTypeName;
    BOOL bBlob, bClob, bDbclob;
    const char* pszTypeText;
    BOOL bForBitData;
    SHORT nLobKind;
  } const cases[] = {
      {452, TRUE, -1, "CHARACTER", FALSE, FALSE, FALSE, "CHARACTER FOR BIT DATA NOT NULL", TRUE, -1},
      {453, TRUE, 1208, "CHARACTER", FALSE, FALSE, FALSE, "CHARACTER", FALSE, -1},
      {904, TRUE, 1208, "VARCHAR", FALSE, FALSE, FALSE, "ROWID FOR BIT DATA NOT NULL", TRUE, -1},
      {905, TRUE, 1208, "VARCHAR", FALSE, FALSE, FALSE, "ROWID FOR BIT DATA", TRUE, -1},
      {457, TRUE, -1, "LONG VARCHAR", TRUE, FALSE, FALSE, "LONG VARCHAR FOR BIT DATA", TRUE, 404},
      {457, TRUE, 1208, "LONG VARCHAR", FALSE, TRUE, TRUE, "LONG VARCHAR", FALSE, 408},
      {473, TRUE, 1200, "LONG VARGRAPHIC", FALSE, FALSE, TRUE, "LONG VARGRAPHIC", FALSE, 412},
      // LOB flags count for character columns only.
      {497, FALSE, 0, "INTEGER", TRUE, TRUE, TRUE, "INTEGER", FALSE, -1},
  };
  CColumnDescriptor reused;  // one descriptor through every row: nothing carries over
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.nCode << " " << c.pszTypeName);
    CColumnDescriptor::ColumnProperties props;
    props.nSqlType = c.nCode;
    props.bCharacter = c.bCharacter;
    props.nCcsid = c.nCcsid;
    props.strTypeName = c.pszTypeName;
    props.bBlob = c.bBlob;
    props.bClob = c.bClob;
    props.bDbclob = c.bDbclob;
    CColumnDescriptor fresh;
    for (CColumnDescriptor* d : {&fresh, &reused}) {
      d->Fill(props);
      EXPECT_EQ(d->GetTypeText().str(), c.pszTypeText);
      EXPECT_EQ(d->IsForBitData(), c.bForBitData);
      EXPECT_EQ(d->GetLobKind(), c.nLobKind);
      EXPECT_EQ(d->IsTextType(), c.bCharacter);
    }
  }
}

TEST(ColumnDescriptor, FillWithoutColumnAndCopies) {
  CColumnDescriptor::ColumnProperties props;
  props.strName = "NAME";
  props.nSqlType = 452;
  props.bCharacter = TRUE;
  props.nCcsid = -1;
  props.bBlob = TRUE;
  CColumnDescriptor d;
  EXPECT_EQ(d.GetSqlType(), -1);
  EXPECT_EQ(d.GetDisplayDigits(), -1);
  EXPECT_EQ(d.GetLobKind(), -1);
  d.SetTable("OWN.T");
  d.SetCorrelationName("X");
  d.SetPosition(1, 4);
  d.Fill(props);
  d.SetMaxDataLength(17);
  d.SetEncryptionPassword("'pw'");

  const CColumnDescriptor copy = d;
  EXPECT_EQ(copy.GetReferenceName().str(), "X.NAME");
  EXPECT_EQ(copy.GetTableColumnName().str(), "OWN.T.NAME");
  EXPECT_EQ(copy.GetTablePosition(), 1);
  EXPECT_EQ(copy.GetColumnPosition(), 4);
  EXPECT_EQ(copy.GetMaxDataLength(), 17);
  EXPECT_EQ(copy.GetEncryptionPassword().str(), "'pw'");
  EXPECT_EQ(copy.GetLobKind(), 404);

  d.ClearColumn();
  EXPECT_EQ(d.GetTable().str(), "");
  EXPECT_EQ(d.GetColumnName().str(), "");
  EXPECT_EQ(d.GetTypeText().str(), "");
  EXPECT_EQ(d.GetSqlType(), -1);
  EXPECT_EQ(d.GetDisplayDigits(), -1);
  EXPECT_FALSE(d.IsForBitData());
  EXPECT_EQ(d.GetLobKind(), -1);
  EXPECT_EQ(d.GetMaxDataLength(), 17);  // kept: only the column's own facts go
}

TEST(ColumnDescriptor, SplitName) {
  struct {
    const char* pszName;
    const char* pszOwner;
    const char* pszTable;
    const char* pszColumn;
  } const cases[] = {
      {"C", "", "", "C"},
      {"T.C", "", "T", "C"},
      {"O.T.C", "O", "T", "C"},
      {"L.O.T.C", "L", "O.T", "C"},
      {R"("A.B"."C.D"."E.F")", R"("A.B")", R"("C.D")", R"("E.F")"},
      {"F(T.C)", "", "", "F(T.C)"},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    CString owner = "x", table = "x", column = "x";
    CColumnDescriptor::SplitName(c.pszName, owner, table, column);
    EXPECT_EQ(owner.str(), c.pszOwner) << c.pszName;
    EXPECT_EQ(table.str(), c.pszTable) << c.pszName;
    EXPECT_EQ(column.str(), c.pszColumn) << c.pszName;
  }
}

TEST(ColumnDescriptor, MatchesNameAndByteWiseEquality) {
  CColumnDescriptor withCorrelation;
  withCorrelation.SetTable("OWN.EMP");
  withCorrelation.SetCorrelationName("E");
  withCorrelation.SetColumnName("SAL");
  CColumnDescriptor plain;
  plain.SetTable("OWN.EMP");
  plain.SetColumnName("SAL");
  struct {
    const char* pszName;
    BOOL bWithCorrelation;
    BOOL bPlain;
  } const cases[] = {
      {"E.SAL", TRUE, FALSE},
      {"OWN.EMP.SAL", TRUE, TRUE},
      {"SAL", FALSE, TRUE},
      {"EMP.SAL", FALSE, FALSE},
      {"E.sal", FALSE, FALSE},
      {"own.emp.SAL", FALSE, FALSE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(withCorrelation.MatchesName(c.pszName), c.bWithCorrelation) << c.pszName;
    EXPECT_EQ(plain.MatchesName(c.pszName), c.bPlain) << c.pszName;
  }
  EXPECT_TRUE(withCorrelation.IsTable("OWN.EMP"));
  EXPECT_FALSE(withCorrelation.IsTable("own.emp"));
  EXPECT_TRUE(withCorrelation.IsCorrelationName("E"));
  EXPECT_FALSE(withCorrelation.IsCorrelationName("e"));
  EXPECT_EQ(plain.GetReferenceName().str(), "SAL");
}

}  // namespace
