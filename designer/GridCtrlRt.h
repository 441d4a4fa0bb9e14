// vyr::CGridCtrlRt: the designer's grid control object under its designer
// object (CVwGridCtrlOb). It keeps the grid's display settings, offers them
// in the property list, shows the grid on the design surface as a design
// grid with sample headings, and writes the settings between the descriptor
// and the library's data (formmodel/ListGridSettings.h, the bytes the user
// program reads).
#pragma once

#include "formmodel/ListGridSettings.h"
#include "velmora/CorvelCtrl.h"

struct CDesignGridData;

namespace vyr {

class CGridCtrlRt : public CCorvelCtrl {
  DECLARE_SERIAL(CGridCtrlRt)
public:
  // A new grid shows its headers and lines and may be edited.
  CGridCtrlRt();
  ~CGridCtrlRt() override;

  // ShowColumnHeaders, ShowRowHeaders, ShowGrid, the stored option,
  // AllowEditTable, the static SQL block (kept unchanged) and GridColor.
  CGridCtrlSettings m_settings;
  CDesignGridData* m_pGridData = nullptr;  // the sample record; owned

  COLORREF GetColor() const;
  COLORREF GetBkgndColor() const;

  void Serialize(CArchive& ar) override;
  CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE) override;
  void GetPropList(CUIntArray& ids, BOOL bAll = TRUE) override;
  CString GetBaseCode() const override;
  CCorvelOb& operator=(const CCorvelOb& src) override;
  // A property change (property dialog, format bars) refreshes the design
  // grid through tool event 0, so that colours and fonts show at once.
  void OnUpdate(int nHint, LPARAM lParam) override;
  // The design grid keeps fonts of its own: it takes the object's font at
  // the zoom whenever the window is given one (a new font, another zoom).
  void SetFont(const LOGFONT* plf) override;
  using CCorvelCtrl::SetFont;
  // Event 0 (refresh) makes the window again first.
  int ToolEvent(int nEvent, CPoint point) override;
  // Cell clicks of the design grid end here.
  int CtrlEvent(int, int) override { return 0; }
  BOOL HasDesignWnd() const override { return TRUE; }
  BOOL CreateCtrl(DWORD dwStyle1, DWORD dwStyle2) override;
  BOOL CreateFakeCtrl() override { return CCorvelCtrl::CreateFakeCtrl() ? TRUE : FALSE; }
  BOOL CanPaintCtrl() override { return FALSE; }
  CWnd* NewCtrl() override { return NewGridWnd(); }
  // The design grid window object, not yet created; this object owns it.
  virtual CWnd* NewGridWnd();
};

}  // namespace vyr
