// The design view's object clipboard, deleting, undo and redo.
//
// Clipboard data (registered format "Corvel Objects"), one archive:
//   mark (CVersionInfo, version 1)
//   count, then each object (with its class)
// The objects' records are in the current layout, as every archive of the
// library is written and read: a form another window read in an older
// layout does not change them. The block comes from outside the process:
// a damaged one is refused whole, with a message.
#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>

#include "afx/MemFile.h"
#include "afx/MsgBox.h"
#include "ui/Clipboard.h"
#include "ui/FrameIds.h"
#include "velmora/CorvelDoc.h"
#include "velmora/CorvelView.h"
#include "velmora/VelmoraRes.h"

// ---- Selection ----

namespace {
// Selections up to this size are searched straight, without a sorted copy.
constexpr size_t kFewSelected = 8;
}  // namespace

void CCorvelView::GetSelectedIndices(CArray<INT_PTR, INT_PTR>& idx) {
  idx.RemoveAll();
  if (m_sel.empty()) return;
  CObArray& obs = GetObArray();
  CObject* const* const pObs = obs.GetData();
  const INT_PTR nObs = obs.GetSize();
  // A few objects (most selections) are compared straight; a larger
  // selection is asked of its set, once per object.
  if (m_sel.size() <= kFewSelected) {
    const CObject* few[kFewSelected];
    const size_t nFew = m_sel.size();
    for (size_t k = 0; k < nFew; ++k) few[k] = m_sel[k];
    for (INT_PTR i = 0; i < nObs; ++i)
      for (size_t k = 0; k < nFew; ++k)
        if (pObs[i] == few[k]) {
          idx.Add(i);
          break;
        }
    return;
  }
  idx.Reserve(INT_PTR(m_sel.size()));
  for (INT_PTR i = 0; i < nObs; ++i)
    if (m_sel.Contains(static_cast<const CCorvelOb*>(pObs[i]))) idx.Add(i);
}

void CCorvelView::SelectIndices(const CArray<INT_PTR, INT_PTR>& idx) {
  m_sel.clear();
  CObArray& obs = GetObArray();
  // Run mode keeps no selection; each object once, where it first came.
  for (INT_PTR i = 0; IsEditMode() && !IsTabOrderMode() && i < idx.GetSize(); ++i)
    if (idx[i] >= 0 && idx[i] < obs.GetSize()) m_sel.Add(static_cast<CCorvelOb*>(obs[idx[i]]));
  SelectEvent();
  // A nudge after another selection is a new step.
  m_undo.BreakMerge();
}

void CCorvelView::DropFromSelection(const CCorvelOb* pOb) {
  if (pOb == m_pCopyPress) m_pCopyPress = nullptr;
  m_sel.Remove(pOb);
}

// ---- Adding and deleting ----

void CCorvelView::Add(CCorvelOb* pOb, BOOL bTop, CCorvelOb* pAfter) {
  if (!pOb || !IsEditMode() || !m_openUndo.empty()) {
    CCorvelRunView::Add(pOb, bTop, pAfter);
    return;
  }
  auto* pStep = new CCorvelUndo(this, CCorvelUndo::kindCreate);
  CCorvelRunView::Add(pOb, bTop, pAfter);
  m_undo.Push(pStep);
}

void CCorvelView::DetachOb(CCorvelOb* pOb) {
  for (CCorvelUndo* pStep : m_openUndo) pStep->NoteRemoving(pOb);
}

BOOL CCorvelView::DeleteObject(INT_PTR nIdx) {
  if (nIdx < 0 || nIdx >= GetObCount()) return FALSE;
  CCorvelOb* pOb = GetOb(nIdx);
  if (!pOb->CanDelete() || !pOb->PreDelete() || !ConfirmDelete(nIdx)) return FALSE;
  // The checks may have changed the array (a message box, a program's
  // own handling): the object must still be there.
  if (nIdx >= GetObCount() || GetOb(nIdx) != pOb) return FALSE;
  std::unique_ptr<CCorvelUndo> own;
  if (IsEditMode() && m_openUndo.empty()) own = std::make_unique<CCorvelUndo>(this, CCorvelUndo::kindDelete);
  DetachOb(pOb);
  // The run view's deletion tells OnObRemoved, which drops the object from
  // the selection and runs FireObjectDeleted.
  CCorvelRunView::DeleteObject(nIdx);
  if (own) m_undo.Push(own.release());
  return TRUE;
}

