// COmbrel: one picture read from a BMP, JPEG, PNG, icon or cursor file and
// drawn into a device context, at natural size or stretched. The format is
// told by the file's first bytes, never by its name (large-object values
// arrive in temporary files named after their column's type).
//
// Coordinates: source points count pixels from the picture's top-left
// corner; a size of -1 means the rest of the picture from the source point
// (a destination size of -1, the source's size). Pixels the picture leaves
// transparent (icons, cursors, PNG with alpha) leave the destination as it
// was, with either raster operation.
#pragma once

#include <memory>

#include "afx/String.h"
#include "win32/Win32.h"

class CDC;

// Read formats of COmbrel::ReadFile.
#define OMBREL_READ_AUTO 0
#define OMBREL_READ_BMP 1
#define OMBREL_READ_PNG 2
#define OMBREL_READ_JPG 3
#define OMBREL_READ_ICO 5
#define OMBREL_READ_CUR 6

// Formats COmbrel::GetFormat answers (its own numbering).
#define OMBREL_FORMAT_NONE 0
#define OMBREL_FORMAT_BMP 1
#define OMBREL_FORMAT_JPG 2
#define OMBREL_FORMAT_PNG 3
#define OMBREL_FORMAT_ICO 4
#define OMBREL_FORMAT_CUR 5

class COmbrel {
public:
  COmbrel();
  ~COmbrel();
  COmbrel(const COmbrel&) = delete;
  COmbrel& operator=(const COmbrel&) = delete;

  // Reads the picture in the file: any of the five formats with
  // OMBREL_READ_AUTO, else only the format asked for. Returns 1 when a
  // picture was read (it replaces the last one), 0 otherwise (the last one
  // is dropped). An icon or cursor file with several images gives its
  // largest.
  int ReadFile(LPCTSTR lpszPath, int nReadFormat = OMBREL_READ_AUTO);
  // The format of the picture read, OMBREL_FORMAT_NONE without one.
  int GetFormat() const { return m_nFormat; }
  // Size in pixels (0 without a picture).
  WORD GetWidth() const;
  WORD GetHeight() const;

  // A GDI stretch mode for DrawStretch: BLACKONWHITE keeps the darker of
  // the pixels a shrunk picture merges, WHITEONBLACK the lighter,
  // COLORONCOLOR drops the ones in between, HALFTONE averages them.
  void SetStretchMode(BYTE nMode) { m_nStretchMode = nMode; }
  BYTE GetStretchMode() const { return m_nStretchMode; }
  // SRCCOPY or SRCINVERT (XOR with the destination).
  void SetROPMode(DWORD dwRop) { m_dwRop = dwRop; }
  DWORD GetROPMode() const { return m_dwRop; }

  // Draws the picture's part from (xSrc, ySrc) at natural size with its
  // top-left corner at (x, y); nWidth and nHeight limit the part.
  BOOL Draw(CDC* pDC, int x, int y, int nWidth = -1, int nHeight = -1, int xSrc = 0, int ySrc = 0);
  // Draws the source rectangle stretched over the destination rectangle.
  BOOL DrawStretch(CDC* pDC, int x, int y, int nWidth, int nHeight, int xSrc = 0, int ySrc = 0, int nSrcWidth = -1,
                   int nSrcHeight = -1);

private:
  struct Data;
  std::unique_ptr<Data> m_d;
  int m_nFormat = OMBREL_FORMAT_NONE;
  BYTE m_nStretchMode = 3;  // COLORONCOLOR
  DWORD m_dwRop = 0x00CC0020UL;  // SRCCOPY
};
