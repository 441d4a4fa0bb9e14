// The editable report list and its in-place editors.
#include "runtime/EditListCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ui/DC.h"
#include "ui/Shell.h"

namespace {

// Runs a report list whose cells are edited in place by a text box or drop-down laid over the
// cell, and adds a button, an icon combo box and small array and text helpers. Mouse presses go
// from WindowProc to OnClick, and from there to EditCellAt, which chooses the cell and its editor.
// Each editor is created on first use, reused afterwards and owned by the list. The shown flags,
// m_nEditRow and m_rcEditRow tie the parts together: clicking, hiding and painting all consult
// them, so they must change along with the editor windows.
const UINT kEditorId = 1;
const DWORD kEditStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_WANTRETURN | ES_AUTOHSCROLL;
const DWORD kComboStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | CBS_AUTOHSCROLL | CBS_DROPDOWNLIST | 0x1000;

// Writes an editor's text into its cell unless it was cancelled.
void WriteBack(CEditListCtrl* pList, CWnd& editor, int nRow, int nCol, BOOL bCancelled) {
  // A focus loss can still arrive when the list has no window any more, so the handle is tested
  // before the cell is touched.
  if (bCancelled || !pList || !pList->GetSafeHwnd() || nRow < 0) return;
  CString text;
  editor.GetWindowText(text);
  pList->SetItemText(nRow, nCol, text);
}

// A row's check box is its state image, 2 checked and 1 clear, as the
// user program's list helpers read and write it.
BOOL IsRowChecked(const CListCtrl& list, int nItem) {
  // The state image index sits in bits 12 to 15, so a checked row reads 0x2000 >> 12 = 2. A row
  // without a state image gives 0 and counts as clear.
  return (list.GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) == 2;
}

void CheckRow(CListCtrl& list, int nItem, BOOL bCheck) {
  // The mask limits the change to the state image bits, which leaves the row's selection and focus
  // alone.
  list.SetItemState(nItem, INDEXTOSTATEIMAGEMASK(bCheck ? 2 : 1), LVIS_STATEIMAGEMASK);
}

}  // namespace

CListCellEdit::CListCellEdit(CEditListCtrl* pList) : CListCellEditCore(pList), m_pList(pList) {}

void CListCellEdit::EndEdit() { m_pList->HideEditors(); }

// With the flag clear, HideEditors skips the text box and OnPaintCount stops watching it.
void CListCellEdit::OnHidden() { m_pList->m_bEditShown = FALSE; }

LRESULT CListCellCombo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      // Without this a dialog would take Return and Escape for its default and cancel buttons, and
      // WM_CHAR below would not see them.
      return CComboBox::WindowProc(message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_CHAR:
      // The flag has to be set before hiding, because WM_KILLFOCUS reads it to decide whether the
      // choice is written. Other characters are swallowed by the return below.
      if (wParam == VK_ESCAPE) m_bCancelled = TRUE;
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) m_pList->HideEditors();
      return 0;
    case WM_KILLFOCUS: {
      LRESULT r = CComboBox::WindowProc(message, wParam, lParam);
      WriteBack(m_pList, *this, m_nRow, m_nCol, m_bCancelled);
      ShowWindow(SW_HIDE);
      m_pList->m_bDropDownShown = FALSE;
      // The parent hears of the closing after the cell is written, and also after an Escape. It
      // gets the column and the selected index, which is CB_ERR when nothing is selected.
      if (CWnd* pParent = m_pList->GetParent())
        pParent->SendMessage(WM_ELC_DROPDOWN_CLOSED, WPARAM(m_nCol), LPARAM(GetCurSel()));
      return r;
    }
    default:
      break;
  }
  return CComboBox::WindowProc(message, wParam, lParam);
}

CEditListCtrl::CEditListCtrl()
    : m_crText(::GetSysColor(COLOR_WINDOWTEXT)), m_crTextBk(::GetSysColor(COLOR_WINDOW)),
      m_crBk(::GetSysColor(COLOR_WINDOW)) {}

