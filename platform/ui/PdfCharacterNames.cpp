#include "ui/PdfCharacterNames.h"

#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QRawFont>
#include <QString>

#include <vector>

namespace {

// The glyph of each code point from..to (BMP) in raw.
std::vector<quint32> Glyphs(const QRawFont& raw, char16_t from, char16_t to) {
  QString chars;
  chars.reserve(to - from + 1);
  for (char32_t c = from; c <= to; ++c) chars += QChar(char16_t(c));
  std::vector<quint32> glyphs(size_t(chars.size()), 0);
  int n = int(glyphs.size());
  if (!raw.glyphIndexesForChars(chars.constData(), int(chars.size()), glyphs.data(), &n)) return {};
  glyphs.resize(size_t(n));
  return glyphs;
}

void AddFor(const QRawFont& raw, PdfCharacterNames& names) {
  if (!raw.isValid()) return;
  constexpr char16_t kRadicalsFrom = 0x2E80, kRadicalsTo = 0x2FDF;
  const std::vector<quint32> radicals = Glyphs(raw, kRadicalsFrom, kRadicalsTo);
  QHash<quint32, char32_t> radicalOf;
  for (size_t i = 0; i < radicals.size(); ++i)
    if (radicals[i]) radicalOf.insert(radicals[i], char32_t(kRadicalsFrom + i));
  if (radicalOf.isEmpty()) return;
  // The ideographs of the extension A block and the main block.
  for (auto [from, to] : {std::pair<char16_t, char16_t>{0x4E00, 0x9FFF}, {0x3400, 0x4DBF}}) {
    const std::vector<quint32> ideographs = Glyphs(raw, from, to);
    for (size_t i = 0; i < ideographs.size(); ++i) {
      auto it = radicalOf.constFind(ideographs[i]);
      if (ideographs[i] && it != radicalOf.constEnd()) names.emplace(it.value(), char32_t(from + i));
    }
  }
}

int HexValue(const char* p, int n) {
  int v = 0;
  for (int i = 0; i < n; ++i) {
    const char c = p[i];
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

// Renames the names (not the codes) of one line of a bfchar or bfrange
// section: a bfchar line is "<code> <name>", a bfrange line "<lo> <hi>
// <name>" (one code, when lo is hi) or "<lo> <hi> [<name> ...]".
bool MendLine(char* p, char* end, bool bRange, const PdfCharacterNames& names) {
  std::vector<char*> tokens;
  bool bArray = false;
  for (char* q = p; q < end; ++q) {
    if (*q == '[') bArray = true;
    if (*q != '<') continue;
    char* close = static_cast<char*>(memchr(q, '>', size_t(end - q)));
    if (!close) break;
    tokens.push_back(q);
    q = close;
  }
  const size_t nCodes = bRange ? 2 : 1;
  if (tokens.size() <= nCodes) return false;
  if (bRange && !bArray) {
    // A single name for a run of codes counts up from it: only a run of one.
    if (tokens.size() != 3 || HexValue(tokens[0] + 1, 4) != HexValue(tokens[1] + 1, 4)) return false;
  }
  bool bChanged = false;
  for (size_t i = nCodes; i < tokens.size(); ++i) {
    char* t = tokens[i];
    if (t + 5 >= end || t[5] != '>') continue;  // four digits: a name in the BMP
    const int v = HexValue(t + 1, 4);
    auto it = v < 0 ? names.end() : names.find(char32_t(v));
    if (it == names.end() || it->second > 0xFFFF) continue;
    static const char kDigits[] = "0123456789ABCDEF";
    for (int k = 0; k < 4; ++k) t[1 + k] = kDigits[(it->second >> (12 - 4 * k)) & 0xF];
    bChanged = true;
  }
  return bChanged;
}

}  // namespace

void AfxAddRadicalIdeographs(const QFont& font, PdfCharacterNames& names) {
  // One look per face, however often a document prints in it.
  static QHash<QString, PdfCharacterNames> seen;
  const QString key = font.key();
  auto it = seen.constFind(key);
  if (it == seen.constEnd()) {
    PdfCharacterNames own;
    for (QFontDatabase::WritingSystem ws : {QFontDatabase::Any, QFontDatabase::TraditionalChinese,
                                            QFontDatabase::SimplifiedChinese, QFontDatabase::Japanese,
                                            QFontDatabase::Korean})
      AddFor(QRawFont::fromFont(font, ws), own);
    it = seen.insert(key, own);
  }
  for (const auto& [radical, ideograph] : it.value()) names.emplace(radical, ideograph);
}

void AfxMendPdfCharacterNames(QByteArray& bytes, const PdfCharacterNames& names) {
  if (names.empty()) return;
  char* const data = bytes.data();
  for (qsizetype at = 0; (at = bytes.indexOf("begincmap", at)) >= 0;) {
    const qsizetype stop = bytes.indexOf("endcmap", at);
    if (stop < 0) break;
    bool bRange = false, bIn = false;
    for (qsizetype line = at; line < stop;) {
      qsizetype eol = bytes.indexOf('\n', line);
      if (eol < 0 || eol > stop) eol = stop;
      const QByteArray text = QByteArray::fromRawData(data + line, eol - line).trimmed();
      if (text.endsWith("beginbfrange") || text.endsWith("beginbfchar")) {
        bIn = true;
        bRange = text.endsWith("beginbfrange");
      } else if (text == "endbfrange" || text == "endbfchar") {
        bIn = false;
      } else if (bIn) {
        MendLine(data + line, data + eol, bRange, names);
      }
      line = eol + 1;
    }
    at = stop;
  }
}
