// The form library's format bars. CFormatBarL0 is the base of the bars that
// carry format controls: two colour combos (each with its picker), five
// cool combos and the zoom combo, over separators of the bar's button
// table; it sends the colour combos' choices and the zoom typed or chosen
// to the active form view, and follows that view (SyncToView). CFormatBar
// adds the set-up from a button table (Init) and the font, alignment and
// turn of the selection.
#pragma once

#include <vector>

#include "ui/ComboBox.h"
#include "ui/GdiObject.h"
#include "velmora/FormatCrCombo.h"
#include "velmora/CoolCombo.h"

class CCorvelView;

// The zoom percent combo: an editable drop-down of zoom steps. The form
// view answers its request (a WM_COMMAND with code ID_CORVEL_ZOOM from
// control kRequestID) with kSetZoom (wParam 0, lParam the zoom percent) and
// enables it in edit mode only.
// An editable bar combo: Enter in its field confirms what was typed, which
// stays the combo's text with no list item chosen (so that a reader takes
// the text); the parent is told with kEntered (a choice in the list sends
// CBN_SELCHANGE).
class CBarEditCombo : public CComboBox {
public:
  static constexpr UINT kEntered = CBN_SELENDOK;
  void ConfirmTypedText();
  // Shows s: the list item of that text, or s typed in the field.
  void ShowText(const CString& s);
  BOOL PreTranslateMessage(MSG* pMsg) override;
};

class CZoomCombo : public CBarEditCombo {
  DECLARE_DYNAMIC(CZoomCombo)
public:
  static constexpr UINT kSetZoom = 0x8100;
  static constexpr UINT kRequestID = 28564;
  static constexpr UINT kZoomEntered = kEntered;

  BOOL Create(CWnd* pParent, const RECT& rect, UINT nID, CFont* pFont);
  // The zoom the combo shows (its field, or the list item chosen), or -1
  // when that is no percentage.
  int GetShownZoom() const;
  static int ParseZoom(LPCTSTR lpsz);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The turn of the selected text: an editable drop-down of angles in
// degrees (counter-clockwise). Empty when the selected texts differ,
// disabled when nothing selected can turn.
class CRotCombo : public CBarEditCombo {
  DECLARE_DYNAMIC(CRotCombo)
public:
  BOOL Create(CWnd* pParent, const RECT& rect, UINT nID, CFont* pFont);
  // An angle in whole degrees (an optional degree sign after it) as tenths
  // of a degree within one turn; -1 for anything else.
  static LONG ParseAngle(LPCTSTR lpsz);
  static CString FormatAngle(LONG nTenths);
  // The angle the combo shows, as ParseAngle gives it.
  LONG GetShownAngle() const;
  // Shows the selection's turn; a combo with the focus (being typed in) is
  // left alone unless bTyped is TRUE (what was typed has been handled).
  void Sync(const CCorvelView* pView, BOOL bTyped = FALSE);
};

// The layer new objects go to. Forms keep every object on one layer (the
// designer offers neither an object's layer nor the form's layers), so the
// combo shows that layer and offers no other choice.
class CLayerInsertCombo : public CComboBox {
  DECLARE_DYNAMIC(CLayerInsertCombo)
public:
  BOOL Create(CWnd* pParent, const RECT& rect, UINT nID, CFont* pFont);
};

class CFormatBarL0 : public CCoolComboBar {
  DECLARE_DYNAMIC(CFormatBarL0)
public:
  static constexpr int kColorComboWidth = 36, kZoomWidth = 60, kComboHeight = 200;
  static constexpr int kCoolCount = 5;
  // The zoom-level cells: their picture strip, cell width and mask colour.
  static constexpr int kZoomCellWidth = 18;
  static constexpr COLORREF kCellMask = RGB(192, 192, 192);

  CFormatBarL0() = default;

  // The active form view of the bar's frame (in its active form window),
  // or null.
  CCorvelView* GetActiveFormView() const;
  // Follows the active view: the colour combos show the selection's colours (the
  // form's background with nothing selected; indeterminate when they
  // differ), the zoom combo the view's zoom.
  virtual void SyncToView();
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

  // Set-up helpers over items of the button table (the item becomes a
  // separator the width of the control).
  BOOL CreateBarFont();
  BOOL AddColorCombo(CFormatCrCombo& combo, UINT nID, CFormatCrCombo::Face face);
  BOOL AddZoomCombo(CZoomCombo& combo, UINT nID);
  // The zoom-level cool combo over item ID_CORVEL_ZOOM_LEVEL: its cells
  // step the zoom out, in and to the actual size; it tears off.
  BOOL SetupCoolZoom(CCoolCombo& combo);
  // Asks the active form view to set combo's zoom and state; without a form
  // view the combo is disabled. A combo with the focus is left alone.
  void SyncZoomCombo(CComboBox& combo);
  // The zoom shown by combo goes to the active form view in edit mode.
  BOOL ApplyZoom(CZoomCombo& combo);

  CFormatCrCombo m_wndBackColor;
  CFormatCrCombo m_wndForeColor;
  CCoolCombo m_cool[kCoolCount];
  CFont m_font;

protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void PlaceControls() override;
  // Controls other than the cool combos over items of the table: the
  // window and its command.
  void AddPlacedControl(CWnd* pWnd, UINT nID);
  std::vector<std::pair<CWnd*, UINT>> m_placed;
  std::vector<CZoomCombo*> m_zoomCombos;
};

class CFormatBar : public CFormatBarL0 {
  DECLARE_DYNAMIC(CFormatBar)
public:
  // Sets up a created bar of id nID: its buttons and pictures, controls and
  // tool tips. FALSE when any of it fails.
  BOOL Init(UINT nID);
  // Also the font name and size (empty when the selection's differ) and
  // the alignment cell (none when they differ).
  void SyncToView() override;

protected:
  // The bar's button table (ID_SEPARATOR for a gap; controls stand over
  // their ids), its picture strip, and its controls.
  virtual const UINT* GetButtonTable(int& nCount) const = 0;
  virtual UINT GetButtonBitmap() const = 0;
  virtual BOOL IsNotButton(UINT nID) const = 0;
  virtual BOOL AddControls() = 0;
  // The selection's font in the bar's font controls.
  virtual void SyncFont(const CCorvelView* pView) {}
};
