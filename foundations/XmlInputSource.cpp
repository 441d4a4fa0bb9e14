// CXmlInputSource: attaching bytes and stepping over them character by
// character in the source's encoding, moving reader positions.
#include "foundations/XmlInputSource.h"

#include <cstring>
#include <string>

#include "win32/Win32.h"

// Steps over attached bytes one character at a time, in whichever width and byte order has been
// set, while the caller's CXmlPosition carries the place. Both Attach forms call Reset first,
// which frees an owned array and puts the encoding back to single byte, so an encoding must be set
// after attaching, not before. UnitAt does the bounds check and the decoding; Peek, Next and
// Advance build on it, and ReadUntil and FindString build on those.
BOOL CXmlInputSource::Attach(CByteArray* bytes, BOOL owned) {
  Reset();
  if (!bytes) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  m_pBytes = bytes;
  m_bOwned = owned;
  m_pData = bytes->GetData();
  m_nSize = int(bytes->GetSize());
  return TRUE;
}

BOOL CXmlInputSource::Attach(const void* data, int size) {
  Reset();
  if (!data && size > 0) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  m_pData = static_cast<const BYTE*>(data);
  m_nSize = size > 0 ? size : 0;
  return TRUE;
}

void CXmlInputSource::Reset() {
  if (m_bOwned) delete m_pBytes;
  m_bOwned = FALSE;
  m_pBytes = nullptr;
  m_pData = nullptr;
  m_nSize = 0;
  m_bSingleByte = TRUE;
  m_bBigEndian = FALSE;
  m_bFourByte = FALSE;
  m_nByteOrder = 4321;
  m_chReplacement = 'q';
}

BOOL CXmlInputSource::UnitAt(int offset, DWORD& code) const {
  if (!m_pData) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  const int size = CharSize();
  // The unit's size is taken from m_nSize rather than added to offset, so a huge offset cannot
  // overflow. With 5 bytes and two-byte units, offset 3 passes and offset 4 fails.
  if (offset < 0 || offset > m_nSize - size) {
    SetLastError(ERROR_ALLOTTED_SPACE_EXCEEDED);
    return FALSE;
  }
  const BYTE* b = m_pData + offset;
  if (m_bSingleByte) {
    code = b[0];
  } else if (!m_bFourByte) {
    code = m_bBigEndian ? DWORD(b[0] << 8 | b[1]) : DWORD(b[1] << 8 | b[0]);
  } else {
    // b3 is the most significant byte; each order names where b3..b0 stand.
    switch (m_nByteOrder) {
      case 1234: code = DWORD(b[0]) << 24 | DWORD(b[1]) << 16 | DWORD(b[2]) << 8 | b[3]; break;
      case 4321: code = DWORD(b[3]) << 24 | DWORD(b[2]) << 16 | DWORD(b[1]) << 8 | b[0]; break;
      // Bytes 00 00 41 00 give 0x41 here, since b[2] is the lowest byte.
      case 2143: code = DWORD(b[1]) << 24 | DWORD(b[0]) << 16 | DWORD(b[3]) << 8 | b[2]; break;
      case 3412: code = DWORD(b[2]) << 24 | DWORD(b[3]) << 16 | DWORD(b[0]) << 8 | b[1]; break;
      default: SetLastError(ERROR_MAPPED_ALIGNMENT); return FALSE;
    }
  }
  return TRUE;
}

BOOL CXmlInputSource::Peek(const CXmlPosition& pos, int& ch, int n) const {
  DWORD code;
  if (!UnitAt(pos.offset + n * CharSize(), code)) return FALSE;
  ch = int(code);
  return TRUE;
}

BOOL CXmlInputSource::Next(CXmlPosition& pos, int& ch) const {
  DWORD code;
  if (!UnitAt(pos.offset, code)) return FALSE;
  const int size = CharSize();
  // Units of 256 and up come out as the replacement character, whereas Peek hands back the full
  // code.
  ch = code >= 256 ? static_cast<unsigned char>(m_chReplacement) : int(code);
  pos.offset += size;
  if (code == 10) {
    ++pos.line;
    pos.column = 1;
  } else {
    pos.column += size;
  }
  return TRUE;
}

void CXmlInputSource::Advance(CXmlPosition& pos, int ch) const {
  if (ch == 0) {
    // A zero ch asks Advance to read the unit itself, to see whether it is a line feed.
    DWORD code = 0;
    UnitAt(pos.offset, code);
    ch = int(code);
  }
  pos.offset += CharSize();
  if (ch == 10) {
    ++pos.line;
    pos.column = 1;
  } else {
    ++pos.column;
  }
}

BOOL CXmlInputSource::ReadUntil(CXmlPosition& pos, const CString& terminator, CString& text) const {
  text.Empty();
  const std::string& term = terminator.str();
  std::string buffer;
  CXmlPosition p = pos;
  int ch;
  while (Next(p, ch)) {
    if (buffer.size() == buffer.capacity()) buffer.reserve(buffer.size() + 8192);
    buffer += char(ch);
    // The terminator stays in the text. pos moves only on a match, so a failed search leaves the
    // caller's place as it was.
    if (buffer.size() >= term.size() && std::memcmp(buffer.data() + buffer.size() - term.size(), term.data(), term.size()) == 0) {
      pos = p;
      text = CString(std::move(buffer));
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CXmlInputSource::FindString(const CXmlPosition& from, const CString& text, CXmlPosition& found) const {
  const std::string& t = text.str();
  CXmlPosition p = from;
  for (;;) {
    CXmlPosition q = p;
    size_t i = 0;
    int ch;
    while (i < t.size() && Next(q, ch) && char(ch) == t[i]) ++i;
    if (i == t.size()) {
      found = p;
      return TRUE;
    }
    if (!Peek(p, ch, 0)) return FALSE;
    Advance(p, ch);
  }
}
