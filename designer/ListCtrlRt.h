// vyr::CListCtrlRt: the designer's list control object under its designer
// object (CVwListExtCtrlOb). It keeps the list's display settings, offers
// them in the property list, shows the list on the design surface as a
// list window of the chosen style or, in grid view, as a design grid, paints
// the list's frame and writes the settings between the descriptor and the
// library's data (formmodel/ListGridSettings.h, the bytes the user program
// reads).
#pragma once

#include "formmodel/ListGridSettings.h"
#include "trimvel/CtrlObs.h"

class CCorvelRunView;
class CImageList;
struct CDesignGridData;

namespace vyr {

class CListCtrlRt : public CListCtrlOb {
  DECLARE_SERIAL(CListCtrlRt)
public:
  CListCtrlRt() = default;
  ~CListCtrlRt() override;

  // ListStyle, ShowIcon, IconView, ShowGrid, ShowCheckBoxes, MouseTrack,
  // AllowEditTable and the static SQL block the package binder sets.
  CListCtrlSettings m_settings;
  CImageList* m_pImageList = nullptr;     // owned, made again with the window
  CDesignGridData* m_pGridData = nullptr;  // grid view's sample record; owned
  int m_nRowHeight = -1;

  // The text colour (button text when none is set) and the background (the
  // fill colour when filled with one, else the window colour).
  COLORREF GetColor() const;
  COLORREF GetBkgndColor() const;

  void Serialize(CArchive& ar) override;
  // Every change shows at once: the window is made again.
  void OnUpdate(int nHint, LPARAM lParam) override;
  CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE) override;
  void GetPropList(CUIntArray& ids, BOOL bAll = TRUE) override;
  CString GetBaseCode() const override;
  CCorvelOb& operator=(const CCorvelOb& src) override;
  BOOL CreateCtrl(DWORD dwStyle1, DWORD dwStyle2) override;
  BOOL CreateFakeCtrl() override { return CListCtrlOb::CreateFakeCtrl() ? TRUE : FALSE; }
  BOOL CanPaintCtrl() override { return FALSE; }
  // The frame: sunken all round, raised on the right and bottom.
  void PaintCtrl(CDC* pDC) override;
  // A design grid in grid view, else a list window; this object owns it.
  CWnd* NewListCtrl() override;

protected:
  // TRUE when the list's values come from a SELECT statement (only then
  // is AllowEditTable offered); the designer object answers from its
  // descriptor.
  virtual BOOL IsSelectSource() const { return FALSE; }
  // The caption the design surface shows for where the list's values come
  // from (FALSE: none); the designer object asks the program.
  virtual BOOL GetDesignCaption(CString& strCaption) { return FALSE; }
};

// The visible, disabled and tab-stop bits of a design window: always
// visible while the form is edited, as the object's state says when it runs.
DWORD DesignWndState(CCorvelCtrl& ob, CCorvelRunView& view);

// The frame both the list and the LOB image control paint on the design
// surface; clipped to the object unless pDC prints.
void PaintSunkenFrame(CDC* pDC, const CRect& rcObject);

}  // namespace vyr
