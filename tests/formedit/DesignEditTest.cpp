// The design level's object clipboard, deleting, undo and redo on the test
// view: what each call leaves in the object array, the selection and the
// undo stack, and that undo and redo give the form's archive back byte for
// byte.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "DesignTestSupport.h"
#include "afx/CmdTarget.h"
#include "ui/FrameIds.h"
#include "win32/MessageBoxResponder.h"

namespace {
using Bytes = std::vector<BYTE>;

// Objects that refuse deletion themselves.
class CNoDeleteOb : public CRectOb {
public:
  BOOL CanDelete() const override { return FALSE; }
};
class CAskDeleteOb : public CRectOb {
public:
  int m_nAsked = 0;
  BOOL PreDelete() override {
    ++m_nAsked;
    return FALSE;
  }
};

// An object whose bytes cannot be read back while g_bUnreadable is set, as
// the bytes of a damaged step.
bool g_bUnreadable = false;
class CUnreadableOb : public CRectOb {
  DECLARE_SERIAL(CUnreadableOb)
public:
  void Serialize(CArchive& ar) override {
    if (ar.IsLoading() && g_bUnreadable) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    CRectOb::Serialize(ar);
  }
  // Its moves keep its bytes, as an object that cannot be placed back.
  BOOL PlacesBackExactly() const override { return FALSE; }
};
IMPLEMENT_SERIAL(CUnreadableOb, CRectOb, VERSIONABLE_SCHEMA | 1)

class DesignEditTest : public ::testing::Test {
protected:
  void SetUp() override { ClearClipboard(); }
  static void ClearClipboard() {
    if (::OpenClipboard(nullptr)) {
      ::EmptyClipboard();
      ::CloseClipboard();
    }
  }
  CTestDesignView& V() { return *m_f.view; }
  CCorvelOb* AddText(LPCTSTR code, CRect rc) {
    auto* p = new CTextOb;
    p->SetCode(code, -1);
    p->SetRect(rc);
    V().Add(p);
    return p;
  }
  void Select(std::initializer_list<INT_PTR> idx) {
    CArray<INT_PTR, INT_PTR> sel;
    for (INT_PTR i : idx) sel.Add(i);
    V().SelectIndices(sel);
  }
  std::vector<INT_PTR> Selected() {
    CArray<INT_PTR, INT_PTR> sel;
    V().GetSelectedIndices(sel);
    return std::vector<INT_PTR>(sel.GetData(), sel.GetData() + sel.GetSize());
  }
  std::string Codes() {
    std::string s;
    for (INT_PTR i = 0; i < V().GetObCount(); ++i) s += std::string(s.empty() ? "" : " ") + V().GetOb(i)->GetCode().GetString();
    return s;
  }
  void ExpectConsistent() {
    CString why;
    EXPECT_TRUE(V().CheckEditState(why)) << why.GetString();
  }
  // Puts raw bytes on the clipboard in the library's format.
  static void PutClipBytes(const Bytes& bytes) {
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!bytes.empty()) std::memcpy(::GlobalLock(h), bytes.data(), bytes.size());
    ::GlobalUnlock(h);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ASSERT_TRUE(::SetClipboardData(CCorvelView::GetClipboardFormat(), h));
    ::CloseClipboard();
  }
  static Bytes ClipBytes() {
    Bytes out;
    if (!::OpenClipboard(nullptr)) return out;
    if (HANDLE h = ::GetClipboardData(CCorvelView::GetClipboardFormat())) {
      const auto* p = static_cast<const BYTE*>(::GlobalLock(h));
      out.assign(p, p + ::GlobalSize(h));
      ::GlobalUnlock(h);
    }
    ::CloseClipboard();
    return out;
  }
  CDesignFixture m_f;
};

// ---- Clipboard ----

