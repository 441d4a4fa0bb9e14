// trimvel's drawing objects: border and text, lines, poly-lines and
// connectors, rectangles, ellipses, highlight frames and pictures. They have
// no window; Paint draws them at the object's zoom.
#pragma once

#include <memory>

#include "afx/Array.h"
#include "velmora/CorvelOb.h"

// A frame of m_nBorder pixels in the text colour over the optional fill.
class CBorderOb : public CCorvelOb {
  DECLARE_SERIAL(CBorderOb)
public:
  LONG m_nBorder = 0;
  CCorvelOb& operator=(const CCorvelOb& src) override;
  CString GetBaseCode() const override { return "Border"; }
  CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE) override;
  void GetPropList(CUIntArray& ids, BOOL bAll = TRUE) override;
  void Paint(CDC* pDC) override;
  void Serialize(CArchive& ar) override;
  BOOL IsSameAs(const CCorvelOb& other) const override;
};

// Text inside the border: alignment (TA_LEFT 0, TA_RIGHT 2, TA_CENTER 6),
// top alignment instead of vertical centring, rotation in tenths of a
// degree (counter-clockwise about the rectangle's centre) and the text
// rectangle the text was last laid out in. Placing the object lays the
// rectangle out too, so that what a form stores does not hang on whether
// its window was painted.
class CTextOb : public CBorderOb {
  DECLARE_SERIAL(CTextOb)
public:
  LONG m_bAlignTop = 0;
  LONG m_nRotation = 0;
  CRect m_rectText;
  BOOL IsAlignTop() const { return m_bAlignTop != 0; }
  BOOL CanRotate() const override { return TRUE; }
  LONG GetRotation() const override { return m_nRotation; }
  // Kept within one turn: 0 to 3599.
  void SetRotation(LONG nTenths) override { m_nRotation = ((nTenths % 3600) + 3600) % 3600; }
  CCorvelOb& operator=(const CCorvelOb& src) override;
  void SetRect(const CRect& rect) override;
  BOOL PlacesBackExactly() const override { return CBorderOb::PlacesBackExactly() && m_rectText == GetInnerRect(); }
  // The object's rectangle inside the border, with a pixel to spare.
  CRect GetInnerRect() const;
  CString GetBaseCode() const override { return "Text"; }
  CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE) override;
  void GetPropList(CUIntArray& ids, BOOL bAll = TRUE) override;
  // A double-click on the text edits it in place in the design view.
  BOOL OnSelectDblClick(CPoint ptDoc) override;
  void Paint(CDC* pDC) override;
  CRect GetPaintRect() const override;
  // The programs' label face: the border, then the text inside it (kept as
  // the text rectangle) aligned and, with a turnable font, turned; grey
  // while the enable expression gives 0; drawn through a bitmap when zoomed
  // below 100 so that no glyph spills onto the neighbours.
  void PaintLabel(CDC* pDC);
  void Serialize(CArchive& ar) override;
  BOOL IsSameAs(const CCorvelOb& other) const override;

protected:
  // Draws the text in rcText (zoomed coordinates).
  void PaintText(CDC* pDC, const CRect& rcText);
};

// Turns points about a centre by an angle in tenths of a degree,
// counter-clockwise as the screen shows it (y grows downwards).
void RotMakePts(const CPoint& centre, LONG nAngle, CPoint* pPoints, int nCount);

// A line from the rectangle's top-left to its bottom-right corner; the
// rectangle may be inverted to give any direction.
class CLineOb : public CCorvelOb {
  DECLARE_SERIAL(CLineOb)
public:
  LONG m_nPenWidth = 1;
  CCorvelOb& operator=(const CCorvelOb& src) override;
  CString GetBaseCode() const override { return "Line"; }
  CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE) override;
  void GetPropList(CUIntArray& ids, BOOL bAll = TRUE) override;
  BOOL KeepsInvertedRect() const override { return TRUE; }
  BOOL HitTest(CPoint pt) const override;
  void Paint(CDC* pDC) override;
  CRect GetPaintRect() const override;
  void Serialize(CArchive& ar) override;
  BOOL IsSameAs(const CCorvelOb& other) const override;
};

