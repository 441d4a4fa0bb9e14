// CRuleGroup: a group of validation rules and nested groups, joined by all
// conditions (connector 0: every item must hold) or any condition (every
// other connector: one item is enough). A group's check gives no typed
// value: the value out of it is always empty. A form's rules are one root group with the all connector, held
// by the form document; the group owns its items.
#pragma once

#include "formmodel/RuleItem.h"

class CRuleGroup : public CRuleItem {
  DECLARE_SERIAL(CRuleGroup)
public:
  enum Connector { kAll = 0, kAny = 1 };

  CRuleGroup() = default;
  ~CRuleGroup() override;
  CRuleGroup(const CRuleGroup&) = delete;
  // Deep copy: nested groups copied the same way, rules by CloneRule.
  CRuleGroup& operator=(const CRuleGroup& other);

  // Connector, then the items as an object array. Loading refuses trees
  // nested deeper than kMaxDepth.
  void Serialize(CArchive& ar) override;

  void SetOwner(IRuleOwner* pOwner) override;
  // "所有條件..." for the all connector, "任何條件..." for any, else "".
  void GetText(CString& strText) const override;
  BOOL AppliesTo(int nControlId) const override;

  int GetConnector() const { return m_nConnector; }
  void SetConnector(int nConnector) { m_nConnector = nConnector; }
  CObArray& GetItems() { return m_items; }
  const CObArray& GetItems() const { return m_items; }
  // Appends an item; the group owns it from now on.
  void AddItem(CRuleItem* pItem) { m_items.Add(pItem); }
  // Sets the number of items; items cut off are not deleted (the caller
  // has taken them), new places are null.
  void SetItemCount(int nCount) { m_items.SetSize(nCount); }
  BOOL IsEmpty() const { return m_items.GetSize() == 0; }
  // Deletes every item.
  void DeleteItems();

  static constexpr int kMaxDepth = 64;

protected:
  BOOL OnCheck(const CRuleCheck& check, CObArray& failures) override;

  CObArray m_items;  // CRuleItem*, owned
  LONG m_nConnector = kAll;
};
