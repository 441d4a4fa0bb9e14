// CVyrPropertyDlg: the form's scroll rules around the library's apply.
#include "vyrapp/VyrPropertyDlg.h"

#include "afx/MsgBox.h"
#include "designerpages/ControlName.h"
#include "res/vyr/resource.h"
#include "velmora/VelmoraRes.h"
#include "vyrapp/VyrView.h"

IMPLEMENT_DYNAMIC(CVyrPropertyDlg, CCorvelVBPSDlg)

// A message map of its own with no entries: everything goes to the
// library's map. (Written out: the table macros expect entries.)
const AFX_MSGMAP* CVyrPropertyDlg::GetMessageMap() const { return GetThisMessageMap(); }
const AFX_MSGMAP* CVyrPropertyDlg::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP messageMap = {&CCorvelVBPSDlg::GetThisMessageMap, &entries[0]};
  return &messageMap;
}

namespace {
// Room kept right of and below every object inside the scroll size.
constexpr LONG kScrollMargin = 10;

// Changes the item alone; each caller redraws the row itself.
void SetNumber(CPropOb* pItem, LONG l) {
  CString s;
  s.Format("%ld", long(l));
  pItem->SetValueText(s);
}

// A missing item or one that is not a number gives lDefault, so the result of FindItem can be
// passed in unchecked.
LONG NumberOf(const CPropOb* pItem, LONG lDefault) {
  auto* p = dynamic_cast<const CPropNumber*>(pItem);
  return p ? p->m_lCur : lDefault;
}

// Sets the view object's change marker for the time the rules run.
class CChangeMarker {
public:
  explicit CChangeMarker(CCorvelViewOb* pViewOb) : m_pViewOb(pViewOb) { m_pViewOb->m_nChangeMarker = 1; }
  // Resets to 0 rather than to an earlier value, so two markers on one view object must not
  // overlap.
  ~CChangeMarker() { m_pViewOb->m_nChangeMarker = 0; }
  CChangeMarker(const CChangeMarker&) = delete;
  CChangeMarker& operator=(const CChangeMarker&) = delete;

private:
  CCorvelViewOb* m_pViewOb;
};
}  // namespace

CVyrPropertyDlg::CVyrPropertyDlg(UINT nIDTemplate, CVyrView* pView)
    : CCorvelVBPSDlg(nIDTemplate, pView), m_pVyrView(pView) {}

CVyrPropertyDlg::~CVyrPropertyDlg() = default;

BOOL CVyrPropertyDlg::CheckName() {
  const INT_PTR nRow = FindRow(IDP_CORVEL_NAME);
  // The row shows for one object alone.
  if (nRow < 0 || IsFormShown() || !m_pVyrView || GetItemObCount(nRow) != 1) return TRUE;
  CPropOb* pItem = GetItem(nRow);
  // An untouched name passes even if it already repeats another, so a form with repeated names can
  // still have other values applied.
  if (!pItem->IsChanged()) return TRUE;
  const CCorvelBaseOb* pOwn = GetSubjects().empty() ? nullptr : GetSubjects().front();
  vyr::CControlNameCheck check;
  for (INT_PTR i = 0; i < m_pVyrView->GetObCount(); ++i) {
    const CCorvelOb* pOb = m_pVyrView->GetOb(i);
    // The object itself is left out by address, and objects without a name do not count as taken.
    if (pOb != pOwn && !pOb->GetCode().IsEmpty()) check.otherNames.Add(pOb->GetCode());
  }
  if (check.Accepts(pItem->GetValueText())) return TRUE;
  SetCurRow(nRow);
  return FALSE;
}

