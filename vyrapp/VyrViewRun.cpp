// CVyrView: Run hands the form to the user program, a running one by
// WM_COPYDATA or a new process.
#include <algorithm>
#include <cstring>
#include <vector>

#include "afx/WinApp.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/VyrDoc.h"
#include "foundations/KoltWrappers.h"
#include "foundations/SqlIdentifierHelper.h"
#include "serverops/DesignerHost.h"
#include "serverops/KoltConnection.h"
#include "vyrapp/VyrView.h"
#include "win32/Win32.h"

namespace {

const char kUserProgram[] = "orlund.exe";
const char kUserProgramClass[] = "PemmixClass";

// An owner or form name as the user program's command line takes it:
// upper-cased unless delimited, then delimited again where SQL needs it.
CString RunName(CString strName, char chQuote) {
  CSqlIdentifierHelper::MakeUpperUnlessQuoted(strName, chQuote);
  CSqlIdentifierHelper::Unquote(strName, chQuote);
  CSqlIdentifierHelper::QuoteIfNeeded(strName, chQuote);
  return strName;
}

// The text in a buffer of the caller's, at least nMin bytes; the password
// it may hold is wiped when the buffer goes.
class CCommandBuffer {
public:
  CCommandBuffer(const CString& strText, size_t nMin)
      : m_bytes(std::max(nMin, size_t(strText.GetLength()) + 1), '\0') {
    std::memcpy(m_bytes.data(), strText.GetString(), size_t(strText.GetLength()));
  }
  ~CCommandBuffer() {
    volatile char* p = m_bytes.data();
    for (size_t i = 0; i < m_bytes.size(); ++i) p[i] = 0;
  }
  CCommandBuffer(const CCommandBuffer&) = delete;
  CCommandBuffer& operator=(const CCommandBuffer&) = delete;
  char* Data() { return m_bytes.data(); }

private:
  std::vector<char> m_bytes;
};

}  // namespace

CString CVyrView::MakeRunCommand() {
  CVyrDoc* pDoc = GetDocument();
  if (!pDoc) return CString();
  CString strArgs;
  if (pDoc->IsServerForm()) {
    const CPanelAttributes& panel = pDoc->GetPanelRecord();
    IAServer* pServer = panel.GetServerObject();
    if (!pServer) return CString();
    const CString strServer = pServer->GetName();
    const char chQuote = pServer->GetSwappedQuotes() ? '\'' : '"';
    const CString strOwner = RunName(panel.GetOwner(), chQuote);
    const CString strName = RunName(panel.GetName(), chQuote);
    IDesignerHost* pHost = DesignerHost();
    CKoltConnection* pConnection = pHost ? pHost->GetServerConnection(strServer, TRUE) : nullptr;
    if (!pConnection) return CString();
    const CString strUser = pConnection->m_dispatch.GetUserId();
    const CString strPassword = pConnection->m_dispatch.GetPassword();
    if (strServer.IsEmpty() || strOwner.IsEmpty() || strName.IsEmpty()) return CString();
    strArgs = "/IServer:" + strServer + " /IFormName:" + strOwner + "." + strName + " /IUserID:" + strUser +
              " /IPassword:" + strPassword;
  } else {
    const CString strPath = pDoc->GetPathName();
    if (strPath.IsEmpty()) return CString();
    strArgs = "/IFormFile:\"" + strPath + "\" ";
  }
  return CString(kUserProgram) + " " + strArgs;
}

void CVyrView::RunInUserProgram(const CString& strCommand, HWND hFrom) {
  // The user program is found by the window class it registered: its title
  // changes while a form is maximized in it.
  if (HWND hUser = ::FindWindow(kUserProgramClass, nullptr)) {
    // SendMessage returns once the user program has copied the text.
    CCommandBuffer buffer(strCommand, 0);
    COPYDATASTRUCT cds{reinterpret_cast<ULONG_PTR>(hFrom), DWORD(strCommand.GetLength() + 1), buffer.Data()};
    ::SendMessage(hUser, WM_COPYDATA, reinterpret_cast<WPARAM>(hFrom), reinterpret_cast<LPARAM>(&cds));
    ::SetForegroundWindow(hUser);
    return;
  }
  CCommandBuffer line(strCommand, MAX_PATH);
  STARTUPINFO si{};
  si.cb = sizeof si;
  si.wShowWindow = SW_SHOW;  // without STARTF_USESHOWWINDOW: the default show state applies
  PROCESS_INFORMATION pi{};
  // A user program that cannot start is not reported: the developer sees
  // no window come up and the form stays as it is.
  if (::CreateProcess(nullptr, line.Data(), nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP | CREATE_DEFAULT_ERROR_MODE,
                      nullptr, nullptr, &si, &pi)) {
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
  }
}

void CVyrView::OnFormRun() {
  CVyrDoc* pDoc = GetDocument();
  if (!pDoc || !pDoc->SaveModified()) return;
  const CString strCommand = MakeRunCommand();
  if (strCommand.IsEmpty()) return;
  RunInUserProgram(strCommand, m_hWnd);
}
