// Fixture for the window layer's tests (see UiTestMain.cpp).
#pragma once

#include <gtest/gtest.h>

#include "ui/Afx.h"

class UiTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
};
