// Messages, throw helpers and the CATCH handler link of the framework's
// exceptions.
#include "afx/Exception.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "afx/Archive.h"
#include "afx/MsgBox.h"
#include "win32/Win32.h"

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {
thread_local AFX_EXCEPTION_LINK* t_pLinkTop = nullptr;

// "%1" in a message stands for the file; a nameless file is described.
// "%2", where there is one, for pszMore.
CString WithFileName(const char* pszFormat, const CString& strFileName, const char* pszMore = "") {
  CString strName = strFileName.IsEmpty() ? CString("未命名的檔案") : strFileName;
  const char* args[2] = {strName, pszMore};
  CString r;
  AfxFormatStrings(r, pszFormat, args, 2);
  return r;
}
}  // namespace

// ---- CException ----

BOOL CException::GetMessageText(CString& rText) const {
  rText.Empty();
  return FALSE;
}

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  CString strText;
  BOOL bOk = GetMessageText(strText);
  if (lpszError && nMaxError > 0) {
    size_t n = std::min<size_t>(size_t(strText.GetLength()), size_t(nMaxError) - 1);
    // Never a part of a UTF-8 sequence: cut before a continuation byte.
    while (n > 0 && n < size_t(strText.GetLength()) && (static_cast<unsigned char>(strText.GetString()[n]) & 0xC0) == 0x80) --n;
    std::memcpy(lpszError, strText.GetString(), n);
    lpszError[n] = '\0';
  }
  return bOk;
}

CString CException::GetErrorMessage() const {
  CString strText;
  GetMessageText(strText);
  return strText;
}

int CException::ReportError(UINT nType, UINT nMessageID) const {
  CString strText;
  if (GetMessageText(strText) && !strText.IsEmpty()) return AfxMessageBox(strText, nType);
  if (nMessageID != 0) return AfxMessageBox(nMessageID, nType);
  return AfxMessageBox("沒有可用的錯誤訊息。", nType);
}

void CException::Delete() {
  // A CATCH handler that still holds this exception must not delete it again.
  for (AFX_EXCEPTION_LINK* p = t_pLinkTop; p != nullptr; p = p->m_pLinkPrev)
    if (p->m_pException == this) p->m_pException = nullptr;
  if (m_bAutoDelete) delete this;
}

AFX_EXCEPTION_LINK::AFX_EXCEPTION_LINK(CException* pException)
    : m_pException(pException), m_pLinkPrev(t_pLinkTop) {
  t_pLinkTop = this;
}

AFX_EXCEPTION_LINK::~AFX_EXCEPTION_LINK() {
  t_pLinkTop = m_pLinkPrev;
  if (m_pException) m_pException->Delete();
}

void AfxReleaseCurrentException() {
  if (t_pLinkTop) t_pLinkTop->m_pException = nullptr;
}

// ---- Messages of the concrete exceptions ----

BOOL CMemoryException::GetMessageText(CString& rText) const {
  rText = "記憶體不足。";
  return TRUE;
}

BOOL CNotSupportedException::GetMessageText(CString& rText) const {
  rText = "嘗試執行不支援的作業。";
  return TRUE;
}

BOOL CResourceException::GetMessageText(CString& rText) const {
  rText = "無法取得所需的資源。";
  return TRUE;
}

BOOL CInvalidArgException::GetMessageText(CString& rText) const {
  rText = "遇到不正確的引數。";
  return TRUE;
}

BOOL CFileException::GetMessageText(CString& rText) const {
  static const char* const kTexts[] = {
      "沒有發生錯誤。",
      "存取 %1 時發生未預期的錯誤。",
      "找不到 %1。",
      "%1 包含無效的路徑。",
      "開啟的檔案太多，無法開啟 %1。",
      "拒絕存取 %1。",
      "%1 關聯到無效的檔案控制代碼。",
      "%1 是目前的目錄，無法移除。",
      "目錄已滿，無法建立 %1。",
      "在 %1 中搜尋位置失敗。",
      "存取 %1 時發生硬體 I/O 錯誤。",
      "存取 %1 時發生共用違規。",
      "存取 %1 時發生鎖定違規。",
      "存取 %1 時磁碟已滿。",
      "嘗試存取超過 %1 的結尾。",
  };
  int nCause = (m_cause >= 0 && m_cause < int(_countof(kTexts))) ? m_cause : genericException;
  rText = WithFileName(kTexts[nCause], m_strFileName);
  return TRUE;
}

