// The designer's start-up over its real resources and the real component,
// on Qt's offscreen platform with a fresh configuration folder: server
// definitions missing, broken or empty; the command line; the recent list;
// File Open's working folder; and the demo forms opened and saved again
// byte for byte, from files and from the form catalog on both engines.
#include <QProcess>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../ui/AppStart.h"
#include "../ui/RunUntil.h"
#include "../ui/UiTest.h"
#include "../userapp/forms/CommandState.h"
#include "../win32/TestSupport.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormStore.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/TextBoxAttributes.h"
#include "formmodel/VyrDoc.h"
#include "formmodel/VyrDocTemplate.h"
#include "designer/VwObs.h"
#include "trimvel/DrawObs.h"
#include "foundations/KoltWrappers.h"
#include "kolt/dispatch/KoltRegisterFactories.h"
#include "kolt/dispatch/KoltWindowHooks.h"
#include "serverops/KoltConnection.h"
#include "serverops/KoltEnterprise.h"
#include "tests/foundations/KoltComponentSupport.h"
#include "res/vyr/resource.h"
#include "ui/Dialog.h"
#include "ui/FrameIds.h"
#include "ui/FrameWnd.h"
#include "ui/MessageLoop.h"
#include "ui/ModalResponder.h"
#include "vyrapp/VyrApp.h"
#include "vyrapp/VyrView.h"
#include "win32/MessageBoxResponder.h"

namespace fs = std::filesystem;

namespace {

const QString kScript = QStringLiteral(ORLUND_FIXTURES "/../../scripts/make-demo-db.sh");
const QString kFormbuild = QStringLiteral(ORLUND_BINARY_DIR "/tools/formbuild/formbuild");
const char* const kDemoForms[] = {"EMPFORM", "DEPTEMP", "PROJLIST"};

BOOL StartWith(CVyrApp& app, const std::vector<std::string>& words) { return StartAppWith(app, "vyr", words); }

void Shutdown(CVyrApp& app) { ShutdownApp(app); }

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Empty when the two files hold the same bytes, else where they part.
std::string Difference(const fs::path& a, const fs::path& b) {
  const std::string x = Bytes(a), y = Bytes(b);
  if (x == y) return {};
  size_t at = 0;
  while (at < x.size() && at < y.size() && x[at] == y[at]) ++at;
  const size_t from = at < 40 ? 0 : at - 40;
  return "sizes " + std::to_string(x.size()) + " and " + std::to_string(y.size()) + ", first difference at " +
         std::to_string(at) + ": [" + x.substr(from, 80) + "] vs [" + y.substr(from, 80) + "]";
}

// The form's window shown and painted, as a person's form is before it is
// saved; null when it was not painted.
CVyrView* Drawn(CDocument* doc) {
  POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
  auto* view = pos ? dynamic_cast<CVyrView*>(doc->GetNextView(pos)) : nullptr;
  return view && ShownAndPainted(*view) ? view : nullptr;
}

std::vector<CVyrDoc*> OpenForms(CVyrApp& app) {
  std::vector<CVyrDoc*> docs;
  for (POSITION pos = app.m_pDocTemplate->GetFirstDocPosition(); pos;)
    docs.push_back(dynamic_cast<CVyrDoc*>(app.m_pDocTemplate->GetNextDoc(pos)));
  return docs;
}

// The definition file the component reads from now on.
void UseDefinitionFile(const std::string& path) {
  KoltRegisterFactories();
  IAEnterprise root;
  ASSERT_TRUE(root.CreateDispatch("KOLT.Enterprise.4"));
  root.SetServerDefinitionFile(path.c_str());
}

class VyrStartupTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    SetUnexpectedMessageBoxHandler([](const std::string& p) { ADD_FAILURE() << p; });
  }
  void TearDown() override {
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    SetUnexpectedMessageBoxHandler(nullptr);
    KoltGetWindowHooks().configure = nullptr;
    UiTest::TearDown();
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = m_config.Dir() + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
  std::string LocalServer(const std::string& name) {
    fs::create_directories(m_config.Dir() + "/local");
    return "[server " + name + "]\ndriver = sqlite\nlocation = " + m_config.Dir() + "/local\n";
  }
  ScopedConfigDir m_config;
};

