// Normalising and masking of SQL text.
#include <gtest/gtest.h>

#include "foundations/SqlText.h"

namespace {

struct TextCase {
  const char* pszIn;
  BOOL bFlag;
  const char* pszExpected;
};

TEST(SqlText, NormalizeSqlText) {
  const TextCase cases[] = {
      {"a, b  =  c", TRUE, "A,B=C"},
      {"  select  a  from  t  ", TRUE, "SELECT A FROM T"},
      {"select  a  from  t", FALSE, "select a from t"},
      {"a <> b , c >= d", TRUE, "A<>B,C>=D"},
      {"a =\r\n b", TRUE, "A=B"},
      {"select\r\na\rfrom\nt", TRUE, "SELECT A FROM T"},
      {"select\ta\tfrom\t\tt", TRUE, "SELECT A FROM T"},
      // Quotation marks keep blanks and case; CR and LF become blanks there.
      {R"(select "My  Col" from t)", TRUE, R"(SELECT "My  Col" FROM T)"},
      {"x = \"a\r\nb\"", TRUE, "X=\"a  b\""},
      {R"("x" , y)", TRUE, R"("x",Y)"},
      // Apostrophes are ordinary characters to the normaliser.
      {"x = 'ab  c'", TRUE, "X='AB C'"},
      // Brackets keep blanks and case.
      {"select [Ctl  One]  from t", TRUE, "SELECT [Ctl  One] FROM T"},
      {"a  [b]", TRUE, "A [b]"},
      // Non-ASCII characters pass whole and keep their case.
      {"select \xE5\xAE\xA2  from t\xC3\xA4", TRUE, "SELECT \xE5\xAE\xA2 FROM T\xC3\xA4"},
      {"x\xE5\xAE", TRUE, "X\xE5\xAE"},  // truncated sequence at the end
      // A malformed lead byte is one byte: it cannot hide the quote after it.
      {"\xE5\"a  b\"", TRUE, "\xE5\"a  b\""},
      {"", TRUE, ""},
      {" \r\n ", TRUE, ""},
  };
  for (const TextCase& c : cases) {
    CString text = c.pszIn;
    NormalizeSqlText(text, c.bFlag);
    EXPECT_EQ(text.str(), c.pszExpected) << "input [" << c.pszIn << "]";
  }
}

TEST(SqlText, NormalizeSqlTextKeepingLiterals) {
  // A statement for the server: literals keep blanks, case, line ends and
  // separators; a doubled apostrophe stays inside its literal.
  const TextCase cases[] = {
      {"select  a from t where b = 'x  Y , z'", FALSE, "select a from t where b='x  Y , z'"},
      {"where b = 'it''s  ok'  and c = 1", TRUE, "WHERE B='it''s  ok' AND C=1"},
      {"where b = 'a\r\n b'", FALSE, "where b='a\r\n b'"},
      {"where b = 'open  to the end", FALSE, "where b='open  to the end"},
      {"where \"My  Col\" = 'v  w'", FALSE, "where \"My  Col\"='v  w'"},
  };
  for (const TextCase& c : cases) {
    CString text = c.pszIn;
    NormalizeSqlText(text, c.bFlag, TRUE);
    EXPECT_EQ(text.str(), c.pszExpected) << "input [" << c.pszIn << "]";
  }
}

TEST(SqlText, MaskQuotedText) {
  const TextCase cases[] = {
      {"A='x' AND B=\"y z\"", FALSE, R"(A='"' AND B=""""")"},
      // A doubled quote belongs to the literal.
      {"A='it''s' AND B='x'", FALSE, R"(A='"""""' AND B='"')"},
      {R"("A""B".C)", TRUE, R"("""""".C)"},
      // An empty literal masks nothing and opens nothing.
      {"A='' AND B='x'", FALSE, R"(A='' AND B='"')"},
      // Parentheses, nested at any depth, and literals inside them.
      {"F(A,B),C", FALSE, R"(F("""),C)"},
      {"F(G(A),H(B)),C", FALSE, R"x(F("""""""""),C)x"},
      {"F((A)),(B)", FALSE, R"x(F("""),("))x"},
      {"F(')'),C", FALSE, R"x(F("""),C)x"},
      {"'a(b),c'", FALSE, R"('""""""')"},
      // Quotes only: parentheses stay.
      {"'a(b' , (c)", TRUE, R"('"""' , (c))"},
      // An opener without its closer masks nothing.
      {"A = 'abc", FALSE, "A = 'abc"},
      {"F(A, (B)", FALSE, R"x(F(A, ("))x"},
      {"A) (B)", FALSE, R"x(A) ("))x"},
      {"(", FALSE, "("},
      // Bytes of non-ASCII characters are masked one for one.
      {"'\xE5\xAE\xA2'", FALSE, R"('"""')"},
      {"A='\xE5' AND B='x'", FALSE, R"(A='"' AND B='"')"},
      {"", FALSE, ""},
  };
  for (const TextCase& c : cases) {
    CString text = c.pszIn;
    MaskQuotedText(text, c.bFlag);
    EXPECT_EQ(text.str(), c.pszExpected) << "input [" << c.pszIn << "]";
    EXPECT_EQ(text.GetLength(), int(strlen(c.pszIn)));
  }
}

}  // namespace
