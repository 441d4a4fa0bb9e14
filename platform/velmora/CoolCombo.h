// Cool combos: bar controls that show the picture of their current cell and
// drop a grid of cells; the cell chosen sends its command to the bar's
// frame, as a button would. CCoolComboBar hosts them over separators of its
// button table; with a tear-off command its drop-downs start with a strip
// that floats their cells as a small bar of their own.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "gannock/CustToolBar.h"
#include "ui/ImageList.h"

class CCoolComboBar;

// A drop-down grid of cells under a bar control, with an optional strip
// above the cells (the tear-off) and an optional line of text below them
// (a further choice). It closes when a cell is chosen or a press lands
// outside it.
class CCorvelDropWnd : public CWnd {
public:
  // Parts of the drop-down a press can land on.
  static constexpr int kTearOff = -2, kFooter = -3, kOutside = -1;
  static constexpr int kStripHeight = 7;

  struct Layout {
    int nCells = 0;
    int nColumns = 1;
    CSize sizeCell{22, 22};
    BOOL bTearOff = FALSE;
    CString strFooter;
  };
  std::function<void(CDC*, int, const CRect&)> m_paintCell;
  // Told the part chosen (a cell index, kTearOff, kFooter or kOutside)
  // after the drop-down has closed.
  std::function<void(int, CPoint)> m_chosen;

  BOOL Open(CWnd* pUnder, const Layout& layout);
  void Close();
  // The part at a client point.
  int HitPart(CPoint pt) const;
  CRect GetCellRect(int i) const;
  // Chooses a part as a press there would.
  void Choose(int nPart, CPoint ptScreen = CPoint(0, 0));

protected:
  afx_msg void OnPaint();
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

private:
  Layout m_layout;
  int m_nHot = kOutside;
};

class CCoolCombo : public CWnd {
  DECLARE_DYNAMIC(CCoolCombo)
public:
  static constexpr int kArrowWidth = 10;
  CCoolCombo() = default;
  ~CCoolCombo() override;

  using CWnd::Create;
  // Creates the combo over item nIndex of the bar (a separator that takes
  // the combo's width), with control id nID.
  BOOL Create(CCoolComboBar* pBar, int nIndex, UINT nID);
  // The cells' pictures: bitmap nIDBitmap cut into cells cxCell wide, the
  // colour crMask showing the bar through. FALSE when the bitmap is missing.
  BOOL SetCellImages(UINT nIDBitmap, int cxCell, COLORREF crMask);
  // The command of each cell, in picture order.
  void SetCommandID(const UINT* pIDs, int nCount);
  int GetCellCount() const { return int(m_commands.size()); }
  UINT GetCellCommand(int i) const { return i >= 0 && i < GetCellCount() ? m_commands[size_t(i)] : 0; }
  int GetBarIndex() const { return m_nIndex; }
  // The cell shown: -1 shows none (the views' values differ or none is set).
  int GetCurCell() const { return m_nCur; }
  void SetCurCell(int i);
  // Enables the combo and sets its cell from the frame's update handlers of
  // the cells' commands: the cell whose handler checks it shows.
  void UpdateCells(CFrameWnd* pTarget);
  // A combo of states (alignment) shows no cell when no handler checks
  // one; a combo of commands (zoom steps) keeps the cell last chosen.
  void SetStateCells(BOOL bState) { m_bStateCells = bState; }

  void DropDown();
  BOOL IsDropped() const { return m_drop.GetSafeHwnd() != nullptr; }
  CCorvelDropWnd& GetDropWnd() { return m_drop; }
  // Sends cell i's command to the frame and shows the cell.
  void ChooseCell(int i);
  // Floats the cells as a bar of their own near ptScreen; the bar lives as
  // long as the combo (a second tear-off shows the same bar again).
  CCustToolBar* TearOff(CPoint ptScreen);
  CCustToolBar* GetTornOffBar() const { return m_pTornOff.get(); }
  // Paints cell i's picture centred in rc.
  void PaintCell(CDC* pDC, int i, const CRect& rc, BOOL bDisabled = FALSE);

protected:
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

private:
  CCoolComboBar* m_pBar = nullptr;
  int m_nIndex = -1;
  UINT m_nBitmap = 0;
  CImageList m_images;
  CSize m_sizeCell{18, 16};
  std::vector<UINT> m_commands;
  int m_nCur = 0;
  BOOL m_bStateCells = FALSE;
  CCorvelDropWnd m_drop;
  std::unique_ptr<CCustToolBar> m_pTornOff;
};

class CCoolComboBar : public CCustToolBar {
  DECLARE_DYNAMIC(CCoolComboBar)
public:
  // A cool combo's width on the bar: a cell and the drop arrow.
  static constexpr int kComboWidth = 34;

  CCoolComboBar() = default;
  // The drop-downs of this bar's cool combos start with a tear-off strip,
  // whose tip is command nTearOffID's.
  void SetupCommandTearOff(UINT nTearOffID) { m_nTearOffID = nTearOffID; }
  UINT GetTearOffID() const { return m_nTearOffID; }
  // Makes pCombo a cool combo over the item of command nID (the item
  // becomes a separator of the combo's width); FALSE without such an item.
  BOOL AddCoolCombo(CCoolCombo* pCombo, UINT nID);
  // The item of command nID, a control's separator included; -1 for none.
  int FindItem(UINT nID) const;
  const std::vector<CCoolCombo*>& GetCoolCombos() const { return m_cool; }

  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  UINT OnToolHitTest(CPoint point) const override;

protected:
  // Puts the bar's controls over their items (after any layout change).
  virtual void PlaceControls();
  // Places one control over item nIndex, hidden while the bar stands upright.
  void PlaceControl(CWnd& wnd, int nIndex);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

  UINT m_nTearOffID = 0;
  std::vector<CCoolCombo*> m_cool;
};
