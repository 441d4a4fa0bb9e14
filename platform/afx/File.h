// CFile: a binary file over a POSIX descriptor with the framework's open
// flags and errors. Failures throw CFileException carrying the cause, errno
// (m_lOsError) and the file's path; Open reports them instead when given an
// exception object to fill.
#pragma once

#include "afx/Exception.h"
#include "afx/Object.h"
#include "afx/String.h"
#include "afx/Time.h"

struct CFileStatus {
  CTime m_ctime;
  CTime m_mtime;
  CTime m_atime;
  ULONGLONG m_size = 0;
  BYTE m_attribute = 0;  // CFile::Attribute bits
  char m_szFullName[MAX_PATH] = {};
};

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
    osNoBuffer = 0x10000,
    osWriteThrough = 0x20000,
    osRandomAccess = 0x40000,
    osSequentialScan = 0x80000,
  };
  enum Attribute : BYTE { normal = 0x00, readOnly = 0x01, hidden = 0x02, system = 0x04, volume = 0x08, directory = 0x10, archive = 0x20 };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
  static const HANDLE hFileNull;

  CFile();
  // Opens the file or throws CFileException.
  CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
  // Over a descriptor that stays its owner's: neither closed nor locked here.
  explicit CFile(HANDLE hFile);
  ~CFile() override;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // FALSE on failure, with *pError filled when given (nothing thrown).
  virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
  // Reads up to nCount bytes; fewer at the end of the file.
  virtual UINT Read(void* lpBuf, UINT nCount);
  virtual void Write(const void* lpBuf, UINT nCount);
  virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG dwNewLen);
  virtual ULONGLONG GetPosition() const;
  virtual void Flush();
  virtual void Close();
  // Closes without throwing.
  virtual void Abort();

  static void Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
  static void Remove(LPCTSTR lpszFileName);
  // The file a path names once its symbolic links are followed: what a
  // save that writes beside the file and renames over it must replace, or
  // it would put a file of its own in the link's place and leave the
  // linked file as it was. The path itself when it is no link or its file
  // is missing.
  static CString GetLinkedPath(LPCTSTR lpszFileName);
  // The path completed against the working folder and without "." and ".."
  // steps (links are kept); empty stays empty.
  static CString GetFullPath(LPCTSTR lpszFileName);
  static BOOL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
  BOOL GetStatus(CFileStatus& rStatus) const;

  // The full path the file was opened under (relative names are completed
  // against the working folder when opened).
  virtual CString GetFilePath() const { return m_strFileName; }
  virtual void SetFilePath(LPCTSTR lpszNewName) { m_strFileName = lpszNewName; }
  // The last path component, and that without its extension.
  virtual CString GetFileName() const;
  virtual CString GetFileTitle() const;

  BOOL IsOpen() const { return m_fd >= 0; }

  HANDLE m_hFile;  // the descriptor as a handle; hFileNull when closed
  BOOL m_bCloseOnDelete = FALSE;
  CString m_strFileName;

protected:
  [[noreturn]] void ThrowLastError() const;
  int m_fd = -1;
  bool m_bLocked = false;
};
