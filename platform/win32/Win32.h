// The Win32 calls the system makes, with their usual signatures (ANSI
// entry points taking UTF-8), implemented over Linux by this folder.
#pragma once

#include <string>
#include <vector>

#include "win32/WinTypes.h"

// Error codes of this layer beyond the basic ones in WinTypes.h.
#ifndef ERROR_INVALID_FLAGS
#define ERROR_INVALID_FLAGS 1004L
#endif
#ifndef ERROR_NO_UNICODE_TRANSLATION
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#endif
#ifndef ERROR_RESOURCE_NAME_NOT_FOUND
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#endif

// ---- Registry: a text store per root key (Registry.cpp) ----
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))

typedef DWORD REGSAM;
typedef REGSAM* PREGSAM;
typedef HKEY* PHKEY;
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F
#define REG_OPTION_NON_VOLATILE 0
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7

LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
LONG RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                     REGSAM samDesired, void* lpSecurityAttributes, PHKEY phkResult, LPDWORD lpdwDisposition);
LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData);
LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPSTR lpClass,
                   LPDWORD lpcchClass, FILETIME* lpftLastWriteTime);
LONG RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                   LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
LONG RegDeleteValueA(HKEY hKey, LPCSTR lpValueName);
LONG RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey);
LONG RegDeleteTreeA(HKEY hKey, LPCSTR lpSubKey);
// The default value of a subkey as text ("" when the key has none).
LONG RegQueryValueA(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, LONG* lpcbData);
LONG RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                      LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen,
                      LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor, FILETIME* lpftLastWriteTime);
LONG RegCloseKey(HKEY hKey);
inline constexpr auto& RegOpenKeyEx = RegOpenKeyExA;
inline constexpr auto& RegCreateKeyEx = RegCreateKeyExA;
inline constexpr auto& RegQueryValueEx = RegQueryValueExA;
inline constexpr auto& RegSetValueEx = RegSetValueExA;
inline constexpr auto& RegEnumKeyEx = RegEnumKeyExA;
inline constexpr auto& RegEnumValue = RegEnumValueA;
inline constexpr auto& RegDeleteValue = RegDeleteValueA;
inline constexpr auto& RegDeleteKey = RegDeleteKeyA;
inline constexpr auto& RegDeleteTree = RegDeleteTreeA;
inline constexpr auto& RegQueryValue = RegQueryValueA;
inline constexpr auto& RegQueryInfoKey = RegQueryInfoKeyA;

// ---- win.ini profile (Profile.cpp) ----
// Section "Intl" answers from the locale service (read-only); every other
// section lives in the registry under
// HKEY_CURRENT_USER\Software\Orlund\WinIni\<section>.
DWORD GetProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString, DWORD nSize);
UINT GetProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault);
BOOL WriteProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString);
inline constexpr auto& GetProfileString = GetProfileStringA;
inline constexpr auto& GetProfileInt = GetProfileIntA;
inline constexpr auto& WriteProfileString = WriteProfileStringA;

// ---- Locale services (Locale.cpp) ----
#define LOCALE_USER_DEFAULT ((LCID)0x0400)
#define LOCALE_SYSTEM_DEFAULT ((LCID)0x0800)
#define LOCALE_INVARIANT ((LCID)0x007F)
#define LOCALE_NOUSEROVERRIDE 0x80000000
#define LANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SORT_DEFAULT 0x0
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
#define MAKELCID(lgid, srtid) ((DWORD)((((DWORD)((WORD)(srtid))) << 16) | ((DWORD)((WORD)(lgid)))))
#define LANGIDFROMLCID(lcid) ((WORD)(lcid))

