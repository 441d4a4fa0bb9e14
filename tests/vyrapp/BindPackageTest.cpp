// The form's own static package: the demo's employee form bound in the
// designer on the embedded server's copy of the demo and on the test
// PostgreSQL, the sections the catalog then holds, the bound form run in
// the user program next to the dynamic one with the same rows changed the
// same way, revert, and the binds that are refused (nothing bound, a
// package that exists, lists whose sections would collide).
#include <QProcess>
#include <QWidget>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DesignerFixture.h"
#include "tests/ui/RunUntil.h"
#include "designer/VwListGridObs.h"
#include "designer/VwObs.h"
#include "formmodel/ActionBtnAttributes.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/ListBoxCtrl.h"
#include "formmodel/ListExtCtrl.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleGroup.h"
#include "formmodel/RuleValBetweenOb.h"
#include "formmodel/RuleValueOb.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxAttributes.h"
#include "foundations/KoltWrappers.h"
#include "res/vyr/resource.h"
#include "serverops/BindCompletedDlg.h"
#include "serverops/KoltConnection.h"
#include "serverops/KoltStatement.h"
#include "serverops/PackageDlg.h"
#include "ui/DlgTemplate.h"
#include "ui/ModalResponder.h"

namespace bindpackagetest {

using vyrviewtest::DesignerFixture;
using vyrviewtest::Engine;
using Lines = std::vector<std::string>;

// Stand-ins for the package and bind-completed dialogs' templates while the
// tree has none: the tests set and read the dialogs' members.
constexpr UINT kPackageDlg = 151, kBindCompletedDlg = 152;
const AFX_DLGITEM kOkItem[] = {{"BUTTON", IDOK, "OK", 7, 7, 50, 14, BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0}};
const AFX_DLGTEMPLATE kPackageStandIn = {kPackageDlg, 0, 0, 200, 100, WS_POPUP | WS_CAPTION | DS_SETFONT, 0, "資料包",
                                         nullptr, 0, 0, FALSE, 0, kOkItem, 1, nullptr};
const AFX_DLGTEMPLATE kCompletedStandIn = {kBindCompletedDlg, 0, 0, 200, 100, WS_POPUP | WS_CAPTION | DS_SETFONT, 0,
                                           "連結已完成", nullptr, 0, 0, FALSE, 0, kOkItem, 1, nullptr};

const char* const kRemote = "protocol = TCP/IP\nhost-name = db.example\n";

std::string Text(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s.GetString();
}

class BindPackageTest : public DesignerFixture, public ::testing::WithParamInterface<Engine> {
protected:
  void SetUp() override {
    DesignerFixture::SetUp();
    if (HasFatalFailure()) return;
    if (GetParam() == Engine::Postgres && !vyrviewtest::PostgresAvailable())
      GTEST_SKIP() << "no test PostgreSQL server";
    for (const AFX_DLGTEMPLATE* t : {&kPackageStandIn, &kCompletedStandIn})
      if (!AfxFindDialogTemplate(t->nID)) AfxRegisterDialogTemplate(t);
    // The designer and the user program share one DEMO server of the
    // test's own: a copy of the demo, or a PostgreSQL database made for it.
    // A server reached through the call-level interface (no host name, no
    // protocol or TCP/IP) holds no package: the test's is a remote one.
    m_demo = OwnDemoServer(GetParam(), kRemote);
    ASSERT_NE(m_demo, nullptr);
  }

  static void Send(CWnd& wnd, UINT id) { wnd.SendMessage(WM_COMMAND, id); }
  // A grab of a window for a person to look at.
  static void Shot(CWnd& wnd, const char* name) {
    AfxPumpMessages();
    wnd.GetQWidget()->grab().save(QString::fromUtf8((std::string("/tmp/bind-") + name + ".png").c_str()));
  }

  // The first data control bound to the primary table's column nColumn.
  static CCorvelOb* BoundTo(CVyrView& view, int nColumn) {
    for (INT_PTR i = 0; i < view.GetObCount(); ++i) {
      CFormCtrl* pCtrl = GetObjectCtrl(view.GetOb(i));
      const CColumnBinding* b = pCtrl && pCtrl->GetAttributes() ? pCtrl->GetAttributes()->GetColumnBinding() : nullptr;
      if (b && b->nTableIndex == 0 && b->nColumnIndex == nColumn && !dynamic_cast<vyr::CVwBtn*>(view.GetOb(i)))
        return view.GetOb(i);
    }
    return nullptr;
  }
  static std::string Code(CCorvelOb* pOb) { return pOb ? std::string(pOb->GetCode()) : "<none>"; }
  static std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }
  static std::string ButtonFor(CVyrView& view, UINT nAction) {
    const CString strCaption = FormModelHost().GetCaption(nAction);
    for (INT_PTR i = 0; i < view.GetObCount(); ++i)
      if (auto* pBtn = dynamic_cast<vyr::CVwBtn*>(view.GetOb(i)))
        if (static_cast<CActionBtnAttributes*>(GetObjectCtrl(pBtn)->GetAttributes())->m_strAction == strCaption)
          return Code(pBtn);
    return "<none>";
  }
  static CTextBoxAttributes* ListRecord(CCorvelOb* pOb) {
    return dynamic_cast<CTextBoxAttributes*>(GetObjectCtrl(pOb)->GetAttributes());
  }

