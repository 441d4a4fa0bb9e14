// Reading a persisted Forms 2.0 form. Each record is a version, a byte
// count, a mask of the properties that differ from their defaults, a data
// block of those up to four bytes wide (each aligned to its own width,
// counted from the record's start), and an extra block of the wider ones
// (strings padded to four bytes, sizes, positions); pictures and fonts
// follow the counted part. Every read is checked against its record and
// its stream: a record that does not add up fails the whole form.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "com/Forms2.h"
#include "com/Utf16Text.h"

namespace {

// A bounded reader: positions count from the start of the buffer, reads
// stop at m_nEnd, alignment counts from m_nBase (the record's start). A
// failed read leaves the reader failed.
class CFmReader {
public:
  CFmReader(const BYTE* p, size_t nEnd, size_t nBase, size_t nPos) : m_p(p), m_nEnd(nEnd), m_nBase(nBase), m_nPos(nPos) {}

  bool Ok() const { return m_bOk; }
  size_t Pos() const { return m_nPos; }
  size_t End() const { return m_nEnd; }
  const BYTE* Data() const { return m_p; }
  bool Fail() { return m_bOk = false; }

  bool Skip(size_t n) {
    if (!m_bOk || n > m_nEnd - m_nPos) return Fail();
    m_nPos += n;
    return true;
  }
  bool Align(size_t k) {
    const size_t r = (m_nPos - m_nBase) % k;
    return r == 0 ? m_bOk : Skip(k - r);
  }
  // A little-endian number of k bytes where the reader stands.
  bool Raw(size_t k, DWORD& v) {
    if (!m_bOk || k > m_nEnd - m_nPos) return Fail();
    v = 0;
    for (size_t i = 0; i < k; ++i) v |= DWORD(m_p[m_nPos + i]) << (8 * i);
    m_nPos += k;
    return true;
  }
  bool Aligned(size_t k, DWORD& v) { return Align(k) && Raw(k, v); }
  const BYTE* Bytes(size_t n) {
    if (!m_bOk || n > m_nEnd - m_nPos) {
      Fail();
      return nullptr;
    }
    const BYTE* p = m_p + m_nPos;
    m_nPos += n;
    return p;
  }
  // A string of an extra block; its count and compression are the data
  // block's (bit 31 set: one byte a character, else UTF-16).
  bool String(DWORD nCountAndFlag, CString& out) {
    const size_t n = nCountAndFlag & 0x7FFFFFFF;
    const bool bCompressed = (nCountAndFlag & 0x80000000) != 0;
    if (!bCompressed && n % 2 != 0) return Fail();
    const BYTE* p = Bytes(n);
    if (!p) return false;
    std::string text;
    if (bCompressed) {
      for (size_t i = 0; i < n; ++i) Utf8Append(text, char32_t(p[i]));
    } else {
      text = Utf16LeToUtf8(p, n / 2);
    }
    out = CString(text.c_str());
    return Align(4);
  }

