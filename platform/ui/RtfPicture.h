// Internal to the window layer: pictures of RTF text as the rich edit
// control holds them. A picture is an image character whose format keeps the
// bytes and the picture's own control words as read, so the writer gives
// them back unchanged; what we cannot draw (metafiles, device bitmaps, bad
// data) shows as a placeholder box of the picture's size.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QTextFormat>

class QTextDocument;

// Format properties the reader sets and the writer reads.
enum AfxRtfProperty : int {
  kRtfPictBytes = QTextFormat::UserProperty + 0x5200,  // QByteArray: the picture's data as read
  kRtfPictHeader,                                       // QByteArray: its control words (kind, source size)
  kRtfCellFiller,                                       // bool: a grid cell no cell of its row covers
  kRtfTableLeft,                                        // int: the rows' left edge, twips
};

// The width of a table cell whose right edge the text does not give.
constexpr long kRtfDefaultCellTwips = 1440;

// Twips (1/1440 inch) and the document's pixels (1/96 inch).
inline double AfxTwipsToPixels(double twips) { return twips / 15.0; }
inline long AfxPixelsToTwips(double px) { return long(px * 15.0 + (px < 0 ? -0.5 : 0.5)); }

// The picture drawn from bytes of the given kind ("png", "jpeg", "dib";
// anything else gives a null image, as do bad or oversized data).
QImage AfxDecodeRtfPicture(const QByteArray& kind, const QByteArray& bytes);
// The size its header gives a picture that may be drawn; invalid when the
// bytes are of another kind, plainly bad, or oversized.
QSize AfxRtfPictureSize(const QByteArray& kind, const QByteArray& bytes);
// The document shows the picture under name, its pixels kept at most at
// keep, within the program's picture budget: decoded when it first shows,
// and again when the budget let them go.
void AfxKeepRtfPicture(QTextDocument* doc, const QString& name, const QByteArray& kind, const QByteArray& bytes,
                       QSize keep);
// The box shown for a picture we keep but cannot draw.
QImage AfxRtfPlaceholder();