BOOL CArchiveException::GetMessageText(CString& rText) const {
  static const char* const kTexts[] = {
      "沒有發生錯誤。",
      "未預期的檔案格式。",
      "在讀取 %1 時嘗試寫入。",
      "讀取 %1 時遇到未預期的檔案結尾。",
      "在寫入 %1 時嘗試讀取。",
      "%1 的格式不正確。",
      "%1 含有未預期的物件。",
      "%1 含有不正確的結構描述。",
      "%1 的封存緩衝區已滿。",
      "%1 含有的物件超過上限 (%2)。",
      "%1 超過大小的上限 (%2)。",
  };
  int nCause = (m_cause >= 0 && m_cause < int(_countof(kTexts))) ? m_cause : genericException;
  // A bound passed is named with the file.
  rText = WithFileName(kTexts[nCause], m_strFileName, LimitText(nCause));
  return TRUE;
}

CString CArchiveException::LimitText(int cause) {
  CString strText;
  if (cause == tooLarge) strText.Format("%u MB", unsigned(CArchive::kMaxLoadBytes >> 20));
  else if (cause == tooManyObjects)
    strText.Format("%lu 個物件", static_cast<unsigned long>(CArchive::kMaxLoadObjects));
  return strText;
}

// ---- Error code mapping ----

int CFileException::OsErrorToException(LONG lOsError) {
  switch (lOsError) {
    case 0: return none;
    case 2: return fileNotFound;          // ERROR_FILE_NOT_FOUND
    case 3: return badPath;               // ERROR_PATH_NOT_FOUND
    case 4: return tooManyOpenFiles;      // ERROR_TOO_MANY_OPEN_FILES
    case 5: return accessDenied;          // ERROR_ACCESS_DENIED
    case 6: return invalidFile;           // ERROR_INVALID_HANDLE
    case 15: return badPath;              // ERROR_INVALID_DRIVE
    case 16: return removeCurrentDir;     // ERROR_CURRENT_DIRECTORY
    case 18: return directoryFull;        // ERROR_NO_MORE_FILES
    case 19: return accessDenied;         // ERROR_WRITE_PROTECT
    case 25: return badSeek;              // ERROR_SEEK
    case 29: case 30: case 31: return hardIO;  // write/read/general fault
    case 32: return sharingViolation;     // ERROR_SHARING_VIOLATION
    case 33: return lockViolation;        // ERROR_LOCK_VIOLATION
    case 38: return endOfFile;            // ERROR_HANDLE_EOF
    case 39: case 112: return diskFull;   // ERROR_HANDLE_DISK_FULL, ERROR_DISK_FULL
    case 80: case 183: return accessDenied;  // ERROR_FILE_EXISTS, ERROR_ALREADY_EXISTS
    case 123: case 161: case 206: return badPath;  // invalid name, bad path, name too long
    default: return genericException;
  }
}

int CFileException::ErrnoToException(int nErrno) {
  switch (nErrno) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: case EINVAL: return badPath;
    case EMFILE: case ENFILE: return tooManyOpenFiles;
    case EACCES: case EPERM: case EROFS: case EEXIST: case EISDIR: return accessDenied;
    case EBADF: return invalidFile;
    case EBUSY: return removeCurrentDir;
    case ESPIPE: case EOVERFLOW: return badSeek;
    case EIO: return hardIO;
    case ETXTBSY: return sharingViolation;
    case EDEADLK: case ENOLCK: return lockViolation;
    case ENOSPC: case EDQUOT: case EFBIG: return diskFull;
    default: return genericException;
  }
}

void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName) {
  throw new CFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName) {
  throw new CFileException(ErrnoToException(nErrno), nErrno, lpszFileName);
}

// ---- Throw helpers ----

void AfxThrowMemoryException() { throw new CMemoryException; }
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowInvalidArgException() { throw new CInvalidArgException; }
void AfxThrowUserException() { throw new CUserException; }
void AfxThrowResourceException() { throw new CResourceException; }

void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
  throw new CFileException(cause, lOsError, lpszFileName);
}

void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName) {
  throw new CArchiveException(cause, lpszArchiveName);
}
