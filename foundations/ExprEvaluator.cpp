// Formula text checking, tokens, parsing into a levelled token list, the
// precedence passes, and evaluation of the list.
#include "foundations/ExprEvaluator.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>

#include "foundations/DigitText.h"
#include "win32/Win32.h"

namespace {

using digit_text::IsDigit;

// Operator ids.
enum : UINT { opAdd = 5, opSub = 6, opMul = 7, opDiv = 8, opPow = 9, opEq = 10, opNe = 11, opGt = 12, opLt = 13, opGe = 14, opLe = 15 };
// Function ids.
enum : UINT {
  fnSqrt = 16, fnSin, fnCos, fnTan, fnCtn, fnAsin, fnAcos, fnAtan, fnActn, fnExp, fnLog, fnSgn,
  fnRand = 28, fnLen, fnVal, fnStr, fnPos = 32, fnSubstr, fnMin, fnMax,
};

// Lexer results beyond the token kinds.
enum { lexGroup = 11, lexEnd = 12, lexSyntax = 13, lexFailure = 14 };

constexpr double kHalfPi = 1.57079632679;
constexpr const char* kPiText = "3.14159265358";

struct NamedId {
  const char* name;
  UINT id;
  UINT kind;
};
constexpr NamedId kFunctions[] = {
    {"RAND", fnRand, CExprVariable::kindFunction0}, {"SQRT", fnSqrt, CExprVariable::kindFunction1},
    {"SIN", fnSin, CExprVariable::kindFunction1},   {"COS", fnCos, CExprVariable::kindFunction1},
    {"TAN", fnTan, CExprVariable::kindFunction1},   {"CTN", fnCtn, CExprVariable::kindFunction1},
    {"ASIN", fnAsin, CExprVariable::kindFunction1}, {"ACOS", fnAcos, CExprVariable::kindFunction1},
    {"ATAN", fnAtan, CExprVariable::kindFunction1}, {"ACTN", fnActn, CExprVariable::kindFunction1},
    {"EXP", fnExp, CExprVariable::kindFunction1},   {"LOG", fnLog, CExprVariable::kindFunction1},
    {"SGN", fnSgn, CExprVariable::kindFunction1},   {"LEN", fnLen, CExprVariable::kindFunction1},
    {"VAL", fnVal, CExprVariable::kindFunction1},   {"STR", fnStr, CExprVariable::kindFunction1},
    {"POS", fnPos, CExprVariable::kindFunctionList}, {"SUBSTR", fnSubstr, CExprVariable::kindFunctionList},
    {"MIN", fnMin, CExprVariable::kindFunctionList}, {"MAX", fnMax, CExprVariable::kindFunctionList},
};
constexpr NamedId kOperators[] = {
    {"+", opAdd, 0}, {"-", opSub, 0}, {"*", opMul, 0}, {"/", opDiv, 0}, {"^", opPow, 0}, {"=", opEq, 0},
    {"<>", opNe, 0}, {">", opGt, 0}, {"<", opLt, 0}, {">=", opGe, 0}, {"<=", opLe, 0},
};

bool IsOperatorChar(char c) { return c && std::strchr("/*-+^=<>", c) != nullptr; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsLead(char c) { return static_cast<unsigned char>(c) >= 0x80; }
size_t SeqLen(const std::string& s, size_t pos) {
  return size_t(AfxUtf8CharBytes(s.data() + pos, s.data() + s.size()));
}
bool IsComparison(UINT op) { return op >= opEq && op <= opLe; }

// Text functions count characters, not bytes, as everything else does.
int CharCount(std::string_view s) {
  int n = 0;
  for (size_t i = 0; i < s.size(); ++n)
    i += size_t(AfxUtf8CharBytes(s.data() + i, s.data() + s.size()));
  return n;
}
// Byte offset of the character n characters after byte offset i, or the
// size when the text ends first.
size_t CharOffset(const std::string& s, size_t i, long long n) {
  for (; i < s.size() && n > 0; --n)
    i += SeqLen(s, i);
  return i;
}

// The C library's strtod on the prefix that reads as a number, but free of
// the process locale: the point is always ".". Text that is no number is 0.
double ReadDouble(const char* s) {
  while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r' || *s == '\f' || *s == '\v')
    ++s;
  bool negative = false;
  if (*s == '+' || *s == '-')
    negative = *s++ == '-';
  double d = 0.0;
  auto res = std::from_chars(s, s + std::strlen(s), d);
  if (res.ec == std::errc::result_out_of_range) {
    // Overflow reads as infinity, underflow as zero, as strtod does.
    size_t n = size_t(res.ptr - s);
    std::string digits(s, n);
    double mag = std::abs(std::strtod(digits.c_str(), nullptr));
    d = mag > 1.0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (res.ec != std::errc()) {
    d = 0.0;
  }
  return negative ? -d : d;
}

std::string FixedText(double d, int decimals) {
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, decimals);
  return std::string(buf, res.ptr);
}

}  // namespace

struct CExprEvaluator::Lexeme {
  std::string text;
  UINT id = 0;
};

struct CExprEvaluator::EvalContext {
  CExprValue* current = nullptr;
  int depth = 0;
};

// ---- Construction and copying ----

CExprEvaluator::CExprEvaluator() {
  char buf[8] = {0};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, int(sizeof buf)) > 0 && buf[0])
    m_chDecimal = buf[0];
}

CExprEvaluator::CExprEvaluator(const CExprEvaluator& other) { *this = other; }

CExprEvaluator::~CExprEvaluator() { FreeTokens(); }

