// The format page of the bind options.
#include "serverops/FmtBndPg.h"

#include "res/vyr/resource.h"
#include "serverops/BndRadioGroup.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CFmtBndPg, CPropertyPage)

namespace {
// OnInitDialog and OnKillActive must use the same table for a member, so that a value shown comes
// back as the same value: 1 checks the comma button, and that button reads back as 1.
const CBndRadio kDecimalPoint[] = {
    {-1, IDC_BNDFMT_DECIMAL_NONE}, {0, IDC_BNDFMT_DECIMAL_PERIOD}, {1, IDC_BNDFMT_DECIMAL_COMMA}};
const CBndRadio kStringDelimiter[] = {
    {-1, IDC_BNDFMT_DELIM_NONE}, {0, IDC_BNDFMT_DELIM_APOSTROPHE}, {1, IDC_BNDFMT_DELIM_QUOTE}};
const CBndRadio kDateFormat[] = {{-1, IDC_BNDFMT_DATE_NONE}, {0, IDC_BNDFMT_DATE_ISO}, {1, IDC_BNDFMT_DATE_USA},
                                 {2, IDC_BNDFMT_DATE_EUR}, {3, IDC_BNDFMT_DATE_JIS}};
const CBndRadio kTimeFormat[] = {{-1, IDC_BNDFMT_TIME_NONE}, {0, IDC_BNDFMT_TIME_ISO}, {1, IDC_BNDFMT_TIME_USA},
                                 {2, IDC_BNDFMT_TIME_EUR}, {3, IDC_BNDFMT_TIME_JIS}};
}  // namespace

CFmtBndPg::CFmtBndPg() : CPropertyPage(IDD_VYR_BND_FORMAT) {}

CFmtBndPg::~CFmtBndPg() = default;

// The members must hold their values before the page is created, because the buttons are set from
// them only here.
BOOL CFmtBndPg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  ShowBndRadioGroup(*this, kDecimalPoint, m_nDecimalPoint);
  ShowBndRadioGroup(*this, kStringDelimiter, m_nStringDelimiter);
  ShowBndRadioGroup(*this, kDateFormat, m_nDateFormat);
  ShowBndRadioGroup(*this, kTimeFormat, m_nTimeFormat);
  ShowWindow(SW_SHOW);
  return TRUE;
}

// Copies the buttons into the members before the base class answers. With m_nDateFormat at 2 the
// EUR button was checked; if the user picks JIS, it becomes 3. A value outside the table, such as
// 7, checks no button and so stays 7 until one is picked.
BOOL CFmtBndPg::OnKillActive() {
  ReadBndRadioGroup(*this, kDecimalPoint, m_nDecimalPoint);
  ReadBndRadioGroup(*this, kStringDelimiter, m_nStringDelimiter);
  ReadBndRadioGroup(*this, kDateFormat, m_nDateFormat);
  ReadBndRadioGroup(*this, kTimeFormat, m_nTimeFormat);
  return CPropertyPage::OnKillActive();
}

}  // namespace vyr
