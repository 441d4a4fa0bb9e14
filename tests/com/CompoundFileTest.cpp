// The compound-file reader: a real file, files of both sector sizes written
// by the tests' writer (regular and mini streams, nested storages), the
// stream and storage calls, memory lock bytes, and damaged files (loops,
// sectors outside the file, impossible sizes), which must fail with a
// status and never read outside the bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "CompoundFileWriter.h"
#include "com/ClassFactory.h"
#include "com/OleStreamFile.h"
#include "com/Storage.h"

namespace compound_file_test {

using namespace cfb_test;

// The macro must expand to a string literal, because tests below join it to other literals at
// compile time.
const std::string kFixture = std::string(ORLUND_FIXTURES) + "/forms2/userform-controls.bin";

// Multiplying by 7 alone repeats after 256 bytes, so equal-looking sectors could be swapped
// unseen. The i / 251 term breaks that: bytes 512 apart differ by 2 or 3, so a misplaced sector
// shows up in a comparison.
std::vector<BYTE> Pattern(size_t n, BYTE seed) {
  std::vector<BYTE> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = BYTE(seed + i * 7 + i / 251);
  return v;
}

// Lists the direct children in the order the enumerator gives them, with "+" before a storage, so
// one comparison checks order, names and kinds. A failed enumeration gives an empty list, which a
// non-empty expectation catches.
std::vector<std::string> Names(IStorage* pStorage) {
  std::vector<std::string> out;
  IEnumSTATSTG* pEnum = nullptr;
  if (FAILED(pStorage->EnumElements(0, nullptr, 0, &pEnum))) return out;
  STATSTG st;
  while (pEnum->Next(1, &st, nullptr) == S_OK) {
    out.push_back(std::string(st.type == STGTY_STORAGE ? "+" : "") + st.pwcsName);
    // The caller owns the name that Next allocated, so it is freed once the copy is made.
    CoTaskMemFree(st.pwcsName);
  }
  pEnum->Release();
  return out;
}

// A storage tree with a stream of each size class.
CfbNode SampleTree() {
  // In 64-byte mini sectors, "small" takes 2 and "deep" takes 11. "Big" takes 20 sectors of 512
  // bytes or 3 of 4096. "edge" is exactly 4096 bytes, the first size the writer puts in regular
  // sectors, and "empty" has no sector at all. The damage tests rely on these sizes, so a change
  // here can move a damage to another place.
  return CfbNode::Storage("", {CfbNode::Stream("small", Pattern(100, 1)),
                               CfbNode::Stream("Big", Pattern(10000, 2)),
                               CfbNode::Stream("empty", {}),
                               CfbNode::Stream("edge", Pattern(4096, 3)),
                               CfbNode::Storage("inner", {CfbNode::Stream("deep", Pattern(700, 4)),
                                                          CfbNode::Storage("leaf")})});
}

TEST(CompoundFileTest, TheRealFileOpensFromItsPath) {
  IStorage* pRoot = nullptr;
  ASSERT_EQ(StgOpenStorage(kFixture.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &pRoot), S_OK);
  STATSTG st;
  ASSERT_EQ(pRoot->Stat(&st, STATFLAG_DEFAULT), S_OK);
  EXPECT_STREQ(st.pwcsName, "Root Entry");
  EXPECT_EQ(st.type, DWORD(STGTY_STORAGE));
  CoTaskMemFree(st.pwcsName);
  // Shorter names come first, so "VBA" precedes "PROJECT" although V sorts after P. This is the
  // same order as CfbLess.
  EXPECT_EQ(Names(pRoot), (std::vector<std::string>{"+VBA", "PROJECT", "PROJECTwm", "+UserFormTEST1", "+UserFormTest2"}));

  IStorage* pForm = nullptr;
  // The stored name is "UserFormTEST1"; finding it in lower case shows that lookup ignores case.
  ASSERT_EQ(pRoot->OpenStorage("userformtest1", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &pForm), S_OK);
  // The first escape needs its literal split: in "\x01CompObj" the C would be read as another hex
  // digit. "\x03VBFrame" may stay whole further down, since V is no hex digit.
  EXPECT_EQ(Names(pForm), (std::vector<std::string>{"f", "o", "+i08", "+i12", "\x01" "CompObj", "\x03" "VBFrame"}));
  const std::vector<BYTE> f = CfbReadStream(pForm, "f");
  // CfbReadStream reads until a read gives no bytes, so this size is what the stream really
  // delivers and not what Stat claims.
  ASSERT_EQ(f.size(), 711u);
  EXPECT_EQ(std::vector<BYTE>(f.begin(), f.begin() + 4), (std::vector<BYTE>{0x00, 0x04, 0x24, 0x00}));
  EXPECT_EQ(CfbReadStream(pForm, "o").size(), 772u);
  const std::vector<BYTE> frame = CfbReadStream(pForm, "\x03VBFrame");
  EXPECT_EQ(std::string(frame.begin(), frame.begin() + 12), "VERSION 5.00");
  pForm->Release();
  // The VBA storage's largest streams reach past the mini stream's cutoff.
  IStorage* pVba = nullptr;
  ASSERT_EQ(pRoot->OpenStorage("VBA", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &pVba), S_OK);
  EXPECT_EQ(CfbReadStream(pVba, "_VBA_PROJECT").size(), 3834u);
  pVba->Release();
  pRoot->Release();

  EXPECT_EQ(StgIsStorageFile(kFixture.c_str()), S_OK);
}

// The parameter is the file version passed to the writer: 3 gives 512-byte sectors and 4 gives
// 4096-byte ones.
class WrittenFileTest : public ::testing::TestWithParam<int> {};

TEST_P(WrittenFileTest, EveryStreamReadsBackAsWritten) {
  IStorage* pRoot = nullptr;
  ASSERT_EQ(CfbOpenBytes(WriteCompoundFile(SampleTree(), GetParam()), &pRoot), S_OK);
  // SampleTree lists the children in another order; the writer sorts them by length, then by
  // upper-case letters. Among the five-letter names the storage "inner" falls between two streams.
  EXPECT_EQ(Names(pRoot), (std::vector<std::string>{"Big", "edge", "empty", "+inner", "small"}));
  EXPECT_EQ(CfbReadStream(pRoot, "small"), Pattern(100, 1));
  EXPECT_EQ(CfbReadStream(pRoot, "BIG"), Pattern(10000, 2));
  EXPECT_EQ(CfbReadStream(pRoot, "edge"), Pattern(4096, 3));
  // Starts as a failure so that S_OK must come from the call. An empty vector alone proves
  // nothing, because CfbReadStream also returns one when the open fails.
  HRESULT hr = E_FAIL;
  EXPECT_TRUE(CfbReadStream(pRoot, "empty", &hr).empty());
  EXPECT_EQ(hr, S_OK);
  IStorage* pInner = nullptr;
  ASSERT_EQ(pRoot->OpenStorage("inner", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &pInner), S_OK);
  EXPECT_EQ(CfbReadStream(pInner, "deep"), Pattern(700, 4));
  EXPECT_EQ(Names(pInner), (std::vector<std::string>{"deep", "+leaf"}));
  pInner->Release();

  // What is not there, or not of the kind asked for, is not found.
  IStream* pStream = nullptr;
  IStorage* pStorage = nullptr;
  EXPECT_EQ(pRoot->OpenStream("missing", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &pStream), STG_E_FILENOTFOUND);
  EXPECT_EQ(pRoot->OpenStream("inner", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &pStream), STG_E_FILENOTFOUND);
  EXPECT_EQ(pRoot->OpenStorage("small", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &pStorage),
            STG_E_FILENOTFOUND);
  // The access modes are STGM_READ 0, STGM_WRITE 1 and STGM_READWRITE 2, so 3 is none of them. The
  // stream exists, so the refusal comes from the mode and not from the name.
  EXPECT_EQ(pRoot->OpenStream("small", nullptr, 3, 0, &pStream), STG_E_INVALIDFLAG);
  // The failed opens above must leave both pointers null, or a caller that releases what it got
  // would release garbage.
  EXPECT_EQ(pStream, nullptr);
  EXPECT_EQ(pStorage, nullptr);
  pRoot->Release();
}

TEST_P(WrittenFileTest, StreamsSeekCloneAndRefuseWrites) {
  IStorage* pRoot = nullptr;
  ASSERT_EQ(CfbOpenBytes(WriteCompoundFile(SampleTree(), GetParam()), &pRoot), S_OK);
  const std::vector<BYTE> big = Pattern(10000, 2);
  IStream* pStream = nullptr;
  // Read-write access is granted here although the layer cannot write; the refusal comes later,
  // from Write itself.
  ASSERT_EQ(pRoot->OpenStream("Big", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &pStream), S_OK);
  LARGE_INTEGER move;
  ULARGE_INTEGER pos;
  move.QuadPart = -10;
  ASSERT_EQ(pStream->Seek(move, STREAM_SEEK_END, &pos), S_OK);
  EXPECT_EQ(pos.QuadPart, 9990u);
  BYTE buf[64];
  ULONG n = 0;
  // 64 bytes are asked for and 10 are left. A short read still succeeds, so callers must go by the
  // count and not by the status.
  ASSERT_EQ(pStream->Read(buf, sizeof buf, &n), S_OK);
  EXPECT_EQ(n, 10u);
  EXPECT_TRUE(std::equal(buf, buf + 10, big.end() - 10));
  // Reading at the end gives nothing; seeking before the start is refused.
  EXPECT_EQ(pStream->Read(buf, sizeof buf, &n), S_OK);
  EXPECT_EQ(n, 0u);
  move.QuadPart = -1;
  EXPECT_EQ(pStream->Seek(move, STREAM_SEEK_SET, nullptr), STG_E_INVALIDFUNCTION);
  // A read across sector boundaries, from a clone that keeps the position.
  move.QuadPart = 500;
  ASSERT_EQ(pStream->Seek(move, STREAM_SEEK_SET, nullptr), S_OK);
  IStream* pClone = nullptr;
  // The clone starts at the original's position, 500. Its 5000 bytes end at 5500, so with 512-byte
  // sectors the read touches 11 of them, and with 4096-byte sectors it crosses one boundary.
  ASSERT_EQ(pStream->Clone(&pClone), S_OK);
  std::vector<BYTE> part(5000);
  ASSERT_EQ(pClone->Read(part.data(), ULONG(part.size()), &n), S_OK);
  EXPECT_EQ(n, 5000u);
  EXPECT_TRUE(std::equal(part.begin(), part.end(), big.begin() + 500));
  pClone->Release();

  STATSTG st;
  ASSERT_EQ(pStream->Stat(&st, STATFLAG_NONAME), S_OK);
  // With STATFLAG_NONAME no name is allocated, so there is nothing to free.
  EXPECT_EQ(st.pwcsName, nullptr);
  EXPECT_EQ(st.cbSize.QuadPart, 10000u);
  EXPECT_EQ(st.type, DWORD(STGTY_STREAM));
  EXPECT_EQ(pStream->Write(buf, 1, &n), STG_E_ACCESSDENIED);
  // The clone's read left 5000 in n, so a zero here means that the refused Write reset the count.
  EXPECT_EQ(n, 0u);
  // Commit succeeds on a read-only stream, so code that commits as a matter of course does not
  // fail.
  EXPECT_EQ(pStream->Commit(STGC_DEFAULT), S_OK);
  pStream->Release();
  EXPECT_EQ(pRoot->CreateStream("new", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &pStream), STG_E_ACCESSDENIED);
  EXPECT_EQ(pRoot->Commit(STGC_DEFAULT), S_OK);
  pRoot->Release();
}

TEST_P(WrittenFileTest, TheFrameworkReadsAStreamThroughAStreamFile) {
  IStorage* pRoot = nullptr;
  ASSERT_EQ(CfbOpenBytes(WriteCompoundFile(SampleTree(), GetParam()), &pRoot), S_OK);
  COleStreamFile file;
  ASSERT_TRUE(file.OpenStream(pRoot, "Big"));
  EXPECT_EQ(file.GetLength(), 10000u);
  file.Seek(9000, CFile::begin);
  std::vector<BYTE> tail(2000);
  // From 9000, only 1000 of the 2000 bytes asked for remain; the file reports the short count
  // without throwing.
  EXPECT_EQ(file.Read(tail.data(), UINT(tail.size())), 1000u);
  EXPECT_EQ(file.GetPosition(), 10000u);
  try {
    file.Write("x", 1);
    ADD_FAILURE() << "a write went through";
  } catch (COleException* e) {
    // The stream's status travels unchanged in m_sc. The exception is thrown as a pointer, so the
    // handler must delete it.
    EXPECT_EQ(e->m_sc, STG_E_ACCESSDENIED);
    e->Delete();
  }
  // Detach hands the stream to the caller, who must release it. The file object is then free to
  // try another open.
  IStream* pStream = file.Detach();
  EXPECT_NE(pStream, nullptr);
  pStream->Release();
  CFileException error;
  // Unlike the write, a failed open does not throw: it returns FALSE and puts the status in the
  // exception object passed in.
  EXPECT_FALSE(file.OpenStream(pRoot, "absent", STGM_READ | STGM_SHARE_EXCLUSIVE, &error));
  EXPECT_EQ(error.m_lOsError, STG_E_FILENOTFOUND);
  pRoot->Release();
}

INSTANTIATE_TEST_SUITE_P(SectorSizes, WrittenFileTest, ::testing::Values(3, 4),
                         [](const ::testing::TestParamInfo<int>& i) { return "Version" + std::to_string(i.param); });

TEST(CompoundFileTest, MemoryLockBytesGrowAndReadBack) {
  ILockBytes* pBytes = nullptr;
  // A null handle makes the call allocate its own memory, and TRUE ties that memory to the last
  // release of the lock bytes.
  ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, &pBytes), S_OK);
  ULARGE_INTEGER at;
  at.QuadPart = 10;
  ULONG n = 0;
  // Writing 3 bytes at offset 10 of an empty block grows it to 13, gap included.
  ASSERT_EQ(pBytes->WriteAt(at, "abc", 3, &n), S_OK);
  EXPECT_EQ(n, 3u);
  STATSTG st;
  ASSERT_EQ(pBytes->Stat(&st, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(st.cbSize.QuadPart, 13u);
  char buf[8] = {};
  at.QuadPart = 11;
  // Offset 11 of 13 leaves 2 bytes of the 8 asked for, again a success with a short count.
  ASSERT_EQ(pBytes->ReadAt(at, buf, sizeof buf, &n), S_OK);
  EXPECT_EQ(std::string(buf, n), "bc");
  // A write far beyond what any form needs is refused, not allocated.
  at.QuadPart = 0xFFFFFFFFull;
  EXPECT_EQ(pBytes->WriteAt(at, "x", 1, &n), STG_E_MEDIUMFULL);
  // Bytes that are no compound file do not open.
  IStorage* pStorage = nullptr;
  // S_FALSE is a success code, so callers must compare with S_OK; SUCCEEDED would take these bytes
  // for a compound file.
  EXPECT_EQ(StgIsStorageILockBytes(pBytes), S_FALSE);
  EXPECT_EQ(StgOpenStorageOnILockBytes(pBytes, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &pStorage),
            STG_E_FILEALREADYEXISTS);
  pBytes->Release();
  // The address of a local variable is no global memory handle and must be turned down.
  EXPECT_EQ(CreateILockBytesOnHGlobal(reinterpret_cast<HGLOBAL>(&n), TRUE, &pBytes), E_INVALIDARG);
}

TEST(CompoundFileTest, PathsThatAreNoCompoundFileAreRefused) {
  IStorage* pStorage = nullptr;
  const DWORD mode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
  // Here a plain file stands where a folder is needed, so the path is at fault. In the next case
  // the folder exists and just the file is absent, which has its own status.
  EXPECT_EQ(StgOpenStorage((kFixture + "/form.vyr").c_str(), nullptr, mode, nullptr, 0, &pStorage), STG_E_PATHNOTFOUND);
  EXPECT_EQ(StgOpenStorage(ORLUND_FIXTURES "/absent.vyr", nullptr, mode, nullptr, 0, &pStorage), STG_E_FILENOTFOUND);
  EXPECT_EQ(StgOpenStorage(ORLUND_FIXTURES "/forms2/README.md", nullptr, mode, nullptr, 0, &pStorage),
            STG_E_FILEALREADYEXISTS);
  EXPECT_EQ(StgOpenStorage(ORLUND_FIXTURES, nullptr, mode, nullptr, 0, &pStorage), STG_E_ACCESSDENIED);
  EXPECT_EQ(StgOpenStorage(kFixture.c_str(), nullptr, STGM_CREATE | mode, nullptr, 0, &pStorage), STG_E_INVALIDFLAG);
  EXPECT_EQ(StgOpenStorage(nullptr, nullptr, mode, nullptr, 0, &pStorage), STG_E_INVALIDNAME);
  EXPECT_EQ(pStorage, nullptr);
  EXPECT_EQ(StgIsStorageFile(ORLUND_FIXTURES "/forms2/README.md"), S_FALSE);
}

// A damage and where it shows: when the file opens, or when the stream
// "Big" (regular sectors) or "small" (mini sectors) is opened.
struct Damage {
  // Shown by SCOPED_TRACE when a case fails, since the whole table runs inside one test.
  const char* what;
  // A plain function pointer, so the table's lambdas cannot capture anything; they work out
  // positions from the bytes they are given.
  void (*apply)(std::vector<BYTE>& b);
  // When this is a failure the test stops there and the two statuses after it are not looked at;
  // those rows hold S_OK as filler.
  HRESULT atOpen;
  HRESULT atBig;
  HRESULT atSmall;
};

// Gives the byte offset of a directory entry. Entry returns 0 for an unknown name, which would
// point into the header, so the name must exist. Look entries up before damaging the chains, since
// the search follows the directory's FAT links.
size_t EntryOf(std::vector<BYTE>& b, const char* name) { return CfbMap(b).Entry(b, name); }
uint32_t StartOf(std::vector<BYTE>& b, const char* name) { return GetLe32(b, EntryOf(b, name) + 116); }

// Offsets follow the writer. In the header: 0x2C FAT sector count, 0x30 first directory sector,
// 0x3C first mini FAT sector, 0x44 first DIFAT sector and 0x4C the FAT sector list. In a directory
// entry: 72 right sibling, 76 child, 116 start sector, 120 and 124 the low and high halves of the
// size.
const Damage kDamages[] = {
    {"header cut short", [](std::vector<BYTE>& b) { b.resize(300); }, STG_E_FILEALREADYEXISTS, S_OK, S_OK},
    {"byte order mark", [](std::vector<BYTE>& b) { PutLe16(b, 0x1C, 0xFEFF); }, STG_E_INVALIDHEADER, S_OK, S_OK},
    {"sector size of the other version", [](std::vector<BYTE>& b) { PutLe16(b, 0x1E, b[0x1A] == 3 ? 12 : 9); },
     STG_E_INVALIDHEADER, S_OK, S_OK},
    {"FAT sector outside the file", [](std::vector<BYTE>& b) { PutLe32(b, 0x4C, 0x00FFFFF0); }, STG_E_DOCFILECORRUPT,
     S_OK, S_OK},
    {"more FAT sectors than the file has", [](std::vector<BYTE>& b) { PutLe32(b, 0x2C, 0x7FFFFFFF); },
     STG_E_DOCFILECORRUPT, S_OK, S_OK},
    {"FAT sectors listed by a looping DIFAT",
     [](std::vector<BYTE>& b) {
       // More FAT sectors than the header and one DIFAT sector list, in a
       // file long enough to hold them; the DIFAT sector names itself next.
       CfbMap m(b);
       // The header lists 109 FAT sectors, and a DIFAT sector lists sectorSize / 4 - 1, as its
       // last slot names the next one. With 512-byte sectors that makes 109 + 127 = 236, and n is
       // 237, one too many.
       const uint32_t n = 109 + m.sectorSize / 4;
       b.resize(b.size() + size_t(n) * m.sectorSize);
       // The header fills the first sector's space, so sector s starts at (s + 1) * sectorSize and
       // the last sector's number is the count minus 2. In version 3 the file grows from 35 to 272
       // sector lengths, which gives 270.
       const uint32_t difat = uint32_t(b.size() / m.sectorSize) - 2;
       PutLe32(b, 0x2C, n);
       PutLe32(b, 0x44, difat);
       PutLe32(b, 0x48, 1000);
       PutLe32(b, m.SectorAt(difat) + m.sectorSize - 4, difat);
     },
     STG_E_DOCFILECORRUPT, S_OK, S_OK},
    {"directory chain meets itself",
     [](std::vector<BYTE>& b) {
       const uint32_t dir = GetLe32(b, 0x30);
       PutLe32(b, CfbMap(b).FatEntry(b, dir), dir);
     },
     STG_E_DOCFILECORRUPT, S_OK, S_OK},
    {"sibling link to no entry", [](std::vector<BYTE>& b) { PutLe32(b, EntryOf(b, "small") + 72, 0x00FFFF00); },
     STG_E_DOCFILECORRUPT, S_OK, S_OK},
    {"stream longer than the file",
     [](std::vector<BYTE>& b) {
       const size_t e = EntryOf(b, "Big");
       // The low half alone claims nearly 4 GB. Version 4 gets the high half as well, for a size
       // close to the largest signed 64-bit value.
       PutLe32(b, e + 120, 0xFFFFFFF0);
       if (b[0x1A] == 4) PutLe32(b, e + 124, 0x7FFFFFFF);
     },
     STG_E_DOCFILECORRUPT, S_OK, S_OK},
    {"siblings that link back", [](std::vector<BYTE>& b) {
       const size_t big = EntryOf(b, "Big");
       // The root's child is "Big", the first name in sort order, so the link written below makes
       // "Big" its own right sibling. The link is in range, so the file opens, and the loop shows
       // when a name is looked up.
       const uint32_t first = GetLe32(b, EntryOf(b, "Root Entry") + 76);
       PutLe32(b, big + 72, first);
     },
     S_OK, STG_E_DOCFILECORRUPT, STG_E_DOCFILECORRUPT},
    {"stream chain that loops", [](std::vector<BYTE>& b) {
       const uint32_t s = StartOf(b, "Big");
       // The chain becomes s, s + 1, s and so on. It never runs out, so a reader that just follows
       // links until the end mark would not stop.
       PutLe32(b, CfbMap(b).FatEntry(b, s + 1), s);
     },
     S_OK, STG_E_DOCFILECORRUPT, S_OK},
    {"stream chain ending early", [](std::vector<BYTE>& b) {
       const uint32_t s = StartOf(b, "Big");
       // Leaves one sector in the chain where 10000 bytes need 20, or 3 in version 4.
       PutLe32(b, CfbMap(b).FatEntry(b, s), 0xFFFFFFFE);
     },
     S_OK, STG_E_DOCFILECORRUPT, S_OK},
    {"stream chain into free space", [](std::vector<BYTE>& b) {
       const uint32_t s = StartOf(b, "Big");
       PutLe32(b, CfbMap(b).FatEntry(b, s), 0xFFFFFFFF);
     },
     S_OK, STG_E_DOCFILECORRUPT, S_OK},
    {"stream starting outside the file", [](std::vector<BYTE>& b) { PutLe32(b, EntryOf(b, "Big") + 116, 0x0FFFFFFF); },
     S_OK, STG_E_DOCFILECORRUPT, S_OK},
    {"mini stream chain that loops", [](std::vector<BYTE>& b) {
       const uint32_t s = StartOf(b, "small");
       CfbMap m(b);
       // "small" needs two mini sectors, and its first now names itself as the next. The mini FAT
       // fits in one sector here, so its first sector is enough to find the entry.
       PutLe32(b, m.SectorAt(GetLe32(b, 0x3C)) + 4 * s, s);
     },
     S_OK, S_OK, STG_E_DOCFILECORRUPT},
    {"mini sector beyond the mini stream", [](std::vector<BYTE>& b) { PutLe32(b, EntryOf(b, "small") + 116, 5000); },
     S_OK, S_OK, STG_E_DOCFILECORRUPT},
    {"file cut inside a stream's sectors",
     [](std::vector<BYTE>& b) { b.resize(CfbMap(b).SectorAt(StartOf(b, "Big")) + 8000); }, S_OK,
     STG_E_DOCFILECORRUPT, S_OK},
};

class DamagedFileTest : public ::testing::TestWithParam<int> {};

TEST_P(DamagedFileTest, EachDamageFailsWithAStatus) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.what);
    // Each case starts from a freshly written file, so damages do not add up.
    std::vector<BYTE> bytes = WriteCompoundFile(SampleTree(), GetParam());
    d.apply(bytes);
    IStorage* pRoot = nullptr;
    ASSERT_EQ(CfbOpenBytes(bytes, &pRoot), d.atOpen);
    if (FAILED(d.atOpen)) {
      EXPECT_EQ(pRoot, nullptr);
      continue;
    }
    HRESULT hr = E_FAIL;
    CfbReadStream(pRoot, "Big", &hr);
    // The status comes from the open or, if that succeeds, from the last read. The stream that was
    // not damaged must still read, which shows that the damage stays confined.
    EXPECT_EQ(hr, d.atBig);
    CfbReadStream(pRoot, "small", &hr);
    EXPECT_EQ(hr, d.atSmall);
    pRoot->Release();
  }
}

