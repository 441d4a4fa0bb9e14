// The property dialog, and the design view's side of it (opening it from
// the contents command, telling it of selections and removed objects).
#include "velmora/PropDlg.h"

#include <algorithm>
#include <unordered_map>

#include "afx/CmdTarget.h"
#include "afx/MsgBox.h"
#include "ui/DC.h"
#include "ui/MsgCrackers.h"
#include "velmora/CorvelDoc.h"
#include "velmora/CorvelView.h"
#include "velmora/VelmoraRes.h"

IMPLEMENT_DYNAMIC(CCorvelVBPSDlg, CDialog)

BEGIN_MESSAGE_MAP(CCorvelVBPSDlg, CDialog)
  ON_WM_CLOSE()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_CAPTURECHANGED()
  ON_LBN_SELCHANGE(IDC_CORVEL_PROP_LIST, OnSelChangeList)
  ON_EN_CHANGE(IDC_CORVEL_PROP_EDIT, OnEditChange)
  ON_CBN_SELCHANGE(IDC_CORVEL_PROP_COMBO, OnValueComboSelChange)
  ON_CBN_EDITCHANGE(IDC_CORVEL_PROP_COMBO, OnValueComboEditChange)
  ON_BN_CLICKED(IDC_CORVEL_PROP_BUTTON, OnEditorButton)
  ON_BN_CLICKED(IDC_CORVEL_PROP_APPLY, OnApplyButton)
  ON_BN_CLICKED(IDC_CORVEL_PROP_PIN, OnPinButton)
  ON_BN_CLICKED(IDC_CORVEL_PROP_SINGLE, OnSingleButton)
  ON_CBN_SELCHANGE(IDC_CORVEL_PROP_OBJECTS, OnObjectsSelChange)
END_MESSAGE_MAP()

namespace {
// An id with no string still gives readable text: its own number in decimal, so 1234 gives "1234"
// and a row or caption does not turn up blank.
CString LoadText(UINT nID) {
  CString s;
  if (!s.LoadString(nID)) s.Format("%u", nID);
  return s;
}

// A scope in which the dialog sets its own controls (their notifications
// are not edits).
class CFillGuard {
public:
  // The old value is put back rather than FALSE, so a guard inside another guard's scope does not
  // switch the flag off early. OnObjectsSelChange uses the same class on m_bSelecting.
  explicit CFillGuard(BOOL& b) : m_b(b), m_old(b) { m_b = TRUE; }
  ~CFillGuard() { m_b = m_old; }
  CFillGuard(const CFillGuard&) = delete;
  CFillGuard& operator=(const CFillGuard&) = delete;

private:
  BOOL& m_b;
  BOOL m_old;
};
}  // namespace

CCorvelVBPSDlg::CCorvelVBPSDlg(UINT nIDTemplate, CCorvelView* pView) : CDialog(nIDTemplate, pView), m_pView(pView) {}

// The window is destroyed here, while the object is still a CCorvelVBPSDlg, so messages sent
// during the destruction still go through this class's message map.
CCorvelVBPSDlg::~CCorvelVBPSDlg() {
  m_rows.clear();
  if (m_hWnd) DestroyWindow();
}

// The window is made on the first call and shown again on later ones. Close empties the rows, so
// each opening refills them, and does so before the window is shown.
BOOL CCorvelVBPSDlg::Open() {
  if (!m_pView) return FALSE;
  if (!m_hWnd) {
    const AFX_DLGTEMPLATE* t = AfxFindDialogTemplate(m_nIDTemplate);
    if (!t) return FALSE;
    // A palette: its caption is its own, so no desktop adds or drops one.
    m_palette = *t;
    // WS_CAPTION includes the border bits, so the frame goes too and OnPaint draws both edge and
    // caption. The changed template is kept in a member because MakeRoomForCaption walks its items
    // while CreateIndirect runs OnInitDialog.
    m_palette.dwStyle = (t->dwStyle & ~DWORD(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CHILD)) | WS_POPUP;
    m_palette.dwExStyle |= WS_EX_TOOLWINDOW;
    if (!CreateIndirect(&m_palette, m_pView)) return FALSE;
  }
  m_bOpen = TRUE;
  UpdatePropEvent();
  ShowWindow(SW_SHOWNORMAL);
  return TRUE;
}

// Hides the window and keeps it for the next Open. The pointers to the view's objects must be
// dropped here: OnViewObRemoved ignores removals while the dialog is closed, so a pointer kept
// past this point could outlive its object. Text typed but not applied goes with the rows.
void CCorvelVBPSDlg::Close() {
  m_bOpen = FALSE;
  m_rows.clear();
  m_subjects.clear();
  m_listed.clear();
  m_nCurRow = -1;
  if (m_hWnd) {
    CFillGuard g(m_bFilling);
    SendDlgItemMessage(IDC_CORVEL_PROP_LIST, LB_RESETCONTENT);
    SendDlgItemMessage(IDC_CORVEL_PROP_OBJECTS, CB_RESETCONTENT);
    ShowWindow(SW_HIDE);
  }
}

