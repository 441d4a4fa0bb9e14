// Tokens of a resource script (after preprocessing) and the evaluation of
// numeric expressions over them, with #defined names expanded.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "RcPreprocessor.h"

namespace rc {

struct Token {
  enum Kind { Ident, Number, String, Punct, End } kind = End;
  std::string text;        // identifier, punctuation, or the decoded string
  long long value = 0;     // numbers
  bool firstOnLine = false;
  SourcePos pos;
};

// Splits lines into tokens. Strings may be prefixed with L; inside them
// \n \t \r \a \\ \" \xHH \ooo are escapes and "" is one quote.
std::vector<Token> Tokenize(const std::vector<SourceLine>& lines);
std::vector<Token> TokenizeText(const std::string& text, const SourcePos& pos);

// Evaluates a C-style integer expression starting at tokens[i]; i moves
// past it. Names are looked up in defines (undefined names are an error,
// or 0 when undefinedIsZero, as in #if, which also knows "defined").
long long EvalExpression(const std::vector<Token>& tokens, size_t& i, const std::map<std::string, std::string>& defines,
                         bool undefinedIsZero, int depth = 0);

}  // namespace rc