CEditListCtrl::~CEditListCtrl() {
  delete m_pEdit;
  delete m_pCombo;
  // The array holds untyped pointers, so the cast is needed for the CStringArray destructor to
  // run. Columns without choices hold null, which delete ignores.
  for (INT_PTR i = 0; i < m_choices.GetSize(); ++i) delete static_cast<CStringArray*>(m_choices[i]);
  m_choices.RemoveAll();
}

BOOL CEditListCtrl::PreCreateWindow(CREATESTRUCT& cs) {
  // The view type is a number within the style, not separate flags, so the old one is cleared
  // first. LVS_LIST is 3 and LVS_REPORT is 1; or-ing them alone would leave 3.
  cs.style = (cs.style & ~DWORD(LVS_TYPEMASK)) | LVS_REPORT | LVS_OWNERDRAWFIXED;
  m_bOwnerDrawn = TRUE;
  return CListCtrl::PreCreateWindow(cs);
}

void CEditListCtrl::EnableCheckBoxes() {
  m_bCheckBoxes = TRUE;
  // Image 0 a checked box, image 1 an empty one.
  LoadListCheckImages(m_images, 1029, 1030);
  SetImageList(&m_images, LVSIL_SMALL);
}

// Entries are indexed by column, and a null entry means the column is edited as free text. The
// choices are copied, so the caller keeps its own array.
void CEditListCtrl::SetColumnChoices(int nCol, const CStringArray& choices) {
  if (nCol < 0) return;
  while (m_choices.GetSize() <= nCol) m_choices.Add(nullptr);
  auto* pList = static_cast<CStringArray*>(m_choices[nCol]);
  if (!pList) {
    pList = new CStringArray;
    m_choices[nCol] = pList;
  }
  int nRow = FirstSelectedRow();
  if (nRow >= 0) {
    CString text = GetItemText(nRow, nCol);
    BOOL bFound = FALSE;
    for (INT_PTR i = 0; i < choices.GetSize() && !bFound; ++i) bFound = choices[i] == text;
    // The selected row may hold a text the new choices lack. With choices A and B, a cell reading
    // C becomes A; with no choices it is emptied. Other rows keep their texts.
    if (!bFound) SetItemText(nRow, nCol, choices.GetSize() ? LPCSTR(choices[0]) : "");
  }
  pList->Copy(choices);
}

// Locks lie flat as row, column pairs: locking (3,1) and then (5,0) stores 3, 1, 5, 0. TRUE
// removes a lock and FALSE adds one. Locking a cell twice stores one pair, because the search
// returns on a match. Row and column must fit in 16 bits.
void CEditListCtrl::SetCellLocked(int nRow, int nCol, BOOL bUnlock) {
  for (INT_PTR i = 0; i + 1 < m_lockedCells.GetSize(); i += 2) {
    if (m_lockedCells[i] == WORD(nRow) && m_lockedCells[i + 1] == WORD(nCol)) {
      if (bUnlock) m_lockedCells.RemoveAt(i, 2);
      return;
    }
  }
  if (!bUnlock) {
    m_lockedCells.Add(WORD(nRow));
    m_lockedCells.Add(WORD(nCol));
  }
}

BOOL CEditListCtrl::IsCellLocked(int nRow, int nCol) const {
  for (INT_PTR i = 0; i + 1 < m_lockedCells.GetSize(); i += 2)
    if (m_lockedCells[i] == WORD(nRow) && m_lockedCells[i + 1] == WORD(nCol)) return TRUE;
  return FALSE;
}

// The window itself stays enabled: WindowProc drops mouse presses and DrawItem greys the texts. It
// may be called before the window exists, as the first paint reads the flag.
void CEditListCtrl::EnableList(BOOL bEnable) {
  BOOL bOld = m_bEnabledLook;
  m_bEnabledLook = bEnable;
  if (bOld != bEnable && GetSafeHwnd()) Invalidate(TRUE);
}

