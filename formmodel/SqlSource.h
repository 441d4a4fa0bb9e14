// CSqlSource: one replacement value of a text box: its kind ("Literal",
// "Select Statement", "Null", "Default Value", "Special register"), the
// statement it applies to ("Insert", "Search", "Update (Set)",
// "Update (Where)") and its text, the kind and statement held as local
// captions. The statement is the name under which the user program's
// engine looks the source up; while it builds SQL it adds the references to
// other controls found in the text, which the source owns.
#pragma once

#include "afx/Coll.h"
#include "afx/String.h"

class CArchive;
class CReferBackCtrl;

class CSqlSource {
public:
  CSqlSource() = default;
  ~CSqlSource();
  CSqlSource(const CSqlSource&) = delete;
  CSqlSource& operator=(const CSqlSource&) = delete;

  // Copies the three texts (references and flag stay).
  void SetTexts(const CSqlSource& other);
  // An entry whose statement text is empty is not in use.
  BOOL IsInUse() const { return !m_strAction.IsEmpty(); }
  // The three texts, kind and statement as English keywords.
  void Store(CArchive& ar) const;
  // The three texts, kind and statement translated to local captions.
  void Load(CArchive& ar);
  // The statement as its English keyword ("Search", "Insert",
  // "Update (Set)", "Update (Where)"), for code that matches statements.
  CString GetActionKeyword() const;
  // Deletes the references.
  void ClearReferences();
  void RemoveReferences() { ClearReferences(); }

  const CString& GetKind() const { return m_strKind; }
  void SetKind(const CString& s) { m_strKind = s; }
  const CString& GetName() const { return m_strAction; }
  void SetName(const CString& s) { m_strAction = s; }
  const CString& GetText() const { return m_strText; }
  void SetText(const CString& s) { m_strText = s; }

  // Takes ownership of the reference.
  void AddReference(CReferBackCtrl* pReference);
  int GetReferenceCount() const { return int(m_references.GetSize()); }
  CReferBackCtrl* GetReference(int i) const;

  BOOL IsSubstituted() const { return m_bSubstituted; }
  void SetSubstituted(BOOL b = TRUE) { m_bSubstituted = b; }

  CString m_strKind;
  CString m_strAction;
  CString m_strText;
  CObArray m_references;  // owned; filled by the user program's SQL builder
  BOOL m_bSubstituted = FALSE;
};
