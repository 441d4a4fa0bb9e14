// The applet page of a form, on a demo form in the running designer: the
// parameter rows a file form and a server form start with, the page text
// with names and values that would break HTML, the page written through
// the file dialog and opened with the desktop's program, the profile kept,
// and the refusals (an unwritable folder, no program for the page).
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../vyrapp/DesignerFixture.h"
#include "formexchange/HtmlParamsDlg.h"
#include "formmodel/PanelAttributes.h"
#include "foundations/KoltWrappers.h"
#include "kolt/dispatch/KoltRegisterFactories.h"
#include "res/vyr/resource.h"
#include "ui/ModalResponder.h"
#include "win32/Shell.h"

namespace html_page_test {

using namespace vyrviewtest;
using Rows = std::vector<std::pair<std::string, std::string>>;

class HtmlPageTest : public DesignerFixture {
protected:
  void SetUp() override {
    DesignerFixture::SetUp();
    if (HasFatalFailure()) return;
    SetShellOpener([this](HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT) -> INT_PTR {
      m_opened.push_back(std::string(verb ? verb : "") + " " + file);
      return m_bOpenerFound ? 42 : SE_ERR_NOASSOC;
    });
  }
  void TearDown() override {
    SetShellOpener(nullptr);
    DesignerFixture::TearDown();
  }

  // The demo's server with a host and database name that HTML must not
  // take as markup.
  void DefineServer() {
    const std::string defs = m_config->Dir() + "/servers.def";
    std::ofstream(defs) << "[server DEMO]\ndriver = sqlite\nlocation = " << DataDir()
                        << "/demo\nhost-name = db<1>&co\nrdb-name = R\"D'B\n";
    KoltRegisterFactories();
    IAEnterprise root;
    ASSERT_TRUE(root.CreateDispatch("KOLT.Enterprise.4"));
    root.SetServerDefinitionFile(defs.c_str());
  }

  CVyrDoc* OpenForm() {
    CVyrView* view = Open();
    return view ? view->GetDocument() : nullptr;
  }

  static Rows ListRows(vyr::CHtmlParamsDlg& d) {
    Rows rows;
    for (int i = 0; i < d.m_wndParams.GetItemCount(); ++i)
      rows.emplace_back(d.m_wndParams.GetItemText(i, 0).GetString(), d.m_wndParams.GetItemText(i, 1).GetString());
    return rows;
  }
  static void SetValue(vyr::CHtmlParamsDlg& d, const char* name, const char* value) {
    for (int i = 0; i < d.m_wndParams.GetItemCount(); ++i)
      if (d.m_wndParams.GetItemText(i, 0) == name) d.m_wndParams.SetItemText(i, 1, value);
  }
  static std::string Page(vyr::CHtmlParamsDlg& d) {
    CString page;
    d.BuildPage(page);
    return page.GetString();
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::string Profile(const char* key) {
    return AfxGetApp()->GetProfileString("Options", key, "<none>").GetString();
  }
  static void Keep(CWnd& wnd, const char* name) {
    if (const QString dir = qEnvironmentVariable("ORLUND_SCREENSHOT_DIR"); !dir.isEmpty())
      wnd.GetQWidget()->grab().save(dir + "/" + name);
  }

  std::vector<std::string> m_opened;
  bool m_bOpenerFound = true;
};

// A form opened from its file: its size plus the applet's margin, the
// server's host and database names, the default port, the connection's
// user and the form's names; an empty password gives no parameter, and
// every value, hostile or not, is escaped in the page.
TEST_F(HtmlPageTest, PageOfAFileFormEscapesWhatItQuotes) {
  DefineServer();
  CVyrDoc* doc = OpenForm();
  ASSERT_NE(doc, nullptr);
  CCorvelFrameOb* frameOb = doc->GetFrameOb();
  ASSERT_NE(frameOb, nullptr);
  frameOb->m_nWidth = 600;
  frameOb->m_nHeight = 400;
  vyr::CHtmlParamsDlg dlg(nullptr, doc);
  CModalResponder::ExpectDialog(IDD_VYR_HTML_PARAMS, [&](CDialog&) {
    const Rows rows = ListRows(dlg);
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0], (std::pair<std::string, std::string>{"width", "630"}));
    EXPECT_EQ(rows[1], (std::pair<std::string, std::string>{"height", "430"}));
    EXPECT_EQ(rows[2], (std::pair<std::string, std::string>{"HostName", "db<1>&co"}));
    EXPECT_EQ(rows[3], (std::pair<std::string, std::string>{"Port", "6789"}));
    EXPECT_EQ(rows[4], (std::pair<std::string, std::string>{"RDBName", "R\"D'B"}));
    EXPECT_EQ(rows[5].first, "UserID");
    EXPECT_EQ(rows[6], (std::pair<std::string, std::string>{"Password", ""}));
    EXPECT_EQ(rows[7].first, "FormOwner");
    EXPECT_EQ(rows[8].first, "FormName");
    EXPECT_TRUE(dlg.m_wndParams.m_bEditable);
    EXPECT_EQ(dlg.m_wndParams.m_nEditColumn, 1);
    Keep(dlg, "vyr-html-params.png");

    SetValue(dlg, "UserID", "u");
    SetValue(dlg, "FormOwner", "");
    SetValue(dlg, "FormName", "</applet><script>x</script>");
    EXPECT_EQ(Page(dlg),
              "<html> \n\n"
              "<meta charset=\"UTF-8\"> \n\n"
              "<applet code = \"PemmixApplet.class\" width=630 height=430 "
              "align=\"Center\" archive=\"pemmix.jar,tolvanjava.zip\">\n\n"
              "\t<param name=HostName value='db&lt;1&gt;&amp;co'> \n"
              "\t<param name=Port value='6789'> \n"
              "\t<param name=RDBName value='R&quot;D&#39;B'> \n"
              "\t<param name=UserID value='u'> \n"
              "\t<param name=FormOwner value=''> \n"
              "\t<param name=FormName value='&lt;/applet&gt;&lt;script&gt;x&lt;/script&gt;'> \n"
              "\t<param name=\"bgColor\" VALUE=\"FFFFFF\"> \n\n"
              "<A HREF=\"https://www.qbx.example/quenzel/\">Sorry! You don't have JAVA enabled.</A>"
              "</applet> \n\n"
              "</html>");
    // A password typed is written; a size that is no number is quoted and
    // cannot add attributes.
    SetValue(dlg, "Password", "p'w");
    SetValue(dlg, "width", "1 onload=x");
    const std::string page = Page(dlg);
    EXPECT_NE(page.find("width=\"1 onload=x\" height=430 align"), std::string::npos) << page;
    EXPECT_NE(page.find("\t<param name=Password value='p&#39;w'> \n"), std::string::npos) << page;
  }, IDCANCEL);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(Profile("TCPHostName"), "<none>") << "Cancel stores nothing";
}

