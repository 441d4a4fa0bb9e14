// Real message boxes in a test: the window layer's boxes on the screen in
// place of the scripted answers, answered with the keys a user presses.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "ui/MsgBoxPresenter.h"
#include "win32/MessageBoxResponder.h"

// Answers the next message box on the screen with a key, as the user does;
// what the box said is kept. A wait that no box ends is given up.
struct BoxAnswer {
  QString said;
  bool over = false;
};
inline std::shared_ptr<BoxAnswer> AnswerNextBoxWithKey(int key) {
  auto state = std::make_shared<BoxAnswer>();
  auto answer = std::make_shared<std::function<void(int)>>();
  *answer = [state, key, weak = std::weak_ptr<std::function<void(int)>>(answer)](int attempts) {
    if (state->over) return;
    QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      if (auto again = weak.lock(); again && attempts < 200) QTimer::singleShot(10, [again, attempts] { (*again)(attempts + 1); });
      return;
    }
    state->over = true;
    state->said = box->text();
    box->activateWindow();
    (void)QTest::qWaitFor([&] { return box && box->isAncestorOf(QApplication::focusWidget()); }, 2000);
    if (box) QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box.data(), Qt::Key(key));
    // A letter presses its button as a click that shows first.
    (void)QTest::qWaitFor([&] { return !box || !box->isVisible(); }, 2000);
    if (box && box->isVisible()) {
      state->said += " (the key did not answer it)";
      box->reject();
    }
  };
  QTimer::singleShot(0, [answer] { (*answer)(0); });
  return state;
}

// The real boxes for one test: the scripted answers come back after it.
struct RealMessageBoxes {
  RealMessageBoxes() { AfxInstallMessageBoxPresenter(); }
  ~RealMessageBoxes() { SetMessageBoxPresenter(nullptr); }
  RealMessageBoxes(const RealMessageBoxes&) = delete;
  RealMessageBoxes& operator=(const RealMessageBoxes&) = delete;
};
