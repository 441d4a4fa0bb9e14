// The library's property items and lists, and the property dialog on a
// test design view: every property each library class lists has an item
// that shows the stored value and brings a change back through the
// archive; the dialog over one object, a multiple selection (values not
// shared show empty) and the form; each apply one undo step; closing,
// refused values and removed objects change nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QColor>
#include <QImage>
#include <QWidget>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "afx/Archive.h"
#include "afx/MemFile.h"
#include "tests/velmora/PropChange.h"
#include "trimvel/CtrlObs.h"
#include "trimvel/DrawObs.h"
#include "afx/CmdTarget.h"
#include "ui/CreateContext.h"
#include "ui/ModalResponder.h"
#include "ui/MessageLoop.h"
#include "velmora/BasicRun.h"
#include "velmora/CorvelDoc.h"
#include "velmora/CorvelView.h"
#include "velmora/PropDlg.h"
#include "velmora/VelmoraRes.h"
#include "win32/MessageBoxResponder.h"

namespace propdlgtest {

// ---- items ----

TEST(PropItemTest, EachKindTakesItsTextAndWritesItsField) {
  // The items below point at these variables, and all of them are built before the loop applies
  // one. The later number cases still expect "7" after the first case has written 42, so an item
  // must take its text when it is built, not each time it is asked.
  LONG number = 7, choice = 2;
  COLORREF colour = RGB(1, 2, 3);
  CString text = "abc", file = "a.txt", expr = "1";
  CExtLF font;
  CBasicRun run(1);
  run.EqInit("0", 5);
  LOGFONT big = font.GetLogFont();
  // The height is changed in a copy, so the font keeps its own height until the item writes -30
  // into it. A negative lfHeight gives the character height instead of the cell height.
  big.lfHeight = -30;
  struct Case {
    std::unique_ptr<CPropOb> item;
    CString shown;  // value text before the change
    CString typed;  // what the developer types
    BOOL valid;          // the item takes it
  };
  // The combo is built ahead of the table because its choices must be added first. Its value text
  // is the stored number ("2", then "3"), not the caption that the string resource gives.
  auto combo = std::make_unique<CPropCombo>(1, &choice);
  combo->AddElem(IDS_CORVEL_COMBO_DROPDOWN, 2);
  combo->AddElem(IDS_CORVEL_COMBO_DROPLIST, 3);
  std::vector<Case> cases;
  // The range is 0 to 100: 42 is taken, while 101, "4x" and an empty text are refused. The refused
  // cases reach no Apply, so the final value of 42 comes from this case alone.
  cases.push_back({std::make_unique<CPropNumber>(1, &number, 0, 100), "7", "42", TRUE});
  cases.push_back({std::make_unique<CPropNumber>(1, &number, 0, 100), "7", "101", FALSE});
  cases.push_back({std::make_unique<CPropNumber>(1, &number, 0, 100), "7", "4x", FALSE});
  cases.push_back({std::make_unique<CPropNumber>(1, &number, 0, 100), "7", "", FALSE});
  cases.push_back({std::move(combo), "2", "3", TRUE});
  cases.push_back({std::make_unique<CPropText>(1, &text), "abc", "名稱", TRUE});
  // The text is the COLORREF in hexadecimal, which holds blue, green, red from high to low: RGB(1,
  // 2, 3) is 0x00030201. The typed &H00FF0000& is therefore pure blue.
  cases.push_back({std::make_unique<CPropColor>(1, &colour), "&H00030201&", "&H00FF0000&", TRUE});
  cases.push_back({std::make_unique<CPropColor>(1, &colour), "&H00030201&", "&Hxyz&", FALSE});
  cases.push_back({std::make_unique<CPropFont>(1, &font, IDS_CORVEL_FONTBUTTON), font.GetText(), "", FALSE});
  cases.push_back({std::make_unique<CPropFont>(1, &font, IDS_CORVEL_FONTBUTTON), font.GetText(), CExtLF::Lf2Str(big), TRUE});
  cases.push_back({std::make_unique<CPropFile>(1, IDS_CORVEL_FILEBUTTON, &file), "a.txt", "b.txt", TRUE});
  // The same item kind works over two stores: a plain string here and a CBasicRun in the next
  // case, where the flags given to EqInit must survive the change of text.
  cases.push_back({std::make_unique<CPropBasic>(1, IDS_CORVEL_BASICBUTTON, &expr), "1", "2+3", TRUE});
  cases.push_back({std::make_unique<CPropBasic>(1, IDS_CORVEL_BASICBUTTON, &run), "0", "1+1", TRUE});
  for (Case& c : cases) {
    SCOPED_TRACE(std::string("kind ") + std::to_string(c.item->GetKind()) + " typed " + c.typed.GetString());
    EXPECT_STREQ(c.item->GetValueText(), c.shown);
    EXPECT_FALSE(c.item->IsChanged());
    EXPECT_EQ(c.item->IsValidText(c.typed), c.valid);
    if (!c.valid) continue;
    c.item->SetValueText(c.typed);
    EXPECT_TRUE(c.item->IsChanged());
    c.item->Apply();
    EXPECT_FALSE(c.item->IsChanged()) << "the written value is the saved one";
  }
  EXPECT_EQ(number, 42);
  EXPECT_EQ(choice, 3);
  EXPECT_STREQ(text, "名稱");
  EXPECT_EQ(colour, COLORREF(0x00FF0000));
  EXPECT_EQ(font.GetLogFont().lfHeight, -30);
  EXPECT_STREQ(file, "b.txt");
  EXPECT_STREQ(expr, "2+3");
  EXPECT_STREQ(run.GetText(), "1+1");
  EXPECT_EQ(run.GetFlags(), 5) << "the expression keeps its settings";
  // Evaluating gives 2 and not the 0 of the first expression, so the new text is what runs, not
  // just what is shown.
  EXPECT_EQ(run.Eval(), 2);
}

// ---- every library class ----

// A picture file for file items.
class PictureFile {
public:
  PictureFile() {
    QImage img(4, 4, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before it is saved.
    img.fill(Qt::red);
    m_path = m_dir.path() + "/p.png";
    img.save(m_path);
  }
  CString Path() const { return CString(m_path.toUtf8().constData()); }

private:
  // The folder and the picture in it are deleted with this member, so the PictureFile must outlive
  // each use of its path.
  QTemporaryDir m_dir;
  QString m_path;
};

// Returns the object's archived form as bytes, for reading back with Load or for comparing two
// states.
std::vector<BYTE> Store(CObject* pOb) {
  CMemFile file;
  {
    // The archive has a scope of its own because it buffers: its destructor flushes to the file,
    // and the length taken before that could be short.
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(pOb);
  }
  std::vector<BYTE> out(size_t(file.GetLength()));
  file.SeekToBegin();
  // An empty vector may give a null data pointer, so nothing is read when nothing was stored.
  if (!out.empty()) file.Read(out.data(), UINT(out.size()));
  return out;
}

// The inverse of Store. The caller owns the object returned. No class is demanded of the archive,
// so the caller checks the type itself.
CObject* Load(const std::vector<BYTE>& bytes) {
  // CMemFile takes a writable buffer, hence the cast; the archive over it is opened for loading,
  // so the bytes are not written.
  CMemFile file(const_cast<BYTE*>(bytes.data()), UINT(bytes.size()));
  CArchive ar(&file, CArchive::load);
  return ar.ReadObject(nullptr);
}

// Builds a fresh item for each call and frees it, so the text comes from the object's present
// state and not from an item that was edited earlier. A property without an item gives "(none)",
// which fails a comparison instead of crashing.
CString ValueOf(CCorvelBaseOb& ob, UINT nID) {
  std::unique_ptr<CPropOb> p(ob.GetPropByID(nID, TRUE));
  return p ? p->GetValueText() : CString("(none)");
}

TEST(PropListTest, EveryListedPropertyShowsItsValueAndKeepsAChange) {
  PictureFile picture;
  const std::vector<CRuntimeClass*> classes = {
      RUNTIME_CLASS(CEditCtrlOb), RUNTIME_CLASS(CMLEditOb),   RUNTIME_CLASS(CComboRt),    RUNTIME_CLASS(CListBoxRt),
      RUNTIME_CLASS(CCheckRt),    RUNTIME_CLASS(CRadioRt),    RUNTIME_CLASS(CSpinnerRt),  RUNTIME_CLASS(CBtnRteOb),
      RUNTIME_CLASS(CListCtrlOb), RUNTIME_CLASS(CTextOb),     RUNTIME_CLASS(CBorderOb),   RUNTIME_CLASS(CLineOb),
      RUNTIME_CLASS(CPolyLineOb), RUNTIME_CLASS(CRectOb),     RUNTIME_CLASS(CCircleOb),   RUNTIME_CLASS(CHiliteOb),
      RUNTIME_CLASS(CBitmapOb),   RUNTIME_CLASS(CConnectOb),  RUNTIME_CLASS(CGenericOcx), RUNTIME_CLASS(CCorvelViewOb),
      RUNTIME_CLASS(CCorvelFrameOb)};
  for (CRuntimeClass* pClass : classes) {
    SCOPED_TRACE(pClass->m_lpszClassName);
    std::unique_ptr<CCorvelBaseOb> ob(static_cast<CCorvelBaseOb*>(pClass->CreateObject()));
    ob->SetCode("Ob1", -1);
    // The list also holds the view and frame objects, so the rectangle is set just on those that
    // are a CCorvelOb: here 100 wide and 40 high.
    if (auto* p = dynamic_cast<CCorvelOb*>(ob.get())) p->SetRect(CRect(10, 20, 110, 60));
    CUIntArray ids;
    ob->GetPropList(ids, TRUE);
    EXPECT_GT(ids.GetSize(), 0);
    // Keeps the value written for each property. The comparison after the round trip covers the
    // whole map, so it also catches a property whose value was disturbed by a change to a later
    // one.
    std::map<UINT, CString> changed;
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
      const UINT id = ids[i];
      SCOPED_TRACE("property " + std::to_string(id));
      std::unique_ptr<CPropOb> item(ob->GetPropByID(id, TRUE));
      // ASSERT returns from the whole test, so a missing item also ends the run for the classes
      // after this one; the SCOPED_TRACE lines name the class and property.
      ASSERT_NE(item, nullptr) << "a listed property has an item";
      EXPECT_EQ(item->GetNameID(), id);
      CString name;
      EXPECT_TRUE(name.LoadString(id)) << "the property has a name";
      EXPECT_FALSE(item->IsChanged());
      const CString v = proptest::OtherValue(*item, picture.Path());
      // An empty text from the helper means there is no other value to try; the property has by
      // then passed the checks on its ID, name and unchanged state.
      if (v.IsEmpty()) continue;
      item->SetValueText(v);
      item->Apply();
      ob->OnUpdate(1, 0);
      // A picture is kept as its bytes: the item starts empty again.
      if (id != IDP_CORVEL_PICTURE) {
        EXPECT_STREQ(ValueOf(*ob, id), v) << "the item shows what it wrote";
      }
      changed[id] = v;
    }
    // The second object is built from the bytes alone, so a property that Apply sets but the class
    // does not archive shows up as a difference below.
    std::unique_ptr<CObject> back(Load(Store(ob.get())));
    auto* pBack = dynamic_cast<CCorvelBaseOb*>(back.get());
    ASSERT_NE(pBack, nullptr);
    for (const auto& [id, v] : changed) {
      // Picture: the object keeps the picture's bytes, not the file's name.
      if (id == IDP_CORVEL_PICTURE) continue;
      EXPECT_STREQ(ValueOf(*pBack, id), v) << "property " << id << " read back";
    }
    if (auto* p = dynamic_cast<CBitmapOb*>(pBack)) {
      EXPECT_GT(p->m_data.GetSize(), 0) << "the picture was read";
    }
  }
}

// ---- the dialog on a design view ----

class CPropTestView : public CFreeHandView {
public:
  int m_nUpdates = 0;
  // Counts the notifications in place of the base class's handling, so a test can see that an
  // apply announced its change.
  void FireObjectUpdate(CCorvelOb*) override { ++m_nUpdates; }
};

// Hands the object back so that creating, naming and placing it fit in one AddOb argument.
CCorvelOb* Make(CCorvelOb* p, LPCTSTR code, CRect rc) {
  p->SetCode(code, -1);
  p->SetRect(rc);
  return p;
}

class PropDlgTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A dialog or message box that a test did not announce becomes a failure instead of waiting
    // for an answer nobody gives.
    CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
    SetUnexpectedMessageBoxHandler([](const std::string& what) { ADD_FAILURE() << what; });
    // Clears expectations left by an earlier test, so the count of zero checked in TearDown speaks
    // for this test alone.
    ResetMessageBoxes();
    // The document is a member of the fixture. With auto-delete on, it would delete itself when
    // its last view closes, and the fixture would then destroy it a second time.
    m_doc.m_bAutoDelete = FALSE;
    m_doc.SetViewOb(new CCorvelViewOb);
    m_doc.GetViewOb()->m_nWidth = 600;
    m_doc.GetViewOb()->m_nHeight = 400;
    m_doc.SetFrameOb(new CCorvelFrameOb);
    m_doc.GetFrameOb()->m_nWidth = 640;
    m_doc.GetFrameOb()->m_nHeight = 480;
    // The order of adding gives the indices the tests use: 0 and 1 are the edits, 2 is the text.
    // The edits share their left and size but differ in top (10 and 50), which the multiple
    // selection relies on.
    m_doc.AddOb(Make(new CEditCtrlOb, "Edit1", CRect(10, 10, 110, 34)));
    m_doc.AddOb(Make(new CEditCtrlOb, "Edit2", CRect(10, 50, 110, 74)));
    m_doc.AddOb(Make(new CTextOb, "Text1", CRect(150, 10, 250, 34)));
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 440), nullptr, 0));
    // The context is how the view learns its document while it is being created.
    CCreateContext ctx;
    ctx.m_pCurrentDoc = &m_doc;
    // There is no matching delete: a CView frees itself once its window is destroyed, which
    // happens in TearDown with the parent. The pointer must not be used after that.
    m_view = new CPropTestView;
    ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 620, 420), &m_parent, 1, &ctx));
    m_view->OnInitialUpdate();
    m_view->SetEditMode(TRUE);
    AfxPumpMessages();
    // Done last, because building the form may mark the document modified, and the tests read the
    // flag to tell whether the dialog changed something.
    m_doc.SetModifiedFlag(FALSE);
  }
  void TearDown() override {
    // The windows go first, while the document is still alive and the handlers are still
    // installed, so a box raised during closing is also reported.
    m_parent.DestroyWindow();
    AfxPumpMessages();
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    CModalResponder::Uninstall();
    SetUnexpectedMessageBoxHandler(nullptr);
  }
  // Called after each change that could leave the dialog pointing at an object the view has
  // dropped, undo and redo included.
  void Check() {
    CString why;
    EXPECT_TRUE(m_view->CheckEditState(why)) << why.GetString();
    // Every row's items belong to objects the view still has.
    CCorvelVBPSDlg* d = Dlg();
    // The form's subjects are no objects of the view, so they have no index there; leaving here
    // also keeps the cast below to real CCorvelOb objects.
    if (!d || !d->IsOpen() || d->IsFormShown()) return;
    for (CCorvelBaseOb* p : d->GetSubjects()) EXPECT_GE(m_view->ObToIdx(static_cast<CCorvelOb*>(p)), 0);
  }
  CCorvelVBPSDlg* Dlg() { return m_view->GetPropDlg(); }
  CCorvelVBPSDlg& OpenDlg() {
    // Through the contents command, as the menu sends it.
    m_view->SendMessage(WM_COMMAND, ID_CORVEL_PROPDLG, 0);
    AfxPumpMessages();
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and this function
    // returns a reference.
    EXPECT_NE(Dlg(), nullptr);
    EXPECT_TRUE(Dlg()->IsOpen());
    return *Dlg();
  }
  void Select(std::initializer_list<INT_PTR> idx) {
    CArray<INT_PTR, INT_PTR> sel;
    for (INT_PTR i : idx) sel.Add(i);
    m_view->SelectIndices(sel);
  }
  CCorvelOb* Ob(INT_PTR i) { return m_view->GetOb(i); }
  // A snapshot of the form: each object in index order, then the view and frame objects. Equal
  // snapshots mean equal stored state, so a test need not list the properties that must stay the
  // same.
  std::vector<BYTE> Bytes() {
    std::vector<BYTE> all;
    for (INT_PTR i = 0; i < m_view->GetObCount(); ++i) {
      auto b = Store(m_view->GetOb(i));
      all.insert(all.end(), b.begin(), b.end());
    }
    for (CObject* p : {static_cast<CObject*>(m_doc.GetViewOb()), static_cast<CObject*>(m_doc.GetFrameOb())}) {
      auto b = Store(p);
      all.insert(all.end(), b.begin(), b.end());
    }
    return all;
  }
  // Types text into a row as the developer would (by the row's editor).
  static void Type(CCorvelVBPSDlg& d, UINT nID, LPCTSTR text) {
    const INT_PTR row = d.FindRow(nID);
    ASSERT_GE(row, 0) << "row " << nID;
    // The row must be current first, since the one edit box serves whichever row that is.
    d.SetCurRow(row);
    const UINT ctrl = d.GetItem(row)->GetCtrlID();
    // A row edited through the combo has no edit text to set, so its value is given to the dialog
    // directly.
    if (ctrl == IDC_CORVEL_PROP_COMBO) {
      d.SetItemValue(row, text);
      return;
    }
    // The edit box, notifying the dialog.
    d.GetDlgItem(IDC_CORVEL_PROP_EDIT)->SetWindowText(text);
    AfxPumpMessages();
  }

  CCorvelDoc m_doc;
  CWnd m_parent;
  CPropTestView* m_view = nullptr;
};

