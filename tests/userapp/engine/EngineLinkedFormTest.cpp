// Linked forms on each engine: a department form's Open action opens the
// staff form beside it, hands it the department shown and links the two,
// so that the staff form follows the department form's current row; the
// action brings an open form forward instead of opening it twice, tells
// of a receiving control the opened form lacks, and can close the form it
// ran on.
#include <cctype>
#include <filesystem>

#include "EngineFormFixture.h"
#include "designer/VwObs.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/VyrDoc.h"
#include "ui/FrameWnd.h"
#include "ui/MessageLoop.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundDocTemplate.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelCtrl.h"
#include "win32/MessageBoxResponder.h"

namespace engine_linked_form_test {
namespace {

using enginetest::Engine;
using enginetest::EngineName;

const char* const kStaffForm =
    "table OWNER.EMP primary ID:INTEGER NAME:VARCHAR(20)? DEPTNO:CHAR(3)?\n"
    "edit 10 10 100 20 EMP.ID\n"
    "name EmpId\n"
    "edit 10 40 100 20 EMP.NAME\n"
    "name EmpName\n"
    "edit 10 70 100 20 EMP.DEPTNO\n"
    "name EmpDept\n"
    "button 10 100 80 24 \"Find\" Search\n";

class LinkedFormTest : public enginetest::FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("DEPT") + " (DEPTNO CHAR(3) NOT NULL PRIMARY KEY, DNAME VARCHAR(20))");
    Exec("CREATE TABLE " + T("EMP") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), DEPTNO CHAR(3))");
    for (const char* row : {"'A01', 'Sales'", "'B02', 'Stock'"}) Exec("INSERT INTO " + T("DEPT") + " VALUES (" + row + ")");
    for (const char* row : {"1, 'Smith', 'A01'", "2, 'Jones', 'B02'", "3, 'Adams', 'A01'"})
      Exec("INSERT INTO " + T("EMP") + " VALUES (" + row + ")");
    m_staffPath = WriteForm(kStaffForm);
  }

  // The department form, its Open button set up by setup.
  COrlundView* OpenDepartments(std::function<void(CActionBtnAttributes&)> setup) {
    return OpenForm(
        "table OWNER.DEPT primary DEPTNO:CHAR(3) DNAME:VARCHAR(20)?\n"
        "edit 10 10 100 20 DEPT.DEPTNO\n"
        "name DeptBox\n"
        "edit 10 40 100 20 DEPT.DNAME\n"
        "button 10 100 80 24 \"Staff\" Open\n"
        "name OpenStaff\n"
        "button 100 100 80 24 \"Find\" Search\n",
        [&](CVyrDoc& doc) {
          for (INT_PTR i = 0; i < doc.GetObCount(); ++i)
            if (auto* pButton = dynamic_cast<vyr::CVwBtn*>(doc.GetOb(i))) {
              CActionBtnAttributes& action = static_cast<CActionBtnCtrl*>(pButton->GetCtrl())->GetRecord();
              if (action.m_strAction != FormModelHost().GetCaption(33188)) continue;
              action.m_strFormPath = m_staffPath.c_str();
              action.m_bServerForm = FALSE;
              action.m_params.Add("DeptBox");
              action.m_secondList.Add("EmpDept");
              action.m_bLinkControls = TRUE;
              action.m_bFindLinkedRows = TRUE;
              action.m_bPopup = TRUE;
              if (setup) setup(action);
            }
        });
  }
  static CActionBtnAttributes& OpenAction(COrlundView& view) {
    return static_cast<CActionBtnCtrl*>(COrlundView::GetObjectCtrl(Ob(view, "OpenStaff")))->GetRecord();
  }
  // The open form views of the user program but the given one.
  std::vector<COrlundView*> Others(COrlundView* pExcept) {
    std::vector<COrlundView*> out;
    COrlundDocTemplate* pTemplate = m_app.GetFormTemplate();
    for (POSITION pos = pTemplate->GetFirstDocPosition(); pos;) {
      auto* pDoc = dynamic_cast<COrlundDoc*>(pTemplate->GetNextDoc(pos));
      if (pDoc && pDoc->GetFormView() != pExcept) out.push_back(pDoc->GetFormView());
    }
    return out;
  }

  std::string m_staffPath;
};

