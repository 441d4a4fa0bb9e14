// The designer over the demo's data and forms, and the servers the tests
// run it on: the demo made once per test run by the scripts and copied for
// each suite, each test with a configuration folder of its own and the
// designer started on a demo form, its form window's view at hand; a DEMO
// server of a test's own on the embedded engine or the test PostgreSQL;
// and a saved form run in the user program.
#pragma once

#include <QProcess>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "../ui/AppStart.h"
#include "../ui/UiTest.h"
#include "../win32/TestSupport.h"
#include "formmodel/VyrDoc.h"
#include "formmodel/VyrDocTemplate.h"
#include "kolt/dispatch/KoltWindowHooks.h"
#include "ui/FrameWnd.h"
#include "vyrapp/VyrApp.h"
#include "vyrapp/VyrView.h"
#include "win32/MessageBoxResponder.h"

namespace vyrviewtest {

namespace fs = std::filesystem;

enum class Engine { Sqlite, Postgres };

inline std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

inline std::string EnvOr(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}
inline bool PostgresAvailable() { return !EnvOr("ORLUND_PG_HOST", "").empty(); }

// psql's settings for the test PostgreSQL.
inline QProcessEnvironment PgEnvironment() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("PGHOST", QString::fromStdString(EnvOr("ORLUND_PG_HOST", "127.0.0.1")));
  env.insert("PGPORT", QString::fromStdString(EnvOr("ORLUND_PG_PORT", "5432")));
  env.insert("PGUSER", QString::fromStdString(EnvOr("ORLUND_PG_USER", "postgres")));
  env.insert("PGPASSWORD", QString::fromStdString(EnvOr("ORLUND_PG_PASSWORD", "")));
  return env;
}

// psql of the newest server installed, as the test server is: the
// system's own psql picks one with a Perl script a call.
inline QString PsqlProgram() {
  static const QString program = [] {
    fs::path best;
    int nBest = -1;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
      const int version = std::atoi(entry.path().filename().c_str());
      if (version > nBest && fs::exists(entry.path() / "bin" / "psql")) nBest = version, best = entry.path() / "bin" / "psql";
    }
    return QString::fromStdString(nBest < 0 ? std::string("psql") : best.string());
  }();
  return program;
}

// A statement on a database of the test PostgreSQL; its rows one a line,
// cells joined by "|", NULL as "-", blanks at the ends of lines dropped.
inline bool Psql(const std::string& database, const std::string& sql, std::string* pOut = nullptr) {
  QProcess p;
  p.setProcessEnvironment(PgEnvironment());
  p.start(PsqlProgram(),
          {"-XAtq", "-P", "null=-", "-d", QString::fromStdString(database), "-c", QString::fromStdString(sql)});
  p.waitForFinished(120000);
  std::string trimmed;
  for (char c : p.readAllStandardOutput().toStdString()) {
    if (c == '\n')
      while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    trimmed += c;
  }
  while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == ' ')) trimmed.pop_back();
  if (pOut) *pOut = trimmed;
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The demo's scripts and sources, hashed: a demo made from others is not
// taken for this one.
inline std::string DemoSourcesHash() {
  const fs::path root = fs::path(ORLUND_FIXTURES) / ".." / "..";
  std::vector<fs::path> files = {root / "scripts" / "make-demo-db.sh", root / "scripts" / "make-demo-db.py"};
  for (const auto& entry : fs::directory_iterator(root / "res" / "demo"))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    const std::string bytes = f.filename().string() + '\0' +
                              std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  }
  std::ostringstream s;
  s << std::hex << h;
  return s.str();
}

// Held while one process of the test run makes what the others then copy.
class FileLock {
public:
  explicit FileLock(const std::string& path) : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
    if (m_fd >= 0) ::flock(m_fd, LOCK_EX);
  }
  ~FileLock() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

private:
  int m_fd;
};

// bash SCRIPT ARGS... from the scripts folder, with extra environment;
// its output when it failed.
inline bool RunScript(const char* script, const QStringList& args, const QProcessEnvironment& env,
                      std::string& error) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.setProcessEnvironment(env);
  p.start(QStringLiteral("bash"), QStringList{QStringLiteral(ORLUND_FIXTURES "/../../scripts/") + script} + args);
  if (p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return true;
  error = std::string(script) + ": " + p.readAll().toStdString();
  return false;
}

