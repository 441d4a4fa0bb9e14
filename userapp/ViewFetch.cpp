// The rows of the search cursor shown one at a time (Next Row, Prev Row),
// a value text shown in any kind of data control, clearing and restoring
// the controls, reloading the lists that depend on the shown row, and the
// end of the view's unit of work: a commit when the form's commit scope is
// reached or on the Commit action, a rollback on request or after errors.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "afx/File.h"
#include "afx/MsgBox.h"
#include "engine/GridWindow.h"
#include "userapp/ViewEngineHost.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/CheckBoxAttributes.h"
#include "formmodel/CtrlAttributes.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleValueOb.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxAttributes.h"
#include "foundations/BusyIndicator.h"
#include "foundations/HexText.h"
#include "foundations/VyrColumn.h"
#include "kolt/KoltDispatchIds.h"
#include "runtime/VwLOBImage.h"
#include "trimvel/CtrlObs.h"
#include "ui/ListCtrl.h"
#include "ui/Wnd.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundView.h"

namespace {
enum : UINT { kFetchActUpdate = 32949, kFetchActDelete = 32792, kFetchActNextRow = 32835, kFetchActPrevRow = 33076 };

void SetCheckState(CCorvelOb* pOb, int nState) {
  if (auto* pCheck = dynamic_cast<CCheckOb*>(pOb)) pCheck->SetCheck(nState);
  if (CWnd* pWnd = ControlWindowOf(pOb)) pWnd->SendMessage(BM_SETCHECK, WPARAM(nState));
  if (pOb) pOb->Invalidate();
}

// Selects the list box item equal to the text, or none.
void SelectListBoxText(CCorvelOb* pOb, const CString& strText) {
  CWnd* pWnd = ControlWindowOf(pOb);
  if (pWnd) pWnd->SendMessage(LB_SETCURSEL, WPARAM(FindListItemExact(pWnd, FALSE, strText)));
}

// A large object as Update wrote it: its file as it stands now is the
// value, and the text edited in its control is in that file; a later
// change of either is a change again.
void MarkLobWritten(CVyrColumn& column, CCorvelOb* pOb) {
  CFileStatus status;
  if (CFile::GetStatus(column.GetEditText(), status)) {
    if (column.IsNewFile()) column.SetLobState(CVyrColumn::lobFile);
    column.SetFileTime(status.m_mtime);
  }
  auto* pLob = dynamic_cast<orlund::CVwLOBImageOb*>(pOb);
  ILOBImageWnd* pWnd = pLob ? pLob->GetLOBWnd() : nullptr;
  if (CWnd* pEditor = pWnd ? pWnd->GetEditorWnd() : nullptr) pEditor->SendMessage(EM_SETMODIFY, FALSE);
}

LONG RefreshSetting(CFormCtrl* pCtrl) {
  CTextBoxAttributes* pRecord = TextBoxRecordOf(pCtrl);
  return pRecord ? pRecord->m_nRefreshFrequency : 0;
}
}  // namespace

void COrlundView::FetchRow(BOOL bNext, int nClearAtEnd) {
  // What the row holds unwritten is settled first: the grids follow the
  // form's row, and values typed into its fields would go with it.
  if (!SettleShownRow(TRUE)) return;
  FetchCursorRow(bNext, nClearAtEnd);
}

