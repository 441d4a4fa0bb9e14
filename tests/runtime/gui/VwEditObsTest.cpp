// Edits and combos on a live run view: typed formulas, linked forms, the
// combo's drop-down list, the styles that limit typing, and the faces
// printing paints without a window.
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QKeyEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <memory>

#include "RecordingView.h"
#include "RuntimeGuiTest.h"
#include "runtime/VwBtn.h"
#include "runtime/VwEditObs.h"
#include "ui/ComboBox.h"
#include "ui/CreateContext.h"
#include "velmora/CorvelDoc.h"
#include "velmora/VelmoraRes.h"
#include "win32/MessageBoxResponder.h"

using orlund::CVwCombo;
using orlund::CVwEdit;
using orlund::CVwMLEdit;
using orlund::kFormulaColor;

namespace vw_edit_obs_test {

constexpr COLORREF kPlain = RGB(0, 0, 128);

class VwEditObsTest : public RuntimeGuiTest {
protected:
  void SetUp() override {
    RuntimeGuiTest::SetUp();
    m_doc.m_bAutoDelete = FALSE;
    m_doc.SetViewOb(new CCorvelViewOb);
    m_doc.SetFrameOb(new CCorvelFrameOb);
  }
  void TearDown() override {
    m_parent.DestroyWindow();
    RuntimeGuiTest::TearDown();
  }
  template <class T>
  T* Add(const char* code, LONG nCtrlId, CRect rc) {
    auto* p = new T;
    p->SetCode(code, -1);
    p->SetRect(rc);
    p->SetColor(kPlain);
    p->m_crSaved = kPlain;
    p->m_pCtrl = new std::remove_pointer_t<decltype(p->m_pCtrl)>;
    p->m_pCtrl->SetControlID(nCtrlId);
    m_doc.AddOb(p);
    return p;
  }
  void Open() {
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 420, 300), nullptr, 0));
    CCreateContext ctx;
    ctx.m_pCurrentDoc = &m_doc;
    m_view = new CRecordingView;
    ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 280), &m_parent, 1, &ctx));
    m_view->OnInitialUpdate();
    m_parent.GetQWidget()->activateWindow();
    AfxPumpMessages();
  }
  static QWidget* W(CCorvelCtrl* p) { return p->GetCtrlWnd()->GetQWidget(); }
  // Key presses carrying each character, as a keyboard sends them (QTest's
  // own key clicks take ASCII only).
  static void Keys(QWidget* w, const char* utf8) {
    for (QChar c : QString::fromUtf8(utf8)) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(w, &press);
      QApplication::sendEvent(w, &release);
    }
  }
  static CString Text(CCorvelCtrl* p) {
    CString s;
    p->GetCtrlWnd()->GetWindowText(s);
    return s;
  }
  // Types into the control the way a user does: focus, keys, and the
  // focus leaving for other.
  void TypeAndLeave(CCorvelCtrl* p, const char* keys, CCorvelCtrl* other) {
    p->GetCtrlWnd()->SetFocus();
    AfxPumpMessages();
    Keys(QApplication::focusWidget(), keys);
    other->GetCtrlWnd()->SetFocus();
    AfxPumpMessages();
  }
  std::vector<std::string> CallsOf(const char* prefix) const {
    std::vector<std::string> out;
    for (const std::string& s : m_view->log)
      if (s.rfind(prefix, 0) == 0) out.push_back(s);
    return out;
  }

  CCorvelDoc m_doc;
  CWnd m_parent;
  CRecordingView* m_view = nullptr;
};

using Calls = std::vector<std::string>;

TEST_F(VwEditObsTest, FormulaInNumericFieldShowsItsResultInRedUntilReplaced) {
  CVwEdit* amount = Add<CVwEdit>("Amount", 3, CRect(10, 10, 150, 34));
  CVwEdit* other = Add<CVwEdit>("Other", 4, CRect(10, 50, 150, 74));
  CVyrColumn column;
  column.SetObjectId(3);
  Open();
  m_view->m_columns[3] = &column;
  m_view->AddColumn(column, "Amount");

  TypeAndLeave(amount, "=2*3", other);
  EXPECT_EQ(amount->GetColor(), kFormulaColor);
  EXPECT_TRUE(Text(amount).Find('6') >= 0 && Text(amount)[0] != '=') << Text(amount).GetString();
  EXPECT_EQ(CallsOf("RecalcDependentFormulas"), Calls{"RecalcDependentFormulas Amount"});

  amount->GetCtrlWnd()->SetFocus();
  AfxPumpMessages();
  EXPECT_EQ(Text(amount), CString("=2*3"));
  EXPECT_EQ(amount->GetColor(), kPlain);

  amount->GetCtrlWnd()->SetWindowText("");
  TypeAndLeave(amount, "7", other);
  EXPECT_EQ(amount->GetColor(), kPlain);
  CString formula;
  column.GetFormulaText(formula);
  EXPECT_TRUE(formula.IsEmpty());
  EXPECT_EQ(Text(amount), CString("7"));
}