  // Bind package with the package dialog's defaults but the collection;
  // what the dialogs were given comes back.
  struct Offered {
    std::string name, collection, package, token;
    int decimalPoint = -2, delimiter = -2;
    bool completed = false;
  };
  Offered Bind(CVyrView& view, const char* collection = "FORMS", BOOL bReplace = TRUE) {
    Offered o;
    CModalResponder::ExpectDialog(kPackageDlg, [&](CDialog& dlg) {
      Shot(dlg, "package-dialog");
      auto& pkg = static_cast<vyr::CPackageDlg&>(dlg);
      o.name = pkg.m_strPackageName.GetString();
      o.decimalPoint = pkg.m_nDecimalPoint;
      o.delimiter = pkg.m_nStringDelimiter;
      pkg.m_strCollection = collection;
      pkg.m_bReplace = bReplace;
      pkg.EndDialog(IDOK);
    });
    CModalResponder::ExpectDialog(kBindCompletedDlg, [&](CDialog& dlg) {
      Shot(dlg, "completed-dialog");
      auto& done = static_cast<vyr::CBindCompletedDlg&>(dlg);
      o.completed = true;
      o.collection = done.m_strCollection.GetString();
      o.package = done.m_strPackageName.GetString();
      o.token = done.m_strToken.GetString();
      done.EndDialog(IDOK);
    });
    Send(view, ID_VYR_BIND_PACKAGE);
    return o;
  }

  // Saved as a person saves a form: with its window drawn first.
  std::string Save(CVyrView& view, const std::string& name) {
    const std::string path = m_config->Dir() + "/" + name + ".vyr";
    EXPECT_TRUE(ShownAndPainted(view));
    EXPECT_TRUE(view.GetDocument()->OnSaveDocument(path.c_str()));
    return path;
  }

  // The rows of a query on the test's DEMO server, one a line, cells
  // joined by "|", NULL as "-".
  std::string Query(const std::string& sql) { return m_demo->Query(sql); }

  // The saved form in the user program, the steps of orlund_form_actions
  // taken in order; its lines.
  Lines Run(const std::string& form, const Lines& steps) {
    const vyrviewtest::Shown shown = vyrviewtest::RunForm(m_config->Dir(), OwnData(), form, steps);
    if (!shown.error.empty()) ADD_FAILURE() << "the run " << shown;
    return shown.lines;
  }
  // A copy of HR.EMPLOYEE, rows and all, under a name of the system's
  // spelling (pgName: the server's spelling of it).
  static std::string Delimited(const std::string& name) {
    std::string d = "\"";
    for (char c : name) d += c == '"' ? std::string("\"\"") : std::string(1, c);
    return d + "\"";
  }
  bool CopyEmployees(const std::string& name, const std::string& pgName) {
    if (GetParam() == Engine::Postgres) {
      const std::string t = "hr." + Delimited(pgName);
      return vyrviewtest::Psql(m_demo->PgDatabase(), "CREATE TABLE " + t + " (LIKE hr.employee INCLUDING ALL); "
                                                     "INSERT INTO " + t + " SELECT * FROM hr.employee");
    }
    std::string out;
    const bool ok = Python("import re, sqlite3, sys\n"
                           "c = sqlite3.connect(sys.argv[1] + '/HR.db')\n"
                           "c.create_collation('KOLT_DECIMAL', lambda a, b: (float(a) > float(b)) - (float(a) < float(b)))\n"
                           "sql = c.execute(\"SELECT sql FROM sqlite_master WHERE type = 'table' AND name = "
                           "'EMPLOYEE'\").fetchone()[0]\n"
                           "c.execute(re.sub(r'^CREATE TABLE\\s+\"?EMPLOYEE\"?', lambda m: 'CREATE TABLE ' + sys.argv[2], "
                           "sql, count=1))\n"
                           "c.execute('INSERT INTO ' + sys.argv[2] + ' SELECT * FROM EMPLOYEE')\n"
                           "c.commit()\n",
                           Delimited(name), out);
    EXPECT_TRUE(ok) << out;
    return ok;
  }
  // A Python script on the embedded DEMO server's folder (argv[1]) and one
  // more argument; what it wrote, and whether it ended well.
  bool Python(const char* script, const std::string& argument, std::string& out) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(script),
                                        QString::fromStdString(OwnData() + "/demo"), QString::fromStdString(argument)});
    p.waitForFinished(60000);
    out = p.readAll().toStdString();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  }

  static Lines Boxes(const Lines& lines) {
    Lines out;
    for (const std::string& l : lines)
      if (l.rfind("box|", 0) == 0 || l.rfind("modal|", 0) == 0) out.push_back(l);
    return out;
  }

  vyrviewtest::DemoServer* m_demo = nullptr;
};

