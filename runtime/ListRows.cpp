// Row painting, check images and the cell editor's keys of both editable lists.
#include "runtime/ListRows.h"

#include <vector>

#include "ui/DC.h"
#include "ui/GdiObject.h"

CString TruncateWithEllipsis(CDC* pDC, const CString& text, int nWidth, int nMargin, BOOL* pShortened) {
  if (pShortened) *pShortened = FALSE;
  if (text.IsEmpty() || pDC->GetTextExtent(text).cx + nMargin <= nWidth) return text;
  if (pShortened) *pShortened = TRUE;
  const CString dots("...");
  const int nDots = pDC->GetTextExtent(dots).cx;
  // The longest start of whole characters that fits beside the dots, found
  // by halving: a few measures however long the text. The first character
  // always stays.
  const std::vector<int> ends = AfxCharacterEnds(text, text.GetLength());
  size_t lo = 0, hi = ends.size();  // ends[lo] fits (or is the first); ends[hi] and past do not
  while (hi - lo > 1) {
    const size_t mid = lo + (hi - lo) / 2;
    (pDC->GetTextExtent(text, ends[mid]).cx + nDots + nMargin <= nWidth ? lo : hi) = mid;
  }
  const int n = ends[lo];
  return text.Left(n) + dots;
}

void DrawListRowTexts(CListCtrl& list, CDC* pDC, int nRow, const CRect& rcLabel, int xColumns, BOOL bShorten) {
  const UINT nFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP;
  BOOL bShort = FALSE;
  const CString first = list.GetItemText(nRow, 0);
  CRect rc = rcLabel;
  rc.DeflateRect(2, 0);
  pDC->DrawText(bShorten ? TruncateWithEllipsis(pDC, first, rcLabel.Width(), 4) : first, &rc, nFormat | DT_LEFT);

  LVCOLUMN col{};
  col.mask = LVCF_WIDTH | LVCF_FMT;
  int x = xColumns;
  for (int nCol = 1; list.GetColumn(nCol, &col); ++nCol) {
    CRect rcCol(x, rcLabel.top, x + col.cx, rcLabel.bottom);
    x += col.cx;
    const CString text = list.GetItemText(nRow, nCol);
    if (text.IsEmpty()) continue;
    rcCol.DeflateRect(6, 0);
    bShort = FALSE;
    const CString shown = bShorten ? TruncateWithEllipsis(pDC, text, col.cx, 12, &bShort) : text;
    UINT nAlign = DT_LEFT;
    if (!bShort && (col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) nAlign = DT_RIGHT;
    else if (!bShort && (col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) nAlign = DT_CENTER;
    pDC->DrawText(shown, &rcCol, nFormat | nAlign);
  }
}

void DrawListRowCheck(CDC* pDC, CImageList& images, CPoint pt, BOOL bChecked, UINT nItemState) {
  if (images.GetSafeHandle() && images.GetImageCount() >= 2) {
    const UINT nStyle = ILD_TRANSPARENT | ((nItemState & LVIS_CUT) ? ILD_BLEND50 : 0) | (nItemState & LVIS_OVERLAYMASK);
    images.Draw(pDC, bChecked ? 0 : 1, pt, nStyle);
    return;
  }
  CRect rcBox(pt.x + 2, pt.y + 2, pt.x + 14, pt.y + 14);
  pDC->DrawFrameControl(&rcBox, DFC_BUTTON, DFCS_BUTTONCHECK | (bChecked ? DFCS_CHECKED : 0));
}

void LoadListCheckImages(CImageList& images, UINT nBitmap, UINT nMask) {
  images.DeleteImageList();
  images.Create(16, 16, ILC_COLOR4 | ILC_MASK, 18, 0);
  CBitmap image, mask;
  if (image.LoadBitmap(nBitmap) && mask.LoadBitmap(nMask)) images.Add(&image, &mask);
}

void RepaintListFocusRows(CListCtrl& list) {
  CRect rc;
  const int nFocus = list.GetNextItem(-1, LVNI_FOCUSED);
  if (nFocus >= 0 && list.GetItemRect(nFocus, &rc, LVIR_BOUNDS)) list.InvalidateRect(&rc, FALSE);
  if (!(list.GetStyle() & LVS_SHOWSELALWAYS)) {
    for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED))
      if (list.GetItemRect(i, &rc, LVIR_BOUNDS)) list.InvalidateRect(&rc, FALSE);
  }
  list.UpdateWindow();
}

BOOL ListRowMoved(const CListCtrl& list, int nRow, const CRect& rcWhenOpened) {
  CRect rc;
  return !(nRow >= 0 && list.GetItemRect(nRow, &rc, LVIR_BOUNDS) && rc == rcWhenOpened);
}

void CListCellEditCore::WriteBack() {
  if (m_bCancelled || !m_pOwner || !m_pOwner->GetSafeHwnd() || m_nRow < 0 || m_nRow >= m_pOwner->GetItemCount())
    return;
  CString text;
  GetWindowText(text);
  m_pOwner->SetItemText(m_nRow, m_nCol, text);
}

LRESULT CListCellEditCore::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return CEdit::WindowProc(message, wParam, lParam) | WantedKeys();
    case WM_CHAR:
      if (wParam == VK_TAB) {
        OnTab();
        return 0;
      }
      if (wParam == VK_ESCAPE) m_bCancelled = TRUE;
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
        EndEdit();
        return 0;
      }
      break;
    case WM_KILLFOCUS: {
      const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
      WriteBack();
      ShowWindow(SW_HIDE);
      OnHidden();
      return r;
    }
    default:
      break;
  }
  return CEdit::WindowProc(message, wParam, lParam);
}
