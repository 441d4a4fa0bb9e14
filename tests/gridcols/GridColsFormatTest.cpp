// Number formats of a grid's columns in the three locales the program is
// used in, and the column accessors and row-set replacements beside them.
#include "GridColsFixture.h"
#include "formmodel/GridCtrlAttributes.h"
#include "win32/LocaleData.h"

namespace gridcols_format_test {
using namespace enginetest;

constexpr LCID kUs = 0x0409, kGerman = 0x0407, kTaiwan = 0x0404;

class GridColsFormatTest : public gridcols_fixture::GridColsFixture {
protected:
  void SetUp() override {
    GridColsFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("PAY") + " (ID INTEGER NOT NULL PRIMARY KEY, AMOUNT DECIMAL(12,3), CODE VARCHAR(12), "
         "DOC BLOB)");
    Exec("INSERT INTO " + T("PAY") + " VALUES (1, 1234567.891, '00123', NULL), (2, -0.5, 'x', NULL)");
  }
  void TearDown() override {
    SetLocaleForTesting(0);
    GridColsFixture::TearDown();
  }
  CLCGrid* OpenPay() {
    return OpenGrid("table OWNER.PAY primary ID:INTEGER AMOUNT:DECIMAL(12,3)? CODE:VARCHAR(12)? DOC:BLOB?",
                    "PAY.ID PAY.AMOUNT PAY.CODE PAY.DOC", "SELECT ID, AMOUNT, CODE, DOC FROM OWNER.PAY ORDER BY ID");
  }
  // The amount column's format in the grid's record.
  void SetFormat(WORD wDecimals, BOOL bGroup, BOOL bScientific, BOOL bPercent, BOOL bCurrency, WORD wPositive,
                 WORD wNegative, const char* pszSymbol) {
    CGridCtrlAttributes& r = *m_pRecord;
    for (auto* a : {&r.m_columnThousands, &r.m_columnScientific, &r.m_columnPercentage, &r.m_columnCurrency})
      a->SetSize(4);
    for (auto* a : {&r.m_columnDecimals, &r.m_columnCurrencyPositions, &r.m_columnNegativeFormats}) a->SetSize(4);
    r.m_columnCurrencySymbols.SetSize(4);
    r.m_columnFormats.SetSize(4);
    r.m_columnFormats[1] = "-1.1;" + std::to_string(wDecimals) + ";";
    r.m_columnThousands[1] = BYTE(bGroup);
    r.m_columnScientific[1] = BYTE(bScientific);
    r.m_columnPercentage[1] = BYTE(bPercent);
    r.m_columnCurrency[1] = BYTE(bCurrency);
    r.m_columnDecimals[1] = wDecimals;
    r.m_columnCurrencyPositions[1] = wPositive;
    r.m_columnNegativeFormats[1] = wNegative;
    r.m_columnCurrencySymbols[1] = pszSymbol;
  }
};

