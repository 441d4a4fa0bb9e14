// The designer's layout bar: its button table and set-up.
#include "vyrapp/VyrLayoutBar.h"

#include <iterator>

#include "res/vyr/resource.h"
#include "velmora/VelmoraRes.h"

IMPLEMENT_DYNAMIC(CVyrLayoutBar, CDropLayoutBar)

const UINT CVyrLayoutBar::kButtons[13] = {
    ID_CORVEL_GRID,        ID_CORVEL_SNAP,          ID_CORVEL_RULER, ID_SEPARATOR,
    ID_CORVEL_GROUP,       ID_CORVEL_UNGROUP,       ID_CORVEL_REGROUP, ID_SEPARATOR,
    ID_CORVEL_ALIGN_EDGES, ID_CORVEL_ALIGN_CENTRES, ID_CORVEL_DISTRIBUTE, ID_CORVEL_MAKE_SAME,
    ID_CORVEL_ORDER,
};

// FALSE leaves no window behind: if the buttons cannot be set up, the window just created is
// destroyed again.
BOOL CVyrLayoutBar::Setup(CFrameWnd* pFrame) {
  if (!pFrame || !CreateEx(pFrame, TBSTYLE_FLAT, kStyle, CRect(0, 0, 0, 0), ID_VYR_LAYOUT_BAR)) return FALSE;
  // The count comes from the array and includes the separators, 13 in all.
  if (!SetupButtons(IDB_VYR_LAYOUT_BAR, kButtons, int(std::size(kButtons)))) {
    DestroyWindow();
    return FALSE;
  }
  SetCaption(IDS_VYR_BAR_LAYOUT);
  LoadState();
  // Comes after LoadState, so the bar starts hidden whatever was loaded.
  ShowWindow(SW_HIDE);
  return TRUE;
}
