// The wait cursor of command targets and of CWaitCursor: Qt's override
// cursor, stacked as the calls nest.
#include <QCursor>
#include <QGuiApplication>

#include "afx/CmdTarget.h"

void CCmdTarget::BeginWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
void CCmdTarget::EndWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
void CCmdTarget::RestoreWaitCursor() {
  if (!QGuiApplication::overrideCursor()) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  else QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
}

CWaitCursor::CWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
CWaitCursor::~CWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
void CWaitCursor::Restore() { QGuiApplication::changeOverrideCursor(Qt::WaitCursor); }
