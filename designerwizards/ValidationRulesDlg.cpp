// The validation rules dialog and its rule tree.
#include "designerwizards/ValidationRulesDlg.h"

#include <algorithm>
#include <vector>

#include "afx/MsgBox.h"
#include "designer/VwListGridObs.h"
#include "designer/VwObs.h"
#include "designerwizards/RulesWizard.h"
#include "formmodel/RuleGroup.h"
#include "formmodel/RuleOb.h"
#include "formmodel/VyrDoc.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"
#include "ui/MsgCrackers.h"

namespace vyr {

namespace {

CString Loaded(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}

// Groups whose connector the tree cannot show (neither all nor any).
BOOL IsShownGroup(const CRuleGroup& group) {
  // Listing, tree building and OnOK must use this same test: a group listed for deletion but left
  // out of the tree would be freed at OK.
  return group.GetConnector() == CRuleGroup::kAll || group.GetConnector() == CRuleGroup::kAny;
}

}  // namespace

// ---- the rule tree ----

BEGIN_MESSAGE_MAP(CRuleTreeCtrl, CTreeCtrl)
  ON_NOTIFY_REFLECT(TVN_BEGINDRAG, OnBeginDrag)
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CRuleTreeCtrl::~CRuleTreeCtrl() {
  // Reached with an image only if the control goes away during a drag; the drag has to end before
  // its image is freed.
  if (m_pDragImage) {
    CImageList::EndDrag();
    delete m_pDragImage;
  }
}

BOOL CRuleTreeCtrl::CreateImages() {
  if (!m_images.Create(15, 15, ILC_COLOR32 | ILC_MASK, 4, 4)) return FALSE;
  // The order of the icons gives their image indexes, 0 to 3, so it must agree with the kImage
  // constants. The tree does not own the list, which therefore stays a member.
  for (UINT nIcon : {IDI_RULE_ROOT, IDI_RULE_RULE, IDI_RULE_GROUP_ALL, IDI_RULE_GROUP_ANY})
    m_images.Add(::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(nIcon)));
  SetImageList(&m_images, TVSIL_NORMAL);
  return TRUE;
}

CRuleItem* CRuleTreeCtrl::GetItemObject(HTREEITEM hItem) const {
  // Item data holds a CRuleItem pointer, so whoever stores it must convert to that base first; the
  // cast back cannot adjust the address of another type.
  return hItem ? reinterpret_cast<CRuleItem*>(GetItemData(hItem)) : nullptr;
}

// The root counts as a group as well. A null item gives FALSE, because the cast of a null object
// is null.
BOOL CRuleTreeCtrl::IsGroupItem(HTREEITEM hItem) const {
  return dynamic_cast<CRuleGroup*>(GetItemObject(hItem)) != nullptr;
}

CString CRuleTreeCtrl::ConnectorWord(int nConnector) {
  return Loaded(nConnector == CRuleGroup::kAll ? IDS_RULES_AND_WORD : IDS_RULES_OR_WORD);
}

// Rewrites the texts below a group, or the whole tree when called with null. The first child
// stands bare and each later one starts with the group's connector word, so A, B, C in an any
// group read A, or B, or C. Which child is first changes with inserts and deletes, so the handlers
// for these call it afterwards.
void CRuleTreeCtrl::RefreshItemTexts(HTREEITEM hItem) {
  if (!hItem) hItem = GetRootItem();
  auto* pGroup = dynamic_cast<CRuleGroup*>(GetItemObject(hItem));
  if (!pGroup) return;
  if (hItem == GetRootItem())
    SetItemText(hItem, Loaded(pGroup->GetConnector() == CRuleGroup::kAll ? IDS_RULES_ROOT_ALL : IDS_RULES_ROOT_ANY));
  const CString strWord = ConnectorWord(pGroup->GetConnector());
  for (HTREEITEM hChild = GetChildItem(hItem); hChild; hChild = GetNextSiblingItem(hChild)) {
    CString strText;
    if (CRuleItem* pOb = GetItemObject(hChild)) pOb->GetText(strText);
    SetItemText(hChild, hChild == GetChildItem(hItem) ? strText : strWord + strText);
    if (IsGroupItem(hChild)) RefreshItemTexts(hChild);
  }
}

