// CCorvelCtrl: a form object that owns a control window. Its data part: two
// stored style words, the control window (owned, made by the live-control
// layer), and the face it paints without a window. The first style word
// holds the library's flags below; the second holds the control's own window
// style bits and passes into the window style unchanged.
#pragma once

#include "ui/Wnd.h"
#include "velmora/CorvelOb.h"

class CCorvelViewOb;

#define CS_CORVEL_TABSTOP 0x0001
#define CS_CORVEL_READONLY 0x0002
#define CS_CORVEL_UPPER 0x0004
#define CS_CORVEL_LOWER 0x0008
#define CS_CORVEL_HSCROLL 0x0010
#define CS_CORVEL_VSCROLL 0x0020
#define CS_CORVEL_BORDER 0x0040
#define CS_CORVEL_PASSWORD 0x0080

class CCorvelCtrl : public CCorvelOb {
  DECLARE_SERIAL(CCorvelCtrl)
public:
  CCorvelCtrl();
  ~CCorvelCtrl() override;

  CCorvelOb& operator=(const CCorvelOb& src) override;

  DWORD m_dwStyle = CS_CORVEL_TABSTOP | CS_CORVEL_BORDER;
  DWORD m_dwStyle2 = 0;
  // WS_TABSTOP when the control stops on Tab, else 0.
  DWORD GetTabStop() const { return (m_dwStyle & CS_CORVEL_TABSTOP) ? DWORD(WS_TABSTOP) : 0; }
  BOOL IsReadOnly() const { return (m_dwStyle & CS_CORVEL_READONLY) != 0; }

  // The window style the control runs with: a visible or hidden, enabled or
  // disabled child with the style words applied.
  virtual DWORD GetRunStyle();
  // dwStyle with the flags of the two words (dwWord1 library flags, dwWord2
  // window bits) applied.
  virtual DWORD ModifyStyle(DWORD dwStyle, DWORD dwWord1, DWORD dwWord2);
  // Takes the view object's background colour and the font when the object
  // still has the default one.
  virtual void AdoptViewLook(const CCorvelViewOb* pViewOb, const LOGFONT* plfView = nullptr);

  CWnd* GetCtrlWnd() const { return m_pCtrlWnd; }
  // Gives the object its window (owned; the previous one is destroyed).
  void SetCtrlWnd(CWnd* pWnd);
  // The object whose window hWnd is; null for any other window.
  static CCorvelCtrl* FromCtrlWnd(HWND hWnd);

  // ---- live control ----
  // TRUE when the object shows a live window (the parent view runs the
  // form, or edits it and the object keeps a design window); FALSE paints
  // the face instead.
  virtual BOOL IsRealCtrl();
  // TRUE when PaintCtrl draws a useful face without the window.
  virtual BOOL CanPaintCtrl() { return TRUE; }
  // TRUE for objects that keep a window of their own on the design surface
  // (lists and grids show their columns); the view routes the mouse from
  // it. Others paint their faces in edit mode.
  virtual BOOL HasDesignWnd() const { return FALSE; }
  // Makes the live window when IsRealCtrl says so, else drops it.
  BOOL CreateRealCtrl();
  // Makes the window whatever the mode (property changes show at once).
  virtual BOOL CreateFakeCtrl();
  // Creates the window: NewCtrl, then a child of the parent view over
  // GetDrawRect with the run style, the two style words applied and the
  // view's window id for this object; then SetColor/SetFont restyle it.
  virtual BOOL CreateCtrl(DWORD dwStyle1, DWORD dwStyle2);
  void DeleteCtrl() { SetCtrlWnd(nullptr); }
  // Gives the window the object's font at the current zoom.
  void RefreshWndFont();
  // The window object CreateCtrl creates. The library's own windows pass
  // every message, after their own handling, to RerouteWndMsg; windows of
  // program factories route themselves.
  virtual CWnd* NewCtrl();
  virtual CWnd* NewEdit();
  // The window class CreateCtrl asks for, and the class-specific style bits.
  virtual LPCTSTR GetCtrlClass() const { return "EDIT"; }
  virtual DWORD GetCtrlStyle() { return ES_AUTOHSCROLL; }
  // The object's rectangle in the parent view's client coordinates.
  CRect GetDrawRect() const;

  // A WM_COMMAND (or WM_NOTIFY) notification of the window: nEvent is the
  // message, nCode the notification code.
  virtual int CtrlEvent(int nEvent, int nCode) { return 0; }
  // Every message of a library-made window, after the window handled it.
  virtual LRESULT RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) { return 0; }
  // A tool event of the design surface (0: refresh).
  virtual int ToolEvent(int nEvent, CPoint point) { return 0; }

  // TabStop, Locked and BorderStyle after the object's own properties.
  CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE) override;
  void GetPropList(CUIntArray& ids, BOOL bAll = TRUE) override;
  // From the property dialog (nHint 1): a live window takes the changed
  // place, font and state.
  void OnUpdate(int nHint, LPARAM lParam) override;

  void SetRect(const CRect& rect) override;
  void SetColor(COLORREF cr) override;
  void SetBkgndColor(COLORREF cr) override;
  void SetFont(const LOGFONT* plf) override;
  using CCorvelOb::SetFont;
  // Shows or hides and enables or disables the window by the expressions.
  void OnStateChanged() override;

  // The face of the control without a window, at the object's zoom.
  virtual void PaintCtrl(CDC* pDC);
  // Painting a control object paints its face.
  void Paint(CDC* pDC) override { PaintCtrl(pDC); }

  void Serialize(CArchive& ar) override;
  BOOL IsSameAs(const CCorvelOb& other) const override;

protected:
  // A sunken field with the background colour, the common face of fields.
  void PaintField(CDC* pDC, CRect& rcInner);
  // Text in the object's zoomed font and colour.
  void PaintTextIn(CDC* pDC, const CString& text, CRect rc, UINT nFormat);

  CWnd* m_pCtrlWnd = nullptr;
  CFont* m_pCtrlFont = nullptr;  // the window's font at the zoom (owned)

private:
  static constexpr const char* kCorvelCtrlProp = "CorvelCtrl";
  void MarkCtrlWnd();
  // CreateCtrl, then the window takes its object's place among the view's.
  BOOL CreateStackedCtrl();
};

// A window the library makes for a control object: the framework's window
// class TWnd with every message passed on to the owner after TWnd has
// handled it.
template <class TWnd>
class CCorvelRouted : public TWnd {
public:
  explicit CCorvelRouted(CCorvelCtrl* pOwner) : m_pOwner(pOwner) {}
  CCorvelCtrl* m_pOwner;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT r = TWnd::WindowProc(message, wParam, lParam);
    if (m_pOwner && message != WM_NCDESTROY && message != WM_DESTROY) m_pOwner->RerouteWndMsg(message, wParam, lParam);
    return r;
  }
};
