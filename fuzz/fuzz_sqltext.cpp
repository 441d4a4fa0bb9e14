// fuzz-links: foundations com afx win32
// The SQL text functions of the foundations on arbitrary text, with the
// promises callers rely on: masking keeps the length and touches only the
// inside of literals and parentheses, normalising never lengthens and is
// settled after one pass, a delimited name undelimits to itself, and hex
// text decodes exactly when it is hex text and encodes back to itself.
// The first byte picks the options and the quote character.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundations/HexText.h"
#include "foundations/SqlIdentifierHelper.h"
#include "foundations/SqlStatement.h"
#include "foundations/SqlText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  const uint8_t flags = data[0];
  const std::string in(reinterpret_cast<const char*>(data + 1), size - 1);
  const char chQuote = (flags & 4) ? '\'' : '"';

  CString masked(in);
  MaskQuotedText(masked, flags & 1);
  if (masked.str().size() != in.size()) std::abort();
  for (size_t i = 0; i < in.size(); ++i)
    if (masked.str()[i] != in[i] && masked.str()[i] != '"') std::abort();

  CString norm(in);
  NormalizeSqlText(norm, flags & 2, flags & 8);
  if (norm.str().size() > in.size()) std::abort();
  CString again(norm);
  NormalizeSqlText(again, flags & 2, flags & 8);
  if (again.str() != norm.str()) std::abort();

  CString name(in);
  CSqlIdentifierHelper::QuoteIfNeeded(name, chQuote);
  CSqlIdentifierHelper::Unquote(name, chQuote);
  if (name.str() != in) std::abort();
  CString upper(in);
  CSqlIdentifierHelper::MakeUpperUnlessQuoted(upper, chQuote);
  (void)CSqlIdentifierHelper::IsReservedWord(in.c_str());

  {
    CSqlStatement stmt(nullptr, nullptr);
    std::vector<CString> tables, correlations;
    CString selectList, trailing;
    stmt.Analyze(CString(in), tables, correlations, selectList);
    stmt.GetTrailingClauses(trailing);
    int nLastDot = 0;
    CString unq = CSqlStatement::UnquoteQualifiedName(CString(in), chQuote, &nLastDot);
    if (nLastDot < -1 || nLastDot >= int(unq.str().size())) std::abort();
    CString owner, table;
    CSqlStatement::SplitTableName(CString(in), chQuote, owner, table);
    CString replaced(in);
    CSqlStatement::ReplaceControlReferences(replaced);
  }

  const int n = int(in.size());
  BYTE* bytes = HexToBytes(n, in.data());
  if (IsHexText(n, in.data())) {
    if (!bytes) std::abort();
    char* hex = BytesToHex(n / 2, bytes);
    if (!hex) std::abort();
    for (int i = 0; i < n; ++i)
      if (hex[i] != std::toupper(static_cast<unsigned char>(in[size_t(i)]))) std::abort();
    if (hex[n] != 0) std::abort();
    std::free(hex);
  } else if (bytes) {
    std::abort();
  }
  std::free(bytes);
  return 0;
}
