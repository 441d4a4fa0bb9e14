// The form document's commands around its files: the title taken from the
// frame object's caption, server form paths in the recent-file list, the
// save prompt, Save As with the working folder, the server a form without
// one is given, and the progress bar of long work.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "FormModelTestSupport.h"
#include "formmodel/NameReferences.h"
#include "formmodel/TextBoxAttributes.h"
#include "formmodel/TextBoxCtrl.h"
#include "formmodel/VyrDoc.h"
#include "tests/win32/TestSupport.h"
#include "ui/FrameIds.h"
#include "ui/ModalResponder.h"
#include "ui/MultiDocTemplate.h"

namespace fs = std::filesystem;
using namespace vyr;

namespace document_test {

class DocumentTest : public FormModelTest {
protected:
  void SetUp() override {
    FormModelTest::SetUp();
    InitDesignerForms();
    CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
    m_app = std::make_unique<CRecordingApp>();
    m_dir = FreshTestFolder("formdoc-");
    m_cwd = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(m_cwd);
    fs::remove_all(m_dir);
    EXPECT_EQ(CModalResponder::Pending(), 0);
    CModalResponder::Uninstall();
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    m_app.reset();
    FormModelTest::TearDown();
  }

  // A form of one edit, captioned, whose stored server is strServer.
  static void Fill(CVyrDoc& doc, const char* caption, const char* strServer = "DEMO") {
    auto* frame = new CVyrFrameOb;
    frame->m_strCaption = caption;
    doc.SetFrameOb(frame);
    doc.SetViewOb(new CVyrViewOb);
    auto* edit = new CVwEdit;
    edit->SetCode("Edit", 1);
    edit->SetRect(CRect(10, 10, 90, 30));
    GetObjectCtrl(edit)->SetControlID(1);
    doc.AddOb(edit);
    doc.GetPanelRecord().SetServer(strServer);
  }
  // The path of a form saved with strServer as its server.
  std::string Saved(const char* file, const char* strServer) {
    CVyrDoc doc;
    Fill(doc, "客戶", strServer);
    fs::path path = m_dir / file;
    EXPECT_TRUE(doc.OnSaveDocument(path.c_str()));
    return path.string();
  }

