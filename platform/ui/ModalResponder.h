// CModalResponder: scripted answers for modal loops (dialogs run with
// DoModal, popup menus) so tests never wait for a person. A test queues
// what to do with each modal it expects; a modal with no queued answer is
// reported through the unexpected-modal handler (a test fails) and closed
// with IDCANCEL instead of hanging. When no responder is installed, modal
// loops run normally.
#pragma once

#include <functional>

#include <vector>

#include "afx/String.h"
#include "ui/WinGdi.h"

class CDialog;

// What a common dialog asks and what the answer fills in: chosen paths
// (file and folder dialogs), a font, a colour.
struct CCommonDialogRequest {
  CString kind;  // "file-open", "file-save", "folder", "font", "color", "print"
  CString title;
  CString initial;  // initial path or file name
  CString filter;   // file dialogs: the framework's filter text
  CString status;   // folder browser: its status line when it is answered
  std::vector<CString> chosen;
  LOGFONT font{};
  COLORREF color = 0;
};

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
  // The next popup menu chooses this command (0: dismissed); inspect, when
  // given, sees the menu as it is shown first.
  static void ExpectMenu(UINT nCommand, std::function<void(HMENU)> inspect = nullptr);
  // The next common dialog must be of this kind; act fills in the answer and
  // returns TRUE for OK, FALSE for Cancel.
  static void ExpectCommonDialog(const char* kind, std::function<BOOL(CCommonDialogRequest&)> act);
  // Answers still queued (a test checks this is 0 at its end).
  static int Pending();
  static void Clear();

  // Used by the modal loops.
  static bool TakeDialog(UINT nIDTemplate, const CString& title, std::function<void(CDialog&)>& act, int& nResult);
  static UINT AnswerMenu(HMENU hMenu);
  // Answers a common dialog (FALSE, reported as unexpected, when none was queued).
  static BOOL AnswerCommon(CCommonDialogRequest& request);
  static void ReportUnexpected(const CString& what);
};
