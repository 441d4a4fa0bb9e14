// CXmlInputSource: the bytes the XML reader reads and how they encode
// characters (one byte, two bytes in either order, four bytes in the four
// byte orders), with character-level stepping over positions.
#pragma once

#include "afx/Array.h"
#include "afx/String.h"
#include "foundations/XmlPosition.h"

#ifndef ERROR_INVALID_ADDRESS
#define ERROR_INVALID_ADDRESS 487L
#endif
#ifndef ERROR_MAPPED_ALIGNMENT
#define ERROR_MAPPED_ALIGNMENT 1132L
#endif
#ifndef ERROR_ALLOTTED_SPACE_EXCEEDED
#define ERROR_ALLOTTED_SPACE_EXCEEDED 1344L
#endif

class CXmlInputSource {
public:
  CXmlInputSource() = default;
  CXmlInputSource(const CXmlInputSource&) = delete;
  virtual ~CXmlInputSource() { Reset(); }

  // Takes the array (deleted on Reset when owned). FALSE for NULL.
  virtual BOOL Attach(CByteArray* bytes, BOOL owned);
  // Reads size bytes the caller keeps alive until Reset.
  BOOL Attach(const void* data, int size);
  virtual void Reset();

  virtual int GetSize() const { return m_nSize; }
  virtual BYTE ByteAt(int offset) const { return offset >= 0 && offset < m_nSize ? m_pData[offset] : 0; }
  const BYTE* GetData() const { return m_pData; }

  virtual BOOL Peek(const CXmlPosition& pos, int& ch, int n) const;
  virtual BOOL Next(CXmlPosition& pos, int& ch) const;
  virtual void Advance(CXmlPosition& pos, int ch) const;
  virtual BOOL ReadUntil(CXmlPosition& pos, const CString& terminator, CString& text) const;
  virtual BOOL FindString(const CXmlPosition& from, const CString& text, CXmlPosition& found) const;

  // Encoding, set by the document's parse from the first bytes.
  void SetSingleByte() { m_bSingleByte = TRUE; m_bFourByte = FALSE; }
  void SetTwoByte(BOOL bigEndian) { m_bSingleByte = FALSE; m_bFourByte = FALSE; m_bBigEndian = bigEndian; }
  void SetFourByte(int order) { m_bSingleByte = FALSE; m_bFourByte = TRUE; m_nByteOrder = order; }
  BOOL IsSingleByte() const { return m_bSingleByte; }
  BOOL IsFourByte() const { return m_bFourByte; }
  BOOL IsBigEndian() const { return m_bBigEndian; }
  int GetByteOrder() const { return m_nByteOrder; }
  int CharSize() const { return m_bSingleByte ? 1 : m_bFourByte ? 4 : 2; }
  char GetReplacementChar() const { return m_chReplacement; }
  void SetReplacementChar(char ch) { m_chReplacement = ch; }

  // The code unit at a byte offset in the current encoding; FALSE when it
  // does not lie wholly inside the data or the byte order is unknown.
  BOOL UnitAt(int offset, DWORD& code) const;

private:
  BOOL m_bOwned = FALSE;
  CByteArray* m_pBytes = nullptr;
  const BYTE* m_pData = nullptr;
  int m_nSize = 0;
  BOOL m_bSingleByte = TRUE;
  BOOL m_bBigEndian = FALSE;
  BOOL m_bFourByte = FALSE;
  int m_nByteOrder = 4321;
  char m_chReplacement = 'q';
};
