// The form migration wizard's pages walked with Back and Cancel, the
// column matching of table pairs, the statements page's checks on the
// target server, and Finish changing the forms in memory.
#include <QAbstractScrollArea>

#include <memory>
#include <string>
#include <vector>

#include "designer/VwObs.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/JoinCondition.h"
#include "formmodel/SortCondition.h"
#include "formmodel/SqlSource.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxCtrl.h"
#include "formmodel/FormObjectCtrl.h"
#include "foundations/KoltWrappers.h"
#include "serverops/ObjectListDlg.h"
#include "tests/designerwizards/MigrateFixture.h"
#include "ui/FrameWnd.h"
#include "velmora/CorvelView.h"

namespace migratetest {

using MigrateWizTest = MigrateFixture;

// DEPARTMENT's columns in another order, with one more.
constexpr const char* kDeptSame =
    "CREATE TABLE HR.DEPT_SAME (BUDGET DECIMAL(13,2), EXTRA INTEGER, LOCATION VARCHAR(40), "
    "DEPTNAME_EN VARCHAR(60) NOT NULL, DEPTNAME VARCHAR(60) NOT NULL, DEPTNO CHAR(3) NOT NULL)";
// The target accepts this text as the grid's statement. Later checks compare the kept text with it
// character for character, so a change in spacing or case here changes what those checks expect.
constexpr const char* kGridSelect =
    "SELECT EMPNO, LASTNAME, FIRSTNAME, NAME_EN, JOB, HIREDATE, SALARY, DEPTNO FROM HR.EMPLOYEE WHERE DEPTNO = "
    "[DEPTNO] ORDER BY LASTNAME";

// Gives owner and table as one string, such as "HR.DEPARTMENT". The table is dereferenced
// unchecked, so n must be the index of a table the form has.
std::string TableName(CVyrDoc& doc, int n) {
  CString s;
  doc.GetPanelRecord().GetTableAt(n)->GetQualifiedName(s);
  return s.GetString();
}

// The designer object of the form with that name.
CCorvelOb* FindOb(CVyrDoc& doc, const char* name) {
  CCorvelView* view = CMigrateWiz::GetFormView(&doc);
  // The null test on the view stands in the loop condition, so a document without a form view runs
  // no pass and falls through to nullptr.
  for (INT_PTR i = 0; view && i < view->GetObCount(); ++i)
    if (view->GetOb(i)->GetCode() == name) return view->GetOb(i);
  return nullptr;
}

// T is the attributes class the caller expects. A control whose attributes are of another class
// gives null through the dynamic_cast, so callers assert the result before using it. The pointer
// leads to the control's own record, which lets a test read what the migration changed there.
template <class T>
T* Record(CVyrDoc& doc, const char* name) {
  CFormCtrl* ctrl = GetObjectCtrl(FindOb(doc, name));
  return ctrl ? dynamic_cast<T*>(ctrl->GetAttributes()) : nullptr;
}

// The first grid of the form.
CGridCtrl* FirstGrid(CVyrDoc& doc) {
  CCorvelView* view = CMigrateWiz::GetFormView(&doc);
  // Objects are tried in view order and those of other kinds fail the cast, so a form without a
  // grid gives nullptr.
  for (INT_PTR i = 0; view && i < view->GetObCount(); ++i)
    if (auto* grid = dynamic_cast<CGridCtrl*>(GetObjectCtrl(view->GetOb(i)))) return grid;
  return nullptr;
}

// Both forms are linked, unlinked and linked again through the wizard's own items, and the wizard
// is left without Finish. The loop after RunCommand then shows that none of this reached the
// documents.
TEST_F(MigrateWizTest, PagesWalkedWithBackAndCancelLeaveTheFormsAlone) {
  ASSERT_NE(Open("EMPFORM.vyr"), nullptr);
  ASSERT_NE(OpenAlso((Forms() / "DEPTEMP.vyr").string()), nullptr);
  const std::vector<CVyrDoc*> docs = Docs();
  ASSERT_EQ(docs.size(), 2u);
  // An ASSERT that fails inside this lambda returns from the lambda alone, so the checks on the
  // documents after RunCommand still run.
  RunCommand([&](CMigrateWiz& w) {
    vyr::CMigrateFormsPg& forms = *w.m_pFormsPg;
    EXPECT_EQ(Active(w), UINT(IDD_MIGRATE_FORMS));
    const std::vector<std::string> rows = Rows(forms.m_list, 3);
    ASSERT_EQ(rows.size(), 2u);
    // A form file by its name first, its folder after it, so that a long
    // path does not hide the name.
    for (size_t i = 0; i < 2; ++i) {
      // For a form /a/b/EMPFORM.vyr the row reads "DEMO | title | EMPFORM.vyr (/a/b)": server,
      // form title, then file name with its folder in brackets. Row i belongs to docs[i], and the
      // item indexes below rely on the same order.
      const fs::path path(docs[i]->GetPathName().GetString());
      EXPECT_EQ(rows[i], "DEMO | " + std::string(docs[i]->GetTitle()) + " | " + path.filename().string() + " (" +
                             path.parent_path().string() + ")");
    }
    // The digits stand for Back, Next and Finish. A ticked form turns on Next alone, since the
    // first page has nothing before it and no replacement exists yet.
    EXPECT_EQ(Buttons(w), "000") << "nothing ticked";
    Tick(forms, 0);
    EXPECT_EQ(Buttons(w), "010");
    Tick(forms, 0, FALSE);
    EXPECT_EQ(Buttons(w), "000");
    // A click on a row's box ticks it, a second one unticks it.
    CRect box;
    ASSERT_TRUE(forms.m_list.GetItemRect(1, &box, LVIR_ICON));
    // The two passes share one box position: the first click must leave the box ticked and the
    // second must clear it, with Next following each time.
    for (int expected : {1, 0}) {
      auto* view = qobject_cast<QAbstractScrollArea*>(forms.m_list.GetQWidget());
      ASSERT_NE(view, nullptr);
      // The click has to go to the viewport, which is the widget that takes mouse events in a
      // scroll area. The box position counts from the contents rectangle, so its corner is added
      // and the viewport's own corner is subtracted. With contents at (1, 1) and a viewport at (1,
      // 21) below a header, y drops by 20.
      QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                        QPoint(box.CenterPoint().x, box.CenterPoint().y) + view->contentsRect().topLeft() -
                            view->viewport()->geometry().topLeft());
      // The notifications caused by the click are handled here, before the tick and the buttons
      // are read.
      AfxPumpMessages();
      EXPECT_EQ(GetListItemCheck(forms.m_list, 1), expected);
      EXPECT_EQ(Buttons(w), expected ? "010" : "000");
    }
    Shot(w, "forms");

    // Two forms of one server: one source entry; Add links both.
    Tick(forms, 0);
    Tick(forms, 1);
    Next(w);
    vyr::CMigrateServersPg& servers = *w.m_pServersPg;
    ASSERT_EQ(Active(w), UINT(IDD_MIGRATE_SERVERS));
    EXPECT_EQ(Items(servers.m_comboSource), std::vector<std::string>{"DEMO"});
    // The source server is offered as a target as well, so the target has to be chosen by name
    // before Add.
    EXPECT_EQ(Items(servers.m_comboTarget), (std::vector<std::string>{"DEMO", "OTHER"}));
    EXPECT_EQ(Buttons(w), "100");
    EXPECT_FALSE(Enabled(servers, IDC_MIGRATE_REMOVE_ALL));
    Choose(servers, servers.m_comboTarget, "OTHER");
    Press(servers, IDC_MIGRATE_ADD);
    EXPECT_EQ(Rows(servers.m_listLinks), std::vector<std::string>{"DEMO | OTHER"});
    // DEMO is used up by its link. With no source left, Add has nothing to link and is disabled,
    // while Next opens.
    EXPECT_EQ(servers.m_comboSource.GetCount(), 0);
    EXPECT_FALSE(Enabled(servers, IDC_MIGRATE_ADD));
    EXPECT_EQ(Buttons(w), "110");
    // m_strText3 of a form's item holds the target server. One Add writes it into the items of
    // both forms, because both are on DEMO.
    EXPECT_EQ(w.m_items[0].m_strText3, "OTHER");
    EXPECT_EQ(w.m_items[1].m_strText3, "OTHER");
    Shot(w, "servers");

    Next(w);
    vyr::CMigrateTablesPg& tables = *w.m_pTablesPg;
    ASSERT_EQ(Active(w), UINT(IDD_MIGRATE_TABLES));
    EXPECT_EQ(Items(tables.m_comboLink), std::vector<std::string>{"DEMO->OTHER"});
    // The list joins the tables of the forms on the selected link. The replacement box starts with
    // the first table's own name, as a table may well be called the same on the target.
    EXPECT_EQ(Items(tables.m_comboSource), (std::vector<std::string>{"HR.EMPLOYEE", "HR.DEPARTMENT"}));
    EXPECT_EQ(Text(tables, IDC_MIGRATE_REPLACEMENT), "HR.EMPLOYEE");
    // Both forms keep statements; no replacement yet, so no Finish.
    EXPECT_EQ(Buttons(w), "110");
    Shot(w, "tables");

    // Unticking a form on the first page drops its link.
    Back(w);
    Back(w);
    ASSERT_EQ(Active(w), UINT(IDD_MIGRATE_FORMS));
    Tick(forms, 0, FALSE);
    Next(w);
    EXPECT_EQ(Rows(servers.m_listLinks), std::vector<std::string>{"DEMO | OTHER"});
    // m_linkForms holds one list for each link row, with the indexes of the forms that use it.
    // Before the untick both forms were on the link; now form 1 alone keeps it alive, which is why
    // DEMO does not return to the sources.
    EXPECT_EQ(servers.m_linkForms, std::vector<std::vector<int>>{{1}});
    EXPECT_TRUE(w.m_items[0].m_strText3.IsEmpty());
    EXPECT_EQ(servers.m_comboSource.GetCount(), 0);

    // Remove puts the server back among the sources and unlinks its form.
    SelectRow(servers.m_listLinks, 0);
    Press(servers, IDC_MIGRATE_REMOVE);
    EXPECT_EQ(servers.m_listLinks.GetItemCount(), 0);
    EXPECT_EQ(Items(servers.m_comboSource), std::vector<std::string>{"DEMO"});
    EXPECT_TRUE(w.m_items[1].m_strText3.IsEmpty());
    EXPECT_EQ(Buttons(w), "100");
    // Linked again, then Remove all.
    Press(servers, IDC_MIGRATE_ADD);
    EXPECT_EQ(w.m_items[1].m_strText3, "OTHER");
    Press(servers, IDC_MIGRATE_REMOVE_ALL);
    EXPECT_EQ(servers.m_listLinks.GetItemCount(), 0);
    EXPECT_TRUE(w.m_items[1].m_strText3.IsEmpty());
  });
  for (CVyrDoc* doc : docs) {
    EXPECT_EQ(doc->GetPanelRecord().GetServer(), "DEMO");
    EXPECT_FALSE(doc->IsModified());
  }
}

