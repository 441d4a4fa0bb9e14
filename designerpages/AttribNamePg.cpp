/*
 * Moves a name and a caption between two edits and two strings, and marks the page modified once
 * something is typed. The initial fill raises the same change notices as typing, so a flag held
 * around it keeps them from counting. Leaving the page is refused while the name fails its check.
 */
#include "designerpages/AttribNamePg.h"

#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CAttribNamePg, CPropertyPage)

BEGIN_MESSAGE_MAP(CAttribNamePg, CPropertyPage)
  ON_EN_CHANGE(IDC_ATTRIB_NAME, OnChanged)
  ON_EN_CHANGE(IDC_ATTRIB_CAPTION, OnChanged)
END_MESSAGE_MAP()

CAttribNamePg::CAttribNamePg() : CPropertyPage(IDD_ATTRIB_NAME) { m_nameCheck.bRequired = FALSE; }
CAttribNamePg::~CAttribNamePg() = default;

void CAttribNamePg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_ATTRIB_NAME, m_strName);
  DDX_Text(pDX, IDC_ATTRIB_CAPTION, m_strCaption);
}

BOOL CAttribNamePg::OnInitDialog() {
  m_bFilling = TRUE;
  CPropertyPage::OnInitDialog();
  m_bFilling = FALSE;
  return TRUE;
}

// A change typed enables Apply; the texts shown at the start are none.
void CAttribNamePg::OnChanged() {
  if (!m_bFilling) SetModified();
}

BOOL CAttribNamePg::OnKillActive() {
  if (!CPropertyPage::OnKillActive()) return FALSE;
  // The base call above has run the data exchange, so m_strName already holds what was typed.
  return m_nameCheck.Check(*this, IDC_ATTRIB_NAME, m_strName);
}

}  // namespace vyr
