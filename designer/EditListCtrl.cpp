// The designer's editable list and its in-place edit box.
#include "designer/EditListCtrl.h"

#include "ui/DC.h"

namespace vyr {

namespace {

const UINT kEditorId = 1;
const DWORD kEditStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_WANTRETURN | ES_AUTOHSCROLL;
// The check images: image 0 a checked box, image 1 an empty one.
const UINT kCheckBitmap = 248;
const UINT kCheckMask = 249;
// An editor narrower than this is not worth opening.
const int kLeastEditorWidth = 25;

}  // namespace

CListCellEdit::CListCellEdit(CEditListCtrl* pList) : CListCellEditCore(pList), m_pList(pList) {}

LRESULT CListCellEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == WM_KEYDOWN || message == WM_KEYUP) && wParam == VK_SHIFT) m_bShift = message == WM_KEYDOWN;
  if (message == WM_SETFOCUS) m_bShift = ::GetKeyState(VK_SHIFT) < 0;
  // Tab acts on its key-down: Shift+Tab need not bring a character. The
  // character that may follow would move the editor a second time.
  if (message == WM_KEYDOWN && wParam == VK_TAB) {
    m_bShift = m_bShift || ::GetKeyState(VK_SHIFT) < 0;
    m_bTabDown = TRUE;
    OnTab();
    return 0;
  }
  if (message == WM_CHAR && wParam == VK_TAB && m_bTabDown) {
    m_bTabDown = FALSE;
    return 0;
  }
  if (message == WM_KEYUP && wParam == VK_TAB) m_bTabDown = FALSE;
  return CListCellEditCore::WindowProc(message, wParam, lParam);
}

void CListCellEdit::EndEdit() { m_pList->HideEditor(); }

void CListCellEdit::OnTab() {
  // What was typed is kept: the editor moves on to the next cell and would
  // otherwise lose it.
  WriteBack();
  m_bCancelled = TRUE;
  m_pList->HideEditor();
  m_pList->m_bShiftTab = m_bShift;
  m_pList->SendMessage(WM_KEYDOWN, VK_TAB, 0);
}

void CListCellEdit::OnHidden() { m_pList->m_bEditShown = FALSE; }

CEditListCtrl::CEditListCtrl()
    : m_crText(::GetSysColor(COLOR_WINDOWTEXT)), m_crTextBk(::GetSysColor(COLOR_WINDOW)),
      m_crBk(::GetSysColor(COLOR_WINDOW)) {}

CEditListCtrl::~CEditListCtrl() { delete m_pEdit; }

BOOL CEditListCtrl::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style = (cs.style & ~DWORD(LVS_SMALLICON)) | LVS_REPORT | LVS_OWNERDRAWFIXED;
  m_bOwnerDrawn = TRUE;
  return CListCtrl::PreCreateWindow(cs);
}

void CEditListCtrl::EnableCheckBoxes() {
  m_bCheckBoxes = TRUE;
  LoadListCheckImages(m_images, kCheckBitmap, kCheckMask);
  SetImageList(&m_images, LVSIL_SMALL);
}

void CEditListCtrl::HideEditor() {
  if (m_pEdit && m_bEditShown) {
    m_bEditShown = FALSE;
    m_pEdit->ShowWindow(SW_HIDE);
  }
}

int CEditListCtrl::ColumnCount() const {
  int n = 0;
  LVCOLUMN col{};
  col.mask = LVCF_WIDTH;
  while (GetColumn(n, &col)) ++n;
  return n;
}

void CEditListCtrl::EditCell(CPoint point) {
  if (!m_bEditable) return;
  m_nEditRow = GetSelectedListItem(*this);
  HideEditor();
  if (m_nEditRow < 0) return;
  // The row's bounds start where the list has scrolled column 0 to.
  CRect rcRow;
  if (!GetItemRect(m_nEditRow, &rcRow, LVIR_BOUNDS)) return;
  const int nCols = ColumnCount();
  int nCol = m_nEditColumn;
  if (nCol == -1) {
    int x = rcRow.left;
    for (nCol = 0; nCol < nCols; ++nCol) {
      x += GetColumnWidth(nCol);
      if (x >= point.x) break;
    }
  }
  // Right of the last column there is no cell to edit.
  if (nCol < 0 || nCol >= nCols) return;
  int nLeft = rcRow.left;
  for (int i = 0; i < nCol; ++i) nLeft += GetColumnWidth(i);
  if (point.x < nLeft || point.x > nLeft + GetColumnWidth(nCol)) return;
  OpenEditor(m_nEditRow, nCol);
}

