// Whole-file saves: files replaced together or not at all, their rights and
// links kept, and what a save cut short left behind finished or removed.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/win32/TestSupport.h"
#include "win32/FileReplaceSet.h"
#include "win32/Win32.h"

namespace fs = std::filesystem;

namespace {

class FileReplaceSetTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "orlund-replace-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(tmpl.data()));
    m_dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }
  std::string At(const std::string& name) const { return (m_dir / name).string(); }
  static void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  static std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(m_dir)) names.insert(e.path().filename().string());
    return names;
  }
  static bool Save(const std::vector<std::string>& paths, const std::vector<std::string>& texts) {
    CFileReplaceSet files;
    if (!files.Begin(paths)) return false;
    for (size_t i = 0; i < texts.size(); ++i)
      if (!files.Write(i, texts[i].data(), texts[i].size())) return false;
    return files.Commit();
  }

  fs::path m_dir;
};

TEST_F(FileReplaceSetTest, ReplacesFilesKeepingRightsAndLinks) {
  Put(At("A.vyr"), "old a");
  ::chmod(At("A.vyr").c_str(), 0640);
  fs::create_directory(m_dir / "real");
  Put(At("real/B.qoj"), "old b");
  ::chmod(At("real/B.qoj").c_str(), 0604);
  fs::create_symlink(m_dir / "real/B.qoj", m_dir / "B.qoj");

  ASSERT_TRUE(Save({At("A.vyr"), At("B.qoj"), At("New.fse")}, {"new a", "new b", "new"}));
  EXPECT_EQ(Get(At("A.vyr")), "new a");
  EXPECT_EQ(Get(At("B.qoj")), "new b");
  EXPECT_TRUE(fs::is_symlink(m_dir / "B.qoj")) << "the link stays a link";
  EXPECT_EQ(Get(At("real/B.qoj")), "new b");
  struct stat st {};
  ASSERT_EQ(::stat(At("A.vyr").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ASSERT_EQ(::stat(At("real/B.qoj").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ASSERT_EQ(::stat(At("New.fse").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
  EXPECT_EQ(Names(), (std::set<std::string>{"A.vyr", "B.qoj", "New.fse", "real"}));
  EXPECT_EQ(fs::directory_iterator(m_dir / "real")->path().filename(), "B.qoj");

  // A new file of a fixed mode (a page for everyone to read).
  CFileReplaceSet page;
  ASSERT_TRUE(page.Begin({At("page.html")}, 0644));
  ASSERT_TRUE(page.Write(0, "<html>", 6) && page.Commit());
  ASSERT_EQ(::stat(At("page.html").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// Whatever fails before the renames, no file changes and no temporary stays.
TEST_F(FileReplaceSetTest, FailedOrAbandonedSaveChangesNothing) {
  Put(At("A.vyr"), "old a");
  Put(At("A.qoj"), "old q");
  {
    CFileReplaceSet files;
    ASSERT_TRUE(files.Begin({At("A.vyr"), At("A.qoj")}));
    ASSERT_TRUE(files.Write(0, "new", 3));
  }  // dropped before its commit
  {
    CFileReplaceSet files;
    ASSERT_TRUE(files.Begin({At("A.vyr"), At("A.qoj")}));
    ASSERT_TRUE(files.Write(0, "new", 3) && files.Write(1, "new", 3));
    files.Abort();
    EXPECT_TRUE(files.Commit()) << "nothing left to commit";
  }
  // A folder that is missing fails the whole save at once.
  EXPECT_FALSE(Save({At("A.vyr"), At("none/A.qoj")}, {"x", "y"}));
  EXPECT_EQ(errno, ENOENT);
  // A rename that fails (a folder in the file's place) leaves the files
  // renamed before it, and nothing of the rest.
  fs::create_directory(m_dir / "D.qoj");
  Put(At("D.qoj/inside"), "");
  EXPECT_FALSE(Save({At("A.qoj"), At("D.qoj")}, {"new q", "new d"}));
  EXPECT_EQ(Get(At("A.vyr")), "old a");
  EXPECT_EQ(Get(At("A.qoj")), "new q");
  EXPECT_EQ(Names(), (std::set<std::string>{"A.vyr", "A.qoj", "D.qoj"}));
}

// What interrupted saves left: a save that had begun renaming is finished,
// every other temporary of the file removed, and neither what a person
// named alike nor what a running save holds is touched.
TEST_F(FileReplaceSetTest, FinishesOrRemovesWhatInterruptedSavesLeft) {
  pid_t ended = fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::string vyr = At("F.vyr"), qoj = At("F.qoj");
  Put(vyr, "new v");  // renamed before the kill
  Put(qoj, "old q");
  const std::vector<std::pair<std::string, bool>> files = {
      {"F.qoj.ab12CD.tmp", false},  // the rest of a save that had begun renaming
      {"F.vyr.ab12CD.commit", false},
      {"F.vyr.Zz9yX8.tmp", false},  // a save killed before it renamed
      {"F.qoj.Zz9yX8.tmp", false},
      {"F.vyr.44wWCg", false},  // earlier versions' temporaries
      {"F.qoj." + std::to_string(ended) + ".tmp", false},
      {"F.qoj." + std::to_string(::getppid()) + ".tmp", true},  // a process still running
      {"F.vyr.Backup", true},  // copies a person made
      {"F.vyr.bak001", true},
      {"F.vyr.old.tmp", true},
      {"F.vyr.backup.tmp", true},
      {"G.vyr.ab12CD.tmp", false},  // another file of the same save
  };
  for (const auto& [name, kept] : files) Put(At(name), name == "F.qoj.ab12CD.tmp" ? "new q" : "part");

  CFileReplaceSet::FinishInterrupted({vyr, qoj});
  EXPECT_EQ(Get(vyr), "new v");
  EXPECT_EQ(Get(qoj), "new q");
  EXPECT_EQ(Get(At("G.vyr")), "part") << "the whole save is finished";
  std::set<std::string> expected = {"F.vyr", "F.qoj", "G.vyr"};
  for (const auto& [name, kept] : files)
    if (kept) expected.insert(name);
  EXPECT_EQ(Names(), expected);

  // A save in progress holds its temporaries: another's finishing, and
  // another save of the same file, leave them.
  CFileReplaceSet running;
  ASSERT_TRUE(running.Begin({vyr, qoj}));
  ASSERT_TRUE(running.Write(0, "mine v", 6) && running.Write(1, "mine q", 6));
  ASSERT_TRUE(Save({qoj}, {"other q"}));
  CFileReplaceSet::FinishInterrupted({vyr, qoj});
  ASSERT_TRUE(running.Commit());
  EXPECT_EQ(Get(vyr), "mine v");
  EXPECT_EQ(Get(qoj), "mine q");
  EXPECT_EQ(Names(), expected);
}

// The registry's own file is saved the same way: what a killed write left
// beside it goes at the next write.
TEST_F(FileReplaceSetTest, RegistryWriteRemovesItsStaleTemporaries) {
  ScopedConfigDir config;
  const std::string stale = config.UserFile() + ".k3Y9aQ", staleNew = config.UserFile() + ".Qw3rty.tmp";
  Put(stale, "REGEDIT4\n[HKEY_CURRENT_USER");
  Put(staleNew, "");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\QBX\\Quenzel\\Options", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD one = 1;
  ASSERT_EQ(RegSetValueExA(key, "SaveXml", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_FALSE(fs::exists(staleNew));
  EXPECT_TRUE(fs::exists(config.UserFile()));
}

// Killed at any moment, a save of two files leaves both of one version once
// the next open has finished what it left.
TEST_F(FileReplaceSetTest, KilledSaveOfTwoFilesLeavesOneVersion) {
  const std::string a = At("K.vyr"), b = At("K.qoj");
  auto content = [](int n, char c) { return std::to_string(n) + ":" + std::string(size_t(40000 + n % 7 * 5000), c); };
  ASSERT_TRUE(Save({a, b}, {content(0, 'a'), content(0, 'b')}));
  std::mt19937 rng(11);
  int nSplit = 0;
  for (int round = 0; round < 60; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int n = 1;; ++n) Save({a, b}, {content(n, 'a'), content(n, 'b')});
    }
    ::usleep(useconds_t(2000 + rng() % 20000));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    const std::string rawA = Get(a), rawB = Get(b);
    if (rawA.substr(0, rawA.find(':')) != rawB.substr(0, rawB.find(':'))) ++nSplit;
    CFileReplaceSet::FinishInterrupted({a, b});
    const std::string va = Get(a), vb = Get(b);
    const std::string n = va.substr(0, va.find(':'));
    EXPECT_EQ(va, content(std::stoi(n), 'a')) << "round " << round;
    EXPECT_EQ(vb, content(std::stoi(n), 'b')) << "round " << round;
    EXPECT_EQ(Names(), (std::set<std::string>{"K.vyr", "K.qoj"})) << "round " << round;
  }
  // Not an expectation: how often a kill fell between the two renames.
  RecordProperty("KilledBetweenRenames", nSplit);
}

}  // namespace
