// Tokenizer and integer expressions of the resource compiler.
#include "RcLexer.h"

#include <cctype>
#include <climits>

namespace rc {
namespace {

// Turns script lines into tokens and computes integer expressions from them. Tokenize runs
// TokenizeText over each line and closes the joined list with an End token, which TokenizeText
// alone does not add. EvalExpression walks a token list through an index it shares with its
// caller. When it meets a defined name, it passes the definition's text back through TokenizeText
// and EvalExpression. Malformed input is reported by throwing RcError with a source position.
bool IdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The -1 for other characters lets callers use this as the test for a hex digit as well as for its
// value.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Expects i on the opening quote and leaves it just past the closing one. The text is decoded on
// the way, so the result may hold any byte, including zero from \0.
std::string ReadString(const std::string& s, size_t& i, const SourcePos& pos) {
  std::string out;
  ++i;  // opening quote
  while (true) {
    if (i >= s.size()) throw RcError(pos, "string is not closed on its line");
    char c = s[i];
    if (c == '"') {
      // A doubled quote stands for one quote and does not end the string: "a""b" gives a"b.
      if (i + 1 < s.size() && s[i + 1] == '"') {
        out += '"';
        i += 2;
        continue;
      }
      ++i;
      return out;
    }
    if (c != '\\') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 >= s.size()) throw RcError(pos, "string ends in a backslash");
    char e = s[i + 1];
    i += 2;
    switch (e) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'a': out += '\a'; break;
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case '\'': out += '\''; break;
      case 'x': {
        // Takes at most two hex digits, so \x41B is the byte 0x41 followed by the letter B.
        int v = 0, n = 0;
        while (n < 2 && i < s.size() && HexValue(s[i]) >= 0) v = v * 16 + HexValue(s[i++]), ++n;
        if (n == 0) throw RcError(pos, "\\x needs hex digits");
        out += char(v);
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          // Takes up to three octal digits: \101 gives 65. Three digits can exceed a byte, so \777
          // (511) is cut to 255.
          int v = e - '0', n = 1;
          while (n < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7') v = v * 8 + (s[i++] - '0'), ++n;
          out += char(v & 0xFF);
        } else {
          throw RcError(pos, std::string("unknown escape \\") + e + " in string");
        }
    }
  }
}

}  // namespace

// Every token gets the caller's pos, and the first one is marked firstOnLine, so a call is meant
// to cover one line.
std::vector<Token> TokenizeText(const std::string& s, const SourcePos& pos) {
  std::vector<Token> out;
  bool first = true;
  for (size_t i = 0; i < s.size();) {
    char c = s[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++i;
      continue;
    }
    Token t;
    t.pos = pos;
    t.firstOnLine = first;
    first = false;
    // The L prefix is dropped and leaves no trace in the token. i must move onto the quote because
    // ReadString starts by skipping it.
    if ((c == 'L' || c == 'l') && i + 1 < s.size() && s[i + 1] == '"') {
      ++i;
      c = '"';
    }
    if (c == '"') {
      t.kind = Token::String;
      t.text = ReadString(s, i, pos);
    } else if (IdentStart(c)) {
      size_t j = i;
      while (j < s.size() && IdentChar(s[j])) ++j;
      t.kind = Token::Ident;
      t.text = s.substr(i, j - i);
      i = j;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      size_t j = i;
      long long v = 0;
      if (c == '0' && j + 1 < s.size() && (s[j + 1] == 'x' || s[j + 1] == 'X')) {
        j += 2;
        // Hex digits beyond 32 bits lose their high part without an error: 0x1FFFFFFFF becomes
        // 0xFFFFFFFF. The decimal branch throws instead.
        if (j >= s.size() || HexValue(s[j]) < 0) throw RcError(pos, "bad hex number");
        while (j < s.size() && HexValue(s[j]) >= 0) v = (v << 4) + HexValue(s[j++]), v &= 0xFFFFFFFFLL;
      } else {
        // A leading zero does not mean octal here: 010 is ten. Checking the limit after each digit
        // keeps v far from overflowing.
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
          v = v * 10 + (s[j++] - '0');
          if (v > 0xFFFFFFFFLL) throw RcError(pos, "number too large");
        }
      }
      while (j < s.size() && (s[j] == 'L' || s[j] == 'l' || s[j] == 'U' || s[j] == 'u')) ++j;
      // Rejects a number that runs into a name, such as 12ab, instead of splitting it into two
      // tokens.
      if (j < s.size() && IdentChar(s[j])) throw RcError(pos, "bad number");
      t.kind = Token::Number;
      t.value = v;
      // The text keeps the number as written, prefix and suffix included, while value holds only
      // the result.
      t.text = s.substr(i, j - i);
      i = j;
    } else {
      static const char* const two[] = {"||", "&&", "==", "!=", "<=", ">=", "<<", ">>"};
      t.kind = Token::Punct;
      t.text = std::string(1, c);
      // Starts from the single character and widens to a two-character operator if one matches, so
      // << is never read as two < tokens.
      for (const char* op : two)
        if (s.compare(i, 2, op) == 0) t.text = op;
      i += t.text.size();
    }
    out.push_back(std::move(t));
  }
  return out;
}

