// The check-box values page of the control attributes sheet.
#include "designerpages/AttribCheckValuesPg.h"

#include <iterator>

#include "designerpages/AttribColumnPg.h"
#include "designerpages/CtrlAttributesSheet.h"
#include "formmodel/FormModelHost.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"
#include "ui/PropertySheet.h"

namespace vyr {

namespace {

// The captions are the form model's, so that what the page stores is what
// the record and the user program compare against.
constexpr UINT kCheckStates[] = {33228, 33269};
constexpr UINT kCheckOperators[] = {33246, 33244, 33243, 33251, 33250, 33247, 33260};
// These two ids also stand in kCheckOperators. UpdateEnabling matches their captions against the
// chosen operator, so an id changed in one place and not in the other leaves the compare value
// open to typing for a null test.
constexpr UINT kCheckIsNull = 33247;
constexpr UINT kCheckIsNotNull = 33260;

void FillCheckCombo(CWnd& page, int nIDC, const UINT* pIds, size_t nCount) {
  // Added last to first; the list sorts itself.
  for (size_t i = nCount; i-- > 0;) {
    const CString s = FormModelHost().GetCaption(pIds[i]);
    page.SendDlgItemMessage(nIDC, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.GetString()));
  }
}

// The selected item into the text; an unknown stored text with nothing
// selected is kept rather than lost.
void ExchangeCheckChoice(CDataExchange* pDX, int nIDC, CString& value) {
  if (pDX->m_bSaveAndValidate &&
      pDX->m_pDlgWnd->SendDlgItemMessage(nIDC, CB_GETCURSEL) == CB_ERR)
    return;
  DDX_CBStringExact(pDX, nIDC, value);
}

}  // namespace

IMPLEMENT_DYNAMIC(CAttribCheckValuesPg, CPropertyPage)

BEGIN_MESSAGE_MAP(CAttribCheckValuesPg, CPropertyPage)
  ON_CONTROL(CBN_CLOSEUP, IDC_CHECK_OPERATOR, OnOperatorChosen)
  ON_CBN_SELCHANGE(IDC_CHECK_OPERATOR, OnOperatorChosen)
  ON_CBN_SELCHANGE(IDC_CHECK_STATE, OnChanged)
  ON_EN_CHANGE(IDC_CHECK_COMPARE_VALUE, OnChanged)
  ON_EN_CHANGE(IDC_CHECK_CHECKED_VALUE, OnChanged)
  ON_EN_CHANGE(IDC_CHECK_CLEARED_VALUE, OnChanged)
  ON_EN_CHANGE(IDC_CHECK_REFER_CHECKED, OnChanged)
  ON_EN_CHANGE(IDC_CHECK_REFER_CLEARED, OnChanged)
END_MESSAGE_MAP()

CAttribCheckValuesPg::CAttribCheckValuesPg() : CPropertyPage(IDD_ATTRIB_CHECK_VALUES) {}
CAttribCheckValuesPg::~CAttribCheckValuesPg() = default;

void CAttribCheckValuesPg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  ExchangeCheckChoice(pDX, IDC_CHECK_STATE, m_strState);
  ExchangeCheckChoice(pDX, IDC_CHECK_OPERATOR, m_strOperator);
  DDX_Text(pDX, IDC_CHECK_COMPARE_VALUE, m_strCompareValue);
  DDX_Text(pDX, IDC_CHECK_CHECKED_VALUE, m_strCheckedValue);
  DDX_Text(pDX, IDC_CHECK_CLEARED_VALUE, m_strClearedValue);
  DDX_Text(pDX, IDC_CHECK_REFER_CHECKED, m_strCheckedReferValue);
  DDX_Text(pDX, IDC_CHECK_REFER_CLEARED, m_strClearedReferValue);
}