CExprEvaluator& CExprEvaluator::operator=(const CExprEvaluator& other) {
  if (this == &other)
    return *this;
  FreeTokens();
  m_nNumberMode = other.m_nNumberMode;
  m_strExpression = other.m_strExpression;
  m_nTextState = other.m_nTextState;
  m_nCompileState = other.m_nCompileState;
  m_nEvalState = other.m_nEvalState;
  m_result.Assign(other.m_result);
  m_chDecimal = other.m_chDecimal;
  // Variables first, in their own order, so indexes and bindings carry
  // over; the tokens then point at the copies.
  for (const CExprVariable* v : other.m_variables)
    m_variables.push_back(new CExprVariable(*v));
  for (const Token& t : other.m_tokens) {
    CExprVariable* rec = nullptr;
    for (size_t i = 0; i < other.m_variables.size(); ++i) {
      if (other.m_variables[i] == t.rec)
        rec = m_variables[i];
    }
    m_tokens.push_back({rec ? rec : new CExprVariable(*t.rec), t.level});
  }
  return *this;
}

void CExprEvaluator::FreeTokens() {
  for (Token& t : m_tokens) {
    if (t.rec->GetKind() != CExprVariable::kindVariable)
      delete t.rec;
  }
  m_tokens.clear();
  for (CExprVariable* v : m_variables)
    delete v;
  m_variables.clear();
}

// ---- Text ----

int CExprEvaluator::SetExpression(const CString& text) {
  m_strExpression.Empty();
  FreeTokens();
  m_nTextState = textEmpty;
  m_nCompileState = compileSyntax;
  m_nEvalState = 0;
  m_result.Clear();
  try {
    CString trimmed(text);
    trimmed.Trim();
    const std::string& s = trimmed.str();
    std::string out;
    bool inSingle = false, inDouble = false;
    int brackets = 0, parens = 0;
    int result = textAccepted;
    for (size_t i = 0; i < s.size() && result == textAccepted;) {
      char c = s[i];
      if (IsLead(c)) {
        size_t n = SeqLen(s, i);
        out.append(s, i, n);
        i += n;
        continue;
      }
      ++i;
      bool quoted = inSingle || inDouble;
      if (c == ' ') {
        if (quoted || brackets > 0)
          out += c;
        continue;
      }
      if (c == '\n' || c == '\r') {
        if (quoted)
          out += c;
        continue;
      }
      if (!quoted && brackets == 0 && std::strchr("~`!@#$%?\\|;:{}", c)) {
        result = textInvalidChar;
        break;
      }
      out += c;
      if (c == '[' && !quoted)
        ++brackets;
      else if (c == ']' && !quoted)
        --brackets;
      else if (c == '\'' && !inDouble)
        inSingle = !inSingle;
      else if (c == '"' && !inSingle)
        inDouble = !inDouble;
      else if (c == '(' && !quoted && brackets == 0)
        ++parens;
      else if (c == ')' && !quoted && brackets == 0)
        --parens;
      if (brackets < 0 || parens < 0)
        result = textUnbalanced;
    }
    if (result == textAccepted) {
      if (out.empty())
        result = textEmpty;
      else if (inSingle || inDouble)
        result = textMissingQuote;
      else if (brackets != 0 || parens != 0)
        result = textUnbalanced;
    }
    if (result == textAccepted)
      m_strExpression = CString(out);
    m_nTextState = result;
  } catch (...) {
    m_strExpression.Empty();
    m_nTextState = textFailure;
  }
  return m_nTextState;
}

int CExprEvaluator::SetText(const CString& text) {
  FreeTokens();
  m_strExpression = text;
  m_nTextState = textAccepted;
  m_nCompileState = compileSyntax;
  m_nEvalState = 0;
  m_result.Clear();
  return 0;
}

// ---- Lexer ----

int CExprEvaluator::ScanNumber(const std::string& s, size_t& pos, std::string text, Lexeme& out) const {
  bool fraction = text.find('.') != std::string::npos;
  bool exponent = false;
  size_t i = pos;
  while (i < s.size()) {
    char c = s[i];
    if (IsDigit(c)) {
      text += c;
      ++i;
    } else if (c == m_chDecimal) {
      // A comma right after a number continues it in a decimal-comma locale.
      if (fraction || exponent)
        return lexSyntax;
      fraction = true;
      text += '.';
      ++i;
    } else if ((c == 'e' || c == 'E') && !exponent) {
      if (i + 1 >= s.size() || (s[i + 1] != '+' && s[i + 1] != '-'))
        return lexSyntax;
      if (i + 2 >= s.size() || !IsDigit(s[i + 2]))
        return lexSyntax;
      exponent = true;
      text += 'e';
      text += s[i + 1];
      i += 2;
    } else if (IsOperatorChar(c) || c == ',') {
      break;
    } else {
      return lexSyntax;  // letters, a second exponent, brackets, quotes, multi-byte characters
    }
  }
  pos = i;
  out.text = std::move(text);
  if (!fraction && !exponent)
    return CExprVariable::kindInteger;
  return (exponent || m_nNumberMode == modeDoubleFractions) ? CExprVariable::kindDouble : CExprVariable::kindDecimal;
}