// MatchTables is called directly, without a wizard. In the map it returns, the position is the
// column in HR.DEPARTMENT and the value is the column in the replacement. A target column that no
// source column needs, like EXTRA, is no obstacle.
TEST_F(MigrateWizTest, TablePairsNeedEveryColumnWithItsNameAndType) {
  ASSERT_NE(Open("DEPTEMP.vyr"), nullptr);
  CVyrDoc& doc = *Docs().front();
  Exec("OTHER", kDeptSame);
  // Differs from HR.DEPARTMENT in one point: DEPTNAME is CHAR(60) instead of VARCHAR(60). Each of
  // the refused tables here breaks one condition, so a failing case points at the comparison that
  // went wrong.
  Exec("OTHER", "CREATE TABLE HR.DEPT_TYPE (DEPTNO CHAR(3) NOT NULL, DEPTNAME CHAR(60) NOT NULL, "
                "DEPTNAME_EN VARCHAR(60) NOT NULL, LOCATION VARCHAR(40), BUDGET DECIMAL(13,2))");
  // Names and types agree, but DEPTNAME may be null here, and that alone is enough for a refusal.
  Exec("OTHER", "CREATE TABLE HR.DEPT_NULL (DEPTNO CHAR(3) NOT NULL, DEPTNAME VARCHAR(60), "
                "DEPTNAME_EN VARCHAR(60) NOT NULL, LOCATION VARCHAR(40), BUDGET DECIMAL(13,2))");
  // BUDGET is left out, so one source column finds no partner.
  Exec("OTHER", "CREATE TABLE HR.DEPT_FEW (DEPTNO CHAR(3) NOT NULL, DEPTNAME VARCHAR(60) NOT NULL, "
                "DEPTNAME_EN VARCHAR(60) NOT NULL, LOCATION VARCHAR(40))");
  // LOCATION is called PLACE here while the column count stays at five, so comparing counts or
  // positions would not notice it.
  Exec("OTHER", "CREATE TABLE HR.DEPT_NAME (DEPTNO CHAR(3) NOT NULL, DEPTNAME VARCHAR(60) NOT NULL, "
                "DEPTNAME_EN VARCHAR(60) NOT NULL, PLACE VARCHAR(40), BUDGET DECIMAL(13,2))");
  struct Case {
    const char* replacement;
    std::vector<UINT> map;  // empty: refused with the message
  } cases[] = {
      {"HR.DEPARTMENT", {0, 1, 2, 3, 4}},
      {"HR.DEPT_SAME", {5, 4, 3, 2, 0}},
      {"HR.DEPT_TYPE", {}},
      {"HR.DEPT_NULL", {}},
      {"HR.DEPT_FEW", {}},
      {"HR.DEPT_NAME", {}},
  };
  // For HR.DEPT_SAME the expected map comes from its column order BUDGET 0, EXTRA 1, LOCATION 2,
  // DEPTNAME_EN 3, DEPTNAME 4, DEPTNO 5. DEPARTMENT starts with DEPTNO and DEPTNAME and ends with
  // BUDGET, which gives 5, 4, 3, 2, 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replacement);
    // The answer must be queued before the call, because MatchTables shows the message itself.
    if (c.map.empty()) ExpectMessageBox(IDOK, "表格不相符。");
    // The returned map belongs to the caller and the unique_ptr frees it. A refusal gives null,
    // which leaves got empty and so equal to the empty map of the case.
    std::unique_ptr<CUIntArray> map(
        vyr::CMigrateTablesPg::MatchTables(&doc, "DEMO", "HR.DEPARTMENT", "OTHER", c.replacement));
    std::vector<UINT> got;
    for (INT_PTR i = 0; map && i < map->GetSize(); ++i) got.push_back((*map)[i]);
    EXPECT_EQ(got, c.map);
    // Checked within the loop so that an answer left over from one case cannot be used up by the
    // next.
    EXPECT_EQ(PendingMessageBoxes(), 0u);
  }
}

