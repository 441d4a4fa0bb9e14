// The button action page: the fixed action table, the list built from it
// and what choosing an action does to the advanced page.
#include "designerpages/AttribBtnActionPg.h"

#include "designerpages/AttribAdvBtnPg.h"
#include "designerpages/CtrlAttributesSheet.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

namespace {

// kForButton rows depend on m_bForButton, and the kUnlessNoMultiple row disappears when
// m_bNoMultiple is set. Offers makes the decision.
enum class ActionOffered { kAlways, kForButton, kUnlessNoMultiple };

struct ActionTableRow {
  UINT nLong;   // the list's caption
  UINT nShort;  // the stored caption, and the user program's command id
  ActionOffered offered;
};

// In the order the items are added; the list sorts them for display.
constexpr ActionTableRow kActionTable[] = {
    {33017, 32934, ActionOffered::kAlways},    {33014, 32835, ActionOffered::kForButton},
    {33068, 33076, ActionOffered::kForButton}, {33109, 33110, ActionOffered::kForButton},
    {33173, 33188, ActionOffered::kAlways},    {33174, 33190, ActionOffered::kAlways},
    {33225, 33249, ActionOffered::kForButton}, {33013, 32818, ActionOffered::kAlways},
    {33018, 32949, ActionOffered::kAlways},    {33010, 32792, ActionOffered::kAlways},
    {33008, 32779, ActionOffered::kAlways},    {33016, 32857, ActionOffered::kAlways},
    {33015, 32845, ActionOffered::kAlways},    {33009, 32780, ActionOffered::kAlways},
    {33012, 32815, ActionOffered::kAlways},    {33011, 32807, ActionOffered::kAlways},
    {33040, 33041, ActionOffered::kAlways},    {33043, 33049, ActionOffered::kAlways},
    {33219, 33223, ActionOffered::kUnlessNoMultiple}, {33226, 33264, ActionOffered::kAlways},
};

// This id and the next must equal an nShort in kActionTable, because OnSelChangeList compares
// their loaded texts with the short caption it has just stored.
constexpr UINT kOpenCaption = 33188;
constexpr UINT kLobCaption = 33249;

CString ActionText(UINT nID) {
  CString s;
  s.LoadString(nID);
  return s;
}

// Adding an item and finding it again both go through this function. The search is for the exact
// text, so the leading blank must be the same in both.
CString ActionListText(const ActionTableRow& row) { return " " + ActionText(row.nLong); }

}  // namespace

IMPLEMENT_DYNCREATE(CAttribBtnActionPg, CPropertyPage)

BEGIN_MESSAGE_MAP(CAttribBtnActionPg, CPropertyPage)
  ON_LBN_SELCHANGE(IDC_ATTRIB_ACTION_LIST, OnSelChangeList)
END_MESSAGE_MAP()

CAttribBtnActionPg::CAttribBtnActionPg() : CPropertyPage(IDD_ATTRIB_BTN_ACTION) { m_actionIndex.InitHashTable(10); }
CAttribBtnActionPg::~CAttribBtnActionPg() = default;

void CAttribBtnActionPg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ATTRIB_ACTION_LIST, m_wndList);
  // The selection travels as text, so m_strSelection must hold the item exactly as listed, with
  // its blank.
  DDX_LBStringExact(pDX, IDC_ATTRIB_ACTION_LIST, m_strSelection);
}

// An id that is not in the table is not offered.
BOOL CAttribBtnActionPg::Offers(UINT nShortCaption) const {
  for (const ActionTableRow& row : kActionTable) {
    if (row.nShort != nShortCaption) continue;
    switch (row.offered) {
      case ActionOffered::kAlways: return TRUE;
      case ActionOffered::kForButton: return m_bForButton;
      case ActionOffered::kUnlessNoMultiple: return !m_bNoMultiple;
    }
  }
  return FALSE;
}