TEST_F(DesignEditTest, PasteLandsOneOffsetFurtherEachTimeRenamedAndSelected) {
  CCorvelOb* a = AddText("Text1", CRect(10, 10, 60, 30));
  a->SetText("First");
  a->SetColor(RGB(1, 2, 3));
  AddText("Label", CRect(100, 10, 160, 30));
  AddText("Other", CRect(200, 10, 260, 30));
  Select({0, 2});
  ASSERT_TRUE(V().DoEditCopy());
  V().UndoStack().Clear();

  ASSERT_TRUE(V().DoEditPaste());
  EXPECT_EQ(Codes(), "Text1 Label Other Text2 Other1");
  EXPECT_EQ(V().GetOb(3)->GetRect(), CRect(20, 20, 70, 40));
  EXPECT_EQ(V().GetOb(4)->GetRect(), CRect(210, 20, 270, 40));
  EXPECT_EQ(Selected(), (std::vector<INT_PTR>{3, 4}));
  EXPECT_EQ(V().m_nAddedCopies, 2);
  EXPECT_EQ(V().UndoStack().GetCount(), 1);
  // Everything else of the object came along.
  EXPECT_EQ(V().GetOb(3)->GetText(), "First");
  EXPECT_EQ(V().GetOb(3)->GetColor(), RGB(1, 2, 3));

  ASSERT_TRUE(V().DoEditPaste());
  EXPECT_EQ(V().GetOb(5)->GetRect(), CRect(30, 30, 80, 50));
  EXPECT_EQ(V().GetOb(5)->GetCode(), "Text3");

  // A drag-copy's distance serves one paste.
  V().SetPasteOffset(CSize(5, -3));
  ASSERT_TRUE(V().DoEditPaste());
  EXPECT_EQ(V().GetOb(7)->GetRect(), CRect(15, 7, 65, 27));
  EXPECT_EQ(V().GetPasteOffset(), CCorvelView::GetDefaultPasteOffset());

  // A new copy starts again one offset away.
  Select({1});
  ASSERT_TRUE(V().DoEditCopy());
  ASSERT_TRUE(V().DoEditPaste());
  EXPECT_EQ(V().GetOb(V().GetObCount() - 1)->GetRect(), CRect(110, 20, 170, 40));
  EXPECT_EQ(V().GetOb(V().GetObCount() - 1)->GetCode(), "Label1");
  ExpectConsistent();
}

TEST_F(DesignEditTest, CopyWithoutSelectionAndPasteWithoutDataChangeNothing) {
  AddText("A", CRect(0, 0, 10, 10));
  V().UndoStack().Clear();
  EXPECT_FALSE(V().DoEditCopy());
  EXPECT_FALSE(V().CanEditPaste());
  EXPECT_FALSE(V().DoEditPaste());
  // Text on the clipboard is not objects.
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, 4);
  std::memcpy(::GlobalLock(h), "abc", 4);
  ::GlobalUnlock(h);
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  ::SetClipboardData(CF_TEXT, h);
  ::CloseClipboard();
  EXPECT_FALSE(V().DoEditPaste());
  EXPECT_EQ(V().GetObCount(), 1);
  EXPECT_EQ(V().UndoStack().GetCount(), 0);
  ExpectConsistent();
}

// A damaged block is refused whole, with a message.
TEST_F(DesignEditTest, DamagedClipboardDataIsRefusedWhole) {
  AddText("A", CRect(0, 0, 10, 10));
  AddText("B", CRect(20, 0, 30, 10));
  Select({0, 1});
  ASSERT_TRUE(V().DoEditCopy());
  const Bytes good = ClipBytes();
  ASSERT_FALSE(good.empty());
  V().UndoStack().Clear();
  const Bytes before = m_f.Archive();

  std::vector<std::pair<std::string, Bytes>> cases;
  for (size_t n = 0; n < good.size(); n += 7) cases.push_back({"cut at " + std::to_string(n), Bytes(good.begin(), good.begin() + std::ptrdiff_t(n))});
  Bytes huge = good;
  // The count after the 28-byte mark claims far more objects than follow.
  huge[28] = 0xFF;
  huge[29] = 0xFF;
  cases.push_back({"count past the data", huge});
  // A second reference to the first object instead of the second object.
  {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      CVersionInfo vi(ar, &V(), 1);
      vi.Mark();
      auto* p = new CTextOb;
      ar.WriteCount(2);
      ar.WriteObject(p);
      ar.WriteObject(p);
      delete p;
    }
    Bytes twice(size_t(file.GetLength()));
    file.SeekToBegin();
    file.Read(twice.data(), UINT(twice.size()));
    cases.push_back({"one object twice", twice});
  }
  // An object of a class that is not a form object.
  {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      CVersionInfo vi(ar, &V(), 1);
      vi.Mark();
      CCorvelViewOb viewOb;
      ar.WriteCount(1);
      ar.WriteObject(&viewOb);
    }
    Bytes other(size_t(file.GetLength()));
    file.SeekToBegin();
    file.Read(other.data(), UINT(other.size()));
    cases.push_back({"a view object", other});
  }
  for (auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    PutClipBytes(bytes);
    // An empty block is no block: nothing to say.
    if (!bytes.empty()) ExpectMessageBox(IDOK, "無法貼上");
    EXPECT_FALSE(V().DoEditPaste());
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_EQ(m_f.Archive(), before);
    EXPECT_EQ(V().UndoStack().GetCount(), 0);
    ExpectConsistent();
  }
  // The good block still pastes.
  PutClipBytes(good);
  EXPECT_TRUE(V().DoEditPaste());
  EXPECT_EQ(V().GetObCount(), 4);
}

