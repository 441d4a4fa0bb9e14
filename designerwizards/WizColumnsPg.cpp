// The form wizard's columns page.
#include "designerwizards/WizColumnsPg.h"

#include <memory>

#include "afx/Exception.h"
#include "afx/MsgBox.h"
#include "commonui/ListHelpers.h"
#include "designerwizards/FormWizard.h"
#include "formmodel/CtrlAttributes.h"
#include "formmodel/Table.h"
#include "foundations/BusyIndicator.h"
#include "foundations/ColumnDescriptor.h"
#include "foundations/KoltWrappers.h"
#include "res/vyr/resource.h"
#include "serverops/KoltConnection.h"
#include "serverops/KoltStatement.h"
#include "ui/DataExchange.h"

namespace vyr {

namespace {

// Ends the unit of work on the failure paths of LoadColumns. The driver object takes over the
// returned dispatch pointer and releases it. An exception from the rollback is dropped, so that it
// cannot replace the failure that led here.
void RollBackColumns(CKoltConnection& connection) {
  try {
    COleDispatchDriver result(connection.m_dispatch.Rollback(), TRUE);
  } catch (CException* e) {
    e->Delete();
  }
}

CString ColumnsText(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}

}  // namespace

IMPLEMENT_DYNCREATE(CWizColumnsPg, CPropertyPage)

CWizColumnsPg::CWizColumnsPg() : CPropertyPage(IDD_FORMWIZ_COLUMNS) {}

void CWizColumnsPg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FORMWIZ_COLUMN_LIST, m_list);
}

BOOL CWizColumnsPg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_list.EnableCheckBoxes();
  CRect rc;
  m_list.GetClientRect(&rc);
  m_list.InsertColumn(0, "", LVCFMT_LEFT, rc.Width() / 2);
  // The two columns together stay narrower than the list: of 440 pixels the name gets 220 and the
  // type 200.
  m_list.InsertColumn(1, "", LVCFMT_LEFT, rc.Width() * 5 / 11);
  return TRUE;
}

// An empty name is the mark for no table listed: the comparison in OnSetActive can then not
// succeed, whatever the sheet holds.
void CWizColumnsPg::ForgetTable() {
  m_strOwner.Empty();
  m_strName.Empty();
}

BOOL CWizColumnsPg::OnSetActive() {
  CFormWizard* pSheet = FormWizardOf(this);
  if (!pSheet) return FALSE;
  pSheet->SetButtons(TRUE, TRUE, FALSE, ID_WIZNEXT);
  // The same table is still listed, so rows, check marks and the sheet's table are left alone. Any
  // change of owner or name falls through to a new reading.
  if (!m_strName.IsEmpty() && pSheet->m_strOwner == m_strOwner && pSheet->m_strName == m_strName)
    return CPropertyPage::OnSetActive();
  // The old table goes before the new one is read, and the pointer is cleared at once: if
  // LoadColumns fails, the sheet has no table and the actions page refuses to open.
  delete pSheet->m_pTable;
  pSheet->m_pTable = nullptr;
  pSheet->m_arrChosenColumns.RemoveAll();
  // Until a table is read the page lists none, whatever it listed before.
  ForgetTable();
  m_list.DeleteAllItems();
  if (!LoadColumns()) return FALSE;
  // Recorded only after a successful reading, so that a failed one is tried again on the next
  // activation.
  m_strOwner = pSheet->m_strOwner;
  m_strName = pSheet->m_strName;
  return CPropertyPage::OnSetActive();
}

