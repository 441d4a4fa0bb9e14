// CVyrPropertyDlg: the designer's property dialog, the library's dialog
// with the rules that keep the form's scroll bars and scroll size in step
// with its window size and its objects whenever a change is applied.
#pragma once

#include "velmora/PropDlg.h"

class CVyrView;

class CVyrPropertyDlg : public CCorvelVBPSDlg {
  DECLARE_DYNAMIC(CVyrPropertyDlg)
public:
  CVyrPropertyDlg(UINT nIDTemplate, CVyrView* pView);
  ~CVyrPropertyDlg() override;

  // The library's apply, with the form's rules around it: turning the
  // scroll bars off refuses (33037) while the objects need more room than
  // the window; turning them on doubles the scroll size afterwards; a
  // scroll size is raised to hold every object (33036), shrinks the window
  // to it, and sets the scroll bars by whether it fits the window. The
  // rules and the apply are one undo step. A name on the Name row that
  // another object of the form has is refused first, as the control's
  // attributes sheet refuses it.
  BOOL DoApply() override;

protected:
  DECLARE_MESSAGE_MAP()

private:
  // FALSE, with the attributes sheet's message and the Name row current,
  // when the row gives its object a name another object has.
  BOOL CheckName();

  CVyrView* m_pVyrView;
};