// Random damage anywhere: whatever opens reads to its end without leaving
// the file's bytes (the sanitizer build watches the reads).
TEST_P(DamagedFileTest, RandomDamageNeverReadsOutsideTheFile) {
  const std::vector<BYTE> good = WriteCompoundFile(SampleTree(), GetParam());
  // A fixed seed makes a failing round repeatable, and adding the version gives the two sector
  // sizes different damage.
  std::mt19937 random(20240611u + unsigned(GetParam()));
  int opened = 0;
  for (int round = 0; round < 1500; ++round) {
    std::vector<BYTE> bytes = good;
    const int changes = 1 + int(random() % 8);
    for (int k = 0; k < changes; ++k) {
      // Mostly the header, FAT and directory, where damage matters.
      const size_t span = random() % 4 ? std::min<size_t>(bytes.size(), 3 * 4096 + 512) : bytes.size();
      bytes[random() % span] = BYTE(random());
    }
    IStorage* pRoot = nullptr;
    if (FAILED(CfbOpenBytes(bytes, &pRoot))) continue;
    ++opened;
    // Walks the whole tree and reads the streams it can open. Failures along the way are expected
    // and ignored; what counts is that the walk ends and stays in bounds.
    CfbNode copy = CfbTree(pRoot, "");
    (void)copy;
    pRoot->Release();
  }
  // Without this the test would pass even if no damaged file opened and nothing was read.
  EXPECT_GT(opened, 0);
}

