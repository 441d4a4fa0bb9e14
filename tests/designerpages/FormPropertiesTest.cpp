// The form properties sheet on a demo form (SQLite) given a second table:
// the general page's fields to the form's panel and back, Cancel leaving
// the form's archive byte for byte, joins and sorts added, moved and
// deleted through their dialogs, and every join and sort the pages make or
// take out freed exactly once, whatever the order of the edits (the ASan
// build checks that).
#include <QApplication>
#include <QImage>
#include <QWidget>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../vyrapp/DesignerFixture.h"
#include "designer/VwObs.h"
#include "designerpages/AttribAdvBtnPg.h"
#include "designerpages/AttribBtnActionPg.h"
#include "designerpages/AttribBtnAdvRunCtrlPg.h"
#include "designerpages/AttribBtnAdvRunSQLPg.h"
#include "designerpages/AttribColumnPg.h"
#include "designerpages/CtrlAttributesSheet.h"
#include "designerpages/FormPropertiesSheet.h"
#include "designerpages/PanelAttributesSheet.h"
#include "designerpages/PanelTablesPg.h"
#include "formmodel/FormColumns.h"
#include "formmodel/JoinCondition.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/SortCondition.h"
#include "formmodel/Table.h"
#include "foundations/KoltWrappers.h"
#include "foundations/SqlTypes.h"
#include "res/vyr/resource.h"
#include "ui/CommCtrl.h"
#include "ui/ModalResponder.h"
#include "ui/PropertySheet.h"

namespace formprops_test {

using namespace vyrviewtest;
using Bytes = std::vector<BYTE>;
using Texts = std::vector<std::string>;

struct Col {
  const char* name;
  short type;
};

CTable* MakeTable(const char* owner, const char* name, std::initializer_list<Col> cols) {
  auto* t = new CTable;
  t->SetOwner(owner);
  t->SetName(name);
  auto* pColumns = new IAColumns(CFormColumns::Create(), TRUE);
  pColumns->SetCount(SHORT(cols.size()));
  int i = 0;
  for (const Col& c : cols) {
    IAColumn* p = pColumns->GetItemChecked(i++);
    p->SetName(c.name);
    p->SetSqlType(c.type);
    delete p;
  }
  t->SetColumns(pColumns);
  return t;
}

// Every join and sort names a column of the panel's tables (any column of
// a table whose columns the form does not know), and no object is held
// twice.
void CheckPanel(CPanelAttributes& panel) {
  std::set<const CObject*> seen;
  auto column = [&](LONG t, LONG c) {
    const CTable* pTable = panel.GetTableAt(int(t));
    ASSERT_NE(pTable, nullptr) << "table " << t;
    const SHORT nColumns = pTable->GetColumns()->GetCount();
    EXPECT_TRUE(c >= 0 && (c < nColumns || nColumns == 0)) << "column " << c;
  };
  for (CObject* p : panel.GetJoinConditions()) {
    EXPECT_TRUE(seen.insert(p).second);
    auto* j = static_cast<CJoinCondition*>(p);
    column(j->m_nLeftTable, j->m_nLeftColumn);
    column(j->m_nRightTable, j->m_nRightColumn);
  }
  for (CObject* p : panel.GetSortConditions()) {
    EXPECT_TRUE(seen.insert(p).second);
    auto* s = static_cast<CSortCondition*>(p);
    column(s->m_nTable, s->m_nColumn);
  }
}

HWND Item(CWnd& dlg, int id) {
  CWnd* p = dlg.GetDlgItem(id);
  return p ? p->m_hWnd : nullptr;
}
void Click(CWnd& dlg, int id) { ::SendMessage(Item(dlg, id), BM_CLICK, 0, 0); }
BOOL Enabled(CWnd& dlg, int id) { return ::IsWindowEnabled(Item(dlg, id)); }

// The texts of a list box (LB_) or combo box (CB_) by its count and get
// messages.
Texts ItemTexts(CWnd& dlg, int id, UINT nCount, UINT nGet) {
  Texts out;
  HWND h = Item(dlg, id);
  const int n = int(::SendMessage(h, nCount, 0, 0));
  for (int i = 0; i < n; ++i) {
    char buf[512] = {};
    ::SendMessage(h, nGet, WPARAM(i), reinterpret_cast<LPARAM>(buf));
    out.emplace_back(buf);
  }
  return out;
}
Texts ListTexts(CWnd& dlg, int id) { return ItemTexts(dlg, id, LB_GETCOUNT, LB_GETTEXT); }
Texts ComboTexts(CWnd& dlg, int id) { return ItemTexts(dlg, id, CB_GETCOUNT, CB_GETLBTEXT); }
int ListSel(CWnd& dlg, int id) { return int(::SendMessage(Item(dlg, id), LB_GETCURSEL, 0, 0)); }
void SetListSel(CWnd& dlg, int id, int n) {
  ::SendMessage(Item(dlg, id), LB_SETCURSEL, WPARAM(n), 0);
  ::SendMessage(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(dlg, id)));
}

void ChooseTable(CWnd& dlg, int id, int n) {
  ::SendMessage(Item(dlg, id), CB_SETCURSEL, WPARAM(n), 0);
  ::SendMessage(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(dlg, id)));
}
void ChooseRow(CWnd& dlg, int id, int row) {
  LVITEM it{};
  it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  it.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessage(Item(dlg, id), LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&it));
}

void Grab(CWnd& sheet, const char* name) {
  sheet.GetFrameQWidget()->grab().toImage().save(QString("/tmp/formprops-%1.png").arg(name));
}

// Pages in the order the sheet shows them (the tables page, when the
// program has it, comes before these).
int JoinPage(CPropertySheet& s) { return s.GetPageCount() - 3; }
int SortPage(CPropertySheet& s) { return s.GetPageCount() - 2; }
int GeneralPage(CPropertySheet& s) { return s.GetPageCount() - 1; }
CPropertyPage& Show(CPropertySheet& s, int n) {
  EXPECT_TRUE(s.SetActivePage(n));
  return *s.GetActivePage();
}

class FormPropertiesTest : public DesignerFixture {
protected:
  void SetUp() override {
    DesignerFixture::SetUp();
    m_view = Open("EMPFORM.vyr");
    ASSERT_NE(m_view, nullptr);
    m_doc = m_view->GetDocument();
    // EMPLOYEE has 13 columns: EMPNO INTEGER, LASTNAME VARCHAR, FIRSTNAME,
    // NAME_EN, DEPTNO CHAR, ...
    Panel().AddTable(Department());
    m_doc->SetModifiedFlag(FALSE);
    // Text objects measure themselves when first painted, which their
    // bytes keep: the form is painted before any bytes are compared.
    m_view->Invalidate();
    m_view->UpdateWindow();
    QApplication::processEvents();
  }