// Points in document coordinates; SetRect maps them into the new rectangle.
class CPolyLineOb : public CLineOb {
  DECLARE_SERIAL(CPolyLineOb)
public:
  CArray<CPoint, CPoint> m_points;
  // TRUE when the points make a poly-line: two or more, not all equal.
  static BOOL CanMapToPoly(const CPoint* pPoints, int nCount);
  // Takes the points and sets the rectangle to their bounds.
  BOOL SetPoints(const CPoint* pPoints, int nCount) override;
  CCorvelOb& operator=(const CCorvelOb& src) override;
  CString GetBaseCode() const override { return "PolyLine"; }
  void SetRect(const CRect& rect) override;
  // Its points follow the rectangle, kept within the coordinates' range.
  BOOL PlacesBackExactly() const override { return FALSE; }
  BOOL HitTest(CPoint pt) const override;
  void Paint(CDC* pDC) override;
  CRect GetPaintRect() const override;
  void Serialize(CArchive& ar) override;
  BOOL IsSameAs(const CCorvelOb& other) const override;
};

// A line joining two objects, kept by their codes.
class CConnectOb : public CLineOb {
  DECLARE_SERIAL(CConnectOb)
public:
  CString m_strFrom;
  CString m_strTo;
  CCorvelOb& operator=(const CCorvelOb& src) override;
  CString GetBaseCode() const override { return "Connect"; }
  CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE) override;
  void GetPropList(CUIntArray& ids, BOOL bAll = TRUE) override;
  // Puts the line between the centres of the two objects.
  void Connect(const CCorvelOb* pFrom, const CCorvelOb* pTo);
  void Serialize(CArchive& ar) override;
  BOOL IsSameAs(const CCorvelOb& other) const override;
};

class CRectOb : public CLineOb {
  DECLARE_SERIAL(CRectOb)
public:
  CString GetBaseCode() const override { return "Rect"; }
  BOOL KeepsInvertedRect() const override { return FALSE; }
  BOOL HitTest(CPoint pt) const override { return CCorvelOb::HitTest(pt); }
  void Paint(CDC* pDC) override;
};

class CCircleOb : public CLineOb {
  DECLARE_SERIAL(CCircleOb)
public:
  CString GetBaseCode() const override { return "Circle"; }
  BOOL KeepsInvertedRect() const override { return FALSE; }
  BOOL HitTest(CPoint pt) const override;
  void Paint(CDC* pDC) override;
};

// A raised (or sunken) 3-D frame in the highlight and shadow colours.
class CHiliteOb : public CCorvelOb {
  DECLARE_SERIAL(CHiliteOb)
public:
  LONG m_bSunken = 0;
  CCorvelOb& operator=(const CCorvelOb& src) override;
  CString GetBaseCode() const override { return "Hilite"; }
  CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE) override;
  void GetPropList(CUIntArray& ids, BOOL bAll = TRUE) override;
  void Paint(CDC* pDC) override;
  void Serialize(CArchive& ar) override;
  BOOL IsSameAs(const CCorvelOb& other) const override;
};

// A picture kept as the bytes of its file (any format Qt's image readers
// take), stretched over the rectangle.
class CBitmapOb : public CCorvelOb {
  DECLARE_SERIAL(CBitmapOb)
public:
  // Pictures of more pixels, or that take more memory decoded in their own
  // format (8 bytes a pixel at 16 bits a channel), are refused: the object
  // keeps their bytes and paints an empty frame.
  static constexpr long long kMaxPicturePixels = 16LL << 20;
  static constexpr long long kMaxPictureBytes = 80LL << 20;

  CBitmapOb();
  ~CBitmapOb() override;
  CByteArray m_data;
  BOOL LoadFile(LPCTSTR lpszPath);
  // The picture's size as its bytes give it, without decoding the pixels;
  // (0, 0) when no image reader takes the bytes.
  CSize GetPictureSize() const;
  // The pictures decoded for painting since the program started: what
  // paints cost, counted, for tests and benchmarks to bound.
  static long long PicturesDecoded();
  CString GetRefusal() const override;
  CCorvelOb& operator=(const CCorvelOb& src) override;
  CString GetBaseCode() const override { return "Bitmap"; }
  CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE) override;
  void GetPropList(CUIntArray& ids, BOOL bAll = TRUE) override;
  // The picture is decoded when its bytes or the size it is painted at
  // change, and kept scaled to that size: other paints draw what is kept.
  // Pixels whose decoding fails show as an empty frame, and the refusal
  // says so from then on.
  void Paint(CDC* pDC) override;
  void Serialize(CArchive& ar) override;
  BOOL IsSameAs(const CCorvelOb& other) const override;

private:
  struct CPicture;
  // What the bytes hold, found out again when they change.
  CPicture& Picture() const;
  mutable std::unique_ptr<CPicture> m_pPicture;
};
