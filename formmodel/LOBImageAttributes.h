// CLOBImageAttributes: the record of a LOB image control: its column and
// how it shows the value as a picture, as text or as multimedia.
#pragma once

#include "formmodel/CtrlAttributes.h"

class CLOBImageAttributes : public CCtrlAttributes {
  DECLARE_SERIAL(CLOBImageAttributes)
public:
  CLOBImageAttributes() = default;
  CLOBImageAttributes(const CLOBImageAttributes&) = default;
  CLOBImageAttributes& operator=(const CLOBImageAttributes&) = default;

  void Serialize(CArchive& ar) override;

  const CColumnBinding* GetColumnBinding() const override { return &m_binding; }
  void SetColumnBinding(const CColumnBinding& binding) override { m_binding = binding; }

  BOOL m_bAllowExternalViewing = FALSE;
  BOOL m_bAllowMenuTools = FALSE;
  CColumnBinding m_binding;
  LONG m_nDisplay = 0;              // 0 picture, 1 multimedia, 2 text, 3 recognised
  LONG m_nPictureFormat = 0;        // 0 recognised, 1 BMP, 2 JPEG, 3 PNG, 4 ICO, 5 CUR
  LONG m_nPicturePresentation = 0;  // 0 actual size .. 4 best fit
  LONG m_nStretchMode = 0;
  LONG m_nRasterOperation = 0;
  LONG m_nTextScrollBars = 1;       // 0 both, 1 vertical, 2 horizontal, 3 none
  LONG m_nTextAlignment = 0;
  BOOL m_bReplaceNonPrintable = FALSE;
  BOOL m_bTextReadOnly = FALSE;
  BOOL m_bKeepSelection = FALSE;
  BOOL m_bWordWrap = TRUE;
  LONG m_nMultimediaFormat = 0;
  LONG m_nMultimediaButtons = 2;    // 0 none, 1 play and stop, 2 all
  BOOL m_bShowTrackBar = TRUE;
  BOOL m_bShowErrors = FALSE;
  BOOL m_bPlayOnFetch = FALSE;
  BOOL m_bRewindAtEnd = TRUE;
};