#define LOCALE_ILANGUAGE 0x00000001
#define LOCALE_SLANGUAGE 0x00000002
#define LOCALE_SENGLANGUAGE 0x00001001
#define LOCALE_SABBREVLANGNAME 0x00000003
#define LOCALE_ICOUNTRY 0x00000005
#define LOCALE_SCOUNTRY 0x00000006
#define LOCALE_IDEFAULTANSICODEPAGE 0x00001004
#define LOCALE_SLIST 0x0000000C
#define LOCALE_IMEASURE 0x0000000D
#define LOCALE_SDECIMAL 0x0000000E
#define LOCALE_STHOUSAND 0x0000000F
#define LOCALE_SGROUPING 0x00000010
#define LOCALE_IDIGITS 0x00000011
#define LOCALE_ILZERO 0x00000012
#define LOCALE_INEGNUMBER 0x00001010
#define LOCALE_SNATIVEDIGITS 0x00000013
#define LOCALE_SCURRENCY 0x00000014
#define LOCALE_SINTLSYMBOL 0x00000015
#define LOCALE_SMONDECIMALSEP 0x00000016
#define LOCALE_SMONTHOUSANDSEP 0x00000017
#define LOCALE_SMONGROUPING 0x00000018
#define LOCALE_ICURRDIGITS 0x00000019
#define LOCALE_ICURRENCY 0x0000001B
#define LOCALE_INEGCURR 0x0000001C
#define LOCALE_SDATE 0x0000001D
#define LOCALE_STIME 0x0000001E
#define LOCALE_SSHORTDATE 0x0000001F
#define LOCALE_SLONGDATE 0x00000020
#define LOCALE_STIMEFORMAT 0x00001003
#define LOCALE_IDATE 0x00000021
#define LOCALE_ILDATE 0x00000022
#define LOCALE_ITIME 0x00000023
#define LOCALE_ITIMEMARKPOSN 0x00001005
#define LOCALE_ICENTURY 0x00000024
#define LOCALE_ITLZERO 0x00000025
#define LOCALE_IDAYLZERO 0x00000026
#define LOCALE_IMONLZERO 0x00000027
#define LOCALE_S1159 0x00000028
#define LOCALE_S2359 0x00000029
#define LOCALE_SDAYNAME1 0x0000002A
#define LOCALE_SABBREVDAYNAME1 0x00000031
#define LOCALE_SMONTHNAME1 0x00000038
#define LOCALE_SABBREVMONTHNAME1 0x00000044
#define LOCALE_SPOSITIVESIGN 0x00000050
#define LOCALE_SNEGATIVESIGN 0x00000051

#define DATE_SHORTDATE 0x00000001
#define DATE_LONGDATE 0x00000002
#define TIME_NOMINUTESORSECONDS 0x00000001
#define TIME_NOSECONDS 0x00000002
#define TIME_NOTIMEMARKER 0x00000004
#define TIME_FORCE24HOURFORMAT 0x00000008

#define NORM_IGNORECASE 0x00000001
#define NORM_IGNORENONSPACE 0x00000002
#define NORM_IGNORESYMBOLS 0x00000004
#define NORM_IGNOREKANATYPE 0x00010000
#define NORM_IGNOREWIDTH 0x00020000
#define SORT_STRINGSORT 0x00001000
#define LCMAP_SORTKEY 0x00000400
#define CSTR_LESS_THAN 1
#define CSTR_EQUAL 2
#define CSTR_GREATER_THAN 3

struct NUMBERFMTA {
  UINT NumDigits; UINT LeadingZero; UINT Grouping;
  LPSTR lpDecimalSep; LPSTR lpThousandSep; UINT NegativeOrder;
};
struct CURRENCYFMTA {
  UINT NumDigits; UINT LeadingZero; UINT Grouping;
  LPSTR lpDecimalSep; LPSTR lpThousandSep; UINT NegativeOrder; UINT PositiveOrder; LPSTR lpCurrencySymbol;
};
typedef NUMBERFMTA NUMBERFMT;
typedef CURRENCYFMTA CURRENCYFMT;

int GetLocaleInfoA(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData);
int GetDateFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCSTR lpFormat, LPSTR lpDateStr, int cchDate);
int GetTimeFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCSTR lpFormat, LPSTR lpTimeStr, int cchTime);
int GetNumberFormatA(LCID Locale, DWORD dwFlags, LPCSTR lpValue, const NUMBERFMTA* lpFormat, LPSTR lpNumberStr, int cchNumber);
int GetCurrencyFormatA(LCID Locale, DWORD dwFlags, LPCSTR lpValue, const CURRENCYFMTA* lpFormat, LPSTR lpCurrencyStr, int cchCurrency);
int CompareStringA(LCID Locale, DWORD dwCmpFlags, LPCSTR lpString1, int cchCount1, LPCSTR lpString2, int cchCount2);
// With LCMAP_SORTKEY (and the NORM_* flags of CompareString): the text's
// sort key, bytes whose strcmp order is CompareString's order; the size
// with its terminating 0, or the size needed when cchDest is 0.
int LCMapStringA(LCID Locale, DWORD dwMapFlags, LPCSTR lpSrcStr, int cchSrc, LPSTR lpDestStr, int cchDest);
// The user's locale comparison of two texts, case-sensitive: -1, 0 or 1.
int lstrcmpA(LPCSTR lpString1, LPCSTR lpString2);
LCID GetUserDefaultLCID();
LCID GetThreadLocale();
inline constexpr auto& GetLocaleInfo = GetLocaleInfoA;
inline constexpr auto& GetDateFormat = GetDateFormatA;
inline constexpr auto& GetTimeFormat = GetTimeFormatA;
inline constexpr auto& GetNumberFormat = GetNumberFormatA;
inline constexpr auto& GetCurrencyFormat = GetCurrencyFormatA;
inline constexpr auto& CompareString = CompareStringA;
inline constexpr auto& LCMapString = LCMapStringA;
inline constexpr auto& lstrcmp = lstrcmpA;

