// Whole-file saves: files replaced together or not at all, their rights and
// links kept, and what a save cut short left behind finished or removed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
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

  static std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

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
  // A rename that fails (a folder in the second file's place) puts back
  // the file renamed before it, removes the one the save made, leaves
  // nothing of its own and names the file that could not be replaced.
  fs::create_directory(m_dir / "D.qoj");
  Put(At("D.qoj/inside"), "");
  for (const bool bFirstExisted : {true, false}) {
    CFileReplaceSet files;
    const std::string first = bFirstExisted ? At("A.qoj") : At("D.vyr");
    ASSERT_TRUE(files.Begin({first, At("D.qoj")}));
    ASSERT_TRUE(files.Write(0, "new q", 5) && files.Write(1, "new d", 5));
    EXPECT_FALSE(files.Commit());
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(files.FailedPath(), At("D.qoj"));
    EXPECT_EQ(Get(At("A.vyr")), "old a");
    EXPECT_EQ(Get(At("A.qoj")), "old q");
    EXPECT_TRUE(fs::is_directory(m_dir / "D.qoj"));
    EXPECT_EQ(Names(), (std::set<std::string>{"A.vyr", "A.qoj", "D.qoj"}));
  }
  // The old file's other names stay as they were.
  fs::create_hard_link(m_dir / "A.qoj", m_dir / "A.link");
  EXPECT_FALSE(Save({At("A.qoj"), At("D.qoj")}, {"new q", "new d"}));
  EXPECT_EQ(fs::hard_link_count(m_dir / "A.qoj"), 2u);
  EXPECT_EQ(Get(At("A.link")), "old q");
}