  CPanelAttributes& Panel() { return m_doc->GetPanelRecord(); }
  static CTable* Department() {
    return MakeTable("HR", "DEPARTMENT",
                     {{"DEPTNO", SQLTYPE_CHAR}, {"DEPTNAME", SQLTYPE_VARCHAR}, {"MGRNO", SQLTYPE_INTEGER + 1}});
  }
  Bytes Archive() {
    CByteArray a;
    m_doc->StoreArchive(a);
    return Bytes(a.GetData(), a.GetData() + a.GetSize());
  }
  void AddJoin(LONG lt, SHORT lc, LONG rt, SHORT rc) {
    auto* j = new CJoinCondition;
    j->m_nLeftTable = lt;
    j->m_nLeftColumn = lc;
    j->m_nRightTable = rt;
    j->m_nRightColumn = rc;
    Panel().GetJoinConditions().Add(j);
  }
  void AddSort(LONG t, SHORT c, BOOL bAscending) {
    auto* s = new CSortCondition;
    s->m_nTable = t;
    s->m_nColumn = c;
    s->m_bAscending = bAscending;
    Panel().GetSortConditions().Add(s);
  }

  // Runs the sheet from the view's command; act gets the sheet and ends it.
  BOOL Run(const std::function<void(CPropertySheet&)>& act) {
    BOOL bChanged = FALSE;
    CModalResponder::ExpectDialog(0, [&](CDialog& first) {
      auto* pSheet = dynamic_cast<CPropertySheet*>(first.GetParent());
      ASSERT_NE(pSheet, nullptr);
      act(*pSheet);
    }, IDCANCEL);
    bChanged = vyr::EditFormProperties(*m_doc, m_view);
    EXPECT_EQ(CModalResponder::Pending(), 0);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    CheckPanel(Panel());
    return bChanged;
  }

  // In the join dialog: table 1's row r1 against table 2's row r2.
  static void PickJoin(CDialog& d, int t1, int r1, int t2, int r2) {
    ChooseTable(d, IDC_VYR_JOIN_TABLE1, t1);
    ChooseTable(d, IDC_VYR_JOIN_TABLE2, t2);
    ChooseRow(d, IDC_VYR_JOIN_COLUMNS1, r1);
    ChooseRow(d, IDC_VYR_JOIN_COLUMNS2, r2);
  }
  // Adds a join through the join page's Add and its dialog.
  static void AddJoinThroughDialog(CPropertyPage& page, int r1, int r2) {
    CModalResponder::ExpectDialog(IDD_VYR_JOIN, [&](CDialog& d) {
      PickJoin(d, 0, r1, 1, r2);
      Click(d, IDOK);
    }, IDCANCEL);
    Click(page, IDC_VYR_PANEL_ADD);
  }
  // Adds sort conditions on the sort dialog's rows.
  static void AddSortsThroughDialog(CPropertyPage& page, std::vector<int> rows, BOOL bAscending) {
    CModalResponder::ExpectDialog(IDD_VYR_SORT, [&](CDialog& d) {
      for (int r : rows) ::SendMessage(Item(d, IDC_VYR_SORT_COLUMNS), LB_SETSEL, TRUE, r);
      Click(d, bAscending ? IDC_VYR_SORT_ASCENDING : IDC_VYR_SORT_DESCENDING);
      Click(d, IDOK);
      Click(d, IDCANCEL);
    }, IDCANCEL);
    Click(page, IDC_VYR_PANEL_ADD);
  }

  CVyrView* m_view = nullptr;
  CVyrDoc* m_doc = nullptr;
};

TEST_F(FormPropertiesTest, JoinsAreAddedMovedAndDeletedInTheOrderThePanelKeeps) {
  AddJoin(0, 4, 1, 0);  // EMPLOYEE.DEPTNO = DEPARTMENT.DEPTNO
  EXPECT_TRUE(Run([&](CPropertySheet& s) {
    CPropertyPage& page = Show(s, JoinPage(s));
    EXPECT_EQ(ListTexts(page, IDC_VYR_PANEL_JOIN_LIST), (Texts{"HR.EMPLOYEE.DEPTNO = HR.DEPARTMENT.DEPTNO"}));
    // OK waits for a column on both sides; differing types are refused
    // and the dialog stays.
    CModalResponder::ExpectDialog(IDD_VYR_JOIN, [&](CDialog& d) {
      EXPECT_FALSE(Enabled(d, IDOK));
      ChooseRow(d, IDC_VYR_JOIN_COLUMNS1, 1);
      EXPECT_FALSE(Enabled(d, IDOK));
      ChooseRow(d, IDC_VYR_JOIN_COLUMNS2, 0);  // VARCHAR against CHAR
      EXPECT_TRUE(Enabled(d, IDOK));
      Grab(d, "join-dialog");
      ExpectMessageBox(IDOK, "無法結合資料類型不相容的直欄");
      Click(d, IDOK);
      EXPECT_NE(d.m_hWnd, nullptr);
      PickJoin(d, 0, 0, 1, 2);  // INTEGER against nullable INTEGER
      Click(d, IDOK);
    }, IDCANCEL);
    Click(page, IDC_VYR_PANEL_ADD);
    EXPECT_EQ(ListTexts(page, IDC_VYR_PANEL_JOIN_LIST),
              (Texts{"HR.EMPLOYEE.DEPTNO = HR.DEPARTMENT.DEPTNO", "HR.EMPLOYEE.EMPNO = HR.DEPARTMENT.MGRNO"}));
    EXPECT_EQ(ListSel(page, IDC_VYR_PANEL_JOIN_LIST), 1);
    EXPECT_FALSE(Enabled(page, IDC_VYR_PANEL_MOVE_DOWN));
    EXPECT_TRUE(Enabled(page, IDC_VYR_PANEL_MOVE_UP));
    Grab(s, "join-page");
    Click(page, IDC_VYR_PANEL_MOVE_UP);
    EXPECT_EQ(ListSel(page, IDC_VYR_PANEL_JOIN_LIST), 0);
    EXPECT_FALSE(Enabled(page, IDC_VYR_PANEL_MOVE_UP));
    // The join that was there is deleted; the new one stays, first.
    SetListSel(page, IDC_VYR_PANEL_JOIN_LIST, 1);
    Click(page, IDC_VYR_PANEL_DELETE);
    EXPECT_EQ(ListTexts(page, IDC_VYR_PANEL_JOIN_LIST), (Texts{"HR.EMPLOYEE.EMPNO = HR.DEPARTMENT.MGRNO"}));
    AddJoinThroughDialog(page, 4, 0);
    s.PressButton(PSBTN_OK);
  }));
  EXPECT_TRUE(m_doc->IsModified());
  CObArray& joins = Panel().GetJoinConditions();
  ASSERT_EQ(joins.GetSize(), 2);
  auto* j = static_cast<CJoinCondition*>(joins[0]);
  EXPECT_EQ(std::vector<LONG>({j->m_nLeftTable, j->m_nLeftColumn, j->m_nRightTable, j->m_nRightColumn}),
            std::vector<LONG>({0, 0, 1, 2}));
  j = static_cast<CJoinCondition*>(joins[1]);
  EXPECT_EQ(std::vector<LONG>({j->m_nLeftTable, j->m_nLeftColumn, j->m_nRightTable, j->m_nRightColumn}),
            std::vector<LONG>({0, 4, 1, 0}));
}