  // The counted part of the record that starts here (version bytes and a
  // 16-bit count): a reader limited to it, and this reader past it.
  bool Record(DWORD nMajor, CFmReader& body) {
    const size_t nStart = m_nPos;
    DWORD nMinorRead = 0, nMajorRead = 0, cb = 0;
    if (!Raw(1, nMinorRead) || !Raw(1, nMajorRead) || !Raw(2, cb)) return false;
    if (nMajorRead != nMajor) return Fail();
    const size_t nBody = m_nPos;
    if (!Skip(cb)) return false;
    body = CFmReader(m_p, nBody + cb, nStart, nBody);
    return true;
  }

private:
  const BYTE* m_p;
  size_t m_nEnd;
  size_t m_nBase;
  size_t m_nPos;
  bool m_bOk = true;
};

// A property of a data block: its bit in the mask and its width.
struct FmField {
  int nBit;
  int nWidth;
};

bool HasBit(ULONGLONG nMask, int nBit) { return (nMask >> nBit) & 1; }

// The data block: each field whose bit is set, in order, into values[i];
// values of fields not stored stay as the caller set them.
bool ReadDataBlock(CFmReader& r, ULONGLONG nMask, const FmField* fields, size_t nFields, DWORD* values) {
  for (size_t i = 0; i < nFields; ++i)
    if (HasBit(nMask, fields[i].nBit) && !r.Aligned(size_t(fields[i].nWidth), values[i])) return false;
  return r.Align(4);
}

bool ReadPair(CFmReader& r, LONG& a, LONG& b) {
  DWORD x = 0, y = 0;
  if (!r.Raw(4, x) || !r.Raw(4, y)) return false;
  a = LONG(x);
  b = LONG(y);
  return true;
}

bool IsGuid(const BYTE* p, const GUID& g) {
  GUID v;
  v.Data1 = DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
  v.Data2 = WORD(p[4] | p[5] << 8);
  v.Data3 = WORD(p[6] | p[7] << 8);
  std::memcpy(v.Data4, p + 8, 8);
  return v == g;
}

constexpr GUID kStdFontGuid = {0x0BE35203, 0x8F91, 0x11CE, {0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
constexpr GUID kStdPictureGuid = {0x0BE35204, 0x8F91, 0x11CE, {0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
constexpr GUID kTextPropsGuid = {0xAFC20920, 0xDA4E, 0x11CE, {0xB9, 0x43, 0x00, 0xAA, 0x00, 0x68, 0x87, 0xB4}};

// A picture of the stream data (its class, a mark, a byte count, the
// bytes): skipped, the system shows no pictures of these controls.
bool SkipPicture(CFmReader& r) {
  const BYTE* pGuid = r.Bytes(16);
  if (!pGuid || !IsGuid(pGuid, kStdPictureGuid)) return r.Fail();
  DWORD nMark = 0, nSize = 0;
  if (!r.Raw(4, nMark) || !r.Raw(4, nSize) || nMark != 0x0000746C) return r.Fail();
  return r.Skip(nSize);
}

// What a control's text properties stored; the rest comes from the form.
struct FmTextProps {
  bool bName = false, bHeight = false, bCharset = false;
  FmFont font;
  BYTE align = 1;
};

enum : DWORD { FM_FONT_BOLD = 0x1, FM_FONT_ITALIC = 0x2, FM_FONT_UNDERLINE = 0x4, FM_FONT_STRIKEOUT = 0x8 };

// The text properties: font name, effects, height in twips, character set,
// pitch and family, paragraph alignment, weight.
bool ReadTextProps(CFmReader& outer, FmTextProps& tp) {
  CFmReader r(nullptr, 0, 0, 0);
  DWORD nMask = 0;
  if (!outer.Record(2, r) || !r.Raw(4, nMask)) return outer.Fail();
  static const FmField kFields[] = {{0, 4}, {1, 4}, {2, 4}, {4, 1}, {5, 1}, {6, 1}, {7, 2}};
  enum { kName, kEffects, kHeight, kCharset, kPitch, kAlign, kWeight };
  DWORD v[7] = {0, 0, 0, 1, 0, 1, 0};
  if (!ReadDataBlock(r, nMask, kFields, 7, v)) return outer.Fail();
  if (HasBit(nMask, 0) && !r.String(v[kName], tp.font.name)) return outer.Fail();
  tp.bName = HasBit(nMask, 0);
  tp.bHeight = HasBit(nMask, 2);
  tp.bCharset = HasBit(nMask, 4);
  tp.font.size = LONGLONG(v[kHeight]) * 10000 / 20;
  tp.font.charset = SHORT(v[kCharset]);
  tp.font.italic = (v[kEffects] & FM_FONT_ITALIC) != 0;
  tp.font.underline = (v[kEffects] & FM_FONT_UNDERLINE) != 0;
  tp.font.strikethrough = (v[kEffects] & FM_FONT_STRIKEOUT) != 0;
  tp.font.weight = HasBit(nMask, 7) ? SHORT(v[kWeight]) : (v[kEffects] & FM_FONT_BOLD) ? 700 : 400;
  tp.align = BYTE(v[kAlign]);
  return true;
}

void ApplyTextProps(const FmTextProps& tp, FmControl& c) {
  c.hasFont = TRUE;
  c.font = tp.font;
  c.textAlign = tp.align;
}

// A font of the stream data: its class, then a standard font (version,
// character set, flags, weight, height in currency units, face name) or
// text properties.
bool ReadGuidAndFont(CFmReader& r, FmFont& font) {
  const BYTE* pGuid = r.Bytes(16);
  if (!pGuid) return false;
  if (IsGuid(pGuid, kTextPropsGuid)) {
    FmTextProps tp;
    if (!ReadTextProps(r, tp)) return false;
    font = tp.font;
    return true;
  }
  if (!IsGuid(pGuid, kStdFontGuid)) return r.Fail();
  DWORD nVersion = 0, nCharset = 0, nFlags = 0, nWeight = 0, nHeight = 0, nFace = 0;
  if (!r.Raw(1, nVersion) || !r.Raw(2, nCharset) || !r.Raw(1, nFlags) || !r.Raw(2, nWeight) || !r.Raw(4, nHeight) ||
      !r.Raw(1, nFace))
    return false;
  if (nVersion != 1) return r.Fail();
  const BYTE* pFace = r.Bytes(nFace);
  if (!pFace) return false;
  // Face names of this record are single-byte text; what is not UTF-8 is
  // taken byte by byte.
  std::string face(reinterpret_cast<const char*>(pFace), nFace);
  if (!Utf8Valid(face)) {
    face.clear();
    for (DWORD i = 0; i < nFace; ++i) Utf8Append(face, char32_t(pFace[i]));
  }
  font.name = CString(face.c_str());
  font.charset = SHORT(nCharset);
  font.weight = SHORT(nWeight);
  font.size = LONGLONG(nHeight);
  font.italic = (nFlags & FM_FONT_ITALIC) != 0;
  font.underline = (nFlags & FM_FONT_UNDERLINE) != 0;
  font.strikethrough = (nFlags & FM_FONT_STRIKEOUT) != 0;
  return true;
}

// The form's own part: the properties, the sizes, the caption and the
// pictures and font that follow them.
bool ReadFormControl(CFmReader& outer, FmForm& form) {
  CFmReader r(nullptr, 0, 0, 0);
  DWORD nMask = 0;
  if (!outer.Record(4, r) || !r.Raw(4, nMask)) return outer.Fail();
  static const FmField kFields[] = {{1, 4},  {2, 4},  {3, 4},  {6, 4},  {7, 1},  {8, 1},  {9, 1},
                                    {13, 4}, {15, 2}, {16, 1}, {17, 1}, {18, 4}, {19, 4}, {20, 2},
                                    {21, 2}, {22, 4}, {23, 1}, {25, 1}, {26, 4}, {27, 4}};
  enum { kBack, kFore, kNextId, kBoolean, kBorder, kPointer, kScrollBars, kGroupCnt, kMouseIcon, kCycle, kEffect,
         kBorderColor, kCaption, kFont, kPicture, kZoom, kPicAlign, kPicSize, kShapeCookie, kDrawBuffer };
  DWORD v[20] = {};
  v[kBack] = DWORD(form.backColor);
  v[kFore] = DWORD(form.foreColor);
  v[kBoolean] = form.booleanProperties;
  v[kScrollBars] = form.scrollBarFlags;
  if (!ReadDataBlock(r, nMask, kFields, 20, v)) return outer.Fail();
  if (HasBit(nMask, 10) && !ReadPair(r, form.displayedWidth, form.displayedHeight)) return outer.Fail();
  if (HasBit(nMask, 11) && !ReadPair(r, form.logicalWidth, form.logicalHeight)) return outer.Fail();
  if (HasBit(nMask, 12) && !ReadPair(r, form.scrollLeft, form.scrollTop)) return outer.Fail();
  if (HasBit(nMask, 19) && !r.String(v[kCaption], form.caption)) return outer.Fail();
  form.backColor = LONG(v[kBack]);
  form.foreColor = LONG(v[kFore]);
  form.nextAvailableId = v[kNextId];
  form.booleanProperties = v[kBoolean];
  form.scrollBarFlags = BYTE(v[kScrollBars]);
  if (HasBit(nMask, 15) && !SkipPicture(outer)) return false;
  if (HasBit(nMask, 20)) {
    if (!ReadGuidAndFont(outer, form.font)) return false;
    form.hasFont = TRUE;
  }
  if (HasBit(nMask, 21) && !SkipPicture(outer)) return false;
  return outer.Ok();
}

// The kinds by the control's class index (an index into the form's own
// class table, bit 15, is a control of another maker).
FmKind KindOfClassIndex(WORD nIndex) {
  switch (nIndex) {
    case 12: return FmKind::Image;
    case 14: return FmKind::Frame;
    case 16: return FmKind::SpinButton;
    case 17: return FmKind::CommandButton;
    case 18: return FmKind::TabStrip;
    case 21: return FmKind::Label;
    case 23: return FmKind::TextBox;
    case 24: return FmKind::ListBox;
    case 25: return FmKind::ComboBox;
    case 26: return FmKind::CheckBox;
    case 27: return FmKind::OptionButton;
    case 28: return FmKind::ToggleButton;
    case 47: return FmKind::ScrollBar;
    case 57: return FmKind::MultiPage;
    default: return FmKind::Unknown;
  }
}

bool IsTextBoxFamily(FmKind k) {
  return k == FmKind::TextBox || k == FmKind::ComboBox || k == FmKind::ListBox || k == FmKind::CheckBox ||
         k == FmKind::OptionButton || k == FmKind::ToggleButton;
}

// One site record: the control's name, id, flags, object size, tab index,
// class and position.
bool ReadSite(CFmReader& outer, FmControl& c, DWORD& nObjectSize) {
  CFmReader r(nullptr, 0, 0, 0);
  DWORD nMask = 0;
  if (!outer.Record(0, r) || !r.Raw(4, nMask)) return outer.Fail();
  static const FmField kFields[] = {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4},  {5, 4},  {6, 2},
                                    {7, 2}, {9, 2}, {11, 4}, {12, 4}, {13, 4}, {14, 4}};
  enum { kName, kTag, kId, kHelp, kFlags, kObjectSize, kTabIndex, kClass, kGroup, kTip, kLicense, kSource, kRowSource };
  DWORD v[13] = {};
  v[kFlags] = 0x33;
  v[kTabIndex] = 0xFFFF;
  v[kClass] = 0x7FFF;
  if (!ReadDataBlock(r, nMask, kFields, 13, v)) return outer.Fail();
  CString unused;
  if ((HasBit(nMask, 0) && !r.String(v[kName], c.name)) || (HasBit(nMask, 1) && !r.String(v[kTag], c.tag)) ||
      (HasBit(nMask, 8) && !ReadPair(r, c.left, c.top)) || (HasBit(nMask, 11) && !r.String(v[kTip], c.tipText)) ||
      (HasBit(nMask, 12) && !r.String(v[kLicense], unused)) || (HasBit(nMask, 13) && !r.String(v[kSource], unused)) ||
      (HasBit(nMask, 14) && !r.String(v[kRowSource], unused)))
    return outer.Fail();
  c.id = LONG(v[kId]);
  c.siteFlags = v[kFlags];
  c.storedTabIndex = SHORT(WORD(v[kTabIndex]));
  c.classIndex = WORD(v[kClass]);
  c.kind = (c.classIndex & 0x8000) ? FmKind::Unknown : KindOfClassIndex(c.classIndex);
  nObjectSize = v[kObjectSize];
  return true;
}

bool ReadCommandButton(CFmReader& outer, FmControl& c, FmTextProps& tp) {
  CFmReader r(nullptr, 0, 0, 0);
  DWORD nMask = 0;
  if (!outer.Record(2, r) || !r.Raw(4, nMask)) return outer.Fail();
  static const FmField kFields[] = {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {6, 1}, {7, 2}, {8, 2}, {10, 2}};
  enum { kFore, kBack, kBits, kCaption };
  DWORD v[9] = {0x80000012, 0x8000000F, 0x1B, 0, 0x00070001, 0, 0, 0, 0};
  if (!ReadDataBlock(r, nMask, kFields, 9, v)) return outer.Fail();
  if ((HasBit(nMask, 3) && !r.String(v[kCaption], c.caption)) || (HasBit(nMask, 5) && !ReadPair(r, c.width, c.height)))
    return outer.Fail();
  c.foreColor = LONG(v[kFore]);
  c.backColor = LONG(v[kBack]);
  c.propertyBits = v[kBits];
  // The mask bit says that TakeFocusOnClick is off.
  c.takeFocusOnClick = !HasBit(nMask, 9);
  if ((HasBit(nMask, 7) && !SkipPicture(outer)) || (HasBit(nMask, 10) && !SkipPicture(outer))) return false;
  return ReadTextProps(outer, tp);
}

bool ReadLabel(CFmReader& outer, FmControl& c, FmTextProps& tp) {
  CFmReader r(nullptr, 0, 0, 0);
  DWORD nMask = 0;
  if (!outer.Record(2, r) || !r.Raw(4, nMask)) return outer.Fail();
  static const FmField kFields[] = {{0, 4}, {1, 4}, {2, 4},  {3, 4},  {4, 4},  {6, 1},
                                    {7, 4}, {8, 2}, {9, 2}, {10, 2}, {11, 2}, {12, 2}};
  enum { kFore, kBack, kBits, kCaption };
  DWORD v[12] = {0x80000012, 0x8000000F, 0x0080001B, 0, 0x00070001, 0, 0x80000006, 0, 0, 0, 0, 0};
  if (!ReadDataBlock(r, nMask, kFields, 12, v)) return outer.Fail();
  if ((HasBit(nMask, 3) && !r.String(v[kCaption], c.caption)) || (HasBit(nMask, 5) && !ReadPair(r, c.width, c.height)))
    return outer.Fail();
  c.foreColor = LONG(v[kFore]);
  c.backColor = LONG(v[kBack]);
  c.propertyBits = v[kBits];
  if ((HasBit(nMask, 10) && !SkipPicture(outer)) || (HasBit(nMask, 12) && !SkipPicture(outer))) return false;
  return ReadTextProps(outer, tp);
}

// Text, combo and list boxes, check and option boxes and toggle buttons
// share one record; its display style tells them apart.
bool ReadMorphData(CFmReader& outer, FmControl& c, FmTextProps& tp) {
  CFmReader r(nullptr, 0, 0, 0);
  DWORD nLow = 0, nHigh = 0;
  if (!outer.Record(2, r) || !r.Raw(4, nLow) || !r.Raw(4, nHigh)) return outer.Fail();
  const ULONGLONG nMask = ULONGLONG(nHigh) << 32 | nLow;
  static const FmField kFields[] = {{0, 4},  {1, 4},  {2, 4},  {3, 4},  {4, 1},  {5, 1},  {6, 1},  {7, 1},
                                    {9, 2},  {10, 4}, {11, 2}, {12, 2}, {13, 2}, {14, 2}, {15, 2}, {16, 1},
                                    {17, 1}, {18, 1}, {20, 1}, {21, 1}, {22, 4}, {23, 4}, {24, 4}, {25, 4},
                                    {26, 4}, {27, 2}, {28, 2}, {29, 2}, {32, 4}};
  enum { kBits, kBack, kFore, kMaxLength, kBorder, kScrollBars, kDisplayStyle, kPointer, kPassword,
         kValue = 20, kCaption, kGroupName = 28 };
  DWORD v[29] = {};
  v[kBits] = 0x2C80081B;
  v[kBack] = 0x80000005;
  v[kFore] = 0x80000008;
  v[kDisplayStyle] = 1;
  if (!ReadDataBlock(r, nMask, kFields, 29, v)) return outer.Fail();
  CString groupName;
  if ((HasBit(nMask, 8) && !ReadPair(r, c.width, c.height)) || (HasBit(nMask, 22) && !r.String(v[kValue], c.value)) ||
      (HasBit(nMask, 23) && !r.String(v[kCaption], c.caption)) ||
      (HasBit(nMask, 32) && !r.String(v[kGroupName], groupName)))
    return outer.Fail();
  c.propertyBits = v[kBits];
  c.backColor = LONG(v[kBack]);
  c.foreColor = LONG(v[kFore]);
  c.maxLength = LONG(v[kMaxLength]);
  c.scrollBars = BYTE(v[kScrollBars]);
  c.displayStyle = BYTE(v[kDisplayStyle]);
  if (v[kPassword]) {
    std::string ch;
    const char32_t cp = char32_t(v[kPassword]);
    Utf8Append(ch, (cp >= 0xD800 && cp <= 0xDFFF) ? char32_t(0xFFFD) : cp);
    c.passwordChar = CString(ch.c_str());
  }
  switch (c.displayStyle) {
    case 1: c.kind = FmKind::TextBox; break;
    case 2: c.kind = FmKind::ListBox; break;
    case 3:
    case 7: c.kind = FmKind::ComboBox; break;
    case 4: c.kind = FmKind::CheckBox; break;
    case 5: c.kind = FmKind::OptionButton; break;
    case 6: c.kind = FmKind::ToggleButton; break;
    default: return outer.Fail();
  }
  if ((HasBit(nMask, 27) && !SkipPicture(outer)) || (HasBit(nMask, 28) && !SkipPicture(outer))) return false;
  return ReadTextProps(outer, tp);
}

// The control's part of the stream "o".
bool ReadControlObject(const BYTE* pO, size_t nFrom, size_t nTo, FmControl& c, FmTextProps& tp, bool& bHasText) {
  CFmReader r(pO, nTo, nFrom, nFrom);
  bHasText = true;
  switch (c.kind) {
    case FmKind::CommandButton: return ReadCommandButton(r, c, tp);
    case FmKind::Label: return ReadLabel(r, c, tp);
    default:
      if (IsTextBoxFamily(c.kind) || c.classIndex == 15) return ReadMorphData(r, c, tp);
      // Of other controls only the site is read.
      bHasText = false;
      return true;
  }
}

// The form's sites: the class table (not kept), the count of sites and of
// their bytes, the depth and type of each, then each site record. Only the
// sites at depth 0 are the form's own controls; every site's object bytes
// are taken from "o" in order.
bool ReadSites(CFmReader& r, const BYTE* pO, size_t nO, FmForm& form) {
  if (!(form.booleanProperties & 0x8000)) {
    DWORD nClasses = 0;
    if (!r.Raw(2, nClasses)) return false;
    for (DWORD i = 0; i < nClasses; ++i) {
      CFmReader body(nullptr, 0, 0, 0);
      if (!r.Record(0, body)) return false;
    }
  }
  DWORD nSites = 0, nBytes = 0;
  if (!r.Raw(4, nSites) || !r.Raw(4, nBytes)) return false;
  const size_t nStart = r.Pos();
  // A site takes at least eight bytes: a count beyond that is no form.
  if (nBytes > r.End() - nStart || nSites > nBytes / 8) return r.Fail();
  CFmReader s(r.Data(), nStart + nBytes, nStart, nStart);
  std::vector<BYTE> depths;
  depths.reserve(nSites);
  while (depths.size() < nSites) {
    DWORD nDepth = 0, nTypeOrCount = 0, nType = 0, nCount = 1;
    if (!s.Raw(1, nDepth) || !s.Raw(1, nTypeOrCount)) return r.Fail();
    if (nTypeOrCount & 0x80) {
      nCount = nTypeOrCount & 0x7F;
      if (!s.Raw(1, nType)) return r.Fail();
    } else {
      nType = nTypeOrCount;
    }
    if (nType != 1 || nCount == 0 || nCount > nSites - depths.size()) return r.Fail();
    depths.insert(depths.end(), nCount, BYTE(nDepth));
  }
  if (!s.Align(4)) return r.Fail();
  size_t nObject = 0;
  for (DWORD i = 0; i < nSites; ++i) {
    FmControl c;
    DWORD nObjectSize = 0;
    if (!ReadSite(s, c, nObjectSize)) return r.Fail();
    if (nObjectSize > nO - nObject) return r.Fail();
    FmTextProps tp;
    bool bHasText = false;
    if (nObjectSize > 0 && !ReadControlObject(pO, nObject, nObject + nObjectSize, c, tp, bHasText)) return r.Fail();
    nObject += nObjectSize;
    if (depths[i] != 0) continue;
    if (bHasText && nObjectSize > 0) {
      ApplyTextProps(tp, c);
      // What the control did not store, it takes from the form.
      if (!tp.bName) c.font.name = form.font.name;
      if (!tp.bHeight) c.font.size = form.font.size;
      if (!tp.bCharset) c.font.charset = form.font.charset;
      c.enabled = (c.propertyBits & FM_BIT_ENABLED) != 0;
    }
    form.controls.push_back(std::move(c));
  }
  return r.Ok();
}

// Tab indexes as the running form has them: each control its own, 0 to
// count - 1, in the order of the stored ones (a control without one, or
// with one taken already, comes after them in site order).
void NumberTabIndexes(FmForm& form) {
  std::vector<size_t> order(form.controls.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const SHORT x = form.controls[a].storedTabIndex, y = form.controls[b].storedTabIndex;
    return (x < 0 ? SHRT_MAX : x) < (y < 0 ? SHRT_MAX : y);
  });
  for (size_t i = 0; i < order.size(); ++i) form.controls[order[i]].tabIndex = SHORT(i);
}

HRESULT ParseStreams(const BYTE* pF, size_t nF, const BYTE* pO, size_t nO, FmForm& form) {
  try {
    FmForm read;
    CFmReader r(pF, nF, 0, 0);
    if (!ReadFormControl(r, read)) return CTL_E_INVALIDFILEFORMAT;
    if (!ReadSites(r, pO, nO, read)) return CTL_E_INVALIDFILEFORMAT;
    if (read.controls.size() > size_t(SHRT_MAX)) return CTL_E_INVALIDFILEFORMAT;
    NumberTabIndexes(read);
    form = std::move(read);
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

// The whole of a stream of the storage.
HRESULT ReadWholeStream(IStorage* pStorage, const char* pszName, std::vector<BYTE>& out) {
  IStream* pStream = nullptr;
  HRESULT hr = pStorage->OpenStream(pszName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &pStream);
  if (FAILED(hr)) return hr;
  STATSTG st;
  hr = pStream->Stat(&st, STATFLAG_NONAME);
  // The streams of a form are small; one of gigabytes is no form.
  if (SUCCEEDED(hr) && st.cbSize.QuadPart > 0x7FFFFFFF) hr = CTL_E_INVALIDFILEFORMAT;
  if (SUCCEEDED(hr)) {
    try {
      out.resize(size_t(st.cbSize.QuadPart));
    } catch (const std::bad_alloc&) {
      hr = E_OUTOFMEMORY;
    }
  }
  ULONG nRead = 0;
  if (SUCCEEDED(hr) && !out.empty()) hr = pStream->Read(out.data(), ULONG(out.size()), &nRead);
  if (SUCCEEDED(hr) && nRead != out.size()) hr = STG_E_READFAULT;
  pStream->Release();
  return hr;
}

// A frame-like control keeps its own form in the storage named after its
// id: its caption, size, colours, font and enabled flag come from there.
HRESULT ReadFrameStorage(IStorage* pStorage, FmControl& c) {
  char szName[16];
  std::snprintf(szName, sizeof szName, "i%02ld", long(c.id));
  IStorage* pChild = nullptr;
  HRESULT hr = pStorage->OpenStorage(szName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &pChild);
  if (FAILED(hr)) return hr == STG_E_FILENOTFOUND ? CTL_E_INVALIDFILEFORMAT : hr;
  std::vector<BYTE> f;
  hr = ReadWholeStream(pChild, "f", f);
  pChild->Release();
  if (FAILED(hr)) return hr == STG_E_FILENOTFOUND ? CTL_E_INVALIDFILEFORMAT : hr;
  FmForm inner;
  CFmReader r(f.data(), f.size(), 0, 0);
  if (!ReadFormControl(r, inner)) return CTL_E_INVALIDFILEFORMAT;
  c.caption = inner.caption;
  c.width = inner.displayedWidth;
  c.height = inner.displayedHeight;
  c.foreColor = inner.foreColor;
  c.backColor = inner.backColor;
  c.enabled = (inner.booleanProperties & 0x4) != 0;
  c.hasFont = inner.hasFont;
  c.font = inner.font;
  return S_OK;
}

}  // namespace

HRESULT FmParseForm(const BYTE* pF, size_t nF, const BYTE* pO, size_t nO, FmForm& form) {
  if ((!pF && nF) || (!pO && nO)) return E_POINTER;
  return ParseStreams(pF, nF, pO, nO, form);
}

HRESULT FmReadForm(IStorage* pStorage, FmForm& form) {
  if (!pStorage) return E_POINTER;
  try {
    std::vector<BYTE> f, o;
    HRESULT hr = ReadWholeStream(pStorage, "f", f);
    if (FAILED(hr)) return hr == STG_E_FILENOTFOUND ? CTL_E_INVALIDFILEFORMAT : hr;
    // A form without controls may have no object stream.
    hr = ReadWholeStream(pStorage, "o", o);
    if (FAILED(hr) && hr != STG_E_FILENOTFOUND) return hr;
    FmForm read;
    if (FAILED(hr = ParseStreams(f.data(), f.size(), o.data(), o.size(), read))) return hr;
    for (FmControl& c : read.controls)
      if ((c.kind == FmKind::Frame || c.kind == FmKind::MultiPage) && !(c.siteFlags & FM_SITE_STREAMED))
        if (FAILED(hr = ReadFrameStorage(pStorage, c))) return hr;
    form = std::move(read);
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}
