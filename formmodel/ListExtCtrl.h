// CListExtCtrl: the descriptor of an extended list control. Besides its
// record it carries the allow-table-edit choice (memory only) and, in the
// user program, the rows of the list as values and texts.
#pragma once

#include <vector>

#include "com/OleVariant.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/ListExtCtrlAttributes.h"

class CListExtCtrl : public CComboBoxCtrl {
  DECLARE_SERIAL(CListExtCtrl)
public:
  CListExtCtrl() : CComboBoxCtrl(kListExt) {}

  void Serialize(CArchive& ar) override;
  CCtrlAttributes* GetAttributes() override { return &m_ListExtCtrlAttributes; }
  BOOL EditAttributes(CVyrDoc& doc) override;
  CListExtCtrlAttributes& GetRecord() { return m_ListExtCtrlAttributes; }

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

  CListExtCtrlAttributes m_ListExtCtrlAttributes;
  std::vector<COleVariant> m_rowValues;
  CStringArray m_rowTexts;
};
