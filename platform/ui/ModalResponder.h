// CModalResponder: scripted answers for modal loops (dialogs run with
// DoModal, popup menus) so tests never wait for a person. A test queues
// what to do with each modal it expects; a modal with no queued answer is
// reported through the unexpected-modal handler (a test fails) and closed
// with IDCANCEL instead of hanging. When no responder is installed, modal
// loops run normally.
#pragma once

#include <functional>

#include "afx/String.h"
#include "win32/WinTypes.h"

class CDialog;

class CModalResponder {
public:
  // Turns scripted mode on; onUnexpected receives a description of each
  // modal that had no queued answer.
  static void Install(std::function<void(const CString&)> onUnexpected);
  static void Uninstall();
  static bool Active();

  // The next modal dialog must have this template id (0: any). act runs
  // once the dialog is initialised and visible; it may set controls, press
  // buttons or end the dialog. When the dialog is still open afterwards it is
  // ended with nResult.
  static void ExpectDialog(UINT nIDTemplate, std::function<void(CDialog&)> act, int nResult = 1 /* IDOK */);
  // The next popup menu chooses this command (0: dismissed).
  static void ExpectMenu(UINT nCommand);
  // Answers still queued (a test checks this is 0 at its end).
  static int Pending();
  static void Clear();

  // Used by the modal loops.
  static bool TakeDialog(UINT nIDTemplate, const CString& title, std::function<void(CDialog&)>& act, int& nResult);
  static UINT AnswerMenu(HMENU hMenu);
  static void ReportUnexpected(const CString& what);
};