void CCorvelVBPSDlg::SetPinned(BOOL bPinned) {
  m_bPinned = bPinned;
  if (m_hWnd) SetDlgItemText(IDC_CORVEL_PROP_PIN, bPinned ? "[PIN]" : "PIN");
}

// The refill builds new rows, so edits that were not applied are lost when the mode changes.
void CCorvelVBPSDlg::SetSingle(BOOL bSingle) {
  if (m_bSingle == bSingle) return;
  m_bSingle = bSingle;
  if (m_bOpen) UpdatePropEvent();
}

BOOL CCorvelVBPSDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  MakeRoomForCaption();
  {
    CFillGuard g(m_bFilling);
    SendDlgItemMessage(IDC_CORVEL_PROP_CATEGORY, CB_RESETCONTENT);
    const CString page = m_nFirstPage ? LoadText(m_nFirstPage) : CString();
    SendDlgItemMessage(IDC_CORVEL_PROP_CATEGORY, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LPCSTR(page)));
    SendDlgItemMessage(IDC_CORVEL_PROP_CATEGORY, CB_SETCURSEL, 0);
  }
  if (CWnd* p = Ctrl(IDC_CORVEL_PROP_OBJECTS)) p->ShowWindow((m_nStyle & styleObjects) ? SW_SHOW : SW_HIDE);
  if (CWnd* p = Ctrl(IDC_CORVEL_PROP_PIN)) p->ShowWindow((m_nStyle & stylePin) ? SW_SHOW : SW_HIDE);
  // The page tabs of a larger set of pages: this dialog has one page.
  if (CWnd* p = Ctrl(IDC_CORVEL_PROP_TABS)) p->ShowWindow(SW_HIDE);
  if (CWnd* p = Ctrl(IDC_CORVEL_PROP_COMBO2)) p->ShowWindow(SW_HIDE);
  // The second edit box shows the full value of the current row and takes no typing. ShowEditor
  // and TakeEditorText write it.
  if (CWnd* p = Ctrl(IDC_CORVEL_PROP_EDIT2)) p->SendMessage(EM_SETREADONLY, TRUE);
  SetPinned(m_bPinned);
  ShowEditor();
  return TRUE;
}

// ---- the palette's caption ----

namespace {
constexpr int kPaletteBorder = 1;
constexpr int kPaletteCaption = 18;
}  // namespace

CRect CCorvelVBPSDlg::GetCaptionRect() const {
  CRect rc;
  GetClientRect(&rc);
  return CRect(kPaletteBorder, kPaletteBorder, rc.right - kPaletteBorder, kPaletteBorder + kPaletteCaption);
}

// A square inside the caption, 3 pixels in from its top, right and bottom. In a client area 200
// wide the caption runs from (1,1) to (199,19) and the box from (184,4) to (196,16).
CRect CCorvelVBPSDlg::GetCloseBoxRect() const {
  const CRect cap = GetCaptionRect();
  return CRect(cap.right - kPaletteCaption + 3, cap.top + 3, cap.right - 3, cap.bottom - 3);
}

