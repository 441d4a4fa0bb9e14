// vyr::CLOBImageRt: the designer's LOB image control object under its
// designer object (CVwLOBImageOb). On the design surface it paints a sunken
// frame; when the form runs in the designer it shows a design grid window
// with the caption "LOB 控制項" in place of the value viewer.
#pragma once

#include "velmora/CorvelCtrl.h"

namespace vyr {

class CLOBImageRt : public CCorvelCtrl {
  DECLARE_SERIAL(CLOBImageRt)
public:
  CLOBImageRt() = default;
  ~CLOBImageRt() override;

  CString GetBaseCode() const override;
  // A window only outside edit mode: the design surface paints the frame.
  BOOL IsRealCtrl() override;
  BOOL CanPaintCtrl() override { return FALSE; }
  BOOL CreateFakeCtrl() override { return CCorvelCtrl::CreateFakeCtrl() ? TRUE : FALSE; }
  BOOL CreateCtrl(DWORD dwStyle1, DWORD dwStyle2) override;
  void PaintCtrl(CDC* pDC) override;
  CWnd* NewCtrl() override { return NewLOBWnd(); }
  // The window object (a design grid owned by this object), not created.
  virtual CWnd* NewLOBWnd();
};

}  // namespace vyr