void CCorvelView::InsertObAt(INT_PTR nIdx, CCorvelOb* pOb) {
  CObArray& obs = GetObArray();
  obs.InsertAt(nIdx, pOb);
  AttachOb(pOb);
}

void CCorvelView::RemoveObAt(INT_PTR nIdx) {
  CCorvelOb* pOb = GetOb(nIdx);
  DetachOb(pOb);
  CCorvelRunView::DeleteObject(nIdx);
}

void CCorvelView::ReplaceObAt(INT_PTR nIdx, CCorvelOb* pOb) {
  // In place: a step of a thousand objects must not shift the array a
  // thousand times.
  CCorvelOb* pOld = GetOb(nIdx);
  if (pOld == m_pTextOb) EndTextEdit(FALSE);
  DetachOb(pOld);
  DropFromSelection(pOld);
  pOld->Invalidate();
  m_ids.erase(pOld);
  GetObArray()[nIdx] = pOb;
  delete pOld;
  AttachOb(pOb);
}

void CCorvelView::PlaceObAt(INT_PTR nIdx, const CRect& rect, const CRect& rectOld) {
  CCorvelOb* pOb = GetOb(nIdx);
  // An edit box over the object would stay where the object was.
  if (pOb == m_pTextOb) EndTextEdit(FALSE);
  // Nothing invalidated object by object: AfterUndoRedo repaints the view.
  pOb->SetOldRect(rectOld);
  pOb->SetRect(rect);
}

void CCorvelView::AfterUndoRedo(const CArray<INT_PTR, INT_PTR>& idx, BOOL) {
  SelectIndices(idx);
  if (CCorvelDoc* pDoc = GetDocument()) pDoc->SetModifiedFlag();
  if (m_hWnd) Invalidate();
}

void CCorvelView::ResetEditState() { m_undo.Clear(); }

BOOL CCorvelView::DoEditUndo() {
  BOOL bDamaged = FALSE;
  if (m_undo.Undo(&bDamaged)) return TRUE;
  if (bDamaged) {
    AfxMessageBox(IDS_CORVEL_UNDO_DAMAGED, MB_OK | MB_ICONEXCLAMATION);
    if (m_hWnd) Invalidate();
  }
  return FALSE;
}

BOOL CCorvelView::DoEditRedo() {
  BOOL bDamaged = FALSE;
  if (m_undo.Redo(&bDamaged)) return TRUE;
  if (bDamaged) {
    AfxMessageBox(IDS_CORVEL_REDO_DAMAGED, MB_OK | MB_ICONEXCLAMATION);
    if (m_hWnd) Invalidate();
  }
  return FALSE;
}

namespace {
int UndoKindOf(UINT nEditKind) {
  switch (nEditKind) {
    case CORVEL_EDIT_CREATE: return CCorvelUndo::kindCreate;
    case CORVEL_EDIT_MOVE: return CCorvelUndo::kindMove;
    case CORVEL_EDIT_SIZE: return CCorvelUndo::kindSize;
    case CORVEL_EDIT_NUDGE: return CCorvelUndo::kindNudge;
    case CORVEL_EDIT_PROPERTY: return CCorvelUndo::kindProperty;
    case CORVEL_EDIT_LAYOUT: return CCorvelUndo::kindLayout;
    default: return CCorvelUndo::kindEdit;
  }
}
}  // namespace

void CCorvelView::RecordEditBegin(UINT nKind) {
  // Inside a step a caller opened, that step covers the edit.
  if (!IsEditMode() || m_pEditStep || !m_openUndo.empty()) return;
  m_pEditStep = new CCorvelUndo(this, UndoKindOf(nKind));
}

void CCorvelView::RecordEditEnd(UINT) {
  CCorvelUndo* pStep = m_pEditStep;
  m_pEditStep = nullptr;
  if (pStep) m_undo.Push(pStep);
}

// ---- Clipboard ----

UINT CCorvelView::GetClipboardFormat() {
  static const UINT nFormat = ::RegisterClipboardFormat("Corvel Objects");
  return nFormat;
}

BOOL CCorvelView::CanEditPaste() const { return ::IsClipboardFormatAvailable(GetClipboardFormat()); }

