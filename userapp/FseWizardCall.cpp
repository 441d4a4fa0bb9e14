// The calls into the edit-table wizard: File > Edit table, the command
// line's wizard keywords, the object list's Modify and edit wizard, and a
// grid's related items. A stored form is read from its server's catalog and
// pre-fills the wizard; the finished wizard gives a new definition (or the
// changed stored one), from which a generated table form is opened.
#include "userapp/FseWizardCall.h"

#include <algorithm>
#include <memory>

#include "afx/MsgBox.h"
#include "foundations/BusyIndicator.h"
#include "foundations/SqlIdentifierHelper.h"
#include "formmodel/FormStore.h"
#include "userapp/CatalogAccess.h"
#include "userapp/FseDefinition.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDocTemplate.h"
#include "userapp/OrlundView.h"
#include "userdialogs/FormWiz.h"
#include "commonui/ListHelpers.h"
#include "userdialogs/ObjectListPage.h"
#include "userdialogs/WizColumnList.h"
#include "userdialogs/WizEditTable.h"
#include "userdialogs/WizServer.h"

namespace {
enum : UINT {
  IDS_WIZ_CAPTION = 32984,
  IDS_WIZ_FETCHING = 32996,
  IDS_WIZ_NOT_ON_SERVER = 33306,
};

// A null source leaves the target empty, so a list the wizard does not have replaces the old one
// by nothing.
void CopyList(CStringArray& to, const CStringArray* pFrom) {
  to.RemoveAll();
  if (pFrom) to.Copy(*pFrom);
}

// The stored full-screen-edit form's definition, from the catalog of its
// server (or of the server that keeps that server's forms).
BOOL ReadStoredDefinition(COrlundApp& app, const CString& strServer, const CString& strOwner, const CString& strName,
                          CFseDefinition& definition) {
  CServerCatalog catalog(app, strServer);
  if (!catalog.Store()) return FALSE;
  CByteArray data;
  LONG nKind = 0;
  BOOL bFound = FALSE;
  {
    // The block ends the busy indicator before the catalog is released, since the indicator was
    // given the catalog's connection.
    CString strBusy;
    strBusy.LoadString(IDS_WIZ_FETCHING);
    CBusyIndicator busy(catalog.Connection(), strBusy);
    // A failure with bFound FALSE gets its message here, and the busy indicator is ended first so
    // that it does not stay up behind the box. With bFound set the function just returns FALSE.
    if (!catalog.Store()->LoadForm(strOwner, strName, data, nKind, bFound, CFormStore::kKindFse)) {
      busy.End();
      if (!bFound) AfxMessageBox(IDS_WIZ_NOT_ON_SERVER, MB_OK);
      return FALSE;
    }
  }
  catalog.Release();
  // A form found under another kind is handed on as empty data, so its bytes are not read as a
  // full-screen-edit definition.
  return ReadFseReporting(definition, nKind == CFormStore::kKindFse ? data : CByteArray());
}

// A changed grid keeps the layouts of the columns it still shows; any other
// result starts from default layouts (a form layout has none).
void RebuildLayouts(CFseDefinition& definition, CFormWiz& wizard, const CString& strServer, const CString& strOwner,
                    const CString& strTable) {
  const CStringArray& columns = *wizard.GetColumnList();
  if (wizard.IsFormLayout()) {
    definition.m_pColumnLayouts.reset();
    return;
  }
  // The definition must still describe the old form here: layout kind, server, owner and table are
  // compared with the wizard's choice. Another table may have columns of the same names, and the
  // old layouts must not pass to them.
  const bool bSameTable = !definition.m_bFormLayout && definition.m_pColumnLayouts &&
                          definition.m_strServer == strServer && definition.m_strTableOwner == strOwner &&
                          definition.m_strTableName == strTable;
  if (!bSameTable) {
    definition.m_pColumnLayouts = std::make_unique<std::vector<CColumnLayout>>();
    definition.AddDefaultLayouts(columns);
    return;
  }
  KeepColumnLayouts(definition, columns);
}

}  // namespace

void KeepColumnLayouts(CFseDefinition& definition, const CStringArray& columns) {
  // Layout i belongs to column name i; the heading is the user's text and
  // names nothing (it may be renamed, or repeat another column's).
  std::vector<CColumnLayout> kept;
  kept.reserve(size_t(columns.GetSize()));
  const std::vector<CColumnLayout>* pOld = definition.m_pColumnLayouts.get();
  for (INT_PTR i = 0; i < columns.GetSize(); ++i) {
    const int nOld = FindStringIndex(definition.m_columnNames, columns[i]);
    // Old columns A, B, C and new columns C, X give C the layout at index 2 and X a default one
    // headed X. The size test covers a definition with fewer layouts than names, whose extra
    // columns count as new.
    if (pOld && nOld >= 0 && size_t(nOld) < pOld->size()) {
      kept.push_back((*pOld)[size_t(nOld)]);
    } else {
      CColumnLayout layout;
      layout.m_strHeading = columns[i];
      kept.push_back(layout);
    }
  }
  // Replaced only after the loop, because pOld points to the vector this assignment frees.
  definition.m_pColumnLayouts = std::make_unique<std::vector<CColumnLayout>>(std::move(kept));
}

