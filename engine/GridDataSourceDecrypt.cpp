// Decrypting columns in the select list: a character column of binary data
// is read as DECRYPT_CHAR(column) while the view's connection has a
// password, or as DECRYPT_CHAR(column, 'password') with a password given
// for that column. Every rewrite starts again from the SELECT as it was
// given, so passwords can be changed and cleared any number of times.
#include <cctype>

#include "engine/EngineText.h"
#include "engine/GridDataSource.h"
#include "foundations/ReferBackCtrl.h"
#include "foundations/SqlText.h"
#include "foundations/VyrColumn.h"
#include "engine/GridSourceView.h"

namespace {

BOOL IsSelectNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#' || c == '@' ||
         (static_cast<unsigned char>(c) & 0x80);
}

// The first occurrence of name as a whole word in masked at or after
// nFrom, -1 without one. A name inside a longer identifier is no match.
int FindSelectWord(const CString& masked, const CString& name, int nFrom) {
  if (name.IsEmpty()) return -1;
  const std::string& s = masked.str();
  for (size_t at = s.find(name.str(), size_t(nFrom)); at != std::string::npos; at = s.find(name.str(), at + 1)) {
    const size_t end = at + name.str().size();
    if ((at == 0 || !IsSelectNameChar(s[at - 1])) && (end >= s.size() || !IsSelectNameChar(s[end]))) return int(at);
  }
  return -1;
}

// The offset of the statement's own FROM (outside literals and
// parentheses, so that a subquery's does not count), or the text's length.
int FindSelectFrom(const CString& text) {
  CString masked = text;
  MaskQuotedText(masked, FALSE);
  const int nAt = FindSelectWord(masked, "FROM", 0);
  return nAt < 0 ? text.GetLength() : nAt;
}

// The item that reads a column (its reference as the select list writes
// it) with the connection's password, its own password or neither.
CString DecryptItem(const CString& strReference, const CString& strPassword, BOOL bConnectionPassword) {
  CString item;
  if (!strPassword.IsEmpty()) item.Format("DECRYPT_CHAR(%s, %s)", strReference.GetString(), strPassword.GetString());
  else if (bConnectionPassword) item.Format("DECRYPT_CHAR(%s)", strReference.GetString());
  else item = strReference;
  return item;
}

}  // namespace

BOOL CGridDataSource::SetColumnPassword(const CString& strPassword, int nFirst, int nLast) {
  // The password is a literal: a quote inside it is doubled, so that it
  // stays the password and never ends the literal.
  CString strExpression;
  QuoteSqlString(strExpression, strPassword, m_pView ? m_pView->GetLiteralQuote() : '\'');
  if (nFirst > nLast) std::swap(nFirst, nLast);
  for (int p = nFirst; p <= nLast; ++p) {
    if (p < 0 || p >= m_columnOrder.GetSize()) continue;
    CColumnDescriptor& d = m_columns.ElementAt(Descriptor(p));
    if (d.IsTextType() && d.IsForBitData()) d.SetEncryptionPassword(strExpression);
  }
  RewriteSelectList();
  return TRUE;
}

void CGridDataSource::ClearColumnPasswords() {
  for (INT_PTR i = m_columns.GetSize() - 1; i >= 0; --i) m_columns.ElementAt(i).SetEncryptionPassword(CString());
  RewriteSelectList();
}

void CGridDataSource::BuildSelectItem(CStringArray& items, int nPosition) {
  if (nPosition < 0 || nPosition >= items.GetSize() || Descriptor(nPosition) >= m_columns.GetSize()) return;
  const CColumnDescriptor& d = m_columns[Descriptor(nPosition)];
  items[nPosition] =
      DecryptItem(d.GetColumnName(), d.GetEncryptionPassword(), m_pView && m_pView->IsDecryptionPasswordSet());
}

void CGridDataSource::RewriteSelectList() {
  // Upper-cased outside literals only: a value compared in the WHERE clause
  // keeps its case, and with it the rows it selects.
  CString text = m_strGivenSql;
  NormalizeStatementText(text, TRUE);
  const int nColumns = int(m_columnOrder.GetSize());
  CStringArray items;
  items.SetSize(nColumns);
  for (int p = 0; p < nColumns; ++p) BuildSelectItem(items, p);

  BOOL bRewritten = FALSE;
  for (INT_PTR i = 0; i < m_columns.GetSize(); ++i) {
    const CColumnDescriptor& d = m_columns[i];
    if (!d.IsTextType() || !d.IsForBitData()) continue;
    int nPosition = -1;
    for (int p = 0; p < nColumns && nPosition < 0; ++p)
      if (Descriptor(p) == int(i)) nPosition = p;
    if (nPosition < 0) continue;
    CString masked = text;
    MaskQuotedText(masked, TRUE);
    const CString& name = d.GetColumnName();
    int nAt = FindSelectWord(masked, name, 0);
    if (nAt < 0 || nAt >= FindSelectFrom(text)) continue;
    // A qualified reference (T.CARDNO) goes inside the call whole.
    int nStart = nAt;
    while (nStart > 0 && text[nStart - 1] == '.') {
      --nStart;
      while (nStart > 0 && (IsSelectNameChar(text[nStart - 1]) || text[nStart - 1] == '"')) --nStart;
    }
    const int nEnd = nAt + name.GetLength();
    CString item = items[nPosition];
    if (nStart < nAt)
      item = DecryptItem(text.Mid(nStart, nEnd - nStart), d.GetEncryptionPassword(),
                         m_pView && m_pView->IsDecryptionPasswordSet());
    text = text.Left(nStart) + item + text.Mid(nEnd);
    bRewritten = TRUE;
  }
  if (!bRewritten) return;
  m_strSql = text;
  // References to other controls' values were replaced by markers when the
  // SELECT was first opened; the new text needs them replaced again.
  if (!m_references.IsEmpty() && m_pView) {
    for (INT_PTR i = 0; i < m_references.GetSize(); ++i) delete m_references[i];
    m_references.RemoveAll();
    m_pView->ResolveControlReferences(m_pGridOb, m_references, m_strSql, TRUE, FALSE);
  }
}