// A server form with hostile owner and name, reached through the form's
// Generate HTML command: OK writes the page through the file dialog into
// the folder chosen, opens it with the desktop's program, and keeps host,
// port, database and folder; the next page starts from them.
TEST_F(HtmlPageTest, ServerFormPageIsWrittenOpenedAndRemembered) {
  DefineServer();
  CVyrDoc* doc = OpenForm();
  ASSERT_NE(doc, nullptr);
  doc->GetPanelRecord().SetOwner("O'K&<");
  doc->GetPanelRecord().SetName("F\"RM");
  const std::string dir = m_config->Dir() + "/pages";
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/page.html";
  std::ofstream(path) << "an older page";
  CString initial;
  CModalResponder::ExpectDialog(IDD_VYR_HTML_PARAMS, [&](CDialog& d) {
    auto& dlg = dynamic_cast<vyr::CHtmlParamsDlg&>(d);
    const Rows rows = ListRows(dlg);
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[7].second, "O'K&<");
    EXPECT_EQ(rows[8].second, "F\"RM");
    SetValue(dlg, "HostName", "web.example");
    SetValue(dlg, "Port", "7001");
    SetValue(dlg, "Password", "s3cr3t");
    CModalResponder::ExpectCommonDialog("file-save", [&](CCommonDialogRequest& r) {
      initial = r.initial;
      r.chosen = {path.c_str()};
      return TRUE;
    });
    dlg.SendMessage(WM_COMMAND, IDOK);
  }, IDCANCEL);
  doc->OnCmdMsg(CVyrDoc::kIdFormGenerateHtml, 0, nullptr, nullptr);
  EXPECT_EQ(std::string(initial.GetString()), "F\"RM.html");
  const std::string page = ReadFile(path);
  EXPECT_NE(page.find("\t<param name=HostName value='web.example'> \n"), std::string::npos) << page;
  EXPECT_NE(page.find("\t<param name=FormOwner value='O&#39;K&amp;&lt;'> \n"), std::string::npos) << page;
  EXPECT_NE(page.find("\t<param name=FormName value='F&quot;RM'> \n"), std::string::npos) << page;
  // The page holds the password: the older page it replaced was for every
  // user to read, this one is the user's alone.
  EXPECT_NE(page.find("\t<param name=Password value='s3cr3t'> \n"), std::string::npos) << page;
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all, std::filesystem::perms(0600));
  EXPECT_EQ(page.substr(page.size() - 7), "</html>");
  EXPECT_EQ(m_opened, (std::vector<std::string>{"open " + path}));
  EXPECT_EQ(Profile("TCPHostName"), "web.example");
  EXPECT_EQ(Profile("JDBCPort"), "7001");
  EXPECT_EQ(Profile("RDBName"), "R\"D'B");
  EXPECT_EQ(Profile("HtmlDirectory"), dir + "/");
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename(), "page.html") << "no temporary file is left";

  // The next page opens in that folder and starts from the stored values.
  vyr::CHtmlParamsDlg again(nullptr, doc);
  CModalResponder::ExpectDialog(IDD_VYR_HTML_PARAMS, [&](CDialog&) {
    const Rows rows = ListRows(again);
    EXPECT_EQ(rows[2].second, "web.example");
    EXPECT_EQ(rows[3].second, "7001");
    CModalResponder::ExpectCommonDialog("file-save", [&](CCommonDialogRequest& r) {
      initial = r.initial;
      return FALSE;
    });
    again.SendMessage(WM_COMMAND, IDOK);
  }, IDCANCEL);
  EXPECT_EQ(again.DoModal(), IDOK) << "a cancelled file dialog still ends the dialog with OK";
  EXPECT_EQ(std::string(initial.GetString()), dir + "/F\"RM.html");
}

