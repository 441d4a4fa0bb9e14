// What both programs' editable lists share: painting a row's texts as one
// bar with "..." for what does not fit, the check-box images, the repaint
// that lets the selection colour follow the focus, and the in-place cell
// editor's keys (Enter keeps, Escape cancels, the text written back as the
// editor loses the focus). Each program's list decides the rest.
#pragma once

#include "afx/String.h"
#include "ui/Edit.h"
#include "ui/ImageList.h"
#include "ui/ListCtrl.h"

class CDC;

// The text as drawn in nWidth pixels: unchanged when its extent plus
// nMargin fits, else its longest prefix (at least one character) that fits
// with the margin and "..." after it. *pShortened tells which.
CString TruncateWithEllipsis(CDC* pDC, const CString& text, int nWidth, int nMargin, BOOL* pShortened = nullptr);

// Draws row nRow's texts single-line and vertically centred: column 0 in
// rcLabel, 2 pixels in from both sides; every further column in the next
// column-width slice from xColumns, 6 pixels in, empty cells skipped. A text
// that fits keeps its column's alignment; a shortened one is left-aligned.
// bShorten FALSE draws whole texts.
void DrawListRowTexts(CListCtrl& list, CDC* pDC, int nRow, const CRect& rcLabel, int xColumns, BOOL bShorten);

// The check box of a row at pt: image 0 (checked) or 1 (empty) of the
// list's check images, half blended for a cut row; a drawn box when the
// images are missing.
void DrawListRowCheck(CDC* pDC, CImageList& images, CPoint pt, BOOL bChecked, UINT nItemState);

// (Re)creates the two 16 x 16 check-box images from a bitmap and its mask.
void LoadListCheckImages(CImageList& images, UINT nBitmap, UINT nMask);

// Repaints the focused row and, without LVS_SHOWSELALWAYS, every selected
// row at once, so that the selection colour follows the list's focus.
void RepaintListFocusRows(CListCtrl& list);

// TRUE when row nRow no longer lies where it lay when its editor opened
// (the list scrolled or resized under the editor).
BOOL ListRowMoved(const CListCtrl& list, int nRow, const CRect& rcWhenOpened);

// An in-place edit box over one cell of a list. Enter ends the edit,
// Escape ends it cancelled; losing the focus writes the text into the cell
// unless cancelled and hides the box.
class CListCellEditCore : public CEdit {
public:
  int m_nRow = -1;
  int m_nCol = -1;
  BOOL m_bCancelled = FALSE;

  // Writes the editor's text into its cell, unless cancelled.
  void WriteBack();

protected:
  explicit CListCellEditCore(CListCtrl* pOwner) : m_pOwner(pOwner) {}
  // Enter or Escape: the list hides the editor.
  virtual void EndEdit() = 0;
  // The Tab key (its character is swallowed).
  virtual void OnTab() {}
  // The editor has lost the focus, written its text and hidden itself.
  virtual void OnHidden() = 0;
  // Keys the editor asks of its dialog, beyond the edit box's own.
  virtual UINT WantedKeys() const { return DLGC_WANTALLKEYS; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CListCtrl* m_pOwner;
};
