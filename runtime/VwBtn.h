// The user program's command button: reads its descriptor and action
// record, and on a click runs the action by comparing its caption with the
// captions of the known actions from the string table.
#pragma once

#include "formmodel/ActionBtnCtrl.h"
#include "trimvel/CtrlObs.h"

namespace orlund {

class CVwBtn : public CBtnRteOb {
  DECLARE_SERIAL(CVwBtn)
public:
  ~CVwBtn() override;
  CActionBtnCtrl* m_pCtrl = nullptr;  // owned
  CFormCtrl* GetFormCtrl() const override { return m_pCtrl; }
  int m_nSqlTarget = -1;  // passed on by the SQL action

  LONG GetControlID() const { return m_pCtrl ? m_pCtrl->GetControlID() : 0; }
  // Runs one action record (and, for "Multiple", its sub-actions).
  // FALSE when an SQL action could not do its work (a Multiple chain
  // stops there).
  BOOL RunAction(CActionBtnAttributes& action);
  virtual void SetEnabledState(long n);
  virtual void SetVisibleState(long n);

  void Serialize(CArchive& ar) override;
  int CtrlEvent(int nEvent, int nCode) override;
  CCorvelOb* Duplicate() const override;
  LRESULT RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace orlund
