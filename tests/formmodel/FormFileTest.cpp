// The form document's archive and its two files: the binary form file and
// the XML form file with its designer data parts.
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>

#include "FormModelTestSupport.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/RuleLengthOb.h"
#include "formmodel/TextBoxCtrl.h"
#include "formmodel/VwObs.h"
#include "formmodel/VyrDoc.h"
#include "formmodel/XmlFormParts.h"
#include "trimvel/Trimvel.h"
#include "velmora/Velmora.h"

namespace fs = std::filesystem;
using namespace vyr;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
Bytes ArchiveOf(CVyrDoc& doc) {
  CByteArray out;
  doc.StoreArchive(out);
  return Bytes(out.GetData(), out.GetData() + out.GetSize());
}

class FormFileTest : public FormModelTest {
protected:
  void SetUp() override {
    FormModelTest::SetUp();
    static bool bInit = [] {
      PlxInitModule(TRUE);
      WqnInitModule();
      RegisterFormObjectClasses();
      return true;
    }();
    (void)bInit;
    m_dir = fs::temp_directory_path() / ("formfile-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    fs::remove_all(m_dir);
    FormModelTest::TearDown();
  }

  // A form with one object of every designer kind, descriptors with ids,
  // a rule, and a button whose action is a multiple action.
  static void FillEveryKind(CVyrDoc& doc, int nExtraEdits = 0) {
    auto* frame = new CVyrFrameOb;
    frame->m_strCaption = "客戶";
    doc.SetFrameOb(frame);
    auto* view = new CVyrViewOb;
    view->m_nWidth = 600;
    view->m_nHeight = 400;
    view->m_crBkgnd = RGB(10, 20, 30);
    doc.SetViewOb(view);
    CPanelAttributes& panel = doc.GetPanelRecord();
    panel.SetServer("DEMO");
    panel.SetOwner("SALES");
    panel.SetName("CUSTOMERS");
    auto* rule = new CRuleLengthOb;
    rule->SetLength(8);
    doc.GetRuleGroup().AddItem(rule);

    CCorvelOb* obs[] = {new CVwEdit,        new CVwMLEdit,     new CVwCombo,     new CVwListBox, new CVwBtn,
                        new CVwCheck,       new CVwGridCtrlOb, new CVwLOBImageOb, new CVwListExtCtrlOb,
                        new CVwTextOb,      new CVwBorderOb,   new CVwLineOb,     new CVwSpinner, new CVwPolyLineOb,
                        new CVwRectOb,      new CVwBitmapOb,   new CVwHiliteOb,   new CVwCircleOb, new CVwGenericOcx,
                        new CVwConnectOb};
    LONG nId = 1;
    for (CCorvelOb* ob : obs) {
      ob->SetCode(ob->GetBaseCode(), int(nId));
      ob->SetRect(CRect(int(nId) * 10, 5, int(nId) * 10 + 50, 25));
      ob->SetText("文字 & <" + ob->GetBaseCode() + ">");
      ob->m_nFlexHorz = nId % 3;
      if (CFormCtrl* pCtrl = GetObjectCtrl(ob)) pCtrl->SetControlID(nId);
      ++nId;
      doc.AddOb(ob);
    }
    auto* pButton = dynamic_cast<CActionBtnCtrl*>(GetObjectCtrl(obs[4]));
    CActionBtnAttributes& action = pButton->GetRecord();
    action.m_strAction = FormModelHost().GetCaption(33223);
    for (UINT nCaption : {32934u, 32779u}) {
      auto* sub = new CActionBtnAttributes;
      sub->m_strAction = FormModelHost().GetCaption(nCaption);
      action.AddSubAction(sub);
    }
    auto* pEdit = dynamic_cast<CTextBoxCtrl*>(GetObjectCtrl(obs[0]));
    pEdit->GetRecord().SetDefaultValue("預設");
    for (int i = 0; i < nExtraEdits; ++i) {
      auto* edit = new CVwEdit;
      edit->SetCode("Extra", i);
      edit->SetRect(CRect(i % 40 * 12, i / 40 * 20, i % 40 * 12 + 10, i / 40 * 20 + 18));
      GetObjectCtrl(edit)->SetControlID(nId++);
      doc.AddOb(edit);
    }
    doc.SetNextControlId(nId);
  }

  fs::path m_dir;
};

TEST_F(FormFileTest, ArchiveLayoutAndRoundTripOfEveryKind) {
  CVyrDoc doc;
  FillEveryKind(doc);
  Bytes bytes = ArchiveOf(doc);
  // The panel comes first, without a class tag: its first field is the
  // server name text.
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes[0], 4);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 5), "DEMO");
  const BYTE mark[] = {0xC0, 0xBD, 0xF0, 0xFF};
  auto it = std::search(bytes.begin(), bytes.end(), std::begin(mark), std::end(mark));
  ASSERT_NE(it, bytes.end());
  size_t at = size_t(it - bytes.begin());
  Bytes after(bytes.begin() + std::ptrdiff_t(at) + 4, bytes.begin() + std::ptrdiff_t(at) + 12);
  Bytes expected;
  PutLong(expected, 21);
  PutLong(expected, 4);
  EXPECT_EQ(after, expected);

  CVyrDoc back;
  host.SetFormatVersion(0);
  ASSERT_TRUE(back.LoadArchive(bytes.data(), bytes.size()));
  EXPECT_EQ(host.GetFormatVersion(), 4);
  EXPECT_EQ(back.GetNextControlId(), 21);
  EXPECT_EQ(back.GetObCount(), 20);
  EXPECT_STREQ(back.GetOb(4)->GetRuntimeClass()->m_lpszClassName, "CVwBtn");
  EXPECT_EQ(GetObjectCtrlId(back.GetOb(7)), 8);
  EXPECT_EQ(GetObjectCtrlId(back.GetOb(10)), -1);
  EXPECT_EQ(ArchiveOf(back), bytes);

  // Without the mark the number after the rules is the next control id and
  // the format version is 1.
  Bytes old(bytes.begin(), bytes.begin() + std::ptrdiff_t(at));
  PutLong(old, 33);
  old.insert(old.end(), bytes.begin() + std::ptrdiff_t(at) + 12, bytes.end());
  CVyrDoc oldDoc;
  ASSERT_TRUE(oldDoc.LoadArchive(old.data(), old.size()));
  EXPECT_EQ(host.GetFormatVersion(), 1);
  EXPECT_EQ(oldDoc.GetNextControlId(), 33);
}

