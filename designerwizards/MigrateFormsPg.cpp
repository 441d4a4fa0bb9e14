/*
 * Lists the open forms with check boxes and turns the rows into the wizard's items. OnInitDialog
 * walks the documents of the application's templates, and list changes recompute whether Next is
 * enabled. OnWizardNext makes one item per row, ticked or not, with the form's SELECT statements
 * and tables; once an item exists, later passes only refresh its tick. Row number and item index
 * are therefore the same number, so the rows must keep their order while the wizard is open.
 */
#include "designerwizards/MigrateFormsPg.h"

#include "afx/WinApp.h"
#include "designerwizards/MigrateServersPg.h"
#include "designerwizards/MigrateWiz.h"
#include "foundations/KoltWrappers.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/CheckBoxCtrl.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/SqlSource.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxCtrl.h"
#include "formmodel/VyrDoc.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"
#include "ui/DocTemplate.h"
#include "velmora/CorvelView.h"

namespace vyr {

namespace {

// The three arrays run in parallel: index e has to mean the same statement in m_entries,
// m_newTexts and m_numbers, so entries are added here to all of them at once.
void AddMigrateEntry(CMigrateItem& item, CFormCtrl* pCtrl, CCorvelOb* pOb, UINT nNumber) {
  item.m_entries.push_back({pCtrl, pOb});
  item.m_newTexts.Add(CString());
  item.m_numbers.Add(nNumber);
}

}  // namespace

IMPLEMENT_DYNCREATE(CMigrateFormsPg, CPropertyPage)

BEGIN_MESSAGE_MAP(CMigrateFormsPg, CPropertyPage)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_MIGRATE_FORM_LIST, OnItemChanged)
END_MESSAGE_MAP()

CMigrateFormsPg::CMigrateFormsPg() : CPropertyPage(IDD_MIGRATE_FORMS) {}
CMigrateFormsPg::~CMigrateFormsPg() = default;

void CMigrateFormsPg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MIGRATE_FORM_LIST, m_list);
}

BOOL CMigrateFormsPg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // The template's list is owner-drawn: its rows draw their check boxes.
  m_list.m_bOwnerDrawn = TRUE;
  m_list.EnableCheckBoxes();
  CRect rc;
  m_list.GetClientRect(&rc);
  const int nWidth = rc.Width();
  CString strServer, strTitle, strName;
  strServer.LoadString(IDS_MIGRATE_COL_SERVER);
  strTitle.LoadString(IDS_MIGRATE_COL_FORM_TITLE);
  strName.LoadString(IDS_MIGRATE_COL_FORM_NAME);
  // The three widths leave about 4% of the list free: at 480 pixels they are 160, 150 and 150,
  // together 460.
  m_list.InsertColumn(0, strServer, LVCFMT_LEFT, nWidth / 3);
  m_list.InsertColumn(1, strTitle, LVCFMT_LEFT, int(nWidth * 0.3125));
  m_list.InsertColumn(2, strName, LVCFMT_LEFT, int(nWidth * 0.3125));
  CWinApp* pApp = AfxGetApp();
  POSITION posTemplate = pApp ? pApp->GetFirstDocTemplatePosition() : nullptr;
  while (posTemplate) {
    CDocTemplate* pTemplate = pApp->GetNextDocTemplate(posTemplate);
    POSITION pos = pTemplate->GetFirstDocPosition();
    while (pos) {
      auto* pDoc = dynamic_cast<CVyrDoc*>(pTemplate->GetNextDoc(pos));
      if (!pDoc) continue;
      CPanelAttributes& panel = pDoc->GetPanelRecord();
      CString strServerName;
      if (IAServer* pServer = panel.GetServerObject()) {
        // A server that fails to give its name does not cost the form its row; the server column
        // just stays empty.
        try {
          strServerName = pServer->GetName();
        } catch (CException* e) {
          e->Delete();
        }
      }
      CString strFormName;
      if (pDoc->IsServerForm()) {
        strFormName = panel.GetOwner() + "." + panel.GetName();
        strFormName.MakeUpper();
      } else {
        // The file's name first, its folder after it: a long path would
        // otherwise show only its start, cut off before the name.
        const CString strPath = pDoc->GetPathName();
        // With "/forms/a.frm" the slash is at 6 and the text becomes "a.frm (/forms)"; "/a.frm"
        // gives "a.frm (/)". Without a slash the index is -1, so Mid(0) takes the whole path and
        // no folder follows.
        const int nSlash = strPath.ReverseFind('/');
        strFormName = strPath.Mid(nSlash + 1);
        if (nSlash >= 0) strFormName += " (" + (nSlash == 0 ? CString("/") : strPath.Left(nSlash)) + ")";
      }
      const int nRow = m_list.InsertItem(m_list.GetItemCount(), strServerName);
      m_list.SetItemText(nRow, 1, pDoc->GetTitle());
      m_list.SetItemText(nRow, 2, strFormName);
      // OnWizardNext reads the document back from the row's item data. The pointer is borrowed, so
      // the form must stay open while the wizard uses it.
      m_list.SetItemData(nRow, reinterpret_cast<DWORD_PTR>(pDoc));
      SetListItemCheck(m_list, nRow, FALSE);
    }
  }
  return TRUE;
}

