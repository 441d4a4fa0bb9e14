// The designer's form view as a real window on the offscreen platform:
// drawing every tool, each data control with a descriptor of its own, ids
// kept unique, the private clipboard, Ctrl-drag copies, deletions refused
// for rules and a bound static package, undo and redo of all of it, anchors
// in preview, the grid, scrolling a control into view and the view object.
// After every step the library's edit state and the descriptors' ownership
// are checked.
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "designer/VwLOBImageOb.h"
#include "designer/VwListGridObs.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/CheckBoxCtrl.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/LOBImageCtrl.h"
#include "formmodel/ListBoxCtrl.h"
#include "formmodel/ListExtCtrl.h"
#include "formmodel/RuleListOb.h"
#include "formmodel/RuleNoBlanksOb.h"
#include "formmodel/TextBoxCtrl.h"
#include "formmodel/VyrDoc.h"
#include "res/vyr/resource.h"
#include "tests/ui/UiTest.h"
#include "DesignerFixture.h"
#include "tests/win32/TestSupport.h"
#include "trimvel/Trimvel.h"
#include "ui/Clipboard.h"
#include "ui/CreateContext.h"
#include "ui/FrameIds.h"
#include "formmodel/GridCtrlAttributes.h"
#include "ui/Edit.h"
#include "ui/MessageLoop.h"
#include "velmora/FormatCrCombo.h"
#include "velmora/Velmora.h"
#include "velmora/VelmoraRes.h"
#include "vyrapp/VyrApp.h"
#include "vyrapp/VyrView.h"
#include "win32/MessageBoxResponder.h"

// Qt last: its keyword macros would break the headers above.
#include <QImage>
#include <QWidget>

namespace {

using namespace vyr;
namespace fs = std::filesystem;

constexpr UINT kToolEdit = 60453, kToolCombo = 60461, kToolFreehand = 60479, kToolGrid = 5018;

// A child window standing in for a control's window.
class CPlainChild : public CWnd {};

// A bar control that asks the view for its zoom and keeps what the view
// tells it.
class CBarControl : public CWnd {
public:
  LPARAM m_lZoom = -1;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == 0x8100) {
      m_lZoom = lParam;
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class ViewTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    m_config = std::make_unique<ScopedConfigDir>();
    PlxInitModule(TRUE);
    WqnInitModule();
    RegisterFormObjectClasses();
    m_app = std::make_unique<CVyrApp>();
    ClearClipboard();
  }
  void TearDown() override {
    Close();
    m_app.reset();
    m_config.reset();
    UiTest::TearDown();
  }
  static void ClearClipboard() {
    if (::OpenClipboard(nullptr)) {
      ::EmptyClipboard();
      ::CloseClipboard();
    }
  }
  // A new document (800 by 600) with objects already read, shown in a view.
  void Open(const std::vector<CCorvelOb*>& read = {}, CSize window = CSize(640, 480)) {
    m_doc = std::make_unique<CVyrDoc>();
    m_doc->m_bAutoDelete = FALSE;
    auto* frameOb = new CVyrFrameOb;
    frameOb->m_nWidth = 800;
    frameOb->m_nHeight = 600;
    m_doc->SetFrameOb(frameOb);
    for (CCorvelOb* p : read) m_doc->AddOb(p);
    Show(window);
  }
  void Show(CSize window) {
    m_parent = std::make_unique<CWnd>();
    ASSERT_TRUE(m_parent->CreateEx(0, nullptr, "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   CRect(0, 0, std::max<LONG>(window.cx, 1000) + 20, std::max<LONG>(window.cy, 1000) + 20),
                                   nullptr, 0));
    CCreateContext ctx;
    ctx.m_pCurrentDoc = m_doc.get();
    m_view = new CVyrView;
    ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(CPoint(0, 0), window), m_parent.get(), 1, &ctx));
    m_view->OnInitialUpdate();
    AfxPumpMessages();
    ASSERT_TRUE(m_view->IsEditMode());
    Check();
  }
  void Close() {
    if (m_parent && m_parent->m_hWnd) m_parent->DestroyWindow();
    AfxPumpMessages();
    m_parent.reset();
    m_view = nullptr;
    if (m_doc) m_doc->DeleteContents();
    m_doc.reset();
  }

  CVyrView& V() { return *m_view; }
  // The library's edit state, and every data control owns a descriptor of
  // its own with an id no other control has, nor the next id.
  void Check() {
    CString why;
    EXPECT_TRUE(V().CheckEditState(why)) << why.GetString();
    std::set<const CFormCtrl*> ctrls;
    std::set<LONG> ids;
    for (INT_PTR i = 0; i < V().GetObCount(); ++i) {
      auto* pHolder = dynamic_cast<CVwCtrlHolder*>(V().GetOb(i));
      if (!pHolder) continue;
      const CString code = V().GetOb(i)->GetCode();
      EXPECT_TRUE(pHolder->HasCtrl()) << code.GetString() << " has no descriptor";
      CFormCtrl* pCtrl = pHolder->GetCtrl();
      EXPECT_TRUE(ctrls.insert(pCtrl).second) << code.GetString() << " shares its descriptor";
      EXPECT_EQ(pCtrl->GetRuntimeClass(), pHolder->GetCtrlClass()) << code.GetString();
      EXPECT_TRUE(ids.insert(pCtrl->GetControlID()).second) << code.GetString() << " repeats id " << pCtrl->GetControlID();
      EXPECT_GT(pCtrl->GetControlID(), 0) << code.GetString();
      EXPECT_NE(pCtrl->GetControlID(), V().GetNextCtrlId()) << code.GetString() << " holds the next id";
    }
  }
  QWidget* W() { return V().GetQWidget(); }
  static QPoint Q(CPoint p) { return QPoint(p.x, p.y); }
  void Drag(const std::vector<CPoint>& path, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mousePress(W(), Qt::LeftButton, mods, Q(path.front()));
    for (size_t i = 1; i < path.size(); ++i) QTest::mouseMove(W(), Q(path[i]));
    QTest::mouseRelease(W(), Qt::LeftButton, mods, Q(path.back()));
    AfxPumpMessages();
    Check();
  }
  void Drag(CPoint from, CPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Drag(from == to ? std::vector<CPoint>{from} : std::vector<CPoint>{from, CPoint((from.x + to.x) / 2, (from.y + to.y) / 2), to}, mods);
  }
  void Draw(UINT nTool, CRect rc) {
    V().SendMessage(WM_COMMAND, nTool, 0);
    ASSERT_EQ(V().GetTool(), int(nTool));
    if (nTool == kToolFreehand) Drag({rc.TopLeft(), CPoint(rc.left + 20, rc.bottom), CPoint(rc.right, rc.top + 5), rc.BottomRight()});
    else Drag(rc.TopLeft(), rc.BottomRight());
  }
  CCorvelOb* Last() { return V().GetOb(V().GetObCount() - 1); }
  // The widget of the box a text is edited in, or null.
  QWidget* EditBox() {
    CEdit* pEdit = V().GetTextEditWnd();
    QWidget* w = pEdit ? pEdit->GetQWidget() : nullptr;
    return w && w->focusProxy() ? w->focusProxy() : w;
  }
  void Shot(const char* path) {
    AfxPumpMessages();
    W()->grab().save(QString::fromUtf8(path));
  }
  static CTextBoxAttributes& TextRecord(CCorvelOb* pOb) { return *dynamic_cast<CTextBoxAttributes*>(GetObjectCtrl(pOb)->GetAttributes()); }
  // Empty when equal, else where the bytes part.
  static std::string Difference(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
    if (a == b) return {};
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
           std::to_string(at);
  }
  std::vector<BYTE> Archive() {
    CByteArray bytes;
    m_doc->StoreArchive(bytes);
    return std::vector<BYTE>(bytes.GetData(), bytes.GetData() + bytes.GetSize());
  }
  void Select(std::initializer_list<INT_PTR> idx) {
    CArray<INT_PTR, INT_PTR> sel;
    for (INT_PTR i : idx) sel.Add(i);
    V().SelectIndices(sel);
  }
  static CVwEdit* NewEdit(LPCTSTR code, LONG nId, CRect rc) {
    auto* p = new CVwEdit;
    p->SetCode(code, -1);
    p->SetRect(rc);
    p->GetCtrl()->SetControlID(nId);
    return p;
  }
  int Pixels(const QImage& img, CRect rc, QColor color) {
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
      for (int x = rc.left; x < rc.right; ++x) n += img.pixelColor(x, y) == color;
    return n;
  }

  std::unique_ptr<ScopedConfigDir> m_config;
  std::unique_ptr<CVyrApp> m_app;
  std::unique_ptr<CVyrDoc> m_doc;
  std::unique_ptr<CWnd> m_parent;
  CVyrView* m_view = nullptr;
};

