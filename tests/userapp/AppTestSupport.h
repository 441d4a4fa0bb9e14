// Starting and ending the user program's application object inside a test,
// as its process would: the words of a command line, then InitInstance.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/foundations/KoltComponentSupport.h"

#include "tests/ui/AppStart.h"
#include "ui/MessageLoop.h"
#include "userapp/OrlundApp.h"

// Runs start-up with the words of a command line.
inline BOOL StartWith(COrlundApp& app, const std::vector<std::string>& words) {
  return StartAppWith(app, "orlund", words);
}

inline void Shutdown(COrlundApp& app) { ShutdownApp(app); }

// The component's server definitions in a test's configuration folder:
// LOCAL (SQLite, in dir/local), PG (the test PostgreSQL), then extra.
inline void WriteTestServers(const std::string& dir, const std::string& extra = "") {
  std::filesystem::create_directories(dir + "/local");
  std::ofstream defs(dir + "/kolt-servers.def");
  defs << "[server LOCAL]\ndriver = sqlite\nlocation = " << dir << "/local\n\n"
       << "[server PG]\ndriver = postgres\nlocation = host=" << koltcomponent::EnvOr("ORLUND_PG_HOST", "127.0.0.1")
       << " port=" << koltcomponent::EnvOr("ORLUND_PG_PORT", "5432")
       << " dbname=" << koltcomponent::EnvOr("ORLUND_PG_DB", "postgres") << "\n" << extra;
}
