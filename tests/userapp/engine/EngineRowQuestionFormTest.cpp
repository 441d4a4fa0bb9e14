// What the user gave the row a form shows and no Update wrote yet, on every
// path that replaces or drops the row: Next Row, Prev Row, Search, Clear, a
// linked parent form's row change, an Open action onto the open form,
// Update's own question answered Cancel, and closing. Each asks the one
// question; Yes writes the row (read back on the second connection), No
// drops what was given, Cancel stays on the row with it. What was given is
// text typed into a field, text typed into a large object's editor, a row
// picked in a grid or a list view that stands for the row's value, or a
// large object's file saved since it was shown. Real widgets, driven by
// keys and clicks.
#include <QApplication>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "EngineFormFixture.h"
#include "designer/VwObs.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/LOBImageCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/SortCondition.h"
#include "formmodel/Table.h"
#include "formmodel/VyrDoc.h"
#include "foundations/VyrColumn.h"
#include "grid/CorvelGridCtrl.h"
#include "runtime/VwGridCtrlOb.h"
#include "runtime/VwLOBImage.h"
#include "ui/FrameWnd.h"
#include "ui/ListCtrl.h"
#include "ui/MessageLoop.h"
#include "ui/Wnd.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundDocTemplate.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelCtrl.h"
#include "win32/MessageBoxResponder.h"

namespace engine_row_question_test {
namespace {

using enginetest::Engine;
using enginetest::EngineName;
using Table = std::vector<std::vector<std::string>>;

const char* const kQuestion = "尚未寫入資料庫";

// What the user gives the row: where, and how it shows.
enum class Kind { Edit, LobText, GridPick };
// The ways the shown row is replaced or dropped.
enum class Path { NextRow, PrevRow, Search, Clear, ParentRow, OpenAction, UpdateCancel, Close };

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Edit: return "a field typed into";
    case Kind::LobText: return "a large object's text edited";
    case Kind::GridPick: return "a row picked in a value grid";
  }
  return "";
}

const char* PathName(Path path) {
  switch (path) {
    case Path::NextRow: return "Next Row";
    case Path::PrevRow: return "Prev Row";
    case Path::Search: return "Search";
    case Path::Clear: return "Clear";
    case Path::ParentRow: return "the linked parent's row";
    case Path::OpenAction: return "an Open action";
    case Path::UpdateCancel: return "Update answered Cancel, then Next Row";
    case Path::Close: return "closing";
  }
  return "";
}