int CExprEvaluator::NextToken(const std::string& s, size_t& pos, Lexeme& out) const {
  out.text.clear();
  out.id = 0;
  try {
    if (pos >= s.size())
      return lexEnd;
    char c = s[pos];
    // Whether the text after a finished operand may follow it.
    auto operandEnds = [&](size_t at) {
      return at >= s.size() || ((IsOperatorChar(s[at]) || s[at] == ',') && s[at] != m_chDecimal);
    };
    if (IsOperatorChar(c)) {
      size_t end = pos;
      while (end < s.size() && IsOperatorChar(s[end]))
        ++end;
      if (end >= s.size())
        return lexSyntax;
      out.text = s.substr(pos, end - pos);
      pos = end;
      return CExprVariable::kindOperator;
    }
    if (c == '(') {
      // The matching parenthesis; quoted strings and bracketed names are
      // skipped whole, so their parentheses do not count.
      int depth = 0;
      for (size_t i = pos; i < s.size();) {
        char d = s[i];
        if (IsLead(d)) {
          i += SeqLen(s, i);
          continue;
        }
        if (d == '\'' || d == '"') {
          size_t close = s.find(d, i + 1);
          if (close == std::string::npos)
            return lexSyntax;
          i = close + 1;
          continue;
        }
        if (d == '[') {
          int b = 0;
          size_t j = i;
          for (; j < s.size(); ++j) {
            if (s[j] == '[')
              ++b;
            else if (s[j] == ']' && --b == 0)
              break;
          }
          if (j >= s.size())
            return lexSyntax;
          i = j + 1;
          continue;
        }
        if (d == '(')
          ++depth;
        else if (d == ')' && --depth == 0) {
          if (i == pos + 1)
            return lexSyntax;  // "()"
          out.text = s.substr(pos + 1, i - pos - 1);
          pos = i + 1;
          return lexGroup;
        }
        ++i;
      }
      return lexSyntax;
    }
    if (c == '[') {
      int depth = 0;
      for (size_t i = pos; i < s.size(); ++i) {
        if (s[i] == '[')
          ++depth;
        else if (s[i] == ']' && --depth == 0) {
          out.text = s.substr(pos, i - pos + 1);
          pos = i + 1;
          return CExprVariable::kindVariable;
        }
      }
      return lexSyntax;
    }
    if (IsDigit(c))
      return ScanNumber(s, pos, std::string(), out);
    if (c == m_chDecimal) {
      if (pos + 1 >= s.size() || !IsDigit(s[pos + 1]))
        return lexSyntax;
      ++pos;
      return ScanNumber(s, pos, "0.", out);
    }
    if (IsAsciiLetter(c) || c == '_') {
      size_t end = pos;
      while (end < s.size()) {
        char d = s[end];
        if (IsLead(d))
          end += SeqLen(s, end);
        else if (IsAsciiLetter(d) || IsDigit(d) || d == '_')
          ++end;
        else
          break;
      }
      std::string name = s.substr(pos, end - pos);
      std::string upper(name);
      for (char& ch : upper)
        ch = AfxAsciiUpper(ch);
      for (const NamedId& f : kFunctions) {
        if (upper != f.name)
          continue;
        out.text = upper;
        out.id = f.id;
        if (f.kind == CExprVariable::kindFunction0) {
          if (s.compare(end, 2, "()") != 0)
            return lexSyntax;
          pos = end + 2;
        } else {
          if (end >= s.size() || s[end] != '(')
            return lexSyntax;
          pos = end;
        }
        return int(f.kind);
      }
      if (upper == "PI") {
        if (end < s.size() && !IsOperatorChar(s[end]) && s[end] != ',')
          return lexSyntax;
        out.text = kPiText;
        pos = end;
        return CExprVariable::kindDouble;
      }
      if (!operandEnds(end))
        return lexSyntax;
      out.text = name;
      pos = end;
      return CExprVariable::kindVariable;
    }
    if (c == '\'' || c == '"') {
      size_t close = s.find(c, pos + 1);
      if (close == std::string::npos || !operandEnds(close + 1))
        return lexSyntax;
      out.text = s.substr(pos + 1, close - pos - 1);
      pos = close + 1;
      return CExprVariable::kindString;
    }
    if (c == '&') {
      size_t end = pos + 1;
      while (end < s.size() && IsDigit(s[end]))
        ++end;
      if (end == pos + 1 || (end < s.size() && !IsOperatorChar(s[end]) && s[end] != ','))
        return lexSyntax;
      out.text = s.substr(pos, end - pos);
      pos = end;
      return CExprVariable::kindVariable;
    }
    if (c == ',') {
      size_t rest = pos + 1;
      if (rest >= s.size() || s[rest] == ',' ||
          (s[rest] == m_chDecimal && rest + 1 < s.size() && s[rest + 1] == ','))
        return lexSyntax;
      out.text = ",";
      pos = rest;
      return CExprVariable::kindSeparator;
    }
    return lexSyntax;
  } catch (...) {
    return lexFailure;
  }
}

// ---- Parsing ----

void CExprEvaluator::AppendToken(CExprVariable* rec, int level) {
  if (rec->GetKind() != CExprVariable::kindVariable)
    rec->SetLevel(short(std::min(level, int(std::numeric_limits<short>::max()))));
  m_tokens.push_back({rec, level});
}

CExprVariable* CExprEvaluator::AddVariable(CExprVariable* rec, int level) {
  for (CExprVariable* v : m_variables) {
    if (v->GetText() == rec->GetText()) {
      if (level > v->GetLevel())
        v->SetLevel(short(std::min(level, int(std::numeric_limits<short>::max()))));
      delete rec;
      return v;
    }
  }
  rec->SetLevel(short(std::min(level, int(std::numeric_limits<short>::max()))));
  m_variables.push_back(rec);
  return rec;
}

