// vyr::CLoadingObjectsDlg: the modeless progress window shown while
// catalog objects are read. The caller creates it from its template with
// no parent, sets its caption, advances the bar with PBM_STEPIT after each
// step of its work and destroys it when done; twenty steps fill the bar,
// further ones start it again from the left.
#pragma once

#include "ui/Dialog.h"
#include "ui/ProgressCtrl.h"

namespace vyr {

class CLoadingObjectsDlg : public CDialog {
public:
  static constexpr int kRange = 1000;
  static constexpr int kStep = 50;

  explicit CLoadingObjectsDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;

  CProgressCtrl m_wndProgress;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

}  // namespace vyr