std::string Join(const Lines& parts, const char* sep) {
  std::string s;
  for (size_t i = 0; i < parts.size(); ++i) s += (i ? sep : "") + parts[i];
  return s;
}

// The employee form: every edit and the department combo bound to the
// primary table (the combo lists by its own SELECT), the photo an image
// control that takes no part.
TEST_P(BindPackageTest, TheBoundFormChangesTheRowsAsTheDynamicFormDoes) {
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  CVyrDoc* doc = view->GetDocument();
  CPanelAttributes& panel = doc->GetPanelRecord();
  // The note does not name the row a delete removes: both forms delete
  // a row whose note the user has typed over.
  CCorvelOb* noteBox = BoundTo(*view, 9);
  ASSERT_NE(noteBox, nullptr);
  ListRecord(noteBox)->SetIgnoreOnDelete(TRUE);
  // Saved once first: a save completes what list controls keep of their
  // result columns.
  Save(*view, "dynamic");
  doc->SetModifiedFlag(FALSE);
  auto archive = [&] {
    CByteArray bytes;
    doc->StoreArchive(bytes);
    return std::vector<BYTE>(bytes.GetData(), bytes.GetData() + bytes.GetSize());
  };
  // Labels lay their text out as they are painted, which their bytes keep.
  view->RedrawWindow();
  AfxPumpMessages();
  const INT_PTR nDone = view->UndoStack().GetDoneCount();
  const std::vector<BYTE> dynamicBytes = archive();

  const Offered offered = Bind(*view);
  EXPECT_EQ(offered.name, "EMPFORM");
  EXPECT_EQ(offered.decimalPoint, 0);
  EXPECT_EQ(offered.delimiter, 0);
  ASSERT_TRUE(offered.completed);
  EXPECT_EQ(offered.collection + "." + offered.package + " " + offered.token, "FORMS.EMPFORM 3938973228655021");
  EXPECT_EQ(panel.m_bStaticPackage, CPanelAttributes::kSectionsAsUsed);
  EXPECT_STREQ(panel.m_strPackageCollection, "FORMS");
  EXPECT_STREQ(panel.m_strPackageName, "EMPFORM");
  EXPECT_TRUE(doc->IsModified()) << "the binding is kept only when the form is saved";
  Shot(*m_app->m_pMainWnd, "designer-bound");
  // The bind is one undo step after the steps before it: undone, the form
  // is as it was (the dynamic form the user program runs below); redone,
  // bound again.
  const std::vector<BYTE> boundBytes = archive();
  EXPECT_EQ(view->UndoStack().GetDoneCount(), nDone + 1);
  ASSERT_TRUE(view->DoEditUndo());
  EXPECT_EQ(archive(), dynamicBytes);
  EXPECT_EQ(panel.m_bStaticPackage, 0);
  const std::string dynamicForm = Save(*view, "dynamic");
  ASSERT_TRUE(view->DoEditRedo());
  EXPECT_EQ(archive(), boundBytes);
  CCorvelOb* combo = BoundTo(*view, 4);
  ASSERT_NE(dynamic_cast<vyr::CVwCombo*>(combo), nullptr);
  EXPECT_EQ(ListRecord(combo)->m_nOptionalValue, 100);
  EXPECT_EQ(ListRecord(combo)->m_bOptionalValuePresent, 1);

  // The catalog's sections, markers as the component keeps them: the
  // insert names the columns the form writes (the others take their
  // defaults), the delete leaves out the note.
  const std::string cols = "EMPNO,LASTNAME,FIRSTNAME,NAME_EN,DEPTNO,JOB,HIREDATE,SALARY,PHONE,NOTE,RESUME,PHOTO,BANKACCT";
  const std::string written = "EMPNO,LASTNAME,FIRSTNAME,NAME_EN,DEPTNO,JOB,HIREDATE,SALARY,PHONE,NOTE";
  Lines bound, row, set, search;
  for (const char* n : {"EMPNO", "LASTNAME", "FIRSTNAME", "NAME_EN", "DEPTNO", "JOB", "HIREDATE", "SALARY", "PHONE",
                        "NOTE"}) {
    const std::string c = n;
    row.push_back("(" + c + "=? OR (?=1 AND " + c + " IS NULL))");
    search.push_back("(" + c + "=? OR (?=1))");
    set.push_back(c + "=?");
  }
  const Lines deleteRow(row.begin(), row.end() - 1);
  const std::string t = "HR.EMPLOYEE";
  const Lines expected = {
      "1|INSERT INTO " + t + " (" + written + ") VALUES (?,?,?,?,?,?,?,?,?,?)",
      "2|DELETE FROM " + t + " WHERE " + Join(deleteRow, " AND "),
      "3|UPDATE " + t + " SET " + Join(set, ",") + " WHERE " + Join(row, " AND "),
      "4|DELETE FROM " + t + " WHERE CURRENT OF CURSOR6",
      "5|UPDATE " + t + " SET " + Join(set, ",") + " WHERE CURRENT OF CURSOR6",
      "6|DECLARE CURSOR6 CURSOR FOR SELECT " + cols + " FROM " + t + " WHERE " + Join(search, " AND ") +
          " FOR UPDATE OF " + cols,
      "100|DECLARE CURSOR100 CURSOR FOR SELECT DEPTNO, DEPTNAME FROM HR.DEPARTMENT ORDER BY DEPTNO",
  };
  const std::string sections =
      Query("SELECT SECTION, STMT FROM KOLT.SECTIONS WHERE COLLECTION = 'FORMS' AND PACKAGE = 'EMPFORM' "
            "ORDER BY SECTION");
  EXPECT_EQ(sections, Join(expected, "\n"));
  const std::string boundForm = Save(*view, "bound");

  // The same search, update, insert and delete on each form; the rows
  // they leave must be alike.
  const std::string empno = Code(BoundTo(*view, 0)), last = Code(BoundTo(*view, 1)), first = Code(BoundTo(*view, 2));
  const std::string phone = Code(BoundTo(*view, 8)), note = Code(BoundTo(*view, 9)), dept = Code(combo);
  const std::string name = Code(BoundTo(*view, 3)), job = Code(BoundTo(*view, 5)), hired = Code(BoundTo(*view, 6));
  const std::string salary = Code(BoundTo(*view, 7));
  const std::string search_ = ButtonFor(*view, 32934), update = ButtonFor(*view, 32949);
  const std::string insert = ButtonFor(*view, 32818), remove = ButtonFor(*view, 32792);
  const std::string clear = ButtonFor(*view, 32779);
  const std::string ids = Query("SELECT EMPNO FROM HR.EMPLOYEE ORDER BY EMPNO");
  ASSERT_GE(ids.size(), 6u);
  Lines all;
  for (size_t at = 0; at < ids.size();) {
    size_t end = ids.find('\n', at);
    if (end == std::string::npos) end = ids.size();
    all.push_back(ids.substr(at, end - at));
    at = end + 1;
  }
  auto steps = [&](const std::string& changed, const std::string& deleted, const std::string& added) {
    return Lines{"press:" + clear, "type:" + empno + "=" + changed, "press:" + search_, "type:" + last + "=Changed",
                 "type:" + phone + "=", "type:" + note + "=靜態", "press:" + update,
                 "press:" + clear, "type:" + empno + "=" + deleted, "press:" + search_, "type:" + note + "=另寫的",
                 "press:" + remove,
                 "press:" + clear, "type:" + empno + "=" + added, "type:" + last + "=New",
                 "type:" + first + "=Row", "type:" + name + "=New Row", "type:" + dept + "=A00",
                 "type:" + job + "=Clerk", "type:" + hired + "=2024-02-29", "type:" + salary + "=1234.5",
                 "press:" + insert};
  };
  const Lines dynamicRun = Run(dynamicForm, steps(all[0], all[1], "990001"));
  const Lines boundRun = Run(boundForm, steps(all[2], all[3], "990002"));
  EXPECT_EQ(Boxes(boundRun), Boxes(dynamicRun)) << Join(boundRun, "\n");
  const std::string rowCols = "LASTNAME, FIRSTNAME, NAME_EN, DEPTNO, JOB, HIREDATE, SALARY, PHONE, NOTE";
  auto rowOf = [&](const std::string& id) {
    return Query("SELECT " + rowCols + " FROM HR.EMPLOYEE WHERE EMPNO = " + id);
  };
  EXPECT_EQ(rowOf(all[2]).substr(0, 8), "Changed|");
  EXPECT_EQ(rowOf(all[2]).substr(rowOf(all[2]).rfind("|-|")), "|-|靜態") << "the phone became NULL";
  EXPECT_EQ(rowOf(all[0]).substr(rowOf(all[0]).rfind("|-|")), rowOf(all[2]).substr(rowOf(all[2]).rfind("|-|")));
  EXPECT_EQ(rowOf(all[1]), "");
  EXPECT_EQ(rowOf(all[3]), "");
  EXPECT_NE(rowOf("990002"), "");
  EXPECT_EQ(rowOf("990002"), rowOf("990001"));

  // Revert: No keeps the binding, Yes forgets it; nothing is dropped. The
  // revert is one undo step: undone, the form is bound as it was.
  ExpectMessageBox(IDNO, "您要將資料包 FORMS.EMPFORM 回復為動態用法嗎？");
  Send(*view, ID_VYR_REVERT_DYNAMIC);
  EXPECT_EQ(panel.m_bStaticPackage, CPanelAttributes::kSectionsAsUsed);
  const std::vector<BYTE> beforeRevert = archive();
  ExpectMessageBox(IDYES, "您要將資料包 FORMS.EMPFORM 回復為動態用法嗎？");
  ExpectMessageBox(IDOK, "資料包 FORMS.EMPFORM 已回復為動態用法。");
  Send(*view, ID_VYR_REVERT_DYNAMIC);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(view->UndoStack().GetDoneCount(), nDone + 2);
  ASSERT_TRUE(view->DoEditUndo());
  EXPECT_EQ(archive(), beforeRevert);
  EXPECT_EQ(panel.m_bStaticPackage, CPanelAttributes::kSectionsAsUsed);
  ASSERT_TRUE(view->DoEditRedo());
  combo = BoundTo(*view, 4);
  EXPECT_EQ(panel.m_bStaticPackage, 0);
  EXPECT_STREQ(panel.m_strPackageName, "");
  EXPECT_EQ(ListRecord(combo)->m_nOptionalValue, -1);
  EXPECT_EQ(ListRecord(combo)->m_bOptionalValuePresent, 0);
  EXPECT_NE(Query("SELECT COUNT(*) FROM KOLT.SECTIONS WHERE PACKAGE = 'EMPFORM'"), "0");

  // Bound again without replacing: the component refuses, its text is
  // shown and the form stays dynamic with no section of the failed bind.
  ExpectMessageBox(IDOK, "EMPFORM");
  const Offered refused = Bind(*view, "FORMS", FALSE);
  EXPECT_FALSE(refused.completed);
  CModalResponder::Clear();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(panel.m_bStaticPackage, 0);
  EXPECT_EQ(ListRecord(combo)->m_nOptionalValue, -1);
  EXPECT_EQ(view->UndoStack().GetDoneCount(), nDone + 2) << "the refused bind left the form and its steps";
}

