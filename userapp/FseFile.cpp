// Full-screen-edit forms as .fse files: opening one builds its generated
// table form; File > Save on disk writes the table form a view shows. A
// save writes a new file beside the target and renames it over the target
// once every byte is on disk, so a failed save never destroys the last good
// copy.

#include <cerrno>

#include <memory>
#include <new>

#include <unistd.h>

#include "afx/File.h"
#include "afx/MsgBox.h"
#include "foundations/XmlDocument.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/Table.h"
#include "formmodel/VyrDocTexts.h"
#include "grid/LCGrid.h"
#include "foundations/VyrColumn.h"
#include "runtime/VwBtn.h"
#include "runtime/VwEditObs.h"
#include "afx/CmdTarget.h"
#include "ui/FileDialog.h"
#include "ui/FrameWnd.h"
#include "userapp/FseDefinition.h"
#include "userapp/MainFrame.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundView.h"
#include "win32/FileReplaceSet.h"

namespace {
enum : UINT {
  IDR_FORM_FSE = 16,
  IDS_FILE_BAD_FSE = 33168,
  IDS_FILE_SAVED = 33425,
  IDS_FILE_SAVE_TITLE = 33426,
  IDS_FILE_REPLACE = 41612,  // "%1": the file that would be replaced
};

CString FseSavePath(const CString& strChosen) {
  // The name typed is kept whole, dots and all (the proposed OWNER.TABLE
  // among them): ".fse" is added unless it ends the name already, in any
  // letter case, which becomes ".fse".
  const int nSlash = strChosen.ReverseFind('/');
  const int nName = strChosen.GetLength() - nSlash - 1;
  if (nName > 4 && strChosen.Right(4).CompareNoCase(".fse") == 0)
    return strChosen.Left(strChosen.GetLength() - 4) + ".fse";
  return strChosen + ".fse";
}

// The save dialog's filter: .fse files under the name the .fse document
// type gives them (its document string's fourth field).
CString FseFileFilter() {
  CString strDocString;
  strDocString.LoadString(IDR_FORM_FSE);
  CString strName;
  int nFrom = 0;
  for (int i = 0; i <= 3 && nFrom >= 0; ++i) {
    const int nEnd = strDocString.Find('\n', nFrom);
    strName = nEnd < 0 ? strDocString.Mid(nFrom) : strDocString.Mid(nFrom, nEnd - nFrom);
    nFrom = nEnd < 0 ? -1 : nEnd + 1;
  }
  return strName + "|*.fse||";
}

// The grid record of a grid-layout table form, or null.
CGridCtrlAttributes* GridRecordOf(COrlundView& view) {
  for (INT_PTR i = 0; i < view.GetObCount(); ++i)
    if (auto* pCtrl = dynamic_cast<CGridCtrl*>(COrlundView::GetObjectCtrl(view.GetOb(i)))) return &pCtrl->GetRecord();
  return nullptr;
}

// The saved form lists its columns in the order the grid shows them, so
// that it opens as it was left: names, layouts and each saved formula row's
// values and expressions move together.
void PutColumnsInShownOrder(CFseDefinition& d, const std::vector<int>& order) {
  const size_t n = size_t(d.m_columnNames.GetSize());
  if (!CLCGrid::IsColumnPermutation(order, n)) return;
  CStringArray names;
  for (size_t i = 0; i < n; ++i) names.Add(d.m_columnNames[INT_PTR(order[i])]);
  d.m_columnNames.Copy(names);
  if (d.m_pColumnLayouts && d.m_pColumnLayouts->size() == n) {
    std::vector<CColumnLayout> layouts;
    for (size_t i = 0; i < n; ++i) layouts.push_back((*d.m_pColumnLayouts)[size_t(order[i])]);
    *d.m_pColumnLayouts = std::move(layouts);
  }
  // Each saved row: n values, then n expressions, in the record's order.
  const INT_PTR nBlock = INT_PTR(2 * n);
  if (nBlock == 0 || d.m_formulaCells.GetSize() % nBlock != 0) return;
  CStringArray cells;
  for (INT_PTR b = 0; b < d.m_formulaCells.GetSize(); b += nBlock)
    for (INT_PTR half = 0; half < 2; ++half)
      for (size_t i = 0; i < n; ++i) cells.Add(d.m_formulaCells[b + half * INT_PTR(n) + INT_PTR(order[i])]);
  d.m_formulaCells.Copy(cells);
}

// What the user sees in the grid window, in place of what its record held
// when the form was made: options, colours, fonts and styles.
void TakeLiveGridSettings(CFseDefinition& d, CLCGrid& grid) {
  d.m_bReadOnly = !grid.IsAllowEdit();
  d.m_bTypeReplace = grid.TypeReplace(-1);
  d.m_bRestrictInput = grid.RestrictInput(-1);
  d.m_bResetFormulas = grid.ResetFormulas(-1);
  d.m_bGridShown = grid.GridShow(-1);
  d.m_nRowHeader = grid.RowHeader(-1);
  LONG* v = d.m_displayValues;
  v[CFseDefinition::kDisplayOption] = grid.SettingsValid(-1);
  v[CFseDefinition::kAllowHints] = grid.AllowHints(-1);
  v[CFseDefinition::kEditBorder] = grid.EditBorder(-1);
  v[CFseDefinition::kSmartAlign] = grid.SmartAlign(-1);
  v[CFseDefinition::kItemTextColor] = LONG(grid.GetTextColor());
  v[CFseDefinition::kWindowColor] = LONG(grid.WindowColor(COLORREF(-1)));
  v[CFseDefinition::kLockedRowsColor] = LONG(grid.LockedRowsColor(COLORREF(-1)));
  v[CFseDefinition::kMatchedRowsColor] = LONG(grid.MatchedRowsColor(COLORREF(-1)));
  v[CFseDefinition::kFormulasColor] = LONG(grid.FormulasColor(COLORREF(-1)));
  v[CFseDefinition::kColumnHeaderTextColor] = LONG(grid.ColHeadersColor(COLORREF(-1)));
  v[CFseDefinition::kColumnHeaderBackColor] = LONG(grid.BackColHeadersColor(COLORREF(-1), FALSE));
  v[CFseDefinition::kEnhancedHeaders] = grid.ShowEnhHeaders(-1);
  v[CFseDefinition::kThreeDLook] = grid.ThreeDLook(-1);
  d.m_nPushStyle = grid.PushStyle(-1);
  d.m_bEnhancedStatusBar = grid.HasEnhStatusBar(-1);
  d.m_bDrawStripe = grid.DrawStripe(-1);
  d.m_bAllowEdit = grid.IsAllowEdit();
  d.m_crGridLines = grid.GridLinesColor(COLORREF(-1));
  grid.GetColumnFont(&d.m_columnFont);
  grid.GetItemFont(&d.m_itemFont);
}

// Writes the bytes beside the path and renames them over it (over the
// file a link names, with its rights). FALSE with the reason in strError
// (the old file then stays as it was).
BOOL WriteBesideAndRename(const CString& strPath, const CByteArray& bytes, CString& strError) {
  CFileReplaceSet files;
  if (files.Begin({strPath.GetString()}) && files.Write(0, bytes.GetData(), size_t(bytes.GetSize())) &&
      files.Commit())
    return TRUE;
  const int nError = errno;
  files.Abort();
  CFileException fe(CFileException::ErrnoToException(nError), nError, strPath);
  strError = fe.GetErrorMessage().Left(255);
  return FALSE;
}

// A table form's frame opens at the top left of the main window's client
// area, as large as a generated form: what the main window leaves beside
// and below it, unless the frame is larger already.
void PlaceLikeGeneratedForm(CFrameWnd* pFrame) {
  if (!pFrame || !pFrame->m_hWnd) return;
  CRect own, main;
  pFrame->GetClientRect(&own);
  if (CWnd* pMain = AfxGetMainWnd(); pMain && pMain->m_hWnd) pMain->GetClientRect(&main);
  const int w = own.Width() < main.Width() ? main.Width() - 35 : own.Width();
  const int h = own.Height() < main.Height() ? main.Height() - 125 : own.Height();
  pFrame->MoveWindow(0, 0, w, h);
}

}  // namespace