// The demo's data and forms, made once for the suite's form cases.
class VyrDemoFormsTest : public VyrStartupTest {
protected:
  static void SetUpTestSuite() {
    s_config = new ScopedConfigDir;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {kScript, QStringLiteral("--forms"), kFormbuild});
    p.waitForFinished(300000);
    s_made = p.exitCode() == 0;
    if (!s_made) s_output = p.readAll().toStdString();
  }
  static void TearDownTestSuite() {
    delete s_config;
    s_config = nullptr;
  }
  void SetUp() override {
    VyrStartupTest::SetUp();
    ASSERT_TRUE(s_made) << s_output;
    // The suite's demo, seen from this test's configuration.
    setenv("ORLUND_DATA_DIR", (s_config->Dir() + "/data").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ORLUND_DATA_DIR");
    VyrStartupTest::TearDown();
  }
  static fs::path Forms() { return fs::path(s_config->Dir()) / "data" / "forms"; }

  static ScopedConfigDir* s_config;
  static bool s_made;
  static std::string s_output;
};
ScopedConfigDir* VyrDemoFormsTest::s_config = nullptr;
bool VyrDemoFormsTest::s_made = false;
std::string VyrDemoFormsTest::s_output;

}  // namespace

// A form file with a damaged rectangle, extent or point opens with each
// kept within what a form can hold and its window drawn at the top and at
// its far end; a file cut short is refused with a message naming it.
TEST_F(VyrStartupTest, DamagedFormFilesOpenWithinTheFormsBoundsOrAreRefused) {
  CVyrDoc form;
  form.m_bAutoDelete = FALSE;
  form.SetFrameOb(new vyr::CVyrFrameOb);
  form.GetFrameOb()->m_strCaption = "Damaged";
  form.GetPanelRecord().SetServer("DEMO");
  form.SetViewOb(new vyr::CVyrViewOb);
  form.GetViewOb()->m_nWidth = 4321;
  form.GetViewOb()->m_nHeight = 5432;
  form.GetViewOb()->m_bScroll = 1;
  auto* label = new vyr::CVwTextOb;
  label->SetCode("Label", -1);
  label->SetText("Label");
  label->SetRect(CRect(123, 234, 345, 456));
  form.AddOb(label);
  auto* poly = new CPolyLineOb;
  poly->SetCode("Poly", -1);
  const CPoint points[] = {{111, 222}, {333, 444}};
  poly->SetPoints(points, 2);
  poly->SetRect(CRect(111, 222, 333, 444));
  form.AddOb(poly);
  CByteArray archive;
  form.StoreArchive(archive);
  form.DeleteContents();
  const std::string good(reinterpret_cast<const char*>(archive.GetData()), size_t(archive.GetSize()));
  const auto longs = [](std::initializer_list<LONG> values) {
    std::string bytes;
    for (LONG v : values) bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    return bytes;
  };
  const auto patched = [&](const std::string& from, const std::string& to) {
    std::string bytes = good;
    const size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) bytes.replace(at, from.size(), to);
    return bytes;
  };
  const LONG far = 2000000000;
  const struct {
    const char* name;
    std::string bytes;
    bool opens;
  } files[] = {
      {"far-rect", patched(longs({123, 234, 345, 456}), longs({123, 234, far, far})), true},
      {"far-left", patched(longs({123, 234, 345, 456}), longs({-far, -far, 345, 456})), true},
      {"far-extent", patched(longs({4321, 5432}), longs({2147483647, 2147483647})), true},
      {"far-points", patched(longs({111, 222, 333, 444}), longs({-far, 222, far, far})), true},
      {"cut-short", good.substr(0, good.size() / 2), false},
  };
  CVyrApp app;
  app.m_nCmdShow = SW_SHOWNORMAL;
  ASSERT_TRUE(StartWith(app, {}));
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const std::string path = m_config.Dir() + "/" + f.name + ".vyr";
    std::ofstream(path, std::ios::binary) << f.bytes;
    if (!f.opens) ExpectMessageBox(IDOK, f.name);
    CDocument* doc = app.OpenDocumentFile(path.c_str());
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    if (!f.opens) {
      EXPECT_EQ(doc, nullptr);
      continue;
    }
    ASSERT_NE(doc, nullptr);
    CVyrView* view = Drawn(doc);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->IsWindowVisible());
    for (int i = 0; i < 2; ++i) {
      view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      CString why;
      EXPECT_TRUE(view->CheckConsistency(&why)) << why.GetString();
      const CSize total = view->GetTotalSize();
      view->ScrollToPosition(CPoint(total.cx, total.cy));
    }
    const CSize extent = view->GetExtent();
    EXPECT_LE(extent.cx, 32767 + 10);
    EXPECT_LE(extent.cy, 32767 + 10);
    for (INT_PTR i = 0; i < view->GetObCount(); ++i) {
      const CRect rc = view->GetOb(i)->GetRect();
      EXPECT_TRUE(rc.left >= -32768 && rc.right <= 32767 && rc.top >= -32768 && rc.bottom <= 32767);
    }
    if (auto* pPoly = dynamic_cast<CPolyLineOb*>(view->GetObByCode("Poly"))) {
      for (INT_PTR i = 0; i < pPoly->m_points.GetSize(); ++i)
        EXPECT_TRUE(std::abs(pPoly->m_points[i].x) <= 32768 && std::abs(pPoly->m_points[i].y) <= 32768);
    }
    doc->OnCloseDocument();
  }
  Shutdown(app);
}

