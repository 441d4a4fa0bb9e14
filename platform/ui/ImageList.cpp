// Image lists as vectors of ARGB images.
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include <unordered_map>

#include "ui/DC.h"
#include "ui/GdiData.h"
#include "ui/ImageList.h"
#include "ui/ImageListData.h"
#include "ui/WndState.h"

// Keeps image lists on the heap and finds them through a map, so a handle is usable only while
// Lists() holds it. Bitmaps are cut into ARGB cells on the way in, with masked pixels already
// cleared, so drawing needs no mask. A CImageList either owns its list through Attach or is a
// wrapper made by FromHandle, and separate maps record which. Dragging works on one shared g_drag:
// ImageList_BeginDrag prepares a label, DragEnter shows it, DragMove moves it and EndDrag deletes
// it.
IMPLEMENT_DYNCREATE(CImageList, CObject)

namespace {
std::unordered_map<HIMAGELIST, CImageListData*>& Lists() {
  // Never destroyed: handles stay valid until the process ends.
  static auto* map = new std::unordered_map<HIMAGELIST, CImageListData*>;
  return *map;
}
// Owners enter in Attach and leave in Detach or their destructor; the map does not own them.
std::unordered_map<HIMAGELIST, CImageList*>& ListOwners() {
  // Never destroyed: handles stay valid until the process ends.
  static auto* map = new std::unordered_map<HIMAGELIST, CImageList*>;
  return *map;
}
// Wrappers made by FromHandle belong to this map until ImageList_Destroy deletes them, so callers
// must not delete one.
std::unordered_map<HIMAGELIST, CImageList*>& ListWrappers() {
  // Never destroyed: handles stay valid until the process ends.
  static auto* map = new std::unordered_map<HIMAGELIST, CImageList*>;
  return *map;
}

// Cuts bitmap into images; masked pixels (mask white, or the mask colour)
// become transparent.
int AddStrip(CImageListData* d, const QImage& image, const QImage* mask, COLORREF maskColor) {
  if (image.isNull() || d->cx <= 0) return -1;
  int first = int(d->images.size());
  // Whole cells only: a strip 70 wide with cx 16 gives 4 images and drops the last 6 columns. A
  // strip narrower than one cell still gives one image, with copy filling the missing part with
  // zero pixels.
  int n = std::max(1, image.width() / d->cx);
  for (int k = 0; k < n; ++k) {
    QImage img = image.copy(k * d->cx, 0, d->cx, d->cy).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        bool transparent = false;
        // A mask bitmap takes precedence over the mask colour, which counts only in a list created
        // with ILC_MASK.
        if (mask && !mask->isNull()) transparent = (QColor(mask->pixel(k * d->cx + x, y)).lightness() > 127);
        else if (maskColor != CLR_NONE && (d->flags & ILC_MASK)) transparent = AfxColorRef(QColor(img.pixel(x, y))) == maskColor;
        if (transparent) img.setPixel(x, y, 0);
      }
    d->images.push_back(img);
  }
  return first;
}
}  // namespace

CImageListData* AfxImageListData(HIMAGELIST h) {
  auto it = Lists().find(h);
  return it == Lists().end() ? nullptr : it->second;
}
QPixmap AfxImageListPixmap(HIMAGELIST h, int i) {
  CImageListData* d = AfxImageListData(h);
  if (!d || i < 0 || i >= int(d->images.size())) return QPixmap();
  return QPixmap::fromImage(d->images[size_t(i)]);
}

// The two unnamed arguments are ignored, as the vector grows by itself.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
  if (cx <= 0 || cy <= 0) return nullptr;
  auto* d = new CImageListData;
  d->cx = cx;
  d->cy = cy;
  d->flags = flags;
  auto h = reinterpret_cast<HIMAGELIST>(d);
  Lists()[h] = d;
  return h;
}
BOOL ImageList_Destroy(HIMAGELIST h) {
  auto it = Lists().find(h);
  if (it == Lists().end()) return FALSE;
  delete it->second;
  Lists().erase(it);
  if (auto w = ListWrappers().find(h); w != ListWrappers().end()) {
    // Cleared first, because ~CImageList destroys any list it still holds and would come back here
    // for the same handle.
    w->second->m_hImageList = nullptr;
    delete w->second;
    ListWrappers().erase(w);
  }
  return TRUE;
}
int ImageList_GetImageCount(HIMAGELIST h) { CImageListData* d = AfxImageListData(h); return d ? int(d->images.size()) : 0; }
BOOL ImageList_GetIconSize(HIMAGELIST h, int* cx, int* cy) {
  CImageListData* d = AfxImageListData(h);
  if (!d) return FALSE;
  if (cx) *cx = d->cx;
  if (cy) *cy = d->cy;
  return TRUE;
}

