/*
 * Picks, from the type and decimals of the first result column, which of two control groups the
 * page shows, and moves the format fields to and from the controls. Each activation runs Inspect
 * again, because the value source can change on another page; it then settles the decimals, fills
 * the controls and shows the group. SetColumnTypeFromSource puts the same question to Inspect
 * without touching the controls. Both rely on two marks in the decimals: -1 for not set yet and 10
 * for a column that is not numeric.
 */
#include "designerpages/AttribFormatPg.h"

#include <iterator>

#include "designerpages/AttribColumnPg.h"
#include "designerpages/AttribComboSrcPg.h"
#include "designerpages/CtrlAttributesSheet.h"
#include "foundations/SqlTypes.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"
#include "ui/PropertySheet.h"

namespace vyr {

namespace {

// Decimals recorded for a column that is not numeric.
constexpr int kNotNumeric = 10;

constexpr CNumberFormatIds kRuleIds = {
    IDC_FMTPG_THOUSANDS, IDC_FMTPG_PERCENT,        IDC_FMTPG_SCIENTIFIC,    IDC_FMTPG_CURRENCY,
    IDC_FMTPG_SYMBOL_LABEL, IDC_FMTPG_SYMBOL_EDIT, IDC_FMTPG_POSITION_LABEL, IDC_FMTPG_POSITION,
    IDC_FMTPG_CURRENCY_HINT, IDC_FMTPG_HEX,        IDC_FMTPG_HEX_LOWER};

constexpr int kNumberIds[] = {IDC_FMTPG_NEGATIVE_LABEL, IDC_FMTPG_NEGATIVE,       IDC_FMTPG_DECIMALS_LABEL,
                              IDC_FMTPG_DECIMALS,       IDC_FMTPG_DECIMALS_SPIN,  IDC_FMTPG_THOUSANDS,
                              IDC_FMTPG_PERCENT,        IDC_FMTPG_SCIENTIFIC,     IDC_FMTPG_CURRENCY,
                              IDC_FMTPG_SYMBOL_LABEL,   IDC_FMTPG_SYMBOL_EDIT,    IDC_FMTPG_POSITION_LABEL,
                              IDC_FMTPG_POSITION,       IDC_FMTPG_CURRENCY_HINT};
// No id here is also in kNumberIds: ShowOffer runs the two lists one after the other, so a shared
// control would end up as the second loop left it.
constexpr int kHexIds[] = {IDC_FMTPG_HEX, IDC_FMTPG_HEX_LOWER, IDC_FMTPG_RESTRICT_LENGTH};

}  // namespace

IMPLEMENT_DYNCREATE(CAttribFormatPg, CPropertyPage)

BEGIN_MESSAGE_MAP(CAttribFormatPg, CPropertyPage)
  ON_BN_CLICKED(IDC_FMTPG_THOUSANDS, OnOptionClicked)
  ON_BN_CLICKED(IDC_FMTPG_PERCENT, OnOptionClicked)
  ON_BN_CLICKED(IDC_FMTPG_SCIENTIFIC, OnOptionClicked)
  ON_BN_CLICKED(IDC_FMTPG_CURRENCY, OnOptionClicked)
  ON_BN_CLICKED(IDC_FMTPG_HEX, OnOptionClicked)
END_MESSAGE_MAP()

CAttribFormatPg::CAttribFormatPg() : CPropertyPage(IDD_ATTRIB_FORMAT) {}
CAttribFormatPg::~CAttribFormatPg() = default;

// The pattern lists are filled before the base call, whose data exchange looks up the stored
// patterns by their text; with empty lists nothing would be selected.
BOOL CAttribFormatPg::OnInitDialog() {
  for (const char* pattern : kNegativePatterns)
    SendDlgItemMessage(IDC_FMTPG_NEGATIVE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pattern));
  for (const char* pattern : kCurrencyPositionPatterns)
    SendDlgItemMessage(IDC_FMTPG_POSITION, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pattern));
  m_wndSpin.SubclassDlgItem(IDC_FMTPG_DECIMALS_SPIN, this);
  m_wndSpin.SetBuddy(GetDlgItem(IDC_FMTPG_DECIMALS));
  m_wndSpin.SetRange(0, 9);
  m_wndSpin.SetBase(10);
  // The spin's own position writes into its buddy: the stored decimals go
  // in after it.
  CPropertyPage::OnInitDialog();
  return TRUE;
}

