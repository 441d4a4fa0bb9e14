// AfxMessageBox by text and by string id, through the application object.
#include <gtest/gtest.h>

#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "tests/win32/TestSupport.h"
#include "win32/Resources.h"

namespace {

const ResStringEntry kStrings[] = {{33004, "將更新資料庫中的 1 列。", 33}};

class CountingApp : public CWinApp {
public:
  CountingApp() : CWinApp("Quenzel") {}
  int DoMessageBox(LPCTSTR prompt, UINT type, UINT help) override {
    ++calls;
    return CWinApp::DoMessageBox(prompt, type, help);
  }
  int calls = 0;
};

}  // namespace

using AfxMsgBoxTest = MessageBoxTest;

TEST_F(AfxMsgBoxTest, ById) {
  CScopedStringTable scoped(kStrings);
  CountingApp app;
  ExpectMessageBox(IDOK, "1 列");
  ExpectMessageBox(IDCANCEL);
  EXPECT_EQ(AfxMessageBox(33004, MB_OKCANCEL | MB_ICONQUESTION), IDOK);
  EXPECT_EQ(AfxMessageBox(33004, MB_OKCANCEL, 77), IDCANCEL);
  const auto& shown = ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "將更新資料庫中的 1 列。");
  EXPECT_EQ(shown[0].caption, "Quenzel");
  EXPECT_EQ(shown[0].type, UINT(MB_OKCANCEL | MB_ICONQUESTION));
  EXPECT_EQ(shown[0].helpId, 33004u);  // the prompt's id is its help id
  EXPECT_EQ(shown[1].helpId, 77u);
  EXPECT_EQ(app.calls, 2);
}

TEST_F(AfxMsgBoxTest, ByTextWithAndWithoutApplication) {
  ExpectMessageBox(IDOK, "server");
  EXPECT_EQ(AfxMessageBox("The server is gone."), IDOK);
  EXPECT_EQ(ShownMessageBoxes().back().caption, "");
  EXPECT_EQ(ShownMessageBoxes().back().helpId, 0u);
  CountingApp app;
  ExpectMessageBox(IDNO);
  EXPECT_EQ(AfxMessageBox("Delete?", MB_YESNO), IDNO);
  EXPECT_EQ(ShownMessageBoxes().back().caption, "Quenzel");
  EXPECT_EQ(app.calls, 1);
}