TEST_F(FormPropertiesTest, SortConditionsComeFromTheSortDialogInListOrder) {
  AddSort(0, 1, TRUE);
  EXPECT_TRUE(Run([&](CPropertySheet& s) {
    CPropertyPage& page = Show(s, SortPage(s));
    EXPECT_EQ(ListTexts(page, IDC_VYR_PANEL_SORT_LIST), (Texts{"升序依據為 HR.EMPLOYEE.LASTNAME"}));
    // Three columns, descending, then the same column again: the dialog
    // stays open between adds and nothing refuses a repeat.
    CModalResponder::ExpectDialog(IDD_VYR_SORT, [&](CDialog& d) {
      HWND list = Item(d, IDC_VYR_SORT_COLUMNS);
      EXPECT_EQ(::SendMessage(list, LB_GETCOUNT, 0, 0), 13 + 3);
      for (int r : {14, 0, 13}) ::SendMessage(list, LB_SETSEL, TRUE, r);
      Click(d, IDC_VYR_SORT_DESCENDING);
      Grab(d, "sort-dialog");
      Click(d, IDOK);
      EXPECT_NE(d.m_hWnd, nullptr);
      ::SendMessage(list, LB_SETSEL, FALSE, -1);
      ::SendMessage(list, LB_SETSEL, TRUE, 0);
      Click(d, IDC_VYR_SORT_ASCENDING);
      Click(d, IDOK);
      Click(d, IDCANCEL);
    }, IDCANCEL);
    Click(page, IDC_VYR_PANEL_ADD);
    EXPECT_EQ(ListTexts(page, IDC_VYR_PANEL_SORT_LIST),
              (Texts{"升序依據為 HR.EMPLOYEE.LASTNAME", "降序依據為 HR.EMPLOYEE.EMPNO",
                     "降序依據為 HR.DEPARTMENT.DEPTNO", "降序依據為 HR.DEPARTMENT.DEPTNAME",
                     "升序依據為 HR.EMPLOYEE.EMPNO"}));
    EXPECT_EQ(ListSel(page, IDC_VYR_PANEL_SORT_LIST), 4);
    Grab(s, "sort-page");
    Click(page, IDC_VYR_PANEL_MOVE_UP);
    SetListSel(page, IDC_VYR_PANEL_SORT_LIST, 0);
    EXPECT_FALSE(Enabled(page, IDC_VYR_PANEL_MOVE_UP));
    Click(page, IDC_VYR_PANEL_DELETE);
    EXPECT_EQ(ListSel(page, IDC_VYR_PANEL_SORT_LIST), 0);
    s.PressButton(PSBTN_OK);
  }));
  std::vector<std::vector<LONG>> got;
  for (CObject* p : Panel().GetSortConditions()) {
    auto* c = static_cast<CSortCondition*>(p);
    got.push_back({c->m_nTable, c->m_nColumn, c->m_bAscending});
  }
  EXPECT_EQ(got, (std::vector<std::vector<LONG>>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 1, 0}}));
}

// A form that uses EMPLOYEE twice (a self-join): the join dialog, the join
// and sort pages and the sort dialog tell the two uses apart by the name
// the user program gives the later one.
TEST_F(FormPropertiesTest, TheUsesOfASelfJoinedTableAreListedApart) {
  CTable* pAgain = Panel().GetTableAt(0)->Clone();
  pAgain->SetPrimary(FALSE);
  Panel().AddTable(pAgain);
  AddSort(2, 1, TRUE);
  EXPECT_TRUE(Run([&](CPropertySheet& s) {
    CPropertyPage& page = Show(s, JoinPage(s));
    CModalResponder::ExpectDialog(IDD_VYR_JOIN, [&](CDialog& d) {
      const Texts tables{"HR.EMPLOYEE", "HR.DEPARTMENT", "HR.EMPLOYEE (T3)"};
      EXPECT_EQ(ComboTexts(d, IDC_VYR_JOIN_TABLE1), tables);
      EXPECT_EQ(ComboTexts(d, IDC_VYR_JOIN_TABLE2), tables);
      PickJoin(d, 2, 0, 0, 0);
      Grab(d, "self-join-dialog");
      Click(d, IDOK);
    }, IDCANCEL);
    Click(page, IDC_VYR_PANEL_ADD);
    EXPECT_EQ(ListTexts(page, IDC_VYR_PANEL_JOIN_LIST), (Texts{"HR.EMPLOYEE (T3).EMPNO = HR.EMPLOYEE.EMPNO"}));
    CPropertyPage& sorts = Show(s, SortPage(s));
    EXPECT_EQ(ListTexts(sorts, IDC_VYR_PANEL_SORT_LIST), (Texts{"升序依據為 HR.EMPLOYEE (T3).LASTNAME"}));
    CModalResponder::ExpectDialog(IDD_VYR_SORT, [&](CDialog& d) {
      const Texts rows = ListTexts(d, IDC_VYR_SORT_COLUMNS);
      ASSERT_EQ(rows.size(), 13u + 3u + 13u);
      EXPECT_EQ(rows[0], "HR.EMPLOYEE.EMPNO");
      EXPECT_EQ(rows[16], "HR.EMPLOYEE (T3).EMPNO");
      Click(d, IDCANCEL);
    }, IDCANCEL);
    Click(sorts, IDC_VYR_PANEL_ADD);
    s.PressButton(PSBTN_OK);
  }));
  ASSERT_EQ(Panel().GetJoinConditions().GetSize(), 1);
  auto* j = static_cast<CJoinCondition*>(Panel().GetJoinConditions()[0]);
  EXPECT_EQ(std::vector<LONG>({j->m_nLeftTable, j->m_nLeftColumn, j->m_nRightTable, j->m_nRightColumn}),
            std::vector<LONG>({2, 0, 0, 0}));
}

