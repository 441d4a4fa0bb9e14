// A test view of the form library's design level and a driver that edits
// it at random: the tests and the fuzz target share it.
//
// Every kind of edit is one row of kDesignEdits (name, whether it is an edit
// that records an undo step, and the function that runs it). A new kind of
// edit (tool creation, tracker moves, layout commands) is one more function
// and one more row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "afx/MemFile.h"
#include "trimvel/CtrlObs.h"
#include "trimvel/DrawObs.h"
#include "ui/Clipboard.h"
#include "velmora/CorvelDoc.h"
#include "velmora/CorvelUndo.h"
#include "velmora/CorvelView.h"

// Choices taken from a byte string (a fuzz input or random bytes); 0 once
// the bytes are used up.
class CEditChooser {
public:
  CEditChooser(const uint8_t* data, size_t size) : m_p(data), m_n(size) {}
  bool AtEnd() const { return m_i >= m_n; }
  unsigned Pick(unsigned n) {
    if (n <= 1) return 0;
    unsigned v = 0;
    for (unsigned span = 1; span < n && span < (1u << 24); span <<= 8) v = (v << 8) | (m_i < m_n ? m_p[m_i++] : 0u);
    return v % n;
  }
  int Range(int lo, int hi) { return lo + int(Pick(unsigned(hi - lo + 1))); }

private:
  const uint8_t* m_p;
  size_t m_n;
  size_t m_i = 0;
};

// The design view under test: it refuses to delete objects whose code
// starts with "Keep", as a program refuses controls that rules still use,
// and counts what it is told.
class CTestDesignView : public CCorvelView {
public:
  int m_nAdded = 0;
  int m_nAddedCopies = 0;
  int m_nDeleted = 0;
  BOOL DeleteObject(INT_PTR nIdx) override {
    if (nIdx >= 0 && nIdx < GetObCount() && GetOb(nIdx)->GetCode().Left(4) == "Keep") return FALSE;
    return CCorvelView::DeleteObject(nIdx);
  }
  void FireObjectAdded(CCorvelOb*, BOOL bCopy) override {
    ++m_nAdded;
    if (bCopy) ++m_nAddedCopies;
  }
  void FireObjectDeleted(INT_PTR) override { ++m_nDeleted; }
  // A name typed twice is refused, without a message box.
  BOOL CodeDuplMsgBox(LPCTSTR, const CPtrArray&) override { return FALSE; }
  // The selection as the view holds it, for tests that damage it on purpose.
  std::vector<CCorvelOb*>& HeldSelection() { return m_sel.RawList(); }
};

// A document with its view attached (no window: the library's calls work
// the same without one).
struct CDesignFixture {
  CCorvelDoc doc;
  CTestDesignView* view = new CTestDesignView;
  CDesignFixture() {
    doc.m_bAutoDelete = FALSE;
    doc.SetViewOb(new CCorvelViewOb);
    doc.GetViewOb()->m_nWidth = 800;
    doc.GetViewOb()->m_nHeight = 600;
    doc.SetFrameOb(new CCorvelFrameOb);
    doc.AddView(view);
  }
  ~CDesignFixture() {
    doc.RemoveView(view);
    delete view;
  }
  CDesignFixture(const CDesignFixture&) = delete;
  CDesignFixture& operator=(const CDesignFixture&) = delete;
  std::vector<BYTE> Archive() {
    std::vector<BYTE> out;
    Archive(out);
    return out;
  }
  // Into out, whose memory is reused: a form of many objects writes tens of
  // KB, and the file the archive writes is kept per thread for the same
  // reason (a fuzz run takes four archives an input).
  void Archive(std::vector<BYTE>& out) {
    static thread_local CMemFile file(64 * 1024);
    file.SetLength(0);
    file.SeekToBegin();
    {
      CArchive ar(&file, CArchive::store);
      doc.Serialize(ar);
      ar.Close();
    }
    const BYTE* p = file.GetContents();
    if (p) out.assign(p, p + file.GetLength());
    else out.clear();
  }
};