TEST_F(MigrateWizTest, TwoFormsOnOneLinkShareAPairAndLoseItTogether) {
  ASSERT_NE(Open("DEPTEMP.vyr"), nullptr);
  const std::string copy = m_config->Dir() + "/DEPTEMP2.vyr";
  // The form is copied under a second name, so two open documents use the same table on the same
  // server.
  fs::copy_file(Forms() / "DEPTEMP.vyr", copy);
  ASSERT_NE(OpenAlso(copy), nullptr);
  Exec("OTHER", kDeptSame);
  Exec("OTHER", "CREATE TABLE HR.DEPT_TYPE (DEPTNO CHAR(3) NOT NULL, DEPTNAME CHAR(60) NOT NULL, "
                "DEPTNAME_EN VARCHAR(60) NOT NULL, LOCATION VARCHAR(40), BUDGET DECIMAL(13,2))");
  RunCommand([&](CMigrateWiz& w) {
    LinkForms(w, {0, 1}, "OTHER");
    vyr::CMigrateTablesPg& tables = *w.m_pTablesPg;
    ASSERT_EQ(Active(w), UINT(IDD_MIGRATE_TABLES));
    EXPECT_EQ(Items(tables.m_comboSource), std::vector<std::string>{"HR.DEPARTMENT"});
    // A pair that does not match is refused and changes nothing.
    ExpectMessageBox(IDOK, "表格不相符。");
    Pair(w, "HR.DEPARTMENT", "HR.DEPT_TYPE");
    EXPECT_EQ(tables.m_listPairs.GetItemCount(), 0);
    EXPECT_EQ(Text(tables, IDC_MIGRATE_REPLACEMENT), "HR.DEPT_TYPE");
    // The sub items of a form's item are its tables, and their m_strText3 holds the replacement
    // table. Empty means that no pair has been made for that table.
    EXPECT_TRUE(w.m_items[0].GetSubItems()[0].m_strText3.IsEmpty());
    EXPECT_EQ(Buttons(w), "110");
    // One without its owner is refused for that.
    ExpectMessageBox(IDOK, "替換表格 DEPT_SAME 沒有擁有者。");
    Pair(w, "HR.DEPARTMENT", "DEPT_SAME");
    EXPECT_EQ(tables.m_listPairs.GetItemCount(), 0);

    // The replacement chosen from the target's catalog.
    CModalResponder::ExpectDialog(
        IDD_VYR_OBJECT_LIST,
        [](CDialog& dialog) {
          auto& list = dynamic_cast<vyr::CObjectListDlg&>(dialog);
          EXPECT_EQ(list.m_strServer, "OTHER");
          int row = -1;
          for (int i = 0; i < list.m_list.GetItemCount(); ++i)
            if (list.m_list.GetItemText(i, 1) == "DEPT_SAME") row = i;
          // A missing row returns from the callback before IDOK is sent, so the dialog ends
          // through the IDCANCEL fallback instead of accepting some other row.
          ASSERT_GE(row, 0) << "the target's table is listed";
          SelectListItem(list.m_list, row);
          dialog.SendMessage(WM_COMMAND, IDOK);
        },
        IDCANCEL);
    Press(tables, IDC_MIGRATE_BROWSE);
    EXPECT_EQ(Text(tables, IDC_MIGRATE_REPLACEMENT), "HR.DEPT_SAME");
    // Browse fills the box with owner and name and remembers the bare name as the filter. Add
    // clears both, so the next table starts without them.
    EXPECT_EQ(tables.m_strNameFilter, "DEPT_SAME");
    Press(tables, IDC_MIGRATE_ADD);
    EXPECT_EQ(Rows(tables.m_listPairs), std::vector<std::string>{"HR.DEPARTMENT | HR.DEPT_SAME"});
    EXPECT_TRUE(tables.m_strNameFilter.IsEmpty());
    EXPECT_EQ(tables.m_comboSource.GetCount(), 0);
    EXPECT_EQ(Text(tables, IDC_MIGRATE_REPLACEMENT), "");
    EXPECT_EQ(Buttons(w), "111");
    // These references are read again after Remove and after going Back. The wizard must therefore
    // keep its sub items in place and may only clear them, not rebuild them.
    const vyr::CMigrateItem& first = w.m_items[0].GetSubItems()[0];
    const vyr::CMigrateItem& second = w.m_items[1].GetSubItems()[0];
    for (const vyr::CMigrateItem* table : {&first, &second}) {
      EXPECT_EQ(table->m_strText3, "HR.DEPT_SAME");
      ASSERT_NE(table->m_pColumnMap, nullptr);
      // The map has one entry for each of the five source columns, although the replacement has
      // six. Entry 0 is DEPTNO, which is column 5 in HR.DEPT_SAME.
      EXPECT_EQ(table->m_pColumnMap->GetSize(), 5);
      EXPECT_EQ((*table->m_pColumnMap)[0], 5u);
    }
    EXPECT_NE(first.m_pColumnMap, second.m_pColumnMap) << "each form keeps its own map";
    Shot(w, "tables-pair");

    SelectRow(tables.m_listPairs, 0);
    Press(tables, IDC_MIGRATE_REMOVE);
    EXPECT_EQ(tables.m_listPairs.GetItemCount(), 0);
    EXPECT_EQ(Items(tables.m_comboSource), std::vector<std::string>{"HR.DEPARTMENT"});
    for (const vyr::CMigrateItem* table : {&first, &second}) {
      EXPECT_TRUE(table->m_strText3.IsEmpty());
      // Remove drops the map together with the name. A map left behind would describe the columns
      // of a table that is no longer chosen.
      EXPECT_EQ(table->m_pColumnMap, nullptr);
    }
    EXPECT_EQ(Buttons(w), "110");

    // Removing the server link forgets the pairs too.
    Pair(w, "HR.DEPARTMENT", "HR.DEPT_SAME");
    Back(w);
    Press(*w.m_pServersPg, IDC_MIGRATE_REMOVE_ALL);
    EXPECT_TRUE(first.m_strText3.IsEmpty());
    EXPECT_EQ(second.m_pColumnMap, nullptr);
  });
  for (CVyrDoc* doc : Docs()) {
    EXPECT_EQ(TableName(*doc, 0), "HR.DEPARTMENT");
    EXPECT_FALSE(doc->IsModified());
  }
}

