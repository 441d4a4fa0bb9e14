// A text box's value source and the references it owns.
#include "foundations/SqlSource.h"

#include <mutex>

#include "afx/Archive.h"
#include "foundations/ReferBackCtrl.h"

namespace {
// Loads a text box's value source from an archive and deletes the references it owns. The
// localizer is shared by every source in the process, so it is set and copied under this mutex.
std::mutex g_localizerMutex;
CSqlSource::KeywordLocalizer g_localizer;
}  // namespace

void CSqlSource::SetKeywordLocalizer(KeywordLocalizer localizer) {
  std::lock_guard<std::mutex> lock(g_localizerMutex);
  g_localizer = std::move(localizer);
}

CSqlSource::~CSqlSource() { RemoveReferences(); }

void CSqlSource::SetTexts(const CSqlSource& other) {
  if (&other == this)
    return;
  m_strKind = other.m_strKind;
  m_strName = other.m_strName;
  m_strText = other.m_strText;
}

void CSqlSource::Load(CArchive& ar) {
  ar >> m_strKind;
  KeywordLocalizer localizer;
  {
    // Copies under the lock and calls after it, so a localizer may itself call SetKeywordLocalizer
    // without deadlock.
    std::lock_guard<std::mutex> lock(g_localizerMutex);
    localizer = g_localizer;
  }
  if (localizer)
    localizer(m_strKind);
  ar >> m_strName;
  ar >> m_strText;
}

void CSqlSource::AddReference(CReferBackCtrl* pReference) {
  if (pReference)
    m_references.push_back(pReference);
}

void CSqlSource::RemoveReferences() {
  for (CReferBackCtrl* p : m_references)
    delete p;
  // Drops the dangling pointers, so the destructor cannot delete them again.
  m_references.clear();
}