void FillDefinitionFromWizard(CFseDefinition& definition, CFormWiz& wizard, BOOL bDataForm) {
  definition.m_bFormLayout = wizard.IsFormLayout();
  definition.m_bGridLayout = wizard.IsTableLayout();
  definition.m_bReadOnly = wizard.IsReadOnly();
  definition.m_nLocking = wizard.GetLockMode();
  definition.m_bPkUpdates = wizard.GetAllowKeyUpdate();
  // Old layouts go first, so a form layout ends with none and a grid gets only the defaults of the
  // wizard's columns.
  definition.m_pColumnLayouts.reset();
  if (!wizard.IsFormLayout()) definition.AddDefaultLayouts(*wizard.GetColumnList());
  CopyList(definition.m_buttonCaptions, wizard.GetButtonList());
  CopyList(definition.m_columnNames, wizard.GetColumnList());
  wizard.GetConditionText(definition.m_strSelectionTail);
  definition.m_nRowLimit = wizard.GetRowLimit();
  definition.m_nCommitScope = wizard.GetSaveMode();
  // A null key list leaves the definition's own list as it was; CopyList alone would have emptied
  // it.
  if (CStringArray* pKeys = wizard.GetKeyColumns()) CopyList(definition.m_keyColumnNames, pKeys);
  definition.m_bDataForm = bDataForm;
}

void EditTableFormInWizard(BOOL bModify, const CString& strServer, const CString& strOwner, const CString& strName,
                           const CString* pCondition) {
  COrlundApp* pApp = OrlundApp();
  COrlundDocTemplate* pTemplate = pApp ? pApp->GetFormTemplate() : nullptr;
  if (!pTemplate) return;
  // The wait cursor shows until the wizard opens, and again after Finish.
  auto pWait = std::make_unique<CWaitCursor>();
  CFseDefinition stored;
  if (bModify && !ReadStoredDefinition(*pApp, strServer, strOwner, strName, stored)) return;

  CFormWiz wizard(IDS_WIZ_CAPTION);
  if (!wizard.SelectServer(strServer)) return;
  wizard.AddEditTablePages();
  // The casts are unchecked, so each template number must stay paired with its page class. The
  // lookups come after AddEditTablePages, which adds the pages.
  auto& tables = *static_cast<CObjectListPage*>(wizard.GetPageByTemplate(117));
  auto& columns = *static_cast<CWizColumnList*>(wizard.GetPageByTemplate(153));
  auto& options = *static_cast<CWizEditTable*>(wizard.GetPageByTemplate(165));
  wizard.m_pServerPage->m_strChosenServer = strServer;
  const char chQuote = tables.m_chIdentifierQuote;
  if (bModify) {
    stored.m_strFormOwner = strOwner;
    stored.m_strFormName = strName;
    CSqlIdentifierHelper::QuoteIfNeeded(stored.m_strFormOwner, chQuote);
    CSqlIdentifierHelper::QuoteIfNeeded(stored.m_strFormName, chQuote);
  }

  // The pre-filled lists of the options step live as long as the wizard.
  CStringArray presetConditions, presetSort;
  // With bModify the arguments name the form, so the table comes from its definition and its name
  // is used as stored. Otherwise they name the table itself and are quoted below.
  CString strTableOwner = bModify ? stored.m_strTableOwner : strOwner;
  CString strTableName = bModify ? stored.m_strTableName : strName;
  if (!bModify) {
    CSqlIdentifierHelper::QuoteIfNeeded(strTableOwner, chQuote);
    CSqlIdentifierHelper::QuoteIfNeeded(strTableName, chQuote);
  }
  tables.m_strOwnerPattern = tables.m_strChosenOwner = strTableOwner;
  tables.m_strNamePattern = tables.m_strChosenName = strTableName;
  // The wizard opens on page 153, not on the object list, so the table's columns must be loaded
  // now. A failure leaves before the owner is remembered as DefaultOwner.
  if (!tables.LoadTableColumns(strTableOwner, strTableName, &wizard)) return;
  pApp->WriteProfileString("Options", "DefaultOwner", strTableOwner);
  if (bModify) {
    columns.m_bReadOnly = stored.m_bReadOnly;
    columns.m_bFormLayout = stored.m_bFormLayout;
    if (!stored.m_strRowConditions.IsEmpty())
      CObjectListPage::ParseWhereClause(presetConditions, options.m_arrConditionSql, stored.m_strRowConditions);
    if (!stored.m_strOrders.IsEmpty()) CObjectListPage::ParseOrderBy(presetSort, stored.m_strOrders);
    options.m_nRowLimit = stored.m_nRowLimit;
    options.m_bAllowKeyUpdate = stored.m_bPkUpdates;
    options.m_nLockMode = int(stored.m_nLocking);
    if (stored.m_bGridLayout) options.m_nSaveMode = stored.m_nCommitScope;
    wizard.m_bNewForm = 0;
    wizard.m_columnNames.Copy(stored.m_columnNames);
    wizard.SetConditionText(stored.m_strSelectionTail);
    // The wizard gets a pointer, not a copy: stored is declared before the wizard and so outlives
    // it.
    if (stored.m_bFormLayout) wizard.m_pPresetButtons = &stored.m_buttonCaptions;
  } else {
    wizard.SetConditionText(pCondition ? *pCondition : CString());
    columns.m_bReadOnly = FALSE;
    columns.m_bFormLayout = FALSE;
    if (pCondition && !pCondition->IsEmpty())
      CObjectListPage::ParseWhereClause(presetConditions, options.m_arrConditionSql, *pCondition);
  }
  // An empty list is passed as null, both when there was no condition or order and when parsing
  // one yielded no entries.
  options.m_pPresetConditions = presetConditions.GetSize() ? &presetConditions : nullptr;
  options.m_pPresetSortEntries = presetSort.GetSize() ? &presetSort : nullptr;
  wizard.SetActivePage(CFormWiz::PageIndexFromTemplate(153));
  wizard.SetAction(1);
  // Ends the wait cursor before the modal loop; the object would otherwise live until the function
  // returns.
  pWait.reset();
  // Any other end of the wizard opens nothing, though DefaultOwner has already been written to the
  // profile.
  if (wizard.DoModal() != ID_WIZFINISH) return;

  CWaitCursor busy;
  CString strChosenServer, strChosenOwner, strChosenTable;
  wizard.GetServer(strChosenServer);
  wizard.GetTableOwner(strChosenOwner);
  wizard.GetTableName(strChosenTable);
  CFseDefinition fresh;
  // Both branches fill the definition that result refers to: the stored one, which keeps whatever
  // is not overwritten below, or a fresh one.
  CFseDefinition& result = bModify ? stored : fresh;
  if (bModify) {
    // Must run before the copies below. KeepColumnLayouts finds a column's old layout by its place
    // in the old names; with the new list already copied, reordering A, B to B, A would give B the
    // layout of A.
    RebuildLayouts(stored, wizard, strChosenServer, strChosenOwner, strChosenTable);
    CopyList(stored.m_buttonCaptions, wizard.GetButtonList());
    CopyList(stored.m_columnNames, wizard.GetColumnList());
    stored.m_bFormLayout = wizard.IsFormLayout();
    stored.m_bGridLayout = wizard.IsTableLayout();
    stored.m_bReadOnly = wizard.IsReadOnly();
    wizard.GetConditionText(stored.m_strSelectionTail);
    stored.m_nRowLimit = wizard.GetRowLimit();
    stored.m_nCommitScope = wizard.GetSaveMode();
    stored.m_nLocking = wizard.GetLockMode();
    stored.m_bPkUpdates = wizard.GetAllowKeyUpdate();
    // Here a null key list does empty the old one, unlike in FillDefinitionFromWizard, so the keys
    // of an earlier table do not stay.
    CopyList(stored.m_keyColumnNames, wizard.GetKeyColumns());
  } else {
    pApp->WriteProfileString("Options", "DefaultOwner", strChosenOwner);
    FillDefinitionFromWizard(fresh, wizard, FALSE);
  }
  pTemplate->OpenServerForm(strChosenServer, strChosenOwner, strChosenTable, FALSE, FALSE, &result, FALSE, FALSE);
}

