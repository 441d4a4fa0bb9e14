// CDC: a device context over QPainter. Its target is an image (a window's
// surface, a memory DC's bitmap) or a painter lent by the layer (owner
// drawing). It keeps the GDI state (selected objects, colours, background
// mode, raster operation, mapping mode, clip region) and draws with GDI's
// pixel rules: rectangles exclude their right and bottom edges, lines exclude
// their last point, and the XOR and NOT modes invert exactly, so drawing a
// tracker twice restores the image.
#pragma once

#include <vector>

#include "afx/String.h"
#include "ui/GdiObject.h"
#include "ui/Rect.h"
#include "win32/WinUser.h"

class CWnd;
class QImage;
class QPainter;
class QRect;
class QSize;

// Printer capabilities GetDeviceCaps answers besides the display's.
#define HORZSIZE 4
#define VERTSIZE 6
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define SP_ERROR (-1)
struct DOCINFO { int cbSize; LPCSTR lpszDocName; LPCSTR lpszOutput; LPCSTR lpszDatatype; DWORD fwType; };
typedef DOCINFO* LPDOCINFO;

// A printer's page in device pixels: resolution, the printable area (where
// device (0,0) lies) and the whole sheet with the printable area's offset.
struct AFX_PRINTER_PAGE {
  int dpiX = 600, dpiY = 600;
  int width = 0, height = 0;
  int paperWidth = 0, paperHeight = 0;
  int offsetX = 0, offsetY = 0;
};
// The paper sizes print setup offers.
#define DMPAPER_LETTER 1
#define DMPAPER_LEGAL 5
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_A5 11
// The page shown when there is no printer to ask: a PDF file's, the one
// printing goes to then (orientation DMORIENT_PORTRAIT or _LANDSCAPE,
// paper a DMPAPER_ size, 0 for A4).
AFX_PRINTER_PAGE AfxDefaultPrinterPage(short orientation = 1, short paper = 0);
// A DC for printer device (empty: the system's default printer), or for a
// PDF file when outputFile is given; null when there is no such printer.
// paper is a DMPAPER_ size; 0 leaves the printer's own (A4 for a PDF file).
HDC AfxCreatePrinterDC(LPCSTR device, LPCSTR outputFile, short orientation, short paper = 0);
// The page of a printer or preview DC; FALSE for other DCs.
BOOL AfxGetPrinterPage(HDC hdc, AFX_PRINTER_PAGE* page);
// Why a printer DC's last document could not be started or written (the
// system's words), empty when it was or when no reason is known.
CString AfxGetDocProblem(HDC hdc);
// A DC that answers as a printer of page but draws through painter, which
// the caller has scaled from printer pixels to its own (print preview).
HDC AfxCreatePreviewDC(QPainter* painter, const AFX_PRINTER_PAGE& page);
// The pixels in part of image scaled to size, nearest or smooth, made for
// that part alone when the whole would be large: a picture stretched over a
// huge control costs what shows of it.
QImage AfxScaledPart(const QImage& image, const QSize& size, const QRect& part, bool smooth);
// Where each character a reader sees (a grapheme cluster: a letter with its
// accents, an emoji sequence) ends in the UTF-8 text s of nBytes bytes, as
// byte offsets in order, the last one nBytes. A byte that starts no valid
// sequence is a character of its own. Text is cut only at these offsets.
std::vector<int> AfxCharacterEnds(LPCSTR s, int nBytes);
// The characters the DC has handed to the font engine as runs to measure or
// draw since the program started: what a paint of text cost, counted, for
// tests and benchmarks to bound.
long long AfxTextCharsShaped();
// The bytes of callers' texts the DC has read (converted, laid out or
// compared with a text it keeps) since the program started: a repaint of a
// long text should read what shows of it, not the whole.
long long AfxTextBytesRead();
// A bitmap over image's own pixels, made 32-bit in place where they are
// not: a large picture kept as a bitmap is not copied to be one.
HBITMAP AfxBitmapFromImage(QImage image);

struct PAINTSTRUCT { HDC hdc; BOOL fErase; RECT rcPaint; BOOL fRestore; BOOL fIncUpdate; BYTE rgbReserved[32]; };
typedef PAINTSTRUCT* LPPAINTSTRUCT;

