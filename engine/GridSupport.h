// What the grid data source's files share: the option texts that stand for
// NULL and for a column's default, the text of a fetched VARIANT as a grid
// row stores it, and the string ids of the data source's own messages.
#pragma once

#include "afx/String.h"
#include "com/OleAuto.h"

// String ids of the grid data source's messages and status texts.
enum : UINT {
  IDS_GRID_CONFIRM_DELETE_N = 32800,  // "將刪除資料庫中的 %1 列。"
  IDS_GRID_CONFIRM_DELETE_ONE = 32803,
  IDS_GRID_CONFIRM_INSERT_ONE = 32939,
  IDS_GRID_SEARCHING = 33000,
  IDS_GRID_CONFIRM_UPDATE_N = 33003,
  IDS_GRID_CONFIRM_UPDATE_ONE = 33004,
  IDS_GRID_FETCHING = 33024,
  IDS_GRID_CONNECTING = 32773,
  IDS_GRID_ROW_LIMIT = 33131,
  IDS_GRID_BAD_HEX_TEXT = 33151,  // "十六進位值無效。"
  IDS_GRID_WORD_DELETED = 33193,
  IDS_GRID_ROW_FAILED = 33196,
  IDS_GRID_WORD_INSERTED = 33207,
  IDS_GRID_CONFIRM_INSERT_N = 33208,
  IDS_GRID_WORD_UPDATED = 33214,
  IDS_GRID_DEPENDENT_ROWS = 33218,
  IDS_GRID_CIRCULAR = 33276,
  IDS_GRID_FORMULAS_READ_ROW = 33278,
  IDS_GRID_LOCK_RETAINED = 33327,
  IDS_GRID_CONTINUE = 33354,
  IDS_GRID_SENTENCE_JOIN = 33940,  // "，並且\n"
  IDS_GRID_REFUSED_ONE = 33982,
  IDS_GRID_REFUSED_N = 33983,      // "%1"
  IDS_GRID_REPLACE_NEEDS_HOST_VARIABLES = 33990,
  IDS_GRID_NOT_OPENED = 33996,     // "控制項 %1 的格線沒有開啟…"
  IDS_GRID_NOT_A_SELECT = 34001,
};

// "Options"/"EnterNullAs", "EnterDefaultAs" and "DisplayNullAs" of the
// running program (their defaults without one).
const CString& GridEnterNullAs();
const CString& GridEnterDefaultAs();
const CString& GridDisplayNullAs();

// IGridOptionTexts: where those texts come from. The user program installs
// one over its application object's options; each answer is null while no
// program runs (nothing installed, or no application object), and the
// default stands.
class IGridOptionTexts {
public:
  virtual ~IGridOptionTexts() = default;
  virtual const CString* GetEnterNullAs() = 0;
  virtual const CString* GetEnterDefaultAs() = 0;
  virtual const CString* GetDisplayNullAs() = 0;
};
void SetGridOptionTexts(IGridOptionTexts* pTexts);

// A fetched value as a grid row stores it: text and numbers as their text,
// byte arrays as their bytes. FALSE (out empty) for a value without a text.
BOOL GridVariantBytes(const VARIANT& value, CString& strOut);
