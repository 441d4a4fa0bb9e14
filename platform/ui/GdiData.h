// Internal to the window layer: what a GDI handle stands for (CGdiData) and
// the conversions from LOGFONT/LOGPEN/LOGBRUSH to Qt.
#pragma once

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QRegion>

#include <string>

#include "ui/GdiObject.h"

struct CGdiData {
  int type = 0;  // OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_REGION
  bool stock = false;
  LOGPEN pen{};
  LOGBRUSH brush{};
  QImage pattern;  // pattern brushes
  LOGFONT font{};
  QImage image;    // bitmaps: RGB32 pixels
  SIZE dimension{0, 0};
  int bitsPixel = 32;
  QRegion region;
  // Fonts: the Qt font made from the LOGFONT, made once.
  bool hasQFont = false;
  QFont qfont;
};

CGdiData* AfxGdiData(HGDIOBJ h);  // null for an invalid handle
HGDIOBJ AfxNewGdiHandle(CGdiData* data);
QFont AfxQFont(const LOGFONT& lf);
// The fields of a LOGFONT its Qt font is made from, the face up to its NUL:
// the key of what is kept per font.
std::string AfxFontKey(const LOGFONT& lf);
QBrush AfxQBrush(const CGdiData* brush);  // Qt::NoBrush for null brushes
void AfxGetMessageFont(LOGFONT* lf);
QCursor AfxQCursor(HCURSOR h);
// A GDI object is being deleted: DCs that have it selected go back to the
// stock object of its kind.
void AfxForgetSelectedObject(HGDIOBJ h);
