// The connection object's members.
#include "kolt/dispatch/KoltConnection.h"

#include <stdlib.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>

#include "kolt/Connection.h"
#include "kolt/KoltDispatchIds.h"
#include "kolt/dispatch/KoltPackages.h"
#include "kolt/dispatch/KoltStatements.h"
#include "win32/ProcessFolder.h"

using namespace koltdisp;

// One set of hooks serves the whole process, created on first use and handed out by reference so
// that it can be filled in. A hook may be unset, so each use here tests it before calling.
KoltWindowHooks& KoltGetWindowHooks() {
  static KoltWindowHooks hooks;
  return hooks;
}

namespace kolt {

// The handler given to the engine captures this object, so the engine must not call it once the
// object is gone; the destructor takes it back for that reason.
CKoltConnection::CKoltConnection(CKoltServer* server)
    : m_server(CRef<CKoltServer>::Share(server)),
      m_engine(std::make_unique<kolt::Connection>(server->Definition())) {
  m_busy.connection = this;
  server->AddConnection(this);
  m_engine->setLockWaitHandler([this](const kolt::Connection::LockWait& wait) { return OnLockWait(wait); });
}

// Called by the engine while a statement waits for a lock. It copies the wait's details into
// m_busy and passes the busyWait hook's answer back to the engine. Without that hook, the answer
// is true.
bool CKoltConnection::OnLockWait(const kolt::Connection::LockWait& wait) {
  const KoltWindowHooks& hooks = KoltGetWindowHooks();
  if (!hooks.busyWait) return true;
  // The wait is the call's under way: it ends as that call returns. A wait
  // outside any call (a connection let go of) goes unshown: nothing would
  // take it down.
  if (!m_busy.waiting && !CKoltCall::EndWithCall(this, &CKoltConnection::EndWaitOf)) return true;
  // Once this is set, later reports of the same wait skip the registration above and only refresh
  // the details. It also makes CEngineCall refuse other work on this connection until EndWaitOf
  // clears it.
  m_busy.waiting = true;
  m_busy.waitLock = wait.lock;
  m_busy.waitObject = wait.object;
  m_busy.waitedSeconds = wait.waitedSeconds;
  m_busy.limitSeconds = wait.limitSeconds;
  return hooks.busyWait(m_busy);
}

// Static and taking a void pointer because CKoltCall stores a plain function with its owner. It
// runs from the destructor of the call in which the wait was registered.
void CKoltConnection::EndWaitOf(void* connection) {
  auto* self = static_cast<CKoltConnection*>(connection);
  if (!self->m_busy.waiting) return;
  // Cleared before the windows are told: a handler that calls in from there is then no longer
  // refused.
  self->m_busy.waiting = false;
  self->BusyChanged();
}

// The flag is read once, at construction. A call whose own statement starts the wait was built
// before it and goes on; a call nested inside that wait, say from a window being painted, finds
// the flag set and is refused.
CKoltConnection::CEngineCall::CEngineCall(CKoltConnection& connection)
    : m_connection(connection), m_bRefused(connection.m_busy.waiting) {}

IDispatch* CKoltConnection::CEngineCall::NewRefusedError() const {
  return NewError(kErrWaiting, "與伺服器 \"" + m_connection.m_server->Definition().name +
                                   "\" 的連線上有一個陳述式正在等候鎖定：在它結束之前，此連線不能執行其他動作。");
}

HRESULT CKoltConnection::CEngineCall::ReturnRefused(CDispatchCall& c) const {
  return c.ReturnDispatch(NewRefusedError());
}

CKoltConnection::~CKoltConnection() {
  // Without this, a pending ending would later run on a deleted connection.
  CKoltCall::Forget(this);
  // Taken back while the object is still whole, so a wait during the engine's own teardown cannot
  // reach OnLockWait.
  if (m_engine) m_engine->setLockWaitHandler(nullptr);
  if (m_busy.shown) {
    m_busy.shown = false;
    BusyChanged();
  }
  m_server->RemoveConnection(this);
}

HRESULT CKoltConnection::ReturnClosed(CDispatchCall& c) {
  return ReturnError(c, kErrClosed, "與 " + m_server->Definition().name + " 的連線已關閉。");
}

HRESULT CKoltConnection::OnSetUserId(CDispatchCall& c) {
  m_user = ValueText(c);
  return S_OK;
}

HRESULT CKoltConnection::OnSetPassword(CDispatchCall& c) {
  m_password = ValueText(c);
  // A password set by the program does not count as typed by the user, so OnConnect will not keep
  // it as a log-on for other connections.
  m_typed = false;
  return S_OK;
}

// After Close there is no engine, and the answer is FALSE rather than an error.
HRESULT CKoltConnection::OnIsConnected(CDispatchCall& c) { return c.ReturnBool(m_engine && m_engine->isConnected()); }

// The count as 32 bits: callers only compare it with one they read before.
HRESULT CKoltConnection::OnUnitsEnded(CDispatchCall& c) {
  // The mask keeps the low 31 bits, so the result is never negative: 2147483647 is followed by 0.
  // A closed connection also answers 0.
  return c.ReturnI4(m_engine ? LONG(m_engine->unitsEnded() & 0x7FFFFFFF) : 0);
}

void CKoltConnection::BusyChanged() {
  const KoltWindowHooks& hooks = KoltGetWindowHooks();
  if (hooks.busyChanged) hooks.busyChanged(m_busy);
}

// Style, window and text are stored at any time but announced only while the status is shown. A
// program can therefore set all three first, and OnShowStatus hands them over together.
HRESULT CKoltConnection::OnStatusStyle(CDispatchCall& c) {
  m_busy.style = c.ValueI2();
  if (m_busy.shown) BusyChanged();
  return S_OK;
}

HRESULT CKoltConnection::OnStatusWindow(CDispatchCall& c) {
  m_busy.window = c.ValueI4();
  if (m_busy.shown) BusyChanged();
  return S_OK;
}

HRESULT CKoltConnection::OnStatusText(CDispatchCall& c) {
  m_busy.text = ValueText(c);
  if (m_busy.shown) BusyChanged();
  return S_OK;
}

HRESULT CKoltConnection::OnShowStatus(CDispatchCall& c) {
  m_busy.shown = true;
  BusyChanged();
  return c.ReturnEmpty();
}

HRESULT CKoltConnection::OnHideStatus(CDispatchCall& c) {
  // Windows are told only if the status was showing, but the cursors below are parked either way.
  // Engine() may be null here, as this method does not require an open connection.
  if (m_busy.shown) {
    m_busy.shown = false;
    BusyChanged();
  }
  // The program's busy period is over: its cursors stop holding locks.
  if (kolt::Connection* engine = Engine()) engine->parkCursors();
  return c.ReturnEmpty();
}

// The argument may only be missing or empty. Each call returns a new collection object for this
// connection.
HRESULT CKoltConnection::OnStatements(CDispatchCall& c) {
  if (IsClosed()) return ReturnClosed(c);
  if (!c.IsMissingOrEmpty(0))
    return ReturnError(c, kErrNoSuchObject, "陳述式不依位置保存：請改為新增陳述式。");
  return c.ReturnDispatch(new CKoltStatements(this, nullptr));
}

HRESULT CKoltConnection::OnPackages(CDispatchCall& c) {
  if (IsClosed()) return ReturnClosed(c);
  if (!c.IsMissingOrEmpty(0))
    return ReturnError(c, kErrNoSuchObject, "資料包不依位置保存：請改為新增資料包。");
  return c.ReturnDispatch(new CKoltPackages(this));
}

// The engine calls here share this order: first the closed check, because m_engine is null after
// Close, then the refusal while a statement waits, and only then the engine itself.
HRESULT CKoltConnection::OnCommit(CDispatchCall& c) {
  if (IsClosed()) return ReturnClosed(c);
  CEngineCall call(*this);
  if (call.Refused()) return call.ReturnRefused(c);
  return ReturnStatus(c, m_engine->commit());
}

HRESULT CKoltConnection::OnRollback(CDispatchCall& c) {
  if (IsClosed()) return ReturnClosed(c);
  CEngineCall call(*this);
  if (call.Refused()) return call.ReturnRefused(c);
  // Nothing to undo without a session: rolling back is then no failure.
  if (!m_engine->isConnected()) return ReturnNothing(c);
  return ReturnOutcome(c, m_engine->rollback());
}

HRESULT CKoltConnection::OnBeginStep(CDispatchCall& c) {
  if (IsClosed()) return ReturnClosed(c);
  CEngineCall call(*this);
  if (call.Refused()) return call.ReturnRefused(c);
  return ReturnOutcome(c, m_engine->beginStep());
}

HRESULT CKoltConnection::OnEndStep(CDispatchCall& c) {
  if (IsClosed()) return ReturnClosed(c);
  CEngineCall call(*this);
  if (call.Refused()) return call.ReturnRefused(c);
  // Without an argument, endStep receives false.
  return ReturnOutcome(c, m_engine->endStep(c.ArgBool(0, FALSE) != FALSE));
}

// Credentials are looked for in order: those set on this object, those remembered by the server, a
// log-on typed earlier in this run, and finally the dialog. The stored ones go only into local
// copies, so UserId and Password still read as the program set them unless the dialog is
// confirmed.
HRESULT CKoltConnection::OnConnect(CDispatchCall& c) {
  if (IsClosed()) return ReturnClosed(c);
  CEngineCall call(*this);
  if (call.Refused()) return call.ReturnRefused(c);
  std::string user = m_user, password = m_password;
  // The component keeps the credentials itself when the user asked it to.
  std::string keptUser, keptPassword;
  // Remembered credentials win even over a password the program set, provided that no user is
  // named or it is the same one. With user "B" set and "A" remembered, they are passed over.
  if (m_server->IsPasswordRemembered() && m_server->Remembered(keptUser, keptPassword) &&
      (user.empty() || user == keptUser)) {
    user = keptUser;
    password = keptPassword;
  }
  // A log-on the user typed earlier in this run, for another connection.
  if (password.empty() && m_server->KeptLogOn(keptUser, keptPassword) && (user.empty() || user == keptUser)) {
    user = keptUser;
    password = keptPassword;
  }
  kolt::Status st = m_engine->connect(user, password);
  // The server wants a password and nobody knows one: the user is asked,
  // once, as a desktop client asks; a wrong answer is the caller's to report.
  if (st.error && st.code == kolt::kBadCredentials && password.empty() && KoltGetWindowHooks().userInformation) {
    // Puts the user just tried into the dialog as its starting value.
    if (m_user.empty()) m_user = user;
    if (!AskUserInformation(m_busy.window))
      return ReturnError(c, KoltDispatch::kErrUserInfoCancelled, "使用者資訊對話框已取消。");
    // A confirmed dialog has stored its answers in the members, so these are used now, not the
    // local copies.
    st = m_engine->connect(m_user, m_password);
  }
  // A typed log-on is shared with other connections only after the server has accepted it. If the
  // attempt fails, m_typed stays set, so a later success with the same entry still keeps it.
  if (st.ok() && m_typed) m_server->KeepLogOn(m_user, m_password);
  if (st.ok()) m_typed = false;
  return ReturnOutcome(c, st);
}

HRESULT CKoltConnection::OnDisconnect(CDispatchCall& c) {
  if (IsClosed()) return ReturnClosed(c);
  CEngineCall call(*this);
  if (call.Refused()) return call.ReturnRefused(c);
  return ReturnOutcome(c, m_engine->disconnect());
}

// Closing is final: the engine is destroyed, and the methods that need it then answer
// ReturnClosed. Closing a second time does nothing and is no error.
HRESULT CKoltConnection::OnClose(CDispatchCall& c) {
  if (IsClosed()) return ReturnNothing(c);
  // Ending the connection under a statement that waits would pull the
  // engine from under it.
  if (m_busy.waiting) return CEngineCall(*this).ReturnRefused(c);
  // The status is taken before the engine is destroyed so that it can still be reported at the
  // end.
  kolt::Status st = m_engine->disconnect();
  m_engine.reset();
  // The destructor calls this again for a connection that was closed, so RemoveConnection meets
  // the same connection twice.
  m_server->RemoveConnection(this);
  if (m_busy.shown) {
    m_busy.shown = false;
    BusyChanged();
  }
  return ReturnOutcome(c, st);
}

// Returns false when there is no dialog hook or the user cancels; user, password and the
// remembered choice then stay as they were.
bool CKoltConnection::AskUserInformation(long parent) {
  const KoltWindowHooks& hooks = KoltGetWindowHooks();
  if (!hooks.userInformation) return false;
  KoltUserInformation info;
  info.server = m_server->Definition().name;
  info.userId = m_user;
  info.password = m_password;
  info.rememberPassword = m_server->IsPasswordRemembered();
  // The busy indicator would stand over the dialog the user must answer.
  const bool busy = m_busy.shown;
  if (busy) {
    m_busy.shown = false;
    BusyChanged();
  }
  const bool confirmed = hooks.userInformation(parent, info);
  // Comes before the test for confirmation, so the indicator returns after a cancelled dialog too.
  // If something showed it again while the dialog was open, it is not announced twice.
  if (busy && !m_busy.shown) {
    m_busy.shown = true;
    BusyChanged();
  }
  if (!confirmed) return false;
  m_user = info.userId;
  m_password = info.password;
  // Tells OnConnect that this log-on came from the user and may be kept once it works.
  m_typed = true;
  // Only the choice is written to the registry; the password stays in memory.
  m_server->SetPasswordRemembered(info.rememberPassword);
  // Declining to remember also overwrites whatever pair the server held before.
  if (info.rememberPassword) m_server->Remember(m_user, m_password);
  else m_server->Remember(std::string(), std::string());
  return true;
}

HRESULT CKoltConnection::OnUserInformation(CDispatchCall& c) {
  if (!AskUserInformation(c.ArgI4(0, 0)))
    return ReturnError(c, KoltDispatch::kErrUserInfoCancelled, "使用者資訊對話框已取消。");
  return ReturnNothing(c);
}

namespace {

// Writes a LOB into a new file of the program's own folder (none of it
// outlives the program's session, nor a killed program's next start); the
// caller owns the file.
bool WriteTempFile(const std::string& bytes, std::string& path) {
  const std::string dir = AfxProcessFilesDir();
  if (dir.empty()) return false;
  // mkstemp replaces the six X characters in place and creates the file under that unique name, so
  // the string must be writable and holds the real path afterwards.
  std::string tmpl = dir + "/lob-XXXXXX";
  int fd = mkstemp(tmpl.data());
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than offered: if it takes 4096 of 10000, the next round starts at
    // offset 4096. A result of zero or below removes the partial file.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      ::close(fd);
      ::unlink(tmpl.c_str());
      return false;
    }
    done += size_t(n);
  }
  // Closing can still report a failed write, so path is set only after it succeeds.
  if (::close(fd) != 0) {
    ::unlink(tmpl.c_str());
    return false;
  }
  path = tmpl;
  return true;
}

}  // namespace

