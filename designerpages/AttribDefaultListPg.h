// CAttribDefaultListPg: the values a list control shows when the statement
// behind it returns no rows, one per result column of its value source.
#pragma once

#include "afx/Array.h"
#include "commonui/ListHelpers.h"
#include "designer/EditListCtrl.h"
#include "ui/PropertyPage.h"

namespace vyr {

class CAttribComboSrcPg;

class CAttribDefaultListPg : public CPropertyPage {
  DECLARE_DYNAMIC(CAttribDefaultListPg)
public:
  CAttribDefaultListPg();
  ~CAttribDefaultListPg() override;

  CString m_strHint;
  CStringArray m_defaults;  // one per result column, in order

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnOK() override;

  CEditListCtrl m_list;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // A value typed into the list is a change: the sheet enables Apply.
  afx_msg void OnValueTyped();
  DECLARE_MESSAGE_MAP()

private:
  // The sheet's value source page when its result columns are known: a
  // statement or the control's own column that describes; null otherwise.
  CAttribComboSrcPg* UsableSource();
  // The rows brought in line with the result columns, column i to row i.
  void MatchRows(const CStringArray& names);
  void ShowList(BOOL bShow);
  // Whether the rows stand for the value source's result columns now.
  BOOL m_bListShown = FALSE;
};

// The index of the first element equal to a text byte for byte; -1 when
// there is none. The designer's pages share the program-wide search, so
// that a call from either namespace names one function.
using ::FindStringIndex;

}  // namespace vyr
