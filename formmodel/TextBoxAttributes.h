// CTextBoxAttributes: the attribute record of a text box and the base of
// the list kinds: bound column, statement participation, default value,
// number and hex format, replacement values and the value-list source
// (source kind, texts, refresh frequency and controls, bound result column,
// result column cache, static section). The user program keeps its list
// loading state here too (described flag, list statement, references,
// row limit, the run-time object showing the list).
#pragma once

#include "afx/Coll.h"
#include "formmodel/CtrlAttributes.h"
#include "formmodel/SqlSource.h"

class CPanelAttributes;
class IAStatement;
class IFormListItems;

class CTextBoxAttributes : public CCtrlAttributes {
  DECLARE_SERIAL(CTextBoxAttributes)
public:
  CTextBoxAttributes();
  ~CTextBoxAttributes() override;
  CTextBoxAttributes(const CTextBoxAttributes&) = delete;
  // Every stored field but the refresh controls; the user program's list
  // loading state is not copied.
  CTextBoxAttributes& operator=(const CTextBoxAttributes& other);

  void Serialize(CArchive& ar) override;

  // Answers of the record.
  const CColumnBinding* GetColumnBinding() const override { return &m_binding; }
  void SetColumnBinding(const CColumnBinding& binding) override { m_binding = binding; }
  BOOL IsIgnoredOnSelect() const override { return m_bIgnoreOnSelect; }
  BOOL IsIgnoredOnInsert() const override { return m_bIgnoreOnInsert; }
  BOOL IsIgnoredOnDelete() const override { return m_bIgnoreOnDelete; }
  BOOL IsIgnoredOnUpdateSet() const override { return m_bIgnoreOnUpdateSet; }
  BOOL IsIgnoredOnUpdateWhere() const override { return m_bIgnoreOnUpdateWhere; }
  int GetReplaceValueCount() const override { return m_nReplaceCount; }
  // Entry 0 to 3; null for any other index.
  CSqlSource* GetReplaceValue(int nIndex) const override;
  CString GetDefaultValue() const override { return m_strDefaultValue; }
  int GetDecimals() const override { return m_nDecimals; }
  BOOL UsesThousandsSeparator() const override { return m_bThousandsSeparator; }
  int GetNegativeFormat() const override { return m_nNegativeFormat; }
  BOOL IsScientific() const override { return m_bScientific; }
  BOOL IsPercentage() const override { return m_bPercentage; }
  BOOL IsCurrency() const override { return m_bCurrency; }
  int GetCurrencyPosition() const override { return m_nCurrencyPosition; }
  CString GetCurrencySymbol() const override { return m_strCurrencySymbol; }
  BOOL IsHexDisplay() const override { return m_bHexFormat; }
  BOOL IsLowerCaseHex() const override { return m_bLowerCaseHex; }
  void SetCurrencySymbol(const CString& strSymbol) { m_strCurrencySymbol = strSymbol; }

  virtual void SetDefaultValue(const CString& strValue) { m_strDefaultValue = strValue; }
  virtual void SetSpareValue(LONG nValue) { m_nSpareValue = nValue; }
  virtual LONG GetSpareValue() const { return m_nSpareValue; }
  virtual void SetIgnoreOnUpdateSet(BOOL b) { m_bIgnoreOnUpdateSet = b; }
  virtual void SetIgnoreOnUpdateWhere(BOOL b) { m_bIgnoreOnUpdateWhere = b; }
  virtual void SetIgnoreOnSelect(BOOL b) { m_bIgnoreOnSelect = b; }
  virtual void SetIgnoreOnInsert(BOOL b) { m_bIgnoreOnInsert = b; }
  virtual void SetIgnoreOnDelete(BOOL b) { m_bIgnoreOnDelete = b; }
  virtual BOOL IsLimitedToColumnLength() const { return m_bRestrictLength; }
  // No currency symbol, no decimals, currency position and negative format
  // not set (-1), digits grouped.
  void ApplyUserProgramDefaults() override;
  // The user program's names of the spare value.
  void SetTextOption(LONG nValue) { m_nSpareValue = nValue; }
  LONG GetTextOption() const { return m_nSpareValue; }

  // -1 unless the default value is a TAB and a row number n: then n - 1.
  int GetDefaultItemIndex() const;
  // The result column names; an empty cache is filled first from the value
  // source's SELECT (described by the host on the panel's server) or from
  // the bound column of the panel's table.
  const CStringArray& GetResultColumns(const CPanelAttributes* pPanel);
  const CStringArray& GetListColumnNames() const { return m_resultColumnNames; }
  void SetRuntimeObject(IFormListItems* pItems) { m_pRuntimeObject = pItems; }
  IFormListItems* GetRuntimeObject() const { return m_pRuntimeObject; }
  // Deletes the list statement and the list references.
  void ResetListState();

  // Stored fields.
  LONG m_nRefreshFrequency = 0;       // 0 once, 1 each search, 2 each fetch, 3 on a refresh control
  LONG m_nOptionalValue = -1;         // static section number of the list statement
  LONG m_bOptionalValuePresent = 0;   // the list statement is a section of the form's package
  LONG m_nReplaceCount = 0;
  CColumnBinding m_binding;
  CString m_strDefaultValue;
  LONG m_nSpareValue = 0;             // the user program's text option
  BOOL m_bIgnoreOnUpdateSet = FALSE;
  BOOL m_bIgnoreOnUpdateWhere = FALSE;
  BOOL m_bIgnoreOnSelect = FALSE;
  BOOL m_bIgnoreOnInsert = FALSE;
  BOOL m_bIgnoreOnDelete = FALSE;
  LONG m_nNegativeFormat;
  LONG m_nDecimals = -1;
  BOOL m_bThousandsSeparator = TRUE;
  BOOL m_bPercentage = FALSE;
  BOOL m_bScientific = FALSE;
  BOOL m_bCurrency = FALSE;
  BOOL m_bHexFormat = FALSE;
  BOOL m_bLowerCaseHex = FALSE;
  BOOL m_bRestrictLength = FALSE;
  CString m_strCurrencySymbol;
  LONG m_nCurrencyPosition;
  CString m_strValueSource;           // local caption of the source kind
  CStringArray m_valueSourceTexts;
  CStringArray m_refreshControls;     // the user program's list dependencies
  LONG m_nBoundColumn = 1;            // the user program's value column, from 1
  CStringArray m_resultColumnNames;   // the user program's list column names
  CUIntArray m_resultColumnTypes;     // never stored

  // The user program's list loading state; never stored or copied.
  BOOL m_bListDescribed = FALSE;
  WORD m_nListColumnCount = 0;
  CString m_strFirstListColumnName;
  WORD m_nFirstListColumnType = 0;
  CObArray m_listReferences;          // owned
  IAStatement* m_pListStatement = nullptr;  // owned
  BOOL m_bListStatementPrepared = FALSE;
  LONG m_nRowLimit = -1;

protected:
  // Handed out for changes through the record's const answer (the user
  // program keeps its references in them while it builds SQL).
  mutable CSqlSource m_replace[4];
  IFormListItems* m_pRuntimeObject = nullptr;  // not owned
};
