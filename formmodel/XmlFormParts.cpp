// Packing, encoding and finding the designer data of XML form files.
#include "formmodel/XmlFormParts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "afx/File.h"
#include "formmodel/FormArchive.h"

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kLineBytes = 7200000;
constexpr signed char kSkip = -2, kInvalid = -1;
constexpr size_t kHeader = 6;
// zlib's deflate cannot expand by more than about 1032 to 1; a header that
// claims more than that of its payload is damaged.
constexpr size_t kMaxInflateRatio = 1032;

// The 256-entry decoding table: alphabet values, blanks and line ends
// skipped, every other byte invalid.
void CreateBase64DecodeTable(signed char table[256]) {
  for (int i = 0; i < 256; ++i) table[i] = kInvalid;
  for (int i = 0; i < 64; ++i) table[BYTE(kAlphabet[i])] = static_cast<signed char>(i);
  for (BYTE ch : {BYTE('\t'), BYTE('\n'), BYTE('\r'), BYTE(' ')}) table[ch] = kSkip;
}

CString EndTagOf(const CString& strTag) { return "</" + strTag.Mid(1); }

// The first place of the text in [p, pEnd), or pEnd. The description half
// of a form file is full of "<" and of the letters of the tags, which keep
// a search that skips ahead on short steps and mispredicting its branches
// (it took a fifth of opening a form); here 64 places at a time are asked
// whether the text's first two bytes begin there, and only where some do
// is the rest compared.
const char* FindText(const char* p, const char* pEnd, const std::string& text) {
  const size_t m = text.size();
  if (m == 0 || size_t(pEnd - p) < m) return m == 0 ? p : pEnd;
  const char* const pLast = pEnd - m;  // the last place the text fits
#if defined(__SSE2__)
  if (m >= 2) {
    const __m128i first = _mm_set1_epi8(text[0]), second = _mm_set1_epi8(text[1]);
    const auto starts = [&](const char* q) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 1));
      return _mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, second));
    };
    // Every load stays inside [p, pEnd): the last byte read is q + 64,
    // which is at most pLast + 1 <= pEnd - 1 for a text of two bytes or more.
    for (; pLast - p >= 63; p += 64) {
      const __m128i h0 = starts(p), h1 = starts(p + 16), h2 = starts(p + 32), h3 = starts(p + 48);
      if (!_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3)))) continue;
      uint64_t mask = uint64_t(unsigned(_mm_movemask_epi8(h0))) | uint64_t(unsigned(_mm_movemask_epi8(h1))) << 16 |
                      uint64_t(unsigned(_mm_movemask_epi8(h2))) << 32 | uint64_t(unsigned(_mm_movemask_epi8(h3))) << 48;
      for (; mask; mask &= mask - 1) {
        const char* q = p + std::countr_zero(mask);
        if (memcmp(q + 2, text.data() + 2, m - 2) == 0) return q;
      }
    }
  }
#endif
  const void* pFound = memmem(p, size_t(pEnd - p), text.data(), m);
  return pFound ? static_cast<const char*>(pFound) : pEnd;
}

// The Adler-32 checksum of a zlib stream, taken many bytes at a time: the
// system's zlib goes byte by byte, which cost as much as inflating the
// designer data.
uint32_t Adler32(const BYTE* p, size_t n) {
  constexpr uint32_t kBase = 65521;
  uint32_t a = 1, b = 0;
#if defined(__SSE2__)
  // Runs of 4,096 bytes in blocks of 16. Over a block b grows by 16 times
  // the a before it and by the block's bytes weighted 16 down to 1, a by the
  // block's sum; over a run the a before each block adds up to m times the
  // a before the run and 16 times the block sums before each block. Within
  // a run no lane of 32 bits can pass 2^32.
  constexpr size_t kVectorRun = 4096;
  const __m128i zero = _mm_setzero_si128();
  const __m128i weightsLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i weightsHigh = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  const auto total = [](__m128i v) {
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return uint64_t(uint32_t(_mm_cvtsi128_si32(v)));
  };
  while (n >= 16) {
    const size_t m = std::min(n, kVectorRun) & ~size_t(15);
    __m128i sums = zero, sumsBefore = zero, weighted = zero;
    for (size_t i = 0; i < m; i += 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      sumsBefore = _mm_add_epi32(sumsBefore, sums);
      sums = _mm_add_epi32(sums, _mm_sad_epu8(x, zero));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(x, zero), weightsLow));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(x, zero), weightsHigh));
    }
    b = uint32_t((b + uint64_t(m) * a + 16 * total(sumsBefore) + total(weighted)) % kBase);
    a = uint32_t((a + total(sums)) % kBase);
    p += m;
    n -= m;
  }
