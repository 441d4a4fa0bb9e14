/*
 * Translates between the record's stored forms and what the controls show, and hides the table
 * editing controls that do not apply. The switches must be set before SetDefaultText and before
 * the page opens, since both read them; GetDefaultText builds the stored text again from the
 * edited members. Whether table editing is offered depends on the sheet's value source page, so it
 * is worked out anew on activation and when the allow box is clicked.
 */
#include "designerpages/AttribGeneralPg.h"

#include "afx/MsgBox.h"
#include "designerpages/AttribComboSrcPg.h"
#include "designerpages/CtrlAttributesSheet.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"
#include "ui/PropertySheet.h"

namespace vyr {

namespace {
constexpr char kTab = '\t';
// The captions of the default kinds.
constexpr UINT kIdsDefaultValue = 32791;
}  // namespace

// Scopes 1, 2 and 0 become items 0, 1 and 2. Any other scope also shows as item 2 and, once saved
// from a shown combo, comes back as 0.
int CommitScopeToItem(int nScope) {
  switch (nScope) {
    case 1: return 0;
    case 2: return 1;
    default: return 2;
  }
}

int ItemToCommitScope(int nItem) {
  switch (nItem) {
    case 0: return 1;
    case 1: return 2;
    default: return 0;
  }
}

IMPLEMENT_DYNCREATE(CAttribGeneralPg, CPropertyPage)

BEGIN_MESSAGE_MAP(CAttribGeneralPg, CPropertyPage)
  ON_EN_CHANGE(IDC_ATTRIB_NAME, OnChanged)
  ON_EN_CHANGE(IDC_ATTRIB_DEFAULT_VALUE, OnChanged)
  ON_CBN_SELCHANGE(IDC_ATTRIB_DEFAULT_KIND, OnChanged)
  ON_CBN_SELCHANGE(IDC_ATTRIB_COMMIT_SCOPE, OnChanged)
  ON_BN_CLICKED(IDC_ATTRIB_IGNORE_SELECT, OnChanged)
  ON_BN_CLICKED(IDC_ATTRIB_IGNORE_UPDATE_WHERE, OnChanged)
  ON_BN_CLICKED(IDC_ATTRIB_IGNORE_UPDATE_SET, OnChanged)
  ON_BN_CLICKED(IDC_ATTRIB_IGNORE_INSERT, OnChanged)
  ON_BN_CLICKED(IDC_ATTRIB_IGNORE_DELETE, OnChanged)
  ON_BN_CLICKED(IDC_ATTRIB_ALLOW_TABLE_EDIT, OnAllowTableEdit)
END_MESSAGE_MAP()

CAttribGeneralPg::CAttribGeneralPg() : CPropertyPage(IDD_ATTRIB_GENERAL) {}
CAttribGeneralPg::~CAttribGeneralPg() = default;

void CAttribGeneralPg::SetDefaultText(const CString& strStored) {
  // With rows offered, a TAB followed by 3 becomes kind 1 and the text 3. Without them the TAB
  // stays in the value, and GetDefaultText returns it unchanged.
  if (m_bOfferDefaultRows && !strStored.IsEmpty() && strStored[0] == kTab) {
    m_nDefaultKind = kDefaultRow;
    m_strDefaultValue = strStored.Mid(1);
  } else {
    m_nDefaultKind = kDefaultValue;
    m_strDefaultValue = strStored;
  }
}

CString CAttribGeneralPg::GetDefaultText() const {
  if (m_bOfferDefaultRows && m_nDefaultKind == kDefaultRow) return CString(kTab) + m_strDefaultValue;
  return m_strDefaultValue;
}

// A sheet without a value source page counts as not having a SELECT.
BOOL CAttribGeneralPg::IsSelectSource() const {
  const auto* pSource = FindSheetPage<CAttribComboSrcPg>(dynamic_cast<CPropertySheet*>(GetParent()));
  return pSource && pSource->IsSelectStatement();
}

BOOL CAttribGeneralPg::OnInitDialog() {
  CString s;
  for (UINT nId : {kIdsDefaultValue, UINT(IDS_ATTRIB_DEFAULT_ROW)}) {
    s.LoadString(nId);
    SendDlgItemMessage(IDC_ATTRIB_DEFAULT_KIND, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.GetString()));
  }
  // The default kind takes the label's place only where rows are offered.
  GetDlgItem(IDC_ATTRIB_DEFAULT_LABEL)->ShowWindow(m_bOfferDefaultRows ? SW_HIDE : SW_SHOW);
  GetDlgItem(IDC_ATTRIB_DEFAULT_KIND)->ShowWindow(m_bOfferDefaultRows ? SW_SHOW : SW_HIDE);