// Moves the template's controls right by 1 and down by 19 (border plus caption), then makes the
// window 2 wider and 20 higher so that nothing is cut off at the far edges. It works from the
// current positions, so it must run once for a window: a second call would shift everything again.
void CCorvelVBPSDlg::MakeRoomForCaption() {
  const int dy = kPaletteBorder + kPaletteCaption;
  for (int i = 0; i < m_palette.nItems; ++i) {
    CWnd* pItem = GetDlgItem(int(m_palette.pItems[i].nID));
    if (!pItem) continue;
    CRect rc;
    pItem->GetWindowRect(&rc);
    ScreenToClient(&rc);
    pItem->MoveWindow(rc.left + kPaletteBorder, rc.top + dy, rc.Width(), rc.Height(), FALSE);
  }
  CRect rc;
  GetWindowRect(&rc);
  SetWindowPos(nullptr, 0, 0, rc.Width() + 2 * kPaletteBorder, rc.Height() + dy + kPaletteBorder,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CCorvelVBPSDlg::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.Draw3dRect(&rc, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
  const CRect cap = GetCaptionRect();
  dc.FillSolidRect(&cap, ::GetSysColor(COLOR_ACTIVECAPTION));
  CString title;
  GetWindowText(title);
  HGDIOBJ oldFont = ::SelectObject(dc.GetSafeHdc(), ::GetStockObject(DEFAULT_GUI_FONT));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(::GetSysColor(COLOR_CAPTIONTEXT));
  const CRect box = GetCloseBoxRect();
  CRect text = cap;
  text.left += 4;
  text.right = box.left - 2;
  dc.DrawText(title, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  CPen pen(PS_SOLID, 2, ::GetSysColor(COLOR_CAPTIONTEXT));
  CPen* oldPen = dc.SelectObject(&pen);
  dc.MoveTo(box.left + 1, box.top + 1);
  dc.LineTo(box.right - 1, box.bottom - 1);
  dc.MoveTo(box.right - 1, box.top + 1);
  dc.LineTo(box.left + 1, box.bottom - 1);
  // The pen is destroyed before the paint DC, and GDI does not delete a pen that is still
  // selected, so the old pen has to go back first.
  dc.SelectObject(oldPen);
  ::SelectObject(dc.GetSafeHdc(), oldFont);
}

void CCorvelVBPSDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  // The close box lies inside the caption, so it is tested first; otherwise a click on it would
  // start a drag.
  if (GetCloseBoxRect().PtInRect(point)) {
    OnCancel();
    return;
  }
  if (!GetCaptionRect().PtInRect(point)) {
    CDialog::OnLButtonDown(nFlags, point);
    return;
  }
  m_ptGrab = point;
  SetCapture();
}

void CCorvelVBPSDlg::OnMouseMove(UINT nFlags, CPoint point) {
  // A negative m_ptGrab.x means that no drag is on. The capture is checked as well, so the window
  // stops following the mouse once another window has taken it.
  if (m_ptGrab.x < 0 || ::GetCapture() != m_hWnd) {
    CDialog::OnMouseMove(nFlags, point);
    return;
  }
  CRect rc;
  GetWindowRect(&rc);
  ClientToScreen(&point);
  CPoint origin(rc.left, rc.top);
  // Both points are compared on the screen, because client coordinates shift with the window. With
  // the window at (100,50), a grab at (10,5) and the mouse at client (14,5), the points are
  // (110,55) and (114,55), so the window goes to (104,50). The grab is turned back before the
  // move, while the old origin still holds, and so stays the same client point for the next
  // message.
  ClientToScreen(&m_ptGrab);
  const CSize by = point - m_ptGrab;
  ScreenToClient(&m_ptGrab);
  if (by == CSize(0, 0)) return;
  SetWindowPos(nullptr, origin.x + by.cx, origin.y + by.cy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CCorvelVBPSDlg::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_ptGrab.x < 0) {
    CDialog::OnLButtonUp(nFlags, point);
    return;
  }
  // The grab is cleared before the capture is released, since ReleaseCapture itself sends
  // WM_CAPTURECHANGED and so runs OnCaptureChanged.
  m_ptGrab = CPoint(-1, -1);
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void CCorvelVBPSDlg::OnCaptureChanged(CWnd*) { m_ptGrab = CPoint(-1, -1); }

// ---- filling ----

void CCorvelVBPSDlg::Collect() {
  // Chooses what the rows describe. With nothing selected it is the form, that is the view object
  // and the frame object where they exist; otherwise the selected objects, or just the first in
  // single mode. While m_bForm is FALSE the subjects are CCorvelOb objects, and the casts in
  // FillObjects, BeginEdit and DoApply depend on that.
  m_subjects.clear();
  m_bForm = FALSE;
  const INT_PTR nSel = m_pView->GetSelCount();
  if (nSel == 0) {
    m_bForm = TRUE;
    if (CCorvelViewOb* p = m_pView->GetViewOb()) m_subjects.push_back(p);
    if (CCorvelFrameOb* p = m_pView->GetFrameOb()) m_subjects.push_back(p);
    return;
  }
  const INT_PTR n = m_bSingle ? 1 : nSel;
  m_subjects.reserve(size_t(n));
  for (INT_PTR i = 0; i < n; ++i) m_subjects.push_back(m_pView->GetSelOb(i));
}

// Rebuilds the rows from m_subjects. A row owns the items GetPropByID returns, and items[k]
// belongs to the object obs[k], so the two vectors must grow together. Item pointers taken from
// the old rows are dead after this call.
void CCorvelVBPSDlg::LoadRows() {
  m_rows.clear();
  if (m_subjects.empty()) return;
  if (m_bForm) {
    // The form: every property of the view object, then the frame
    // object's, one object a row.
    for (CCorvelBaseOb* pOb : m_subjects) {
      CUIntArray ids;
      pOb->GetPropList(ids, TRUE);
      for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
        std::unique_ptr<CPropOb> p(pOb->GetPropByID(ids[i], TRUE));
        // FindRow looks rows up by name id, so a name gets one row. The view object comes first,
        // and a frame property of the same name is left out.
        if (!p || FindRow(p->GetNameID()) >= 0) continue;
        Row row;
        row.nNameID = p->GetNameID();
        row.items.push_back(std::move(p));
        row.obs.push_back(pOb);
        m_rows.push_back(std::move(row));
      }
    }
    return;
  }
  // Objects: the ids of the first object that every other one lists too.
  CUIntArray first;
  m_subjects.front()->GetPropList(first, TRUE);
  std::vector<UINT> ids;
  for (INT_PTR i = 0; i < first.GetSize(); ++i)
    if (std::find(ids.begin(), ids.end(), first[i]) == ids.end()) ids.push_back(first[i]);
  // A name belongs to one object only.
  if (m_subjects.size() > 1) ids.erase(std::remove(ids.begin(), ids.end(), UINT(IDP_CORVEL_NAME)), ids.end());
  if (m_subjects.size() > 1) {
    // Holds for an id the index of the last subject that listed it without a gap. Take ids A and B
    // and three objects, the second listing A alone and the third both: A goes 0, 1, 2, while B
    // stays at 0 because the third step asks for 1. The last index is 2, so A stays and B goes. An
    // id listed twice by one object counts once, as its entry has already moved on to k.
    std::unordered_map<UINT, size_t> seen;
    for (UINT id : ids) seen.emplace(id, 0);
    CUIntArray other;
    for (size_t k = 1; k < m_subjects.size(); ++k) {
      other.RemoveAll();
      m_subjects[k]->GetPropList(other, TRUE);
      for (INT_PTR i = 0; i < other.GetSize(); ++i) {
        auto it = seen.find(other[i]);
        if (it != seen.end() && it->second == k - 1) it->second = k;
      }
    }
    const size_t last = m_subjects.size() - 1;
    ids.erase(std::remove_if(ids.begin(), ids.end(), [&](UINT id) { return seen[id] != last; }), ids.end());
  }
  m_rows.reserve(ids.size());
  for (UINT id : ids) {
    Row row;
    row.nNameID = id;
    row.items.reserve(m_subjects.size());
    row.obs.reserve(m_subjects.size());
    BOOL bAll = TRUE;
    for (CCorvelBaseOb* pOb : m_subjects) {
      CPropOb* p = pOb->GetPropByID(id, TRUE);
      if (!p) {
        bAll = FALSE;  // an object that hides the property hides it for all
        break;
      }
      row.items.emplace_back(p);
      row.obs.push_back(pOb);
    }
    // The items already made for this row are freed with it.
    if (!bAll) continue;
    // The row goes by the item's name, which may stand in for the id asked
    // (an object may offer its own property in place of the library's).
    row.nNameID = row.items.front()->GetNameID();
    const CString v = row.items.front()->GetValueText();
    for (size_t k = 1; k < row.items.size() && !row.bMixed; ++k) row.bMixed = row.items[k]->GetValueText() != v;
    m_rows.push_back(std::move(row));
  }
}

// Fills the objects list and m_listed in step, because OnObjectsSelChange finds the object by the
// entry's index. The form or a selection of several gets a heading entry, stored as null, and that
// entry is chosen. A single subject has no heading: if it is the view's second object, entry 1 is
// chosen.
void CCorvelVBPSDlg::FillObjects() {
  m_listed.clear();
  CWnd* pCombo = Ctrl(IDC_CORVEL_PROP_OBJECTS);
  if (!pCombo) return;
  CFillGuard g(m_bFilling);
  pCombo->SendMessage(CB_RESETCONTENT);
  CString first;
  if (m_bForm) first = LoadText(IDS_CORVEL_PROP_FORM);
  else if (m_subjects.size() > 1) {
    CString n;
    n.Format("%d", int(m_subjects.size()));
    AfxFormatString1(first, IDS_CORVEL_PROP_OBJECTS, n);
  }
  int nCur = 0;
  if (!first.IsEmpty()) {
    pCombo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LPCSTR(first)));
    m_listed.push_back(nullptr);
  }
  const CCorvelOb* pShown = !m_bForm && m_subjects.size() == 1 ? static_cast<CCorvelOb*>(m_subjects.front()) : nullptr;
  const INT_PTR n = m_pView->GetObCount();
  m_listed.reserve(m_listed.size() + size_t(n));
  for (INT_PTR i = 0; i < n; ++i) {
    CCorvelOb* pOb = m_pView->GetOb(i);
    if (pOb == pShown) nCur = int(m_listed.size());
    pCombo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LPCSTR(pOb->GetCode())));
    m_listed.push_back(pOb);
  }
  pCombo->SendMessage(CB_SETCURSEL, WPARAM(nCur));
}