  ScopedConfigDir m_config;
  std::unique_ptr<CRecordingApp> m_app;
  fs::path m_dir, m_cwd;
};

TEST_F(DocumentTest, TitleIsTheFrameObjectsCaption) {
  const struct {
    const char* caption;
    const char* title;
    const char* captionAfter;
    const char* docTitle;
  } rows[] = {
      // A default title names the form; the document keeps the caption the
      // form had.
      {"客戶", "表單3", "表單3", "客戶"},
      // A file name leaves the caption alone and the document takes it,
      // also when the name holds the form word.
      {"客戶", "Sales.vyr", "客戶", "客戶"},
      {"客戶", "員工表單.vyr", "客戶", "客戶"},
      {"客戶", "表單", "客戶", "客戶"},
      {"客戶", "表單3a", "客戶", "客戶"},
      // A form not yet named takes what it is given.
      {"", "表單1", "表單1", "表單1"},
      {"", "Sales.vyr", "", "Sales.vyr"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.title);
    CVyrDoc doc;
    Fill(doc, r.caption);
    doc.SetTitle(r.title);
    EXPECT_EQ(doc.GetFrameOb()->m_strCaption, r.captionAfter);
    EXPECT_EQ(doc.GetTitle(), r.docTitle);
  }
  CVyrDoc doc;
  Fill(doc, "客戶");
  doc.SetPathName((m_dir / "Sales.vyr").c_str(), FALSE);
  EXPECT_EQ(doc.GetTitle(), "客戶");
  // A file named with the form word, or named as an untitled form is,
  // keeps the caption; through a save and an open too.
  doc.SetPathName((m_dir / "表單3").c_str(), FALSE);
  EXPECT_EQ(doc.GetFrameOb()->m_strCaption, "客戶");
  const fs::path named = m_dir / "員工表單.vyr";
  doc.SetPathName(named.c_str(), FALSE);
  EXPECT_EQ(doc.GetFrameOb()->m_strCaption, "客戶");
  ASSERT_TRUE(doc.OnSaveDocument(named.c_str()));
  CVyrDoc again;
  ASSERT_TRUE(again.OnOpenDocument(named.c_str()));
  again.SetPathName(named.c_str(), FALSE);
  EXPECT_EQ(again.GetFrameOb()->m_strCaption, "客戶");
  EXPECT_EQ(again.GetTitle(), "客戶");
}

TEST_F(DocumentTest, ServerFormPathsOnlyGoToTheRecentList) {
  CVyrDoc doc;
  Fill(doc, "客戶");
  const CString server = "/some/folder\tSRV\tSALES\t&quot;Q&quot;\t3";
  doc.SetPathName(server, FALSE);
  EXPECT_TRUE(doc.GetPathName().IsEmpty());
  EXPECT_TRUE(m_app->recent.empty());
  EXPECT_EQ(doc.GetTitle(), "");
  doc.SetPathName(server, TRUE);
  EXPECT_TRUE(doc.GetPathName().IsEmpty());
  EXPECT_EQ(m_app->recent, std::vector<std::string>{"\tSRV\tSALES\t\"Q\"\t3"});
  // Without a TAB, a carriage return marks one too.
  doc.SetPathName("x\rSRV", TRUE);
  EXPECT_EQ(m_app->recent.back(), "\rSRV");
  const std::string file = (m_dir / "Sales.vyr").string();
  doc.SetPathName(file.c_str(), TRUE);
  EXPECT_EQ(doc.GetPathName(), file.c_str());
  EXPECT_EQ(m_app->recent.back(), file);

  // The escapes of the paths: encoding runs "\" first, so a text that held
  // "&slash;" before decodes to a backslash.
  const struct {
    const char* plain;
    const char* encoded;
    const char* decoded;
  } rows[] = {
      {"a/b\\c", "a&bslash;b&slash;c", "a/b\\c"},
      {"&slash;", "&slash;", "\\"},
      {"//", "&bslash;&bslash;", "//"},
  };
  for (const auto& r : rows) {
    CString text = r.plain;
    EscapeSlashes(text, FALSE);
    EXPECT_EQ(text, r.encoded) << r.plain;
    EscapeSlashes(text, TRUE);
    EXPECT_EQ(text, r.decoded) << r.plain;
  }
}

TEST_F(DocumentTest, SavePromptAnswersForAFileForm) {
  CVyrDoc doc;
  Fill(doc, "客戶");
  EXPECT_TRUE(doc.SaveModified());  // unchanged: nothing asked
  const fs::path path = m_dir / "Form.vyr";
  ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
  doc.SetPathName(path.c_str(), FALSE);
  const std::string before = ReadText(path.string());
  doc.GetOb(0)->SetText("changed");
  doc.SetModifiedFlag(TRUE);
  // The prompt names the file form by its full path.
  ExpectMessageBox(IDCANCEL, path.string());
  EXPECT_FALSE(doc.SaveModified());
  ExpectMessageBox(IDNO);
  EXPECT_TRUE(doc.SaveModified());
  EXPECT_EQ(ReadText(path.string()), before);
  ExpectMessageBox(IDYES);
  EXPECT_TRUE(doc.SaveModified());
  EXPECT_NE(ReadText(path.string()), before);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_FALSE(doc.IsServerForm());

  // A form without a path is named by its title.
  CVyrDoc fresh;
  Fill(fresh, "客戶");
  fresh.SetTitle("表單2");
  fresh.SetModifiedFlag(TRUE);
  ExpectMessageBox(IDNO, "客戶");
  EXPECT_TRUE(fresh.SaveModified());
}

// A save whose XML form file cannot be written (a file size limit stands in
// for a full disk) says so, naming that file, and writes nothing: the files
// stay the last good pair, and the form stays modified and open. A form
// saved as a .vyr has its XML file written first, the larger of the two.
TEST_F(DocumentTest, FailedXmlFileIsReportedAndStopsTheSave) {
  CVyrDoc probe;
  Fill(probe, "客戶");
  probe.GetOb(0)->SetText("changed");
  const fs::path probePath = m_dir / "Probe.vyr";
  ASSERT_TRUE(probe.OnSaveDocument(probePath.c_str()));
  const rlim_t nArchiveSize = rlim_t(fs::file_size(probePath));
  ASSERT_LT(nArchiveSize, rlim_t(fs::file_size(m_dir / "Probe.qoj")));

  for (const char* ext : {".qoj", ".vyr"}) {
    CVyrDoc doc;
    Fill(doc, "客戶");
    const fs::path path = m_dir / (std::string("Form") + ext), qoj = m_dir / "Form.qoj", vyr = m_dir / "Form.vyr";
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    doc.SetPathName(path.c_str(), FALSE);
    const std::string oldQoj = ReadText(qoj.string()), oldVyr = fs::exists(vyr) ? ReadText(vyr.string()) : "";
    doc.GetOb(0)->SetText("changed");
    doc.SetModifiedFlag(TRUE);

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small{nArchiveSize, saved.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    ExpectMessageBox(IDYES);
    ExpectMessageBox(IDOK, qoj.string());
    const BOOL bClosable = doc.SaveModified();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(bClosable) << ext;
    EXPECT_EQ(PendingMessageBoxes(), 0u) << ext;
    EXPECT_TRUE(doc.IsModified()) << ext;
    EXPECT_TRUE(ReadText(qoj.string()) == oldQoj) << ext;
    EXPECT_TRUE((fs::exists(vyr) ? ReadText(vyr.string()) : "") == oldVyr) << ext;
    fs::remove(qoj);
    fs::remove(vyr);
    ResetMessageBoxes();
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2);
}

// A form saved under a name that is no .vyr is that XML form file, whatever
// the name's case or the "SaveXml" option: the file the form opens from
// again is the one written.
TEST_F(DocumentTest, AnXmlFormIsSavedToTheFileNamed) {
  const struct {
    const char* name;
    int nSaveXml;
  } cases[] = {{"Upper.QOJ", 1}, {"Plain.qoj", 0}, {"Other.xml", 1}};
  for (const auto& c : cases) {
    m_app->WriteProfileInt("Options", "SaveXml", c.nSaveXml);
    const fs::path path = m_dir / c.name;
    CVyrDoc doc;
    Fill(doc, "客戶");
    doc.GetOb(0)->SetText(c.name);
    EXPECT_TRUE(doc.OnSaveDocument(path.c_str())) << c.name;
    EXPECT_FALSE(doc.IsModified()) << c.name;
    CVyrDoc back;
    ASSERT_TRUE(back.OnOpenDocument(path.c_str())) << c.name;
    ASSERT_EQ(back.GetObCount(), 1) << c.name;
    EXPECT_STREQ(back.GetOb(0)->GetText(), c.name);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1) << c.name;
    fs::remove(path);
  }
}

// Form files reached through symbolic links (a forms folder kept
// elsewhere) are saved where the links lead: the links stay, and the form
// opened again through them is the one saved.
TEST_F(DocumentTest, SavingThroughALinkWritesTheLinkedFiles) {
  const fs::path shared = m_dir / "shared";
  fs::create_directories(shared);
  CVyrDoc first;
  Fill(first, "客戶");
  ASSERT_TRUE(first.OnSaveDocument((shared / "Form.vyr").c_str()));
  for (const char* ext : {".vyr", ".qoj"})
    fs::create_symlink(shared / (std::string("Form") + ext), m_dir / (std::string("Link") + ext));

  CVyrDoc doc;
  Fill(doc, "客戶");
  doc.GetOb(0)->SetText("through the link");
  ASSERT_TRUE(doc.OnSaveDocument((m_dir / "Link.vyr").c_str()));
  for (const char* ext : {".vyr", ".qoj"}) {
    const fs::path link = m_dir / (std::string("Link") + ext), target = shared / (std::string("Form") + ext);
    EXPECT_TRUE(fs::is_symlink(link)) << ext;
    CVyrDoc back;
    ASSERT_TRUE(back.OnOpenDocument(target.c_str())) << ext;
    ASSERT_EQ(back.GetObCount(), 1) << ext;
    EXPECT_STREQ(back.GetOb(0)->GetText(), "through the link") << ext;
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 2) << ext;
  }
}