// Every tool of the object bar and the three without a button draw their
// class; every data control gets its own descriptor of the table's class and
// the next id; a new control writes in the message font's face at its own
// size; the spinner gets a descriptor without a record, which the view's
// control lookups never give.
TEST_F(ViewTest, EveryToolDrawsItsClassEachDataControlWithItsOwnDescriptorAndId) {
  Open();
  const struct {
    UINT nTool;
    CRuntimeClass* pClass;
    CRuntimeClass* pCtrl;  // null: no descriptor
  } tools[] = {
      {60461, RUNTIME_CLASS(CVwCombo), RUNTIME_CLASS(CComboBoxCtrl)},
      {60454, RUNTIME_CLASS(CVwBtn), RUNTIME_CLASS(CActionBtnCtrl)},
      {60467, RUNTIME_CLASS(CVwListBox), RUNTIME_CLASS(CListBoxCtrl)},
      {60453, RUNTIME_CLASS(CVwEdit), RUNTIME_CLASS(CTextBoxCtrl)},
      {60468, RUNTIME_CLASS(CVwMLEdit), RUNTIME_CLASS(CTextBoxCtrl)},
      {60465, RUNTIME_CLASS(CVwSpinner), nullptr},
      {60450, RUNTIME_CLASS(CVwLineOb), nullptr},
      {60479, RUNTIME_CLASS(CVwPolyLineOb), nullptr},
      {60451, RUNTIME_CLASS(CVwRectOb), nullptr},
      {60448, RUNTIME_CLASS(CVwTextOb), nullptr},
      {60462, RUNTIME_CLASS(CVwBitmapOb), nullptr},
      {60481, RUNTIME_CLASS(CVwConnectOb), nullptr},
      {60473, RUNTIME_CLASS(CVwBorderOb), nullptr},
      {60471, RUNTIME_CLASS(CVwCircleOb), nullptr},
      {60480, RUNTIME_CLASS(CVwHiliteOb), nullptr},
      {60469, RUNTIME_CLASS(CVwGenericOcx), nullptr},
      {60474, RUNTIME_CLASS(CVwListExtCtrlOb), RUNTIME_CLASS(CListExtCtrl)},
      {5018, RUNTIME_CLASS(CVwGridCtrlOb), RUNTIME_CLASS(CGridCtrl)},
      {60466, RUNTIME_CLASS(CVwCheck), RUNTIME_CLASS(CCheckBoxCtrl)},
      {5056, RUNTIME_CLASS(CVwLOBImageOb), RUNTIME_CLASS(CLOBImageCtrl)},
  };
  NONCLIENTMETRICS ncm{};
  ncm.cbSize = sizeof(ncm);
  ASSERT_TRUE(::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0));
  LONG nExpectId = 1;
  for (size_t i = 0; i < std::size(tools); ++i) {
    const auto& t = tools[i];
    SCOPED_TRACE(t.pClass->m_lpszClassName);
    EXPECT_EQ(V().GetToolClass(t.nTool), t.pClass);
    m_doc->SetModifiedFlag(FALSE);
    const int x = 10 + int(i % 5) * 150, y = 10 + int(i / 5) * 110;
    Draw(t.nTool, CRect(x, y, x + 120, y + 90));
    ASSERT_EQ(V().GetObCount(), INT_PTR(i + 1));
    CCorvelOb* pOb = Last();
    EXPECT_EQ(pOb->GetRuntimeClass(), t.pClass);
    EXPECT_TRUE(m_doc->IsModified());
    CFormCtrl* pCtrl = GetObjectCtrl(pOb);
    if (auto* pSpinner = dynamic_cast<CVwSpinner*>(pOb)) {
      CSpinnerCtrl* pSpinCtrl = pSpinner->GetSpinnerCtrl();
      ASSERT_NE(pSpinCtrl, nullptr);
      EXPECT_EQ(pSpinCtrl->GetRuntimeClass(), RUNTIME_CLASS(CSpinnerCtrl));
      EXPECT_EQ(pSpinCtrl->GetControlType(), 0);
      EXPECT_EQ(pSpinCtrl->GetAttributes(), nullptr);
      EXPECT_EQ(pSpinCtrl->GetControlID(), nExpectId++);
      EXPECT_EQ(V().FindObjectById(pSpinCtrl->GetControlID()), nullptr);
    }
    if (!t.pCtrl) {
      EXPECT_EQ(pCtrl, nullptr);
      EXPECT_EQ(GetObjectCtrlId(pOb), -1);
    } else {
      ASSERT_NE(pCtrl, nullptr);
      EXPECT_EQ(pCtrl->GetRuntimeClass(), t.pCtrl);
      EXPECT_EQ(pCtrl->GetControlID(), nExpectId++);
      EXPECT_EQ(V().FindObjectById(pCtrl->GetControlID()), pOb);
      EXPECT_EQ(V().FindObjectByCtrl(pCtrl), pOb);
    }
    // The face and character set of the message font, the class's size.
    std::unique_ptr<CObject> fresh(t.pClass->CreateObject());
    LOGFONT lfClass{}, lf{};
    static_cast<CCorvelOb*>(fresh.get())->GetFont(&lfClass);
    pOb->GetFont(&lf);
    EXPECT_STREQ(lf.lfFaceName, ncm.lfMessageFont.lfFaceName);
    EXPECT_EQ(lf.lfCharSet, ncm.lfMessageFont.lfCharSet);
    EXPECT_EQ(lf.lfHeight, lfClass.lfHeight);
    EXPECT_EQ(lf.lfWeight, lfClass.lfWeight);
  }
  EXPECT_EQ(V().GetNextCtrlId(), int(nExpectId));
  EXPECT_TRUE(V().IsDataBoundObject(V().GetOb(0)));
  EXPECT_FALSE(V().IsDataBoundObject(V().GetOb(1))) << "a button is not bound";
  // A freehand stroke the library cannot map draws nothing.
  const CPoint one(5, 5);
  EXPECT_EQ(V().NewPolyOb(kToolFreehand, &one, 1), nullptr);
}

// A new control's face comes from the message font even where its own
// differs; its size stays.
TEST_F(ViewTest, NewControlTakesTheMessageFontFaceButKeepsItsSize) {
  Open();
  auto* pOb = new CVwTextOb;
  LOGFONT lf{};
  pOb->GetFont(&lf);
  std::strcpy(lf.lfFaceName, "Courier Something");
  lf.lfHeight = -31;
  lf.lfCharSet = 77;
  pOb->SetFont(&lf);
  pOb->SetCode("T", -1);
  V().AddNew(pOb, FALSE);
  NONCLIENTMETRICS ncm{};
  ncm.cbSize = sizeof(ncm);
  ASSERT_TRUE(::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0));
  pOb->GetFont(&lf);
  EXPECT_STREQ(lf.lfFaceName, ncm.lfMessageFont.lfFaceName);
  EXPECT_EQ(lf.lfCharSet, ncm.lfMessageFont.lfCharSet);
  EXPECT_EQ(lf.lfHeight, -31);
  // A copy keeps the font it came with.
  auto* pCopy = static_cast<CCorvelOb*>(pOb->Duplicate());
  std::strcpy(lf.lfFaceName, "Kept Face");
  pCopy->SetFont(&lf);
  pCopy->SetCode("T2", -1);
  V().AddNew(pCopy, TRUE);
  pCopy->GetFont(&lf);
  EXPECT_STREQ(lf.lfFaceName, "Kept Face");
  Check();
}

