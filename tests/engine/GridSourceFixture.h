// The grid data source's tests: a form holding a grid bound to a table of
// the test's owner, opened in the user program on either engine, and a data
// source made for that grid as the form view makes one, with the grid's
// save mode, lock mode and row limit set by the test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../userapp/engine/EngineFormFixture.h"
#include "engine/GridDataSource.h"
#include "engine/GridRow.h"
#include "engine/GridWindow.h"
#include "engine/RowChange.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/GridCtrlAttributes.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "formmodel/VyrDoc.h"
#include "userapp/OrlundView.h"

namespace enginetest {

// Records what the data source asks of its grid window.
class CRecordingGridWindow : public IGridWindow {
public:
  void SetCurrentCell(int nColumn, long nRow) override { cells.push_back({nColumn, nRow}); }
  BOOL ExecuteCommand(int nCode) override {
    commands.push_back(nCode);
    return TRUE;
  }
  std::vector<std::pair<int, long>> cells;
  std::vector<int> commands;
};

class GridSourceFixture : public FormFixture {
protected:
  // A grid over OWNER.<table> showing the columns (TABLE.COLUMN each). The
  // form keeps no description of its table, so that it takes the live one
  // (the tool describes a CLOB with a length of its own).
  // On the fixture's server of the engine unless server names another.
  COrlundView* OpenGridForm(const std::string& tableLine, const std::string& columns,
                            const std::string& server = std::string()) {
    m_pView = OpenFormOn(server.empty() ? Server() : server, tableLine + "\ngrid 10 10 460 300 " + columns + "\n",
                         [](CVyrDoc& doc) {
      CPanelAttributes& panel = doc.GetPanelRecord();
      for (int i = 0; i < panel.GetTableCount(); ++i) panel.GetTableAt(i)->SetColumns(nullptr);
    });
    if (!m_pView) return nullptr;
    for (INT_PTR i = 0; i < m_pView->GetObCount() && !m_pGridOb; ++i)
      if (auto* pCtrl = dynamic_cast<CGridCtrl*>(COrlundView::GetObjectCtrl(m_pView->GetOb(i)))) {
        m_pGridOb = m_pView->GetOb(i);
        m_pRecord = &pCtrl->GetRecord();
      }
    EXPECT_NE(m_pGridOb, nullptr) << "the form has no grid";
    return m_pGridOb ? m_pView : nullptr;
  }

  // A data source of the grid for the SELECT, not yet open.
  std::unique_ptr<CGridDataSource> MakeSource(const std::string& sql, int nSaveMode = 2, int nLockMode = 0,
                                              long nRowLimit = -1) {
    m_pRecord->m_wCommitScope = WORD(nSaveMode);
    m_pRecord->m_nLocking = nLockMode;
    m_pRecord->m_nRowLimit = nRowLimit;
    m_pRecord->m_pColumnLayouts.reset();
    auto pSource = std::make_unique<CGridDataSource>(m_pView, m_pGridOb, m_pRecord);
    pSource->SetGridWindow(&m_window);
    std::string text = sql;
    for (size_t at; (at = text.find("OWNER.")) != std::string::npos;) text.replace(at, 5, m_owner);
    pSource->SetSql(text.c_str());
    return pSource;
  }

  // The texts of a displayed row as an edit starts from them.
  static std::vector<std::string> RowTexts(CGridDataSource& source, long nRow, BOOL bFormatted = FALSE) {
    std::vector<std::string> out;
    for (int c = 0; c < source.GetColumnCount(); ++c) {
      CString text;
      int nMatched = 0;
      source.GetCellText(c, nRow, text, nMatched, bFormatted);
      out.push_back(text.str());
    }
    return out;
  }

  // The texts of a row with some of them replaced, ready for an edit.
  static CStringArray EditTexts(CGridDataSource& source, long nRow, const std::vector<std::pair<int, const char*>>& edits) {
    CStringArray texts;
    for (const std::string& s : RowTexts(source, nRow)) texts.Add(s.c_str());
    for (const auto& [nColumn, pszText] : edits) texts[nColumn] = pszText;
    return texts;
  }

  static CStringArray Texts(const std::vector<const char*>& values) {
    CStringArray texts;
    for (const char* p : values) texts.Add(p);
    return texts;
  }

  // The data source's rows, display map, edited copies and formula links
  // hold together: checked after every operation that frees, moves or
  // merges rows.
  static void ExpectConsistent(const CGridDataSource& source, const char* pszAfter) {
    const CString strWhy = source.CheckConsistency();
    EXPECT_TRUE(strWhy.IsEmpty()) << "after " << pszAfter << ": " << strWhy.GetString();
  }

  // INSERTs rows first..last of a table with the row text made by make.
  template <class Make>
  void FillRows(const std::string& table, int nFirst, int nLast, Make make) {
    for (int i = nFirst; i <= nLast; i += 100) {
      std::string sql = "INSERT INTO " + T(table) + " VALUES ";
      for (int j = i; j <= nLast && j < i + 100; ++j) sql += (j > i ? "," : "") + make(j);
      Exec(sql);
    }
  }

  COrlundView* m_pView = nullptr;
  CCorvelOb* m_pGridOb = nullptr;
  CGridCtrlAttributes* m_pRecord = nullptr;
  CRecordingGridWindow m_window;
};

}  // namespace enginetest