TEST_F(VyrStartupTest, ServerDefinitionsAtStartUp) {
  enum Configure { kNotAsked, kCancel, kConfirmUnchanged, kConfirmOtherFile, kConfirmAddsServer };
  const struct {
    const char* what;
    const char* file;  // contents; null: no definition file at all
    Configure configure;
    std::vector<const char*> messages;  // in order, a part of each
    bool started;
  } cases[] = {
      {"no definitions: the embedded demo server", nullptr, kNotAsked, {}, true},
      {"a broken file, configuration cancelled", "[server A]\ndriver = oracle\nlocation = x\n", kCancel,
       {"bad.def:2:"}, false},
      {"a broken file left as it was", "[server A]\ndriver = oracle\nlocation = x\n", kConfirmUnchanged,
       {"bad.def:2:", "bad.def:2:"}, false},
      {"a broken file replaced by another", "[server A]\ndriver = oracle\nlocation = x\n", kConfirmOtherFile,
       {"bad.def:2:", "重新啟動應用程式後"}, true},
      {"no server, one added", "# nothing yet\n", kConfirmAddsServer, {"沒有定義任何伺服器"}, true},
      {"no server, configuration cancelled", "# nothing yet\n", kCancel, {"沒有定義任何伺服器"}, false},
  };
  for (const auto& c : cases) {
    ResetMessageBoxes();
    std::string file;
    if (c.file) {
      file = Write(c.configure == kConfirmAddsServer || std::string(c.file)[0] == '#' ? "empty.def" : "bad.def", c.file);
      UseDefinitionFile(file);
    } else {
      UseDefinitionFile("");
    }
    const std::string good = Write("good.def", LocalServer("GOOD"));
    CVyrApp app;
    int asked = 0;
    KoltGetWindowHooks().configure = [&](long) {
      ++asked;
      switch (c.configure) {
        case kCancel: return false;
        case kConfirmOtherFile: app.GetEnterprise()->m_dispatch.SetServerDefinitionFile(good.c_str()); return true;
        case kConfirmAddsServer:
          std::ofstream(file, std::ios::app) << LocalServer("ADDED");
          app.GetEnterprise()->m_dispatch.SetServerDefinitionFile(file.c_str());
          return true;
        default: return true;
      }
    };
    for (const char* m : c.messages) ExpectMessageBox(IDOK, m);
    EXPECT_EQ(StartWith(app, {}) != FALSE, c.started) << c.what;
    EXPECT_EQ(PendingMessageBoxes(), 0u) << c.what;
    EXPECT_EQ(asked > 0, c.configure != kNotAsked) << c.what;
    if (c.started) {
      // The rest of start-up ran: the window and the keyword maps.
      ASSERT_NE(app.m_pMainWnd, nullptr) << c.what;
      EXPECT_TRUE(app.m_pMainWnd->IsWindowVisible()) << c.what;
      EXPECT_EQ(app.m_mapKeywordToLocal.GetCount(), 49) << c.what;
      CString caption, english;
      EXPECT_TRUE(app.m_mapKeywordToLocal.Lookup("Refresh the current row", caption));
      EXPECT_STREQ(caption, "重新整理現行列");
      EXPECT_TRUE(app.m_mapLocalToKeyword.Lookup("搜尋", english));
      EXPECT_STREQ(english, "Search");
    }
    if (!c.file) {
      EXPECT_NE(app.GetServerConnection("DEMO", FALSE), nullptr);
    }
    if (c.configure == kConfirmAddsServer) {
      EXPECT_NE(app.GetServerConnection("ADDED", TRUE), nullptr);
    }
    KoltGetWindowHooks().configure = nullptr;
    Shutdown(app);
  }
}