TEST_F(VwEditObsTest, CharacterColumnKeepsTheEqualsSign) {
  CVwMLEdit* memo = Add<CVwMLEdit>("Memo", 3, CRect(10, 10, 150, 60));
  CVwEdit* other = Add<CVwEdit>("Other", 4, CRect(10, 80, 150, 104));
  CVyrColumn column;
  column.SetObjectId(3);
  column.SetQuoted(TRUE);
  Open();
  m_view->m_columns[3] = &column;
  TypeAndLeave(memo, "=2*3", other);
  EXPECT_EQ(Text(memo), CString("=2*3"));
  EXPECT_EQ(memo->GetColor(), kPlain);
  EXPECT_EQ(m_view->evaluations, 0);
}

TEST_F(VwEditObsTest, ChangedValueReachesOpenLinkedFormsAndDropsClosedOnes) {
  CVwEdit* key = Add<CVwEdit>("Key", 3, CRect(10, 10, 150, 34));
  CVyrColumn column;
  column.SetObjectId(3);
  Open();
  m_view->m_columns[3] = &column;
  CRecordingView linked, closed;
  CStringList target;  // any object stands for the linked control
  column.AddLinkedControl(&target, &closed, "S0", "T0");
  column.AddLinkedControl(&target, &linked, "S1", "T1");
  m_view->m_openViews.insert(&linked);

  key->GetCtrlWnd()->SetFocus();
  QTest::keyClicks(W(key), "A");
  EXPECT_EQ(linked.log, (Calls{"ClearControls 0", "SelectLinkedValue S1 T1 A", "OnLinkedParentChanged"}));
  EXPECT_TRUE(closed.log.empty());
  EXPECT_EQ(column.GetLinkedControlCount(), 1) << "the closed form's link is dropped";
  EXPECT_EQ(m_view->GetLinkedChildren().GetSize(), 1);

  linked.log.clear();
  QTest::keyClicks(W(key), "B");
  EXPECT_EQ(linked.log, (Calls{"SelectLinkedValue S1 T1 AB", "OnLinkedParentChanged"}))
      << "a known child is not cleared again";
}

TEST_F(VwEditObsTest, ComboChangesRefreshListsOnceAndDropDownListTakesNoTyping) {
  CVwCombo* combo = Add<CVwCombo>("Kind", 5, CRect(10, 10, 150, 120));
  combo->m_pCtrl->m_refreshList.Add("City");
  CVwCombo* list = Add<CVwCombo>("Pick", 6, CRect(200, 10, 340, 120));
  list->m_nComboType = 3;
  Open();
  auto* box = static_cast<CComboBox*>(combo->GetCtrlWnd());
  auto* pick = static_cast<CComboBox*>(list->GetCtrlWnd());
  for (CComboBox* b : {box, pick})
    for (const char* s : {"alpha", "Alpha", "beta"}) b->AddString(s);

  box->SetCurSel(2);
  combo->CtrlEvent(WM_COMMAND, CBN_CLOSEUP);
  EXPECT_EQ(Text(combo), CString("beta"));
  EXPECT_EQ(CallsOf("Refresh"), Calls{"RefreshControls City"});
  m_view->log.clear();
  combo->CtrlEvent(WM_COMMAND, CBN_CLOSEUP);
  EXPECT_EQ(CallsOf("Refresh"), Calls{}) << "closing on the same item changes nothing";
  combo->SetCurSel(-1);
  combo->CtrlEvent(WM_COMMAND, CBN_EDITUPDATE);
  combo->CtrlEvent(WM_COMMAND, CBN_EDITUPDATE);
  EXPECT_EQ(CallsOf("Refresh").size(), 2u) << "an empty text always propagates";

  list->GetCtrlWnd()->SetFocus();
  QTest::keyClicks(QApplication::focusWidget(), "zz");
  EXPECT_EQ(pick->GetCurSel(), -1);
  EXPECT_TRUE(Text(list).IsEmpty());
  list->GetCtrlWnd()->SetWindowText("Alpha");
  EXPECT_EQ(pick->GetCurSel(), 1);
  list->GetCtrlWnd()->SetWindowText("gamma");
  EXPECT_EQ(pick->GetCurSel(), -1);

  struct Find {
    int start;
    const char* text;
    int found;
  };
  for (const Find& f : {Find{-1, "Alpha", 1}, Find{-1, "ALPHA", -1}, Find{2, "alpha", -1}, Find{1, "beta", 2}}) {
    SCOPED_TRACE(f.text);
    EXPECT_EQ(int(pick->SendMessage(CB_FINDSTRINGEXACT, WPARAM(f.start), LPARAM(f.text))), f.found);
    EXPECT_EQ(int(box->SendMessage(CB_FINDSTRINGEXACT, WPARAM(f.start), LPARAM(f.text))), f.found);
  }
}