void CEditListCtrl::OpenEditor(int nRow, int nCol) {
  CRect rc;
  if (!GetItemRect(nRow, &rc, LVIR_BOUNDS)) return;
  m_rcEditRow = rc;
  int nLeft = 0;
  for (int i = 0; i < nCol; ++i) nLeft += GetColumnWidth(i);
  // The row's bounds are in client coordinates, scrolled already.
  const int nRowLeft = rc.left;
  rc.top -= 2;
  rc.bottom += 2;
  rc.left = nRowLeft + nLeft + 4;
  rc.right = nRowLeft + nLeft + GetColumnWidth(nCol);
  if (rc.Width() < kLeastEditorWidth) return;
  if (!m_pEdit) {
    m_pEdit = new CListCellEdit(this);
    m_pEdit->Create(kEditStyle, rc, this, kEditorId);
  }
  if (CFont* pFont = GetFont()) m_pEdit->SetFont(pFont);
  m_pEdit->MoveWindow(&rc);
  m_pEdit->m_nRow = nRow;
  m_pEdit->m_nCol = nCol;
  m_pEdit->SetWindowText(GetItemText(nRow, nCol));
  m_pEdit->SetSel(0, -1);
  m_pEdit->m_bCancelled = FALSE;
  m_pEdit->m_bShift = FALSE;
  m_bEditShown = TRUE;
  m_nPaintCount = 0;
  m_pEdit->ShowWindow(SW_SHOW);
  m_pEdit->SetFocus();
}

void CEditListCtrl::ToggleCheck(int nRow) {
  if (nRow >= 0) SetListItemCheck(*this, nRow, GetListItemCheck(*this, nRow) == 1 ? FALSE : TRUE);
}

void CEditListCtrl::OnClick(WPARAM wParam, CPoint point) {
  CListCtrl::WindowProc(WM_LBUTTONDOWN, wParam, MAKELPARAM(point.x, point.y));
  if (!GetSafeHwnd()) return;
  const int nRow = GetSelectedListItem(*this);
  if (m_bEditable && nRow != m_nEditRow) EditCell(point);
  else if (nRow == m_nEditRow) HideEditor();
  m_nEditRow = nRow;
  // A click below the rows selects nothing and checks nothing.
  if (m_bCheckBoxes && nRow >= 0 && HitTest(point) == nRow) ToggleCheck(nRow);
  if (m_nEditRow >= 0) EnsureVisible(m_nEditRow, FALSE);
}

void CEditListCtrl::OnDoubleClick(WPARAM wParam, CPoint point) {
  if (!m_bEditable) {
    CListCtrl::WindowProc(WM_LBUTTONDBLCLK, wParam, MAKELPARAM(point.x, point.y));
    return;
  }
  HideEditor();
  EditCell(point);
}

BOOL CEditListCtrl::OnTabKey() {
  const BOOL bUp = m_bShiftTab;
  m_bShiftTab = FALSE;
  if (!m_bEditable || m_nEditRow < 0) return FALSE;
  const int nRow = m_nEditRow + (bUp ? -1 : 1);
  if (nRow < 0 || nRow >= GetItemCount()) return TRUE;
  SelectListItem(*this, nRow);
  m_nEditRow = nRow;
  EnsureVisible(nRow, FALSE);
  OpenEditor(nRow, m_nEditColumn < 0 ? 0 : m_nEditColumn);
  return TRUE;
}