// A block past the bound of objects one archive may make is refused whole,
// as a form file past it is, with a message that names the bound.
TEST_F(DesignEditTest, ClipboardBlockPastTheBoundIsRefusedNamingIt) {
  AddText("A", CRect(0, 0, 10, 10));
  V().UndoStack().Clear();
  const Bytes before = m_f.Archive();
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    CVersionInfo vi(ar, &V(), 1);
    vi.Mark();
    // With their class, one more than the bound.
    std::vector<CTextOb> obs(CArchive::kMaxLoadObjects);
    ar.WriteCount(DWORD_PTR(obs.size()));
    for (CTextOb& ob : obs) ar.WriteObject(&ob);
  }
  Bytes block(size_t(file.GetLength()));
  file.SeekToBegin();
  file.Read(block.data(), UINT(block.size()));
  PutClipBytes(block);
  ExpectMessageBox(IDOK, std::string("無法貼上剪貼簿上的物件：它們超過上限 (") +
                             CArchiveException::LimitText(CArchiveException::tooManyObjects).GetString() + ")");
  EXPECT_FALSE(V().DoEditPaste());
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(m_f.Archive(), before);
  EXPECT_EQ(V().UndoStack().GetCount(), 0);
  ExpectConsistent();
}

// A step whose bytes cannot be read back is dropped with a message and
// the form stays as it was: an undo takes the older steps with it (they
// start from the form it could not give back), a redo the later ones.
TEST_F(DesignEditTest, AStepThatCannotBeReadBackIsDroppedAndTheFormKept) {
  AddText("A", CRect(0, 0, 10, 10));
  auto* pU = new CUnreadableOb;
  pU->SetCode("U", -1);
  pU->SetRect(CRect(20, 0, 40, 20));
  V().Add(pU);
  Select({1});
  V().MoveSelection(CSize(5, 5));
  AddText("B", CRect(60, 0, 70, 10));
  ASSERT_TRUE(V().DoEditUndo());
  ASSERT_EQ(V().UndoStack().GetCount(), 4);
  ASSERT_EQ(V().UndoStack().GetDoneCount(), 3);

  g_bUnreadable = true;
  Bytes before = m_f.Archive();
  ExpectMessageBox(IDOK, "無法復原");
  EXPECT_FALSE(V().DoEditUndo());
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(m_f.Archive(), before);
  EXPECT_EQ(V().UndoStack().GetCount(), 1) << "the redo of B stays";
  EXPECT_EQ(V().UndoStack().GetDoneCount(), 0);
  ExpectConsistent();
  ASSERT_TRUE(V().DoEditRedo());
  EXPECT_EQ(Codes(), "A U B");

  // A move of U undone, then its redo cannot read U's bytes.
  g_bUnreadable = false;
  Select({1});
  V().MoveSelection(CSize(5, 5));
  ASSERT_TRUE(V().DoEditUndo());
  g_bUnreadable = true;
  before = m_f.Archive();
  ExpectMessageBox(IDOK, "無法重做");
  EXPECT_FALSE(V().DoEditRedo());
  g_bUnreadable = false;
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(m_f.Archive(), before);
  EXPECT_FALSE(V().UndoStack().CanRedo());
  EXPECT_EQ(V().UndoStack().GetCount(), 1) << "the redone creation of B stays";
  ExpectConsistent();
  ASSERT_TRUE(V().DoEditUndo());
  EXPECT_EQ(Codes(), "A U");
  ExpectConsistent();
}

TEST_F(DesignEditTest, CutIsOneStepAndUndoBringsTheObjectsBack) {
  AddText("A", CRect(0, 0, 10, 10));
  AddText("B", CRect(20, 0, 30, 10));
  AddText("C", CRect(40, 0, 50, 10));
  V().UndoStack().Clear();
  const Bytes before = m_f.Archive();
  Select({0, 2});
  ASSERT_TRUE(V().DoEditCut());
  EXPECT_EQ(Codes(), "B");
  EXPECT_EQ(V().UndoStack().GetCount(), 1);
  EXPECT_EQ(V().m_nDeleted, 2);
  EXPECT_TRUE(Selected().empty());
  const Bytes after = m_f.Archive();
  ASSERT_TRUE(V().UndoStack().Undo());
  EXPECT_EQ(m_f.Archive(), before);
  EXPECT_EQ(Selected(), (std::vector<INT_PTR>{0, 2}));
  ASSERT_TRUE(V().UndoStack().Redo());
  EXPECT_EQ(m_f.Archive(), after);
  // What was cut pastes back, one offset away.
  ASSERT_TRUE(V().DoEditPaste());
  EXPECT_EQ(Codes(), "B A C");
  EXPECT_EQ(V().GetOb(1)->GetRect(), CRect(10, 10, 20, 20));
  ExpectConsistent();
}

// ---- Deleting ----