// The demo on the test PostgreSQL, made once for every suite of the test
// run: a database no one connects to, of which each test's DEMO server is a
// copy.
inline bool PgDemoTemplate(std::string& name, std::string& error) {
  name = "orlund_demo_" + DemoSourcesHash();
  FileLock lock((fs::temp_directory_path() / ("orlund-demo-pg-" + EnvOr("ORLUND_PG_PORT", "5432") + ".lock")).string());
  std::string present;
  if (!Psql("postgres", "SELECT COUNT(*) FROM pg_database WHERE datname = '" + name + "'", &present)) {
    error = "the test PostgreSQL does not answer";
    return false;
  }
  if (present == "1") return true;
  // Made under another name and renamed when whole, so that a run cut short
  // leaves no half-made demo behind this name.
  const std::string making = "orlund_making_" + std::to_string(::getpid());
  Psql("postgres", "DROP DATABASE IF EXISTS " + making);
  if (!Psql("postgres", "CREATE DATABASE " + making)) {
    error = "cannot create " + making;
    return false;
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("ORLUND_PG_DB", QString::fromStdString(making));
  const bool made = RunScript("make-demo-db.sh", {QStringLiteral("--postgres"), QStringLiteral("--force")}, env, error) &&
                    Psql("postgres", "ALTER DATABASE " + making + " RENAME TO " + name) &&
                    Psql("postgres", "ALTER DATABASE " + name + " ALLOW_CONNECTIONS false");
  if (!made) {
    Psql("postgres", "DROP DATABASE IF EXISTS " + making);
    if (error.empty()) error = "cannot keep the demo as " + name;
  }
  return made;
}

// The demo's rows, screens and forms in a data folder, made once for every
// suite of the test run with this build's form-building tool.
inline bool MadeDemoData(std::string& dir, std::string& error) {
  const fs::path cache = fs::path(ORLUND_BINARY_DIR) / "tests" / "demo-data" / DemoSourcesHash();
  fs::create_directories(cache);
  FileLock lock((cache / "lock").string());
  const fs::path formbuild = ORLUND_BINARY_DIR "/tools/formbuild/formbuild";
  const fs::path whole = cache / "whole";
  dir = (cache / "data").string();
  std::error_code ec;
  if (fs::exists(whole) && fs::last_write_time(formbuild, ec) <= fs::last_write_time(whole, ec)) return true;
  fs::remove(whole, ec);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("ORLUND_DATA_DIR", QString::fromStdString(dir));
  if (!RunScript("make-demo-db.sh", {QStringLiteral("--forms"), QString::fromStdString(formbuild.string())}, env, error))
    return false;
  std::ofstream(whole) << "made\n";
  return true;
}

// A DEMO server of a test's own: a copy of the demo's files in its data
// folder, or a PostgreSQL database copied from the demo; dropped with it.
class DemoServer {
public:
  DemoServer() = default;
  DemoServer(const DemoServer&) = delete;
  DemoServer& operator=(const DemoServer&) = delete;
  ~DemoServer() {
    if (!m_pgDatabase.empty()) Psql("postgres", "DROP DATABASE IF EXISTS " + m_pgDatabase);
  }

  // Makes the copy from the demo in demoData and writes the server's
  // definition, with the lines of extra, to configDir/kolt-servers.def;
  // the embedded engine's files go to data/demo.
  bool Make(Engine engine, const std::string& demoData, const std::string& data, const std::string& configDir,
            std::string& error, const std::string& extra = "") {
    m_engine = engine;
    m_data = data;
    fs::create_directories(data + "/demo");
    std::ostringstream def;
    def << "[server DEMO]\n";
    if (engine == Engine::Sqlite) {
      std::error_code ec;
      fs::copy(demoData + "/demo", data + "/demo", fs::copy_options::recursive, ec);
      if (ec) {
        error = "cannot copy the demo: " + ec.message();
        return false;
      }
      def << "driver = sqlite\nlocation = " << data << "/demo\n";
    } else {
      std::string demo;
      if (!PgDemoTemplate(demo, error)) return false;
      m_pgDatabase = "orlund_test_demo_" + std::to_string(::getpid()) + "_" + std::to_string(s_nCopies++);
      Psql("postgres", "DROP DATABASE IF EXISTS " + m_pgDatabase);
      // A copy of the files is the quicker where the server knows it.
      if (!Psql("postgres", "CREATE DATABASE " + m_pgDatabase + " TEMPLATE " + demo + " STRATEGY FILE_COPY") &&
          !Psql("postgres", "CREATE DATABASE " + m_pgDatabase + " TEMPLATE " + demo)) {
        error = "cannot copy " + demo;
        m_pgDatabase.clear();
        return false;
      }
      def << "driver = postgres\nlocation = host=" << EnvOr("ORLUND_PG_HOST", "127.0.0.1")
          << " port=" << EnvOr("ORLUND_PG_PORT", "5432") << " dbname=" << m_pgDatabase
          << " user=" << EnvOr("ORLUND_PG_USER", "postgres") << " password=" << EnvOr("ORLUND_PG_PASSWORD", "")
          << "\n";
    }
    std::ofstream out(configDir + "/kolt-servers.def");
    out << def.str() << extra;
    return bool(out);
  }

  // The rows of a query, one a line, cells joined by "|", NULL as "-",
  // blanks at the ends of cells and lines dropped; on the embedded engine
  // the owners' files are attached under the owners' names.
  std::string Query(const std::string& sql) const {
    if (m_engine == Engine::Postgres) {
      std::string out;
      Psql(m_pgDatabase, sql, &out);
      return out;
    }
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open(":memory:", &db) == SQLITE_OK) {
      for (const auto& entry : fs::directory_iterator(m_data + "/demo"))
        if (entry.path().extension() == ".db") {
          const std::string attach = "ATTACH DATABASE '" + entry.path().string() + "' AS " + entry.path().stem().string();
          sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr);
        }
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) out = sqlite3_errmsg(db);
      while (s && sqlite3_step(s) == SQLITE_ROW) {
        std::string line;
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
          std::string cell = text ? text : "-";
          while (!cell.empty() && std::isspace(static_cast<unsigned char>(cell.back()))) cell.pop_back();
          line += (c ? "|" : "") + cell;
        }
        out += (out.empty() ? "" : "\n") + line;
      }
      sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
  }

  Engine GetEngine() const { return m_engine; }
  const std::string& PgDatabase() const { return m_pgDatabase; }

