// Formulas: text checking, compiling, every operator and function, the
// result codes, type mixing, precedence, variables, copying, re-entrancy and
// the limits on hostile input. A differential test checks the levelled
// token list against a plain recursive-descent evaluator.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "foundations/ExprEvaluator.h"
#include "win32/LocaleData.h"

namespace {

constexpr LCID kEnUs = 0x0409;
constexpr LCID kDeDe = 0x0407;

// Every test starts in a locale with the point as decimal separator,
// whatever the environment says.
class ExprEvaluator : public ::testing::Test {
protected:
  void SetUp() override { SetLocaleForTesting(kEnUs); }
  void TearDown() override { SetLocaleForTesting(0); }
};

struct Outcome {
  int text = -99;
  int compile = -99;
  int code = -99;
  std::string value;  // integer "%ld", double "%.10g", string as is, decimal by Format
};

std::string ValueText(const CExprEvaluator& e) {
  long n;
  double d;
  CString s;
  if (e.GetResultInteger(&n))
    return std::to_string(n);
  if (e.GetResultDouble(&d)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", d);
    return buf;
  }
  if (e.GetResultString(s))
    return s.str();
  return "";
}

Outcome Formula(const char* text, int mode = 2, char decimal = '.') {
  CExprEvaluator e;
  e.SetOption(mode);
  e.SetDecimalCharacter(decimal);
  Outcome o;
  o.text = e.SetExpression(text);
  if (o.text != 0)
    return o;
  o.compile = e.Compile();
  if (o.compile != 0)
    return o;
  o.code = e.Evaluate();
  o.value = ValueText(e);
  return o;
}

TEST_F(ExprEvaluator, TextCheckTable) {
  struct {
    const char* text;
    int state;
    const char* stored;
  } cases[] = {
      {"2 + 3", 0, "2+3"},
      {"  'a b' ", 0, "'a b'"},
      {"[my col:1]*2", 0, "[my col:1]*2"},
      {"'line\nbreak'+\n1", 0, "'line\nbreak'+1"},
      {"2+3;", 3, ""},
      {"A$B", 3, ""},
      {"[A$B]", 0, "[A$B]"},
      {"'a;b'", 0, "'a;b'"},
      {"'abc", 1, ""},
      {"\"it's\"", 0, "\"it's\""},
      {"(2+3", 2, ""},
      {"2+3)", 2, ""},
      {")(", 2, ""},
      {"[a:1", 2, ""},
      {"a:1]", 3, ""},
      {"   ", 4, ""},
      {"", 4, ""},
  };
  for (const auto& c : cases) {
    CExprEvaluator e;
    EXPECT_EQ(e.SetExpression(c.text), c.state) << c.text;
    EXPECT_EQ(e.GetTextState(), c.state);
    CString stored;
    e.GetExpression(stored);
    EXPECT_EQ(stored.str(), c.stored) << c.text;
  }
}

TEST_F(ExprEvaluator, CompileTable) {
  struct {
    const char* text;
    int result;
  } cases[] = {
      {"2*-3", 2},          {"2*(-3)", 0},         {"MIN(1,2)", 0},        {"(1,2)", 1},
      {"MIN(1,,2)", 1},     {"MIN(,1)", 1},        {"MIN(1,)", 1},         {"MIN(SQRT(4),2)", 0},
      {"MIN(RAND(),2)", 0}, {"sqrt(4)", 0},        {"pi*2", 0},            {"PI2", 0},
      {"PI(1)", 1},         {"RAND", 1},           {"SQRT", 1},            {"SQRT()", 1},
      {"2a", 1},            {"2(1)", 1},             {"'x'y", 1},            {"1e5", 1},
      {"1e+5", 0},          {"1e+", 1},            {"1.2.3", 1},           {"&12+1", 0},
      {"&", 1},             {"&1a", 1},            {"\xe4\xb8\xad+1", 1},  {"[\xe4\xb8\xad]+1", 0},
      {"a\xe4\xb8\xad+1", 0}, {"MIN(1+,2)", 1},    {"2+", 1},
      // Two operands with no operator between them are refused.
      {"(1)(2)", 1},        {"(1)2", 1},           {"[a][b]", 1},          {"[a]2", 1},
      {"SQRT(4)(2)", 1},    {"(1)SQRT(4)", 1},     {"'a'[b]", 1},
      // A bad operator inside parentheses fails the whole text.
      {"(2*-3)", 2},        {"MIN(1,(2*-3))", 2},
      // Parentheses inside strings and names do not end a group.
      {"LEN(')')", 0},      {"([a)b]+1)", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Formula(c.text).compile, c.result) << c.text;
  }
  CExprEvaluator e;
  EXPECT_EQ(e.Compile(), 1);  // nothing set
  e.SetExpression("2+;");
  EXPECT_EQ(e.Compile(), 1);  // refused text
}

struct EvalCase {
  const char* text;
  int code;
  const char* value;
  int mode;
};

void RunTable(const std::vector<EvalCase>& cases) {
  for (const auto& c : cases) {
    Outcome o = Formula(c.text, c.mode);
    EXPECT_EQ(o.compile, 0) << c.text;
    EXPECT_EQ(o.code, c.code) << c.text;
    EXPECT_EQ(o.value, c.value) << c.text;
  }
}

TEST_F(ExprEvaluator, OperatorTable) {
  RunTable({
      {"7/2", 2, "3.5", 2},
      {"7/0", -6, "", 2},
      {"7/0.0", -6, "", 2},
      {"7.0/0", -8, "", 2},
      {"0.0/0", -9, "", 2},
      {"2+'a'", -2, "", 2},
      {"'a'+'b'", 4, "ab", 2},
      {"'a'-'b'", -3, "", 2},
      {"'a'*'b'", -3, "", 2},
      {"'a'/'b'", -3, "", 2},
      {"'a'^'b'", -3, "", 2},
      {"'a'*2", -2, "", 2},
      {"-'a'", -2, "", 2},
      {"+'a'", -2, "", 2},
      {"-5", 1, "-5", 2},
      {"+2.5-1", 2, "1.5", 2},
      {"*2", 0, "", 2},
      {"=2", 0, "", 2},
      {"10-2-3", 1, "5", 2},
      {"100/10/5", 2, "2", 2},
      {"2*3+4*5", 1, "26", 2},
      {"(2+3)*4", 1, "20", 2},
      {"2+3*4^2", 2, "50", 2},
      {"2^3^2", 2, "64", 2},
      {"2*3^2", 2, "18", 2},
      {"-2^2", 2, "-4", 2},
      {"2^0.5", 2, "1.414213562", 2},
  });
}

TEST_F(ExprEvaluator, ComparisonsBindLooserThanArithmetic) {
  RunTable({
      {"1+2=3", 1, "1", 2},
      {"3=1+2", 1, "1", 2},
      {"4=2*2", 1, "1", 2},
      {"2*2=4", 1, "1", 2},
      {"1+2<2*2", 1, "1", 2},
      {"2^2>3", 1, "1", 2},
      {"1<2=1", 1, "1", 2},
      {"2<>2", 1, "0", 2},
      {"2<=2", 1, "1", 2},
      {"3>=4", 1, "0", 2},
      {"1.5>1", 1, "1", 2},
      {"'a'<'b'", 1, "1", 2},
      {"'B'<'a'", 1, "1", 2},
      {"'a'='a'", 1, "1", 2},
      {"'a'<>'a'", 1, "0", 2},
      {"'a'=1", -2, "", 2},
      {"MIN(1,2)+1=2", 1, "1", 2},
  });
}

TEST_F(ExprEvaluator, IntegerOverflowContinuesAsDouble) {
  RunTable({
      {"2147483647+1", 2, "2147483648", 2},
      {"-2147483647-2", 2, "-2147483649", 2},
      {"65536*65536", 2, "4294967296", 2},
      {"-(-2147483647-1)", 2, "2147483648", 2},
      {"2147483647+0", 1, "2147483647", 2},
      {"2147483647", 1, "2147483647", 2},
  });
  // A literal beyond 32 bits is a decimal, which no getter reads.
  CExprEvaluator e;
  e.SetOption(2);
  e.SetExpression("3000000000*2");
  ASSERT_EQ(e.Compile(), 0);
  EXPECT_EQ(e.Evaluate(), 3);
  e.SetExpression("1" + CString(std::string(64, '0')));
  EXPECT_EQ(e.Compile(), 3);  // a literal no decimal holds
}

TEST_F(ExprEvaluator, FunctionTable) {
  RunTable({
      {"SQRT(16)", 2, "4", 2},
      {"SQRT(-1)", -7, "", 2},
      {"SIN(0)", 2, "0", 2},
      {"COS(0)", 2, "1", 2},
      {"TAN(0.5)", 2, "0.5463024898", 2},
      {"TAN(1.57079632679)", -7, "", 2},
      {"CTN(0)", -7, "", 2},
      {"CTN(1)", 2, "0.6420926159", 2},
      {"ASIN(1)", 2, "1.570796327", 2},
      {"ASIN(2)", -9, "", 2},
      {"ACOS(1)", 2, "0", 2},
      {"ATAN(1)", 2, "0.7853981634", 2},
      {"ACTN(0)", 2, "1.570796327", 2},
      {"ACTN(2)", 2, "0.463647609", 2},
      {"EXP(1)", 2, "2.718281828", 2},
      {"EXP(1000)", -8, "", 2},
      {"LOG(0)", -7, "", 2},
      {"LOG(EXP(2))", 2, "2", 2},
      {"SGN(-3.5)", 1, "-1", 2},
      {"SGN(0)", 1, "0", 2},
      {"SGN(7)", 1, "1", 2},
      {"SGN('a')", -2, "", 2},
      {"LEN('abc')", 1, "3", 2},
      {"LEN(5)", -2, "", 2},
      {"VAL('12.5')", 2, "12.5", 2},
      {"VAL(' -3x')", 2, "-3", 2},
      {"VAL('abc')", 2, "0", 2},
      {"VAL(5)", -2, "", 2},
      {"STR(1/3)", 4, "0.3333333333", 2},
      {"STR(5)", 4, "5", 2},
      {"STR('a')", -2, "", 2},
      {"POS('abcd','cd')", 1, "2", 2},
      {"POS('abc','x')", 1, "-1", 2},
      {"POS('abc')", -4, "", 2},
      {"POS('abc','b','c')", -4, "", 2},
      {"POS('abc',1)", -2, "", 2},
      {"SUBSTR('abcdef',2)", 4, "cdef", 2},
      {"SUBSTR('abcdef',2,3)", 4, "cde", 2},
      {"SUBSTR('abc',1.5)", -2, "", 2},
      {"SUBSTR('abc',-1,2)", 4, "ab", 2},
      {"SUBSTR('abc',1,-2)", 4, "", 2},
      {"SUBSTR('abc',5)", 4, "", 2},
      {"SUBSTR('abc')", -4, "", 2},
      // Text functions count characters, whatever their byte lengths.
      {"LEN('日本')", 1, "2", 2},
      {"LEN('aé中😀')", 1, "4", 2},
      {"POS('日本語','語')", 1, "2", 2},
      {"POS('aé中😀b','b')", 1, "4", 2},
      {"SUBSTR('日本語',1,1)", 4, "本", 2},
      {"SUBSTR('日本語',1)", 4, "本語", 2},
      {"SUBSTR('aé中😀b',2,2)", 4, "中😀", 2},
      {"SUBSTR('日本語',2,5)", 4, "語", 2},
      {"SUBSTR('日本語',3)", 4, "", 2},
      {"LEN(SUBSTR('日本語',POS('日本語','本')))", 1, "2", 2},
      {"MIN(3,1.5,2)", 2, "1.5", 2},
      {"MAX(3,1.5,2)", 1, "3", 2},
      {"MIN(2,2.0)", 1, "2", 2},  // a tie keeps the earlier argument
      {"MAX(2.0,2)", 2, "2", 2},
      {"MAX('a','b')", -2, "", 2},
      {"MIN('a')", 4, "a", 2},
      {"MIN(1,SQRT(-1))", -7, "", 2},
      {"MAX(1,-2)", 1, "1", 2},
      {"MIN(1*2,3*4)", 1, "2", 2},
      {"MIN(MIN(-3,6)*3,1)", 1, "-9", 2},  // a call nested in a non-last argument
      {"MAX(POS('ab','b')+SUBSTR('xyz',1,1)='y',2)", -2, "", 2},
      {"MIN(5,2*3)+MAX(1,2)^2", 2, "9", 2},
      {"pi", 2, "3.141592654", 2},
  });
  for (int i = 0; i < 20; ++i) {
    Outcome o = Formula("RAND()");
    ASSERT_EQ(o.code, 1);
    int n = std::stoi(o.value);
    EXPECT_GE(n, 0);
    EXPECT_LE(n, 32767);
  }
}

// Decimal literals (number mode 0), decimal arithmetic and decimals mixed
// with the other types.
TEST_F(ExprEvaluator, DecimalValues) {
  struct {
    const char* text;
    int code;
    const char* str;  // STR(...) of the result, where the result is a decimal
  } cases[] = {
      {"0.1+0.2", 3, "0.3"},
      {"1.5*2", 3, "3.0"},
      {"1.50", 3, "1.50"},
      {"1.5+1", 3, "2.5"},
      {"1.5+0.5e+0", 3, "2.0"},
      {"1.0/3", 3, "0.3333333333333333333333333333333333333333333333333333333333333333"},
      {"SQRT(2.0)", 3, "1.414213562373095048801688724209698078569671875376948073176679738"},
      {"SQRT(-2.0)", -7, nullptr},
      {"SIN(0.0)", 3, "0.000000000000000000"},
      {"EXP(1.0)", 3, "2.718281828459045091"},
      {"LOG(0.0)", -7, nullptr},
      {"-1.5", 3, "-1.5"},
      {"2.0^3", 3, "8"},
      {"1.5/0", -10, nullptr},  // the decimal library's division by zero
      {"1.5/0.0", -10, nullptr},
      {"7/0.0", -10, nullptr},
      {"7/(1.5-1.5)", -10, nullptr},
      {"0.1+0.2=0.3", 1, nullptr},
      {"1.5>1.25", 1, nullptr},
      {"MIN(2.5,3,1.5e+0)", 2, nullptr},
      {"SGN(-0.5)", 1, nullptr},
      {"STR(1.50)", 4, nullptr},
      {"'a'+1.5", -2, nullptr},
      {"9999999999999999999999999999999999999999999999999999999999999999*10", -10, nullptr},
  };
  for (const auto& c : cases) {
    Outcome o = Formula(c.text, 0);
    EXPECT_EQ(o.compile, 0) << c.text;
    EXPECT_EQ(o.code, c.code) << c.text;
    if (c.str) {
      Outcome s = Formula(("STR(" + std::string(c.text) + ")").c_str(), 0);
      EXPECT_EQ(s.value, c.str) << c.text;
    }
  }
  // With mode 2 the same literals are doubles; a decimal result has no getter.
  EXPECT_EQ(Formula("1.5*2", 2).code, 2);
  CExprEvaluator e;
  e.SetOption(0);
  e.SetExpression("1.5*2");
  e.Compile();
  EXPECT_EQ(e.Evaluate(), 3);
  double d;
  EXPECT_FALSE(e.GetResultDouble(&d));
  EXPECT_EQ(e.GetResultType(), 3);
}

TEST_F(ExprEvaluator, LocaleDecimalSeparator) {
  SetLocaleForTesting(kDeDe);
  CExprEvaluator e;
  SetLocaleForTesting(kEnUs);
  EXPECT_EQ(e.GetDecimalCharacter(), ',');
  e.SetOption(2);
  struct {
    const char* text;
    int compile;
    const char* value;
  } cases[] = {
      {"1,5*2", 0, "3"},
      {",5+1", 0, "1.5"},
      {"1,5,3", 1, ""},   // a comma right after a number continues it
      {"1.5", 1, ""},     // the point is no decimal mark here
      {"[a],5", 1, ""},   // ",5" is a number, and two operands do not combine
      {"1,5e+1", 0, "15"},
  };
  for (const auto& c : cases) {
    e.SetExpression(c.text);
    ASSERT_EQ(e.Compile(), c.compile) << c.text;
    if (c.compile == 0) {
      EXPECT_EQ(e.Evaluate(), 2) << c.text;
      EXPECT_EQ(ValueText(e), c.value) << c.text;
    }
  }
  // Decimal literals are stored with "." whatever the locale.
  e.SetOption(0);
  e.SetExpression("STR(1,25)");
  e.Compile();
  e.Evaluate();
  EXPECT_EQ(ValueText(e), "1.25");
}

TEST_F(ExprEvaluator, VariablesAreSharedAndBound) {
  CExprEvaluator e;
  e.SetOption(2);
  ASSERT_EQ(e.SetExpression("[a:1]*2+[a:1]-[b c:2]+&1"), 0);
  ASSERT_EQ(e.Compile(), 0);
  ASSERT_EQ(e.GetVariableCount(), 3);
  CString name;
  EXPECT_TRUE(e.GetVariableName(1, name));
  EXPECT_EQ(name.str(), "[b c:2]");
  EXPECT_FALSE(e.GetVariableName(3, name));
  WORD index = 99;
  EXPECT_TRUE(e.FindVariable("&1", &index));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(e.FindVariable("[A:1]", &index));  // case-sensitive
  EXPECT_EQ(index, 3);

  WORD bad = 99;
  EXPECT_EQ(e.Evaluate(&bad), -1);
  EXPECT_EQ(bad, 0);
  EXPECT_TRUE(e.SetVariableInteger(0, 5));
  EXPECT_EQ(e.Evaluate(&bad), -1);
  EXPECT_EQ(bad, 1);
  EXPECT_TRUE(e.SetVariableDouble(1, 0.5));
  EXPECT_TRUE(e.SetVariableDecimal(2, CString("0.25")));
  EXPECT_EQ(e.Evaluate(), 3);  // 5*2+5-0.5+0.25 as a decimal
  EXPECT_TRUE(e.SetVariableInteger(2, 1));
  EXPECT_EQ(e.Evaluate(), 2);
  double d;
  ASSERT_TRUE(e.GetResultDouble(&d));
  EXPECT_DOUBLE_EQ(d, 15.5);

  EXPECT_FALSE(e.SetVariableInteger(3, 1));
  EXPECT_FALSE(e.SetVariableInteger(-1, 1));
  EXPECT_FALSE(e.SetVariableDecimal(0, CString("abc")));
  // A BIGINT beyond 32 bits is not truncated.
  EXPECT_TRUE(e.SetVariableInteger(0, 10000000000L));
  EXPECT_EQ(e.Evaluate(), 2);
  ASSERT_TRUE(e.GetResultDouble(&d));
  EXPECT_DOUBLE_EQ(d, 30000000000.5);

  e.SetExpression("[s]+'!'");
  e.Compile();
  EXPECT_TRUE(e.SetVariableString(0, "hi"));
  EXPECT_EQ(e.Evaluate(), 4);
  EXPECT_EQ(ValueText(e), "hi!");
  // Setting the text again forgets the variables and their bindings.
  e.SetExpression("[s]+'!'");
  e.Compile();
  EXPECT_EQ(e.Evaluate(), -1);
}

TEST_F(ExprEvaluator, RenameVariableRewritesTheText) {
  CExprEvaluator e;
  e.SetOption(2);
  e.SetExpression("[A:1]*2+MIN([A:1],[B:2])-([A:1]=[B:2])");
  ASSERT_EQ(e.Compile(), 0);
  e.RenameVariable(0, "[A:3]");
  CString text;
  e.GetExpression(text);
  EXPECT_EQ(text.str(), "[A:3]*2+MIN([A:3],[B:2])-([A:3]=[B:2])");
  CString name;
  e.GetVariableName(0, name);
  EXPECT_EQ(name.str(), "[A:3]");
  // Renaming onto an existing name merges the two variables.
  e.RenameVariable(1, "[A:3]");
  EXPECT_EQ(e.GetVariableCount(), 1);
  e.GetExpression(text);
  EXPECT_EQ(text.str(), "[A:3]*2+MIN([A:3],[A:3])-([A:3]=[A:3])");
  EXPECT_TRUE(e.SetVariableInteger(0, 4));
  EXPECT_EQ(e.Evaluate(), 1);
  long n;
  ASSERT_TRUE(e.GetResultInteger(&n));
  EXPECT_EQ(n, 11);
  // Only whole names are replaced.
  e.SetExpression("[A:1]+[A:11]+'[A:1]'");
  e.Compile();
  e.RenameVariable(0, "[A:2]");
  e.GetExpression(text);
  EXPECT_EQ(text.str(), "[A:2]+[A:11]+'[A:1]'");
}

TEST_F(ExprEvaluator, ResultGettersNeedASuccessfulEvaluation) {
  CExprEvaluator e;
  long n = 0;
  EXPECT_EQ(e.Evaluate(), 0);
  e.SetExpression("6*7");
  EXPECT_EQ(e.Evaluate(), 0);  // not compiled
  e.Compile();
  EXPECT_FALSE(e.GetResultInteger(&n));
  EXPECT_EQ(e.Evaluate(), 1);
  EXPECT_TRUE(e.GetResultInteger(&n));
  EXPECT_EQ(n, 42);
  EXPECT_EQ(e.GetEvaluationState(), 1);
  double d;
  EXPECT_FALSE(e.GetResultDouble(&d));
  e.SetExpression("1/0");
  e.Compile();
  EXPECT_EQ(e.Evaluate(), -6);
  EXPECT_EQ(e.GetResultType(), 0);
  EXPECT_FALSE(e.GetResultInteger(&n));
  e.SetText("2+3");
  EXPECT_EQ(e.GetTextState(), 0);
  EXPECT_EQ(e.Compile(), 0);
  EXPECT_EQ(e.Evaluate(), 1);
}

TEST_F(ExprEvaluator, CopiesCarryTextVariablesBindingsAndResult) {
  CExprEvaluator a;
  a.SetOption(0);
  a.SetExpression("[x]*[y]+[x]+1.5");
  a.Compile();
  a.RenameVariable(0, "[y]");  // merged: the copy must keep the same indexes
  a.SetVariableInteger(0, 3);
  ASSERT_EQ(a.Evaluate(), 3);
  CExprEvaluator b(a);
  EXPECT_EQ(b.GetOption(), 0);
  EXPECT_EQ(b.GetVariableCount(), 1);
  EXPECT_EQ(b.GetResultType(), 3);
  EXPECT_EQ(b.Evaluate(), 3);
  CExprEvaluator c;
  c = b;
  c.SetVariableDouble(0, 2.0);
  EXPECT_EQ(c.Evaluate(), 3);
  b.SetExpression("1");  // the copies are independent
  EXPECT_EQ(a.Evaluate(), 3);
  CString text;
  c.GetExpression(text);
  EXPECT_EQ(text.str(), "[y]*[y]+[y]+1.5");
}

// Evaluations share no state: several run at once on other threads while
// one evaluator is built, copied and evaluated here.
TEST_F(ExprEvaluator, EvaluationsAreReentrant) {
  auto work = [](int seed, bool* ok) {
    CExprEvaluator e;
    e.SetOption(2);
    e.SetExpression("MIN([a]*2+1,[a]^2)-SUBSTR('abc',1)=''");
    *ok = e.Compile() == 0;
    for (int i = 0; i < 300 && *ok; ++i) {
      int a = seed + i;
      e.SetVariableInteger(0, a);
      CExprEvaluator copy(e);
      *ok = copy.Evaluate() == -2;  // number = string
      e.SetExpression("MIN([a]*2+1,[a]^2)");
      e.Compile();
      e.SetVariableInteger(0, a);
      double d = -1;
      long n = -1;
      int code = e.Evaluate();
      bool read = code == 1 ? (e.GetResultInteger(&n) && (d = double(n), true)) : e.GetResultDouble(&d);
      *ok = *ok && read && d == std::min(2.0 * a + 1, double(a) * a);
      e.SetExpression("MIN([a]*2+1,[a]^2)-SUBSTR('abc',1)=''");
      e.Compile();
    }
  };
  bool ok[4] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back(work, t * 1000, &ok[t]);
  for (auto& t : threads)
    t.join();
  for (bool b : ok)
    EXPECT_TRUE(b);
}

TEST_F(ExprEvaluator, HostileInputIsRefusedWithoutExhaustingTheStack) {
  std::string deep(100000, '(');
  deep += "1" + std::string(100000, ')');
  EXPECT_EQ(Formula(deep.c_str()).compile, 3);
  std::string funcs;
  for (int i = 0; i < 5000; ++i)
    funcs += "SQRT(";
  funcs += "1" + std::string(5000, ')');
  EXPECT_EQ(Formula(funcs.c_str()).compile, 3);
  std::string ok(CExprEvaluator::kMaxNesting, '(');
  ok += "1" + std::string(CExprEvaluator::kMaxNesting, ')');
  EXPECT_EQ(Formula(ok.c_str()).code, 1);
  std::string chain = "1";
  for (int i = 0; i < 1500; ++i)
    chain += "+1";
  Outcome o = Formula(chain.c_str());
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.value, "1501");
  std::string longChain = "1";
  for (int i = 0; i < 100000; ++i)
    longChain += "-1";
  EXPECT_EQ(Formula(longChain.c_str()).compile, 3);
}

