// CVwListExtCtrlOb: a form's list control in the user program. It reads its
// control descriptor in front of the list settings and the library's data,
// and when the user selects another row it reloads the value lists that
// depend on the list and hands the row's values to linked forms (on the
// object-list form, the selection is the list's own action).
#pragma once

#include "formmodel/ListExtCtrl.h"
#include "runtime/ListCtrlRt.h"

namespace orlund {

class CVwListExtCtrlOb : public CListCtrlRt {
  DECLARE_SERIAL(CVwListExtCtrlOb)
public:
  ~CVwListExtCtrlOb() override;
  CListExtCtrl* m_pCtrl = nullptr;  // owned
  CFormCtrl* GetFormCtrl() const override { return m_pCtrl; }
  int m_nLastSel = -1;              // the row selected last

  LONG GetControlID() const { return m_pCtrl ? m_pCtrl->GetControlID() : 0; }

  void Serialize(CArchive& ar) override;
  CCorvelOb* Duplicate() const override;
  void PaintCtrl(CDC* pDC) override { CListCtrlRt::PaintCtrl(pDC); }
  LRESULT RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
  std::vector<CRowValueList>* GetRowValueLists() override { return m_pCtrl ? &m_pCtrl->m_valueColumns : nullptr; }

private:
  void OnSelectionMessage();
};

}  // namespace orlund