int CExprEvaluator::Parse(const std::string& text, int level, bool argumentList, int depth) {
  if (depth > kMaxNesting)
    return compileFailure;
  try {
    size_t pos = 0;
    bool haveOperand = false;    // an operand was just completed
    bool afterOperator = false;  // the last token was an operator
    UINT pendingFunction = 0;    // a function name waits for its parenthesized arguments
    for (;;) {
      if (m_tokens.size() > size_t(kMaxTokens))
        return compileFailure;
      Lexeme lx;
      int kind = NextToken(text, pos, lx);
      switch (kind) {
      case lexEnd:
        return (afterOperator || pendingFunction) ? compileSyntax : compileOk;
      case lexSyntax:
        return compileSyntax;
      case CExprVariable::kindInteger:
      case CExprVariable::kindDouble:
      case CExprVariable::kindString:
      case CExprVariable::kindDecimal:
      case CExprVariable::kindVariable:
      case CExprVariable::kindFunction0: {
        // Two operands in a row (such as (1)(2) or [a]2) have no operator
        // to combine them: refused rather than letting one replace the other.
        if (haveOperand)
          return compileSyntax;
        CExprVariable* rec = nullptr;
        if (kind == CExprVariable::kindInteger) {
          if (ReadDouble(lx.text.c_str()) > 2147483647.0) {
            CDecimal value(lx.text.c_str());  // may throw: before anything is allocated
            rec = new CExprVariable(CString(lx.text), CExprVariable::kindDecimal);
            rec->SetDecimal(value);
          } else {
            rec = new CExprVariable(CString(lx.text), CExprVariable::kindInteger);
            rec->SetInteger(std::atoi(lx.text.c_str()));
          }
        } else if (kind == CExprVariable::kindDouble) {
          rec = new CExprVariable(CString(lx.text), CExprVariable::kindDouble);
          rec->SetDouble(ReadDouble(lx.text.c_str()));
        } else if (kind == CExprVariable::kindDecimal) {
          CDecimal value;
          try {
            value.Set(lx.text.c_str(), CDecimal::kAsIs, CDecimal::kAsIs);
          } catch (CDecimalException* e) {
            e->Delete();
            return compileFailure;
          }
          rec = new CExprVariable(CString(lx.text), CExprVariable::kindDecimal);
          rec->SetDecimal(value);
        } else if (kind == CExprVariable::kindString) {
          rec = new CExprVariable(CString(lx.text), CExprVariable::kindString);
          rec->SetString(CString(lx.text));
        } else if (kind == CExprVariable::kindVariable) {
          rec = AddVariable(new CExprVariable(CString(lx.text), CExprVariable::kindVariable), level);
        } else {
          rec = new CExprVariable(CString(lx.text), CExprVariable::kindFunction0);
          rec->SetId(lx.id);
        }
        AppendToken(rec, level);
        haveOperand = true;
        afterOperator = false;
        break;
      }
      case CExprVariable::kindFunction1:
      case CExprVariable::kindFunctionList: {
        if (haveOperand)
          return compileSyntax;
        CExprVariable* rec = new CExprVariable(CString(lx.text), UINT(kind));
        rec->SetId(lx.id);
        AppendToken(rec, level);
        pendingFunction = UINT(kind);
        afterOperator = false;
        break;
      }
      case CExprVariable::kindOperator: {
        UINT id = 0;
        for (const NamedId& op : kOperators) {
          if (lx.text == op.name)
            id = op.id;
        }
        if (!id)
          return compileBadOperator;
        CExprVariable* rec = new CExprVariable(CString(lx.text), CExprVariable::kindOperator);
        rec->SetId(id);
        AppendToken(rec, level);
        haveOperand = false;
        afterOperator = true;
        break;
      }
      case lexGroup: {
        bool list = pendingFunction == CExprVariable::kindFunctionList;
        if (!pendingFunction && haveOperand)
          return compileSyntax;
        pendingFunction = 0;
        int r = Parse(lx.text, level + 1, list, depth + 1);
        // Any failure inside the group fails the whole text: a bad operator
        // in a group must not leave a half-compiled expression behind.
        if (r != compileOk)
          return r;
        haveOperand = true;
        afterOperator = false;
        break;
      }
      case CExprVariable::kindSeparator: {
        if (!argumentList)
          return compileSyntax;
        if (!haveOperand)
          return compileSyntax;  // an empty argument, or an operator without its right operand
        CExprVariable* rec = new CExprVariable(CString(","), CExprVariable::kindSeparator);
        AppendToken(rec, level);
        // Raise the argument this separator closes above the separators.
        // The walk stops at this list's previous separator only: the
        // separators of a call nested in the argument sit higher and are
        // part of the argument.
        for (size_t j = m_tokens.size() - 1; j-- > 0;) {
          Token& t = m_tokens[j];
          if ((t.rec->GetKind() == CExprVariable::kindSeparator && t.level == level) || t.level < level)
            break;
          ++t.level;
        }
        haveOperand = false;
        afterOperator = false;
        break;
      }
      default:
        return compileFailure;
      }
    }
  } catch (CDecimalException* e) {
    e->Delete();
    return compileFailure;
  } catch (...) {
    return compileFailure;
  }
}

// Raises the operands of the tighter operators above the looser ones, one
// pass per precedence class: ^, then * and /, then + and -. Comparisons stop
// every pass, so they bind loosest.
int CExprEvaluator::RaisePrecedence() {
  auto isOp = [](const Token& t, const std::vector<UINT>& ids) {
    if (t.rec->GetKind() != CExprVariable::kindOperator)
      return false;
    for (UINT id : ids) {
      if (t.rec->GetId() == id)
        return true;
    }
    return false;
  };
  struct Pass {
    std::vector<UINT> ops;
    std::vector<UINT> stops;
  };
  const Pass passes[] = {
      {{opPow}, {opAdd, opSub, opMul, opDiv, opEq, opNe, opGt, opLt, opGe, opLe}},
      {{opMul, opDiv}, {opAdd, opSub, opPow, opEq, opNe, opGt, opLt, opGe, opLe}},
      {{opAdd, opSub}, {opEq, opNe, opGt, opLt, opGe, opLe}},
  };
  const size_t n = m_tokens.size();
  for (const Pass& pass : passes) {
    for (size_t k = 0; k < n; ++k) {
      if (!isOp(m_tokens[k], pass.ops))
        continue;
      int L = m_tokens[k].level;
      auto stops = [&](const Token& t) { return t.level == L && isOp(t, pass.stops); };
      size_t i = 0;
      for (size_t j = k; j-- > 0;) {
        if (m_tokens[j].level < L || stops(m_tokens[j])) {
          i = j + 1;
          break;
        }
      }
      size_t b = n - 1;
      for (size_t j = k + 1; j < n; ++j) {
        if (m_tokens[j].level < L || stops(m_tokens[j])) {
          b = j - 1;
          break;
        }
      }
      if (i < b) {
        for (size_t j = i; j <= b; ++j) {
          if (++m_tokens[j].level > std::numeric_limits<short>::max())
            return compileFailure;
        }
      }
    }
  }
  return compileOk;
}

