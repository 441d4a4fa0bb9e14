// CAttribBtnAdvLaunchLOBPg: the details of a launch-LOB action: the LOB
// column, the file extension or the mapping control and its value to
// extension pairs; its Change button edits them in a sheet of the column
// page and the LOB association page and writes the result into the
// advanced page.
#pragma once

#include "ui/PropertyPage.h"

namespace vyr {

class CAttribAdvBtnPg;

class CAttribBtnAdvLaunchLOBPg : public CPropertyPage {
  DECLARE_DYNCREATE(CAttribBtnAdvLaunchLOBPg)
public:
  CAttribBtnAdvLaunchLOBPg();
  ~CAttribBtnAdvLaunchLOBPg() override;

  // The page whose fields this child shows and writes.
  CAttribAdvBtnPg* m_pAdvPage = nullptr;

  CString m_strColumn;
  CString m_strExtension;
  CString m_strMapping;

  // Shows the advanced page's launch settings.
  void ShowAction();

  BOOL OnInitDialog() override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

}  // namespace vyr
