// What a person sees of the dialogs: each one rendered with its Traditional
// Chinese texts and saved for a look (the paths are printed; the folder is
// ORLUND_SHOT_DIR when set).
#include <QColor>
#include <QDir>
#include <QImage>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../ui/UiTest.h"
#include "DialogShots.h"
#include "ui/FindReplaceDialog.h"
#include "engine/CommitLockDialog.h"
#include "userdialogs/RelatedItemsDlg.h"
#include "userdialogs/RowConditionDlg.h"
#include "engine/RowConflictDialog.h"
#include "userdialogs/SaveToServerDlg.h"
#include "userdialogs/SortCriteriaDlg.h"
#include "engine/UpdateErrorDialog.h"

namespace dialog_shots_test {

class DialogShotsTest : public UiTest {};

TEST_F(DialogShotsTest, DialogsShowTheirTexts) {
  {
    CRowConditionDlg dialog;
    for (const char* name : {"客戶名稱", "金額", "訂單日期"}) dialog.m_arrColumnNames.Add(name);
    for (const char* type : {"VARCHAR(40)", "DECIMAL(9,2)", "DATE"}) dialog.m_arrColumnTypes.Add(type);
    ASSERT_TRUE(dialog.Create(IDD_ROW_CONDITION));
    EXPECT_GT(SaveDialogShot(dialog, "row-condition"), 200);
    dialog.DestroyWindow();
  }
  {
    CSortCriteriaDlg dialog;
    for (const char* name : {"客戶名稱", "金額", "訂單日期"}) dialog.m_arrColumnNames.Add(name);
    ASSERT_TRUE(dialog.Create(IDD_SORT_CRITERIA));
    EXPECT_GT(SaveDialogShot(dialog, "sort-criteria"), 100);
    dialog.DestroyWindow();
  }
  {
    CUpdateErrorDialog dialog;
    dialog.m_strQuestion = "此列不能更新。您想要：\n\n- 確定變更 (如果有的話)，然後重試更新選取的列，\n- 略過選取的列並繼續，或\n- 還原所有變更？";
    dialog.m_strError = "違反唯一索引的限制。";
    ASSERT_TRUE(dialog.Create(IDD_UPDATE_ERROR));
    EXPECT_GT(SaveDialogShot(dialog, "update-error"), 200);
    dialog.DestroyWindow();
  }
  {
    CPanelAttributes panel;
    panel.SetOwner("SALES");
    panel.SetName("訂單表單");
    panel.SetRemarks("每日訂單");
    CSaveToServerDlg dialog(nullptr, &panel);
    dialog.m_strTitle = "將表單儲存於 DEMO";
    ASSERT_TRUE(dialog.Create(IDD_SAVE_TO_SERVER));
    EXPECT_GT(SaveDialogShot(dialog, "save-to-server"), 100);
    dialog.DestroyWindow();
  }
}

// The grid's questions while it writes rows, and the choice of a related
// table: every caption whole.
TEST_F(DialogShotsTest, GridQuestionsShowTheirTexts) {
  {
    CCommitLockDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_COMMIT_LOCK));
    EXPECT_GT(SaveDialogShot(dialog, "commit-lock"), 100);
    dialog.DestroyWindow();
  }
  {
    CRowConflictDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_ROW_CONFLICT));
    EXPECT_GT(SaveDialogShot(dialog, "row-conflict"), 100);
    dialog.DestroyWindow();
  }
  {
    CStringArray pairs;
    for (const char* p : {"HR", "ASSIGNMENT", "HR", "EMPLOYEE"}) pairs.Add(p);
    CRelatedItemsDlg dialog(pairs);
    ASSERT_TRUE(dialog.Create(IDD_RELATED_ITEMS));
    EXPECT_GT(SaveDialogShot(dialog, "related-items"), 50);
    dialog.DestroyWindow();
  }
}

// The grid's Find and Replace dialogs show every caption whole in the
// Chinese font (the direction buttons once showed "向下(").
TEST_F(DialogShotsTest, FindAndReplaceCaptionsFit) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
  for (const BOOL bFindOnly : {TRUE, FALSE}) {
    SCOPED_TRACE(bFindOnly ? "find" : "replace");
    auto* pDialog = new CFindReplaceDialog;
    ASSERT_TRUE(pDialog->Create(bFindOnly, "", "", FR_DOWN, &host));
    EXPECT_GT(SaveDialogShot(*pDialog, bFindOnly ? "find" : "replace"), 100);
    pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);  // deletes the dialog
  }
  host.DestroyWindow();
}

}  // namespace dialog_shots_test
