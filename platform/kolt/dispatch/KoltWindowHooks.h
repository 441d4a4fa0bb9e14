// The component's windows (configuration dialog, user-information dialog,
// busy indicator) belong to the window layer, which installs these hooks at
// start-up. Without them the component keeps the state and answers as a
// component without windows: Configure is FALSE, SetUserInformation is
// error 33720 (cancelled), Connect never asks for a missing password, and
// ShowStatus and HideStatus change nothing visible, and a statement kept
// waiting waits silently.
#pragma once

#include <functional>
#include <string>

// What the busy indicator of one connection shows.
struct KoltBusyState {
  const void* connection = nullptr;  // identifies the connection's indicator
  std::string text;
  short style = 0;
  long window = 0;  // owner window handle as the program passed it; 0 none
  bool shown = false;
  // A statement of the connection is kept waiting, for a lock another
  // session holds (waitLock) or for the server's answer.
  bool waiting = false;
  bool waitLock = true;
  std::string waitObject;  // the table the statement works on; empty: not known
  int waitedSeconds = 0;
  int limitSeconds = 0;    // when the engine gives up; 0 none
};

// What the user-information dialog edits.
struct KoltUserInformation {
  std::string server;
  std::string userId;
  std::string password;
  bool rememberPassword = false;
};

struct KoltWindowHooks {
  // The configuration dialog over the parent window; TRUE when confirmed.
  std::function<bool(long hwndParent)> configure;
  // The user ID and password dialog; TRUE when confirmed (info updated).
  std::function<bool(long hwndParent, KoltUserInformation& info)> userInformation;
  // The busy indicator changed: shown, hidden or its text, style or window.
  std::function<void(const KoltBusyState& state)> busyChanged;
  // A statement of the connection is kept waiting (state.waiting), told
  // every few hundredths of a second: shows what it waits for with a way
  // to cancel (also outside a busy period), lets the program's windows be
  // painted meanwhile while they take no input, and answers false once the
  // user cancelled. The end of the wait is a busyChanged without waiting.
  std::function<bool(const KoltBusyState& state)> busyWait;
};

// The hooks in force; the window layer assigns its members.
KoltWindowHooks& KoltGetWindowHooks();
