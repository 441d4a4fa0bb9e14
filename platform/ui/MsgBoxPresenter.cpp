// Message boxes on screen through QMessageBox.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>

#include <vector>

#include "ui/MsgBoxPresenter.h"
#include "ui/WndState.h"
#include "win32/MessageBoxResponder.h"

int AfxShowMessageBoxOnScreen(HWND hWnd, const char* text, const char* caption, UINT type) {
  QWidget* parent = nullptr;
  if (CWndState* s = AfxStateOf(hWnd); s && s->frame) parent = s->frame->window();
  if (!parent) parent = QApplication::activeWindow();
  QMessageBox box(parent);
  box.setWindowTitle(AfxQString(caption && *caption ? caption : ""));
  // Messages carry names and values from forms and rows: text that looks
  // like markup (a link among them) is shown as it is, never rendered.
  box.setTextFormat(Qt::PlainText);
  box.setText(AfxQString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  struct Btn { int id; const char* label; QMessageBox::ButtonRole role; };
  std::vector<Btn> buttons;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{IDOK, "確定", QMessageBox::AcceptRole}, {IDCANCEL, "取消", QMessageBox::RejectRole}}; break;
    case MB_ABORTRETRYIGNORE:
      buttons = {{IDABORT, "中止(&A)", QMessageBox::RejectRole}, {IDRETRY, "重試(&R)", QMessageBox::AcceptRole},
                 {IDIGNORE, "略過(&I)", QMessageBox::AcceptRole}};
      break;
    case MB_YESNOCANCEL:
      buttons = {{IDYES, "是(&Y)", QMessageBox::YesRole}, {IDNO, "否(&N)", QMessageBox::NoRole}, {IDCANCEL, "取消", QMessageBox::RejectRole}};
      break;
    case MB_YESNO: buttons = {{IDYES, "是(&Y)", QMessageBox::YesRole}, {IDNO, "否(&N)", QMessageBox::NoRole}}; break;
    case MB_RETRYCANCEL: buttons = {{IDRETRY, "重試(&R)", QMessageBox::AcceptRole}, {IDCANCEL, "取消", QMessageBox::RejectRole}}; break;
    default: buttons = {{IDOK, "確定", QMessageBox::AcceptRole}}; break;
  }
  std::vector<QPushButton*> made;
  for (const Btn& b : buttons) made.push_back(box.addButton(QString::fromUtf8(b.label), b.role));
  size_t def = (type & MB_DEFMASK) == MB_DEFBUTTON2 ? 1 : (type & MB_DEFMASK) == MB_DEFBUTTON3 ? 2 : 0;
  if (def < made.size()) box.setDefaultButton(made[def]);
  // Escape answers Cancel when there is one; a lone OK also takes Escape.
  for (size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i].id == IDCANCEL || (buttons.size() == 1 && buttons[i].id == IDOK)) box.setEscapeButton(made[i]);
  if (type & (MB_SYSTEMMODAL | MB_TASKMODAL)) box.setWindowModality(Qt::ApplicationModal);
  // Ctrl+C copies what the box says, its caption and text, for the user to
  // pass on: the text itself cannot be selected.
  QShortcut copy(QKeySequence::Copy, &box);
  QObject::connect(&copy, &QShortcut::activated, &box, [&box] {
    QApplication::clipboard()->setText(box.windowTitle() + QLatin1Char('\n') + box.text());
  });
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (size_t i = 0; i < made.size(); ++i)
    if (made[i] == clicked) return buttons[i].id;
  // Closed without a button: what Escape would have answered.
  for (const Btn& b : buttons)
    if (b.id == IDCANCEL) return IDCANCEL;
  return buttons.size() == 1 ? IDOK : buttons.back().id;
}

void AfxInstallMessageBoxPresenter() {
  SetMessageBoxPresenter([](HWND h, const MessageBoxCall& c) {
    return AfxShowMessageBoxOnScreen(h, c.text.c_str(), c.caption.c_str(), c.type);
  });
}
