// The designer data of an XML form file: the form archive packed into a
// block (0, compressed flag, 32-bit length, then the zlib stream when that
// is smaller, else the archive), written as base64 and cut into numbered
// part elements of 250 characters under DEVELOPERDATA. Part names are
// numbers, which no XML parser accepts, so readers find the element by
// plain text search. Every length and count read back is checked against
// the bytes that are there before anything is allocated for it.
#pragma once

#include <cstddef>

#include "afx/Array.h"
#include "afx/String.h"

inline constexpr int kDesignerPartLength = 250;

// Base64 with CR LF after every 7,200,000 input bytes.
CString Base64Encode(const BYTE* pData, size_t nLength);
// Skips TAB, CR, LF and blanks; stops at the first "=" that ends a group and
// drops a group cut short. FALSE, out empty, on a character outside the
// alphabet.
BOOL Base64Decode(const char* pszText, size_t nLength, CByteArray& out);

CString PackDesignerData(const BYTE* pData, size_t nLength);
// FALSE when the text is no valid block: it does not decode, is shorter than
// its header, its zlib stream does not expand to the length in the header, or
// its stored payload is shorter than that length. *pbTooLarge is set when
// the length in the header passes the most a form may take.
BOOL UnpackDesignerData(const CString& strText, CByteArray& out, BOOL* pbTooLarge = nullptr);

// The text between tag and its end tag in the file (the tag given with its
// angle brackets), or "" when the file or the tag is missing; the file is
// read in pieces of 254 bytes, never whole.
CString FindTagInFile(LPCTSTR lpszTag, LPCTSTR lpszPathName);
BOOL GetTagText(const CString& strText, LPCTSTR lpszTag, CString& strOut);
BOOL GetTagNumber(const CString& strText, LPCTSTR lpszTag, DWORD& nOut);

// The archive carried in an XML form file's designer data.
BOOL ReadDesignerDataFile(LPCTSTR lpszPathName, CByteArray& archive);

// What an XML form file holds of the designer data: kRead, the archive;
// kNone, a whole form description without designer data, as earlier
// versions wrote it; kDamaged, a file cut short or damaged, or no form
// file at all; kTooLarge, a form larger than the most a form may take.
enum class DesignerData { kRead, kNone, kDamaged, kTooLarge };
DesignerData ReadDesignerDataFileChecked(LPCTSTR lpszPathName, CByteArray& archive);
// The same from the file's bytes in memory.
BOOL ReadDesignerData(const CString& strDeveloperData, CByteArray& archive, BOOL* pbTooLarge = nullptr);