private:
  Engine m_engine = Engine::Sqlite;
  std::string m_data, m_pgDatabase;
  static inline int s_nCopies = 0;
};

// What the user program showed, a line each (the helper program
// orlund_form_actions: "show|", "form|TITLE", "NAME|TEXT...", "end|",
// "box|TEXT", "open|FILE" ...), read back by control, by "show" step and by
// prefix; and why the run failed.
struct Shown {
  std::vector<std::string> lines;
  std::string error;

  // The lines of the n-th form of the n-th "show" step, both from 0.
  std::vector<std::string> Form(int nShow, int nForm) const {
    std::vector<std::string> out;
    int show = -1, form = -1;
    bool bIn = false;
    for (const std::string& line : lines) {
      if (line == "show|") {
        bIn = true;
        ++show;
        form = -1;
      } else if (line == "end|") {
        bIn = false;
      } else if (bIn && line.rfind("form|", 0) == 0) {
        ++form;
      } else if (bIn && show == nShow && form == nForm) {
        out.push_back(line);
      }
    }
    return out;
  }
  // A control's whole line ("NAME|TEXT|..."), empty when not shown.
  std::string Line(const std::string& name, int nShow, int nForm = 0) const {
    for (const std::string& line : Form(nShow, nForm))
      if (line.rfind(name + "|", 0) == 0) return line;
    return std::string();
  }
  // A control's text; "<absent>" when not shown.
  std::string Value(const std::string& name, int nShow, int nForm = 0) const {
    const std::string line = Line(name, nShow, nForm);
    if (line.empty()) return "<absent>";
    const std::string rest = line.substr(name.size() + 1);
    return rest.substr(0, rest.find('|'));
  }
  // How many forms the n-th show listed.
  int Forms(int nShow) const {
    int show = -1, forms = 0;
    for (const std::string& line : lines) {
      if (line == "show|") ++show;
      else if (show == nShow && line.rfind("form|", 0) == 0) ++forms;
    }
    return forms;
  }
  // The rest of every line that starts with the prefix, in order.
  std::vector<std::string> Starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : lines)
      if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
  }
  // What each form of one session showed: the lines before the first
  // "open|", then those from each "open|" to the next.
  std::vector<Shown> PerForm() const {
    std::vector<Shown> forms(1);
    for (const std::string& line : lines) {
      if (line.rfind("open|", 0) == 0) forms.emplace_back();
      forms.back().lines.push_back(line);
    }
    for (Shown& form : forms) form.error = error;
    return forms;
  }
};