void COrlundView::OpenServerObject(BOOL bModify, const CString& strServer, const CString& strOwner,
                                   const CString& strName, const CString* pCondition) {
  EditTableFormInWizard(bModify, strServer, strOwner, strName, pCondition);
}

// An empty server and -1 preset nothing, so the wizard starts with its pages' own values.
void COrlundApp::OnEditTable() { RunEditTableWizard(CString(), -1); }

void COrlundApp::ModifyTableFormInWizard(const CString& strServer, const CString& strOwner, const CString& strName) {
  EditTableFormInWizard(TRUE, strServer, strOwner, strName, nullptr);
}

void COrlundApp::RunEditTableWizard(const CString& strServer, int nFormLayout) {
  COrlundDocTemplate* pTemplate = GetFormTemplate();
  if (!pTemplate) return;
  CFormWiz wizard(IDS_WIZ_CAPTION);
  wizard.AddEditTablePages();
  // A server and layout named on the command line come first.
  if (!strServer.IsEmpty()) wizard.m_pServerPage->m_strChosenServer = strServer;
  // A negative number leaves the page's own setting, 0 turns the form layout off and a positive
  // number turns it on.
  if (nFormLayout >= 0) wizard.m_pColumnPage->m_bFormLayout = nFormLayout != 0;
  if (wizard.DoModal() != ID_WIZFINISH) return;
  CWaitCursor wait;
  CFseDefinition definition;
  FillDefinitionFromWizard(definition, wizard, TRUE);
  CString strChosenServer, strOwner, strTable;
  wizard.GetServer(strChosenServer);
  wizard.GetTableOwner(strOwner);
  wizard.GetTableName(strTable);
  pTemplate->OpenServerForm(strChosenServer, strOwner, strTable, FALSE, FALSE, &definition, FALSE, FALSE);
}
