// The resource compiler's statement parser (see RcParser.h).
#include "RcParser.h"

#include <algorithm>
#include <set>

namespace rc {
namespace {

// Walks the token list with one cursor, m_pos, and passes each top-level statement to the string
// table parser, a registered handler or the skipping code. Parse reads the name and type tokens
// and leaves the cursor just after the type; whoever takes over must move it past the whole
// statement, because the loop resumes wherever the cursor then stands. Handlers have to be
// registered before Parse meets their type, and they read through the same helpers, so they share
// that one position. Faults are thrown as RcError with nothing rolled back, so string entries
// added before a throw stay in the script.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

bool IsWord(const Token& t, const char* word) { return t.kind == Token::Ident && Upper(t.text) == word; }

// Memory and load options that may follow a resource type.
bool IsLoadOption(const Token& t) {
  static const std::set<std::string> opts = {"PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE",
                                             "DISCARDABLE", "PURE", "IMPURE", "SHARED", "NONSHARED"};
  return t.kind == Token::Ident && opts.count(Upper(t.text));
}

}  // namespace

// The tokens are taken over, but the defines are held by reference, so the map must outlive the
// parser.
RcParser::RcParser(std::vector<Token> tokens, const std::map<std::string, std::string>& defines)
    : m_tokens(std::move(tokens)), m_defines(defines) {
  // The End token is a sentinel: Peek and Next stop on it, and both rely on the list holding at
  // least one token.
  if (m_tokens.empty() || m_tokens.back().kind != Token::End) m_tokens.push_back(Token{});
}

// The key must be upper case, since Parse looks types up that way. Registering a type again
// replaces its handler.
void RcParser::RegisterType(const std::string& upperName, TypeHandler handler) {
  m_handlers[upperName] = std::move(handler);
}

const Token& RcParser::Peek(size_t ahead) const {
  // Looking past the end gives the last token: with 5 tokens and m_pos 4, Peek(1) still reads
  // index 4.
  size_t i = std::min(m_pos + ahead, m_tokens.size() - 1);
  return m_tokens[i];
}

const Token& RcParser::Next() {
  const Token& t = m_tokens[m_pos];
  // The cursor never leaves the last token, so further calls return it again. The returned
  // reference stays valid because the token list does not change after construction.
  if (m_pos + 1 < m_tokens.size()) ++m_pos;
  return t;
}

bool RcParser::AtBegin() const { return IsWord(Peek(), "BEGIN") || (Peek().kind == Token::Punct && Peek().text == "{"); }
bool RcParser::AtEnd() const { return IsWord(Peek(), "END") || (Peek().kind == Token::Punct && Peek().text == "}"); }

unsigned RcParser::ResourceId(const char* what) {
  SourcePos at = Peek().pos;
  if (Peek().kind != Token::Number && Peek().kind != Token::Ident &&
      !(Peek().kind == Token::Punct && (Peek().text == "(" || Peek().text == "-" || Peek().text == "~")))
    throw RcError(at, std::string("expected ") + what);
  // The evaluator moves m_pos itself, which is why the position for the range message was saved
  // first.
  long long v = EvalExpression(m_tokens, m_pos, m_defines, false);
  if (v < 0 || v > 0xFFFF) throw RcError(at, std::string(what) + " " + std::to_string(v) + " is out of range");
  return unsigned(v);
}

bool RcParser::AtWord(const char* upperWord) const { return IsWord(Peek(), upperWord); }

void RcParser::Expect(const char* punct, const char* after) {
  if (!AtPunct(punct))
    throw RcError(Peek().pos, std::string("expected '") + punct + "' after " + after +
                                  (Peek().kind == Token::End ? std::string(", found the end of the script")
                                                             : ", found '" + Peek().text + "'"));
  Next();
}

RcName RcParser::Name(const Token& name) {
  RcName n;
  if (name.kind == Token::Number) {
    if (name.value > 0xFFFF) throw RcError(name.pos, "resource id " + std::to_string(name.value) + " is out of range");
    n.id = unsigned(name.value);
    return n;
  }
  // Only a bare identifier is looked up. With IDD_MAIN defined as 101 the result is id 101, while
  // the quoted string "IDD_MAIN" skips this branch and stays a name.
  if (name.kind == Token::Ident && m_defines.count(name.text)) {
    std::vector<Token> one{name};
    size_t i = 0;
    long long v = EvalExpression(one, i, m_defines, false);
    if (v < 0 || v > 0xFFFF) throw RcError(name.pos, "resource id " + std::to_string(v) + " is out of range");
    n.id = unsigned(v);
    return n;
  }
  if ((name.kind == Token::Ident || name.kind == Token::String) && !name.text.empty()) {
    n.name = Upper(name.text);
    // The run-time lookup reads "#digits" as an id: such a name could never be found.
    if (n.name[0] == '#') throw RcError(name.pos, "resource name \"" + name.text + "\" starts with #");
    return n;
  }
  throw RcError(name.pos, "resource name " + name.text + " is not a number, a #defined id or a name");
}

long long RcParser::Expression(const char* what) {
  const Token& t = Peek();
  bool starts = t.kind == Token::Number || t.kind == Token::Ident ||
                (t.kind == Token::Punct && (t.text == "(" || t.text == "-" || t.text == "~" || t.text == "+" || t.text == "!"));
  // BEGIN and END are identifiers to the lexer, so they are refused here; otherwise they would go
  // to the evaluator as names to look up.
  if (!starts || AtBegin() || AtEnd())
    throw RcError(t.pos, std::string("expected ") + what +
                             (t.kind == Token::End ? std::string(", found the end of the script") : ", found '" + t.text + "'"));
  return EvalExpression(m_tokens, m_pos, m_defines, false);
}

long long RcParser::Expression(const char* what, long long min, long long max) {
  SourcePos at = Peek().pos;
  long long v = Expression(what);
  if (v < min || v > max) throw RcError(at, std::string(what) + " " + std::to_string(v) + " is out of range");
  return v;
}

// Applies the terms from left to right, so order matters. With base 0x50000000, "NOT 0x10000000 |
// 0x1" first clears a bit, giving 0x40000000, then sets one, giving 0x40000001.
unsigned long RcParser::StyleExpression(unsigned long base) {
  unsigned long value = base;
  while (true) {
    bool clear = false;
    if (IsWord(Peek(), "NOT")) {
      Next();
      clear = true;
    }
    // One term: up to '|' or ',' outside parentheses, or the end of the line.
    SourcePos at = Peek().pos;
    // Each term is cut out before it is evaluated, because the evaluator would take '|' as its own
    // operator and run on into the next term, NOT included. Inside parentheses '|' stays in the
    // term, so NOT (A | B) clears both.
    std::vector<Token> term;
    int depth = 0;
    while (Peek().kind != Token::End) {
      const Token& t = Peek();
      // A line break ends the term only once it has a token and its parentheses are closed, so a
      // term may begin on the line after a '|'.
      if (!term.empty() && t.firstOnLine && depth == 0) break;
      if (t.kind == Token::Punct) {
        if (depth == 0 && (t.text == "|" || t.text == ",")) break;
        if (t.text == "(") ++depth;
        if (t.text == ")" && --depth < 0) break;
      }
      if (depth == 0 && (AtBegin() || AtEnd()) && term.empty()) break;
      term.push_back(Next());
    }
    if (term.empty()) throw RcError(at, "expected a style");
    size_t j = 0;
    long long v = EvalExpression(term, j, m_defines, false);
    if (j != term.size()) throw RcError(term[j].pos, "unexpected '" + term[j].text + "' in a style");
    // unsigned long is 64 bits wide on some platforms; the mask keeps a negative value from
    // setting bits above the 32 of a style.
    unsigned long bits = static_cast<unsigned long>(v) & 0xFFFFFFFFUL;
    value = clear ? (value & ~bits) : (value | bits);
    // A '|' continues the style, also at the start of the next line.
    if (!AtPunct("|")) break;
    Next();
  }
  return value & 0xFFFFFFFFUL;
}

void RcParser::SkipBlock() {
  SourcePos start = Peek().pos;
  if (!AtBegin()) throw RcError(start, "expected BEGIN");
  int depth = 0;
  while (true) {
    if (Peek().kind == Token::End) throw RcError(start, "BEGIN without END");
    // The first BEGIN raises depth to 1, so zero is reached only at its own END: BEGIN BEGIN END
    // END counts 1, 2, 1, 0.
    if (AtBegin()) ++depth;
    else if (AtEnd()) --depth;
    Next();
    if (depth == 0) return;
  }
}

void RcParser::SkipStatement(const Token& type) {
  // Picture and font types always name a file; other types name one on
  // their own line or else end with their block.
  static const std::set<std::string> fileTypes = {"BITMAP", "ICON", "CURSOR", "FONT", "PNG", "GIF", "JPG", "AVI",
                                                  "WAVE", "HTML", "TYPELIB", "REGISTRY", "MESSAGETABLE"};
  bool fileType = fileTypes.count(Upper(type.text)) != 0;
  while (IsLoadOption(Peek()) && (fileType || !Peek().firstOnLine)) Next();
  // For types outside the list, a string that opens a new line is not taken as the file name; the
  // search for a block goes on instead.
  if (Peek().kind == Token::String && (fileType || !Peek().firstOnLine)) {
    Next();
    return;
  }
  if (fileType) throw RcError(type.pos, type.text + " statement needs a file name");
  while (!AtBegin()) {
    if (Peek().kind == Token::End) throw RcError(type.pos, type.text + " statement has no BEGIN ... END block");
    Next();
  }
  SkipBlock();
}

void RcParser::ParseStringTable(RcScript& script) {
  Token kw = Next();
  while (!AtBegin()) {
    if (Peek().kind == Token::End) throw RcError(kw.pos, "STRINGTABLE without BEGIN");
    Next();  // options and characteristics
  }
  Next();
  std::set<unsigned> seen;
  // Ids from earlier tables count too, so a repeated id is caught across all STRINGTABLE blocks of
  // the script.
  for (const auto& s : script.strings) seen.insert(s.id);
  while (!AtEnd()) {
    if (Peek().kind == Token::End) throw RcError(kw.pos, "STRINGTABLE without END");
    SourcePos at = Peek().pos;
    unsigned id = ResourceId("string id");
    // The comma between id and string is optional, and adjacent strings are joined: 5 "ab" "cd"
    // gives id 5 the text abcd.
    if (Peek().kind == Token::Punct && Peek().text == ",") Next();
    if (Peek().kind != Token::String) throw RcError(Peek().pos, "expected the string of id " + std::to_string(id));
    std::string text;
    while (Peek().kind == Token::String) text += Next().text;
    if (!seen.insert(id).second) throw RcError(at, "string id " + std::to_string(id) + " is defined twice");
    script.strings.push_back(RcString{id, std::move(text), at});
  }
  Next();
}

void RcParser::Parse(RcScript& script) {
  while (Peek().kind != Token::End) {
    const Token& t = Peek();
    if (IsWord(t, "STRINGTABLE")) {
      ParseStringTable(script);
      continue;
    }
    if (IsWord(t, "LANGUAGE") || IsWord(t, "VERSION") || IsWord(t, "CHARACTERISTICS")) {
      // Top-level settings run to the end of their line.
      Next();
      while (Peek().kind != Token::End && !Peek().firstOnLine) Next();
      continue;
    }
    if (t.kind != Token::Ident && t.kind != Token::Number && t.kind != Token::String)
      throw RcError(t.pos, "expected a resource statement, found '" + t.text + "'");
    // Name and type are copied before dispatch, so handlers get tokens that do not depend on the
    // cursor.
    Token name = Next();
    const Token& typeTok = Peek();
    if (typeTok.kind != Token::Ident && typeTok.kind != Token::Number)
      throw RcError(name.pos, "expected a resource type after " + name.text);
    Token type = Next();
    auto h = m_handlers.find(Upper(type.text));
    if (h != m_handlers.end()) {
      h->second(*this, name, type);
    } else {
      // Without a handler the statement is passed over but recorded with its place, so the caller
      // can report what was left out.
      SkipStatement(type);
      script.skipped.push_back(type.text + " at " + type.pos.file + ":" + std::to_string(type.pos.line));
    }
  }
}

}  // namespace rc