// A button "RunSql" whose SQL action deletes nothing; its action record.
CActionBtnAttributes& AddSqlButton(CVyrView& view) {
  // The button is allocated here and handed to the view by Add. The reference returned at the end
  // points into the button's control, so it is valid as long as the view keeps that button.
  auto* button = new vyr::CVwBtn;
  button->SetCtrl(new CActionBtnCtrl);
  button->SetRect(CRect(420, 376, 490, 404));
  button->SetCode("RunSql", -1);
  // The id is taken from the view's own counter, so the new control does not share one with a
  // control the form already has.
  button->GetCtrl()->SetControlID(view.TakeNextCtrlId());
  view.Add(button);
  CActionBtnAttributes& action = static_cast<CActionBtnCtrl*>(button->GetCtrl())->GetRecord();
  action.m_strAction = "SQL";
  // An SQL action keeps its statement as its first parameter. The tests read it back at index 0.
  action.GetParameters().Add("DELETE FROM HR.NOTICE WHERE 1 = 0");
  return action;
}

TEST_F(MigrateWizTest, StatementsAreCheckedOnTheTargetBeforeTheyAreKept) {
  CVyrView* view = Open("DEPTEMP.vyr");
  ASSERT_NE(view, nullptr);
  CVyrDoc& doc = *Docs().front();
  // A button running SQL of its own.
  CActionBtnAttributes& action = AddSqlButton(*view);
  CGridCtrl* grid = FirstGrid(doc);
  ASSERT_NE(grid, nullptr);
  // A copy of the grid's statement as the form came, needed for the checks on Revert and on the
  // cancelled wizard.
  const CString held = grid->GetRecord().m_valueSourceTexts[0];
  RunCommand([&](CMigrateWiz& w) {
    LinkForms(w, {0}, "OTHER");
    // Next is open without any table pair, so the statements page can be reached and tested
    // without a replacement.
    ASSERT_EQ(Buttons(w), "110");
    Next(w);
    vyr::CMigrateStatementsPg& page = *w.m_pStatementsPg;
    ASSERT_EQ(Active(w), UINT(IDD_MIGRATE_STATEMENTS));
    EXPECT_EQ(Items(page.m_comboLink), std::vector<std::string>{"DEMO->OTHER"});
    const std::vector<std::string> controls = Items(page.m_comboControl);
    ASSERT_EQ(controls.size(), 2u);
    // An entry is the control's code followed by the form's title in brackets, which tells apart
    // controls of the same name in two forms.
    EXPECT_EQ(controls[1], "RunSql(" + std::string(doc.GetTitle()) + ")");
    EXPECT_EQ(Text(page, IDC_MIGRATE_STATEMENT), std::string(held));
    // The entry carries a pointer to the grid's record itself, which ties the shown text to the
    // place it came from.
    EXPECT_EQ(page.m_comboControl.GetItemDataPtr(0), &grid->GetRecord());
    EXPECT_TRUE(Enabled(page, IDC_MIGRATE_APPLY));
    EXPECT_FALSE(Enabled(page, IDC_MIGRATE_REVERT));
    // No Next, because this is the last page, and no Finish, because no table has a replacement.
    EXPECT_EQ(Buttons(w), "100");
    Shot(w, "statements");

    // A grid's statement must give the grid's columns.
    page.SetDlgItemText(IDC_MIGRATE_STATEMENT,
                        "SELECT EMPNO, LASTNAME, FIRSTNAME, JOB, HIREDATE, SALARY, PHONE FROM HR.EMPLOYEE");
    ExpectMessageBox(IDOK, "指定的 SQL select 陳述式無效。");
    Press(page, IDC_MIGRATE_APPLY);
    // m_newTexts holds one text per statement, in the order of the control list here. An empty
    // entry means that the form's own statement stands.
    EXPECT_TRUE(w.m_items[0].m_newTexts[0].IsEmpty());
    // One the target cannot describe: the server says why.
    page.SetDlgItemText(IDC_MIGRATE_STATEMENT, "SELECT EMPNO FROM HR.NO_SUCH_TABLE");
    // No text is given, because the wording comes from the server.
    ExpectMessageBox(IDOK);
    Press(page, IDC_MIGRATE_APPLY);
    EXPECT_TRUE(w.m_items[0].m_newTexts[0].IsEmpty());
    // After a refusal the focus is back in the statement box, where the correction has to be made.
    EXPECT_EQ(CWnd::GetFocus(), page.GetDlgItem(IDC_MIGRATE_STATEMENT));

    page.SetDlgItemText(IDC_MIGRATE_STATEMENT, kGridSelect);
    Press(page, IDC_MIGRATE_APPLY);
    EXPECT_EQ(w.m_items[0].m_newTexts[0], kGridSelect);
    // The shown text is now the kept one, so nothing is left to apply, but there is something to
    // revert.
    EXPECT_FALSE(Enabled(page, IDC_MIGRATE_APPLY));
    EXPECT_TRUE(Enabled(page, IDC_MIGRATE_REVERT));

    // A button's SQL only has to be describable.
    Choose(page, page.m_comboControl, controls[1].c_str());
    EXPECT_EQ(Text(page, IDC_MIGRATE_STATEMENT), "DELETE FROM HR.NOTICE WHERE 1 = 0");
    // A select takes the place of a DELETE here and is accepted, since a button has no columns
    // that the result would have to fit.
    page.SetDlgItemText(IDC_MIGRATE_STATEMENT, "SELECT DEPTNAME, BUDGET, LOCATION FROM HR.DEPARTMENT");
    Press(page, IDC_MIGRATE_APPLY);
    EXPECT_EQ(w.m_items[0].m_newTexts[1], "SELECT DEPTNAME, BUDGET, LOCATION FROM HR.DEPARTMENT");

    // Back on the grid: its new text, and Revert brings the held one back.
    Choose(page, page.m_comboControl, controls[0].c_str());
    EXPECT_EQ(Text(page, IDC_MIGRATE_STATEMENT), kGridSelect);
    EXPECT_TRUE(Enabled(page, IDC_MIGRATE_REVERT));
    Press(page, IDC_MIGRATE_REVERT);
    EXPECT_EQ(Text(page, IDC_MIGRATE_STATEMENT), std::string(held));
    // Revert empties the kept text and does not store the old statement as a new one, so the form
    // counts as unchanged for this control.
    EXPECT_TRUE(w.m_items[0].m_newTexts[0].IsEmpty());
    EXPECT_FALSE(Enabled(page, IDC_MIGRATE_REVERT));
    EXPECT_FALSE(Enabled(page, IDC_MIGRATE_APPLY));
  });
  // Cancelled: the controls keep their statements.
  EXPECT_EQ(grid->GetRecord().m_valueSourceTexts[0], held);
  EXPECT_EQ(action.GetParameters()[0], "DELETE FROM HR.NOTICE WHERE 1 = 0");
  EXPECT_EQ(doc.GetPanelRecord().GetServer(), "DEMO");
}