// Takes the SQL type, the value and a VARIANT for the result. The converted value goes into that
// third argument, while the call's own return value carries only success or an error object.
HRESULT CKoltConnection::OnConvertValue(CDispatchCall& c) {
  int type = kolt::baseType(c.ArgI2(0));
  const VARIANT& value = c.Arg(1);
  VARIANT* result = const_cast<VARIANT*>(&c.Arg(2));
  if (c.IsMissing(2)) return ReturnError(c, kErrConversion, "ConvertValue 需要一個存放結果的 VARIANT。");
  // Cleared before anything can fail, so after an error, or for an empty or NULL value, the caller
  // finds an empty VARIANT and no leftover.
  VariantClear(result);
  if (value.vt == VT_EMPTY || value.vt == VT_NULL) return ReturnNothing(c);
  switch (type) {
    // Both the LOB types and their locator types expect a locator number as the value. The result
    // is the path of a file with the contents, not the contents themselves.
    case kolt::kBlobLocator: case kolt::kClobLocator: case kolt::kDbclobLocator:
    case kolt::kBlob: case kolt::kClob: case kolt::kDbclob: {
      if (IsClosed()) return ReturnClosed(c);
      long long locator = 0;
      if (!VariantToInt64(value, locator))
        return ReturnError(c, kErrConversion, "此值不是大型物件定位器。");
      kolt::Value lob;
      kolt::Status st = m_engine->locatorValue(locator, lob);
      if (st.error) return ReturnOutcome(c, st);
      std::string path;
      // Both branches end in a temporary string, which the const reference keeps alive until the
      // file is written.
      const std::string& bytes = lob.isTextLike() ? lob.str() : lob.toText();
      if (!WriteTempFile(bytes, path))
        return ReturnError(c, kErrConversion, "無法將大型物件寫入暫存檔。");
      result->bstrVal = SysAllocStringLen(path.data(), UINT(path.size()));
      result->vt = VT_BSTR;
      return ReturnNothing(c);
    }
    // The shortest text that reads back to the same double, with an exponent where that is
    // shorter: 0.1 gives "0.1" and 1e30 gives "1e+30".
    case kolt::kFloat: {
      double d = 0;
      if (!VariantToDouble(value, d)) return ReturnError(c, kErrConversion, "此值不是 FLOAT 數字。");
      char buf[32];
      auto r = std::to_chars(buf, buf + sizeof buf, d);
      result->bstrVal = SysAllocStringLen(buf, UINT(r.ptr - buf));
      result->vt = VT_BSTR;
      return ReturnNothing(c);
    }
    case kolt::kDecimal: case kolt::kNumeric: {
      // The conversion to double only checks that the text is a number. The text itself is copied
      // unchanged, so digits beyond a double's precision survive.
      if (value.vt == VT_BSTR) {
        double d = 0;
        if (!VariantToDouble(value, d)) return ReturnError(c, kErrConversion, "此值不是 DECIMAL 數字。");
        VariantCopy(result, &value);
        return ReturnNothing(c);
      }
      double d = 0;
      if (!VariantToDouble(value, d)) return ReturnError(c, kErrConversion, "此值不是 DECIMAL 數字。");
      char buf[32];
      auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
      result->bstrVal = SysAllocStringLen(buf, UINT(r.ptr - buf));
      result->vt = VT_BSTR;
      return ReturnNothing(c);
    }
    // Other types need no conversion, and the value is copied with its own VARIANT type.
    default:
      VariantCopy(result, &value);
      return ReturnNothing(c);
  }
}

