// Scripted answers for the modal loops and message boxes of one test: a
// modal or message box shown without a queued answer fails the test, and
// so does a queued answer still unused when the scope ends.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ui/MessageLoop.h"
#include "ui/ModalResponder.h"
#include "win32/MessageBoxResponder.h"

class CScriptedModals {
public:
  CScriptedModals() {
    CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
    ResetMessageBoxes();
    SetUnexpectedMessageBoxHandler([](const std::string& what) { ADD_FAILURE() << what; });
  }
  ~CScriptedModals() {
    EXPECT_EQ(CModalResponder::Pending(), 0);
    CModalResponder::Uninstall();
    EXPECT_EQ(PendingMessageBoxes(), 0u) << "expected message boxes were not shown";
    SetUnexpectedMessageBoxHandler(nullptr);
    ResetMessageBoxes();
    AfxPumpMessages();
  }
  CScriptedModals(const CScriptedModals&) = delete;
  CScriptedModals& operator=(const CScriptedModals&) = delete;
};