namespace design_edit {

inline int g_nNextCode = 0;
// Pasting a selection of everything doubles the form: beyond this size
// creating and pasting wait until deleting has made room.
inline constexpr INT_PTR kMaxObjects = 120;

inline CCorvelOb* NewObject(CEditChooser& in) {
  CCorvelOb* p = nullptr;
  switch (in.Pick(11)) {
    case 0: p = new CTextOb; break;
    case 1: p = new CLineOb; break;
    case 2: p = new CRectOb; break;
    case 3: p = new CCircleOb; break;
    case 4: p = new CHiliteOb; break;
    case 5: p = new CBorderOb; break;
    case 6: p = new CEditCtrlOb; break;
    case 7: p = new CBtnRteOb; break;
    case 8: p = new CCheckRt; break;
    case 9: p = new CComboRt; break;
    default: {
      auto* poly = new CPolyLineOb;
      CPoint pts[4];
      for (CPoint& pt : pts) pt = CPoint(in.Range(0, 600), in.Range(0, 400));
      if (!poly->SetPoints(pts, 4)) poly->SetRect(CRect(0, 0, 10, 10));
      p = poly;
      break;
    }
  }
  if (!DYNAMIC_DOWNCAST(CPolyLineOb, p)) {
    int x = in.Range(0, 600), y = in.Range(0, 400);
    p->SetRect(CRect(x, y, x + in.Range(1, 120), y + in.Range(1, 60)));
  }
  // Some names repeat on purpose (pasting must rename), some refuse deletion.
  switch (in.Pick(8)) {
    case 0: p->SetCode("Keep", ++g_nNextCode); break;
    case 1: p->SetCode(p->GetBaseCode(), 1); break;
    default: p->SetCode(p->GetBaseCode(), ++g_nNextCode); break;
  }
  p->SetText(in.Pick(2) ? "Name" : "");
  return p;
}

inline INT_PTR PickIndex(CTestDesignView& v, CEditChooser& in) {
  return v.GetObCount() ? INT_PTR(in.Pick(unsigned(v.GetObCount()))) : -1;
}

inline void Create(CTestDesignView& v, CEditChooser& in) {
  if (v.GetObCount() >= kMaxObjects) return;
  CCorvelOb* p = NewObject(in);
  switch (in.Pick(3)) {
    case 0: v.Add(p, FALSE); break;
    case 1: {
      INT_PTR i = PickIndex(v, in);
      v.Add(p, TRUE, i >= 0 ? v.GetOb(i) : nullptr);
      break;
    }
    default: v.Add(p); break;
  }
}

inline void Select(CTestDesignView& v, CEditChooser& in) {
  CArray<INT_PTR, INT_PTR> sel;
  if (in.Pick(6) == 0) {
    for (INT_PTR i = 0; i < v.GetObCount(); ++i) sel.Add(i);
  } else {
    for (unsigned k = in.Pick(4); k > 0 && v.GetObCount(); --k) sel.Add(PickIndex(v, in));
  }
  v.SelectIndices(sel);
}

inline void Delete(CTestDesignView& v, CEditChooser& in) {
  INT_PTR i = PickIndex(v, in);
  if (i >= 0) v.DeleteObject(i);
}

inline void Clear(CTestDesignView& v, CEditChooser&) { v.DoEditClear(); }

// Moves, sizes and nudges the selection as the trackers do: a step of the
// kind around the change of each selected object.
inline void Reshape(CTestDesignView& v, CEditChooser& in, int nKind) {
  CArray<INT_PTR, INT_PTR> sel;
  v.GetSelectedIndices(sel);
  if (sel.GetSize() == 0) return;
  auto* pStep = new CCorvelUndo(&v, nKind);
  int dx = 0, dy = 0, dw = 0, dh = 0;
  switch (nKind) {
    case CCorvelUndo::kindNudge: {
      bool bX = in.Pick(2) != 0;
      int d = in.Pick(2) ? 1 : -1;
      (bX ? dx : dy) = d;
      break;
    }
    case CCorvelUndo::kindSize:
      dw = in.Range(-20, 40);
      dh = in.Range(-20, 40);
      break;
    default:
      dx = in.Range(-50, 50);
      dy = in.Range(-50, 50);
      break;
  }
  for (INT_PTR i = 0; i < sel.GetSize(); ++i) {
    CCorvelOb* p = v.GetOb(sel[i]);
    CRect r = p->GetRect();
    r.OffsetRect(dx, dy);
    r.right += dw;
    r.bottom += dh;
    p->SetOldRect(p->GetRect());
    p->SetRect(r);
  }
  v.UndoStack().Push(pStep);
}
inline void Move(CTestDesignView& v, CEditChooser& in) { Reshape(v, in, CCorvelUndo::kindMove); }
inline void Size(CTestDesignView& v, CEditChooser& in) { Reshape(v, in, CCorvelUndo::kindSize); }
inline void Nudge(CTestDesignView& v, CEditChooser& in) { Reshape(v, in, CCorvelUndo::kindNudge); }

// A property change through the objects' own calls, as the property dialog
// makes it.
inline void Property(CTestDesignView& v, CEditChooser& in) {
  CArray<INT_PTR, INT_PTR> sel;
  v.GetSelectedIndices(sel);
  if (sel.GetSize() == 0) return;
  auto* pStep = new CCorvelUndo(&v, CCorvelUndo::kindProperty);
  unsigned what = in.Pick(7);
  COLORREF cr = RGB(in.Pick(256), in.Pick(256), in.Pick(256));
  for (INT_PTR i = 0; i < sel.GetSize(); ++i) {
    CCorvelOb* p = v.GetOb(sel[i]);
    switch (what) {
      case 0: p->SetColor(cr); break;
      case 1: p->SetBkgndColor(cr); break;
      case 2: p->SetFill(!p->GetFill()); break;
      case 3: p->SetText(in.Pick(2) ? "Changed" : "名稱"); break;
      case 4: p->SetVisibleEx(in.Pick(2) ? "0" : "1+1"); break;
      case 5: {
        LOGFONT lf;
        p->GetFont(&lf);
        lf.lfHeight = -in.Range(6, 40);
        p->SetFont(&lf);
        break;
      }
      default: p->m_nFlexHorz = LONG(in.Pick(5)); break;
    }
  }
  v.UndoStack().Push(pStep);
}

// Bring to front or send to back, as the layout commands reorder the array:
// the objects stay the same, only their places change.
inline void Order(CTestDesignView& v, CEditChooser& in) {
  CArray<INT_PTR, INT_PTR> sel;
  v.GetSelectedIndices(sel);
  if (sel.GetSize() == 0) return;
  auto* pStep = new CCorvelUndo(&v, CCorvelUndo::kindLayout);
  CObArray& obs = v.GetObArray();
  std::vector<CObject*> moving;
  for (INT_PTR i = sel.GetSize() - 1; i >= 0; --i) {
    moving.insert(moving.begin(), obs[sel[i]]);
    obs.RemoveAt(sel[i]);
  }
  const bool bFront = in.Pick(2) != 0;
  for (size_t k = 0; k < moving.size(); ++k) {
    if (bFront) obs.Add(moving[k]);
    else obs.InsertAt(INT_PTR(k), moving[k]);
  }
  // Some orders come with other changes in the same step (an object
  // deleted, one added, one of those moved changed): its undo and redo put
  // each object in its place, the moved among the deleted and added.
  switch (in.Pick(4)) {
    case 1: v.DeleteObject(PickIndex(v, in)); break;
    case 2:
      if (v.GetObCount() < kMaxObjects) v.Add(NewObject(in), TRUE, v.GetOb(PickIndex(v, in)));
      break;
    case 3: static_cast<CCorvelOb*>(moving.front())->SetColor(RGB(in.Pick(256), 0, 0)); break;
    default: break;
  }
  v.UndoStack().Push(pStep);
}

// The view's own design edits (trackers, keys, tools, the name field):
// each is one undo step through OnObjectsChanging/OnObjectsChanged.
inline constexpr UINT kTestTool = 60001;
inline void ViewMove(CTestDesignView& v, CEditChooser& in) { v.MoveSelection(CSize(in.Range(-40, 40), in.Range(-40, 40))); }
inline void ViewNudge(CTestDesignView& v, CEditChooser& in) {
  bool bX = in.Pick(2) != 0;
  int d = in.Pick(2) ? 1 : -1;
  v.Nudge(bX ? d : 0, bX ? 0 : d);
}
inline void ViewStretch(CTestDesignView& v, CEditChooser& in) {
  std::unique_ptr<CCorvelOb> bounds(v.CreateDummyOb());
  if (!bounds) return;
  CRect from = bounds->GetRect(), to = from;
  to.right += in.Range(-20, 40);
  to.bottom += in.Range(-20, 40);
  v.StretchSelection(from, to);
}
inline void ViewDuplicate(CTestDesignView& v, CEditChooser& in) {
  if (v.GetObCount() < kMaxObjects) v.DuplicateSelection(CSize(in.Range(-30, 30), in.Range(1, 30)));
}
inline void ViewCreate(CTestDesignView& v, CEditChooser& in) {
  if (v.GetObCount() >= kMaxObjects) return;
  if (!v.IsTool(kTestTool)) v.RegisterObject(kTestTool, RUNTIME_CLASS(CRectOb));
  int x = in.Range(0, 500), y = in.Range(0, 300);
  v.CreateToolObject(kTestTool, CRect(x, y, x + in.Range(4, 80), y + in.Range(4, 40)));
}
inline void ViewRename(CTestDesignView& v, CEditChooser& in) {
  if (v.GetSelCount() == 0) return;
  CString code;
  code.Format("Named%u", in.Pick(16));
  // A name another object has asks CodeDuplMsgBox, which the test view
  // answers itself.
  v.RenameObject(v.GetSelOb(0), code);
}

inline void Copy(CTestDesignView& v, CEditChooser&) { v.DoEditCopy(); }
inline void Paste(CTestDesignView& v, CEditChooser& in) {
  // Now and then a paste at a drag-copy's distance.
  if (in.Pick(4) == 0) v.SetPasteOffset(CSize(in.Range(-30, 30), in.Range(-30, 30)));
  if (v.GetObCount() < kMaxObjects) v.DoEditPaste();
}
inline void Cut(CTestDesignView& v, CEditChooser&) { v.DoEditCut(); }
inline void Undo(CTestDesignView& v, CEditChooser&) { v.UndoStack().Undo(); }
inline void Redo(CTestDesignView& v, CEditChooser&) { v.UndoStack().Redo(); }
inline void Zoom(CTestDesignView& v, CEditChooser& in) { v.SetZoom(in.Range(25, 400)); }

// Clipboard bytes from outside: a block of the view's own, with some bytes
// changed, then pasted. Damaged blocks must be refused whole.
inline void PasteDamaged(CTestDesignView& v, CEditChooser& in) {
  std::vector<BYTE> bytes;
  if (::OpenClipboard(nullptr)) {
    if (HANDLE h = ::GetClipboardData(CCorvelView::GetClipboardFormat())) {
      const auto* p = static_cast<const BYTE*>(::GlobalLock(h));
      if (p) bytes.assign(p, p + ::GlobalSize(h));
      ::GlobalUnlock(h);
    }
    ::CloseClipboard();
  }
  if (bytes.empty() || in.Pick(8) == 0) bytes.resize(in.Pick(64));
  for (unsigned k = in.Pick(4) + 1; k > 0 && !bytes.empty(); --k) bytes[in.Pick(unsigned(bytes.size()))] = BYTE(in.Pick(256));
  if (in.Pick(4) == 0 && !bytes.empty()) bytes.resize(in.Pick(unsigned(bytes.size())));
  HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!hMem) return;
  if (!bytes.empty()) std::memcpy(::GlobalLock(hMem), bytes.data(), bytes.size());
  ::GlobalUnlock(hMem);
  if (!::OpenClipboard(nullptr)) {
    ::GlobalFree(hMem);
    return;
  }
  ::EmptyClipboard();
  if (!::SetClipboardData(CCorvelView::GetClipboardFormat(), hMem)) ::GlobalFree(hMem);
  ::CloseClipboard();
  if (v.GetObCount() < kMaxObjects) v.DoEditPaste();
}

}  // namespace design_edit