// On FALSE neither output is written, so Inspect still reports its initial -1.
BOOL CAttribFormatPg::FirstColumn(const CAttribComboSrcPg& source, int& nDigits, int& nType) {
  if (source.m_resultDigits.GetSize() == 0 || source.m_resultTypes.GetSize() == 0) return FALSE;
  nDigits = int(source.m_resultDigits[0]);
  nType = int(source.m_resultTypes[0]);
  return TRUE;
}

// Tries the cases in order: explicit list, SELECT, then the bound column, which also serves a
// sheet with no source page. nInfo is set on each path, while nDigits stays -1 on those that
// return before a first column is read.
CAttribFormatPg::Offer CAttribFormatPg::Inspect(CPropertySheet* pSheet, UINT& nInfo, int& nDigits) {
  nDigits = -1;
  CAttribComboSrcPg* pSource = m_bStandAlone ? nullptr : FindSheetPage<CAttribComboSrcPg>(pSheet);
  // Stand-alone, a temporary source describes the control's column.
  CAttribComboSrcPg temporary;
  if (!pSource) {
    if (auto* pColumn = FindSheetPage<CAttribColumnPg>(pSheet)) temporary.m_pDoc = pColumn->m_pDoc;
  }
  CAttribComboSrcPg& source = pSource ? *pSource : temporary;

  if (pSource && source.IsExplicitList()) {
    nInfo = IDS_NUMFMT_EXPLICIT_LIST;
    return Offer::nothing;
  }
  if (pSource && source.IsSelectStatement()) {
    // The digits the source held on opening were the record's; the
    // statement's own come from its description.
    if (!m_bSelectDescribed) {
      // Set before DescribeStatement, and just once for this page object; later calls leave the
      // source's change mark alone.
      source.m_bStatementChanged = TRUE;
      m_bSelectDescribed = TRUE;
    }
    if (!source.DescribeStatement() || source.m_resultNames.GetSize() == 0) {
      nInfo = IDS_NUMFMT_WHEN_FETCHED;
      return Offer::nothing;
    }
  } else if (!source.DescribeColumn(pSheet)) {
    nInfo = IDS_LOBFMT_UNBOUND;
    return Offer::nothing;
  }
  int nType = 0;
  if (!FirstColumn(source, nDigits, nType)) {
    nInfo = IDS_NUMFMT_WHEN_FETCHED;
    return Offer::nothing;
  }
  // Dates and times are never numbers, whether or not the engine reports
  // them as character columns.
  switch (SqlBaseType(nType)) {
    case SQLTYPE_DATE:
    case SQLTYPE_TIME:
      // Replaces whatever digits were recorded, so that the callers store 10 although nothing is
      // offered.
      nDigits = kNotNumeric;
      nInfo = IDS_FMTPG_CONTROL_PANEL;
      return Offer::nothing;
    case SQLTYPE_TIMESTAMP:
      nDigits = kNotNumeric;
      nInfo = IDS_FMTPG_TIMESTAMP;
      return Offer::nothing;
    default:
      break;
  }
  // With 2 decimals the number group is offered, with 10 the hexadecimal one.
  if (nDigits < kNotNumeric) {
    nInfo = IDS_FMTPG_BY_OPTIONS;
    return Offer::number;
  }
  nInfo = IDS_NUMFMT_WHEN_FETCHED;
  return Offer::hexOnly;
}

void CAttribFormatPg::ShowOffer(Offer offer) {
  for (int nId : kNumberIds)
    if (CWnd* p = GetDlgItem(nId)) p->ShowWindow(offer == Offer::number ? SW_SHOW : SW_HIDE);
  for (int nId : kHexIds)
    if (CWnd* p = GetDlgItem(nId)) p->ShowWindow(offer == Offer::hexOnly ? SW_SHOW : SW_HIDE);
}

