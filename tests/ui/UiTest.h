// Fixture for the window layer's tests (see UiTestMain.cpp).
#pragma once

#include <gtest/gtest.h>

#include "ui/Afx.h"

class UiTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
};

// Readable failures for the geometry types.
inline void PrintTo(const CRect& r, std::ostream* os) { *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")"; }
inline void PrintTo(const CPoint& p, std::ostream* os) { *os << "(" << p.x << "," << p.y << ")"; }