// A storage among its own children would have a walk of the tree go on for
// ever: it does not open inside itself.
TEST_P(DamagedFileTest, AStorageInsideItselfDoesNotOpen) {
  std::vector<BYTE> bytes = WriteCompoundFile(SampleTree(), GetParam());
  const size_t inner = EntryOf(bytes, "inner");
  // Makes "inner" its own child. The link is an entry number, so the offset from the directory's
  // start is divided by 128, the size of an entry: 512 / 128 = 4. In version 3 that entry lies in
  // the second directory sector, which works because the writer lays the sectors side by side.
  PutLe32(bytes, inner + 76, uint32_t((inner - CfbMap(bytes).SectorAt(GetLe32(bytes, 0x30))) / 128));
  IStorage* pRoot = nullptr;
  ASSERT_EQ(CfbOpenBytes(bytes, &pRoot), S_OK);
  IStorage* pInner = nullptr;
  // The first open goes through the root's children and is legitimate; it is the second, from
  // within, that must fail.
  ASSERT_EQ(pRoot->OpenStorage("inner", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &pInner), S_OK);
  IStorage* pAgain = nullptr;
  EXPECT_EQ(pInner->OpenStorage("inner", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &pAgain),
            STG_E_DOCFILECORRUPT);
  EXPECT_EQ(pAgain, nullptr);
  pInner->Release();
  pRoot->Release();
}

