// Fixture of the grid and viewer suites: the run-time objects' set-up
// (RuntimeGuiMain.cpp: the application, the form libraries in run mode,
// scripted modal loops and message boxes), the LOB windows made as the user
// program makes them, a fresh configuration folder, and file helpers.
#pragma once

#include <QImage>
#include <QTemporaryDir>

#include <memory>

#include "../runtime/gui/RuntimeGuiTest.h"
#include "../ui/RunUntil.h"
#include "tests/win32/TestSupport.h"

class GridTest : public RuntimeGuiTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // Writes bytes to a file of the test's folder; its path.
  CString WriteFile(const char* name, const QByteArray& bytes);
  QByteArray ReadFile(const CString& path);
  CString PathOf(const char* name);

  std::unique_ptr<ScopedConfigDir> m_config;
  QTemporaryDir m_dir;
};

// What a window shows, grabbed from its widget.
QImage Grab(CWnd& wnd);