// A join or sort naming no column of the form's tables (a damaged form)
// keeps the form from being saved: the pages list it, with "?" for what
// the form lacks, so that it can be deleted, and the form saves after.
TEST_F(FormPropertiesTest, ConditionsNamingNoColumnAreListedToBeDeleted) {
  AddJoin(0, 4, 1, 0);
  AddJoin(0, 40, 1, 0);  // EMPLOYEE has 13 columns
  AddSort(0, 30, TRUE);
  AddSort(0, 1, FALSE);
  const fs::path path = fs::path(m_config->Dir()) / "broken.vyr";
  ExpectMessageBox(IDOK, "結合條件 2：HR.EMPLOYEE.? = HR.DEPARTMENT.DEPTNO\n排序條件 1：HR.EMPLOYEE.?\n");
  EXPECT_FALSE(m_doc->OnSaveDocument(path.c_str()));
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(fs::exists(fs::path(path).replace_extension(".qoj")));

  const char* const kOutside = "The column index is outside the collection.";
  EXPECT_TRUE(Run([&](CPropertySheet& s) {
    ExpectMessageBox(IDOK, kOutside);
    CPropertyPage& joins = Show(s, JoinPage(s));
    EXPECT_EQ(ListTexts(joins, IDC_VYR_PANEL_JOIN_LIST),
              (Texts{"HR.EMPLOYEE.DEPTNO = HR.DEPARTMENT.DEPTNO", "HR.EMPLOYEE.? = HR.DEPARTMENT.DEPTNO"}));
    SetListSel(joins, IDC_VYR_PANEL_JOIN_LIST, 1);
    Click(joins, IDC_VYR_PANEL_DELETE);
    ExpectMessageBox(IDOK, kOutside);
    CPropertyPage& sorts = Show(s, SortPage(s));
    EXPECT_EQ(ListTexts(sorts, IDC_VYR_PANEL_SORT_LIST),
              (Texts{"升序依據為 HR.EMPLOYEE.?", "降序依據為 HR.EMPLOYEE.LASTNAME"}));
    Grab(s, "broken-sort");
    SetListSel(sorts, IDC_VYR_PANEL_SORT_LIST, 0);
    Click(sorts, IDC_VYR_PANEL_DELETE);
    s.PressButton(PSBTN_OK);
  }));
  EXPECT_EQ(Panel().GetJoinConditions().GetSize(), 1);
  EXPECT_EQ(Panel().GetSortConditions().GetSize(), 1);
  EXPECT_TRUE(m_doc->OnSaveDocument(path.c_str()));
  EXPECT_EQ(PendingMessageBoxes(), 0u);
}

