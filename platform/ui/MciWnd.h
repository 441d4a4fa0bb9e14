// The media window (MCIWndCreate): a child window that opens an audio or
// video file, plays, pauses, seeks and steps through it on messages, shows
// the video's frames, and tells its parent of mode, position, size, media
// and errors. It plays through the desktop's multimedia back end (Qt
// Multimedia); a format the back end cannot play is an error notification,
// never a wait. Without a sound device the sound plays silently at its
// own pace, so positions and the end come as with one.
//
// Positions, lengths and steps are milliseconds for every medium. Speed
// and volume are thousandths (1000 = normal speed, full volume). The window
// offers no play bar or menu of its own (MCIWNDF_NOPLAYBAR, MCIWNDF_NOMENU
// are implied) and never asks for a file (MCIWNDF_NOOPEN is implied).
#pragma once

#include "ui/Wnd.h"

// Window styles (low word of MCIWndCreate's style).
#define MCIWNDF_NOAUTOSIZEWINDOW 0x0001
#define MCIWNDF_NOPLAYBAR 0x0002
#define MCIWNDF_NOMENU 0x0008
#define MCIWNDF_NOTIFYMODE 0x0100
#define MCIWNDF_NOTIFYPOS 0x0200
#define MCIWNDF_NOTIFYSIZE 0x0400
#define MCIWNDF_NOTIFYMEDIA 0x0880
#define MCIWNDF_NOTIFYERROR 0x1000
#define MCIWNDF_NOTIFYALL 0x1F00
#define MCIWNDF_NOERRORDLG 0x4000
#define MCIWNDF_NOOPEN 0x8000

// Commands the window takes as messages.
#define MCI_CLOSE 0x0804
#define MCI_PLAY 0x0806
#define MCI_SEEK 0x0807
#define MCI_STOP 0x0808
#define MCI_PAUSE 0x0809
#define MCI_STEP 0x080E
#define MCI_RESUME 0x0855
#define MCIWND_START (-1)
#define MCIWND_END (-2)

#define MCIWNDM_GETPOSITIONA (WM_USER + 102)
#define MCIWNDM_GETEND (WM_USER + 105)
#define MCIWNDM_GETMODEA (WM_USER + 106)
#define MCIWNDM_SETVOLUME (WM_USER + 110)
#define MCIWNDM_GETVOLUME (WM_USER + 111)
#define MCIWNDM_SETSPEED (WM_USER + 112)
#define MCIWNDM_GETSPEED (WM_USER + 113)
#define MCIWNDM_SETREPEAT (WM_USER + 114)
#define MCIWNDM_GETREPEAT (WM_USER + 115)
#define MCIWNDM_PLAYFROM (WM_USER + 122)
#define MCIWNDM_GETERRORA (WM_USER + 128)
#define MCIWNDM_SETTIMERS (WM_USER + 129)
#define MCIWNDM_GET_SOURCE (WM_USER + 140)
#define MCIWNDM_OPENA (WM_USER + 153)
#define MCIWNDM_GETPOSITION MCIWNDM_GETPOSITIONA
#define MCIWNDM_GETMODE MCIWNDM_GETMODEA
#define MCIWNDM_GETERROR MCIWNDM_GETERRORA
#define MCIWNDM_OPEN MCIWNDM_OPENA

// Notifications to the parent: wParam is the media window, lParam the new
// mode, the position, 0 (size), the file name (media; empty after closing)
// or the error code. They are posted, so they arrive after the command that
// caused them has returned.
#define MCIWNDM_NOTIFYMODE (WM_USER + 200)
#define MCIWNDM_NOTIFYPOS (WM_USER + 201)
#define MCIWNDM_NOTIFYSIZE (WM_USER + 202)
#define MCIWNDM_NOTIFYMEDIA (WM_USER + 203)
#define MCIWNDM_NOTIFYERROR (WM_USER + 205)

// Modes (MCIWNDM_GETMODE answers one and writes its text: "not ready",
// "stopped", "playing", "recording", "seeking", "paused", "open").
#define MCI_MODE_NOT_READY 524
#define MCI_MODE_STOP 525
#define MCI_MODE_PLAY 526
#define MCI_MODE_RECORD 527
#define MCI_MODE_SEEK 528
#define MCI_MODE_PAUSE 529
#define MCI_MODE_OPEN 530

// Error codes (MCIWNDM_GETERROR writes the text of the last one).
#define MCIERR_BASE 256
#define MCIERR_CANNOT_LOAD_DRIVER (MCIERR_BASE + 10)
#define MCIERR_FILE_NOT_FOUND (MCIERR_BASE + 19)
#define MCIERR_DEVICE_NOT_READY (MCIERR_BASE + 20)
#define MCIERR_INTERNAL (MCIERR_BASE + 21)
#define MCIERR_INVALID_FILE (MCIERR_BASE + 40)
#define MCIERR_NO_DEVICE_OPEN (MCIERR_BASE + 81)

#define MCIWND_WINDOW_CLASS "MCIWndClass"

// Makes a media window: a visible bordered child of hwndParent unless the
// style's high word gives window styles, then opens szFile when it is not
// empty (an open that fails leaves the window without a medium and reports
// the error). Null when the window cannot be made.
HWND MCIWndCreateA(HWND hwndParent, HINSTANCE hInstance, DWORD dwStyle, LPCSTR szFile);
inline constexpr auto& MCIWndCreate = MCIWndCreateA;
