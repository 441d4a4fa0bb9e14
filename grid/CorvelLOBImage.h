// CCorvelLOBImage: the form library's LOB window, a CLOBImage that offers
// every message, after handling it, to the run-time object that owns it.
#pragma once

#include "grid/LOBImage.h"

class CCorvelLOBImage : public CLOBImage {
public:
  explicit CCorvelLOBImage(orlund::CLOBImageRt* pOwner) : m_pOwnerOb(pOwner) {}
  orlund::CLOBImageRt* m_pOwnerOb;  // not owned

protected:
  // TRUE when the owner answered the message (nonzero), else the window's
  // own answer.
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// The LOB image objects make their windows as CCorvelLOBImage from now on;
// the user program calls it when it starts.
void RegisterLOBImageWindow();