BOOL CEditListCtrl::DeleteAllItems() {
  // Locks are kept by row number, so leftovers would lock cells of whatever rows are added next.
  m_lockedCells.RemoveAll();
  return CListCtrl::DeleteAllItems();
}

void CEditListCtrl::HideEditors() {
  if (m_pEdit && m_bEditShown) {
    // The flag is cleared before the window is hidden, so a nested call caused by the hiding finds
    // nothing left to do.
    m_bEditShown = FALSE;
    m_pEdit->ShowWindow(SW_HIDE);
  }
  if (m_pCombo && m_bDropDownShown) {
    m_bDropDownShown = FALSE;
    m_pCombo->ShowWindow(SW_HIDE);
  }
}

// Gives the lowest selected index when several rows are selected, and -1 when none is.
int CEditListCtrl::FirstSelectedRow() const { return GetNextItem(-1, LVNI_SELECTED); }

// Asks for columns until one fails: with three columns, 0 to 2 succeed, 3 fails and 3 is returned.
int CEditListCtrl::ColumnCount() const {
  int n = 0;
  LVCOLUMN col{};
  col.mask = LVCF_WIDTH;
  while (GetColumn(n, &col)) ++n;
  return n;
}

void CEditListCtrl::EditCellAt(CPoint point) {
  if (!m_bEditable) return;
  m_nEditRow = FirstSelectedRow();
  // The drop-down carries its own m_nRow and m_nCol, so a late write still reaches the old cell
  // although m_nEditRow has changed.
  HideEditors();
  if (m_nEditRow < 0) return;
  if (FindWordInArray(m_readOnlyRows, WORD(m_nEditRow), 0) >= 0) {
    // Posted, so the parent reacts after this click has been handled.
    if (CWnd* pParent = GetParent()) pParent->PostMessage(WM_ELC_READONLY_ROW, WPARAM(m_nEditRow), 0);
    return;
  }
  // The row's bounds start where the list has scrolled column 0 to.
  CRect rc;
  if (!GetItemRect(m_nEditRow, &rc, LVIR_BOUNDS)) return;
  int nCols = ColumnCount();
  int nCol = m_nEditColumn;
  // -1 means the click picks the column; another value fixes it. With widths 100, 50, 80, rc.left
  // 0 and a click at 120, x reaches 100, then 150, and column 1 is taken. Beyond the last column
  // the last one is taken, and the bounds test further down then rejects the click.
  if (nCol == -1) {
    int x = rc.left;
    nCol = 0;
    while (nCol < nCols) {
      x += GetColumnWidth(nCol);
      if (x >= point.x) break;
      ++nCol;
    }
    if (nCol >= nCols) nCol = nCols - 1;
  }
  if (nCol < 0 || nCol >= nCols || IsCellLocked(m_nEditRow, nCol)) return;

  // Saved before the adjustments below, since OnPaintCount needs the row's own bounds to tell
  // whether it moved.
  m_rcEditRow = rc;
  if (!m_bNoIcon) {
    rc.top -= 2;
    rc.bottom += 2;
    rc.left += 4;
  }
  for (int i = 0; i < nCol; ++i) rc.left += GetColumnWidth(i);
  int nWidth = GetColumnWidth(nCol);
  // This also turns away clicks outside a fixed column, and those on the 4 pixels skipped at the
  // left when icons are shown.
  if (point.x < rc.left || point.x > rc.left + nWidth) return;
  // The 4 pixels added on the left are taken off again: a column from 0 to 100 gets an editor from
  // 4 to 100.
  rc.right = rc.left + nWidth - (m_bNoIcon ? 0 : 4);
  // With icons shown, a column therefore has to be at least 29 pixels wide to be edited.
  if (rc.Width() < 25) return;

  // Sent, not posted, and before the choices are looked up, so a parent that calls
  // SetColumnChoices in reply affects this very edit.
  if (CWnd* pParent = GetParent()) pParent->SendMessage(WM_ELC_EDIT_STARTS, WPARAM(nCol));
  CFont* pFont = GetFont();
  auto* pChoices = nCol < m_choices.GetSize() ? static_cast<CStringArray*>(m_choices[nCol]) : nullptr;
  if (pChoices) {
    if (m_bNoIcon) rc.OffsetRect(0, -1);
    if (!m_pCombo) {
      m_pCombo = new CListCellCombo(this);
      m_pCombo->Create(kComboStyle, CRect(rc.left, rc.top, rc.right, rc.bottom + 200), this, kEditorId);
    }
    if (pFont) m_pCombo->SetFont(pFont);
    // A combo box's height includes its dropped list, hence the extra 200.
    m_pCombo->MoveWindow(rc.left, rc.top, rc.Width(), rc.Height() + 200);
    m_pCombo->ResetContent();
    for (INT_PTR i = 0; i < pChoices->GetSize(); ++i) m_pCombo->AddString((*pChoices)[i]);
    // The search ignores case, and the cell then takes the list's spelling: yes becomes Yes. An
    // unknown text becomes the first choice. This happens on opening, so Escape does not bring the
    // old text back. The index fits both lists because the combo does not sort.
    int nSel = m_pCombo->FindStringExact(-1, GetItemText(m_nEditRow, nCol));
    if (nSel < 0) nSel = 0;
    m_pCombo->SetCurSel(nSel);
    if (nSel < pChoices->GetSize()) SetItemText(m_nEditRow, nCol, (*pChoices)[nSel]);
    m_pCombo->m_nRow = m_nEditRow;
    m_pCombo->m_nCol = nCol;
    // The editor is reused, so an Escape from the previous edit would otherwise block this one's
    // write.
    m_pCombo->m_bCancelled = FALSE;
    m_bDropDownShown = TRUE;
    m_nPaintCount = 0;
    m_pCombo->ShowWindow(SW_SHOW);
    return;
  }
  if (m_bNoIcon) {
    rc.top -= 1;
    rc.bottom += 1;
  }
  if (!m_pEdit) {
    m_pEdit = new CListCellEdit(this);
    m_pEdit->Create(kEditStyle, rc, this, kEditorId);
  }
  if (pFont) m_pEdit->SetFont(pFont);
  m_pEdit->MoveWindow(&rc);
  m_pEdit->m_nRow = m_nEditRow;
  m_pEdit->m_nCol = nCol;
  m_pEdit->SetWindowText(GetItemText(m_nEditRow, nCol));
  // Selects the whole text, so typing replaces it.
  m_pEdit->SetSel(0, -1);
  m_pEdit->m_bCancelled = FALSE;
  m_bEditShown = TRUE;
  m_nPaintCount = 0;
  m_pEdit->ShowWindow(SW_SHOW);
  m_pEdit->SetFocus();
}

