// Internal to the window layer: the images behind an HIMAGELIST.
#pragma once

#include <QImage>
#include <QPixmap>
#include <vector>

#include "ui/CommCtrl.h"

struct CImageListData {
  int cx = 16, cy = 16;
  UINT flags = 0;
  COLORREF bk = CLR_NONE;
  std::vector<QImage> images;  // ARGB32, transparency from the masks
  int overlays[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};
CImageListData* AfxImageListData(HIMAGELIST h);
QPixmap AfxImageListPixmap(HIMAGELIST h, int i);
