// CVwGridCtrlOb: a form's grid in the user program. It reads its control
// descriptor in front of the grid settings and the library's data, gives
// the grid window its descriptor's attribute record, and reacts to the
// grid's notifications: it keeps the column or row the next menu command
// acts on, sorts on a list-mode header click, shows the grid's context
// menus with the form view as their command target, and hands the current
// row's values to linked forms when the current row changes.
#pragma once

#include "formmodel/GridCtrl.h"
#include "runtime/GridCtrlRt.h"

namespace orlund {

class CVwGridCtrlOb : public CGridCtrlRt {
  DECLARE_SERIAL(CVwGridCtrlOb)
public:
  ~CVwGridCtrlOb() override;
  CGridCtrl* m_pCtrl = nullptr;  // owned
  CFormCtrl* GetFormCtrl() const override { return m_pCtrl; }
  // The column or row the grid reported last (menus act on it).
  int m_nIndex = -1;
  // The form text showing the grid's status line, or null.
  CCorvelOb* m_pStatusText = nullptr;
  // Row changes through the form's own bound package, and the sections of
  // the grid's INSERT, DELETE and UPDATE there.
  BOOL m_bUseBoundPackage = FALSE;
  short m_sections[3] = {0, 0, 0};

  // The form text that shows the grid's status line (the window, when it
  // exists, is told at once).
  void SetStatusText(CCorvelOb* pText);
  LONG GetControlID() const { return m_pCtrl ? m_pCtrl->GetControlID() : 0; }
  CGridCtrlAttributes* GetGridAttributes() const override { return m_pCtrl ? &m_pCtrl->GetRecord() : nullptr; }

  void Serialize(CArchive& ar) override;
  CCorvelOb* Duplicate() const override;
  BOOL CreateCtrl(DWORD dwStyle1, DWORD dwStyle2) override;
  // Returns 1 for the menu notifications it answered with a menu.
  LRESULT RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
  void OnCurrentRowChanged();
  // A record read from the form archive keeps no working settings: it
  // takes the object's (grid lines, row header, the object's font) and
  // one column layout per column of the list part (heading and width).
  void PrepareStoredRecord();
  BOOL m_bStoredRecord = FALSE;
};

}  // namespace orlund
