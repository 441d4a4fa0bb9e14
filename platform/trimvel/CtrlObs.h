// trimvel's control objects: edits, combo, list box, check and radio
// boxes, spinner, command button and list control. Each paints its face
// without a window (what the design surface and printing show); the live
// windows come with the run-time view.
#pragma once

#include "ui/ListCtrl.h"
#include "velmora/CorvelCtrl.h"

class CEditCtrlOb : public CCorvelCtrl {
  DECLARE_SERIAL(CEditCtrlOb)
public:
  CString GetBaseCode() const override { return "Edit"; }
  // An edit runs with its text at the left whatever the object holds.
  BOOL ShowsAlign() const override { return FALSE; }
};

class CMLEditOb : public CEditCtrlOb {
  DECLARE_SERIAL(CMLEditOb)
public:
  DWORD GetCtrlStyle() override { return ES_AUTOVSCROLL; }
  CMLEditOb() { m_dwStyle2 |= ES_MULTILINE | ES_WANTRETURN; }
  CString GetBaseCode() const override { return "MLEdit"; }
  void PaintCtrl(CDC* pDC) override;
};

// Combo type: the combo style value, 2 drop-down, 3 drop-down list.
// Its window runs as high as its face for its font and kind whatever its
// rectangle says (the height with the list dropped): on a view the object
// shows that face from the rectangle's top, the stored rectangle kept.
class CComboRt : public CCorvelCtrl {
  DECLARE_SERIAL(CComboRt)
public:
  LPCTSTR GetCtrlClass() const override { return "COMBOBOX"; }
  DWORD GetCtrlStyle() override;
  // The rectangle's top, left and width, the face's height (the one the
  // window takes, AfxComboBoxHeight); the rectangle itself off a view.
  CRect GetShownRect() const override;
  void SetShownRect(const CRect& rect) override;
  BOOL KeepsOwnHeight() const override { return TRUE; }
  CWnd* NewEdit() override;
  LONG m_nComboType = 2;
  LONG m_nDropLines = 8;  // items the open list shows
  CCorvelOb& operator=(const CCorvelOb& src) override;
  CString GetBaseCode() const override { return "Combo"; }
  CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE) override;
  void GetPropList(CUIntArray& ids, BOOL bAll = TRUE) override;
  void PaintCtrl(CDC* pDC) override;
  void Serialize(CArchive& ar) override;
  BOOL IsSameAs(const CCorvelOb& other) const override;
};

// A list box; its display text holds the items, one a line.
class CListBoxOb : public CCorvelCtrl {
  DECLARE_SERIAL(CListBoxOb)
public:
  LPCTSTR GetCtrlClass() const override { return "LISTBOX"; }
  DWORD GetCtrlStyle() override { return LBS_NOTIFY | WS_VSCROLL; }
  CWnd* NewCtrl() override;
  CString GetBaseCode() const override { return "List"; }
  CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE) override;
  void GetPropList(CUIntArray& ids, BOOL bAll = TRUE) override;
  void PaintCtrl(CDC* pDC) override;
};
class CListBoxRt : public CListBoxOb {
  DECLARE_SERIAL(CListBoxRt)
};

class CCheckOb : public CCorvelCtrl {
  DECLARE_SERIAL(CCheckOb)
public:
  LPCTSTR GetCtrlClass() const override { return "BUTTON"; }
  DWORD GetCtrlStyle() override { return FrameKind() == DFCS_BUTTONRADIO ? BS_AUTORADIOBUTTON : BS_AUTOCHECKBOX; }
  CWnd* NewCtrl() override;
  CCheckOb() { m_bFill = FALSE; m_dwStyle &= ~DWORD(CS_CORVEL_BORDER); }
  LONG m_nCheck = 0;  // 0 clear, 1 checked, 2 indeterminate
  virtual int GetCheck() const { return int(m_nCheck); }
  virtual void SetCheck(int n) { m_nCheck = n; }
  CCorvelOb& operator=(const CCorvelOb& src) override;
  CString GetBaseCode() const override { return "Check"; }
  CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE) override;
  void GetPropList(CUIntArray& ids, BOOL bAll = TRUE) override;
  void PaintCtrl(CDC* pDC) override;
  void Serialize(CArchive& ar) override;
  BOOL IsSameAs(const CCorvelOb& other) const override;

