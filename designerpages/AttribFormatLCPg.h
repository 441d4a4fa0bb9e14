// CAttribFormatLCPg: the columns a list or grid control shows (heading,
// width, alignment, lock, number format), kept in step with the result
// columns of its value source; one column at a time is edited in the
// column format dialog (CColumnFormatDlg).
#pragma once

#include "afx/Array.h"
#include "designer/EditListCtrl.h"
#include "designerpages/NumberFormatControls.h"
#include "ui/Dialog.h"
#include "ui/PropertyPage.h"

class CPropertySheet;

namespace vyr {

class CAttribComboSrcPg;

// One column's heading, width, alignment, lock and, for a numeric column,
// its number format.
class CColumnFormatDlg : public CDialog {
public:
  explicit CColumnFormatDlg(CWnd* pParent = nullptr);
  ~CColumnFormatDlg() override;

  CString m_strName;  // the group's caption
  CString m_strHeading;
  UINT m_nWidth = 0;
  int m_nAlignment = 0;  // 0 left, 1 right, 2 centre
  CNumberFormatFields m_format;
  BOOL m_bLocked = FALSE;
  BOOL m_bNumeric = FALSE;     // the number controls are offered
  BOOL m_bShowLocked = FALSE;  // the lock box is offered

  BOOL OnInitDialog() override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnFormatCheck();
  DECLARE_MESSAGE_MAP()

private:
  static const CNumberFormatIds& RuleIds();
};

class CAttribFormatLCPg : public CPropertyPage {
  DECLARE_DYNCREATE(CAttribFormatLCPg)
public:
  CAttribFormatLCPg();
  ~CAttribFormatLCPg() override;

  // One entry per column, in display order (the record's order).
  CStringArray m_names;
  CStringArray m_headings;
  CUIntArray m_widths;
  CUIntArray m_alignments;
  CStringArray m_formats;
  CStringArray m_currencySymbols;
  CByteArray m_thousands;
  CByteArray m_scientific;
  CByteArray m_percent;
  CByteArray m_currency;
  CWordArray m_decimals;
  CWordArray m_currencyPositions;
  CWordArray m_negativeFormats;
  CByteArray m_locked;
  int m_nColumns = 0;
  // Set by the sheet: the control's width in pixels, and whether the lock
  // is offered (a list in grid view).
  int m_nControlWidth = 0;
  BOOL m_bShowLocked = FALSE;

  // After OK: the columns brought in step with a described statement or
  // the existing values; no columns for an explicit list. A source that
  // cannot be described keeps the columns as they are.
  void SyncWithSourcePage(CPropertySheet* pSheet);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnApply() override;

  CString m_strInfo;
  BOOL m_bNoColumns = FALSE;
  int m_nEditRow = -1;
  CDataListCtrl m_list;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnChange();
  afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnListDblClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnListChanged(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

private:
  enum class Source { kNone, kUndescribed, kDescribed, kExplicit };
  CAttribComboSrcPg* SourcePage(CPropertySheet* pSheet) const;
  // What the source offers; a statement is taken as described only when
  // its description is current; existing values are described here.
  Source ClassifySource(CPropertySheet* pSheet, BOOL bDescribe);
  // Brings the arrays in step with the source's result columns.
  void SyncColumns(const CAttribComboSrcPg& source);
  void InsertColumnAt(int nAt, int nFrom);
  void InsertDefaultColumn(int nAt, const CString& strName, WORD nDecimals, int nSourceColumns);
  void RemoveColumnsFrom(int nFrom);
  // Every list as long as the names (a record written short), none longer.
  void PadColumns();
  // The list shown again from the source (or the reason there is none).
  void Refresh();
  void FillList();
  void SetRow(int nRow);
  void UpdateButton();
  CString AlignmentCaption(UINT nAlignment) const;
  int FormatColumn() const { return m_bShowLocked ? 5 : 4; }
  // A lock change that leaves an unlocked column left of a locked one.
  BOOL BreaksLockOrder(int nRow, BOOL bLocked) const;
};

}  // namespace vyr