  // CommitScopeToItem and ItemToCommitScope assume this order of the items.
  for (UINT nId : {IDS_ATTRIB_COMMIT_CELL, IDS_ATTRIB_COMMIT_ROW, IDS_ATTRIB_COMMIT_END}) {
    s.LoadString(nId);
    SendDlgItemMessage(IDC_ATTRIB_COMMIT_SCOPE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.GetString()));
  }
  m_bFilling = TRUE;
  CPropertyPage::OnInitDialog();
  m_bFilling = FALSE;
  // Comes after the base call because it reads the allow box, which that call fills.
  ShowTableEditing();
  return TRUE;
}

void CAttribGeneralPg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_ATTRIB_NAME, m_strName);
  DDX_CBIndex(pDX, IDC_ATTRIB_DEFAULT_KIND, m_nDefaultKind);
  // A default row is read twice: first as a number, so that an entry such as 0 or abc stops the
  // save, then as text, which is what the member keeps.
  if (pDX->m_bSaveAndValidate && m_bOfferDefaultRows && m_nDefaultKind == kDefaultRow) {
    int nRow = 0;
    DDX_Text(pDX, IDC_ATTRIB_DEFAULT_VALUE, nRow);
    DDV_MinMaxInt(pDX, nRow, 1, 2147483647);
  }
  DDX_Text(pDX, IDC_ATTRIB_DEFAULT_VALUE, m_strDefaultValue);
  DDX_Check(pDX, IDC_ATTRIB_IGNORE_SELECT, m_bIgnoreSelect);
  DDX_Check(pDX, IDC_ATTRIB_IGNORE_UPDATE_WHERE, m_bIgnoreUpdateWhere);
  DDX_Check(pDX, IDC_ATTRIB_IGNORE_UPDATE_SET, m_bIgnoreUpdateSet);
  DDX_Check(pDX, IDC_ATTRIB_IGNORE_INSERT, m_bIgnoreInsert);
  DDX_Check(pDX, IDC_ATTRIB_IGNORE_DELETE, m_bIgnoreDelete);
  DDX_Check(pDX, IDC_ATTRIB_ALLOW_TABLE_EDIT, m_bAllowTableEdit);
  int nScopeItem = CommitScopeToItem(m_nCommitScope);
  DDX_CBIndex(pDX, IDC_ATTRIB_COMMIT_SCOPE, nScopeItem);
  // A hidden scope keeps the stored one; a shown one is the choice.
  if (pDX->m_bSaveAndValidate && m_bScopeShown)
    m_nCommitScope = ItemToCommitScope(nScopeItem);
}

BOOL CAttribGeneralPg::OnSetActive() {
  const BOOL bResult = CPropertyPage::OnSetActive();
  ShowTableEditing();
  return bResult;
}

void CAttribGeneralPg::ShowTableEditing() {
  if (!m_hWnd) return;
  const BOOL bAllowShown = m_bOfferTableEditing && IsSelectSource();
  GetDlgItem(IDC_ATTRIB_ALLOW_TABLE_EDIT)->ShowWindow(bAllowShown ? SW_SHOW : SW_HIDE);
  // The box itself is asked, because m_bAllowTableEdit is only as recent as the last data
  // exchange.
  const BOOL bScope = m_bOfferCommitScope && bAllowShown && IsDlgButtonChecked(IDC_ATTRIB_ALLOW_TABLE_EDIT);
  m_bScopeShown = bScope;
  GetDlgItem(IDC_ATTRIB_COMMIT_SCOPE_LABEL)->ShowWindow(bScope ? SW_SHOW : SW_HIDE);
  GetDlgItem(IDC_ATTRIB_COMMIT_SCOPE)->ShowWindow(bScope ? SW_SHOW : SW_HIDE);
}

void CAttribGeneralPg::OnAllowTableEdit() {
  ShowTableEditing();
  SetModified();
}

void CAttribGeneralPg::OnChanged() {
  if (!m_bFilling) SetModified();
}

BOOL CAttribGeneralPg::OnKillActive() {
  // The base call comes first: it brings the typed name into m_strName, which is then checked.
  if (!CPropertyPage::OnKillActive()) return FALSE;
  return m_nameCheck.Check(*this, IDC_ATTRIB_NAME, m_strName);
}

}  // namespace vyr
