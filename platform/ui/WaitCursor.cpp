// The wait cursor of command targets and of CWaitCursor: Qt's override
// cursor, stacked as the calls nest. A program without a GUI application
// (a command-line tool over the same documents) has no cursor to change.
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

#include "afx/CmdTarget.h"

namespace {
bool HasCursor() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }
void SetWait() {
  if (HasCursor()) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}
void Restore() {
  if (HasCursor()) QGuiApplication::restoreOverrideCursor();
}
}  // namespace

void CCmdTarget::BeginWaitCursor() { SetWait(); }
void CCmdTarget::EndWaitCursor() { Restore(); }
void CCmdTarget::RestoreWaitCursor() {
  if (!HasCursor()) return;
  if (!QGuiApplication::overrideCursor()) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  else QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
}

CWaitCursor::CWaitCursor() { SetWait(); }
CWaitCursor::~CWaitCursor() { ::Restore(); }
void CWaitCursor::Restore() {
  if (HasCursor()) QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
}
