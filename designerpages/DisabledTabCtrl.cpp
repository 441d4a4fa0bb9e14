/*
 * Subclasses a property sheet's tab control so that single tabs can be disabled, drawn grey and
 * skipped. Mouse clicks are filtered in OnSelChanging, while arrow keys and programmed selections
 * pass through WindowProc, which redirects a request for a disabled tab. Both SelectTab and the
 * click filter first ask the active page whether it may be left. The state is a list of disabled
 * tab indices, and it takes effect only after AttachToSheet has succeeded.
 */
#include "designerpages/DisabledTabCtrl.h"

#include <cstdlib>

#include "ui/DC.h"
#include "ui/ImageList.h"
#include "ui/PropertySheet.h"

namespace vyr {

BEGIN_MESSAGE_MAP(CDisabledTabCtrl, CTabCtrl)
  ON_NOTIFY_REFLECT(TCN_SELCHANGING, OnSelChanging)
END_MESSAGE_MAP()

CDisabledTabCtrl::~CDisabledTabCtrl() = default;

BOOL CDisabledTabCtrl::AttachToSheet(CPropertySheet* pSheet) {
  if (!pSheet || !pSheet->m_hWnd) return FALSE;
  HWND hTab = reinterpret_cast<HWND>(pSheet->SendMessage(PSM_GETTABCONTROL));
  if (!hTab || !SubclassWindow(hTab)) return FALSE;
  // Owner drawing hands the painting of the tabs to DrawItem; the style can be changed only once
  // the window is attached.
  ModifyStyle(0, TCS_OWNERDRAWFIXED);
  return TRUE;
}

// An index out of range counts as not enabled.
BOOL CDisabledTabCtrl::IsTabEnabled(int nTab) const {
  if (nTab < 0 || nTab >= GetItemCount()) return FALSE;
  for (INT_PTR i = 0; i < m_disabled.GetSize(); ++i)
    if (int(m_disabled[i]) == nTab) return FALSE;
  return TRUE;
}

// Circular search that tries nStart itself first and each tab once; -1 when none is enabled. With
// 4 tabs, going backward from 1 tries 1, 0, 3, 2.
int CDisabledTabCtrl::FindEnabledTab(int nStart, BOOL bForward) const {
  const int nCount = GetItemCount();
  if (nCount <= 0 || nStart < 0 || nStart >= nCount) return -1;
  for (int k = 0; k < nCount; ++k) {
    const int n = bForward ? (nStart + k) % nCount : (nStart - k + nCount) % nCount;
    if (IsTabEnabled(n)) return n;
  }
  return -1;
}

BOOL CDisabledTabCtrl::EnableTab(int nTab, BOOL bEnable) {
  if (nTab < 0 || nTab >= GetItemCount()) return FALSE;
  // Leaving early when nothing changes also keeps an index from entering the list twice.
  if (IsTabEnabled(nTab) == (bEnable != FALSE)) return TRUE;
  if (!bEnable && GetCurSel() == nTab) {
    // The selection moves on first, forward, to the first tab after the
    // last one; a selected tab with nowhere to go stays enabled.
    const int nNext = FindEnabledTab(nTab + 1 < GetItemCount() ? nTab + 1 : 0, TRUE);
    if (nNext < 0 || nNext == nTab) return FALSE;
    // SelectTab can return TRUE without the selection having moved, so the current tab is read
    // again.
    if (!SelectTab(nNext) || GetCurSel() == nTab) return FALSE;
  }
  if (bEnable) {
    // Runs from the end, so that RemoveAt does not shift entries still to be visited.
    for (INT_PTR i = m_disabled.GetSize() - 1; i >= 0; --i)
      if (int(m_disabled[i]) == nTab) m_disabled.RemoveAt(i);
  } else {
    m_disabled.Add(DWORD(nTab));
  }
  RedrawTab(nTab);
  return TRUE;
}

void CDisabledTabCtrl::RedrawTab(int nTab) {
  CRect rc;
  if (GetItemRect(nTab, &rc)) InvalidateRect(&rc, TRUE);
}

// Sends the page PSN_KILLACTIVE, as a sheet does before a page change; a nonzero reply keeps the
// page. A negative nPage means the active page, and a page without a window has nothing to ask.
BOOL CDisabledTabCtrl::CanLeaveActivePage(int nPage) {
  auto* pSheet = dynamic_cast<CPropertySheet*>(GetParent());
  if (!pSheet) return TRUE;
  CPropertyPage* pPage = nPage < 0 ? pSheet->GetActivePage() : pSheet->GetPage(nPage);
  if (!pPage || !pPage->m_hWnd) return TRUE;
  PSHNOTIFY n{};
  n.hdr.hwndFrom = pSheet->m_hWnd;
  n.hdr.idFrom = UINT_PTR(pSheet->GetDlgCtrlID());
  n.hdr.code = PSN_KILLACTIVE;
  return pPage->SendMessage(WM_NOTIFY, n.hdr.idFrom, reinterpret_cast<LPARAM>(&n)) == 0;
}

// TCM_SETCURSEL sends the parent no notifications, so the page is asked beforehand and
// TCN_SELCHANGE is sent by hand afterwards. The message passes through WindowProc, so a disabled
// nTab may end on another tab.
BOOL CDisabledTabCtrl::SelectTab(int nTab) {
  if (nTab < 0 || nTab >= GetItemCount() || !CanLeaveActivePage()) return FALSE;
  SendMessage(TCM_SETCURSEL, WPARAM(nTab));
  // The sheet shows the page of the tab now selected.
  NMHDR hdr{};
  hdr.hwndFrom = m_hWnd;
  hdr.idFrom = UINT_PTR(GetDlgCtrlID());
  hdr.code = TCN_SELCHANGE;
  if (CWnd* pParent = GetParent()) pParent->SendMessage(WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
  return TRUE;
}

LRESULT CDisabledTabCtrl::SelectDisabled(int nRequested) {
  // Only a step is followed: a neighbour, or a move from or to the first
  // tab; it goes on to the next enabled tab in its direction.
  const int nCur = GetCurSel();
  const int d = nRequested - nCur;
  const int nStep = std::abs(d);
  if (nStep != 1 && nStep != nRequested && nStep != nCur) return -1;
  // A long jump is a wrap round the end, so its direction is reversed. With 4 tabs, 3 to 0 gives d
  // = -3 and searches forward from 0; 0 to 3 gives d = 3 and searches backward from 3; 1 to 3 was
  // refused above.
  const BOOL bForward = d == 1 || d < -1;
  const int nFound = FindEnabledTab(nRequested, bForward);
  if (nFound < 0) return -1;
  // Goes straight to the base class, since nFound is already known to be enabled.
  CTabCtrl::WindowProc(TCM_SETCURSEL, WPARAM(nFound), 0);
  return 0;
}

LRESULT CDisabledTabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TCM_SETCURSEL: {
      const int nRequested = int(wParam);
      if (nRequested >= 0 && nRequested < GetItemCount() && !IsTabEnabled(nRequested))
        return SelectDisabled(nRequested);
      break;
    }
    case WM_KEYDOWN: {
      const int nCount = GetItemCount();
      const int nCur = GetCurSel();
      // The keys wrap at both ends and are consumed here, so the base control does not move the
      // selection as well.
      if (wParam == VK_RIGHT || wParam == VK_DOWN) {
        SelectTab(nCur == nCount - 1 ? 0 : nCur + 1);
        return 0;
      }
      if (wParam == VK_LEFT || wParam == VK_UP) {
        SelectTab(nCur <= 0 ? nCount - 1 : nCur - 1);
        return 0;
      }
      break;
    }
    default:
      break;
  }
  return CTabCtrl::WindowProc(message, wParam, lParam);
}