TEST_F(VyrDemoFormsTest, CommandLinesOpenAFormOrNothing) {
  const std::string empform = (Forms() / "EMPFORM.vyr").string();
  const struct {
    std::vector<std::string> words;
    bool started;
    size_t forms;
    const char* message;
  } cases[] = {
      {{}, true, 0, nullptr},
      {{empform}, true, 1, nullptr},
      {{(Forms() / "DEPTEMP.qoj").string()}, true, 1, nullptr},
      // Printing and DDE requests are ignored; nothing opens.
      {{"-p", empform}, true, 0, nullptr},
      {{"-dde"}, true, 0, nullptr},
      {{(Forms() / "NOSUCH.vyr").string()}, false, 0, "NOSUCH"},
  };
  for (const auto& c : cases) {
    std::string label;
    for (auto& w : c.words) label += w + " ";
    if (c.message) ExpectMessageBox(IDOK, c.message);
    CVyrApp app;
    EXPECT_EQ(StartWith(app, c.words) != FALSE, c.started) << label;
    EXPECT_EQ(PendingMessageBoxes(), 0u) << label;
    if (app.m_pDocTemplate) {
      EXPECT_EQ(OpenForms(app).size(), c.forms) << label;
    }
    if (c.forms == 1) {
      CVyrDoc* doc = OpenForms(app)[0];
      ASSERT_NE(doc, nullptr);
      EXPECT_STREQ(doc->GetPanelRecord().GetServer(), "DEMO") << label;
      // The form's keywords read with the built-in vocabulary before the
      // maps were filled, and its server object is the named server.
      EXPECT_NE(doc->GetPanelRecord().GetServerObject(), nullptr) << label;
    }
    Shutdown(app);
  }
}