// ---- Differential test against a recursive-descent reference ----

struct RefParser {
  const std::string& s;
  size_t p = 0;
  double a, b;

  char Peek() const { return p < s.size() ? s[p] : '\0'; }
  std::optional<double> Compare() {
    auto v = Additive();
    while (v) {
      std::string op;
      if (s.compare(p, 2, "<>") == 0 || s.compare(p, 2, "<=") == 0 || s.compare(p, 2, ">=") == 0)
        op = s.substr(p, 2);
      else if (Peek() == '=' || Peek() == '<' || Peek() == '>')
        op = s.substr(p, 1);
      else
        break;
      p += op.size();
      auto r = Additive();
      if (!r)
        return std::nullopt;
      double x = *v, y = *r;
      bool t = op == "=" ? x == y : op == "<>" ? x != y : op == "<" ? x < y : op == ">" ? x > y : op == "<=" ? x <= y : x >= y;
      v = t ? 1.0 : 0.0;
    }
    return v;
  }
  std::optional<double> Additive() {
    bool negate = false;
    if (Peek() == '-') {
      negate = true;
      ++p;
    }
    auto v = Term();
    if (v && negate)
      v = -*v;
    while (v && (Peek() == '+' || Peek() == '-')) {
      char op = s[p++];
      auto r = Term();
      if (!r)
        return std::nullopt;
      v = op == '+' ? *v + *r : *v - *r;
    }
    return v;
  }
  std::optional<double> Term() {
    auto v = Power();
    while (v && (Peek() == '*' || Peek() == '/')) {
      char op = s[p++];
      auto r = Power();
      if (!r || (op == '/' && *r == 0))
        return std::nullopt;
      v = op == '*' ? *v * *r : *v / *r;
    }
    return v;
  }
  std::optional<double> Power() {
    auto v = Primary();
    while (v && Peek() == '^') {
      ++p;
      auto r = Primary();
      if (!r)
        return std::nullopt;
      v = std::pow(*v, *r);
      if (!std::isfinite(*v))
        return std::nullopt;  // the evaluator stops at the first infinity or NaN
    }
    return v;
  }
  std::optional<double> Primary() {
    char c = Peek();
    if (c >= '0' && c <= '9') {
      ++p;
      return double(c - '0');
    }
    if (c == '[') {
      p += 3;
      return s[p - 2] == 'a' ? a : b;
    }
    if (c == '(') {
      ++p;
      auto v = Compare();
      ++p;  // ')'
      return v;
    }
    // MIN( or MAX(
    bool isMin = s.compare(p, 3, "MIN") == 0;
    p += 4;
    std::optional<double> best;
    for (;;) {
      auto v = Compare();
      if (!v)
        return std::nullopt;
      best = !best ? *v : (isMin ? std::min(*best, *v) : std::max(*best, *v));
      if (s[p++] == ')')
        return best;
    }
  }
};