// A form read with a repeated id: the first control keeps it, the later
// one takes the next free id; ids keep growing from there.
TEST_F(ViewTest, RepeatedIdsOfAFormReadAreRenumbered) {
  Open({NewEdit("A", 5, CRect(10, 10, 90, 30)), NewEdit("B", 3, CRect(10, 40, 90, 60)),
        NewEdit("C", 5, CRect(10, 70, 90, 90)), NewEdit("D", 3, CRect(10, 100, 90, 120))});
  EXPECT_EQ(GetObjectCtrlId(V().GetOb(0)), 5);
  EXPECT_EQ(GetObjectCtrlId(V().GetOb(1)), 3);
  EXPECT_EQ(GetObjectCtrlId(V().GetOb(2)), 6);
  EXPECT_EQ(GetObjectCtrlId(V().GetOb(3)), 7);
  EXPECT_EQ(V().GetNextCtrlId(), 8);
  EXPECT_EQ(V().FindObjectByCtrlId(6), V().GetOb(2));
  EXPECT_EQ(V().FindObjectByCtrlId(99), nullptr);
  Draw(kToolEdit, CRect(200, 10, 280, 30));
  EXPECT_EQ(GetObjectCtrlId(Last()), 8);
}

// Later repeats take new ids id by id, in the order the ids first appear:
// the repeat of 5 (read last) before the repeat of 3.
TEST_F(ViewTest, RepeatedIdsAreRenumberedInTheOrderTheyFirstAppear) {
  Open({NewEdit("A", 5, CRect(10, 10, 90, 30)), NewEdit("B", 3, CRect(10, 40, 90, 60)),
        NewEdit("C", 3, CRect(10, 70, 90, 90)), NewEdit("D", 5, CRect(10, 100, 90, 120))});
  const LONG ids[] = {5, 3, 7, 6};
  for (INT_PTR i = 0; i < 4; ++i) EXPECT_EQ(GetObjectCtrlId(V().GetOb(i)), ids[i]) << i;
  EXPECT_EQ(V().GetNextCtrlId(), 8);
}

// The counter never passes the largest id: a form holding it gives a
// repeat of it, and then each new control, the lowest id free; a form whose
// count reaches it gives it once, then the free ids below.
TEST_F(ViewTest, NoIdPassesTheLargest) {
  constexpr LONG kMax = std::numeric_limits<LONG>::max();
  Open({NewEdit("A", 1, CRect(10, 10, 90, 30)), NewEdit("B", kMax, CRect(10, 40, 90, 60)),
        NewEdit("C", 3, CRect(10, 70, 90, 90)), NewEdit("D", kMax, CRect(10, 100, 90, 120))});
  const LONG read[] = {1, kMax, 3, 2};
  for (INT_PTR i = 0; i < 4; ++i) EXPECT_EQ(GetObjectCtrlId(V().GetOb(i)), read[i]) << i;
  Draw(kToolEdit, CRect(200, 10, 280, 30));
  EXPECT_EQ(GetObjectCtrlId(Last()), 4);
  Draw(kToolEdit, CRect(200, 40, 280, 60));
  EXPECT_EQ(GetObjectCtrlId(Last()), 5);
  // Deleted and brought back by undo, with a control drawn meanwhile.
  V().Select(V().GetOb(1));
  V().DoEditClear();
  Draw(kToolEdit, CRect(200, 70, 280, 90));
  EXPECT_EQ(GetObjectCtrlId(Last()), 6);
  ASSERT_TRUE(V().UndoStack().Undo());
  ASSERT_TRUE(V().UndoStack().Undo());
  EXPECT_EQ(GetObjectCtrlId(V().GetOb(1)), kMax);
  Draw(kToolEdit, CRect(200, 100, 280, 120));
  EXPECT_EQ(GetObjectCtrlId(Last()), 6);
  Close();

  Open({NewEdit("A", kMax - 1, CRect(10, 10, 90, 30)), NewEdit("B", 2, CRect(10, 40, 90, 60))});
  EXPECT_EQ(V().GetNextCtrlId(), kMax);
  Draw(kToolEdit, CRect(200, 10, 280, 30));
  EXPECT_EQ(GetObjectCtrlId(Last()), kMax);
  Draw(kToolEdit, CRect(200, 40, 280, 60));
  EXPECT_EQ(GetObjectCtrlId(Last()), 1);
  Draw(kToolEdit, CRect(200, 70, 280, 90));
  EXPECT_EQ(GetObjectCtrlId(Last()), 3);
}

// A spinner's descriptor is the view's alone: a spinner read from a form
// or brought back by undo gets one with a fresh id, a Ctrl-drag copy one
// of its own, and none of them reaches the form's bytes.
TEST_F(ViewTest, EverySpinnerHasADescriptorOfItsOwnThatTheFormNeverStores) {
  auto* read = new CVwSpinner;
  read->SetCode("Spin", -1);
  read->SetRect(CRect(40, 40, 60, 80));
  const std::vector<BYTE> bytes = [&] {
    CCorvelBytes b;
    CorvelStoreOb(read, b);
    return b;
  }();
  Open({NewEdit("A", 4, CRect(100, 10, 180, 30)), read});
  ASSERT_NE(read->GetSpinnerCtrl(), nullptr);
  EXPECT_EQ(read->GetSpinnerCtrl()->GetControlID(), 5);
  EXPECT_EQ(GetObjectCtrl(read), nullptr);
  CCorvelBytes now;
  CorvelStoreOb(read, now);
  EXPECT_EQ(now, bytes);
  // The duplicate the library makes starts without one.
  std::unique_ptr<CCorvelOb> dup(read->Duplicate());
  ASSERT_TRUE(dynamic_cast<CVwSpinner*>(dup.get()));
  EXPECT_EQ(static_cast<CVwSpinner*>(dup.get())->GetSpinnerCtrl(), nullptr);
  // A Ctrl-drag copy gets its own in the view.
  V().Select(read);
  Drag(CPoint(50, 60), CPoint(250, 60), Qt::ControlModifier);
  ASSERT_EQ(V().GetObCount(), 3);
  auto* copy = dynamic_cast<CVwSpinner*>(V().GetOb(2));
  ASSERT_TRUE(copy);
  ASSERT_NE(copy->GetSpinnerCtrl(), nullptr);
  EXPECT_NE(copy->GetSpinnerCtrl(), read->GetSpinnerCtrl());
  EXPECT_EQ(copy->GetSpinnerCtrl()->GetControlID(), 6);
  // Moved and moved back by undo: the spinner takes its place back and
  // keeps its own one.
  V().Select(read);
  Drag(CPoint(50, 60), CPoint(50, 160));
  ASSERT_TRUE(V().UndoStack().Undo());
  auto* back = dynamic_cast<CVwSpinner*>(V().GetOb(1));
  ASSERT_EQ(back, read);
  ASSERT_NE(back->GetSpinnerCtrl(), nullptr);
  EXPECT_EQ(back->GetSpinnerCtrl()->GetControlID(), 5);
  Draw(kToolEdit, CRect(300, 10, 380, 30));
  EXPECT_GT(GetObjectCtrlId(Last()), copy->GetSpinnerCtrl()->GetControlID());
}