// Moves an item by making a copy under the new parent, moving its children across and deleting the
// original. The old handle is dead afterwards, so callers go on with the returned one. Only the
// tree changes: the object is neither freed nor put in another group's list until WriteBack.
HTREEITEM CRuleTreeCtrl::MoveItem(HTREEITEM hItem, HTREEITEM hNewParent) {
  TVITEM ti{};
  ti.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  ti.hItem = hItem;
  if (!GetItem(&ti)) return nullptr;
  CString strText;
  if (CRuleItem* pOb = GetItemObject(hItem)) pOb->GetText(strText);
  // The first item in a group carries no connector word, as in RefreshItemTexts.
  if (ItemHasChildren(hNewParent)) {
    auto* pGroup = dynamic_cast<CRuleGroup*>(GetItemObject(hNewParent));
    strText = ConnectorWord(pGroup ? pGroup->GetConnector() : CRuleGroup::kAll) + strText;
  }
  HTREEITEM hNew = InsertItem(strText, ti.iImage, ti.iSelectedImage, hNewParent, TVI_LAST);
  SetItemData(hNew, DWORD_PTR(ti.lParam));
  while (HTREEITEM hChild = GetChildItem(hItem)) MoveItem(hChild, hNew);
  DeleteItem(hItem);
  return hNew;
}

BOOL CRuleTreeCtrl::CanDrop(HTREEITEM hDrag, HTREEITEM hTarget) const {
  // Only a single rule can be dragged, and only onto a group or the root. Being a group, the root
  // cannot be dragged either.
  if (!hDrag || !hTarget || hDrag == hTarget || !IsGroupItem(hTarget) || IsGroupItem(hDrag)) return FALSE;
  for (HTREEITEM h = GetParentItem(hTarget); h; h = GetParentItem(h))
    if (h == hDrag) return FALSE;
  // A drop on the group the rule is already in would only send it to the end, so it is refused.
  return GetParentItem(hDrag) != hTarget;
}

void CRuleTreeCtrl::OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  auto* pNM = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
  m_hDragItem = pNM->itemNew.hItem;
  // With no target yet, releasing the button before the pointer has met an item drops nothing.
  m_hDropTarget = nullptr;
  delete m_pDragImage;
  m_pDragImage = CreateDragImage(m_hDragItem);
  if (!m_pDragImage) return;
  m_bDragging = TRUE;
  // The negative hot spot draws the image 15 pixels right of and below the pointer, leaving the
  // item under it visible.
  m_pDragImage->BeginDrag(0, CPoint(-15, -15));
  CPoint pt(pNM->ptDrag);
  // The notification gives client coordinates, but a drag entered without a window is placed in
  // screen coordinates.
  ClientToScreen(&pt);
  CImageList::DragEnter(nullptr, pt);
  // Capture brings the button release here even when it happens outside the tree.
  SetCapture();
}

void CRuleTreeCtrl::OnMouseMove(UINT nFlags, CPoint point) {
  CTreeCtrl::OnMouseMove(nFlags, point);
  if (!m_bDragging) return;
  CPoint ptScreen = point;
  ClientToScreen(&ptScreen);
  CImageList::DragMove(ptScreen);
  if (HTREEITEM hItem = HitTest(point)) {
    // The image is hidden while the highlight is redrawn, since painting under it would leave
    // traces on the screen.
    CImageList::DragShowNolock(FALSE);
    SelectDropTarget(hItem);
    // Over empty space the last item hit remains the target.
    m_hDropTarget = hItem;
    CImageList::DragShowNolock(TRUE);
  }
}

// Takes down the drag display but leaves the dragged item and target set, because OnLButtonUp
// still needs both. The image pointer is cleared so that the destructor does not end the drag a
// second time.
void CRuleTreeCtrl::EndDragging() {
  m_bDragging = FALSE;
  CImageList::DragLeave(this);
  CImageList::EndDrag();
  delete m_pDragImage;
  m_pDragImage = nullptr;
  ReleaseCapture();
  SelectDropTarget(nullptr);
}

void CRuleTreeCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
  CTreeCtrl::OnLButtonUp(nFlags, point);
  if (!m_bDragging) return;
  EndDragging();
  if (CanDrop(m_hDragItem, m_hDropTarget)) {
    MoveItem(m_hDragItem, m_hDropTarget);
    Expand(m_hDropTarget, TVE_EXPAND);
  }
  // The move has deleted the dragged item, so its handle must not be kept.
  m_hDragItem = m_hDropTarget = nullptr;
}

// ---- the dialog ----

BEGIN_MESSAGE_MAP(CValidationRulesDlg, CDialog)
  ON_BN_CLICKED(IDC_RULESDLG_NEW_RULE, OnNewRule)
  ON_BN_CLICKED(IDC_RULESDLG_NEW_GROUP, OnNewGroup)
  ON_BN_CLICKED(IDC_RULESDLG_CHANGE, OnChange)
  ON_BN_CLICKED(IDC_RULESDLG_DELETE, OnDelete)
  ON_NOTIFY(TVN_SELCHANGED, IDC_RULESDLG_TREE, OnSelChanged)
  ON_NOTIFY(NM_DBLCLK, IDC_RULESDLG_TREE, OnDblClk)
END_MESSAGE_MAP()

CValidationRulesDlg::CValidationRulesDlg(CVyrDoc* pDoc, CWnd* pParent)
    : CDialog(IDD_VALIDATION_RULES, pParent), m_pDoc(pDoc) {}

CValidationRulesDlg::~CValidationRulesDlg() {
  // A dialog that never ended leaves the document as it was.
  for (CObject* pOb : m_arrCreated) delete pOb;
}

void CValidationRulesDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RULESDLG_TREE, m_wndTree);
  DDX_Control(pDX, IDC_RULESDLG_NEW_RULE, m_btnNewRule);
  DDX_Control(pDX, IDC_RULESDLG_NEW_GROUP, m_btnNewGroup);
  DDX_Control(pDX, IDC_RULESDLG_CHANGE, m_btnChange);
  DDX_Control(pDX, IDC_RULESDLG_DELETE, m_btnDelete);
  DDX_Text(pDX, IDC_RULESDLG_DESCRIPTION, m_strDescription);
}

BOOL CValidationRulesDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches the tree and buttons; they cannot be used
  // before it.
  CDialog::OnInitDialog();
  m_wndTree.CreateImages();
  // Taking away TVS_DISABLEDRAGDROP is what lets the tree send TVN_BEGINDRAG.
  m_wndTree.ModifyStyle(TVS_LINESATROOT | TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS, TVS_HASBUTTONS | TVS_HASLINES);
  CRuleGroup& root = m_pDoc->GetRuleGroup();
  // Every shown object starts out listed for deletion; OnOK takes off the list what it still finds
  // in the tree.
  ListSubtree(root);
  // Saved before an empty root is set to all, so that Cancel can put the old connector back.
  m_nRootConnector = root.GetConnector();
  if (root.IsEmpty()) root.SetConnector(CRuleGroup::kAll);
  HTREEITEM hRoot = m_wndTree.InsertItem("", CRuleTreeCtrl::kImageRoot, CRuleTreeCtrl::kImageRoot, TVI_ROOT, TVI_LAST);
  m_wndTree.SetItemData(hRoot, DWORD_PTR(static_cast<CRuleItem*>(&root)));
  InsertItems(root, hRoot);
  // Expanding works only on items that already have children, so it waits until the tree is
  // filled.
  std::vector<HTREEITEM> open{hRoot};
  while (!open.empty()) {
    HTREEITEM h = open.back();
    open.pop_back();
    m_wndTree.Expand(h, TVE_EXPAND);
    for (HTREEITEM c = m_wndTree.GetChildItem(h); c; c = m_wndTree.GetNextSiblingItem(c)) open.push_back(c);
  }
  m_wndTree.RefreshItemTexts();
  m_wndTree.SelectItem(hRoot);
  ShowSelected();
  m_wndTree.SetFocus();
  // FALSE keeps the focus just given to the tree.
  return FALSE;
}