class CDC : public CObject {
  DECLARE_DYNCREATE(CDC)
public:
  CDC();
  ~CDC() override;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;
  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }
  static CDC* FromHandle(HDC hDC);
  BOOL Attach(HDC hDC);
  HDC Detach();

  BOOL CreateCompatibleDC(CDC* pDC);
  // A DC for the display, or for the printer named lpszDeviceName (FALSE
  // when there is no such printer).
  BOOL CreateDC(LPCSTR lpszDriverName, LPCSTR lpszDeviceName, LPCSTR lpszOutput, const void* lpInitData);
  BOOL CreateIC(LPCSTR a, LPCSTR b, LPCSTR c, const void* d) { return CreateDC(a, b, c, d); }
  BOOL DeleteDC();
  int SaveDC();
  BOOL RestoreDC(int nSavedDC);
  BOOL IsPrinting() const;
  BOOL m_bPrinting = FALSE;
  // Printing: a document of pages on a printer DC. Each returns a value
  // above zero, or SP_ERROR.
  int StartDoc(LPDOCINFO lpDocInfo);
  int StartDoc(LPCSTR lpszDocName);
  int StartPage();
  int EndPage();
  int EndDoc();
  int AbortDoc();
  CWnd* GetWindow() const;
  int GetDeviceCaps(int nIndex) const;

  // Objects.
  CPen* SelectObject(CPen* pPen);
  CBrush* SelectObject(CBrush* pBrush);
  CFont* SelectObject(CFont* pFont);
  CBitmap* SelectObject(CBitmap* pBitmap);
  int SelectObject(CRgn* pRgn);
  CGdiObject* SelectObject(CGdiObject* pObject);
  CGdiObject* SelectStockObject(int nIndex);
  CPen* GetCurrentPen() const;
  CBrush* GetCurrentBrush() const;
  CFont* GetCurrentFont() const;
  CBitmap* GetCurrentBitmap() const;

  // Attributes.
  COLORREF SetTextColor(COLORREF crColor);
  COLORREF GetTextColor() const;
  COLORREF SetBkColor(COLORREF crColor);
  COLORREF GetBkColor() const;
  int SetBkMode(int nBkMode);
  int GetBkMode() const;
  int SetROP2(int nDrawMode);
  int GetROP2() const;
  UINT SetTextAlign(UINT nFlags);
  UINT GetTextAlign() const;
  int SetStretchBltMode(int nStretchMode);
  int GetStretchBltMode() const;
  int SetPolyFillMode(int nPolyFillMode);
  int SetTextCharacterExtra(int nCharExtra);
  COLORREF GetPixel(int x, int y) const;
  COLORREF GetPixel(POINT point) const { return GetPixel(point.x, point.y); }
  COLORREF SetPixel(int x, int y, COLORREF crColor);
  COLORREF SetPixel(POINT point, COLORREF crColor) { return SetPixel(point.x, point.y, crColor); }
  BOOL SetPixelV(int x, int y, COLORREF crColor) { SetPixel(x, y, crColor); return TRUE; }

  // Mapping.
  int SetMapMode(int nMapMode);
  int GetMapMode() const;
  CPoint SetWindowOrg(int x, int y);
  CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
  CPoint GetWindowOrg() const;
  CPoint OffsetWindowOrg(int nWidth, int nHeight);
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
  CPoint GetViewportOrg() const;
  CPoint OffsetViewportOrg(int nWidth, int nHeight);
  CSize SetWindowExt(int cx, int cy);
  CSize SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
  CSize GetWindowExt() const;
  CSize SetViewportExt(int cx, int cy);
  CSize SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
  CSize GetViewportExt() const;
  void LPtoDP(LPPOINT lpPoints, int nCount = 1) const;
  void LPtoDP(LPRECT lpRect) const;
  void LPtoDP(LPSIZE lpSize) const;
  void DPtoLP(LPPOINT lpPoints, int nCount = 1) const;
  void DPtoLP(LPRECT lpRect) const;
  void DPtoLP(LPSIZE lpSize) const;
  void HIMETRICtoDP(LPSIZE lpSize) const;
  void DPtoHIMETRIC(LPSIZE lpSize) const;

  // Clipping.
  int SelectClipRgn(CRgn* pRgn);
  int SelectClipRgn(CRgn* pRgn, int nMode);
  int IntersectClipRect(int x1, int y1, int x2, int y2);
  int IntersectClipRect(LPCRECT lpRect) { return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
  int ExcludeClipRect(int x1, int y1, int x2, int y2);
  int ExcludeClipRect(LPCRECT lpRect) { return ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
  int GetClipBox(LPRECT lpRect) const;
  BOOL PtVisible(int x, int y) const;
  BOOL RectVisible(LPCRECT lpRect) const;

  // Lines and shapes.
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
  CPoint GetCurrentPosition() const;
  BOOL Polyline(const POINT* lpPoints, int nCount);
  BOOL PolyPolyline(const POINT* lpPoints, const DWORD* lpPolyPoints, int nCount);
  BOOL Polygon(const POINT* lpPoints, int nCount);
  BOOL PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount);
  BOOL Rectangle(int x1, int y1, int x2, int y2);
  BOOL Rectangle(LPCRECT lpRect) { return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
  BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
  BOOL RoundRect(LPCRECT lpRect, POINT point) { return RoundRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, point.x, point.y); }
  BOOL Ellipse(int x1, int y1, int x2, int y2);
  BOOL Ellipse(LPCRECT lpRect) { return Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
  BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void FillRect(LPCRECT lpRect, CBrush* pBrush);
  void FillSolidRect(LPCRECT lpRect, COLORREF clr);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
  void FrameRect(LPCRECT lpRect, CBrush* pBrush);
  void InvertRect(LPCRECT lpRect);
  BOOL FillRgn(CRgn* pRgn, CBrush* pBrush);
  BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight);
  BOOL InvertRgn(CRgn* pRgn);
  BOOL PaintRgn(CRgn* pRgn);
  void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
  BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags);
  void DrawFocusRect(LPCRECT lpRect);
  BOOL DrawIcon(int x, int y, HICON hIcon);
  BOOL DrawIcon(POINT point, HICON hIcon) { return DrawIcon(point.x, point.y, hIcon); }
  BOOL DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush = nullptr);
  BOOL DrawState(CPoint pt, CSize size, CBitmap* pBitmap, UINT nFlags, CBrush* pBrush = nullptr);
  BOOL DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, CBrush* pBrush = nullptr);
  BOOL DrawState(CPoint pt, CSize size, LPCSTR lpszText, UINT nFlags, BOOL bPrefixText = TRUE, int nTextLen = 0,
                 CBrush* pBrush = nullptr);
  BOOL DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState);

  // Bitmaps.
  BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
  BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                  int nSrcHeight, DWORD dwRop);
  BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);

  // Text.
  BOOL TextOut(int x, int y, LPCSTR lpszString, int nCount);
  BOOL TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }
  BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, UINT nCount, LPINT lpDxWidths);
  BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths) {
    return ExtTextOut(x, y, nOptions, lpRect, str, UINT(str.GetLength()), lpDxWidths);
  }
  CSize TabbedTextOut(int x, int y, LPCSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions,
                      int nTabOrigin);
  // Returns the height of the text; with DT_CALCRECT only measures and sets
  // the rectangle's right and bottom edges. Drawing lays out lines down to
  // the last one that can show (the rectangle's bottom, unless DT_NOCLIP,
  // and the target's), and returns the height of those.
  int DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
  int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
  // DT_CALCRECT for text that is to show in lpRect: lays out the lines its
  // height holds and one more, so that a long text costs what can show of
  // it. The height is above the rectangle's when the text does not fit.
  int MeasureTextWithin(const CString& str, LPRECT lpRect, UINT nFormat);
  BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const;
  CSize GetTextExtent(LPCSTR lpszString, int nCount) const;
  CSize GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }
  CSize GetOutputTextExtent(LPCSTR lpszString, int nCount) const { return GetTextExtent(lpszString, nCount); }
  CSize GetOutputTextExtent(const CString& str) const { return GetTextExtent(str); }
  CSize GetTabbedTextExtent(LPCSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions) const;
  BOOL GetCharWidth(UINT nFirstChar, UINT nLastChar, LPINT lpBuffer) const;
  int GetTextFace(int nCount, LPSTR lpszFacename) const;

