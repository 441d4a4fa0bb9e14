// Button actions: a click on a live button reaches the form view's
// operation that its caption names, with the right arguments.
#include <QTest>
#include <QWidget>

#include "RecordingView.h"
#include "RuntimeGuiTest.h"
#include "runtime/VwBtn.h"
#include "ui/CreateContext.h"
#include "velmora/CorvelDoc.h"

using orlund::CVwBtn;

namespace vw_btn_test {

CString Caption(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}

class VwBtnTest : public RuntimeGuiTest {
protected:
  void SetUp() override {
    RuntimeGuiTest::SetUp();
    m_doc.m_bAutoDelete = FALSE;
    m_doc.SetViewOb(new CCorvelViewOb);
    m_doc.SetFrameOb(new CCorvelFrameOb);
    m_btn = new CVwBtn;
    m_btn->SetCode("Button1", -1);
    m_btn->SetRect(CRect(10, 10, 110, 40));
    m_btn->m_pCtrl = new CActionBtnCtrl;
    m_btn->m_pCtrl->SetControlID(5);
    m_doc.AddOb(m_btn);
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 320, 200), nullptr, 0));
    CCreateContext ctx;
    ctx.m_pCurrentDoc = &m_doc;
    m_view = new CRecordingView;
    ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 180), &m_parent, 1, &ctx));
    m_view->OnInitialUpdate();
    AfxPumpMessages();
    ASSERT_NE(m_btn->GetCtrlWnd(), nullptr);
  }
  void TearDown() override {
    m_parent.DestroyWindow();
    RuntimeGuiTest::TearDown();
  }
  CActionBtnAttributes& Record() { return m_btn->m_pCtrl->GetRecord(); }
  std::vector<std::string> ClickWith(const CString& caption, std::initializer_list<const char*> params = {}) {
    Record().m_strAction = caption;
    Record().m_params.RemoveAll();
    for (const char* p : params) Record().m_params.Add(p);
    m_view->log.clear();
    QWidget* w = m_btn->GetCtrlWnd()->GetQWidget();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    AfxPumpMessages();
    std::vector<std::string> out;
    for (const std::string& s : m_view->log)
      if (s.rfind("ScrollCtrlIntoView", 0) != 0) out.push_back(s);
    return out;
  }

  CCorvelDoc m_doc;
  CWnd m_parent;
  CRecordingView* m_view = nullptr;
  CVwBtn* m_btn = nullptr;
};

using Calls = std::vector<std::string>;

TEST_F(VwBtnTest, EveryActionCaptionCallsItsViewOperation) {
  struct Case {
    UINT id;
    std::initializer_list<const char*> params;
    Calls calls;
  };
  const Case cases[] = {
      {32934, {}, {"Search -1 0", "RefreshDependentLists 1"}},
      {32835, {}, {"FetchRow 1 0", "RefreshDependentLists 2"}},
      {33076, {}, {"FetchRow 0 0", "RefreshDependentLists 2"}},
      {32949, {}, {"UpdateRow"}},
      {32818, {}, {"InsertRow"}},
      {32792, {}, {"DeleteRow"}},
      {32780, {}, {"CloseForm"}},
      {32779, {}, {"ClearControls 1", "ClearCheckBoxes"}},
      {32857, {}, {"RevertValues"}},
      {32845, {}, {"Commit"}},
      {33041, {"Edit1", "Combo1"}, {"RefreshControls Edit1 Combo1", "ResetRefreshedControls"}},
      {33041, {}, {}},
      {33058, {"Memo1"}, {"LaunchControl Memo1"}},
      {33058, {}, {}},
      {33110, {"notepad a.txt"}, {"ExecuteCommand notepad a.txt"}},
      {33110, {}, {}},
      {33188, {}, {"RunOpenFormAction"}},
      {33190, {"DELETE FROM T", "已刪除"}, {"ExecuteSql DELETE FROM T|已刪除|1|-1"}},
      {33190, {"DELETE FROM T"}, {"ExecuteSql DELETE FROM T||1|-1"}},
      {33190, {}, {}},
      {33264, {}, {"Search -2 0"}},
      {33249, {}, {}},  // no LOB settings: nothing to launch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_FALSE(Caption(c.id).IsEmpty()) << "caption missing from the string table";
    EXPECT_EQ(ClickWith(Caption(c.id), c.params), c.calls);
  }
  m_view->m_nCurrentRow = 4;
  EXPECT_EQ(ClickWith(Caption(33264)), Calls{"Search 3 0"});
}

TEST_F(VwBtnTest, UnknownOrEmptyCaptionDoesNothingAndMultipleRunsItsSteps) {
  EXPECT_EQ(ClickWith("Frobnicate"), Calls{});
  EXPECT_EQ(ClickWith(""), Calls{});
  EXPECT_EQ(ClickWith("Search"), Calls{}) << "forms' English keywords are captions by now";

  auto* clear = new CActionBtnAttributes;
  clear->m_strAction = Caption(32779);
  auto* search = new CActionBtnAttributes;
  search->m_strAction = Caption(32934);
  Record().AddSubAction(clear);
  Record().AddSubAction(search);
  EXPECT_EQ(ClickWith(Caption(33223)),
            (Calls{"ClearControls 1", "ClearCheckBoxes", "Search -1 0", "RefreshDependentLists 1"}));
}

// The actions after an SQL action that could not run would stand on what it
// did not do: the chain stops there.
TEST_F(VwBtnTest, AMultipleChainStopsAtAnSqlActionThatDidNotRun) {
  auto* sql = new CActionBtnAttributes;
  sql->m_strAction = Caption(33190);
  sql->m_params.Add("UPDATE T SET A = 1");
  auto* search = new CActionBtnAttributes;
  search->m_strAction = Caption(32934);
  Record().AddSubAction(sql);
  Record().AddSubAction(search);
  EXPECT_EQ(ClickWith(Caption(33223)),
            (Calls{"ExecuteSql UPDATE T SET A = 1||1|-1", "Search -1 0", "RefreshDependentLists 1"}));
  m_view->m_bSqlFails = TRUE;
  EXPECT_EQ(ClickWith(Caption(33223)), (Calls{"ExecuteSql UPDATE T SET A = 1||1|-1"}));
}

TEST_F(VwBtnTest, ObjectListButtonsDriveTheList) {
  m_view->m_nMode = 2;
  Record().m_strAction = Caption(32934);
  for (auto [id, call] : {std::pair<LONG, const char*>{7, "ListServerObjects 1"}, {11, "ListServerObjects 0"},
                          {4, "OnObjectListAction 4"}}) {
    m_btn->m_pCtrl->SetControlID(id);
    EXPECT_EQ(ClickWith(Caption(32934)), Calls{call});
  }
}

}  // namespace vw_btn_test
