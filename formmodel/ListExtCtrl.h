// CListExtCtrl: the descriptor of an extended list control. Besides its
// record it carries the allow-table-edit choice (memory only) and, in the
// user program, the rows of the list as values and texts.
#pragma once

#include <optional>
#include <vector>

#include "com/OleVariant.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/ListExtCtrlAttributes.h"

class CListExtCtrl : public CComboBoxCtrl {
  DECLARE_SERIAL(CListExtCtrl)
public:
  CListExtCtrl() : CComboBoxCtrl(kListExt) { m_ListExtCtrlAttributes.emplace(); }

  void Serialize(CArchive& ar) override;
  CCtrlAttributes* GetAttributes() override { return &GetRecord(); }
  BOOL EditAttributes(CVyrDoc& doc) override;
  // The list record; made on first request in the grid, as the text box's
  // record is.
  CListExtCtrlAttributes& GetRecord() {
    return m_ListExtCtrlAttributes ? *m_ListExtCtrlAttributes : m_ListExtCtrlAttributes.emplace();
  }

  // Row values are real copies of the VARIANTs.
  void ClearRowValues() { m_rowValues.clear(); }
  int AddRowValue(const VARIANT& value);
  BOOL GetRowValue(int n, VARIANT& out) const;
  void ClearRowTexts() { m_rowTexts.RemoveAll(); }
  int AddRowText(const CString& strText) { return int(m_rowTexts.Add(strText)); }
  BOOL GetRowText(int n, CString& strOut) const;

  BOOL m_bAllowTableEdit = FALSE;

protected:
  explicit CListExtCtrl(LONG nControlType) : CComboBoxCtrl(nControlType) {}

  std::optional<CListExtCtrlAttributes> m_ListExtCtrlAttributes;
  std::vector<COleVariant> m_rowValues;
  CStringArray m_rowTexts;
};