// Copy and paste: an edit box comes with its own descriptor holding the
// copied record under a new id; a grid with its own descriptor holding the
// record its bytes carry (columns, commit scope, bindings); pasting again
// and undoing and redoing keep every descriptor its object's.
TEST_F(ViewTest, PastedEditAndGridTakeCopiesOfTheirRecords) {
  Open();
  Draw(kToolEdit, CRect(10, 10, 110, 34));
  Draw(kToolGrid, CRect(10, 60, 300, 200));
  CCorvelOb* pEdit = V().GetOb(0);
  CCorvelOb* pGrid = V().GetOb(1);
  TextRecord(pEdit).m_strDefaultValue = "CURRENT DATE";
  TextRecord(pEdit).m_binding.nColumnIndex = 4;
  TextRecord(pEdit).m_binding.nTableIndex = 0;
  auto& grid = *dynamic_cast<CGridCtrlAttributes*>(GetObjectCtrl(pGrid)->GetAttributes());
  grid.m_strDefaultValue = "G";
  grid.m_wCommitScope = 2;
  grid.AddColumn("EMPNO", "No.");
  Select({0, 1});
  ASSERT_TRUE(V().DoEditCopy());
  ASSERT_EQ(m_app->m_arrClipKinds.GetSize(), 2);
  EXPECT_EQ(m_app->m_arrClipKinds[0], CVyrView::kClipTextBox);
  EXPECT_EQ(m_app->m_arrClipKinds[1], CVyrView::kClipNone);
  EXPECT_EQ(m_app->m_arrClipItems[1], nullptr);
  const std::vector<BYTE> before = Archive();
  const INT_PTR nSteps = V().UndoStack().GetCount();

  ASSERT_TRUE(V().DoEditPaste());
  Check();
  ASSERT_EQ(V().GetObCount(), 4);
  CCorvelOb* pEditCopy = V().GetOb(2);
  CCorvelOb* pGridCopy = V().GetOb(3);
  EXPECT_NE(GetObjectCtrl(pEditCopy), GetObjectCtrl(pEdit));
  EXPECT_EQ(TextRecord(pEditCopy).m_strDefaultValue, "CURRENT DATE");
  EXPECT_EQ(TextRecord(pEditCopy).m_binding.nColumnIndex, 4);
  EXPECT_EQ(GetObjectCtrlId(pEditCopy), 3);
  EXPECT_NE(GetObjectCtrl(pGridCopy), GetObjectCtrl(pGrid));
  auto& gridCopy = *dynamic_cast<CGridCtrlAttributes*>(GetObjectCtrl(pGridCopy)->GetAttributes());
  EXPECT_EQ(gridCopy.m_strDefaultValue, "G");
  ASSERT_EQ(gridCopy.GetColumnCount(), 1);
  EXPECT_EQ(gridCopy.m_columnNames[0], "EMPNO");
  EXPECT_EQ(gridCopy.m_wCommitScope, 2);
  EXPECT_EQ(GetObjectCtrlId(pGridCopy), 4);
  // Changing the copy leaves the original alone.
  TextRecord(pEditCopy).m_strDefaultValue = "X";
  EXPECT_EQ(TextRecord(pEdit).m_strDefaultValue, "CURRENT DATE");
  TextRecord(pEditCopy).m_strDefaultValue = "CURRENT DATE";
  const std::vector<BYTE> after = Archive();

  // One undo step; redo brings the copies back with their own records.
  EXPECT_EQ(V().UndoStack().GetCount(), nSteps + 1);
  ASSERT_TRUE(V().UndoStack().Undo());
  Check();
  EXPECT_EQ(Archive(), before);
  ASSERT_TRUE(V().UndoStack().Redo());
  Check();
  EXPECT_EQ(Archive(), after);
  EXPECT_EQ(TextRecord(V().GetOb(2)).m_strDefaultValue, "CURRENT DATE");

  // A second paste: new ids again, the private clipboard still full.
  ASSERT_TRUE(V().DoEditPaste());
  Check();
  EXPECT_EQ(GetObjectCtrlId(V().GetOb(4)), 5);
  EXPECT_EQ(TextRecord(V().GetOb(4)).m_strDefaultValue, "CURRENT DATE");
  EXPECT_EQ(m_app->m_arrClipItems.GetSize(), 2);
}

// The private clipboard lives in the application: a copy from one form
// pastes its records into another.
TEST_F(ViewTest, RecordsTravelToAnotherForm) {
  Open();
  Draw(kToolCombo, CRect(10, 10, 110, 34));
  TextRecord(V().GetOb(0)).m_strDefaultValue = "SALES";
  Select({0});
  ASSERT_TRUE(V().DoEditCopy());
  Close();
  Open({NewEdit("Other", 9, CRect(300, 300, 380, 320))});
  ASSERT_TRUE(V().DoEditPaste());
  Check();
  ASSERT_EQ(V().GetObCount(), 2);
  EXPECT_EQ(V().GetOb(1)->GetRuntimeClass(), RUNTIME_CLASS(CVwCombo));
  EXPECT_EQ(TextRecord(V().GetOb(1)).m_strDefaultValue, "SALES");
  EXPECT_EQ(GetObjectCtrlId(V().GetOb(1)), 10);
}

// A block another designer put on the clipboard carries its records in
// its objects' bytes: the paste keeps them, whatever this process copied
// before; its own copy still takes the private records (a grid, which has
// none there, the record its bytes carry).
TEST_F(ViewTest, PasteOfAnotherDesignersCopyKeepsTheRecordsItCarries) {
  Open();
  Draw(kToolEdit, CRect(10, 10, 110, 34));
  Draw(kToolCombo, CRect(10, 60, 110, 84));
  Draw(kToolGrid, CRect(10, 100, 300, 200));
  TextRecord(V().GetOb(0)).m_strDefaultValue = "OURS";
  TextRecord(V().GetOb(1)).m_strDefaultValue = "OURS";
  V().SelectAll();
  ASSERT_TRUE(V().DoEditCopy());
  // The other designer's copy: controls of the same kinds, its own records
  // (the library's copy alone, as another process makes it).
  TextRecord(V().GetOb(0)).m_strDefaultValue = "THEIRS 1";
  TextRecord(V().GetOb(1)).m_strDefaultValue = "THEIRS 2";
  auto& grid = *dynamic_cast<CGridCtrlAttributes*>(GetObjectCtrl(V().GetOb(2))->GetAttributes());
  grid.AddColumn("EMPNO", "No.");
  ASSERT_TRUE(V().CCorvelView::DoEditCopy());
  ASSERT_EQ(m_app->m_arrClipItems.GetSize(), 3) << "this process's items are still there";
  const struct {
    const char* what;
    const char* edit;
    const char* combo;
    int gridColumns;
    bool own;
  } cases[] = {{"another designer's copy", "THEIRS 1", "THEIRS 2", 1, false},
               {"this designer's own copy", "THEIRS 1", "THEIRS 2", 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.own) {
      Select({0, 1, 2});
      ASSERT_TRUE(V().DoEditCopy());
    }
    const INT_PTR nBefore = V().GetObCount();
    ASSERT_TRUE(V().DoEditPaste());
    Check();
    ASSERT_EQ(V().GetObCount(), nBefore + 3);
    EXPECT_EQ(TextRecord(V().GetOb(nBefore)).m_strDefaultValue, c.edit);
    EXPECT_EQ(TextRecord(V().GetOb(nBefore + 1)).m_strDefaultValue, c.combo);
    auto& pastedGrid = *dynamic_cast<CGridCtrlAttributes*>(GetObjectCtrl(V().GetOb(nBefore + 2))->GetAttributes());
    EXPECT_EQ(pastedGrid.GetColumnCount(), c.gridColumns);
  }
}

