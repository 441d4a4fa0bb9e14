// CSize, CPoint and CRect: the framework's value types over SIZE, POINT and
// RECT, kept together because their operators mix them. Rectangles are
// half-open like GDI's: right and bottom are just outside.
#pragma once

#include <algorithm>

#include "win32/WinTypes.h"

// Gives the plain SIZE, POINT and RECT structures constructors, arithmetic and comparison without
// adding data, so the objects can be handed to code that expects the plain structures. Operators
// that mix the types are declared in the class and defined once the type they return is complete.
// The rectangle set operations build on the emptiness test and on copies of their operands, which
// lets a rectangle be both operand and result. The free functions at the end offer the same
// operations on plain structures, several of them by way of a temporary CRect.
class CPoint;
class CRect;

class CSize : public SIZE {
public:
  CSize() { cx = cy = 0; }
  CSize(int x, int y) { cx = x; cy = y; }
  CSize(SIZE s) { cx = s.cx; cy = s.cy; }
  explicit CSize(POINT p) { cx = p.x; cy = p.y; }
  // The casts to short keep the sign of each 16-bit half: 0x0005FFFB gives cx -5 and cy 5.
  explicit CSize(DWORD dw) { cx = (short)LOWORD(dw); cy = (short)HIWORD(dw); }
  bool operator==(const CSize& s) const { return cx == s.cx && cy == s.cy; }
  bool operator!=(const CSize& s) const { return !(*this == s); }
  bool operator==(const SIZE& s) const { return cx == s.cx && cy == s.cy; }
  bool operator!=(const SIZE& s) const { return !(*this == s); }
  void operator+=(SIZE s) { cx += s.cx; cy += s.cy; }
  void operator-=(SIZE s) { cx -= s.cx; cy -= s.cy; }
  void SetSize(int x, int y) { cx = x; cy = y; }
  CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
  CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
  CSize operator-() const { return CSize(-cx, -cy); }
  // Only declared here, because CPoint is still incomplete and cannot be returned by value from an
  // inline body.
  inline CPoint operator+(POINT p) const;
  inline CPoint operator-(POINT p) const;
};

class CPoint : public POINT {
public:
  CPoint() { x = y = 0; }
  CPoint(int ix, int iy) { x = ix; y = iy; }
  CPoint(POINT p) { x = p.x; y = p.y; }
  explicit CPoint(SIZE s) { x = s.cx; y = s.cy; }
  explicit CPoint(DWORD dw) { x = (short)LOWORD(dw); y = (short)HIWORD(dw); }
  // Mouse messages pack signed coordinates in this way; without the casts to short a point left of
  // or above the window would come out near 65535 instead of negative.
  explicit CPoint(LPARAM lp) { x = (short)LOWORD(lp); y = (short)HIWORD(lp); }
  void Offset(int dx, int dy) { x += dx; y += dy; }
  void Offset(POINT p) { x += p.x; y += p.y; }
  void Offset(SIZE s) { x += s.cx; y += s.cy; }
  void SetPoint(int ix, int iy) { x = ix; y = iy; }
  bool operator==(const CPoint& p) const { return x == p.x && y == p.y; }
  bool operator!=(const CPoint& p) const { return !(*this == p); }
  bool operator==(const POINT& p) const { return x == p.x && y == p.y; }
  bool operator!=(const POINT& p) const { return !(*this == p); }
  void operator+=(SIZE s) { x += s.cx; y += s.cy; }
  void operator-=(SIZE s) { x -= s.cx; y -= s.cy; }
  void operator+=(POINT p) { x += p.x; y += p.y; }
  void operator-=(POINT p) { x -= p.x; y -= p.y; }
  CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
  CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
  CPoint operator-() const { return CPoint(-x, -y); }
  CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
  // The difference of two points is a distance, hence a CSize; adding two points stays a CPoint.
  CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
  inline CRect operator+(const RECT* r) const;
  inline CRect operator-(const RECT* r) const;
};

inline CPoint CSize::operator+(POINT p) const { return CPoint(cx + p.x, cy + p.y); }
inline CPoint CSize::operator-(POINT p) const { return CPoint(cx - p.x, cy - p.y); }

