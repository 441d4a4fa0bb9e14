// The library's document data: a form with one object of each kind pinned
// by a golden file, every stored value surviving a save and a load, program
// subclasses with their own marked groups read by older and newer readers,
// and damaged data refused with CArchiveException.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "FormLibSupport.h"

namespace {
const char* const kGolden = ORLUND_FIXTURES "/formlib/every_kind.form";

// Distinct values in every stored field of the library part.
void Fill(CCorvelOb* ob, int i) {
  ob->SetCode(ob->GetBaseCode(), i);
  ob->SetRect(CRect(10 * i, 5 * i, 10 * i + 80, 5 * i + 24));
  ob->SetOldRect(CRect(i, i, i + 70, i + 20));
  ob->SetText(CString("文字 ") + ob->GetBaseCode());
  LOGFONT lf{};
  lf.lfHeight = -11 - i;
  lf.lfWeight = 700;
  lf.lfItalic = BYTE(i & 1);
  lf.lfCharSet = 136;
  lf.lfPitchAndFamily = 34;
  std::strcpy(lf.lfFaceName, "新細明體");
  ob->SetFont(&lf);
  ob->SetColor(RGB(i, 2 * i, 3 * i));
  ob->SetBkgndColor(RGB(200, 210, 220 + i));
  ob->SetFill(i % 2);
  ob->SetAlign(WORD(i % 3 == 0 ? TA_CENTER : TA_RIGHT));
  ob->SetEnableEx("Edit1 > 2");
  ob->SetVisibleEx(i % 2 ? "1" : "0");
  ob->m_nFlexHorz = i % 5;
  ob->m_nFlexVert = (i + 2) % 5;
  ob->SetTipText("tip");
  ob->SetGroupID(UINT(i / 3));
  ob->m_nRotAngle = 15 * i;
  ob->m_sizeTrack = CSize(i, i + 1);
}

CCorvelDoc* MakeEveryKind() {
  auto* doc = new CCorvelDoc;
  auto* frame = new CCorvelFrameOb;
  frame->SetCode("Frame", -1);
  frame->m_strCaption = "表單一";
  frame->m_nWidth = 640;
  frame->m_nHeight = 480;
  doc->SetFrameOb(frame);
  auto* view = new CCorvelViewOb;
  view->m_nWidth = 600;
  view->m_nHeight = 400;
  view->m_bScroll = 1;
  view->m_crBkgnd = RGB(1, 2, 3);
  view->m_strCaption = "view";
  doc->SetViewOb(view);

  CCorvelOb* obs[] = {new CEditCtrlOb, new CMLEditOb,  new CComboRt,   new CListBoxOb, new CListBoxRt,
                      new CCheckOb,    new CCheckRt,   new CRadioRt,   new CSpinnerOb, new CSpinnerRt,
                      new CBtnRteOb,   new CListCtrlOb, new CBorderOb, new CTextOb,    new CLineOb,
                      new CPolyLineOb, new CConnectOb, new CRectOb,    new CCircleOb,  new CHiliteOb,
                      new CBitmapOb,   new CGenericOcx, new CCorvelCtrl};
  int i = 1;
  for (CCorvelOb* ob : obs) {
    Fill(ob, i++);
    if (auto* c = DYNAMIC_DOWNCAST(CCorvelCtrl, ob)) {
      c->m_dwStyle = CS_CORVEL_TABSTOP | CS_CORVEL_READONLY | DWORD(i);
      c->m_dwStyle2 = 0x1000u + DWORD(i);
    }
    if (auto* c = DYNAMIC_DOWNCAST(CComboRt, ob)) c->m_nComboType = 3;
    if (auto* c = DYNAMIC_DOWNCAST(CCheckOb, ob)) c->m_nCheck = 1;
    if (auto* s = DYNAMIC_DOWNCAST(CSpinnerOb, ob)) {
      s->m_strMinEq = "-5";
      s->m_strMaxEq = "Edit1 * 2";
      s->m_lValueID = 77;
    }
    if (auto* b = DYNAMIC_DOWNCAST(CBtnRteOb, ob)) b->m_bButton = 1;
    if (auto* b = DYNAMIC_DOWNCAST(CBorderOb, ob)) b->m_nBorder = 2;
    if (auto* t = DYNAMIC_DOWNCAST(CTextOb, ob)) {
      t->m_bAlignTop = 1;
      t->m_nRotation = 450;
      t->m_rectText = CRect(1, 2, 3, 4);
    }
    if (auto* l = DYNAMIC_DOWNCAST(CLineOb, ob)) l->m_nPenWidth = 3;
    if (auto* p = DYNAMIC_DOWNCAST(CPolyLineOb, ob)) {
      const CPoint pts[] = {{0, 0}, {30, 10}, {15, 40}};
      p->SetPoints(pts, 3);
    }
    if (auto* c = DYNAMIC_DOWNCAST(CConnectOb, ob)) {
      c->m_strFrom = "Edit1";
      c->m_strTo = "Text14";
      c->SetRect(CRect(90, 90, 10, 10));  // inverted: runs up and left
    }
    if (auto* h = DYNAMIC_DOWNCAST(CHiliteOb, ob)) h->m_bSunken = 1;
    if (auto* b = DYNAMIC_DOWNCAST(CBitmapOb, ob)) {
      const BYTE png[] = {0x89, 'P', 'N', 'G', 0, 1, 2, 0xFF};
      b->m_data.SetSize(sizeof png);
      std::memcpy(b->m_data.GetData(), png, sizeof png);
    }
    if (auto* g = DYNAMIC_DOWNCAST(CGenericOcx, ob)) {
      g->m_strClassID = "{8BD21D10-EC42-11CE-9E0D-00AA006002F3}";
      g->m_data.SetSize(300);
      for (int k = 0; k < 300; ++k) g->m_data[k] = BYTE(k * 7);
    }
    doc->AddOb(ob);
  }
  return doc;
}

void ExpectSameDoc(CCorvelDoc& a, CCorvelDoc& b) {
  ASSERT_NE(b.GetFrameOb(), nullptr);
  ASSERT_NE(b.GetViewOb(), nullptr);
  EXPECT_EQ(a.GetFrameOb()->m_strCaption, b.GetFrameOb()->m_strCaption);
  EXPECT_EQ(a.GetFrameOb()->m_nWidth, b.GetFrameOb()->m_nWidth);
  EXPECT_EQ(a.GetFrameOb()->m_nHeight, b.GetFrameOb()->m_nHeight);
  EXPECT_EQ(a.GetFrameOb()->GetCode(), b.GetFrameOb()->GetCode());
  EXPECT_EQ(a.GetViewOb()->m_nWidth, b.GetViewOb()->m_nWidth);
  EXPECT_EQ(a.GetViewOb()->m_nHeight, b.GetViewOb()->m_nHeight);
  EXPECT_EQ(a.GetViewOb()->m_bScroll, b.GetViewOb()->m_bScroll);
  EXPECT_EQ(a.GetViewOb()->m_crBkgnd, b.GetViewOb()->m_crBkgnd);
  EXPECT_EQ(a.GetViewOb()->m_strCaption, b.GetViewOb()->m_strCaption);
  ASSERT_EQ(a.GetObCount(), b.GetObCount());
  for (INT_PTR i = 0; i < a.GetObCount(); ++i)
    EXPECT_TRUE(a.GetOb(i)->IsSameAs(*b.GetOb(i))) << "object " << i << " " << a.GetOb(i)->GetRuntimeClass()->m_lpszClassName;
}

Bytes ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

TEST(FormArchive, EveryKindMatchesGoldenAndRoundTrips) {
  std::unique_ptr<CCorvelDoc> doc(MakeEveryKind());
  Bytes written = StoreDoc(*doc);
  if (std::getenv("ORLUND_WRITE_GOLDEN")) {
    std::ofstream(kGolden, std::ios::binary).write(reinterpret_cast<const char*>(written.data()), std::streamsize(written.size()));
  }
  Bytes golden = ReadFile(kGolden);
  ASSERT_FALSE(golden.empty()) << "missing " << kGolden << " (run once with ORLUND_WRITE_GOLDEN=1)";
  EXPECT_EQ(written, golden);

  CCorvelDoc back;
  LoadDoc(back, golden);
  ExpectSameDoc(*doc, back);
  // Each object is made as its own class, in drawing order.
  for (INT_PTR i = 0; i < doc->GetObCount(); ++i)
    EXPECT_EQ(doc->GetOb(i)->GetRuntimeClass(), back.GetOb(i)->GetRuntimeClass());
  EXPECT_EQ(StoreDoc(back), golden);
}

// An edit that takes an object past what a form can hold (a drag to the
// far edge, a polyline's points scaled out) keeps it within, so that what
// is stored reads back as it was: undo, redo and saved files rely on it.
TEST(FormArchive, ObjectsEditedPastTheFormsRangeReadBackTheSame) {
  std::unique_ptr<CCorvelDoc> doc(MakeEveryKind());
  const CPoint far[] = {{100, 32760}, {40000, 32790}, {-40000, 10}};
  for (INT_PTR i = 0; i < doc->GetObCount(); ++i) {
    CCorvelOb* ob = doc->GetOb(i);
    if (auto* p = DYNAMIC_DOWNCAST(CPolyLineOb, ob)) {
      p->SetPoints(far, 3);
      CRect r = p->GetRect();
      r.OffsetRect(0, 50);
      p->SetRect(r);
    } else {
      ob->SetRect(CRect(32700 + int(i), -32760, 32800 + int(i), 40000));
    }
  }
  CCorvelDoc back;
  LoadDoc(back, StoreDoc(*doc));
  ExpectSameDoc(*doc, back);
}

TEST(FormArchive, DuplicateAndOperatorCopyTheLibraryPart) {
  std::unique_ptr<CCorvelDoc> doc(MakeEveryKind());
  for (INT_PTR i = 0; i < doc->GetObCount(); ++i) {
    std::unique_ptr<CCorvelOb> copy(doc->GetOb(i)->Duplicate());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(doc->GetOb(i)->IsSameAs(*copy)) << doc->GetOb(i)->GetRuntimeClass()->m_lpszClassName;
  }
}

// A program's list object in the way the list and grid objects write: its
// own marked group first, the library's part last. The group's version is
// the program's; a newer program adds a field.
namespace {
int g_listVersion = 30;
class CTestListOb : public CListBoxRt {
  DECLARE_SERIAL(CTestListOb)
public:
  LONG m_bMultiColumn = 0;
  LONG m_nExtra = 0;  // written by version 31 only
  void Serialize(CArchive& ar) override {
    CVersionInfo vi(ar, this, g_listVersion);
    if (ar.IsStoring()) {
      vi.Mark();
      ar << m_bMultiColumn;
      if (g_listVersion >= 31) ar << m_nExtra;
    } else if (vi.IsMark()) {
      if (vi.GetVer() == g_listVersion || (g_listVersion > 30 && vi.GetVer() == 30)) {
        ar >> m_bMultiColumn;
        if (vi.GetVer() >= 31) ar >> m_nExtra;
      } else {
        vi.GotoMark();
      }
    }
    CListBoxRt::Serialize(ar);
  }
};
IMPLEMENT_SERIAL(CTestListOb, CListBoxRt, VERSIONABLE_SCHEMA | 1)

Bytes StoreListForm(int version) {
  g_listVersion = version;
  CCorvelDoc doc;
  doc.SetFrameOb(new CCorvelFrameOb);
  doc.SetViewOb(new CCorvelViewOb);
  auto* list = new CTestListOb;
  Fill(list, 4);
  list->m_bMultiColumn = 1;
  list->m_nExtra = 9;
  doc.AddOb(list);
  auto* text = new CTextOb;
  Fill(text, 5);
  doc.AddOb(text);
  return StoreDoc(doc);
}
}  // namespace

TEST(FormArchive, ProgramGroupsReadByOlderAndNewerReaders) {
  struct Case {
    int writer, reader;
    LONG multi, extra;
  } cases[] = {
      {30, 30, 1, 0},
      {31, 31, 1, 9},
      {30, 31, 1, 0},  // newer reader, older file: the new field keeps its default
      {31, 30, 0, 0},  // older reader skips the newer group whole
  };
  CTextOb expectText;
  Fill(&expectText, 5);
  for (const Case& c : cases) {
    Bytes bytes = StoreListForm(c.writer);
    g_listVersion = c.reader;
    CCorvelDoc doc;
    LoadDoc(doc, bytes);
    ASSERT_EQ(doc.GetObCount(), 2) << c.writer << "->" << c.reader;
    auto* list = DYNAMIC_DOWNCAST(CTestListOb, doc.GetOb(0));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_bMultiColumn, c.multi) << c.writer << "->" << c.reader;
    EXPECT_EQ(list->m_nExtra, c.extra) << c.writer << "->" << c.reader;
    CTestListOb expectList;
    Fill(&expectList, 4);
    EXPECT_TRUE(static_cast<CCorvelOb&>(expectList).IsSameAs(*list)) << c.writer << "->" << c.reader;
    EXPECT_TRUE(expectText.IsSameAs(*doc.GetOb(1))) << c.writer << "->" << c.reader;
  }
  g_listVersion = 30;
}