// A label's text edited where it stands: a double-click opens an edit box
// over it with its text; typing and Enter, a press elsewhere or another
// command keep the text as one undo step, Escape keeps nothing; Ctrl+Enter
// starts a new line. Closing the form with the box open keeps what was
// typed too (the form asks to save it).
TEST_F(ViewTest, LabelTextIsEditedInPlace) {
  const struct {
    const char* what;
    const char* typed;
    std::function<void()> end;
    const char* text;  // the label's text afterwards
  } cases[] = {
      {"Enter", "Typed", [this] { QTest::keyClick(EditBox(), Qt::Key_Return); }, "Typed"},
      {"Escape", "Dropped", [this] { QTest::keyClick(EditBox(), Qt::Key_Escape); }, "Label1"},
      {"a press elsewhere", "Pressed", [this] {
         QTest::mouseClick(W(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 400));
         AfxPumpMessages();
       }, "Pressed"},
      {"another command", "Commanded", [this] { V().SendMessage(WM_COMMAND, ID_VYR_SIZE_TO_CONTENT); },
       "Commanded"},
      {"two lines", "One", [this] {
         QTest::keyClick(EditBox(), Qt::Key_Return, Qt::ControlModifier);
         QTest::keyClicks(EditBox(), "Two");
         QTest::keyClick(EditBox(), Qt::Key_Return);
       }, "One\r\nTwo"},
      {"closing the form", "Closed", [this] {
         ExpectMessageBox(IDNO, "是否要儲存變更");
         EXPECT_TRUE(m_doc->SaveModified());
         EXPECT_EQ(PendingMessageBoxes(), 0u);
       }, "Closed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open();
    Draw(60448, CRect(40, 40, 200, 64));
    CCorvelOb* pLabel = Last();
    pLabel->SetText("Label1");
    m_doc->SetModifiedFlag(FALSE);
    const std::vector<BYTE> before = Archive();
    const INT_PTR nDone = V().UndoStack().GetDoneCount();
    const CPoint pt = V().DocToClient(pLabel->GetRect()).CenterPoint();
    QTest::mouseDClick(W(), Qt::LeftButton, Qt::NoModifier, Q(pt));
    AfxPumpMessages();
    ASSERT_TRUE(V().IsTextEditing());
    ASSERT_NE(EditBox(), nullptr);
    CString shown;
    V().GetTextEditWnd()->GetWindowText(shown);
    EXPECT_STREQ(shown, "Label1");
    CRect rcBox;
    V().GetTextEditWnd()->GetWindowRect(&rcBox);
    V().ScreenToClient(&rcBox);
    EXPECT_EQ(rcBox, V().DocToClient(pLabel->GetRect())) << "over the label";
    Check();
    // Typing replaces the text, which is selected whole.
    QTest::keyClicks(EditBox(), c.typed);
    if (std::string(c.what) == "Enter") Shot("/tmp/vyr-label-in-place.png");
    c.end();
    AfxPumpMessages();
    EXPECT_FALSE(V().IsTextEditing());
    EXPECT_STREQ(pLabel->GetText(), c.text);
    const bool bKept = std::string(c.text) != "Label1";
    EXPECT_EQ(m_doc->IsModified() != 0, bKept);
    Check();
    if (!bKept) {
      EXPECT_EQ(V().UndoStack().GetDoneCount(), nDone);
      Close();
      continue;
    }
    // One step, taken back by undo: the label's text and nothing else.
    EXPECT_GE(V().UndoStack().GetDoneCount(), nDone + 1);
    while (V().UndoStack().GetDoneCount() > nDone) ASSERT_TRUE(V().UndoStack().Undo());
    EXPECT_STREQ(V().GetOb(V().GetObCount() - 1)->GetText(), "Label1");
    EXPECT_EQ(Archive(), before);
    Check();
    Close();
  }
}

// Ctrl-dragging a control leaves it in place and adds a copy where the
// mouse let go, with a descriptor and record of its own; a Ctrl-click
// without a move copies nothing.
TEST_F(ViewTest, CtrlDragCopiesWithOwnDescriptorCtrlClickCopiesNothing) {
  Open();
  Draw(kToolEdit, CRect(40, 40, 140, 64));
  CCorvelOb* pEdit = V().GetOb(0);
  TextRecord(pEdit).m_strDefaultValue = "D";
  const CRect rc = pEdit->GetRect();
  Drag(CPoint(60, 50), CPoint(60, 50), Qt::ControlModifier);
  EXPECT_EQ(V().GetObCount(), 1);
  Select({0});
  Drag(CPoint(60, 50), CPoint(260, 210), Qt::ControlModifier);
  ASSERT_EQ(V().GetObCount(), 2);
  EXPECT_EQ(pEdit->GetRect(), rc);
  CCorvelOb* pCopy = V().GetOb(1);
  EXPECT_EQ(pCopy->GetRect().TopLeft(), rc.TopLeft() + CSize(200, 160));
  EXPECT_NE(GetObjectCtrl(pCopy), GetObjectCtrl(pEdit));
  EXPECT_EQ(TextRecord(pCopy).m_strDefaultValue, "D");
  EXPECT_EQ(GetObjectCtrlId(pCopy), 2);
  EXPECT_EQ(V().GetSelOb(), pCopy);
  // A multiple selection copies the same way.
  V().SelectAll();
  Drag(CPoint(60, 50), CPoint(60, 350), Qt::ControlModifier);
  ASSERT_EQ(V().GetObCount(), 4);
  EXPECT_EQ(GetObjectCtrlId(V().GetOb(2)), 3);
  EXPECT_EQ(GetObjectCtrlId(V().GetOb(3)), 4);
  EXPECT_EQ(TextRecord(V().GetOb(3)).m_strDefaultValue, "D");
  ASSERT_TRUE(V().UndoStack().Undo());
  Check();
  EXPECT_EQ(V().GetObCount(), 2);
  ASSERT_TRUE(V().UndoStack().Redo());
  Check();
  EXPECT_EQ(V().GetObCount(), 4);
}

// A control a rule uses is not deleted (32962); in a form bound to a static
// package deletion first asks to revert the package (33095): No says why
// (33094) and keeps the control, Cancel keeps it, Yes reverts every static
// section and deletes (the revert and the deletion are an undo step each).
TEST_F(ViewTest, DeletionRefusedForRulesAndAskedForAStaticPackage) {
  Open();
  Draw(kToolEdit, CRect(10, 10, 110, 34));
  Draw(60474, CRect(10, 60, 300, 200));
  Draw(kToolCombo, CRect(320, 10, 420, 34));
  auto* pRule = new CRuleNoBlanksOb;
  pRule->SetTargetId(int(GetObjectCtrlId(V().GetOb(0))));
  m_doc->GetRuleGroup().AddItem(pRule);
  auto* pSub = new CRuleGroup;
  auto* pListRule = new CRuleListOb;
  pListRule->SetTargetId(99);
  pListRule->SetStaticStatement(TRUE);
  pListRule->SetSection(7);
  pSub->AddItem(pListRule);
  m_doc->GetRuleGroup().AddItem(pSub);

  EXPECT_TRUE(V().HasRules(V().GetOb(0)));
  EXPECT_FALSE(V().HasRules(V().GetOb(2)));
  ExpectMessageBox(IDOK, "已定義此控制項的一或多個規則");
  EXPECT_FALSE(V().DeleteObject(0));
  EXPECT_EQ(V().GetObCount(), 3);
  Check();

  m_doc->GetPanelRecord().m_bStaticPackage = 1;
  auto* pList = dynamic_cast<CVwListExtCtrlOb*>(V().GetOb(1));
  pList->m_settings.placement.nFlag = 1;
  pList->m_settings.placement.values[3] = 12;
  TextRecord(pList).m_nOptionalValue = 4;
  TextRecord(pList).m_bOptionalValuePresent = 1;
  TextRecord(V().GetOb(2)).m_nOptionalValue = 5;
  TextRecord(V().GetOb(2)).m_bOptionalValuePresent = 1;
  // A step that holds the list's bound sections.
  Select({1});
  V().MoveSelection(CSize(8, 8));
  const struct {
    int answer;
    bool deleted;
  } cases[] = {{IDCANCEL, false}, {IDNO, false}, {IDYES, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    ExpectMessageBox(c.answer, "您必須回復資料包以供動態使用");
    if (c.answer == IDNO) ExpectMessageBox(IDOK, "如果表單使用靜態 SQL");
    EXPECT_EQ(V().DeleteObject(2), c.deleted ? TRUE : FALSE);
    EXPECT_EQ(V().GetObCount(), c.deleted ? 2 : 3);
    EXPECT_EQ(m_doc->GetPanelRecord().m_bStaticPackage, c.deleted ? 0 : 1);
    Check();
  }
  // The revert cleared what a bind wrote.
  EXPECT_EQ(pList->m_settings.placement.nFlag, 0);
  EXPECT_EQ(pList->m_settings.placement.values[3], -1);
  EXPECT_EQ(TextRecord(pList).m_nOptionalValue, -1);
  EXPECT_EQ(TextRecord(pList).m_bOptionalValuePresent, 0);
  EXPECT_FALSE(pListRule->IsStaticStatement());
  EXPECT_EQ(pListRule->GetSection(), -1);
  // The revert and the deletion are a step each after the move: undoing
  // the deletion leaves the form dynamic, undoing the revert brings it back
  // bound with what the bind wrote, and the move stays undoable.
  ASSERT_TRUE(V().UndoStack().Undo());
  Check();
  EXPECT_EQ(V().GetObCount(), 3);
  EXPECT_EQ(m_doc->GetPanelRecord().m_bStaticPackage, 0);
  ASSERT_TRUE(V().UndoStack().Undo());
  Check();
  EXPECT_EQ(m_doc->GetPanelRecord().m_bStaticPackage, 1);
  pList = dynamic_cast<CVwListExtCtrlOb*>(V().GetOb(1));
  EXPECT_EQ(pList->m_settings.placement.values[3], 12);
  EXPECT_EQ(TextRecord(pList).m_nOptionalValue, 4);
  auto* pSubAgain = dynamic_cast<CRuleGroup*>(m_doc->GetRuleGroup().GetItems()[1]);
  ASSERT_NE(pSubAgain, nullptr);
  EXPECT_EQ(static_cast<CRuleOb*>(pSubAgain->GetItems()[0])->GetSection(), 7);
  EXPECT_TRUE(V().UndoStack().CanUndo()) << "the move before the revert";
  ASSERT_TRUE(V().UndoStack().Redo());
  Check();
  EXPECT_EQ(m_doc->GetPanelRecord().m_bStaticPackage, 0);
  pList = dynamic_cast<CVwListExtCtrlOb*>(V().GetOb(1));
  EXPECT_EQ(pList->m_settings.placement.values[3], -1);
  EXPECT_EQ(TextRecord(pList).m_nOptionalValue, -1);
  // Dynamic again: deleting asks nothing.
  EXPECT_TRUE(V().DeleteObject(1));
  Check();
  ASSERT_TRUE(V().UndoStack().Undo());
  Check();
  EXPECT_EQ(V().GetObCount(), 3);
}

// Undo and redo across drawing, moving and sizing by mouse, pasting and
// deleting give the form's archive back step by step, every descriptor its
// object's; moves and sizes are steps named "移動/調整大小".
TEST_F(ViewTest, UndoAndRedoAcrossAddMovePasteDelete) {
  Open();
  std::vector<std::vector<BYTE>> states{Archive()};
  Draw(kToolEdit, CRect(40, 40, 140, 64));
  states.push_back(Archive());
  Draw(kToolCombo, CRect(200, 40, 300, 64));
  states.push_back(Archive());
  Select({0});
  Drag(CPoint(60, 50), CPoint(100, 130));
  ASSERT_NE(V().UndoStack().GetUndoStep(), nullptr);
  EXPECT_EQ(V().UndoStack().GetUndoStep()->GetNameID(), UINT(IDS_CORVEL_UNDOMOVE));
  EXPECT_EQ(V().GetOb(0)->GetRect().TopLeft(), CPoint(80, 120));
  states.push_back(Archive());
  // The bottom-right handle sizes it.
  const CRect rc = V().GetOb(0)->GetRect();
  Drag(rc.BottomRight(), rc.BottomRight() + CSize(40, 16));
  EXPECT_EQ(V().UndoStack().GetUndoStep()->GetNameID(), UINT(IDS_CORVEL_UNDOMOVE));
  EXPECT_EQ(V().GetOb(0)->GetRect().Size(), rc.Size() + CSize(40, 16));
  states.push_back(Archive());
  V().SelectAll();
  ASSERT_TRUE(V().DoEditCopy());
  ASSERT_TRUE(V().DoEditPaste());
  Check();
  states.push_back(Archive());
  Select({1});
  ASSERT_TRUE(V().DoEditClear());
  Check();
  states.push_back(Archive());
  ASSERT_EQ(V().UndoStack().GetCount(), INT_PTR(states.size() - 1));
  for (size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_TRUE(V().UndoStack().Undo());
    Check();
    EXPECT_EQ(Archive(), states[i - 1]) << "undo to state " << i - 1;
  }
  for (size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(V().UndoStack().Redo());
    Check();
    EXPECT_EQ(Archive(), states[i]) << "redo to state " << i;
  }
  // A new control after all that still takes a new id.
  Draw(kToolEdit, CRect(400, 300, 480, 320));
  EXPECT_EQ(GetObjectCtrlId(Last()), 5);
}

// Anchors while the form is previewed: each anchor's rectangle for a larger
// and a smaller window; once the window is smaller than the content the
// form scrolls and its objects stand where they were designed; editing
// again puts every object back.
TEST_F(ViewTest, AnchorsPlaceObjectsInPreviewAndEditingPutsThemBack) {
  const CRect design(100, 100, 200, 150);
  const struct {
    int anchor;
    CSize window;
    CRect expected;
  } cases[] = {
      {0, CSize(900, 700), design},
      {1, CSize(900, 700), CRect(200, 200, 300, 250)},
      {2, CSize(900, 700), CRect(100, 100, 300, 250)},
      {3, CSize(900, 700), CRect(125, 125, 275, 225)},
      {4, CSize(900, 700), CRect(150, 150, 250, 200)},
      {1, CSize(700, 550), CRect(0, 50, 100, 100)},
      {2, CSize(700, 550), CRect(100, 100, 100, 100)},
      {3, CSize(793, 593), CRect(99, 99, 196, 146)},
      {4, CSize(793, 593), CRect(97, 97, 197, 147)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "anchor " << c.anchor << " window " << c.window.cx);
    auto* pOb = new CVwTextOb;
    pOb->SetCode("T", -1);
    pOb->SetRect(design);
    pOb->SetAnchors(c.anchor, c.anchor);
    Open({pOb});
    V().SetEditMode(FALSE);
    EXPECT_EQ(V().GetDesignSize(), CSize(800, 600));
    auto size = [&](CSize s) {
      V().MoveWindow(0, 0, s.cx, s.cy);
      AfxPumpMessages();
    };
    size(c.window);
    CRect client;
    V().GetClientRect(&client);
    ASSERT_EQ(client.Size(), c.window);
    EXPECT_EQ(pOb->GetRect(), c.expected);
    EXPECT_FALSE(V().IsExtentFromContent());
    // Smaller than the content: the form scrolls, the objects stand as
    // designed.
    size(CSize(50, 50));
    EXPECT_TRUE(V().IsExtentFromContent());
    size(CSize(60, 60));
    EXPECT_EQ(pOb->GetRect(), design);
    size(c.window);
    V().SetEditMode(TRUE);
    EXPECT_EQ(pOb->GetRect(), design);
    Check();
    Close();
  }
}

// The extent follows a window larger than the content and the content when
// it is larger, the flag saying which; sizing the window leaves the form's
// stored extent alone, an explicit update stores it.
TEST_F(ViewTest, ScrollExtentFollowsWindowOrContent) {
  auto* pOb = new CVwTextOb;
  pOb->SetCode("T", -1);
  pOb->SetRect(CRect(600, 50, 700, 900));
  Open({pOb});
  CCorvelViewOb* pViewOb = V().GetViewOb();
  auto size = [&](int cx, int cy) {
    V().MoveWindow(0, 0, cx, cy);
    AfxPumpMessages();
  };
  const std::vector<BYTE> stored = Archive();
  size(500, 400);
  EXPECT_TRUE(V().IsExtentFromContent());
  EXPECT_EQ(V().GetExtent(), CSize(710, 910));
  EXPECT_EQ(V().GetTotalSize(), CSize(710, 910));
  // Flag set: the extent grows with a larger window; a window of exactly
  // the extent clears it.
  size(900, 600);
  EXPECT_TRUE(V().IsExtentFromContent());
  EXPECT_EQ(V().GetExtent().cy, 910);
  EXPECT_GT(V().GetExtent().cx, 710);
  size(1000, 1000);
  EXPECT_FALSE(V().IsExtentFromContent());
  EXPECT_EQ(V().GetExtent(), CSize(1000, 1000));
  EXPECT_EQ(V().GetTotalSize(), CSize(1000, 1000));
  V().SetZoom(50);
  EXPECT_EQ(V().GetTotalSize(), CSize(500, 500));
  V().SetZoom(100);
  EXPECT_EQ(Archive(), stored) << "sizing the window changes nothing in the form";
  // An explicit update: (-1, -1) is the frame object's size.
  EXPECT_TRUE(V().UpdateScrollExtent(-1, -1));
  EXPECT_EQ(CSize(pViewOb->m_nWidth, pViewOb->m_nHeight), CSize(800, 910));
  EXPECT_FALSE(V().UpdateScrollExtent(900, 950));
  EXPECT_EQ(CSize(pViewOb->m_nWidth, pViewOb->m_nHeight), CSize(900, 950));
  EXPECT_EQ(V().GetExtent(), CSize(900, 950));
  Check();
}

// A window grown past a scrolled form takes the scroll position back with
// the control windows: each stays over its object.
TEST_F(ViewTest, GrowingAScrolledWindowMovesTheControlWindowsBack) {
  auto* pGrid = new CVwGridCtrlOb;
  pGrid->SetCode("Grid", -1);
  pGrid->SetRect(CRect(500, 600, 700, 760));
  pGrid->GetCtrl()->SetControlID(1);
  Open({pGrid}, CSize(400, 300));
  ASSERT_TRUE(pGrid->HasDesignWnd());
  V().ScrollToPosition(CPoint(300, 450));
  AfxPumpMessages();
  ASSERT_EQ(V().GetScrollPosition(), CPoint(300, 450));
  Check();
  for (CSize window : {CSize(900, 300), CSize(900, 1000)}) {
    V().MoveWindow(0, 0, window.cx, window.cy);
    AfxPumpMessages();
    CRect rc;
    pGrid->GetCtrlWnd()->GetWindowRect(&rc);
    V().ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(500, 600, 700, 760) - V().GetScrollPosition()) << window.cx << "x" << window.cy;
    Check();
  }
  EXPECT_EQ(V().GetScrollPosition(), CPoint(0, 0));
  Close();
  // A form a little wider than the window once a bar takes its room: the
  // bars settle instead of showing and hiding each other for good.
  auto* pWide = new CVwTextOb;
  pWide->SetCode("Wide", -1);
  pWide->SetRect(CRect(10, 10, 620, 40));
  Open({pWide}, CSize(640, 480));
  for (int zoom : {400, 100, 25, 100}) {
    V().SetZoom(zoom);
    AfxPumpMessages();
    Check();
  }
}

// Grid dots every step at 100 percent, none where they would be closer than
// 5 pixels, none in preview; margin guides in blue; the command keeps the
// choice in the profile, which the next view reads.
TEST_F(ViewTest, GridDotsGuidesAndTheGridCommand) {
  Open();
  ASSERT_TRUE(V().IsGridOn());
  const CRect corner(0, 0, 100, 100);
  auto dots = [&] { return Pixels(W()->grab().toImage(), corner, QColor(0, 0, 0)); };
  EXPECT_GE(dots(), 144);
  V().SetZoom(50);
  EXPECT_EQ(dots(), 0);
  V().SetZoom(75);  // 6 pixels apart
  EXPECT_GT(dots(), 200);
  V().SetZoom(100);
  V().SetEditMode(FALSE);
  EXPECT_EQ(dots(), 0);
  V().SetEditMode(TRUE);
  V().SetMarginRect(CRect(30, 0, 0, 0));
  EXPECT_GT(Pixels(W()->grab().toImage(), CRect(30, 0, 31, 400), QColor(0, 0, 255)), 50);
  V().SetMarginRect(CRect());
  // The form scrolls: its own right and bottom edges in red.
  auto* pOb = new CVwTextOb;
  pOb->SetCode("T", -1);
  pOb->SetRect(CRect(0, 180, 290, 190));
  V().Add(pOb);
  V().UndoStack().Clear();
  ASSERT_TRUE(V().UpdateScrollExtent(100, 100));
  ASSERT_EQ(V().GetExtent(), CSize(300, 200));
  const QImage img = W()->grab().toImage();
  EXPECT_GT(Pixels(img, CRect(299, 0, 300, 200), QColor(255, 0, 0)), 30);
  EXPECT_EQ(Pixels(img, CRect(310, 0, 400, 100), QColor(0, 0, 0)), 0) << "no dots past the form";
  V().SendMessage(WM_COMMAND, ID_CORVEL_GRID, 0);
  EXPECT_FALSE(V().IsGridOn());
  EXPECT_EQ(m_app->GetProfileInt("Options", "ShowGrid", 1), 0u);
  Close();
  Open();
  EXPECT_FALSE(V().IsGridOn());
  V().SendMessage(WM_COMMAND, ID_CORVEL_GRID, 0);
  EXPECT_EQ(m_app->GetProfileInt("Options", "ShowGrid", 0), 1u);
}

// A control's window below the visible area is brought in by line-down
// steps until its bottom shows; one taller than the visible area that
// already shows in part is left alone; one the parent cannot scroll far
// enough stops when a step no longer moves it.
TEST_F(ViewTest, ScrollChildIntoViewStepsDownAndLeavesTallChildren) {
  auto* pOb = new CVwTextOb;
  pOb->SetCode("T", -1);
  pOb->SetRect(CRect(0, 1980, 370, 1990));
  Open({pOb}, CSize(400, 300));
  ASSERT_TRUE(V().UpdateScrollExtent(380, 300));
  ASSERT_EQ(V().GetExtent(), CSize(380, 2000));
  AfxPumpMessages();
  CRect rcView;
  V().GetWindowRect(&rcView);
  auto make = [&](CRect rc) {
    auto child = std::make_unique<CPlainChild>();
    EXPECT_TRUE(child->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, rc, &V(), 100));
    return child;
  };
  auto place = [&](CWnd& w) {
    CRect rc;
    w.GetWindowRect(&rc);
    rc.OffsetRect(-rcView.left, -rcView.top);
    return rc;
  };
  const int bar = ::GetSystemMetrics(SM_CXVSCROLL);
  const int visible = 300 - (380 - ::GetSystemMetrics(SM_CXDLGFRAME) < 400 ? 0 : bar);
  auto below = make(CRect(20, 900, 120, 930));
  V().ScrollChildIntoView(below.get());
  CRect rc = place(*below);
  EXPECT_LE(rc.bottom, visible);
  EXPECT_GT(rc.bottom, visible - 40) << "line steps, no further than needed";
  EXPECT_GT(V().GetScrollPosition().y, 0);
  // Back up again with line-up steps.
  auto top = make(CRect(20, -50, 120, -20));
  V().ScrollChildIntoView(top.get());
  EXPECT_GE(place(*top).top, 0);
  EXPECT_LT(place(*top).top, 40);
  // Taller than what shows and showing in part: left where it is.
  const CPoint pos = V().GetScrollPosition();
  auto tall = make(CRect(20, 100, 120, 700));
  const CRect before = place(*tall);
  V().ScrollChildIntoView(tall.get());
  EXPECT_EQ(place(*tall), before);
  EXPECT_EQ(V().GetScrollPosition(), pos);
  // Beyond the end of the scroll range: the steps end there.
  auto far = make(CRect(20, 5000, 120, 5030));
  V().ScrollChildIntoView(far.get());
  CRect client;
  V().GetClientRect(&client);
  EXPECT_EQ(V().GetScrollPosition().y, V().GetTotalSize().cy - client.Height());
  EXPECT_GT(place(*far).bottom, visible);
}

