// What the search, fetch and row changes ask of the engine's other parts:
// the bound column binding gives a data control, list reloads by name,
// clearing check boxes, encrypted values bound to their parameters and
// private copies of large-object files.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

#include "userapp/ViewEngineHost.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/CtrlAttributes.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxAttributes.h"
#include "foundations/BusyIndicator.h"
#include "foundations/SqlTypes.h"
#include "foundations/VyrColumn.h"
#include "kolt/KoltDispatchIds.h"
#include "runtime/VwEditObs.h"
#include "runtime/VwOtherObs.h"
#include "trimvel/CtrlObs.h"
#include "ui/Wnd.h"
#include "userapp/ControlNames.h"
#include "userapp/OrlundView.h"
#include "win32/ProcessFolder.h"

namespace fs = std::filesystem;

namespace {
// Keeps bound columns, controls and host variables in step around the engine's row work, and
// copies large-object files. m_boundColumns is the shared list: AddBoundColumn fills it, and the
// refresh by name and the check box clearing walk it, going from a column's object id to the
// control. RefreshControls records each column it loads in m_refreshed and skips it while it stays
// listed there. The reload that spares some objects walks the view's objects instead and calls
// ResetRefreshedControls after each load.
constexpr UINT IDS_LOB_PREFIX = 33215;
}  // namespace

BOOL COrlundView::AddBoundColumn(CCtrlAttributes* pAttributes, CFormCtrl* pCtrl, int nPosition) {
  auto* pColumn = new CVyrColumn(GetColumnHost());
  // -1 appends; otherwise the position must be that of an existing column. With three columns, 0
  // to 2 insert before one of them, and 3 is refused with nothing added.
  if (nPosition == -1) {
    m_boundColumns.Add(pColumn);
  } else if (nPosition >= 0 && nPosition < m_boundColumns.GetSize()) {
    m_boundColumns.InsertAt(nPosition, pColumn);
  } else {
    delete pColumn;
    return FALSE;
  }
  // Set before the binding is looked at, so that a column left unbound below still carries its
  // control's id.
  if (pCtrl) pColumn->SetObjectId(int(pCtrl->GetControlID()));
  const CColumnBinding* pBinding = pAttributes ? pAttributes->GetColumnBinding() : nullptr;
  if (!pBinding || pBinding->nTableIndex < 0) {
    pColumn->SetBound(FALSE);
    return TRUE;
  }
  CString strName;
  BOOL bQuoted = FALSE, bBinary = FALSE;
  short nSqlType = 0;
  long nLength = 0;
  CPanelAttributes* pPanel = GetPanelAttributes();
  CTable* pTable = pPanel ? pPanel->GetTableAt(pBinding->nTableIndex) : nullptr;
  if (!pTable || !GetBoundColumnName(*pBinding, strName, bQuoted, bBinary, nSqlType, &nLength, FALSE)) {
    // A binding that names no column stays out of every statement.
    pColumn->SetBound(FALSE);
    // This FALSE differs from the one for a bad position: the column is already in the array and
    // stays there, unbound.
    return FALSE;
  }
  pColumn->SetBound(TRUE);
  pColumn->SetTableName(pTable->GetName());
  pColumn->SetOwner(pTable->GetOwner());
  pColumn->SetTableIndex(pBinding->nTableIndex);
  pColumn->SetColumnIndex(short(pBinding->nColumnIndex));
  pColumn->SetColumnName(strName);
  pColumn->SetQuoted(bQuoted);
  // The type decides the quotes again: dates and times are quoted too.
  pColumn->SetSqlType(nSqlType);
  pColumn->SetBinary(bBinary);
  pColumn->SetQuoteChar(GetLiteralQuote());
  pColumn->SetMaxLength(int(nLength));
  return TRUE;
}