BOOL CAttribCheckValuesPg::OnInitDialog() {
  // Both lists are filled before the base class runs, because its OnInitDialog starts the data
  // exchange and a stored caption can be selected only among items already in the list.
  FillCheckCombo(*this, IDC_CHECK_STATE, kCheckStates, std::size(kCheckStates));
  FillCheckCombo(*this, IDC_CHECK_OPERATOR, kCheckOperators, std::size(kCheckOperators));
  CPropertyPage::OnInitDialog();
  // A check box without values starts with each list's first entry.
  if (m_strOperator.IsEmpty()) {
    // CB_SETCURSEL sends no CBN_SELCHANGE, so filling in the first entry neither calls
    // OnOperatorChosen nor marks the page as changed.
    SendDlgItemMessage(IDC_CHECK_OPERATOR, CB_SETCURSEL, 0);
    GetDlgItemText(IDC_CHECK_OPERATOR, m_strOperator);
    // Kept so that GivesValues can tell this entry from a choice. When the record brings an
    // operator this stays empty, and the stored operator then counts as given.
    m_strShownOperator = m_strOperator;
  }
  if (m_strState.IsEmpty()) {
    SendDlgItemMessage(IDC_CHECK_STATE, CB_SETCURSEL, 0);
    GetDlgItemText(IDC_CHECK_STATE, m_strState);
    m_strShownState = m_strState;
  }
  return TRUE;
}

// Works on the members, not the controls: the operator is current after each choice, but the state
// and the five texts only after an exchange that saves. An entry changed and then set back to the
// one filled in counts as not given.
BOOL CAttribCheckValuesPg::GivesValues() const {
  const BOOL bChosen = (!m_strState.IsEmpty() && m_strState != m_strShownState) ||
                       (!m_strOperator.IsEmpty() && m_strOperator != m_strShownOperator);
  return bChosen || !(m_strCompareValue + m_strCheckedValue + m_strClearedValue + m_strCheckedReferValue +
                      m_strClearedReferValue)
                         .IsEmpty();
}

BOOL CAttribCheckValuesPg::OnSetActive() {
  const BOOL bResult = CPropertyPage::OnSetActive();
  // The column page may have gained or lost its table since the last visit, so the enabling is
  // worked out again on each activation.
  UpdateEnabling();
  return bResult;
}

void CAttribCheckValuesPg::OnOperatorChosen() {
  const int nSel = int(SendDlgItemMessage(IDC_CHECK_OPERATOR, CB_GETCURSEL));
  if (nSel != CB_ERR) GetDlgItemText(IDC_CHECK_OPERATOR, m_strOperator);
  UpdateEnabling();
  SetModified();
}

void CAttribCheckValuesPg::OnChanged() { SetModified(); }

// The column page refreshes m_nTable when it is left, or at once on Clear, so the answer is
// current by the time this page is activated. A sheet without that page counts as having no table.
BOOL CAttribCheckValuesPg::HasTableChosen() const {
  const auto* pColumn = FindSheetPage<CAttribColumnPg>(dynamic_cast<CPropertySheet*>(GetParent()));
  return pColumn && pColumn->m_nTable >= 0;
}

void CAttribCheckValuesPg::UpdateEnabling() {
  const BOOL bTable = HasTableChosen();
  // The two refer edits are not in this list, so they keep their state with or without a table.
  for (int nIDC : {IDC_CHECK_DATABASE_GROUP, IDC_CHECK_WRITE_GROUP, IDC_CHECK_STATE, IDC_CHECK_OPERATOR,
                   IDC_CHECK_COMPARE_VALUE, IDC_CHECK_CHECKED_VALUE, IDC_CHECK_CLEARED_VALUE,
                   IDC_CHECK_CHECKED_LABEL, IDC_CHECK_CLEARED_LABEL})
    if (CWnd* pWnd = GetDlgItem(nIDC)) pWnd->EnableWindow(bTable);
  const IFormModelHost& host = FormModelHost();
  // Has to follow the loop, which has just enabled the compare value along with the rest.
  if (bTable && (m_strOperator == host.GetCaption(kCheckIsNull) || m_strOperator == host.GetCaption(kCheckIsNotNull)))
    GetDlgItem(IDC_CHECK_COMPARE_VALUE)->EnableWindow(FALSE);
}

}  // namespace vyr
