// The characters a printed PDF's text names. The PDF writer names each
// glyph by the first code point its font maps to it; the CJK faces map the
// radicals' code points (U+2E80..U+2FDF) to the very glyphs of the
// ideographs, so a PDF's text would read the radical "⼯" where "工" was
// printed, and a search for the word would miss it. Printing remembers the
// fonts it drew with; once the document is written, the radicals its
// character maps name are given the ideographs of the same glyphs.
#pragma once

#include <unordered_map>

class QByteArray;
class QFont;

using PdfCharacterNames = std::unordered_map<char32_t, char32_t>;

// The ideograph each radical of font (and of the faces it falls back on for
// Chinese, Japanese and Korean) shares its glyph with.
void AfxAddRadicalIdeographs(const QFont& font, PdfCharacterNames& names);
// Renames those radicals in the character maps of the PDF document pdf, in
// place: each name keeps its length, so nothing else in the document moves.
void AfxMendPdfCharacterNames(QByteArray& pdf, const PdfCharacterNames& names);
