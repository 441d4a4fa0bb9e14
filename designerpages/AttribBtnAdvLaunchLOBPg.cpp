/*
 * Shows and edits the details of an action on a LOB column: the column, and either one fixed
 * extension or a mapping from a control's values to extensions. ShowAction turns the advanced
 * page's m_params and m_linked into texts and list rows. OnChange opens a sheet of two pages
 * loaded from the same arrays, and at Apply or OK rebuilds the arrays from those pages and calls
 * ShowAction again. GatherCandidates supplies the controls and columns that can drive a mapping,
 * with values read from the primary table. The arrays belong to the advanced page, so m_pAdvPage
 * must be set first.
 */
#include "designerpages/AttribBtnAdvLaunchLOBPg.h"

#include <functional>
#include <memory>
#include <string>

#include "afx/MsgBox.h"
#include "designer/VwListGridObs.h"
#include "designer/VwObs.h"
#include "designerpages/AttribAdvBtnPg.h"
#include "designerpages/AttribColumnPg.h"
#include "designerpages/AttribLobAssociationPg.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxAttributes.h"
#include "formmodel/VyrDoc.h"
#include "foundations/KoltWrappers.h"
#include "foundations/SqlIdentifierHelper.h"
#include "foundations/SqlTypes.h"
#include "kolt/KoltDispatchIds.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"
#include "ui/PropertySheet.h"

namespace vyr {

namespace {

// The sheet of the column and association pages: what Apply applied is
// taken at once, so that Cancel afterwards keeps it.
class CAssociationSheet : public CPropertySheet {
public:
  using CPropertySheet::CPropertySheet;
  std::function<void()> m_onApplied;

protected:
  void OnApplied() override {
    if (m_onApplied) m_onApplied();
  }
};

// The caption of a select statement as value source.
constexpr UINT kIdsSelectStatement = 32937;

// GatherCandidates uses this to keep LOB columns from being offered as the source of a mapping.
BOOL IsLobType(int nSqlType) {
  const int nBase = SqlBaseType(SHORT(nSqlType));
  return nBase == SQLTYPE_BLOB || nBase == SQLTYPE_CLOB || nBase == SQLTYPE_DBCLOB;
}

CString Loaded(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}

// Converts in place, so the caller's variant becomes a string. Empty and null values give an empty
// text, as does a null string pointer, whose length is 0.
CString ValueText(COleVariant& value) {
  if (value.vt == VT_EMPTY || value.vt == VT_NULL) return CString();
  if (value.vt != VT_BSTR) value.ChangeType(VT_BSTR);
  return CString(std::string(value.bstrVal ? value.bstrVal : "", SysStringLen(value.bstrVal)));
}

// The column a text box (or a list without a select source) is bound to:
// its name and SQL type; FALSE when the binding names no column.
BOOL BoundColumn(const CPanelAttributes& panel, const CColumnBinding& binding, CString& strName, int& nSqlType) {
  const CTable* pTable = binding.IsBound() ? panel.GetTableAt(binding.nTableIndex) : nullptr;
  IAColumns* pColumns = pTable ? pTable->GetColumns() : nullptr;
  // An unbound control, a missing table and columns without an object behind them all end here as
  // no column.
  if (!pColumns || !pColumns->m_lpDispatch) return FALSE;
  try {
    std::unique_ptr<IAColumn> pColumn(pColumns->GetItemChecked(SHORT(binding.nColumnIndex)));
    if (!pColumn) return FALSE;
    strName = pColumn->GetName();
    nSqlType = pColumn->GetSqlType();
    return TRUE;
  } catch (IAError* pError) {
    // Exceptions arrive as pointers and have to be freed here. Either kind then falls through to
    // FALSE, and no message is shown.
    delete pError;
  } catch (CException* e) {
    e->Delete();
  }
  return FALSE;
}

// Every row of the columns of a table, row by row; an SQL error shows its
// text and ends the reading.
void ReadColumnValues(IAConnection& connection, const CString& strColumns, const CString& strTable,
                      CStringArray& values) {
  std::unique_ptr<IAStatement> statement;
  try {
    std::unique_ptr<IAStatements> statements(connection.GetStatementsChecked());
    statement.reset(statements->AddChecked());
  } catch (IAError* pError) {
    AfxMessageBox(pError->GetDescription(), MB_OK);
    delete pError;
    return;
  }
  CString sql;
  sql.Format("SELECT %s FROM %s", strColumns.GetString(), strTable.GetString());
  statement->SetSqlText(sql);
  // A returned object is not yet a failure; GetIsError decides. The wrapper takes the pointer over
  // and releases it.
  if (LPDISPATCH pOpened = statement->Open()) {
    IAError result(pOpened, TRUE);
    if (result.GetIsError()) {
      AfxMessageBox(result.GetDescription(), MB_OK);
      return;
    }
  }
  try {
    std::unique_ptr<IAColumns> resultColumns(statement->GetColumnsChecked());
    const int nCount = resultColumns ? resultColumns->GetCount() : 0;
    for (;;) {
      std::unique_ptr<IASqlStatus> status(statement->FetchNextWithMessage());
      // Reading ends at a missing status, at the end of the rows or at a negative code. Other
      // positive codes do not stop it, and the row is still taken.
      if (!status || status->GetSqlCode() == KoltDispatch::kSqlCodeNoMoreRows || status->GetSqlCode() < 0) break;
      for (int i = 0; i < nCount; ++i) {
        COleVariant value = statement->GetValueChecked(i);
        // The result is one flat list. With 2 columns, entry 5 is row 2, column 1, counting both
        // from 0. Rows read before an error stay in the list.
        values.Add(ValueText(value));
      }
    }
  } catch (IAError* pError) {
    AfxMessageBox(pError->GetDescription(), MB_OK);
    delete pError;
  } catch (CException* e) {
    e->Delete();
  }
  try {
    // The wrapper only serves to release what Close returns; its result is not looked at.
    IAError closed(statement->Close(), TRUE);
  } catch (CException* e) {
    e->Delete();
  }
}

}  // namespace

IMPLEMENT_DYNCREATE(CAttribBtnAdvLaunchLOBPg, CPropertyPage)

CAttribBtnAdvLaunchLOBPg::CAttribBtnAdvLaunchLOBPg() : CPropertyPage(IDD_ATTRIB_ADV_LAUNCH_LOB) {}
CAttribBtnAdvLaunchLOBPg::~CAttribBtnAdvLaunchLOBPg() = default;

CVyrDoc* CAttribBtnAdvLaunchLOBPg::Doc() const { return m_pAdvPage ? m_pAdvPage->Doc() : nullptr; }

void CAttribBtnAdvLaunchLOBPg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LAUNCHLOB_LIST, m_list);
  DDX_Text(pDX, IDC_LAUNCHLOB_COLUMN, m_strColumn);
  DDX_Text(pDX, IDC_LAUNCHLOB_EXTENSION, m_strExtension);
  DDX_Text(pDX, IDC_LAUNCHLOB_MAPPING, m_strMapping);
}