// The notification does not name the target tab, so it is found from the mouse position of the
// current message. Only a hit on an icon or label counts, and the page is asked last, so a click
// on a disabled tab does not trigger its checks. A TRUE result blocks the change.
void CDisabledTabCtrl::OnSelChanging(NMHDR*, LRESULT* pResult) {
  TCHITTESTINFO hit{};
  const DWORD dwPos = ::GetMessagePos();
  hit.pt = POINT{GET_X_LPARAM(dwPos), GET_Y_LPARAM(dwPos)};
  ScreenToClient(&hit.pt);
  const int nTab = HitTest(&hit);
  const BOOL bAllowed = nTab >= 0 && (hit.flags & (TCHT_ONITEMICON | TCHT_ONITEMLABEL)) && IsTabEnabled(nTab) &&
                        CanLeaveActivePage();
  *pResult = bAllowed ? FALSE : TRUE;
}

void CDisabledTabCtrl::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  if (!lpDIS || lpDIS->CtlType != ODT_TAB) return;
  const int nTab = int(lpDIS->itemID);
  char szText[256] = {};
  TCITEM item{};
  item.mask = TCIF_TEXT | TCIF_IMAGE;
  item.pszText = szText;
  // One character less than the zeroed buffer, so the text stays terminated.
  item.cchTextMax = int(sizeof szText - 1);
  if (!GetItem(nTab, &item)) return;

  HDC hDC = lpDIS->hDC;
  CDC* pDC = CDC::FromHandle(hDC);
  if (!pDC) return;
  CRect rc(lpDIS->rcItem);
  ::FillRect(hDC, &rc, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_MENU + 1)));
  const BOOL bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
  const BOOL bEnabled = IsTabEnabled(nTab);
  CPoint pt(rc.left + (bSelected ? 7 : 4), rc.top + (bSelected ? 0 : 2));
  pDC->SetBkMode(TRANSPARENT);

  CImageList* pImages = GetImageList();
  if (pImages && item.iImage >= 0) {
    int cx = 0, cy = 0;
    pImages->GetIconSize(&cx, &cy);
    const CPoint ptImage(pt.x, pt.y + (bSelected ? 3 : 0));
    // A disabled image is drawn from an extracted icon, which belongs to this code and is
    // destroyed after use.
    if (bEnabled) {
      pImages->Draw(pDC, item.iImage, ptImage, ILD_TRANSPARENT);
    } else if (HICON hIcon = pImages->ExtractIcon(item.iImage)) {
      ::DrawState(hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(hIcon), 0, ptImage.x, ptImage.y, cx, cy,
                  DST_ICON | DSS_DISABLED);
      ::DestroyIcon(hIcon);
    }
    // Moves the text past the image: a 16 pixel icon on an unselected tab puts it at 4 + 16 + 2 =
    // 22 from the left edge.
    pt.x += cx + 2;
  }

  CRect rcText(pt.x, pt.y, rc.right, rc.bottom);
  const UINT nFormat = DT_SINGLELINE | DT_VCENTER;
  const COLORREF crOld = pDC->GetTextColor();
  if (bEnabled) {
    pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    pDC->DrawText(szText, -1, &rcText, nFormat);
  } else {
    // Embossed: a highlight one pixel down and right, grey text on top.
    CRect rcShadow(rcText);
    rcShadow.OffsetRect(1, 1);
    pDC->SetTextColor(::GetSysColor(COLOR_3DHILIGHT));
    pDC->DrawText(szText, -1, &rcShadow, nFormat);
    pDC->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
    pDC->DrawText(szText, -1, &rcText, nFormat);
  }
  // The device context is borrowed, so its text colour is put back.
  pDC->SetTextColor(crOld);
}

}  // namespace vyr
