// The form library's object classes. CCorvelBaseOb carries the code name
// every form object, frame object and view object answers to; CCorvelOb is a
// form object: its rectangles, text, font, colours, expressions, stretching
// fields and tracker data, windowless painting and property hooks.
//
// Archive: each class level writes its fields as one group opened by a
// CVersionInfo mark; a level's group only ever grows at its end, and a reader
// that finds a group of a newer version reads the fields it knows and skips
// the rest (CorvelReadGroup). A program's subclass writes its own groups
// first and calls the library's Serialize last.
#pragma once

#include "afx/Archive.h"
#include "afx/Array.h"
#include "afx/Object.h"
#include "gannock/VersionInfo.h"
#include "ui/DC.h"
#include "ui/Rect.h"
#include "velmora/BasicRun.h"
#include "velmora/ExtLF.h"
#include "velmora/PropOb.h"

class CWnd;

// Loading a library group: throws CArchiveException badSchema when the mark
// is missing (the layout has always had it); TRUE when the group is of
// version nVersion or newer and its known fields follow. Call
// CorvelEndGroup after reading them.
BOOL CorvelReadGroup(CArchive& ar, CVersionInfo& vi, int nVersion);
// Skips what a newer writer appended to the group.
inline void CorvelEndGroup(CVersionInfo& vi) { vi.GotoMark(); }

// A byte block: a 32-bit length and the bytes (read in steps, so a damaged
// length meets the end of the file before memory runs out).
void CorvelSerializeBytes(CArchive& ar, CByteArray& data);

// What a form can hold: positions from -32768 to 32767 and extents up to
// 32767, the ranges the property dialogs take. Values read from a file are
// kept within them, so that a damaged file cannot make a form that no
// window can scroll or draw; edits keep objects within them too, so that
// what is stored reads back the same (undo, redo and files depend on it).
constexpr LONG kCorvelMinCoord = -32768;
constexpr LONG kCorvelMaxCoord = 32767;
inline LONG CorvelCoord(LONG v) { return v < kCorvelMinCoord ? kCorvelMinCoord : v > kCorvelMaxCoord ? kCorvelMaxCoord : v; }
inline LONG CorvelExtent(LONG v) { return v < 0 ? 0 : v > kCorvelMaxCoord ? kCorvelMaxCoord : v; }
inline CPoint CorvelPoint(CPoint p) { return CPoint(CorvelCoord(p.x), CorvelCoord(p.y)); }
inline CRect CorvelRect(const CRect& r) {
  return CRect(CorvelCoord(r.left), CorvelCoord(r.top), CorvelCoord(r.right), CorvelCoord(r.bottom));
}

// A read-only view of an object's properties by name for automation.
class CCorvelOb;
class CFormCtrl;
struct CCorvelDispEntry {
  LPCSTR lpszName;
  long (*pfnGet)(const CCorvelOb*);
  void (*pfnSet)(CCorvelOb*, long);
};
struct CCorvelDispatchMap {
  const CCorvelDispatchMap* pBaseMap;
  const CCorvelDispEntry* lpEntries;  // ends with a null name
};

class CCorvelBaseOb : public CObject {
  DECLARE_SERIAL(CCorvelBaseOb)
public:
  CCorvelBaseOb() = default;
  ~CCorvelBaseOb() override = default;

  const CString& GetCode() const { return m_strCode; }
  // The code name: the name itself for n < 0, else the name followed by n.
  virtual void SetCode(LPCTSTR lpszName, int n);
  // The stem new code names of this kind start from ("Text", "Edit", ...).
  virtual CString GetBaseCode() const { return "Object"; }
  // Splits a code into its stem and trailing number; FALSE without a number.
  static BOOL ParseBaseCode(LPCTSTR lpszCode, CString& strBase, int& n);

  // Property hooks: a new item for property nID (the caller owns it), or
  // null; the ids this object offers, appended to ids.
  virtual CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE);
  virtual void GetPropList(CUIntArray& ids, BOOL bAll = TRUE);
  // The item of the code name ("Name"): a text that may not be empty.
  CPropOb* NewCodeProp(UINT nID);
  // After properties changed (nHint 1: from the property dialog).
  virtual void OnUpdate(int nHint, LPARAM lParam) {}

  void Serialize(CArchive& ar) override;

protected:
  CCorvelBaseOb(const CCorvelBaseOb&) = default;
  CCorvelBaseOb& operator=(const CCorvelBaseOb&) = default;
  CString m_strCode;
};

class CCorvelOb : public CCorvelBaseOb {
  DECLARE_SERIAL(CCorvelOb)
public:
  CCorvelOb();
  ~CCorvelOb() override = default;