#endif
  // Over a run of m bytes a grows by their sum and b by m times a and each
  // byte weighted by the bytes from it to the run's end; with runs of 1024
  // neither sum can pass 2^32.
  constexpr size_t kRun = 1024;
  while (n > 0) {
    const int m = int(std::min(n, kRun));
    // Products of 16-bit numbers summed in 32 bits: the form the compiler
    // turns into multiply-and-add instructions on every x86-64.
    int nSum = 0, nWeighted = 0;
    for (int i = 0; i < m; ++i) {
      nSum += p[i];
      nWeighted += int(short(m - i)) * int(short(p[i]));
    }
    b = (b + uint32_t(m) * a + uint32_t(nWeighted)) % kBase;
    a = (a + uint32_t(nSum)) % kBase;
    p += m;
    n -= size_t(m);
  }
  return b << 16 | a;
}

// Inflates a zlib stream of exactly nLength bytes into out and checks its
// checksum; false for anything damaged, as uncompress would refuse it. The
// length is the block's claim: out grows as the stream inflates, so a
// stream that ends early or breaks off costs what it gave, never the claim.
bool Inflate(const BYTE* pIn, size_t nIn, size_t nLength, CByteArray& out) {
  // The two header bytes: deflate, a window zlib allows, a valid check,
  // no preset dictionary.
  if (nIn < 2 + 4 || (pIn[0] & 0x0F) != 8 || (pIn[0] >> 4) > 7 || (pIn[0] << 8 | pIn[1]) % 31 != 0 || (pIn[1] & 0x20))
    return false;
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return false;
  // zlib counts in uInt: a longer input than that is damaged here anyway.
  z.next_in = const_cast<BYTE*>(pIn + 2);
  z.avail_in = uInt(std::min<size_t>(nIn - 2, UINT32_MAX));
  // A first guess above what forms compress to, so that most take one
  // buffer; from there the buffer doubles as the output reaches its end.
  size_t nSize = std::min(nLength, std::max<size_t>(nIn * 16, size_t(1) << 16));
  out.SetSize(INT_PTR(nSize));
  size_t nOut = 0;
  int rc = Z_OK;
  for (;;) {
    if (nOut == nSize) {
      if (nSize == nLength) break;  // more than the claim: damaged
      nSize = std::min(nLength, nSize * 2);
      out.SetSize(INT_PTR(nSize));
    }
    const uInt nGiven = uInt(std::min<size_t>(nSize - nOut, UINT32_MAX));
    z.next_out = out.GetData() + nOut;
    z.avail_out = nGiven;
    rc = inflate(&z, Z_FINISH);
    nOut += nGiven - z.avail_out;
    // Done, damaged, or the input ran out before the buffer did.
    if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR) || z.avail_out != 0) break;
  }
  const size_t nRest = z.avail_in;
  inflateEnd(&z);
  if (rc != Z_STREAM_END || nOut != nLength || nRest < 4) return false;
  const BYTE* pCheck = pIn + nIn - nRest;
  const uint32_t nStored = uint32_t(pCheck[0]) << 24 | uint32_t(pCheck[1]) << 16 | uint32_t(pCheck[2]) << 8 | pCheck[3];
  return nStored == Adler32(out.GetData(), nLength);
}
}  // namespace

CString Base64Encode(const BYTE* pData, size_t nLength) {
  std::string out;
  out.reserve(nLength / 3 * 4 + 8 + 2 * (nLength / kLineBytes));
  size_t i = 0;
  for (; i + 3 <= nLength; i += 3) {
    BYTE b0 = pData[i], b1 = pData[i + 1], b2 = pData[i + 2];
    out += kAlphabet[b0 >> 2];
    out += kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
    out += kAlphabet[((b1 & 15) << 2) | (b2 >> 6)];
    out += kAlphabet[b2 & 63];
    if ((i + 3) % kLineBytes == 0) out += "\r\n";
  }
  if (nLength - i == 1) {
    BYTE b0 = pData[i];
    out += kAlphabet[b0 >> 2];
    out += kAlphabet[(b0 & 3) << 4];
    out += "==";
  } else if (nLength - i == 2) {
    BYTE b0 = pData[i], b1 = pData[i + 1];
    out += kAlphabet[b0 >> 2];
    out += kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
    out += kAlphabet[(b1 & 15) << 2];
    out += "=";
  }
  return CString(out);
}

