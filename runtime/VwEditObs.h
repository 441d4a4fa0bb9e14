// The user program's single-line and multi-line edits and its combo box:
// each reads its control descriptor in front of the library's data, shows
// a typed formula's result in red, passes a changed value on to the value
// lists of other controls and to linked forms, and scrolls into view when
// it gets the focus.
#pragma once

#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/TextBoxCtrl.h"
#include "trimvel/CtrlObs.h"

class CVyrColumn;
class IRunView;

namespace orlund {

// The colour a formula's result is shown in.
inline constexpr COLORREF kFormulaColor = RGB(255, 0, 0);

class CVwEdit : public CEditCtrlOb {
  DECLARE_SERIAL(CVwEdit)
public:
  ~CVwEdit() override;
  CTextBoxCtrl* m_pCtrl = nullptr;  // owned
  CFormCtrl* GetFormCtrl() const override { return m_pCtrl; }
  CString m_strLastText;
  COLORREF m_crSaved = 0;

  LONG GetControlID() const { return m_pCtrl ? m_pCtrl->GetControlID() : 0; }
  void SaveColor() { m_crSaved = GetColor(); }
  void RestoreColor() { SetColor(m_crSaved); }

  void Serialize(CArchive& ar) override;
  int CtrlEvent(int nEvent, int nCode) override;
  CCorvelOb* Duplicate() const override;
  // The library's window, which then takes files dropped on it.
  BOOL CreateCtrl(DWORD dwStyle1, DWORD dwStyle2) override;
  void PaintCtrl(CDC* pDC) override;
  LRESULT RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CVwMLEdit : public CMLEditOb {
  DECLARE_SERIAL(CVwMLEdit)
public:
  ~CVwMLEdit() override;
  CTextBoxCtrl* m_pCtrl = nullptr;  // owned
  CFormCtrl* GetFormCtrl() const override { return m_pCtrl; }
  COLORREF m_crSaved = 0;

  LONG GetControlID() const { return m_pCtrl ? m_pCtrl->GetControlID() : 0; }
  void RestoreColor() { SetColor(m_crSaved); }

  void Serialize(CArchive& ar) override;
  int CtrlEvent(int nEvent, int nCode) override;
  CCorvelOb* Duplicate() const override;
  // The library's window, which then takes files dropped on it.
  BOOL CreateCtrl(DWORD dwStyle1, DWORD dwStyle2) override;
  void PaintCtrl(CDC* pDC) override;
  LRESULT RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CVwCombo : public CComboRt {
  DECLARE_SERIAL(CVwCombo)
public:
  CVwCombo();
  ~CVwCombo() override;
  CComboBoxCtrl* m_pCtrl = nullptr;  // owned
  CFormCtrl* GetFormCtrl() const override { return m_pCtrl; }
  CString m_strLastText;
  COLORREF m_crSaved = 0;

  LONG GetControlID() const { return m_pCtrl ? m_pCtrl->GetControlID() : 0; }
  void RestoreColor() { SetColor(m_crSaved); }
  // -1 empties the text; otherwise selects item n.
  void SetCurSel(int n);

  void Serialize(CArchive& ar) override;
  CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE) override;
  int CtrlEvent(int nEvent, int nCode) override;
  CCorvelOb* Duplicate() const override;
  // The face printing shows: a sunken field with the current text and the
  // drop button.
  void PaintCtrl(CDC* pDC) override;
  LRESULT RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
  CWnd* NewEdit() override;
};

}  // namespace orlund
