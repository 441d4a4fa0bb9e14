// Launching a grid cell's value: a large object is written to a temporary
// file (once per row), the file takes the extension of the column's LOB
// association (a fixed one, another column's text, or that text mapped
// through the association's value lists) and the desktop's program for
// that type opens it. An extension taken from data names a file only when
// it is a plain extension, and a program type opens only with the user's
// consent.
#include <cstdio>

#include "afx/MsgBox.h"
#include "engine/GridDataSource.h"
#include "engine/GridRow.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/ColumnLayout.h"
#include "foundations/LobLaunch.h"
#include "foundations/SqlTypes.h"
#include "ui/Wnd.h"
#include "engine/GridSourceView.h"
#include "commonui/ListHelpers.h"

namespace {

constexpr UINT IDS_GRID_LAUNCH_FAILED = 33030;   // "...%1"

// The association kinds of a column layout.
enum : LONG { kNotChosen = 1, kFixed = 2, kByColumn = 3, kByColumnMapped = 4 };

}  // namespace

BOOL CGridDataSource::LaunchCellValue(int nColumn, long nRow, BOOL bChooseAgain) {
  CGridRow* pRow = GetRowAt(nRow);
  CColumnLayout* pLayout = Layout(nColumn);
  if (!pRow || !pLayout || !m_pView || nColumn >= m_columnOrder.GetSize()) return FALSE;
  CColumnLayout layout = *pLayout;
  const LONG nKindBefore = layout.m_nLobKind;
  int nMode = 1;
  CString strAssociation;
  BOOL bByColumn = FALSE;
  if (nKindBefore == kNotChosen) {
    nMode = 0;
    if (!layout.m_pValues) layout.NewValueMaps();
  } else {
    strAssociation = layout.m_strAssociation;
    bByColumn = nKindBefore != kFixed;
  }
  const BOOL bHasFile = pRow->HasLobFile(nColumn);
  CString strFile;
  COleVariant value;
  if (bHasFile) {
    pRow->GetValueText(nColumn, strFile, TRUE);
    if (nKindBefore == kNotChosen) nMode = 2;
  } else {
    pRow->GetVariant(nColumn, value);
  }
  if (bChooseAgain) nMode = bHasFile ? 2 : 0;

  if (!(bHasFile && nMode == 1)) {
    int nAssociationKind = bByColumn ? 1 : 0;
    const short nType = short(SqlBaseType(m_columns[Descriptor(nColumn)].GetSqlType()));
    if (!m_pView->LaunchValue(nMode, nType, &value, &strFile, &strAssociation, &nAssociationKind, m_pConnection,
                              layout.m_pValues.get(), layout.m_pExtensions.get(), nullptr))
      return FALSE;
    // A file written now is the view's to delete, whatever becomes of it.
    if (nMode != 2 && !strFile.IsEmpty()) m_pView->AddTempFile(strFile);
    if (nMode != 1) {
      bByColumn = nAssociationKind == 1;
      layout.m_nLobKind = !bByColumn ? kFixed : layout.m_pValues && layout.m_pValues->GetSize() > 0 ? kByColumnMapped : kByColumn;
      layout.m_strAssociation = strAssociation;
      *pLayout = layout;
    }
  }

  CString strExtension;
  switch (layout.m_nLobKind) {
    case kFixed:
      strExtension = layout.m_strAssociation;
      break;
    case kByColumn:
    case kByColumnMapped: {
      int nSource = -1;
      for (int c = 0; c < m_columnOrder.GetSize() && nSource < 0; ++c)
        if (m_columns[Descriptor(c)].GetColumnName().str() == layout.m_strAssociation.str()) nSource = c;
      if (nSource < 0) return FALSE;
      int nMatched = 0;
      GetCellText(nSource, nRow, strExtension, nMatched, TRUE);
      if (layout.m_nLobKind == kByColumnMapped && layout.m_pValues && layout.m_pValues->GetSize() > 0) {
        const int i = FindStringIndex(*layout.m_pValues, strExtension);
        strExtension = i >= 0 && layout.m_pExtensions && i < layout.m_pExtensions->GetSize() ? (*layout.m_pExtensions)[i]
                                                                                              : CString();
      }
      break;
    }
    default:
      return FALSE;
  }
  strExtension.Trim();

  BOOL bRenameFailed = FALSE;
  if (!ConfirmLobFileType(strExtension, strFile)) return FALSE;
  if (!strExtension.IsEmpty()) {
    const CString strTarget = ReplacePathExtension(strFile, strExtension);
    if (strTarget != strFile) {
      if (std::rename(strFile, strTarget) == 0) {
        strFile = strTarget;
        m_pView->AddTempFile(strFile);
      } else {
        bRenameFailed = TRUE;
      }
    }
  }
  pRow->SetValueText(nColumn, strFile);

  CWnd* pMain = AfxGetMainWnd();
  const INT_PTR nResult = reinterpret_cast<INT_PTR>(
      ShellExecuteA(pMain ? pMain->m_hWnd : nullptr, nullptr, strFile, nullptr, nullptr, SW_SHOWNORMAL));
  if (nResult > 32) {
    if (!bRenameFailed) pRow->RecordLobFileTime(nColumn);
    return TRUE;
  }
  EngineMessageBox(IDS_GRID_LAUNCH_FAILED, MB_OK | MB_ICONEXCLAMATION, GetShellErrorText(nResult));
  return FALSE;
}