void CValidationRulesDlg::ListSubtree(CRuleGroup& group) {
  for (CObject* pOb : group.GetItems()) {
    if (!pOb) continue;
    auto* pSub = dynamic_cast<CRuleGroup*>(pOb);
    // A group the tree does not show stays where it is, untouched.
    if (pSub && !IsShownGroup(*pSub)) continue;
    m_arrPendingDelete.Add(pOb);
    if (pSub) ListSubtree(*pSub);
  }
}

// Adds only the tree item; ownership and the group's own list stay as they are. The text has no
// connector word until RefreshItemTexts runs.
HTREEITEM CValidationRulesDlg::InsertObjectItem(CRuleItem* pItem, HTREEITEM hParent, HTREEITEM hAfter) {
  int nImage = CRuleTreeCtrl::kImageRule;
  if (auto* pGroup = dynamic_cast<CRuleGroup*>(pItem))
    nImage = pGroup->GetConnector() > 0 ? CRuleTreeCtrl::kImageGroupAny : CRuleTreeCtrl::kImageGroupAll;
  CString strText;
  pItem->GetText(strText);
  HTREEITEM h = m_wndTree.InsertItem(strText, nImage, nImage, hParent, hAfter);
  m_wndTree.SetItemData(h, DWORD_PTR(pItem));
  return h;
}

void CValidationRulesDlg::InsertItems(CRuleGroup& group, HTREEITEM hParent) {
  for (CObject* pOb : group.GetItems()) {
    auto* pItem = dynamic_cast<CRuleItem*>(pOb);
    if (!pItem) continue;
    auto* pSub = dynamic_cast<CRuleGroup*>(pItem);
    if (pSub && !IsShownGroup(*pSub)) continue;
    HTREEITEM h = InsertObjectItem(pItem, hParent, TVI_LAST);
    if (pSub) InsertItems(*pSub, h);
  }
}

void CValidationRulesDlg::UpdateNewRuleButton() {
  BOOL bEnable = FALSE;
  // A new rule needs a data-bound object to check, so the button stays disabled until the form has
  // at least one.
  for (INT_PTR i = 0; m_pDoc && i < m_pDoc->GetObCount() && !bEnable; ++i) bEnable = IsDataBoundOb(m_pDoc->GetOb(i));
  m_btnNewRule.EnableWindow(bEnable);
}

void CValidationRulesDlg::ShowSelected() {
  HTREEITEM hSel = m_wndTree.GetSelectedItem();
  UpdateNewRuleButton();
  m_strDescription.Empty();
  // The root can be neither changed nor deleted, and another group can only be deleted. New Group
  // is open only for the root or a rule directly below it, so the button places groups just under
  // the root.
  if (!hSel || hSel == GetRootItem()) {
    m_btnNewGroup.EnableWindow(TRUE);
    m_btnChange.EnableWindow(FALSE);
    m_btnDelete.EnableWindow(FALSE);
  } else if (m_wndTree.IsGroupItem(hSel)) {
    m_btnNewGroup.EnableWindow(FALSE);
    m_btnChange.EnableWindow(FALSE);
    m_btnDelete.EnableWindow(TRUE);
  } else {
    m_btnNewGroup.EnableWindow(m_wndTree.GetParentItem(hSel) == GetRootItem());
    m_btnChange.EnableWindow(TRUE);
    m_btnDelete.EnableWindow(TRUE);
    if (auto* pRule = dynamic_cast<CRuleOb*>(m_wndTree.GetItemObject(hSel))) pRule->GetDescription(m_strDescription);
  }
  SetDlgItemText(IDC_RULESDLG_DESCRIPTION, m_strDescription);
}

void CValidationRulesDlg::OnSelChanged(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  ShowSelected();
}

void CValidationRulesDlg::OnDblClk(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  OnChange();
}

