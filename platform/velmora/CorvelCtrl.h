// CCorvelCtrl: a form object that owns a control window. Its data part: two
// stored style words, the control window (owned, made by the live-control
// layer), and the face it paints without a window. The first style word
// holds the library's flags below; the second holds the control's own window
// style bits and passes into the window style unchanged.
#pragma once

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
};
