// CMenu: menus as item lists (ids, texts, states, sub-menus) that become a
// Qt menu when shown. TrackPopupMenu runs the menu modally; tests answer it
// through the modal responder (ui/ModalResponder.h). Accelerator tables map
// keys to commands for TranslateAccelerator.
#pragma once

#include "afx/Object.h"
#include "afx/String.h"
#include "ui/Rect.h"
#include "win32/WinUser.h"

class CWnd;

class CMenu : public CObject {
  DECLARE_DYNCREATE(CMenu)
public:
  CMenu() = default;
  ~CMenu() override;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = nullptr;
  operator HMENU() const { return m_hMenu; }
  HMENU GetSafeHmenu() const { return m_hMenu; }
  static CMenu* FromHandle(HMENU hMenu);
  BOOL Attach(HMENU hMenu);
  HMENU Detach();

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  // A menu resource registered with AfxRegisterMenuResource, by id or name.
  BOOL LoadMenu(UINT nIDResource);
  BOOL LoadMenu(LPCSTR lpszResourceName);
  BOOL DestroyMenu();

  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
  BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
  BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
  BOOL RemoveMenu(UINT nPosition, UINT nFlags);
  BOOL DeleteMenu(UINT nPosition, UINT nFlags);
  UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
  UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
  BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
  BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE);
  UINT GetMenuState(UINT nID, UINT nFlags) const;
  int GetMenuItemCount() const;
  UINT GetMenuItemID(int nPos) const;
  int GetMenuString(UINT nIDItem, LPSTR lpString, int nMaxCount, UINT nFlags) const;
  int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
  CMenu* GetSubMenu(int nPos) const;

  // Shows the menu at (x, y) in screen coordinates. With TPM_RETURNCMD the
  // chosen command is returned; otherwise it is sent to pWnd as WM_COMMAND.
  BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);
};

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU hMenu);
BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
inline constexpr auto& AppendMenu = AppendMenuA;
UINT EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
int GetMenuItemCount(HMENU hMenu);
HMENU GetSubMenu(HMENU hMenu, int nPos);
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, const RECT* prcRect);

// What the user-interface thread is doing; of the flags only whether a
// popup menu is being tracked (GUI_POPUPMENUMODE, GUI_INMENUMODE) is kept.
enum : DWORD { GUI_INMENUMODE = 0x4, GUI_POPUPMENUMODE = 0x10 };
struct GUITHREADINFO {
  DWORD cbSize;
  DWORD flags;
  HWND hwndActive;
  HWND hwndFocus;
  HWND hwndCapture;
  HWND hwndMenuOwner;
  HWND hwndMoveSize;
  HWND hwndCaret;
  RECT rcCaret;
};
// Thread 0 is the user-interface thread, the only one there is.
BOOL GetGUIThreadInfo(DWORD idThread, GUITHREADINFO* pgui);
HMENU LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName);
inline constexpr auto& LoadMenu = LoadMenuA;

// Menu resources: a compiled menu template (the resource compiler's table)
// is registered by id or resource name (see win32/Resources.h); items with
// sub-menus nest through `children`. The items must outlive the
// registration.
struct AFX_MENU_ITEM {
  UINT nFlags;      // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED ...
  UINT nID;
  LPCSTR lpszText;  // UTF-8, '&' marks the mnemonic, '\t' the accelerator text
  const AFX_MENU_ITEM* children;
  int nChildren;
};
BOOL AfxRegisterMenuResource(UINT nID, const AFX_MENU_ITEM* items, int nItems);
BOOL AfxRegisterMenuResource(LPCSTR lpszName, const AFX_MENU_ITEM* items, int nItems);

// Accelerators.
HACCEL CreateAcceleratorTableA(LPACCEL paccel, int cAccel);
inline constexpr auto& CreateAcceleratorTable = CreateAcceleratorTableA;
BOOL DestroyAcceleratorTable(HACCEL hAccel);
HACCEL LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR lpTableName);
inline constexpr auto& LoadAccelerators = LoadAcceleratorsA;
// The entries must outlive the registration.
BOOL AfxRegisterAcceleratorResource(UINT nID, const ACCEL* entries, int nEntries);
BOOL AfxRegisterAcceleratorResource(LPCSTR lpszName, const ACCEL* entries, int nEntries);
// Sends WM_COMMAND (HIWORD 1) to hWnd when the key message matches an entry.
int TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);
inline constexpr auto& TranslateAccelerator = TranslateAcceleratorA;