// A statement edited but not applied is not dropped unasked: choosing
// another control, going back or finishing asks. Cancel stays on the
// edit, No drops it, Yes applies it (checked on the target first, and a
// refused one keeps the page where it is).
TEST_F(MigrateWizTest, AStatementEditedButNotAppliedIsAskedAbout) {
  CVyrView* view = Open("DEPTEMP.vyr");
  ASSERT_NE(view, nullptr);
  CVyrDoc& doc = *Docs().front();
  Exec("OTHER", kDeptSame);
  AddSqlButton(*view);
  CGridCtrl* grid = FirstGrid(doc);
  ASSERT_NE(grid, nullptr);
  const CString held = grid->GetRecord().m_valueSourceTexts[0];
  constexpr const char* kAsk = "陳述式已經變更，但尚未套用。";
  RunCommand([&](CMigrateWiz& w) {
    LinkForms(w, {0}, "OTHER");
    // Finish at the end of this test needs a replacement table, so the pair is made before the
    // statements page is opened.
    Pair(w, "HR.DEPARTMENT", "HR.DEPT_SAME");
    Next(w);
    vyr::CMigrateStatementsPg& page = *w.m_pStatementsPg;
    ASSERT_EQ(Active(w), UINT(IDD_MIGRATE_STATEMENTS));
    const std::vector<std::string> controls = Items(page.m_comboControl);
    ASSERT_EQ(controls.size(), 2u);

    page.SetDlgItemText(IDC_MIGRATE_STATEMENT, "SELECT DEPTNO FROM HR.DEPARTMENT");
    // The same edit is asked about twice. Cancel has to put the list back on entry 0 with the edit
    // intact, otherwise the No that follows would have nothing to drop.
    ExpectMessageBox(IDCANCEL, kAsk);
    Choose(page, page.m_comboControl, controls[1].c_str());
    EXPECT_EQ(page.m_comboControl.GetCurSel(), 0) << "Cancel stays on the edited statement";
    EXPECT_EQ(Text(page, IDC_MIGRATE_STATEMENT), "SELECT DEPTNO FROM HR.DEPARTMENT");
    ExpectMessageBox(IDNO, kAsk);
    Choose(page, page.m_comboControl, controls[1].c_str());
    EXPECT_EQ(page.m_comboControl.GetCurSel(), 1);
    EXPECT_EQ(Text(page, IDC_MIGRATE_STATEMENT), "DELETE FROM HR.NOTICE WHERE 1 = 0");
    EXPECT_TRUE(w.m_items[0].m_newTexts[0].IsEmpty()) << "No drops the edit";
    // No message is queued for this change. The dropped edit must no longer count as pending, and
    // the grid shows its original statement again.
    Choose(page, page.m_comboControl, controls[0].c_str());
    EXPECT_EQ(Text(page, IDC_MIGRATE_STATEMENT), std::string(held));

    // Back with an edit the target refuses: Yes shows why and stays.
    page.SetDlgItemText(IDC_MIGRATE_STATEMENT, "SELECT DEPTNO FROM HR.NO_SUCH_TABLE");
    // The answers are used in this order: first Yes to the question, then OK to the server's
    // message about the missing table.
    ExpectMessageBox(IDYES, kAsk);
    ExpectMessageBox(IDOK);
    Back(w);
    EXPECT_EQ(Active(w), UINT(IDD_MIGRATE_STATEMENTS));
    EXPECT_TRUE(w.m_items[0].m_newTexts[0].IsEmpty());

    // Finish with the grid's statement edited: Yes applies it.
    page.SetDlgItemText(IDC_MIGRATE_STATEMENT, kGridSelect);
    // Applying comes before the forms are changed, so the text accepted here is already part of
    // this Finish, as the check on the grid's record shows.
    ExpectMessageBox(IDYES, kAsk);
    ExpectMessageBox(IDOK, "已完成表單的移轉。");
    Finish(w);
  });
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(grid->GetRecord().m_valueSourceTexts[0], kGridSelect);
  EXPECT_EQ(TableName(doc, 0), "HR.DEPT_SAME");
}

