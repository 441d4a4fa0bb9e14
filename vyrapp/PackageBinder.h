// CPackageBinder: one run of the designer's Bind package command. It
// collects what of the form reaches the database, writes every statement
// the form needs into a new package of the form's connection (the primary
// table's six, a cursor for each value list and table-backed rule, a
// list control's own row changes), numbers their sections, records the
// sections in the form and binds the package. A failure anywhere leaves
// the form dynamic, with no section of the failed bind left in it.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "afx/Array.h"
#include "afx/Coll.h"
#include "afx/String.h"

class CCorvelOb;
class CKoltConnection;
class CKoltPackage;
class CPanelAttributes;
class CRuleOb;
class CTable;
class CVyrDoc;
class CVyrView;
class IAColumns;

namespace vyr {
class CPackageDlg;
}

class CPackageBinder {
public:
  // Sections of the form's own package; the user program reads the same.
  static constexpr int kInsertSection = 1, kCursorSection = 6;
  static constexpr int kFirstValueList = 10, kFirstSelectList = 100, kFirstListCtrl = 201, kFirstRule = 500;
  static constexpr int kMaxStatementText = 32766;
  static constexpr const char* kConsistencyToken = "3938973228655021";

  explicit CPackageBinder(CVyrView& view);
  ~CPackageBinder();
  CPackageBinder(const CPackageBinder&) = delete;
  CPackageBinder& operator=(const CPackageBinder&) = delete;

  // The whole command.
  void Run();

  // Thrown inside the bind when it must end: bShown says that the reason
  // was already shown.
  struct Failure {
    BOOL bShown = FALSE;
  };

  // One host variable's description.
  struct HostVar {
    CString strName;
    short nSqlType = 0;
    long nLength = 0;
    short nPrecision = 0;
    short nScale = 0;
  };
  // One column of a table as the binder names and describes it.
  struct Column {
    CString strName;
    HostVar var;
  };

  // The columns of a collection, named by the server's rules; an error
  // object in place of a column throws Failure.
  void ReadColumns(IAColumns* pColumns, std::vector<Column>& out);
  // The table of that qualified name in the panel, else one read from the
  // server and added to the panel for the rest of the command; throws
  // Failure when it cannot be read.
  CTable* TableNamed(const CString& strQualified);

  CVyrView& m_view;
  CVyrDoc* m_pDoc = nullptr;
  CPanelAttributes* m_pPanel = nullptr;
  CString m_strMarker;
  short m_nServerType = 0;
  char m_chQuote = '"';
  CKoltConnection* m_pConnection = nullptr;
  std::unique_ptr<CKoltPackage> m_pPackage;
  // Tables added to the panel for this bind; removed and deleted at the end.
  CPtrArray m_addedTables;

private:
  // Step 3: what of the form takes part; FALSE when nothing does.
  BOOL Collect();
  // Lists whose sections would run into the next range: the bind is
  // refused rather than give two statements one section.
  BOOL SectionsFit() const;
  void Bind(vyr::CPackageDlg& dlg);
  void PrimaryTableStatements();
  void ValueListStatements();
  void RuleStatements();
  void SelectListStatements();
  void ListCtrlStatements();
  // A new statement of the package with its host variables, text and
  // section; an over-long text or a refusing component throws Failure.
  void AddStatement(const CString& strText, int nSection, const std::vector<HostVar>& vars);
  // The name and description of a bound column, FALSE when it is none.
  BOOL BoundColumn(CCorvelOb* pOb, Column& out);
  CString ColumnName(const CString& strPlain, const CString& strQuoted) const;
  HostVar Flag(const CString& strName) const;
  // Host variables of a list's control references.
  void ReferenceVariables(const CObArray& objects, const CWordArray& columns, std::vector<HostVar>& vars);
  void Cleanup();

  std::vector<CCorvelOb*> m_valueLists;     // existing-value list objects
  std::vector<CCorvelOb*> m_selectLists;    // SELECT-source list objects
  std::vector<CCorvelOb*> m_selectCtrls;    // SELECT-source list controls
  int m_nSqlButtons = 0;
  CObArray m_rules;
  std::vector<bool> m_primaryBound;         // per column of the primary table
  std::vector<bool> m_primaryDeleteCompared;  // bound and not ignored on DELETE by every control
  std::map<CCorvelOb*, int> m_cursorSections;  // list control -> its cursor's section
};
