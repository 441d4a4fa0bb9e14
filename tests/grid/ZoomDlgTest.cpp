// The zoom dialog: a value of all 256 byte values shown as text, hexadecimal
// and binary digits, and edited byte by byte through either view; the view
// chosen kept in the profile.
#include <QClipboard>
#include <QGuiApplication>

#include <random>
#include <string>
#include <vector>

#include "GridTest.h"
#include "LobValues.h"
#include "afx/WinApp.h"
#include "grid/ZoomDlg.h"
#include "res/orlund/resource.h"
#include "ui/ModalResponder.h"

namespace zoom_dlg_test {

// The profile both programs share: Software\QBX\Quenzel.
class CProfileApp : public CWinApp {
public:
  CProfileApp() {
    m_pszAppName = "Quenzel";
    SetRegistryKey("QBX");
    m_pszAppName = nullptr;
  }
};

CString AllBytes() {
  std::string s;
  for (int i = 0; i < 256; ++i) s += char(i);
  return CString(s);
}

class ZoomDlgTest : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    m_app = std::make_unique<CProfileApp>();
  }
  void TearDown() override {
    m_app.reset();
    GridTest::TearDown();
  }
  // Runs the dialog on value; act sees it opened.
  CZoomDlg& Run(const CString& value, int nView, const std::function<void(CZoomDlg&)>& act, int nResult = IDOK) {
    m_app->WriteProfileInt("Options", "ZoomView", nView);
    m_dlg = std::make_unique<CZoomDlg>();
    m_dlg->m_strValue = value;
    CModalResponder::ExpectDialog(IDD_ZOOM, [&](CDialog& d) { act(static_cast<CZoomDlg&>(d)); }, nResult);
    m_result = m_dlg->DoModal();
    return *m_dlg;
  }
  static CEdit& Text(CZoomDlg& d) { return *static_cast<CEdit*>(d.GetDlgItem(IDC_ZOOM_TEXT)); }
  static CEdit& Digits(CZoomDlg& d) { return *static_cast<CEdit*>(d.GetDlgItem(IDC_ZOOM_DIGITS)); }
  static CString WindowText(CWnd& w) {
    CString s;
    w.GetWindowText(s);
    return s;
  }
  static void Char(CWnd& w, UINT ch) { w.SendMessage(WM_CHAR, ch, 1); }
  static void Key(CWnd& w, UINT vk) { w.SendMessage(WM_KEYDOWN, vk, 1); }
  int View() { return int(m_app->GetProfileInt("Options", "ZoomView", -1)); }

  std::unique_ptr<CProfileApp> m_app;
  std::unique_ptr<CZoomDlg> m_dlg;
  INT_PTR m_result = 0;
};

TEST_F(ZoomDlgTest, EveryByteValueHasItsTextHexadecimalAndBinaryForm) {
  const CString all = AllBytes();
  const CString hex = CZoomDlg::FormatDigits(all, CZoomDlg::viewHex);
  const CString bin = CZoomDlg::FormatDigits(all, CZoomDlg::viewBinary);
  const CString text = CZoomDlg::FormatText(all);
  ASSERT_EQ(hex.GetLength(), 3 * 256 - 1);
  ASSERT_EQ(bin.GetLength(), 9 * 256 - 1);
  ASSERT_EQ(text.GetLength(), 256);
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    char h[3];
    std::snprintf(h, sizeof h, "%02X", b);
    EXPECT_EQ(hex.Mid(3 * b, 2), CString(h));
    std::string bits;
    for (int i = 7; i >= 0; --i) bits += ((b >> i) & 1) ? '1' : '0';
    EXPECT_EQ(bin.Mid(9 * b, 8), CString(bits));
    if (b < 255) {
      EXPECT_EQ(hex[3 * b + 2], ' ');
      EXPECT_EQ(bin[9 * b + 8], ' ');
    }
    // Control bytes and bytes of no whole character show as dots.
    const char shown = (b < 0x20 || b >= 0x80) ? '.' : char(b);
    EXPECT_EQ(text[b], shown);
  }
  EXPECT_EQ(CZoomDlg::FormatDigits("AB", CZoomDlg::viewHex), CString("41 42"));
  EXPECT_EQ(CZoomDlg::FormatDigits("AB", CZoomDlg::viewBinary), CString("01000001 01000010"));
  EXPECT_EQ(CZoomDlg::FormatText("中\x01"), CString("中."));
}