// Conditions a form holds without the tables for them (a damaged or older
// file: one table and a join, no table and a sort) keep it from being
// saved: the pages the message names list them, with "?", and delete them,
// though they offer no new ones without the tables; the form saves after.
TEST_F(FormPropertiesTest, ConditionsTheFormLacksTablesForAreListedToBeDeleted) {
  CTable* pDepartment = Panel().GetTableAt(1);
  Panel().RemoveTable(pDepartment);
  delete pDepartment;
  AddJoin(0, 4, 1, 0);
  const fs::path path = fs::path(m_config->Dir()) / "onetable.vyr";
  ExpectMessageBox(IDOK, "結合條件 1：HR.EMPLOYEE.DEPTNO = ?.?\n請在「表單屬性」中更正或刪除這些條件。");
  EXPECT_FALSE(m_doc->OnSaveDocument(path.c_str()));
  EXPECT_TRUE(Run([&](CPropertySheet& s) {
    CPropertyPage& joins = Show(s, JoinPage(s));
    Grab(s, "one-table-join");
    EXPECT_EQ(ListTexts(joins, IDC_VYR_PANEL_JOIN_LIST), (Texts{"HR.EMPLOYEE.DEPTNO = ?.?"}));
    EXPECT_TRUE(Enabled(joins, IDC_VYR_PANEL_JOIN_LIST));
    EXPECT_FALSE(Enabled(joins, IDC_VYR_PANEL_ADD));
    SetListSel(joins, IDC_VYR_PANEL_JOIN_LIST, 0);
    ASSERT_TRUE(Enabled(joins, IDC_VYR_PANEL_DELETE));
    Click(joins, IDC_VYR_PANEL_DELETE);
    EXPECT_FALSE(Enabled(joins, IDC_VYR_PANEL_DELETE));
    EXPECT_FALSE(Enabled(joins, IDC_VYR_PANEL_ADD));
    s.PressButton(PSBTN_OK);
  }));
  EXPECT_EQ(Panel().GetJoinConditions().GetSize(), 0);
  EXPECT_TRUE(m_doc->OnSaveDocument(path.c_str()));

  // Without any table: a sort is listed and deleted alike.
  CTable* pEmployee = Panel().GetTableAt(0);
  Panel().RemoveTable(pEmployee);
  delete pEmployee;
  AddSort(0, 1, TRUE);
  Run([&](CPropertySheet& s) {
    CPropertyPage& sorts = Show(s, SortPage(s));
    EXPECT_EQ(ListTexts(sorts, IDC_VYR_PANEL_SORT_LIST), (Texts{"升序依據為 ?.?"}));
    EXPECT_FALSE(Enabled(sorts, IDC_VYR_PANEL_ADD));
    SetListSel(sorts, IDC_VYR_PANEL_SORT_LIST, 0);
    Click(sorts, IDC_VYR_PANEL_DELETE);
    s.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(Panel().GetSortConditions().GetSize(), 0);
}

// A table the form knows no columns of (one described without its server)
// has nothing to hold a join or sort against: they are stored as they are,
// as the bindings of controls on it are, and the pages list them with "?"
// and no message.
TEST_F(FormPropertiesTest, ConditionsOnATableWithoutItsColumnsAreStored) {
  Panel().AddTable(MakeTable("HR", "PROJECT", {}));
  AddJoin(0, 0, 2, 3);
  AddSort(2, 1, FALSE);
  const fs::path path = fs::path(m_config->Dir()) / "undescribed.vyr";
  EXPECT_TRUE(m_doc->OnSaveDocument(path.c_str()));
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  CVyrDoc back;
  ASSERT_TRUE(back.OnOpenDocument(path.c_str()));
  EXPECT_EQ(back.GetPanelRecord().GetJoinConditions().GetSize(), 1);
  EXPECT_EQ(back.GetPanelRecord().GetSortConditions().GetSize(), 1);
  Run([&](CPropertySheet& s) {
    EXPECT_EQ(ListTexts(Show(s, JoinPage(s)), IDC_VYR_PANEL_JOIN_LIST),
              (Texts{"HR.EMPLOYEE.EMPNO = HR.PROJECT.?"}));
    EXPECT_EQ(ListTexts(Show(s, SortPage(s)), IDC_VYR_PANEL_SORT_LIST), (Texts{"降序依據為 HR.PROJECT.?"}));
    s.PressButton(PSBTN_CANCEL);
  });
}

TEST_F(FormPropertiesTest, PagesThatLackTablesShowNothingAndOfferNothing) {
  struct Case {
    int nTables;
    BOOL bJoins, bSorts;
  };
  for (Case c : {Case{2, TRUE, TRUE}, Case{1, FALSE, TRUE}, Case{0, FALSE, FALSE}}) {
    SCOPED_TRACE(c.nTables);
    while (Panel().GetTableCount() > c.nTables) {
      CTable* pTable = Panel().GetTableAt(Panel().GetTableCount() - 1);
      Panel().RemoveTable(pTable);
      delete pTable;
    }
    Run([&](CPropertySheet& s) {
      for (auto [n, list, b] : {std::tuple{JoinPage(s), IDC_VYR_PANEL_JOIN_LIST, c.bJoins},
                                std::tuple{SortPage(s), IDC_VYR_PANEL_SORT_LIST, c.bSorts}}) {
        CPropertyPage& page = Show(s, n);
        EXPECT_EQ(Enabled(page, list), b);
        EXPECT_EQ(Enabled(page, IDC_VYR_PANEL_ADD), b);
        EXPECT_FALSE(Enabled(page, IDC_VYR_PANEL_DELETE));
      }
      s.PressButton(PSBTN_CANCEL);
    });
  }
}

TEST_F(FormPropertiesTest, GeneralPageFieldsGoToThePanelAndComeBack) {
  struct Case {
    const char* focus;  // a control's name
    const char* commit;
    BOOL bShowFile;
    const char* jdbc;
    BOOL bInitial;
  };
  const Case cases[] = {
      {"EMPNO", "25", FALSE, "jdbc:tolvan://h:6789/RDB", TRUE},
      {"LASTNAME", "0", TRUE, "", FALSE},
      {"PHONE", "32767", TRUE, "u", FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focus);
    m_doc->SetModifiedFlag(FALSE);
    EXPECT_TRUE(Run([&](CPropertySheet& s) {
      CPropertyPage& page = Show(s, GeneralPage(s));
      ASSERT_NE(::SendMessage(Item(page, IDC_VYR_GENERAL_FOCUS), CB_SELECTSTRING, WPARAM(-1),
                              reinterpret_cast<LPARAM>(c.focus)),
                CB_ERR);
      page.SetDlgItemText(IDC_VYR_GENERAL_COMMIT, c.commit);
      page.CheckDlgButton(IDC_VYR_GENERAL_SHOW_FILE, c.bShowFile);
      page.SetDlgItemText(IDC_VYR_GENERAL_JDBC_URL, c.jdbc);
      page.CheckDlgButton(IDC_VYR_GENERAL_INITIAL, c.bInitial);
      Grab(s, "general-page");
      s.PressButton(PSBTN_OK);
    }));
    EXPECT_TRUE(m_doc->IsModified());
    CPanelAttributes& p = Panel();
    CCorvelOb* pFocus = m_doc->FindObjectByCtrlId(int(p.m_nInitialFocus));
    ASSERT_NE(pFocus, nullptr);
    EXPECT_STREQ(pFocus->GetCode(), c.focus);
    EXPECT_EQ(p.m_nCommitScope, atol(c.commit));
    EXPECT_EQ(p.m_bShowFileName, c.bShowFile);
    EXPECT_STREQ(p.m_strJdbcUrl, c.jdbc);
    EXPECT_EQ(!p.GetInitialAction().m_strAction.IsEmpty(), c.bInitial);
    // The form window's title names the file or not at once.
    CString title;
    m_view->GetParentFrame()->GetWindowText(title);
    EXPECT_EQ(title.Find("EMPFORM.vyr") >= 0, c.bShowFile != 0) << title.GetString();
    // Shown again as stored.
    Run([&](CPropertySheet& s) {
      CPropertyPage& page = Show(s, GeneralPage(s));
      CString focus, commit, jdbc;
      page.GetDlgItemText(IDC_VYR_GENERAL_FOCUS, focus);
      page.GetDlgItemText(IDC_VYR_GENERAL_COMMIT, commit);
      page.GetDlgItemText(IDC_VYR_GENERAL_JDBC_URL, jdbc);
      EXPECT_STREQ(focus, c.focus);
      EXPECT_STREQ(commit, c.commit);
      EXPECT_STREQ(jdbc, c.jdbc);
      EXPECT_EQ(page.IsDlgButtonChecked(IDC_VYR_GENERAL_SHOW_FILE) != 0, c.bShowFile != 0);
      EXPECT_EQ(page.IsDlgButtonChecked(IDC_VYR_GENERAL_INITIAL) != 0, c.bInitial != 0);
      // The action button follows the initial-action box.
      EXPECT_EQ(Enabled(page, IDC_VYR_GENERAL_ACTION) != 0, c.bInitial != 0);
      s.PressButton(PSBTN_CANCEL);
    });
  }
}

TEST_F(FormPropertiesTest, GeneralPageRefusesACommitScopeBeyondItsRange) {
  const Bytes before = Archive();
  EXPECT_FALSE(Run([&](CPropertySheet& s) {
    CPropertyPage& page = Show(s, GeneralPage(s));
    page.SetDlgItemText(IDC_VYR_GENERAL_COMMIT, "40000");
    ExpectMessageBox(IDOK);
    s.PressButton(PSBTN_OK);
    EXPECT_EQ(s.GetActivePage(), &page);
    s.PressButton(PSBTN_CANCEL);
  }));
  EXPECT_EQ(Archive(), before);
}

TEST_F(FormPropertiesTest, AServerFormNeverNamesAFileInItsTitle) {
  m_doc->SetServerForm(TRUE);
  Panel().m_bShowFileName = TRUE;
  Run([&](CPropertySheet& s) {
    CPropertyPage& page = Show(s, GeneralPage(s));
    EXPECT_FALSE(page.IsDlgButtonChecked(IDC_VYR_GENERAL_SHOW_FILE));
    EXPECT_FALSE(Enabled(page, IDC_VYR_GENERAL_SHOW_FILE));
    s.PressButton(PSBTN_OK);
  });
  EXPECT_FALSE(Panel().m_bShowFileName);
}

// An action that older forms keep as a name and parameters moves into the
// record on OK, whether or not its sheet was opened; clearing the box
// removes it.
TEST_F(FormPropertiesTest, AnInitialActionKeptAsANameMovesIntoTheRecordUntilItsBoxIsCleared) {
  for (BOOL bKeep : {TRUE, FALSE}) {
    SCOPED_TRACE(bKeep);
    Panel().GetInitialAction() = CActionBtnAttributes();
    Panel().m_strInitialActionName = "Refresh";
    Panel().m_initialActionParams.RemoveAll();
    Panel().m_initialActionParams.Add("EMPNO");
    Run([&](CPropertySheet& s) {
      CPropertyPage& page = Show(s, GeneralPage(s));
      EXPECT_TRUE(page.IsDlgButtonChecked(IDC_VYR_GENERAL_INITIAL));
      EXPECT_TRUE(Enabled(page, IDC_VYR_GENERAL_ACTION));
      if (!bKeep) {
        page.CheckDlgButton(IDC_VYR_GENERAL_INITIAL, BST_UNCHECKED);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VYR_GENERAL_INITIAL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(Item(page, IDC_VYR_GENERAL_INITIAL)));
        EXPECT_FALSE(Enabled(page, IDC_VYR_GENERAL_ACTION));
      }
      s.PressButton(PSBTN_OK);
    });
    EXPECT_STREQ(Panel().m_strInitialActionName, "");
    EXPECT_EQ(Panel().m_initialActionParams.GetSize(), 0);
    CActionBtnAttributes& rec = Panel().GetInitialAction();
    EXPECT_STREQ(rec.m_strAction, bKeep ? "Refresh" : "");
    EXPECT_EQ(rec.m_params.GetSize(), bKeep ? 1 : 0);
  }
}

// The action button opens the initial action in the action sheet: an
// action kept as a name and parameters shows there; OK keeps it in record
// form only, Cancel leaves everything as it was.
TEST_F(FormPropertiesTest, TheInitialActionIsEditedInTheActionSheet) {
  auto caption = [](UINT nId) {
    CString s;
    s.LoadString(nId);
    return s;
  };
  Panel().GetInitialAction() = CActionBtnAttributes();
  Panel().m_strInitialActionName = caption(33049);  // launch control
  Panel().m_initialActionParams.RemoveAll();
  Panel().m_initialActionParams.Add("LASTNAME");
  const Bytes before = Archive();
  // Cancel in the action sheet, then in the form's sheet.
  EXPECT_FALSE(Run([&](CPropertySheet& s) {
    CPropertyPage& page = Show(s, GeneralPage(s));
    CModalResponder::ExpectDialog(IDD_ATTRIB_BTN_ACTION, [&](CDialog& d) {
      auto& action = dynamic_cast<vyr::CAttribBtnActionPg&>(d);
      EXPECT_EQ(action.m_wndList.GetCount(), 15) << "no button-only or multiple actions";
      EXPECT_STREQ(action.m_strSelection, " " + caption(33043));
      auto& sheet = *dynamic_cast<vyr::CCtrlAttributesSheet*>(d.GetParent());
      EXPECT_TRUE(sheet.m_tabCtrl.IsTabEnabled(1));
      ASSERT_TRUE(sheet.SetActivePage(1));
      auto& adv = dynamic_cast<vyr::CAttribAdvBtnPg&>(*sheet.GetPage(1));
      CListBox& list = adv.m_pRunCtrl->m_wndList;
      ASSERT_GE(list.GetCurSel(), 0);
      CString chosen;
      list.GetText(list.GetCurSel(), chosen);
      EXPECT_STREQ(chosen, "LASTNAME");
      sheet.GetFrameQWidget()->grab().toImage().save("/tmp/formprops-initial-action.png");
      sheet.PressButton(PSBTN_CANCEL);
    }, IDCANCEL);
    Click(page, IDC_VYR_GENERAL_ACTION);
    s.PressButton(PSBTN_CANCEL);
  }));
  EXPECT_EQ(Archive(), before);
  // Another action chosen and OK.
  EXPECT_TRUE(Run([&](CPropertySheet& s) {
    CPropertyPage& page = Show(s, GeneralPage(s));
    CModalResponder::ExpectDialog(IDD_ATTRIB_BTN_ACTION, [&](CDialog& d) {
      auto& action = dynamic_cast<vyr::CAttribBtnActionPg&>(d);
      const int n = action.m_wndList.FindStringExact(-1, " " + caption(33174));
      ASSERT_GE(n, 0);
      action.m_wndList.SetCurSel(n);
      action.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ATTRIB_ACTION_LIST, LBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(action.m_wndList.m_hWnd));
      auto& sheet = *dynamic_cast<vyr::CCtrlAttributesSheet*>(d.GetParent());
      ASSERT_TRUE(sheet.SetActivePage(1));
      auto& adv = dynamic_cast<vyr::CAttribAdvBtnPg&>(*sheet.GetPage(1));
      adv.m_pRunSql->SetDlgItemText(IDC_ACTPG_SQL_STATEMENT, "DELETE FROM LOG");
      sheet.PressButton(PSBTN_OK);
    }, IDCANCEL);
    Click(page, IDC_VYR_GENERAL_ACTION);
    s.PressButton(PSBTN_OK);
  }));
  EXPECT_STREQ(Panel().m_strInitialActionName, "");
  EXPECT_EQ(Panel().m_initialActionParams.GetSize(), 0);
  CActionBtnAttributes& rec = Panel().GetInitialAction();
  EXPECT_STREQ(rec.m_strAction, caption(33190));
  ASSERT_EQ(rec.m_params.GetSize(), 2);
  EXPECT_STREQ(rec.m_params[0], "DELETE FROM LOG");
}

