// CAttribRefreqPg: when the user program fills a list from the database
// again: once, at each search, at each fetch, or when the value of chosen
// other controls changes (their names are kept only for that last code).
#pragma once

#include "afx/Array.h"
#include "ui/PropertyPage.h"

class CFormCtrl;
class CVyrDoc;

namespace vyr {

class CAttribRefreqPg : public CPropertyPage {
  DECLARE_DYNCREATE(CAttribRefreqPg)
public:
  enum { kOnce = 0, kEachSearch = 1, kEachFetch = 2, kOnChange = 3 };

  CAttribRefreqPg();
  ~CAttribRefreqPg() override;

  int m_nRefresh = kOnce;
  CStringArray m_triggers;
  // The form whose controls the list button offers, and the control being
  // edited, which is never offered.
  CVyrDoc* m_pDoc = nullptr;
  const CFormCtrl* m_pEdited = nullptr;

  BOOL OnInitDialog() override;

protected:
  afx_msg void OnOnce();
  afx_msg void OnEachSearch();
  afx_msg void OnEachFetch();
  afx_msg void OnOnChange();
  afx_msg void OnList();
  DECLARE_MESSAGE_MAP()

private:
  void Choose(int nCode);
  void UpdateListButton();
};

}  // namespace vyr
