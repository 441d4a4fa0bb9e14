// The LOB image record's archive layout (no marks; buttons before format).
#include "formmodel/LOBImageAttributes.h"

#include "afx/Archive.h"

IMPLEMENT_SERIAL(CLOBImageAttributes, CCtrlAttributes, VERSIONABLE_SCHEMA | 0)

void CLOBImageAttributes::Serialize(CArchive& ar) {
  LONG* const fields[] = {&m_bAllowExternalViewing, &m_bAllowMenuTools, &m_nDisplay, &m_nPictureFormat,
                          &m_nPicturePresentation, &m_nStretchMode, &m_nRasterOperation, &m_nTextScrollBars,
                          &m_nTextAlignment, &m_bReplaceNonPrintable, &m_bTextReadOnly, &m_bKeepSelection,
                          &m_bWordWrap, &m_nMultimediaButtons, &m_nMultimediaFormat, &m_bShowTrackBar,
                          &m_bShowErrors, &m_bPlayOnFetch, &m_bRewindAtEnd, &m_binding.nTableIndex};
  if (ar.IsStoring()) {
    for (const LONG* p : fields) ar << *p;
    ar << SHORT(m_binding.nColumnIndex);
    return;
  }
  // The whole record first: a short archive changes nothing.
  LONG values[std::size(fields)];
  SHORT nColumn = 0;
  for (LONG& v : values) ar >> v;
  ar >> nColumn;
  for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = values[i];
  m_binding.nColumnIndex = nColumn;
}
