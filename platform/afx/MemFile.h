// CMemFile: a CFile held in memory. It either owns a growing buffer or works
// on a caller's buffer (Attach): with nGrowBytes 0 that buffer is the file's
// whole content and cannot grow; otherwise the file starts empty and the
// buffer is grown with realloc, so it must come from malloc. Detach hands
// the buffer (free it with free) back to the caller.
#pragma once

#include "afx/File.h"

class CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)
public:
  explicit CMemFile(UINT nGrowBytes = 1024);
  CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  ~CMemFile() override;

  void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  BYTE* Detach();

  // Appends the rest of source, read straight into the buffer; the buffer
  // is grown first for nSizeHint more bytes (the source's size where
  // known), so a whole file is read with no copy and no regrowth.
  void AppendFrom(CFile& source, ULONGLONG nSizeHint);

  BOOL Open(LPCTSTR, UINT, CFileException* pError = nullptr) override;
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetLength() const override { return m_nFileSize; }
  void SetLength(ULONGLONG dwNewLen) override;
  ULONGLONG GetPosition() const override { return m_nPosition; }
  // The file's bytes where they lie (GetLength of them; null when empty),
  // valid until the file is written, grown or closed.
  const BYTE* GetContents() const { return m_lpBuffer; }
  void Flush() override {}
  void Close() override;
  void Abort() override;

protected:
  // Makes the buffer hold at least nNewSize bytes; throws CMemoryException
  // when the buffer is fixed or memory runs out.
  void GrowFile(size_t nNewSize);

  size_t m_nGrowBytes;
  size_t m_nPosition = 0;
  size_t m_nBufferSize = 0;
  size_t m_nFileSize = 0;
  BYTE* m_lpBuffer = nullptr;
  BOOL m_bAutoDelete = TRUE;
};