class CRect : public RECT {
public:
  CRect() { left = top = right = bottom = 0; }
  CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
  CRect(const RECT& r) { left = r.left; top = r.top; right = r.right; bottom = r.bottom; }
  // A null pointer gives the all-zero rectangle, whereas CopyRect and EqualRect dereference theirs
  // and need a real one.
  CRect(const RECT* r) { if (r) *this = CRect(*r); else left = top = right = bottom = 0; }
  CRect(POINT p, SIZE s) { left = p.x; top = p.y; right = p.x + s.cx; bottom = p.y + s.cy; }
  CRect(POINT tl, POINT br) { left = tl.x; top = tl.y; right = br.x; bottom = br.y; }

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  // Views left and top in place as a point, so writing through the reference moves that corner. It
  // depends on RECT storing left, top, right, bottom in this order with the member type of POINT,
  // and on CPoint adding no data; a new member or virtual function there would break it.
  CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
  CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
  const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
  const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
  // Integer division drops the half toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }

  // A rectangle with swapped edges counts as empty too, so call NormalizeRect first on one dragged
  // out backwards.
  BOOL IsRectEmpty() const { return left >= right || top >= bottom; }
  // Stricter than empty: (5,5,5,5) is empty but not null.
  BOOL IsRectNull() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
  // (0,0,10,10) contains (0,0) and (9,9) but not (10,5), so adjacent rectangles never both claim a
  // point on their shared edge.
  BOOL PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
  void SetRect(POINT tl, POINT br) { SetRect(tl.x, tl.y, br.x, br.y); }
  void SetRectEmpty() { left = top = right = bottom = 0; }
  void CopyRect(LPCRECT r) { *this = CRect(*r); }
  BOOL EqualRect(LPCRECT r) const { return left == r->left && top == r->top && right == r->right && bottom == r->bottom; }

  // Both sides move, so the width grows by twice x: (10,10,20,20) inflated by 2 and 3 becomes
  // (8,7,22,23).
  void InflateRect(int x, int y) { left -= x; top -= y; right += x; bottom += y; }
  void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
  // The rectangle's members serve as four separate amounts here, one for each side, not as a
  // position.
  void InflateRect(LPCRECT r) { left -= r->left; top -= r->top; right += r->right; bottom += r->bottom; }
  void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
  // Nothing stops the edges from crossing: (0,0,4,4) deflated by 3 becomes (3,3,1,1), which
  // IsRectEmpty reports as empty.
  void DeflateRect(int x, int y) { InflateRect(-x, -y); }
  void DeflateRect(SIZE s) { InflateRect(-s.cx, -s.cy); }
  void DeflateRect(LPCRECT r) { left += r->left; top += r->top; right -= r->right; bottom -= r->bottom; }
  void DeflateRect(int l, int t, int r, int b) { left += l; top += t; right -= r; bottom -= b; }
  void OffsetRect(int x, int y) { left += x; right += x; top += y; bottom += y; }
  void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
  // The right edge must move first, since the shift is measured from the old left edge; the width
  // stays the same.
  void MoveToX(int x) { right += x - left; left = x; }
  void MoveToY(int y) { bottom += y - top; top = y; }
  void MoveToXY(int x, int y) { MoveToX(x); MoveToY(y); }
  void MoveToXY(POINT p) { MoveToXY(p.x, p.y); }
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  // Intersection and union follow the Win32 rule: an empty result is all zero.
  BOOL IntersectRect(LPCRECT a, LPCRECT b) {
    // Built in a local because a or b may be this rectangle, as in operator&=. (0,0,10,10) and
    // (5,5,20,20) give (5,5,10,10); rectangles that merely touch, such as (0,0,10,10) and
    // (10,0,20,10), give an empty one.
    CRect r(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right), std::min(a->bottom, b->bottom));
    if (r.IsRectEmpty()) { SetRectEmpty(); return FALSE; }
    *this = r;
    return TRUE;
  }
  BOOL UnionRect(LPCRECT a, LPCRECT b) {
    // Copies, so that the result may overwrite an operand, as operator|= does.
    CRect ra(a), rb(b);
    // An empty operand adds nothing: an all-zero rectangle joined with (5,5,9,9) gives (5,5,9,9)
    // and does not stretch to the origin.
    if (ra.IsRectEmpty()) { *this = rb; return !rb.IsRectEmpty(); }
    if (rb.IsRectEmpty()) { *this = ra; return TRUE; }
    // The smallest rectangle around both, including the gap between them: (0,0,2,2) and (5,5,6,6)
    // give (0,0,6,6).
    SetRect(std::min(ra.left, rb.left), std::min(ra.top, rb.top), std::max(ra.right, rb.right), std::max(ra.bottom, rb.bottom));
    return TRUE;
  }
  BOOL SubtractRect(LPCRECT a, LPCRECT b) {
    CRect ra(a), rb(b), i;
    *this = ra;
    if (!i.IntersectRect(&ra, &rb)) return !IsRectEmpty();
    // A piece is cut off only when what remains is still one rectangle: the overlap must span the
    // full height or width and touch an edge. From (0,0,10,10), taking (0,0,4,10) leaves
    // (4,0,10,10), while taking (3,0,6,10) from the middle leaves the rectangle whole.
    if (i.top == ra.top && i.bottom == ra.bottom) {
      if (i.left == ra.left) left = std::min(i.right, right);
      else if (i.right == ra.right) right = std::max(i.left, left);
    } else if (i.left == ra.left && i.right == ra.right) {
      if (i.top == ra.top) top = std::min(i.bottom, bottom);
      else if (i.bottom == ra.bottom) bottom = std::max(i.top, top);
    }
    // When b covers a completely, the left edge has been moved onto the right one, and the result
    // becomes all zero.
    if (IsRectEmpty()) { SetRectEmpty(); return FALSE; }
    return TRUE;
  }

  bool operator==(const CRect& r) const { return EqualRect(&r) != 0; }
  bool operator!=(const CRect& r) const { return !EqualRect(&r); }
  bool operator==(const RECT& r) const { return EqualRect(&r) != 0; }
  bool operator!=(const RECT& r) const { return !EqualRect(&r); }
  void operator+=(POINT p) { OffsetRect(p); }
  void operator+=(SIZE s) { OffsetRect(s); }
  // With a rectangle on the right, + and - change the size side by side; with a point or a size
  // they move the rectangle.
  void operator+=(LPCRECT r) { InflateRect(r); }
  void operator-=(POINT p) { OffsetRect(-p.x, -p.y); }
  void operator-=(SIZE s) { OffsetRect(-s.cx, -s.cy); }
  void operator-=(LPCRECT r) { DeflateRect(r); }
  void operator&=(const RECT& r) { IntersectRect(this, &r); }
  void operator|=(const RECT& r) { UnionRect(this, &r); }
  CRect operator+(POINT p) const { CRect r(*this); r.OffsetRect(p); return r; }
  CRect operator-(POINT p) const { CRect r(*this); r.OffsetRect(-p.x, -p.y); return r; }
  CRect operator+(SIZE s) const { CRect r(*this); r.OffsetRect(s); return r; }
  CRect operator-(SIZE s) const { CRect r(*this); r.OffsetRect(-s.cx, -s.cy); return r; }
  CRect operator+(LPCRECT o) const { CRect r(*this); r.InflateRect(o); return r; }
  CRect operator-(LPCRECT o) const { CRect r(*this); r.DeflateRect(o); return r; }
  CRect operator&(const RECT& o) const { CRect r; r.IntersectRect(this, &o); return r; }
  CRect operator|(const RECT& o) const { CRect r; r.UnionRect(this, &o); return r; }
};