TEST_F(DesignEditTest, DeleteObjectAnswersWhetherItDeleted) {
  AddText("A", CRect(0, 0, 10, 10));
  auto* never = new CNoDeleteOb;
  never->SetCode("Never", -1);
  V().Add(never);
  auto* ask = new CAskDeleteOb;
  ask->SetCode("Ask", -1);
  V().Add(ask);
  AddText("Keep1", CRect(0, 0, 10, 10));
  V().UndoStack().Clear();
  const Bytes before = m_f.Archive();

  struct Case {
    INT_PTR idx;
    const char* why;
  } refused[] = {{-1, "before the array"}, {4, "past the array"}, {1, "the object cannot go"},
                 {2, "the object says no now"}, {3, "the view refuses"}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(V().DeleteObject(c.idx));
    EXPECT_EQ(m_f.Archive(), before);
  }
  EXPECT_EQ(ask->m_nAsked, 1);
  EXPECT_EQ(V().m_nDeleted, 0);
  EXPECT_EQ(V().UndoStack().GetCount(), 0);

  EXPECT_TRUE(V().DeleteObject(0));
  EXPECT_EQ(Codes(), "Never Ask Keep1");
  EXPECT_EQ(V().m_nDeleted, 1);
  EXPECT_EQ(V().UndoStack().GetCount(), 1);
  ASSERT_TRUE(V().UndoStack().Undo());
  EXPECT_EQ(m_f.Archive(), before);
  ExpectConsistent();
}

TEST_F(DesignEditTest, DeletingTheSelectionStopsAtTheFirstRefusal) {
  AddText("A", CRect(0, 0, 10, 10));
  AddText("Keep1", CRect(0, 0, 10, 10));
  AddText("B", CRect(0, 0, 10, 10));
  AddText("C", CRect(0, 0, 10, 10));
  V().UndoStack().Clear();
  const Bytes before = m_f.Archive();
  Select({0, 1, 2});
  // The top one goes first; the refusal keeps it and everything under it.
  EXPECT_FALSE(V().DoEditClear());
  EXPECT_EQ(Codes(), "A Keep1 C");
  EXPECT_EQ(Selected(), (std::vector<INT_PTR>{0, 1}));
  EXPECT_EQ(V().UndoStack().GetCount(), 1);
  ASSERT_TRUE(V().UndoStack().Undo());
  EXPECT_EQ(m_f.Archive(), before);
  ExpectConsistent();
}

TEST_F(DesignEditTest, TheRunViewsDeleteStillDeletes) {
  CCorvelDoc doc;
  doc.m_bAutoDelete = FALSE;
  auto* view = new CCorvelRunView;
  doc.AddView(view);
  view->SetEditMode(FALSE);
  auto* p = new CTextOb;
  view->Add(p);
  EXPECT_TRUE(view->DeleteObject(0));
  EXPECT_FALSE(view->DeleteObject(0));
  EXPECT_EQ(doc.GetObCount(), 0);
  doc.RemoveView(view);
  delete view;
}

// ---- Undo and redo ----

// Every kind of edit of the driver is one step that undoes and redoes
// byte for byte.
TEST_F(DesignEditTest, EachEditIsOneStepThatUndoesAndRedoesExactly) {
  for (const DesignEditKind& kind : kDesignEdits) {
    if (!kind.bEdit) continue;
    SCOPED_TRACE(kind.name);
    CDesignFixture f;
    CTestDesignView& v = *f.view;
    for (int i = 0; i < 6; ++i) {
      auto* p = new CTextOb;
      p->SetCode("Text", i + 1);
      p->SetRect(CRect(i * 20, i * 10, i * 20 + 15, i * 10 + 8));
      v.Add(p);
    }
    CArray<INT_PTR, INT_PTR> sel;
    sel.Add(1);
    sel.Add(4);
    v.SelectIndices(sel);
    v.DoEditCopy();
    v.UndoStack().Clear();
    const Bytes before = f.Archive();
    std::vector<uint8_t> choices(64, 0x55);
    CEditChooser in(choices.data(), choices.size());
    kind.run(v, in);
    const Bytes after = f.Archive();
    ASSERT_NE(after, before);
    EXPECT_EQ(v.UndoStack().GetCount(), 1);
    ASSERT_TRUE(v.UndoStack().Undo());
    EXPECT_EQ(f.Archive(), before);
    ASSERT_TRUE(v.UndoStack().Redo());
    EXPECT_EQ(f.Archive(), after);
    CString why;
    EXPECT_TRUE(v.CheckEditState(why)) << why.GetString();
  }
}

