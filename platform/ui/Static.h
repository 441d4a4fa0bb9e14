// CStatic: labels, frames, rectangles and images (the "STATIC" class) over
// QLabel and QFrame; SS_NOTIFY labels send STN_CLICKED and STN_DBLCLK. An
// SS_ICON or SS_BITMAP static created with a text shows the image of that
// resource name ("#12" for an id), as dialog templates make them. LoadImage
// loads the images such statics show.
#pragma once

#include "ui/Wnd.h"

class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)
public:
  using CWnd::Create;
  CStatic() = default;
  BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
  HICON SetIcon(HICON hIcon) { return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon))); }
  HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
  HBITMAP SetBitmap(HBITMAP hBitmap) { return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap))); }
  HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }
};

#define LR_DEFAULTCOLOR 0x00000000
#define LR_LOADFROMFILE 0x00000010
#define LR_DEFAULTSIZE 0x00000040
#define LR_SHARED 0x00008000

// A bitmap (HBITMAP), icon (HICON) or cursor (HCURSOR) from the resources
// by id or name, or from a file with LR_LOADFROMFILE (bitmaps and icons).
// Icons are the caller's to destroy unless LR_SHARED; bitmaps always are.
HANDLE LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad);
inline constexpr auto& LoadImage = LoadImageA;