// Tables whose names SQL must delimit (a blank, lower case, a reserved
// word, a quotation mark that would end the name and start a statement):
// the bound form's sections name each whole, and the form run in the user
// program (for the crafted name) changes that table's rows and no other
// table's.
TEST_P(BindPackageTest, NamesThatNeedDelimitingBindTheirOwnTable) {
  const struct {
    std::string name, pgName, delimited;
    bool run;
  } cases[] = {
      {"Emp List", "Emp List", "\"Emp List\"", false},
      {"employee", "EMPLOYEE", "\"employee\"", false},
      {"ORDER", "order", "\"ORDER\"", false},
      {"X\"; DELETE FROM HR.EMPLOYEE; --", "X\"; DELETE FROM HR.EMPLOYEE; --",
       "\"X\"\"; DELETE FROM HR.EMPLOYEE; --\"", true},
  };
  const std::string employees = Query("SELECT EMPNO, LASTNAME FROM HR.EMPLOYEE ORDER BY EMPNO");
  const std::string ids = Query("SELECT EMPNO FROM HR.EMPLOYEE ORDER BY EMPNO");
  const std::string changed = ids.substr(0, ids.find('\n'));
  const std::string rest = ids.substr(ids.find('\n') + 1);
  const std::string deleted = rest.substr(0, rest.find('\n'));
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  CPanelAttributes& panel = view->GetDocument()->GetPanelRecord();
  CTable* pTable = panel.GetPrimaryTable();
  ASSERT_NE(pTable, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The embedded engine tells no two names apart by case alone.
    if (GetParam() == Engine::Sqlite && c.name == "employee") continue;
    ASSERT_TRUE(CopyEmployees(c.name, c.pgName));
    // The form over the copy, dynamic again for its bind.
    view->ResetStaticSqlSections();
    panel.m_bStaticPackage = 0;
    pTable->SetName(c.name.c_str());
    {
      CKoltConnection* pConnection = m_app->GetServerConnection("DEMO", TRUE);
      ASSERT_NE(pConnection, nullptr);
      std::unique_ptr<CKoltStatement> pDescribe(pConnection->NewStatement());
      ASSERT_TRUE(pDescribe);
      pDescribe->m_dispatch.SetSqlText(("SELECT * FROM HR." + c.delimited).c_str());
      ASSERT_TRUE(pDescribe->Prepare());
      pTable->SetColumns(pDescribe->GetColumns());
    }
    ASSERT_TRUE(Bind(*view).completed);
    const std::string sections =
        Query("SELECT SECTION, STMT FROM KOLT.SECTIONS WHERE COLLECTION = 'FORMS' AND PACKAGE = 'EMPFORM' AND SECTION < 10 "
              "ORDER BY SECTION");
    for (const char* start : {"1|INSERT INTO ", "2|DELETE FROM ", "3|UPDATE ", "4|DELETE FROM ", "5|UPDATE "})
      EXPECT_NE(sections.find(start + std::string("HR.") + c.delimited + " "), std::string::npos) << sections;
    EXPECT_NE(sections.find("FROM HR." + c.delimited + " WHERE (EMPNO"), std::string::npos) << sections;
    if (!c.run) continue;
    const std::string form = Save(*view, "odd");
    const std::string empno = Code(BoundTo(*view, 0)), last = Code(BoundTo(*view, 1));
    const std::string first = Code(BoundTo(*view, 2)), name = Code(BoundTo(*view, 3)), job = Code(BoundTo(*view, 5));
    const std::string dept = Code(BoundTo(*view, 4)), hired = Code(BoundTo(*view, 6)), salary = Code(BoundTo(*view, 7));
    const std::string search = ButtonFor(*view, 32934), update = ButtonFor(*view, 32949);
    const std::string insert = ButtonFor(*view, 32818), remove = ButtonFor(*view, 32792);
    const std::string clear = ButtonFor(*view, 32779);
    const Lines run = Run(form, {"press:" + clear, "type:" + empno + "=" + changed, "press:" + search,
                                 "type:" + last + "=Odd", "press:" + update, "press:" + clear,
                                 "type:" + empno + "=" + deleted, "press:" + search, "press:" + remove,
                                 "press:" + clear, "type:" + empno + "=990009", "type:" + last + "=New",
                                 "type:" + first + "=Row", "type:" + name + "=New Row", "type:" + dept + "=A00",
                                 "type:" + job + "=Clerk", "type:" + hired + "=2024-02-29",
                                 "type:" + salary + "=1", "press:" + insert});
    const std::string copySql = GetParam() == Engine::Postgres ? "hr." + Delimited(c.pgName) : "HR." + c.delimited;
    EXPECT_EQ(Query("SELECT LASTNAME FROM " + copySql + " WHERE EMPNO IN (" + changed + ", " + deleted +
                    ", 990009) ORDER BY EMPNO"),
              "Odd\nNew")
        << Join(run, "\n");
    EXPECT_EQ(Query("SELECT EMPNO, LASTNAME FROM HR.EMPLOYEE ORDER BY EMPNO"), employees);
  }
}

