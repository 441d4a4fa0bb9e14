// The run-SQL action's Test SQL button on each engine: the statement is
// described on the form's server, a good one confirmed with the information
// icon, a bad one reported; testing keeps nothing, and the action's details
// are what the page shows when it is left.
#include "designerpages/AttribAdvBtnPg.h"
#include "designerpages/AttribBtnActionPg.h"
#include "designerpages/AttribBtnAdvRunSQLPg.h"
#include "designerpages/CtrlAttributesSheet.h"
#include "tests/designerpages/PagesFixture.h"

namespace pages_test {

class RunSqlTestButton : public PagesTest {};

TEST_P(RunSqlTestButton, DescribesTheStatementOnTheFormsServer) {
  const struct {
    std::string sql;
    bool good;
  } cases[] = {
      {Owned("SELECT MAX(DEPTNO) FROM OWNER.DEPT"), true},
      {Owned("SELECT NOSUCHCOLUMN FROM OWNER.DEPT"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    vyr::CAttribBtnActionPg action;
    vyr::CAttribAdvBtnPg advanced;
    vyr::CCtrlAttributesSheet sheet(IDS_ACTPG_ATTRIBUTES);
    advanced.m_pDoc = m_doc.get();
    sheet.m_bLastPageIsAdvanced = TRUE;
    sheet.AddPage(&action);
    sheet.AddPage(&advanced);
    advanced.InitChildPageMap();
    action.m_strAction = Loaded(33190).c_str();
    advanced.m_params.Add(c.sql.c_str());
    m_host.asked.clear();
    CModalResponder::ExpectDialog(IDD_ATTRIB_BTN_ACTION, [&](CDialog&) {
      ASSERT_TRUE(sheet.SetActivePage(1));
      vyr::CAttribBtnAdvRunSQLPg& page = *advanced.m_pRunSql;
      ASSERT_TRUE(Enabled(page, IDC_ACTPG_SQL_TEST));
      ResetMessageBoxes();
      if (c.good)
        ExpectMessageBox(IDOK, "已順利測試 SQL 陳述式。");
      else
        ExpectMessageBox(IDOK);
      Click(page, IDC_ACTPG_SQL_TEST);
      EXPECT_EQ(PendingMessageBoxes(), 0u);
      ASSERT_EQ(ShownMessageBoxes().size(), 1u);
      const MessageBoxCall& shown = ShownMessageBoxes().back();
      if (c.good) {
        EXPECT_EQ(shown.type & MB_ICONMASK, UINT(MB_ICONINFORMATION));
      }
      EXPECT_EQ(shown.text.find("已順利測試") != std::string::npos, c.good) << shown.text;
      if (!c.good) {
        EXPECT_TRUE(LastBoxNames("NOSUCHCOLUMN")) << shown.text;
      }
      sheet.PressButton(PSBTN_OK);
    }, IDCANCEL);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(m_host.asked, Strings{std::string(m_host.server.GetString())});
    EXPECT_EQ(Texts(advanced.m_params), Strings{c.sql}) << "the box was cleared: no message";
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, RunSqlTestButton, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         koltcomponent::EngineName);

}  // namespace pages_test