BOOL COrlundView::FetchCursorRow(BOOL bNext, int nClearAtEnd) {
  if (!m_bWalk || !m_pStatement) {
    EngineMessageBox(IDS_ENG_FETCH_NEEDS_SEARCH, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  // The form's grids follow its row: what they hold is written before the
  // form moves, and a row they refuse keeps the form where it is.
  if (!WriteFormGridChanges(*this)) return FALSE;
  m_bRowUpdated = FALSE;
  const int nStep = StepWalk(bNext);
  if (nStep == 0) {
    if (bNext) ReportEndOfRows(nClearAtEnd);
    else EngineMessageBox(IDS_ENG_NO_MORE_ROWS, MB_OK | MB_ICONINFORMATION);
  }
  return nStep > 0;
}

int COrlundView::StepWalk(BOOL bNext) {
  // The walk goes through the rows found, in the search's order: each row
  // is read by its identity, the search cursor giving those not reached
  // yet. The counter moves only onto a row shown.
  long nPos = m_nCurrentRow + (bNext ? 1 : -1);
  for (;;) {
    if (nPos < 0) return 0;
    if (nPos >= m_foundRows.GetCount() && !m_foundRows.IsComplete()) {
      if (m_bCursorOpen) {
        const int nRead = ReadNextCursorRow(nPos);
        if (nRead < 0) return -1;
        if (nRead == 2) return 1;
      } else if (!ReadRestOfSearch()) {
        return -1;
      }
      continue;
    }
    if (nPos >= m_foundRows.GetCount()) return 0;
    const int nShown = ShowFoundRow(nPos);
    if (nShown != 0) return nShown;
    // Deleted since the search: the walk goes on.
    nPos += bNext ? 1 : -1;
  }
}

void COrlundView::ShowFetchedValue(CVyrColumn* pColumn) {
  CString strText;
  if (!pColumn->GetLobPlaceholder(strText)) strText = pColumn->GetDisplayText(GetColumnHost());
  if (pColumn->GetLongDataLobType() != -1 && strText != GetDisplayNullText()) {
    std::error_code ec;
    const auto when = std::filesystem::last_write_time(strText.str(), ec);
    if (!ec)
      pColumn->SetFileTime(
          CTime(std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(when))));
    pColumn->SetLobState(CVyrColumn::lobLocator);
  }
  CCorvelOb* pOb = GetObjectByCtrlId(pColumn->GetObjectId());
  CFormCtrl* pCtrl = GetObjectCtrl(pOb);
  switch (const VyrControlKind kind = ControlKindOf(pOb)) {
    case VyrControlKind::multiLineEdit: SetControlWindowText(pOb, strText); break;
    case VyrControlKind::edit:
    case VyrControlKind::checkBox: SetControlValue(strText, pOb); break;
    case VyrControlKind::button:
      break;
    case VyrControlKind::lobImage:
      ShowLobValue(pColumn, dynamic_cast<orlund::CVwLOBImageOb*>(pOb));
      break;
    case VyrControlKind::listBox:
    case VyrControlKind::comboBox:
    case VyrControlKind::listView:
    case VyrControlKind::grid: {
      const BOOL bCombo = kind == VyrControlKind::comboBox;
      const BOOL bExisting = HasListSource(pCtrl, IDS_SOURCE_EXISTING);
      if ((bExisting || HasListSource(pCtrl, IDS_SOURCE_EXPLICIT)) && (bCombo || kind == VyrControlKind::listBox)) {
        if (!bCombo) {
          SelectListBoxText(pOb, strText);
        } else {
          CWnd* pWnd = ControlWindowOf(pOb);
          const int nItem = bExisting ? -1 : FindListItemExact(pWnd, TRUE, strText);
          if (nItem >= 0 && pWnd) pWnd->SendMessage(CB_SETCURSEL, WPARAM(nItem));
          else SetControlWindowText(pOb, strText);
        }
      } else {
        SetControlValue(strText, pOb);
      }
      if (bCombo && pCtrl) {
        RefreshControls(pCtrl->m_refreshList);
        ResetRefreshedControls();
      }
      break;
    }
    default: SetControlValue(strText, pOb); break;
  }
}

void COrlundView::SetControlValue(const CString& strText, CCorvelOb* pOb) {
  CFormCtrl* pCtrl = GetObjectCtrl(pOb);
  CTextBoxAttributes* pRecord = TextBoxRecordOf(pCtrl);
  const INT_PTR n = pCtrl ? INT_PTR(pCtrl->m_valueColumns.size()) : 0;
  // A value column below 1 (read from a form file) counts as the first.
  const INT_PTR c = pRecord && pRecord->m_nBoundColumn >= 1 ? pRecord->m_nBoundColumn : 1;
  // The position of the text in value list c, or -1.
  auto positionIn = [&](INT_PTR nList) {
    if (nList < 1 || nList > n) return INT_PTR(-1);
    const CStringArray& values = pCtrl->m_valueColumns[size_t(nList - 1)].GetTexts();
    for (INT_PTR i = 0; i < values.GetSize(); ++i)
      if (values[i] == strText) return i;
    return INT_PTR(-1);
  };
  CWnd* pWnd = ControlWindowOf(pOb);
  switch (ControlKindOf(pOb)) {
    case VyrControlKind::listBox:
      if (!pWnd) return;
      if (c == 1) SelectListBoxText(pOb, strText);
      else pWnd->SendMessage(LB_SETCURSEL, WPARAM(positionIn(c)));
      return;
    case VyrControlKind::comboBox: {
      if (c == 1 && FindListItemExact(pWnd, TRUE, strText) >= 0) {
        SetControlWindowText(pOb, strText);
        return;
      }
      const INT_PTR i = c == 1 ? -1 : positionIn(c);
      SetControlWindowText(pOb, i >= 0 ? ListItemText(pWnd, TRUE, int(i)) : strText);
      return;
    }
    case VyrControlKind::listView: {
      // The row of the value, and none when no row holds it: a row still
      // selected from before would be taken for this value.
      auto* pList = dynamic_cast<CListCtrl*>(pWnd);
      if (!pList) return;
      pList->SetItemState(-1, 0, LVIS_SELECTED);
      for (int i = 0; i < pList->GetItemCount(); ++i) {
        CString strItem = pList->GetItemText(i, int(c - 1));
        if (strItem.IsEmpty() && c <= n && i < pCtrl->m_valueColumns[size_t(c - 1)].GetSize())
          strItem = pCtrl->m_valueColumns[size_t(c - 1)][i];
        if (strItem == strText) {
          pList->SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
          return;
        }
      }
      return;
    }
    case VyrControlKind::grid: {
      // The first row whose value-column cell holds the text; none when no
      // row does, so that a value not among the rows is not taken for one.
      IFormGridWindow* pGrid = FormGridOf(pOb);
      if (!pGrid) return;
      const long nRows = pGrid->GetRowCount();
      long nFound = -1;
      for (long r = 0; r < nRows && nFound < 0; ++r)
        if (GridCellText(*pGrid, r, int(c - 1)) == strText) nFound = r;
      if (nFound >= 0) pGrid->ShowRow(nFound);
      else if (auto* pCells = dynamic_cast<IGridWindow*>(pGrid)) pCells->SetCurrentCell(-1, -1);
      return;
    }
    case VyrControlKind::checkBox: {
      auto* pCheckRecord = dynamic_cast<CCheckBoxAttributes*>(pRecord);
      if (!pCheckRecord) return;
      const BOOL bHolds = pCheckRecord->IsCheckedState(TRUE);
      const CString& strEnterNull = EngineHost().GetEnterNullAs();
      const CString& strDisplayNull = GetDisplayNullText();
      BOOL bChecked = FALSE;
      switch (pCheckRecord->GetOperatorCode()) {
        case 24:
          bChecked = strText != strDisplayNull && strText != strEnterNull ? bHolds : !bHolds;
          break;
        case 23:
          if (strText == strDisplayNull) bChecked = bHolds;
          else bChecked = strText != strEnterNull ? !bHolds : bHolds;
          break;
        default: {
          CString strCondition;
          pCheckRecord->GetConditionValue(strCondition);
          CRuleValueOb rule(pCheckRecord->GetOperatorCode(), GetOrlundDoc());
          rule.SetTargetId(int(pCtrl->GetControlID()));
          rule.SetOnSelect(TRUE);
          rule.SetValue(strCondition);
          if (CVyrColumn* pColumn = GetColumnByCtrlId(int(pCtrl->GetControlID()))) pColumn->SetSearchText(strText);
          EngineHost().SetPendingSearchText(int(pCtrl->GetControlID()), strText);
          CObArray failures;
          const BOOL bSatisfied = rule.Check(4, &EngineHost(), m_pConnection, &failures);
          EngineHost().SetSearchText(int(pCtrl->GetControlID()), CString());
          bChecked = bSatisfied ? bHolds : !bHolds;
          break;
        }
      }
      SetCheckState(pOb, bChecked ? 1 : 0);
      return;
    }
    case VyrControlKind::edit: {
      // The first list holds the texts shown: the entry found is the text.
      if (c == 1) {
        SetControlWindowText(pOb, strText);
        return;
      }
      const INT_PTR i = positionIn(c);
      SetControlWindowText(pOb, i >= 0 && n > 0 && i < pCtrl->m_valueColumns[0].GetSize()
                                    ? pCtrl->m_valueColumns[0][i]
                                    : strText);
      return;
    }
    default:
      SetControlWindowText(pOb, strText);
      return;
  }
}

void COrlundView::ReleaseTempFile(const CString& strPath) {
  for (INT_PTR i = 0; i < m_tempFiles.GetSize(); ++i) {
    if (m_tempFiles[i] != strPath) continue;
    std::remove(strPath);
    m_tempFiles.RemoveAt(i);
    return;
  }
}

void COrlundView::ReleaseShownLobFile(const CVyrColumn* pColumn) {
  ReleaseStoredLobCopy(pColumn);
  auto it = m_shownLobFiles.find(pColumn);
  if (it == m_shownLobFiles.end()) return;
  const CString strShown = it->second;
  m_shownLobFiles.erase(it);
  ReleaseTempFile(strShown);
}

void COrlundView::ShowLobValue(CVyrColumn* pColumn, orlund::CVwLOBImageOb* pLob) {
  if (!pLob) return;
  // The value goes to a temporary file, which the control shows; the file
  // of the value it showed before goes, one file a control at most.
  CString strFile;
  COleVariant value(pColumn->GetValue());
  ReleaseStoredLobCopy(pColumn);
  if (!pColumn->HasValue() ||
      !LaunchValue(1, pColumn->GetSqlType(), &value, &strFile, nullptr, nullptr, nullptr, nullptr, nullptr, pLob)) {
    pLob->ClearIfBound();
    ReleaseShownLobFile(pColumn);
    return;
  }
  ShowStoredLobFile(pColumn, pLob, strFile);
}

void COrlundView::ShowStoredLobFile(CVyrColumn* pColumn, orlund::CVwLOBImageOb* pLob, const CString& strFile) {
  pLob->LoadFile(strFile);
  if (auto it = m_shownLobFiles.find(pColumn); it != m_shownLobFiles.end() && it->second != strFile)
    ReleaseShownLobFile(pColumn);
  m_shownLobFiles[pColumn] = strFile;
  pColumn->SetEditText(strFile);
  AddTempFile(strFile);
  CString strType;
  pLob->GetStatusText(strType);
  pColumn->SetLobExtension(strType);
  std::error_code ec;
  const auto when = std::filesystem::last_write_time(strFile.str(), ec);
  if (!ec) pColumn->SetFileTime(CTime(std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(when))));
  pColumn->SetLobState(CVyrColumn::lobFile);
}