TEST_P(LinkedFormTest, TheOpenedFormFollowsItsParentsRow) {
  COrlundView* depts = OpenDepartments(nullptr);
  ASSERT_NE(depts, nullptr);
  Type(*depts, "DeptBox", "");
  depts->Search(-1, FALSE);
  ASSERT_STREQ(Shown(*depts, "DeptBox"), "A01");

  depts->RunOpenFormAction(OpenAction(*depts));
  AfxPumpMessages();
  std::vector<COrlundView*> others = Others(depts);
  ASSERT_EQ(others.size(), 1u);
  COrlundView* staff = others[0];
  EXPECT_TRUE(depts->IsChildView(staff));
  // The staff form searched the department's rows by itself.
  EXPECT_STREQ(Shown(*staff, "EmpDept"), "A01");
  EXPECT_STREQ(Shown(*staff, "EmpName"), "Smith");
  // Beside the department form: ten pixels to the right, level with it.
  CRect rcDepts, rcStaff;
  depts->GetParentFrame()->GetWindowRect(&rcDepts);
  staff->GetParentFrame()->GetWindowRect(&rcStaff);
  EXPECT_EQ(rcStaff.left, rcDepts.left + 10);
  EXPECT_EQ(rcStaff.top, rcDepts.top);

  // The department form moves on: the staff form follows.
  depts->FetchRow(TRUE, FALSE);
  ASSERT_STREQ(Shown(*depts, "DeptBox"), "B02");
  EXPECT_STREQ(Shown(*staff, "EmpDept"), "B02");
  EXPECT_STREQ(Shown(*staff, "EmpName"), "Jones");

  // Open again: the same form comes forward with the values, no copy.
  depts->RunOpenFormAction(OpenAction(*depts));
  EXPECT_EQ(Others(depts).size(), 1u);
  EXPECT_STREQ(Shown(*staff, "EmpName"), "Jones");
}

// File names of this system tell case apart: a button naming another file
// whose name differs from an open form's only in case opens that file, and
// the form's own file named by its own button opens nothing.
TEST_P(LinkedFormTest, FilesDifferingOnlyInCaseAreTwoForms) {
  COrlundView* depts = OpenDepartments(nullptr);
  ASSERT_NE(depts, nullptr);
  depts->RunOpenFormAction(OpenAction(*depts));
  AfxPumpMessages();
  ASSERT_EQ(Others(depts).size(), 1u);
  namespace fs = std::filesystem;
  const fs::path staff(m_staffPath);
  std::string upper = staff.filename().string();
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  ASSERT_NE(upper, staff.filename().string());
  fs::copy_file(staff, staff.parent_path() / upper);
  OpenAction(*depts).m_strFormPath = (staff.parent_path() / upper).string().c_str();
  depts->RunOpenFormAction(OpenAction(*depts));
  AfxPumpMessages();
  EXPECT_EQ(Others(depts).size(), 2u);
  depts->RunOpenFormAction(OpenAction(*depts));
  AfxPumpMessages();
  EXPECT_EQ(Others(depts).size(), 2u) << "opened once";
  // The calling form's own file.
  const size_t nAll = Others(nullptr).size();
  OpenAction(*depts).m_strFormPath = depts->GetDocument()->GetPathName();
  depts->RunOpenFormAction(OpenAction(*depts));
  AfxPumpMessages();
  EXPECT_EQ(Others(nullptr).size(), nAll);
}

TEST_P(LinkedFormTest, WithoutRefreshTheChildWaitsAndAMissingTargetIsSaid) {
  COrlundView* depts = OpenDepartments([](CActionBtnAttributes& action) { action.m_bFindLinkedRows = FALSE; });
  ASSERT_NE(depts, nullptr);
  Type(*depts, "DeptBox", "B02");
  depts->Search(-1, FALSE);
  depts->RunOpenFormAction(OpenAction(*depts));
  std::vector<COrlundView*> others = Others(depts);
  ASSERT_EQ(others.size(), 1u);
  // The value arrives; no search runs by itself.
  EXPECT_STREQ(Shown(*others[0], "EmpDept"), "B02");
  EXPECT_STREQ(Shown(*others[0], "EmpName"), "");
  EXPECT_FALSE(others[0]->IsCursorOpen());

  // A receiving control the staff form lacks: said, nothing linked.
  COrlundView* second = OpenDepartments([](CActionBtnAttributes& action) {
    action.m_secondList.RemoveAll();
    action.m_secondList.Add("Nowhere");
  });
  ASSERT_NE(second, nullptr);
  ExpectMessageBox(IDOK, "找不到鏈結的控制項 Nowhere");
  second->RunOpenFormAction(OpenAction(*second));
  EXPECT_FALSE(second->IsChildView(others[0]));
}

