// What a person sees of a running form, as text both programs' tests can
// compare: every object in drawing order with its place in the view's
// client area (its control window's, where it has one), the font of the
// standard controls (grids and pictures draw their own text), and then the
// controls in tab order.
#pragma once

#include <string>

#include <QFont>
#include <QWidget>

#include "velmora/CorvelCtrl.h"
#include "velmora/CorvelView.h"

inline std::string DescribeRunningForm(CCorvelRunView& view) {
  std::string out;
  for (INT_PTR i = 0; i < view.GetObCount(); ++i) {
    CCorvelOb* pOb = view.GetOb(i);
    CRect rc = view.DocToClient(pOb->GetRect());
    std::string font;
    auto* pCtrl = dynamic_cast<CCorvelCtrl*>(pOb);
    if (CWnd* pWnd = pCtrl ? pCtrl->GetCtrlWnd() : nullptr) {
      pWnd->GetWindowRect(&rc);
      view.ScreenToClient(&rc);
      const std::string kind = pOb->GetRuntimeClass()->m_lpszClassName;
      const bool bStandard = kind != "CVwGridCtrlOb" && kind != "CVwLOBImageOb";
      const QFont f = pWnd->GetQWidget()->font();
      if (bStandard)
        font = " font=" + f.family().toStdString() + "/" + std::to_string(f.pixelSize() > 0 ? f.pixelSize() : f.pointSize());
    }
    out += std::string(pOb->GetRuntimeClass()->m_lpszClassName) + " " + std::string(pOb->GetCode()) + " " +
           std::to_string(rc.left) + "," + std::to_string(rc.top) + " " + std::to_string(rc.Width()) + "x" +
           std::to_string(rc.Height()) + font + "\n";
  }
  out += "tab:";
  const CCorvelCtrl* pFirst = view.NextTabCtrl(nullptr, FALSE);
  for (const CCorvelCtrl* p = pFirst; p;) {
    out += " " + std::string(p->GetCode());
    p = view.NextTabCtrl(p, FALSE);
    if (p == pFirst) break;
  }
  return out + "\n";
}