BOOL ReadFseReporting(CFseDefinition& definition, const CByteArray& bytes, LPCTSTR lpszPathName) {
  BOOL bRead = FALSE;
  try {
    bRead = definition.ReadXml(bytes);
  } catch (CException* e) {
    e->Delete();
  } catch (const std::bad_alloc&) {
    // A definition too large to hold is refused as a damaged one is.
  }
  if (!bRead && lpszPathName) AfxMessageBox(DamagedFormText(lpszPathName), MB_OK | MB_ICONEXCLAMATION);
  else if (!bRead) AfxMessageBox(IDS_FILE_BAD_FSE, MB_OK);
  return bRead;
}

BOOL COrlundDoc::LoadFseFile(LPCTSTR lpszPathName) {
  CFseDefinition definition;
  CFile file;
  if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyNone)) return FALSE;
  CByteArray bytes;
  try {
    const ULONGLONG nLength = file.GetLength();
    // Nothing a table form needs comes near this; a larger file is not one.
    if (nLength > 64u * 1024u * 1024u) AfxThrowFileException(CFileException::genericException);
    bytes.SetSize(INT_PTR(nLength));
    if (nLength > 0 && file.Read(bytes.GetData(), UINT(nLength)) != UINT(nLength))
      AfxThrowFileException(CFileException::endOfFile);
    file.Close();
  } catch (CFileException* e) {
    e->Delete();
    AfxMessageBox(DamagedFormText(lpszPathName), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  COrlundView* pView = GetFormView();
  CFrameWnd* pFrame = pView ? pView->GetParentFrame() : nullptr;
  if (!ReadFseReporting(definition, bytes, lpszPathName)) return FALSE;
  definition.m_strFormOwner = definition.m_strTableOwner;
  definition.m_strFormName = definition.m_strTableName;
  PlaceLikeGeneratedForm(pFrame);
  SetTitle(definition.m_strTableOwner + "." + definition.m_strTableName);
  CString strOwner = definition.m_strTableOwner, strTable = definition.m_strTableName;
  if (!GenerateTableForm(definition.m_strServer, strOwner, strTable, FALSE, &definition, FALSE)) return FALSE;
  if (CWinApp* pApp = AfxGetApp()) pApp->AddToRecentFileList(lpszPathName);
  return TRUE;
}

void COrlundView::FillFseDefinition(CFseDefinition& d) {
  d.m_bPkUpdates = GetPkUpdates();
  CGridCtrlAttributes* pGrid = m_bGridLayout ? GridRecordOf(*this) : nullptr;
  if (pGrid) {
    const CGridCtrlAttributes& g = *pGrid;
    d.m_nRowLimit = g.m_nRowLimit;
    d.m_strDataView = "GridLayout";
    d.m_bGridLayout = TRUE;
    d.m_bFormLayout = FALSE;
    d.m_nCommitScope = SHORT(g.m_wCommitScope);
    d.m_bReadOnly = g.m_bReadOnly;
    d.m_nLocking = g.m_nLocking;
    d.m_bTypeReplace = g.m_bTypeReplace;
    d.m_bRestrictInput = g.m_bRestrictInput;
    d.m_bResetFormulas = g.m_bResetFormulas;
    d.m_bGridShown = g.m_bGridShown;
    d.m_nRowHeader = g.m_nRowHeader;
    std::copy(std::begin(g.m_displayValues), std::end(g.m_displayValues), std::begin(d.m_displayValues));
    d.m_columnFont = g.m_pColumnFont ? *g.m_pColumnFont : LOGFONT{};
    d.m_itemFont = g.m_pItemFont ? *g.m_pItemFont : LOGFONT{};
    d.m_formTitleFont = g.m_pFormTitleFont ? *g.m_pFormTitleFont : LOGFONT{};
    d.m_columnNames.Copy(g.m_columnNames);
    if (g.m_pColumnLayouts) d.m_pColumnLayouts = std::make_unique<std::vector<CColumnLayout>>(*g.m_pColumnLayouts);
    d.m_formulaCells.Copy(g.m_formulaCells);
    PutColumnsInShownOrder(d, g.m_columnDisplayOrder);
    d.m_variableNames.Copy(g.m_variableNames);
    d.m_variableValues.Copy(g.m_variableValues);
    d.m_filterConditions = g.m_filterConditions;
    d.m_bShowMatchingOnly = g.m_bShowOnlyMatchingRows;
    d.m_nPushStyle = g.m_nPushStyle;
    d.m_strFormTitle = g.m_strFormTitle;
    d.m_crFormTitle = g.m_crFormTitle;
    d.m_bEnhancedStatusBar = g.m_bEnhancedStatusBar;
    d.m_bDrawStripe = g.m_bDrawStripe;
    d.m_crGridLines = g.m_crGridLines;
    // The title is the one the form shows, with its font and colour, as the
    // user left them: a form opened again shows it so.
    GetTableFormTitle(d.m_strFormTitle);
    GetTableFormTitleFont(&d.m_formTitleFont);
    d.m_crFormTitle = TableFormTitleColor(COLORREF(-1));
    CLCGrid* pWnd = GetGridCtrl();
    if (pWnd && pWnd->HasRecordSettings() && pWnd->SettingsValid(-1)) TakeLiveGridSettings(d, *pWnd);
    return;
  }
  d.m_nRowLimit = 0;
  d.m_strDataView = "FormLayout";
  d.m_bFormLayout = TRUE;
  d.m_bGridLayout = FALSE;
  // Buttons and columns in the order the builder made them.
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    CCorvelOb* pOb = GetOb(i);
    if (auto* pButton = dynamic_cast<orlund::CVwBtn*>(pOb)) {
      if (auto* pCtrl = dynamic_cast<CActionBtnCtrl*>(pButton->m_pCtrl)) d.m_buttonCaptions.Add(pCtrl->GetRecord().m_strAction);
    } else if (auto* pEdit = dynamic_cast<orlund::CVwEdit*>(pOb)) {
      CVyrColumn* pColumn = pEdit->m_pCtrl ? GetColumnByCtrlId(int(pEdit->m_pCtrl->GetControlID())) : nullptr;
      d.m_columnNames.Add(pColumn ? pColumn->GetColumnName() : pEdit->GetCode());
    }
  }
}