// Two programs saving the same form take turns: while another holds the
// form's lock no file of it changes, and the save goes on once it is free.
TEST_F(FileReplaceSetTest, SavesOfOneFormTakeTurns) {
  const std::string vyr = At("T.vyr"), qoj = At("T.qoj");
  ASSERT_TRUE(Save({vyr, qoj}, {"v0", "q0"}));
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    // Another save of the same files, stopped in its renames: it holds
    // the lock file a save keeps beside each file it writes.
    const int fd = ::open(At(".T.qoj.qbxsave.lock").c_str(), O_RDONLY | O_CREAT, 0644);
    ::flock(fd, LOCK_EX);
    char c = 1;
    static_cast<void>(::write(ready[1], &c, 1));
    static_cast<void>(::read(done[0], &c, 1));
    ::unlink(At(".T.qoj.qbxsave.lock").c_str());
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  CFileReplaceSet files;
  ASSERT_TRUE(files.Begin({At("other.vyr")}));  // another form is not held up
  ASSERT_TRUE(files.Write(0, "x", 1) && files.Commit());
  const pid_t saver = fork();
  ASSERT_GE(saver, 0);
  if (saver == 0) ::_exit(Save({vyr, qoj}, {"v1", "q1"}) ? 0 : 1);
  // The save waits; it neither renames nor fails meanwhile (no event
  // tells that a thing did not happen: a moment is given to it).
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(Get(vyr), "v0");
  EXPECT_EQ(Get(qoj), "q0");
  int status = 0;
  EXPECT_EQ(::waitpid(saver, &status, WNOHANG), 0) << "the save did not wait";
  static_cast<void>(::write(done[1], &c, 1));
  ::waitpid(holder, nullptr, 0);
  ASSERT_EQ(::waitpid(saver, &status, 0), saver);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Get(vyr), "v1");
  EXPECT_EQ(Get(qoj), "q1");
  EXPECT_EQ(Names(), (std::set<std::string>{"T.vyr", "T.qoj", "other.vyr"}));
  for (const int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

// What interrupted saves left: the program's own stale temporaries go;
// names without the program's mark are never touched, whatever they look
// like (a temporary beside an empty mark file, as earlier versions named
// theirs, is a person's too), nor what a running save holds.
TEST_F(FileReplaceSetTest, FinishesOrRemovesWhatInterruptedSavesLeft) {
  pid_t ended = fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::string vyr = At("F.vyr"), qoj = At("F.qoj");
  Put(vyr, "v");
  Put(qoj, "q");
  const std::vector<std::pair<std::string, bool>> files = {
      {"F.qoj.ab12CD.tmp", true},  // as earlier versions marked a save renaming
      {"F.vyr.ab12CD.commit", true},
      {".F.vyr.qbxsave-Zz9yX8q1.tmp", false},  // a save killed before it renamed
      {".F.qoj.qbxsave-Zz9yX8q1.tmp", false},
      {"F.vyr.Zz9yX8.tmp", true},  // names a person could have given
      {"F.vyr.44wWCg", true},
      {"F.vyr.Copy01", true},
      {"F.vyr.Rev2ab", true},
      {"F.qoj." + std::to_string(ended) + ".tmp", true},
      {"F.vyr.Backup", true},
      {"F.vyr.bak001", true},
      {"F.vyr.old.tmp", true},
      {"F.vyr.backup.tmp", true},
      {".F.vyr.qbxsave-Zz9yX8q1.old", true},  // an old file no record speaks for
      {"G.vyr.ab12CD.tmp", true},  // beside a file not saved
  };
  for (const auto& [name, kept] : files)
    Put(At(name), name == "F.qoj.ab12CD.tmp" ? "new q" : name == "F.vyr.ab12CD.commit" ? "" : "part");

  CFileReplaceSet::FinishInterrupted({vyr, qoj});
  EXPECT_EQ(Get(vyr), "v");
  EXPECT_EQ(Get(qoj), "q");
  std::set<std::string> expected = {"F.vyr", "F.qoj"};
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

// A save of the program's own cut short between its renames is finished
// only with temporaries whose content the caller takes for its files': one
// that is not is taken back, every file as it was before the save.
TEST_F(FileReplaceSetTest, AnInterruptedSaveIsFinishedOnlyWithWhatTheCheckTakes) {
  const std::string vyr = At("C.vyr"), qoj = At("C.qoj");
  for (const bool bTaken : {true, false}) {
    SCOPED_TRACE(bTaken ? "taken" : "refused");
    Put(vyr, "new v");  // renamed; its old content kept as the backup
    Put(At(".C.vyr.qbxsave-Ch3cKed0.old"), "old v");
    Put(qoj, "old q");
    Put(At(".C.qoj.qbxsave-Ch3cKed0.tmp"), "new q");  // not renamed
    Put(At(".C.vyr.qbxsave-Ch3cKed0.rec"), "qbxsave 1 2\n1 0 0 " + vyr + "\n1 0 0 " + qoj + "\n");
    std::vector<std::string> asked;
    CFileReplaceSet::FinishInterrupted({vyr, qoj}, [&](const std::string& target, const std::string& content) {
      asked.push_back(target + " " + Get(content));
      return bTaken;
    });
    EXPECT_EQ(asked, std::vector<std::string>{qoj + " new q"});
    EXPECT_EQ(Get(vyr), bTaken ? "new v" : "old v");
    EXPECT_EQ(Get(qoj), bTaken ? "new q" : "old q");
    EXPECT_EQ(Names(), (std::set<std::string>{"C.vyr", "C.qoj"}));
  }
}

// A save killed while it took back its renames is taken back by the next
// open, not finished: the files end as they were before it.
TEST_F(FileReplaceSetTest, SaveBeingTakenBackEndsAsBefore) {
  const std::string vyr = At("R.vyr"), qoj = At("R.qoj");
  Put(vyr, "new v");  // renamed; its old content kept as the backup
  Put(At(".R.vyr.qbxsave-Tk3nTk3n.old"), "old v");
  Put(qoj, "old q");
  Put(At(".R.qoj.qbxsave-Tk3nTk3n.tmp"), "new q");  // not renamed
  struct stat st {};
  ASSERT_EQ(::stat(vyr.c_str(), &st), 0);
  Put(At(".R.vyr.qbxsave-Tk3nTk3n.rec"), "qbxsave 1 2\n1 0 0 " + vyr + "\n1 0 0 " + qoj + "\nback\n");
  CFileReplaceSet::FinishInterrupted({vyr, qoj});
  EXPECT_EQ(Get(vyr), "old v");
  EXPECT_EQ(Get(qoj), "old q");
  EXPECT_EQ(Names(), (std::set<std::string>{"R.vyr", "R.qoj"}));
}

// The registry's own file is saved the same way: what a killed write left
// beside it goes at the next write, and a name of another kind stays.
TEST_F(FileReplaceSetTest, RegistryWriteRemovesItsStaleTemporaries) {
  ScopedConfigDir config;
  const std::string folder = FolderOf(config.UserFile()), name = config.UserFile().substr(folder.size() + 1);
  const std::string stale = folder + "/." + name + ".qbxsave-k3Y9aQ00.tmp", person = config.UserFile() + ".k3Y9aQ";
  Put(stale, "REGEDIT4\n[HKEY_CURRENT_USER");
  Put(person, "");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\QBX\\Quenzel\\Options", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD one = 1;
  ASSERT_EQ(RegSetValueExA(key, "SaveXml", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(person));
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
