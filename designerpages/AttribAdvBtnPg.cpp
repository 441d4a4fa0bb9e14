// The advanced action page: which child page serves the chosen action, and
// the moves of the action's details between the page's fields (the
// record's copy) and the child that shows them.
#include "designerpages/AttribAdvBtnPg.h"

#include "designer/VwListGridObs.h"
#include "designer/VwObs.h"
#include "designerpages/AttribAdvBtnExecCommandPg.h"
#include "designerpages/AttribBtnActionPg.h"
#include "designerpages/AttribBtnAdvLaunchLOBPg.h"
#include "designerpages/AttribBtnAdvMultiActsPg.h"
#include "designerpages/AttribBtnAdvOpenFormPg.h"
#include "designerpages/AttribBtnAdvRefreshCtrlsPg.h"
#include "designerpages/AttribBtnAdvRunCtrlPg.h"
#include "designerpages/AttribBtnAdvRunSQLPg.h"
#include "formmodel/VyrDoc.h"
#include "res/vyr/resource.h"
#include "serverops/DesignerHost.h"
#include "ui/ListBox.h"

namespace vyr {

namespace {

// An id that does not load gives an empty text.
CString AdvText(UINT nID) {
  CString s;
  s.LoadString(nID);
  return s;
}

// A null list contains nothing, so callers without exclusions can pass null. The comparison is
// exact, including case.
BOOL NamesContain(const CStringArray* pNames, const CString& strName) {
  if (!pNames) return FALSE;
  for (const CString& s : *pNames)
    if (s == strName) return TRUE;
  return FALSE;
}

// The short captions of the actions with details, by child index.
constexpr UINT kChildCaptions[] = {33249, 33188, 33223, 33110, 33049, 33041, 33190};
constexpr UINT kSqlExecuted = IDS_ACTPG_SQL_EXECUTED;

// Holds a flag set while the page writes into its children.
class CFillingScope {
public:
  // The earlier value is remembered and put back instead of a plain FALSE, so a scope opened
  // inside another does not end the outer one early.
  explicit CFillingScope(BOOL& bFlag) : m_bFlag(bFlag), m_bWas(bFlag) { m_bFlag = TRUE; }
  ~CFillingScope() { m_bFlag = m_bWas; }
  CFillingScope(const CFillingScope&) = delete;
  CFillingScope& operator=(const CFillingScope&) = delete;

private:
  BOOL& m_bFlag;
  BOOL m_bWas;
};

}  // namespace

IMPLEMENT_DYNCREATE(CAttribAdvBtnPg, CPropertyPage)

BEGIN_MESSAGE_MAP(CAttribAdvBtnPg, CPropertyPage)
  ON_MESSAGE(PSM_CHANGED, OnChildChanged)
END_MESSAGE_MAP()

LRESULT CAttribAdvBtnPg::OnChildChanged(WPARAM, LPARAM) {
  // Children send PSM_CHANGED also while this page fills them; m_bFilling keeps those messages
  // from marking the page.
  if (!m_bFilling) SetModified();
  return 0;
}

// The child objects exist from here on, their windows only from OnInitDialog. Code that may run
// before the page is first shown, such as DropSubActions, can therefore use the pointers but must
// not count on a window. The hash table is sized here because that has to happen before the first
// entry goes in.
CAttribAdvBtnPg::CAttribAdvBtnPg() : CPropertyPage(IDD_ATTRIB_ADV_BTN) {
  m_childIndex.InitHashTable(17);
  m_pLaunchLob = new CAttribBtnAdvLaunchLOBPg;
  m_pOpenForm = new CAttribBtnAdvOpenFormPg;
  m_pMultiActs = new CAttribBtnAdvMultiActsPg;
  m_pExecCommand = new CAttribAdvBtnExecCommandPg;
  m_pRunCtrl = new CAttribBtnAdvRunCtrlPg;
  m_pRefreshCtrls = new CAttribBtnAdvRefreshCtrlsPg;
  m_pRunSql = new CAttribBtnAdvRunSQLPg;
  m_pLaunchLob->m_pAdvPage = this;
  m_pOpenForm->m_pAdvPage = this;
  m_pMultiActs->m_pAdvPage = this;
  m_pRunSql->m_pAdvPage = this;
}

// The windows are destroyed while all the child objects still exist, and only then are the objects
// deleted. A child whose window was never made is just deleted.
CAttribAdvBtnPg::~CAttribAdvBtnPg() {
  for (int n = kLaunchLob; n <= kRunSql; ++n) {
    CPropertyPage* pChild = Child(n);
    if (pChild && pChild->m_hWnd) pChild->DestroyWindow();
  }
  delete m_pLaunchLob;
  delete m_pOpenForm;
  delete m_pMultiActs;
  delete m_pExecCommand;
  delete m_pRunCtrl;
  delete m_pRefreshCtrls;
  delete m_pRunSql;
}

CPropertyPage* CAttribAdvBtnPg::Child(int nIndex) const {
  switch (nIndex) {
    case kLaunchLob: return m_pLaunchLob;
    case kOpenForm: return m_pOpenForm;
    case kMultiple: return m_pMultiActs;
    case kExecute: return m_pExecCommand;
    case kLaunchControl: return m_pRunCtrl;
    case kRefresh: return m_pRefreshCtrls;
    case kRunSql: return m_pRunSql;
    default: return nullptr;
  }
}

// The keys are the loaded caption texts, the same texts the action page stores in m_strAction.
// kChildCaptions must stay in the order of the enum: entry 1, 33188, leads to kOpenForm, and entry
// 6, 33190, to kRunSql.
void CAttribAdvBtnPg::InitChildPageMap() {
  m_childIndex.RemoveAll();
  for (int n = kLaunchLob; n <= kRunSql; ++n) m_childIndex.SetAt(AdvText(kChildCaptions[n]), n);
}

// Answers from the caption map alone and ignores the index found, so it works before this page has
// a window. With three pages it looks at page 1. It returns FALSE for every action until
// InitChildPageMap has run.
BOOL CAttribAdvBtnPg::HasActionDetails(CPropertySheet* pSheet) {
  if (!pSheet) pSheet = dynamic_cast<CPropertySheet*>(GetParent());
  if (!pSheet || pSheet->GetPageCount() < 2) return FALSE;
  auto* pAction = dynamic_cast<CActionBtnActionFields*>(pSheet->GetPage(pSheet->GetPageCount() - 2));
  int nIndex = -1;
  return pAction && m_childIndex.Lookup(pAction->m_strAction, nIndex);
}

void CAttribAdvBtnPg::DeleteAddedSubActions() { m_pMultiActs->DeleteAdded(); }
void CAttribAdvBtnPg::DeleteRemovedSubActions() { m_pMultiActs->DeleteRemoved(); }

// The pointers are handed over, not deleted, and have to be copied before m_subActions is emptied.
// The child is then given empty lists, so it does not go on listing steps that the page no longer
// holds.
void CAttribAdvBtnPg::DropSubActions() {
  for (void* p : m_subActions) m_pMultiActs->m_removed.Add(p);
  m_subActions.RemoveAll();
  m_pMultiActs->ShowActions(m_subActions, CStringArray());
}

CVyrDoc* CAttribAdvBtnPg::Doc() const { return m_pDoc ? m_pDoc : GetActiveDoc(); }

void CAttribAdvBtnPg::FillControlList(CListBox& list, const CStringArray* pItems, const CStringArray* pExclude,
                                      BOOL bNoTextBoxes) const {
  list.ResetContent();
  // A list that is given but empty still counts as given and fills nothing; only null turns to the
  // form's controls. bNoTextBoxes has no effect on given items.
  if (pItems) {
    for (const CString& s : *pItems)
      if (!NamesContain(pExclude, s)) list.AddString(s);
    return;
  }
  CVyrDoc* pDoc = Doc();
  for (INT_PTR i = 0; pDoc && i < pDoc->GetObCount(); ++i) {
    CCorvelOb* pOb = pDoc->GetOb(i);
    const BOOL bTextBox = dynamic_cast<CVwEdit*>(pOb) || dynamic_cast<CVwMLEdit*>(pOb);
    // Check boxes are left out even when they are bound to data.
    const BOOL bData = IsDataBoundOb(pOb) && !dynamic_cast<CVwCheck*>(pOb);
    if (!bData || (bNoTextBoxes && bTextBox)) continue;
    const CString strName = pOb->GetCode();
    if (!NamesContain(pExclude, strName)) list.AddString(strName);
  }
}

BOOL CAttribAdvBtnPg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // Creating and filling the children can raise their change messages, which must not count as
  // edits.
  const CFillingScope filling(m_bFilling);
  // Children whose window cannot be made are passed over: their actions
  // then show the line that there is nothing to edit, and keep their
  // details as they were.
  const struct {
    CPropertyPage* pChild;
    UINT nTemplate;
  } children[] = {{m_pExecCommand, IDD_ATTRIB_ADV_EXEC},       {m_pRunSql, IDD_ATTRIB_ADV_RUN_SQL},
                  {m_pRunCtrl, IDD_ATTRIB_ADV_RUN_CTRL},       {m_pRefreshCtrls, IDD_ATTRIB_ADV_REFRESH},
                  {m_pMultiActs, IDD_ATTRIB_ADV_MULTI},        {m_pOpenForm, IDD_ATTRIB_ADV_OPEN_FORM},
                  {m_pLaunchLob, IDD_ATTRIB_ADV_LAUNCH_LOB}};
  CRect rcClient;
  GetClientRect(&rcClient);
  for (const auto& c : children) {
    if (!c.pChild->Create(c.nTemplate, this)) continue;
    // Every child covers the whole client area, so at most one may be visible. They all start
    // hidden, and OnSetActive shows the one that is needed.
    c.pChild->SetWindowPos(nullptr, 0, 0, rcClient.Width(), rcClient.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    c.pChild->ShowWindow(SW_HIDE);
  }
  return TRUE;
}

CActionBtnActionFields* CAttribAdvBtnPg::ActionPage() const {
  auto* pSheet = dynamic_cast<CPropertySheet*>(GetParent());
  if (!pSheet) return nullptr;
  const int nThis = pSheet->GetPageIndex(const_cast<CAttribAdvBtnPg*>(this));
  // The first page has no page before it, so index 0 gives null just as a page that is not found
  // does.
  return nThis > 0 ? dynamic_cast<CActionBtnActionFields*>(pSheet->GetPage(nThis - 1)) : nullptr;
}

int CAttribAdvBtnPg::ChildIndexOfAction() const {
  CActionBtnActionFields* pAction = ActionPage();
  int nIndex = -1;
  if (!pAction || !m_childIndex.Lookup(pAction->m_strAction, nIndex)) return -1;
  // A child without a window has nothing to show or give back.
  CPropertyPage* pChild = Child(nIndex);
  return pChild && pChild->m_hWnd ? nIndex : -1;
}

void CAttribAdvBtnPg::ShowNoDetails(BOOL bShow) {
  if (CWnd* pText = GetDlgItem(IDC_ACTPG_NO_DETAILS)) pText->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

// Hides the child of an earlier action, loads the fitting child from m_params and the page's other
// fields, then shows it. OnKillActive is the way back.
BOOL CAttribAdvBtnPg::OnSetActive() {
  const CFillingScope filling(m_bFilling);
  const int nIndex = ChildIndexOfAction();
  if (m_nShownChild >= 0 && nIndex != m_nShownChild) {
    if (CPropertyPage* pShown = Child(m_nShownChild)) pShown->ShowWindow(SW_HIDE);
  }
  // Reset before the early return below, so that no child counts as shown while the line about
  // missing details is up.
  m_nShownChild = -1;
  if (nIndex < 0) {
    ShowNoDetails(TRUE);
    return CPropertyPage::OnSetActive();
  }
  switch (nIndex) {
    // This child reads m_params and m_linked itself through m_pAdvPage, so nothing is passed to
    // it.
    case kLaunchLob: m_pLaunchLob->ShowAction(); break;
    case kOpenForm: m_pOpenForm->ShowAction(); break;
    case kMultiple: m_pMultiActs->ShowActions(m_subActions, m_params); break;
    case kExecute:
      // An action just switched to has no command: the box starts empty
      // rather than with an earlier action's text.
      m_pExecCommand->m_strCommand = m_params.GetSize() > 0 ? m_params[0] : CString();
      m_pExecCommand->UpdateData(FALSE);
      break;
    case kLaunchControl:
      // The form's controls are gathered only while the list is empty. A later visit keeps that
      // list and only selects anew.
      if (m_pRunCtrl->m_wndList.GetCount() == 0) FillControlList(m_pRunCtrl->m_wndList, nullptr, nullptr, FALSE);
      m_pRunCtrl->SelectControl(m_params.GetSize() > 0 ? m_params[0] : CString());
      break;
    case kRefresh:
      // The names are split over two lists. With data controls A, B and C, none of them a text
      // box, and m_params holding B, the available list gets A and C and the chosen list gets B.
      // Chosen names come straight from m_params, so one that the form no longer has still
      // appears.
      FillControlList(m_pRefreshCtrls->m_wndAvailable, nullptr, &m_params, TRUE);
      FillControlList(m_pRefreshCtrls->m_wndChosen, &m_params, nullptr, FALSE);
      m_pRefreshCtrls->m_chosen.Copy(m_params);
      m_pRefreshCtrls->UpdateButtons();
      break;
    case kRunSql: {
      CAttribBtnAdvRunSQLPg& sql = *m_pRunSql;
      const INT_PTR n = m_params.GetSize();
      sql.m_strStatement = n > 0 ? m_params[0] : CString();
      // The number of parameters carries the message setting. None means a new action: the default
      // text is offered and the message is on. One is a statement alone: the message is off,
      // though the default text still fills the box. Two are a statement and its own message,
      // which is on.
      sql.m_strMessage = n > 1 ? m_params[1] : AdvText(kSqlExecuted);
      sql.m_bShowMessage = n != 1;
      sql.UpdateData(FALSE);
      sql.EnableControls();
      break;
    }
    default: break;
  }
  Child(nIndex)->ShowWindow(SW_SHOW);
  ShowNoDetails(FALSE);
  m_nShownChild = nIndex;
  return CPropertyPage::OnSetActive();
}

// Takes the shown child's settings back into m_params. Returning FALSE keeps the user on the page.
// Launch-LOB and open-form are not gathered here, so m_params stays as it is for them.
BOOL CAttribAdvBtnPg::OnKillActive() {
  if (!CPropertyPage::OnKillActive()) return FALSE;
  const int nIndex = ChildIndexOfAction();
  // Without a serving child nothing is read back, and the stored details stay untouched.
  if (nIndex < 0) return TRUE;
  CPropertyPage* pChild = Child(nIndex);
  if (nIndex != kLaunchLob && nIndex != kOpenForm) {
    // The exchange comes before the clearing, so input that fails validation leaves the old
    // parameters whole.
    if (!pChild->UpdateData(TRUE)) return FALSE;
    m_params.RemoveAll();
  }
  switch (nIndex) {
    case kMultiple: {
      CStringArray texts;
      CPtrArray subActions;
      // Texts and sub-actions come from one call and replace both arrays together.
      m_pMultiActs->TakeActions(texts, subActions);
      m_params.Copy(texts);
      m_subActions.Copy(subActions);
      break;
    }
    case kExecute: m_params.Add(m_pExecCommand->m_strCommand); break;
    case kLaunchControl:
      // With no control selected m_params stays empty.
      if (m_pRunCtrl->m_wndList.GetCurSel() >= 0) m_params.Add(m_pRunCtrl->m_strControl);
      break;
    case kRefresh: m_params.Copy(m_pRefreshCtrls->m_chosen); break;
    case kRunSql:
      m_params.Add(m_pRunSql->m_strStatement);
      // An empty message is stored like a message switched off: one parameter only, which
      // OnSetActive reads back as off.
      if (m_pRunSql->m_bShowMessage && !m_pRunSql->m_strMessage.IsEmpty()) m_params.Add(m_pRunSql->m_strMessage);
      break;
    default: break;
  }
  return TRUE;
}

void CAttribAdvBtnPg::DoDataExchange(CDataExchange* pDX) { CPropertyPage::DoDataExchange(pDX); }

}  // namespace vyr
