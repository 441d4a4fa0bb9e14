// Identifier quoting: reserved words, the identifier character rules,
// undelimiting and upper-casing.
#include <gtest/gtest.h>

#include "foundations/SqlIdentifierHelper.h"

namespace {

struct QuoteCase {
  const char* pszName;
  char chQuote;
  const char* pszExpected;
};

TEST(SqlIdentifierHelper, QuoteIfNeeded) {
  const QuoteCase cases[] = {
      {"ORDERS", '"', "ORDERS"},           // plain name
      {"ORDER", '"', "\"ORDER\""},         // reserved word
      {"CURRENT_TIMESTAMP", '"', "\"CURRENT_TIMESTAMP\""},
      {"order", '"', "\"order\""},         // lower case is outside the set
      {"Orders", '"', "\"Orders\""},
      {"1ST", '"', "\"1ST\""},             // digit first
      {"_X", '"', "\"_X\""},               // underscore only after the first
      {"X_1", '"', "X_1"},
      {"@#$9", '"', "@#$9"},
      {"A-B", '"', "\"A-B\""},             // hyphen outside the set
      {"A B", '"', "\"A B\""},
      {"A\"B", '"', "\"A\"\"B\""},       // embedded quote doubled
      {"A'B", '\'', "'A''B'"},             // the apostrophe as identifier quote
      {"A\"B", '\'', "'A\"B'"},            // the other quote is not doubled
      {"\xE5\xAE\xA2\xE6\x88\xB6", '"', "\"\xE5\xAE\xA2\xE6\x88\xB6\""},  // non-ASCII name
      {"T\xC3\x84", '"', "\"T\xC3\x84\""},
      {"T\xE5\xAE", '"', "\"T\xE5\xAE\""},  // truncated sequence copied as it is
      {"", '"', ""},                       // empty stays empty
  };
  for (const QuoteCase& c : cases) {
    CString name = c.pszName;
    CSqlIdentifierHelper::QuoteIfNeeded(name, c.chQuote);
    EXPECT_EQ(name.str(), c.pszExpected) << "name " << c.pszName;
  }
}

TEST(SqlIdentifierHelper, IsReservedWordFoldsAsciiOnly) {
  struct {
    const char* pszText;
    BOOL bExpected;
  } const cases[] = {
      {"ACQUIRE", TRUE},  {"YEARS", TRUE},   {"order", TRUE},  {"Select", TRUE},
      {"ORDERS", FALSE},  {"ORDE", FALSE},   {"", FALSE},      {"ROWID", FALSE},
      // Under a Turkish locale "i" and "I" are not case partners; identifier
      // folding must not care.
      {"inner", TRUE},    {"distinct", TRUE},
      // Full-width letters are never folded to ASCII.
      {"\xEF\xBC\xAF\xEF\xBC\xB2", FALSE},
  };
  for (const auto& c : cases) EXPECT_EQ(CSqlIdentifierHelper::IsReservedWord(c.pszText), c.bExpected) << c.pszText;
  EXPECT_FALSE(CSqlIdentifierHelper::IsReservedWord(nullptr));
}

TEST(SqlIdentifierHelper, Unquote) {
  const QuoteCase cases[] = {
      {"\"ORDER\"", '"', "ORDER"},
      {"\"A\"\"B\"", '"', "A\"B"},
      {"\"A\"\"\"\"B\"", '"', "A\"\"B"},
      {"\"X\"", '"', "X"},                     // delimited one-character name
      {"\"\"", '"', "\"\""},                   // two quotes alone stay
      {"\"", '"', "\""},
      {"ABC", '"', "ABC"},                     // not delimited
      {"\"ABC", '"', "\"ABC"},                 // no closing quote
      {"ABC\"", '"', "ABC\""},
      {"'A''B'", '\'', "A'B"},
      {"\"A\"", '\'', "\"A\""},                // another server's quote
      {"\"\xE5\xAE\xA2\"", '"', "\xE5\xAE\xA2"},
  };
  for (const QuoteCase& c : cases) {
    CString name = c.pszName;
    CSqlIdentifierHelper::Unquote(name, c.chQuote);
    EXPECT_EQ(name.str(), c.pszExpected) << "name " << c.pszName;
  }
}

TEST(SqlIdentifierHelper, QuoteAndUnquoteRoundTrip) {
  for (const char* pszName : {"order", "A\"B", "\"", "\"\"", "x y", "\xE5\xAE\xA2"}) {
    CString name = pszName;
    CSqlIdentifierHelper::QuoteIfNeeded(name, '"');
    CSqlIdentifierHelper::Unquote(name, '"');
    EXPECT_EQ(name.str(), pszName);
  }
}

TEST(SqlIdentifierHelper, MakeUpperUnlessQuoted) {
  const QuoteCase cases[] = {
      {"orders", '"', "ORDERS"},
      {"\"orders\"", '"', "\"orders\""},
      {"'orders'", '"', "'ORDERS'"},
      {"'orders'", '\'', "'orders'"},
      {"t\xC3\xA4x", '"', "T\xC3\xA4X"},     // non-ASCII letters keep their case
      {"", '"', ""},
  };
  for (const QuoteCase& c : cases) {
    CString name = c.pszName;
    CSqlIdentifierHelper::MakeUpperUnlessQuoted(name, c.chQuote);
    EXPECT_EQ(name.str(), c.pszExpected) << "name " << c.pszName;
  }
}

// A stored owner and table as SQL names them: delimited where needed, the
// same whether the name was stored delimited or not, one name even when it
// holds a quote.
TEST(SqlIdentifierHelper, QualifiedNameOfStoredNames) {
  const struct {
    const char* pszOwner;
    const char* pszName;
    char chQuote;
    const char* pszExpected;
  } cases[] = {
      {"HR", "EMPLOYEE", '"', "HR.EMPLOYEE"},
      {"HR", "Emp List", '"', "HR.\"Emp List\""},
      {"HR", "\"Emp List\"", '"', "HR.\"Emp List\""},
      {"hr", "ORDER", '"', "\"hr\".\"ORDER\""},
      {"HR", "X\"; DELETE FROM HR.T; --", '"', "HR.\"X\"\"; DELETE FROM HR.T; --\""},
      {"HR", "it's", '\'', "HR.'it''s'"},
      {"", "T", '"', "T"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CSqlIdentifierHelper::QualifiedName(c.pszOwner, c.pszName, c.chQuote).str(), c.pszExpected)
        << c.pszOwner << "." << c.pszName;
}

}  // namespace
