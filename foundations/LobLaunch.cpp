// File type checks and path helpers of the large-object launch.
#include "foundations/LobLaunch.h"

#include "afx/MsgBox.h"

namespace {

// Spelled-out ranges keep the result independent of the locale, and bytes outside ASCII, such as
// those of UTF-8 letters, fail every range.
bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

constexpr UINT kIdsLobBadFileType = 33950;    // "%1" is the refused type
constexpr UINT kIdsLobConfirmProgram = 33951;  // "%1" is the file

CString FormatLobMessage(UINT nId, const CString& arg) {
  CString out;
  AfxFormatString1(out, nId, arg);
  return out;
}

}  // namespace

BOOL IsValidLobExtension(const CString& extension) {
  const int n = extension.GetLength();
  // The empty text is refused here, so ConfirmLobFileType, where empty means the file's own type,
  // tests for it before calling.
  if (n < 1 || n > 16)
    return FALSE;
  for (int i = 0; i < n; ++i) {
    if (!IsAsciiAlnum(extension[i]))
      return FALSE;
  }
  return TRUE;
}

// Entries carry no dot and must match in full: "EXE" matches "exe", but ".exe" does not. An empty
// type matches nothing.
BOOL IsExecutableFileType(const CString& extension) {
  static const char* const kTypes[] = {
      "exe", "com", "bat", "cmd", "scr", "pif", "msi", "msp", "cpl", "hta", "jar", "js", "jse", "vbs", "vbe", "wsf",
      "wsh", "ps1", "psm1", "reg", "lnk", "url", "inf", "scf", "application", "gadget", "sh", "bash", "csh", "ksh",
      "zsh", "run", "bin", "desktop", "appimage", "py", "pyw", "pl", "rb", "php", "command", "out", "elf", "so",
      "dll", "sys", "drv", "ocx", "deb", "rpm", "apk", "flatpakref"};
  for (const char* type : kTypes) {
    if (extension.CompareNoCase(type) == 0)
      return TRUE;
  }
  return FALSE;
}

CString GetPathExtension(const CString& path) {
  const std::string& s = path.str();
  size_t slash = s.find_last_of("/\\");
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = s.rfind('.');
  // The dot must lie inside the last component and not begin it: "a.d/lob" and "a.d/.lob" both
  // give an empty result.
  if (dot == std::string::npos || dot < start || dot == start)
    return CString();
  // Only the part after the last dot counts: "a.tar.gz" gives "gz", and "lob." gives an empty
  // text.
  return CString(s.substr(dot + 1));
}

CString ReplacePathExtension(const CString& path, const CString& extension) {
  const std::string& s = path.str();
  size_t slash = s.find_last_of("/\\");
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = s.rfind('.');
  // The same dot test as in GetPathExtension; without it "a.d/lob" with "txt" would become "a.txt"
  // instead of "a.d/lob.txt".
  std::string stem = (dot == std::string::npos || dot < start || dot == start) ? s : s.substr(0, dot);
  return CString(stem + "." + extension.str());
}

CString GetShellErrorText(INT_PTR code) {
  switch (code) {
  case 0:
  case SE_ERR_OOM:
    return "The system is out of memory or resources.";
  case SE_ERR_FNF:
    return "The system cannot find the file specified.";
  case SE_ERR_PNF:
    return "The system cannot find the path specified.";
  case SE_ERR_ACCESSDENIED:
    return "Access is denied.";
  case SE_ERR_SHARE:
    return "The process cannot access the file because it is being used by another process.";
  case SE_ERR_ASSOCINCOMPLETE:
  case SE_ERR_NOASSOC:
    return "No application is associated with the specified file for this operation.";
  default: {
    CString text;
    text.Format("Error %ld.", long(code));
    return text;
  }
  }
}

BOOL ConfirmLobFileType(const CString& extension, const CString& file) {
  // This runs before ReplacePathExtension, so a type holding a slash or dot never becomes part of
  // the path shown.
  if (!extension.IsEmpty() && !IsValidLobExtension(extension)) {
    AfxMessageBox(FormatLobMessage(kIdsLobBadFileType, extension), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  const CString type = extension.IsEmpty() ? GetPathExtension(file) : extension;
  if (!IsExecutableFileType(type)) return TRUE;
  // For "lob.tmp" with type "exe" the question names "lob.exe".
  const CString shown = extension.IsEmpty() ? file : ReplacePathExtension(file, extension);
  // The second button, No, is the default, so pressing Enter refuses; any answer other than Yes
  // gives FALSE.
  return AfxMessageBox(FormatLobMessage(kIdsLobConfirmProgram, shown), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) ==
         IDYES;
}