// Each demo form, opened from its binary and from its XML file and drawn
// in its window, saves to both files byte for byte as they were written.
TEST_F(VyrDemoFormsTest, FormFilesSaveAgainUnchanged) {
  CVyrApp app;
  app.m_nCmdShow = SW_SHOWNORMAL;
  ASSERT_TRUE(StartWith(app, {}));
  const fs::path out = fs::path(m_config.Dir()) / "saved";
  fs::create_directories(out);
  for (const char* name : kDemoForms) {
    for (const char* ext : {".vyr", ".qoj"}) {
      const std::string label = std::string(name) + ext;
      CDocument* doc = app.OpenDocumentFile((Forms() / (std::string(name) + ext)).c_str());
      ASSERT_NE(doc, nullptr) << label;
      CVyrView* view = Drawn(doc);
      ASSERT_NE(view, nullptr) << label;
      EXPECT_TRUE(view->IsWindowVisible()) << label;
      const fs::path target = out / (std::string(name) + ".vyr");
      ASSERT_TRUE(doc->OnSaveDocument(target.c_str())) << label;
      EXPECT_EQ(Difference(target, Forms() / (std::string(name) + ".vyr")), "") << label;
      EXPECT_EQ(Difference(out / (std::string(name) + ".qoj"), Forms() / (std::string(name) + ".qoj")), "") << label;
      doc->OnCloseDocument();
    }
  }
  Shutdown(app);
}

// A form opened from the catalog and stored again leaves the catalog's
// rows as they were; stored on the test PostgreSQL, it comes back and
// stores the same bytes there too.
TEST_F(VyrDemoFormsTest, CatalogFormsStoreAgainUnchanged) {
  const bool pg = !qEnvironmentVariableIsEmpty("ORLUND_PG_HOST");
  // The demo's catalog, once more as a server that commits each statement.
  const std::string demo = "location = " + s_config->Dir() + "/data/demo\n";
  std::string defs = "[server DEMO]\ndriver = sqlite\n" + demo + "\n[server AUTO]\ndriver = sqlite\n" + demo +
                     "auto-commit = 1\n";
  if (pg)
    defs += "\n[server PG]\ndriver = postgres\nlocation = host=" + koltcomponent::EnvOr("ORLUND_PG_HOST", "127.0.0.1") +
            " port=" + koltcomponent::EnvOr("ORLUND_PG_PORT", "5432") +
            " dbname=" + koltcomponent::EnvOr("ORLUND_PG_DB", "postgres") +
            " user=" + koltcomponent::EnvOr("ORLUND_PG_USER", "postgres") +
            " password=" + koltcomponent::EnvOr("ORLUND_PG_PASSWORD", "") + "\n";
  UseDefinitionFile(Write("servers.def", defs));
  CVyrApp app;
  ASSERT_TRUE(StartWith(app, {}));
  const auto stored = [&app](const char* server, const char* name) {
    CByteArray data;
    LONG kind = 0;
    BOOL found = FALSE;
    CKoltConnection* conn = app.GetServerConnection(server, TRUE);
    IAServer srv;
    srv.AttachDispatch(app.GetEnterprise()->m_dispatch.Servers(COleVariant(server)));
    CFormStore store(srv, conn->m_dispatch, 0, FALSE);
    EXPECT_TRUE(store.LoadForm("HR", name, data, kind, found)) << server << " " << name;
    store.Rollback();
    return std::string(reinterpret_cast<const char*>(data.GetData()), size_t(data.GetSize()));
  };
  for (const char* name : kDemoForms) {
    const std::string before = stored("DEMO", name);
    auto* doc = dynamic_cast<CVyrDoc*>(app.m_pDocTemplate->OpenServerForm("DEMO", "HR", name));
    ASSERT_NE(doc, nullptr) << name;
    // Its window, and so the Window menu, names it by owner and name.
    POSITION pos = doc->GetFirstViewPosition();
    CView* view = doc->GetNextView(pos);
    ASSERT_NE(view, nullptr);
    CString windowText;
    view->GetParentFrame()->GetWindowText(windowText);
    EXPECT_STREQ(windowText, "DEMO: HR." + CString(name));
    ExpectMessageBox(IDYES, name);  // replace the stored form
    ExpectMessageBox(IDOK, name);   // stored
    EXPECT_TRUE(doc->SaveToServer()) << name;
    EXPECT_EQ(stored("DEMO", name), before) << name;
    // Replacing it where each statement commits on its own could lose it:
    // refused, and the stored form stays.
    doc->GetPanelRecord().SetServerObject(FormModelHost().FindServer("AUTO"));
    ExpectMessageBox(IDOK, "自動確認");
    EXPECT_FALSE(doc->SaveToServer()) << name;
    EXPECT_EQ(stored("AUTO", name), before) << name;
    if (pg) {
      IAServer* pgServer = FormModelHost().FindServer("PG");
      ASSERT_NE(pgServer, nullptr);
      doc->GetPanelRecord().SetServerObject(pgServer);
      ExpectMessageBox(IDYES, name);  // a form of that name may be there from an earlier run
      ExpectMessageBox(IDOK, name);
      EXPECT_TRUE(doc->SaveToServer()) << name;
      ResetMessageBoxes();
      const std::string first = stored("PG", name);
      doc->OnCloseDocument();
      auto* again = dynamic_cast<CVyrDoc*>(app.m_pDocTemplate->OpenServerForm("PG", "HR", name));
      ASSERT_NE(again, nullptr) << name;
      ExpectMessageBox(IDYES, name);
      ExpectMessageBox(IDOK, name);
      EXPECT_TRUE(again->SaveToServer()) << name;
      EXPECT_EQ(stored("PG", name), first) << name;
      again->OnCloseDocument();
    } else {
      doc->OnCloseDocument();
    }
  }
  Shutdown(app);
}