std::string RandomExpr(std::mt19937& rng, int depth, bool allowComparison) {
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  std::function<std::string(int)> primary, expr;
  primary = [&](int d) -> std::string {
    int k = d <= 0 ? pick(2) : pick(5);
    switch (k) {
    case 0: return std::string(1, char('0' + pick(10)));
    case 1: return pick(2) ? "[a]" : "[b]";
    case 2: return "(" + expr(d - 1) + ")";
    default: {
      std::string f = pick(2) ? "MIN(" : "MAX(";
      int n = 1 + pick(3);
      for (int i = 0; i < n; ++i)
        f += (i ? "," : "") + expr(d - 1);
      return f + ")";
    }
    }
  };
  expr = [&](int d) -> std::string {
    std::string e = pick(4) == 0 ? "-" : "";
    int n = 1 + pick(4);
    static const char* ops[] = {"+", "-", "*", "/", "^", "=", "<>", "<", ">", "<=", ">="};
    e += primary(d);
    for (int i = 1; i < n; ++i)
      e += std::string(ops[pick(allowComparison ? 11 : 5)]) + primary(d);
    return e;
  };
  return expr(depth);
}

TEST_F(ExprEvaluator, LevelledListMatchesRecursiveDescent) {
  std::mt19937 rng(20261212);
  int compared = 0;
  for (int i = 0; i < 4000; ++i) {
    std::string text = RandomExpr(rng, 3, true);
    double a = double(int(rng() % 7) - 3), b = double(int(rng() % 5) + 1);
    RefParser ref{text, 0, a, b};
    std::optional<double> expected = ref.Compare();
    CExprEvaluator e;
    e.SetOption(2);
    ASSERT_EQ(e.SetExpression(text.c_str()), 0) << text;
    ASSERT_EQ(e.Compile(), 0) << text;
    WORD idx;
    if (e.FindVariable("[a]", &idx))
      e.SetVariableInteger(idx, long(a));
    if (e.FindVariable("[b]", &idx))
      e.SetVariableInteger(idx, long(b));
    int code = e.Evaluate();
    if (!expected || !std::isfinite(*expected)) {
      EXPECT_LT(code, 1) << text;  // division by zero, infinity or NaN on the way
      continue;
    }
    if (std::fabs(*expected) > 1e15)
      continue;
    ASSERT_TRUE(code == 1 || code == 2) << text << " gave " << code;
    long n;
    double d = 0;
    if (code == 1) {
      e.GetResultInteger(&n);
      d = double(n);
    } else {
      e.GetResultDouble(&d);
    }
    EXPECT_NEAR(d, *expected, 1e-9 * std::max(1.0, std::fabs(*expected))) << text << " a=" << a << " b=" << b;
    ++compared;
  }
  EXPECT_GT(compared, 2000);  // most cases have a finite value to compare
}

}  // namespace

