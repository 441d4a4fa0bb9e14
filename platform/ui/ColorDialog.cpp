// CColorDialog over QColorDialog.
#include <QColorDialog>

#include "ui/ColorDialog.h"
#include "ui/WndState.h"

IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)

COLORREF* CColorDialog::GetSavedCustomColors() {
  static COLORREF custom[16] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
  return custom;
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd) {
  m_cc.lStructSize = sizeof m_cc;
  m_cc.rgbResult = clrInit;
  m_cc.Flags = dwFlags | (clrInit ? CC_RGBINIT : 0);
  m_cc.lpCustColors = GetSavedCustomColors();
}

INT_PTR CColorDialog::DoModal() {
  CCommonDialogRequest req;
  req.kind = "color";
  req.color = m_cc.rgbResult;
  if (CModalResponder::Active()) {
    if (!CModalResponder::AnswerCommon(req)) return IDCANCEL;
    m_cc.rgbResult = req.color & 0xFFFFFF;
    return IDOK;
  }
  for (int i = 0; i < 16 && m_cc.lpCustColors; ++i) QColorDialog::setCustomColor(i, AfxQColor(m_cc.lpCustColors[i]));
  QColor c = QColorDialog::getColor(AfxQColor(m_cc.rgbResult));
  if (!c.isValid()) return IDCANCEL;
  for (int i = 0; i < 16 && m_cc.lpCustColors; ++i) m_cc.lpCustColors[i] = AfxColorRef(QColorDialog::customColor(i));
  m_cc.rgbResult = AfxColorRef(c);
  return IDOK;
}