// A file form whose store in the catalog did not happen (the stored form
// of that name is kept) still lives in its file: closing it saves there.
TEST_F(VyrDemoFormsTest, AFileFormNotStoredInTheCatalogStaysAFileForm) {
  CVyrApp app;
  ASSERT_TRUE(StartWith(app, {}));
  const fs::path path = fs::path(m_config.Dir()) / "EMPFORM.vyr";
  fs::copy_file(Forms() / "EMPFORM.vyr", path);
  auto* doc = dynamic_cast<CVyrDoc*>(app.OpenDocumentFile(path.c_str()));
  ASSERT_NE(doc, nullptr);
  const std::string before = ReadText(path.string());
  doc->GetPanelRecord().SetRemarks("changed");
  doc->SetModifiedFlag(TRUE);
  CModalResponder::ExpectDialog(0, [](CDialog&) {});
  ExpectMessageBox(IDNO, "EMPFORM");  // keep the stored form
  doc->OnCmdMsg(CVyrDoc::kIdFileSaveOnServer, 0, nullptr, nullptr);
  EXPECT_EQ(CModalResponder::Pending(), 0);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_FALSE(doc->IsServerForm());
  EXPECT_TRUE(doc->IsModified());
  // The prompt names the file, and Yes writes it.
  ExpectMessageBox(IDYES, path.string());
  EXPECT_TRUE(doc->SaveModified());
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(ReadText(path.string()) != before);
  doc->OnCloseDocument();
  Shutdown(app);
}