BOOL CAttribFormatPg::OnSetActive() {
  if (!CPropertyPage::OnSetActive()) return FALSE;
  UINT nInfo = 0;
  int nDigits = -1;
  const Offer offer = Inspect(dynamic_cast<CPropertySheet*>(GetParent()), nInfo, nDigits);
  // Decimals already set win over the source's: with 2 from the source, a stored -1 becomes 2 but
  // a stored 4 stays. A column that is not numeric overrides both and stores 10.
  if (offer == Offer::number && m_nDecimals == -1) m_nDecimals = nDigits;
  if (nDigits >= kNotNumeric) m_nDecimals = kNotNumeric;
  m_strInfo.LoadString(nInfo);
  // The position goes in before UpdateData, which then writes the decimals to the same edit. The
  // marks -1 and 10 lie outside the spin's range of 0 to 9 and are not passed on.
  if (offer == Offer::number && m_nDecimals >= 0 && m_nDecimals <= 9) m_wndSpin.SetPos(m_nDecimals);
  UpdateData(FALSE);
  ShowOffer(offer);
  ApplyNumberFormatRules(*this, kRuleIds);
  return TRUE;
}

void CAttribFormatPg::OnOptionClicked() {
  ApplyNumberFormatRules(*this, kRuleIds);
  SetModified();
}

// The fields were read when the page was left (or the sheet's OK left it).
void CAttribFormatPg::OnOK() { CPropertyPage::OnOK(); }

void CAttribFormatPg::SetColumnTypeFromSource(CPropertySheet* pSheet) {
  if (m_nDecimals != -1) return;
  UINT nInfo = 0;
  int nDigits = -1;
  Inspect(pSheet, nInfo, nDigits);
  // A source that knows no digits leaves -1 in place; a date column gives 10.
  if (nDigits >= 0) m_nDecimals = nDigits;
}

void CAttribFormatPg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_FMTPG_INFO, m_strInfo);
  DDX_Text(pDX, IDC_FMTPG_DECIMALS, m_nDecimals);
  DDX_Check(pDX, IDC_FMTPG_THOUSANDS, m_bThousands);
  DDX_Check(pDX, IDC_FMTPG_PERCENT, m_bPercent);
  DDX_Check(pDX, IDC_FMTPG_SCIENTIFIC, m_bScientific);
  DDX_Check(pDX, IDC_FMTPG_CURRENCY, m_bCurrency);
  DDX_Text(pDX, IDC_FMTPG_SYMBOL_EDIT, m_strCurrencySymbol);
  DDX_Check(pDX, IDC_FMTPG_HEX, m_bHex);
  DDX_Check(pDX, IDC_FMTPG_HEX_LOWER, m_bHexLowerCase);
  DDX_Check(pDX, IDC_FMTPG_RESTRICT_LENGTH, m_bRestrictByLength);
  if (pDX->m_bSaveAndValidate) {
    // A pattern not offered (no selection) keeps the stored code.
    const int nNegative = int(SendDlgItemMessage(IDC_FMTPG_NEGATIVE, CB_GETCURSEL));
    if (nNegative >= 0) m_nNegativeFormat = nNegative;
    const int nPosition = int(SendDlgItemMessage(IDC_FMTPG_POSITION, CB_GETCURSEL));
    if (nPosition >= 0) m_nCurrencyPosition = nPosition;
  } else {
    // The item whose text is the stored pattern.
    auto select = [this](int nId, int nCode, const auto& patterns) {
      const int nCount = int(std::size(patterns));
      // A code outside the table leaves this at -1, which clears the selection; on saving,
      // CB_GETCURSEL then gives -1 and the stored code survives.
      int nItem = -1;
      if (nCode >= 0 && nCode < nCount)
        nItem = int(SendDlgItemMessage(nId, CB_FINDSTRINGEXACT, WPARAM(-1),
                                       reinterpret_cast<LPARAM>(patterns[nCode])));
      SendDlgItemMessage(nId, CB_SETCURSEL, WPARAM(nItem));
    };
    select(IDC_FMTPG_NEGATIVE, m_nNegativeFormat, kNegativePatterns);
    select(IDC_FMTPG_POSITION, m_nCurrencyPosition, kCurrencyPositionPatterns);
  }
}

}  // namespace vyr
