// The statement performance page of the bind options.
#include "serverops/StmtBndPg.h"

#include "res/vyr/resource.h"
#include "serverops/BndRadioGroup.h"

namespace vyr {

// Shows two bind options as radio groups and reads them back when the page is left. The tables
// below drive both directions, so the values shown and read cannot drift apart.
IMPLEMENT_DYNCREATE(CStmtBndPg, CPropertyPage)

namespace {
// Each row pairs an option value with its button: 2 stands for IDC_BNDSTMT_ISO_CS.
const CBndRadio kIsolationLevel[] = {{-1, IDC_BNDSTMT_ISO_NONE}, {0, IDC_BNDSTMT_ISO_RR}, {1, IDC_BNDSTMT_ISO_RS},
                                     {2, IDC_BNDSTMT_ISO_CS},    {3, IDC_BNDSTMT_ISO_UR}, {4, IDC_BNDSTMT_ISO_NC}};
const CBndRadio kRelease[] = {{-1, IDC_BNDSTMT_REL_NONE}, {0, IDC_BNDSTMT_REL_COMMIT}, {1, IDC_BNDSTMT_REL_DEALLOCATE}};
}  // namespace

CStmtBndPg::CStmtBndPg() : CPropertyPage(IDD_VYR_BND_STMT) {}

CStmtBndPg::~CStmtBndPg() = default;

BOOL CStmtBndPg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  ShowBndRadioGroup(*this, kIsolationLevel, m_nIsolationLevel);
  ShowBndRadioGroup(*this, kRelease, m_nRelease);
  ShowWindow(SW_SHOW);
  return TRUE;
}

// The framework calls this when the page stops being the active one; until then the members keep
// their earlier values.
BOOL CStmtBndPg::OnKillActive() {
  ReadBndRadioGroup(*this, kIsolationLevel, m_nIsolationLevel);
  ReadBndRadioGroup(*this, kRelease, m_nRelease);
  return CPropertyPage::OnKillActive();
}

}  // namespace vyr
