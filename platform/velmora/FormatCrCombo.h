// The format bars' colour combos. CFormatCrCombo stands on the bar: a click
// on its face chooses the colour it shows, its arrow drops a CColorPicker,
// a palette of sixteen colours with a further choice in the colour dialog.
// A choice is told to the combo's parent as WM_COMMAND with the combo's id,
// the code kColorChosen (the face or the palette) or kColorChosenOther (the
// dialog), and the combo's window; the receiver reads the colour back with
// CFormatCrCombo::FromHandle.
#pragma once

#include <functional>

#include "velmora/CoolCombo.h"

class CColorPicker : public CCorvelDropWnd {
public:
  // The palette, in the drop-down's order (two rows of eight).
  static const COLORREF kPalette[16];
  // Told the colour chosen in the palette (nCode kColorChosen) or the
  // dialog (kColorChosenOther) after the picker has closed.
  std::function<void(COLORREF cr, UINT nCode)> m_colorChosen;

  // Drops the palette under pUnder; crCurrent starts the colour dialog.
  BOOL Open(CWnd* pUnder, COLORREF crCurrent);
  // The colour dialog over crCurrent, as the picker's footer opens it.
  void ChooseOther(CWnd* pParent, COLORREF crCurrent);
};

class CFormatCrCombo : public CWnd {
  DECLARE_DYNAMIC(CFormatCrCombo)
public:
  static constexpr UINT kColorChosen = 1978, kColorChosenOther = 1981;
  static constexpr int kArrowWidth = 10;
  // The face: a letter over the colour (text colours) or a filled block
  // (background colours).
  enum Face { faceText, faceFill };

  CFormatCrCombo() = default;
  ~CFormatCrCombo() override;

  using CWnd::Create;
  BOOL Create(CWnd* pParent, const RECT& rect, UINT nID, Face face);
  // The colour combo that window hWnd is, or null.
  static CFormatCrCombo* FromHandle(HWND hWnd);

  COLORREF GetColor() const { return m_cr; }
  void SetColor(COLORREF cr);
  // Shows no colour: the selection's colours differ. Choosing one ends it.
  BOOL IsIndeterminate() const { return m_bIndeterminate; }
  void SetIndeterminate(BOOL bOn);
  // Takes cr as the colour and tells the parent with nCode.
  void ChooseColor(COLORREF cr, UINT nCode = kColorChosen);

  void DropDown();
  BOOL IsDropped() const { return m_picker.GetSafeHwnd() != nullptr; }
  CColorPicker& GetPicker() { return m_picker; }

protected:
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

private:
  COLORREF m_cr = RGB(0, 0, 0);
  BOOL m_bIndeterminate = FALSE;
  Face m_face = faceText;
  CColorPicker m_picker;
};
