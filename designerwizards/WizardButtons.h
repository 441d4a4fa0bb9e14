// The designer's own wizard button row: Back, Next and Finish side by side
// and shown together, for sheets that lay their buttons out themselves.
#pragma once

#include "ui/PropertySheet.h"

namespace vyr {

// Moves Back and Next left of Finish so the three stand side by side;
// called once the sheet's own layout has placed its buttons.
void PlaceWizardButtons(CPropertySheet& sheet);

// Shows Back, Next and Finish, enables each as asked and makes the button
// nDefaultId the default one (0: none). Nothing before the sheet exists.
void ShowWizardButtons(CPropertySheet& sheet, BOOL bBack, BOOL bNext, BOOL bFinish, UINT nDefaultId);

}  // namespace vyr