BOOL CMigrateFormsPg::AnyTicked() {
  if (!m_list.GetSafeHwnd()) return FALSE;
  for (int i = 0; i < m_list.GetItemCount(); ++i)
    if (GetListItemCheck(m_list, i) == 1) return TRUE;
  return FALSE;
}

void CMigrateFormsPg::UpdateButtons() {
  // Next needs at least one ticked form.
  if (CMigrateWiz* pWiz = CMigrateWiz::FromPage(this)) pWiz->SetButtons(FALSE, AnyTicked(), FALSE);
}

BOOL CMigrateFormsPg::OnSetActive() {
  UpdateButtons();
  return CPropertyPage::OnSetActive();
}

void CMigrateFormsPg::OnItemChanged(NMHDR*, LRESULT* pResult) {
  UpdateButtons();
  if (pResult) *pResult = 0;
}

void CMigrateFormsPg::CollectStatements(CMigrateItem& item) {
  CCorvelView* pView = CMigrateWiz::GetFormView(item.m_pDoc);
  if (!pView) return;
  for (INT_PTR i = 0; i < pView->GetObCount(); ++i) {
    CCorvelOb* pOb = pView->GetOb(i);
    CFormCtrl* pCtrl = GetObjectCtrl(pOb);
    if (!pCtrl) continue;
    if (auto* pButton = dynamic_cast<CActionBtnCtrl*>(pCtrl)) {
      CActionBtnAttributes& action = pButton->GetRecord();
      if (action.IsAction(IDS_MIGRATE_SQL_ACTION)) {
        AddMigrateEntry(item, pCtrl, pOb, 0);
      } else if (action.IsAction(IDS_MIGRATE_MULTIPLE_ACTION)) {
        // A multiple-actions button gives one entry per SQL sub-action, numbered by its position:
        // if only the second and third of three are SQL, the entries get 1 and 2.
        for (int n = 0; n < action.GetSubActionCount(); ++n)
          if (action.GetSubAction(n)->IsAction(IDS_MIGRATE_SQL_ACTION)) AddMigrateEntry(item, pCtrl, pOb, UINT(n));
      }
      continue;
    }
    // Edits, combo and list boxes, list and grid controls; a check box
    // keeps no statement.
    if (!dynamic_cast<CTextBoxCtrl*>(pCtrl) || dynamic_cast<CCheckBoxCtrl*>(pCtrl)) continue;
    auto* pRecord = dynamic_cast<CTextBoxAttributes*>(pCtrl->GetAttributes());
    if (!pRecord) continue;
    const CString strSelect = FormModelHost().GetCaption(IDS_MIGRATE_SELECT_KIND);
    // One control can give up to five entries. If the value source and the replacement values at 0
    // and 2 are SELECTs, the numbers are 0, 1 and 3; the shift by one keeps 0 free for the value
    // source.
    if (pRecord->m_strValueSource == strSelect) AddMigrateEntry(item, pCtrl, pOb, 0);
    for (int n = 0; n < 4; ++n)
      if (CSqlSource* pSource = pRecord->GetReplaceValue(n); pSource && pSource->GetKind() == strSelect)
        AddMigrateEntry(item, pCtrl, pOb, UINT(n + 1));
  }
}

LRESULT CMigrateFormsPg::OnWizardNext() {
  CMigrateWiz* pWiz = CMigrateWiz::FromPage(this);
  if (!pWiz) return -1;
  CMigrateItemArray& items = pWiz->m_items;
  for (int nRow = 0; nRow < m_list.GetItemCount(); ++nRow) {
    // Only rows without an item get one, so going back and forth keeps the targets and new
    // statement texts already entered for the other forms.
    if (nRow >= items.GetSize()) {
      CMigrateItem item;
      item.m_strText1 = m_list.GetItemText(nRow, 2);
      item.m_strText2 = m_list.GetItemText(nRow, 0);
      item.m_pDoc = reinterpret_cast<CVyrDoc*>(m_list.GetItemData(nRow));
      CollectStatements(item);
      CPanelAttributes& panel = item.m_pDoc->GetPanelRecord();
      for (int t = 0; t < panel.GetTableCount(); ++t) {
        CMigrateItem table;
        panel.GetTableAt(t)->GetQualifiedName(table.m_strText2);
        item.GetSubItems().Add(table);
      }
      items.Add(item);
    }
    CMigrateItem& item = items[nRow];
    item.m_dwFlag = GetListItemCheck(m_list, nRow) == 1 ? 1 : 0;
    // An unticked form must not keep a target from an earlier pass, or it would come back already
    // linked when ticked again.
    if (!item.m_dwFlag) pWiz->ClearFormTarget(nRow);
  }
  // The ticks may have changed, so the servers page has to rebuild its lists before it is shown
  // again.
  pWiz->m_pServersPg->m_bRefill = TRUE;
  return 0;
}

}  // namespace vyr
