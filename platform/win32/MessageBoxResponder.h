// Where message boxes go. MessageBoxA and the framework's AfxMessageBox
// both end in ShowMessageBox, which hands the box to the presenter the
// window layer installs. Until one is installed (and in tests) a scripted
// responder answers: tests queue the boxes they expect with their answers,
// and a box nobody expected is reported through a hook (a test installs
// one that fails the test) and answered with Cancel or No.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win32/Win32.h"

struct MessageBoxCall {
  std::string text;
  std::string caption;
  UINT type = 0;
  UINT helpId = 0;
  int answer = 0;
  bool expected = false;
};

// The one entry of every message box; returns the button id chosen.
int ShowMessageBox(HWND hWnd, const char* text, const char* caption, UINT type, UINT helpId);

// Real on-screen boxes: installed by the window layer; an empty function
// returns to the scripted responder.
using MessageBoxPresenter = std::function<int(HWND, const MessageBoxCall&)>;
void SetMessageBoxPresenter(MessageBoxPresenter presenter);

// ---- the scripted responder ----
// Queues a box the code under test will show next, with the button to
// answer; when textContains is not empty the box's text must contain it.
void ExpectMessageBox(int answer, std::string textContains = "");
// Every box shown since the last reset, in order.
const std::vector<MessageBoxCall>& ShownMessageBoxes();
// Expected boxes that were not shown yet.
size_t PendingMessageBoxes();
// Forgets expectations and the shown list.
void ResetMessageBoxes();
// Called with a description of each box that was not expected (or did
// not match its expectation). Without a hook such a box is written to
// standard error.
void SetUnexpectedMessageBoxHandler(std::function<void(const std::string& problem)> handler);
