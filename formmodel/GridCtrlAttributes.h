// CGridCtrlAttributes: the record of a grid control: an extended list
// record with the grid's commit scope (the one value the form archive
// keeps) and the grid's working settings, which full-screen-edit forms and
// the grid window fill while a form is open: fonts, colours, options,
// column layouts, row filter, formula rows and variables.
#pragma once

#include <memory>
#include <vector>

#include "win32/WinTypes.h"
#include "formmodel/ColumnLayout.h"
#include "formmodel/FilterCondition.h"
#include "formmodel/ListExtCtrlAttributes.h"

class CGridCtrlAttributes : public CListExtCtrlAttributes {
  DECLARE_SERIAL(CGridCtrlAttributes)
public:
  CGridCtrlAttributes();
  CGridCtrlAttributes(const CGridCtrlAttributes&) = delete;
  // The list copy only: the commit scope and the working settings keep
  // their values, as a grid pasted, converted or built from another
  // record starts its own save mode and settings.
  CGridCtrlAttributes& operator=(const CGridCtrlAttributes& other);

  void Serialize(CArchive& ar) override;
  // The text box's and save mode 2 (each row when leaving it).
  void ApplyUserProgramDefaults() override;

  // When edited rows are committed: 1 on leaving a cell, 2 on leaving a
  // row, 0 at the end; the user program's save mode.
  WORD m_wCommitScope = 0;

  // Working settings; none is stored in the form archive.
  BOOL m_bGridShown = FALSE;
  LONG m_nRowHeader = 0;
  std::unique_ptr<LOGFONT> m_pColumnFont;
  std::unique_ptr<LOGFONT> m_pItemFont;
  BOOL m_bReadOnly = FALSE;
  LONG m_nLocking = 0;
  BOOL m_bTypeReplace = FALSE;
  BOOL m_bRestrictInput = FALSE;
  BOOL m_bResetFormulas = TRUE;
  std::unique_ptr<std::vector<CColumnLayout>> m_pColumnLayouts;
  std::vector<CFilterCondition> m_filterConditions;
  BOOL m_bFetchAll = FALSE;
  CStringArray m_formulaCells;
  CStringArray m_variableNames;
  CStringArray m_variableValues;
  BOOL m_bShowOnlyMatchingRows = TRUE;
  // The grid's display values, in this order; the first says whether the
  // others are the grid's (a form saved from a live grid, or a grid that
  // changed them), else the grid keeps its own defaults.
  enum DisplayValue {
    kDisplayOption, kAllowHints, kEditBorder, kSmartAlign, kItemTextColor, kWindowColor, kLockedRowsColor,
    kMatchedRowsColor, kFormulasColor, kColumnHeaderTextColor, kColumnHeaderBackColor, kEnhancedHeaders,
    kThreeDLook, kDisplayValueCount
  };
  LONG m_displayValues[kDisplayValueCount] = {};
  LONG m_nPushStyle = 0;
  CString m_strFormTitle;
  std::unique_ptr<LOGFONT> m_pFormTitleFont;
  COLORREF m_crFormTitle = 0;
  BOOL m_bEnhancedStatusBar = FALSE;
  BOOL m_bDrawStripe = FALSE;
  COLORREF m_crGridLines = 0;
  // The order the grid shows its columns in, moved by the user: display
  // position -> column of the record (and of the data source). Empty, or
  // of another size than the columns, shows them in the record's order.
  // It lives as long as the column layouts.
  std::vector<int> m_columnDisplayOrder;

  // Pairs of variable names and values (the shorter list rules).
  int GetVariableCount() const;
};
