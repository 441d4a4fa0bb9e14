// The on-screen message box: button sets, default button and the answers,
// and the keys of a box raised over a dialog.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <vector>

#include "UiTest.h"
#include "afx/AfxRes.h"
#include "ui/Dialog.h"
#include "ui/MsgBoxPresenter.h"
#include "ui/WndState.h"
#include "win32/MessageBoxResponder.h"
#include "win32/Resources.h"

namespace msg_box_presenter_test {
class MsgBoxPresenterTest : public UiTest {
protected:
  void TearDown() override {
    SetMessageBoxPresenter(nullptr);
    UiTest::TearDown();
  }
};

// Presses the button labelled `label` on the next box and records what it showed.
void PressOnNextBox(const QString& label, QStringList* labels, QString* text, QString* def) {
  QTimer::singleShot(0, [=]() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    *text = box->text();
    for (QAbstractButton* b : box->buttons()) *labels << b->text();
    if (box->defaultButton()) *def = box->defaultButton()->text();
    for (QAbstractButton* b : box->buttons())
      if (b->text() == label) b->click();
  });
}

TEST_F(MsgBoxPresenterTest, ButtonSetsDefaultsAndAnswers) {
  AfxInstallMessageBoxPresenter();
  struct Row { UINT type; const char* press; int answer; int buttons; const char* def; };
  const Row rows[] = {
      {MB_OK | MB_ICONINFORMATION, "確定", IDOK, 1, "確定"},
      {MB_YESNO | MB_ICONQUESTION, "否(&N)", IDNO, 2, "是(&Y)"},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, "取消", IDCANCEL, 3, "否(&N)"},
      {MB_RETRYCANCEL | MB_ICONEXCLAMATION, "重試(&R)", IDRETRY, 2, "重試(&R)"},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, "略過(&I)", IDIGNORE, 3, "略過(&I)"},
  };
  for (const Row& r : rows) {
    QStringList labels;
    QString text, def;
    PressOnNextBox(QString::fromUtf8(r.press), &labels, &text, &def);
    EXPECT_EQ(MessageBoxA(nullptr, "第一行\r\n第二行", "標題", r.type), r.answer) << r.type;
    EXPECT_EQ(labels.size(), r.buttons) << r.type;
    EXPECT_EQ(def, QString::fromUtf8(r.def)) << r.type;
    EXPECT_EQ(text, QStringLiteral("第一行\n第二行"));
  }
}

// Ctrl+C on a box copies its caption and text; the box stays for its answer.
TEST_F(MsgBoxPresenterTest, CtrlCCopiesWhatTheBoxSays) {
  AfxInstallMessageBoxPresenter();
  QApplication::clipboard()->setText(QStringLiteral("before"));
  QString copied;
  bool stayed = false;
  QTimer::singleShot(0, [&]() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    box->activateWindow();
    (void)QTest::qWaitFor([&] { return box->isActiveWindow(); }, 2000);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_C, Qt::ControlModifier);
    copied = QApplication::clipboard()->text();
    stayed = box->isVisible();
    box->buttons().front()->click();
  });
  EXPECT_EQ(MessageBoxA(nullptr, "SALARY 必須具有有效的十進位格式。\r\n第二行", "標題", MB_OK), IDOK);
  EXPECT_EQ(copied, QStringLiteral("標題\nSALARY 必須具有有效的十進位格式。\n第二行"));
  EXPECT_TRUE(stayed);
}

// A message's text is shown as written: a name or value that looks like
// markup (a link) is neither rendered nor opened; a tip's text the same.
TEST_F(MsgBoxPresenterTest, MarkupInTextShowsAsText) {
  AfxInstallMessageBoxPresenter();
  const char* const kText = "<a href=\"file:///etc/passwd\">按此</a> 已存在。";
  QString shown;
  Qt::TextFormat format = Qt::AutoText;
  QTimer::singleShot(0, [&]() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    for (QLabel* label : box->findChildren<QLabel*>())
      if (label->text().contains(QLatin1String("href"))) {
        shown = label->text();
        format = label->textFormat();
      }
    box->buttons().front()->click();
  });
  EXPECT_EQ(MessageBoxA(nullptr, kText, "標題", MB_OK), IDOK);
  EXPECT_EQ(shown, QString::fromUtf8(kText));
  EXPECT_EQ(format, Qt::PlainText);
  // What Qt's tip takes for markup is escaped; plain text stays as it is.
  EXPECT_EQ(AfxPlainTipText(QStringLiteral("Frame command")), QStringLiteral("Frame command"));
  EXPECT_FALSE(AfxPlainTipText(QString::fromUtf8(kText)).contains(QLatin1String("<a ")));
  EXPECT_TRUE(AfxPlainTipText(QString::fromUtf8(kText)).contains(QLatin1String("&lt;a href")));
}

