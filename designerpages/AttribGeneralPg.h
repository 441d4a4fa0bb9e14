// CAttribGeneralPg: the first page of most controls' attributes sheets: the
// control's name, its default value (or, for list kinds, a default row),
// which statements ignore the control, and for list and grid controls
// whether the table may be edited in place and when edits are committed.
#pragma once

#include "designerpages/ControlName.h"
#include "ui/PropertyPage.h"

namespace vyr {

class CAttribGeneralPg : public CPropertyPage {
  DECLARE_DYNCREATE(CAttribGeneralPg)
public:
  enum { kDefaultValue = 0, kDefaultRow = 1 };

  CAttribGeneralPg();
  ~CAttribGeneralPg() override;

  // The stored default text: a TAB and a number is a default row (shown
  // as the number with default kind 1) while default rows are offered.
  void SetDefaultText(const CString& strStored);
  // The text to store: with default kind 1 (and default rows offered) the
  // number behind a TAB.
  CString GetDefaultText() const;

  // Switches the sheet sets before it runs.
  BOOL m_bOfferDefaultRows = FALSE;   // list kinds
  BOOL m_bOfferTableEditing = FALSE;  // list and grid controls
  BOOL m_bOfferCommitScope = FALSE;   // grid controls

  CString m_strName;
  // Leaving the page refuses an empty name and another object's name.
  CControlNameCheck m_nameCheck;
  int m_nDefaultKind = kDefaultValue;
  CString m_strDefaultValue;
  BOOL m_bIgnoreSelect = FALSE;
  BOOL m_bIgnoreUpdateWhere = FALSE;
  BOOL m_bIgnoreUpdateSet = FALSE;
  BOOL m_bIgnoreInsert = FALSE;
  BOOL m_bIgnoreDelete = FALSE;
  BOOL m_bAllowTableEdit = FALSE;
  // 1 on leaving the cell, 2 on leaving the row, 0 at the end.
  int m_nCommitScope = 0;
  // A value of the record the page does not show, carried through.
  LONG m_nSpareValue = 0;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void DoDataExchange(CDataExchange* pDX) override;

protected:
  afx_msg void OnChanged();
  afx_msg void OnAllowTableEdit();
  DECLARE_MESSAGE_MAP()

private:
  // The allow-table-editing box while the value source is a SELECT, the
  // commit scope while editing is allowed.
  void ShowTableEditing();
  BOOL IsSelectSource() const;

  BOOL m_bScopeShown = FALSE;
  // Set while the page fills its own controls: those changes are not the
  // developer's.
  BOOL m_bFilling = FALSE;
};

// The combo's item for a commit scope and back (items: on leaving the
// cell, on leaving the row, at the end).
int CommitScopeToItem(int nScope);
int ItemToCommitScope(int nItem);

}  // namespace vyr