// The staff form's unit of work is lost after it left a row it updated:
// the row is pending in the staff form. The department form's new search
// clears the staff form with it, so its one question about rows left
// counts the staff form's: Cancel keeps everything and the search does not
// run, Yes writes the staff row again, No drops it.
TEST_P(LinkedFormTest, TheParentsQuestionAboutRowsLeftCountsItsChildForms) {
  COrlundView* depts = OpenDepartments(nullptr);
  ASSERT_NE(depts, nullptr);
  Type(*depts, "DeptBox", "A01");
  depts->Search(-1, FALSE);
  depts->RunOpenFormAction(OpenAction(*depts));
  AfxPumpMessages();
  std::vector<COrlundView*> others = Others(depts);
  ASSERT_EQ(others.size(), 1u);
  COrlundView* staff = others[0];
  // The staff form's writes wait for the unit's end, unconfirmed.
  SetProfile("ConfirmOnUpdate", 0);
  staff->GetPanelAttributes()->SetCommitScope(0);
  auto nameOf1 = [&] { return Rows("SELECT NAME FROM " + T("EMP") + " WHERE ID = 1")[0][0]; };
  auto loseTypedName = [&](const char* shown, const char* name) {
    ASSERT_STREQ(Shown(*staff, "EmpName"), shown);
    Type(*staff, "EmpName", name);
    if (auto* pCtrl = dynamic_cast<CCorvelCtrl*>(Ob(*staff, "EmpName")); pCtrl && pCtrl->GetCtrlWnd())
      pCtrl->GetCtrlWnd()->SendMessage(EM_SETMODIFY, TRUE);
    staff->UpdateRow();
    ASSERT_EQ(staff->GetPendingChangeCount(), 1);
    staff->FetchRow(TRUE, 0);
    ASSERT_STREQ(Shown(*staff, "EmpName"), "Adams");
    ExpectMessageBox(IDOK, "1 列的更新");
    staff->Rollback();
    ASSERT_EQ(PendingMessageBoxes(), 0u);
    ASSERT_EQ(staff->GetPendingRowCount(), 1);
  };
  loseTypedName("Smith", "Smythe");
  ASSERT_FALSE(HasFatalFailure());

  ExpectMessageBox(IDCANCEL, "1 列仍有尚未寫入");
  depts->Search(-1, FALSE);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(staff->GetPendingRowCount(), 1);
  EXPECT_STREQ(Shown(*staff, "EmpName"), "Adams");

  ExpectMessageBox(IDYES, "1 列仍有尚未寫入");
  depts->Search(-1, FALSE);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(staff->GetPendingRowCount(), 0);
  staff->Commit();
  EXPECT_EQ(nameOf1(), "Smythe");

  // The staff form stands on the row written again: once more, and No.
  loseTypedName("Smythe", "Smithers");
  ASSERT_FALSE(HasFatalFailure());
  ExpectMessageBox(IDNO, "1 列仍有尚未寫入");
  depts->Search(-1, FALSE);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(staff->GetPendingRowCount(), 0);
  staff->Commit();
  EXPECT_EQ(nameOf1(), "Smythe");
}

TEST_P(LinkedFormTest, CloseCurrentClosesTheCallingForm) {
  COrlundView* depts = OpenDepartments([](CActionBtnAttributes& action) { action.m_bCloseCurrent = TRUE; });
  ASSERT_NE(depts, nullptr);
  depts->RunOpenFormAction(OpenAction(*depts));
  AfxPumpMessages();
  // Only the staff form is left.
  std::vector<COrlundView*> left = Others(nullptr);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_NE(left[0]->FindObjectByName("EmpName"), nullptr);
}

// A link names its controls in any letter case, as the user program finds
// them: the designer keeps such a link in the form, and the value and the
// row found go to the controls they belong to, also beside a control whose
// name begins alike.
TEST_P(LinkedFormTest, LinkedNamesFindTheirOwnControlsInAnyCase) {
  m_staffPath = WriteForm(
      "table OWNER.EMP primary ID:INTEGER NAME:VARCHAR(20)? DEPTNO:CHAR(3)?\n"
      "edit 10 10 100 20 EMP.NAME\n"
      "name EmpDept2\n"
      "edit 10 40 100 20 EMP.DEPTNO\n"
      "name EmpDept\n"
      "edit 10 70 100 20 EMP.ID\n"
      "name EmpId\n"
      "button 10 100 80 24 \"Find\" Search\n");
  COrlundView* depts = OpenDepartments([](CActionBtnAttributes& action) {
    action.m_params.RemoveAll();
    action.m_params.Add("DEPTBOX");
    action.m_secondList.RemoveAll();
    action.m_secondList.Add("empdept");
  });
  ASSERT_NE(depts, nullptr);
  Type(*depts, "DeptBox", "B02");
  depts->Search(-1, FALSE);
  depts->RunOpenFormAction(OpenAction(*depts));
  std::vector<COrlundView*> others = Others(depts);
  ASSERT_EQ(others.size(), 1u);
  EXPECT_STREQ(Shown(*others[0], "EmpDept"), "B02");
  EXPECT_STREQ(Shown(*others[0], "EmpDept2"), "Jones");
}

INSTANTIATE_TEST_SUITE_P(Engines, LinkedFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace engine_linked_form_test
