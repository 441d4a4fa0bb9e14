// fuzz-links: userapp foundations afx win32
// The user program's command text from arbitrary argument lists, joined by
// blanks as the program's start joins its arguments: the first byte says
// where the arguments end, the arguments before it are split at zero bytes,
// and the bytes after it make a plain server, owner, name, user and password.
// Whatever is read, each field is at most the text's length (a quoted name
// takes two quotes more). Plain values written as the designer's Run writes
// them read back as they were, alone and after the program's name.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "userapp/CommandLineParams.h"

namespace {

// A word of letters, digits and underscores, as servers, owners, names and
// plain users and passwords are.
std::string PlainWord(const uint8_t*& p, const uint8_t* end, size_t nMin) {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
  std::string word;
  const size_t n = p < end ? *p++ % 12 : 0;
  for (size_t i = 0; i < n && p < end; ++i) word += kChars[*p++ % (sizeof kChars - 1)];
  while (word.size() < nMin) word += 'X';
  return word;
}

void Check(bool bHeld) {
  if (!bHeld) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) return 0;
  const size_t nArgs = std::min<size_t>(size - 1, data[0] * 16);
  const uint8_t* p = data + 1;
  const uint8_t* const argsEnd = p + nArgs;
  std::vector<std::string> args(1);
  for (; p < argsEnd; ++p) {
    if (*p == 0) args.emplace_back();
    else args.back() += char(*p);
  }
  std::string line;
  for (size_t i = 0; i < args.size(); ++i) line += (i ? " " : "") + args[i];

  CCommandLineParams params;
  params.Parse(CString(line.c_str(), int(line.size())));
  const int nText = int(line.size());
  for (const CString* field : {&params.m_strServer, &params.m_strFormFile, &params.m_strUserId, &params.m_strPassword,
                               &params.m_strAccount})
    Check(field->GetLength() <= std::max(nText, 11));  // "@wizardmode"
  Check(params.m_strFormName.GetLength() <= nText + 2);

  // The designer's Run.
  const uint8_t* const end = data + size;
  const std::string server = PlainWord(p, end, 1), owner = PlainWord(p, end, 1), name = PlainWord(p, end, 1),
                    user = PlainWord(p, end, 0), password = PlainWord(p, end, 0);
  const std::string run = "/IServer:" + server + " /IFormName:" + owner + "." + name + " /IUserID:" + user +
                          " /IPassword:" + password;
  for (const std::string& text : {run, "orlund " + run}) {
    CCommandLineParams back;
    back.Parse(CString(text.c_str(), int(text.size())));
    Check(back.m_strServer.str() == server && back.m_strFormName.str() == owner + "." + name &&
          back.m_strUserId.str() == user && back.m_strPassword.str() == password && back.m_strFormFile.IsEmpty() &&
          back.m_strAccount.IsEmpty());
  }
  return 0;
}
