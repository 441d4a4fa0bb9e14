// The busy indicator of one connection: a small popup with the status text,
// centred over its owner window (the main window when the program named
// none), that never takes the activation or the focus from the window the
// user works in. It is shown while the program does long database work,
// with the wait cursor for as long as it stands.
//
// When a statement is kept waiting (for a lock another session holds) the
// popup also says what it waits for and how long it has waited, and offers
// Cancel (Escape does the same). Meanwhile the program's windows are
// painted but take no input, as under a modal dialog.
#pragma once

#include <vector>

#include "kolt/dispatch/KoltWindowHooks.h"
#include "ui/Button.h"
#include "ui/Wnd.h"

namespace kolt {

class CKoltBusyWnd : public CWnd {
public:
  // Brings the connection's indicator in line with state: creates, updates
  // and shows it, or destroys it when hidden; the end of a wait gives the
  // program's windows back.
  static void Update(const KoltBusyState& state);
  // One turn of a wait (state.waiting): shows it, lets the windows paint,
  // and answers FALSE once the user cancelled.
  static bool Wait(const KoltBusyState& state);
  // The indicators now shown (for the programs' tests and diagnostics).
  static std::vector<CKoltBusyWnd*> Shown();

  const CString& GetStatusText() const { return m_text; }
  // The line that says what a statement waits for; empty when none waits.
  const CString& GetWaitText() const { return m_waitText; }
  // Cancel, as the user presses it.
  void CancelWait() { m_bCancelled = TRUE; }

protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

private:
  explicit CKoltBusyWnd(const void* connection) : m_connection(connection) {}
  static CKoltBusyWnd* Ensure(const KoltBusyState& state);
  BOOL Open(HWND owner);
  void Apply(const KoltBusyState& state);
  void Place(HWND owner);
  void BeginWait();
  void EndWait();
  void SetModal(bool bModal);

  const void* m_connection;
  CString m_text;
  CString m_waitText;
  CWnd m_label;
  CWnd m_waitLabel;
  CButton m_cancel;
  BOOL m_bWaitCursor = FALSE;
  BOOL m_bWaiting = FALSE;
  BOOL m_bCancelled = FALSE;
  HWND m_hFocusBefore = nullptr;  // the window that had the keyboard when a wait began
};

}  // namespace kolt
