// Replacement values of text boxes.
#include "formmodel/SqlSource.h"

#include <utility>

#include "afx/Archive.h"
#include "formmodel/FormArchive.h"
#include "formmodel/FormModelHost.h"
#include "foundations/ReferBackCtrl.h"

CSqlSource::~CSqlSource() { ClearReferences(); }

void CSqlSource::ClearReferences() {
  for (CObject* p : m_references) delete p;
  m_references.RemoveAll();
}

void CSqlSource::AddReference(CReferBackCtrl* pReference) {
  if (pReference) m_references.Add(pReference);
}

CReferBackCtrl* CSqlSource::GetReference(int i) const {
  return static_cast<CReferBackCtrl*>(m_references.GetAt(i));
}

void CSqlSource::SetTexts(const CSqlSource& other) {
  if (&other == this) return;
  m_strKind = other.m_strKind;
  m_strAction = other.m_strAction;
  m_strText = other.m_strText;
}

void CSqlSource::Store(CArchive& ar) const {
  const IFormModelHost& host = FormModelHost();
  ar << host.KeywordToEnglish(m_strKind) << host.KeywordToEnglish(m_strAction) << m_strText;
}

void CSqlSource::Load(CArchive& ar) {
  CFormArchive::LoadKeyword(ar, m_strKind);
  CFormArchive::LoadKeyword(ar, m_strAction);
  ar >> m_strText;
}

CString CSqlSource::GetActionKeyword() const { return FormModelHost().KeywordToEnglish(m_strAction); }