TEST_F(DesignEditTest, RepeatedNudgesMergeIntoOneStep) {
  AddText("A", CRect(0, 0, 10, 10));
  AddText("B", CRect(20, 0, 30, 10));
  V().UndoStack().Clear();
  const Bytes start = m_f.Archive();
  Select({0, 1});
  std::vector<uint8_t> right = {1, 1};  // x, +1
  for (int i = 0; i < 5; ++i) {
    CEditChooser in(right.data(), right.size());
    design_edit::Nudge(V(), in);
  }
  EXPECT_EQ(V().GetOb(0)->GetRect(), CRect(5, 0, 15, 10));
  EXPECT_EQ(V().UndoStack().GetCount(), 1);
  const Bytes nudged = m_f.Archive();

  // Another selection starts a step of its own.
  Select({0});
  CEditChooser in1(right.data(), right.size());
  design_edit::Nudge(V(), in1);
  EXPECT_EQ(V().UndoStack().GetCount(), 2);
  // So does a nudge after another edit, and after an undo.
  std::vector<uint8_t> move = {0, 60, 0, 60};
  CEditChooser in2(move.data(), move.size());
  design_edit::Move(V(), in2);
  CEditChooser in3(right.data(), right.size());
  design_edit::Nudge(V(), in3);
  EXPECT_EQ(V().UndoStack().GetCount(), 4);
  ASSERT_TRUE(V().UndoStack().Undo());
  CEditChooser in4(right.data(), right.size());
  design_edit::Nudge(V(), in4);
  EXPECT_EQ(V().UndoStack().GetCount(), 4);

  while (V().UndoStack().GetDoneCount() > 1) V().UndoStack().Undo();
  EXPECT_EQ(m_f.Archive(), nudged);
  ASSERT_TRUE(V().UndoStack().Undo());
  EXPECT_EQ(m_f.Archive(), start);

  // Nudged there and back: nothing is left to undo.
  Select({1});
  auto nudge = [&](int dx) {
    auto* step = new CCorvelUndo(&V(), CCorvelUndo::kindNudge);
    CRect r = V().GetOb(1)->GetRect();
    r.OffsetRect(dx, 0);
    V().GetOb(1)->SetRect(r);
    V().UndoStack().Push(step);
  };
  nudge(1);
  nudge(1);
  EXPECT_EQ(V().UndoStack().GetCount(), 1);
  nudge(-1);
  nudge(-1);
  EXPECT_EQ(m_f.Archive(), start);
  EXPECT_EQ(V().UndoStack().GetCount(), 0);
  ExpectConsistent();
}

// A move keeps the places of the objects it only placed elsewhere, and
// the bytes of those a place cannot give back (a line of points, a text
// whose text rectangle is not its border's) or that the edit also changed
// after touching them: undo and redo give every one back exactly.
TEST_F(DesignEditTest, AMoveKeepsPlacesAndTheBytesOfWhatAPlaceCannotGiveBack) {
  for (int i = 0; i < 40; ++i) AddText("T", CRect(i * 10, 0, i * 10 + 8, 8));
  V().UndoStack().Clear();
  V().SelectAll();
  auto stepBytes = [&] { return V().UndoStack().GetUndoStep()->GetByteSize(); };
  V().MoveSelection(CSize(3, 4));
  const size_t nPlaced = stepBytes();
  auto* pProperty = new CCorvelUndo(&V(), CCorvelUndo::kindProperty);
  for (INT_PTR i = 0; i < V().GetObCount(); ++i) V().GetOb(i)->SetText("x");
  ASSERT_TRUE(V().UndoStack().Push(pProperty));
  EXPECT_LT(nPlaced * 2, stepBytes()) << "a move of 40 objects keeps their places, not their bytes";
  V().UndoStack().Clear();

  auto* pLine = new CPolyLineOb;
  const CPoint pts[] = {{0, 20}, {7, 31}, {13, 22}};
  pLine->SetPoints(pts, 3);
  pLine->SetCode("L", 1);
  V().Add(pLine);
  auto* pStale = static_cast<CTextOb*>(AddText("S", CRect(0, 40, 30, 60)));
  pStale->m_rectText = CRect(1, 1, 2, 2);
  V().UndoStack().Clear();
  V().SelectAll();
  const Bytes before = m_f.Archive();
  auto* pStep = new CCorvelUndo(&V(), CCorvelUndo::kindMove);
  for (INT_PTR i = 0; i < V().GetObCount(); ++i) {
    CRect r = V().GetOb(i)->GetRect();
    r.OffsetRect(-2, 5);
    V().GetOb(i)->SetRect(r);
  }
  // One placed object changed besides, touched first as any edit does.
  pStep->Touch(INT_PTR(7));
  V().GetOb(7)->SetText("moved and changed");
  ASSERT_TRUE(V().UndoStack().Push(pStep));
  const Bytes after = m_f.Archive();
  ASSERT_TRUE(V().UndoStack().Undo());
  EXPECT_EQ(m_f.Archive(), before);
  ASSERT_TRUE(V().UndoStack().Redo());
  EXPECT_EQ(m_f.Archive(), after);
  ASSERT_TRUE(V().UndoStack().Undo());
  EXPECT_EQ(m_f.Archive(), before);
  ExpectConsistent();
}

