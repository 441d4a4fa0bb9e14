/*
 * Edits the message, help file and help context shown for a broken rule. Activation reads them
 * from the wizard's rule, and Next, Finish and Back all go through Store, which writes them back.
 * Only Next and Finish insist on a valid help context; Back keeps the other two texts and leaves
 * the rule's context as it was.
 */
#include "designerwizards/WizPgErrMessage.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "afx/MsgBox.h"
#include "designerwizards/RulesWizard.h"
#include "formmodel/RuleOb.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CWizPgErrMessage, CPropertyPage)

CWizPgErrMessage::CWizPgErrMessage() : CPropertyPage(IDD_WIZ_ERR_MESSAGE) {}
CWizPgErrMessage::~CWizPgErrMessage() = default;

CRulesWizard* CWizPgErrMessage::Wizard() const { return dynamic_cast<CRulesWizard*>(GetParent()); }

void CWizPgErrMessage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_WIZMSG_TEXT, m_strMessage);
  DDX_Text(pDX, IDC_WIZMSG_HELP_FILE, m_strHelpFile);
  DDX_Text(pDX, IDC_WIZMSG_HELP_CONTEXT, m_strHelpContext);
}

// Accepts a decimal number that fits 32 bits: 4294967295 passes, 4294967296 does not, and 12a
// fails because parsing stops at the letter. Empty text means 0. On failure nValue is 0, so the
// caller must look at the result and not at the value.
BOOL CWizPgErrMessage::ParseHelpContext(const CString& strText, unsigned long& nValue) {
  nValue = 0;
  if (strText.IsEmpty()) return TRUE;
  // strtoul would take a minus sign and wrap the number round: a context
  // id is never negative.
  const char* psz = strText.GetString();
  for (const char* p = psz; *p; ++p)
    if (*p == '-') return FALSE;
  char* pEnd = nullptr;
  errno = 0;
  // Parsed in a 64-bit type, so that a number just over the limit is still seen whole and can be
  // compared, even where unsigned long has 32 bits.
  const unsigned long long n = std::strtoull(psz, &pEnd, 10);
  if (pEnd == psz || *pEnd != '\0' || errno == ERANGE || n > 0xFFFFFFFFull) return FALSE;
  nValue = static_cast<unsigned long>(n);
  return TRUE;
}

BOOL CWizPgErrMessage::OnSetActive() {
  if (!CPropertyPage::OnSetActive()) return FALSE;
  CRulesWizard* pWizard = Wizard();
  if (!pWizard) return TRUE;
  if (const CRuleOb* pRule = pWizard->m_pRule) {
    m_strMessage = pRule->GetMessage();
    // A rule without a message of its own shows its generated text, giving the developer something
    // to start from.
    if (m_strMessage.IsEmpty()) pRule->GetText(m_strMessage);
    m_strHelpFile = pRule->GetHelpFile();
    // The rule keeps the id as a signed int. Going through unsigned int shows a stored -1 as
    // 4294967295, which ParseHelpContext accepts again; a minus sign would be refused.
    m_strHelpContext.Format("%lu", static_cast<unsigned long>(static_cast<unsigned int>(pRule->GetHelpContext())));
    UpdateData(FALSE);
  }
  pWizard->SetButtons(TRUE, TRUE, TRUE);
  return TRUE;
}

LRESULT CWizPgErrMessage::OnWizardBack() {
  Store(FALSE);
  return IDD_WIZ_ACTION;
}

BOOL CWizPgErrMessage::Store(BOOL bCheck) {
  CRulesWizard* pWizard = Wizard();
  if (!pWizard || !pWizard->m_pRule || !UpdateData(TRUE)) return FALSE;
  unsigned long nContext = 0;
  const BOOL bContext = ParseHelpContext(m_strHelpContext, nContext);
  if (!bContext && bCheck) {
    GotoDlgCtrl(GetDlgItem(IDC_WIZMSG_HELP_CONTEXT));
    AfxMessageBox(IDS_WIZ_BAD_HELP_CONTEXT, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  CRuleOb& rule = *pWizard->m_pRule;
  // A text equal to the default message stays the default, and follows
  // later changes of the rule's values; an emptied one is the default again
  // (the user program would show an empty box).
  CString strTrimmed(m_strMessage);
  strTrimmed.Trim();
  // The trimmed copy serves only this test; a message with real text is stored with its blanks.
  if (strTrimmed.IsEmpty())
    rule.SetDefaultMessage();
  else
    rule.SetMessage(m_strMessage);
  rule.SetHelpFile(m_strHelpFile);
  // The reverse of the conversion in OnSetActive: ids above 2147483647 are stored as negative
  // ints.
  if (bContext) rule.SetHelpContext(static_cast<int>(static_cast<unsigned int>(nContext)));
  return TRUE;
}

LRESULT CWizPgErrMessage::OnWizardNext() { return Store() ? LRESULT(IDD_WIZ_SUMMARY) : -1; }

BOOL CWizPgErrMessage::OnWizardFinish() { return Store(); }

}  // namespace vyr
