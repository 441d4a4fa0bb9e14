// Button object and action dispatch.
#include "runtime/VwBtn.h"

#include "foundations/VyrColumn.h"
#include "runtime/RunView.h"
#include "afx/WinApp.h"
#include "ui/Wnd.h"

namespace orlund {

IMPLEMENT_SERIAL(CVwBtn, CBtnRteOb, VERSIONABLE_SCHEMA | 0)

namespace {

// The known actions in the order their captions are compared.
enum Action {
  kSearch, kNextRow, kPrevRow, kUpdate, kInsert, kDelete, kClose, kExit, kClear, kRevert, kHelp, kCommit, kRefresh,
  kLaunch, kExecute, kOpen, kSql, kMultiple, kCurrent, kLob, kNone
};
const UINT kCaptionIds[] = {32934, 32835, 33076, 32949, 32818, 32792, 32780, 32807, 32779, 32857,
                            32815, 32845, 33041, 33058, 33110, 33188, 33190, 33223, 33264, 33249};
static_assert(sizeof kCaptionIds / sizeof kCaptionIds[0] == kNone);

const UINT kIdAppExit = 57665;
const UINT kIdHelp = 57671;

Action ActionOf(const CString& strCaption) {
  for (int i = 0; i < kNone; ++i) {
    CString caption;
    if (caption.LoadString(kCaptionIds[i]) && caption == strCaption) return Action(i);
  }
  return kNone;
}

CWnd* MainWindow() {
  CWinApp* pApp = AfxGetApp();
  return pApp ? pApp->m_pMainWnd : nullptr;
}

// The LOB launch: the column the launch names, bound for the button (its
// own action's, or a step's of its multiple action), with the extension
// from the settings or from a mapping control.
void LaunchLob(IRunView& view, LONG nCtrlId, CActionBtnAttributes& action) {
  CStringArray& settings = action.m_secondList;
  if (settings.GetSize() <= 3) return;
  CVyrColumn* pColumn = view.GetLaunchColumn(int(nCtrlId), *action.GetColumnBinding());
  if (!pColumn || !pColumn->IsBound() || pColumn->GetLobState() == 0) return;
  CString ext;
  if (!settings[1].IsEmpty()) {
    if (action.m_params.GetSize() == 0) return;
    CCorvelOb* pMap = view.FindObjectByName(action.m_params[0]);
    if (!pMap) return;
    view.GetControlValue(pMap, settings[0], ext);
    if (pColumn->GetLobState() == 1) {
      pColumn->SetLobMapping(1);
      CStringArray values, extensions;
      for (INT_PTR i = 4; i + 1 < settings.GetSize(); i += 2) {
        values.Add(settings[i]);
        extensions.Add(settings[i + 1]);
      }
      if (settings.GetSize() > 4) pColumn->SetLobMappingLists(values, extensions);
    }
  } else if (pColumn->GetLobState() == 1) {
    if (settings[0].IsEmpty()) return;
    ext = settings[0];
  }
  pColumn->SetLobExtension(ext);
  pColumn->LaunchLob(view.GetColumnHost());
}

}  // namespace

CVwBtn::~CVwBtn() { delete m_pCtrl; }

void CVwBtn::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    delete m_pCtrl;
    m_pCtrl = new CActionBtnCtrl;
    m_pCtrl->Serialize(ar);
  } else if (m_pCtrl) {
    m_pCtrl->Serialize(ar);
  }
  CBtnRteOb::Serialize(ar);
}

CCorvelOb* CVwBtn::Duplicate() const {
  auto* p = static_cast<CVwBtn*>(GetRuntimeClass()->CreateObject());
  static_cast<CCorvelOb&>(*p) = *this;  // the library state; the descriptor stays with this object
  p->m_nSqlTarget = m_nSqlTarget;
  return p;
}

