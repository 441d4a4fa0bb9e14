// CPanelAttributesSheet: the form properties sheet. Its pages never touch
// the form's panel while it is open: they edit the sheet's working copy,
// an independent deep copy (CPanelAttributes::operator=), and each page's
// OK assigns that copy to the form's panel.
//
// Ownership while the sheet is open: the working copy owns every table,
// join and sort in its lists and frees them with the sheet. A page owns
// what it made and has not yet handed to the copy, and what it took out of
// the copy; it frees both when the sheet closes, whether by OK or Cancel.
#pragma once

#include "afx/String.h"
#include "ui/PropertySheet.h"

class CPanelAttributes;
class CVyrDoc;

namespace vyr {

class CPanelAttributesSheet : public CPropertySheet {
  DECLARE_DYNCREATE(CPanelAttributesSheet)
public:
  // On the active form, with the sheet's own caption.
  CPanelAttributesSheet();
  // On pDoc (the active form when null).
  CPanelAttributesSheet(CVyrDoc* pDoc, UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CPanelAttributesSheet() override;

  // The form edited; null when there is none (the pages then show nothing
  // and change nothing).
  CVyrDoc* GetDocument() const { return m_pDoc; }
  // The working copy (never null).
  CPanelAttributes* m_pPanel;
  // How many tables the form has: the count when the sheet was made, which
  // the tables page keeps as it adds and deletes. The join and sort pages
  // read the copy's own count.
  int m_nTables = 0;

  // Assigns the working copy to the form's panel. Pages call it from OK
  // (also through Apply).
  void AssignToDocument();

  // The sheet a page belongs to, or null.
  static CPanelAttributesSheet* Of(CWnd* pPage);

private:
  void Init(CVyrDoc* pDoc);

  CVyrDoc* m_pDoc = nullptr;
};

// The text of a column of the panel's tables as the join and sort pages
// show it: the table's qualified name, a dot and the column's name (plain
// on servers of type 15, else delimited with the panel's identifier quote
// where needed). FALSE, with the component's text in strError (may be
// empty), when the table or column cannot be read.
BOOL GetPanelColumnText(CPanelAttributes& panel, LONG nTable, LONG nColumn, CString& strText,
                        CString& strError);
// A join's or sort's column that GetPanelColumnText cannot read, as the
// pages list it: the table's name and "?", or "?.?" without the table.
CString MissingColumnText(const CPanelAttributes& panel, LONG nTable);

// The column's data type as the join dialog compares it: its plain type
// name, taken from its SQL type, so that a column a form file describes and
// one the server describes compare alike on every engine.
CString GetColumnTypeName(int nSqlType);

}  // namespace vyr
