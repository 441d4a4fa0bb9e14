// COleStreamFile: the framework's file over a structured-storage stream, so
// that an archive can read (or write) a stream. Failures of the stream
// throw COleException with the stream's status.
#pragma once

#include "afx/File.h"
#include "com/OleException.h"
#include "com/Storage.h"

class COleStreamFile : public CFile {
  DECLARE_DYNAMIC(COleStreamFile)
public:
  // Attaches lpStream (without a reference of its own) when given.
  explicit COleStreamFile(LPSTREAM lpStream = nullptr);
  // Releases an attached stream.
  ~COleStreamFile() override;

  // Takes the stream over (its reference now belongs to the file).
  void Attach(LPSTREAM lpStream);
  // Gives the stream, and its reference, back to the caller.
  LPSTREAM Detach();
  IStream* GetStream() const { return m_lpStream; }

  // Opens a stream of the storage (FALSE with the status in pError).
  BOOL OpenStream(LPSTORAGE lpStorage, LPCTSTR lpszStreamName, DWORD nOpenFlags = STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                  CFileException* pError = nullptr);

  BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetLength() const override;
  void SetLength(ULONGLONG dwNewLen) override;
  ULONGLONG GetPosition() const override;
  void Flush() override;
  // Releases the stream.
  void Close() override;
  void Abort() override;

protected:
  LPSTREAM m_lpStream;
};