TEST_F(MigrateWizTest, FinishMovesTablesColumnReferencesStatementsAndServer) {
  ASSERT_NE(Open("EMPFORM.vyr"), nullptr);
  CVyrDoc* dept = OpenAlso((Forms() / "DEPTEMP.vyr").string());
  ASSERT_NE(dept, nullptr);
  CVyrDoc& emp = *Docs().front();
  Exec("OTHER", kDeptSame);
  // A join and a sort order within the department table; a bound form
  // with its package.
  CPanelAttributes& panel = dept->GetPanelRecord();
  auto* join = new CJoinCondition;
  // Columns 0 and 3 are DEPTNO and LOCATION, which the map turns into 5 and 2. The sort on column
  // 1, DEPTNAME, becomes 4. All three differ from their old values, so a reference left alone
  // shows up.
  join->m_nLeftTable = 0, join->m_nLeftColumn = 0, join->m_nRightTable = 0, join->m_nRightColumn = 3;
  panel.GetJoinConditions().Add(join);
  auto* sort = new CSortCondition;
  sort->m_nTable = 0, sort->m_nColumn = 1;
  panel.GetSortConditions().Add(sort);
  // The package fields are filled so that the test can see them cleared. The form must not keep
  // its old package once it is on another server.
  panel.m_bStaticPackage = 1;
  panel.m_strPackageCollection = "COLL";
  panel.m_strPackageName = "PKG";
  CGridCtrl* grid = FirstGrid(*dept);
  ASSERT_NE(grid, nullptr);
  auto* deptno = Record<CTextBoxAttributes>(*dept, "DEPTNO");
  ASSERT_NE(deptno, nullptr);
  // The expected 5 after Finish holds only if the text box starts on column 0, so this is asserted
  // before anything is changed.
  ASSERT_EQ(deptno->m_binding.nColumnIndex, 0);
  const CString empTable = TableName(emp, 0);
  // A replacement value from a statement, and a button whose second
  // action runs SQL.
  CSqlSource* replace = deptno->GetReplaceValue(1);
  replace->SetKind("Select 陳述式");
  replace->SetName("插入");
  replace->SetText("SELECT DEPTNO FROM HR.DEPARTMENT WHERE 1 = 0");
  CVyrView* view = dynamic_cast<CVyrView*>(CMigrateWiz::GetFormView(dept));
  ASSERT_NE(view, nullptr);
  auto* button = new vyr::CVwBtn;
  button->SetCtrl(new CActionBtnCtrl);
  button->SetRect(CRect(420, 376, 490, 404));
  button->SetCode("Several", -1);
  button->GetCtrl()->SetControlID(view->TakeNextCtrlId());
  view->Add(button);
  CActionBtnAttributes& action = static_cast<CActionBtnCtrl*>(button->GetCtrl())->GetRecord();
  action.m_strAction = "多重";
  // Both sub actions get the same text. Only the SQL one may be offered on the statements page,
  // and the other must come through Finish unchanged.
  for (const char* sub : {"搜尋", "SQL"}) {
    auto* pSub = new CActionBtnAttributes;
    pSub->m_strAction = sub;
    pSub->GetParameters().Add("SELECT 1 FROM HR.DEPARTMENT");
    action.AddSubAction(pSub);
  }
  // An edit before the migration, whose undo step the migration keeps.
  auto archive = [&] {
    CByteArray bytes;
    dept->StoreArchive(bytes);
    return std::vector<BYTE>(bytes.GetData(), bytes.GetData() + bytes.GetSize());
  };
  view->ApplyBackColor(RGB(10, 200, 30));
  view->RedrawWindow();
  AfxPumpMessages();
  // The count and the bytes are taken after the colour edit and before the wizard, so they
  // describe the state that one undo of the migration has to restore.
  const INT_PTR nDone = view->UndoStack().GetDoneCount();
  const std::vector<BYTE> before = archive();

  RunCommand([&](CMigrateWiz& w) {
    LinkForms(w, {0, 1}, "OTHER");
    EXPECT_EQ(Items(w.m_pTablesPg->m_comboSource), (std::vector<std::string>{"HR.EMPLOYEE", "HR.DEPARTMENT"}));
    Pair(w, "HR.DEPARTMENT", "HR.DEPT_SAME");
    Next(w);
    vyr::CMigrateStatementsPg& page = *w.m_pStatementsPg;
    ASSERT_EQ(Active(w), UINT(IDD_MIGRATE_STATEMENTS));
    // One pair is enough for Finish, although EMPFORM's HR.EMPLOYEE has none. Finish then migrates
    // the form that is complete and leaves the other.
    EXPECT_EQ(Buttons(w), "101");
    const std::string title = dept->GetTitle().GetString();
    std::vector<std::string> controls = Items(page.m_comboControl);
    // EMPFORM's department list first, then DEPTEMP's in view order.
    ASSERT_EQ(controls.size(), 4u);
    EXPECT_EQ(controls[1], "DEPTNO(" + title + ")");
    EXPECT_EQ(controls[3], "Several(" + title + ")");
    const std::pair<std::string, const char*> changes[] = {
        {controls[1], "SELECT DEPTNAME FROM HR.DEPARTMENT WHERE 1 = 0"},
        {controls[2], kGridSelect},
        {controls[3], "SELECT DEPTNAME_EN FROM HR.DEPARTMENT"},
    };
    // Each text is applied before the next control is chosen, otherwise the page would ask about
    // the unapplied edit. Entry 0, EMPFORM's own, is left as it is.
    for (const auto& [control, text] : changes) {
      Choose(page, page.m_comboControl, control.c_str());
      page.SetDlgItemText(IDC_MIGRATE_STATEMENT, text);
      Press(page, IDC_MIGRATE_APPLY);
    }
    EXPECT_EQ(Text(page, IDC_MIGRATE_STATEMENT), "SELECT DEPTNAME_EN FROM HR.DEPARTMENT");
    // The entry points at the second sub action and not at the button's record, so the new text
    // lands in the action that runs it.
    EXPECT_EQ(page.m_comboControl.GetItemDataPtr(3), action.GetSubAction(1));
    // Finish on the tables page: EMPFORM, without a replacement, stays,
    // and the last message names it.
    Back(w);
    ExpectMessageBox(IDOK, "下列表單沒有移轉：\n" + std::string(emp.GetTitle()));
    Finish(w);
  });
  EXPECT_EQ(PendingMessageBoxes(), 0u);

  EXPECT_EQ(TableName(*dept, 0), "HR.DEPT_SAME");
  CTable* table = panel.GetTableAt(0);
  // The replacement takes over the primary role along with index 0, so bindings by table index
  // stay valid.
  EXPECT_TRUE(table->IsPrimary());
  EXPECT_EQ(panel.GetPrimaryTable(), table);
  ASSERT_NE(table->GetColumns(), nullptr);
  // All six columns of HR.DEPT_SAME are there, EXTRA included, since the column indexes count in
  // the new table.
  EXPECT_EQ(table->GetColumns()->GetCount(), 6);
  EXPECT_EQ(join->m_nLeftColumn, 5);
  EXPECT_EQ(join->m_nRightColumn, 2);
  EXPECT_EQ(sort->m_nColumn, 4);
  EXPECT_EQ(deptno->m_binding.nColumnIndex, 5);
  EXPECT_EQ(Record<CTextBoxAttributes>(*dept, "DEPTNO")->m_binding.nTableIndex, 0);
  EXPECT_EQ(grid->GetRecord().m_valueSourceTexts[0], kGridSelect);
  EXPECT_EQ(replace->GetText(), "SELECT DEPTNAME FROM HR.DEPARTMENT WHERE 1 = 0");
  EXPECT_EQ(action.GetSubAction(1)->GetParameters()[0], "SELECT DEPTNAME_EN FROM HR.DEPARTMENT");
  EXPECT_EQ(action.GetSubAction(0)->GetParameters()[0], "SELECT 1 FROM HR.DEPARTMENT");
  EXPECT_EQ(panel.GetServer(), "OTHER");
  // The server's name and the server object are held separately, and both have to change.
  ASSERT_NE(panel.GetServerObject(), nullptr);
  EXPECT_EQ(panel.GetServerObject()->GetName(), "OTHER");
  EXPECT_FALSE(panel.m_bStaticPackage);
  EXPECT_TRUE(panel.m_strPackageName.IsEmpty());
  EXPECT_TRUE(dept->IsModified());
  CString caption;
  CMigrateWiz::GetFormView(dept)->GetParentFrame()->GetWindowText(caption);
  // The window caption starts with the server's name, so it must be renewed by the migration too.
  EXPECT_EQ(caption, "OTHER: " + dept->GetTitle() + ": DEPTEMP.vyr");

  EXPECT_EQ(emp.GetPanelRecord().GetServer(), "DEMO");
  EXPECT_EQ(TableName(emp, 0), std::string(empTable));
  EXPECT_FALSE(emp.IsModified());

  // The migration is one undo step: undone, the form is back on its old
  // table and server with its old column references, and the edit before
  // it can still be undone; redone, it is migrated again.
  const std::vector<BYTE> after = archive();
  EXPECT_EQ(view->UndoStack().GetDoneCount(), nDone + 1);
  // Two undos take back the migration and then the colour edit, and two redos bring both back in
  // order. The panel reference is used throughout, so undo and redo must restore into the same
  // record.
  ASSERT_TRUE(view->DoEditUndo());
  EXPECT_EQ(archive(), before);
  EXPECT_EQ(TableName(*dept, 0), "HR.DEPARTMENT");
  ASSERT_NE(panel.GetServerObject(), nullptr);
  EXPECT_EQ(panel.GetServerObject()->GetName(), "DEMO");
  ASSERT_TRUE(view->DoEditUndo());
  ASSERT_TRUE(view->DoEditRedo());
  ASSERT_TRUE(view->DoEditRedo());
  EXPECT_EQ(archive(), after);
  EXPECT_EQ(panel.GetServerObject()->GetName(), "OTHER");
}

