// The queue of scripted answers to modal loops.
#include <deque>

#include "ui/ModalResponder.h"

namespace {
// Keeps scripted answers in one first-in, first-out queue that every call reaches through S(). The
// Expect calls append an entry, and the answering calls look only at the front one, so answers
// must be queued in the order the modals will open. An entry that does not fit is reported and
// stays at the front; a fitting one is removed before its callback runs.
struct Answer {
  bool menu = false;
  UINT id = 0;
  std::function<void(CDialog&)> act;
  int result = 1;
  CString common;  // kind of common dialog, empty otherwise
  std::function<BOOL(CCommonDialogRequest&)> commonAct;
  std::function<void(HMENU)> inspectMenu;
};
struct State {
  bool active = false;
  std::function<void(const CString&)> onUnexpected;
  std::deque<Answer> queue;
};
// Built on the first call, so it is ready even for a caller that runs during static
// initialisation.
State& S() {
  static State s;
  return s;
}
}  // namespace

void CModalResponder::Install(std::function<void(const CString&)> onUnexpected) {
  S().active = true;
  S().onUnexpected = std::move(onUnexpected);
  // Drops earlier answers, so expectations have to be queued after Install.
  S().queue.clear();
}
void CModalResponder::Uninstall() {
  S().active = false;
  S().onUnexpected = nullptr;
  S().queue.clear();
}
bool CModalResponder::Active() { return S().active; }
void CModalResponder::ExpectDialog(UINT id, std::function<void(CDialog&)> act, int nResult) {
  S().queue.push_back(Answer{false, id, std::move(act), nResult, CString(), nullptr, nullptr});
}
void CModalResponder::ExpectMenu(UINT cmd, std::function<void(HMENU)> inspect) {
  S().queue.push_back(Answer{true, cmd, nullptr, 0, CString(), nullptr, std::move(inspect)});
}
void CModalResponder::ExpectCommonDialog(const char* kind, std::function<BOOL(CCommonDialogRequest&)> act) {
  S().queue.push_back(Answer{false, 0, nullptr, 0, CString(kind), std::move(act), nullptr});
}

BOOL CModalResponder::AnswerCommon(CCommonDialogRequest& request) {
  auto& q = S().queue;
  if (q.empty() || q.front().common != request.kind) {
    ReportUnexpected("unexpected common dialog " + request.kind + " \"" + request.title + "\"");
    return FALSE;
  }
  // Moved out before the pop destroys the entry; act can then queue further answers itself.
  auto act = std::move(q.front().commonAct);
  q.pop_front();
  return act ? act(request) : FALSE;
}
int CModalResponder::Pending() { return int(S().queue.size()); }
void CModalResponder::Clear() { S().queue.clear(); }

void CModalResponder::ReportUnexpected(const CString& what) {
  if (S().onUnexpected) S().onUnexpected(what);
}

bool CModalResponder::TakeDialog(UINT id, const CString& title, std::function<void(CDialog&)>& act, int& nResult) {
  auto& q = S().queue;
  // A queued id of 0 fits any dialog: an entry for 0 accepts dialog 130, while one for 129 refuses
  // it.
  if (q.empty() || q.front().menu || !q.front().common.IsEmpty() || (q.front().id != 0 && q.front().id != id)) {
    CString what;
    what.Format("unexpected modal dialog %u \"%s\"", id, title.GetString());
    if (!q.empty()) what += q.front().menu ? " (a menu was expected)" : " (another dialog was expected)";
    ReportUnexpected(what);
    return false;
  }
  act = std::move(q.front().act);
  nResult = q.front().result;
  q.pop_front();
  return true;
}

UINT CModalResponder::AnswerMenu(HMENU hMenu) {
  auto& q = S().queue;
  if (q.empty() || !q.front().menu) {
    ReportUnexpected("unexpected popup menu");
    return 0;
  }
  UINT cmd = q.front().id;
  auto inspect = std::move(q.front().inspectMenu);
  q.pop_front();
  // Runs after the pop, so Pending no longer counts this menu.
  if (inspect) inspect(hMenu);
  return cmd;
}