// Save As proposes the title cut at its first blank, number sign, percent
// sign, semicolon or slash with the first extension of the template, runs
// in the remembered working folder and remembers the saved form's folder,
// also when it is cancelled.
// A refresh trigger or a button's control name that names no control of
// the form is not stored: the save says which first, Cancel stores
// nothing, OK stores the form without them.
TEST_F(DocumentTest, ReferencesToControlsNoLongerOnTheFormAreNamedBeforeTheSave) {
  CVyrDoc doc;
  Fill(doc, "客戶");
  auto* combo = new CVwCombo;
  combo->SetCode("Combo", 2);
  combo->SetRect(CRect(10, 40, 90, 60));
  GetObjectCtrl(combo)->SetControlID(2);
  doc.AddOb(combo);
  auto* record = static_cast<CTextBoxAttributes*>(GetObjectCtrl(combo)->GetAttributes());
  record->m_refreshControls.Add("edit1");  // the edit box is Edit1
  const fs::path path = m_dir / "lost.vyr";
  // Every name is on the form (in any letter case): no question.
  ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
  record->m_refreshControls.Add("Gone");
  EXPECT_EQ(CNameReferences::DescribeLost(doc), "控制項 Combo2：\"Gone\"\n");
  fs::remove(path);
  ExpectMessageBox(IDCANCEL, "控制項 Combo2：\"Gone\"");
  EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));
  EXPECT_FALSE(fs::exists(path));
  ExpectMessageBox(IDOK, "Gone");
  EXPECT_TRUE(doc.OnSaveDocument(path.c_str()));
  EXPECT_TRUE(fs::exists(path));
}

