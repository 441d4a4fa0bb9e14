// vyr::CBndAdv: the bind options of a static package, three pages over the
// package dialog's values (identification, formats, statement behaviour).
// The pages work on copies: only OK hands them back to the dialog.
#pragma once

#include "ui/PropertySheet.h"

namespace vyr {

class CPackageDlg;
class CIdBndPg;
class CFmtBndPg;
class CStmtBndPg;

class CBndAdv : public CPropertySheet {
  DECLARE_DYNAMIC(CBndAdv)
public:
  CBndAdv(LPCSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CBndAdv() override;

  // Identification, format, statement performance.
  void AddPages();
  // Copies the dialog's values into the pages, runs the sheet, and on IDOK
  // copies them back.
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;

  CPackageDlg* m_pPackageDlg = nullptr;  // set by the caller before DoModal
  CIdBndPg* m_pIdPage;                   // owned
  CFmtBndPg* m_pFmtPage;                 // owned
  CStmtBndPg* m_pStmtPage;               // owned

};

}  // namespace vyr
