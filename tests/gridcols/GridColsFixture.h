// The fixture of the grid column features' tests: a grid form over a table
// of the test's owner on either engine, its data source opened, and, where
// a test needs the window's side, a grid window over that data source.
#pragma once

#include <memory>
#include <string>

#include "GridSourceFixture.h"
#include "grid/LCGrid.h"
#include "ui/Afx.h"
#include "win32/MessageBoxResponder.h"

namespace gridcols_fixture {

class GridColsFixture : public enginetest::GridSourceFixture {
protected:
  void TearDown() override {
    m_pGrid.reset();
    GridSourceFixture::TearDown();
  }

  // A grid window on the form over an open data source for sql; the form
  // is described by tableLine and columns. Null after a failure.
  CLCGrid* OpenGrid(const std::string& tableLine, const std::string& columns, const std::string& sql) {
    if (!OpenGridForm(tableLine, columns)) return nullptr;
    auto source = MakeSource(sql);
    if (!source->Open(TRUE)) return nullptr;
    m_pGrid = std::make_unique<CLCGrid>();
    if (!m_pGrid->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 420, 220), m_pView, 4712)) return nullptr;
    m_pGrid->SetAttributes(m_pRecord);
    m_pGrid->SetDataSource(source.release());
    AfxPumpMessages();
    return m_pGrid.get();
  }
  CGridDataSource& Source() { return *m_pGrid->GetDataSource(); }
  CColumnLayout& LayoutAt(int nColumn) { return (*m_pRecord->m_pColumnLayouts)[size_t(nColumn)]; }

  std::unique_ptr<CLCGrid> m_pGrid;
};

}  // namespace gridcols_fixture