BOOL CAttribBtnAdvLaunchLOBPg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CRect rc;
  m_list.GetClientRect(&rc);
  // Two equal columns, each 16 short of half the width: a client width of 300 gives 134 for each.
  const int nWidth = rc.Width() / 2 - 16;
  m_list.InsertColumn(0, Loaded(IDS_VYR_MAPPING_VALUE), LVCFMT_LEFT, nWidth);
  m_list.InsertColumn(1, Loaded(IDS_VYR_MAPPING_EXTENSION), LVCFMT_LEFT, nWidth);
  return TRUE;
}

BOOL CAttribBtnAdvLaunchLOBPg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_LAUNCHLOB_CHANGE) {
    OnChange();
    return TRUE;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

// Works from the advanced page's arrays alone, so it can be called whenever they change. It also
// runs without a window: the members are set, and only the list rows and the final exchange are
// left out.
void CAttribBtnAdvLaunchLOBPg::ShowAction() {
  if (!m_pAdvPage) return;
  const CStringArray& params = m_pAdvPage->m_params;
  const CStringArray& linked = m_pAdvPage->m_linked;
  const CString strNone = Loaded(IDS_LOBASSOC_NONE);
  if (m_list.m_hWnd) m_list.DeleteAllItems();
  m_strMapping = params.IsEmpty() ? strNone : params[0];
  m_strColumn = strNone;
  m_strExtension = strNone;
  // Layout of m_linked: entry 0 is the extension or the mapping column, entry 1 is empty for an
  // extension and a blank for a mapping, entries 2 and 3 are the table and column indexes, and
  // value and extension pairs follow from entry 4. For example "txt", "", "0", "2" is extension
  // txt for column 2 of table 0. With fewer than four entries column and extension read as none.
  if (linked.GetSize() >= 4) {
    if (linked.GetSize() == 4 && linked[1].IsEmpty()) {
      m_strExtension = linked[0];
    } else {
      // Pairs only: a last value without its extension is passed over.
      for (INT_PTR i = 4; i + 1 < linked.GetSize() && m_list.m_hWnd; i += 2) {
        const int nItem = m_list.InsertItem(m_list.GetItemCount(), linked[i]);
        m_list.SetItemText(nItem, 1, linked[i + 1]);
      }
      // The control's name is already in the text, so control LIST1 with column TYPE reads
      // "LIST1.TYPE".
      if (!linked[0].IsEmpty()) m_strMapping += "." + linked[0];
    }
    // The column by its indexes; one that names no column reads as none.
    CVyrDoc* pDoc = Doc();
    const int nTable = std::atoi(linked[2]);
    const CTable* pTable = pDoc ? pDoc->GetPanelRecord().GetTableAt(nTable) : nullptr;
    IAColumns* pColumns = pTable ? pTable->GetColumns() : nullptr;
    const int nColumn = std::atoi(linked[3]);
    if (pColumns && pColumns->m_lpDispatch && nColumn >= 0) {
      try {
        // The form's tables may have changed since the indexes were stored, so the index is
        // checked against the count before the column is fetched.
        if (nColumn < pColumns->GetCount()) {
          std::unique_ptr<IAColumn> pColumn(pColumns->GetItemChecked(SHORT(nColumn)));
          if (pColumn)
            m_strColumn = pDoc->GetPanelRecord().GetTableLabel(nTable) + "." + pColumn->GetName() + " (" +
                          pColumn->GetTypeName() + ")";
        }
      } catch (IAError* pError) {
        delete pError;
      } catch (CException* e) {
        e->Delete();
      }
    }
  }
  if (m_hWnd) UpdateData(FALSE);
}

// Entry i of names belongs to entry i of columns, a new CStringArray that the caller must delete.
// prefillNames lists the controls bound to the primary table, and prefillValues their values row
// by row, in the same order within each row.
void CAttribBtnAdvLaunchLOBPg::GatherCandidates(CVyrDoc& doc, CStringArray& names, CPtrArray& columns,
                                                CStringArray& prefillNames, CStringArray& prefillValues) {
  CPanelAttributes& panel = doc.GetPanelRecord();
  char chQuote = panel.GetIdentifierQuote();
  if (!chQuote) chQuote = '"';
  const CString strSelectCaption = FormModelHost().GetCaption(kIdsSelectStatement);
  const int nPrimary = panel.GetPrimaryTableIndex();
  CString strPrimaryColumns;
  for (INT_PTR i = 0; i < doc.GetObCount(); ++i) {
    CCorvelOb* pOb = doc.GetOb(i);
    const BOOL bText = dynamic_cast<CVwEdit*>(pOb) || dynamic_cast<CVwMLEdit*>(pOb);
    const BOOL bList =
        dynamic_cast<CVwListBox*>(pOb) || dynamic_cast<CVwCombo*>(pOb) || dynamic_cast<CVwListExtCtrlOb*>(pOb);
    if (!bText && !bList) continue;
    CFormCtrl* pCtrl = GetObjectCtrl(pOb);
    auto* pRecord = pCtrl ? dynamic_cast<CTextBoxAttributes*>(pCtrl->GetAttributes()) : nullptr;
    if (!pRecord) continue;
    auto* pColumns = new CStringArray;
    BOOL bPrimary = FALSE;
    // A list filled by a select statement offers that statement's result columns. Every other
    // control offers the one column it is bound to.
    if (bList && pRecord->m_strValueSource == strSelectCaption) {
      const CStringArray& result = pRecord->GetResultColumns(&panel);
      // The types are known only when there is one for each column.
      const BOOL bTyped = pRecord->m_resultColumnTypes.GetSize() == result.GetSize();
      for (INT_PTR c = 0; c < result.GetSize(); ++c)
        if (!bTyped || !IsLobType(int(pRecord->m_resultColumnTypes[c]))) pColumns->Add(result[c]);
    } else {
      CString strName;
      int nSqlType = 0;
      if (BoundColumn(panel, pRecord->m_binding, strName, nSqlType) && !IsLobType(nSqlType)) {
        // Quoted before it is stored, because the same text later goes into the SELECT that reads
        // the primary table.
        CSqlIdentifierHelper::QuoteIfNeeded(strName, chQuote);
        pColumns->Add(strName);
        // Only a bound column can count as primary, so lists with a select statement take no part
        // in the prefilled values.
        bPrimary = nPrimary >= 0 && pRecord->m_binding.nTableIndex == nPrimary;
      }
    }
    // A control left with no usable column is no candidate, and its array has to be freed here
    // because nothing else holds it yet.
    if (pColumns->IsEmpty()) {
      delete pColumns;
      continue;
    }
    names.Add(pOb->GetCode());
    if (bPrimary) {
      prefillNames.Add(pOb->GetCode());
      if (!strPrimaryColumns.IsEmpty()) strPrimaryColumns += ",";
      // Grows in step with prefillNames. Two controls bound to the same column name it twice,
      // which keeps the positions in each row matched to the names.
      strPrimaryColumns += (*pColumns)[0];
    }
    columns.Add(pColumns);
  }
  if (strPrimaryColumns.IsEmpty()) return;
  const CTable* pPrimary = panel.GetTableAt(nPrimary);
  IAConnection* pConnection = FormModelHost().GetServerConnection(panel.GetServer(), TRUE);
  // The control names have been gathered by now; without a table or a connection just the values
  // stay empty.
  if (!pPrimary || !pConnection) return;
  ReadColumnValues(*pConnection, strPrimaryColumns, panel.GetTableSqlName(*pPrimary), prefillValues);
}

// Loads the two pages from the action's arrays, runs the sheet, and writes the settings back
// through take.
void CAttribBtnAdvLaunchLOBPg::OnChange() {
  CVyrDoc* pDoc = Doc();
  if (!m_pAdvPage || !pDoc) return;
  CStringArray& params = m_pAdvPage->m_params;
  CStringArray& linked = m_pAdvPage->m_linked;

  CAssociationSheet sheet(IDS_LOBASSOC_SHEET_CAPTION, this);
  CAttribColumnPg columnPage;
  columnPage.m_pDoc = pDoc;
  columnPage.m_bLobOnly = TRUE;
  columnPage.m_bForLaunchLob = TRUE;
  CAttribLobAssociationPg associationPage;
  associationPage.m_pColumnPage = &columnPage;
  sheet.AddPage(&columnPage);
  sheet.AddPage(&associationPage);

  CStringArray names, prefillNames, prefillValues;
  CPtrArray columns;
  GatherCandidates(*pDoc, names, columns, prefillNames, prefillValues);
  associationPage.SetCandidates(names, columns, pDoc);
  // The arrays made by GatherCandidates end here, so nothing may use them after this line.
  for (void* p : columns) delete static_cast<CStringArray*>(p);
  associationPage.m_prefillNames.Copy(prefillNames);
  associationPage.m_prefillValues.Copy(prefillValues);

  // Entry 1 tells the two modes apart, just as take writes it and ShowAction reads it.
  const BOOL bMapping = linked.GetSize() >= 4 && !linked[1].IsEmpty();
  CStringArray values, extensions;
  for (INT_PTR i = 4; i + 1 < linked.GetSize(); i += 2) {
    values.Add(linked[i]);
    extensions.Add(linked[i + 1]);
  }
  associationPage.SetAssociation(values, extensions, params.IsEmpty() ? CString() : params[0],
                                 linked.IsEmpty() ? CString() : linked[0], bMapping);
  if (linked.GetSize() >= 4) {
    columnPage.m_nTable = std::atoi(linked[2]);
    columnPage.m_nColumn = SHORT(std::atoi(linked[3]));
    // Runs only after both indexes are set, since it judges them together.
    columnPage.ValidateColumnIndexes();
  }
  // The pages' settings become the action's at OK, and at Apply already.
  const auto take = [&] {
    // Mapping mode without a chosen control is stored as a plain extension.
    const BOOL bMapped = associationPage.IsMappingMode() && !associationPage.GetMappingControl().IsEmpty();
    CString strTable, strColumn;
    strTable.Format("%d", columnPage.m_nTable);
    strColumn.Format("%d", int(columnPage.m_nColumn));
    linked.RemoveAll();
    params.RemoveAll();
    linked.Add(bMapped ? associationPage.GetMappingColumn() : associationPage.GetExtension());
    // The blank is the mark of a mapping. It must not be empty, or the settings would be read back
    // as an extension.
    linked.Add(bMapped ? CString(" ") : CString());
    linked.Add(strTable);
    linked.Add(strColumn);
    if (bMapped) {
      associationPage.GetMappingTable(values, extensions);
      // The shorter of the two lists sets the number of pairs, so every value written has its
      // extension.
      for (INT_PTR i = 0; i < values.GetSize() && i < extensions.GetSize(); ++i) {
        linked.Add(values[i]);
        linked.Add(extensions[i]);
      }
      params.Add(associationPage.GetMappingControl());
    }
    // Reads back the arrays just written, so the page shows what was stored.
    ShowAction();
    SetModified();
  };
  // take holds references to the pages and arrays of this method, so it may run only while the
  // method does. It rebuilds both arrays from the start, so Apply followed by OK stores nothing
  // twice.
  sheet.m_onApplied = take;
  if (sheet.DoModal() == IDOK) take();
}

}  // namespace vyr
