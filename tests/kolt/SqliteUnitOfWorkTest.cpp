// A unit of work that writes the tables of two owners (two files of the
// embedded engine) stays all-or-nothing when the writing process dies in
// the middle of its commit. The writer runs in a child process whose file
// layer kills it as the commit starts writing the second owner's file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "KoltTestSupport.h"

namespace kolt::test {
namespace {

// A file layer over the platform's own that kills the process before the
// first write to a second owner file (or its write-ahead log) once armed.
struct KillingFile {
  sqlite3_file base;
  sqlite3_file* real;
  bool owner;
};

sqlite3_vfs* g_real = nullptr;
bool g_armed = false;
std::set<const void*> g_written;

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<KillingFile*>(f)->real; }

int kfClose(sqlite3_file* f) {
  int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
  sqlite3_free(real(f));
  return rc;
}
int kfRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), p, n, o); }
int kfWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
  if (g_armed && reinterpret_cast<KillingFile*>(f)->owner) {
    g_written.insert(f);
    if (g_written.size() == 2) std::raise(SIGKILL);
  }
  return real(f)->pMethods->xWrite(real(f), p, n, o);
}
int kfTruncate(sqlite3_file* f, sqlite3_int64 n) { return real(f)->pMethods->xTruncate(real(f), n); }
int kfSync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int kfFileSize(sqlite3_file* f, sqlite3_int64* n) { return real(f)->pMethods->xFileSize(real(f), n); }
int kfLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int kfUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int kfCheckReserved(sqlite3_file* f, int* r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); }
int kfFileControl(sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); }
int kfSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int kfDeviceChars(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int kfShmMap(sqlite3_file* f, int i, int sz, int e, void volatile** pp) {
  return real(f)->pMethods->xShmMap(real(f), i, sz, e, pp);
}
int kfShmLock(sqlite3_file* f, int o, int n, int fl) { return real(f)->pMethods->xShmLock(real(f), o, n, fl); }
void kfShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int kfShmUnmap(sqlite3_file* f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); }
int kfFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** pp) { return real(f)->pMethods->xFetch(real(f), o, n, pp); }
int kfUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); }

const sqlite3_io_methods kMethods = {3,           kfClose,      kfRead,         kfWrite,        kfTruncate,
                                     kfSync,      kfFileSize,   kfLock,         kfUnlock,       kfCheckReserved,
                                     kfFileControl, kfSectorSize, kfDeviceChars, kfShmMap,     kfShmLock,
                                     kfShmBarrier, kfShmUnmap,  kfFetch,        kfUnfetch};

bool endsWith(const char* s, const char* tail) {
  std::size_t n = std::strlen(s), t = std::strlen(tail);
  return n >= t && std::strcmp(s + n - t, tail) == 0;
}

int kfOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out) {
  auto* k = reinterpret_cast<KillingFile*>(f);
  k->base.pMethods = nullptr;
  k->real = static_cast<sqlite3_file*>(sqlite3_malloc(g_real->szOsFile));
  if (!k->real) return SQLITE_NOMEM;
  std::memset(k->real, 0, static_cast<std::size_t>(g_real->szOsFile));
  int rc = g_real->xOpen(g_real, name, k->real, flags, out);
  if (rc != SQLITE_OK) {
    sqlite3_free(k->real);
    return rc;
  }
  k->owner = name && (endsWith(name, ".db") || endsWith(name, ".db-wal"));
  k->base.pMethods = &kMethods;
  return SQLITE_OK;
}

// Everything but xOpen is the platform's own.
sqlite3_vfs makeKillingVfs() {
  g_real = sqlite3_vfs_find(nullptr);
  sqlite3_vfs v = *g_real;
  v.zName = "killing";
  v.szOsFile = static_cast<int>(sizeof(KillingFile));
  v.xOpen = kfOpen;
  return v;
}

// Writes one row into each owner's table and dies inside the commit.
[[noreturn]] void writeBothOwnersAndDie(const ServerDefinition& def, const std::string& a, const std::string& b) {
  static sqlite3_vfs vfs = makeKillingVfs();
  sqlite3_vfs_register(&vfs, 1);
  Connection c(def);
  if (c.connect("tester", "").ok()) {
    TestServer::run(c, "INSERT INTO " + a + " VALUES (1)");
    TestServer::run(c, "INSERT INTO " + b + " VALUES (1)");
    g_armed = true;
    c.commit();
  }
  std::_Exit(3);  // the commit should not have finished
}

TEST(SqliteUnitOfWork, AWriterKilledDuringCommitLeavesBothOwnersOrNeither) {
  TestServer server(Engine::Sqlite);
  const std::string a = server.owner() + "A.T", b = server.owner() + "B.T";
  {
    std::unique_ptr<Connection> c;
    KOLT_ASSERT_OK(server.connect(c));
    TestServer::run(*c, "CREATE TABLE " + a + " (K INTEGER)");
    TestServer::run(*c, "CREATE TABLE " + b + " (K INTEGER)");
    KOLT_ASSERT_OK(c->commit());
  }
  EXPECT_EXIT(writeBothOwnersAndDie(server.definition(), a, b), ::testing::KilledBySignal(SIGKILL), "");

  std::unique_ptr<Connection> c;
  KOLT_ASSERT_OK(server.connect(c));
  auto rowsOf = [&](const std::string& table) {
    auto s = c->newStatement();
    s->setSqlText("SELECT COUNT(*) FROM " + table);
    EXPECT_TRUE(s->open().ok());
    EXPECT_TRUE(s->fetch().ok());
    return s->value(0)->asInt();
  };
  EXPECT_EQ(rowsOf(a), rowsOf(b)) << "one owner's rows were kept without the other's";
  EXPECT_EQ(rowsOf(a), 0);
}

}  // namespace
}  // namespace kolt::test
