// CColorPicker: a bar control for a colour. A click on its face chooses the
// colour it shows; its arrow drops a palette of sixteen colours and a
// further choice in the colour dialog. A choice is told to the parent as
// WM_COMMAND with the picker's id, the code kColorChosen (the face or the
// palette) or kColorChosenOther (the dialog), and the picker's window; the
// receiver reads the colour back with CColorPicker::FromHandle.
#pragma once

#include "velmora/CoolCombo.h"

class CColorPicker : public CWnd {
  DECLARE_DYNAMIC(CColorPicker)
public:
  static constexpr UINT kColorChosen = 1978, kColorChosenOther = 1981;
  static constexpr int kArrowWidth = 10;
  // The palette, in the drop-down's order (two rows of eight).
  static const COLORREF kPalette[16];
  // The face: a letter over the colour (text colours) or a filled block
  // (background colours).
  enum Face { faceText, faceFill };

  CColorPicker() = default;
  ~CColorPicker() override;

  using CWnd::Create;
  BOOL Create(CWnd* pParent, const RECT& rect, UINT nID, Face face);
  // The picker that window hWnd is, or null.
  static CColorPicker* FromHandle(HWND hWnd);

  COLORREF GetColor() const { return m_cr; }
  void SetColor(COLORREF cr);
  // Shows no colour: the selection's colours differ. Choosing one ends it.
  BOOL IsIndeterminate() const { return m_bIndeterminate; }
  void SetIndeterminate(BOOL bOn);
  // Takes cr as the colour and tells the parent with nCode.
  void ChooseColor(COLORREF cr, UINT nCode = kColorChosen);

  void DropDown();
  BOOL IsDropped() const { return m_drop.GetSafeHwnd() != nullptr; }
  CCorvelDropWnd& GetDropWnd() { return m_drop; }
  // The colour dialog over the current colour; a confirmed colour is chosen
  // with kColorChosenOther.
  void ChooseOther();

protected:
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

private:
  COLORREF m_cr = RGB(0, 0, 0);
  BOOL m_bIndeterminate = FALSE;
  Face m_face = faceText;
  CCorvelDropWnd m_drop;
};