protected:
  friend struct CDCData;

private:
  int DrawTextLines(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat, long long nMaxLines);
};

class CPaintDC : public CDC {
  DECLARE_DYNAMIC(CPaintDC)
public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};
protected:
  HWND m_hWnd = nullptr;
};

class CClientDC : public CDC {
  DECLARE_DYNAMIC(CClientDC)
public:
  explicit CClientDC(CWnd* pWnd);
  ~CClientDC() override;
protected:
  HWND m_hWnd = nullptr;
};

class CWindowDC : public CDC {
  DECLARE_DYNAMIC(CWindowDC)
public:
  explicit CWindowDC(CWnd* pWnd);
  ~CWindowDC() override;
protected:
  HWND m_hWnd = nullptr;
};

// ---- Win32 DC functions over the same device contexts ----
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
HDC GetDC(HWND hWnd);
HDC GetWindowDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
BOOL InvertRect(HDC hDC, const RECT* lprc);
BOOL DrawFocusRect(HDC hDC, const RECT* lprc);
BOOL DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags);
int DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format);
inline constexpr auto& DrawText = DrawTextA;
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c);
inline constexpr auto& TextOut = TextOutA;
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl);
inline constexpr auto& GetTextExtentPoint32 = GetTextExtentPoint32A;
BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRIC lptm);
inline constexpr auto& GetTextMetrics = GetTextMetricsA;
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF SetBkColor(HDC hdc, COLORREF color);
int SetBkMode(HDC hdc, int mode);
int SetROP2(HDC hdc, int rop2);
BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                int wSrc, int hSrc, DWORD rop);
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL LineTo(HDC hdc, int x, int y);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
int GetDeviceCaps(HDC hdc, int index);