TEST_F(PropDlgTest, OneObjectShowsItsValuesAndEachApplyIsOneUndoStep) {
  Select({0});
  CCorvelVBPSDlg& d = OpenDlg();
  ASSERT_FALSE(d.IsFormShown());
  ASSERT_EQ(d.GetSubjects().size(), 1u);
  // The rows are the object's list, each showing what the object holds.
  CUIntArray ids;
  Ob(0)->GetPropList(ids);
  // Equal counts are asserted first because the loop indexes the ID list by row.
  ASSERT_EQ(d.GetItemCount(), ids.GetSize());
  for (INT_PTR i = 0; i < d.GetItemCount(); ++i) {
    EXPECT_EQ(d.GetItem(i)->GetNameID(), ids[i]);
    EXPECT_STREQ(d.GetItem(i)->GetValueText(), ValueOf(*Ob(0), ids[i]));
    EXPECT_FALSE(d.IsItemMixed(i));
  }
  EXPECT_NE(d.GetRowText(d.FindRow(IDP_CORVEL_NAME)).Find("Edit1"), -1);
  const auto before = Bytes();
  const INT_PTR steps = m_view->UndoStack().GetCount();
  // An unpinned dialog would not stay for the checks after Apply, and the undo and redo below read
  // their values from this same open dialog.
  d.SetPinned(TRUE);
  Type(d, IDP_CORVEL_TEXT, "Hello");
  Type(d, IDP_CORVEL_LEFT, "30");
  Type(d, IDP_CORVEL_BACKCOLOR, "&H000000FF&");
  EXPECT_STREQ(Ob(0)->GetText(), "") << "nothing is written before Apply";
  d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CORVEL_PROP_APPLY, BN_CLICKED),
                LPARAM(d.GetDlgItem(IDC_CORVEL_PROP_APPLY)->m_hWnd));
  AfxPumpMessages();
  EXPECT_TRUE(d.IsOpen()) << "pinned";
  EXPECT_STREQ(Ob(0)->GetText(), "Hello");
  // Left moves the object and does not stretch it: from 10 to 30 takes the right edge from 110 to
  // 130, so the width stays 100.
  EXPECT_EQ(Ob(0)->GetRect(), CRect(30, 10, 130, 34));
  EXPECT_EQ(Ob(0)->GetBkgndColor(), COLORREF(0xFF));
  EXPECT_TRUE(m_doc.IsModified());
  EXPECT_GT(m_view->m_nUpdates, 0);
  EXPECT_EQ(m_view->UndoStack().GetCount(), steps + 1) << "three properties, one step";
  Check();
  const auto after = Bytes();
  // Undo gives the objects back byte for byte, and the dialog shows them.
  ASSERT_TRUE(m_view->UndoStack().Undo());
  Check();
  EXPECT_EQ(Bytes(), before);
  ASSERT_TRUE(d.IsOpen());
  EXPECT_STREQ(d.FindItem(IDP_CORVEL_TEXT)->GetValueText(), "");
  ASSERT_TRUE(m_view->UndoStack().Redo());
  Check();
  EXPECT_EQ(Bytes(), after);
  EXPECT_STREQ(d.FindItem(IDP_CORVEL_TEXT)->GetValueText(), "Hello");
  // Applying with nothing changed adds no step.
  EXPECT_TRUE(d.DoApply());
  // A TRUE from DoApply says that nothing was refused, not that something was written, so the step
  // count is checked separately.
  EXPECT_EQ(m_view->UndoStack().GetCount(), steps + 1);
}