// A form named on the command line relative to the folder vyr starts in
// is that file wherever the program's folder goes later: Save moves to the
// remembered working folder first, where the same relative name is
// another form that must stay as it was.
TEST_F(VyrDemoFormsTest, AFormNamedRelativelySavesToItsOwnFile) {
  const fs::path start = fs::path(m_config.Dir()) / "start", work = fs::path(m_config.Dir()) / "work";
  for (const fs::path& dir : {start, work}) fs::create_directories(dir / "forms");
  fs::copy_file(Forms() / "EMPFORM.vyr", start / "forms" / "EMPFORM.vyr");
  fs::copy_file(Forms() / "DEPTEMP.vyr", work / "forms" / "EMPFORM.vyr");
  const std::string other = Bytes(work / "forms" / "EMPFORM.vyr"), before = Bytes(start / "forms" / "EMPFORM.vyr");
  const fs::path cwd = fs::current_path();
  fs::current_path(start);
  CVyrApp app;
  const BOOL bStarted = StartWith(app, {"forms/EMPFORM.vyr"});
  fs::current_path(cwd);
  ASSERT_TRUE(bStarted);
  ASSERT_EQ(OpenForms(app).size(), 1u);
  CVyrDoc* doc = OpenForms(app)[0];
  EXPECT_STREQ(doc->GetPathName(), (start / "forms" / "EMPFORM.vyr").c_str());
  app.WriteProfileString("Options", "WorkingDirectory", (work.string() + "/").c_str());
  doc->GetPanelRecord().SetRemarks("changed");
  doc->SetModifiedFlag(TRUE);
  doc->OnCmdMsg(ID_FILE_SAVE, 0, nullptr, nullptr);
  fs::current_path(cwd);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(Bytes(work / "forms" / "EMPFORM.vyr") == other);
  EXPECT_TRUE(Bytes(start / "forms" / "EMPFORM.vyr") != before);
  doc->OnCloseDocument();
  Shutdown(app);
}

TEST_F(VyrDemoFormsTest, RecentFormsAndTheWorkingFolder) {
  const CString server = "x\tDEMO\tHR\tEMPFORM\t1";
  const std::string missing = m_config.Dir() + "/gone.vyr";
  {
    CVyrApp app;
    ASSERT_TRUE(StartWith(app, {}));
    app.AddToRecentFileList(server);
    app.AddToRecentFileList(missing.c_str());
    Shutdown(app);
  }
  CVyrApp app;
  ASSERT_TRUE(StartWith(app, {}));
  // A server whose name ends the stored one's is another form's: it is
  // added as given.
  CRecentFileList& files = *app.m_pRecentFileList;
  app.AddToRecentFileList("y\tXDEMO\tHR\tEMPFORM\t1");
  EXPECT_STREQ(files[0], "y\tXDEMO\tHR\tEMPFORM\t1");
  app.AddToRecentFileList("y\tEMO\tHR\tEMPFORM\t1");
  EXPECT_STREQ(files[0], "y\tEMO\tHR\tEMPFORM\t1");
  // The same server form under another leading text: the entry stored at
  // the last exit moves to the top as it was.
  app.AddToRecentFileList("y\tDEMO\tHR\tEMPFORM\t1");
  EXPECT_STREQ(files[0], server);
  EXPECT_STREQ(files[1], "y\tEMO\tHR\tEMPFORM\t1");
  EXPECT_STREQ(files[2], "y\tXDEMO\tHR\tEMPFORM\t1");
  EXPECT_STREQ(files[3], missing.c_str());
  // Back to the two of the last exit for what follows.
  files.Remove(2);
  files.Remove(1);
  EXPECT_STREQ(files[1], missing.c_str());
  EXPECT_STREQ(files[2], "");
  // An entry that no longer opens leaves the list.
  ExpectMessageBox(IDOK, "gone.vyr");
  EXPECT_TRUE(app.OnOpenRecentFile(ID_FILE_MRU_FIRST + 1));
  EXPECT_STREQ(files[1], "");
  // The server form opens from its entry.
  EXPECT_TRUE(app.OnOpenRecentFile(ID_FILE_MRU_FIRST));
  EXPECT_EQ(OpenForms(app).size(), 1u);

  // File Open starts in the remembered folder and remembers the folder of
  // the form opened.
  app.WriteProfileString("Options", "WorkingDirectory", Forms().c_str());
  CModalResponder::ExpectCommonDialog("file-open", [&](CCommonDialogRequest& r) {
    EXPECT_EQ(fs::current_path(), Forms());
    // The framework's open title and its filter of all files, last.
    EXPECT_STREQ(r.title, "開啟舊檔");
    const std::string filter = r.filter.GetString(), all = "|所有檔案 (*.*)|*.*||";
    EXPECT_EQ(filter.substr(filter.size() - std::min(filter.size(), all.size())), all);
    r.chosen = {CString((Forms() / "PROJLIST.vyr").c_str())};
    return TRUE;
  });
  fs::current_path(m_config.Dir());
  app.OnFileOpen();
  EXPECT_EQ(OpenForms(app).size(), 2u);
  EXPECT_STREQ(app.GetProfileString("Options", "WorkingDirectory", ""), Forms().c_str());
  Shutdown(app);
}