TEST_F(DocumentTest, SaveAsUsesTheTitleAndTheWorkingFolder) {
  CMultiDocTemplate tmpl(1, RUNTIME_CLASS(CVyrDoc), nullptr, nullptr);
  tmpl.m_strDocStrings = "\n表單\n表單\n表單檔 (*.qoj;*.vyr)\n.qoj;*.vyr\nQuenzel.Form\nQuenzel Form";
  const fs::path work = m_dir / "work";
  fs::create_directories(work);
  m_app->WriteProfileString("Options", "WorkingDirectory", work.c_str());
  {
    CVyrDoc doc;
    doc.m_pDocTemplate = &tmpl;
    Fill(doc, "");
    doc.SetTitle("Sales; 2004");
    const fs::path chosen = m_dir / "Sales.vyr";
    CModalResponder::ExpectCommonDialog("file-save", [&](CCommonDialogRequest& r) {
      EXPECT_EQ(r.initial, "Sales.qoj");
      EXPECT_EQ(fs::current_path(), work);
      r.chosen.push_back(chosen.c_str());
      return TRUE;
    });
    doc.OnCmdMsg(ID_FILE_SAVE_AS, 0, nullptr, nullptr);
    EXPECT_EQ(doc.GetPathName(), chosen.c_str());
    EXPECT_TRUE(fs::exists(chosen));
    EXPECT_TRUE(fs::exists(m_dir / "Sales.qoj"));
    EXPECT_EQ(m_app->GetProfileString("Options", "WorkingDirectory", ""), (m_dir.string() + "/").c_str());

    CModalResponder::ExpectCommonDialog("file-save", [](CCommonDialogRequest&) { return FALSE; });
    m_app->WriteProfileString("Options", "WorkingDirectory", work.c_str());
    doc.OnCmdMsg(ID_FILE_SAVE_AS, 0, nullptr, nullptr);
    EXPECT_EQ(m_app->GetProfileString("Options", "WorkingDirectory", ""), (m_dir.string() + "/").c_str());
    doc.m_pDocTemplate = nullptr;
  }
  CVyrDoc untitled;
  untitled.m_pDocTemplate = &tmpl;
  Fill(untitled, "");
  CModalResponder::ExpectCommonDialog("file-save", [](CCommonDialogRequest&) { return FALSE; });
  untitled.OnCmdMsg(ID_FILE_SAVE_AS, 0, nullptr, nullptr);
  EXPECT_EQ(m_app->GetProfileString("Options", "WorkingDirectory", "unset"), "");
  untitled.m_pDocTemplate = nullptr;
}