void CCorvelVBPSDlg::FillList() {
  CWnd* pList = Ctrl(IDC_CORVEL_PROP_LIST);
  if (!pList) return;
  CFillGuard g(m_bFilling);
  pList->SendMessage(LB_RESETCONTENT);
  for (INT_PTR i = 0; i < GetItemCount(); ++i)
    pList->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LPCSTR(GetRowText(i))));
  // With no current row this sends -1, which clears the list's selection.
  pList->SendMessage(LB_SETCURSEL, WPARAM(m_nCurRow));
}

// The common refill after a change of selection, mode, form or values. It reads the objects
// afresh, so text not yet applied is dropped. The rows are rebuilt even when there is no window
// yet; the controls are then left alone.
void CCorvelVBPSDlg::UpdatePropEvent() {
  if (!m_pView) return;
  // Keep the property the developer was on.
  const UINT nWasOn = m_nCurRow >= 0 && m_nCurRow < GetItemCount() ? m_rows[size_t(m_nCurRow)].nNameID : 0;
  Collect();
  LoadRows();
  m_nCurRow = GetItemCount() > 0 ? 0 : -1;
  if (nWasOn && FindRow(nWasOn) >= 0) m_nCurRow = FindRow(nWasOn);
  if (!m_hWnd) return;
  FillObjects();
  FillList();
  ShowEditor();
}

