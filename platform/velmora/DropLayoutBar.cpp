// The layout bar's drop-down buttons and their menus.
#include "velmora/DropLayoutBar.h"

#include <iterator>

#include "afx/String.h"
#include "ui/FrameWnd.h"
#include "ui/MsgCrackers.h"
#include "velmora/VelmoraRes.h"

IMPLEMENT_DYNAMIC(CDropLayoutBar, CCustToolBar)

BEGIN_MESSAGE_MAP(CDropLayoutBar, CCustToolBar)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {
const UINT kAlignEdges[] = {ID_CORVEL_ALIGN_LEFT, ID_CORVEL_ALIGN_RIGHT, ID_CORVEL_ALIGN_TOP, ID_CORVEL_ALIGN_BOTTOM};
// The order here is the order in the menu; a 0 becomes a separator in BuildDropMenu and is skipped
// when OnUpdateCmdUI looks for an enabled command.
const UINT kAlignCentres[] = {ID_CORVEL_ALIGN_CENTRE_X, ID_CORVEL_ALIGN_CENTRE_Y, 0, ID_CORVEL_CENTRE_HORZ,
                              ID_CORVEL_CENTRE_VERT};
const UINT kDistribute[] = {ID_CORVEL_DISTRIBUTE_ACROSS, ID_CORVEL_DISTRIBUTE_DOWN, 0,
                            ID_CORVEL_SPACE_H_MORE,      ID_CORVEL_SPACE_H_LESS,    ID_CORVEL_SPACE_H_NONE, 0,
                            ID_CORVEL_SPACE_V_MORE,      ID_CORVEL_SPACE_V_LESS,    ID_CORVEL_SPACE_V_NONE};
const UINT kMakeSame[] = {ID_CORVEL_SAME_WIDTH, ID_CORVEL_SAME_HEIGHT, ID_CORVEL_SAME_SIZE};
const UINT kOrder[] = {ID_CORVEL_BRING_TO_FRONT, ID_CORVEL_SEND_TO_BACK, ID_CORVEL_BRING_FORWARD,
                       ID_CORVEL_SEND_BACKWARD,  0,                      ID_CORVEL_TAB_ORDER};

// Takes the state an update handler gives a command, without a menu or a
// button behind it.
class CProbeCmdUI : public CCmdUI {
public:
  BOOL m_bOn = FALSE;
  BOOL m_bChecked = FALSE;
  void Enable(BOOL bOn) override {
    m_bOn = bOn;
    // Marks that an answer was given; without it ProbeCommand would ignore m_bOn and return its
    // fallback.
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int nCheck) override { m_bChecked = nCheck != 0; }
  void SetRadio(BOOL bOn) override { m_bChecked = bOn; }
  void SetText(LPCSTR) override {}
};

// Runs the command's update through a probe and returns whether it is enabled. If Enable was not
// called on the way, bDisableIfNoHndler decides: TRUE gives disabled, FALSE gives enabled.
BOOL ProbeCommand(CCmdTarget* pTarget, UINT nID, BOOL bDisableIfNoHndler, BOOL* pChecked = nullptr) {
  CProbeCmdUI probe;
  probe.m_nID = nID;
  probe.DoUpdate(pTarget, bDisableIfNoHndler);
  if (pChecked) *pChecked = probe.m_bChecked;
  return probe.m_bEnableChanged ? probe.m_bOn : !bDisableIfNoHndler;
}
}  // namespace

const UINT* CDropLayoutBar::GetDropCommands(UINT nID, int& nCount) {
  switch (nID) {
    // The count comes from the table itself, so a command added to a table needs no change here.
    case ID_CORVEL_ALIGN_EDGES: nCount = int(std::size(kAlignEdges)); return kAlignEdges;
    case ID_CORVEL_ALIGN_CENTRES: nCount = int(std::size(kAlignCentres)); return kAlignCentres;
    case ID_CORVEL_DISTRIBUTE: nCount = int(std::size(kDistribute)); return kDistribute;
    case ID_CORVEL_MAKE_SAME: nCount = int(std::size(kMakeSame)); return kMakeSame;
    case ID_CORVEL_ORDER: nCount = int(std::size(kOrder)); return kOrder;
    default: nCount = 0; return nullptr;
  }
}

