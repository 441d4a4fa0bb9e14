// The programs' menus as the resource compiler reads them: within one popup
// no two items share a mnemonic, or Alt+letter picks the first and the
// other item cannot be reached from the keyboard.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>

#include "RcLexer.h"
#include "RcParser.h"
#include "RcPreprocessor.h"
#include "RcStatements.h"
#include "RcSymbols.h"

namespace {

// The letter after a single '&' ("&&" is a literal ampersand), upper-cased;
// 0 when the text has none.
char Mnemonic(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return char(std::toupper(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

// Every popup below items, named by its path; each repeat is one message.
void CheckPopup(const std::string& path, const std::vector<rc::RcMenuItem>& items, std::vector<std::string>& repeats) {
  std::map<char, std::string> seen;
  for (const auto& item : items) {
    if (!item.children.empty()) CheckPopup(path + " > " + item.text, item.children, repeats);
    char m = item.hasText ? Mnemonic(item.text) : 0;
    if (!m) continue;
    auto [it, fresh] = seen.emplace(m, item.text);
    if (!fresh) repeats.push_back(path + ": '" + it->second + "' and '" + item.text + "' share &" + m);
  }
}

rc::RcScript Parse(const std::string& script) {
  const std::string root = std::string(ORLUND_FIXTURES) + "/../..";
  rc::RcPreprocessor pp({root + "/platform"});
  auto lines = pp.Run(root + "/" + script);
  std::map<std::string, std::string> defines = pp.Defines();
  rc::AddBuiltinSymbols(defines);
  rc::RcParser parser(rc::Tokenize(lines), defines);
  rc::RcScript out;
  rc::RegisterWindowResources(parser, out);
  parser.Parse(out);
  return out;
}

}  // namespace

TEST(MenuMnemonicsTest, NoPopupOfEitherProgramRepeatsAMnemonic) {
  for (const char* script : {"res/orlund/orlund.rc", "res/vyr/vyr.rc"}) {
    SCOPED_TRACE(script);
    rc::RcScript parsed = Parse(script);
    ASSERT_FALSE(parsed.menus.empty());
    std::vector<std::string> repeats;
    for (const auto& menu : parsed.menus) CheckPopup(menu.id.Text(), menu.items, repeats);
    for (const auto& r : repeats) ADD_FAILURE() << r;
  }
}