void CValidationRulesDlg::OnNewRule() {
  HTREEITEM hSel = m_wndTree.GetSelectedItem();
  if (!hSel) return;
  const BOOL bGroup = m_wndTree.IsGroupItem(hSel);
  // Only a rule directly under the root gets the connector page, where the new rule may be
  // combined differently from its group.
  const BOOL bTopRule = !bGroup && m_wndTree.GetParentItem(hSel) == GetRootItem();
  HTREEITEM hTarget = bGroup ? hSel : m_wndTree.GetParentItem(hSel);
  auto* pTarget = dynamic_cast<CRuleGroup*>(m_wndTree.GetItemObject(hTarget));
  CRulesWizard wizard(m_pDoc, this);
  // The wizard starts with the connector of the group that will receive the rule.
  wizard.m_nConnector = pTarget && pTarget->GetConnector() == CRuleGroup::kAny ? 1 : 0;
  wizard.AddPages(bTopRule ? CRulesWizard::kModeNewNextToRule : CRulesWizard::kModeNew);
  if (wizard.DoModal() == ID_WIZFINISH && wizard.m_pRule) {
    HTREEITEM hNew = InsertRuleItem(wizard.m_pRule);
    m_wndTree.RefreshItemTexts();
    m_wndTree.SelectItem(hNew);
  } else {
    // The sheet never deletes its rule, so an abandoned one is freed here.
    delete wizard.m_pRule;
  }
  wizard.m_pRule = nullptr;
  m_wndTree.SetFocus();
}

// Places a finished rule by the selection: first inside a selected group, otherwise right after
// the selected rule. From here on m_arrCreated answers for it until the dialog ends.
HTREEITEM CValidationRulesDlg::InsertRuleItem(CRuleOb* pRule) {
  m_arrCreated.Add(pRule);
  HTREEITEM hSel = m_wndTree.GetSelectedItem();
  if (!hSel) hSel = GetRootItem();
  if (m_wndTree.IsGroupItem(hSel)) return InsertObjectItem(pRule, hSel, TVI_FIRST);
  HTREEITEM hGroup = m_wndTree.GetParentItem(hSel);
  auto* pGroup = dynamic_cast<CRuleGroup*>(m_wndTree.GetItemObject(hGroup));
  const int nGroup = pGroup ? pGroup->GetConnector() : CRuleGroup::kAll;
  const int nRule = pRule->GetConnector();
  // Take a root of kind 0 holding A and B, with B selected and a new rule C of connector 1. B and
  // C go into a new group of connector 1, which gives A and (B or C).
  if ((nGroup == 0 && nRule == 1) || (nGroup == 1 && nRule == 0)) {
    // The new rule combines with the selected one differently from the
    // group: the two go into a group of their own in the rule's place.
    auto* pNewGroup = new CRuleGroup;
    pNewGroup->SetOwner(m_pDoc);
    pNewGroup->SetConnector(nRule);
    // The group is placed by the selection, so this must come before the selected rule is moved
    // and its old handle dies.
    HTREEITEM hNewGroup = InsertGroupItem(pNewGroup);
    m_wndTree.MoveItem(hSel, hNewGroup);
    HTREEITEM hNew = InsertObjectItem(pRule, hNewGroup, TVI_LAST);
    m_wndTree.Expand(hNewGroup, TVE_EXPAND);
    return hNew;
  }
  return InsertObjectItem(pRule, hGroup, hSel);
}

// Like a new rule, the group goes first into a selected group or right after a selected rule, and
// m_arrCreated holds it until the dialog ends.
HTREEITEM CValidationRulesDlg::InsertGroupItem(CRuleGroup* pGroup) {
  m_arrCreated.Add(pGroup);
  HTREEITEM hSel = m_wndTree.GetSelectedItem();
  if (!hSel) hSel = GetRootItem();
  if (m_wndTree.IsGroupItem(hSel)) return InsertObjectItem(pGroup, hSel, TVI_FIRST);
  return InsertObjectItem(pGroup, m_wndTree.GetParentItem(hSel), hSel);
}

void CValidationRulesDlg::OnNewGroup() {
  auto* pGroup = new CRuleGroup;
  pGroup->SetOwner(m_pDoc);
  // Set before the insert, which picks the item's image from the connector.
  pGroup->SetConnector(CRuleGroup::kAny);
  HTREEITEM hNew = InsertGroupItem(pGroup);
  m_wndTree.RefreshItemTexts();
  m_wndTree.SelectItem(hNew);
  m_wndTree.SetFocus();
}