std::vector<Token> Tokenize(const std::vector<SourceLine>& lines) {
  std::vector<Token> out;
  for (const auto& l : lines) {
    auto toks = TokenizeText(l.text, l.pos);
    out.insert(out.end(), std::make_move_iterator(toks.begin()), std::make_move_iterator(toks.end()));
  }
  // The End token counts as first on a line, so code that stops at a line start also stops here.
  // It takes the last line's position for errors at the end of input.
  Token end;
  end.kind = Token::End;
  end.firstOnLine = true;
  if (!lines.empty()) end.pos = lines.back().pos;
  out.push_back(end);
  return out;
}

namespace {

struct ExprParser {
  const std::vector<Token>& t;
  size_t& i;
  const std::map<std::string, std::string>& defines;
  bool undefinedIsZero;
  int depth;
  int nesting = 0;  // parentheses and unary operators, bounded against deep input

  const Token& Peek() const {
    static const Token end;
    return i < t.size() ? t[i] : end;
  }
  bool IsOp(const char* op) const { return Peek().kind == Token::Punct && Peek().text == op; }
  SourcePos Pos() const { return i < t.size() ? t[i].pos : (t.empty() ? SourcePos{} : t.back().pos); }

  long long Primary() {
    const Token& k = Peek();
    if (k.kind == Token::Number) {
      ++i;
      return k.value;
    }
    if (k.kind == Token::Punct && (k.text == "(" || k.text == "-" || k.text == "~" || k.text == "!" || k.text == "+") &&
        ++nesting > 256)
      throw RcError(Pos(), "expression is nested too deeply");
    if (k.kind == Token::Punct && k.text == "(") {
      ++i;
      long long v = Binary(0);
      if (!IsOp(")")) throw RcError(Pos(), "expected ')'");
      ++i;
      return v;
    }
    if (k.kind == Token::Punct && (k.text == "-" || k.text == "~" || k.text == "!" || k.text == "+")) {
      std::string op = k.text;
      ++i;
      // Recursing into Primary makes a unary operator bind tighter than any binary one: -2+3 is 1.
      long long v = Primary();
      return op == "-" ? (long long)(0ULL - (unsigned long long)v) : op == "~" ? ~v : op == "!" ? !v : v;
    }
    if (k.kind == Token::Ident) {
      std::string name = k.text;
      SourcePos at = k.pos;
      ++i;
      // defined is special only where undefined names count as zero; elsewhere it is looked up
      // like any other name. Its operand is tested for presence and not expanded.
      if (undefinedIsZero && name == "defined") {
        bool paren = IsOp("(");
        if (paren) ++i;
        if (Peek().kind != Token::Ident) throw RcError(Pos(), "defined needs a name");
        bool d = defines.count(Peek().text) != 0;
        ++i;
        if (paren) {
          if (!IsOp(")")) throw RcError(Pos(), "expected ')'");
          ++i;
        }
        return d;
      }
      auto it = defines.find(name);
      if (it == defines.end()) {
        if (undefinedIsZero) return 0;
        throw RcError(at, "undefined name " + name);
      }
      // Stops circular definitions, which would otherwise recurse without end. A chain of distinct
      // names that goes this deep gets the same error.
      if (depth > 32) throw RcError(at, "definition of " + name + " refers to itself");
      auto sub = TokenizeText(it->second, at);
      if (sub.empty()) throw RcError(at, name + " is defined without a value");
      size_t j = 0;
      // The definition is evaluated as a unit, as if in parentheses: with A defined as 1+2, A*2 is
      // 6, where C text substitution would give 5.
      long long v = EvalExpression(sub, j, defines, undefinedIsZero, depth + 1);
      if (j != sub.size()) throw RcError(at, "definition of " + name + " is not a number");
      return v;
    }
    throw RcError(Pos(), "expected a number");
  }