// The view object: a new form's caption and colour, the properties the
// designer hides, the form colour remembered for new forms after the form's
// properties change or a background is chosen with nothing selected.
TEST_F(ViewTest, ViewObjectOfANewFormAndTheFormColour) {
  Open();
  auto* pViewOb = dynamic_cast<CVyrViewOb*>(V().GetViewOb());
  ASSERT_NE(pViewOb, nullptr);
  EXPECT_STREQ(pViewOb->m_strCaption, "TheForm");
  EXPECT_EQ(pViewOb->m_crBkgnd, RGB(255, 255, 255)) << "no form colour kept yet";
  EXPECT_EQ(pViewOb->GetPropByID(IDP_CORVEL_HELPCONTEXTID), nullptr);
  EXPECT_EQ(pViewOb->GetPropByID(IDP_CORVEL_VIEWLAYERS), nullptr);
  std::unique_ptr<CPropOb> width(pViewOb->GetPropByID(IDP_CORVEL_SCROLLWIDTH));
  EXPECT_NE(width, nullptr);
  pViewOb->m_crBkgnd = RGB(1, 2, 3);
  pViewOb->OnUpdate(1, 0);
  EXPECT_EQ(m_app->GetProfileInt("Options", "FormColor", 0), UINT(RGB(1, 2, 3)));
  // A background chosen for the selection is the selection's; chosen with
  // nothing selected, the form's and the next form's.
  Draw(kToolEdit, CRect(10, 10, 110, 34));
  Select({0});
  V().ApplyBackColor(RGB(9, 9, 9));
  EXPECT_EQ(V().GetOb(0)->GetBkgndColor(), RGB(9, 9, 9));
  EXPECT_EQ(m_app->GetProfileInt("Options", "FormColor", 0), UINT(RGB(1, 2, 3)));
  V().ApplyForeColor(RGB(7, 7, 7));
  EXPECT_EQ(V().GetOb(0)->GetColor(), RGB(7, 7, 7));
  Check();
  ASSERT_TRUE(V().UndoStack().Undo());
  EXPECT_EQ(V().GetOb(0)->GetColor(), RGB(0, 0, 0));
  V().Deselect();
  V().ApplyBackColor(RGB(40, 50, 60));
  EXPECT_EQ(pViewOb->m_crBkgnd, RGB(40, 50, 60));
  Close();
  Open();
  EXPECT_EQ(V().GetViewOb()->m_crBkgnd, RGB(40, 50, 60));
  // Names: the library's message names each repeated one, quoted.
  Draw(kToolEdit, CRect(10, 10, 110, 34));
  Draw(kToolEdit, CRect(10, 50, 110, 74));
  EXPECT_TRUE(V().CheckUniqueNames());
  V().GetOb(1)->SetCode(V().GetOb(0)->GetCode(), -1);
  ExpectMessageBox(IDCANCEL, " \"" + std::string(V().GetOb(0)->GetCode()) + "\"");
  EXPECT_FALSE(V().CheckUniqueNames());
  CPtrArray sel;
  V().GetSelectedObjects(sel);
  EXPECT_EQ(sel.GetSize(), 2);
}

