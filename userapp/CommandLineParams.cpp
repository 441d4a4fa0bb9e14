#include "userapp/CommandLineParams.h"

#include <cstring>

#include "foundations/SqlIdentifierHelper.h"

namespace {
enum { kServer, kFormName, kFormFile, kUserId, kPassword, kAccount, kKeyCount };
const char* const kKeys[kKeyCount] = {"IServer:", "IFormName:", "IFormFile:", "IUserID:", "IPassword:", "IAccount:"};
}  // namespace

void CCommandLineParams::Parse(const CString& strText) {
  CString* fields[kKeyCount] = {&m_strServer, &m_strFormName, &m_strFormFile, &m_strUserId, &m_strPassword, &m_strAccount};
  int starts[kKeyCount];
  for (int k = 0; k < kKeyCount; ++k) {
    starts[k] = strText.Find(kKeys[k]);
    fields[k]->Empty();
  }
  CString text = strText + "  ";
  const int len = text.GetLength();
  for (int k = 0; k < kKeyCount; ++k) {
    if (starts[k] < 0) continue;
    const int v = starts[k] + int(strlen(kKeys[k]));
    // The next key may start no earlier than two characters into the value:
    // the blank and slash in front of it are never part of the value.
    int e = len;
    for (int i = v + 2; i < len && e == len; ++i) {
      for (int other = 0; other < kKeyCount; ++other)
        if (other != k && strncmp(text.GetString() + i, kKeys[other], strlen(kKeys[other])) == 0) {
          e = i;
          break;
        }
    }
    CString value = e - 2 > v ? text.Mid(v, e - 2 - v) : CString();
    value.TrimRight(' ');
    if (k != kFormFile) value.TrimLeft();
    if (k != kFormFile && k != kFormName) CSqlIdentifierHelper::Unquote(value, '"');
    *fields[k] = value;
  }

  if (m_strFormFile.Find("@wizardmode") >= 0 || m_strFormFile.Find("@wizardform") >= 0)
    m_strFormFile = "@wizardmode";
  else if (m_strFormFile.Find("@wizardgrid") >= 0)
    m_strFormFile = "@wizardgrid";

  // A quoted OWNER.NAME is quoted again part by part.
  const int n = m_strFormName.GetLength();
  if (n == 0 || m_strFormName.Find('.') < 0) return;
  const char q = m_strFormName[0];
  if ((q != '\'' && q != '"') || m_strFormName[n - 1] != q) return;
  CString owner, name;
  if (!SplitQualifiedName(m_strFormName, owner, name)) {
    const int dot = m_strFormName.Find('.');
    owner = m_strFormName.Left(dot) + q;
    name = CString(q) + m_strFormName.Mid(dot + 1);
    m_strFormName = owner + "." + name;
    return;
  }
  if (!name.IsEmpty() && name[name.GetLength() - 1] == q) return;
  int k = 0;
  while (k < name.GetLength() && name[k] == q) ++k;
  CString quotes(q, k);
  m_strFormName = quotes + owner + "." + name + quotes;
}

BOOL SplitQualifiedName(const CString& strText, CString& strOwner, CString& strName) {
  if (strText.IsEmpty()) return FALSE;
  int dot = -1;
  const char q = strText[0];
  if (q == '\'' || q == '"') {
    for (int i = 1; i + 1 < strText.GetLength(); ++i)
      if (strText[i] == q && strText[i + 1] == '.') {
        dot = i + 1;
        break;
      }
  } else {
    dot = strText.Find('.');
  }
  if (dot < 0) return FALSE;
  strOwner = strText.Left(dot);
  strName = strText.Mid(dot + 1);
  return TRUE;
}
