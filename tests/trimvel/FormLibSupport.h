// Shared set-up of the form library's tests: one QApplication on the
// offscreen platform, both libraries initialised, and archive helpers.
#pragma once

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstring>
#include <vector>

#include "afx/MemFile.h"
#include "trimvel/CtrlObs.h"
#include "trimvel/DrawObs.h"
#include "trimvel/Trimvel.h"
#include "velmora/CorvelDoc.h"
#include "velmora/Velmora.h"

using Bytes = std::vector<BYTE>;

// Writes obj (any CObject with a Serialize) into bytes.
template <class F>
Bytes StoreWith(F&& serialize) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    serialize(ar);
    ar.Close();
  }
  Bytes out(size_t(file.GetLength()));
  file.SeekToBegin();
  if (!out.empty()) file.Read(out.data(), UINT(out.size()));
  return out;
}

// A picture of w x h (w a multiple of 16), one bit a pixel (as drawings and scanned pages are
// kept): its left half black, its right half white, as PNG bytes given to
// the object. Such a picture compresses to a few kilobytes at any size.
inline void SetHalvesPicture(CBitmapOb& ob, int w, int h) {
  QImage image(w, h, QImage::Format_Mono);
  image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  for (int y = 0; y < h; ++y) {
    uchar* line = image.scanLine(y);
    std::memset(line, 0x00, size_t(w / 2 / 8));
    std::memset(line + w / 2 / 8, 0xFF, size_t(image.bytesPerLine() - w / 2 / 8));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  ob.m_data.SetSize(bytes.size());
  std::memcpy(ob.m_data.GetData(), bytes.constData(), size_t(bytes.size()));
}

// The same halves at 16 bits a channel (as scanners and photo tools write
// them), which the readers decode at 8 bytes a pixel.
inline void SetDeepHalvesPicture(CBitmapOb& ob, int w, int h) {
  QImage image(w, h, QImage::Format_RGBX64);
  image.fill(Qt::white);
  for (int y = 0; y < h; ++y) std::memset(image.scanLine(y), 0, size_t(w / 2) * 8);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG", 90);  // the fastest compression
  ob.m_data.SetSize(bytes.size());
  std::memcpy(ob.m_data.GetData(), bytes.constData(), size_t(bytes.size()));
}

// A PNG's header saying the picture is w x h: what a reader learns without
// decoding (the pixels stay those of a small one).
inline void SetPictureHeaderSize(CBitmapOb& ob, int w, int h) {
  BYTE* p = ob.m_data.GetData();
  ASSERT_GE(ob.m_data.GetSize(), 33);
  for (int i = 0; i < 4; ++i) {
    p[16 + i] = BYTE(unsigned(w) >> (24 - 8 * i));
    p[20 + i] = BYTE(unsigned(h) >> (24 - 8 * i));
  }
  // The chunk's CRC-32 over its type and data.
  uint32_t crc = 0xFFFFFFFFu;
  for (int i = 12; i < 29; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xFFFFFFFFu;
  for (int i = 0; i < 4; ++i) p[29 + i] = BYTE(crc >> (24 - 8 * i));
}

template <class F>
void LoadWith(const Bytes& bytes, F&& serialize) {
  Bytes copy = bytes;
  CMemFile file(copy.data(), UINT(copy.size()));
  CArchive ar(&file, CArchive::load);
  serialize(ar);
}

inline Bytes StoreDoc(CCorvelDoc& doc) {
  return StoreWith([&](CArchive& ar) { doc.Serialize(ar); });
}
inline void LoadDoc(CCorvelDoc& doc, const Bytes& bytes) {
  LoadWith(bytes, [&](CArchive& ar) { doc.Serialize(ar); });
}
