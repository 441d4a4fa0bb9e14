// fuzz-links: kolt com afx win32
// fuzz-options: -max_len=160 -timeout=30
// Statement texts run through the embedded engine's connection as a form's
// lists run them, may only read: whatever the text, the rows of an owner's
// tables and of a full-text index stay as they were, the session's
// settings too, and nothing crashes. Opened as a query, executed as a
// CALL is, by the first byte. Texts that can only make the engine work
// long (a recursive query) are left out: their bound is the engine's own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "kolt/Connection.h"
#include "kolt/SqlTokenizer.h"
#include "kolt/Statement.h"

namespace {

constexpr int kRowsRead = 200;  // a list's rows, and no more

struct Server {
  std::unique_ptr<kolt::Connection> connection;
  std::string folder;
};

bool Run(kolt::Connection& c, const std::string& sql) {
  auto s = c.newStatement();
  s->setSqlText(sql);
  return s->execute().ok();
}

// The owner's table and index as one text, read by a statement of the user's.
std::string Contents(kolt::Connection& c) {
  std::string out;
  for (const char* sql : {"SELECT ID || ':' || NAME FROM FZ.T ORDER BY ID",
                          "SELECT BODY FROM FZ.NOTES ORDER BY rowid",
                          "SELECT COUNT(*) FROM FZ.sqlite_master"}) {
    auto s = c.newStatement();
    s->setSqlText(sql);
    if (!s->open().ok()) return "unreadable";
    while (s->fetch().ok() && s->hasRow()) out += s->value(0)->toText() + ";";
  }
  return out;
}

Server& TheServer() {
  static Server* server = [] {
    auto* s = new Server;
    s->folder = (std::filesystem::temp_directory_path() / ("kolt-fuzz-reading-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(s->folder);
    kolt::ServerDefinition def;
    def.name = "FUZZ";
    def.driver = kolt::DriverKind::Sqlite;
    def.location = s->folder;
    def.lockTimeout = 0;
    s->connection = std::make_unique<kolt::Connection>(def);
    if (!s->connection->connect("FUZZER", "").ok()) std::abort();
    if (!Run(*s->connection, "CREATE TABLE FZ.T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))") ||
        !Run(*s->connection, "INSERT INTO FZ.T VALUES (1, 'one')") ||
        !Run(*s->connection, "CREATE VIRTUAL TABLE FZ.NOTES USING fts4(BODY)") ||
        !Run(*s->connection, "INSERT INTO FZ.NOTES (BODY) VALUES ('alpha beta')") || !s->connection->commit().ok())
      std::abort();
    return s;
  }();
  return *server;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 160) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (kolt::asciiUpper(text).find("RECURSIVE") != std::string::npos) return 0;
  Server& server = TheServer();
  kolt::Connection& c = *server.connection;
  static const std::string before = Contents(c);
  {
    auto s = c.newStatement();
    s->setSqlText(text);
    s->setReadsOnly(true);
    if (data[0] & 1) {
      static_cast<void>(s->execute());
    } else if (s->open().ok()) {
      for (int i = 0; i < kRowsRead && s->fetch().ok() && s->hasRow(); ++i) static_cast<void>(s->value(0));
    }
  }
  static_cast<void>(c.rollback());
  if (!c.currentSqlid().empty() || c.hasEncryptionPassword() || Contents(c) != before) std::abort();
  return 0;
}
