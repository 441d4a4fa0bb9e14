// CGridCtrl: the descriptor of a grid control, with its own allow-table-edit
// choice (memory only) and its grid record.
#pragma once

#include "formmodel/GridCtrlAttributes.h"
#include "formmodel/ListExtCtrl.h"

class CGridCtrl : public CListExtCtrl {
  DECLARE_SERIAL(CGridCtrl)
public:
  CGridCtrl() : CListExtCtrl(kGrid) {}
  // A grid the user program builds itself: the user program's initial
  // values (save mode 2, each row when leaving it), then the source's list
  // part, when there is one.
  explicit CGridCtrl(const CListExtCtrlAttributes* pSource);

  void Serialize(CArchive& ar) override;
  CCtrlAttributes* GetAttributes() override { return &m_GridCtrlAttributes; }
  BOOL EditAttributes(CVyrDoc& doc) override;
  CGridCtrlAttributes& GetRecord() { return m_GridCtrlAttributes; }

  BOOL m_bGridAllowTableEdit = FALSE;
  // Memory only: the SQL type of each result column of the grid's SELECT,
  // filled by the view when it opens the grid's rows.
  CWordArray m_columnTypes;

protected:
  CGridCtrlAttributes m_GridCtrlAttributes;
};