TEST_F(PropDlgTest, MultipleSelectionShowsWhatIsSharedAndChangesAllInOneStep) {
  // The colours are set on the objects directly, before the dialog opens, so they add no undo step
  // and the dialog finds the values already different.
  Ob(0)->SetBkgndColor(RGB(1, 1, 1));
  Ob(1)->SetBkgndColor(RGB(2, 2, 2));
  Select({0, 1, 2});
  CCorvelVBPSDlg& d = OpenDlg();
  ASSERT_EQ(d.GetSubjects().size(), 3u);
  EXPECT_LT(d.FindRow(IDP_CORVEL_NAME), 0) << "a name is one object's";
  EXPECT_LT(d.FindRow(IDP_CORVEL_TABSTOP), 0) << "the text object has no tab stop";
  const INT_PTR back = d.FindRow(IDP_CORVEL_BACKCOLOR);
  const INT_PTR top = d.FindRow(IDP_CORVEL_TOP);
  const INT_PTR visible = d.FindRow(IDP_CORVEL_VISIBLE);
  ASSERT_GE(back, 0);
  EXPECT_TRUE(d.IsItemMixed(back));
  // The tops are 10, 50 and 10: one differing object is enough to make the row mixed.
  EXPECT_TRUE(d.IsItemMixed(top));
  EXPECT_FALSE(d.IsItemMixed(visible));
  // Mixed shows no value; the editor is empty, the choice has none.
  EXPECT_STREQ(d.GetRowText(back), "BackColor\t");
  d.SetCurRow(back);
  CString shown;
  d.GetDlgItemText(IDC_CORVEL_PROP_EDIT, shown);
  EXPECT_STREQ(shown, "");
  // Untouched mixed values stay as they are; a typed one reaches all.
  const INT_PTR steps = m_view->UndoStack().GetCount();
  Type(d, IDP_CORVEL_BACKCOLOR, "&H00112233&");
  EXPECT_FALSE(d.IsItemMixed(back));
  EXPECT_TRUE(d.DoApply());
  for (INT_PTR i = 0; i < 3; ++i) EXPECT_EQ(Ob(i)->GetBkgndColor(), COLORREF(0x112233));
  // The Top row was mixed and left alone. Had Apply written each row, the two edits would have
  // ended at one height; they keep 10 and 50.
  EXPECT_EQ(Ob(0)->GetRect().top, 10);
  EXPECT_EQ(Ob(1)->GetRect().top, 50);
  EXPECT_EQ(m_view->UndoStack().GetCount(), steps + 1);
  Check();
  ASSERT_TRUE(m_view->UndoStack().Undo());
  EXPECT_EQ(Ob(0)->GetBkgndColor(), RGB(1, 1, 1));
  EXPECT_EQ(Ob(1)->GetBkgndColor(), RGB(2, 2, 2));
  Check();
  // "個別": the primary object alone.
  EXPECT_FALSE(d.IsOpen()) << "undo chose another selection";
  d.SetPinned(TRUE);
  Select({0, 1});
  ASSERT_EQ(&OpenDlg(), &d) << "one dialog a view";
  ASSERT_EQ(d.GetSubjects().size(), 2u);
  d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CORVEL_PROP_SINGLE, BN_CLICKED),
                LPARAM(d.GetDlgItem(IDC_CORVEL_PROP_SINGLE)->m_hWnd));
  ASSERT_EQ(d.GetSubjects().size(), 1u);
  // The view's first selected object is the primary one, so the dialog must narrow to that one and
  // the name row can return.
  EXPECT_EQ(d.GetSubjects().front(), m_view->GetSelOb(0));
  EXPECT_GE(d.FindRow(IDP_CORVEL_NAME), 0);
}