// The zoom combo's request gets the view's zoom and is enabled in edit mode
// only; the colour pickers' notifications colour the selection.
TEST_F(ViewTest, ZoomRequestAndColourNotificationsFromTheBar) {
  Open();
  CBarControl combo;
  ASSERT_TRUE(combo.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 20), m_parent.get(), 28000));
  auto notify = [&](CWnd& from, UINT nCode, UINT nID) {
    return V().SendMessage(WM_COMMAND, MAKEWPARAM(nID, nCode), LPARAM(from.m_hWnd));
  };
  V().SetZoom(150);
  notify(combo, 60560, 28000);
  EXPECT_EQ(combo.m_lZoom, 150);
  EXPECT_TRUE(combo.IsWindowEnabled());
  V().SetEditMode(FALSE);
  notify(combo, 60560, 7);
  EXPECT_FALSE(combo.IsWindowEnabled());
  V().SetEditMode(TRUE);
  V().SetZoom(100);
  Draw(kToolEdit, CRect(10, 10, 110, 34));
  CFormatCrCombo back, fore;
  ASSERT_TRUE(back.Create(m_parent.get(), CRect(0, 0, 36, 20), 60610, CFormatCrCombo::faceFill));
  ASSERT_TRUE(fore.Create(m_parent.get(), CRect(0, 0, 36, 20), 60611, CFormatCrCombo::faceText));
  back.SetColor(RGB(10, 20, 30));
  fore.SetColor(RGB(200, 0, 0));
  notify(back, 1978, 60610);
  notify(fore, 1981, 60611);
  EXPECT_EQ(V().GetOb(0)->GetBkgndColor(), RGB(10, 20, 30));
  EXPECT_EQ(V().GetOb(0)->GetColor(), RGB(200, 0, 0));
  EXPECT_EQ(V().m_crBack, RGB(10, 20, 30));
  EXPECT_EQ(V().m_crFore, RGB(200, 0, 0));
  Check();
  combo.DestroyWindow();
  back.DestroyWindow();
  fore.DestroyWindow();
}