class RowQuestionFormTest : public enginetest::FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("DEPT") +
         " (DEPTNO CHAR(3) NOT NULL PRIMARY KEY, DNAME VARCHAR(20), MGR INTEGER, NOTE CLOB(1M))");
    Exec("CREATE TABLE " + T("EMP") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), DEPTNO CHAR(3))");
    for (const char* row : {"'A01', 'Sales', 1, 'alpha'", "'B02', 'Stock', 3, 'beta'", "'C03', 'Works', 1, 'gamma'"})
      Exec("INSERT INTO " + T("DEPT") + " VALUES (" + row + ")");
    for (const char* row : {"1, 'Smith', 'A01'", "2, 'Jones', 'B02'", "3, 'Adams', 'C03'"})
      Exec("INSERT INTO " + T("EMP") + " VALUES (" + row + ")");
    m_deptPath = WriteForm(
        "table OWNER.DEPT primary DEPTNO:CHAR(3) DNAME:VARCHAR(20)? MGR:INTEGER? NOTE:CLOB?\n"
        "edit 10 10 100 20 DEPT.DEPTNO\n"
        "name DeptBox\n"
        "edit 120 10 100 20 DEPT.DNAME\n"
        "name NameBox\n"
        "grid 10 40 300 120 DEPT.MGR NAME=Name\n"
        "select \"SELECT ID, NAME FROM " + T("EMP") + " ORDER BY ID\"\n"
        "name Boss\n"
        "image 320 40 160 120 DEPT.NOTE\n"
        "name Note\n"
        "button 10 250 80 24 \"Find\" Search\n"
        "name FindButton\n"
        "button 100 250 80 24 \"Next\" \"Next Row\"\n"
        "name NextButton\n"
        "button 190 250 80 24 \"Back\" \"Prev Row\"\n"
        "name BackButton\n"
        "button 280 250 80 24 \"Save\" Update\n"
        "name SaveButton\n"
        "button 370 250 80 24 \"Clear\" Clear\n"
        "name ClearButton\n",
        [](CVyrDoc& doc) {
          // The engine's own description of the large object; the note
          // shown as text.
          doc.GetPanelRecord().GetTableAt(0)->SetColumns(nullptr);
          for (INT_PTR i = 0; i < doc.GetObCount(); ++i)
            if (auto* pLob = dynamic_cast<CLOBImageCtrl*>(GetObjectCtrl(doc.GetOb(i)))) pLob->GetRecord().m_nDisplay = 2;
        });
  }

  // The staff form, whose Open button opens the department form with the
  // employee's department; linked: the department form follows its row.
  COrlundView* OpenStaff(bool bLinked) {
    COrlundView* pView = OpenForm(
        "table OWNER.EMP primary ID:INTEGER NAME:VARCHAR(20)? DEPTNO:CHAR(3)?\n"
        "edit 10 10 100 20 EMP.ID\n"
        "name EmpId\n"
        "edit 10 70 100 20 EMP.DEPTNO\n"
        "name EmpDept\n"
        "button 10 100 80 24 \"Dept\" Open\n"
        "name OpenDept\n"
        "button 100 100 80 24 \"Next\" \"Next Row\"\n"
        "name NextButton\n",
        [&](CVyrDoc& doc) {
          auto* pSort = new CSortCondition;
          pSort->m_nTable = 0, pSort->m_nColumn = 0;
          doc.GetPanelRecord().GetSortConditions().Add(pSort);
          for (INT_PTR i = 0; i < doc.GetObCount(); ++i)
            if (auto* pButton = dynamic_cast<vyr::CVwBtn*>(doc.GetOb(i))) {
              CActionBtnAttributes& action = static_cast<CActionBtnCtrl*>(pButton->GetCtrl())->GetRecord();
              if (action.m_strAction != FormModelHost().GetCaption(33188)) continue;
              action.m_strFormPath = m_deptPath.c_str();
              action.m_bServerForm = FALSE;
              action.m_params.Add("EmpDept");
              action.m_secondList.Add("DeptBox");
              action.m_bLinkControls = bLinked;
              action.m_bFindLinkedRows = TRUE;
            }
        });
    if (pView) Show(*pView);
    return pView;
  }

  COrlundView* OpenDepartments() {
    auto* pDoc = dynamic_cast<COrlundDoc*>(m_app.OpenDocumentFile(m_deptPath.c_str()));
    AfxPumpMessages();
    COrlundView* pView = pDoc ? pDoc->GetFormView() : nullptr;
    if (!pView) return nullptr;
    SortDepartments(*pView);
    Show(*pView);
    return pView;
  }

  // The department form that the staff form's Open action opened.
  COrlundView* Departments(COrlundView* pStaff) {
    COrlundDocTemplate* pTemplate = m_app.GetFormTemplate();
    for (POSITION pos = pTemplate->GetFirstDocPosition(); pos;) {
      auto* pDoc = dynamic_cast<COrlundDoc*>(pTemplate->GetNextDoc(pos));
      if (pDoc && pDoc->GetFormView() != pStaff) return pDoc->GetFormView();
    }
    return nullptr;
  }

  // The departments in their order (a sort on a column the table has once
  // the engine described it).
  static void SortDepartments(COrlundView& view) {
    auto* pSort = new CSortCondition;
    pSort->m_nTable = 0, pSort->m_nColumn = 0;
    view.GetPanelAttributes()->GetSortConditions().Add(pSort);
  }

  static void Show(COrlundView& view) {
    view.GetParentFrame()->ShowWindow(SW_SHOW);
    view.GetParentFrame()->GetQWidget()->window()->show();
    AfxPumpMessages();
  }

  static QWidget* Widget(COrlundView& view, const char* code) {
    auto* pCtrl = dynamic_cast<CCorvelCtrl*>(Ob(view, code));
    return pCtrl && pCtrl->GetCtrlWnd() ? pCtrl->GetCtrlWnd()->GetQWidget() : nullptr;
  }

  static void Click(COrlundView& view, const char* code) {
    QWidget* w = Widget(view, code);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    AfxPumpMessages();
  }

  static CCorvelGridCtrl* Grid(COrlundView& view) {
    auto* pOb = dynamic_cast<orlund::CVwGridCtrlOb*>(Ob(view, "Boss"));
    return pOb ? dynamic_cast<CCorvelGridCtrl*>(pOb->GetCtrlWnd()) : nullptr;
  }

  static CWnd* NoteEditor(COrlundView& view) {
    auto* pLob = dynamic_cast<orlund::CVwLOBImageOb*>(Ob(view, "Note"));
    ILOBImageWnd* pWnd = pLob ? pLob->GetLOBWnd() : nullptr;
    return pWnd && pWnd->GetDisplayMode() == ILOBImageWnd::displayText ? pWnd->GetEditorWnd() : nullptr;
  }

  static std::string NoteShown(COrlundView& view) {
    CWnd* pEditor = NoteEditor(view);
    CString text;
    if (pEditor) pEditor->GetWindowText(text);
    return text.GetString();
  }

  // The user gives the row shown something of the kind.
  static void Give(COrlundView& view, Kind kind) {
    switch (kind) {
      case Kind::Edit: {
        QWidget* w = Widget(view, "NameBox");
        ASSERT_NE(w, nullptr);
        w->setFocus();
        QTest::keyClick(w, Qt::Key_End);
        QTest::keyClicks(w, " Dept");
        break;
      }
      case Kind::LobText: {
        CWnd* pEditor = NoteEditor(view);
        ASSERT_NE(pEditor, nullptr) << "the note shows as text";
        QWidget* w = pEditor->GetQWidget();
        w->setFocus();
        QTest::keyClick(w, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(w, "!");
        break;
      }
      case Kind::GridPick: {
        CCorvelGridCtrl* pGrid = Grid(view);
        ASSERT_NE(pGrid, nullptr);
        // Jones, whom no department has for its manager.
        const CRect rc = pGrid->GetCellRect(0, 1);
        QTest::mouseClick(pGrid->GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
        break;
      }
    }
    AfxPumpMessages();
  }

  // What the form shows of what was given: true while it is there.
  static bool Shows(COrlundView& view, Kind kind) {
    switch (kind) {
      case Kind::Edit: return std::string(Shown(view, "NameBox").GetString()).ends_with(" Dept");
      case Kind::LobText: return NoteShown(view).ends_with("!");
      case Kind::GridPick: {
        CString value;
        view.GetControlValue(value, Ob(view, "Boss"), nullptr);
        return std::string(value.Trim().GetString()) == "2";
      }
    }
    return false;
  }

  // The department as stored: name, manager, note.
  Table Stored(const std::string& deptno) {
    return Rows("SELECT DNAME, MGR, CAST(NOTE AS VARCHAR(100)) FROM " + T("DEPT") + " WHERE DEPTNO = '" + deptno + "'");
  }
  // ... and as the kind writes it.
  static Table Written(Kind kind, Table row) {
    switch (kind) {
      case Kind::Edit: row[0][0] += " Dept"; break;
      case Kind::LobText: row[0][2] += "!"; break;
      case Kind::GridPick: row[0][1] = "2"; break;
    }
    return row;
  }

  std::string m_deptPath;
};

TEST_P(RowQuestionFormTest, EveryPathThatReplacesTheRowAsksFirst) {
  SetProfile("ConfirmOnUpdate", 1);
  m_app.LoadOptions();
  const char* const kUpdateOne = "將更新資料庫中的 1 列";
  const std::string all = "SELECT DEPTNO, DNAME, MGR, CAST(NOTE AS VARCHAR(100)) FROM " + T("DEPT") + " ORDER BY DEPTNO";
  const Table before = Rows(all);
  for (const Path path : {Path::NextRow, Path::PrevRow, Path::Search, Path::Clear, Path::ParentRow, Path::OpenAction,
                          Path::UpdateCancel, Path::Close}) {
    for (const Kind kind : {Kind::Edit, Kind::LobText, Kind::GridPick}) {
      SCOPED_TRACE(std::string(PathName(path)) + ", " + KindName(kind));
      COrlundView* pStaff = nullptr;
      COrlundView* pDept = nullptr;
      // The department form showing a department (the first, or for Prev
      // Row the last).
      auto start = [&]() -> bool {
        if (path == Path::ParentRow || path == Path::OpenAction) {
          if (!(pStaff = OpenStaff(path == Path::ParentRow))) return false;
          pStaff->Search(-1, FALSE);
          pStaff->RunOpenFormAction(
              static_cast<CActionBtnCtrl*>(COrlundView::GetObjectCtrl(Ob(*pStaff, "OpenDept")))->GetRecord());
          AfxPumpMessages();
          if (!(pDept = Departments(pStaff))) return false;
          SortDepartments(*pDept);
          Show(*pDept);
          // A form the Open action only hands values to searches by itself
          // once linked.
          if (path == Path::OpenAction) Click(*pDept, "FindButton");
          return true;
        }
        if (!(pDept = OpenDepartments())) return false;
        Click(*pDept, "FindButton");
        if (path == Path::PrevRow) {
          Click(*pDept, "NextButton");
          Click(*pDept, "NextButton");
        }
        return true;
      };
      // Runs the path, the question answered so.
      auto run = [&](int nAnswer) {
        const HWND hDept = pDept->GetSafeHwnd();
        auto expectQuestion = [&] {
          ExpectMessageBox(nAnswer, kQuestion);
          if (nAnswer == IDYES) ExpectMessageBox(IDOK, kUpdateOne);
        };
        switch (path) {
          case Path::NextRow: expectQuestion(); Click(*pDept, "NextButton"); break;
          case Path::PrevRow: expectQuestion(); Click(*pDept, "BackButton"); break;
          case Path::Search:
            expectQuestion();
            // The typed text or the row picked is a condition the rows no
            // longer meet once it was dropped.
            if (nAnswer == IDNO && kind != Kind::LobText) ExpectMessageBox(IDOK, "沒有符合");
            Click(*pDept, "FindButton");
            break;
          case Path::Clear: expectQuestion(); Click(*pDept, "ClearButton"); break;
          case Path::ParentRow: expectQuestion(); Click(*pStaff, "NextButton"); break;
          case Path::OpenAction:
            Type(*pStaff, "EmpDept", Shown(*pDept, "DeptBox") == "A01" ? "B02" : "A01");
            expectQuestion();
            Click(*pStaff, "OpenDept");
            break;
          case Path::UpdateCancel:
            ExpectMessageBox(IDCANCEL, kUpdateOne);
            Click(*pDept, "SaveButton");
            EXPECT_TRUE(Shows(*pDept, kind)) << "Cancel at Update keeps what was given";
            expectQuestion();
            Click(*pDept, "NextButton");
            break;
          case Path::Close:
            expectQuestion();
            pDept->GetParentFrame()->SendMessage(WM_CLOSE);
            AfxPumpMessages();
            break;
        }
        if (!::IsWindow(hDept)) pDept = nullptr;
        EXPECT_EQ(PendingMessageBoxes(), 0u);
        ResetMessageBoxes();
        if (pDept) pDept->Commit();
      };

      ASSERT_TRUE(start());
      std::string shown = Shown(*pDept, "DeptBox").GetString();
      ASSERT_FALSE(shown.empty());
      Give(*pDept, kind);
      ASSERT_TRUE(Shows(*pDept, kind));
      ASSERT_TRUE(pDept->HasUnwrittenFieldChanges());

      // Cancel: the form stays on its row with what was given, unwritten.
      run(IDCANCEL);
      ASSERT_NE(pDept, nullptr) << "the form stays";
      EXPECT_EQ(std::string(Shown(*pDept, "DeptBox").GetString()), shown);
      EXPECT_TRUE(Shows(*pDept, kind));
      EXPECT_TRUE(pDept->HasUnwrittenFieldChanges());
      EXPECT_EQ(Rows(all), before);

      // No: what was given is dropped, and the path goes on.
      run(IDNO);
      EXPECT_EQ(Rows(all), before);
      if (path == Path::Close) {
        EXPECT_EQ(pDept, nullptr) << "the form went";
      } else if (pDept) {
        EXPECT_FALSE(pDept->HasUnwrittenFieldChanges());
        if (path != Path::Search) {
          EXPECT_NE(std::string(Shown(*pDept, "DeptBox").GetString()), shown) << "the row shown was replaced";
        }
      }

      // Yes: the row is written, and the path goes on.
      if (!pDept) {
        ASSERT_TRUE(start());
      } else if (path == Path::Search || path == Path::Clear || path == Path::OpenAction) {
        if (path != Path::OpenAction) {
          // Clear leaves the grid on the row picked: a condition too.
          pDept->ClearControls(1);
          Grid(*pDept)->SetCurrentCell(-1, -1);
        }
        Click(*pDept, "FindButton");
      }
      shown = Shown(*pDept, "DeptBox").GetString();
      ASSERT_FALSE(shown.empty());
      const Table expected = Written(kind, Stored(shown));
      Give(*pDept, kind);
      ASSERT_TRUE(pDept->HasUnwrittenFieldChanges());
      run(IDYES);
      EXPECT_EQ(Stored(shown), expected);
      if (pDept) {
        EXPECT_FALSE(pDept->HasUnwrittenFieldChanges());
        if (path != Path::Search && path != Path::Clear) {
          EXPECT_NE(std::string(Shown(*pDept, "DeptBox").GetString()), shown) << "the row shown was replaced";
        }
      }

      // The departments as they were, for the next case.
      m_app.CloseAllDocuments(TRUE);
      AfxPumpMessages();
      ResetMessageBoxes();
      Exec("DELETE FROM " + T("DEPT"));
      for (const auto& row : before)
        Exec("INSERT INTO " + T("DEPT") + " VALUES ('" + row[0] + "', '" + row[1] + "', " + row[2] + ", '" + row[3] + "')");
    }
  }
}

// A formatted number typed again with the text it shows, beside a change
// Update writes: once written, nothing of the row is asked about again;
// and Yes at closing, which writes the row, closes the form.
TEST_P(RowQuestionFormTest, WhatUpdateWroteIsNotAskedAboutAgain) {
  SetProfile("ConfirmOnUpdate", 0);
  m_app.LoadOptions();
  Exec("CREATE TABLE " + T("PAY") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), SAL DECIMAL(11,2))");
  Exec("INSERT INTO " + T("PAY") + " VALUES (1, 'Smith', 73504.67)");
  const std::string path = WriteForm(
      "table OWNER.PAY primary ID:INTEGER NAME:VARCHAR(20)? SAL:DECIMAL(11,2)?\n"
      "edit 10 10 100 20 PAY.ID\n"
      "name PayId\n"
      "edit 120 10 100 20 PAY.NAME\n"
      "name PayName\n"
      "edit 230 10 100 20 PAY.SAL\n"
      "name PaySal\n"
      "button 10 250 80 24 \"Find\" Search\n"
      "name FindButton\n"
      "button 280 250 80 24 \"Save\" Update\n"
      "name SaveButton\n");
  auto* pDoc = dynamic_cast<COrlundDoc*>(m_app.OpenDocumentFile(path.c_str()));
  AfxPumpMessages();
  COrlundView* pView = pDoc ? pDoc->GetFormView() : nullptr;
  ASSERT_NE(pView, nullptr);
  Show(*pView);
  Click(*pView, "FindButton");
  ASSERT_EQ(std::string(Shown(*pView, "PaySal").GetString()), "73,504.67");
  auto retype = [&](const char* code, const char* text) {
    QWidget* w = Widget(*pView, code);
    ASSERT_NE(w, nullptr);
    w->setFocus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, text);
    AfxPumpMessages();
  };
  const std::string stored = "SELECT NAME, SAL FROM " + T("PAY");
  retype("PaySal", "73,504.67");
  retype("PayName", "Smith Jr");
  ASSERT_TRUE(pView->HasUnwrittenFieldChanges());
  Click(*pView, "SaveButton");
  EXPECT_FALSE(pView->HasUnwrittenFieldChanges()) << "what Update wrote shows as written";
  pView->Commit();
  EXPECT_EQ(Rows(stored), (Table{{"Smith Jr", "73504.67"}}));

  retype("PayName", "Smith III");
  const HWND hFrame = pView->GetParentFrame()->GetSafeHwnd();
  ExpectMessageBox(IDYES, kQuestion);
  pView->GetParentFrame()->SendMessage(WM_CLOSE);
  AfxPumpMessages();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_FALSE(::IsWindow(hFrame)) << "the Yes that wrote the row closes the form";
  EXPECT_EQ(Rows(stored), (Table{{"Smith III", "73504.67"}}));
}

