// CPanelAttributes: a form's data binding: its server, owner, name and
// remarks, its tables (one primary), joins and sort order, the action run
// when the form opens, the commit scope, sharing, the static package and
// the form window's placement. The form document writes it first in the
// form archive; both programs read it.
#pragma once

#include "afx/Coll.h"
#include "afx/Object.h"
#include "afx/String.h"
#include "win32/WinTypes.h"
#include "formmodel/ActionBtnAttributes.h"

class CTable;
class IAServer;

// What the archive carries of the form's server besides its name.
struct CServerDescription {
  CString strRdbName;
  CString strHostName;
  LONG nLongProperty6 = 0;
  CString strProtocol;
  CString strPackageCollection;
  LONG nQuoteStyle = 0;
  LONG nDecimalComma = 0;
  bool operator==(const CServerDescription&) const = default;
};

// Ownership. The panel owns every table, join condition and sort condition
// in its lists and deletes them with itself. AddTable, AddPrimaryTable,
// the new table of SetTableAt and an object added to GetJoinConditions()
// or GetSortConditions() belong to the panel from then on. RemoveTable,
// RemoveJoinCondition, RemoveSortCondition and SetTableAt (for the table it
// replaces) never delete: the object taken out belongs to the caller, who
// deletes it or adds it again. Reordering a list in place (RemoveAll, then
// adding the same objects back) keeps them owned.
//
// operator= makes an independent deep copy, so a form properties sheet
// works on a copy that owns its own objects: the sheet destroys its copy
// like any panel (never empty its lists first, or the copies leak); an
// object a page takes out of the copy is the page's to delete, on OK and
// on Cancel alike; an object a page adds to the copy is the copy's, and the
// page must not delete it afterwards; OK assigns the copy to the document's
// panel as it is (assignment frees the document's old objects, so the
// document's lists must not be emptied first).
class CPanelAttributes : public CObject {
  DECLARE_SERIAL(CPanelAttributes)
public:
  CPanelAttributes();
  ~CPanelAttributes() override;
  CPanelAttributes(const CPanelAttributes&) = delete;
  // Copies the form-properties settings: deep copies of the tables (on the
  // same column collections), joins, sorts and the initial action, and a
  // reference of its own on the same server. Owner, name, remarks, server
  // name, share flag, package fields and the save-to-server flag are not
  // copied. The objects this panel held are deleted first.
  CPanelAttributes& operator=(const CPanelAttributes& other);
  // The whole panel: what operator= copies and every field it leaves, so
  // that a copy taken before an edit gives the panel back as it was.
  void CopyAll(const CPanelAttributes& other);

  void Serialize(CArchive& ar) override;

  BOOL AddTable(CTable* pTable);
  void AddPrimaryTable(const CTable& table);
  // Puts pTable in place of the table at nIndex (nothing happens outside
  // the list). The replaced table goes back to the caller; when it was the
  // primary table, pTable takes its place as the primary table (flag set).
  BOOL SetTableAt(int nIndex, CTable* pTable);
  BOOL RemoveTable(CTable* pTable);
  BOOL RemoveJoinCondition(CObject* pJoin);
  BOOL RemoveSortCondition(CObject* pSort);
  int FindTable(const CTable* pTable) const;
  int FindTableByName(const CString& strQualifiedName) const;
  CTable* GetTableAt(int nIndex) const;
  // A later use of a table the form already names (a self-join) needs a
  // name of its own in SQL text: "T" and its position from 1, or
  // "T<position>_<n>" when a table of the form is called that (chQuote
  // undelimits those names). Empty for a table's first use and outside
  // the list.
  CString GetCorrelationName(int nIndex, char chQuote) const;
  // How lists name the table at nIndex: owner.name, and for a later use of
  // the same table its correlation name in brackets ("HR.EMPLOYEE (T2)"),
  // so that the uses of a self-joined table read apart.
  CString GetTableLabel(int nIndex) const;
  int GetTableCount() const { return int(m_tables.GetSize()); }
  CObArray& GetTables() { return m_tables; }
  CObArray& GetJoinConditions() { return m_joins; }
  CObArray& GetSortConditions() { return m_sorts; }
  CTable* GetPrimaryTable() const { return m_pPrimaryTable; }
  // pTable must be one of the tables (or null).
  void SetPrimaryTable(CTable* pTable);
  int GetPrimaryTableIndex() const { return m_nPrimaryTableIndex; }

  void CopyInitialAction(CActionBtnAttributes& out) const { out = m_initialAction; }
  void SetInitialAction(const CActionBtnAttributes& action) { m_initialAction = action; }
  CActionBtnAttributes& GetInitialAction() { return m_initialAction; }

