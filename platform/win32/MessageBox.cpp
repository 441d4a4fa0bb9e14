// MessageBoxA and the scripted responder behind it (see
// MessageBoxResponder.h).
#include <cstdio>
#include <deque>
#include <mutex>

#include "win32/MessageBoxResponder.h"

namespace {

struct Expectation {
  int answer;
  std::string textContains;
};

struct Responder {
  std::mutex mutex;
  MessageBoxPresenter presenter;
  std::deque<Expectation> expected;
  std::vector<MessageBoxCall> shown;
  std::function<void(const std::string&)> unexpected;
};

Responder& State() {
  static Responder r;
  return r;
}

// What a person dismissing the box without choosing would answer.
int DismissAnswer(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDCANCEL;
  }
}

}  // namespace

void SetMessageBoxPresenter(MessageBoxPresenter presenter) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().presenter = std::move(presenter);
}

int ShowMessageBox(HWND hWnd, const char* text, const char* caption, UINT type, UINT helpId) {
  Responder& r = State();
  MessageBoxCall call{text ? text : "", caption ? caption : "Error", type, helpId, 0, false};
  std::unique_lock<std::mutex> lock(r.mutex);
  if (r.presenter) {
    // The presenter runs a modal loop that may show further boxes.
    MessageBoxPresenter presenter = r.presenter;
    lock.unlock();
    return presenter(hWnd, call);
  }
  std::string problem;
  if (r.expected.empty()) {
    problem = "unexpected message box: \"" + call.text + "\" (caption \"" + call.caption + "\")";
    call.answer = DismissAnswer(type);
  } else {
    Expectation e = r.expected.front();
    r.expected.pop_front();
    if (!e.textContains.empty() && call.text.find(e.textContains) == std::string::npos) {
      problem = "message box \"" + call.text + "\" does not contain the expected \"" + e.textContains + "\"";
      call.answer = DismissAnswer(type);
    } else {
      call.expected = true;
      call.answer = e.answer;
    }
  }
  r.shown.push_back(call);
  auto hook = r.unexpected;
  lock.unlock();
  if (!problem.empty()) {
    if (hook) hook(problem);
    else std::fprintf(stderr, "%s\n", problem.c_str());
  }
  return call.answer;
}

void ExpectMessageBox(int answer, std::string textContains) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().expected.push_back(Expectation{answer, std::move(textContains)});
}

const std::vector<MessageBoxCall>& ShownMessageBoxes() { return State().shown; }

size_t PendingMessageBoxes() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().expected.size();
}

void ResetMessageBoxes() {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().expected.clear();
  State().shown.clear();
}

void SetUnexpectedMessageBoxHandler(std::function<void(const std::string&)> handler) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().unexpected = std::move(handler);
}

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  return ShowMessageBox(hWnd, lpText, lpCaption, uType, 0);
}