TEST_F(FormFileTest, DamagedArchiveLeavesTheFormEmpty) {
  CVyrDoc doc;
  FillEveryKind(doc);
  Bytes bytes = ArchiveOf(doc);
  for (size_t cut : {size_t(3), bytes.size() / 2, bytes.size() - 1}) {
    CVyrDoc back;
    FillEveryKind(back);
    EXPECT_FALSE(back.LoadArchive(bytes.data(), cut)) << cut;
    EXPECT_EQ(back.GetObCount(), 0);
    EXPECT_TRUE(back.GetRuleGroup().IsEmpty());
  }
}

TEST_F(FormFileTest, SavesAndOpensBothFiles) {
  CVyrDoc doc;
  FillEveryKind(doc);
  Bytes bytes = ArchiveOf(doc);
  fs::path vyrPath = m_dir / "Sales.vyr", qojPath = m_dir / "Sales.qoj";
  ASSERT_TRUE(doc.OnSaveDocument(vyrPath.c_str()));
  ASSERT_TRUE(fs::exists(vyrPath));
  ASSERT_TRUE(fs::exists(qojPath));
  EXPECT_EQ(fs::directory_iterator(m_dir) == fs::directory_iterator(), false);
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2);
  for (const fs::path& path : {vyrPath, qojPath}) {
    CVyrDoc back;
    ASSERT_TRUE(back.OnOpenDocument(path.c_str())) << path;
    EXPECT_EQ(ArchiveOf(back), bytes) << path;
  }
  // A name in other letter case goes the same ways.
  fs::path upper = m_dir / "COPY.QOJ";
  fs::copy_file(qojPath, upper);
  CVyrDoc back;
  EXPECT_TRUE(back.OnOpenDocument(upper.c_str()));
}