  // Library part assignment: every stored value and the zoom; not the
  // parent view, not the control window.
  virtual CCorvelOb& operator=(const CCorvelOb& src);
  // The library's update of what the object shows after an event of the
  // form: the run view sends CORVEL_GUI_INIT once the windows exist and
  // CORVEL_GUI_CTRL to every object after each notification of a control
  // window (values and variables may have changed). Objects whose window
  // follows variables (the spinner) show them again; a program's override
  // calls the library's first.
  enum { CORVEL_GUI_INIT = 1, CORVEL_GUI_CTRL = 2 };
  virtual void GUIEvent(int nEvent) {}
  // A new object of the same class with this one's values (caller owns).
  virtual CCorvelOb* Duplicate() const;
  // Asked before the view deletes the object, in this order: whether it
  // may go at all, then whether it agrees now (it may ask the user).
  virtual BOOL CanDelete() const { return TRUE; }
  virtual BOOL PreDelete() { return TRUE; }

  // Rectangles in document coordinates. The current one may be inverted
  // (lines keep their direction); GetRect with a DC gives it at the zoom.
  CRect GetRect(CDC* pDC = nullptr) const;
  virtual void SetRect(const CRect& rect);
  // What the object shows of its rectangle, as the running form's window
  // covers it: the rectangle itself, but for a control whose window takes
  // a height of its own whatever it is given (a combo box's face follows
  // its font). Handles frame it, clicks land on it and it is what paints;
  // the rectangle stays as stored. SetShownRect places the object so that
  // it shows rect: an object with a height of its own takes its left, top
  // and width and keeps its stored height.
  virtual CRect GetShownRect() const { return m_rect; }
  virtual void SetShownRect(const CRect& rect) { SetRect(rect); }
  // TRUE when the object's shown height is its own: its handles size its
  // width alone.
  virtual BOOL KeepsOwnHeight() const { return FALSE; }
  const CRect& GetOldRect() const { return m_rectOld; }
  void SetOldRect(const CRect& rect) { m_rectOld = rect; }
  // TRUE when SetRect of the object's rectangle as it is now would store
  // exactly what the object stores: a move is then undone by placing the
  // object back, without its bytes. (The rectangle is one SetRect keeps.)
  virtual BOOL PlacesBackExactly() const { return CorvelRect(m_rect) == m_rect; }

  virtual CString GetText() const { return m_strText; }
  virtual void SetText(LPCTSTR lpszText) { m_strText = lpszText ? lpszText : ""; }

  // The stored font (bDesign TRUE) or the font at the current zoom.
  void GetFont(LOGFONT* plf, BOOL bDesign = TRUE) const;
  void GetLogFont(LOGFONT* plf) const { GetFont(plf, FALSE); }
  virtual void SetFont(const LOGFONT* plf);
  void SetFont(const CExtLF& font) { SetFont(&font.GetLogFont()); }
  const CExtLF& GetExtLF() const { return m_font; }

  COLORREF GetColor() const { return m_crColor; }
  virtual void SetColor(COLORREF cr) { m_crColor = cr; }
  COLORREF GetBkgndColor() const { return m_crBkgnd; }
  virtual void SetBkgndColor(COLORREF cr) { m_crBkgnd = cr; }
  BOOL GetFill() const { return m_bFill; }
  void SetFill(BOOL bFill) { m_bFill = bFill; }
  WORD GetAlign() const { return m_wAlign; }
  void SetAlign(WORD wAlign) { m_wAlign = wAlign; }
  // Objects whose content can turn (text), in tenths of a degree
  // counter-clockwise; the others answer FALSE and 0 and ignore a turn.
  virtual BOOL CanRotate() const { return FALSE; }
  // Whether the object shows its text alignment; those that do not keep
  // theirs as it is when the format bar sets it.
  virtual BOOL ShowsAlign() const { return TRUE; }
  virtual LONG GetRotation() const { return 0; }
  virtual void SetRotation(LONG nTenths) {}

  // Enable and visible expressions: the value (1 when the text cannot be
  // evaluated) and the text.
  long GetEnableEx() const { return m_runEnable.Eval(); }
  long GetVisibleEx() const { return m_runVisible.Eval(); }
  void SetEnableEx(LPCTSTR lpszExpr);
  void SetVisibleEx(LPCTSTR lpszExpr);
  void SetEnableEx(long n);
  void SetVisibleEx(long n);
  // After the enable or visible expression changed (control objects show
  // and enable their window).
  virtual void OnStateChanged() {}
  CBasicRun& GetEnableRun() { return m_runEnable; }
  CBasicRun& GetVisibleRun() { return m_runVisible; }
  // The variable store every expression of the object reads.
  virtual void AttachServer(CCorvelServer* pServer);