CString CCorvelVBPSDlg::GetRowText(INT_PTR nRow) const {
  if (nRow < 0 || nRow >= GetItemCount()) return CString();
  const Row& row = m_rows[size_t(nRow)];
  CString s = LoadText(row.nNameID);
  s += '\t';
  // Text the item refuses was not passed on to it, so it is shown as typed. Accepted text is
  // already in the item and shows in its display form. A mixed row shows its name alone.
  if (row.bEdited && !row.items.front()->IsValidText(row.strEdit)) s += row.strEdit;
  else if (!row.bMixed) s += row.items.front()->GetDisplayText();
  return s;
}

void CCorvelVBPSDlg::RefreshRowText(INT_PTR nRow) {
  CWnd* pList = Ctrl(IDC_CORVEL_PROP_LIST);
  if (!pList || nRow < 0 || nRow >= GetItemCount()) return;
  CFillGuard g(m_bFilling);
  const CString text = GetRowText(nRow);
  // A list box has no message that changes an entry's text, so the entry is deleted and put back
  // at the same index. That can lose the selection, which is why it is set again.
  pList->SendMessage(LB_DELETESTRING, WPARAM(nRow));
  pList->SendMessage(LB_INSERTSTRING, WPARAM(nRow), reinterpret_cast<LPARAM>(LPCSTR(text)));
  pList->SendMessage(LB_SETCURSEL, WPARAM(m_nCurRow));
}

void CCorvelVBPSDlg::ShowEditor() {
  if (!m_hWnd) return;
  CFillGuard g(m_bFilling);
  CWnd* pEdit = Ctrl(IDC_CORVEL_PROP_EDIT);
  CWnd* pCombo = Ctrl(IDC_CORVEL_PROP_COMBO);
  CWnd* pButton = Ctrl(IDC_CORVEL_PROP_BUTTON);
  CWnd* pFull = Ctrl(IDC_CORVEL_PROP_EDIT2);
  for (CWnd* p : {pEdit, pCombo, pButton})
    if (p) p->ShowWindow(SW_HIDE);
  CPropOb* pItem = GetCurItem();
  if (pFull) pFull->SetWindowText("");
  if (!pItem) return;
  const Row& row = m_rows[size_t(m_nCurRow)];
  // Typed text comes first, even when refused, so that it can be corrected. A mixed row starts
  // blank rather than showing the first object's value as if it were shared.
  const CString value = row.bEdited ? row.strEdit : row.bMixed ? CString() : pItem->GetValueText();
  if (pFull) pFull->SetWindowText(value);
  const BOOL bEnable = !pItem->IsReadOnly();
  if (pItem->GetCtrlID() == IDC_CORVEL_PROP_COMBO) {
    if (!pCombo) return;
    pCombo->SendMessage(CB_RESETCONTENT);
    auto* pChoice = dynamic_cast<CPropCombo*>(pItem);
    int nSel = -1;
    if (pChoice) {
      for (INT_PTR i = 0; i < pChoice->GetElemCount(); ++i) {
        const CString caption = LoadText(pChoice->GetElemString(i));
        pCombo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LPCSTR(caption)));
        if (!row.bMixed && pChoice->GetElemValue(i) == pChoice->m_lCur) nSel = int(i);
      }
    }
    // An index of -1 also clears the combo's edit field, so typed text that matches no choice has
    // to be set after this.
    pCombo->SendMessage(CB_SETCURSEL, WPARAM(nSel));
    if (nSel < 0 && row.bEdited) pCombo->SetWindowText(row.strEdit);
    pCombo->EnableWindow(bEnable);
    pCombo->ShowWindow(SW_SHOW);
    return;
  }
  if (pEdit) {
    pEdit->SetWindowText(value);
    pEdit->SendMessage(EM_SETREADONLY, !bEnable);
    pEdit->ShowWindow(SW_SHOW);
  }
  // An item with its own editor gets the button beside the edit box, so its value can still be
  // typed.
  if (pItem->GetCtrlID() == IDC_CORVEL_PROP_BUTTON && pButton) {
    const UINT nCaption = pItem->GetCaptionID();
    pButton->SetWindowText(nCaption ? LoadText(nCaption) : CString("(&.)..."));
    pButton->EnableWindow(bEnable);
    pButton->ShowWindow(SW_SHOW);
  }
}

// ---- rows ----

CPropOb* CCorvelVBPSDlg::GetItem(INT_PTR nRow) const { return GetItem(nRow, 0); }

INT_PTR CCorvelVBPSDlg::GetItemObCount(INT_PTR nRow) const {
  return nRow >= 0 && nRow < GetItemCount() ? INT_PTR(m_rows[size_t(nRow)].items.size()) : 0;
}

