// Free functions over SQL text: NormalizeSqlText brings a statement into one
// canonical spelling (single blanks, none around separators, optionally upper
// case outside quotation marks and brackets), and MaskQuotedText hides the
// contents of literals and parentheses so that keywords, commas, dots and
// blanks can be searched outside them. Masking never changes the length, so
// positions found in a masked copy are positions in the original text.
#pragma once

#include "afx/String.h"

// Trims the text, turns CR and LF into blanks, folds runs of blanks
// outside quotation marks and brackets into one and drops blanks next to
// the separators , = < >. With bUpper, ASCII letters outside quotation marks
// and brackets are upper-cased. Only the quotation mark delimits text here;
// apostrophes are ordinary characters, unless bKeepLiterals: a statement
// that goes to the server keeps its literals as written.
void NormalizeSqlText(CString& strText, BOOL bUpper, BOOL bKeepLiterals = FALSE);

// Replaces every character strictly inside a literal (apostrophes or
// quotation marks; a doubled quote inside is part of the literal) and, unless
// bQuotesOnly, inside a balanced pair of parentheses, by a quotation mark.
// Delimiters themselves stay. An opener without its closer masks nothing.
void MaskQuotedText(CString& strText, BOOL bQuotesOnly);
