// The resource compiler's statement parser. Each resource type has a
// handler; STRINGTABLE is built in, the window resources' handlers are
// added with RegisterType (RcStatements.h), and a statement of any other
// type is skipped whole (its header line, options and BEGIN ... END block,
// or its file name).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "RcLexer.h"

namespace rc {

class RcParser {
public:
  // Handler for "<name> <TYPE> ...": called with the position just after
  // the type token; it must consume the whole statement.
  using TypeHandler = std::function<void(RcParser&, const Token& name, const Token& type)>;

  RcParser(std::vector<Token> tokens, const std::map<std::string, std::string>& defines);
  void RegisterType(const std::string& upperName, TypeHandler handler);

  // Parses every statement into script. Throws RcError.
  void Parse(RcScript& script);

  // Helpers for handlers.
  const Token& Peek(size_t ahead = 0) const;
  const Token& Next();
  bool AtBegin() const;  // BEGIN or {
  bool AtEnd() const;    // END or }
  unsigned ResourceId(const char* what);
  // A resource's name token: a numeric id (a number or a #defined name),
  // else a name proper (an identifier or a string).
  RcName Name(const Token& name);
  // An integer expression; what names it in messages.
  long long Expression(const char* what);
  long long Expression(const char* what, long long min, long long max);
  // A style: terms joined by '|', "NOT term" clearing bits, applied in
  // order to base. It ends at ',' or at a new line.
  unsigned long StyleExpression(unsigned long base);
  bool AtPunct(const char* p) const { return Peek().kind == Token::Punct && Peek().text == p; }
  bool AtWord(const char* upperWord) const;
  bool IsDefined(const std::string& name) const { return m_defines.count(name) != 0; }
  void Expect(const char* punct, const char* after);
  void SkipBlock();      // from BEGIN to its matching END
  void SkipStatement(const Token& type);

private:
  void ParseStringTable(RcScript& script);

  std::vector<Token> m_tokens;
  size_t m_pos = 0;
  const std::map<std::string, std::string>& m_defines;
  std::map<std::string, TypeHandler> m_handlers;
};

}  // namespace rc
