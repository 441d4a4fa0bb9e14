// CListExtCtrlAttributes: the record of an extended list control: a
// combo-box record with fourteen per-column lists (name, heading, width,
// alignment, format text, currency symbol, four number-format flags,
// decimals, currency position, negative format, locked position); element
// i of each list belongs to result column i.
#pragma once

#include "formmodel/ComboBoxAttributes.h"

class CVersionInfo;

class CListExtCtrlAttributes : public CComboBoxAttributes {
  DECLARE_SERIAL(CListExtCtrlAttributes)
public:
  CListExtCtrlAttributes() = default;
  CListExtCtrlAttributes(const CListExtCtrlAttributes&) = delete;
  // The combo-box copy and every per-column list.
  CListExtCtrlAttributes& operator=(const CListExtCtrlAttributes& other);

  // The column count stored is the length of the names list; a shorter
  // list contributes defaults for its missing elements.
  void Serialize(CArchive& ar) override;

  int GetColumnCount() const { return int(m_columnNames.GetSize()); }
  // Appends one column with every list extended alike.
  void AddColumn(const CString& strName, const CString& strHeading, UINT nWidth = 75, UINT nAlignment = 0);
  // Empties every per-column list.
  void RemoveAllColumns();
  // The currency symbol of a column ("" outside the list).
  using CTextBoxAttributes::GetCurrencySymbol;
  void GetCurrencySymbol(CString& strOut, int nColumn) const;

  CStringArray m_columnNames;
  CStringArray m_columnHeadings;
  CUIntArray m_columnWidths;
  CUIntArray m_columnAlignments;
  CStringArray m_columnFormats;
  CStringArray m_columnCurrencySymbols;
  CByteArray m_columnThousands;
  CByteArray m_columnScientific;
  CByteArray m_columnPercentage;
  CByteArray m_columnCurrency;
  CWordArray m_columnDecimals;
  CWordArray m_columnCurrencyPositions;
  CWordArray m_columnNegativeFormats;
  CByteArray m_columnLocked;
  // The user program's copy of the list object's allow-edit setting.
  BOOL m_bSavedAllowEdit = FALSE;

protected:
  void StoreColumns(CArchive& ar, CVersionInfo& v30, CVersionInfo& v70);
  void LoadColumns(CArchive& ar, CVersionInfo& v30, CVersionInfo& v70);
};
