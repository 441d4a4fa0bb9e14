/*
 * Lists the view's zoom steps in a combo box, starts it at m_nZoom, and writes m_nZoom back only
 * when OK finds a percentage within the view's edit limits, so a cancelled dialog leaves it
 * unchanged.
 */
#include "velmora/CorvelZoomDlg.h"

#include "afx/MsgBox.h"
#include "ui/DataExchange.h"
#include "velmora/CorvelView.h"
#include "velmora/FormatBar.h"
#include "velmora/VelmoraRes.h"

CCorvelZoomDlg::CCorvelZoomDlg(CWnd* pParent) : CDialog(IDD_CORVEL_ZOOM, pParent) {}

void CCorvelZoomDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CORVEL_ZOOM_PERCENT, m_wndZoom);
}

BOOL CCorvelZoomDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // StepZoom gives back its argument once no higher step is left; testing that after AddString
  // lists the top step exactly once and ends the loop.
  for (int nZoom = CCorvelView::StepZoom(0, TRUE);; nZoom = CCorvelView::StepZoom(nZoom, TRUE)) {
    CString s;
    s.Format("%d%%", nZoom);
    m_wndZoom.AddString(s);
    if (CCorvelView::StepZoom(nZoom, TRUE) == nZoom) break;
  }
  CString shown;
  shown.Format("%d%%", m_nZoom);
  const int nAt = m_wndZoom.FindStringExact(-1, shown);
  // A zoom between two steps has no list entry, so it goes into the edit part as text.
  if (nAt >= 0) m_wndZoom.SetCurSel(nAt);
  else m_wndZoom.SetWindowText(shown);
  return TRUE;
}

void CCorvelZoomDlg::OnOK() {
  CString typed;
  m_wndZoom.GetWindowText(typed);
  const int nZoom = CZoomCombo::ParseZoom(typed);
  if (nZoom < CCorvelView::kMinEditZoom || nZoom > CCorvelView::kMaxEditZoom) {
    CString low, high, text;
    low.Format("%d", CCorvelView::kMinEditZoom);
    high.Format("%d", CCorvelView::kMaxEditZoom);
    AfxFormatString2(text, IDS_CORVEL_ZOOM_RANGE, low, high);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    m_wndZoom.SetFocus();
    return;
  }
  m_nZoom = nZoom;
  CDialog::OnOK();
}
