// The designer objects' host: the application and the designer view.
#include "vyrapp/VyrObjectsHost.h"

#include "designer/DesignerObjectsHost.h"
#include "ui/FrameWnd.h"
#include "vyrapp/VyrApp.h"
#include "vyrapp/VyrView.h"

namespace {

class CVyrObjectsHost : public vyr::IDesignerObjectsHost {
public:
  BOOL GetValueSourceCaption(CFormCtrl* pCtrl, CString& strCaption) override {
    // The cast yields null when the application is not a CVyrApp; the answer is then FALSE and
    // strCaption stays untouched.
    auto* pApp = dynamic_cast<CVyrApp*>(AfxGetApp());
    return pApp && pApp->GetValueSourceCaption(pCtrl, strCaption);
  }
  // A null pView stands for the active view; a view that is not a CVyrView is ignored.
  void ScrollChildIntoView(CWnd* pView, CWnd* pChild) override {
    if (!pView) {
      // The active view of the main frame's active form window.
      auto* pMain = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
      CFrameWnd* pFrame = pMain ? pMain->GetActiveFrame() : nullptr;
      pView = pFrame ? pFrame->GetActiveView() : nullptr;
    }
    if (auto* pDesigner = dynamic_cast<CVyrView*>(pView)) pDesigner->ScrollChildIntoView(pChild);
  }
  void OnDesignColumnSized(CCorvelCtrl* pOwner, int nColumn, int nOldWidth, int nNewWidth) override {
    if (auto* pView = pOwner ? dynamic_cast<CVyrView*>(pOwner->GetParentView()) : nullptr)
      pView->OnDesignColumnSized(pOwner, nColumn, nOldWidth, nNewWidth);
  }
};

}  // namespace

void InstallDesignerObjectsHost() {
  // Static, so that the address handed over stays valid after this function returns; a repeated
  // call passes the same object.
  static CVyrObjectsHost host;
  vyr::SetDesignerObjectsHost(&host);
}