// A newer library that appends a field to a group is read by this one.
namespace {
class CNewerTextOb : public CTextOb {
  DECLARE_SERIAL(CNewerTextOb)
};
IMPLEMENT_SERIAL(CNewerTextOb, CTextOb, VERSIONABLE_SCHEMA | 1)
}  // namespace

TEST(FormArchive, NewerLibraryGroupAdditionsAreSkipped) {
  // The frame object's group as a newer library writes it: version 2 with
  // one more field after the known ones.
  class CNewerFrameOb : public CCorvelFrameOb {
  public:
    void Serialize(CArchive& ar) override {
      CVersionInfo vi(ar, this, 2);
      vi.Mark();
      ar << m_strCaption << m_nWidth << m_nHeight << LONG(12345);
      CCorvelBaseOb::Serialize(ar);
    }
  } newer;
  newer.m_strCaption = "new";
  newer.m_nWidth = 7;
  newer.m_nHeight = 8;
  newer.SetCode("F", -1);
  Bytes bytes = StoreWith([&](CArchive& ar) { newer.Serialize(ar); });
  CCorvelFrameOb frame;
  LoadWith(bytes, [&](CArchive& ar) { frame.Serialize(ar); });
  EXPECT_EQ(frame.m_strCaption, "new");
  EXPECT_EQ(frame.m_nWidth, 7);
  EXPECT_EQ(frame.m_nHeight, 8);
  EXPECT_EQ(frame.GetCode(), "F");
}

