// Server definitions: the component's own text format, one section per
// server, and its parser. Errors name the file and line. The format is
// described in platform/kolt/README.md.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kolt/Status.h"

namespace kolt {

enum class DriverKind { Sqlite, Postgres };

// The server type that takes the system's general catalog paths.
constexpr int kGeneralServerType = 1;

struct ServerDefinition {
  std::string name;
  DriverKind driver = DriverKind::Sqlite;
  std::string location;  // SQLite: folder; PostgreSQL: libpq connection string
  int serverType = kGeneralServerType;
  int quoteStyle = 0;  // nonzero: identifiers in apostrophes, literals in quotation marks
  bool decimalComma = false;
  bool autoCommit = false;
  std::string catalogServer;  // empty: this server holds its form catalog
  int catalogId = 0;
  int lockTimeout = 30;  // seconds a statement waits for a lock before -911; 0: not at all
  std::string rdbName;
  std::string hostName;
  std::string protocol;
};

// Parses the text of a definition file; fileName is only used in messages
// ("servers.def:12: ..."). Relative SQLite folders are taken from baseDir.
Status parseServerDefinitions(std::string_view text, const std::string& fileName, const std::string& baseDir,
                              std::vector<ServerDefinition>& out);
Status loadServerDefinitions(const std::string& path, std::vector<ServerDefinition>& out);

}  // namespace kolt