BOOL Base64Decode(const char* pszText, size_t nLength, CByteArray& out) {
  static const auto table = [] {
    std::array<signed char, 256> t;
    CreateBase64DecodeTable(t.data());
    return t;
  }();
  // Decoded straight into the array, cut to size at the end.
  out.SetSize(INT_PTR(nLength / 4 * 3 + 3));
  BYTE* const pOut = out.GetData();
  size_t nOut = 0;
  size_t pos = 0;
  while (pos < nLength) {
    // Four letters of the alphabet in a row (nearly every group) decode
    // straight; a group with a blank, a line end, padding or a bad byte
    // goes the way below, one byte at a time.
    while (nLength - pos >= 4) {
      const int t0 = table[BYTE(pszText[pos])], t1 = table[BYTE(pszText[pos + 1])];
      const int t2 = table[BYTE(pszText[pos + 2])], t3 = table[BYTE(pszText[pos + 3])];
      if ((t0 | t1 | t2 | t3) < 0) break;
      pOut[nOut] = BYTE((t0 << 2) | (t1 >> 4));
      pOut[nOut + 1] = BYTE(((t1 & 15) << 4) | (t2 >> 2));
      pOut[nOut + 2] = BYTE(((t2 & 3) << 6) | t3);
      nOut += 3;
      pos += 4;
    }
    if (pos >= nLength) break;
    char c[4];
    int nRead = 0;
    bool bPad = false;
    while (nRead < 4 && pos < nLength) {
      char ch = pszText[pos++];
      if (ch == '=') {
        bPad = true;
        break;
      }
      signed char t = table[BYTE(ch)];
      if (t == kSkip) continue;
      if (t == kInvalid) {
        out.RemoveAll();
        return FALSE;
      }
      c[nRead++] = ch;
    }
    if (!bPad && nRead < 4) break;  // a group cut short (or only blanks) adds nothing
    for (int k = nRead; k < 4; ++k) c[k] = '=';
    if (c[0] == '=' || c[1] == '=') break;
    int t0 = table[BYTE(c[0])], t1 = table[BYTE(c[1])];
    pOut[nOut++] = BYTE((t0 << 2) | (t1 >> 4));
    if (c[2] == '=') break;
    int t2 = table[BYTE(c[2])];
    pOut[nOut++] = BYTE(((t1 & 15) << 4) | (t2 >> 2));
    if (c[3] == '=') break;
    int t3 = table[BYTE(c[3])];
    pOut[nOut++] = BYTE(((t2 & 3) << 6) | t3);
    if (bPad) break;
  }
  out.SetSize(INT_PTR(nOut));
  return TRUE;
}

CString PackDesignerData(const BYTE* pData, size_t nLength) {
  // zlib is told a capacity of the archive's length: an archive that does
  // not shrink costs one attempt and is stored as it is.
  std::vector<BYTE> packed(12 + nLength + nLength / 10);
  uLongf nPacked = uLongf(nLength);
  int rc = nLength ? compress(packed.data(), &nPacked, pData, uLong(nLength)) : Z_BUF_ERROR;
  bool bCompressed = rc == Z_OK && nPacked < nLength;
  std::vector<BYTE> block(kHeader);
  block[0] = 0;
  block[1] = bCompressed ? 1 : 0;
  for (int i = 0; i < 4; ++i) block[size_t(2 + i)] = BYTE(uint32_t(nLength) >> (8 * i));
  if (bCompressed)
    block.insert(block.end(), packed.begin(), packed.begin() + std::ptrdiff_t(nPacked));
  else
    block.insert(block.end(), pData, pData + nLength);
  return Base64Encode(block.data(), block.size());
}