void COrlundView::KeepStoredLobCopy(CVyrColumn* pColumn) {
  // The first copy only: the file holds the stored value until it is
  // first written, by the viewer or by another program.
  if (m_storedLobCopies.count(pColumn)) return;
  CString strCopy;
  if (CopyLobFileToTemp(pColumn->GetEditText(), strCopy)) m_storedLobCopies[pColumn] = strCopy;
}

void COrlundView::ReleaseStoredLobCopy(const CVyrColumn* pColumn) {
  auto it = m_storedLobCopies.find(pColumn);
  if (it == m_storedLobCopies.end()) return;
  const CString strCopy = it->second;
  m_storedLobCopies.erase(it);
  ReleaseTempFile(strCopy);
}

CString COrlundView::StoredLobCopyOf(const CVyrColumn* pColumn) const {
  auto it = m_storedLobCopies.find(pColumn);
  if (it != m_storedLobCopies.end()) return it->second;
  // A value opened in another program, not shown in a viewer.
  return pColumn->IsLob() && pColumn->GetLobState() != CVyrColumn::lobNone && !pColumn->IsNewFile()
             ? LobAsReadOf(pColumn->GetEditText())
             : CString();
}

namespace {
// A launched file's key: its name without the extension its type gives it.
CString LobFileStem(const CString& strFile) {
  const int nSlash = strFile.ReverseFind('/');
  const int nDot = strFile.ReverseFind('.');
  return nDot > nSlash + 1 ? strFile.Left(nDot) : strFile;
}
}  // namespace