TEST_P(GridColsFormatTest, NumbersInThreeLocales) {
  ASSERT_NE(OpenPay(), nullptr);
  enum Kind { plain, grouped, scientific, percent, currency };
  struct Case {
    LCID lcid;
    Kind kind;
    WORD decimals;
    WORD positive, negative;
    const char* symbol;
    BOOL separators;  // the layout's and the grid's separator flags
    const char* text;
    const char* shown;
  } cases[] = {
      {kUs, grouped, 2, 0, 0, "", TRUE, "1234567.891", "1,234,567.89"},
      {kGerman, grouped, 2, 0, 0, "", TRUE, "1234567.891", "1.234.567,89"},
      {kTaiwan, grouped, 2, 0, 0, "", TRUE, "1234567.891", "1,234,567.89"},
      // Grouping without either separator flag shows no separator.
      {kUs, grouped, 2, 0, 0, "", FALSE, "1234567.891", "1234567.89"},
      {kGerman, plain, 1, 0, 0, "", TRUE, "-1234.56", "(1234,6)"},
      {kTaiwan, plain, 0, 0, 1, "", TRUE, "-0.5", "-1"},
      {kUs, plain, 2, 0, 1, "", TRUE, "0.25", "0.25"},
      // The "%e" form whatever the locale: the system formatting refuses it.
      {kGerman, scientific, 2, 0, 1, "", TRUE, "1234.5", "1.234500e+03"},
      {kTaiwan, scientific, 2, 0, 1, "", TRUE, "-0.000125", "-1.250000e-04"},
      {kUs, percent, 1, 0, 1, "", TRUE, "12.54", "12.5%"},
      {kGerman, percent, 1, 0, 1, "", TRUE, "12.54", "12,5%"},
      {kUs, percent, 1, 0, 1, "", TRUE, "12%", "12%"},
      {kUs, percent, 1, 0, 1, "", TRUE, "1%2", "1%2%"},
      {kUs, currency, 2, 0, 1, "$", TRUE, "-1234.5", "-$1,234.50"},
      // Currency negative form 2 is the system's order 9, 5 and above 0.
      {kUs, currency, 2, 0, 2, "$", TRUE, "-1234.5", "-$ 1,234.50"},
      {kGerman, currency, 2, 3, 5, "€", TRUE, "-1234.5", "(€1.234,50)"},
      {kGerman, currency, 2, 3, 1, "€", TRUE, "1234.5", "1.234,50 €"},
      {kTaiwan, currency, 2, 0, 1, "NT$", TRUE, "1234.5", "NT$1,234.50"},
      // Decimals of 10 and more mark a column that is not numeric.
      {kUs, grouped, 10, 0, 0, "", TRUE, "1234.5", "1234.5"},
      // Not a number: left as it is.
      {kUs, grouped, 2, 0, 0, "", TRUE, "n/a", "n/a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.lcid << std::dec << " " << c.text);
    SetLocaleForTesting(c.lcid);
    SetFormat(c.decimals, c.kind == grouped || c.kind == currency, c.kind == scientific, c.kind == percent,
              c.kind == currency, c.positive, c.negative, c.symbol);
    LayoutAt(1).m_bSeparator = c.separators;
    m_pRecord->m_bThousandsSeparator = c.separators;
    CString text = c.text;
    Source().FormatNumberText(text, 1, FALSE);
    EXPECT_EQ(text.str(), c.shown);
  }
}

// Cells show their column's format; a text column keeps its digits; the
// widest text is kept for the column widths.
TEST_P(GridColsFormatTest, CellsColumnsAndRowSets) {
  ASSERT_NE(OpenPay(), nullptr);
  SetLocaleForTesting(kGerman);
  SetFormat(1, TRUE, FALSE, FALSE, FALSE, 0, 1, "");
  CGridDataSource& source = Source();
  CStringArray texts;
  source.GetColumnTexts(1, texts);
  ASSERT_EQ(texts.GetSize(), 2);
  EXPECT_EQ(texts[0].str(), "1.234.567,9");
  EXPECT_EQ(texts[1].str(), "-0,5");
  source.GetColumnTexts(2, texts);
  EXPECT_EQ(texts[0].str(), "00123");
  // A column whose record gives it no format shows the number as read.
  m_pRecord->m_columnFormats[1] = "";
  source.GetColumnTexts(1, texts);
  EXPECT_EQ(texts[0].str(), "1234567.891");
  EXPECT_GE(source.GetColumnMaxDataLength(1), 11);
  CWordArray kinds;
  m_pGrid->GetLobLocatorTypes(kinds);
  ASSERT_EQ(kinds.GetSize(), 4);
  EXPECT_EQ(short(kinds[0]), -1);

  // One row of given values in place of the fetched ones; an empty array
  // leaves none; the next fetch reads the SELECT again.
  m_pGrid->LoadSingleRow(Texts({"7", "2.5", "abc", ""}));
  ASSERT_EQ(source.GetDisplayedRowCount(), 1);
  EXPECT_EQ(RowTexts(source, 0), (std::vector<std::string>{"7", "2.5", "abc", "<BLOB Locator>"}));
  m_pGrid->LoadSingleRow(CStringArray());
  EXPECT_EQ(source.GetDisplayedRowCount(), 0);
  m_pGrid->RemoveAllRows();
  EXPECT_EQ(source.GetDisplayedRowCount(), 0);
  source.FetchRows();
  EXPECT_EQ(source.GetDisplayedRowCount(), 2);
  EXPECT_EQ(RowTexts(source, 1)[2], "x");
}

INSTANTIATE_TEST_SUITE_P(Engines, GridColsFormatTest, ::testing::Values(Engine::Sqlite), EngineName);

}  // namespace gridcols_format_test
