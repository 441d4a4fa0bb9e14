// The user program's process start-up.
#include "userapp/OrlundMain.h"

#include <cstring>
#include <string>
#include <vector>

#include "kolt/ui/KoltInstallWindowHooks.h"
#include "ui/MessageLoop.h"
#include "ui/MsgBoxPresenter.h"
#include "userapp/OrlundDoc.h"

namespace {
// A password given on the command line is blanked in the process's own
// argument area, so that process lists do not show it once it is read.
void HidePasswords(int argc, char** argv) {
  static const char key[] = "IPassword:";
  bool inPassword = false;
  for (int i = 1; i < argc; ++i) {
    char* arg = argv[i];
    char* at = std::strstr(arg, key);
    if (at) {
      inPassword = true;
      arg = at + sizeof key - 1;
    } else if (arg[0] == '/' && std::strchr(arg, ':')) {
      inPassword = false;
    }
    if (inPassword) std::memset(arg, '*', std::strlen(arg));
  }
}
}  // namespace

int OrlundMain(int argc, char** argv) {
  std::vector<std::string> copies(argv, argv + argc);
  std::vector<char*> args;
  for (auto& s : copies) args.push_back(s.data());
  args.push_back(nullptr);
  HidePasswords(argc, argv);
  KoltInstallWindowHooks();
  InstallFormDocument();
  AfxInstallMessageBoxPresenter();
  return AfxWinMain(argc, args.data());
}
