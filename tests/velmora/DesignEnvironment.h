// The environment of the form libraries' design tests: one QApplication on
// the offscreen platform for the whole run, both form libraries initialised
// as the designer does (design mode).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include "trimvel/Trimvel.h"
#include "velmora/Velmora.h"

class CFormDesignEnvironment : public ::testing::Environment {
public:
  // name: the program name the QApplication is given.
  explicit CFormDesignEnvironment(char* name) : m_name(name) {}
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char* argv[] = {m_name, nullptr};
    m_app = new QApplication(argc, argv);
    PlxInitModule(TRUE);
    WqnInitModule();
  }
  void TearDown() override { delete m_app; }

private:
  char* m_name;
  QApplication* m_app = nullptr;
};
