// CreateIconIndirect over the layer's icon handles.
#include <QPixmap>

#include "ui/GdiData.h"
#include "ui/IconFromBitmaps.h"
#include "ui/WndState.h"

// Builds an icon from an ARGB copy of the colour bitmap, which must exist, and clears pixels whose
// mask grey is above 127 (127 stays, 128 goes); pixels outside the mask, or without one, keep
// their own alpha.
HICON CreateIconIndirect(ICONINFO* info) {
  if (!info) return nullptr;
  CGdiData* colour = AfxGdiData(info->hbmColor);
  if (!colour || colour->type != OBJ_BITMAP || colour->image.isNull()) return nullptr;
  QImage img = colour->image.convertToFormat(QImage::Format_ARGB32);
  if (CGdiData* mask = AfxGdiData(info->hbmMask); mask && mask->type == OBJ_BITMAP && !mask->image.isNull()) {
    for (int y = 0; y < img.height() && y < mask->image.height(); ++y)
      for (int x = 0; x < img.width() && x < mask->image.width(); ++x)
        if (qGray(mask->image.pixel(x, y)) > 127) img.setPixel(x, y, 0);
  }
  return AfxCreateIcon(QPixmap::fromImage(img));
}