TEST_F(ZoomDlgTest, TheDialogShowsTheViewOfTheProfileAndKeepsTheValueWhole) {
  const CString all = AllBytes();
  for (int nView : {1, 2}) {
    SCOPED_TRACE(nView);
    CZoomDlg& dlg = Run(all, nView, [&](CZoomDlg& d) {
      EXPECT_TRUE(d.IsExpanded());
      EXPECT_EQ(d.IsDlgButtonChecked(nView == 1 ? IDC_ZOOM_HEX : IDC_ZOOM_BINARY), BST_CHECKED);
      EXPECT_EQ(WindowText(Digits(d)), CZoomDlg::FormatDigits(all, nView));
      EXPECT_EQ(WindowText(Text(d)), CZoomDlg::FormatText(all));
      EXPECT_EQ(WindowText(*d.GetDlgItem(IDC_ZOOM_ADVANCED)), CString("<< 進階"));
      d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(m_result, IDOK);
    EXPECT_EQ(dlg.m_strValue, all);
    EXPECT_EQ(View(), nView);
  }
  // View 0: only the text; Advanced shows the digits in hexadecimal.
  Run("AB", 0, [&](CZoomDlg& d) {
    EXPECT_FALSE(d.IsExpanded());
    CRect collapsed;
    d.GetWindowRect(&collapsed);
    d.SendMessage(WM_COMMAND, IDC_ZOOM_ADVANCED, 0);
    EXPECT_TRUE(d.IsExpanded());
    CRect expanded;
    d.GetWindowRect(&expanded);
    EXPECT_GT(expanded.Height(), collapsed.Height());
    EXPECT_EQ(WindowText(Digits(d)), CString("41 42"));
    d.SendMessage(WM_COMMAND, IDC_ZOOM_ADVANCED, 0);
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(View(), 0);  // collapsed again
}

TEST_F(ZoomDlgTest, DigitsOverwriteTheByteUnderTheCaret) {
  CZoomDlg& dlg = Run("AB", 1, [](CZoomDlg& d) {
    CEdit& digits = Digits(d);
    digits.SetSel(0, 1);
    Char(digits, 'F');
    int s = 0, e = 0;
    digits.GetSel(s, e);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(d.m_strValue, CString("\xF1" "B"));
    Char(digits, 'e');
    digits.GetSel(s, e);
    EXPECT_EQ(s, 3);  // past the separator
    EXPECT_EQ(WindowText(digits), CString("FE 42"));
    Char(digits, 'x');  // no digit: a beep, nothing else
    EXPECT_EQ(d.m_strValue, CString("\xFE" "B"));
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dlg.m_strValue, CString("\xFE" "B"));
  // Binary digits weigh 128 down to 1; the last digit keeps the caret.
  CZoomDlg& bin = Run("A", 2, [](CZoomDlg& d) {
    CEdit& digits = Digits(d);
    digits.SetSel(7, 8);
    Char(digits, '0');
    Char(digits, '1');
    int s = 0, e = 0;
    digits.GetSel(s, e);
    EXPECT_EQ(s, 7);
    Char(digits, '2');  // not binary
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(bin.m_strValue, CString("A"));
}

TEST_F(ZoomDlgTest, InsertAndDeleteAddAndRemoveWholeBytes) {
  CZoomDlg& dlg = Run("AB", 1, [](CZoomDlg& d) {
    CEdit& digits = Digits(d);
    digits.SetSel(4, 5);  // the last digit: a byte at the end
    Key(digits, VK_INSERT);
    EXPECT_EQ(d.m_strValue, CString("AB", 2) + CString('\0'));
    EXPECT_EQ(WindowText(digits), CString("41 42 00"));
    EXPECT_EQ(WindowText(Text(d)), CString("AB."));
    digits.SetSel(3, 4);  // the first digit of B: a byte before it
    Key(digits, VK_INSERT);
    EXPECT_EQ(d.m_strValue.GetLength(), 4);
    EXPECT_EQ(d.m_strValue[1], '\0');
    EXPECT_EQ(d.m_strValue[2], 'B');
    digits.SetSel(0, 1);
    Key(digits, VK_DELETE);
    EXPECT_EQ(WindowText(digits), CString("00 42 00"));
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dlg.m_strValue.GetLength(), 3);
  // The only byte deleted, a digit makes a zero byte and overwrites it.
  CZoomDlg& one = Run("A", 1, [](CZoomDlg& d) {
    CEdit& digits = Digits(d);
    digits.SetSel(0, 1);
    Key(digits, VK_DELETE);
    EXPECT_TRUE(d.m_strValue.IsEmpty());
    Char(digits, '7');
    EXPECT_EQ(d.m_strValue, CString("\x70"));
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(one.m_strValue, CString("p"));
}

TEST_F(ZoomDlgTest, TextTypedGoesInAsItsBytesAndBackspaceTakesWholeCharacters) {
  CZoomDlg& dlg = Run("a中", 1, [](CZoomDlg& d) {
    CEdit& text = Text(d);
    text.SetSel(4, 4);
    Char(text, VK_BACK);  // the three bytes of 中
    EXPECT_EQ(d.m_strValue, CString("a"));
    Char(text, 0x6587);  // 文
    EXPECT_EQ(d.m_strValue, CString("a文"));
    EXPECT_EQ(WindowText(Digits(d)), CString("61 E6 96 87"));
    text.SetSel(0, 0);
    Key(text, VK_DELETE);
    EXPECT_EQ(d.m_strValue, CString("文"));
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dlg.m_strValue, CString("文"));
}

// Ctrl+C copies, Ctrl+X cuts, Ctrl+V pastes, Ctrl+A selects all; no
// control key is ever a byte of the value (Ctrl+Z and the others do
// nothing).
TEST_F(ZoomDlgTest, ControlKeysAreCommandsNotBytes) {
  QGuiApplication::clipboard()->clear();
  CZoomDlg& dlg = Run("ABCD", 1, [](CZoomDlg& d) {
    CEdit& text = Text(d);
    text.SetSel(1, 3);
    Char(text, 0x03);  // Ctrl+C
    EXPECT_EQ(d.m_strValue, CString("ABCD"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("BC"));
    for (UINT ch : {0x1AU, 0x01U, 0x02U, 0x1BU, 0x7FU}) Char(text, ch);  // Ctrl+Z, Ctrl+A, ...
    EXPECT_EQ(d.m_strValue, CString("ABCD"));
    int s = 0, e = 0;
    text.GetSel(s, e);
    EXPECT_EQ(s, 0) << "Ctrl+A selects the whole value";
    EXPECT_EQ(e, 4);
    text.SetSel(1, 3);
    Char(text, 0x18);  // Ctrl+X
    EXPECT_EQ(d.m_strValue, CString("AD"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("BC"));
    Char(Digits(d), 0x03);  // the digits copy too, and stay
    EXPECT_EQ(d.m_strValue, CString("AD"));
    text.SetSel(1, 1);
    QGuiApplication::clipboard()->setText(QString::fromUtf8("B\xE6\x96\x87"));
    Char(text, 0x16);  // Ctrl+V
    EXPECT_EQ(d.m_strValue, CString("AB\xE6\x96\x87" "D"));
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(m_result, IDOK);
  EXPECT_EQ(dlg.m_strValue, CString("AB\xE6\x96\x87" "D"));
}

// Random values of every kind through the dialog: OK without an edit gives
// them back byte for byte, one character typed comes back as exactly that
// insertion, and Cancel leaves the caller's value as it was.
TEST_F(ZoomDlgTest, RandomValuesComeBackWithOnlyTheirEdit) {
  std::mt19937 rng(lobvalues::Seed());
  const int nCases = lobvalues::Count(25);
  using lobvalues::Kind;
  for (int n = 0; n < nCases; ++n) {
    for (Kind kind : {Kind::Utf8Text, Kind::ControlText, Kind::Latin1, Kind::Binary, Kind::Rich}) {
      const std::string value = lobvalues::Make(kind, rng);
      SCOPED_TRACE("seed " + std::to_string(lobvalues::Seed()) + " case " + std::to_string(n) + " " +
                   lobvalues::KindName(kind) + " " + lobvalues::Printable(value));
      // Where a character may go: a character's start in the text view.
      const std::string shown = CZoomDlg::FormatText(CString(value)).str();
      std::vector<int> starts;
      for (size_t i = 0; i <= shown.size(); ++i)
        if (i == shown.size() || (static_cast<unsigned char>(shown[i]) & 0xC0) != 0x80) starts.push_back(int(i));
      const int at = starts[rng() % starts.size()];
      const int nView = int(rng() % 3);
      EXPECT_EQ(Run(CString(value), nView, [](CZoomDlg& d) { d.SendMessage(WM_COMMAND, IDOK, 0); }).m_strValue.str(),
                value);
      const std::string edited = Run(CString(value), nView, [at](CZoomDlg& d) {
                                   Text(d).SetSel(at, at);
                                   Char(Text(d), 0x5B57);  // 字
                                   d.SendMessage(WM_COMMAND, IDOK, 0);
                                 }).m_strValue.str();
      EXPECT_TRUE(lobvalues::IsInsertion(value, edited, "字")) << "at " << at << ": " << lobvalues::Printable(edited);
      Run(CString(value), nView, [at](CZoomDlg& d) {
        Text(d).SetSel(at, at);
        Char(Text(d), 'q');
      }, IDCANCEL);
      EXPECT_EQ(m_result, IDCANCEL);
    }
  }
}

TEST_F(ZoomDlgTest, EnterEndsAsOkWithUpperCaseAndReadOnlyChangesNothing) {
  m_app->WriteProfileInt("Options", "ZoomView", 1);
  CZoomDlg upper;
  upper.m_strValue = "abc\xC3\xA9";
  upper.m_bUpperCase = TRUE;
  CModalResponder::ExpectDialog(IDD_ZOOM, [](CDialog& d) { Key(*d.GetDlgItem(IDC_ZOOM_DIGITS), VK_RETURN); }, IDCANCEL);
  EXPECT_EQ(upper.DoModal(), IDOK);
  EXPECT_EQ(upper.m_strValue, CString("ABC\xC3\x89")) << "every letter, not ASCII only";

  CZoomDlg fixed;
  fixed.m_strValue = "xyz";
  fixed.m_bReadOnly = TRUE;
  CModalResponder::ExpectDialog(IDD_ZOOM, [](CDialog& d) {
    Char(*d.GetDlgItem(IDC_ZOOM_TEXT), 'q');
    Char(*d.GetDlgItem(IDC_ZOOM_DIGITS), '0');
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(fixed.DoModal(), IDOK);
  EXPECT_EQ(fixed.m_strValue, CString("xyz"));
}

}  // namespace zoom_dlg_test
