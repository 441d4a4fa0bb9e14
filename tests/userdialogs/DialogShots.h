// Saving a window as a picture for a look at it.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "formmodel/PanelAttributes.h"
#include "ui/DC.h"
#include "ui/Wnd.h"

inline std::vector<std::string> CutCaptions(CWnd& wnd);

// Shows the window, saves it as orlund-<name>.png and answers the number
// of dark pixels (drawn text and lines). A caption cut by its control
// fails the test.
inline int SaveDialogShot(CWnd& wnd, const char* name) {
  wnd.ShowWindow(SW_SHOW);
  AfxPumpMessages();
  for (const std::string& cut : CutCaptions(wnd)) ADD_FAILURE() << name << ": caption cut: " << cut;
  QImage shot = wnd.GetFrameQWidget()->grab().toImage();
  if (shot.isNull()) return 0;
  const char* dir = std::getenv("ORLUND_SHOT_DIR");
  const QString path = QDir(dir && *dir ? QString(dir) : QDir::tempPath()).filePath(QString("orlund-%1.png").arg(name));
  shot.save(path);
  std::printf("screenshot: %s (%dx%d)\n", path.toUtf8().constData(), shot.width(), shot.height());
  int dark = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (QColor(shot.pixel(x, y)).lightness() < 100) ++dark;
  return dark;
}

// The captions of a window's labels, buttons, check boxes and radio
// buttons that do not fit their control in its own font (the text as drawn,
// without the mnemonic's "&"; a check box or radio button also needs its
// box beside the text). Each entry: the caption, its width and the room.
inline void CollectCutCaptions(CWnd& wnd, std::vector<std::string>& cut) {
  for (CWnd* pChild = wnd.GetWindow(GW_CHILD); pChild; pChild = pChild->GetNextWindow()) {
    // The pages of a sheet and other windows within: their own controls.
    if (pChild->GetWindow(GW_CHILD) && pChild->IsWindowVisible()) CollectCutCaptions(*pChild, cut);
    if (!pChild->IsWindowVisible()) continue;
    char szClass[32] = {};
    ::GetClassName(pChild->m_hWnd, szClass, int(sizeof szClass));
    const std::string strClass = szClass;
    CString strText;
    pChild->GetWindowText(strText);
    strText.Replace("&&", "\x01");
    strText.Remove('&');
    strText.Replace("\x01", "&");
    if (strText.IsEmpty() || (strClass != "Button" && strClass != "BUTTON" && strClass != "Static" && strClass != "STATIC"))
      continue;
    const DWORD dwType = pChild->GetStyle() & BS_TYPEMASK;
    const bool bButton = strClass == "Button" || strClass == "BUTTON";
    if (bButton && dwType == BS_GROUPBOX) continue;
    // Several lines wrap: only single-line texts are measured.
    if (strText.Find('\n') >= 0) continue;
    CRect rc;
    pChild->GetClientRect(&rc);
    CClientDC dc(pChild);
    CFont* pOld = dc.SelectObject(pChild->GetFont());
    const int nText = dc.GetTextExtent(strText).cx;
    // A label that wraps needs the height of its wrapped lines.
    const DWORD dwStatic = pChild->GetStyle() & SS_TYPEMASK;
    const bool bWraps = !bButton && (dwStatic == SS_LEFT || dwStatic == SS_CENTER || dwStatic == SS_RIGHT);
    CRect rcWrapped(0, 0, rc.Width(), 0);
    if (bWraps) dc.DrawText(strText, &rcWrapped, DT_CALCRECT | DT_WORDBREAK);
    dc.SelectObject(pOld);
    if (bWraps) {
      if (rcWrapped.Height() > rc.Height())
        cut.push_back(strText.str() + " (" + std::to_string(rcWrapped.Height()) + " high > " +
                      std::to_string(rc.Height()) + ")");
      continue;
    }
    const bool bBox = bButton && (dwType == BS_CHECKBOX || dwType == BS_AUTOCHECKBOX || dwType == BS_RADIOBUTTON ||
                                  dwType == BS_AUTORADIOBUTTON || dwType == BS_3STATE || dwType == BS_AUTO3STATE);
    const int nRoom = rc.Width() - (bBox ? 18 : bButton ? 4 : 0);
    if (nText > nRoom) cut.push_back(strText.str() + " (" + std::to_string(nText) + " > " + std::to_string(nRoom) + ")");
  }
}

inline std::vector<std::string> CutCaptions(CWnd& wnd) {
  std::vector<std::string> cut;
  CollectCutCaptions(wnd, cut);
  return cut;
}
