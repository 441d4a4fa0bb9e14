// EnumFontFamiliesEx over the desktop's font database: each installed family
// is reported once per character set it covers, with the metrics a font of
// that family has at a nominal size.
#include <QFontDatabase>
#include <QStringList>

#include <cstddef>
#include <cstring>

#include "ui/DC.h"
#include "ui/GdiObject.h"

namespace {
// Ties a GDI character set to the Qt writing system that proves a family covers it, and to the
// script name handed to the callback.
struct CharSetScript {
  BYTE charSet;
  QFontDatabase::WritingSystem system;
  const char* script;
};
// In the order the platform lists a family's scripts.
const CharSetScript kCharSets[] = {
    {ANSI_CHARSET, QFontDatabase::Latin, "Western"},
    {CHINESEBIG5_CHARSET, QFontDatabase::TraditionalChinese, "CHINESE_BIG5"},
    {GB2312_CHARSET, QFontDatabase::SimplifiedChinese, "CHINESE_GB2312"},
    {SHIFTJIS_CHARSET, QFontDatabase::Japanese, "Japanese"},
    {HANGEUL_CHARSET, QFontDatabase::Korean, "Hangul"},
    {161, QFontDatabase::Greek, "Greek"},
    {204, QFontDatabase::Cyrillic, "Cyrillic"},
    {177, QFontDatabase::Hebrew, "Hebrew"},
    {178, QFontDatabase::Arabic, "Arabic"},
    {222, QFontDatabase::Thai, "Thai"},
    {163, QFontDatabase::Vietnamese, "Vietnamese"},
    {SYMBOL_CHARSET, QFontDatabase::Symbol, "Symbol"},
};

// The GDI family bits, guessed from the family's name and pitch.
BYTE PitchAndFamily(const QString& family, bool fixed) {
  if (fixed) return FIXED_PITCH | FF_MODERN;
  // "Sans" overrules "Serif": "DejaVu Serif" gives FF_ROMAN, but "MS Sans Serif" gives FF_SWISS.
  bool serif = family.contains(QLatin1String("Serif"), Qt::CaseInsensitive) &&
               !family.contains(QLatin1String("Sans"), Qt::CaseInsensitive);
  if (family.contains(QLatin1String("Mono"), Qt::CaseInsensitive)) return FIXED_PITCH | FF_MODERN;
  return VARIABLE_PITCH | (serif ? FF_ROMAN : FF_SWISS);
}

// Copies at most size - 1 bytes and always terminates. The size must be at least 1, or size - 1
// wraps around. With size 32 and 33 bytes of three-byte characters, n starts at 31, where a
// continuation byte stands, and steps back to 30, leaving ten whole characters.
void CopyName(char* to, size_t size, const QByteArray& from) {
  // Cut on a character boundary so the name stays valid UTF-8.
  size_t n = std::min(size - 1, size_t(from.size()));
  while (n > 0 && n < size_t(from.size()) && (static_cast<unsigned char>(from[qsizetype(n)]) & 0xC0) == 0x80) --n;
  std::memcpy(to, from.constData(), n);
  to[n] = '\0';
}
}  // namespace

// Returns the last callback's value, 1 if nothing matched, or 0 for a null argument or once the
// callback stops the enumeration. The device context and flags are ignored.
int EnumFontFamiliesExA(HDC, LPLOGFONT lpLogfont, FONTENUMPROC lpProc, LPARAM lParam, DWORD) {
  if (!lpLogfont || !lpProc) return 0;
  // The length is bounded because a name may fill the array with no terminator.
  QString wanted = QString::fromUtf8(lpLogfont->lfFaceName, int(strnlen(lpLogfont->lfFaceName, LF_FACESIZE)));
  BYTE charSet = lpLogfont->lfCharSet;
  int result = 1;
  const QStringList families = QFontDatabase::families();
  for (const QString& family : families) {
    // An empty name lets every family through; otherwise the whole name must match, ignoring case.
    if (!wanted.isEmpty() && family.compare(wanted, Qt::CaseInsensitive) != 0) continue;
    if (QFontDatabase::isPrivateFamily(family)) continue;
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    bool fixed = QFontDatabase::isFixedPitch(family);
    bool scalable = QFontDatabase::isScalable(family);
    QByteArray name = family.toUtf8();
    for (const CharSetScript& cs : kCharSets) {
      // DEFAULT_CHARSET acts as a wildcard, so one family can be reported several times, once per
      // row it covers.
      if (charSet != DEFAULT_CHARSET && charSet != cs.charSet) continue;
      if (!systems.contains(cs.system)) continue;
      ENUMLOGFONTEX elf{};
      LOGFONT& lf = elf.elfLogFont;
      lf.lfHeight = 16;
      lf.lfWeight = FW_NORMAL;
      lf.lfCharSet = cs.charSet;
      lf.lfOutPrecision = OUT_TT_PRECIS;
      lf.lfPitchAndFamily = PitchAndFamily(family, fixed);
      CopyName(lf.lfFaceName, sizeof lf.lfFaceName, name);
      CopyName(elf.elfFullName, sizeof elf.elfFullName, name);
      std::strcpy(elf.elfStyle, "Regular");
      std::strcpy(elf.elfScript, cs.script);

      NEWTEXTMETRICEX ntm{};
      CDC dc;
      dc.CreateCompatibleDC(nullptr);
      CFont font;
      font.CreateFontIndirect(&lf);
      // The old font goes back before the block ends, because font is destroyed ahead of dc and
      // must not still be selected then.
      CFont* old = dc.SelectObject(&font);
      TEXTMETRIC tm{};
      dc.GetTextMetrics(&tm);
      dc.SelectObject(old);
      // The plain metrics are copied over the front of the larger structure. This holds only while
      // the ntm fields start beyond them, and those fields are filled after the copy.
      static_assert(offsetof(NEWTEXTMETRIC, ntmFlags) >= sizeof(TEXTMETRIC));
      std::memcpy(&ntm.ntmTm, &tm, sizeof tm);
      ntm.ntmTm.tmCharSet = cs.charSet;
      ntm.ntmTm.ntmFlags = NTM_REGULAR;
      ntm.ntmTm.ntmSizeEM = 2048;
      ntm.ntmTm.ntmCellHeight = UINT(ntm.ntmTm.tmHeight);
      ntm.ntmTm.ntmAvgWidth = UINT(ntm.ntmTm.tmAveCharWidth);
      // Both structures live on this stack frame, so a callback that keeps the data must copy it.
      result = lpProc(&elf.elfLogFont, reinterpret_cast<const TEXTMETRIC*>(&ntm), scalable ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE, lParam);
      if (result == 0) return 0;
    }
  }
  return result;
}
