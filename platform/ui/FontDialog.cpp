// CFontDialog over QFontDialog.
#include <QFontDialog>
#include <QFontInfo>

#include <cstring>

#include "ui/FontDialog.h"
#include "ui/GdiData.h"

IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)

CFontDialog::CFontDialog(LOGFONT* lplfInitial, DWORD dwFlags, CDC*, CWnd* pParentWnd) : CCommonDialog(pParentWnd) {
  m_cf.lStructSize = sizeof m_cf;
  m_cf.Flags = dwFlags;
  m_cf.lpLogFont = &m_lf;
  if (lplfInitial) {
    m_lf = *lplfInitial;
    m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
  } else {
    AfxGetMessageFont(&m_lf);
  }
}

INT_PTR CFontDialog::DoModal() {
  CCommonDialogRequest req;
  req.kind = "font";
  req.font = m_lf;
  req.color = m_cf.rgbColors;
  if (CModalResponder::Active()) {
    if (!CModalResponder::AnswerCommon(req)) return IDCANCEL;
    m_lf = req.font;
    m_cf.rgbColors = req.color;
  } else {
    bool ok = false;
    QFont f = QFontDialog::getFont(&ok, AfxQFont(m_lf));
    if (!ok) return IDCANCEL;
    QByteArray face = f.family().toUtf8();
    std::memset(m_lf.lfFaceName, 0, sizeof m_lf.lfFaceName);
    std::strncpy(m_lf.lfFaceName, face.constData(), LF_FACESIZE - 1);
    int px = f.pixelSize() > 0 ? f.pixelSize() : int(f.pointSizeF() * 96 / 72 + 0.5);
    m_lf.lfHeight = -px;
    m_lf.lfWeight = f.weight();
    m_lf.lfItalic = f.italic();
    m_lf.lfUnderline = f.underline();
    m_lf.lfStrikeOut = f.strikeOut();
  }
  // Tenths of a point at 96 dpi.
  m_cf.iPointSize = int((std::abs(m_lf.lfHeight) * 720 + 48) / 96);
  return IDOK;
}
