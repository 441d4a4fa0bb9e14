// CCmdTarget and the message-map machinery. A class lists its handlers in a
// static table (BEGIN_MESSAGE_MAP ... END_MESSAGE_MAP); each entry carries a
// small thunk, instantiated from the handler's address, that unpacks
// WPARAM/LPARAM and calls the handler with its own typed signature. A handler
// with the wrong signature does not compile. Dispatch walks the tables from
// the most derived class to the base, so a derived entry wins.
#pragma once

#include <type_traits>

#include "afx/Object.h"
#include "afx/String.h"
#include "win32/WinUser.h"

class CCmdTarget;
class CCmdUI;
class CMenu;
class CWnd;

// What a thunk receives: the message and, for commands and notifications,
// the id, code and extra pointer. result is what the window procedure returns.
struct AFX_MSGCALL {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  UINT nID;
  int nCode;
  void* pExtra;
  LRESULT result;
};
// Returns FALSE when the handler declined (ON_COMMAND_EX, ON_NOTIFY_EX) so
// routing goes on.
typedef BOOL (*AFX_THUNK)(CCmdTarget* pTarget, AFX_MSGCALL& call);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;            // WM_*, or 0xC000 for a registered message
  UINT nCode;               // command / notification code (as WORD)
  UINT nID;                 // first control / command id
  UINT nLastID;             // last id of a range
  const UINT* pRegistered;  // ON_REGISTERED_MESSAGE: the variable holding the number
  AFX_THUNK pfn;            // null ends the table
};
struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};
#define AFX_REGISTERED_MSG 0xC000

// Codes carried in OnCmdMsg's nCode.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))

// pExtra of a WM_NOTIFY routed through OnCmdMsg.
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};
// Filled by OnCmdMsg instead of calling the handler, to ask "is there one?".
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
  AFX_THUNK pfn;
};

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;

  // Routes a command (nCode CN_COMMAND or a control notification),
  // an update request (CN_UPDATE_COMMAND_UI, pExtra a CCmdUI*) or a
  // notification (nCode MAKELONG(code, WM_NOTIFY), pExtra an AFX_NOTIFY*)
  // to this object's handlers. TRUE when a handler took it.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  // Makes the object reachable by automation: the framework's dispatch
  // support with the object's dispatch map (none of its own is needed).
  void EnableAutomation() { m_bAutomation = TRUE; }
  BOOL IsAutomationEnabled() const { return m_bAutomation; }

  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();

  // The table entry for a window message, or null (used by CWnd's dispatch).
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;

protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

private:
  BOOL m_bAutomation = FALSE;
};

// Update state of one command: menus, controls and bars implement it.
class CCmdUI {
public:
  CCmdUI() = default;
  virtual ~CCmdUI() = default;
  UINT m_nID = 0;
  UINT m_nIndex = 0;
  CMenu* m_pMenu = nullptr;
  CMenu* m_pSubMenu = nullptr;
  CMenu* m_pParentMenu = nullptr;
  CWnd* m_pOther = nullptr;
  UINT m_nIndexMax = 0;
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;

  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(LPCSTR lpszText);
  void ContinueRouting() { m_bContinueRouting = TRUE; }
  // Asks pTarget for the state; without a handler the item is disabled when
  // bDisableIfNoHndler is set. TRUE when a handler ran.
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

// Wait cursor for the lifetime of the object.
class CWaitCursor {
public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  void Restore();
};

// ---- Thunks: one per handler signature ----
namespace afx_detail {
template <class T> struct member_class;
template <class C, class F> struct member_class<F C::*> { using type = C; };
template <auto F> using class_of = typename member_class<decltype(F)>::type;
template <auto F, class Sig> inline constexpr bool has_sig = std::is_same_v<decltype(F), Sig class_of<F>::*>;
}  // namespace afx_detail

#define AFX_CHECK_SIG(F, Sig, what) \
  static_assert(afx_detail::has_sig<F, Sig>, what " handler has the wrong signature")
#define AFX_TARGET(F) static_cast<afx_detail::class_of<F>*>(t)

template <auto F> BOOL AfxThunk_Command(CCmdTarget* t, AFX_MSGCALL&) {
  AFX_CHECK_SIG(F, void(), "ON_COMMAND");
  (AFX_TARGET(F)->*F)();
  return TRUE;
}
template <auto F> BOOL AfxThunk_CommandEx(CCmdTarget* t, AFX_MSGCALL& c) {
  AFX_CHECK_SIG(F, BOOL(UINT), "ON_COMMAND_EX");
  return (AFX_TARGET(F)->*F)(c.nID);
}
template <auto F> BOOL AfxThunk_CommandRange(CCmdTarget* t, AFX_MSGCALL& c) {
  AFX_CHECK_SIG(F, void(UINT), "ON_COMMAND_RANGE / ON_CONTROL_RANGE");
  (AFX_TARGET(F)->*F)(c.nID);
  return TRUE;
}
template <auto F> BOOL AfxThunk_UpdateUI(CCmdTarget* t, AFX_MSGCALL& c) {
  AFX_CHECK_SIG(F, void(CCmdUI*), "ON_UPDATE_COMMAND_UI");
  (AFX_TARGET(F)->*F)(static_cast<CCmdUI*>(c.pExtra));
  return TRUE;
}
template <auto F> BOOL AfxThunk_Notify(CCmdTarget* t, AFX_MSGCALL& c) {
  AFX_CHECK_SIG(F, void(NMHDR*, LRESULT*), "ON_NOTIFY");
  auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);
  (AFX_TARGET(F)->*F)(n->pNMHDR, n->pResult);
  return TRUE;
}
template <auto F> BOOL AfxThunk_NotifyRange(CCmdTarget* t, AFX_MSGCALL& c) {
  AFX_CHECK_SIG(F, void(UINT, NMHDR*, LRESULT*), "ON_NOTIFY_RANGE");
  auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);
  (AFX_TARGET(F)->*F)(c.nID, n->pNMHDR, n->pResult);
  return TRUE;
}
template <auto F> BOOL AfxThunk_NotifyEx(CCmdTarget* t, AFX_MSGCALL& c) {
  AFX_CHECK_SIG(F, BOOL(UINT, NMHDR*, LRESULT*), "ON_NOTIFY_EX");
  auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);
  return (AFX_TARGET(F)->*F)(c.nID, n->pNMHDR, n->pResult);
}
template <auto F> BOOL AfxThunk_Message(CCmdTarget* t, AFX_MSGCALL& c) {
  AFX_CHECK_SIG(F, LRESULT(WPARAM, LPARAM), "ON_MESSAGE");
  c.result = (AFX_TARGET(F)->*F)(c.wParam, c.lParam);
  return TRUE;
}
// Reflected notifications arrive at the control itself.
template <auto F> BOOL AfxThunk_NotifyReflect(CCmdTarget* t, AFX_MSGCALL& c) {
  AFX_CHECK_SIG(F, void(NMHDR*, LRESULT*), "ON_NOTIFY_REFLECT");
  auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);
  (AFX_TARGET(F)->*F)(n->pNMHDR, n->pResult);
  return TRUE;
}
template <auto F> BOOL AfxThunk_ControlReflect(CCmdTarget* t, AFX_MSGCALL&) {
  AFX_CHECK_SIG(F, void(), "ON_CONTROL_REFLECT");
  (AFX_TARGET(F)->*F)();
  return TRUE;
}