void COrlundView::RecordLobAsRead(const CString& strFile) {
  if (strFile.IsEmpty()) return;
  const CString strKey = LobFileStem(strFile);
  if (auto it = m_lobsAsRead.find(strKey); it != m_lobsAsRead.end()) {
    const CString strOld = it->second;
    m_lobsAsRead.erase(it);
    ReleaseTempFile(strOld);
  }
  CString strCopy;
  if (CopyLobFileToTemp(strFile, strCopy)) m_lobsAsRead[strKey] = strCopy;
}

CString COrlundView::LobAsReadOf(const CString& strFile) const {
  if (strFile.IsEmpty()) return CString();
  auto it = m_lobsAsRead.find(LobFileStem(strFile));
  return it == m_lobsAsRead.end() ? CString() : it->second;
}

namespace {
BOOL SameFileBytes(const CString& strA, const CString& strB) {
  std::error_code ecA, ecB;
  const auto nA = std::filesystem::file_size(std::filesystem::path(strA.str()), ecA);
  const auto nB = std::filesystem::file_size(std::filesystem::path(strB.str()), ecB);
  if (ecA || ecB || nA != nB) return FALSE;
  std::ifstream a(strA.str(), std::ios::binary), b(strB.str(), std::ios::binary);
  if (!a || !b) return FALSE;
  std::vector<char> bufA(1 << 16), bufB(1 << 16);
  for (;;) {
    a.read(bufA.data(), std::streamsize(bufA.size()));
    b.read(bufB.data(), std::streamsize(bufB.size()));
    const std::streamsize n = a.gcount();
    if (n != b.gcount() || std::memcmp(bufA.data(), bufB.data(), size_t(n)) != 0) return FALSE;
    if (n < std::streamsize(bufA.size())) return TRUE;
  }
}
}  // namespace