// A list view that stands for the row's value, as the grid above does: the
// row the fetch selects is no change, a row the user picks is (asked about
// before Next Row, and written with Yes); dropping it selects the row's
// value again.
TEST_P(RowQuestionFormTest, ARowPickedInAListViewIsAChange) {
  COrlundView* pView = OpenForm(
      "table OWNER.DEPT primary DEPTNO:CHAR(3) DNAME:VARCHAR(20)? MGR:INTEGER? NOTE:CLOB?\n"
      "edit 10 10 100 20 DEPT.DEPTNO\n"
      "name DeptBox\n"
      "list 10 40 300 120 DEPT.MGR NAME=Name\n"
      "select \"SELECT ID, NAME FROM " + T("EMP") + " ORDER BY ID\"\n"
      "name BossList\n"
      "button 10 250 80 24 \"Next\" \"Next Row\"\n"
      "name NextButton\n",
      [](CVyrDoc& doc) { doc.GetPanelRecord().GetTableAt(0)->SetColumns(nullptr); });
  ASSERT_NE(pView, nullptr);
  SortDepartments(*pView);
  Show(*pView);
  pView->Search(-1, FALSE);
  ASSERT_STREQ(Shown(*pView, "DeptBox"), "A01");
  auto* pList = dynamic_cast<CListCtrl*>(dynamic_cast<CCorvelCtrl*>(Ob(*pView, "BossList"))->GetCtrlWnd());
  ASSERT_NE(pList, nullptr);
  EXPECT_EQ(pList->GetNextItem(-1, LVNI_SELECTED), 0) << "A01's manager, Smith";
  EXPECT_FALSE(pView->HasUnwrittenFieldChanges()) << "the fetch's own selection";

  // The user picks Jones.
  auto pick = [&](int nItem) {
    CRect rc;
    ASSERT_TRUE(pList->GetItemRect(nItem, &rc, LVIR_BOUNDS));
    auto* pTree = qobject_cast<QTreeWidget*>(pList->GetQWidget());
    ASSERT_NE(pTree, nullptr);
    const QPoint at = QPoint(rc.CenterPoint().x, rc.CenterPoint().y) + pTree->contentsRect().topLeft() -
                      pTree->viewport()->geometry().topLeft();
    QTest::mouseClick(pTree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    AfxPumpMessages();
  };
  pick(1);
  ASSERT_EQ(pList->GetNextItem(-1, LVNI_SELECTED), 1);
  EXPECT_TRUE(pView->HasUnwrittenFieldChanges());

  // Cancel stays with the pick; No drops it and moves on.
  ExpectMessageBox(IDCANCEL, kQuestion);
  pView->FetchRow(TRUE, 0);
  EXPECT_STREQ(Shown(*pView, "DeptBox"), "A01");
  EXPECT_EQ(pList->GetNextItem(-1, LVNI_SELECTED), 1);
  ExpectMessageBox(IDNO, kQuestion);
  pView->FetchRow(TRUE, 0);
  EXPECT_STREQ(Shown(*pView, "DeptBox"), "B02");
  EXPECT_EQ(pList->GetNextItem(-1, LVNI_SELECTED), 2) << "B02's manager, Adams";
  EXPECT_FALSE(pView->HasUnwrittenFieldChanges());

  // Yes writes it.
  pick(1);
  ExpectMessageBox(IDYES, kQuestion);
  pView->FetchRow(TRUE, 0);
  EXPECT_STREQ(Shown(*pView, "DeptBox"), "C03");
  pView->Commit();
  EXPECT_EQ(Rows("SELECT DEPTNO, MGR FROM " + T("DEPT") + " ORDER BY DEPTNO"),
            (Table{{"A01", "1"}, {"B02", "2"}, {"C03", "1"}}));
}

// A large object's file that its program saved since the form showed it
// is a change Update writes: closing asks, and Yes writes the file.
TEST_P(RowQuestionFormTest, ALargeObjectsFileSavedSinceItWasShownIsAChange) {
  COrlundView* pView = OpenDepartments();
  ASSERT_NE(pView, nullptr);
  Click(*pView, "FindButton");
  ASSERT_STREQ(Shown(*pView, "DeptBox"), "A01");
  EXPECT_FALSE(pView->HasUnwrittenFieldChanges());
  CVyrColumn* pColumn = pView->GetColumnByCtrlId(int(COrlundView::GetObjectCtrl(Ob(*pView, "Note"))->GetControlID()));
  ASSERT_NE(pColumn, nullptr);
  const std::string file = pColumn->GetEditText().GetString();
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "alpha, saved";
  }
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
  EXPECT_TRUE(pView->HasUnwrittenFieldChanges());
  ExpectMessageBox(IDYES, kQuestion);
  pView->GetParentFrame()->SendMessage(WM_CLOSE);
  AfxPumpMessages();
  EXPECT_EQ(Stored("A01"), (Table{{"Sales", "1", "alpha, saved"}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, RowQuestionFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace engine_row_question_test