BOOL CVyrPropertyDlg::DoApply() {
  // Refused text stops first, then a name taken: the rules below work on
  // the values as typed.
  if (!CheckValues() || !CheckName()) return FALSE;
  CCorvelViewOb* pViewOb = m_pVyrView ? m_pVyrView->GetViewOb() : nullptr;
  CCorvelFrameOb* pFrameOb = m_pVyrView ? m_pVyrView->GetFrameOb() : nullptr;
  CPropOb* pCur = GetCurItem();
  const UINT nCur = pCur ? pCur->GetNameID() : 0;
  const BOOL bScrollBars = pCur && pCur->GetKind() == CPropOb::kindCombo && nCur == IDP_CORVEL_SCROLLBARS;
  const BOOL bScrollSize = pCur && pCur->GetKind() == CPropOb::kindNumber &&
                           (nCur == IDP_CORVEL_SCROLLWIDTH || nCur == IDP_CORVEL_SCROLLHEIGHT);
  // The scroll rules follow the current row alone: with any other row current, or without a view
  // or frame object, the library applies the values unaided.
  if (!IsFormShown() || !pViewOb || !pFrameOb || (!bScrollBars && !bScrollSize)) return CCorvelVBPSDlg::DoApply();
  BeginEdit();
  // Lives until the function returns, so the marker is also set during the library's apply and
  // EndEdit.
  CChangeMarker marker(pViewOb);
  BOOL bEnlarge = FALSE, bFrameChanged = FALSE;
  CPropOb* pScrollW = FindItem(IDP_CORVEL_SCROLLWIDTH);
  CPropOb* pScrollH = FindItem(IDP_CORVEL_SCROLLHEIGHT);
  if (bScrollBars) {
    auto* pChoice = static_cast<CPropCombo*>(pCur);
    // Turning the bars on only notes the doubling here; it waits until the apply has succeeded, so
    // a failed one leaves the size alone.
    if (pChoice->m_lCur == 1 && !pViewOb->m_bScroll) {
      bEnlarge = TRUE;
    } else if (pChoice->m_lCur == 0 && pViewOb->m_bScroll) {
      // When the objects do not fit the window, both the combo and its item go back to 1 and the
      // apply still runs. The size rows are reloaded from the view object either way.
      if (m_pVyrView->UpdateScrollExtent(int(pFrameOb->m_nWidth), int(pFrameOb->m_nHeight))) {
        SendDlgItemMessage(IDC_CORVEL_PROP_COMBO, CB_SETCURSEL, 1);
        pChoice->SetValueText("1");
        RedrawItem(pChoice);
        AfxMessageBox(IDS_VYR_SCROLL_KEPT, MB_OK);
      }
      if (pScrollW) SetNumber(pScrollW, pViewOb->m_nWidth), RedrawItem(pScrollW);
      if (pScrollH) SetNumber(pScrollH, pViewOb->m_nHeight), RedrawItem(pScrollH);
    }
  } else {
    CPropOb* pWidth = FindItem(IDP_CORVEL_WIDTH);
    CPropOb* pHeight = FindItem(IDP_CORVEL_HEIGHT);
    CPropOb* pBars = FindItem(IDP_CORVEL_SCROLLBARS);
    // Each raise is read back by the next comparison, so the largest object decides. With a height
    // of 150, a bottom edge of 200 raises it to 210; a later one of 180 needs only 190 and changes
    // nothing.
    for (INT_PTR i = 0; i < m_pVyrView->GetObCount(); ++i) {
      CRect r = m_pVyrView->GetOb(i)->GetRect();
      r.NormalizeRect();
      if (pScrollH && r.bottom + kScrollMargin > NumberOf(pScrollH, 0)) {
        AfxMessageBox(IDS_VYR_SCROLL_RAISED, MB_OK);
        SetNumber(pScrollH, r.bottom + kScrollMargin);
        RedrawItem(pScrollH);
      }
      if (pScrollW && r.right + kScrollMargin > NumberOf(pScrollW, 0)) {
        AfxMessageBox(IDS_VYR_SCROLL_RAISED, MB_OK);
        SetNumber(pScrollW, r.right + kScrollMargin);
        RedrawItem(pScrollW);
      }
    }
    const LONG cx = NumberOf(pScrollW, pViewOb->m_nWidth), cy = NumberOf(pScrollH, pViewOb->m_nHeight);
    LONG frameCx = pFrameOb->m_nWidth, frameCy = pFrameOb->m_nHeight;
    // The bars go on before the window shrinks and off again only if both sides then match. For a
    // 400 by 300 window, a scroll size of 600 by 200 cuts the height to 200 and keeps the bars,
    // since 400 is below 600; a size of 300 by 200 shrinks both sides and clears them.
    if (pBars && (frameCx < cx || frameCy < cy)) {
      pBars->SetValueText("1");
      RedrawItem(pBars);
    }
    if (cx < frameCx) {
      frameCx = cx;
      if (pWidth) SetNumber(pWidth, cx), RedrawItem(pWidth);
      bFrameChanged = TRUE;
    }
    if (cy < frameCy) {
      frameCy = cy;
      if (pHeight) SetNumber(pHeight, cy), RedrawItem(pHeight);
      bFrameChanged = TRUE;
    }
    if (pBars && cx <= frameCx && cy <= frameCy) {
      pBars->SetValueText("0");
      RedrawItem(pBars);
    }
  }
  // Runs after the rules, so that the values they corrected are the ones applied.
  const BOOL bApplied = CCorvelVBPSDlg::DoApply();
  if (bApplied && bEnlarge) {
    pViewOb->m_nWidth *= 2;
    pViewOb->m_nHeight *= 2;
    // The view scrolls over the doubled size (OnFormRestored sets the
    // scroll sizes from the view object), and the items show it.
    m_pVyrView->OnFormRestored();
    UpdatePropEvent();
  }
  if (bApplied && bFrameChanged) pFrameOb->OnUpdate(1, 0);
  // Closes the step opened by BeginEdit, after a failed apply too; a return added between the two
  // would have to call it as well.
  EndEdit();
  return bApplied;
}
