/*
 * Lays out the wizard buttons of a property sheet and sets which are enabled and which is the
 * default. Placement works from where Back stands now, so a second call would shift the buttons
 * again, while the states can be set as often as needed. Both functions do nothing if a button
 * they use is missing.
 */
#include "designerwizards/WizardButtons.h"

namespace vyr {

namespace {

// Gap between the wizard's buttons once they stand side by side.
constexpr int kWizardRowGap = 7;

}  // namespace

void PlaceWizardButtons(CPropertySheet& sheet) {
  CWnd* pBack = sheet.GetDlgItem(ID_WIZBACK);
  CWnd* pNext = sheet.GetDlgItem(ID_WIZNEXT);
  if (!pBack || !pNext) return;
  CRect rcBack;
  pBack->GetWindowRect(&rcBack);
  sheet.ScreenToClient(&rcBack);
  CRect rcNext(rcBack);
  // Next takes over Back's size. With Back at 100 to 175, Next goes to 93 to 168 and Back to 18 to
  // 93, which leaves 7 free before 175.
  rcNext.OffsetRect(-kWizardRowGap, 0);
  rcBack.OffsetRect(-(rcBack.Width() + kWizardRowGap), 0);
  pBack->MoveWindow(&rcBack);
  pNext->MoveWindow(&rcNext);
}

void ShowWizardButtons(CPropertySheet& sheet, BOOL bBack, BOOL bNext, BOOL bFinish, UINT nDefaultId) {
  if (!sheet.m_hWnd) return;
  CWnd* pBack = sheet.GetDlgItem(ID_WIZBACK);
  CWnd* pNext = sheet.GetDlgItem(ID_WIZNEXT);
  CWnd* pFinish = sheet.GetDlgItem(ID_WIZFINISH);
  if (!pBack || !pNext || !pFinish) return;
  const BOOL enabled[] = {bBack, bNext, bFinish};
  CWnd* buttons[] = {pBack, pNext, pFinish};
  const UINT ids[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH};
  for (int i = 0; i < 3; ++i) {
    buttons[i]->ShowWindow(SW_SHOWNA);
    buttons[i]->EnableWindow(enabled[i]);
    // A default id of 0 matches no button, so all three become plain.
    buttons[i]->SendMessage(BM_SETSTYLE, ids[i] == nDefaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
}

}  // namespace vyr
