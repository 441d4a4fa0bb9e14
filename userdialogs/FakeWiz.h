// CFakeWiz: a one-page sheet that shows the object list of stored forms
// (a kind-0 CObjectListPage) as a chooser of its own. Its wizard buttons
// are hidden: the page's Open and Cancel end it.
#pragma once

#include "ui/PropertySheet.h"

class CObjectListPage;

class CFakeWiz : public CPropertySheet {
  DECLARE_DYNAMIC(CFakeWiz)
public:
  explicit CFakeWiz(LPCSTR pszCaption = "", CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CFakeWiz() override;

  void AddObjectListPage();
  BOOL OnInitDialog() override;

  CObjectListPage* m_pObjectListPage;
};
