// What the designer objects ask of the designer program above them: where
// a data control's values come from, to show it on the design surface, and
// a designer view that brings a focused control window into view.
#pragma once

#include "afx/String.h"

class CCorvelCtrl;
class CCorvelOb;
class CFormCtrl;
class CWnd;

namespace vyr {

class IDesignerObjectsHost {
public:
  virtual ~IDesignerObjectsHost() = default;
  // The design caption of the descriptor's value source; FALSE for none.
  virtual BOOL GetValueSourceCaption(CFormCtrl* pCtrl, CString& strCaption) = 0;
  // Scrolls pChild into view in the designer view pView, or in the active
  // designer view when pView is null; nothing when it is no designer view.
  virtual void ScrollChildIntoView(CWnd* pView, CWnd* pChild) = 0;
  // A column of pOwner's design grid window was sized by hand from
  // nOldWidth to nNewWidth (the window shows it already); a host without
  // an undo of its own lets it be.
  virtual void OnDesignColumnSized(CCorvelCtrl* pOwner, int nColumn, int nOldWidth, int nNewWidth) {}
};

// The installed host (not owned), null until the program installs one.
void SetDesignerObjectsHost(IDesignerObjectsHost* pHost);
IDesignerObjectsHost* DesignerObjectsHost();

// The design caption of the value source of ob's descriptor pCtrl (FALSE:
// none). A descriptor that knows no form yet learns it from the object's
// view first, so that a form other than the active one shows its own
// columns.
BOOL GetDesignSourceCaption(const CCorvelOb& ob, CFormCtrl* pCtrl, CString& strCaption);

// Brings a control window that got the focus (message WM_SETFOCUS) into
// view: in the view that is the window's parent (bParentView) or in the
// active designer view. Always 0, the answer of a rerouted message.
LRESULT BringFocusedIntoView(CCorvelCtrl& ob, UINT message, BOOL bParentView = FALSE);

}  // namespace vyr