// ---- Character conversion (UTF-8 is the only multi-byte code page) ----
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_UTF8 65001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_ERR_INVALID_CHARS 0x00000080
// The ANSI code page: the text of this system is UTF-8 throughout, so the
// code page stored with texts it writes is CP_UTF8.
UINT GetACP();
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr, int cchWideChar);
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar);

// ---- Arithmetic ----
// a * b / c with a 64-bit intermediate, rounded half away from zero; -1 when
// c is 0 or the result does not fit in 32 bits.
int MulDiv(int nNumber, int nNumerator, int nDenominator);

// ---- Errors and time ----
DWORD GetLastError();
void SetLastError(DWORD dwErrCode);
void GetLocalTime(LPSYSTEMTIME lpSystemTime);
void GetSystemTime(LPSYSTEMTIME lpSystemTime);
DWORD GetTickCount();

// ---- Resources: tables compiled from res/*.rc, registered at start-up ----
// LoadStringA returns the length copied (0 when the id has no string).
int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);
inline constexpr auto& LoadString = LoadStringA;

// ---- Message boxes ----
// Without a window layer, or in tests, a scripted responder answers them
// (see win32/MessageBoxResponder.h).
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONSTOP MB_ICONHAND
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_HELP 0x00004000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONMASK 0x000000F0L
#define MB_DEFMASK 0x00000F00L
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDHELP 9
int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
inline constexpr auto& MessageBox = MessageBoxA;

// ---- Files, folders and the program's own path (Files.cpp) ----
// Paths are the system's own: "/" separates folders; "\" is taken as a
// separator too where the calls split paths.
#ifndef ERROR_ALREADY_EXISTS
#define ERROR_ALREADY_EXISTS 183L
#endif
#define ERROR_NOT_SAME_DEVICE 17L
#define ERROR_DIR_NOT_EMPTY 145L
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256

// The running program's file; hModule must be null (the program itself).
// Returns the length copied; a short buffer gets the truncated path,
// returns nSize and sets ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
inline constexpr auto& GetModuleFileName = GetModuleFileNameA;
// Length copied (without the terminator), or the size needed (with it)
// when the buffer is too short; 0 on failure.
DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer);
BOOL SetCurrentDirectoryA(LPCSTR lpPathName);
inline constexpr auto& GetCurrentDirectory = GetCurrentDirectoryA;
inline constexpr auto& SetCurrentDirectory = SetCurrentDirectoryA;
// Moves a file or folder; never replaces an existing target
// (ERROR_ALREADY_EXISTS). A file moves across file systems too.
BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);
inline constexpr auto& MoveFile = MoveFileA;
// Looks a file up and gives its full path. With lpPath null the system's
// order: the program's folder, the current folder, then each folder of
// PATH; otherwise lpPath alone (folders separated by ';' or ':'). An
// absolute name is only checked; lpExtension (with its dot) is added when
// the name has no extension. Only files count, never folders. Returns the
// length copied (without the terminator), the size needed (with it) when
// the buffer is too short, 0 with ERROR_FILE_NOT_FOUND when nothing is
// found. *lpFilePart, when asked for, points at the name part of lpBuffer.
DWORD SearchPathA(LPCSTR lpPath, LPCSTR lpFileName, LPCSTR lpExtension, DWORD nBufferLength, LPSTR lpBuffer,
                  LPSTR* lpFilePart);
inline constexpr auto& SearchPath = SearchPathA;
// INVALID_FILE_ATTRIBUTES (with the error set) when the path does not exist.
// A name starting with "." is hidden; a file the user cannot write is
// read-only.
DWORD GetFileAttributesA(LPCSTR lpFileName);
inline constexpr auto& GetFileAttributes = GetFileAttributesA;
// Splits a path into drive ("X:" only when written so), folder (with its
// trailing separator), name and extension (with its dot); any output may be
// null. _makepath joins them, supplying the separator and the dot.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext);

// ---- Characters (UTF-8 is the multi-byte code page) ----
// Nonzero for a byte that starts a multi-byte UTF-8 sequence.
int _ismbblead(unsigned int c);
// Upper-cases cchLength bytes in place, character by character, where the
// upper-case form has the same length in bytes; returns cchLength.
DWORD CharUpperBuffA(LPSTR lpsz, DWORD cchLength);
inline constexpr auto& CharUpperBuff = CharUpperBuffA;