TEST_F(PropDlgTest, TheFormShowsItsViewAndFrameObjectsAndUndoGivesThemBack) {
  CCorvelVBPSDlg& d = OpenDlg();
  ASSERT_TRUE(d.IsFormShown());
  for (UINT id : {IDP_CORVEL_SCROLLBARS, IDP_CORVEL_SCROLLWIDTH, IDP_CORVEL_SCROLLHEIGHT, IDP_CORVEL_BACKCOLOR,
                  IDP_CORVEL_WIDTH, IDP_CORVEL_HEIGHT})
    EXPECT_GE(d.FindRow(id), 0) << id;
  // The rows come from two objects: 600 is the view object's width and 640 the frame object's,
  // both from SetUp.
  EXPECT_STREQ(d.FindItem(IDP_CORVEL_SCROLLWIDTH)->GetValueText(), "600");
  EXPECT_STREQ(d.FindItem(IDP_CORVEL_WIDTH)->GetValueText(), "640") << "the frame's width";
  const auto before = Bytes();
  Type(d, IDP_CORVEL_SCROLLWIDTH, "900");
  Type(d, IDP_CORVEL_HEIGHT, "300");
  ASSERT_TRUE(d.DoApply());
  EXPECT_EQ(m_doc.GetViewOb()->m_nWidth, 900);
  EXPECT_EQ(m_doc.GetFrameOb()->m_nHeight, 300);
  EXPECT_TRUE(m_doc.IsModified());
  EXPECT_EQ(m_view->GetTotalSize().cx, 900) << "the view scrolls over the new size";
  const auto after = Bytes();
  // One undo must restore both objects, since the apply wrote one property in each. The scroll
  // size has to follow as well, back from 900 to 600.
  ASSERT_TRUE(m_view->UndoStack().Undo());
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(m_view->GetTotalSize().cx, 600);
  ASSERT_TRUE(m_view->UndoStack().Redo());
  EXPECT_EQ(Bytes(), after);
  Check();
}

