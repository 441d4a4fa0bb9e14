// vyr::CScreenImporter: turns one screen of the earlier screen product's
// catalog (SRVNPNL1 and SRVNPNL2 under a catalog owner) into the content of
// a new, empty form: its tables, joins and sort order, then its fields as
// labels and bound text boxes with their defaults and rules, and a row of
// buttons. The document is filled in place; a failed import leaves what it
// made in the document, which its caller then destroys.
#pragma once

#include "afx/Coll.h"
#include "afx/String.h"
#include "win32/WinTypes.h"

class CCorvelOb;
class CCtrlAttributes;
class CKoltConnection;
class CKoltStatement;
class CRuleOb;
class CTextBoxAttributes;
class CVyrDoc;

namespace vyr {

// One SRVNPNL2 row, all values as the catalog gives them (texts; the
// numeric columns as numbers).
struct CScreenField {
  CString strControls;    // CTRLS: the control code
  CString strRow;         // ROWX
  CString strColumn;      // COL
  CString strFieldType;   // FLDTP
  LONG nLength = 0;       // SZFLD
  CString strFocus;       // ICFLG: "IC" takes the initial focus
  CString strDefault;     // DFLT: label text or default value
  CString strTable;       // TBLID: owner.table of the bound column
  CString strElement;     // ELEID: the column
  LONG nPrecision = 0;    // PRCSN
  CString strFolds;       // FOLDS: "U" upper case; "R", "N", "L" numeric
  CString strTests;       // TESTS: "D", "I" or "-"
  CString strInsert;      // INRQD
  CString strSearch;      // SEWHR
  CString strUpdateWhere; // UPWHR
  CString strUpdateSet;   // UPRQD
  CString strEmits;       // EMITS
  LONG nReference = 0;    // REFNO (not used)
  CString strMinimum;     // MINVAL: lower bound or the "!" list of values
  CString strMaximum;     // MAXVAL
  LONG nPage = 0;         // SPAGE
  CString strDelete;      // DEWHR
};

class CScreenImporter {
public:
  CScreenImporter() = default;

  // FALSE when nothing usable was imported (the importer has said why).
  BOOL Import(LPCTSTR lpszServer, LPCTSTR lpszCatalogOwner, LPCTSTR lpszScreenOwner, LPCTSTR lpszScreenId,
              CVyrDoc* pDoc);

  // The screen's SRVNPNL1 row and its conversion.
  BOOL ReadPanel();
  // Tables (when the primary table text is not empty), joins, sort order.
  BOOL ParsePanel(const CString& strTables, const CString& strPrimary, const CString& strJoins,
                  const CString& strOrders);
  BOOL AddTables(const CStringArray& tables, const CString& strPrimary);
  void AddJoins(const CStringArray& joins);
  void AddSorts(const CStringArray& items);
  // Table and column of the column position n counted over the columns of
  // all tables in list order; FALSE when no table holds it.
  BOOL ColumnAtPosition(int n, int& nTable, WORD& nColumn) const;

  // The screen's SRVNPNL2 rows, each a field.
  BOOL ReadFields();
  void AddField(const CScreenField& field);
  // The object of the control code placed on the form: its control id, -1
  // for labels and codes that make nothing.
  int CreateImportedControl(const CString& strCode, int nRow, int nColumn, const CString& strFieldType,
                            LONG nLength, const CString& strText);
  // The row of six buttons under the last field, then the form fitted.
  void AddStandardButtons();

  void SetBinding(int nId, const CScreenField& field);
  void AddNumericRule(int nId, const CScreenField& field);
  void AddValueTests(int nId, const CScreenField& field);
  void ConvertInsertCode(int nId, const CScreenField& field);
  void ConvertSearchCode(int nId, const CScreenField& field);
  void ConvertUpdateCodes(int nId, const CScreenField& field);
  void ConvertDeleteCode(int nId, const CScreenField& field);

  CCtrlAttributes* GetControlAttributes(int nId) const;
  CString GetControlName(int nId) const;
  // Fills replacement record nIndex of the text box: kind (a string id of
  // the four kinds), the statement it applies to and, for literals, the
  // value.
  void SetReplaceValue(int nId, int nIndex, UINT nKind, const CString& strValue);

  CVyrDoc* m_pDoc = nullptr;               // not owned
  CKoltConnection* m_pConnection = nullptr;  // the registry's, not owned
  CString m_strCatalogOwner;
  CString m_strScreenOwner;
  CString m_strScreenId;
  SHORT m_nPage = 1;
  int m_nRowOffset = 0;
  int m_nLastRow = 0;
  int m_nReplaceCounter = 0;

private:
  // Sets the three "&" parameters of a catalog statement; FALSE (the text
  // in the statement's error holder, nothing shown) when the component
  // refuses one.
  BOOL SetCatalogParameters(CKoltStatement& statement);
  // A new rule of the type on the control, with its default message,
  // tested on the events of the mask.
  CRuleOb* NewRule(int nType, int nId, int nEventMask) const;
  void AddRule(int nType, int nId, int nEventMask) const;
  void ReplaceByEmits(int nId, int nIndex, const CScreenField& field);
  void Rollback();
};

}  // namespace vyr