  // Higher numbers bind tighter. The -1 for other punctuation, such as a comma or closing
  // parenthesis, ends the loop in Binary.
  static int Precedence(const std::string& op) {
    static const std::map<std::string, int> prec = {{"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4}, {"&", 5},
                                                    {"==", 6}, {"!=", 6}, {"<", 7}, {">", 7}, {"<=", 7},
                                                    {">=", 7}, {"<<", 8}, {">>", 8}, {"+", 9}, {"-", 9},
                                                    {"*", 10}, {"/", 10}, {"%", 10}};
    auto it = prec.find(op);
    return it == prec.end() ? -1 : it->second;
  }

  // Precedence climbing: consumes operators of at least minPrec and leaves the rest to the caller.
  // In 2+3*4 the right side of + is read with minimum 10, takes 3*4, and the sum is 14.
  long long Binary(int minPrec) {
    long long lhs = Primary();
    while (Peek().kind == Token::Punct) {
      std::string op = Peek().text;
      int p = Precedence(op);
      if (p < 0 || p < minPrec) break;
      SourcePos at = Pos();
      ++i;
      // The p + 1 makes equal operators group from the left: 10-4-3 is 3, not 9.
      long long rhs = Binary(p + 1);
      // Both operands are evaluated before the operator is applied, so && and || do not
      // short-circuit: 0 && 1/0 still throws.
      if ((op == "/" || op == "%") && rhs == 0) throw RcError(at, "division by zero");
      // Arithmetic is 64-bit. Sums, differences and products go through unsigned so that overflow
      // wraps instead of being undefined, shift counts outside 0 to 62 give 0, and LLONG_MIN
      // divided by -1 is handled apart because its quotient does not fit.
      if (op == "||") lhs = lhs || rhs;
      else if (op == "&&") lhs = lhs && rhs;
      else if (op == "|") lhs |= rhs;
      else if (op == "^") lhs ^= rhs;
      else if (op == "&") lhs &= rhs;
      else if (op == "==") lhs = lhs == rhs;
      else if (op == "!=") lhs = lhs != rhs;
      else if (op == "<") lhs = lhs < rhs;
      else if (op == ">") lhs = lhs > rhs;
      else if (op == "<=") lhs = lhs <= rhs;
      else if (op == ">=") lhs = lhs >= rhs;
      else if (op == "<<") lhs = (rhs >= 0 && rhs < 63) ? (long long)((unsigned long long)lhs << rhs) : 0;
      else if (op == ">>") lhs = (rhs >= 0 && rhs < 63) ? lhs >> rhs : 0;
      else if (op == "+") lhs = (long long)((unsigned long long)lhs + (unsigned long long)rhs);
      else if (op == "-") lhs = (long long)((unsigned long long)lhs - (unsigned long long)rhs);
      else if (op == "*") lhs = (long long)((unsigned long long)lhs * (unsigned long long)rhs);
      else if (op == "/") lhs = (lhs == LLONG_MIN && rhs == -1) ? lhs : lhs / rhs;
      else lhs = (lhs == LLONG_MIN && rhs == -1) ? 0 : lhs % rhs;
    }
    return lhs;
  }
};

}  // namespace

// On return i is at the first token that is not part of the expression. Leftover tokens are not an
// error here, so a caller that wants the whole list used must compare i with its size, as Primary
// does for definitions.
long long EvalExpression(const std::vector<Token>& tokens, size_t& i, const std::map<std::string, std::string>& defines,
                         bool undefinedIsZero, int depth) {
  ExprParser p{tokens, i, defines, undefinedIsZero, depth, 0};
  return p.Binary(0);
}

}  // namespace rc
