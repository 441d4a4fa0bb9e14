// CSqlSource: one value source of a text box as loaded from a form: what
// it supplies (its kind, shown as the local caption), the name the engine
// looks it up by, its literal value or SELECT text, and the control
// references the engine found in that text, which the source owns.
#pragma once

#include <functional>
#include <vector>

#include "afx/String.h"

class CArchive;
class CReferBackCtrl;

class CSqlSource {
public:
  // Turns a stored kind keyword into its local caption in place; a text it
  // does not know stays unchanged. The application installs its keyword
  // table here; without one kinds stay as stored.
  using KeywordLocalizer = std::function<void(CString&)>;
  static void SetKeywordLocalizer(KeywordLocalizer localizer);

  CSqlSource() = default;
  ~CSqlSource();
  CSqlSource(const CSqlSource&) = delete;
  CSqlSource& operator=(const CSqlSource&) = delete;

  // Copies kind, name and text; not the references or the flag.
  void SetTexts(const CSqlSource& other);
  // Reads kind, name and text (three framework strings) and localizes the kind.
  void Load(CArchive& ar);

  const CString& GetKind() const { return m_strKind; }
  void SetKind(const CString& s) { m_strKind = s; }
  const CString& GetName() const { return m_strName; }
  void SetName(const CString& s) { m_strName = s; }
  const CString& GetText() const { return m_strText; }
  void SetText(const CString& s) { m_strText = s; }

  // Takes ownership of the reference.
  void AddReference(CReferBackCtrl* pReference);
  int GetReferenceCount() const { return int(m_references.size()); }
  CReferBackCtrl* GetReference(int i) const { return m_references.at(size_t(i)); }
  // Deletes every reference.
  void RemoveReferences();

  BOOL IsSubstituted() const { return m_bSubstituted; }
  void SetSubstituted(BOOL b = TRUE) { m_bSubstituted = b; }

private:
  CString m_strKind;
  CString m_strName;
  CString m_strText;
  std::vector<CReferBackCtrl*> m_references;
  BOOL m_bSubstituted = FALSE;
};
