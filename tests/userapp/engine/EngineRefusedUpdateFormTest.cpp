// An Update the database refuses (another user's lock, a row another user
// changed since it was read) leaves what was typed in its field, unwritten,
// shown in the field's format as a written value would be: a whole number
// typed into a decimal field does not come back as the number's plain text.
#include "EngineFormFixture.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/SortCondition.h"
#include "formmodel/VyrDoc.h"
#include "ui/FrameWnd.h"
#include "userapp/OrlundView.h"
#include "win32/MessageBoxResponder.h"

namespace enginetest {
namespace {

using Table = std::vector<std::vector<std::string>>;

class RefusedUpdateFormTest : public FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("PAY") + " (ID INTEGER NOT NULL PRIMARY KEY, AMT DECIMAL(11,2))");
    Exec("INSERT INTO " + T("PAY") + " VALUES (1, 1234.5)");
  }
};

TEST_P(RefusedUpdateFormTest, ARefusedValueStaysInItsFieldsFormat) {
  const struct {
    const char* what;
    bool sorted;  // a sorted form changes its row by its old values
    const char* message;
  } cases[] = {
      {"a lock", false, "-911"},
      {"a row changed since it was read", true, "此列在讀取之後已被變更或刪除"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    COrlundView* view = OpenForm("table OWNER.PAY primary ID:INTEGER AMT:DECIMAL(11,2)?\n"
                                 "edit 10 10 100 20 PAY.ID\n"
                                 "edit 10 40 100 20 PAY.AMT\n",
                                 [&](CVyrDoc& doc) {
                                   if (!c.sorted) return;
                                   auto* sort = new CSortCondition;
                                   sort->m_nTable = 0, sort->m_nColumn = 0;
                                   doc.GetPanelRecord().GetSortConditions().Add(sort);
                                 });
    ASSERT_NE(view, nullptr);
    Type(*view, "Edit1", "1");
    view->Search(-1, FALSE);
    ASSERT_STREQ(Shown(*view, "Edit2"), "1,234.50");
    Type(*view, "Edit2", "90000");
    if (c.sorted) Exec("UPDATE " + T("PAY") + " SET AMT = 5 WHERE ID = 1");
    else ChangeWithoutCommit("UPDATE " + T("PAY") + " SET AMT = 5 WHERE ID = 1");
    ExpectMessageBox(IDOK, c.message);
    view->UpdateRow();
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_STREQ(Shown(*view, "Edit2"), "90,000.00");
    IAError(Other().Rollback());
    Exec("UPDATE " + T("PAY") + " SET AMT = 1234.5 WHERE ID = 1");
    Type(*view, "Edit2", "");
    view->GetParentFrame()->SendMessage(WM_CLOSE);
    AfxPumpMessages();
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, RefusedUpdateFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

}  // namespace
}  // namespace enginetest
