// Saving a window as a picture for a look at it.
#pragma once

#include <QColor>
#include <QDir>
#include <QImage>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

#include "formmodel/PanelAttributes.h"
#include "ui/Wnd.h"

// Shows the window, saves it as orlund-<name>.png and answers the number
// of dark pixels (drawn text and lines).
inline int SaveDialogShot(CWnd& wnd, const char* name) {
  wnd.ShowWindow(SW_SHOW);
  AfxPumpMessages();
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
