// CCorvelZoomDlg: the zoom of the edited form, chosen from the form's
// context menu: one of the zoom steps or a percentage typed, within the
// range the view edits at.
#pragma once

#include "ui/ComboBox.h"
#include "ui/Dialog.h"

class CCorvelZoomDlg : public CDialog {
public:
  explicit CCorvelZoomDlg(CWnd* pParent = nullptr);

  // The zoom in percent: shown at the start, chosen after IDOK.
  int m_nZoom = 100;
  CComboBox m_wndZoom;

  BOOL OnInitDialog() override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // A percentage outside the range, or no number, keeps the dialog open
  // with a message.
  void OnOK() override;
};