CString COrlundView::WrittenLiteral(const CVyrColumn& column) const {
  const CString& strEdit = column.GetEditText();
  if (!strEdit.IsEmpty() && ShowsBytes(column) && IsHexText(strEdit.GetLength(), strEdit.GetString()))
    return "X'" + strEdit + "'";
  return column.GetEditLiteral();
}

void COrlundView::SetValueWritten(CVyrColumn& column, const CString& strText) const {
  // The bytes the digits stand for were written: the field keeps showing
  // bytes, and the next write compares with them.
  BYTE* pBytes = !strText.IsEmpty() && ShowsBytes(column) && IsHexText(strText.GetLength(), strText.GetString())
                     ? HexToBytes(strText.GetLength(), strText.GetString())
                     : nullptr;
  if (pBytes) column.SetValue(COleVariant(pBytes, strText.GetLength() / 2), FALSE);
  else column.SetValueText(strText);
  std::free(pBytes);
}

BOOL COrlundView::IsLobFileSaved(const CVyrColumn& column) const {
  const CString& strFile = column.GetEditText();
  const CString strRead = LobAsReadOf(strFile);
  if (!strRead.IsEmpty()) return !SameFileBytes(strFile, strRead);
  CFileStatus status;
  return CFile::GetStatus(strFile, status) && column.IsFileModified(status.m_mtime);
}

void COrlundView::RevertLobValue(CVyrColumn* pColumn, CCorvelOb* pOb) {
  // A value stored as NULL has no file: one chosen for it goes (the file
  // itself stays, it is the user's), and the control shows NULL again.
  if (pColumn->GetLobState() == CVyrColumn::lobNone) {
    if (pColumn->IsNewFile()) {
      pColumn->SetEditText(pColumn->GetValueText());
      pColumn->SetLobState(CVyrColumn::lobNone);
    }
    if (auto* pLob = dynamic_cast<orlund::CVwLOBImageOb*>(pOb)) {
      pLob->ClearIfBound();
      ReleaseShownLobFile(pColumn);
    } else {
      SetControlWindowText(pOb, pColumn->GetDisplayText(GetColumnHost()));
    }
    return;
  }
  if (auto* pLob = dynamic_cast<orlund::CVwLOBImageOb*>(pOb)) {
    // The value as stored: the copy taken before its file was first
    // written, else the file itself, which still holds it (the locator of
    // a fetch may be gone with its unit of work).
    CString strFile = pColumn->GetEditText();
    if (auto it = m_storedLobCopies.find(pColumn); it != m_storedLobCopies.end()) {
      CString strCopy;
      if (!CopyLobFileToTemp(it->second, strCopy)) return;
      strFile = strCopy;
    }
    if (pColumn->GetLobState() != CVyrColumn::lobNone && !strFile.IsEmpty()) {
      ReleaseStoredLobCopy(pColumn);
      ShowStoredLobFile(pColumn, pLob, strFile);
    }
    return;
  }
  // A value opened in another program and not written is read again when
  // it is next opened; the control names it as a fetch does.
  const int nState = pColumn->GetLobState();
  if (nState != CVyrColumn::lobFile && nState != CVyrColumn::lobMappedByControl &&
      nState != CVyrColumn::lobMappedByLists)
    return;
  pColumn->SetLobState(CVyrColumn::lobLocator);
  CString strPlaceholder;
  if (pColumn->GetLobPlaceholder(strPlaceholder)) SetControlWindowText(pOb, strPlaceholder);
}