// The command on a form without a name saves first. A folder that cannot
// be written is reported and stores nothing, and the
// dialog stays open for another choice; a page that no program can open
// is on disk and the developer is told so.
TEST_F(HtmlPageTest, RefusedWriteAndMissingOpenerAreReported) {
  CVyrDoc* doc = OpenForm();
  ASSERT_NE(doc, nullptr);
  // A form without a name is offered the save on the server first; the
  // page's parameters follow whatever that save did.
  doc->GetPanelRecord().SetName("");
  CModalResponder::ExpectDialog(IDD_VYR_SAVE_TO_SERVER, [](CDialog&) {}, IDCANCEL);
  CModalResponder::ExpectDialog(IDD_VYR_HTML_PARAMS, [](CDialog&) {}, IDCANCEL);
  doc->OnCmdMsg(CVyrDoc::kIdFormGenerateHtml, 0, nullptr, nullptr);
  EXPECT_EQ(CModalResponder::Pending(), 0);
  doc->GetPanelRecord().SetName("EMP");
  const std::string good = m_config->Dir() + "/EMP.html";
  m_bOpenerFound = false;
  vyr::CHtmlParamsDlg dlg(nullptr, doc);
  CModalResponder::ExpectDialog(IDD_VYR_HTML_PARAMS, [&](CDialog&) {
    CModalResponder::ExpectCommonDialog("file-save", [&](CCommonDialogRequest& r) {
      r.chosen = {(m_config->Dir() + "/no/such/folder/EMP.html").c_str()};
      return TRUE;
    });
    ExpectMessageBox(IDOK, "no/such/folder/EMP.html");
    dlg.SendMessage(WM_COMMAND, IDOK);
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ(Profile("HtmlDirectory"), "<none>");
    EXPECT_EQ(Profile("JDBCPort"), "<none>");
    EXPECT_TRUE(m_opened.empty());

    CModalResponder::ExpectCommonDialog("file-save", [&](CCommonDialogRequest& r) {
      r.chosen = {good.c_str()};
      return TRUE;
    });
    ExpectMessageBox(IDOK, "找不到可開啟它的程式");
    dlg.SendMessage(WM_COMMAND, IDOK);
  }, IDCANCEL);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(m_opened, (std::vector<std::string>{"open " + good}));
  EXPECT_NE(ReadFile(good).find("<param name=Port value='6789'>"), std::string::npos);
  // Without a password the page is for browsers and other users to read.
  EXPECT_EQ(std::filesystem::status(good).permissions() & std::filesystem::perms::all, std::filesystem::perms(0644));
  EXPECT_EQ(Profile("JDBCPort"), "6789");
}

// A page reached through a link (a web folder kept elsewhere) is written
// where the link leads, and the link stays.
TEST(HtmlPageWriteTest, APageThroughALinkReplacesTheLinkedPage) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("htmlpage-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "web");
  std::ofstream(dir / "web" / "page.html") << "an older page";
  fs::create_symlink(dir / "web" / "page.html", dir / "page.html");
  CString strError;
  EXPECT_TRUE(vyr::CHtmlParamsDlg::WritePage((dir / "page.html").c_str(), "<html></html>", FALSE, strError))
      << strError.GetString();
  EXPECT_TRUE(fs::is_symlink(dir / "page.html"));
  std::ifstream in(dir / "web" / "page.html");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<html></html>");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "web"), fs::directory_iterator()), 1);
  fs::remove_all(dir);
}

}  // namespace html_page_test
