// The rich-text LOB editor's formatting: effects toggled over mixed and
// uniform selections, bullets with their offset, the font and colour
// dialogs' round trips, RTF in from a buffer and out to a file, and the
// two keys that fit it into a form.
#include <QFile>

#include <cstring>

#include "GridTest.h"
#include "grid/RichEditCtrlExt.h"
#include "ui/ModalResponder.h"

namespace rich_edit_ctrl_ext_test {

// Drives the rich-text editor the way a user does: a test loads text, sets a selection, calls a
// toggle, alignment or dialog method, and reads the format of that selection back. Formatting
// calls act on the current selection, so a SetSel has to come before the calls and checks that
// depend on it. The fixture nests the editor in a viewer window on a popup form, with a plain edit
// beside the viewer to receive the focus.
class RichEditCtrlExtTest : public GridTest {
protected:
  // Parents are created before their children. The tab stop is the viewer, not the editor inside
  // it, and m_next follows the viewer on the form, so leaving the editor should land there.
  void SetUp() override {
    GridTest::SetUp();
    ASSERT_TRUE(m_form.CreateEx(0, nullptr, "form", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    ASSERT_TRUE(m_viewer.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 310, 160), &m_form, 7));
    ASSERT_TRUE(m_next.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, CRect(10, 170, 200, 190), &m_form, 8));
    ASSERT_TRUE(m_edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, CRect(0, 0, 300, 150), &m_viewer, 15));
  }
  void TearDown() override {
    m_form.DestroyWindow();
    GridTest::TearDown();
  }
  // The size must be filled in before the call, since it tells the control which version of the
  // structure it is given.
  CHARFORMAT Format() {
    CHARFORMAT cf;
    std::memset(&cf, 0, sizeof cf);
    cf.cbSize = sizeof cf;
    m_edit.GetSelectionCharFormat(cf);
    return cf;
  }
  PARAFORMAT Para() {
    PARAFORMAT pf;
    std::memset(&pf, 0, sizeof pf);
    pf.cbSize = sizeof pf;
    m_edit.GetParaFormat(pf);
    return pf;
  }

  CWnd m_form;
  CWnd m_viewer;
  CEdit m_next;
  CRichEditCtrlExt m_edit;
};

TEST_F(RichEditCtrlExtTest, EffectsToggleOverWholeSelections) {
  m_edit.SetContent("{\\rtf1 {\\b half}plain}");
  // The text is "half" (0 to 4) and "plain" (4 to 9). A mixed selection counts as not bold, so the
  // first toggle sets bold everywhere and the second, now uniform, removes it.
  m_edit.SetSel(0, 9);  // half bold
  EXPECT_FALSE(m_edit.IsBold());
  m_edit.ToggleBold();
  EXPECT_TRUE(m_edit.IsBold());
  // These two characters come from the run that was plain, which shows that the toggle reached it.
  m_edit.SetSel(4, 6);
  EXPECT_TRUE(m_edit.IsBold());
  m_edit.SetSel(0, 9);
  m_edit.ToggleBold();
  EXPECT_FALSE(m_edit.IsBold());
  m_edit.ToggleItalic();
  m_edit.ToggleUnderline();
  EXPECT_TRUE(m_edit.IsItalic());
  EXPECT_TRUE(m_edit.IsUnderline());
  EXPECT_FALSE(m_edit.IsStrikeOut());
  m_edit.ToggleEffect(CFE_STRIKEOUT);
  EXPECT_TRUE(m_edit.IsStrikeOut());
  // Alignment of the paragraph.
  EXPECT_TRUE(m_edit.IsLeftAligned());
  m_edit.AlignRight();
  EXPECT_TRUE(m_edit.IsRightAligned());
  m_edit.AlignCenter();
  EXPECT_FALSE(m_edit.IsLeftAligned());
  EXPECT_FALSE(m_edit.IsRightAligned());
  m_edit.AlignLeft();
  EXPECT_TRUE(m_edit.IsLeftAligned());
}

TEST_F(RichEditCtrlExtTest, BulletsTakeAnOffsetAndGiveItBack) {
  m_edit.SetWindowText("項目");
  m_edit.SetSel(0, 0);
  EXPECT_FALSE(m_edit.IsBullet());
  m_edit.ToggleBullet();
  EXPECT_TRUE(m_edit.IsBullet());
  EXPECT_EQ(Para().dxOffset, 4);
  m_edit.ToggleBullet();
  EXPECT_FALSE(m_edit.IsBullet());
  // An offset left behind would keep the text indented after its bullet is gone.
  EXPECT_EQ(Para().dxOffset, 0);
  EXPECT_EQ(Para().dxStartIndent, 0);
}

