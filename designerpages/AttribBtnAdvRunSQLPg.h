// CAttribBtnAdvRunSQLPg: the details of a run-SQL action: the statement and
// the message shown after it ran, when one is wanted; its Test SQL button
// has the form's server describe the statement.
#pragma once

#include "ui/PropertyPage.h"

namespace vyr {

class CAttribAdvBtnPg;

class CAttribBtnAdvRunSQLPg : public CPropertyPage {
  DECLARE_DYNCREATE(CAttribBtnAdvRunSQLPg)
public:
  CAttribBtnAdvRunSQLPg();
  ~CAttribBtnAdvRunSQLPg() override;

  // The page the child sits in (its form and server).
  CAttribAdvBtnPg* m_pAdvPage = nullptr;

  CString m_strStatement;
  BOOL m_bShowMessage = FALSE;
  CString m_strMessage;

  // The message edit and its label follow the box; testing needs a
  // statement.
  void EnableControls();

  BOOL OnInitDialog() override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnChange();
  afx_msg void OnTestSql();
  DECLARE_MESSAGE_MAP()
};

}  // namespace vyr