BOOL CWizColumnsPg::LoadColumns() {
  CFormWizard* pSheet = FormWizardOf(this);
  if (!pSheet) return FALSE;
  // Owned here until the commit has succeeded; each earlier return frees the half-built table and
  // leaves the sheet's pointer null.
  auto pTable = std::make_unique<CTable>();
  pTable->SetOwner(pSheet->m_strOwner);
  pTable->SetName(pSheet->m_strName);
  CKoltConnection* pConnection = pSheet->GetConnection();
  if (!pConnection) return FALSE;
  // The status text is only a courtesy to the user; failing to set it does not stop the reading.
  try {
    pConnection->m_dispatch.SetStatusText(ColumnsText(IDS_FORMWIZ_READING_COLUMNS));
  } catch (CException* e) {
    e->Delete();
  }
  CBusyIndicator busy(&pConnection->m_dispatch);

  std::unique_ptr<CKoltStatement> pStatement(pConnection->NewStatement());
  if (!pStatement) {
    RollBackColumns(*pConnection);
    return FALSE;
  }
  // The catalog's names as the server's SQL must give them.
  CString strTable;
  {
    IAServer server(pConnection->m_dispatch.GetServer());
    const BOOL bPlain = server.m_lpDispatch && server.GetServerType() == 15;
    // A server that reports a nonzero quote style gets single quotes round the names; a zero
    // style, or no server object, gets double quotes.
    strTable = pTable->GetSqlName(server.m_lpDispatch && server.GetQuoteStyle() ? '\'' : '"', bPlain);
  }
  // Prepare has shown the component's text when it fails.
  pStatement->m_dispatch.SetSqlText("select * from " + strTable);
  if (!pStatement->Prepare()) {
    RollBackColumns(*pConnection);
    // The text has been on screen already, so it is cleared once the rollback is done.
    pStatement->m_error.m_strError.Empty();
    return FALSE;
  }
  IAColumns* pColumns = pStatement->GetColumns();
  if (!pColumns) {
    RollBackColumns(*pConnection);
    AfxMessageBox(IDS_VYR_ERROR_OCCURRED, MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  pTable->SetColumns(pColumns);

  try {
    const short nCount = pColumns->GetCount();
    for (short i = 0; i < nCount; ++i) {
      LPDISPATCH lpColumn = pColumns->Item(COleVariant(LONG(i)));
      // IAError is built with FALSE and so does not release the pointer when the temporary dies.
      // The error path therefore releases it by hand, while on the good path the IAColumn below
      // takes it over with TRUE. Keep exactly one release on each path.
      if (!lpColumn || IAError(lpColumn, FALSE).GetIsError()) {
        // The reading ends with the component's text kept on the statement.
        if (lpColumn) pStatement->m_error.SetFromErrorObject(lpColumn);
        if (lpColumn) lpColumn->Release();
        RollBackColumns(*pConnection);
        return FALSE;
      }
      IAColumn column(lpColumn, TRUE);
      auto* pEntry = new CColumnBinding{0, i};
      // The entry is handed to the sheet's array before the row is made, so it stays reachable
      // even if the row cannot be added. The row's item data is a second pointer to the same
      // entry, not an owner.
      pSheet->m_arrColumnEntries.Add(pEntry);
      CString strType;
      CColumnDescriptor().GetTypeText(strType, column.GetSqlType(), column.GetScale(), column.GetPrecision(),
                                      column.GetLength());
      CStringArray texts;
      texts.Add(column.GetName());
      texts.Add(strType);
      const int nItem = AddListRow(m_list, texts);
      if (nItem < 0) continue;
      SetListItemCheck(m_list, nItem, 1);
      m_list.SetItemData(nItem, DWORD_PTR(pEntry));
    }
  } catch (CException* e) {
    e->Delete();
    RollBackColumns(*pConnection);
    AfxMessageBox(IDS_VYR_ERROR_OCCURRED, MB_OK | MB_ICONSTOP);
    return FALSE;
  }

  // Commit shows the component's text when it fails.
  if (!pConnection->Commit()) {
    pConnection->m_error.m_strError.Empty();
    RollBackColumns(*pConnection);
    m_list.DeleteAllItems();
    return FALSE;
  }
  pTable->SetPrimary(TRUE);
  pSheet->m_pTable = pTable.release();
  return TRUE;
}

void CWizColumnsPg::SaveChosenColumns() {
  CFormWizard* pSheet = FormWizardOf(this);
  if (!pSheet) return;
  // The list is rebuilt from the check marks on each call, so leaving the page repeatedly does not
  // pile up duplicates. It holds the same entry pointers as the rows, which must therefore live as
  // long as this list is used.
  pSheet->m_arrChosenColumns.RemoveAll();
  for (int i = 0; i < m_list.GetItemCount(); ++i)
    if (GetListItemCheck(m_list, i) == 1)
      pSheet->m_arrChosenColumns.Add(reinterpret_cast<void*>(m_list.GetItemData(i)));
}

LRESULT CWizColumnsPg::OnWizardNext() {
  SaveChosenColumns();
  return CPropertyPage::OnWizardNext();
}

BOOL CWizColumnsPg::OnWizardFinish() {
  SaveChosenColumns();
  return CPropertyPage::OnWizardFinish();
}

void CWizColumnsPg::OnOK() {
  SaveChosenColumns();
  CPropertyPage::OnOK();
}

}  // namespace vyr
