// CExtLF: a font description of the form library. Fonts travel as text
// (resources, the designer's font fields) of the 14 LOGFONT fields in
// declaration order, comma-separated, the face name last:
// "-11,0,0,0,700,0,0,0,0,1,2,1,34,Face". An object keeps one; until a font
// is given it is the default font, which the programs may replace with their
// own choice (IsDefault).
#pragma once

#include <string_view>

#include "afx/Archive.h"
#include "afx/String.h"
#include "win32/WinTypes.h"

class CExtLF {
public:
  CExtLF();

  // Loads the description held by string nID; FALSE (font unchanged) when
  // the string is missing or is not a description.
  BOOL Load(UINT nID);
  // The same from a description text.
  BOOL LoadText(LPCTSTR lpszText);
  static CString Lf2Str(const LOGFONT& lf);
  // Parses a description; FALSE for anything but 13 integers and a face.
  static BOOL Str2Lf(LPCTSTR lpszText, LOGFONT* plf);
  // The same for a text up to its first NUL, or its end.
  static BOOL Str2Lf(std::string_view text, LOGFONT* plf);

  BOOL IsDefault() const { return m_bDefault; }
  const LOGFONT& GetLogFont() const { return m_lf; }
  void SetLogFont(const LOGFONT& lf);
  operator LOGFONT() const { return m_lf; }
  CString GetText() const { return Lf2Str(m_lf); }

  void Serialize(CArchive& ar);

  bool operator==(const CExtLF& other) const;

private:
  LOGFONT m_lf;
  BOOL m_bDefault = TRUE;
};