// Font enumeration over the desktop's installed families. A LOGFONT that
// names no face lists every family, DEFAULT_CHARSET every character set a
// family covers; the callback gets an ENUMLOGFONTEX and a NEWTEXTMETRICEX
// and stops the enumeration by returning 0. Returns the callback's last
// answer (1 when nothing matched).
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004
#define NTM_REGULAR 0x00000040
#define NTM_ITALIC 0x00000001
#define NTM_BOLD 0x00000020
#define NTM_TT_OPENTYPE 0x00020000
#define LF_FULLFACESIZE 64
struct ENUMLOGFONTEX { LOGFONT elfLogFont; char elfFullName[LF_FULLFACESIZE]; char elfStyle[LF_FACESIZE]; char elfScript[LF_FACESIZE]; };
typedef int(CALLBACK* FONTENUMPROC)(const LOGFONT* lpelfe, const TEXTMETRIC* lpntme, DWORD FontType, LPARAM lParam);
int EnumFontFamiliesExA(HDC hdc, LPLOGFONT lpLogfont, FONTENUMPROC lpProc, LPARAM lParam, DWORD dwFlags);
inline constexpr auto& EnumFontFamiliesEx = EnumFontFamiliesExA;
BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT istepIfAniCur,
                HBRUSH hbrFlickerFreeDraw, UINT diFlags);
// An icon, bitmap or text in a state (DSS_DISABLED: embossed in the 3-D
// highlight and shadow colours); lData is the HICON, HBITMAP or text, wData
// the text's length (0: up to its end). Complex (callback) drawing is not offered.
typedef BOOL(CALLBACK* DRAWSTATEPROC)(HDC hdc, LPARAM lData, WPARAM wData, int cx, int cy);
BOOL DrawStateA(HDC hdc, HBRUSH hbrFore, DRAWSTATEPROC qfnCallBack, LPARAM lData, WPARAM wData, int x, int y, int cx,
                int cy, UINT uFlags);
inline constexpr auto& DrawState = DrawStateA;
int SelectClipRgn(HDC hdc, HRGN hrgn);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
COLORREF GetPixel(HDC hdc, int x, int y);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);

// Frame-control kinds for DrawFrameControl.
#define DFC_CAPTION 1
#define DFC_MENU 2
#define DFC_SCROLL 3
#define DFC_BUTTON 4
#define DFCS_BUTTONCHECK 0x0000
#define DFCS_BUTTONRADIO 0x0004
#define DFCS_BUTTONPUSH 0x0010
#define DFCS_SCROLLUP 0x0000
#define DFCS_SCROLLDOWN 0x0001
#define DFCS_SCROLLLEFT 0x0002
#define DFCS_SCROLLRIGHT 0x0003
#define DFCS_SCROLLCOMBOBOX 0x0005
#define DFCS_INACTIVE 0x0100
#define DFCS_PUSHED 0x0200
#define DFCS_CHECKED 0x0400
#define DFCS_FLAT 0x4000
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
