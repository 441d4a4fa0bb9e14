// RTF in a CLOB column, fetched through the database component into a
// file, shown and edited in the LOB viewer, and written back by the file's
// bytes, on both engines: a value left alone comes back byte for byte, an
// edited one with its new formats.
#include <QFile>

#include <fstream>
#include <sstream>

#include "formmodel/LOBImageCtrl.h"
#include "grid/CorvelLOBImage.h"
#include "grid/RichEditCtrlExt.h"
#include "runtime/VwLOBImage.h"
#include "tests/foundations/KoltComponentSupport.h"

namespace lob_column_test {

using namespace koltcomponent;

const std::string kResume =
    "{\\rtf1\\ansi\\ansicpg65001\\deff0{\\fonttbl{\\f0 Noto Sans CJK TC;}}\\f0\\fs22{\\b \xE6\x9E\x97\xE6\x96\x87\xE9\x9B\x84}"
    "\\par \xE8\xB3\x87\xE6\xB7\xB1\xE5\xB7\xA5\xE7\xA8\x8B\xE5\xB8\xAB\\par}";  // 林文雄 / 資深工程師

std::string FileBytes(const CString& path) {
  std::ifstream in(path.GetString(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class LobColumnTest : public ComponentTest {
protected:
  void SetUp() override {
    ComponentTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(m_form.CreateEx(0, nullptr, "form", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    m_ob.m_pCtrl = new CLOBImageCtrl;
    m_ob.m_pCtrl->GetRecord().m_nDisplay = 3;
    m_viewer = new CCorvelLOBImage(&m_ob);
    ASSERT_TRUE(m_viewer->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &m_form, 5));
    m_viewer->SetRuntimeObject(&m_ob);
    m_ob.SetCtrlWnd(m_viewer);
  }
  void TearDown() override {
    m_ob.SetCtrlWnd(nullptr);
    m_form.DestroyWindow();
    for (const CString& f : m_files) std::remove(f.GetString());
    ComponentTest::TearDown();
  }
  // The CLOB of row 1 in a file, as the view fetches it.
  CString Fetch() {
    auto s = NewStatement("SELECT RESUME FROM " + q("RESUMES") + " WHERE ID = 1");
    EXPECT_FALSE(Take(s->Open()).error);
    EXPECT_EQ(Take(s->Fetch(COleVariant(LONG(-1)))).code, 0);
    COleVariant value = s->GetValueChecked(0);
    COleVariant file;
    Outcome converted = Take(m_conn.ConvertValue(409, value, &file));
    EXPECT_TRUE(converted.nothing) << converted;
    Take(s->Close());
    if (file.vt != VT_BSTR) return CString();
    CString path(std::string(file.bstrVal, SysStringLen(file.bstrVal)));
    m_files.push_back(path);
    return path;
  }
  // The file's bytes written back into the column.
  void Store(const CString& path) {
    auto s = NewStatement("UPDATE " + q("RESUMES") + " SET RESUME = ? WHERE ID = 1");
    IAHostVariables vars(s->HostVariables(KoltMissingArg()));
    IAHostVariable var(vars.Add());
    var.SetSqlType(409);
    var.SetValue(COleVariant(CString(FileBytes(path))));
    Outcome o = Take(s->Execute());
    ASSERT_FALSE(o.error) << o;
    Commit();
  }

  CWnd m_form;
  orlund::CVwLOBImageOb m_ob;
  CLOBImage* m_viewer = nullptr;  // the object's
  std::vector<CString> m_files;
};

TEST_P(LobColumnTest, RtfEditedInTheViewerGoesBackIntoTheColumn) {
  Exec("CREATE TABLE " + q("RESUMES") + " (ID INTEGER NOT NULL PRIMARY KEY, RESUME CLOB(1M))");
  {
    auto ins = NewStatement("INSERT INTO " + q("RESUMES") + " (ID, RESUME) VALUES (1, ?)");
    IAHostVariables vars(ins->HostVariables(KoltMissingArg()));
    IAHostVariable var(vars.Add());
    var.SetSqlType(409);
    var.SetValue(COleVariant(CString(kResume)));
    Outcome o = Take(ins->Execute());
    ASSERT_FALSE(o.error) << o;
    Commit();
  }
  // Shown and left alone: nothing to save, and the same bytes go back.
  CString file = Fetch();
  ASSERT_EQ(FileBytes(file), kResume);
  ASSERT_TRUE(m_viewer->LoadFile(file));
  CString type;
  m_viewer->GetFileType(type);
  EXPECT_EQ(type, CString("RTF"));
  CString text;
  m_viewer->GetRichEdit()->GetWindowText(text);
  EXPECT_EQ(text, CString("林文雄\r\n資深工程師\r\n"));
  EXPECT_FALSE(m_ob.SaveEditedText(file) && FileBytes(file) != kResume);
  Store(file);
  EXPECT_EQ(FileBytes(Fetch()), kResume);

  // Edited: the second line made bold and italic, saved as RTF and stored.
  CRichEditCtrlExt* editor = m_viewer->GetRichEdit();
  editor->SetSel(4, 9);
  editor->ToggleBold();
  editor->ToggleItalic();
  ASSERT_TRUE(m_ob.SaveEditedText(file));
  Store(file);
  CString again = Fetch();
  EXPECT_EQ(FileBytes(again), FileBytes(file));
  ASSERT_TRUE(m_viewer->LoadFile(again));
  editor = m_viewer->GetRichEdit();
  editor->GetWindowText(text);
  EXPECT_EQ(text, CString("林文雄\r\n資深工程師\r\n"));
  editor->SetSel(0, 3);
  EXPECT_TRUE(editor->IsBold());
  EXPECT_FALSE(editor->IsItalic());
  editor->SetSel(4, 9);
  EXPECT_TRUE(editor->IsBold());
  EXPECT_TRUE(editor->IsItalic());
}

INSTANTIATE_TEST_SUITE_P(Engines, LobColumnTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace lob_column_test