BOOL CDropLayoutBar::BuildDropMenu(UINT nID, CMenu& menu, CCmdTarget* pTarget) {
  int n = 0;
  const UINT* ids = GetDropCommands(nID, n);
  // The id is checked first, so an id without a table creates no menu.
  if (!ids || !menu.CreatePopupMenu()) return FALSE;
  for (int i = 0; i < n; ++i) {
    if (!ids[i]) {
      menu.AppendMenu(MF_SEPARATOR);
      continue;
    }
    // The item reads as the command's tip: the text after the prompt.
    CString text;
    text.LoadString(ids[i]);
    // A string "Align the left edges\nAlign Left" gives the item "Align Left"; one without a line
    // break is used whole.
    if (int nl = text.Find('\n'); nl >= 0) text = text.Mid(nl + 1);
    BOOL bChecked = FALSE;
    const BOOL bOn = !pTarget || ProbeCommand(pTarget, ids[i], TRUE, &bChecked);
    menu.AppendMenu(MF_STRING | (bOn ? MF_ENABLED : MF_GRAYED) | (bChecked ? MF_CHECKED : 0), ids[i], text);
  }
  return TRUE;
}

BOOL CDropLayoutBar::DropMenu(int nIndex) {
  if (!Valid(nIndex)) return FALSE;
  const UINT nID = m_buttons[size_t(nIndex)].nID;
  // The owner (the frame) routes the items' states to the active view,
  // as it does the buttons'.
  CWnd* pOwner = GetOwner();
  CMenu menu;
  if (!BuildDropMenu(nID, menu, pOwner)) return FALSE;
  CRect rc;
  GetItemRect(nIndex, &rc);
  // TrackPopupMenu takes screen coordinates, while the item's rectangle is in the bar's own.
  ClientToScreen(&rc);
  // m_pressed holds the button only while the menu is up; the button is invalidated at both
  // changes so that it is redrawn each time.
  m_pressed = nIndex;
  InvalidateButton(nIndex);
  // With TPM_RETURNCMD the chosen id is returned and no WM_COMMAND is sent for it, so it is sent
  // to the owner below; 0 means the menu was closed without a choice.
  const UINT nChosen = UINT(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, rc.left, rc.bottom, this));
  m_pressed = -1;
  InvalidateButton(nIndex);
  if (!nChosen || !pOwner) return FALSE;
  pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(nChosen, 0), 0);
  return TRUE;
}

void CDropLayoutBar::OnLButtonDown(UINT nFlags, CPoint point) {
  const int hit = HitTest(point);
  // An enabled drop-down button opens its menu on the press and never reaches the base class;
  // plain buttons, disabled ones and separators do.
  if (hit >= 0 && IsDropButton(m_buttons[size_t(hit)].nID) && !(m_buttons[size_t(hit)].nStyle & (TBBS_DISABLED | TBBS_SEPARATOR))) {
    DropMenu(hit);
    return;
  }
  CCustToolBar::OnLButtonDown(nFlags, point);
}

void CDropLayoutBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CCustToolBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
  for (int i = 0; i < GetCount(); ++i) {
    int n = 0;
    const UINT* ids = GetDropCommands(m_buttons[size_t(i)].nID, n);
    if (!ids) continue;
    BOOL bOn = FALSE;
    // Stops at the first enabled command, since one is enough to enable the button.
    for (int k = 0; k < n && !bOn; ++k) bOn = ids[k] && ProbeCommand(pTarget, ids[k], bDisableIfNoHndler);
    const UINT nStyle = m_buttons[size_t(i)].nStyle;
    // Only the disabled bit changes; the button's other style bits are kept.
    SetButtonStyle(i, bOn ? nStyle & ~UINT(TBBS_DISABLED) : nStyle | TBBS_DISABLED);
  }
}