TEST_F(DocumentTest, AFormWithoutAKnownServerTakesOneTheUserPicks) {
  const std::string unknown = Saved("Unknown.vyr", "NOSUCH"), none = Saved("None.vyr", "");
  const struct {
    std::string path;
    const char* prompt;
  } rows[] = {
      {unknown, "select: 在「伺服器定義檔」中找不到伺服器 'NOSUCH'。"},
      {none, "select: 沒有任何伺服器連接這個表單。"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.path);
    host.asked.clear();
    host.select = [](IAServer*&) { return FALSE; };
    CVyrDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(r.path.c_str()));
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0].rfind(r.prompt, 0), 0u) << host.asked[0];
  }
  // A program with no servers to offer opens the form as it is.
  host.select = [](IAServer*& p) {
    p = nullptr;
    return TRUE;
  };
  CVyrDoc doc;
  EXPECT_TRUE(doc.OnOpenDocument(unknown.c_str()));
  EXPECT_EQ(doc.GetObCount(), 1);

  // An empty file starts a new form named after it, through the new form's
  // server choice.
  const fs::path empty = m_dir / "Empty Form.vyr";
  std::ofstream(empty).close();
  host.asked.clear();
  CVyrDoc fresh;
  ASSERT_TRUE(fresh.OnOpenDocument(empty.c_str()));
  EXPECT_EQ(host.asked, std::vector<std::string>{"select: "});
  EXPECT_EQ(fresh.GetFrameOb()->m_strCaption, "Empty Form");
  EXPECT_EQ(fresh.GetObCount(), 0);
  host.select = [](IAServer*&) { return FALSE; };
  CVyrDoc refused;
  EXPECT_FALSE(refused.OnOpenDocument(empty.c_str()));

  // A server form path short of its three TAB-ended fields is a file name.
  ExpectMessageBox(IDOK);
  CVyrDoc notServer;
  EXPECT_FALSE(notServer.OnOpenDocument("\tSRV\tSALES\tORDERS"));
}

TEST_F(DocumentTest, LongWorkShowsProgress) {
  CVyrDoc doc;
  Fill(doc, "客戶");
  for (int i = 0; i < 4; ++i) {
    auto* edit = new CVwEdit;
    edit->SetCode("More", i);
    doc.AddOb(edit);
  }
  const fs::path path = m_dir / "Form.vyr";
  ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
  bool bBalanced = false;
  // Ten steps and one per object written to the XML form file.
  auto bars = ProgressBars(host.progress, bBalanced);
  EXPECT_TRUE(bBalanced);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0].substr(0, bars[0].find(':')), "15");
  EXPECT_LE(std::stoi(bars[0].substr(bars[0].find(':') + 1)), 15);
  EXPECT_NE(std::find(host.progress.begin(), host.progress.end(), "status 正在儲存表單..."), host.progress.end());

  for (const char* name : {"Form.vyr", "Form.qoj"}) {
    host.progress.clear();
    CVyrDoc back;
    ASSERT_TRUE(back.OnOpenDocument((m_dir / name).c_str()));
    bars = ProgressBars(host.progress, bBalanced);
    EXPECT_TRUE(bBalanced) << name;
    ASSERT_EQ(bars.size(), 1u) << name;
    EXPECT_EQ(bars[0].rfind("10 loading:", 0), 0u) << bars[0];
  }
  // A form that fails to load ends its bar too.
  std::string bytes = ReadText(path.string());
  std::ofstream(path, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  host.progress.clear();
  ExpectMessageBox(IDOK);
  CVyrDoc damaged;
  EXPECT_FALSE(damaged.OnOpenDocument(path.c_str()));
  ProgressBars(host.progress, bBalanced);
  EXPECT_TRUE(bBalanced);
  EXPECT_FALSE(host.progress.empty());
}

// Generate HTML stores a form without a catalog name first, and publishes
// whatever came of that.
TEST_F(DocumentTest, GenerateHtmlPublishesAfterTheSaveOnServerIsOffered) {
  CVyrDoc doc;
  Fill(doc, "客戶");
  doc.OnCmdMsg(CVyrDoc::kIdFormGenerateHtml, 0, nullptr, nullptr);
  // Without a server object there is nothing to store on: the command only
  // publishes.
  EXPECT_EQ(host.asked, std::vector<std::string>{"publish"});
}

}  // namespace document_test