int CExprEvaluator::Compile() {
  if (m_strExpression.IsEmpty() || m_nTextState != textAccepted)
    return compileSyntax;
  m_nCompileState = compileSyntax;
  m_nEvalState = 0;
  m_result.Clear();
  FreeTokens();
  int r = Parse(m_strExpression.str(), 0, false, 0);
  if (r == compileOk)
    r = RaisePrecedence();
  m_nCompileState = r;
  return r;
}

// ---- Variables ----

BOOL CExprEvaluator::GetVariableName(WORD index, CString& name) const {
  if (index >= m_variables.size())
    return FALSE;
  name = m_variables[index]->GetText();
  return TRUE;
}

BOOL CExprEvaluator::FindVariable(const CString& name, WORD* pIndex) const {
  WORD i = 0;
  for (; i < m_variables.size(); ++i) {
    if (m_variables[i]->GetText() == name)
      break;
  }
  if (pIndex)
    *pIndex = i;
  return i < m_variables.size();
}

BOOL CExprEvaluator::BindVariable(int index, CExprVariable*& rec) const {
  if (index < 0 || size_t(index) >= m_variables.size())
    return FALSE;
  rec = m_variables[size_t(index)];
  return rec->GetKind() == CExprVariable::kindVariable;
}

BOOL CExprEvaluator::SetVariableInteger(int index, long value) {
  CExprVariable* rec;
  if (!BindVariable(index, rec))
    return FALSE;
  if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
    rec->SetInteger(int(value));
  else if (std::labs(value) <= (1L << 53))
    rec->SetDouble(double(value));  // a BIGINT beyond 32 bits, still exact
  else
    rec->SetDecimal(CDecimal(static_cast<long long>(value)));
  return TRUE;
}

BOOL CExprEvaluator::SetVariableDouble(int index, double value) {
  CExprVariable* rec;
  if (!BindVariable(index, rec))
    return FALSE;
  rec->SetDouble(value);
  return TRUE;
}

BOOL CExprEvaluator::SetVariableString(int index, const CString& text) {
  CExprVariable* rec;
  if (!BindVariable(index, rec))
    return FALSE;
  rec->SetString(text);
  return TRUE;
}

BOOL CExprEvaluator::SetVariableDecimal(int index, const CString& text) {
  CExprVariable* rec;
  if (!BindVariable(index, rec))
    return FALSE;
  CDecimal value;
  try {
    value.Set(text.GetString(), CDecimal::kAsIs, CDecimal::kAsIs);
  } catch (CDecimalException* e) {
    e->Delete();
    return FALSE;
  }
  rec->SetDecimal(value);
  return TRUE;
}

BOOL CExprEvaluator::SetVariableDecimal(int index, const CDecimal& value) {
  CExprVariable* rec;
  if (!BindVariable(index, rec))
    return FALSE;
  rec->SetDecimal(value);
  return TRUE;
}

void CExprEvaluator::RenameVariable(int index, const CString& name) {
  if (index < 0 || size_t(index) >= m_variables.size())
    return;
  CExprVariable* rec = m_variables[size_t(index)];
  CString oldText = rec->GetText();
  if (oldText == name)
    return;
  WORD other;
  if (FindVariable(name, &other)) {
    CExprVariable* target = m_variables[other];
    for (Token& t : m_tokens) {
      if (t.rec == rec)
        t.rec = target;
    }
    m_variables.erase(m_variables.begin() + index);
    delete rec;
  } else {
    rec->SetText(name);
    rec->ClearValue();
  }
  // The text follows the rename whether or not it has been compiled, so a
  // compiled cell formula shows and stores its moved references.
  if (m_nTextState == textAccepted)
    ReplaceNameInText(oldText, name);
}

void CExprEvaluator::ReplaceNameInText(const CString& oldText, const CString& newText) {
  const std::string& s = m_strExpression.str();
  const std::string& from = oldText.str();
  if (from.empty())
    return;
  // A name stands alone when an operator, a parenthesis or a separator
  // (or the text's edge) is on each side of it.
  auto boundary = [](char c) { return std::strchr("/*-+^()=<>,", c) != nullptr && c; };
  std::vector<size_t> found;
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1)) {
    bool startOk = at == 0 || boundary(s[at - 1]);
    size_t end = at + from.size();
    bool endOk = end == s.size() || boundary(s[end]);
    if (startOk && endOk)
      found.push_back(at);
  }
  std::string result = s;
  size_t limit = std::string::npos;  // overlapping finds: the later replacement wins
  for (auto it = found.rbegin(); it != found.rend(); ++it) {
    if (*it + from.size() > limit)
      continue;
    result.replace(*it, from.size(), newText.str());
    limit = *it;
  }
  m_strExpression = CString(result);
}

// ---- Results ----

bool CExprEvaluator::ResultReadable(UINT type) const {
  return !m_strExpression.IsEmpty() && m_nTextState == textAccepted && m_nCompileState == compileOk && m_nEvalState > 0 &&
         m_result.GetType() == type;
}

BOOL CExprEvaluator::GetResultInteger(long* pOut) const {
  if (!pOut || !ResultReadable(CExprValue::typeInteger))
    return FALSE;
  *pOut = m_result.GetInteger();
  return TRUE;
}

BOOL CExprEvaluator::GetResultDouble(double* pOut) const {
  if (!pOut || !ResultReadable(CExprValue::typeDouble))
    return FALSE;
  *pOut = m_result.GetDouble();
  return TRUE;
}

