// Fixture of the run-time objects' widget tests (see RuntimeGuiMain.cpp).
#pragma once

#include <gtest/gtest.h>

#include "ui/Afx.h"

class RuntimeGuiTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
};