TEST_F(VyrDemoFormsTest, ValueSourceCaptions) {
  CVyrApp app;
  ASSERT_TRUE(StartWith(app, {(Forms() / "EMPFORM.vyr").string()}));
  ASSERT_EQ(OpenForms(app).size(), 1u);
  CVyrDoc* doc = OpenForms(app)[0];
  CComboBoxCtrl combo;
  combo.m_pForm = doc;
  auto* record = dynamic_cast<CTextBoxAttributes*>(combo.GetAttributes());
  ASSERT_NE(record, nullptr);
  const struct {
    const char* kind;
    LONG table;
    BOOL result;
    const char* caption;
  } cases[] = {
      {"現存的值", -1, TRUE, "- 未連結 -"},
      {"明確清單", -1, TRUE, "- 明確清單 -"},
      {"Select 陳述式", -1, TRUE, "- select 陳述式 -"},
      {"別的", -1, FALSE, ""},
  };
  for (const auto& c : cases) {
    record->m_strValueSource = c.kind;
    CString caption;
    EXPECT_EQ(app.GetValueSourceCaption(&combo, caption), c.result) << c.kind;
    EXPECT_STREQ(caption, c.caption) << c.kind;
  }
  // Bound to a column of the form's table: that column, qualified.
  record->m_strValueSource = "現存的值";
  CColumnBinding binding;
  binding.nTableIndex = 0;
  binding.nColumnIndex = 0;
  record->SetColumnBinding(binding);
  CString caption;
  EXPECT_TRUE(app.GetValueSourceCaption(&combo, caption));
  EXPECT_NE(caption.Find("EMPLOYEE"), -1) << caption.GetString();
  combo.m_pForm = nullptr;
  Shutdown(app);
}

// Commands whose windows are not built are shown disabled, not run as
// nothing; the about box is the designer's own.
TEST_F(VyrDemoFormsTest, CommandsWithoutTheirWindowsAreDisabled) {
  CVyrApp app;
  ASSERT_TRUE(StartWith(app, {(Forms() / "EMPFORM.vyr").string()}));
  auto* frame = dynamic_cast<CFrameWnd*>(app.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  const struct {
    UINT id;
    BOOL enabled;
  } cases[] = {
      {ID_VYR_IMPORT_SCREEN, TRUE}, {ID_VYR_FORM_WIZARD, TRUE}, {ID_VYR_MIGRATE_FORMS, TRUE},
      {CVyrDoc::kIdFormGenerateHtml, TRUE}, {ID_VYR_OPEN_FROM_SERVER, TRUE}, {ID_VYR_SET_SQLID, TRUE},
      {ID_FILE_OPEN, TRUE}, {CVyrDoc::kIdFileSaveOnServer, TRUE},
  };
  for (const auto& c : cases) {
    // Routed as the menus route it: the active form's window first.
    CFrameWnd* active = frame->GetActiveFrame();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(enginetest::CommandEnabled(active, c.id), c.enabled) << c.id;
  }
  CString shown;
  CModalResponder::ExpectDialog(IDD_VYR_ABOUTBOX, [&](CDialog& dlg) { dlg.GetDlgItemText(IDC_VYR_ABOUT_VERSION, shown); });
  app.m_pMainWnd->SendMessage(WM_COMMAND, ID_APP_ABOUT);
  EXPECT_STREQ(shown, "Quenzel Developer 1.0") << "the program and its version";
  Shutdown(app);
}