void COrlundView::ClearControls(int nAll) {
  m_bClearing = TRUE;
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    if (!nAll && !pColumn->IsBound()) continue;
    CCorvelOb* pOb = GetObjectByCtrlId(pColumn->GetObjectId());
    CFormCtrl* pCtrl = GetObjectCtrl(pOb);
    const LONG nRefresh = RefreshSetting(pCtrl);
    CWnd* pWnd = ControlWindowOf(pOb);
    switch (ControlKindOf(pOb)) {
      case VyrControlKind::listBox:
        if (pWnd) pWnd->SendMessage(nRefresh == 2 || nRefresh == 3 ? LB_RESETCONTENT : LB_SETCURSEL, WPARAM(-1));
        break;
      case VyrControlKind::listView:
        if (auto* pList = dynamic_cast<CListCtrl*>(pWnd)) {
          if (nRefresh == 2 || nRefresh == 3) {
            pList->DeleteAllItems();
          } else {
            const int nItem = pList->GetNextItem(-1, LVNI_SELECTED);
            if (nItem >= 0) pList->SetItemState(nItem, 0, LVIS_SELECTED);
          }
        }
        break;
      case VyrControlKind::lobImage:
        if (auto* pLob = dynamic_cast<orlund::CVwLOBImageOb*>(pOb)) {
          pLob->ClearIfBound();
          ReleaseShownLobFile(pColumn);
        }
        break;
      case VyrControlKind::grid:
        // A grid that stands for the column's value stands on no row: the
        // row it stood on would be a search's condition.
        if (IFormGridWindow* pGrid = pColumn->IsBound() ? FormGridOf(pOb) : nullptr)
          if (auto* pCells = dynamic_cast<IGridWindow*>(pGrid)) pCells->SetCurrentCell(-1, -1);
        break;
      case VyrControlKind::checkBox:
      case VyrControlKind::button:
        // Their window text is their caption, not a value.
        break;
      default:
        SetControlWindowText(pOb, CString());
        break;
    }
    if (pColumn->IsBound()) pColumn->ClearValue();
  }
  // The cursor no longer stands on a row the form shows: an Update or
  // Delete after Clear must not reach the row shown before it.
  m_bCursorForUpdate = FALSE;
  m_bCursorOpen = FALSE;
  m_bSearchRun = FALSE;
  m_bWalk = FALSE;
  m_nCursorRow = -1;
  m_bRowInserted = FALSE;
  m_bPendingInsert = FALSE;
  m_bRowOutsideWalk = FALSE;
  m_nInsertGivenBackAt = -1;
  ++m_nShownRow;
  m_bClearing = FALSE;
  ClearAllFormulas();
  for (INT_PTR i = 0; i < m_childViews.GetSize(); ++i) static_cast<COrlundView*>(m_childViews[i])->ClearControls(1);
}