CPropOb* CCorvelVBPSDlg::GetItem(INT_PTR nRow, INT_PTR nOb) const {
  // A bad row counts no items, so this one test turns it down too. FindItem relies on that when
  // FindRow gives -1.
  if (nOb < 0 || nOb >= GetItemObCount(nRow)) return nullptr;
  return m_rows[size_t(nRow)].items[size_t(nOb)].get();
}

BOOL CCorvelVBPSDlg::IsItemMixed(INT_PTR nRow) const {
  return nRow >= 0 && nRow < GetItemCount() && m_rows[size_t(nRow)].bMixed;
}

INT_PTR CCorvelVBPSDlg::FindRow(UINT nNameID) const {
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].nNameID == nNameID) return INT_PTR(i);
  return -1;
}

CPropOb* CCorvelVBPSDlg::FindItem(UINT nNameID) const { return GetItem(FindRow(nNameID)); }

INT_PTR CCorvelVBPSDlg::RowOf(const CPropOb* pItem) const {
  for (size_t i = 0; i < m_rows.size(); ++i)
    for (const auto& p : m_rows[i].items)
      if (p.get() == pItem) return INT_PTR(i);
  return -1;
}

void CCorvelVBPSDlg::SetCurRow(INT_PTR nRow) {
  m_nCurRow = nRow >= 0 && nRow < GetItemCount() ? nRow : -1;
  if (!m_hWnd) return;
  {
    CFillGuard g(m_bFilling);
    // Setting the selection by message sends no LBN_SELCHANGE, so ShowEditor has to be called here
    // directly.
    SendDlgItemMessage(IDC_CORVEL_PROP_LIST, LB_SETCURSEL, WPARAM(m_nCurRow));
  }
  ShowEditor();
}

// Puts text into the row's items; the objects themselves are changed later, by DoApply. Refused
// text is kept in strEdit, while the items and the mixed mark stay as they were, until it is
// corrected or CheckValues reports it. Accepted text goes to the item of each subject, so the row
// is no longer mixed. Null counts as empty text, and a read-only row ignores the call.
void CCorvelVBPSDlg::SetItemValue(INT_PTR nRow, LPCTSTR lpszText) {
  if (nRow < 0 || nRow >= GetItemCount()) return;
  Row& row = m_rows[size_t(nRow)];
  if (row.items.front()->IsReadOnly()) return;
  row.bEdited = TRUE;
  row.strEdit = lpszText ? lpszText : "";
  if (row.items.front()->IsValidText(row.strEdit)) {
    for (auto& p : row.items) p->SetValueText(row.strEdit);
    row.bMixed = FALSE;
  }
  RefreshRowText(nRow);
}

// For an item whose value was changed other than by typing. The typed text is dropped, and the
// mixed mark is worked out again by comparing with the first object's value. An item that is in no
// row is ignored.
void CCorvelVBPSDlg::RedrawItem(const CPropOb* pItem) {
  const INT_PTR nRow = RowOf(pItem);
  if (nRow < 0) return;
  Row& row = m_rows[size_t(nRow)];
  // The item's own value is what shows now.
  row.bEdited = FALSE;
  const CString v = row.items.front()->GetValueText();
  row.bMixed = FALSE;
  for (size_t k = 1; k < row.items.size() && !row.bMixed; ++k) row.bMixed = row.items[k]->GetValueText() != v;
  RefreshRowText(nRow);
  if (nRow == m_nCurRow) ShowEditor();
}

// ---- applying ----

void CCorvelVBPSDlg::BeginEdit() {
  // Edits may nest, and the outermost pair alone reports to the view: depth 0 to 1 announces the
  // change, 1 to 2 does nothing. The subjects are handed to the open undo step here, before
  // DoApply writes to them.
  if (m_nEditDepth++ > 0 || !m_pView) return;
  m_pView->OnObjectsChanging(CORVEL_EDIT_PROPERTY);
  if (CCorvelUndo* pStep = m_pView->GetOpenUndo()) {
    if (m_bForm) pStep->TouchForm();
    else
      for (CCorvelBaseOb* p : m_subjects) pStep->Touch(static_cast<const CCorvelOb*>(p));
  }
}

void CCorvelVBPSDlg::EndEdit() {
  // An EndEdit without a matching BeginEdit is ignored, so the depth does not fall below zero.
  if (m_nEditDepth == 0 || --m_nEditDepth > 0 || !m_pView) return;
  m_pView->OnObjectsChanged(CORVEL_EDIT_PROPERTY);
}

BOOL CCorvelVBPSDlg::CheckValues() {
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const Row& row = m_rows[i];
    if (!row.bEdited || row.items.front()->IsValidText(row.strEdit)) continue;
    // The refused row is made current before the message appears, so the user is already on the
    // text to correct.
    SetCurRow(INT_PTR(i));
    CString msg;
    AfxFormatString2(msg, IDS_CORVEL_PROP_BADVALUE, LoadText(row.nNameID), row.strEdit);
    AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  return TRUE;
}