// Undoing a deletion makes the object anew; the older step that changed it
// finds it by its place, not by the pointer that died with the deletion.
TEST_F(DesignEditTest, StepsFindObjectsByPlaceAfterUndoMadeThemAnew) {
  AddText("A", CRect(0, 0, 10, 10));
  AddText("B", CRect(20, 0, 30, 10));
  AddText("C", CRect(40, 0, 50, 10));
  V().UndoStack().Clear();
  V().SetZoom(150);
  const Bytes start = m_f.Archive();
  Select({1});
  auto* step = new CCorvelUndo(&V(), CCorvelUndo::kindProperty);
  V().GetOb(1)->SetText("changed");
  ASSERT_TRUE(V().UndoStack().Push(step));
  const Bytes changed = m_f.Archive();
  ASSERT_TRUE(V().DeleteObject(1));
  ASSERT_TRUE(V().UndoStack().Undo());
  EXPECT_EQ(m_f.Archive(), changed);
  EXPECT_EQ(V().GetOb(1)->GetZoom(), 150);
  EXPECT_EQ(V().GetOb(1)->GetParentView(), &V());
  ASSERT_TRUE(V().UndoStack().Undo());
  EXPECT_EQ(m_f.Archive(), start);
  EXPECT_EQ(V().GetOb(1)->GetText(), "");
  ASSERT_TRUE(V().UndoStack().Redo());
  ASSERT_TRUE(V().UndoStack().Redo());
  EXPECT_EQ(Codes(), "A C");
  ExpectConsistent();
}

// A text object's border comes from the clipboard block as it was written;
// the text rectangle the paste lays out inside it is stored with the object
// and must read back the same on redo, however far the border reaches.
TEST_F(DesignEditTest, TextInsideABorderPastTheFormsRangeRedoesExactly) {
  for (LONG border : {LONG(1000000), LONG(-1000000), LONG(INT32_MAX)}) {
    SCOPED_TRACE(border);
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      CVersionInfo vi(ar, &V(), 1);
      vi.Mark();
      CTextOb ob;
      ob.SetCode("Text", 1);
      ob.SetRect(CRect(10, 10, 60, 30));
      ob.m_nBorder = border;
      ar.WriteCount(1);
      ar.WriteObject(&ob);
    }
    Bytes block(size_t(file.GetLength()));
    file.SeekToBegin();
    file.Read(block.data(), UINT(block.size()));
    PutClipBytes(block);
    ASSERT_TRUE(V().DoEditPaste());
    const Bytes pasted = m_f.Archive();
    ASSERT_TRUE(V().UndoStack().Undo());
    ASSERT_TRUE(V().UndoStack().Redo());
    EXPECT_EQ(m_f.Archive(), pasted);
  }
  ExpectConsistent();
}

TEST_F(DesignEditTest, ANewEditDropsTheRedoSteps) {
  AddText("A", CRect(0, 0, 10, 10));
  AddText("B", CRect(0, 0, 10, 10));
  AddText("C", CRect(0, 0, 10, 10));
  EXPECT_EQ(V().UndoStack().GetCount(), 3);
  V().UndoStack().Undo();
  V().UndoStack().Undo();
  EXPECT_TRUE(V().UndoStack().CanRedo());
  AddText("D", CRect(0, 0, 10, 10));
  EXPECT_FALSE(V().UndoStack().CanRedo());
  EXPECT_EQ(V().UndoStack().GetCount(), 2);
  EXPECT_EQ(Codes(), "A D");
  V().UndoStack().Undo();
  V().UndoStack().Undo();
  EXPECT_EQ(V().GetObCount(), 0);
  EXPECT_FALSE(V().UndoStack().CanUndo());
  ExpectConsistent();
}

TEST_F(DesignEditTest, TheOldestStepsFallOffBeyondTheLimits) {
  V().UndoStack().SetLimits(3, size_t(1) << 30);
  for (int i = 0; i < 5; ++i) AddText("T", CRect(i, 0, i + 5, 5));
  EXPECT_EQ(V().UndoStack().GetCount(), 3);
  while (V().UndoStack().Undo()) {
  }
  EXPECT_EQ(V().GetObCount(), 2);
  // A byte budget smaller than one step keeps the newest step.
  V().UndoStack().SetLimits(100, 1);
  EXPECT_EQ(V().UndoStack().GetCount(), 1);
  ExpectConsistent();
}