BOOL CCorvelView::DoEditCopy() {
  CArray<INT_PTR, INT_PTR> sel;
  GetSelectedIndices(sel);
  if (sel.GetSize() == 0) return FALSE;
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    CVersionInfo vi(ar, this, 1);
    vi.Mark();
    ar.WriteCount(DWORD_PTR(sel.GetSize()));
    for (INT_PTR i = 0; i < sel.GetSize(); ++i) ar.WriteObject(GetOb(sel[i]));
  }
  HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE, size_t(file.GetLength()));
  if (!hMem) return FALSE;
  file.SeekToBegin();
  file.Read(::GlobalLock(hMem), UINT(file.GetLength()));
  ::GlobalUnlock(hMem);
  if (!::OpenClipboard(m_hWnd)) {
    ::GlobalFree(hMem);
    return FALSE;
  }
  ::EmptyClipboard();
  BOOL bOk = ::SetClipboardData(GetClipboardFormat(), hMem) != nullptr;
  if (!bOk) ::GlobalFree(hMem);
  ::CloseClipboard();
  // The next paste of these objects lands one offset away.
  m_nPasteCount = 0;
  m_lastPaste.clear();
  return bOk;
}

namespace {
// Reads the objects of a clipboard block; throws CArchiveException on
// damaged bytes, holding nothing it read.
std::vector<std::unique_ptr<CCorvelOb>> ReadClipObjects(CObject* pOwner, CCorvelBytes& bytes) {
  std::vector<std::unique_ptr<CCorvelOb>> obs;
  CMemFile file(bytes.data(), UINT(bytes.size()));
  CArchive ar(&file, CArchive::load);
  CVersionInfo vi(ar, pOwner, 1);
  if (!CorvelReadGroup(ar, vi, 1)) return obs;
  DWORD_PTR n = ar.ReadCount();
  for (DWORD_PTR i = 0; i < n; ++i)
    obs.emplace_back(static_cast<CCorvelOb*>(ar.ReadOwnedObject(RUNTIME_CLASS(CCorvelOb))));
  CorvelEndGroup(vi);
  return obs;
}
}  // namespace

BOOL CCorvelView::GetClipboardBytes(HWND hWnd, CCorvelBytes& bytes) {
  bytes.clear();
  if (!::OpenClipboard(hWnd)) return FALSE;
  if (HANDLE h = ::GetClipboardData(GetClipboardFormat())) {
    const auto* p = static_cast<const BYTE*>(::GlobalLock(h));
    if (p) bytes.assign(p, p + ::GlobalSize(h));
    ::GlobalUnlock(h);
  }
  ::CloseClipboard();
  return !bytes.empty();
}

BOOL CCorvelView::DoEditPaste() {
  CCorvelBytes bytes;
  if (!GetClipboardBytes(m_hWnd, bytes)) return FALSE;
  std::vector<std::unique_ptr<CCorvelOb>> obs;
  try {
    CCorvelBytes copy = bytes;
    obs = ReadClipObjects(this, copy);
  } catch (CException* e) {
    // A block past a bound of the archive names the bound, as a form does.
    auto* pArchiveError = dynamic_cast<CArchiveException*>(e);
    const CString strLimit = pArchiveError ? CArchiveException::LimitText(pArchiveError->m_cause) : CString();
    e->Delete();
    if (strLimit.IsEmpty()) {
      AfxMessageBox(IDS_CORVEL_PASTE_DAMAGED, MB_OK | MB_ICONEXCLAMATION);
    } else {
      CString strText;
      AfxFormatString1(strText, IDS_CORVEL_PASTE_LIMIT, strLimit);
      AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
    }
    return FALSE;
  }
  if (obs.empty()) return FALSE;

  CSize offset = m_sizePasteOffset;
  const CSize def = GetDefaultPasteOffset();
  if (offset == def) {
    m_nPasteCount = bytes == m_lastPaste ? m_nPasteCount + 1 : 1;
    m_lastPaste = std::move(bytes);
    offset = CSize(def.cx * m_nPasteCount, def.cy * m_nPasteCount);
  }
  m_sizePasteOffset = def;

  // Codes already taken, pasted ones included as they come.
  CCorvelCodeSet codes = GetCodeSet();
  std::unique_ptr<CCorvelUndo> own;
  if (IsEditMode() && m_openUndo.empty()) own = std::make_unique<CCorvelUndo>(this, CCorvelUndo::kindPaste);
  std::vector<CCorvelOb*> copies;
  for (auto& pOb : obs) copies.push_back(pOb.get());
  GiveNewGroupNumbers(copies);
  CArray<INT_PTR, INT_PTR> pasted;
  for (auto& pOb : obs) {
    const CString code = pOb->GetCode();
    CString base;
    int n = 0;
    if (!CCorvelBaseOb::ParseBaseCode(code, base, n) || base.IsEmpty()) base = code.IsEmpty() ? pOb->GetBaseCode() : code;
    pOb->SetCode(codes.TakeLowestFree(code, base), -1);
    CRect rc = pOb->GetRect();
    rc.OffsetRect(offset);
    pOb->SetRect(rc);
    CCorvelOb* pRaw = pOb.release();
    CCorvelRunView::Add(pRaw, TRUE);
    pasted.Add(GetObCount() - 1);
    FireObjectAdded(pRaw, TRUE);
  }
  SelectIndices(pasted);
  if (own) m_undo.Push(own.release());
  return TRUE;
}

