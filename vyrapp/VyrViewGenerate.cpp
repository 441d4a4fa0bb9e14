// The designer view's side of a form generated from a table: the objects
// are the designer's own kinds, taken in as objects drawn from the object
// bar are, and the finished form starts with nothing to undo.
#include "designer/VwObs.h"
#include "res/vyr/resource.h"
#include "vyrapp/VyrView.h"

CCorvelOb* CVyrView::NewGeneratedLabel() { return new vyr::CVwTextOb; }

CCorvelOb* CVyrView::NewGeneratedEdit() { return new vyr::CVwEdit; }

CCorvelOb* CVyrView::NewGeneratedButton() { return new vyr::CVwBtn; }

void CVyrView::AdoptGeneratedObject(CCorvelOb* pOb) { FireObjectAdded(pOb, FALSE); }

void CVyrView::EndGeneratedForm() {
  Deselect();
  if (m_hWnd) PostMessage(WM_COMMAND, ID_VYR_SIZE_TO_CONTENT);
  ResetEditState();
}