TEST_F(VwEditObsTest, StylesOfTheRecordShapeWhatTypingGives) {
  struct Case {
    DWORD style;
    int limit;
    const char* keys;
    const char* text;
  };
  const Case cases[] = {
      {CS_CORVEL_READONLY, 0, "abc", ""},
      {CS_CORVEL_UPPER, 0, "abc", "ABC"},
      {0, 3, "äöüx", "äöü"},  // the limit counts characters, not bytes
      {CS_CORVEL_UPPER, 2, "ab1", "AB"},
  };
  std::vector<CVwEdit*> edits;
  int y = 10;
  for (const Case& c : cases) {
    CVwEdit* e = Add<CVwEdit>("E", LONG(edits.size()) + 1, CRect(10, y, 200, y + 24));
    e->m_dwStyle |= c.style;
    edits.push_back(e);
    y += 30;
  }
  Open();
  for (size_t i = 0; i < edits.size(); ++i) {
    SCOPED_TRACE(cases[i].keys);
    if (cases[i].limit) edits[i]->GetCtrlWnd()->SendMessage(EM_LIMITTEXT, WPARAM(cases[i].limit));
    edits[i]->GetCtrlWnd()->SetFocus();
    Keys(QApplication::focusWidget(), cases[i].keys);
    EXPECT_EQ(Text(edits[i]), CString(cases[i].text));
  }
}

// What a drag of data over a widget and a drop on it are answered with.
Qt::DropAction DragOver(QWidget* w, const QMimeData* data) {
  QDragEnterEvent e(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
  return e.isAccepted() ? e.dropAction() : Qt::IgnoreAction;
}
void Drop(QWidget* w, const QMimeData* data) {
  QDropEvent e(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

TEST_F(VwEditObsTest, FileDroppedOnTextBoxBecomesItsValue) {
  CVwEdit* file = Add<CVwEdit>("File", 3, CRect(10, 10, 250, 34));
  auto* plain = new CVwEdit;  // no descriptor: takes no drops
  plain->SetRect(CRect(10, 50, 250, 74));
  m_doc.AddOb(plain);
  CVyrColumn column;
  column.SetObjectId(3);
  Open();
  m_view->m_columns[3] = &column;
  QTemporaryDir dir;
  const QString first = dir.filePath("報表.txt");
  QFile(first).open(QIODevice::WriteOnly);
  QMimeData files, folder, text;
  files.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(dir.filePath("b.txt"))});
  folder.setUrls({QUrl::fromLocalFile(dir.path())});
  text.setText("not a file");

  EXPECT_EQ(DragOver(W(file), &files), Qt::CopyAction);
  EXPECT_EQ(DragOver(W(file), &text), Qt::IgnoreAction);
  EXPECT_EQ(DragOver(W(plain), &files), Qt::IgnoreAction);
  Drop(W(file), &files);
  EXPECT_EQ(Text(file), CString(first.toUtf8().constData()));
  EXPECT_EQ(column.GetEditText(), Text(file));

  ExpectMessageBox(IDOK, "無法捨棄目錄");
  EXPECT_EQ(DragOver(W(file), &folder), Qt::CopyAction);
  Drop(W(file), &folder);
  EXPECT_EQ(Text(file), CString(first.toUtf8().constData())) << "a folder changes nothing";
}

// Paints a face into a white image, as printing does.
QImage PaintFace(CCorvelOb* p, QSize size) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter painter(&img);
  AFX_PRINTER_PAGE pg;
  pg.dpiX = pg.dpiY = 96;
  pg.width = pg.paperWidth = size.width();
  pg.height = pg.paperHeight = size.height();
  CDC dc;
  dc.Attach(AfxCreatePreviewDC(&painter, pg));
  p->Paint(&dc);
  ::DeleteDC(dc.Detach());
  return img;
}

