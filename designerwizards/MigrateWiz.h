// CMigrateWiz: the wizard that moves open forms to another server. The
// developer ticks forms, links each of their servers to a target server,
// names a replacement table on the target for their tables (its columns
// must match) and may rewrite the SELECT statements their controls keep.
// The pages only fill the wizard's items; MigrateForms, called after
// Finish, changes the forms in memory (tables, column references,
// statements, server) and marks them modified.
#pragma once

#include "afx/Array.h"
#include "afx/Coll.h"
#include "designerwizards/MigrateItem.h"
#include "ui/PropertySheet.h"

class CCorvelView;
class CTable;
class IAServer;
class CWnd;

namespace vyr {

class CMigrateFormsPg;
class CMigrateServersPg;
class CMigrateTablesPg;
class CMigrateStatementsPg;

class CMigrateWiz : public CPropertySheet {
  DECLARE_DYNAMIC(CMigrateWiz)
public:
  CMigrateWiz(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CMigrateWiz() override;

  // Forms, servers, tables, statements.
  void AddPages();
  // The page made from that template, or null.
  CPropertyPage* GetPageById(UINT nTemplateId) const;

  // Forgets the form's target server, new statement texts, table
  // replacements and column maps.
  void ClearFormTarget(int nItem);
  // Changes every ticked form that has a target server.
  void MigrateForms();

  // Shows Back, Next and Finish together, enabled as given; Next is the
  // default button when enabled.
  void SetButtons(BOOL bBack, BOOL bNext, BOOL bFinish);
  BOOL OnInitDialog() override;

  // The wizard a page belongs to, or null.
  static CMigrateWiz* FromPage(CWnd* pPage);
  // The designer view of a form (its first view), or null.
  static CCorvelView* GetFormView(CVyrDoc* pDoc);
  // Some ticked form with a target server has a table replacement.
  BOOL CanFinish() const;
  // The texts of a link entry: source, "->", target.
  static CString LinkText(const CMigrateItem& item);
  // The statement an entry names as the control holds it now.
  static CString GetHeldStatement(const CMigrateItem& item, int nEntry);
  // The table item of the panel's table at nTable: the item at the same
  // index (items follow the form's table order, so a form that uses one
  // table twice has an item for each use), or null when there is none for
  // that table.
  static const CMigrateItem* TableItemOf(const CMigrateItem& item, CVyrDoc& doc, LONG nTable);
  // The new index of a column of the panel's table nTable after that
  // table's replacement (the index itself when nothing moves it).
  static LONG MapColumn(const CMigrateItem& item, CVyrDoc& doc, LONG nTable, LONG nColumn);
  // Owner and name of a replacement text, split at its last dot outside
  // quoted parts; FALSE when there is no such dot.
  static BOOL SplitReplacement(const CString& strText, CString& strOwner, CString& strName);

  CMigrateItemArray m_items;
  CMigrateFormsPg* m_pFormsPg;
  CMigrateServersPg* m_pServersPg;
  CMigrateTablesPg* m_pTablesPg;
  CMigrateStatementsPg* m_pStatementsPg;

  // Forms dropped from the migration at Finish (their titles): the final
  // message names them with those that could not be changed.
  CStringArray m_notMoved;

private:
  // FALSE when the form was left as it was (the reason has been shown).
  BOOL MigrateForm(CMigrateItem& item);
};

// Owner and name of a replacement as the server's SQL reads them typed
// (CSqlIdentifierHelper::QuoteTypedName; a server of type 15 takes them as
// written). The tables page checks, and Finish builds from, the table so
// named. FALSE when the server cannot say how it quotes (shown).
BOOL ReadTypedTableName(IAServer& server, CString& strOwner, CString& strName);

// The table on the target server that takes a form table's place, with the
// target's column collection; null when it cannot be read (the reason has
// been shown). The caller deletes it.
CTable* CreateReplacementTable(const CString& strServer, const CString& strOwner, const CString& strName);

}  // namespace vyr