BOOL CCorvelView::DoEditCut() {
  CArray<INT_PTR, INT_PTR> sel;
  GetSelectedIndices(sel);
  if (sel.GetSize() == 0 || !DoEditCopy()) return FALSE;
  std::unique_ptr<CCorvelUndo> own;
  if (IsEditMode() && m_openUndo.empty()) own = std::make_unique<CCorvelUndo>(this, CCorvelUndo::kindCut);
  BOOL bAll = TRUE;
  for (INT_PTR i = sel.GetSize() - 1; i >= 0 && bAll; --i) bAll = DeleteObject(sel[i]);
  if (own) m_undo.Push(own.release());
  return bAll;
}

BOOL CCorvelView::DoEditClear() {
  CArray<INT_PTR, INT_PTR> sel;
  GetSelectedIndices(sel);
  if (sel.GetSize() == 0) return FALSE;
  std::unique_ptr<CCorvelUndo> own;
  if (IsEditMode() && m_openUndo.empty()) own = std::make_unique<CCorvelUndo>(this, CCorvelUndo::kindDelete);
  BOOL bAll = TRUE;
  for (INT_PTR i = sel.GetSize() - 1; i >= 0 && bAll; --i) bAll = DeleteObject(sel[i]);
  if (own) m_undo.Push(own.release());
  return bAll;
}

// ---- Commands ----

BOOL CCorvelView::OnEditCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (!IsEditMode()) return FALSE;
  switch (nID) {
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
    case ID_EDIT_PASTE:
    case ID_EDIT_CLEAR:
      break;
    default:
      return FALSE;
  }
  if (pHandlerInfo) {
    pHandlerInfo->pTarget = this;
    return TRUE;
  }
  // While the tab order is picked, the form stays as it is.
  if (IsTabOrderMode()) {
    if (nCode == int(CN_UPDATE_COMMAND_UI) && pExtra) static_cast<CCmdUI*>(pExtra)->Enable(FALSE);
    return TRUE;
  }
  if (nCode == int(CN_UPDATE_COMMAND_UI)) {
    auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
    BOOL bOn = FALSE;
    switch (nID) {
      case ID_EDIT_UNDO: bOn = m_undo.CanUndo(); break;
      case ID_EDIT_REDO: bOn = m_undo.CanRedo(); break;
      case ID_EDIT_PASTE: bOn = CanEditPaste(); break;
      default: bOn = !m_sel.empty(); break;
    }
    if (pCmdUI) pCmdUI->Enable(bOn);
    return TRUE;
  }
  if (nCode != CN_COMMAND) return FALSE;
  switch (nID) {
    case ID_EDIT_UNDO: DoEditUndo(); break;
    case ID_EDIT_REDO: DoEditRedo(); break;
    case ID_EDIT_CUT: DoEditCut(); break;
    case ID_EDIT_COPY: DoEditCopy(); break;
    case ID_EDIT_PASTE: DoEditPaste(); break;
    default: DoEditClear(); break;
  }
  return TRUE;
}

// ---- Consistency ----

BOOL CCorvelView::CheckEditState(CString& why) {
  if (!CheckConsistency(&why)) return FALSE;
  if (!m_openUndo.empty() || m_pEditStep) {
    why = "an undo step is still open";
    return FALSE;
  }
  return m_undo.CheckValid(why);
}

BOOL CCorvelView::CheckEditStep(CString& why) {
  if (!CheckConsistency(&why)) return FALSE;
  if (!m_openUndo.empty() || m_pEditStep) {
    why = "an undo step is still open";
    return FALSE;
  }
  return m_undo.CheckChanged(why);
}
