// Finding and opening the programs' modules (ProgramModule.h).
#include "win32/ProgramModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

namespace {

std::string ProgramFolder() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string path(buf, size_t(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::vector<std::string> ModuleFolders() {
  const char* env = std::getenv("ORLUND_MODULE_DIR");
  if (env && *env) return {env};
  std::string program = ProgramFolder();
  if (program.empty()) return {};
  return {program, program + "/../lib/orlund"};
}

}  // namespace

void* AfxProgramModuleEntry(const char* file, const char* entry, std::string& error) {
  // Handles are kept, never closed: the modules' objects outlive any caller's
  // scope, and unloading C++ code with static objects is not worth its risks.
  static std::mutex lock;
  static std::map<std::string, void*> opened;
  std::lock_guard<std::mutex> guard(lock);
  void*& handle = opened[file];
  if (!handle) {
    std::string tried;
    for (const std::string& folder : ModuleFolders()) {
      std::string path = folder + "/" + file;
      if (::access(path.c_str(), F_OK) != 0) {
        tried += (tried.empty() ? "" : ", ") + folder;
        continue;
      }
      // Every symbol bound now: a module that does not fit the program
      // fails here, with the loader's text, rather than at some later call.
      handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!handle) {
        const char* why = ::dlerror();
        error = std::string("無法載入模組 ") + file + "：" + (why ? why : "原因不明") + "。";
        return nullptr;
      }
      break;
    }
    if (!handle) {
      error = std::string("找不到模組 ") + file + "（搜尋過：" + (tried.empty() ? std::string("沒有資料夾") : tried) + "）。";
      return nullptr;
    }
  }
  ::dlerror();
  void* symbol = ::dlsym(handle, entry);
  if (!symbol) {
    const char* why = ::dlerror();
    error = std::string("模組 ") + file + " 沒有進入點 " + entry + "：" + (why ? why : "原因不明") + "。";
  }
  return symbol;
}
