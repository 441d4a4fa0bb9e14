// vyr::CPanelTablesPg: the form properties' "表格" page: the tables the
// form's data come from, one of them primary. Tables are added (typed in the
// Add table dialog or chosen in the object list), deleted, made primary and
// refreshed from the server, on the sheet's working copy of the panel.
//
// Ownership follows the panel's rules (formmodel/PanelAttributes.h): a table
// added to the working copy is the copy's; a table, join or sort taken out
// of it is the page's (m_arrRemoved) and is deleted by OK, Cancel or the
// page's end, whichever comes first. What the page changes outside the panel
// (the column bindings of the form's controls, the form's rules) it keeps
// pending and writes into the form only on OK.
#pragma once

#include <optional>
#include <vector>

#include "afx/Array.h"
#include "afx/String.h"
#include "formmodel/CtrlAttributes.h"
#include "serverops/ObjectListDlg.h"
#include "ui/Button.h"
#include "ui/ListBox.h"
#include "ui/PropertyPage.h"

class CCtrlAttributes;
class CFormCtrl;
class CPanelAttributes;
class CRuleGroup;
class CTable;
class CVyrDoc;
class IAColumns;

namespace vyr {

class CPanelTablesPg : public CPropertyPage, public IObjectListTables {
  DECLARE_DYNCREATE(CPanelTablesPg)
public:
  CPanelTablesPg();
  ~CPanelTablesPg() override;
  CPanelTablesPg(const CPanelTablesPg&) = delete;
  CPanelTablesPg& operator=(const CPanelTablesPg&) = delete;

  // Set by the sheet before the page is shown: its working copy of the
  // form's panel (not owned), its table counter (may be null) and the form
  // (null: the active one).
  CPanelAttributes* m_pPanel = nullptr;
  int* m_pTableCount = nullptr;
  CVyrDoc* m_pDoc = nullptr;

  // Adds a table read from the form's server; nothing after a failure
  // (already reported).
  void AddTable(const CString& strOwner, const CString& strName) override;
  // A new table with its columns read from the form's server ("select *
  // from" the table), or null after a reported failure.
  static CTable* CreateTable(const CString& strOwner, const CString& strName, CVyrDoc* pDoc = nullptr);
  // The number of positions, among those both collections have, whose
  // columns differ in owner, table, name, length, precision, scale or type.
  static int CountChangedColumns(IAColumns* pOld, IAColumns* pNew);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void OnOK() override;
  void OnCancel() override;

  void UpdateButtons();
  void ReplaceTable(int nPosition, CTable* pTable);
  void RemoveTable(int nPosition);
  void RemoveJoinsOfTable(int nTable);
  void RemoveSortsOfTable(int nTable);
  // Deletes the rules of the control in the group and its subgroups, and
  // subgroups left empty; sets the rules flag when any went.
  void RemoveRulesOfObject(CRuleGroup& group, int nControlId);
  void AddCreatedObject(CObject* pObject) { m_arrCreated.Add(pObject); }
  void AddRemovedObject(CObject* pObject) { m_arrRemoved.Add(pObject); }
  void DeleteRemovedObjects();
  void DeletePendingRecords() { m_pending.clear(); }
  void ClearCreatedList() { m_arrCreated.RemoveAll(); }
  void ClearRemovedList() { m_arrRemoved.RemoveAll(); }

  // The column bindings of the form's controls in the order of its
  // objects, each control's binding places in their order (text, list,
  // combo and check boxes, list and grid controls, LOB images; a button's
  // LOB launch, its multiple action's launches after it).
  struct BoundControl {
    CFormCtrl* pCtrl;
    CCtrlAttributes* pRecord;
    int nPlace;  // the record's binding place
  };
  std::vector<BoundControl> BoundControls() const;
  // The binding a control has now on this page: its pending one, else its
  // record's.
  CColumnBinding CurrentBinding(size_t nPlace, const BoundControl& control) const;
  CVyrDoc* Document() const;

  CButton m_btnRefresh;
  CButton m_btnSetPrimary;
  CButton m_btnDelete;
  CListBox m_listTables;
  CString m_strPrimary;
  // After a removal: for each old list position the new one (32767 for the
  // removed one).
  CWordArray m_arrPositionMap;
  // Tables, joins and sorts taken out of the working copy (owned).
  CObArray m_arrRemoved;
  // Tables added to the working copy (the copy owns them).
  CObArray m_arrCreated;
  // The bindings the controls take on OK, one per entry of BoundControls;
  // empty entries keep the record's own.
  std::vector<std::optional<CColumnBinding>> m_pending;
  // The form's rules without those of vanished columns, made by the first
  // confirmed refresh (owned).
  CRuleGroup* m_pRefreshedRules = nullptr;
  BOOL m_bRulesAffected = FALSE;
  BOOL m_bJoinsAffected = FALSE;
  BOOL m_bSortsAffected = FALSE;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnAdd();
  afx_msg void OnSetPrimary();
  afx_msg void OnDelete();
  afx_msg void OnRefresh();
  afx_msg void OnSelChange();
  DECLARE_MESSAGE_MAP()

private:
  void MakePrimary(CTable* pTable);
  static CString QualifiedName(const CTable* pTable);
  // The table as the list names it (a later use of a table carries its
  // correlation name); empty for a table the panel does not hold.
  CString TableLabel(const CTable* pTable) const;
  // Labels follow positions: adding or removing a table can change the
  // labels of the others and of the primary table.
  void RelabelTables();
};

}  // namespace vyr
