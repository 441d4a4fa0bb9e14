// Form actions other than searches and row changes: the action a form runs
// when it opens, groups of action buttons switched on or off, and command
// texts (the Execute action and Edit > Launch): a text that names this
// program opens the form its keys name, any other starts a program or
// opens a document with the desktop.
#include <cstdarg>
#include <string>
#include <string_view>

#include "afx/MsgBox.h"
#include "engine/GridWindow.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/ActionBtnAttributes.h"
#include "formmodel/PanelAttributes.h"
#include "foundations/SqlTypes.h"
#include "foundations/VyrColumn.h"
#include "ui/Digest.h"
#include "ui/Wnd.h"
#include "userapp/CommandLineParams.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundView.h"
#include "win32/Shell.h"

namespace {

enum : UINT {
  kActSearch = 32934, kActNextRow = 32835, kActUpdate = 32949, kActInsert = 32818, kActDelete = 32792,
  kActClose = 32780, kActExit = 32807, kActClear = 32779, kActRevert = 32857, kActHelp = 32815, kActCommit = 32845,
  kActRefresh = 33041, kActLaunch = 33058, kActSql = 33190, kActOpen = 33188,
};
constexpr UINT kIdAppExitCommand = 57665;
constexpr UINT kIdHelpCommand = 57671;
constexpr UINT kIdViewLob = 5053;
constexpr int kGridLaunchCommand = 6;
constexpr UINT IDS_FORMNAME_NOT_QUALIFIED = 33034;
constexpr UINT IDS_FORMNAME_WITHOUT_SERVER = 33035;
constexpr UINT IDS_COMMAND_FAILED = 33030;  // "...%1"
constexpr UINT IDS_INITIAL_PROGRAM = 33998;    // form %1, program %2
constexpr UINT IDS_INITIAL_STATEMENT = 33999;  // form %1, statement %2
constexpr const char* kInitialActions = "InitialActions";

// A profile entry's name holds no control characters: a form named with
// one is kept under its name's digest.
CString InitialActionEntry(const CString& strForm) {
  for (int i = 0; i < strForm.GetLength(); ++i)
    if (static_cast<unsigned char>(strForm[i]) < 0x20 || strForm[i] == 0x7F)
      return CString(ContentDigest(std::string_view(strForm.GetString(), size_t(strForm.GetLength()))).c_str());
  return strForm;
}

// The file name of a path: after its last "\", or its last "/".
CString FileNameOf(const CString& strPath) {
  int nAt = strPath.ReverseFind('\\');
  if (nAt < 0) nAt = strPath.ReverseFind('/');
  return strPath.Mid(nAt + 1);
}

CString OwnProgramName() {
  char sz[4096] = {};
  const DWORD n = GetModuleFileName(nullptr, sz, DWORD(sizeof sz));
  return n > 0 && n < sizeof sz ? FileNameOf(CString(sz)) : CString();
}

// Opens a form the parsed keys name, as at start-up; FALSE when the text
// asks for a program to be started instead.
BOOL OpenNamedForm(const CCommandLineParams& params) {
  if (params.m_strFormName.IsEmpty()) {
    AfxMessageBox(IDS_FORMNAME_NOT_QUALIFIED, MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
  }
  if (params.m_strServer.IsEmpty()) {
    if (!params.m_strFormFile.IsEmpty()) return FALSE;
    AfxMessageBox(IDS_FORMNAME_WITHOUT_SERVER, MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
  }
  CString strOwner, strName;
  if (!SplitQualifiedName(params.m_strFormName, strOwner, strName)) {
    AfxMessageBox(IDS_FORMNAME_NOT_QUALIFIED, MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
  }
  if (COrlundApp* pApp = OrlundApp()) pApp->OpenServerFormByKeys(params.m_strServer, strOwner, strName, params.m_strFormFile);
  return TRUE;
}

}  // namespace

void EnableActionButtons(COrlundView* pView, BOOL bEnable, int nCount, ...) {
  if (!pView || nCount <= 0) return;
  va_list ids;
  va_start(ids, nCount);
  for (int i = 0; i < nCount; ++i) pView->EnableActionButton(bEnable, va_arg(ids, UINT));
  va_end(ids);
}

void COrlundView::RunInitialAction() {
  CPanelAttributes* pPanel = GetPanelAttributes();
  if (!pPanel) return;
  CActionBtnAttributes& action = pPanel->GetInitialAction();
  CString strName = pPanel->GetInitialActionName();
  if (strName.IsEmpty()) strName = action.m_strAction;
  if (strName.IsEmpty()) return;
  // An action kept in record form carries its parameters in the record.
  const CStringArray& params =
      pPanel->GetInitialActionName().IsEmpty() ? action.m_params : pPanel->GetInitialActionParams();
  auto is = [&](UINT nId) { return strName == EngineString(nId); };
  if (is(kActSearch)) {
    Search(-1, FALSE);
    RefreshDependentLists(1);
  } else if (is(kActNextRow)) {
    FetchRow(TRUE, FALSE);
    RefreshDependentLists(2);
  } else if (is(kActUpdate)) {
    UpdateRow();
  } else if (is(kActInsert)) {
    InsertRow();
  } else if (is(kActDelete)) {
    DeleteRow();
  } else if (is(kActClose)) {
    CloseForm();
  } else if (is(kActExit)) {
    if (CWnd* pMain = AfxGetMainWnd()) pMain->PostMessage(WM_COMMAND, kIdAppExitCommand);
  } else if (is(kActClear)) {
    ClearControls(TRUE);
  } else if (is(kActRevert)) {
    RevertValues();
  } else if (is(kActHelp)) {
    if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_COMMAND, kIdHelpCommand);
  } else if (is(kActCommit)) {
    Commit();
  } else if (is(kActRefresh)) {
    if (params.GetSize() > 0) {
      RefreshControls(params);
      ResetRefreshedControls();
    }
  } else if (is(kActLaunch)) {
    if (params.GetSize() > 0) {
      m_bLaunchingInitially = TRUE;
      LaunchControl(params[0]);
      m_bLaunchingInitially = FALSE;
    }
  } else if (is(kActSql)) {
    if (action.m_params.GetSize() > 0 && AgreesToInitialAction(IDS_INITIAL_STATEMENT, action.m_params[0])) {
      CObArray references;
      CString strText = action.m_params[0];
      ExecuteSql(references, strText, action.m_params.GetSize() > 1 ? action.m_params[1] : CString(), 0, -1);
      for (INT_PTR i = 0; i < references.GetSize(); ++i) delete references[i];
    }
  } else if (is(kActOpen)) {
    RunOpenFormAction(action);
  }
}

BOOL COrlundView::AgreesToInitialAction(UINT nQuestion, const CString& strWhat) {
  auto* pDoc = dynamic_cast<COrlundDoc*>(GetDocument());
  const CString strForm = pDoc ? pDoc->GetFormIdentity() : CString();
  // The answer holds for the form as it was read and for this very text
  // (a value from the database may make it another).
  std::string kept = pDoc ? pDoc->GetContentDigest().GetString() : "";
  kept += '\n' + std::to_string(nQuestion) + '\n';
  kept.append(strWhat.GetString(), size_t(strWhat.GetLength()));
  const CString strDigest(ContentDigest(kept).c_str());
  CWinApp* pApp = AfxGetApp();
  const CString strEntry = InitialActionEntry(strForm);
  if (pApp && !strForm.IsEmpty()) {
    const CString strAnswer = pApp->GetProfileString(kInitialActions, strEntry, "");
    if (strAnswer == "yes " + strDigest) return TRUE;
    if (strAnswer == "no " + strDigest) return FALSE;
  }
  CString strPrompt;
  AfxFormatString2(strPrompt, nQuestion, strForm.IsEmpty() && pDoc ? pDoc->GetTitle() : strForm, strWhat);
  const BOOL bYes = AfxMessageBox(strPrompt, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
  if (pApp && !strForm.IsEmpty()) pApp->WriteProfileString(kInitialActions, strEntry, (bYes ? "yes " : "no ") + strDigest);
  return bYes;
}

void COrlundView::ExecuteCommand(const CString& strCommandLine) { RunCommandLine(strCommandLine); }

void COrlundView::RunCommandLine(LPCTSTR lpszText) {
  CString strCommand(lpszText ? lpszText : "");
  strCommand.TrimLeft(' ');
  if (strCommand.IsEmpty()) return;
  // This program's keys take the values as they are; a program started
  // gets each value as one argument.
  CString strText = strCommand;
  if (!ExpandControlReferences(strText, FALSE)) return;

  CString strProgramPart;
  BOOL bProgramPart = FALSE;
  if (strText[0] == '"') {
    const int nLast = strText.ReverseFind('"');
    if (nLast > 0) {
      strProgramPart = strText.Mid(1, nLast - 1);
      bProgramPart = TRUE;
    }
  } else if (const int nBlank = strText.Find(' '); nBlank >= 0) {
    strProgramPart = strText.Left(nBlank);
    bProgramPart = TRUE;
  }
  if (bProgramPart && FileNameOf(strProgramPart) == OwnProgramName()) {
    CCommandLineParams params;
    params.Parse(strText);
    if (OpenNamedForm(params)) return;
  }

  // Program and parameters: the program runs to the first blank outside
  // double quotes, which are not part of it.
  strText = strCommand;
  ExpandControlReferences(strText, TRUE);
  CString strProgram;
  BOOL bQuoted = FALSE;
  int i = 0;
  for (; i < strText.GetLength(); ++i) {
    const char ch = strText[i];
    if (ch == '"') {
      bQuoted = !bQuoted;
      continue;
    }
    if (ch == ' ' && !bQuoted) break;
    strProgram += ch;
  }
  const CString strParameters = strText.Mid(i);
  if (m_bLaunchingInitially && !AgreesToInitialAction(IDS_INITIAL_PROGRAM, strText)) return;
  CWnd* pMain = AfxGetMainWnd();
  const INT_PTR nResult = reinterpret_cast<INT_PTR>(
      ShellExecute(pMain ? pMain->m_hWnd : nullptr, nullptr, strProgram,
                   strParameters.IsEmpty() ? nullptr : strParameters.GetString(), nullptr, SW_SHOWNORMAL));
  if (nResult > 32) return;
  char szSystem[512] = {};
  FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, DWORD(nResult), 0, szSystem, DWORD(sizeof szSystem), nullptr);
  EngineMessageBox(IDS_COMMAND_FAILED, MB_OK | MB_ICONEXCLAMATION, CString(szSystem));
}

void COrlundView::OnLaunch() {
  CWnd* pFocus = CWnd::GetFocus();
  // The focus in a grid, or in its cell editor: the grid launches its cell,
  // never the text being typed.
  for (CWnd* pWnd = pFocus; pWnd && pWnd != this; pWnd = pWnd->GetParent())
    if (auto* pGrid = dynamic_cast<IGridWindow*>(pWnd)) {
      pGrid->ExecuteCommand(kGridLaunchCommand);
      return;
    }
  CCorvelOb* pOb = GetCurrentObject();
  const VyrControlKind kind = ControlKindOf(pOb);
  if (kind == VyrControlKind::edit) {
    CVyrColumn* pColumn = GetColumnByCtrlId(int(GetObjectControlId(pOb)));
    const int nBase = pColumn ? SqlBaseType(pColumn->GetSqlType()) : 0;
    if (nBase == SQLTYPE_BLOB || nBase == SQLTYPE_CLOB || nBase == SQLTYPE_DBCLOB) {
      SendMessage(WM_COMMAND, kIdViewLob);
      return;
    }
  }
  if (!pFocus) return;
  CString strText;
  pFocus->GetWindowText(strText);
  if (!strText.IsEmpty()) RunCommandLine(strText);
}

void COrlundView::OnUpdateLaunch(CCmdUI* pCmdUI) { pCmdUI->Enable(CanEditCommand(6)); }
