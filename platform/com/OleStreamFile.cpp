// COleStreamFile: CFile's operations on an IStream.
#include "com/OleStreamFile.h"

// Lets code written for a CFile work on a COM stream by passing each operation to the attached
// IStream. The object holds one reference to that stream, gained through the constructor, Attach
// or OpenStream, and given up by Close, Detach or destruction. Reading, writing, seeking and
// sizing need an attached stream and throw E_POINTER without one. Failing statuses become
// COleException, except in OpenStream, which reports through its return value and pError.
IMPLEMENT_DYNAMIC(COleStreamFile, CFile)

COleStreamFile::COleStreamFile(LPSTREAM lpStream) : m_lpStream(lpStream) {}

COleStreamFile::~COleStreamFile() {
  if (m_lpStream) m_lpStream->Release();
}

void COleStreamFile::Attach(LPSTREAM lpStream) {
  // Attaching the stream already held must not release it, or the file could keep a pointer to a
  // destroyed object.
  if (m_lpStream && m_lpStream != lpStream) m_lpStream->Release();
  m_lpStream = lpStream;
}

LPSTREAM COleStreamFile::Detach() {
  LPSTREAM p = m_lpStream;
  m_lpStream = nullptr;
  return p;
}

BOOL COleStreamFile::OpenStream(LPSTORAGE lpStorage, LPCTSTR lpszStreamName, DWORD nOpenFlags,
                                CFileException* pError) {
  // The old stream is let go before the attempt, so a failed open leaves the file with no stream.
  Abort();
  IStream* pStream = nullptr;
  HRESULT hr = lpStorage ? lpStorage->OpenStream(lpszStreamName, nullptr, nOpenFlags, 0, &pStream) : E_POINTER;
  if (FAILED(hr)) {
    if (pError) {
      pError->m_cause = CFileException::genericException;
      pError->m_lOsError = hr;
      pError->m_strFileName = lpszStreamName ? lpszStreamName : "";
    }
    return FALSE;
  }
  // OpenStream returned the pointer with a reference, which the file now owns; no AddRef is
  // needed.
  m_lpStream = pStream;
  m_strFileName = lpszStreamName ? lpszStreamName : "";
  return TRUE;
}

// A stream file is made over a stream, never from a path.
BOOL COleStreamFile::Open(LPCTSTR lpszFileName, UINT, CFileException* pError) {
  if (pError) {
    pError->m_cause = CFileException::genericException;
    pError->m_lOsError = E_NOTIMPL;
    pError->m_strFileName = lpszFileName ? lpszFileName : "";
  }
  return FALSE;
}

UINT COleStreamFile::Read(void* lpBuf, UINT nCount) {
  if (!m_lpStream) AfxThrowOleException(E_POINTER);
  ULONG nRead = 0;
  HRESULT hr = m_lpStream->Read(lpBuf, nCount, &nRead);
  if (FAILED(hr)) AfxThrowOleException(hr);
  // Fewer bytes than asked for is not an error here: callers see the end of the stream by the
  // smaller count.
  return UINT(nRead);
}

void COleStreamFile::Write(const void* lpBuf, UINT nCount) {
  if (!m_lpStream) AfxThrowOleException(E_POINTER);
  ULONG nWritten = 0;
  HRESULT hr = m_lpStream->Write(lpBuf, nCount, &nWritten);
  if (FAILED(hr)) AfxThrowOleException(hr);
  // A stream can report success after a partial write. Since Write returns nothing, the shortfall
  // has to be thrown.
  if (nWritten != nCount) AfxThrowOleException(STG_E_MEDIUMFULL);
}

ULONGLONG COleStreamFile::Seek(LONGLONG lOff, UINT nFrom) {
  if (!m_lpStream) AfxThrowOleException(E_POINTER);
  LARGE_INTEGER move;
  move.QuadPart = lOff;
  ULARGE_INTEGER pos;
  pos.QuadPart = 0;
  // nFrom is passed on unmapped, so its values must match STREAM_SEEK_SET, STREAM_SEEK_CUR and
  // STREAM_SEEK_END.
  HRESULT hr = m_lpStream->Seek(move, nFrom, &pos);
  if (FAILED(hr)) AfxThrowOleException(hr);
  return pos.QuadPart;
}

ULONGLONG COleStreamFile::GetLength() const {
  if (!m_lpStream) AfxThrowOleException(E_POINTER);
  STATSTG st;
  // STATFLAG_NONAME keeps Stat from allocating a name that would have to be freed here.
  HRESULT hr = m_lpStream->Stat(&st, STATFLAG_NONAME);
  if (FAILED(hr)) AfxThrowOleException(hr);
  return st.cbSize.QuadPart;
}

void COleStreamFile::SetLength(ULONGLONG dwNewLen) {
  if (!m_lpStream) AfxThrowOleException(E_POINTER);
  ULARGE_INTEGER size;
  size.QuadPart = dwNewLen;
  HRESULT hr = m_lpStream->SetSize(size);
  if (FAILED(hr)) AfxThrowOleException(hr);
}

ULONGLONG COleStreamFile::GetPosition() const {
  if (!m_lpStream) AfxThrowOleException(E_POINTER);
  LARGE_INTEGER move;
  move.QuadPart = 0;
  ULARGE_INTEGER pos;
  pos.QuadPart = 0;
  // Moving by 0 from the current place reports the position without changing it.
  HRESULT hr = m_lpStream->Seek(move, STREAM_SEEK_CUR, &pos);
  if (FAILED(hr)) AfxThrowOleException(hr);
  return pos.QuadPart;
}

void COleStreamFile::Flush() {
  // Flushing with no stream does nothing, unlike the operations that throw.
  if (m_lpStream) {
    HRESULT hr = m_lpStream->Commit(STGC_DEFAULT);
    if (FAILED(hr)) AfxThrowOleException(hr);
  }
}

// Does not commit; Flush does that. Clearing the pointer makes a second Close, or the destructor
// after it, harmless.
void COleStreamFile::Close() {
  if (m_lpStream) m_lpStream->Release();
  m_lpStream = nullptr;
}

void COleStreamFile::Abort() { Close(); }
