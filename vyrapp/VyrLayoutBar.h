// CVyrLayoutBar: the designer's layout bar: grid, snap points and ruler,
// the grouping commands and the library's drop-down layout buttons, made
// from its button table over its picture strip. It starts hidden; the View
// menu shows it.
#pragma once

#include "velmora/DropLayoutBar.h"

class CVyrLayoutBar : public CDropLayoutBar {
  DECLARE_DYNAMIC(CVyrLayoutBar)
public:
  // Along the bottom, its border above; tips, fly-by help, dynamic size.
  static constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY |
                                  CBRS_HIDE_INPLACE | CBRS_SIZE_DYNAMIC;
  // The buttons in order (ID_SEPARATOR: a gap), one picture each.
  static const UINT kButtons[13];

  CVyrLayoutBar() = default;

  // Creates the bar in the frame and sets it up: buttons and pictures,
  // caption, saved customisation; hidden. FALSE (no window) when any of it
  // fails.
  BOOL Setup(CFrameWnd* pFrame);
};