  // Server. The panel owns the wrapper (null when none).
  void SetServerObject(IAServer* pServer);
  IAServer* GetServerObject() const { return m_pServer; }
  // The identifier delimiter of the server; 0 without a server object.
  char GetIdentifierQuote() const;
  // The name SQL text of this form's server gives the table (CTable::GetSqlName
  // with the server's quote; as stored on a server of type 15).
  CString GetTableSqlName(const CTable& table) const;
  // owner.table.column for a binding (the table as GetTableLabel names it);
  // FALSE when it names nothing.
  BOOL GetQualifiedColumnName(LONG nTableIndex, SHORT nColumnIndex, CString& strOut) const;

  // The user program's names.
  const CString& GetServer() const { return m_strServerName; }
  void SetServer(const CString& s) { m_strServerName = s; }
  // Sharing. The archive keeps one flag with one meaning in both programs:
  // nonzero when the form is shared with other users (only the designer
  // stores panels, and its share box writes the flag). Restricted is its
  // negation. Every share box shows IsShared() and writes SetShared();
  // the user program's code that thinks in restricted terms (the generated
  // form's restricted mark) uses the Restricted pair, which writes the same
  // flag. The catalog's restricted column and a form file's RESTRICTED
  // element take GetRestrictedMark().
  BOOL IsShared() const { return m_bShare != 0; }
  void SetShared(BOOL bShared) { m_bShare = bShared ? 1 : 0; }
  BOOL IsRestricted() const { return !IsShared(); }
  // Stores the flag and returns it.
  BOOL SetRestricted(BOOL bRestricted) {
    SetShared(!bRestricted);
    return IsRestricted();
  }
  // "Y" when restricted, "N" when shared.
  static const char* RestrictedMark(BOOL bRestricted) { return bRestricted ? "Y" : "N"; }
  const char* GetRestrictedMark() const { return RestrictedMark(IsRestricted()); }
  const WINDOWPLACEMENT* GetWindowPlacement() const { return &m_placement; }
  const CString& GetOwner() const { return m_strOwner; }
  void SetOwner(const CString& s) { m_strOwner = s; }
  const CString& GetName() const { return m_strName; }
  void SetName(const CString& s) { m_strName = s; }
  const CString& GetRemarks() const { return m_strRemarks; }
  void SetRemarks(const CString& s) { m_strRemarks = s; }
  LONG GetCommitScope() const { return m_nCommitScope; }
  void SetCommitScope(LONG n) { m_nCommitScope = n; }
  LONG GetInitialFocusId() const { return m_nInitialFocus; }
  BOOL GetShowFormTitle() const { return m_bShowFileName; }
  const CString& GetInitialActionName() const { return m_strInitialActionName; }
  CStringArray& GetInitialActionParams() { return m_initialActionParams; }

  // Nonzero while the form runs its bound package; the value tells how the
  // binder laid out the row statements' sections, which the user program
  // must feed alike. kSectionsAllColumns: every insert names every column
  // of its table and every searched delete compares every bound column.
  // kSectionsAsUsed: an insert names the columns its form or list writes,
  // and the form's searched delete leaves out the columns ignored on DELETE.
  enum : LONG { kSectionsAllColumns = 1, kSectionsAsUsed = 2 };
  BOOL SectionsAsUsed() const { return m_bStaticPackage >= kSectionsAsUsed; }
  LONG m_bStaticPackage = 0;
  CString m_strPackageCollection;
  CString m_strPackageName;
  LONG m_nInitialFocus = 0;
  LONG m_nCommitScope = 1;
  // The form window's placement; the archive keeps its 44 bytes as eleven
  // 32-bit values. Until a form is placed: shown normally, no minimized or
  // maximized position.
  WINDOWPLACEMENT m_placement{sizeof(WINDOWPLACEMENT), 0, 1, {-1, -1}, {-1, -1}, {0, 0, 0, 0}};
  CString m_strOwner;
  CString m_strName;
  CString m_strRemarks;
  CString m_strInitialActionName;
  CStringArray m_initialActionParams;
  BOOL m_bShowFileName = TRUE;
  CString m_strJdbcUrl;
  CString m_strServerName;
  LONG m_bShare = 0;
  BOOL m_bSaveToServer = TRUE;
  // As read (or as the server object gave it when stored).
  CServerDescription m_serverDescription;

protected:
  void DeleteContents();
  void ResolvePrimaryTable();

  CObArray m_tables;
  CTable* m_pPrimaryTable = nullptr;
  IAServer* m_pServer = nullptr;
  CObArray m_joins;
  CObArray m_sorts;
  SHORT m_nPrimaryTableIndex = -1;
  CActionBtnAttributes m_initialAction;
};