TEST(FormArchive, DamagedDataIsRefusedAndLeavesTheDocument) {
  Bytes golden = ReadFile(kGolden);
  ASSERT_FALSE(golden.empty());
  // Every cut short of the end.
  for (size_t n = 0; n < golden.size(); n += (n < 64 ? 1 : 13)) {
    Bytes cut(golden.begin(), golden.begin() + std::ptrdiff_t(n));
    CCorvelDoc doc;
    doc.AddOb(new CRectOb);
    try {
      LoadDoc(doc, cut);
      ADD_FAILURE() << "accepted a cut at " << n;
    } catch (CArchiveException* e) {
      e->Delete();
    }
    EXPECT_EQ(doc.GetObCount(), 1) << n;
    EXPECT_EQ(doc.GetFrameOb(), nullptr) << n;
  }
  // Flipped bytes: refused with CArchiveException or read; never anything else.
  for (size_t i = 0; i < golden.size(); i += 3) {
    Bytes bad = golden;
    bad[i] ^= 0xA5;
    CCorvelDoc doc;
    try {
      LoadDoc(doc, bad);
    } catch (CArchiveException* e) {
      e->Delete();
    }
  }
}

TEST(FormArchive, AnObjectListedTwiceIsRefused) {
  // The writer gives the second entry as a back-reference to the first:
  // reading it would make one object owned twice.
  CCorvelDoc doc;
  doc.SetFrameOb(new CCorvelFrameOb);
  doc.SetViewOb(new CCorvelViewOb);
  auto* rect = new CRectOb;
  doc.AddOb(rect);
  doc.GetObArray().Add(rect);
  Bytes bytes = StoreDoc(doc);
  doc.GetObArray().RemoveAt(1);
  CCorvelDoc back;
  try {
    LoadDoc(back, bytes);
    ADD_FAILURE() << "accepted a doubled object";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::badIndex);
    e->Delete();
  }
  EXPECT_EQ(back.GetObCount(), 0);
}
