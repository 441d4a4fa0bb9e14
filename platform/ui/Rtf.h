// Internal to the window layer: the RTF reader and writer behind the rich
// edit control's streaming. The reader takes what it understands (text,
// bold, italic, underline, strike-out, size, colour, face, alignment,
// lists, symbols, the associated properties of double-byte text, \u and \'hh
// characters, pictures, tables) and skips the rest;
// bad input gives what could be read, never a crash. The writer produces RTF
// the reader and the usual word processors read; pictures go back out with
// the bytes they came with.
#pragma once

#include <QByteArray>
#include <QTextCursor>

// Inserts the document's contents at the cursor.
void AfxReadRtf(const QByteArray& rtf, QTextCursor cursor);
// The RTF of a whole document, or of the cursor's selection.
QByteArray AfxWriteRtf(const QTextCursor& selection, bool selectionOnly);
