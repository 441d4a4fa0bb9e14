// CFile on real files in a temporary folder, CMemFile's buffer rules, and
// CTime/CTimeSpan with their stored form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ArchiveTestUtil.h"
#include "afx/File.h"
#include "afx/MemFile.h"
#include "afx/Time.h"

namespace fs = std::filesystem;

class FileTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("afx_file_" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  std::string Path(const char* name) const { return (m_dir / name).string(); }
  fs::path m_dir;
};

// The CFileException f throws (cause and file name), or none.
static std::pair<int, CString> FileError(const std::function<void()>& f) {
  try {
    f();
  } catch (CFileException* e) {
    std::pair<int, CString> r(e->m_cause, e->m_strFileName);
    e->Delete();
    return r;
  }
  return {-1, CString()};
}

TEST_F(FileTest, ReadWriteSeekLength) {
  std::string p = Path("data.vyr");
  {
    CFile f(p.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    f.Write("hello world", 11);
    EXPECT_EQ(f.GetLength(), 11u);
    f.Seek(-5, CFile::end);
    f.Write("WORLD", 5);
    f.SetLength(20);
    EXPECT_EQ(f.GetLength(), 20u);
    EXPECT_EQ(f.GetFileName(), "data.vyr");
    EXPECT_EQ(f.GetFileTitle(), "data");
    EXPECT_EQ(f.GetFilePath(), p.c_str());
    f.Close();
  }
  CFile f;
  ASSERT_TRUE(f.Open(p.c_str(), CFile::modeRead | CFile::shareDenyWrite));
  char buf[32] = {};
  EXPECT_EQ(f.Read(buf, 32), 20u);
  EXPECT_STREQ(buf, "hello WORLD");
  f.SeekToBegin();
  EXPECT_EQ(f.Read(buf, 5), 5u);
  EXPECT_EQ(f.GetPosition(), 5u);
  EXPECT_EQ(f.SeekToEnd(), 20u);
  EXPECT_EQ(f.Read(buf, 5), 0u);
  CFileStatus st;
  EXPECT_TRUE(f.GetStatus(st));
  EXPECT_EQ(st.m_size, 20u);
  EXPECT_TRUE(CFile::GetStatus(p.c_str(), st));
  EXPECT_FALSE(CFile::GetStatus(Path("none").c_str(), st));

  // A second exclusive open of a file held shared is a sharing violation.
  CFile g;
  CFileException e;
  EXPECT_FALSE(g.Open(p.c_str(), CFile::modeReadWrite | CFile::shareExclusive, &e));
  EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
}

TEST_F(FileTest, ErrorsCarryCauseAndName) {
  std::string missing = Path("missing.vyr");
  auto [cause, name] = FileError([&] { CFile f(missing.c_str(), CFile::modeRead); });
  EXPECT_EQ(cause, CFileException::fileNotFound);
  EXPECT_EQ(name, missing.c_str());

  CFileException e;
  CFile f;
  EXPECT_FALSE(f.Open(Path("no/such/dir/x").c_str(), CFile::modeCreate | CFile::modeWrite, &e));
  EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  EXPECT_FALSE(f.Open(m_dir.string().c_str(), CFile::modeRead, &e));
  EXPECT_EQ(e.m_cause, CFileException::accessDenied);

  EXPECT_EQ(FileError([&] { CFile::Remove(missing.c_str()); }).first, CFileException::fileNotFound);
  std::string a = Path("a"), b = Path("b");
  { CFile(a.c_str(), CFile::modeCreate | CFile::modeWrite); }
  CFile::Rename(a.c_str(), b.c_str());
  EXPECT_TRUE(fs::exists(b));
  CFile::Remove(b.c_str());
  EXPECT_FALSE(fs::exists(b));
  EXPECT_EQ(FileError([&] { CFile::Rename(a.c_str(), b.c_str()); }).first, CFileException::fileNotFound);
}

TEST_F(FileTest, ArchiveOverARealFile) {
  std::string p = Path("ar.bin");
  {
    CFile f(p.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&f, CArchive::store);
    for (int i = 0; i < 3000; ++i) ar << LONG(i) << CString("row");
    ar.Close();
  }
  CFile f(p.c_str(), CFile::modeRead);
  CArchive ar(&f, CArchive::load);
  EXPECT_EQ(ar.m_strFileName, p.c_str());
  LONG n = 0;
  CString s;
  for (int i = 0; i < 3000; ++i) ar >> n >> s;
  EXPECT_EQ(n, 2999);
  EXPECT_EQ(s, "row");
  ar.SetPosition(8);  // back to row 1, through the file
  ar >> n;
  EXPECT_EQ(n, 1);
  try {
    ar >> n >> n >> n >> n >> n >> n >> n >> n >> s >> s >> s;
    ar.Skip(100000);
    ADD_FAILURE();
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
    EXPECT_EQ(e->m_strFileName, p.c_str());
    e->Delete();
  }
}

TEST(MemFile, BufferRules) {
  // A caller's buffer without grow bytes is the whole file and cannot grow.
  BYTE fixed[4] = {1, 2, 3, 4};
  CMemFile m(fixed, 4);
  EXPECT_EQ(m.GetLength(), 4u);
  m.Seek(2, CFile::begin);
  m.Write("xy", 2);
  EXPECT_EQ(fixed[2], 'x');
  try {
    m.Write("z", 1);
    ADD_FAILURE();
  } catch (CMemoryException* e) {
    e->Delete();
  }
  EXPECT_EQ(m.Detach(), fixed);

  // An owned buffer grows; writing past the end after a seek fills zeros.
  CMemFile g(16);
  g.Write("ab", 2);
  g.Seek(10, CFile::begin);
  g.Write("c", 1);
  EXPECT_EQ(g.GetLength(), 11u);
  std::string big(5000, 'q');
  g.Write(big.data(), UINT(big.size()));
  EXPECT_EQ(g.GetLength(), 5011u);
  g.SetLength(3);
  EXPECT_EQ(g.GetPosition(), 3u);
  BYTE* p = g.Detach();
  EXPECT_EQ(p[0], 'a');
  EXPECT_EQ(p[2], 0);
  std::free(p);
  EXPECT_EQ(g.GetLength(), 0u);
  EXPECT_THROW(
      {
        try {
          g.Seek(-1, CFile::begin);
        } catch (CFileException* e) {
          EXPECT_EQ(e->m_cause, CFileException::badSeek);
          e->Delete();
          throw 1;
        }
      },
      int);
}

TEST(Time, PartsFormatArithmeticAndStoredForm) {
  setenv("TZ", "UTC", 1);
  tzset();
  CTime t(2024, 2, 29, 13, 5, 9);
  EXPECT_EQ(t.GetTime(), 1709211909);
  EXPECT_EQ(t.GetYear(), 2024);
  EXPECT_EQ(t.GetMonth(), 2);
  EXPECT_EQ(t.GetDay(), 29);
  EXPECT_EQ(t.GetHour(), 13);
  EXPECT_EQ(t.GetMinute(), 5);
  EXPECT_EQ(t.GetSecond(), 9);
  EXPECT_EQ(t.GetDayOfWeek(), 5);  // Thursday
  EXPECT_EQ(t.Format("%Y-%m-%d %H:%M:%S"), "2024-02-29 13:05:09");
  EXPECT_EQ(t.Format(""), "");
  SYSTEMTIME st{};
  t.GetAsSystemTime(st);
  EXPECT_EQ(CTime(st), t);

  CTimeSpan span(1, 2, 3, 4);
  EXPECT_EQ(span.GetTotalSeconds(), 93784);
  EXPECT_EQ(span.Format("%D days %H:%M:%S %%"), "1 days 02:03:04 %");
  CTime later = t + span;
  EXPECT_EQ(later - t, span);
  EXPECT_LT(t, later);
  EXPECT_EQ((later - span), t);

  Bytes b = StoreBytes([&](CArchive& ar) { ar << t << CTimeSpan(-2); });
  EXPECT_EQ(Hex(b), "05 81 E0 65 FE FF FF FF");
  CTime tBack;
  CTimeSpan sBack;
  LoadBytes(b, [&](CArchive& ar) { ar >> tBack >> sBack; });
  EXPECT_EQ(tBack, t);
  EXPECT_EQ(sBack.GetTotalSeconds(), -2);
  EXPECT_GT(CTime::GetCurrentTime().GetYear(), 2000);
}