namespace {

// The value stack on its own: pushing, deep copies and clearing.
TEST(ExprValue, ChainPushAssignAndClear) {
  CExprValue head;
  head.SetInteger(1);
  CExprValue* second = head.Push();
  second->SetString("two");
  CExprValue* third = head.Push();  // above the last node, not above head
  third->SetDecimal(CDecimal("3.5"));
  EXPECT_EQ(third->GetPrevious(), second);
  EXPECT_EQ(head.GetChainLength(), 3);
  EXPECT_EQ(second->GetChainLength(), 2);

  CExprValue copy(head);
  ASSERT_EQ(copy.GetChainLength(), 3);
  EXPECT_EQ(copy.GetNext()->GetString().str(), "two");
  EXPECT_NE(&copy.GetNext()->GetString(), &second->GetString());  // duplicated, not shared
  EXPECT_EQ(copy.GetNext()->GetNext()->GetDecimal().Format().str(), "3.5");

  EXPECT_EQ(second->Clear(), &head);  // frees itself and what is above; the node below is current
  EXPECT_EQ(second->GetType(), CExprValue::typeEmpty);
  EXPECT_EQ(head.GetChainLength(), 2);
  EXPECT_EQ(head.Clear(), &head);  // the head has no node below
  EXPECT_EQ(head.GetChainLength(), 1);
  EXPECT_EQ(copy.GetChainLength(), 3);  // the copy is untouched
}

}  // namespace
