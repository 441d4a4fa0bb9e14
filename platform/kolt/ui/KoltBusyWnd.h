// The busy indicator of one connection: a small popup with the status text,
// centred over its owner window (the main window when the program named
// none), that never takes the activation or the focus from the window the
// user works in. It is shown while the program does long database work,
// with the wait cursor for as long as it stands.
#pragma once

#include <vector>

#include "kolt/dispatch/KoltWindowHooks.h"
#include "ui/Wnd.h"

namespace kolt {

class CKoltBusyWnd : public CWnd {
public:
  // Brings the connection's indicator in line with state: creates, updates
  // and shows it, or destroys it when hidden.
  static void Update(const KoltBusyState& state);
  // The indicators now shown (for the programs' tests and diagnostics).
  static std::vector<CKoltBusyWnd*> Shown();

  const CString& GetStatusText() const { return m_text; }

protected:
  void PostNcDestroy() override;

private:
  explicit CKoltBusyWnd(const void* connection) : m_connection(connection) {}
  BOOL Open(HWND owner);
  void Apply(const KoltBusyState& state);
  void Place(HWND owner);

  const void* m_connection;
  CString m_text;
  CWnd m_label;
  BOOL m_bWaitCursor = FALSE;
};

}  // namespace kolt
