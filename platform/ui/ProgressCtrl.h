// CProgressCtrl: the progress bar over QProgressBar (PBM_ messages).
#pragma once

#include "ui/Wnd.h"

// Wraps each progress bar operation in a PBM_ message and keeps no state of its own, so the window
// must exist first. SetPos, OffsetPos, SetStep and StepIt return the value from before the call.
// SetRange carries 16-bit limits; SetRange32 takes full ints.
class CProgressCtrl : public CWnd {
  DECLARE_DYNAMIC(CProgressCtrl)
public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  void SetRange(short nLower, short nUpper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper)); }
  void SetRange32(int nLower, int nUpper) { SendMessage(PBM_SETRANGE32, WPARAM(nLower), nUpper); }
  void GetRange(int& nLower, int& nUpper) const;
  int GetPos() const { return int(SendMessage(PBM_GETPOS)); }
  int SetPos(int nPos) { return int(SendMessage(PBM_SETPOS, WPARAM(nPos))); }
  int OffsetPos(int nPos) { return int(SendMessage(PBM_DELTAPOS, WPARAM(nPos))); }
  int SetStep(int nStep) { return int(SendMessage(PBM_SETSTEP, WPARAM(nStep))); }
  int StepIt() { return int(SendMessage(PBM_STEPIT)); }
};