TEST_F(MigrateWizTest, FormWhoseReplacementIsGoneAtFinishStaysAsItWas) {
  ASSERT_NE(Open("DEPTEMP.vyr"), nullptr);
  CVyrDoc& doc = *Docs().front();
  Exec("OTHER", kDeptSame);
  auto* deptno = Record<CTextBoxAttributes>(doc, "DEPTNO");
  ASSERT_NE(deptno, nullptr);
  RunCommand([&](CMigrateWiz& w) {
    LinkForms(w, {0}, "OTHER");
    Pair(w, "HR.DEPARTMENT", "HR.DEPT_SAME");
    ASSERT_EQ(Buttons(w), "111");
    // The table goes before Finish: the server says so, the form stays,
    // and the last message names it.
    Exec("OTHER", "DROP TABLE HR.DEPT_SAME");
    // The server's message comes first, with wording of its own, and the closing message second.
    ExpectMessageBox(IDOK);
    ExpectMessageBox(IDOK, "已完成表單的移轉。\n\n下列表單沒有移轉：\n" + std::string(doc.GetTitle()));
    Finish(w);
  });
  // Table, binding, server and modified flag are all unchanged, so a failed form is not left half
  // migrated.
  EXPECT_EQ(TableName(doc, 0), "HR.DEPARTMENT");
  EXPECT_EQ(deptno->m_binding.nColumnIndex, 0);
  EXPECT_EQ(doc.GetPanelRecord().GetServer(), "DEMO");
  EXPECT_FALSE(doc.IsModified());
}