// Limits lowered while steps wait for redo: the oldest done steps go, then
// the redo steps from the newest, so that what is left still joins up.
TEST_F(DesignEditTest, LoweredLimitsKeepTheStepsNextToThePresent) {
  for (int i = 0; i < 5; ++i) AddText("T", CRect(i, 0, i + 5, 5));
  const Bytes three = [&] {
    V().UndoStack().Undo();
    V().UndoStack().Undo();
    return m_f.Archive();
  }();
  const Bytes four = [&] {
    V().UndoStack().Redo();
    Bytes b = m_f.Archive();
    V().UndoStack().Undo();
    return b;
  }();
  // Three steps are done, two wait for redo: a limit of two drops the done
  // ones.
  V().UndoStack().SetLimits(2, size_t(1) << 30);
  EXPECT_EQ(V().UndoStack().GetCount(), 2);
  EXPECT_EQ(V().UndoStack().GetDoneCount(), 0);
  EXPECT_FALSE(V().UndoStack().Undo());
  EXPECT_TRUE(V().UndoStack().Redo());
  EXPECT_EQ(m_f.Archive(), four);
  EXPECT_TRUE(V().UndoStack().Redo());
  EXPECT_EQ(V().GetObCount(), 5);
  EXPECT_TRUE(V().UndoStack().Undo());
  EXPECT_TRUE(V().UndoStack().Undo());
  EXPECT_EQ(m_f.Archive(), three);
  // Nothing done is left to drop: the newest redo step goes.
  V().UndoStack().SetLimits(1, size_t(1) << 30);
  EXPECT_EQ(V().UndoStack().GetCount(), 1);
  EXPECT_TRUE(V().UndoStack().Redo());
  EXPECT_EQ(m_f.Archive(), four);
  EXPECT_FALSE(V().UndoStack().Redo());
  ExpectConsistent();
}

TEST_F(DesignEditTest, AStepWithinAnOpenStepIsCoveredByIt) {
  AddText("A", CRect(0, 0, 10, 10));
  V().UndoStack().Clear();
  const Bytes before = m_f.Archive();
  auto* outer = new CCorvelUndo(&V(), CCorvelUndo::kindEdit);
  outer->Touch(INT_PTR(0));
  V().GetOb(0)->SetText("changed");
  AddText("B", CRect(0, 0, 10, 10));  // would be a step of its own
  EXPECT_TRUE(V().DeleteObject(0));   // likewise
  EXPECT_FALSE(V().UndoStack().CanUndo());
  EXPECT_TRUE(V().UndoStack().Push(outer));
  EXPECT_EQ(V().UndoStack().GetCount(), 1);
  ASSERT_TRUE(V().UndoStack().Undo());
  EXPECT_EQ(m_f.Archive(), before);
  ExpectConsistent();
}

TEST_F(DesignEditTest, AnObjectRemovedBehindTheStepsBackEmptiesTheStack) {
  AddText("A", CRect(0, 0, 10, 10));
  AddText("B", CRect(0, 0, 10, 10));
  EXPECT_EQ(V().UndoStack().GetCount(), 2);
  auto* step = new CCorvelUndo(&V(), CCorvelUndo::kindEdit);
  // Not through the view: the step cannot know what was there.
  CCorvelOb* p = V().GetOb(0);
  V().GetObArray().RemoveAt(0);
  delete p;
  EXPECT_FALSE(V().UndoStack().Push(step));
  EXPECT_EQ(V().UndoStack().GetCount(), 0);
  ExpectConsistent();
}