protected:
  virtual UINT FrameKind() const { return DFCS_BUTTONCHECK; }
};
class CCheckRt : public CCheckOb {
  DECLARE_SERIAL(CCheckRt)
};
// Radios with one group id are exclusive: checking one clears the others
// among objects.
class CRadioRt : public CCheckRt {
  DECLARE_SERIAL(CRadioRt)
public:
  CString GetBaseCode() const override { return "Option"; }
  static void CheckInGroup(CObArray& objects, CRadioRt* pRadio);

protected:
  UINT FrameKind() const override { return DFCS_BUTTONRADIO; }
};

// A spinner: minimum and maximum expressions (0 when they cannot be
// evaluated) and the id of the variable that holds its value.
class CSpinnerOb : public CCorvelCtrl {
  DECLARE_SERIAL(CSpinnerOb)
public:
  LPCTSTR GetCtrlClass() const override { return UPDOWN_CLASS; }
  DWORD GetCtrlStyle() override { return 0; }
  CWnd* NewCtrl() override;
  CSpinnerOb();
  CString m_strMinEq{"0"};
  CString m_strMaxEq{"100"};
  LONG m_lValueID = 0;
  long GetMinimum() const;
  long GetMaximum() const;
  // The value variable in the attached store (null without one).
  CCorvelVar* GetValueVar() const;
  void AttachServer(CCorvelServer* pServer) override;
  CCorvelOb& operator=(const CCorvelOb& src) override;
  CString GetBaseCode() const override { return "Spin"; }
  // The up-down window takes the range of the two expressions and the
  // value and enable state of the value variable.
  void GUIEvent(int nEvent) override;
  CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE) override;
  void GetPropList(CUIntArray& ids, BOOL bAll = TRUE) override;
  const CCorvelDispatchMap* GetDispatchMap() const override;
  void PaintCtrl(CDC* pDC) override;
  void Serialize(CArchive& ar) override;
  BOOL IsSameAs(const CCorvelOb& other) const override;

private:
  CCorvelServer* m_pServer = nullptr;
};
class CSpinnerRt : public CSpinnerOb {
  DECLARE_SERIAL(CSpinnerRt)
};

// A command button: its caption is the text; the button flag marks a
// default (push) button.
class CBtnRteOb : public CCorvelCtrl {
  DECLARE_SERIAL(CBtnRteOb)
public:
  LPCTSTR GetCtrlClass() const override { return "BUTTON"; }
  DWORD GetCtrlStyle() override { return m_bButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON; }
  CWnd* NewCtrl() override;
  LONG m_bButton = 0;
  CCorvelOb& operator=(const CCorvelOb& src) override;
  CString GetBaseCode() const override { return "Button"; }
  CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE) override;
  void GetPropList(CUIntArray& ids, BOOL bAll = TRUE) override;
  void PaintCtrl(CDC* pDC) override;
  void Serialize(CArchive& ar) override;
  BOOL IsSameAs(const CCorvelOb& other) const override;
};

// The list window the library makes for a list control object; its owner
// hears every message after the list handled it.
class CCorvelListCtrl : public CCorvelRouted<CListCtrl> {
public:
  explicit CCorvelListCtrl(CCorvelCtrl* pOwner) : CCorvelRouted<CListCtrl>(pOwner) {}
};

// A list control; NewListCtrl makes its window object (programs override
// it with their own list and grid windows).
class CListCtrlOb : public CCorvelCtrl {
  DECLARE_SERIAL(CListCtrlOb)
public:
  LPCTSTR GetCtrlClass() const override { return WC_LISTVIEW; }
  DWORD GetCtrlStyle() override { return LVS_REPORT; }
  CWnd* NewCtrl() override { return NewListCtrl(); }
  CString GetBaseCode() const override { return "ListCtrl"; }
  // The list shows its columns while the form is edited.
  BOOL HasDesignWnd() const override { return TRUE; }
  virtual CWnd* NewListCtrl();
  void PaintCtrl(CDC* pDC) override;
};