// A form that uses one table twice: both uses are replaced, each at its
// own index, and the joins, sorts and bindings of each follow the column
// map into its own replacement.
TEST_F(MigrateWizTest, ASelfJoinFormHasBothUsesOfItsTableReplaced) {
  ASSERT_NE(Open("DEPTEMP.vyr"), nullptr);
  CVyrDoc& doc = *Docs().front();
  Exec("OTHER", kDeptSame);
  CPanelAttributes& panel = doc.GetPanelRecord();
  auto* second = new CTable;
  *second = *panel.GetTableAt(0);
  // The copy takes over the primary flag of table 0 and has to give it up, so that the form still
  // has one primary table.
  second->SetPrimary(FALSE);
  panel.AddTable(second);
  auto* join = new CJoinCondition;
  join->m_nLeftTable = 0, join->m_nLeftColumn = 0, join->m_nRightTable = 1, join->m_nRightColumn = 3;
  panel.GetJoinConditions().Add(join);
  auto* sort = new CSortCondition;
  sort->m_nTable = 1, sort->m_nColumn = 1;
  panel.GetSortConditions().Add(sort);
  auto* deptno = Record<CTextBoxAttributes>(doc, "DEPTNO");
  ASSERT_NE(deptno, nullptr);
  // The text box is put on table 1, column 2. After Finish it must read {1, 3}: the table index
  // stays and the column follows the map.
  deptno->m_binding = {1, 2};
  RunCommand([&](CMigrateWiz& w) {
    LinkForms(w, {0}, "OTHER");
    // The table is listed once although the form uses it twice, so a single pair has to serve both
    // uses.
    EXPECT_EQ(Items(w.m_pTablesPg->m_comboSource), std::vector<std::string>{"HR.DEPARTMENT"});
    Pair(w, "HR.DEPARTMENT", "HR.DEPT_SAME");
    ExpectMessageBox(IDOK, "已完成表單的移轉。");
    Finish(w);
  });
  EXPECT_EQ(TableName(doc, 0), "HR.DEPT_SAME");
  EXPECT_EQ(TableName(doc, 1), "HR.DEPT_SAME");
  EXPECT_TRUE(panel.GetTableAt(0)->IsPrimary());
  EXPECT_FALSE(panel.GetTableAt(1)->IsPrimary());
  EXPECT_EQ(panel.GetTableAt(1)->GetColumns()->GetCount(), 6);
  // DEPARTMENT to DEPT_SAME: 0 -> 5, 1 -> 4, 2 -> 3, 3 -> 2, 4 -> 0.
  EXPECT_EQ(std::vector<LONG>({join->m_nLeftTable, join->m_nLeftColumn, join->m_nRightTable, join->m_nRightColumn}),
            std::vector<LONG>({0, 5, 1, 2}));
  EXPECT_EQ(std::vector<LONG>({sort->m_nTable, sort->m_nColumn}), std::vector<LONG>({1, 4}));
  EXPECT_EQ(std::vector<LONG>({deptno->m_binding.nTableIndex, deptno->m_binding.nColumnIndex}),
            std::vector<LONG>({1, 3}));
}

// The last dot outside quotes parts owner and name: "A.B.C" gives "A.B" and "C". In "HR.\"a.b\""
// the later dot is quoted, so the first one counts. The quotes stay in the parts, and a text
// without a usable dot is not split.
TEST(MigrateReplacementName, SplitsAtTheLastDotOutsideQuotes) {
  struct Case {
    const char* text;
    const char* owner;  // null: not split
    const char* name;
  } cases[] = {
      {"HR.DEPT", "HR", "DEPT"},
      {"A.B.C", "A.B", "C"},
      {"\"my.owner\".T", "\"my.owner\"", "T"},
      {"HR.\"a.b\"", "HR", "\"a.b\""},
      {"NODOT", nullptr, nullptr},
      {"\"X.Y\"", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    CString owner, name;
    const BOOL split = CMigrateWiz::SplitReplacement(c.text, owner, name);
    EXPECT_EQ(split, c.owner != nullptr) << c.text;
    // Without a split the two output strings have no expected value, so they are not compared.
    if (!split || !c.owner) continue;
    EXPECT_EQ(owner, c.owner) << c.text;
    EXPECT_EQ(name, c.name) << c.text;
  }
}

}  // namespace migratetest
