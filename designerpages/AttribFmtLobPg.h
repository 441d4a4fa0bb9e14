// CAttribFmtLobPg: the format page of a LOB image control. It keeps every
// display option of the three presentations (picture, media, text) and
// shows the child page of the presentation that the LOB general page's
// display kind chooses; with the kind left to recognition, a spin control
// steps through the three child pages.
//
// The child pages keep nothing of their own: they show the host's options
// and write every change into the host at once, so the options survive a
// child page being hidden or never shown.
#pragma once

#include <vector>

#include "ui/Dialog.h"
#include "ui/PropertyPage.h"

namespace vyr {

class CAttribFmtLobPg;
class CAttribGnrlLobPg;

// A child page: its combo boxes and check boxes, each tied to one option
// of the host.
class CAttribFmtLOBChildPg : public CDialog {
  DECLARE_DYNAMIC(CAttribFmtLOBChildPg)
public:
  ~CAttribFmtLOBChildPg() override;

  BOOL OnInitDialog() override;
  // Shows the host's options in the controls.
  void ShowOptions();

protected:
  // A combo box lists the captions in option order; the option is the
  // index. A check box has no captions.
  struct CField {
    UINT nId;
    LONG* pValue;
    std::vector<UINT> captions;
  };
  CAttribFmtLOBChildPg(UINT nIDTemplate, CAttribFmtLobPg& host);
  virtual std::vector<CField> Fields() const = 0;

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Enter and Escape belong to the sheet, never to a child.
  void OnOK() override {}
  void OnCancel() override {}

  CAttribFmtLobPg& m_host;
};

class CAttribFmtLOBImagePg : public CAttribFmtLOBChildPg {
public:
  explicit CAttribFmtLOBImagePg(CAttribFmtLobPg& host);
  ~CAttribFmtLOBImagePg() override;

protected:
  std::vector<CField> Fields() const override;
};

class CAttribFmtLOBMciPg : public CAttribFmtLOBChildPg {
public:
  explicit CAttribFmtLOBMciPg(CAttribFmtLobPg& host);
  ~CAttribFmtLOBMciPg() override;

protected:
  std::vector<CField> Fields() const override;
};

class CAttribFmtLOBTxtPg : public CAttribFmtLOBChildPg {
public:
  explicit CAttribFmtLOBTxtPg(CAttribFmtLobPg& host);
  ~CAttribFmtLOBTxtPg() override;

protected:
  std::vector<CField> Fields() const override;
};

class CAttribFmtLobPg : public CPropertyPage {
  DECLARE_DYNAMIC(CAttribFmtLobPg)
public:
  enum { kChildNone = -1, kChildImage = 0, kChildMci = 1, kChildText = 2 };

  CAttribFmtLobPg();
  ~CAttribFmtLobPg() override;

  // The display options, in the record's order, with its defaults.
  LONG m_nPictureFormat = 0;        // 0 recognised, 1 BMP, 2 JPEG, 3 PNG, 4 ICO, 5 CUR
  LONG m_nPicturePresentation = 0;  // 0 actual size .. 4 best fit
  LONG m_nStretchMode = 0;          // 0 delete lines, 1 AND, 2 OR, 3 halftone
  LONG m_nRasterOperation = 0;      // 0 as is, 1 inverted
  LONG m_nTextScrollBars = 1;       // 0 both, 1 vertical, 2 horizontal, 3 none
  LONG m_nTextAlignment = 0;        // 0 left, 1 right, 2 centre
  BOOL m_bReplaceNonPrintable = FALSE;
  BOOL m_bTextReadOnly = FALSE;
  BOOL m_bKeepSelection = FALSE;
  BOOL m_bWordWrap = TRUE;
  LONG m_nMultimediaFormat = 0;     // 0 recognised, 1 MPEG .. 6 RMI
  LONG m_nMultimediaButtons = 2;    // 0 none, 1 play and stop, 2 all
  BOOL m_bShowTrackBar = TRUE;
  BOOL m_bShowErrors = FALSE;
  BOOL m_bPlayOnFetch = FALSE;
  BOOL m_bRewindAtEnd = TRUE;

  // The sheet's LOB general page, whose display kind picks the child page.
  CAttribGnrlLobPg* m_pDisplayPage = nullptr;
  // The form's LOB object shows a file: options apply without a column.
  BOOL m_bFileAttached = FALSE;

  // The child page shown, kChildNone before any.
  int GetChild() const { return m_nChild; }
  CAttribFmtLOBChildPg& ChildPage(int nChild);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;

protected:
  // Shows the child page (or none) with its information text.
  void ShowChild(int nChild);
  // The sheet's column page holds a column.
  BOOL IsBound() const;

  afx_msg void OnSpinDelta(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

  int m_nChild = kChildNone;
  CAttribFmtLOBImagePg m_imagePg;
  CAttribFmtLOBMciPg m_mciPg;
  CAttribFmtLOBTxtPg m_txtPg;
};

}  // namespace vyr
