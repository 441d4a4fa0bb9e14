// CAttribComboSrcPg: where a list control's values come from (an explicit
// list, the existing values of its column, or a SELECT statement), and the
// description of the statement's result columns on the form's server.
#pragma once

#include "afx/Array.h"
#include "ui/PropertyPage.h"

class CPropertySheet;
class CVyrDoc;

namespace vyr {

class CAttribComboSrcPg : public CPropertyPage {
  DECLARE_DYNCREATE(CAttribComboSrcPg)
public:
  CAttribComboSrcPg();
  ~CAttribComboSrcPg() override;

  // The form (its server and tables); the sheet's caller sets it.
  CVyrDoc* m_pDoc = nullptr;

  CString m_strSourceKind;  // the caption of the chosen kind
  CString m_strEntry;
  CString m_strStatement;
  CStringArray m_values;    // the explicit list, or the statement alone
  BOOL m_bSelectOnly = FALSE;
  CStringArray m_resultNames;
  CWordArray m_resultDigits;
  CUIntArray m_resultTypes;
  CStringArray m_resultTables;
  int m_nLinkColumn = 1;    // one-based result column linked to the control's column
  BOOL m_bStatementChanged = FALSE;
  BOOL m_bCanAdd = FALSE;

  // Describes the SELECT statement on the form's server; TRUE at once when
  // there is nothing new to describe.
  BOOL DescribeStatement();
  BOOL IsExplicitList() const;
  BOOL IsSelectStatement() const;
  // Describes the control's own column (the sheet's column page) as a
  // one-column result.
  BOOL DescribeColumn(CPropertySheet* pSheet);

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  BOOL OnApply() override;
};

}  // namespace vyr
