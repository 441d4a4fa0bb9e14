// CMigrateItem: what the migration wizard knows of one open form (a form
// item) or of one table of such a form (a table item), and
// CMigrateItemArray, the wizard's list of them. Items pass between the
// wizard's pages and only change the forms when the wizard finishes.
#pragma once

#include <memory>
#include <vector>

#include "afx/Array.h"
#include "afx/Coll.h"
#include "afx/String.h"

class CCorvelOb;
class CFormCtrl;
class CVyrDoc;

namespace vyr {

class CMigrateItemArray;

// One SELECT statement a control keeps: the control's descriptor and its
// designer object.
struct CMigrateStatementEntry {
  CFormCtrl* pCtrl = nullptr;
  CCorvelOb* pOb = nullptr;
};

class CMigrateItem {
public:
  CMigrateItem();
  ~CMigrateItem();
  // Deep copies: texts, statement arrays, sub-items and the column map.
  CMigrateItem(const CMigrateItem& other);
  CMigrateItem& operator=(const CMigrateItem& other);

  // Form item: 1 while the form is ticked. Table item: 0.
  DWORD m_dwFlag = 0;
  // Form item: the form's name as listed. Table item: empty.
  CString m_strText1;
  // Form item: the form's server. Table item: the table (owner.name).
  CString m_strText2;
  // Form item: the target server. Table item: the replacement table.
  // Empty while not chosen.
  CString m_strText3;

  // Form item: the statements its controls keep, with the new text of
  // each (empty while unchanged) and which of the control's statements it
  // is (0 the value source or a button's own SQL action; 1 to 4 a
  // replacement value; a multiple-actions button's sub-action index).
  std::vector<CMigrateStatementEntry> m_entries;
  CStringArray m_newTexts;
  CUIntArray m_numbers;

  // Form item: one table item per table of the form, in the form's order.
  CMigrateItemArray& GetSubItems() { return *m_pSubItems; }
  const CMigrateItemArray& GetSubItems() const { return *m_pSubItems; }

  // Form item: its document (not owned).
  CVyrDoc* m_pDoc = nullptr;
  // Table item: for each column of the source table, the index of the
  // replacement's column of the same name and type; owned, null while no
  // replacement is chosen.
  CUIntArray* m_pColumnMap = nullptr;

  int GetEntryCount() const { return int(m_entries.size()); }
  BOOL IsTicked() const { return m_dwFlag != 0; }
  BOOL IsMigrating() const { return IsTicked() && !m_strText3.IsEmpty(); }
  BOOL HasStatements() const { return !m_entries.empty(); }
  // Some table item has a replacement.
  BOOL HasReplacement() const;
  // Replaces the column map (taking pMap over; null forgets it).
  void SetColumnMap(CUIntArray* pMap);

private:
  std::unique_ptr<CMigrateItemArray> m_pSubItems;
};

class CMigrateItemArray {
public:
  int GetSize() const { return int(m_items.size()); }
  CMigrateItem& operator[](int i) { return m_items[size_t(i)]; }
  const CMigrateItem& operator[](int i) const { return m_items[size_t(i)]; }
  CMigrateItem& GetAt(int i) { return m_items[size_t(i)]; }
  int Add(const CMigrateItem& item) {
    m_items.push_back(item);
    return GetSize() - 1;
  }
  void RemoveAll() { m_items.clear(); }

private:
  std::vector<CMigrateItem> m_items;
};

}  // namespace vyr