// What needs no second engine: on the embedded server only.
class BindListsTest : public BindPackageTest {};

// Lists, rules and what makes a form unbindable, without the user program.
TEST_P(BindListsTest, ListsAndRulesGetTheirSections) {
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  CVyrDoc* doc = view->GetDocument();
  CCorvelOb* combo = BoundTo(*view, 4);
  CCorvelOb* salary = BoundTo(*view, 7);
  CCorvelOb* lastName = BoundTo(*view, 1);
  ASSERT_TRUE(combo && salary && lastName);
  // The department combo lists the existing values.
  ListRecord(combo)->m_strValueSource = Text(32806).c_str();
  // Rules on the salary: a value rule on a column, a two-bounds rule with
  // literals (its number is used up), and one with a column bound.
  CRuleGroup& rules = doc->GetRuleGroup();
  auto* pValue = new CRuleValueOb(9, doc);
  pValue->SetTargetId(int(GetObjectCtrlId(salary)));
  pValue->SetValue("SALARY");
  pValue->SetSpecialRegister(TRUE);
  auto* pLiteral = new CRuleValBetweenOb(13, doc);
  pLiteral->SetTargetId(int(GetObjectCtrlId(salary)));
  pLiteral->SetLowValue("1");
  pLiteral->SetHighValue("2");
  auto* pColumn = new CRuleValBetweenOb(13, doc);
  pColumn->SetTargetId(int(GetObjectCtrlId(salary)));
  pColumn->SetLowValue("1");
  pColumn->SetHighValue("SALARY * 2");
  pColumn->SetHighSpecialRegister(TRUE);
  for (CRuleOb* r : std::initializer_list<CRuleOb*>{pValue, pLiteral, pColumn}) rules.GetItems().Add(r);
  // A list control over a table the form does not hold, of which it shows
  // two columns, and a list box whose SELECT reads the department combo.
  auto* pList = new vyr::CVwListExtCtrlOb;
  auto* pListCtrl = new CListExtCtrl;
  pList->SetCtrl(pListCtrl);
  pList->SetRect(CRect(400, 250, 600, 330));
  pListCtrl->SetControlID(view->TakeNextCtrlId());
  pListCtrl->GetRecord().m_strValueSource = Text(32937).c_str();
  pListCtrl->GetRecord().m_valueSourceTexts.Add("SELECT DEPTNO, DEPTNAME\r\nFROM HR.DEPARTMENT");
  view->Add(pList);
  auto* pBox = new vyr::CVwListBox;
  auto* pBoxCtrl = new CListBoxCtrl;
  pBox->SetCtrl(pBoxCtrl);
  pBox->SetRect(CRect(400, 340, 600, 400));
  pBoxCtrl->SetControlID(view->TakeNextCtrlId());
  pBoxCtrl->GetRecord().m_strValueSource = Text(32937).c_str();
  pBoxCtrl->GetRecord().m_valueSourceTexts.Add(("SELECT LASTNAME FROM HR.EMPLOYEE WHERE DEPTNO=[" + Code(combo) + "]").c_str());
  view->Add(pBox);
  const int nTables = doc->GetPanelRecord().GetTableCount();

  ASSERT_TRUE(Bind(*view).completed);
  EXPECT_EQ(doc->GetPanelRecord().GetTableCount(), nTables) << "the table read for the bind is gone again";
  EXPECT_EQ(pListCtrl->GetRecord().m_nOptionalValue, 100);
  EXPECT_EQ(pBoxCtrl->GetRecord().m_nOptionalValue, 101);
  EXPECT_EQ(pList->m_settings.placement.nFlag, 1);
  EXPECT_EQ(std::vector<int>(pList->m_settings.placement.values, pList->m_settings.placement.values + 5),
            (std::vector<int>{201, 202, 203, 204, 205}));
  const std::string deptRow = "(DEPTNO=? OR (?=1 AND DEPTNO IS NULL)) AND (DEPTNAME=? OR (?=1 AND DEPTNAME IS NULL))";
  const std::string listSections =
      Query("SELECT SECTION, STMT FROM KOLT.SECTIONS WHERE PACKAGE = 'EMPFORM' AND SECTION >= 100 AND SECTION < 500 "
            "ORDER BY SECTION");
  EXPECT_NE(listSections.find("100|DECLARE CURSOR100 CURSOR FOR SELECT DEPTNO, DEPTNAME  FROM HR.DEPARTMENT FOR "
                              "UPDATE OF DEPTNO,DEPTNAME\n"
                              "101|DECLARE CURSOR101 CURSOR FOR SELECT LASTNAME FROM HR.EMPLOYEE WHERE (DEPTNO=? OR "
                              "(?=1 AND DEPTNO IS NULL))\n"
                              "201|INSERT INTO HR.DEPARTMENT (DEPTNO,DEPTNAME) VALUES (?,?)\n"),
            std::string::npos)
      << listSections;
  EXPECT_NE(listSections.find("\n202|DELETE FROM HR.DEPARTMENT WHERE " + deptRow + "\n"
                              "203|UPDATE HR.DEPARTMENT SET DEPTNO=?,DEPTNAME=? WHERE " + deptRow + "\n"
                              "204|DELETE FROM HR.DEPARTMENT WHERE CURRENT OF CURSOR100\n"
                              "205|UPDATE HR.DEPARTMENT SET DEPTNO=?,DEPTNAME=? WHERE CURRENT OF CURSOR100"),
            std::string::npos)
      << listSections;
  EXPECT_EQ(ListRecord(combo)->m_nOptionalValue, 10);
  EXPECT_EQ(pValue->GetSection(), 500);
  EXPECT_EQ(pLiteral->GetSection(), -1);
  EXPECT_FALSE(pLiteral->IsStaticStatement());
  EXPECT_EQ(pColumn->GetSection(), 502);
  EXPECT_EQ(Query("SELECT SECTION, STMT FROM KOLT.SECTIONS WHERE PACKAGE = 'EMPFORM' AND (SECTION BETWEEN 10 AND 99 "
                  "OR SECTION >= 500) ORDER BY SECTION"),
            "10|DECLARE CURSOR10 CURSOR FOR SELECT DISTINCT DEPTNO FROM HR.EMPLOYEE\n"
            "500|DECLARE CURSOR500 CURSOR FOR SELECT DISTINCT SALARY FROM HR.EMPLOYEE\n"
            "502|DECLARE CURSOR502 CURSOR FOR SELECT DISTINCT SALARY * 2 FROM HR.EMPLOYEE");
  // Revert through the properties' question clears rules and lists too.
  ExpectMessageBox(IDYES, "您必須回復資料包以供動態使用");
  EXPECT_TRUE(view->ConfirmStaticRevert());
  EXPECT_EQ(pValue->GetSection(), -1);
  EXPECT_FALSE(pColumn->IsStaticStatement());
  EXPECT_STREQ(doc->GetPanelRecord().m_strPackageName, "");

  // Ninety-one lists of existing values would run into the SELECT lists'
  // sections: refused before the package dialog.
  for (int i = 0; i < 90; ++i) {
    auto* pCombo = new vyr::CVwCombo;
    auto* pCtrl = new CComboBoxCtrl;
    pCombo->SetCtrl(pCtrl);
    pCombo->SetRect(CRect(0, 0, 10, 10));
    pCtrl->SetControlID(view->TakeNextCtrlId());
    pCtrl->GetRecord().SetColumnBinding({0, 4});
    pCtrl->GetRecord().m_strValueSource = Text(32806).c_str();
    view->Add(pCombo);
  }
  ExpectMessageBox(IDOK, Text(41400).c_str());
  Send(*view, ID_VYR_BIND_PACKAGE);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(doc->GetPanelRecord().m_bStaticPackage, 0);

  // Nothing bound (rules alone do not count): 33092, no package dialog.
  for (INT_PTR i = 0; i < view->GetObCount(); ++i)
    if (CFormCtrl* pCtrl = GetObjectCtrl(view->GetOb(i)); pCtrl && pCtrl->GetAttributes()) {
      pCtrl->GetAttributes()->SetColumnBinding({-1, -1});
      if (auto* pRecord = dynamic_cast<CTextBoxAttributes*>(pCtrl->GetAttributes())) pRecord->m_strValueSource = "";
    }
  ExpectMessageBox(IDOK, "您應指定界限欄位。");
  Send(*view, ID_VYR_BIND_PACKAGE);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
}