void CValidationRulesDlg::OnChange() {
  HTREEITEM hSel = m_wndTree.GetSelectedItem();
  if (!hSel || m_wndTree.IsGroupItem(hSel)) return;
  auto* pRule = dynamic_cast<CRuleOb*>(m_wndTree.GetItemObject(hSel));
  if (!pRule) return;
  // Such a rule gets a message in place of the wizard.
  if (pRule->IsStaticStatement()) {
    AfxMessageBox(IDS_VYR_STATIC_NO_BINDINGS, MB_OK);
    return;
  }
  EditRule(hSel);
}

void CValidationRulesDlg::EditRule(HTREEITEM hItem) {
  auto* pRule = dynamic_cast<CRuleOb*>(m_wndTree.GetItemObject(hItem));
  if (!pRule) return;
  CRulesWizard wizard(m_pDoc, this);
  wizard.AddPages(CRulesWizard::kModeChange);
  // The wizard works on a copy, so leaving it without Finish keeps the original as it was.
  wizard.m_pRule = CloneRule(*pRule);
  wizard.m_nConnector = pRule->GetConnector();
  wizard.m_nControlId = pRule->GetTargetId();
  wizard.m_nRuleType = pRule->GetType();
  if (wizard.DoModal() == ID_WIZFINISH && wizard.m_pRule) {
    ReplaceRuleItem(hItem, wizard.m_pRule);
    m_wndTree.RefreshItemTexts();
    m_wndTree.SelectItem(hItem);
    // The item was already selected, so selecting it sends no change notice and the description
    // has to be refreshed directly.
    ShowSelected();
  } else {
    delete wizard.m_pRule;
  }
  wizard.m_pRule = nullptr;
  m_wndTree.SetFocus();
}

void CValidationRulesDlg::ReplaceRuleItem(HTREEITEM hItem, CRuleOb* pCopy) {
  // Must run while the item data still names the old rule. That rule stays alive until OK, since
  // Cancel has to leave it in the document.
  MoveToPendingDelete(hItem);
  m_arrCreated.Add(pCopy);
  m_wndTree.SetItemData(hItem, DWORD_PTR(static_cast<CRuleItem*>(pCopy)));
  CString strText;
  pCopy->GetText(strText);
  m_wndTree.SetItemText(hItem, strText);
}

// Keeps an object in the list once, at the end; a second entry would free it twice at OK. The
// search runs backwards because RemoveAt shifts the later entries down.
void CValidationRulesDlg::AddPendingDelete(CObject* pOb) {
  if (!pOb) return;
  for (INT_PTR i = m_arrPendingDelete.GetSize(); i-- > 0;)
    if (m_arrPendingDelete[i] == pOb) m_arrPendingDelete.RemoveAt(i);
  m_arrPendingDelete.Add(pOb);
}

// An object that is not listed, such as a rule made in this session, is simply passed over.
void CValidationRulesDlg::TakeOffPendingDelete(CObject* pOb) {
  for (INT_PTR i = m_arrPendingDelete.GetSize(); i-- > 0;)
    if (m_arrPendingDelete[i] == pOb) m_arrPendingDelete.RemoveAt(i);
}

// Lists the children too. A rule made in this session is known to OK only through this list, as
// m_arrCreated is then cleared without freeing.
void CValidationRulesDlg::MoveToPendingDelete(HTREEITEM hItem) {
  AddPendingDelete(m_wndTree.GetItemObject(hItem));
  for (HTREEITEM h = m_wndTree.GetChildItem(hItem); h; h = m_wndTree.GetNextSiblingItem(h)) MoveToPendingDelete(h);
}

void CValidationRulesDlg::OnDelete() {
  HTREEITEM hSel = m_wndTree.GetSelectedItem();
  if (!hSel || hSel == GetRootItem()) return;
  // Done before the tree item goes, since the objects are found through its data. Nothing is freed
  // yet, so Cancel can still keep the document's rules.
  MoveToPendingDelete(hSel);
  HTREEITEM hNext = m_wndTree.GetNextSiblingItem(hSel);
  // The selection moves to the next sibling, or to the parent when there is none.
  m_wndTree.SelectItem(hNext ? hNext : m_wndTree.GetParentItem(hSel));
  m_wndTree.DeleteItem(hSel);
  m_wndTree.RefreshItemTexts();
  ShowSelected();
  m_wndTree.SetFocus();
}