void COrlundView::RefreshControls(const CStringArray& names) {
  if (names.IsEmpty()) return;
  // Each name is the one control every lookup finds by it; the lists
  // reload in the order of the bound columns.
  const CControlNames controls(*this);
  // A set, so a control named twice loads once, and the loop below can stop when the last one has
  // been met.
  std::set<CCorvelOb*> named;
  for (const CString& strName : names)
    if (CCorvelOb* pOb = controls.Find(strName)) named.insert(pOb);
  for (INT_PTR i = 0; i < m_boundColumns.GetSize() && !named.empty(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    CCorvelOb* pOb = GetObjectByCtrlId(pColumn->GetObjectId());
    // erase gives 0 for a control that was not named and for one already met through an earlier
    // column.
    if (!named.erase(pOb)) continue;
    const VyrControlKind kind = ControlKindOf(pOb);
    if (!IsListKind(kind)) continue;
    BOOL bDone = FALSE;
    for (INT_PTR r = 0; r < m_refreshed.GetSize() && !bDone; ++r) bDone = m_refreshed[r] == pColumn;
    if (bDone) continue;
    // Recorded before the load, so a refresh of the same column begun while it loads is skipped.
    m_refreshed.Add(pColumn);
    CFormCtrl* pCtrl = GetObjectCtrl(pOb);
    LoadControlList(pCtrl, pColumn, -1, -1);
    if (kind == VyrControlKind::comboBox) {
      // Only a SELECT source outside initialisation starts on the first entry; otherwise -1 leaves
      // the combo box without a selection.
      const int nSel = HasListSource(pCtrl, IDS_SOURCE_SELECT) && !IsInitializing() ? 0 : -1;
      if (auto* pCombo = dynamic_cast<orlund::CVwCombo*>(pOb)) pCombo->SetCurSel(nSel);
      else if (CWnd* pWnd = ControlWindowOf(pOb)) pWnd->SendMessage(CB_SETCURSEL, WPARAM(nSel));
    } else if (kind == VyrControlKind::listView) {
      if (auto* pList = dynamic_cast<CListCtrl*>(ControlWindowOf(pOb))) {
        const int nItem = pList->GetNextItem(-1, LVNI_SELECTED);
        if (nItem >= 0) pList->SetItemState(nItem, 0, LVIS_SELECTED | LVIS_FOCUSED);
      }
    }
  }
}

void COrlundView::ClearCheckBoxes() {
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    CCorvelOb* pOb = GetObjectByCtrlId(static_cast<CVyrColumn*>(m_boundColumns[i])->GetObjectId());
    if (auto* pCheck = dynamic_cast<CCheckOb*>(pOb)) {
      pCheck->SetCheck(0);
      // The object and its window are each told, since a check box's state may be read from
      // either.
      if (CWnd* pWnd = ControlWindowOf(pOb)) pWnd->SendMessage(BM_SETCHECK, 0);
    }
  }
}

BOOL COrlundView::SetHostVariableTexts(IAStatement* pStatement, const CStringArray& values) {
  for (INT_PTR i = 0; i < values.GetSize(); ++i) {
    LPDISPATCH lpParameter = pStatement ? pStatement->Parameters(COleVariant(LONG(i))) : nullptr;
    if (!lpParameter || IAError(lpParameter, FALSE).GetIsError()) {
      if (lpParameter) lpParameter->Release();
      // Parameters set before the failing one keep their new values. An empty list succeeds even
      // without a statement.
      return FALSE;
    }
    IAParameter(lpParameter).SetValue(values[i]);
  }
  return TRUE;
}

BOOL COrlundView::CopyLobFileToTemp(const CString& strFile, CString& strCopy) {
  // The copy is the user's alone (0600, whatever the file's own mode), in
  // the program's own folder, which goes when the program ends, under a name
  // made there (the file's type kept for the desktop).
  const std::string dir = AfxProcessFilesDir();
  if (dir.empty()) return FALSE;
  CString strPrefix = EngineString(IDS_LOB_PREFIX);
  // A "/" in the prefix would point into another folder, so a plain prefix takes its place.
  if (strPrefix.IsEmpty() || strPrefix.Find('/') >= 0) strPrefix = "LOB";
  const std::string extension = fs::path(strFile.str()).extension().string();
  std::string path = dir + "/" + strPrefix.str() + "XXXXXX" + extension;
  // For "photo.jpg" the template ends in "XXXXXX.jpg"; the length 4 tells mkstemps to leave ".jpg"
  // alone and replace the six characters before it.
  const int fd = mkstemps(path.data(), int(extension.size()));
  if (fd < 0) return FALSE;
  const int source = ::open(strFile.GetString(), O_RDONLY | O_CLOEXEC);
  bool copied = source >= 0;
  char buffer[65536];
  while (copied) {
    const ssize_t n = ::read(source, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      copied = n == 0;
      break;
    }
    // write may take less than it is given: when 40000 of 65536 bytes are written, the next turn
    // sends the other 25536. A result of 0 counts as a failure, so the loop cannot spin.
    for (ssize_t done = 0; copied && done < n;) {
      const ssize_t w = ::write(fd, buffer + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      copied = w > 0;
      done += w > 0 ? w : 0;
    }
  }
  if (source >= 0) ::close(source);
  // close stands first in the condition so that the descriptor is closed even after a failed copy.
  // Its own failure fails the copy too, as it can report a write that went wrong late.
  copied = ::close(fd) == 0 && copied;
  if (!copied) {
    ::unlink(path.c_str());
    return FALSE;
  }
  strCopy = path;
  AddTempFile(strCopy);
  return TRUE;
}

void COrlundView::ReloadListControlsExcept(CPtrArray& objects) {
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    CCorvelOb* pOb = GetOb(i);
    const VyrControlKind kind = ControlKindOf(pOb);
    if (kind != VyrControlKind::listView && kind != VyrControlKind::grid) continue;
    BOOL bExcepted = FALSE;
    // Objects are compared by address, so the array must hold the view's own CCorvelOb pointers.
    for (INT_PTR k = 0; k < objects.GetSize() && !bExcepted; ++k) bExcepted = objects[k] == pOb;
    CFormCtrl* pCtrl = GetObjectCtrl(pOb);
    CVyrColumn* pColumn = pCtrl ? GetColumnByCtrlId(int(pCtrl->GetControlID())) : nullptr;
    if (bExcepted || !pColumn) continue;
    LoadControlList(pCtrl, pColumn, -1, -1);
    ResetRefreshedControls();
  }
}
