// CAttribBtnAdvOpenFormPg: the details of an open-form action: where the
// form is, the options that are on and the links between the calling
// form's controls and the opened form's; its Change button edits them in
// the open-form dialog and writes the result into the advanced page.
#pragma once

#include "ui/ListBox.h"
#include "ui/ListCtrl.h"
#include "ui/PropertyPage.h"

class CVyrDoc;

namespace vyr {

class CAttribAdvBtnPg;

class CAttribBtnAdvOpenFormPg : public CPropertyPage {
  DECLARE_DYNCREATE(CAttribBtnAdvOpenFormPg)
public:
  CAttribBtnAdvOpenFormPg();
  ~CAttribBtnAdvOpenFormPg() override;

  // The page whose fields this child shows and writes.
  CAttribAdvBtnPg* m_pAdvPage = nullptr;

  CString m_strLocation;
  CString m_strForm;
  CString m_strSourceName;
  CString m_strTargetName;
  char m_chQuote = '"';

  CListBox m_wndOptions;
  CListCtrl m_wndLinks;

  // Shows the advanced page's open-form fields.
  void ShowAction();
  // The calling form: the advanced page's form, else the active one.
  CVyrDoc* CallingDoc() const;

  BOOL OnInitDialog() override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnChange();
  DECLARE_MESSAGE_MAP()
};

}  // namespace vyr
