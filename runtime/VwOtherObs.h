// The user program's other form objects: check box, radio button, list
// box, spinner, text, the drawing objects and the generic ActiveX object.
// Each registers under the class name the developer program stores; the
// data objects read their control descriptor in front of the library's
// data and pass their user's changes on to the view.
#pragma once

#include "formmodel/CheckBoxCtrl.h"
#include "formmodel/ListBoxCtrl.h"
#include "trimvel/CtrlObs.h"
#include "trimvel/DrawObs.h"
#include "velmora/CorvelFormObs.h"

namespace orlund {

class CVwCheck : public CCheckRt {
  DECLARE_SERIAL(CVwCheck)
public:
  ~CVwCheck() override;
  CCheckBoxCtrl* m_pCtrl = nullptr;  // owned
  CFormCtrl* GetFormCtrl() const override { return m_pCtrl; }
  int m_nSearchState = 0;             // the check state the last search used

  LONG GetControlID() const { return m_pCtrl ? m_pCtrl->GetControlID() : 0; }
  void SetSearchState(int nState) { m_nSearchState = nState; }
  int GetCheck() const override { return int(m_nCheck); }
  // Stores the state and repaints the object.
  void SetCheck(int nState) override;

  void Serialize(CArchive& ar) override;
  int CtrlEvent(int nEvent, int nCode) override;
  CCorvelOb* Duplicate() const override;
  LRESULT RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CVwRadio : public CRadioRt {
  DECLARE_SERIAL(CVwRadio)
public:
  LRESULT RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CVwListBox : public CListBoxRt {
  DECLARE_SERIAL(CVwListBox)
public:
  ~CVwListBox() override;
  LONG m_bMultiColumn = 0;
  int m_nLastSel = -1;
  CListBoxCtrl* m_pCtrl = nullptr;  // owned
  CFormCtrl* GetFormCtrl() const override { return m_pCtrl; }

  LONG GetControlID() const { return m_pCtrl ? m_pCtrl->GetControlID() : 0; }

  void Serialize(CArchive& ar) override;
  int CtrlEvent(int nEvent, int nCode) override;
  // Prints the items from the first one shown.
  void PaintCtrl(CDC* pDC) override;
  CCorvelOb* Duplicate() const override;
  BOOL CreateCtrl(DWORD dwStyle1, DWORD dwStyle2) override;
  LRESULT RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CVwSpinner : public CSpinnerRt {
  DECLARE_SERIAL(CVwSpinner)
public:
  LRESULT RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A label: its text inside the border, aligned, turned when the font can
// turn, grey when disabled.
class CVwTextOb : public CTextOb {
  DECLARE_SERIAL(CVwTextOb)
public:
  void Paint(CDC* pDC) override;
};

class CVwLineOb : public CLineOb {
  DECLARE_SERIAL(CVwLineOb)
};
class CVwPolyLineOb : public CPolyLineOb {
  DECLARE_SERIAL(CVwPolyLineOb)
};
class CVwRectOb : public CRectOb {
  DECLARE_SERIAL(CVwRectOb)
};
class CVwBitmapOb : public CBitmapOb {
  DECLARE_SERIAL(CVwBitmapOb)
};
class CVwConnectOb : public CConnectOb {
  DECLARE_SERIAL(CVwConnectOb)
};
class CVwBorderOb : public CBorderOb {
  DECLARE_SERIAL(CVwBorderOb)
};
class CVwHiliteOb : public CHiliteOb {
  DECLARE_SERIAL(CVwHiliteOb)
};
class CVwCircleOb : public CCircleOb {
  DECLARE_SERIAL(CVwCircleOb)
};
class CVwGenericOcx : public CGenericOcx {
  DECLARE_SERIAL(CVwGenericOcx)
};

}  // namespace orlund
