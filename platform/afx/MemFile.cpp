// CMemFile over a malloc'd buffer.
#include "afx/MemFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(0) {
  Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() { Close(); }

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
  Close();
  m_lpBuffer = lpBuffer;
  m_nBufferSize = lpBuffer ? nBufferSize : 0;
  m_nGrowBytes = nGrowBytes;
  m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
  m_nPosition = 0;
  m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach() {
  BYTE* p = m_lpBuffer;
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  m_bAutoDelete = TRUE;
  return p;
}

BOOL CMemFile::Open(LPCTSTR, UINT, CFileException* pError) {
  // A memory file is never opened by name.
  if (pError) pError->m_cause = CFileException::genericException;
  return FALSE;
}

void CMemFile::GrowFile(size_t nNewSize) {
  if (nNewSize <= m_nBufferSize) return;
  if (m_nGrowBytes == 0) AfxThrowMemoryException();
  size_t nGrow = m_nGrowBytes;
  size_t n = (nNewSize + nGrow - 1) / nGrow * nGrow;
  // Grow at least geometrically so long writes stay linear.
  if (n < m_nBufferSize + m_nBufferSize / 2) n = m_nBufferSize + m_nBufferSize / 2;
  BYTE* p = static_cast<BYTE*>(std::realloc(m_lpBuffer, n));
  if (p == nullptr) AfxThrowMemoryException();
  m_lpBuffer = p;
  m_nBufferSize = n;
}

void CMemFile::AppendFrom(CFile& source, ULONGLONG nSizeHint) {
  // One byte beyond the hint, so that the read that finds the end has room.
  GrowFile(m_nFileSize + size_t(std::min<ULONGLONG>(nSizeHint, 1u << 30)) + 1);
  for (;;) {
    if (m_nFileSize == m_nBufferSize) GrowFile(m_nFileSize + 1);
    const UINT n = source.Read(m_lpBuffer + m_nFileSize, UINT(std::min<size_t>(m_nBufferSize - m_nFileSize, 1u << 30)));
    if (n == 0) break;
    m_nFileSize += n;
  }
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
  if (m_nPosition >= m_nFileSize || nCount == 0) return 0;
  size_t n = std::min<size_t>(nCount, m_nFileSize - m_nPosition);
  std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
  m_nPosition += n;
  return UINT(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  size_t nEnd = m_nPosition + nCount;
  GrowFile(nEnd);
  // Writing past the end after a seek leaves zeros in the gap.
  if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
  m_nPosition = nEnd;
  if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
  LONGLONG base = nFrom == begin ? 0 : nFrom == current ? LONGLONG(m_nPosition) : nFrom == end ? LONGLONG(m_nFileSize) : -1;
  if (base < 0) AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
  LONGLONG pos = base + lOff;
  if (pos < 0) AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
  m_nPosition = size_t(pos);
  return ULONGLONG(pos);
}

void CMemFile::SetLength(ULONGLONG dwNewLen) {
  if (dwNewLen > m_nBufferSize) GrowFile(size_t(dwNewLen));
  if (dwNewLen > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, size_t(dwNewLen) - m_nFileSize);
  m_nFileSize = size_t(dwNewLen);
  if (m_nPosition > m_nFileSize) m_nPosition = m_nFileSize;
}

void CMemFile::Close() {
  if (m_bAutoDelete) std::free(m_lpBuffer);
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  m_bAutoDelete = TRUE;
}

void CMemFile::Abort() { Close(); }