// A file cut inside a stream's last sector opens the stream, whose read
// then fails where its bytes are missing.
TEST_P(DamagedFileTest, AStreamWhoseBytesAreCutFailsItsRead) {
  std::vector<BYTE> bytes = WriteCompoundFile(SampleTree(), GetParam());
  const CfbMap m(bytes);
  // Keeps 9900 of 10000 bytes. The last sector starts at 9728, or at 8192 in version 4, so it
  // still begins inside the file. The table's cut at 8000 loses that sector entirely, and there
  // the open itself fails.
  bytes.resize(m.SectorAt(StartOf(bytes, "Big")) + 10000 - 100);
  IStorage* pRoot = nullptr;
  ASSERT_EQ(CfbOpenBytes(bytes, &pRoot), S_OK);
  IStream* pStream = nullptr;
  ASSERT_EQ(pRoot->OpenStream("Big", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &pStream), S_OK);
  std::vector<BYTE> buf(10000);
  ULONG n = 0;
  // Bytes 0 to 8999 are present and must still be delivered; the next 1000 run past the cut at
  // 9900, and that read reports a fault instead of a short count.
  EXPECT_EQ(pStream->Read(buf.data(), 9000, &n), S_OK);
  EXPECT_EQ(n, 9000u);
  EXPECT_EQ(pStream->Read(buf.data(), 1000, &n), STG_E_READFAULT);
  pStream->Release();
  pRoot->Release();
}

INSTANTIATE_TEST_SUITE_P(SectorSizes, DamagedFileTest, ::testing::Values(3, 4),
                         [](const ::testing::TestParamInfo<int>& i) { return "Version" + std::to_string(i.param); });

}  // namespace compound_file_test