// ---- Declaring and defining tables ----
#define DECLARE_MESSAGE_MAP() \
protected: \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() { \
    typedef theClass ThisClass; \
    typedef baseClass TheBaseClass; \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP() \
      {0, 0, 0, 0, nullptr, nullptr}}; \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap; \
  }

// Reflected codes travel in the table with these markers.
#define AFX_WM_REFLECT_BASE 0xBC00
#define AFX_REFLECT_COMMAND (AFX_WM_REFLECT_BASE + WM_COMMAND)
#define AFX_REFLECT_NOTIFY (AFX_WM_REFLECT_BASE + WM_NOTIFY)

#define ON_COMMAND(id, memberFxn) \
  {WM_COMMAND, (WORD)CN_COMMAND, (UINT)(id), (UINT)(id), nullptr, &AfxThunk_Command<&ThisClass::memberFxn>},
#define ON_COMMAND_EX(id, memberFxn) \
  {WM_COMMAND, (WORD)CN_COMMAND, (UINT)(id), (UINT)(id), nullptr, &AfxThunk_CommandEx<&ThisClass::memberFxn>},
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
  {WM_COMMAND, (WORD)CN_COMMAND, (UINT)(id), (UINT)(idLast), nullptr, &AfxThunk_CommandEx<&ThisClass::memberFxn>},
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  {WM_COMMAND, (WORD)CN_COMMAND, (UINT)(id), (UINT)(idLast), nullptr, &AfxThunk_CommandRange<&ThisClass::memberFxn>},
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
  {WM_COMMAND, (WORD)CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(id), nullptr, &AfxThunk_UpdateUI<&ThisClass::memberFxn>},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
  {WM_COMMAND, (WORD)CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(idLast), nullptr, &AfxThunk_UpdateUI<&ThisClass::memberFxn>},
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
  {WM_COMMAND, (WORD)(wNotifyCode), (UINT)(id), (UINT)(id), nullptr, &AfxThunk_Command<&ThisClass::memberFxn>},
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
  {WM_COMMAND, (WORD)(wNotifyCode), (UINT)(id), (UINT)(idLast), nullptr, &AfxThunk_CommandRange<&ThisClass::memberFxn>},
#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
  {WM_NOTIFY, (WORD)(wNotifyCode), (UINT)(id), (UINT)(id), nullptr, &AfxThunk_Notify<&ThisClass::memberFxn>},
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn) \
  {WM_NOTIFY, (WORD)(wNotifyCode), (UINT)(id), (UINT)(idLast), nullptr, &AfxThunk_NotifyRange<&ThisClass::memberFxn>},
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn) \
  {WM_NOTIFY, (WORD)(wNotifyCode), (UINT)(id), (UINT)(id), nullptr, &AfxThunk_NotifyEx<&ThisClass::memberFxn>},
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn) \
  {WM_NOTIFY, (WORD)(wNotifyCode), (UINT)(id), (UINT)(idLast), nullptr, &AfxThunk_NotifyEx<&ThisClass::memberFxn>},
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
  {AFX_REFLECT_NOTIFY, (WORD)(wNotifyCode), 0, 0, nullptr, &AfxThunk_NotifyReflect<&ThisClass::memberFxn>},
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
  {AFX_REFLECT_COMMAND, (WORD)(wNotifyCode), 0, 0, nullptr, &AfxThunk_ControlReflect<&ThisClass::memberFxn>},
#define ON_MESSAGE(message, memberFxn) \
  {(UINT)(message), 0, 0, 0, nullptr, &AfxThunk_Message<&ThisClass::memberFxn>},
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
  {AFX_REGISTERED_MSG, 0, 0, 0, &(nMessageVariable), &AfxThunk_Message<&ThisClass::memberFxn>},

// Control notifications by name.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)
