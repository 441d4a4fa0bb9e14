// Conversions between bytes and their hexadecimal text.
#include "foundations/HexText.h"

#include <cstdlib>

namespace {

// Gives 0 to 15, or -1 for any other character, which is how IsHexText recognises text to refuse.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

char* BytesToHex(int nBytes, const BYTE* pBytes) {
  if (nBytes < 0 || (nBytes > 0 && !pBytes)) return nullptr;
  static const char kDigits[] = "0123456789ABCDEF";
  char* pszHex = static_cast<char*>(std::malloc(size_t(nBytes) * 2 + 1));
  if (!pszHex) return nullptr;
  for (int i = 0; i < nBytes; ++i) {
    // The high nibble goes first: byte 0x4F becomes '4', then 'F'.
    pszHex[2 * i] = kDigits[pBytes[i] >> 4];
    pszHex[2 * i + 1] = kDigits[pBytes[i] & 0x0F];
  }
  pszHex[2 * size_t(nBytes)] = '\0';
  return pszHex;
}

BOOL IsHexText(int nLength, const char* pszText) {
  // An odd length would leave half a byte. Length zero passes even with a null pointer.
  if (nLength < 0 || nLength % 2 != 0 || (nLength > 0 && !pszText)) return FALSE;
  for (int i = 0; i < nLength; ++i)
    if (HexDigitValue(pszText[i]) < 0) return FALSE;
  return TRUE;
}

BYTE* HexToBytes(int nLength, const char* pszText) {
  // This check keeps -1 out of the shift below, so both digits of a pair are 0 to 15: "4f" gives 4
  // << 4 | 15, which is 79.
  if (!IsHexText(nLength, pszText)) return nullptr;
  // One byte more than needed so that an empty value is still a buffer.
  BYTE* pBytes = static_cast<BYTE*>(std::malloc(size_t(nLength) / 2 + 1));
  if (!pBytes) return nullptr;
  for (int i = 0; i < nLength / 2; ++i)
    pBytes[i] = BYTE(HexDigitValue(pszText[2 * i]) << 4 | HexDigitValue(pszText[2 * i + 1]));
  return pBytes;
}
