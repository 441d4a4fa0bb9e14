// CValidationRulesDlg: the tree of the form's rule groups and rules, where
// rules are added through the rules wizard, groups added, rules changed,
// deleted and moved between groups by drag and drop. Nothing reaches the
// document's rule tree before OK: objects taken out stay alive on a
// pending-delete list and objects made here belong to the dialog, so that
// Cancel leaves the document exactly as it was.
#pragma once

#include "afx/Coll.h"
#include "ui/Button.h"
#include "ui/Dialog.h"
#include "ui/ImageList.h"
#include "ui/TreeCtrl.h"

class CRuleGroup;
class CRuleItem;
class CRuleOb;
class CVyrDoc;

namespace vyr {

// The rule tree: every item holds its rule object (the root group, a
// group or a rule) as item data; rules are dragged onto groups.
class CRuleTreeCtrl : public CTreeCtrl {
public:
  CRuleTreeCtrl() = default;
  ~CRuleTreeCtrl() override;

  // Image indices, in the image list's order.
  enum { kImageRoot = 0, kImageRule = 1, kImageGroupAll = 2, kImageGroupAny = 3 };

  // Loads the four icons into the tree's own image list.
  BOOL CreateImages();
  CRuleItem* GetItemObject(HTREEITEM hItem) const;
  // A group item (the root included).
  BOOL IsGroupItem(HTREEITEM hItem) const;
  // The connector word put in front of a group's items but the first.
  static CString ConnectorWord(int nConnector);
  // Sets the labels of the item's children (recursively) and, for the
  // root, its own; null means the root.
  void RefreshItemTexts(HTREEITEM hItem = nullptr);
  // Moves the item and its subtree to the end of hNewParent's children;
  // answers the new item.
  HTREEITEM MoveItem(HTREEITEM hItem, HTREEITEM hNewParent);
  // Whether a drag of hDrag may end on hTarget.
  BOOL CanDrop(HTREEITEM hDrag, HTREEITEM hTarget) const;

  CImageList m_images;
  BOOL m_bDragging = FALSE;
  HTREEITEM m_hDragItem = nullptr;
  HTREEITEM m_hDropTarget = nullptr;
  CImageList* m_pDragImage = nullptr;

protected:
  afx_msg void OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

private:
  void EndDragging();
};

class CValidationRulesDlg : public CDialog {
public:
  CValidationRulesDlg(CVyrDoc* pDoc, CWnd* pParent = nullptr);
  ~CValidationRulesDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  CVyrDoc* m_pDoc;
  CRuleTreeCtrl m_wndTree;
  CButton m_btnNewRule;
  CButton m_btnNewGroup;
  CButton m_btnChange;
  CButton m_btnDelete;
  CString m_strDescription;
  // Objects below the root to delete on OK unless the tree holds them
  // again (not owned), and objects made while the dialog is open (owned
  // until OK).
  CObArray m_arrPendingDelete;
  CObArray m_arrCreated;

  // The root group's item (the first item of the tree).
  HTREEITEM GetRootItem() const { return m_wndTree.GetRootItem(); }
  void UpdateNewRuleButton();

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnNewRule();
  afx_msg void OnNewGroup();
  afx_msg void OnChange();
  afx_msg void OnDelete();
  afx_msg void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

  void EditRule(HTREEITEM hItem);
  HTREEITEM InsertRuleItem(CRuleOb* pRule);
  HTREEITEM InsertGroupItem(CRuleGroup* pGroup);
  void ReplaceRuleItem(HTREEITEM hItem, CRuleOb* pCopy);

private:
  void InsertItems(CRuleGroup& group, HTREEITEM hParent);
  HTREEITEM InsertObjectItem(CRuleItem* pItem, HTREEITEM hParent, HTREEITEM hAfter);
  void ListSubtree(CRuleGroup& group);
  void MoveToPendingDelete(HTREEITEM hItem);
  void AddPendingDelete(CObject* pOb);
  void TakeOffPendingDelete(CObject* pOb);
  void WriteBack(HTREEITEM hParent);
  void ShowSelected();

  int m_nRootConnector = 0;  // as the document had it, for Cancel
};

}  // namespace vyr