// A double click on an editable list opens the cell at once. A single click opens it if its row
// was already the current one: after row 2, a click on row 4 just selects it, and the next click
// on row 4 edits.
void CEditListCtrl::OnClick(UINT message, WPARAM wParam, CPoint point) {
  LPARAM lParam = MAKELPARAM(point.x, point.y);
  if (message == WM_LBUTTONDBLCLK) {
    if (!m_bEditable) {
      CListCtrl::WindowProc(message, wParam, lParam);
      return;
    }
    int nRow = FirstSelectedRow();
    if (nRow < 0) return;
    m_nEditRow = nRow;
    HideEditors();
    EditCellAt(point);
    return;
  }
  if (!m_bEditable && !m_bCheckBoxes) {
    CListCtrl::WindowProc(message, wParam, lParam);
    return;
  }
  m_ptClick = point;
  // The base handler moves the selection, so it has to run before the selected row is compared
  // with m_nEditRow.
  CListCtrl::WindowProc(message, wParam, lParam);
  // The base handler notifies the parent, which may have destroyed the list in response.
  if (!GetSafeHwnd()) return;
  int nRow = FirstSelectedRow();
  if (nRow >= 0 && nRow == m_nEditRow && m_bEditable) EditCellAt(point);
  else HideEditors();
  m_nEditRow = nRow;
  if (nRow < 0 && m_pCombo && m_bDropDownShown) {
    m_bDropDownShown = FALSE;
    m_pCombo->ShowWindow(SW_HIDE);
  }
  if (m_bCheckBoxes && nRow >= 0) {
    LVHITTESTINFO hit{POINT{point.x, point.y}, 0, -1, 0};
    int nHit = HitTest(&hit);
    // Toggles the row under the pointer, which can differ from nRow when several rows are
    // selected.
    if (nHit >= 0) CheckRow(*this, nHit, !IsRowChecked(*this, nHit));
  }
  if (m_nEditRow >= 0) EnsureVisible(m_nEditRow, FALSE);
}

