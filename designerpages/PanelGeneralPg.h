// CPanelGeneralPg: the form's own settings: the control that gets the
// focus first, the commit scope, the initial action, whether the title bar
// names the form's file, and the JDBC URL.
#pragma once

#include "afx/Array.h"
#include "afx/String.h"
#include "formmodel/ActionBtnAttributes.h"
#include "ui/ComboBox.h"
#include "ui/PropertyPage.h"
#include "ui/SpinButtonCtrl.h"

class CPanelAttributes;

namespace vyr {

class CPanelGeneralPg : public CPropertyPage {
  DECLARE_DYNCREATE(CPanelGeneralPg)
public:
  CPanelGeneralPg();
  ~CPanelGeneralPg() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void OnOK() override;

  int m_nFocusId = -1;
  int m_nCommitScope = 1;
  BOOL m_bInitialAction = FALSE;
  BOOL m_bShowFileName = FALSE;
  CString m_strJdbcUrl;
  // The initial action as older forms keep it (a name and parameters), and
  // as a record.
  CString m_strInitialActionName;
  CStringArray m_initialActionParams;
  CActionBtnAttributes m_initialAction;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnChanged();
  // Button 10161 follows the initial-action box.
  afx_msg void OnInitialBox();
  // The initial action in the action sheet; OK keeps it in record form.
  afx_msg void OnAction();
  DECLARE_MESSAGE_MAP()

private:
  BOOL HasFormObjects() const;
  // The chosen control, the initial action as the box leaves it, and the
  // rest of the page into the panel.
  void StoreInto(CPanelAttributes& panel);

  CComboBox m_wndFocus;
  BOOL m_bShowing = FALSE;  // controls being filled: no change of the user's
  CSpinButtonCtrl m_wndCommitSpin;
};

}  // namespace vyr