TEST_F(FormFileTest, XmlFileHoldsDescriptionAndParts) {
  CVyrDoc doc;
  FillEveryKind(doc);
  doc.SetTitle("Sales");
  fs::path qojPath = m_dir / "Sales.qoj";
  ASSERT_TRUE(doc.OnSaveDocument(qojPath.c_str()));
  EXPECT_FALSE(fs::exists(m_dir / "Sales.vyr"));
  std::string text = ReadAll(qojPath);
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" standalone=\"yes\"?>\r\n  <FORM>\r\n    <OWNER></OWNER>\r\n"
                       "    <NAME>Sales</NAME>\r\n",
                       0),
            0u)
      << text.substr(0, 200);
  // Written from the last object to the first: the connector first with tab
  // order 1, the edit last with tab order 20.
  size_t first = text.find("<CONTROLNAME>Connect20</CONTROLNAME>");
  size_t last = text.find("<CONTROLNAME>Edit1</CONTROLNAME>");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(last, std::string::npos);
  EXPECT_LT(first, last);
  EXPECT_NE(text.find("<TEXT>文字 &amp; &lt;Edit&gt;</TEXT>"), std::string::npos);
  EXPECT_NE(text.find("<DEFAULTVALUE>預設</DEFAULTVALUE>"), std::string::npos);
  EXPECT_NE(text.find("<BUTTONACTION>17</BUTTONACTION>\r\n      <MULTIPLE>\r\n        <ACTION id=\"0\">\r\n"
                      "          <BUTTONACTION>1</BUTTONACTION>"),
            std::string::npos);
  size_t data = text.find("<DEVELOPERDATA>");
  ASSERT_NE(data, std::string::npos);
  EXPECT_GT(data, text.rfind("</CONTROL>"));
  CString strData = FindTagInFile("<DEVELOPERDATA>", qojPath.c_str());
  DWORD nParts = 0;
  ASSERT_TRUE(GetTagNumber(strData, "<PARTS>", nParts));
  CString strLast;
  EXPECT_TRUE(GetTagText(strData, CString(("<" + std::to_string(nParts - 1) + ">").c_str()), strLast));
  EXPECT_FALSE(GetTagText(strData, CString(("<" + std::to_string(nParts) + ">").c_str()), strLast));
}

TEST_F(FormFileTest, DesignerDataPacking) {
  std::mt19937 rng(7);
  Bytes noise(3000);
  for (BYTE& b : noise) b = BYTE(rng());
  Bytes repeat(5000, 'a');
  for (const Bytes& archive : {noise, repeat, Bytes{}, Bytes{1, 2, 3}}) {
    CString strText = PackDesignerData(archive.data(), archive.size());
    CByteArray block;
    ASSERT_TRUE(Base64Decode(strText.GetString(), size_t(strText.GetLength()), block));
    ASSERT_GE(block.GetSize(), 6);
    // Stored when zlib cannot shrink it, compressed when it can.
    EXPECT_EQ(block[1], archive == repeat ? 1 : 0);
    CByteArray out;
    ASSERT_TRUE(UnpackDesignerData(strText, out));
    EXPECT_EQ(Bytes(out.GetData(), out.GetData() + out.GetSize()), archive);
  }
}

TEST_F(FormFileTest, Base64DecodingEdges) {
  struct Case {
    const char* text;
    const char* bytes;
    bool ok;
  } cases[] = {
      {"QUJD", "ABC", true},        {"QUJD=", "ABC", true},  {"QU\r\nJ D", "ABC", true},
      {"QUJDRA==", "ABCD", true},   {"QUJDREU=", "ABCDE", true}, {"QUJDREV", "ABC", true},
      {"QUJ*", "", false},          {"", "", true},
  };
  for (const Case& c : cases) {
    CByteArray out;
    EXPECT_EQ(Base64Decode(c.text, strlen(c.text), out) != FALSE, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetSize())), c.bytes)
          << c.text;
    }
  }
}

