// CAttribGnrlLobPg: the general page of a LOB image control: its name, how
// the value is displayed (the LOB format page reads the choice) and two
// permissions.
#pragma once

#include "designerpages/ControlName.h"
#include "ui/PropertyPage.h"

namespace vyr {

class CAttribGnrlLobPg : public CPropertyPage {
  DECLARE_DYNCREATE(CAttribGnrlLobPg)
public:
  // 0 picture, 1 multimedia, 2 text, 3 recognise the format.
  enum { kDisplayPicture = 0, kDisplayMultimedia = 1, kDisplayText = 2, kDisplayRecognise = 3 };

  CAttribGnrlLobPg();
  ~CAttribGnrlLobPg() override;

  CString m_strName;
  // Leaving the page refuses an empty name and another object's name.
  CControlNameCheck m_nameCheck;
  LONG m_nDisplay = kDisplayPicture;
  BOOL m_bAllowExternalView = FALSE;
  BOOL m_bAllowMenuTools = FALSE;

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void DoDataExchange(CDataExchange* pDX) override;

protected:
  afx_msg void OnDisplayChanged();
  afx_msg void OnChanged();
  DECLARE_MESSAGE_MAP()
};

}  // namespace vyr