TEST_F(VwEditObsTest, ComboFaceWithoutWindowShowsFieldTextAndDropButton) {
  CVwCombo combo;
  combo.SetRect(CRect(10, 10, 130, 11));  // too flat: painted 24 high
  combo.SetBkgndColor(RGB(255, 255, 200));
  combo.SetText("Zürich");
  QImage img = PaintFace(&combo, QSize(160, 60));
  EXPECT_EQ(QColor(img.pixel(20, 30)).rgb(), QColor(255, 255, 200).rgb()) << "field below the flat rectangle";
  EXPECT_EQ(QColor(img.pixel(20, 40)).rgb(), QColor(Qt::white).rgb()) << "nothing below 24 pixels";
  int textInk = 0;
  for (int x = 12; x < 100; ++x)
    for (int y = 12; y < 30; ++y) textInk += QColor(img.pixel(x, y)).lightness() < 100;
  EXPECT_GT(textInk, 10) << "the text is drawn";
  // The arrow: rows of 7, 5, 3 and 1 dark pixels, 3 pixels right of the
  // button's left line.
  const int top = 10 + (24 - 4) / 2, left = 130 - 16 + 3;
  for (int row = 0; row < 4; ++row) {
    int dark = 0;
    for (int x = left; x < left + 8; ++x) dark += QColor(img.pixel(x, top + row)).lightness() < 100;
    EXPECT_EQ(dark, 7 - 2 * row) << "arrow row " << row;
  }
}

TEST_F(VwEditObsTest, ComboTypePropertyOffersTheTwoListKinds) {
  CVwCombo combo;
  std::unique_ptr<CPropOb> prop(combo.GetPropByID(IDP_CORVEL_COMBOTYPE));
  auto* choice = dynamic_cast<CPropCombo*>(prop.get());
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->GetKind(), CPropOb::kindCombo);
  EXPECT_EQ(choice->GetCtrlID(), UINT(IDC_CORVEL_PROP_COMBO));
  ASSERT_EQ(choice->GetElemCount(), 2);
  EXPECT_EQ(choice->GetElemString(0), UINT(IDS_CORVEL_COMBO_DROPDOWN));
  EXPECT_EQ(choice->GetElemString(1), UINT(IDS_CORVEL_COMBO_DROPLIST));
  choice->m_lCur = choice->GetElemValue(1);
  choice->Apply();
  EXPECT_EQ(combo.m_nComboType, 3);
  std::unique_ptr<CPropOb> other(combo.GetPropByID(IDP_CORVEL_COMBOTYPE + 1));
  std::unique_ptr<CPropOb> base(combo.CComboRt::GetPropByID(IDP_CORVEL_COMBOTYPE + 1));
  EXPECT_EQ(other == nullptr, base == nullptr) << "other ids go to the library";
}

template <class T>
void ExpectDuplicateWithoutDescriptor() {
  T ob;
  ob.m_pCtrl = new std::remove_pointer_t<decltype(ob.m_pCtrl)>;
  ob.m_pCtrl->SetControlID(7);
  ob.SetText("value");
  std::unique_ptr<T> copy(static_cast<T*>(ob.Duplicate()));
  EXPECT_EQ(copy->m_pCtrl, nullptr) << "the descriptor stays with its object";
  EXPECT_EQ(copy->GetText(), CString("value"));
}

TEST(VwDuplicateTest, CopiesCarryNoDescriptor) {
  ExpectDuplicateWithoutDescriptor<CVwEdit>();
  ExpectDuplicateWithoutDescriptor<CVwMLEdit>();
  ExpectDuplicateWithoutDescriptor<CVwCombo>();
  ExpectDuplicateWithoutDescriptor<orlund::CVwBtn>();
}

}  // namespace vw_edit_obs_test
