// The running program's private folder: under the user's runtime folder,
// else under a folder of the user's own in the temporary folder, mode 0700,
// named with the process id; the folders of programs that have ended go,
// those of running ones and anything else stay.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "win32/ProcessFolder.h"

namespace process_folder_test {
namespace fs = std::filesystem;

// An environment variable set for one scope.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old, m_had = true;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (m_had) ::setenv(m_name, m_old.c_str(), 1);
    else ::unsetenv(m_name);
  }

private:
  const char* m_name;
  std::string m_old;
  bool m_had = false;
};

unsigned Mode(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

// The id of a process that has ended.
pid_t EndedProcess() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

class ProcessFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    char tmpl[] = "/tmp/process-folder-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
  }
  void TearDown() override { fs::remove_all(m_dir); }
  fs::path m_dir;
};

TEST_F(ProcessFolderTest, TheProgramsFolderIsPrivateAndNamedWithItsId) {
  const fs::path runtime = m_dir / "runtime", temp = m_dir / "temp";
  fs::create_directories(runtime);
  fs::create_directories(temp);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  ScopedEnv tmp("TMPDIR", temp.string());
  const std::string pid = std::to_string(::getpid());
  {
    ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.string());
    const fs::path dir = AfxProcessFilesDir();
    EXPECT_EQ(dir, runtime / "kolt-lob" / pid);
    EXPECT_EQ(Mode(dir), 0700u);
    EXPECT_EQ(Mode(dir.parent_path()), 0700u);
  }
  // A runtime folder others may enter is none; nor is a missing one.
  for (const std::string& value : {std::string(), (m_dir / "missing").string(), temp.string()}) {
    if (value == temp.string()) fs::permissions(temp, fs::perms::all, fs::perm_options::replace);
    ScopedEnv xdg("XDG_RUNTIME_DIR", value);
    const fs::path dir = AfxProcessFilesDir();
    EXPECT_EQ(dir, temp / ("kolt-lob-" + std::to_string(::geteuid())) / pid) << "runtime folder '" << value << "'";
    EXPECT_EQ(Mode(dir), 0700u);
    EXPECT_EQ(Mode(dir.parent_path()), 0700u) << "narrowed however it was made";
    fs::permissions(dir.parent_path(), fs::perms::all, fs::perm_options::replace);
  }
  // A link in the folder's place, or a folder someone else made there, is
  // not used: the user's own cache folder is, when it is the user's alone.
  ScopedEnv xdg("XDG_RUNTIME_DIR", "");
  fs::remove_all(temp / ("kolt-lob-" + std::to_string(::geteuid())));
  fs::create_directories(m_dir / "elsewhere");
  fs::create_directory_symlink(m_dir / "elsewhere", temp / ("kolt-lob-" + std::to_string(::geteuid())));
  const fs::path cache = m_dir / "cache";
  fs::create_directories(cache);
  fs::permissions(cache, fs::perms::owner_all, fs::perm_options::replace);
  {
    ScopedEnv cacheHome("XDG_CACHE_HOME", cache.string());
    const fs::path dir = AfxProcessFilesDir();
    EXPECT_EQ(dir, cache / "kolt-lob" / pid);
    EXPECT_EQ(Mode(dir.parent_path()), 0700u);
    // A cache folder others may write in is none either.
    fs::remove_all(cache / "kolt-lob");
    fs::permissions(cache, fs::perms::all, fs::perm_options::replace);
    EXPECT_EQ(AfxProcessFilesDir(), "");
  }
  EXPECT_TRUE(fs::is_empty(m_dir / "elsewhere"));
}

TEST_F(ProcessFolderTest, FoldersOfEndedProgramsGo) {
  fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::replace);
  ScopedEnv xdg("XDG_RUNTIME_DIR", m_dir.string());
  const fs::path own = AfxProcessFilesDir();
  ASSERT_FALSE(own.empty());
  std::ofstream(own / "lob-1") << "shown";
  const fs::path root = own.parent_path();
  const fs::path ended = root / std::to_string(EndedProcess()), running = root / "1", other = root / "notes";
  for (const fs::path& dir : {ended, running, other}) {
    fs::create_directories(dir);
    std::ofstream(dir / "lob-2") << "left";
  }
  EXPECT_EQ(AfxRemoveEndedProcessFolders(), 1);
  EXPECT_FALSE(fs::exists(ended)) << "a killed program's files";
  EXPECT_TRUE(fs::exists(running / "lob-2")) << "a running program's";
  EXPECT_TRUE(fs::exists(other / "lob-2")) << "what no program made";
  EXPECT_TRUE(fs::exists(own / "lob-1")) << "this program's own";
}

// A program that ends normally takes its folder and what it holds with it;
// one killed leaves them to the next start. A child forked from the program
// that ends in its place leaves the program's folder alone.
TEST_F(ProcessFolderTest, AProgramThatEndsNormallyRemovesItsFolder) {
  fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::replace);
  ScopedEnv xdg("XDG_RUNTIME_DIR", m_dir.string());
  const fs::path own = AfxProcessFilesDir();
  ASSERT_FALSE(own.empty());
  const fs::path root = own.parent_path();
  for (const bool normally : {true, false}) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const std::string dir = AfxProcessFilesDir();
      std::ofstream(dir + "/lob-1") << "shown";
      if (normally) std::exit(0);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const fs::path child = root / std::to_string(pid);
    EXPECT_EQ(fs::exists(child), !normally) << (normally ? "ended normally" : "killed");
    EXPECT_TRUE(fs::is_directory(own)) << "the program's own folder, after its child ended";
    if (!normally) {
      EXPECT_EQ(AfxRemoveEndedProcessFolders(), 1);
      EXPECT_FALSE(fs::exists(child));
    }
  }
}

}  // namespace process_folder_test