BOOL ImageList_DrawEx(HIMAGELIST h, int i, HDC hdc, int x, int y, int dx, int dy, COLORREF bk, COLORREF fg, UINT style) {
  CImageListData* d = AfxImageListData(h);
  CDC* dc = CDC::FromHandle(hdc);
  if (!d || !dc || i < 0 || i >= int(d->images.size())) return FALSE;
  QImage img = d->images[size_t(i)];
  // A size of 0 means the full side, and other sizes crop from the top left without scaling: dx 8
  // and dy 0 on 16 by 16 images draw 8 by 16.
  if (dx > 0 || dy > 0) img = img.copy(0, 0, dx > 0 ? dx : d->cx, dy > 0 ? dy : d->cy);
  // Without ILD_TRANSPARENT the background colour fills the masked pixels.
  COLORREF back = bk == CLR_DEFAULT ? d->bk : bk;
  QImage out(img.size(), QImage::Format_ARGB32);
  out.fill(Qt::transparent);
  {
    QPainter p(&out);
    if (!(style & ILD_TRANSPARENT) && back != CLR_NONE) p.fillRect(out.rect(), AfxQColor(back));
    p.drawImage(0, 0, img);
    if (style & (ILD_BLEND25 | ILD_BLEND50)) {
      QColor blend = AfxQColor(fg == CLR_DEFAULT || fg == CLR_NONE ? ::GetSysColor(COLOR_HIGHLIGHT) : fg);
      blend.setAlpha((style & ILD_BLEND50) ? 128 : 64);
      // SourceAtop tints only where something is already drawn and leaves clear pixels clear. The
      // alpha of 128 or 64 out of 255 gives about half or a quarter.
      p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
      p.fillRect(out.rect(), blend);
    }
    // The slot number sits in bits 8 to 11, so a style of 0x0200 picks slot 2. The image index
    // found there is checked again, as images may have been removed since SetOverlayImage.
    int overlay = int((style & ILD_OVERLAYMASK) >> 8);
    if (overlay > 0 && overlay < 16 && d->overlays[overlay] >= 0 && d->overlays[overlay] < int(d->images.size())) {
      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      p.drawImage(0, 0, d->images[size_t(d->overlays[overlay])]);
    }
  }
  AfxDrawImage(hdc, x, y, out);
  return TRUE;
}
BOOL ImageList_Draw(HIMAGELIST h, int i, HDC hdc, int x, int y, UINT style) {
  return ImageList_DrawEx(h, i, hdc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

CImageList::~CImageList() {
  if (m_hImageList) {
    HIMAGELIST h = m_hImageList;
    m_hImageList = nullptr;
    ListOwners().erase(h);
    ImageList_Destroy(h);
  }
}
CImageList* CImageList::FromHandle(HIMAGELIST h) {
  if (!AfxImageListData(h)) return nullptr;
  if (auto o = ListOwners().find(h); o != ListOwners().end()) return o->second;
  auto it = ListWrappers().find(h);
  if (it != ListWrappers().end()) return it->second;
  auto* w = new CImageList;
  w->m_hImageList = h;
  ListWrappers()[h] = w;
  return w;
}
BOOL CImageList::Attach(HIMAGELIST h) {
  if (m_hImageList || !AfxImageListData(h)) return FALSE;
  m_hImageList = h;
  ListOwners()[h] = this;
  return TRUE;
}
HIMAGELIST CImageList::Detach() {
  HIMAGELIST h = m_hImageList;
  m_hImageList = nullptr;
  ListOwners().erase(h);
  return h;
}
BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
  return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}
BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
  CBitmap bmp;
  if (!bmp.LoadBitmap(nBitmapID)) return FALSE;
  BITMAP bm;
  bmp.GetBitmap(&bm);
  // ILC_MASK is set when there is a mask colour, since AddStrip would otherwise ignore it. A 64 by
  // 16 bitmap with cx 16 becomes four 16 by 16 images.
  if (!Create(cx, bm.bmHeight, ILC_COLOR24 | (crMask != CLR_NONE ? ILC_MASK : 0), 0, nGrow)) return FALSE;
  return Add(&bmp, crMask) >= 0;
}
BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  // Detach runs first, so this object and ListOwners have let go of the handle by the time the
  // data is freed.
  return ImageList_Destroy(Detach());
}
int CImageList::GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
BOOL CImageList::GetIconSize(int* cx, int* cy) const { return ImageList_GetIconSize(m_hImageList, cx, cy); }
int CImageList::Add(CBitmap* img, CBitmap* mask) {
  CImageListData* d = AfxImageListData(m_hImageList);
  CGdiData* gi = img ? AfxGdiData(img->m_hObject) : nullptr;
  CGdiData* gm = mask ? AfxGdiData(mask->m_hObject) : nullptr;
  if (!d || !gi) return -1;
  return AddStrip(d, gi->image, gm ? &gm->image : nullptr, CLR_NONE);
}
int CImageList::Add(CBitmap* img, COLORREF crMask) {
  CImageListData* d = AfxImageListData(m_hImageList);
  CGdiData* gi = img ? AfxGdiData(img->m_hObject) : nullptr;
  if (!d || !gi) return -1;
  return AddStrip(d, gi->image, nullptr, crMask);
}
int CImageList::Add(HICON hIcon) {
  CImageListData* d = AfxImageListData(m_hImageList);
  if (!d) return -1;
  QImage img(d->cx, d->cy, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPixmap pm = AfxIconPixmap(hIcon);
  // Stretched to the cell without keeping proportions. An icon with no pixmap still adds a clear
  // image, so the returned index stays valid.
  if (!pm.isNull()) img = pm.toImage().convertToFormat(QImage::Format_ARGB32).scaled(d->cx, d->cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  d->images.push_back(img);
  return int(d->images.size()) - 1;
}
BOOL CImageList::Replace(int n, CBitmap* img, CBitmap* mask) {
  CImageListData* d = AfxImageListData(m_hImageList);
  if (!d || n < 0 || n >= int(d->images.size())) return FALSE;
  // The new image is cut in a scratch list with the same size and flags, so a failure leaves the
  // old one in place. Only the first cell of a wider bitmap is used.
  CImageListData tmp = *d;
  tmp.images.clear();
  CGdiData* gi = img ? AfxGdiData(img->m_hObject) : nullptr;
  CGdiData* gm = mask ? AfxGdiData(mask->m_hObject) : nullptr;
  if (!gi || AddStrip(&tmp, gi->image, gm ? &gm->image : nullptr, CLR_NONE) < 0) return FALSE;
  d->images[size_t(n)] = tmp.images.front();
  return TRUE;
}
BOOL CImageList::Remove(int n) {
  CImageListData* d = AfxImageListData(m_hImageList);
  if (!d) return FALSE;
  if (n == -1) { d->images.clear(); return TRUE; }
  if (n < 0 || n >= int(d->images.size())) return FALSE;
  // Later images move down by one: after Remove(1), the former image 2 is image 1.
  d->images.erase(d->images.begin() + n);
  return TRUE;
}
COLORREF CImageList::SetBkColor(COLORREF cr) {
  CImageListData* d = AfxImageListData(m_hImageList);
  if (!d) return CLR_NONE;
  COLORREF old = d->bk;
  d->bk = cr;
  return old;
}
COLORREF CImageList::GetBkColor() const { CImageListData* d = AfxImageListData(m_hImageList); return d ? d->bk : CLR_NONE; }
BOOL CImageList::SetOverlayImage(int nImage, int nOverlay) {
  CImageListData* d = AfxImageListData(m_hImageList);
  if (!d || nOverlay < 1 || nOverlay > 15) return FALSE;
  // nImage is not checked here; ImageList_DrawEx skips an overlay whose index is out of range.
  d->overlays[nOverlay] = nImage;
  return TRUE;
}
BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
  return ImageList_Draw(m_hImageList, nImage, pDC ? pDC->m_hDC : nullptr, pt.x, pt.y, nStyle);
}
BOOL CImageList::DrawIndirect(CDC* pDC, int nImage, POINT pt, SIZE sz, POINT, UINT fStyle, DWORD, COLORREF rgbBack, COLORREF rgbFore) {
  return ImageList_DrawEx(m_hImageList, nImage, pDC ? pDC->m_hDC : nullptr, pt.x, pt.y, sz.cx, sz.cy, rgbBack, rgbFore, fStyle);
}
HICON CImageList::ExtractIcon(int nImage) {
  QPixmap pm = AfxImageListPixmap(m_hImageList, nImage);
  return pm.isNull() ? nullptr : AfxCreateIcon(pm);
}

// ---- Dragging an image ----
namespace {
// One drag at a time for the whole program. A null label means no drag, and the enter, move, leave
// and show functions then return FALSE. lock is the window whose client coordinates the points
// use, or null for screen coordinates.
struct DragState {
  QPointer<QLabel> label;
  QPoint hotSpot;
  HWND lock = nullptr;
};
DragState g_drag;

// With the client origin at (100, 50) on the screen, a point (20, 30) and a hot spot of (8, 8) put
// the label's corner at (112, 72).
QPoint DragScreen(int x, int y) {
  POINT p{x, y};
  if (g_drag.lock) ::ClientToScreen(g_drag.lock, &p);
  return QPoint(p.x, p.y) - g_drag.hotSpot;
}
}  // namespace

BOOL ImageList_BeginDrag(HIMAGELIST h, int i, int dx, int dy) {
  CImageListData* d = AfxImageListData(h);
  if (!d || i < 0 || i >= int(d->images.size())) return FALSE;
  // Comes after the checks, so a bad index leaves a running drag alone.
  ImageList_EndDrag();
  auto* label = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  label->setAttribute(Qt::WA_ShowWithoutActivating);
  label->setAttribute(Qt::WA_TranslucentBackground);
  QImage img = d->images[size_t(i)];
  // A drag image is half transparent, as the system shows it.
  QImage faded(img.size(), QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, and the painter blends with what is there.
  faded.fill(Qt::transparent);
  {
    QPainter p(&faded);
    p.setOpacity(0.6);
    p.drawImage(0, 0, img);
  }
  label->setPixmap(QPixmap::fromImage(faded));
  label->resize(img.size());
  g_drag.label = label;
  g_drag.hotSpot = QPoint(dx, dy);
  return TRUE;
}
BOOL ImageList_DragEnter(HWND lock, int x, int y) {
  if (!g_drag.label) return FALSE;
  g_drag.lock = lock;
  g_drag.label->move(DragScreen(x, y));
  g_drag.label->show();
  return TRUE;
}
BOOL ImageList_DragMove(int x, int y) {
  if (!g_drag.label) return FALSE;
  g_drag.label->move(DragScreen(x, y));
  return TRUE;
}
BOOL ImageList_DragLeave(HWND) {
  if (!g_drag.label) return FALSE;
  // Only hides: the label and hot spot stay, so DragEnter can show the image again.
  g_drag.label->hide();
  return TRUE;
}
BOOL ImageList_DragShowNolock(BOOL fShow) {
  if (!g_drag.label) return FALSE;
  g_drag.label->setVisible(fShow);
  return TRUE;
}
void ImageList_EndDrag() {
  // Without a drag this deletes null, which does nothing.
  delete g_drag.label.data();
  g_drag = DragState{};
}
BOOL CImageList::BeginDrag(int nImage, CPoint pt) { return ImageList_BeginDrag(m_hImageList, nImage, pt.x, pt.y); }
BOOL CImageList::DragEnter(CWnd* pWndLock, CPoint point) {
  return ImageList_DragEnter(pWndLock ? pWndLock->m_hWnd : nullptr, point.x, point.y);
}
// Acts on the shared drag, not on this object's list.
BOOL CImageList::DragMove(CPoint pt) { return ImageList_DragMove(pt.x, pt.y); }
BOOL CImageList::DragLeave(CWnd* pWndLock) { return ImageList_DragLeave(pWndLock ? pWndLock->m_hWnd : nullptr); }
BOOL CImageList::DragShowNolock(BOOL bShow) { return ImageList_DragShowNolock(bShow); }
void CImageList::EndDrag() { ImageList_EndDrag(); }
