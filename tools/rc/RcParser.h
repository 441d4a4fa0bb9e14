// The resource compiler's statement parser. Each resource type has a
// handler; STRINGTABLE is compiled, and a statement of any other type is
// skipped whole (its header line, options and BEGIN ... END block, or its
// file name) so that scripts holding dialogs, menus and pictures compile.
// Handlers for DIALOGEX, MENU, ACCELERATORS, BITMAP, ICON and CURSOR are
// added with RegisterType.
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
