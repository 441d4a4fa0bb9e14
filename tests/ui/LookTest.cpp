// One look across the window layer: the selection colour Qt draws is the
// scheme's, Qt's own texts are Traditional Chinese, static texts underline
// their mnemonic, child controls show tips when their parent asks for them,
// a frame in a modal state takes no input, and the programs' document types
// are registered with the user's desktop (and nowhere else).
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QToolTip>

#include <cstring>

#include "FramesFixture.h"
#include "tests/win32/TestSupport.h"
#include "ui/Button.h"
#include "ui/CommCtrl.h"
#include "ui/Static.h"

namespace look_test {

class LookTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(m_host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  }
  void TearDown() override {
    if (m_host.m_hWnd) m_host.DestroyWindow();
    UiTest::TearDown();
  }
  CWnd m_host;
};

QColor SysColor(int index) {
  COLORREF c = ::GetSysColor(index);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

TEST_F(LookTest, QtDrawsTheSchemesSelectionAndSpeaksChinese) {
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    EXPECT_EQ(QApplication::palette().color(g, QPalette::Highlight), SysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(QApplication::palette().color(g, QPalette::HighlightedText), SysColor(COLOR_HIGHLIGHTTEXT));
  }
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), SysColor(COLOR_BTNFACE));
  for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    EXPECT_EQ(QApplication::palette().color(QPalette::Disabled, r), SysColor(COLOR_GRAYTEXT)) << int(r);
  // Qt's standard buttons, as its file and print boxes show them.
  QDialogButtonBox box(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
  EXPECT_EQ(box.button(QDialogButtonBox::Open)->text(), QStringLiteral("開啟"));
}

TEST_F(LookTest, StaticTextsUnderlineTheirMnemonic) {
  const struct {
    const char* text;
    DWORD style;
    const char* shown;  // the label's text
  } cases[] = {
      {"名稱(&N)：", SS_LEFT, "<span style=\"white-space:pre-wrap\">名稱(<u>N</u>)：</span>"},
      {"A && B <c>", SS_LEFT, "A & B <c>"},
      {"&Find <all>", SS_LEFT, "<span style=\"white-space:pre-wrap\"><u>F</u>ind &lt;all&gt;</span>"},
      {"&Raw", SS_LEFT | SS_NOPREFIX, "&Raw"},
  };
  for (const auto& c : cases) {
    CStatic text;
    ASSERT_TRUE(text.Create(c.text, WS_CHILD | WS_VISIBLE | c.style, CRect(5, 5, 200, 25), &m_host, 0xFFFF));
    auto* label = qobject_cast<QLabel*>(text.GetQWidget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QString::fromUtf8(c.shown)) << c.text;
    CString back;
    text.GetWindowText(back);
    EXPECT_STREQ(back, c.text);
    text.DestroyWindow();
  }
}

class CTipHost : public CWnd {
public:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    auto* tt = reinterpret_cast<TOOLTIPTEXTA*>(lParam);
    if (tt->hdr.code == TTN_NEEDTEXTA && (tt->uFlags & TTF_IDISHWND) && ::GetDlgCtrlID(tt->hdr.hwndFrom) == 7) {
      std::strcpy(tt->szText, "從通知來的提示");
      return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
  }
};

