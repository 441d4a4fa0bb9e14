// Fixture of the shared dialogs' suite: the run-time objects' set-up
// (RuntimeGuiMain.cpp: the application, the form libraries in run mode,
// scripted modal loops and message boxes) and a fresh configuration folder,
// so the registry and the profile start empty.
#pragma once

#include <memory>

#include "../runtime/gui/RuntimeGuiTest.h"
#include "tests/win32/TestSupport.h"

class CommonUiTest : public RuntimeGuiTest {
protected:
  void SetUp() override {
    RuntimeGuiTest::SetUp();
    m_config = std::make_unique<ScopedConfigDir>();
  }
  void TearDown() override {
    RuntimeGuiTest::TearDown();
    m_config.reset();
  }

  std::unique_ptr<ScopedConfigDir> m_config;
};