void CEditListCtrl::OnFocusChange(UINT message, WPARAM wParam, LPARAM lParam) {
  CListCtrl::WindowProc(message, wParam, lParam);
  CWnd* pOther = CWnd::FromHandle(reinterpret_cast<HWND>(wParam));
  // For both messages wParam names the other window. Focus moving between the list and its own
  // editor needs no repaint.
  if ((pOther && IsChild(pOther)) || !m_bOwnerDrawn || (GetStyle() & LVS_TYPEMASK) != LVS_REPORT) return;
  RepaintListFocusRows(*this);
}

void CEditListCtrl::OnPaintCount() {
  if (!m_bEditShown && !m_bDropDownShown) return;
  // A repaint after the rows moved under a shown editor (a scroll the list
  // did by itself, a resize) leaves the editor off its cell. The window
  // layer repaints far more often than once per move, so only paints that
  // find the edited row elsewhere count.
  if (!ListRowMoved(*this, m_nEditRow, m_rcEditRow)) return;
  // The first two paints that find the row moved are let pass; the third hides the editor and
  // starts the count afresh.
  if (++m_nPaintCount <= 2) return;
  m_nPaintCount = 0;
  HideEditors();
  Invalidate(TRUE);
}

LRESULT CEditListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The three colours are noted for DrawItem, and the message still goes on to the control.
    case LVM_SETTEXTCOLOR: m_crText = COLORREF(lParam); break;
    case LVM_SETTEXTBKCOLOR: m_crTextBk = COLORREF(lParam); break;
    case LVM_SETBKCOLOR: m_crBk = COLORREF(lParam); break;
    case WM_PAINT: OnPaintCount(); break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      OnFocusChange(message, wParam, lParam);
      // OnFocusChange has already called the base handler, so falling through would run it twice.
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!m_bEnabledLook) return 0;
      OnClick(message, wParam, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      // The paint this requests lets OnPaintCount notice that the row has left its editor.
      if (m_bEditShown || m_bDropDownShown) Invalidate(TRUE);
      break;
    default:
      break;
  }
  return CListCtrl::WindowProc(message, wParam, lParam);
}

