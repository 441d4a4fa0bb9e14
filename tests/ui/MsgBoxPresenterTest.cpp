// The on-screen message box: button sets, default button and the answers.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "UiTest.h"
#include "ui/MsgBoxPresenter.h"
#include "win32/MessageBoxResponder.h"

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

}  // namespace msg_box_presenter_test
