// A form with every kind of object opens in the user program's frame as
// live objects; the frame titles it and reports maximized forms. With
// ORLUND_SCREENSHOT_DIR set the test leaves a picture of the form there.
#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include "RecordingView.h"
#include "RuntimeGuiTest.h"
#include "formmodel/PanelAttributes.h"
#include "runtime/VwBtn.h"
#include "runtime/VwEditObs.h"
#include "runtime/VwOtherObs.h"
#include "runtime/VyrFrame.h"
#include "ui/ComboBox.h"
#include "ui/CreateContext.h"
#include "ui/ListBox.h"
#include "ui/MDIFrameWnd.h"
#include "velmora/CorvelDoc.h"

using namespace orlund;

namespace run_form_test {

class CRunMainFrame : public CMDIFrameWnd, public IRunMainFrame {
public:
  std::vector<BOOL> states;
  void SetDocumentMaximized(BOOL b) override {
    if (states.empty() || states.back() != b) states.push_back(b);
  }
};

class CRunFormDoc : public CCorvelDoc, public IRunFormDocument {
public:
  CPanelAttributes m_panel;
  CString m_strCaption;
  CPanelAttributes* GetPanel() override { return &m_panel; }
  CString GetSavedFrameTitle() const override { return m_strCaption; }
};

// A recording view the frame can create by its class.
class CRunFormView : public CRecordingView {
  DECLARE_DYNCREATE(CRunFormView)
};
IMPLEMENT_DYNCREATE(CRunFormView, CCorvelRunView)

template <class T>
T* Place(CCorvelDoc& doc, const char* code, CRect rc, const char* text = "") {
  auto* p = new T;
  p->SetCode(code, -1);
  p->SetRect(rc);
  p->SetText(text);
  doc.AddOb(p);
  return p;
}

template <class T>
T* PlaceData(CCorvelDoc& doc, const char* code, LONG nId, CRect rc, const char* text = "") {
  T* p = Place<T>(doc, code, rc, text);
  p->m_pCtrl = new std::remove_pointer_t<decltype(p->m_pCtrl)>;
  p->m_pCtrl->SetControlID(nId);
  return p;
}

// The form: labels and fields in two columns, a frame around them, the
// drawing objects below and the buttons at the bottom.
void BuildEveryKind(CCorvelDoc& doc) {
  auto* frame = Place<CVwBorderOb>(doc, "Frame", CRect(8, 8, 532, 262));
  frame->m_nBorder = 1;
  Place<CVwHiliteOb>(doc, "Hilite", CRect(12, 12, 528, 258));
  const char* labels[] = {"Customer", "Notes", "Kind", "Country"};
  for (int i = 0; i < 4; ++i) {
    auto* l = Place<CVwTextOb>(doc, labels[i], CRect(20, 24 + i * 32, 100, 48 + i * 32), labels[i]);
    l->SetAlign(TA_RIGHT);
  }
  PlaceData<CVwEdit>(doc, "CustomerEdit", 1, CRect(108, 24, 300, 48), "Ada Lovelace");
  PlaceData<CVwMLEdit>(doc, "NotesEdit", 2, CRect(108, 56, 300, 84), "Pays on time");
  PlaceData<CVwCombo>(doc, "KindCombo", 3, CRect(108, 88, 300, 112), "Retail");
  auto* pick = PlaceData<CVwCombo>(doc, "CountryCombo", 4, CRect(108, 120, 300, 144));
  pick->m_nComboType = 3;
  PlaceData<CVwListBox>(doc, "Cities", 5, CRect(320, 24, 500, 112));
  PlaceData<CVwCheck>(doc, "Paid", 6, CRect(320, 120, 420, 144), "Paid");
  Place<CVwRadio>(doc, "Express", CRect(320, 150, 420, 174), "Express")->SetGroupID(1);
  Place<CVwRadio>(doc, "Standard", CRect(420, 150, 520, 174), "Standard")->SetGroupID(1);
  Place<CVwSpinner>(doc, "Count", CRect(300, 24, 316, 48));
  auto* turned = Place<CVwTextOb>(doc, "Turned", CRect(500, 120, 524, 250), "Orders");
  turned->m_nRotation = 900;
  turned->SetAlign(TA_CENTER);
  Place<CVwLineOb>(doc, "Line", CRect(20, 184, 300, 184));
  Place<CVwRectOb>(doc, "Rect", CRect(20, 192, 80, 232));
  Place<CVwCircleOb>(doc, "Circle", CRect(90, 192, 130, 232));
  auto* poly = Place<CVwPolyLineOb>(doc, "Poly", CRect(140, 192, 200, 232));
  const CPoint pts[] = {{140, 232}, {170, 192}, {200, 232}};
  poly->SetPoints(pts, 3);
  auto* connect = Place<CVwConnectOb>(doc, "Connect", CRect(0, 0, 1, 1));
  connect->Connect(doc.GetOb(doc.GetObCount() - 3), doc.GetOb(doc.GetObCount() - 2));
  Place<CVwBitmapOb>(doc, "Picture", CRect(210, 192, 250, 232));
  Place<CVwGenericOcx>(doc, "Ocx", CRect(260, 192, 300, 232));
  auto* search = PlaceData<CVwBtn>(doc, "Search", 7, CRect(20, 270, 120, 298), "Search");
  search->m_pCtrl->GetRecord().m_strAction = "Search";
  PlaceData<CVwBtn>(doc, "Close", 8, CRect(130, 270, 230, 298), "Close");
}

class RunFormTest : public RuntimeGuiTest {
protected:
  void SetUp() override {
    RuntimeGuiTest::SetUp();
    m_main = new CRunMainFrame;
    ASSERT_TRUE(m_main->Create(nullptr, "Quenzel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 440)));
    AfxSetMainWnd(m_main);
  }
  void TearDown() override {
    AfxSetMainWnd(nullptr);
    m_main->DestroyWindow();
    AfxPumpMessages();
    RuntimeGuiTest::TearDown();
  }
  CRunMainFrame* m_main = nullptr;
};

TEST_F(RunFormTest, EveryObjectKindOpensLiveInTheProgramsFrame) {
  CRunFormDoc doc;
  doc.m_bAutoDelete = FALSE;
  doc.SetViewOb(new CCorvelViewOb);
  doc.SetFrameOb(new CVyrFrameOb);
  doc.m_panel.SetServer("DEMO");
  doc.m_strCaption = "Customers";
  BuildEveryKind(doc);
  doc.SetTitle("X\tDEMO\tSALES\tCUSTOMERS\t");

  CCreateContext ctx;
  ctx.m_pCurrentDoc = &doc;
  ctx.m_pNewViewClass = RUNTIME_CLASS(CRunFormView);
  auto* frame = static_cast<CVyrFrame*>(RUNTIME_CLASS(CVyrFrame)->CreateObject());
  ASSERT_TRUE(frame->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                            CRect(0, 0, 580, 360), m_main, &ctx));
  frame->InitialUpdateFrame(&doc, TRUE);
  AfxPumpMessages();
  POSITION pos = doc.GetFirstViewPosition();
  auto* view = pos ? dynamic_cast<CRecordingView*>(doc.GetNextView(pos)) : nullptr;
  ASSERT_NE(view, nullptr);

  int nLive = 0;
  for (INT_PTR i = 0; i < doc.GetObCount(); ++i) {
    CCorvelOb* ob = doc.GetOb(i);
    SCOPED_TRACE(std::string(ob->GetCode()));
    EXPECT_EQ(CRuntimeClass::FromName(ob->GetRuntimeClass()->m_lpszClassName) != nullptr, true);
    if (auto* c = DYNAMIC_DOWNCAST(CCorvelCtrl, ob)) {
      ASSERT_NE(c->GetCtrlWnd(), nullptr) << "a control runs as a live window";
      EXPECT_EQ(c->GetCtrlWnd()->GetParent(), view);
      ++nLive;
    }
  }
  EXPECT_EQ(nLive, 11);

  auto* list = static_cast<CVwListBox*>(view->GetObByCode("Cities"));
  for (const char* s : {"Bern", "Genf", "Zürich"}) static_cast<CListBox*>(list->GetCtrlWnd())->AddString(s);
  auto* country = static_cast<CVwCombo*>(view->GetObByCode("CountryCombo"));
  for (const char* s : {"Schweiz", "Österreich"}) static_cast<CComboBox*>(country->GetCtrlWnd())->AddString(s);
  country->GetCtrlWnd()->SetWindowText("Schweiz");
  static_cast<CVwCheck*>(view->GetObByCode("Paid"))->SetCheck(1);
  EXPECT_EQ(static_cast<CComboBox*>(country->GetCtrlWnd())->GetCurSel(), 0);

  CString title;
  frame->GetWindowText(title);
  EXPECT_EQ(title, CString("DEMO: Customers: SALES.CUSTOMERS"));

  if (const QByteArray dir = qgetenv("ORLUND_SCREENSHOT_DIR"); !dir.isEmpty()) {
    m_main->GetQWidget()->raise();
    AfxPumpMessages();
    QImage shot = m_main->GetFrameQWidget()->grab().toImage();
    ASSERT_TRUE(shot.save(QString::fromUtf8(dir) + "/rt-form.png"));
  }

  frame->MDIMaximize();
  AfxPumpMessages();
  frame->MDIRestore();
  AfxPumpMessages();
  EXPECT_EQ(m_main->states, (std::vector<BOOL>{TRUE, FALSE}));

  frame->DestroyWindow();
  AfxPumpMessages();
}

}  // namespace run_form_test