TEST_F(DesignEditTest, EditCommandsRouteThroughTheView) {
  struct Probe : CCmdUI {
    BOOL m_bOn = -1;
    void Enable(BOOL bOn) override { m_bOn = bOn; }
  };
  auto state = [&](UINT id) {
    Probe p;
    p.m_nID = id;
    EXPECT_TRUE(V().OnCmdMsg(id, int(CN_UPDATE_COMMAND_UI), &p, nullptr));
    return p.m_bOn;
  };
  EXPECT_FALSE(state(ID_EDIT_UNDO));
  EXPECT_FALSE(state(ID_EDIT_COPY));
  AddText("A", CRect(0, 0, 10, 10));
  EXPECT_TRUE(state(ID_EDIT_UNDO));
  EXPECT_FALSE(state(ID_EDIT_REDO));
  Select({0});
  EXPECT_TRUE(state(ID_EDIT_COPY));
  EXPECT_FALSE(state(ID_EDIT_PASTE));
  EXPECT_TRUE(V().OnCmdMsg(ID_EDIT_COPY, CN_COMMAND, nullptr, nullptr));
  EXPECT_TRUE(state(ID_EDIT_PASTE));
  EXPECT_TRUE(V().OnCmdMsg(ID_EDIT_PASTE, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(V().GetObCount(), 2);
  EXPECT_TRUE(V().OnCmdMsg(ID_EDIT_UNDO, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(V().GetObCount(), 1);
  EXPECT_TRUE(state(ID_EDIT_REDO));
  EXPECT_TRUE(V().OnCmdMsg(ID_EDIT_REDO, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(V().GetObCount(), 2);
  Select({1});
  EXPECT_TRUE(V().OnCmdMsg(ID_EDIT_CLEAR, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(V().GetObCount(), 1);
  // Outside edit mode the commands are not the view's.
  V().SetEditMode(FALSE);
  EXPECT_FALSE(V().OnCmdMsg(ID_EDIT_UNDO, CN_COMMAND, nullptr, nullptr));
  V().SetEditMode(TRUE);
}

// The check every edit of the tests and the fuzz target ends with: it must
// name each kind of damage, on a form large enough that its look-ups
// collide, wherever in the array the damage lies.
TEST_F(DesignEditTest, TheConsistencyCheckFindsObjectsTwiceAndSelectionsOutsideTheArray) {
  for (int i = 0; i < 300; ++i) AddText(CString("T") + std::to_string(i).c_str(), CRect(i, 0, i + 10, 10));
  CTextOb outside;
  struct Case {
    const char* name;
    INT_PTR nAt;
    const char* why;
  };
  const Case cases[] = {
      {"array", 0, "an object is in the array twice: T0"},
      {"array", 299, "an object is in the array twice: T299"},
      {"selection", 0, "an object is selected twice: T0"},
      {"selection", 171, "an object is selected twice: T171"},
      {"outside", 0, "a selected object is not in the array"},
  };
  CObArray& obs = V().GetObArray();
  std::vector<CCorvelOb*>& sel = V().HeldSelection();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.nAt));
    Select({0, 5, c.nAt, 250});
    ExpectConsistent();
    const std::string name = c.name;
    if (name == "array") obs.InsertAt(c.nAt + 1, obs[c.nAt]);
    else if (name == "selection") sel.push_back(V().GetOb(c.nAt));
    else sel.insert(sel.begin() + 1, &outside);
    CString why;
    EXPECT_FALSE(V().CheckConsistency(&why));
    EXPECT_EQ(std::string(why.GetString()), c.why);
    if (name == "array") obs.RemoveAt(c.nAt + 1);
    else if (name == "selection") sel.pop_back();
    else sel.erase(sel.begin() + 1);
  }
  ExpectConsistent();
}

// 1,000 random edits, then undo all: the archive is the one before; redo
// all: the one after.
TEST_F(DesignEditTest, ThousandRandomEditsUndoAndRedoByteForByte) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    CDesignFixture f;
    CTestDesignView& v = *f.view;
    v.UndoStack().SetLimits(100000, size_t(1) << 40);
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(200000);
    for (uint8_t& b : bytes) b = uint8_t(rng());
    CEditChooser in(bytes.data(), bytes.size());
    for (int i = 0; i < 8; ++i) design_edit::Create(v, in);
    v.UndoStack().Clear();
    const Bytes before = f.Archive();
    std::vector<const DesignEditKind*> kinds;
    for (const DesignEditKind& k : kDesignEdits)
      if (k.bEdit) kinds.push_back(&k);
    // Edits of the selection find one most of the time.
    for (int i = 0; i < 1000; ++i) {
      if (in.Pick(2)) design_edit::Select(v, in);
      if (in.Pick(8) == 0) design_edit::Copy(v, in);
      kinds[in.Pick(unsigned(kinds.size()))]->run(v, in);
      CString why;
      ASSERT_TRUE(v.CheckEditState(why)) << "after edit " << i << ": " << why.GetString();
    }
    ASSERT_FALSE(in.AtEnd());
    const Bytes after = f.Archive();
    EXPECT_GT(v.UndoStack().GetCount(), 350);
    while (v.UndoStack().Undo()) {
    }
    EXPECT_EQ(f.Archive(), before);
    while (v.UndoStack().Redo()) {
    }
    EXPECT_EQ(f.Archive(), after);
    CString why;
    EXPECT_TRUE(v.CheckEditState(why)) << why.GetString();
  }
}

// 10,000 edit and undo cycles leave as many live allocations as 1,000 did.
TEST_F(DesignEditTest, MemoryStaysFlatOverTenThousandEditUndoCycles) {
  CDesignFixture f;
  CTestDesignView& v = *f.view;
  std::mt19937 rng(7);
  std::vector<uint8_t> bytes(4000000);
  for (uint8_t& b : bytes) b = uint8_t(rng());
  CEditChooser in(bytes.data(), bytes.size());
  for (int i = 0; i < 20; ++i) design_edit::Create(v, in);
  v.UndoStack().Clear();
  std::vector<const DesignEditKind*> kinds;
  for (const DesignEditKind& k : kDesignEdits)
    if (k.bEdit) kinds.push_back(&k);
  const DesignEditKind* select = nullptr;
  for (const DesignEditKind& k : kDesignEdits)
    if (std::string(k.name) == "select") select = &k;
  // Counted with no step kept for redo and nothing selected, whose sizes
  // differ from cycle to cycle.
  auto live = [&] {
    v.UndoStack().Clear();
    v.SelectIndices(CArray<INT_PTR, INT_PTR>());
    return LiveAllocationCount();
  };
  long long at1000 = 0;
  const Bytes start = f.Archive();
  for (int i = 1; i <= 10000; ++i) {
    select->run(v, in);
    if (in.Pick(8) == 0) v.DoEditCopy();
    kinds[in.Pick(unsigned(kinds.size()))]->run(v, in);
    v.UndoStack().Undo();
    if (i == 1000) at1000 = live();
  }
  ASSERT_FALSE(in.AtEnd());
  EXPECT_EQ(f.Archive(), start);
  EXPECT_LE(live() - at1000, 16);
}

}  // namespace
