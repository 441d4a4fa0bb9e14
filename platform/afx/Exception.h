// The framework's exceptions. They are thrown as pointers
// (throw new CArchiveException(...)) and caught as CException*, and the
// catcher calls Delete() once it is done. The TRY/CATCH macros map onto C++
// try/catch of pointers; an exception caught by CATCH is deleted at the end
// of its handler unless the handler rethrows it with THROW_LAST (calling
// Delete() inside the handler is safe too).
#pragma once

#include "afx/Object.h"
#include "afx/String.h"

class CException : public CObject {
  DECLARE_DYNAMIC(CException)
public:
  explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}

  // Copies the message (cut to nMaxError - 1 bytes) and returns TRUE, or
  // FALSE with an empty text when the exception has no message.
  virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
  // The whole message ("" when there is none).
  CString GetErrorMessage() const;
  // Shows the message (or string nMessageID when there is none) in a
  // message box and returns the box's answer.
  virtual int ReportError(UINT nType = 0 /* MB_OK */, UINT nMessageID = 0) const;
  // Frees the exception when it was allocated for throwing.
  void Delete();

  BOOL m_bAutoDelete;

protected:
  // The message text; the classes below override this one.
  virtual BOOL GetMessageText(CString& rText) const;
};

class CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)
public:
  CMemoryException() = default;
protected:
  BOOL GetMessageText(CString& rText) const override;
};

class CNotSupportedException : public CException {
  DECLARE_DYNAMIC(CNotSupportedException)
public:
  CNotSupportedException() = default;
protected:
  BOOL GetMessageText(CString& rText) const override;
};

class CInvalidArgException : public CException {
  DECLARE_DYNAMIC(CInvalidArgException)
public:
  CInvalidArgException() = default;
protected:
  BOOL GetMessageText(CString& rText) const override;
};

// A resource the program needs (a window class, a bitmap, a menu) could
// not be had.
class CResourceException : public CException {
  DECLARE_DYNAMIC(CResourceException)
public:
  CResourceException() = default;
protected:
  BOOL GetMessageText(CString& rText) const override;
};

// Thrown after the user has been told: it carries no message of its own.
class CUserException : public CException {
  DECLARE_DYNAMIC(CUserException)
public:
  CUserException() = default;
};

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
public:
  enum {
    none, genericException, fileNotFound, badPath, tooManyOpenFiles, accessDenied, invalidFile,
    removeCurrentDir, directoryFull, badSeek, hardIO, sharingViolation, lockViolation, diskFull, endOfFile
  };

  explicit CFileException(int cause = none, LONG lOsError = -1, LPCTSTR lpszArchiveName = nullptr)
      : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName) {}

  // m_lOsError holds the operating system's code: a Win32 error code when
  // the exception came from OsErrorToException, errno when it came from
  // ErrnoToException (what CFile reports).
  static int OsErrorToException(LONG lOsError);
  static int ErrnoToException(int nErrno);
  [[noreturn]] static void ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = nullptr);
  [[noreturn]] static void ThrowErrno(int nErrno, LPCTSTR lpszFileName = nullptr);

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;

protected:
  BOOL GetMessageText(CString& rText) const override;
};

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
public:
  enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema, bufferFull, tooManyObjects, tooLarge };
  // The bound an archive passed, as its message names it ("16 MB"); empty
  // for a cause that passes none.
  static CString LimitText(int cause);

  explicit CArchiveException(int cause = none, LPCTSTR lpszArchiveName = nullptr)
      : m_cause(cause), m_strFileName(lpszArchiveName) {}

  int m_cause;
  CString m_strFileName;

protected:
  BOOL GetMessageText(CString& rText) const override;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr);
[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = nullptr);

// Keeps the exception caught by a CATCH handler and deletes it when the
// handler ends, unless the handler rethrew it or deleted it already.
class AFX_EXCEPTION_LINK {
public:
  explicit AFX_EXCEPTION_LINK(CException* pException);
  ~AFX_EXCEPTION_LINK();
  AFX_EXCEPTION_LINK(const AFX_EXCEPTION_LINK&) = delete;
  AFX_EXCEPTION_LINK& operator=(const AFX_EXCEPTION_LINK&) = delete;

  CException* m_pException;
  AFX_EXCEPTION_LINK* m_pLinkPrev;
};
// Releases the innermost handler's exception from its link (THROW_LAST).
void AfxReleaseCurrentException();

#define TRY try {
#define CATCH(class_name, e) \
  } \
  catch (class_name * e) { \
    AFX_EXCEPTION_LINK _afxExceptionLink(e);
#define AND_CATCH(class_name, e) \
  } \
  catch (class_name * e) { \
    AFX_EXCEPTION_LINK _afxExceptionLink(e);
#define END_CATCH }
#define CATCH_ALL(e) CATCH(CException, e)
#define AND_CATCH_ALL(e) AND_CATCH(CException, e)
#define END_CATCH_ALL }
#define END_TRY }
#define THROW(e) throw e
#define THROW_LAST() \
  do { \
    AfxReleaseCurrentException(); \
    throw; \
  } while (0)