LRESULT CVwBtn::RerouteWndMsg(UINT message, WPARAM, LPARAM) {
  if (message == WM_SETFOCUS)
    if (IRunView* pView = RunViewOf(GetCtrlWnd())) pView->ScrollCtrlIntoView(this);
  return 0;
}

void CVwBtn::SetEnabledState(long n) {
  if (n == GetEnableEx()) return;
  CString text;
  text.Format("%ld", n);
  GetEnableRun().EqInit(text, 0);
}

void CVwBtn::SetVisibleState(long n) {
  if (n == GetVisibleEx()) return;
  CString text;
  text.Format("%ld", n);
  GetVisibleRun().EqInit(text, 0);
}

int CVwBtn::CtrlEvent(int nEvent, int nCode) {
  IRunView* pView = RunViewOf(GetCtrlWnd());
  if (!pView) return 0;
  if (pView->GetViewMode() == 2) {
    LONG nId = GetControlID();
    if (nId == 7) pView->ListServerObjects(TRUE);
    else if (nId == 11) pView->ListServerObjects(FALSE);
    else pView->OnObjectListAction(int(nId));
    return 0;
  }
  if (m_pCtrl) RunAction(m_pCtrl->GetRecord());
  return 0;
}

BOOL CVwBtn::RunAction(CActionBtnAttributes& action) {
  const CString strCaption = action.m_strAction;
  if (strCaption.IsEmpty()) return TRUE;
  IRunView* pView = RunViewOf(GetCtrlWnd());
  if (!pView) return TRUE;
  IRunView& view = *pView;
  const CStringArray& params = action.m_params;
  switch (ActionOf(strCaption)) {
    case kSearch:
      view.Search(-1, 0);
      view.RefreshDependentLists(1);
      break;
    case kNextRow:
    case kPrevRow:
      view.FetchRow(ActionOf(strCaption) == kNextRow, 0);
      view.RefreshDependentLists(2);
      break;
    case kUpdate: view.UpdateRow(); break;
    case kInsert: view.InsertRow(); break;
    case kDelete: view.DeleteRow(); break;
    case kClose: view.CloseForm(); break;
    case kExit:
      if (CWnd* pMain = MainWindow()) pMain->PostMessage(WM_COMMAND, kIdAppExit);
      break;
    case kClear:
      if (!view.SettleShownRow(TRUE) || !view.SettleRowsLeft()) break;
      view.ClearControls(1);
      view.ClearCheckBoxes();
      break;
    case kRevert: view.RevertValues(); break;
    case kHelp:
      if (CWnd* pMain = MainWindow()) pMain->SendMessage(WM_COMMAND, kIdHelp);
      break;
    case kCommit: view.Commit(); break;
    case kRefresh:
      if (params.GetSize()) {
        view.RefreshControls(params);
        view.ResetRefreshedControls();
      }
      break;
    case kLaunch:
      if (params.GetSize()) view.LaunchControl(params[0]);
      break;
    case kExecute:
      if (params.GetSize()) view.ExecuteCommand(params[0]);
      break;
    case kOpen: view.RunOpenFormAction(action); break;
    case kSql:
      if (params.GetSize()) {
        CObArray results;
        const BOOL bRan =
            view.ExecuteSql(results, params[0], params.GetSize() > 1 ? params[1] : CString(), TRUE, m_nSqlTarget);
        for (INT_PTR i = 0; i < results.GetSize(); ++i) delete results[i];
        return bRan;
      }
      break;
    case kMultiple:
      // The actions after a statement that could not do its work would
      // stand on what it did not do.
      for (int i = 0; i < action.GetSubActionCount(); ++i)
        if (!RunAction(*action.GetSubAction(i))) return FALSE;
      break;
    case kCurrent: {
      long nRow = view.GetCurrentRow() - 1;
      view.Search(nRow < 0 ? -2 : nRow, 0);
      break;
    }
    case kLob: LaunchLob(view, GetControlID(), action); break;
    case kNone: break;
  }
  return TRUE;
}

}  // namespace orlund