TEST_F(FormFileTest, DamagedDesignerDataIsRefusedWithoutAllocating) {
  auto block = [](BYTE flag, uint32_t length, const Bytes& payload) {
    Bytes b{0, flag};
    PutLong(b, int32_t(length));
    b.insert(b.end(), payload.begin(), payload.end());
    return Base64Encode(b.data(), b.size());
  };
  CByteArray out;
  EXPECT_FALSE(UnpackDesignerData(block(0, 0xFFFFFFF0u, {1, 2, 3}), out));
  EXPECT_FALSE(UnpackDesignerData(block(1, 0xFFFFFFF0u, {0x78, 0x9c, 3}), out));
  EXPECT_FALSE(UnpackDesignerData(block(1, 10, {1, 2, 3, 4}), out));
  EXPECT_FALSE(UnpackDesignerData(block(0, 5, {1, 2, 3, 4}), out));
  EXPECT_FALSE(UnpackDesignerData("QUJD", out));
  EXPECT_TRUE(UnpackDesignerData(block(0, 2, {1, 2, 3, 4}), out));
  EXPECT_EQ(out.GetSize(), 2);
}

TEST_F(FormFileTest, PartsAreFoundByTextSearch) {
  Bytes archive(400);
  std::mt19937 rng(3);
  for (BYTE& b : archive) b = BYTE(rng());
  CString strText = PackDesignerData(archive.data(), archive.size());
  ASSERT_GT(strText.GetLength(), 500);
  std::string parts;
  int nParts = (strText.GetLength() + 249) / 250;
  for (int i = 0; i < nParts; ++i)
    parts += "<" + std::to_string(i) + ">" + std::string(strText.Mid(i * 250, 250).GetString()) + "</" +
             std::to_string(i) + ">";
  // The start tag cut by the 254-byte pieces, a PARTS one above the parts
  // present, and a huge PARTS: all load.
  for (const char* count : {"", "+1", "-1"}) {
    std::string strCount = count[0] == '-' ? "-1" : std::to_string(nParts + (count[0] == '+' ? 1 : 0));
    std::string file = std::string(254 - 7, ' ') + "<DEVELOPERDATA><PARTS>" + strCount + "</PARTS>" + parts +
                       "</DEVELOPERDATA>";
    fs::path path = m_dir / "cut.qoj";
    WriteAll(path, file);
    CByteArray out;
    ASSERT_TRUE(ReadDesignerDataFile(path.c_str(), out)) << count;
    EXPECT_EQ(Bytes(out.GetData(), out.GetData() + out.GetSize()), archive);
  }
  fs::path none = m_dir / "none.qoj";
  WriteAll(none, "<FORM></FORM>");
  CByteArray out;
  EXPECT_FALSE(ReadDesignerDataFile(none.c_str(), out));
}

TEST_F(FormFileTest, RefusedFilesGiveTheirMessages) {
  fs::path fse = m_dir / "grid.FSE", bare = m_dir / "bare.qoj", compound = m_dir / "old.vyr";
  WriteAll(fse, "<FSEFORM/>");
  WriteAll(bare, "<FORM></FORM>");
  WriteAll(compound, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'));
  const std::pair<fs::path, const char*> cases[] = {
      {fse, "全螢幕編輯"}, {bare, "XML"}, {compound, "前一版"}, {m_dir / "missing.vyr", ""}};
  for (const auto& [path, text] : cases) {
    ResetMessageBoxes();
    ExpectMessageBox(IDOK, text);
    CVyrDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(path.c_str())) << path;
    EXPECT_EQ(PendingMessageBoxes(), 0u) << path;
  }
}

// A save that cannot finish (a file size limit stands in for a full disk)
// leaves the last good files as they were.
TEST_F(FormFileTest, FailedSaveKeepsTheLastGoodFiles) {
  CVyrDoc doc;
  FillEveryKind(doc);
  fs::path vyrPath = m_dir / "Keep.vyr", qojPath = m_dir / "Keep.qoj";
  ASSERT_TRUE(doc.OnSaveDocument(vyrPath.c_str()));
  std::string oldVyr = ReadAll(vyrPath), oldQoj = ReadAll(qojPath);

  CVyrDoc big;
  FillEveryKind(big, 2000);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small{4096, saved.rlim_max};
  setrlimit(RLIMIT_FSIZE, &small);
  ExpectMessageBox(IDOK);
  BOOL bSaved = big.OnSaveDocument(vyrPath.c_str());
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(bSaved);
  EXPECT_EQ(ReadAll(vyrPath), oldVyr);
  EXPECT_EQ(ReadAll(qojPath), oldQoj);
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2);
  CVyrDoc back;
  EXPECT_TRUE(back.OnOpenDocument(qojPath.c_str()));
  EXPECT_EQ(back.GetObCount(), 20);
}

}  // namespace