void COrlundView::RevertValues() {
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    if (!pColumn->HasValue()) continue;
    CCorvelOb* pOb = GetObjectByCtrlId(pColumn->GetObjectId());
    const CString strText = pColumn->GetDisplayText(GetColumnHost());
    switch (ControlKindOf(pOb)) {
      case VyrControlKind::listBox: SelectListBoxText(pOb, strText); break;
      // A check box shows its value as its state, not as its caption.
      case VyrControlKind::checkBox: SetControlValue(strText, pOb); break;
      // A grid or a list view shows its value as the row it stands on.
      case VyrControlKind::grid:
      case VyrControlKind::listView: SetControlValue(strText, pOb); break;
      case VyrControlKind::button: break;
      case VyrControlKind::lobImage: RevertLobValue(pColumn, pOb); break;
      default:
        if (pColumn->IsLobLike()) RevertLobValue(pColumn, pOb);
        else SetControlWindowText(pOb, strText);
        break;
    }
  }
  ClearAllFormulas();
}

void COrlundView::RefreshDependentLists(int nEvent) {
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    CCorvelOb* pOb = GetObjectByCtrlId(pColumn->GetObjectId());
    const VyrControlKind kind = ControlKindOf(pOb);
    if (!IsListKind(kind)) continue;
    // A grid still holding rows it could not write kept the form on its
    // row: it is not read again, which would drop them.
    if (IFormGridWindow* pGrid = FormGridOf(pOb); pGrid && pGrid->HasUnwrittenChanges()) continue;
    CFormCtrl* pCtrl = GetObjectCtrl(pOb);
    const LONG nRefresh = RefreshSetting(pCtrl);
    if (nRefresh == nEvent || nRefresh == 2) {
      COleVariant saved(pColumn->GetValue());
      const BOOL bHadValue = pColumn->HasValue();
      LoadControlList(pCtrl, pColumn, -1, -1);
      if (kind == VyrControlKind::comboBox && bHadValue) pColumn->SetValue(saved, FALSE);
      // A grid bound to the row's column stands again on the row of its value.
      if (kind == VyrControlKind::grid && pColumn->IsBound() && bHadValue)
        SetControlValue(pColumn->GetDisplayText(GetColumnHost()), pOb);
    }
    ResetRefreshedControls();
  }
}

void COrlundView::RedisplayTableValues(LPCTSTR lpszOwnerAndTable) {
  const CString strTable(lpszOwnerAndTable ? lpszOwnerAndTable : "");
  const CString& strEnterNull = EngineHost().GetEnterNullAs();
  const CString& strDisplayNull = GetDisplayNullText();
  // The primary table's values are those of its own use: a form that joins
  // the table to itself shows the other use's row unchanged.
  CPanelAttributes* pPanel = GetPanelAttributes();
  CString strPrimary;
  if (CTable* pPrimary = pPanel ? pPanel->GetPrimaryTable() : nullptr) pPrimary->GetQualifiedName(strPrimary);
  const BOOL bPrimary = !strPrimary.IsEmpty() && strPrimary == strTable;
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    if (!pColumn->IsBound() || pColumn->GetOwner() + "." + pColumn->GetTableName() != strTable) continue;
    if (bPrimary && !IsPrimaryTableColumn(pColumn)) continue;
    CCorvelOb* pOb = GetObjectByCtrlId(pColumn->GetObjectId());
    CFormCtrl* pCtrl = GetObjectCtrl(pOb);
    if (pCtrl && pCtrl->GetAttributes() && pCtrl->GetAttributes()->IsIgnoredOnUpdateSet()) continue;
    if (pColumn->IsLobLike()) {
      MarkLobWritten(*pColumn, pOb);
      // Its file is the stored value now.
      ReleaseStoredLobCopy(pColumn);
    }
    CString strPlaceholder;
    if (pColumn->GetLobPlaceholder(strPlaceholder)) continue;
    const CString strEdit = pColumn->GetEditText();
    if (pColumn->GetDisplayText(GetColumnHost()) != strEdit) {
      if (strEdit == strDisplayNull || strEdit == strEnterNull) {
        pColumn->SetValueText(strEnterNull);
        SetControlValue(strDisplayNull, pOb);
      } else {
        SetValueWritten(*pColumn, strEdit);
        SetControlValue(pColumn->GetDisplayText(GetColumnHost()), pOb);
      }
    }
    // What the field shows is written now, also a text typed again as it
    // was shown (a formatted number): it is no change until typed again.
    if (CWnd* pWnd = ControlWindowOf(pOb)) pWnd->SendMessage(EM_SETMODIFY, FALSE);
  }
}