BOOL CCorvelVBPSDlg::DoApply() {
  // Refused text stops everything before anything is written.
  if (!m_pView || !CheckValues()) return FALSE;
  // Collects the objects to notify, each once however many of its properties changed. This is done
  // before Apply runs, so the list does not depend on what IsChanged returns afterwards.
  std::vector<CCorvelBaseOb*> changed;
  for (const Row& row : m_rows)
    for (size_t k = 0; k < row.items.size(); ++k)
      if (row.items[k]->IsChanged() && !row.items[k]->IsReadOnly() &&
          std::find(changed.begin(), changed.end(), row.obs[k]) == changed.end())
        changed.push_back(row.obs[k]);
  // Nothing to write still counts as success, so OK closes an unpinned dialog, and no edit is
  // announced to the view.
  if (changed.empty()) {
    UpdatePropEvent();
    return TRUE;
  }
  BeginEdit();
  for (Row& row : m_rows)
    for (auto& p : row.items)
      if (p->IsChanged() && !p->IsReadOnly()) p->Apply();
  // The objects are told after the last Apply, so an object with three changed properties is
  // updated once, with the three values in place.
  for (CCorvelBaseOb* pBase : changed) {
    pBase->OnUpdate(1, 0);
    if (!m_bForm) {
      auto* pOb = static_cast<CCorvelOb*>(pBase);
      m_pView->FireObjectUpdate(pOb);
      pOb->Invalidate();
    }
  }
  // This comes back through OnViewFormChanged and refills the rows, so items and rows used above
  // must not be touched after it.
  if (m_bForm) m_pView->OnFormRestored();
  if (CCorvelDoc* pDoc = m_pView->GetDocument()) pDoc->SetModifiedFlag();
  EndEdit();
  UpdatePropEvent();
  return TRUE;
}

// ---- what the view reports ----

void CCorvelVBPSDlg::OnViewSelChanged() {
  // While OnObjectsSelChange makes the selection itself, this report is skipped; an unpinned
  // dialog would otherwise close on a choice from its own list. That handler refills the dialog
  // afterwards.
  if (!m_bOpen || m_bSelecting) return;
  if (m_bPinned) UpdatePropEvent();
  else Close();
}

void CCorvelVBPSDlg::OnViewObRemoved(const CCorvelOb* pOb) {
  if (!m_bOpen) return;
  if (std::find(m_subjects.begin(), m_subjects.end(), static_cast<const CCorvelBaseOb*>(pOb)) != m_subjects.end()) {
    // The refill reads the view's selection and object list again, so pOb must be out of both by
    // the time this is called.
    if (m_bPinned) UpdatePropEvent();
    else Close();
    return;
  }
  // An entry of the objects list that names it chooses nothing now.
  for (CCorvelOb*& p : m_listed)
    if (p == pOb) p = nullptr;
}

void CCorvelVBPSDlg::OnViewFormChanged() {
  if (m_bOpen && m_bForm) UpdatePropEvent();
}

// ---- controls ----

void CCorvelVBPSDlg::OnOK() {
  // Refused text keeps the dialog open, and so does the pin. The Apply button takes this path too.
  if (DoApply() && !m_bPinned) Close();
}

void CCorvelVBPSDlg::OnCancel() { Close(); }

void CCorvelVBPSDlg::OnClose() { Close(); }

void CCorvelVBPSDlg::OnSelChangeList() {
  if (m_bFilling) return;
  // With nothing selected the list box returns LB_ERR, which is -1, the same value that stands for
  // no current row.
  m_nCurRow = INT_PTR(SendDlgItemMessage(IDC_CORVEL_PROP_LIST, LB_GETCURSEL));
  if (m_nCurRow >= GetItemCount()) m_nCurRow = -1;
  ShowEditor();
}

void CCorvelVBPSDlg::TakeEditorText(LPCTSTR lpszText) {
  if (m_nCurRow < 0) return;
  SetItemValue(m_nCurRow, lpszText);
  // The full-value box is set directly instead of through ShowEditor, which would write the edit
  // box again and disturb the caret while the user is typing.
  CFillGuard g(m_bFilling);
  if (CWnd* pFull = Ctrl(IDC_CORVEL_PROP_EDIT2)) pFull->SetWindowText(lpszText);
}

void CCorvelVBPSDlg::OnEditChange() {
  if (m_bFilling) return;
  CString text;
  GetDlgItemText(IDC_CORVEL_PROP_EDIT, text);
  TakeEditorText(text);
}

void CCorvelVBPSDlg::OnValueComboSelChange() {
  if (m_bFilling) return;
  auto* pChoice = dynamic_cast<CPropCombo*>(GetCurItem());
  const int nSel = int(SendDlgItemMessage(IDC_CORVEL_PROP_COMBO, CB_GETCURSEL));
  if (!pChoice || nSel < 0 || nSel >= pChoice->GetElemCount()) return;
  // The row holds a choice as its value in decimal, not as its caption: choosing an element of
  // value 2 stores "2".
  CString v;
  v.Format("%ld", long(pChoice->GetElemValue(nSel)));
  TakeEditorText(v);
}