BOOL CExprEvaluator::GetResultString(CString& out) const {
  if (!ResultReadable(CExprValue::typeString))
    return FALSE;
  out = m_result.GetString();
  return TRUE;
}

// ---- Evaluation ----

namespace {

// Recursion bound of one evaluation; compiled lists stay far below it.
constexpr int kMaxEvalDepth = 1000;

double AsDouble(const CExprValue& v) {
  switch (v.GetType()) {
  case CExprValue::typeInteger: return v.GetInteger();
  case CExprValue::typeDouble: return v.GetDouble();
  case CExprValue::typeDecimal: return v.GetDecimal().ToDouble();
  default: return 0.0;
  }
}

CDecimal AsDecimal(const CExprValue& v) {
  switch (v.GetType()) {
  case CExprValue::typeInteger: return CDecimal(v.GetInteger());
  case CExprValue::typeDouble: return CDecimal(v.GetDouble());
  case CExprValue::typeDecimal: return v.GetDecimal();
  default: return CDecimal();
  }
}

// Numbers of any type, by value: <0, 0, >0.
int CompareNumbers(const CExprValue& a, const CExprValue& b) {
  if (a.GetType() == CExprValue::typeDecimal || b.GetType() == CExprValue::typeDecimal)
    return CDecimal::Compare(AsDecimal(a), AsDecimal(b));
  double x = AsDouble(a), y = AsDouble(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// A 64-bit exact integer result: an integer when it fits 32 bits, else the
// double nearest to it.
int StoreWide(CExprValue& v, long long r) {
  if (r >= std::numeric_limits<int>::min() && r <= std::numeric_limits<int>::max()) {
    v.SetInteger(int(r));
    return CExprValue::typeInteger;
  }
  v.SetDouble(double(r));
  return CExprValue::typeDouble;
}

int StoreDouble(CExprValue& v, double d) {
  v.SetDouble(d);
  return CExprValue::typeDouble;
}

}  // namespace

int CExprEvaluator::Evaluate(WORD* pBadVariable) {
  if (m_strExpression.IsEmpty() || m_nCompileState != compileOk || m_nTextState != textAccepted || m_tokens.empty())
    return evalNotEvaluated;
  m_nEvalState = 0;
  m_result.Clear();
  for (size_t i = 0; i < m_variables.size(); ++i) {
    UINT t = m_variables[i]->GetValueType();
    if (t < CExprVariable::valueInteger || t > CExprVariable::valueDecimal) {
      if (pBadVariable)
        *pBadVariable = WORD(i);
      m_nEvalState = evalUnboundVariable;
      return evalUnboundVariable;
    }
  }
  EvalContext ctx;
  ctx.current = m_result.Clear();
  int code;
  try {
    size_t pos = 0;
    code = EvaluateFrom(ctx, pos, 0, false);
  } catch (CDecimalException* e) {
    e->Delete();
    code = evalDecimalError;
  } catch (...) {
    code = evalException;
  }
  // The result is the head alone: a list left over would be a fault of the
  // compiled list, not a value.
  if (code >= 1 && m_result.GetNext())
    code = evalNotEvaluated;
  if (code >= 1)
    code = int(m_result.GetType());
  if (code < 1 || code > 4)
    m_result.Clear();
  if (code > 4)
    code = evalNotEvaluated;
  m_nEvalState = code;
  return code;
}

int CExprEvaluator::EvaluateFrom(EvalContext& ctx, size_t& pos, int level, bool operand) const {
  if (++ctx.depth > kMaxEvalDepth) {
    --ctx.depth;
    return evalException;
  }
  struct DepthGuard {
    int& d;
    ~DepthGuard() { --d; }
  } guard{ctx.depth};

  const size_t n = m_tokens.size();
  if (operand && (pos >= n || m_tokens[pos].level < level)) {
    // An operator or function with nothing to its right at its level.
    if (pos > 0)
      --pos;
    return evalNotEvaluated;
  }
  int code = 1;
  while (pos < n && m_tokens[pos].level >= level) {
    code = EvaluateToken(ctx, pos, m_tokens[pos]);
    if (code < 1)
      return code;
    if (code == CExprValue::typeDouble) {
      double d = ctx.current->GetDouble();
      if (std::isinf(d))
        return evalInfinite;
      if (std::isnan(d))
        return evalNotANumber;
    }
    ++pos;
    if (pos >= n)
      return code;
    if (operand && m_tokens[pos].level <= level) {
      --pos;
      return code;
    }
  }
  return code;
}

int CExprEvaluator::EvaluateToken(EvalContext& ctx, size_t& pos, const Token& tok) const {
  const CExprVariable& rec = *tok.rec;
  CExprValue& cur = *ctx.current;
  switch (rec.GetKind()) {
  case CExprVariable::kindSeparator:
    ctx.current = ctx.current->Push();
    return 1;
  case CExprVariable::kindInteger:
    cur.SetInteger(rec.GetInteger());
    return CExprValue::typeInteger;
  case CExprVariable::kindDouble:
    cur.SetDouble(rec.GetDouble());
    return CExprValue::typeDouble;
  case CExprVariable::kindString:
    cur.SetString(rec.GetString());
    return CExprValue::typeString;
  case CExprVariable::kindDecimal:
    cur.SetDecimal(rec.GetDecimal());
    return CExprValue::typeDecimal;
  case CExprVariable::kindVariable:
    switch (rec.GetValueType()) {
    case CExprVariable::valueInteger: cur.SetInteger(rec.GetInteger()); return CExprValue::typeInteger;
    case CExprVariable::valueDouble: cur.SetDouble(rec.GetDouble()); return CExprValue::typeDouble;
    case CExprVariable::valueString: cur.SetString(rec.GetString()); return CExprValue::typeString;
    case CExprVariable::valueDecimal: cur.SetDecimal(rec.GetDecimal()); return CExprValue::typeDecimal;
    default: return evalUnboundVariable;
    }
  case CExprVariable::kindFunction0:
    if (rec.GetId() != fnRand)
      return evalNotEvaluated;
    cur.SetInteger(std::rand() & 0x7FFF);
    return CExprValue::typeInteger;
  case CExprVariable::kindFunction1: {
    ++pos;
    int code = EvaluateFrom(ctx, pos, tok.level, true);
    if (code < 1 || code > 4)
      return code;
    return ApplyFunction1(*ctx.current, rec.GetId());
  }
  case CExprVariable::kindFunctionList: {
    CExprValue* first = ctx.current;
    ++pos;
    int code = EvaluateFrom(ctx, pos, tok.level, true);
    if (code < 1 || code > 4)
      return code;
    code = ApplyFunctionList(*first, rec.GetId());
    first->RemoveAbove();
    ctx.current = first;
    return code;
  }
  case CExprVariable::kindOperator: {
    ctx.current = ctx.current->Push();
    ++pos;
    int code = EvaluateFrom(ctx, pos, tok.level, true);
    if (code < 1)
      return code;
    return ApplyOperator(ctx, rec.GetId());
  }
  default:
    return evalNotEvaluated;
  }
}

int CExprEvaluator::ApplyOperator(EvalContext& ctx, UINT op) const {
  CExprValue& R = *ctx.current;
  CExprValue* pL = R.GetPrevious();
  if (!pL)
    return evalNotEvaluated;
  CExprValue& L = *pL;
  auto finish = [&](int code) {
    L.RemoveAbove();
    ctx.current = &L;
    return code;
  };
  const UINT lt = L.GetType(), rt = R.GetType();
  if (rt == CExprValue::typeEmpty)
    return evalNotEvaluated;

  if (lt == CExprValue::typeEmpty) {
    // No left operand: + and - are signs, the others cannot apply.
    if (op == opAdd) {
      if (rt == CExprValue::typeString)
        return evalTypeMismatch;
      L.MoveValueFrom(R);
      return finish(int(L.GetType()));
    }
    if (op == opSub) {
      switch (rt) {
      case CExprValue::typeInteger: return finish(StoreWide(L, -static_cast<long long>(R.GetInteger())));
      case CExprValue::typeDouble: return finish(StoreDouble(L, -R.GetDouble()));
      case CExprValue::typeDecimal: L.SetDecimal(CDecimal() - R.GetDecimal()); return finish(CExprValue::typeDecimal);
      default: return evalTypeMismatch;
      }
    }
    return evalNotEvaluated;
  }

  const bool ls = lt == CExprValue::typeString, rs = rt == CExprValue::typeString;
  if (ls || rs) {
    if (!(ls && rs))
      return evalTypeMismatch;
    const std::string& a = L.GetString().str();
    const std::string& b = R.GetString().str();
    switch (op) {
    case opAdd: L.SetString(CString(a + b)); return finish(CExprValue::typeString);
    case opSub:
    case opMul:
    case opDiv:
    case opPow: return evalStringOperands;
    default: break;
    }
    int c = std::strcmp(a.c_str(), b.c_str());
    int r = 0;
    switch (op) {
    case opEq: r = c == 0; break;
    case opNe: r = c != 0; break;
    case opGt: r = c > 0; break;
    case opLt: r = c < 0; break;
    case opGe: r = c >= 0; break;
    case opLe: r = c <= 0; break;
    default: return evalNotEvaluated;
    }
    L.SetInteger(r);
    return finish(CExprValue::typeInteger);
  }

  if (IsComparison(op)) {
    int c = CompareNumbers(L, R);
    int r = 0;
    switch (op) {
    case opEq: r = c == 0; break;
    case opNe: r = c != 0; break;
    case opGt: r = c > 0; break;
    case opLt: r = c < 0; break;
    case opGe: r = c >= 0; break;
    default: r = c <= 0; break;
    }
    L.SetInteger(r);
    return finish(CExprValue::typeInteger);
  }

  const bool decimal = lt == CExprValue::typeDecimal || rt == CExprValue::typeDecimal;
  if (op == opPow) {
    double p = std::pow(AsDouble(L), AsDouble(R));
    if (!decimal)
      return finish(StoreDouble(L, p));
    if (std::isinf(p))
      return evalInfinite;
    if (std::isnan(p))
      return evalNotANumber;
    L.SetDecimal(CDecimal(p));
    return finish(CExprValue::typeDecimal);
  }
  if (decimal) {
    CDecimal a = AsDecimal(L), b = AsDecimal(R);
    CDecimal r;
    switch (op) {
    case opAdd: r = a + b; break;
    case opSub: r = a - b; break;
    case opMul: r = a * b; break;
    case opDiv: r = a / b; break;  // a zero divisor throws, which is the decimal library's failure
    default: return evalNotEvaluated;
    }
    L.SetDecimal(r);
    return finish(CExprValue::typeDecimal);
  }
  if (lt == CExprValue::typeInteger && rt == CExprValue::typeInteger) {
    long long a = L.GetInteger(), b = R.GetInteger();
    switch (op) {
    case opAdd: return finish(StoreWide(L, a + b));
    case opSub: return finish(StoreWide(L, a - b));
    case opMul: return finish(StoreWide(L, a * b));
    case opDiv:
      if (b == 0)
        return evalDivideByZero;
      return finish(StoreDouble(L, double(a) / double(b)));
    default: return evalNotEvaluated;
    }
  }
  double a = AsDouble(L), b = AsDouble(R);
  switch (op) {
  case opAdd: return finish(StoreDouble(L, a + b));
  case opSub: return finish(StoreDouble(L, a - b));
  case opMul: return finish(StoreDouble(L, a * b));
  case opDiv:
    // An integer divided by 0.0 is a division by zero; a double dividend
    // goes to infinity or NaN, which the walk reports.
    if (lt == CExprValue::typeInteger && b == 0.0)
      return evalDivideByZero;
    return finish(StoreDouble(L, a / b));
  default: return evalNotEvaluated;
  }
}

int CExprEvaluator::ApplyFunction1(CExprValue& arg, UINT fn) const {
  const UINT t = arg.GetType();
  if (fn == fnLen) {
    if (t != CExprValue::typeString)
      return evalTypeMismatch;
    arg.SetInteger(CharCount(arg.GetString().str()));
    return CExprValue::typeInteger;
  }
  if (fn == fnVal) {
    if (t != CExprValue::typeString)
      return evalTypeMismatch;
    // The C library reads it, in the process locale, as STR writes it.
    return StoreDouble(arg, std::strtod(arg.GetString().GetString(), nullptr));
  }
  if (t == CExprValue::typeString || t == CExprValue::typeEmpty)
    return evalTypeMismatch;
  if (fn == fnStr) {
    CString text;
    if (t == CExprValue::typeInteger)
      text.Format("%d", arg.GetInteger());
    else if (t == CExprValue::typeDouble)
      text.Format("%.10g", arg.GetDouble());
    else
      text = arg.GetDecimal().Format(-1, '-', false, true);
    arg.SetString(text);
    return CExprValue::typeString;
  }
  if (fn == fnSgn) {
    int sign = t == CExprValue::typeDecimal ? arg.GetDecimal().Sign()
                                            : (AsDouble(arg) > 0 ? 1 : (AsDouble(arg) < 0 ? -1 : 0));
    arg.SetInteger(sign);
    return CExprValue::typeInteger;
  }
  const bool decimal = t == CExprValue::typeDecimal;
  if (fn == fnSqrt && decimal) {
    if (arg.GetDecimal().IsNegative())
      return evalDomain;
    arg.SetDecimal(arg.GetDecimal().Sqrt());
    return CExprValue::typeDecimal;
  }
  // A decimal goes through its text to a double and comes back with 18
  // decimals; the other types are computed as doubles.
  double x = decimal ? ReadDouble(arg.GetDecimal().Format(-1, '-', false, true).GetString()) : AsDouble(arg);
  double r = 0.0;
  switch (fn) {
  case fnSqrt:
    if (x < 0)
      return evalDomain;
    r = std::sqrt(x);
    break;
  case fnSin: r = std::sin(x); break;
  case fnCos: r = std::cos(x); break;
  case fnTan:
    if (t != CExprValue::typeInteger && x == kHalfPi)
      return evalDomain;
    r = std::tan(x);
    break;
  case fnCtn:
    if (x == 0)
      return evalDomain;
    r = 1.0 / std::tan(x);
    break;
  case fnAsin: r = std::asin(x); break;
  case fnAcos: r = std::acos(x); break;
  case fnAtan: r = std::atan(x); break;
  case fnActn: r = x == 0 ? kHalfPi : std::atan(1.0 / x); break;
  case fnExp: r = std::exp(x); break;
  case fnLog:
    if (x <= 0)
      return evalDomain;
    r = std::log(x);
    break;
  default: return evalNotEvaluated;
  }
  if (!decimal)
    return StoreDouble(arg, r);
  if (std::isinf(r))
    return evalInfinite;
  if (std::isnan(r))
    return evalNotANumber;
  CDecimal d;
  d.Set(FixedText(r, 18).c_str(), CDecimal::kAsIs, CDecimal::kAsIs);
  arg.SetDecimal(d);
  return CExprValue::typeDecimal;
}

int CExprEvaluator::ApplyFunctionList(CExprValue& first, UINT fn) const {
  std::vector<CExprValue*> args;
  for (CExprValue* p = &first; p; p = p->GetNext())
    args.push_back(p);
  switch (fn) {
  case fnPos: {
    if (args.size() != 2)
      return evalArgumentCount;
    if (args[0]->GetType() != CExprValue::typeString || args[1]->GetType() != CExprValue::typeString)
      return evalTypeMismatch;
    const std::string& text = args[0]->GetString().str();
    size_t at = text.find(args[1]->GetString().str());
    first.SetInteger(at == std::string::npos ? -1 : CharCount(std::string_view(text).substr(0, at)));
    return CExprValue::typeInteger;
  }
  case fnSubstr: {
    if (args.size() != 2 && args.size() != 3)
      return evalArgumentCount;
    if (args[0]->GetType() != CExprValue::typeString || args[1]->GetType() != CExprValue::typeInteger ||
        (args.size() == 3 && args[2]->GetType() != CExprValue::typeInteger))
      return evalTypeMismatch;
    const std::string& s = args[0]->GetString().str();
    const size_t from = CharOffset(s, 0, std::max(0, args[1]->GetInteger()));
    const size_t to = args.size() == 3 ? CharOffset(s, from, std::max(0, args[2]->GetInteger())) : s.size();
    first.SetString(CString(s.substr(from, to - from)));
    return CExprValue::typeString;
  }
  case fnMin:
  case fnMax: {
    if (args.size() == 1)
      return int(first.GetType());
    for (CExprValue* a : args) {
      if (!a->IsNumber())
        return evalTypeMismatch;
    }
    // From the last to the first; a tie keeps the earlier argument.
    CExprValue* best = args.back();
    for (size_t i = args.size() - 1; i-- > 0;) {
      int c = CompareNumbers(*args[i], *best);
      if (fn == fnMin ? c <= 0 : c >= 0)
        best = args[i];
    }
    if (best != &first)
      first.CopyValue(*best);
    return int(first.GetType());
  }
  default:
    return evalNotEvaluated;
  }
}