inline std::ostream& operator<<(std::ostream& os, const Shown& shown) {
  os << shown.error << "\n";
  for (const std::string& line : shown.lines) os << "  " << line << "\n";
  return os;
}

// The saved form in the user program, run in the environment given, the
// steps of orlund_form_actions taken in order.
inline Shown RunForm(const QProcessEnvironment& env, const std::string& form, const std::vector<std::string>& steps) {
  QProcess p;
  p.setProcessEnvironment(env);
  QStringList args{QString::fromStdString(form)};
  for (const std::string& step : steps) args << QString::fromStdString(step);
  p.start(QStringLiteral(ORLUND_BINARY_DIR "/tests/designerpages/orlund_form_actions"), args);
  Shown shown;
  if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    shown.error = "failed (" + std::to_string(p.exitCode()) + "): " + p.readAllStandardError().toStdString();
  for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
    if (!line.isEmpty()) shown.lines.push_back(line.toStdString());
  return shown;
}

// The same with the settings of configDir and the data folder data.
inline Shown RunForm(const std::string& configDir, const std::string& data, const std::string& form,
                     const std::vector<std::string>& steps) {
  fs::create_directories(configDir);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("ORLUND_CONFIG_DIR", QString::fromStdString(configDir));
  env.insert("ORLUND_DATA_DIR", QString::fromStdString(data));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  return RunForm(env, form, steps);
}

class DesignerFixture : public UiTest {
protected:
  // Made once for the process: every suite built on the fixture reads the
  // same copy of the demo, which no test changes.
  static void SetUpTestSuite() {
    if (s_demo) return;
    s_demo = new ScopedConfigDir;
    static const std::unique_ptr<ScopedConfigDir> removeAtExit(s_demo);
    std::string made;
    s_made = MadeDemoData(made, s_output);
    std::error_code ec;
    if (s_made) fs::copy(made, DataDir(), fs::copy_options::recursive, ec);
    if (ec) {
      s_made = false;
      s_output = "cannot copy the demo: " + ec.message();
    }
  }
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(s_made) << s_output;
    m_config = std::make_unique<ScopedConfigDir>();
    setenv("ORLUND_DATA_DIR", DataDir().c_str(), 1);
  }
  void TearDown() override {
    if (m_app && m_started) ShutdownApp(*m_app);
    m_app.reset();
    KoltGetWindowHooks().userInformation = nullptr;
    unsetenv("ORLUND_DATA_DIR");
    m_server.reset();
    m_config.reset();
    UiTest::TearDown();
  }
  static std::string DataDir() { return s_demo->Dir() + "/data"; }
  static fs::path Forms() { return fs::path(DataDir()) / "forms"; }

  // The designer started on a demo form; its view, or null.
  CVyrView* Open(const char* form = "EMPFORM.vyr") {
    m_app = std::make_unique<CVyrApp>();
    m_started = StartAppWith(*m_app, "vyr", {(Forms() / form).string()}) != FALSE;
    if (!m_started) return nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(m_app->m_pMainWnd);
    CFrameWnd* active = frame ? frame->GetActiveFrame() : nullptr;
    return active ? dynamic_cast<CVyrView*>(active->GetActiveView()) : nullptr;
  }

  // The test's own DEMO server on the engine, in the configuration folder's
  // "data" and its server definitions (with the lines of extra); the
  // designer and the user program then open their forms there. Null when
  // it could not be made (a failure of the test).
  DemoServer* OwnDemoServer(Engine engine, const std::string& extra = "") {
    m_server = std::make_unique<DemoServer>();
    std::string error;
    const std::string data = m_config->Dir() + "/data";
    if (!m_server->Make(engine, DataDir(), data, m_config->Dir(), error, extra)) {
      ADD_FAILURE() << error;
      m_server.reset();
      return nullptr;
    }
    setenv("ORLUND_DATA_DIR", data.c_str(), 1);
    return m_server.get();
  }
  std::string OwnData() const { return m_config->Dir() + "/data"; }

  std::unique_ptr<CVyrApp> m_app;
  bool m_started = false;
  std::unique_ptr<ScopedConfigDir> m_config;
  std::unique_ptr<DemoServer> m_server;

  static inline ScopedConfigDir* s_demo = nullptr;
  static inline bool s_made = false;
  static inline std::string s_output;
};

}  // namespace vyrviewtest