// ---- The system's message texts (MessageText.cpp) ----
#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FF
#define LANG_CHINESE 0x04
#define SUBLANG_CHINESE_TRADITIONAL 0x01
#define LANG_USER_DEFAULT MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT)
#define ERROR_MR_MID_NOT_FOUND 317L
#define ERROR_RESOURCE_LANG_NOT_FOUND 1815L
typedef void* HLOCAL;
HLOCAL LocalFree(HLOCAL hMem);
// The system's text for an error code (Win32 codes, the shell's result
// codes and the OLE status codes the programs meet), in the programs'
// language and ending with "\r\n"; or a FROM_STRING message. Inserts %1..%99
// are strings, taken from Arguments (an array with ARGUMENT_ARRAY, else a
// va_list*); IGNORE_INSERTS keeps them as written. Returns the length
// written without the terminator, 0 with the error set when there is no
// text (ERROR_MR_MID_NOT_FOUND) or the buffer is short.
DWORD FormatMessageA(DWORD dwFlags, const void* lpSource, DWORD dwMessageId, DWORD dwLanguageId, LPSTR lpBuffer,
                     DWORD nSize, void* Arguments);
inline constexpr auto& FormatMessage = FormatMessageA;

// ---- Starting programs (Process.cpp) ----
// The command line is split as the system splits it (blanks outside double
// quotes; backslashes escape a quote). The program is looked for, when the
// line names no folder, in the running program's folder, the current folder
// and PATH, with or without a ".exe" ending. An argument that hands over a
// password ("/IPassword:..." or any "/<key>Password:" argument) never
// reaches the started program's argument list, where every user of the
// machine can read it: the whole command line goes to that one process in
// its environment instead, and GetCommandLine there puts it back together.
#define CREATE_DEFAULT_ERROR_MODE 0x04000000
#define CREATE_NEW_PROCESS_GROUP 0x00000200
#define STARTF_USESHOWWINDOW 0x00000001
#define INFINITE 0xFFFFFFFF
#define WAIT_OBJECT_0 0x00000000L
#define WAIT_TIMEOUT 258L
#define WAIT_FAILED ((DWORD)0xFFFFFFFF)
#define STILL_ACTIVE 259L
#define ERROR_BAD_FORMAT 11L
struct STARTUPINFOA {
  DWORD cb; LPSTR lpReserved; LPSTR lpDesktop; LPSTR lpTitle; DWORD dwX; DWORD dwY; DWORD dwXSize; DWORD dwYSize;
  DWORD dwXCountChars; DWORD dwYCountChars; DWORD dwFillAttribute; DWORD dwFlags; WORD wShowWindow;
  WORD cbReserved2; LPBYTE lpReserved2; HANDLE hStdInput; HANDLE hStdOutput; HANDLE hStdError;
};
typedef STARTUPINFOA STARTUPINFO;
typedef STARTUPINFOA* LPSTARTUPINFOA;
struct PROCESS_INFORMATION { HANDLE hProcess; HANDLE hThread; DWORD dwProcessId; DWORD dwThreadId; };
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;
// TRUE once the program runs; FALSE with the error set when it cannot be
// found or started. The handles must be closed with CloseHandle; a process
// whose handle is closed is still waited for when it ends.
BOOL CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine, void* lpProcessAttributes,
                    void* lpThreadAttributes, BOOL bInheritHandles, DWORD dwCreationFlags, void* lpEnvironment,
                    LPCSTR lpCurrentDirectory, LPSTARTUPINFOA lpStartupInfo,
                    LPPROCESS_INFORMATION lpProcessInformation);
inline constexpr auto& CreateProcess = CreateProcessA;
BOOL CloseHandle(HANDLE hObject);
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
// The program's command line: the one its starter handed over, else its
// arguments, quoted where needed.
LPSTR GetCommandLineA();
inline constexpr auto& GetCommandLine = GetCommandLineA;

// Helpers of the layer (not Win32): the command line a program started
// with these arguments was given (the handed-over one, which this takes out
// of the environment, when it matches them, with *handedOver set; else the
// arguments quoted); the system's splitting of a command line; the path of
// the program a command names ("" when none).
std::string StartCommandLine(int argc, const char* const* argv, bool* handedOver = nullptr);
std::vector<std::string> SplitCommandLine(const std::string& commandLine);
// The text after the program part of a command line and the blanks after it.
std::string CommandLineArguments(const std::string& commandLine);
std::string FindProgram(const std::string& name);
