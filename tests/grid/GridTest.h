// Fixture of the grid and viewer suites (see GridTestMain.cpp): scripted
// modal loops and message boxes, a fresh configuration folder, and helpers
// for files and pictures.
#pragma once

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "tests/win32/TestSupport.h"
#include "ui/Afx.h"

class GridTest : public ::testing::Test {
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
// Runs the program's events until done() holds (a minute at most).
bool RunUntil(const std::function<bool()>& done);