// A dialog whose OK raises a box over it, as a dialog does when it refuses
// what was typed; Cancel only counts, so that a stray one shows.
enum { IDC_BOXNAME = 1000 };
const AFX_DLGITEM kItems[] = {
    {"EDIT", IDC_BOXNAME, "", 7, 7, 100, 14, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | WS_VISIBLE, 0},
    {"BUTTON", IDOK, "確定(&O)", 120, 7, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_VISIBLE, 0},
    {"BUTTON", IDCANCEL, "取消(&C)", 120, 24, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const AFX_DLGTEMPLATE kTemplate = {9301, 0, 0, 180, 45, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT,
                                   0, "名稱", "新細明體", 9, FW_NORMAL, FALSE, CHINESEBIG5_CHARSET,
                                   kItems, int(std::size(kItems)), nullptr};

// The keys typed on the first box; each later box (a copy raised by a key
// that went to the dialog) is closed with its button and counted.
struct BoxScript {
  std::vector<int> keys;
  int shown = 0;
  bool focusInBox = false;  // the first box had the focus when its keys went
  bool stayed = false;      // the first box was still up after its keys
};

class CRefusingDlg : public CDialog {
public:
  CRefusingDlg() : CDialog(9301u) {}
  UINT m_nBoxType = MB_OK | MB_ICONEXCLAMATION;
  BoxScript* m_pScript = nullptr;
  std::vector<int> m_answers;
  int m_nCancels = 0;

  void OnOK() override {
    BoxScript& script = *m_pScript;
    const bool first = script.shown++ == 0;
    QTimer::singleShot(0, [&script, first]() {
      QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_FALSE(box.isNull());
      if (!first) {
        box->buttons().front()->click();
        return;
      }
      box->activateWindow();
      (void)QTest::qWaitFor([&] { return box && box->isAncestorOf(QApplication::focusWidget()); }, 2000);
      script.focusInBox = box && box->isAncestorOf(QApplication::focusWidget());
      for (int key : script.keys) {
        if (!box) break;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
      }
      if (box && box->isVisible()) {
        script.stayed = true;
        box->buttons().front()->click();
      }
    });
    m_answers.push_back(MessageBox("名稱重複。", "名稱", m_nBoxType));
  }
  void OnCancel() override { ++m_nCancels; }
};

class MsgBoxOverDialogTest : public MsgBoxPresenterTest {
protected:
  void SetUp() override {
    MsgBoxPresenterTest::SetUp();
    AfxRegisterDialogTemplate(&kTemplate);
    // The real box: no scripted answer stands in for it.
    AfxInstallMessageBoxPresenter();
  }
};

// Enter on the dialog raises the box; the keys typed then are the box's: it
// closes once with the answer they give, and the dialog beneath neither
// raises another box nor is cancelled.
TEST_F(MsgBoxOverDialogTest, TheBoxTakesItsOwnKeys) {
  struct Row { const char* what; UINT type; std::vector<int> keys; int answer; };
  const Row rows[] = {
      {"Enter on OK", MB_OK | MB_ICONEXCLAMATION, {Qt::Key_Return}, IDOK},
      {"Escape on OK", MB_OK | MB_ICONEXCLAMATION, {Qt::Key_Escape}, IDOK},
      {"Escape on Yes/No/Cancel", MB_YESNOCANCEL | MB_ICONQUESTION, {Qt::Key_Escape}, IDCANCEL},
      {"Tab to No, Enter", MB_YESNO | MB_ICONQUESTION, {Qt::Key_Tab, Qt::Key_Return}, IDNO},
  };
  for (const Row& r : rows) {
    CRefusingDlg dlg;
    BoxScript script{r.keys};
    dlg.m_pScript = &script;
    dlg.m_nBoxType = r.type;
    ASSERT_TRUE(dlg.Create(9301u));
    dlg.ShowWindow(SW_SHOW);
    QWidget* edit = dlg.GetDlgItem(IDC_BOXNAME)->GetQWidget();
    dlg.GetDlgItem(IDC_BOXNAME)->SetFocus();
    AfxPumpMessages();
    QTest::keyClick(edit, Qt::Key_Return);
    AfxPumpMessages();
    EXPECT_TRUE(script.focusInBox) << r.what;
    EXPECT_EQ(script.shown, 1) << r.what << ": a key on the box raised the dialog's box again";
    EXPECT_FALSE(script.stayed) << r.what << ": the box did not take its keys";
    EXPECT_EQ(dlg.m_answers.size() == 1 ? dlg.m_answers.front() : -1, r.answer) << r.what;
    EXPECT_EQ(dlg.m_nCancels, 0) << r.what << ": the key cancelled the dialog beneath";
    EXPECT_TRUE(::IsWindow(dlg.m_hWnd)) << r.what;
    dlg.DestroyWindow();
  }
}

}  // namespace msg_box_presenter_test