// Edits of every page in many orders, ended by OK, Apply or Cancel: the
// form ends with what was applied last (Cancel alone leaves its archive as
// it was), its panel consistent, and nothing freed twice or leaked.
TEST_F(FormPropertiesTest, WhateverTheOrderEveryJoinAndSortIsFreedOnce) {
  struct Case {
    std::vector<std::string> steps;
    int nJoins, nSorts;  // in the form afterwards
    bool bChanged;
    std::vector<LONG> sortColumns = {};  // the sorts' columns in order, when given
  };
  const Case cases[] = {
      {{"addjoin", "deljoin", "cancel"}, 1, 1, false},
      {{"addjoin", "sort", "cancel"}, 1, 1, false},
      {{"deljoin", "cancel"}, 1, 1, false},
      {{"addjoin", "deljoin", "deljoin", "ok"}, 0, 1, true},
      {{"addjoin", "addjoin", "deljoin", "ok"}, 2, 1, true},
      {{"sort", "addsort", "delsort", "join", "addjoin", "ok"}, 2, 1, true},
      {{"sort", "addsort", "apply", "addsort", "cancel"}, 1, 2, true},
      {{"deljoin", "sort", "delsort", "general", "apply", "cancel"}, 0, 0, true},
      {{"addjoin", "apply", "deljoin", "deljoin", "apply", "join", "addjoin", "cancel"}, 0, 1, true},
      {{"sort", "addsort", "addsort", "join", "sort", "delsort", "ok"}, 1, 2, true},
      // The tables page takes out the joins and sorts of a table it deletes.
      {{"addjoin", "tables", "deltable", "join", "cancel"}, 1, 1, false},
      {{"tables", "deltable", "join", "sort", "apply", "cancel"}, 0, 1, true},
      {{"addjoin", "sort", "addsort", "tables", "deltable", "general", "ok"}, 0, 2, true},
      // What is done after Apply, on the page still shown, reaches OK.
      {{"sort", "addsort", "apply", "addsort", "ok"}, 1, 3, true},
      {{"addjoin", "apply", "addjoin", "ok"}, 3, 1, true},
      {{"sort", "addsort", "apply", "up", "ok"}, 1, 2, true, {2, 1}},
      {{"sort", "addsort", "apply", "up", "join", "ok"}, 1, 2, true, {2, 1}},
      {{"sort", "addsort", "apply", "up", "tables", "deltable", "sort", "ok"}, 0, 2, true, {2, 1}},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& step : c.steps) name += step + " ";
    SCOPED_TRACE(name);
    for (CObArray* pList : {&Panel().GetJoinConditions(), &Panel().GetSortConditions()}) {
      for (CObject* p : *pList) delete p;
      pList->RemoveAll();
    }
    if (Panel().GetTableCount() < 2) Panel().AddTable(Department());
    AddJoin(0, 4, 1, 0);
    AddSort(0, 1, TRUE);
    const Bytes before = Archive();
    m_doc->SetModifiedFlag(FALSE);
    const BOOL bChanged = Run([&](CPropertySheet& s) {
      Show(s, JoinPage(s));
      for (const std::string& step : c.steps) {
        CPropertyPage& page = *s.GetActivePage();
        if (step == "tables") Show(s, 0);
        else if (step == "deltable") {
          ::SendMessage(Item(page, IDC_VYR_TABLES_LIST), LB_SETCURSEL, 1, 0);
          ExpectMessageBox(IDYES);
          Click(page, IDC_VYR_TABLES_DELETE);
        } else if (step == "join") Show(s, JoinPage(s));
        else if (step == "sort") Show(s, SortPage(s));
        else if (step == "general") Show(s, GeneralPage(s));
        else if (step == "addjoin") AddJoinThroughDialog(page, 0, 2);
        else if (step == "addsort") AddSortsThroughDialog(page, {2}, TRUE);
        else if (step == "deljoin" || step == "delsort") {
          SetListSel(page, step == "deljoin" ? IDC_VYR_PANEL_JOIN_LIST : IDC_VYR_PANEL_SORT_LIST, 0);
          Click(page, IDC_VYR_PANEL_DELETE);
        } else if (step == "up") Click(page, IDC_VYR_PANEL_MOVE_UP);
        else if (step == "apply") s.PressButton(PSBTN_APPLYNOW);
        else if (step == "ok") s.PressButton(PSBTN_OK);
        else if (step == "cancel") s.PressButton(PSBTN_CANCEL);
        else FAIL() << step;
        if (!s.m_hWnd) break;
        CheckPanel(*static_cast<vyr::CPanelAttributesSheet&>(s).m_pPanel);
      }
    });
    EXPECT_EQ(bChanged != FALSE, c.bChanged);
    EXPECT_EQ(m_doc->IsModified() != FALSE, c.bChanged);
    EXPECT_EQ(Panel().GetJoinConditions().GetSize(), c.nJoins);
    EXPECT_EQ(Panel().GetSortConditions().GetSize(), c.nSorts);
    if (!c.sortColumns.empty()) {
      std::vector<LONG> columns;
      for (CObject* p : Panel().GetSortConditions()) columns.push_back(static_cast<CSortCondition*>(p)->m_nColumn);
      EXPECT_EQ(columns, c.sortColumns);
    }
    if (!c.bChanged) {
      EXPECT_EQ(Archive(), before);
    }
  }
}