  // Stretching fields ("FlexHorizontal", "FlexVertical"): kept for the
  // programs' anchors; the library never moves an object by them.
  LONG m_nFlexHorz = 0;
  LONG m_nFlexVert = 0;

  const CString& GetTipText() const { return m_strTip; }
  void SetTipText(LPCTSTR lpsz) { m_strTip = lpsz ? lpsz : ""; }

  // The view the object lies on (not owned).
  CWnd* GetParentView() const { return m_pParentView; }
  virtual void SetParentView(CWnd* pView) { m_pParentView = pView; }
  // Tracker data: an angle the archive keeps for the tracker (a text's turn
  // is its own, GetRotation) and the size record (the smallest size a
  // tracker may give).
  virtual void SetTracker();
  BOOL HasTracker() const { return m_bTracker; }
  int m_nRotAngle = 0;
  CSize m_sizeTrack{4, 4};

  // Zoom in percent (100 at construction), set by the view.
  int GetZoom() const { return m_nZoom; }
  void SetZoom(int nZoom) { m_nZoom = nZoom > 0 ? nZoom : 100; }
  // Document to zoomed coordinates.
  CRect DocToZoom(const CRect& rect) const;
  CPoint DocToZoom(CPoint pt) const;
  int ZoomLength(int n) const;

  // Radio and option groups share a group id (0: none).
  UINT GetGroupID() const { return m_nGroupID; }
  void SetGroupID(UINT nID) { m_nGroupID = nID; }

  // Repaints the object's area of the parent view (rect: the whole object).
  void Invalidate(const CRect* pRect = nullptr);
  // TRUE when pt (document coordinates) is on the object.
  virtual BOOL HitTest(CPoint pt) const;
  // Design side: whether the sizing handles may stretch the object, whether
  // its rectangle keeps an inverted direction (lines), and a freehand point
  // list (document coordinates) for objects drawn by one (FALSE: refused).
  virtual BOOL CanResize() const { return TRUE; }
  // A double-click at ptDoc on the selected object in edit mode: TRUE when
  // the object handles it itself (a text object edits its text in place).
  virtual BOOL OnSelectDblClick(CPoint ptDoc) { return FALSE; }
  virtual BOOL KeepsInvertedRect() const { return FALSE; }
  virtual BOOL SetPoints(const CPoint* pPoints, int nCount) { return FALSE; }

  // Windowless painting at the object's zoom.
  virtual void Paint(CDC* pDC);
  // Where a paint of the object can land, in zoomed coordinates: a view
  // paints only the objects whose rectangle meets what it paints.
  virtual CRect GetPaintRect() const;
  // What the object was given but refuses to show (a picture too large to
  // decode), as a sentence for the user; empty when it shows everything.
  virtual CString GetRefusal() const { return CString(); }
  // A button frame: highlight on the top and left, shadow below and right.
  static void Draw9XButtonRect(CDC* pDC, const CRect& rect, COLORREF crHilite, COLORREF crShadow);

  virtual const CCorvelDispatchMap* GetDispatchMap() const;
  BOOL GetDispProperty(LPCSTR lpszName, long* plValue) const;
  BOOL SetDispProperty(LPCSTR lpszName, long lValue);

  CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE) override;
  void GetPropList(CUIntArray& ids, BOOL bAll = TRUE) override;
  void OnUpdate(int nHint, LPARAM lParam) override;
  void Serialize(CArchive& ar) override;

  // Every stored value of the library part equals other's (tests, undo).
  virtual BOOL IsSameAs(const CCorvelOb& other) const;

  // The control descriptor a data-bound object of the programs owns; null
  // for the library's own objects. Lets callers reach it without trying
  // each object class in turn.
  virtual CFormCtrl* GetFormCtrl() const { return nullptr; }

protected:
  CCorvelOb(const CCorvelOb&) = delete;
  // Fills with the background when the fill flag is set.
  void PaintBackground(CDC* pDC, const CRect& rcZoom);

  CRect m_rect;
  CRect m_rectOld;
  CString m_strText;
  CExtLF m_font;
  COLORREF m_crColor = RGB(0, 0, 0);
  COLORREF m_crBkgnd = RGB(255, 255, 255);
  BOOL m_bFill = FALSE;
  WORD m_wAlign = 0;
  CBasicRun m_runEnable{1, "1"};
  CBasicRun m_runVisible{1, "1"};
  CString m_strTip;
  UINT m_nGroupID = 0;
  CWnd* m_pParentView = nullptr;
  BOOL m_bTracker = FALSE;
  int m_nZoom = 100;
};