// Fills each group from the tree in display order and takes what it meets off the deletion list.
// The groups must have been emptied first, or their old items would be listed twice.
void CValidationRulesDlg::WriteBack(HTREEITEM hParent) {
  auto* pGroup = dynamic_cast<CRuleGroup*>(m_wndTree.GetItemObject(hParent));
  if (!pGroup) return;
  for (HTREEITEM h = m_wndTree.GetChildItem(hParent); h; h = m_wndTree.GetNextSiblingItem(h)) {
    CRuleItem* pOb = m_wndTree.GetItemObject(h);
    pGroup->AddItem(pOb);
    TakeOffPendingDelete(pOb);
    if (m_wndTree.IsGroupItem(h)) WriteBack(h);
  }
}

void CValidationRulesDlg::OnOK() {
  // Groups the tree does not show keep their place in their group.
  std::vector<std::pair<CRuleGroup*, CRuleItem*>> hidden;
  // Empties every group in the tree before anything is added. A rule may have been dragged from
  // one group to another, and emptying a group after it was refilled would lose its items.
  std::vector<HTREEITEM> open{GetRootItem()};
  while (!open.empty()) {
    HTREEITEM h = open.back();
    open.pop_back();
    auto* pGroup = dynamic_cast<CRuleGroup*>(m_wndTree.GetItemObject(h));
    if (!pGroup) continue;
    for (CObject* pOb : pGroup->GetItems())
      if (auto* pSub = dynamic_cast<CRuleGroup*>(pOb); pSub && !IsShownGroup(*pSub)) hidden.emplace_back(pGroup, pSub);
    pGroup->SetItemCount(0);
    for (HTREEITEM c = m_wndTree.GetChildItem(h); c; c = m_wndTree.GetNextSiblingItem(c)) open.push_back(c);
  }
  WriteBack(GetRootItem());
  // Hidden groups are added back after the shown items of the group they came from.
  for (auto& [pGroup, pSub] : hidden) pGroup->AddItem(pSub);
  // Every group that goes lets go of its items before anything is freed: a
  // rule deleted (or changed) before its group was deleted comes earlier
  // in the list, and the group's own list still names it. Items kept
  // elsewhere survive; a hidden group goes with its group.
  for (CObject* pOb : m_arrPendingDelete) {
    auto* pGroup = dynamic_cast<CRuleGroup*>(pOb);
    if (!pGroup) continue;
    CObArray keep;
    for (CObject* pItem : pGroup->GetItems())
      if (auto* pSub = dynamic_cast<CRuleGroup*>(pItem); pSub && !IsShownGroup(*pSub)) keep.Add(pSub);
    pGroup->SetItemCount(0);
    for (CObject* pSub : keep) pGroup->AddItem(static_cast<CRuleItem*>(pSub));
  }
  // By now the list holds only objects that are no longer in the tree.
  for (CObject* pOb : m_arrPendingDelete) delete pOb;
  m_arrPendingDelete.RemoveAll();
  // What is left of the created objects now belongs to the document's groups, so clearing the list
  // keeps the destructor from freeing them.
  m_arrCreated.RemoveAll();
  CDialog::OnOK();
}

void CValidationRulesDlg::OnCancel() {
  // The root connector is the one thing in the document's rule groups that the dialog changed
  // before OK.
  m_pDoc->GetRuleGroup().SetConnector(m_nRootConnector);
  // Only forgotten, not freed: the document's own objects are on this list. Session objects that
  // were deleted or replaced are also in m_arrCreated, which frees each of them once. A new
  // group's own list is still empty here, because children are linked only in WriteBack.
  m_arrPendingDelete.RemoveAll();
  for (CObject* pOb : m_arrCreated) delete pOb;
  m_arrCreated.RemoveAll();
  CDialog::OnCancel();
}

}  // namespace vyr