// A demo form in edit mode with its grid, for the eye: /tmp/vyr-view.png.
// A form of every kind, an unknown control's placeholder among them, as
// the designer writes it: edits that were undone leave its bytes as they
// were, and saved to a file and opened in the designer again it writes the
// same bytes.
TEST_F(ViewTest, EveryKindSavesThroughTheViewUnchanged) {
  m_doc = std::make_unique<CVyrDoc>();
  m_doc->m_bAutoDelete = FALSE;
  auto* frameOb = new CVyrFrameOb;
  frameOb->m_nWidth = 900;
  frameOb->m_nHeight = 300;
  m_doc->SetFrameOb(frameOb);
  CCorvelOb* obs[] = {new CVwEdit,       new CVwMLEdit,   new CVwCombo,       new CVwListBox,    new CVwBtn,
                      new CVwCheck,      new CVwGridCtrlOb, new CVwLOBImageOb, new CVwListExtCtrlOb, new CVwTextOb,
                      new CVwBorderOb,   new CVwLineOb,   new CVwSpinner,     new CVwRectOb,     new CVwBitmapOb,
                      new CVwHiliteOb,   new CVwCircleOb, new CVwGenericOcx,  new CVwConnectOb};
  LONG nId = 1;
  for (CCorvelOb* ob : obs) {
    ob->SetCode(ob->GetBaseCode(), int(nId));
    ob->SetRect(CRect(int(nId) * 40, 10, int(nId) * 40 + 36, 40));
    ob->SetText("文字 & <" + ob->GetBaseCode() + ">");
    if (CFormCtrl* pCtrl = GetObjectCtrl(ob)) pCtrl->SetControlID(nId);
    if (auto* pOcx = dynamic_cast<CGenericOcx*>(ob)) {
      pOcx->m_strClassID = "{0713E8A2-850A-101B-AFC0-4210102A8DA7}";
      for (int b = 0; b < 300; ++b) pOcx->m_data.Add(BYTE(b * 7));
    }
    m_doc->AddOb(ob);
    ++nId;
  }
  Show(CSize(900, 300));
  const std::vector<BYTE> original = Archive();

  // Draw, paste and delete, then undo all of it.
  Draw(kToolEdit, CRect(20, 100, 120, 124));
  Select({0});
  ASSERT_TRUE(V().DoEditCopy());
  ASSERT_TRUE(V().DoEditPaste());
  Check();
  Select({3});
  ASSERT_TRUE(V().DoEditClear());
  Check();
  while (V().UndoStack().CanUndo()) {
    V().UndoStack().Undo();
    Check();
  }
  EXPECT_EQ(Difference(Archive(), original), "") << "after undoing the edits";

  const std::string path = m_config->Dir() + "/every.vyr";
  ASSERT_TRUE(m_doc->OnSaveDocument(path.c_str()));
  std::ifstream in(path, std::ios::binary);
  const std::vector<BYTE> saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Close();
  m_doc = std::make_unique<CVyrDoc>();
  m_doc->m_bAutoDelete = FALSE;
  ASSERT_TRUE(m_doc->LoadArchive(saved.data(), saved.size()));
  Show(CSize(640, 200));
  auto* pOcx = dynamic_cast<CGenericOcx*>(V().GetOb(17));
  ASSERT_NE(pOcx, nullptr);
  EXPECT_EQ(pOcx->m_data.GetSize(), 300);
  EXPECT_EQ(Difference(Archive(), saved), "") << "opened again";
}

// The demo the designer's form-window tests share.
struct SharedDemo : vyrviewtest::DesignerFixture {
  using DesignerFixture::Forms;
  using DesignerFixture::SetUpTestSuite;
  static bool Made() { return s_made; }
};

TEST_F(ViewTest, ScreenshotOfADemoForm) {
  SharedDemo::SetUpTestSuite();
  ASSERT_TRUE(SharedDemo::Made());
  std::ifstream in(SharedDemo::Forms() / "EMPFORM.vyr", std::ios::binary);
  std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  m_doc = std::make_unique<CVyrDoc>();
  m_doc->m_bAutoDelete = FALSE;
  ASSERT_TRUE(m_doc->LoadArchive(bytes.data(), bytes.size()));
  Show(CSize(720, 520));
  V().SetMarginRect(CRect(16, 16, 0, 0));
  Select({0, 1});
  const QImage img = W()->grab().toImage();
  EXPECT_TRUE(img.save("/tmp/vyr-view.png"));
  EXPECT_GT(Pixels(img, CRect(0, 0, 720, 520), QColor(0, 0, 0)), 500);
}

}  // namespace