// The text helpers the list statements are made with.
TEST_P(BindListsTest, ListStatementsAreReadAndRewritten) {
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  CString sql = "  select  distinct a ,  b  from \"My  T\"  where  x = 1 and y<> 'q' ";
  NormalizeSqlText(sql, TRUE);
  EXPECT_STREQ(sql, "SELECT DISTINCT A,B FROM \"My  T\" WHERE X=1 AND Y<>'Q'");

  // References: a one-character operator, a two-character one with blanks
  // and a column number, a quoted operand; unknown codes give no object.
  CCorvelOb* combo = BoundTo(*view, 4);
  CCorvelOb* job = BoundTo(*view, 5);
  const struct {
    std::string in, out;
    std::vector<CCorvelOb*> objects;
    std::vector<int> columns;
  } refs[] = {
      {"SELECT NAME FROM T WHERE DEPT=[" + Code(combo) + "]",
       "SELECT NAME FROM T WHERE (DEPT=:H:IND OR (:H:IND=1 AND DEPT IS NULL))", {combo}, {0}},
      {"SELECT A FROM T WHERE (B >= ['" + Code(job) + ":2']) AND \"C D\"=[NOSUCH]",
       "SELECT A FROM T WHERE ((B >= :H:IND OR (:H:IND=1 AND B IS NULL))) AND (\"C D\"=:H:IND OR (:H:IND=1 AND \"C D\" "
       "IS NULL))",
       {job, nullptr}, {2, 0}},
      {"SELECT A FROM T WHERE B=[" + Code(job), "SELECT A FROM T WHERE B=[" + Code(job), {}, {}},
      // A code in other letters' case is the control's, as the user program
      // finds it.
      {"SELECT NAME FROM T WHERE DEPT=[" + Lower(Code(combo)) + "]",
       "SELECT NAME FROM T WHERE (DEPT=:H:IND OR (:H:IND=1 AND DEPT IS NULL))", {combo}, {0}},
  };
  for (const auto& r : refs) {
    SCOPED_TRACE(r.in);
    CString text = r.in.c_str();
    CObArray objects;
    CWordArray columns;
    view->ReplaceControlReferences(text, objects, columns, ":H:IND");
    EXPECT_STREQ(text, r.out.c_str());
    ASSERT_EQ(objects.GetSize(), INT_PTR(r.objects.size()));
    for (size_t i = 0; i < r.objects.size(); ++i) {
      EXPECT_EQ(objects[INT_PTR(i)], r.objects[i]);
      EXPECT_EQ(columns[INT_PTR(i)], r.columns[i]);
    }
  }

  // A list's SELECT: its table and items; "*" reads the table's columns
  // from the server when the form has no such table; several tables fail.
  CPanelAttributes& panel = view->GetDocument()->GetPanelRecord();
  const int nTables = panel.GetTableCount();
  CPtrArray added;
  CString table;
  CStringArray items;
  sql = "select deptno , \"Dept Name\" from hr.department where deptno='A00' order by 1";
  ASSERT_TRUE(view->ParseListSelect(sql, table, items, nullptr, added));
  EXPECT_STREQ(table, "HR.DEPARTMENT");
  ASSERT_EQ(items.GetSize(), 2);
  EXPECT_STREQ(items[0], "DEPTNO");
  EXPECT_STREQ(items[1], "\"Dept Name\"");
  sql = "SELECT * FROM HR.DEPARTMENT";
  CKoltConnection* pConnection = m_app->GetServerConnection("DEMO", TRUE);
  ASSERT_TRUE(view->ParseListSelect(sql, table, items, pConnection, added));
  EXPECT_GE(items.GetSize(), 2);
  EXPECT_STREQ(items[0], "DEPTNO");
  ASSERT_EQ(added.GetSize(), 1);
  EXPECT_EQ(panel.GetTableCount(), nTables + 1);
  auto* pAdded = static_cast<CTable*>(added[0]);
  panel.RemoveTable(pAdded);
  delete pAdded;
  sql = "SELECT A FROM X.T, X.U";
  EXPECT_FALSE(view->ParseListSelect(sql, table, items, pConnection, added));
  sql = "DELETE FROM X.T";
  EXPECT_FALSE(view->ParseListSelect(sql, table, items, pConnection, added));
}

INSTANTIATE_TEST_SUITE_P(Engines, BindPackageTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         vyrviewtest::EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, BindListsTest, ::testing::Values(Engine::Sqlite),
                         [](const ::testing::TestParamInfo<Engine>&) { return std::string("Sqlite"); });

}  // namespace bindpackagetest