TEST_F(PropDlgTest, ClosingOrARefusedValueChangesNothing) {
  Select({0});
  // Taken once for the whole test: each block below leaves the dialog another way, and the
  // comparison at the end covers them together.
  const auto before = Bytes();
  const INT_PTR steps = m_view->UndoStack().GetCount();
  {
    CCorvelVBPSDlg& d = OpenDlg();
    Type(d, IDP_CORVEL_TEXT, "typed, never applied");
    // Escape closes without applying.
    d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    AfxPumpMessages();
    EXPECT_FALSE(d.IsOpen());
    EXPECT_EQ(d.GetItemCount(), 0) << "the items are gone with the window";
  }
  {
    CCorvelVBPSDlg& d = OpenDlg();
    Type(d, IDP_CORVEL_TEXT, "typed");
    d.SendMessage(WM_CLOSE);
    AfxPumpMessages();
    EXPECT_FALSE(d.IsOpen());
  }
  {
    CCorvelVBPSDlg& d = OpenDlg();
    Type(d, IDP_CORVEL_TEXT, "typed");
    // Another selection closes an unpinned dialog without applying.
    Select({1});
    EXPECT_FALSE(d.IsOpen());
  }
  // The block before moved the selection to the second edit; this brings back the object that the
  // refused values are typed for.
  Select({0});
  {
    CCorvelVBPSDlg& d = OpenDlg();
    // A good value is typed along with the bad one. The unchanged bytes at the end show that a
    // refusal holds back the whole apply, not just the refused row.
    Type(d, IDP_CORVEL_TEXT, "fine");
    Type(d, IDP_CORVEL_WIDTH, "wide");
    // The expected box and its answer must be registered before the call that raises it, or the
    // handler from SetUp reports a failure.
    ExpectMessageBox(IDOK, "wide");
    EXPECT_FALSE(d.DoApply()) << "a width that is no number";
    EXPECT_EQ(d.GetCurRow(), d.FindRow(IDP_CORVEL_WIDTH)) << "the refused row is current";
    Type(d, IDP_CORVEL_NAME, "");
    // The width is corrected so that the empty name is the one reason left for the second refusal.
    Type(d, IDP_CORVEL_WIDTH, "120");
    ExpectMessageBox(IDOK, "Name");
    EXPECT_FALSE(d.DoApply()) << "an empty name";
    d.SendMessage(WM_COMMAND, IDCANCEL, 0);
  }
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(m_view->UndoStack().GetCount(), steps);
  EXPECT_FALSE(m_doc.IsModified());
  Check();
}