void CCorvelVBPSDlg::OnValueComboEditChange() {
  if (m_bFilling) return;
  auto* pChoice = dynamic_cast<CPropCombo*>(GetCurItem());
  if (!pChoice) return;
  CString text;
  GetDlgItemText(IDC_CORVEL_PROP_COMBO, text);
  // A caption typed whole stands for its value; else the text is the value.
  for (INT_PTR i = 0; i < pChoice->GetElemCount(); ++i)
    if (LoadText(pChoice->GetElemString(i)) == text) text.Format("%ld", long(pChoice->GetElemValue(i)));
  TakeEditorText(text);
}

void CCorvelVBPSDlg::OnEditorButton() {
  CPropOb* pItem = GetCurItem();
  if (!pItem || pItem->IsReadOnly()) return;
  const Row& row = m_rows[size_t(m_nCurRow)];
  // The editor starts from what the row shows.
  const CString was = pItem->GetValueText();
  // The item's own editor is to open on the pending text. If it is cancelled, the earlier value
  // goes back, unless the row holds valid typed text, which remains its pending value.
  if (row.bEdited && pItem->IsValidText(row.strEdit)) pItem->SetValueText(row.strEdit);
  if (!pItem->Edit(this)) {
    if (!row.bEdited || !pItem->IsValidText(row.strEdit)) pItem->SetValueText(was);
    return;
  }
  const CString v = pItem->GetValueText();
  // Edit changed the first object's item alone; this passes the result on to the items of the
  // other subjects and marks the row as edited.
  SetItemValue(m_nCurRow, v);
  ShowEditor();
}

void CCorvelVBPSDlg::OnApplyButton() { OnOK(); }

void CCorvelVBPSDlg::OnPinButton() { SetPinned(!m_bPinned); }

void CCorvelVBPSDlg::OnSingleButton() { SetSingle(!m_bSingle); }

void CCorvelVBPSDlg::OnObjectsSelChange() {
  if (m_bFilling || !m_pView) return;
  const INT_PTR nSel = INT_PTR(SendDlgItemMessage(IDC_CORVEL_PROP_OBJECTS, CB_GETCURSEL));
  if (nSel < 0 || nSel >= INT_PTR(m_listed.size())) return;
  CCorvelOb* pOb = m_listed[size_t(nSel)];
  // The entry of the form or of the whole selection: nothing to choose.
  if (!pOb || m_pView->ObToIdx(pOb) < 0) return;
  {
    CFillGuard g(m_bSelecting);
    m_pView->Select(pOb);
  }
  UpdatePropEvent();
}

// ---- CCorvelView: the property dialog ----

CCorvelVBPSDlg* CCorvelView::NewPropDlg() {
  // The style and first page must be set before the window is made, since OnInitDialog reads them.
  // OpenPropDlg hands the new dialog to m_pPropDlg, which owns it.
  auto* p = new CCorvelVBPSDlg(IDD_CORVEL_PROPERTIES, this);
  p->SetStyle(CCorvelVBPSDlg::styleObjects | CCorvelVBPSDlg::stylePin);
  p->SetFirstPage(IDS_CORVEL_GENERAL);
  return p;
}

BOOL CCorvelView::CanDoPropDlg() { return IsEditMode() && !IsTracking() && !IsTabOrderMode() && GetViewOb(); }

BOOL CCorvelView::OpenPropDlg() {
  if (!CanDoPropDlg()) return FALSE;
  // One dialog a view: made once, opened again with its pin as it was.
  if (!m_pPropDlg) m_pPropDlg.reset(NewPropDlg());
  return m_pPropDlg && m_pPropDlg->Open();
}

void CCorvelView::ClosePropDlg() {
  if (m_pPropDlg) m_pPropDlg->Close();
}

void CCorvelView::OnFormRestored() {
  UpdateScrollSizes();
  if (m_hWnd) Invalidate();
  if (m_pPropDlg) m_pPropDlg->OnViewFormChanged();
}

BOOL CCorvelView::OnPropDlgCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (nID != ID_CORVEL_PROPDLG) return FALSE;
  if (UINT(nCode) == CN_UPDATE_COMMAND_UI && pExtra) {
    static_cast<CCmdUI*>(pExtra)->Enable(CanDoPropDlg());
    return TRUE;
  }
  if (nCode != CN_COMMAND) return FALSE;
  // With pHandlerInfo the framework is asking whether a handler exists, so the target is filled in
  // and the dialog is not opened. FALSE from this method means the message was not handled here.
  if (pHandlerInfo) {
    pHandlerInfo->pTarget = this;
    return TRUE;
  }
  OpenPropDlg();
  return TRUE;
}
