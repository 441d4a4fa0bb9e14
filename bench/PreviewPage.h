// The first page of a form's view as print preview draws it at its largest
// zoom: a printer page of 600 dots an inch shown at 4 times its size fitted
// to a window of 1200 by 800, about 6 of its pixels a form unit. shift moves
// the window over the page ({-600, -400}: its middle).
#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

#include <algorithm>

#include "ui/DC.h"
#include "ui/PrintInfo.h"
#include "ui/View.h"

inline void DrawPreviewPage(CView* view, QPoint shift = {}) {
  const AFX_PRINTER_PAGE page = AfxDefaultPrinterPage();
  QImage image(1200, 800, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  const double scale = 4.0 * 1200 / std::max(page.paperWidth, 1);
  painter.translate(shift);
  painter.scale(scale, scale);
  painter.translate(page.offsetX, page.offsetY);
  painter.setClipRect(QRect(0, 0, page.width, page.height));
  CDC dc;
  dc.Attach(AfxCreatePreviewDC(&painter, page));
  dc.m_bPrinting = TRUE;
  CPrintInfo info;
  info.m_bPreview = TRUE;
  info.m_nCurPage = 1;
  view->OnPrepareDC(&dc, &info);
  view->OnPrint(&dc, &info);
  dc.DeleteDC();
}