// The three Status properties have only PROPERTYPUT entries, so a program can set them but not
// read them back.
const CDispatchTable& CKoltConnection::Table() {
  using Id = KoltDispatch::Connection;
  static const CDispatchTable table = CDispatchTable::Build<CKoltConnection>({
      {KoltDispatch::Error::IsError, DISPATCH_PROPERTYGET, "IsError", &CKoltConnection::OnIsError},
      {Id::UserId, DISPATCH_PROPERTYGET, "UserId", &CKoltConnection::OnGetUserId},
      {Id::UserId, DISPATCH_PROPERTYPUT, "UserId", &CKoltConnection::OnSetUserId},
      {Id::Password, DISPATCH_PROPERTYGET, "Password", &CKoltConnection::OnGetPassword},
      {Id::Password, DISPATCH_PROPERTYPUT, "Password", &CKoltConnection::OnSetPassword},
      {Id::IsConnected, DISPATCH_PROPERTYGET, "IsConnected", &CKoltConnection::OnIsConnected},
      {Id::UnitsEnded, DISPATCH_PROPERTYGET, "UnitsEnded", &CKoltConnection::OnUnitsEnded},
      {Id::Server, DISPATCH_PROPERTYGET, "Server", &CKoltConnection::OnServer},
      {Id::StatusStyle, DISPATCH_PROPERTYPUT, "StatusStyle", &CKoltConnection::OnStatusStyle},
      {Id::StatusWindow, DISPATCH_PROPERTYPUT, "StatusWindow", &CKoltConnection::OnStatusWindow},
      {Id::StatusText, DISPATCH_PROPERTYPUT, "StatusText", &CKoltConnection::OnStatusText},
      {Id::Statements, DISPATCH_METHOD, "Statements", &CKoltConnection::OnStatements, 1, 1},
      {Id::Packages, DISPATCH_METHOD, "Packages", &CKoltConnection::OnPackages, 1, 1},
      {Id::Commit, DISPATCH_METHOD, "Commit", &CKoltConnection::OnCommit},
      {Id::Rollback, DISPATCH_METHOD, "Rollback", &CKoltConnection::OnRollback},
      {Id::BeginStep, DISPATCH_METHOD, "BeginStep", &CKoltConnection::OnBeginStep},
      {Id::EndStep, DISPATCH_METHOD, "EndStep", &CKoltConnection::OnEndStep, 1},
      {Id::Connect, DISPATCH_METHOD, "Connect", &CKoltConnection::OnConnect},
      {Id::Disconnect, DISPATCH_METHOD, "Disconnect", &CKoltConnection::OnDisconnect},
      {Id::Close, DISPATCH_METHOD, "Close", &CKoltConnection::OnClose},
      {Id::ShowStatus, DISPATCH_METHOD, "ShowStatus", &CKoltConnection::OnShowStatus},
      {Id::HideStatus, DISPATCH_METHOD, "HideStatus", &CKoltConnection::OnHideStatus},
      {Id::UserInformation, DISPATCH_METHOD, "UserInformation", &CKoltConnection::OnUserInformation, 1, 1},
      {Id::ConvertValue, DISPATCH_METHOD, "ConvertValue", &CKoltConnection::OnConvertValue, 3},
  });
  return table;
}

}  // namespace kolt