BOOL CAttribBtnActionPg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_actionIndex.RemoveAll();
  for (const ActionTableRow& row : kActionTable)
    if (Offers(row.nShort)) m_wndList.AddString(ActionListText(row));
  // Indexes only once every item is in: each addition may move the others.
  for (const ActionTableRow& row : kActionTable) {
    if (!Offers(row.nShort)) continue;
    // The position is looked up because the sorted list, not the table's order, decides it.
    const int n = m_wndList.FindStringExact(-1, ActionListText(row));
    if (n < 0) continue;
    // The short caption's id travels with the item, so OnSelChangeList needs no search of the
    // table.
    m_wndList.SetItemData(n, DWORD_PTR(row.nShort));
    CString strIndex;
    strIndex.Format("%d", n);
    // Maps the stored caption to the position as text: an item at position 3 is kept as "3", and
    // OnSetActive turns it back with atoi. Only offered actions get an entry.
    m_actionIndex.SetAt(ActionText(row.nShort), strIndex);
  }
  return TRUE;
}

BOOL CAttribBtnActionPg::OnSetActive() {
  if (!m_strAction.IsEmpty()) {
    CString strIndex;
    // An action that this setting does not offer has no entry, and the list's selection is then
    // left alone.
    if (m_actionIndex.Lookup(m_strAction, strIndex)) m_wndList.SetCurSel(atoi(strIndex));
  }
  if (!m_bForButton) {
    if (CWnd* pText = GetDlgItem(IDC_ACTPG_FOR_BUTTON)) pText->ShowWindow(SW_HIDE);
  }
  // The list keeps the selection made above.
  const int nSel = m_wndList.GetCurSel();
  // Brought into line before the base call, so that an exchange from members to controls picks
  // this same item.
  if (nSel >= 0) m_wndList.GetText(nSel, m_strSelection);
  return CPropertyPage::OnSetActive();
}

CPropertySheet* CAttribBtnActionPg::Sheet() const { return dynamic_cast<CPropertySheet*>(GetParent()); }

CAttribAdvBtnPg* CAttribBtnActionPg::AdvancedPage() const {
  CPropertySheet* pSheet = Sheet();
  if (!pSheet) return nullptr;
  const int nThis = pSheet->GetPageIndex(const_cast<CAttribBtnActionPg*>(this));
  // The advanced page has to stand directly after this one; any other page there gives null.
  return nThis < 0 ? nullptr : dynamic_cast<CAttribAdvBtnPg*>(pSheet->GetPage(nThis + 1));
}

// Stores the short caption of the selected item, clears the advanced page's details if the action
// really changed, and then sets the state of the next tab.
void CAttribBtnActionPg::OnSelChangeList() {
  const int nSel = m_wndList.GetCurSel();
  if (nSel < 0) return;
  SetModified();
  const CString strOld = m_strAction;
  m_strAction = ActionText(UINT(m_wndList.GetItemData(nSel)));
  m_wndList.GetText(nSel, m_strSelection);
  // Choosing the same action again is no change and keeps its details.
  const BOOL bChanged = m_strAction != strOld;

  CAttribAdvBtnPg* pAdvanced = AdvancedPage();
  if (pAdvanced && bChanged) {
    // Another action's details mean nothing to this one.
    pAdvanced->m_params.RemoveAll();
    pAdvanced->DropSubActions();
    // The open-form fields go back to their starting values only when that action is newly chosen.
    // A switch to another action leaves them as they were, except that the launch-LOB action also
    // clears m_linked.
    if (m_strAction == ActionText(kOpenCaption)) {
      pAdvanced->m_linked.RemoveAll();
      pAdvanced->m_strFormPath.Empty();
      pAdvanced->m_bServerForm = TRUE;
      pAdvanced->m_bRefreshOnLinkChange = TRUE;
      pAdvanced->m_bOverlapped = TRUE;
      pAdvanced->m_bFindLinkedRows = TRUE;
      pAdvanced->m_bCloseCurrent = FALSE;
      pAdvanced->m_bUseDefaultFormPath = FALSE;
    } else if (m_strAction == ActionText(kLobCaption)) {
      pAdvanced->m_linked.RemoveAll();
    }
  }
  // Only this kind of sheet can enable a single tab. The step has to follow the update of
  // m_strAction, because HasActionDetails reads it from the page second from last, so this page
  // must stand there.
  if (auto* pSheet = dynamic_cast<CCtrlAttributesSheet*>(Sheet())) {
    const int nNext = pSheet->GetPageIndex(this) + 1;
    if (pAdvanced && nNext < pSheet->GetPageCount()) pSheet->EnableTab(nNext, pAdvanced->HasActionDetails(pSheet));
  }
}

}  // namespace vyr