TEST_F(PropDlgTest, APinnedDialogFollowsTheSelectionAndForgetsRemovedObjects) {
  Select({0});
  CCorvelVBPSDlg& d = OpenDlg();
  d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CORVEL_PROP_PIN, BN_CLICKED), LPARAM(d.GetDlgItem(IDC_CORVEL_PROP_PIN)->m_hWnd));
  ASSERT_TRUE(d.IsPinned());
  Select({2});
  ASSERT_TRUE(d.IsOpen());
  EXPECT_EQ(d.GetSubjects().front(), Ob(2));
  EXPECT_GE(d.FindRow(IDP_CORVEL_ROTATION), 0);
  // Deleting the object shown: the dialog lets go of it (no item points
  // into a deleted object) and shows the form.
  Type(d, IDP_CORVEL_TEXT, "pending");
  ASSERT_TRUE(m_view->DoEditClear());
  // Run straight after the deletion, when a subject still held by the dialog would no longer have
  // an index in the view.
  Check();
  EXPECT_TRUE(d.IsFormShown());
  // Undo brings the object back selected, and the dialog follows.
  ASSERT_TRUE(m_view->UndoStack().Undo());
  Check();
  ASSERT_EQ(d.GetSubjects().size(), 1u);
  EXPECT_EQ(d.GetSubjects().front(), Ob(2));
  EXPECT_STREQ(d.FindItem(IDP_CORVEL_TEXT)->GetValueText(), "") << "pending text was not applied";
  // Choosing an object in the objects list selects it.
  const int n = int(d.SendDlgItemMessage(IDC_CORVEL_PROP_OBJECTS, CB_GETCOUNT));
  EXPECT_EQ(n, 3);
  // CB_SETCURSEL does not notify the parent, so the test sends CBN_SELCHANGE itself, as a choice
  // made by hand would.
  d.SendDlgItemMessage(IDC_CORVEL_PROP_OBJECTS, CB_SETCURSEL, 0);
  d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CORVEL_PROP_OBJECTS, CBN_SELCHANGE),
                LPARAM(d.GetDlgItem(IDC_CORVEL_PROP_OBJECTS)->m_hWnd));
  EXPECT_EQ(m_view->GetSelOb(0), Ob(0));
  EXPECT_EQ(d.GetSubjects().front(), Ob(0));
  // Closing the document's contents closes the dialog.
  m_view->OnDeleteContents();
  EXPECT_FALSE(d.IsOpen());
}

