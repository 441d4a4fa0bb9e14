// CBusyIndicator: brackets a stretch of database work as a busy period on
// one connection. While the outermost period on a connection lasts, the
// database component shows its own busy indicator with a status text over
// the program's main window. The nesting counts and the main window belong
// to the application object, reached through IBusyPeriodHost; without a host
// every period shows and hides by itself with no owner window.
#pragma once

#include <memory>

#include "afx/String.h"

class IAConnection;

// String ids of the texts the busy indicator uses.
enum : UINT {
  IDS_BUSYIND_ACCESSING_DATABASE = 32970,  // "正在存取資料庫"
};

// What a busy period asks of the application object.
class IBusyPeriodHost {
public:
  virtual ~IBusyPeriodHost() = default;
  // One more period on the connection; the new depth, 1 for the outermost.
  // A program that does not count nested periods answers 1 every time.
  virtual int AddBusyRef(IAConnection* pConnection) = 0;
  // One period less; the remaining depth, 0 when the connection has no
  // count. A program that does not count answers 0 every time.
  virtual int ReleaseBusyRef(IAConnection* pConnection) = 0;
  // The main frame window as the 32-bit handle the component takes; 0 when
  // there is no main window.
  virtual LONG GetBusyOwnerWindow() = 0;
};

class CBusyIndicator {
public:
  // The application object installs itself at start-up (null: none).
  static void SetHost(IBusyPeriodHost* pHost);
  static IBusyPeriodHost* GetHost();

  // Starts a period with a status text; an empty text shows the default
  // "accessing the database" text. A null connection starts nothing.
  CBusyIndicator(IAConnection* pConnection, const CString& strText);
  // The designer's form: starts a period without setting a text.
  explicit CBusyIndicator(IAConnection* pConnection);
  // Ends the period unless End already did (also when unwinding).
  ~CBusyIndicator();
  CBusyIndicator(const CBusyIndicator&) = delete;
  CBusyIndicator& operator=(const CBusyIndicator&) = delete;

  // Ends the period early; a second End does nothing.
  void End();
  BOOL IsActive() const { return m_pConnection != nullptr; }

  // While one lives, no busy indicator shows: each one shown is hidden and
  // comes back when the last of these ends, and one started meanwhile
  // waits for that. A question or message to the user is made under one,
  // so that the indicator never stands over it.
  class CHiddenWhileAsking {
  public:
    CHiddenWhileAsking();
    ~CHiddenWhileAsking();
    CHiddenWhileAsking(const CHiddenWhileAsking&) = delete;
    CHiddenWhileAsking& operator=(const CHiddenWhileAsking&) = delete;
  };

  // While one lives, an indicator shown stays shown when its connection's
  // periods end, and the next period on that connection finds it there
  // (its text changed); it goes when the last of these ends. A piece of
  // work made of many short periods (opening a form whose list controls
  // each read their values) shows one indicator rather than one for each,
  // each a window made and destroyed.
  class COneIndication {
  public:
    COneIndication();
    ~COneIndication();
    COneIndication(const COneIndication&) = delete;
    COneIndication& operator=(const COneIndication&) = delete;
  };

private:
  void Start(const CString* pText);

  // The driver the host counts periods by; null once the period ended.
  IAConnection* m_pConnection;
  // A reference of the period's own to the connection object: the work
  // inside a period may close the connection and delete the driver it was
  // started with, and the period must still end on a live object.
  std::unique_ptr<IAConnection> m_pHeld;
};