struct DesignEditKind {
  const char* name;
  bool bEdit;  // changes the form (an undo step when it changes anything)
  void (*run)(CTestDesignView&, CEditChooser&);
};

inline const DesignEditKind kDesignEdits[] = {
    {"create", true, &design_edit::Create},   {"select", false, &design_edit::Select},
    {"delete", true, &design_edit::Delete},   {"clear", true, &design_edit::Clear},
    {"move", true, &design_edit::Move},       {"size", true, &design_edit::Size},
    {"nudge", true, &design_edit::Nudge},     {"property", true, &design_edit::Property},
    {"order", true, &design_edit::Order},     {"copy", false, &design_edit::Copy},
    {"paste", true, &design_edit::Paste},
    {"cut", true, &design_edit::Cut},         {"zoom", false, &design_edit::Zoom},
    {"undo", false, &design_edit::Undo},      {"redo", false, &design_edit::Redo},
    {"paste-damaged", false, &design_edit::PasteDamaged},
    {"view-move", true, &design_edit::ViewMove},    {"view-nudge", true, &design_edit::ViewNudge},
    {"view-stretch", true, &design_edit::ViewStretch}, {"view-duplicate", true, &design_edit::ViewDuplicate},
    {"view-create", true, &design_edit::ViewCreate}, {"view-rename", true, &design_edit::ViewRename},
};
inline constexpr size_t kDesignEditCount = sizeof kDesignEdits / sizeof kDesignEdits[0];
