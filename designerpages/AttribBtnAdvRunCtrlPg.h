// CAttribBtnAdvRunCtrlPg: the details of a launch-control action: which of
// the form's data controls is launched.
#pragma once

#include "ui/ListBox.h"
#include "ui/PropertyPage.h"

namespace vyr {

class CAttribBtnAdvRunCtrlPg : public CPropertyPage {
  DECLARE_DYNCREATE(CAttribBtnAdvRunCtrlPg)
public:
  CAttribBtnAdvRunCtrlPg();
  ~CAttribBtnAdvRunCtrlPg() override;

  // The selected name.
  CString m_strControl;
  CListBox m_wndList;

  // Selects the control the action names: the item of exactly that name,
  // else the first that begins with it, searched from the second item on.
  void SelectControl(const CString& strName);

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // Another control chosen is a change.
  afx_msg void OnChanged();
  DECLARE_MESSAGE_MAP()
};

}  // namespace vyr