BOOL UnpackDesignerData(const CString& strText, CByteArray& out, BOOL* pbTooLarge) {
  if (pbTooLarge) *pbTooLarge = FALSE;
  CByteArray block;
  if (!Base64Decode(strText.GetString(), size_t(strText.GetLength()), block)) return FALSE;
  size_t nBlock = size_t(block.GetSize());
  if (nBlock < kHeader) return FALSE;
  const BYTE* p = block.GetData();
  size_t nLength = size_t(p[2]) | size_t(p[3]) << 8 | size_t(p[4]) << 16 | size_t(p[5]) << 24;
  size_t nPayload = nBlock - kHeader;
  if (nLength > CFormArchive::kMaxFormBytes) {
    if (pbTooLarge) *pbTooLarge = TRUE;
    return FALSE;
  }
  if (p[1] & 1) {
    if (nLength > nPayload * kMaxInflateRatio + 64) return FALSE;
    if (!Inflate(p + kHeader, nPayload, nLength, out)) {
      out.RemoveAll();
      return FALSE;
    }
    return TRUE;
  }
  if (nPayload < nLength) return FALSE;
  out.SetSize(INT_PTR(nLength));
  if (nLength) memcpy(out.GetData(), p + kHeader, nLength);
  return TRUE;
}

CString FindTagInFile(LPCTSTR lpszTag, LPCTSTR lpszPathName) {
  CString strTag(lpszTag);
  const std::string tag(strTag.GetString()), endTag(EndTagOf(strTag).GetString());
  if (tag.empty()) return CString();
  FILE* f = fopen(lpszPathName, "rb");
  if (!f) return CString();
  // Pieces far larger than a tag, read into one buffer: before the tag only
  // the bytes that may still begin it are carried over, so memory stays
  // small however long the description half of the file is; after it each
  // byte is copied once, into the text returned.
  constexpr size_t kPiece = 1 << 16;
  std::unique_ptr<char[]> buf(new char[kPiece + tag.size()]);
  size_t nHeld = 0;
  const char* pFound = nullptr;
  while (!pFound) {
    const size_t n = fread(buf.get() + nHeld, 1, kPiece, f);
    if (n == 0) {
      fclose(f);
      return CString();
    }
    nHeld += n;
    const char* const pEnd = buf.get() + nHeld;
    pFound = FindText(buf.get(), pEnd, tag);
    if (pFound == pEnd) pFound = nullptr;
    if (!pFound) {
      const size_t nKeep = std::min(nHeld, tag.size() - 1);
      memmove(buf.get(), buf.get() + nHeld - nKeep, nKeep);
      nHeld = nKeep;
    }
  }
  std::string value;
  // Room for the rest of the file, so that the text never moves as it grows.
  struct stat st {};
  const long nPos = ftell(f);
  if (nPos >= 0 && fstat(fileno(f), &st) == 0 && st.st_size > nPos)
    value.reserve(size_t(st.st_size - nPos) + size_t(buf.get() + nHeld - pFound));
  value.assign(pFound + tag.size(), size_t(buf.get() + nHeld - pFound) - tag.size());
  size_t nSearched = 0;
  for (;;) {
    size_t from = nSearched > endTag.size() ? nSearched - endTag.size() : 0;
    size_t end = value.find(endTag, from);
    if (end != std::string::npos) {
      value.resize(end);
      break;
    }
    nSearched = value.size();
    const size_t n = fread(buf.get(), 1, kPiece, f);
    if (n == 0) break;
    value.append(buf.get(), n);
  }
  fclose(f);
  return CString(std::move(value));
}

BOOL GetTagText(const CString& strText, LPCTSTR lpszTag, CString& strOut) {
  CString strTag(lpszTag);
  int nAt = strText.Find(strTag);
  if (nAt < 0) return FALSE;
  int nEnd = strText.Find(EndTagOf(strTag));
  if (nEnd < 0) return FALSE;
  int nFrom = nAt + strTag.GetLength();
  strOut = nEnd >= nFrom ? strText.Mid(nFrom, nEnd - nFrom) : CString();
  return TRUE;
}

BOOL GetTagNumber(const CString& strText, LPCTSTR lpszTag, DWORD& nOut) {
  CString strValue;
  if (!GetTagText(strText, lpszTag, strValue)) return FALSE;
  nOut = DWORD(atol(strValue.GetString()));
  return TRUE;
}