void CEditListCtrl::DrawItem(LPDRAWITEMSTRUCT lpDis) {
  CDC* pDC = CDC::FromHandle(lpDis->hDC);
  int nRow = int(lpDis->itemID);
  UINT nState = GetItemState(nRow, UINT(-1));
  BOOL bFocus = GetFocus() == this;
  // A selected row loses its highlight with the focus unless LVS_SHOWSELALWAYS is set; a drop
  // target is highlighted regardless.
  BOOL bSelected = ((nState & LVIS_SELECTED) && (bFocus || (GetStyle() & LVS_SHOWSELALWAYS))) ||
                   (nState & LVIS_DROPHILITED);
  CRect rcBounds, rcLabel, rcIcon;
  GetItemRect(nRow, &rcBounds, LVIR_BOUNDS);
  GetItemRect(nRow, &rcLabel, LVIR_LABEL);
  GetItemRect(nRow, &rcIcon, LVIR_ICON);
  if (m_bNoIcon) rcLabel.left -= 16;
  CRect rcSel = rcBounds;
  // The bar starts at the label, which keeps the check image outside the highlight.
  rcSel.left = rcLabel.left;
  COLORREF crOldText = pDC->GetTextColor();
  COLORREF crOldBk = pDC->GetBkColor();
  if (bSelected) {
    pDC->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
    pDC->SetBkColor(::GetSysColor(COLOR_HIGHLIGHT));
    pDC->FillSolidRect(&rcSel, ::GetSysColor(COLOR_HIGHLIGHT));
  } else {
    pDC->FillSolidRect(&rcSel, m_crTextBk);
  }
  if (!m_bNoIcon && m_bCheckBoxes) DrawListRowCheck(pDC, m_images, rcIcon.TopLeft(), IsRowChecked(*this, nRow), nState);
  if (!bSelected)
    pDC->SetTextColor(FindWordInArray(m_highlightRows, WORD(nRow), 0) >= 0 ? m_crHighlight : m_crText);
  // Comes after the other colour choices so that grey wins over both selected and highlighted
  // rows.
  if (!m_bEnabledLook) pDC->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
  int nOldMode = pDC->SetBkMode(TRANSPARENT);
  // Texts are not shortened in check-box mode.
  DrawListRowTexts(*this, pDC, nRow, rcLabel, rcBounds.left + GetColumnWidth(0), !m_bCheckBoxes);
  if ((nState & LVIS_FOCUSED) && bFocus && GetSelectedCount() == 1) pDC->DrawFocusRect(&rcSel);
  pDC->SetBkMode(nOldMode);
  pDC->SetTextColor(crOldText);
  pDC->SetBkColor(crOldBk);
}

LRESULT CFocusButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT r = CButton::WindowProc(message, wParam, lParam);
  if (message == WM_SETFOCUS || message == WM_KILLFOCUS) {
    if (message == WM_SETFOCUS && !m_bKeepsFocus) ::SetFocus(nullptr);
    if (message == WM_KILLFOCUS && m_bKeepsFocus && GetParent()) GetParent()->SetFocus();
    // A dialog gives a focused button the default border; this puts the plain style back. Posting
    // lets the current focus change finish first.
    PostMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  }
  return r;
}

LRESULT CIconComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Item data holds an icon handle owned by this combo box. Icons must be destroyed before the
  // base handler runs, because the items and their handles are gone afterwards.
  auto destroyIcon = [this](int nItem) {
    const DWORD_PTR data = GetItemData(nItem);
    if (data != 0 && data != DWORD_PTR(CB_ERR)) ::DestroyIcon(reinterpret_cast<HICON>(data));
  };
  if (message == WM_DESTROY || message == CB_RESETCONTENT)
    for (int i = 0, n = GetCount(); i < n; ++i) destroyIcon(i);
  if (message == CB_DELETESTRING) destroyIcon(int(wParam));
  return CComboBox::WindowProc(message, wParam, lParam);
}

// The icon spec is a file, a comma and an index; quotes around the file are stripped. Without a
// comma, or when extraction fails, the item is still added, with a null icon that drawing and
// cleanup both skip.
int CIconComboBox::AddItem(const CString& strText, const CString& strIconSpec) {
  const int nIndex = AddString(strText);
  if (nIndex < 0) return -1;
  const int nComma = strIconSpec.Find(',');
  CString strFile = nComma < 0 ? CString() : strIconSpec.Left(nComma);
  const int nIcon = nComma < 0 ? 0 : int(std::atol(strIconSpec.Mid(nComma + 1)));
  if (!strFile.IsEmpty() && strFile[0] == '"') strFile = strFile.Mid(1, strFile.GetLength() - 2);
  HICON icon = nullptr;
  if (strFile.IsEmpty() || ::ExtractIconEx(strFile, nIcon, nullptr, &icon, 1) != 1) icon = nullptr;
  SetItemData(nIndex, DWORD_PTR(icon));
  return nIndex;
}

void CIconComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  // A 16 pixel icon gives a height of 18, leaving one pixel above and below when DrawItem centres
  // it.
  lpMeasureItemStruct->itemHeight = UINT(m_nIconWidth + 2);
}

void CIconComboBox::DrawItem(LPDRAWITEMSTRUCT lpDis) {
  if (!IsWindowEnabled()) return;
  CDC* pDC = CDC::FromHandle(lpDis->hDC);
  CRect rc(lpDis->rcItem);
  const BOOL bWhole = (lpDis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0;
  const BOOL bSelected = (lpDis->itemState & ODS_SELECTED) != 0;
  if (bWhole) {
    const COLORREF crBack = ::GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    pDC->FillSolidRect(&rc, crBack);
    CBrush frame(crBack);
    pDC->FrameRect(&rc, &frame);
    const COLORREF crOldText = pDC->SetTextColor(::GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const COLORREF crOldBk = pDC->SetBkColor(crBack);
    const int nItem = int(lpDis->itemID);
    // The item number is -1 when the box has nothing to show, and then just the background is
    // painted.
    if (GetCount() > 0 && nItem >= 0 && (!bSelected || GetCurSel() != CB_ERR)) {
      if (auto icon = reinterpret_cast<HICON>(lpDis->itemData))
        ::DrawIconEx(lpDis->hDC, rc.left + 2, rc.top + (rc.Height() - m_nIconWidth) / 2, icon, m_nIconWidth,
                     m_nIconHeight, 0, nullptr, DI_IMAGE);
      CString text;
      GetLBText(nItem, text);
      CRect rcText = rc;
      rcText.left += m_nIconWidth + 4;
      pDC->DrawText(text, &rcText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    pDC->SetTextColor(crOldText);
    pDC->SetBkColor(crOldBk);
  }
  // DrawFocusRect inverts pixels, so a second call erases the first. A change of focus alone thus
  // needs no repaint of the item.
  if (lpDis->itemAction & ODA_FOCUS) pDC->DrawFocusRect(&rc);
}

// A negative start counts as 0, and a start past the end gives -1.
int FindWordInArray(const CWordArray& array, WORD value, int nStart) {
  for (INT_PTR i = std::max(nStart, 0); i < array.GetSize(); ++i)
    if (array[i] == value) return int(i);
  return -1;
}

int FindByteInArray(const CByteArray& array, BYTE value, int nStart) {
  for (INT_PTR i = std::max(nStart, 0); i < array.GetSize(); ++i)
    if (array[i] == value) return int(i);
  return -1;
}

// Filters characters without checking that a number results: 1-2e passes unchanged. With a comma
// as the user's decimal separator, 12,5 kg becomes 12,5; with a point it becomes 125.
void KeepNumericChars(CString& text) {
  char decimal[9] = {};
  ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);
  const CString sep(decimal);
  CString out;
  int n = text.GetLength();
  for (int i = 0; i < n;) {
    int len = 1;
    BYTE b = BYTE(text[i]);
    if (b >= 0x80) {
      // The lead byte gives the length of a UTF-8 character, 0xE2 meaning 3 bytes, so it is kept
      // or dropped whole. The next line stops a character cut off at the end from reading past the
      // text.
      len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      len = std::min(len, n - i);
    }
    CString ch = text.Mid(i, len);
    // strchr also matches the terminating zero, so the extra test on ch[0] keeps an embedded zero
    // out.
    if ((len == 1 && std::strchr("0123456789-+Ee", ch[0]) && ch[0]) || (!sep.IsEmpty() && sep.Find(ch) >= 0)) out += ch;
    i += len;
  }
  text = out;
}