TEST_F(RichEditCtrlExtTest, TheFontDialogKeepsTheSizeAndGivesTheColour) {
  m_edit.SetWindowText("字型");
  m_edit.SetSel(0, -1);
  CHARFORMAT cf = Format();
  // The mask limits the change to size and face; the other fields read by Format() are ignored.
  cf.dwMask = CFM_SIZE | CFM_FACE;
  // In twips, 20 to the point, so 200 is 10 points. At 96 dpi that is 13.3 pixels, shown as 13;
  // converting 13 straight back would give 195, not 200.
  cf.yHeight = 200;
  std::strcpy(cf.szFaceName, "Noto Sans CJK TC");
  m_edit.SetSelectionCharFormat(cf);
  // 10 points show as -13 and come back as 10; the dialog's colour wins
  // over the automatic one.
  CModalResponder::ExpectCommonDialog("font", [](CCommonDialogRequest& r) {
    EXPECT_EQ(r.font.lfHeight, -13);
    EXPECT_STREQ(r.font.lfFaceName, "Noto Sans CJK TC");
    EXPECT_EQ(r.font.lfWeight, FW_NORMAL);
    r.font.lfWeight = FW_BOLD;
    r.font.lfItalic = TRUE;
    r.color = RGB(200, 0, 0);
    return TRUE;
  });
  m_edit.ChooseFont();
  m_edit.SetSel(0, -1);
  cf = Format();
  EXPECT_EQ(cf.yHeight, 200);
  EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
  EXPECT_TRUE(cf.dwEffects & CFE_ITALIC);
  // While the automatic colour is set, crTextColor has no effect.
  EXPECT_FALSE(cf.dwEffects & CFE_AUTOCOLOR);
  EXPECT_EQ(cf.crTextColor, RGB(200, 0, 0));
  // The colour dialog alone.
  CModalResponder::ExpectCommonDialog("color", [](CCommonDialogRequest& r) {
    r.color = RGB(0, 120, 0);
    return TRUE;
  });
  m_edit.ChooseColor();
  EXPECT_EQ(Format().crTextColor, RGB(0, 120, 0));
  // Cancel changes nothing.
  CModalResponder::ExpectCommonDialog("color", [](CCommonDialogRequest&) { return FALSE; });
  m_edit.ChooseColor();
  EXPECT_EQ(Format().crTextColor, RGB(0, 120, 0));
}

TEST_F(RichEditCtrlExtTest, ContentGoesInFromABufferAndOutToAFile) {
  // A stream that ends without its last brace ends at the buffer's end.
  m_edit.SetContent("{\\rtf1\\ansi\\ansicpg65001 {\\i 斜體} 文字");
  CString text;
  m_edit.GetWindowText(text);
  EXPECT_EQ(text, CString("斜體 文字"));
  // Positions count characters, not UTF-8 bytes: the two italic ones take six bytes.
  m_edit.SetSel(0, 2);
  EXPECT_TRUE(m_edit.IsItalic());
  // Plain text is the window text, not RTF.
  m_edit.SetContent("{\\rx not rtf");
  m_edit.GetWindowText(text);
  EXPECT_EQ(text, CString("{\\rx not rtf"));
  m_edit.SetContent("{\\rtf1 {\\b B}C}");
  CFile file;
  const CString path = PathOf("out.rtf");
  ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite));
  m_edit.StreamOutRtf(file);
  // Closed first, so that everything written is in the file when it is read.
  file.Close();
  QByteArray rtf = ReadFile(path);
  EXPECT_TRUE(rtf.startsWith("{\\rtf"));
  // The saved bytes are judged by loading them into a second editor, so the exact RTF wording
  // doesn't matter.
  CRichEditCtrlExt again;
  ASSERT_TRUE(again.Create(WS_CHILD | ES_MULTILINE, CRect(0, 0, 100, 50), &m_viewer, 16));
  again.SetContent(rtf.constData());
  again.GetWindowText(text);
  EXPECT_EQ(text, CString("BC"));
  again.SetSel(0, 1);
  EXPECT_TRUE(again.IsBold());
}

TEST_F(RichEditCtrlExtTest, TabLeavesForTheFormsNextControlAndEscapeDoesNothing) {
  m_edit.SetWindowText("abc");
  m_edit.SetFocus();
  // Escape goes first, because Tab moves the focus away.
  m_edit.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(CWnd::GetFocus(), &m_edit);
  m_edit.SendMessage(WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(CWnd::GetFocus(), &m_next);
  CString text;
  // Unchanged text shows that Tab was not typed into the editor.
  m_edit.GetWindowText(text);
  EXPECT_EQ(text, CString("abc"));
}

}  // namespace rich_edit_ctrl_ext_test