BOOL ReadDesignerData(const CString& strDeveloperData, CByteArray& archive, BOOL* pbTooLarge) {
  if (pbTooLarge) *pbTooLarge = FALSE;
  DWORD nParts = 0;
  if (strDeveloperData.IsEmpty() || !GetTagNumber(strDeveloperData, "<PARTS>", nParts) || nParts == 0)
    return FALSE;
  // The first start and end tag of every part number, in one pass: part i
  // runs from its first "<i>" to the first "</i>" (nothing when that comes
  // first), as GetTagText reads it, without searching the text once a part.
  const char* p = strDeveloperData.GetString();
  const size_t nText = size_t(strDeveloperData.GetLength());
  std::vector<std::pair<size_t, size_t>> tags;  // after the start tag, at the end tag
  constexpr size_t kNone = std::string::npos;
  for (size_t i = 0; i < nText; ++i) {
    if (p[i] != '<') continue;
    const bool bEnd = i + 1 < nText && p[i + 1] == '/';
    size_t j = i + (bEnd ? 2 : 1), nDigits = 0;
    while (j + nDigits < nText && nDigits < 10 && p[j + nDigits] >= '0' && p[j + nDigits] <= '9') ++nDigits;
    // The numbers the tags are made with: decimal, no leading zero.
    if (nDigits == 0 || nDigits == 10 || j + nDigits >= nText || p[j + nDigits] != '>' || (p[j] == '0' && nDigits > 1))
      continue;
    const size_t nNumber = size_t(strtoul(std::string(p + j, nDigits).c_str(), nullptr, 10));
    // A part takes at least its two tags: no number can reach past this.
    if (nNumber > nText / 7) continue;
    if (tags.size() <= nNumber) tags.resize(nNumber + 1, {kNone, kNone});
    size_t& slot = bEnd ? tags[nNumber].second : tags[nNumber].first;
    if (slot == kNone) slot = bEnd ? i : j + nDigits + 1;
  }
  // A count above the parts present (one more than there are, in files
  // whose text fills its last part) ends at the first missing number.
  std::string text;
  for (DWORD i = 0; i < nParts && i < tags.size(); ++i) {
    const auto [nFrom, nEnd] = tags[i];
    if (nFrom == kNone || nEnd == kNone) break;
    if (nEnd >= nFrom) text.append(p + nFrom, nEnd - nFrom);
  }
  return UnpackDesignerData(CString(std::move(text)), archive, pbTooLarge);
}

BOOL ReadDesignerDataFile(LPCTSTR lpszPathName, CByteArray& archive) {
  return ReadDesignerData(FindTagInFile("<DEVELOPERDATA>", lpszPathName), archive);
}

namespace {
// Whether the file holds the text, read in pieces as FindTagInFile reads.
bool FileHolds(LPCTSTR lpszPathName, const std::string& text) {
  FILE* f = fopen(lpszPathName, "rb");
  if (!f) return false;
  std::vector<char> piece(1 << 16);
  std::string buffer;
  bool found = false;
  for (size_t n; !found && (n = fread(piece.data(), 1, piece.size(), f)) > 0;) {
    buffer.append(piece.data(), n);
    found = memmem(buffer.data(), buffer.size(), text.data(), text.size()) != nullptr;
    if (buffer.size() >= text.size()) buffer.erase(0, buffer.size() - text.size() + 1);
  }
  fclose(f);
  return found;
}
}  // namespace

DesignerData ReadDesignerDataFileChecked(LPCTSTR lpszPathName, CByteArray& archive) {
  const CString strData = FindTagInFile("<DEVELOPERDATA>", lpszPathName);
  if (strData.IsEmpty()) {
    // A description that ends as a form ends, with no designer data in it,
    // was written so; anything else was cut short or is no form file.
    return FileHolds(lpszPathName, "<FORM>") && FileHolds(lpszPathName, "</FORM>") ? DesignerData::kNone
                                                                                    : DesignerData::kDamaged;
  }
  BOOL bTooLarge = FALSE;
  if (ReadDesignerData(strData, archive, &bTooLarge)) return DesignerData::kRead;
  return bTooLarge ? DesignerData::kTooLarge : DesignerData::kDamaged;
}