TEST_F(LookTest, ChildControlsShowTipsWhenTheirParentEnablesThem) {
  CTipHost host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "tips", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  CButton asked, byId;
  ASSERT_TRUE(asked.Create("甲", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(5, 5, 80, 30), &host, 7));
  ASSERT_TRUE(byId.Create("乙", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(5, 40, 80, 65), &host, ID_TEST_FRAME));
  auto tipOver = [](CWnd& w) {
    // Hiding a tip takes a moment.
    QToolTip::hideText();
    for (int i = 0; i < 100 && QToolTip::isVisible(); ++i) QTest::qWait(20);
    QWidget* q = w.GetQWidget();
    QHelpEvent e(QEvent::ToolTip, QPoint(3, 3), q->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(q, &e);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  EXPECT_EQ(tipOver(asked), QString());
  EXPECT_FALSE(host.EnableToolTips(TRUE));
  EXPECT_EQ(tipOver(asked), QStringLiteral("從通知來的提示"));
  // Without an answer: the control's string after its '\n'.
  EXPECT_EQ(tipOver(byId), QStringLiteral("Frame command"));
  EXPECT_TRUE(host.EnableToolTips(FALSE));
  EXPECT_EQ(tipOver(byId), QString());
  QToolTip::hideText();
  host.DestroyWindow();
}

TEST_F(LookTest, AFrameInAModalStateTakesNoInputUntilTheLastEnd) {
  CTestApp app;
  app.AddSdi();
  app.OnFileNew();
  auto* frame = dynamic_cast<CFrameWnd*>(app.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  CWnd owned, quiet;
  ASSERT_TRUE(owned.CreateEx(0, nullptr, "owned", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), frame, 0));
  ASSERT_TRUE(quiet.CreateEx(0, nullptr, "quiet", WS_POPUP | WS_VISIBLE | WS_DISABLED, CRect(0, 0, 50, 50), frame, 0));

  frame->BeginModalState();
  EXPECT_FALSE(frame->IsWindowEnabled());
  EXPECT_FALSE(owned.IsWindowEnabled());
  EXPECT_TRUE(frame->InModalState());
  frame->BeginModalState();  // nested
  frame->EndModalState();
  EXPECT_FALSE(frame->IsWindowEnabled());
  frame->EndModalState();
  EXPECT_TRUE(frame->IsWindowEnabled());
  EXPECT_TRUE(owned.IsWindowEnabled());
  // A window that was disabled before stays so.
  EXPECT_FALSE(quiet.IsWindowEnabled());
  EXPECT_FALSE(frame->InModalState());

  // A plain window's modal state is its own enabling.
  owned.BeginModalState();
  EXPECT_FALSE(owned.IsWindowEnabled());
  owned.EndModalState();
  EXPECT_TRUE(owned.IsWindowEnabled());
  owned.DestroyWindow();
  quiet.DestroyWindow();
}

TEST_F(LookTest, DocumentTypesAreRegisteredUnderTheUsersDataFolder) {
  QTemporaryDir data, home;
  ASSERT_TRUE(data.isValid() && home.isValid());
  QByteArray oldData = qgetenv("XDG_DATA_HOME"), oldHome = qgetenv("HOME");
  qputenv("XDG_DATA_HOME", data.path().toUtf8());
  qputenv("HOME", home.path().toUtf8());
  {
    CTestApp app;
    app.m_pszExeName = "framer";
    app.AddSdi();
    app.AddDocTemplate(new CMultiDocTemplate(IDR_DOCTYPE, RUNTIME_CLASS(CTextDoc), RUNTIME_CLASS(CTestFrame),
                                             RUNTIME_CLASS(CTextView)));
    app.EnableShellOpen();
    app.RegisterShellFileTypes(TRUE);

    QString exe = QCoreApplication::applicationFilePath();
    std::string entry = ReadText((data.path() + "/applications/framer.desktop").toStdString());
    EXPECT_NE(entry.find("Exec=\"" + exe.toStdString() + "\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=application/x-framer-document;application/x-framer-sheet;\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("[Desktop Action Print]\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\" -p %f\n"), std::string::npos) << entry;
    std::string mime = ReadText((data.path() + "/mime/packages/framer.xml").toStdString());
    EXPECT_NE(mime.find("<mime-type type=\"application/x-framer-sheet\">"), std::string::npos) << mime;
    EXPECT_NE(mime.find("<comment>Framed document</comment>"), std::string::npos) << mime;
    EXPECT_NE(mime.find("<glob pattern=\"*.frd\"/>"), std::string::npos) << mime;
    EXPECT_NE(mime.find("<glob pattern=\"*.sht\"/>"), std::string::npos) << mime;
    // The icons come with the compatibility flag.
    EXPECT_TRUE(QFile::exists(data.path() + "/icons/hicolor/32x32/mimetypes/application-x-framer-document.png"));
    // Nothing lands in the home folder itself.
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());

    app.UnregisterShellFileTypes();
    EXPECT_FALSE(QFile::exists(data.path() + "/applications/framer.desktop"));
    EXPECT_FALSE(QFile::exists(data.path() + "/mime/packages/framer.xml"));
  }
  qputenv("XDG_DATA_HOME", oldData);
  qputenv("HOME", oldHome);
  if (oldData.isEmpty()) qunsetenv("XDG_DATA_HOME");
}

}  // namespace look_test