LRESULT CEditListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LVM_SETTEXTCOLOR: m_crText = COLORREF(lParam); break;
    case LVM_SETTEXTBKCOLOR: m_crTextBk = COLORREF(lParam); break;
    case LVM_SETBKCOLOR: m_crBk = COLORREF(lParam); break;
    case WM_PAINT:
      // Paints that find the edited row moved (a scroll or resize the list
      // did itself) count; the third hides the editor that is now off its cell.
      if (m_bEditShown && ListRowMoved(*this, m_nEditRow, m_rcEditRow) && ++m_nPaintCount > 2) {
        m_nPaintCount = 0;
        HideEditor();
        Invalidate(TRUE);
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      const LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
      CWnd* pOther = CWnd::FromHandle(reinterpret_cast<HWND>(wParam));
      if (!(pOther && IsChild(pOther)) && m_bOwnerDrawn && (GetStyle() & LVS_TYPEMASK) == LVS_REPORT)
        RepaintListFocusRows(*this);
      return r;
    }
    case WM_LBUTTONDOWN:
      if (!m_bEditable && !m_bCheckBoxes) break;
      OnClick(wParam, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      return 0;
    case WM_LBUTTONDBLCLK:
      OnDoubleClick(wParam, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_TAB && OnTabKey()) return 0;
      if (wParam == VK_SPACE && m_bCheckBoxes && !m_bEditShown) {
        // The keyboard's way to flip the selected row's check box.
        ToggleCheck(GetSelectedListItem(*this));
        return 0;
      }
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (m_bEditShown) Invalidate(TRUE);
      break;
    case WM_COMMAND:
      // Typing into a cell changes the list: its parent hears of it as of
      // an edit box's change (the editor's own filling comes before it is
      // shown).
      if (HIWORD(wParam) == EN_CHANGE && m_bEditShown && m_pEdit && reinterpret_cast<HWND>(lParam) == m_pEdit->m_hWnd)
        if (CWnd* pParent = GetParent())
          pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_CHANGE), reinterpret_cast<LPARAM>(m_hWnd));
      break;
    default:
      break;
  }
  return CListCtrl::WindowProc(message, wParam, lParam);
}

void CEditListCtrl::DrawItem(LPDRAWITEMSTRUCT lpDis) {
  CDC* pDC = CDC::FromHandle(lpDis->hDC);
  const int nRow = int(lpDis->itemID);
  const UINT nState = GetItemState(nRow, UINT(-1));
  const BOOL bFocus = GetFocus() == this;
  const BOOL bSelected = ((nState & LVIS_SELECTED) && (bFocus || (GetStyle() & LVS_SHOWSELALWAYS))) ||
                         (nState & LVIS_DROPHILITED);
  CRect rcBounds, rcLabel, rcIcon;
  GetItemRect(nRow, &rcBounds, LVIR_BOUNDS);
  GetItemRect(nRow, &rcLabel, LVIR_LABEL);
  GetItemRect(nRow, &rcIcon, LVIR_ICON);
  CRect rcBar = rcBounds;
  rcBar.left = rcLabel.left;
  const COLORREF crOldText = pDC->GetTextColor();
  const COLORREF crOldBk = pDC->GetBkColor();
  if (bSelected) {
    pDC->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
    pDC->SetBkColor(::GetSysColor(COLOR_HIGHLIGHT));
    pDC->FillSolidRect(&rcBar, ::GetSysColor(COLOR_HIGHLIGHT));
  } else {
    pDC->FillSolidRect(&rcBar, m_crTextBk);
  }
  const UINT nStyle = ILD_TRANSPARENT | ((nState & LVIS_CUT) ? ILD_BLEND50 : 0);
  if (CImageList* pState = GetImageList(LVSIL_STATE); pState && (nState & LVIS_STATEIMAGEMASK))
    pState->Draw(pDC, int((nState & LVIS_STATEIMAGEMASK) >> 12) - 1, rcBounds.TopLeft(), nStyle);
  // The icon place shows the check box from the list's small images.
  if (CImageList* pSmall = GetImageList(LVSIL_SMALL))
    DrawListRowCheck(pDC, *pSmall, rcIcon.TopLeft(), GetListItemCheck(*this, nRow) != 0, nState);
  if (!bSelected) pDC->SetTextColor(m_crText);
  const int nOldMode = pDC->SetBkMode(TRANSPARENT);
  DrawListRowTexts(*this, pDC, nRow, rcLabel, rcBounds.left + GetColumnWidth(0), TRUE);
  if ((nState & LVIS_FOCUSED) && bFocus) pDC->DrawFocusRect(&rcBar);
  pDC->SetBkMode(nOldMode);
  pDC->SetTextColor(crOldText);
  pDC->SetBkColor(crOldBk);
}

// An empty table leaves the macro's own type name unused.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-local-typedefs"
BEGIN_MESSAGE_MAP(CDataListCtrl, CEditListCtrl)
END_MESSAGE_MAP()
#pragma GCC diagnostic pop

int CompareListTexts(const CListTextEntry& a, const CListTextEntry& b) { return CompareItemTexts(a, b); }

int CALLBACK SortListCallback(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort) {
  return CompareListItems(lParam1, lParam2, lParamSort);
}

}  // namespace vyr