// The rectangle is the one that moves, by the point's coordinates; the point only supplies the
// distance.
inline CRect CPoint::operator+(const RECT* r) const { CRect o(r); o.OffsetRect(x, y); return o; }
inline CRect CPoint::operator-(const RECT* r) const { CRect o(r); o.OffsetRect(-x, -y); return o; }

// The plain Win32 rectangle helpers over the same rules.
inline BOOL SetRect(LPRECT r, int l, int t, int rt, int b) { r->left = l; r->top = t; r->right = rt; r->bottom = b; return TRUE; }
inline BOOL SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }
inline BOOL CopyRect(LPRECT d, const RECT* s) { *d = *s; return TRUE; }
inline BOOL IsRectEmpty(const RECT* r) { return r->left >= r->right || r->top >= r->bottom; }
inline BOOL PtInRect(const RECT* r, POINT p) { return CRect(r).PtInRect(p); }
inline BOOL OffsetRect(LPRECT r, int dx, int dy) { r->left += dx; r->right += dx; r->top += dy; r->bottom += dy; return TRUE; }
inline BOOL InflateRect(LPRECT r, int dx, int dy) { r->left -= dx; r->right += dx; r->top -= dy; r->bottom += dy; return TRUE; }
// The result is written even when there is no overlap, as all zero, and only after both inputs
// were read, so d may be a or b.
inline BOOL IntersectRect(LPRECT d, const RECT* a, const RECT* b) { CRect r; BOOL ok = r.IntersectRect(a, b); *d = r; return ok; }
inline BOOL UnionRect(LPRECT d, const RECT* a, const RECT* b) { CRect r; BOOL ok = r.UnionRect(a, b); *d = r; return ok; }
inline BOOL EqualRect(const RECT* a, const RECT* b) { return CRect(a).EqualRect(b); }
