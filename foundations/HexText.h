// Hexadecimal text of binary values (FOR BIT DATA and ROWID values in grid
// cells, host variables and the clipboard). Buffers come from malloc and are
// released by the caller with free().
#pragma once

#include "win32/WinTypes.h"

// nBytes bytes as 2 * nBytes upper-case hex digits, high nibble first, plus a
// terminating zero. nullptr when memory runs out or nBytes is negative.
char* BytesToHex(int nBytes, const BYTE* pBytes);

// TRUE when the first nLength characters of pszText are an even number of
// hex digits (either letter case).
BOOL IsHexText(int nLength, const char* pszText);

// The nLength / 2 bytes written by nLength hex digits (either letter case).
// nullptr when the text is not hex text (see IsHexText) or memory runs out;
// an empty text gives a valid, empty buffer.
BYTE* HexToBytes(int nLength, const char* pszText);
