/*
 * Holds a private copy of a form's panel for property pages to edit and writes it back as a whole
 * on request. Both constructors go through Init, pages reach the sheet with Of and change
 * m_pPanel, and AssignToDocument carries the result to the form; destroying the sheet without that
 * call discards the edits. The free functions turn the panel's columns and SQL types into display
 * text.
 */
#include "designerpages/PanelAttributesSheet.h"

#include <memory>

#include "afx/Exception.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "formmodel/VyrDoc.h"
#include "foundations/KoltErrors.h"
#include "foundations/KoltWrappers.h"
#include "foundations/SqlTypes.h"
#include "res/vyr/resource.h"
#include "serverops/DesignerHost.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CPanelAttributesSheet, CPropertySheet)

CPanelAttributesSheet::CPanelAttributesSheet() : CPropertySheet(UINT(IDS_VYR_FORM_PROPERTIES)) { Init(nullptr); }

CPanelAttributesSheet::CPanelAttributesSheet(CVyrDoc* pDoc, UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage) {
  Init(pDoc);
}

void CPanelAttributesSheet::Init(CVyrDoc* pDoc) {
  m_pDoc = pDoc ? pDoc : GetActiveDoc();
  // The copy is made even when there is no form, so pages need to test only the sheet, not
  // m_pPanel. The table count is read after the assignment, or it would be that of an empty panel.
  m_pPanel = new CPanelAttributes;
  if (m_pDoc) *m_pPanel = m_pDoc->GetPanelRecord();
  m_nTables = m_pPanel->GetTableCount();
}

CPanelAttributesSheet::~CPanelAttributesSheet() {
  // The copy owns its objects outright, so it goes like any panel.
  delete m_pPanel;
}

void CPanelAttributesSheet::AssignToDocument() {
  if (!m_pDoc) return;
  // The whole record is replaced, including fields that other pages stored in the copy. The copy
  // stays with the sheet, so this can be called again after further edits.
  m_pDoc->GetPanelRecord() = *m_pPanel;
}

CPanelAttributesSheet* CPanelAttributesSheet::Of(CWnd* pPage) {
  // A parent of another class also gives null, so callers must test the result. The page needs its
  // window for this, as the sheet is found through the window's parent.
  return pPage ? DYNAMIC_DOWNCAST(CPanelAttributesSheet, pPage->GetParent()) : nullptr;
}

BOOL GetPanelColumnText(CPanelAttributes& panel, LONG nTable, LONG nColumn, CString& strText, CString& strError) {
  // Both outputs are cleared first, so after FALSE an empty strError means there is nothing to
  // report, while a filled one carries the text of a failed read.
  strText.Empty();
  strError.Empty();
  const CTable* pTable = panel.GetTableAt(int(nTable));
  // A table described without its columns names none, and has nothing to
  // report about it.
  if (!pTable || !pTable->GetColumns() || pTable->GetColumns()->GetCount() == 0 || nColumn < 0) return FALSE;
  std::unique_ptr<IAColumn> pColumn;
  try {
    // The smart pointer takes over the column, so each later return releases it.
    pColumn.reset(pTable->GetColumns()->GetItemChecked(nColumn));
  } catch (IAError* e) {
    strError = e->GetDescription();
    delete e;
    return FALSE;
  } catch (CException* e) {
    strError = e->GetErrorMessage();
    e->Delete();
    return FALSE;
  }
  if (!pColumn) return FALSE;
  strText = panel.GetTableLabel(int(nTable)) + ".";
  IAServer* pServer = panel.GetServerObject();
  if (pServer && pServer->GetServerType() == 15)
    strText += pColumn->GetName();
  else
    strText += pColumn->GetQuotedName(SHORT(panel.GetIdentifierQuote()));
  return TRUE;
}

CString MissingColumnText(const CPanelAttributes& panel, LONG nTable) {
  if (!panel.GetTableAt(int(nTable))) return "?.?";
  return panel.GetTableLabel(int(nTable)) + ".?";
}

CString GetColumnTypeName(int nSqlType) {
  // The type is reduced to its base type before the comparison, so one case covers its variants.
  // Types not listed share the name UNKNOWN.
  switch (SqlBaseType(nSqlType)) {
    case SQLTYPE_DATE: return "DATE";
    case SQLTYPE_TIME: return "TIME";
    case SQLTYPE_TIMESTAMP: return "TIMESTAMP";
    case SQLTYPE_BLOB: return "BLOB";
    case SQLTYPE_CLOB: return "CLOB";
    case SQLTYPE_DBCLOB: return "DBCLOB";
    case SQLTYPE_VARCHAR: return "VARCHAR";
    case SQLTYPE_CHAR: return "CHAR";
    case SQLTYPE_LONG_VARCHAR: return "LONG VARCHAR";
    case SQLTYPE_VARGRAPHIC: return "VARGRAPHIC";
    case SQLTYPE_GRAPHIC: return "GRAPHIC";
    case SQLTYPE_LONG_VARGRAPHIC: return "LONG VARGRAPHIC";
    case SQLTYPE_FLOAT: return "FLOAT";
    case SQLTYPE_DECIMAL: return "DECIMAL";
    case SQLTYPE_BIGINT: return "BIGINT";
    case SQLTYPE_INTEGER: return "INTEGER";
    case SQLTYPE_SMALLINT: return "SMALLINT";
    case SQLTYPE_NUMERIC: return "NUMERIC";
    case SQLTYPE_ROWID: return "ROWID";
    default: return "UNKNOWN";
  }
}

}  // namespace vyr