BOOL COrlundView::WriteFseXml(CFseDefinition* pDefinition, CXmlDocument* pDocument) {
  if (!pDefinition || !pDocument) return FALSE;
  FseFormSource source;
  if (m_pServer) source.server = m_pServer->GetName();
  CPanelAttributes* pPanel = GetPanelAttributes();
  if (CTable* pTable = pPanel ? pPanel->GetPrimaryTable() : nullptr) {
    source.tableOwner = pTable->GetOwner();
    source.tableName = pTable->GetName();
  }
  source.dataViewText = GetDataViewText();
  CMainFrame* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
  if (pFrame && !pFrame->m_hWnd) pFrame = nullptr;
  return WriteFseDocument(*pDefinition, source, *pDocument, nullptr, [pFrame] {
    if (pFrame) pFrame->StepProgress();
  });
}

void COrlundView::OnUpdateFileSaveOnDisk(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nViewMode == 1); }

void COrlundView::OnFileSaveOnDisk() {
  if (m_nViewMode != 1) return;
  COrlundDoc* pDoc = GetOrlundDoc();
  if (!pDoc) return;
  CString strTitle;
  strTitle.LoadString(IDS_FILE_SAVE_TITLE);
  CString strProposed = pDoc->GetPathName();
  if (strProposed.IsEmpty()) strProposed = pDoc->GetTitle() + ".fse";

  CString strPath;
  CString strError;
  for (;;) {
    // The question about replacing a file is asked below, of the file
    // that will be written: the dialog knows only the name typed.
    CFileDialog dialog(FALSE, nullptr, strProposed, OFN_HIDEREADONLY, FseFileFilter(), this);
    dialog.m_ofn.lpstrTitle = strTitle.GetString();
    if (dialog.DoModal() != IDOK) return;
    strPath = FseSavePath(dialog.GetPathName());
    if (::access(strPath.GetString(), F_OK) == 0) {
      CString strAsk;
      strAsk.FormatMessage(IDS_FILE_REPLACE, strPath.GetString());
      if (AfxMessageBox(strAsk, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
        strProposed = strPath;
        continue;
      }
    }

    CFseDefinition definition;
    FillFseDefinition(definition);
    CMainFrame* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (pFrame && !pFrame->m_hWnd) pFrame = nullptr;
    if (pFrame) pFrame->BeginProgress(UINT(definition.m_columnNames.GetSize()), 0, FALSE);
    CXmlDocument document;
    CByteArray bytes;
    BOOL bBuilt = WriteFseXml(&definition, &document);
    document.SetWriteFlags(XMLWRITE_UTF8);
    bBuilt = bBuilt && document.Write(bytes);
    const BOOL bWritten = bBuilt && WriteBesideAndRename(strPath, bytes, strError);
    if (pFrame) pFrame->EndProgress();
    if (bWritten) break;
    if (!bBuilt) strError = document.GetErrorText();
    AfxMessageBox(strError, MB_OK);
    strProposed = strPath;
  }
  CString strDone;
  strDone.FormatMessage(IDS_FILE_SAVED, pDoc->GetTitle().GetString(), strPath.GetString());
  AfxMessageBox(strDone, MB_OK | MB_ICONINFORMATION);
  if (CWinApp* pApp = AfxGetApp()) pApp->AddToRecentFileList(strPath);
}

BOOL COrlundDoc::OpenTableFormPath(const CString& strServer, CString strOwner, CString strTable,
                                   const CString& strMode) {
  if (strMode.GetLength() != 3) return FALSE;
  if (strMode[0] == '0') return GenerateTableForm(strServer, strOwner, strTable, FALSE, nullptr, TRUE);
  CFseDefinition definition;
  definition.m_bFormLayout = FALSE;
  definition.m_bGridLayout = TRUE;
  definition.m_bReadOnly = strMode[0] == '2';
  if (strMode[1] == '1') {
    definition.m_nCommitScope = 0;
    definition.m_nLocking = strMode[2] == '1' ? 1 : strMode[2] == '2' ? 2 : 0;
  }
  definition.m_columnFont.lfFaceName[0] = 0;
  definition.m_itemFont.lfFaceName[0] = 0;
  return GenerateTableForm(strServer, strOwner, strTable, TRUE, &definition, TRUE);
}

BOOL COrlundDoc::OpenStoredFse(const CByteArray& data, const CString& strServer, const CString& strOwner,
                               const CString& strName) {
  CFseDefinition definition;
  if (!ReadFseReporting(definition, data)) return FALSE;
  definition.m_strFormOwner = strOwner;
  definition.m_strFormName = strName;
  COrlundView* pView = GetFormView();
  PlaceLikeGeneratedForm(pView ? pView->GetParentFrame() : nullptr);
  SetTitle(strOwner + "." + strName);
  // The form works on the server it was read from, whichever server saved
  // it (the catalog may be shared).
  CString strTableOwner = definition.m_strTableOwner, strTable = definition.m_strTableName;
  if (!GenerateTableForm(strServer, strTableOwner, strTable, definition.m_bGridLayout, &definition, FALSE))
    return FALSE;
  // The form keeps its own owner and name for a later save.
  CPanelAttributes& panel = GetPanelRecord();
  panel.SetOwner(strOwner);
  panel.SetName(strName);
  panel.SetRemarks(definition.m_strRemarks);
  panel.SetRestricted(definition.m_bRestricted);
  return TRUE;
}