TEST_F(PropDlgTest, TheContentsCommandIsOnlyForEditMode) {
  struct Probe : CCmdUI {
    // Neither TRUE nor FALSE, so a handler that was not reached can be told from one that disabled
    // the command.
    BOOL enabled = -1;
    void Enable(BOOL b) override { enabled = b; }
  } probe;
  probe.m_nID = ID_CORVEL_PROPDLG;
  // FALSE asks DoUpdate not to disable the command when it finds no handler; the probe would then
  // stay at -1 and fail the check.
  probe.DoUpdate(m_view, FALSE);
  EXPECT_EQ(probe.enabled, TRUE);
  m_view->SetEditMode(FALSE);
  probe.enabled = -1;
  probe.DoUpdate(m_view, FALSE);
  EXPECT_EQ(probe.enabled, FALSE);
  // The command is sent although its menu entry would be disabled, so the handler itself has to
  // refuse outside edit mode.
  m_view->SendMessage(WM_COMMAND, ID_CORVEL_PROPDLG, 0);
  EXPECT_TRUE(!Dlg() || !Dlg()->IsOpen());
}

// The dialog is a palette with a caption of its own, whatever the desktop
// draws: the template's title over the controls, a drag of it moves the
// window, its close box closes without applying.
TEST_F(PropDlgTest, ThePaletteDrawsItsOwnCaptionThatMovesAndClosesIt) {
  Select({0});
  const auto before = Bytes();
  CCorvelVBPSDlg& d = OpenDlg();
  CString title;
  d.GetWindowText(title);
  EXPECT_EQ(title, "內容表");
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so this rules out both.
  EXPECT_EQ(d.GetStyle() & WS_CAPTION, 0u) << "no caption of the desktop's besides its own";
  const CRect cap = d.GetCaptionRect();
  ASSERT_FALSE(cap.IsRectEmpty());
  EXPECT_TRUE(cap.PtInRect(d.GetCloseBoxRect().CenterPoint()));
  for (int id : {IDC_CORVEL_PROP_OBJECTS, IDC_CORVEL_PROP_LIST, IDC_CORVEL_PROP_APPLY}) {
    CRect rc;
    d.GetDlgItem(id)->GetWindowRect(&rc);
    // The caption rectangle is in client coordinates, so the control's screen rectangle is
    // converted before the two are compared.
    d.ScreenToClient(&rc);
    EXPECT_GE(rc.top, cap.bottom) << id;
    CRect client;
    d.GetClientRect(&client);
    EXPECT_LE(rc.bottom, client.bottom) << id;
  }
  AfxPumpMessages();
  const QImage img = d.GetQWidget()->grab().toImage();
  img.save("/tmp/propdlg-palette.png");
  const COLORREF cr = ::GetSysColor(COLOR_ACTIVECAPTION);
  // Sampled two pixels inside the caption's lower left corner, to miss its edge and the title. The
  // system colour is split into channels because COLORREF and QColor order them differently.
  EXPECT_EQ(QColor(img.pixel(cap.left + 2, cap.bottom - 2)), QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr)));

  CRect was;
  d.GetWindowRect(&was);
  const CPoint grab(cap.left + 30, cap.top + cap.Height() / 2);
  d.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grab.x, grab.y));
  d.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grab.x + 50, grab.y + 30));
  // The release carries the same client point as the move. The total must still be (50, 30), so a
  // drag may be counted once, not again on release.
  d.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(grab.x + 50, grab.y + 30));
  CRect now;
  d.GetWindowRect(&now);
  EXPECT_EQ(now.TopLeft(), was.TopLeft() + CSize(50, 30));
  EXPECT_EQ(now.Size(), was.Size());
  EXPECT_TRUE(d.IsOpen());

  // Text is left pending so that the equal bytes below show the close box discards it.
  Type(d, IDP_CORVEL_TEXT, "typed, never applied");
  const CPoint close = d.GetCloseBoxRect().CenterPoint();
  d.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(close.x, close.y));
  d.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(close.x, close.y));
  AfxPumpMessages();
  EXPECT_FALSE(d.IsOpen());
  EXPECT_EQ(Bytes(), before);
  Check();
}

}  // namespace propdlgtest