// Every change on the join and sort pages enables Apply, which the pages
// only shown leave disabled.
TEST_F(FormPropertiesTest, EachJoinAndSortChangeEnablesApply) {
  AddJoin(0, 4, 1, 0);
  AddSort(0, 1, TRUE);
  const struct {
    const char* what;
    bool sortPage;
    std::function<void(CPropertyPage&)> change;
  } cases[] = {
      {"join added", false, [](CPropertyPage& p) { AddJoinThroughDialog(p, 0, 2); }},
      {"join deleted", false,
       [](CPropertyPage& p) {
         SetListSel(p, IDC_VYR_PANEL_JOIN_LIST, 0);
         Click(p, IDC_VYR_PANEL_DELETE);
       }},
      {"sort added", true, [](CPropertyPage& p) { AddSortsThroughDialog(p, {2}, FALSE); }},
      {"sort deleted", true,
       [](CPropertyPage& p) {
         SetListSel(p, IDC_VYR_PANEL_SORT_LIST, 0);
         Click(p, IDC_VYR_PANEL_DELETE);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Run([&](CPropertySheet& s) {
      CWnd* pApply = s.GetDlgItem(ID_APPLY_NOW);
      ASSERT_NE(pApply, nullptr);
      CPropertyPage& page = Show(s, c.sortPage ? SortPage(s) : JoinPage(s));
      EXPECT_FALSE(pApply->IsWindowEnabled());
      c.change(page);
      EXPECT_TRUE(pApply->IsWindowEnabled());
      s.PressButton(PSBTN_CANCEL);
    }));
  }
}

TEST_F(FormPropertiesTest, CancelLeavesTheFormByteForByteAndOkWithoutEditsMarksItModified) {
  AddJoin(0, 4, 1, 0);
  AddSort(1, 1, FALSE);
  const Bytes before = Archive();
  EXPECT_FALSE(Run([&](CPropertySheet& s) {
    CPropertyPage& joins = Show(s, JoinPage(s));
    AddJoinThroughDialog(joins, 0, 2);
    SetListSel(joins, IDC_VYR_PANEL_JOIN_LIST, 0);
    Click(joins, IDC_VYR_PANEL_DELETE);
    CPropertyPage& sorts = Show(s, SortPage(s));
    AddSortsThroughDialog(sorts, {0, 1}, FALSE);
    Click(sorts, IDC_VYR_PANEL_MOVE_UP);
    CPropertyPage& general = Show(s, GeneralPage(s));
    general.SetDlgItemText(IDC_VYR_GENERAL_COMMIT, "9");
    general.SetDlgItemText(IDC_VYR_GENERAL_JDBC_URL, "x");
    general.CheckDlgButton(IDC_VYR_GENERAL_INITIAL, BST_UNCHECKED);
    s.PressButton(PSBTN_CANCEL);
  }));
  EXPECT_FALSE(m_doc->IsModified());
  EXPECT_EQ(Archive(), before);
  EXPECT_TRUE(Run([&](CPropertySheet& s) { s.PressButton(PSBTN_OK); }));
  EXPECT_TRUE(m_doc->IsModified());
  EXPECT_EQ(Archive(), before);
}

TEST_F(FormPropertiesTest, TheViewsCommandRunsTheSheetOnItsFormAsOneUndoStep) {
  // A step from before, which stays undoable after the sheet: the sheet's
  // own step gives the panel back first.
  m_view->SelectAll();
  m_view->Nudge(8, 0);
  ASSERT_TRUE(m_view->UndoStack().CanUndo());
  const Bytes nudged = Archive();
  const LONG nScope = Panel().m_nCommitScope;
  const struct {
    const char* what;
    int end;  // the button that ends the sheet after Apply
  } cases[] = {{"OK", PSBTN_OK}, {"Apply, then Cancel", PSBTN_CANCEL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const INT_PTR nSteps = m_view->UndoStack().GetDoneCount();
    CModalResponder::ExpectDialog(0, [&](CDialog& first) {
      auto* pSheet = dynamic_cast<CPropertySheet*>(first.GetParent());
      ASSERT_NE(pSheet, nullptr);
      CString caption;
      pSheet->GetWindowText(caption);
      EXPECT_STREQ(caption, "表單屬性");
      EXPECT_EQ(pSheet->GetPageCount(), 4);
      Grab(*pSheet, "first-page");
      CPropertyPage& page = Show(*pSheet, GeneralPage(*pSheet));
      page.SetDlgItemText(IDC_VYR_GENERAL_COMMIT, "7");
      if (c.end == PSBTN_CANCEL) pSheet->PressButton(PSBTN_APPLYNOW);
      pSheet->PressButton(c.end);
    }, IDCANCEL);
    m_view->EditFormProperties();
    EXPECT_EQ(CModalResponder::Pending(), 0);
    EXPECT_EQ(Panel().m_nCommitScope, 7);
    EXPECT_TRUE(m_doc->IsModified());
    const Bytes edited = Archive();
    EXPECT_EQ(m_view->UndoStack().GetDoneCount(), nSteps + 1) << "one step";
    ASSERT_TRUE(m_view->UndoStack().Undo());
    EXPECT_EQ(Panel().m_nCommitScope, nScope);
    EXPECT_EQ(Archive(), nudged) << "the form as it was before the sheet";
    CheckPanel(Panel());
    ASSERT_TRUE(m_view->UndoStack().Redo());
    EXPECT_EQ(Archive(), edited);
    ASSERT_TRUE(m_view->UndoStack().Undo());
    CString why;
    EXPECT_TRUE(m_view->CheckEditState(why)) << why.GetString();
  }
  ASSERT_TRUE(m_view->UndoStack().Undo()) << "the nudge before the sheet";
  EXPECT_NE(Archive(), nudged);
}

// The form properties a control's column page opens ("表格(&T)...") run
// inside the control sheet's undo step: undo takes back the table they
// added with the binding the sheet gave; a control sheet cancelled after
// them leaves the added table as a step of its own.
TEST_F(FormPropertiesTest, TablesAddedFromAControlsColumnPageAreUndoneWithItsSheet) {
  // A form without tables: the column page offers the tables button.
  for (CObArray* list : {&Panel().GetJoinConditions(), &Panel().GetSortConditions()}) {
    for (CObject* p : *list) delete p;
    list->RemoveAll();
  }
  while (Panel().GetTableCount() > 0) {
    CTable* pTable = Panel().GetTableAt(0);
    ASSERT_TRUE(Panel().RemoveTable(pTable));
    delete pTable;
  }
  CCorvelOb* edit = nullptr;
  for (INT_PTR i = 0; i < m_view->GetObCount() && !edit; ++i)
    if (dynamic_cast<vyr::CVwEdit*>(m_view->GetOb(i))) edit = m_view->GetOb(i);
  ASSERT_NE(edit, nullptr);
  const INT_PTR nEdit = m_view->ObToIdx(edit);
  auto binding = [&] { return *GetObjectCtrl(m_view->GetOb(nEdit))->GetAttributes()->GetColumnBinding(); };
  GetObjectCtrl(edit)->GetAttributes()->SetColumnBinding(CColumnBinding{-1, -1});
  const Bytes bare = Archive();
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "the control sheet confirmed" : "the control sheet cancelled");
    m_view->Select(m_view->GetOb(nEdit));
    CModalResponder::ExpectDialog(0, [&](CDialog& first) {
      auto* sheet = dynamic_cast<CPropertySheet*>(first.GetParent());
      ASSERT_NE(sheet, nullptr);
      vyr::CAttribColumnPg* column = nullptr;
      for (int i = 0; i < sheet->GetPageCount() && !column; ++i) {
        column = dynamic_cast<vyr::CAttribColumnPg*>(sheet->GetPage(i));
        if (column) {
          ASSERT_TRUE(sheet->SetActivePage(i));
        }
      }
      ASSERT_NE(column, nullptr);
      CModalResponder::ExpectDialog(0, [&](CDialog& tablesFirst) {
        auto* props = dynamic_cast<CPropertySheet*>(tablesFirst.GetParent());
        ASSERT_NE(props, nullptr);
        auto* tables = dynamic_cast<vyr::CPanelTablesPg*>(props->GetPage(0));
        ASSERT_NE(tables, nullptr);
        tables->AddTable("HR", "DEPARTMENT");
        props->PressButton(PSBTN_OK);
      }, IDCANCEL);
      Click(*column, IDC_VYR_COLUMN_TABLES);
      EXPECT_EQ(CModalResponder::Pending(), 0);
      ASSERT_GT(column->m_list.GetItemCount(), 0);
      ChooseRow(*column, IDC_VYR_COLUMN_LIST, 1);
      sheet->PressButton(ok ? PSBTN_OK : PSBTN_CANCEL);
    }, IDCANCEL);
    const INT_PTR nSteps = m_view->UndoStack().GetDoneCount();
    m_view->EditSelectionProperties();
    EXPECT_EQ(CModalResponder::Pending(), 0);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    ASSERT_EQ(Panel().GetTableCount(), 1);
    EXPECT_EQ(binding(), (ok ? CColumnBinding{0, 1} : CColumnBinding{-1, -1}));
    EXPECT_TRUE(m_doc->IsModified());
    const Bytes edited = Archive();
    EXPECT_EQ(m_view->UndoStack().GetDoneCount(), nSteps + 1) << "one step";
    ASSERT_TRUE(m_view->DoEditUndo());
    EXPECT_EQ(Panel().GetTableCount(), 0);
    EXPECT_EQ(binding(), (CColumnBinding{-1, -1}));
    EXPECT_EQ(Archive(), bare);
    ASSERT_TRUE(m_view->DoEditRedo());
    EXPECT_EQ(Archive(), edited);
    ASSERT_TRUE(m_view->DoEditUndo());
    CString why;
    EXPECT_TRUE(m_view->CheckEditState(why)) << why.GetString();
  }
}

}  // namespace formprops_test
