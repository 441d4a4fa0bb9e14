// Screens of the earlier screen product imported from the demo's catalog
// (owner VYR) into new forms of the running designer, on the embedded
// server and on the test PostgreSQL: each form compared object by object
// (tables, joins, sorts, controls with their places, bindings and
// replacement values, rules), the damaged screens, and an imported form run
// in the user program.
#include <QProcess>
#include <QWidget>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "designer/VwObs.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/JoinCondition.h"
#include "formmodel/RuleGroup.h"
#include "formmodel/RuleLengthOb.h"
#include "formmodel/RuleListOb.h"
#include "formmodel/RuleValueOb.h"
#include "formmodel/SortCondition.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxAttributes.h"
#include "tests/vyrapp/DesignerFixture.h"
#include "velmora/CorvelFormObs.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// A variable set to an empty text counts as not set.
std::string Env(const char* name, const char* fallback) {
  const char* v = getenv(name);
  return v && *v ? v : fallback;
}

// The form as lines: panel, then every object in drawing order, then the
// rules as a tree.
Lines Describe(CVyrDoc& doc) {
  // Tables are written first because joins, sorts and bindings name them by their index in this
  // line. The star comes from the table's own flag and "primary=" from the panel, so the two
  // disagreeing would show in the comparison.
  Lines out;
  CPanelAttributes& panel = doc.GetPanelRecord();
  std::string line = "tables";
  for (int i = 0; i < panel.GetTableCount(); ++i) {
    CTable* t = panel.GetTableAt(i);
    line += " " + std::string(t->GetOwner() + "." + t->GetName()) + (t->IsPrimary() ? "*" : "");
  }
  out.push_back(line + " primary=" + std::to_string(panel.GetPrimaryTableIndex()));
  // A join reads table.column=table.column, counted from 0. In EMPSCR, "0.4=1.0" ties
  // EMPLOYEE.DEPTNO to DEPARTMENT.DEPTNO.
  line = "joins";
  for (INT_PTR i = 0; i < panel.GetJoinConditions().GetSize(); ++i) {
    auto* j = static_cast<CJoinCondition*>(panel.GetJoinConditions()[i]);
    line += " " + std::to_string(j->m_nLeftTable) + "." + std::to_string(j->m_nLeftColumn) + "=" +
            std::to_string(j->m_nRightTable) + "." + std::to_string(j->m_nRightColumn);
  }
  out.push_back(line);
  // Sorts are listed by rank: "0.1 desc 0.2" is LASTNAME downwards, then FIRSTNAME upwards.
  line = "sorts";
  for (INT_PTR i = 0; i < panel.GetSortConditions().GetSize(); ++i) {
    auto* s = static_cast<CSortCondition*>(panel.GetSortConditions()[i]);
    line += " " + std::to_string(s->m_nTable) + "." + std::to_string(s->m_nColumn) + (s->m_bAscending ? "" : " desc");
  }
  out.push_back(line);

  POSITION pos = doc.GetFirstViewPosition();
  auto* view = pos ? dynamic_cast<CCorvelRunView*>(doc.GetNextView(pos)) : nullptr;
  // Without a view the description ends here, and the comparison fails on the missing lines.
  if (!view) return out;
  // Filled while the objects are written and read by the rules further down, so the objects have
  // to come first.
  std::map<LONG, std::string> names;
  for (INT_PTR i = 0; i < view->GetObCount(); ++i) {
    CCorvelOb* ob = view->GetOb(i);
    const CRect r = ob->GetRect();
    // Zeroed, so that a font that is not filled in counts as not bold.
    LOGFONT lf{};
    ob->GetFont(&lf);
    std::ostringstream s;
    // An object of an unforeseen class is written as "other", which none of the expected texts
    // contains.
    const char* kind = dynamic_cast<vyr::CVwTextOb*>(ob) ? "label" : dynamic_cast<vyr::CVwEdit*>(ob) ? "edit"
                       : dynamic_cast<vyr::CVwBtn*>(ob) ? "button" : "other";
    // Left, top, width and height: "edit 112,54,48x20" starts at 112,54 and is 48 wide and 20
    // high.
    s << kind << " " << r.left << "," << r.top << "," << r.Width() << "x" << r.Height() << " '"
      << ob->GetText().GetString() << "'" << (lf.lfWeight >= 700 ? " bold" : "");
    // Objects with a negative id stay out of the map. When an id turns up a second time, emplace
    // refuses it and the extra line breaks the comparison.
    const LONG id = GetObjectCtrlId(ob);
    // Every data control has an id of its own, which the rules name.
    if (id >= 0 && !names.emplace(id, ob->GetCode().GetString()).second) out.push_back("repeated id");
    // The record is null for labels, buttons and objects without a data control, which skips the
    // whole block.
    if (auto* rec = dynamic_cast<CTextBoxAttributes*>(GetObjectCtrl(ob) ? GetObjectCtrl(ob)->GetAttributes() : nullptr)) {
      // An unbound text box gets no "col=", like the second edit of BADCOLUMN, which stays on the
      // form without a column.
      if (rec->m_binding.IsBound()) s << " col=" << rec->m_binding.nTableIndex << "." << rec->m_binding.nColumnIndex;
      // Upper case is held in two places, the record and the style of the edit on screen. Only
      // "upper(edit)" means that both are set; either part alone points to a mismatch.
      if (rec->GetTextOption()) s << " upper";
      if (auto* c = dynamic_cast<CCorvelCtrl*>(ob); c && (c->m_dwStyle & CS_CORVEL_UPPER)) s << "(edit)";
      if (rec->IsIgnoredOnSelect()) s << " ignore-select";
      if (rec->IsIgnoredOnUpdateWhere()) s << " ignore-where";
      if (rec->IsIgnoredOnUpdateSet()) s << " ignore-set";
      // The form writer reads the records up to the count, and there are four.
      if (rec->GetReplaceValueCount() > 4) out.push_back("replacement count beyond the records");
      // The slot number is printed because the slot decides when the value is used: in the
      // expected texts r0 goes with insert, r1 with the update's where part and r2 with its set
      // part. An empty slot is passed over without renumbering the others, as in "r0=... r2=...".
      for (int k = 0; k < rec->GetReplaceValueCount(); ++k) {
        CSqlSource* src = rec->GetReplaceValue(k);
        if (src && src->IsInUse())
          s << " r" << k << "=" << src->GetKind().GetString() << "/" << src->GetName().GetString()
            << (src->GetText().IsEmpty() ? "" : "/" + std::string(src->GetText()));
      }
      // The panel keeps a single focus id, so the mark lands on the one control carrying it.
      if (panel.GetInitialFocusId() == id) s << " focus";
    }
    if (auto* btn = dynamic_cast<CActionBtnCtrl*>(GetObjectCtrl(ob))) s << " action=" << btn->GetRecord().m_strAction.GetString();
    out.push_back(s.str());
  }
  // Rules: target by name, events as IUSD letters, values.
  std::function<void(const CRuleGroup&, const std::string&)> rules = [&](const CRuleGroup& g, const std::string& indent) {
    // A nested group writes "any" or "all" and then its own items two blanks deeper, so the
    // indentation shows which rules belong together. The connector of the outermost group is not
    // written.
    for (INT_PTR i = 0; i < g.GetItems().GetSize(); ++i) {
      CObject* item = g.GetItems()[i];
      if (auto* sub = dynamic_cast<CRuleGroup*>(item)) {
        out.push_back(indent + (sub->GetConnector() ? "any" : "all"));
        rules(*sub, indent + "  ");
        continue;
      }
      auto* r = dynamic_cast<CRuleOb*>(item);
      if (!r) continue;
      // The letters follow the fixed order I, U, S, D whatever the values of the bits, so a rule
      // for update and insert reads "IU".
      std::string events;
      for (auto [bit, letter] : {std::pair{CRuleItem::kInsert, 'I'}, {CRuleItem::kUpdate, 'U'},
                                 {CRuleItem::kSelect, 'S'}, {CRuleItem::kDelete, 'D'}})
        if (r->GetEventMask() & bit) events += letter;
      // Tested before the name is looked up below, because the map's index operator adds an empty
      // entry for an unknown id, and a later rule on the same target would then pass this test.
      if (!names.count(r->GetTargetId())) out.push_back("rule on no control");
      std::string line = indent + "rule " + std::to_string(r->GetType()) + " " + names[r->GetTargetId()] + " " + events;
      // This mark and the next one appear in none of the expected texts. They show a rule whose
      // stored field name differs from its control's code, or one that lacks the default message.
      if (r->GetOwnFieldName() != names[r->GetTargetId()].c_str()) line += " name?";
      if (!r->UsesDefaultMessage() || r->GetMessage().IsEmpty()) line += " message?";
      // The three casts pick up what each kind of rule adds: a single value as in "rule 12 Edit6
      // IU 999999.99", a list as in "[A00] [B01] [C01]", or a length.
      if (auto* v = dynamic_cast<CRuleValueOb*>(r)) line += " " + std::string(v->GetValue());
      if (auto* l = dynamic_cast<CRuleListOb*>(r))
        for (INT_PTR k = 0; k < l->GetValues().GetSize(); ++k) line += " [" + std::string(l->GetValues()[k]) + "]";
      if (auto* n = dynamic_cast<CRuleLengthOb*>(r)) line += " length " + std::to_string(n->GetLength());
      out.push_back(line);
    }
  };
  // The function object captures itself by reference in order to recurse, so it has to be used
  // while this function is still running.
  rules(doc.GetRuleGroup(), "");
  CCorvelFrameOb* frame = doc.GetFrameOb();
  CCorvelViewOb* viewOb = doc.GetViewOb();
  // The extent ends 5 beyond the outermost objects, while the frame can be narrower. In DEPTSCR
  // the last button ends at 448+80, giving an extent of 533, but the frame is 405, from the widest
  // edit at 112+288 plus 5. The height is 126+30+5 = 161 for both.
  out.push_back("frame " + std::to_string(frame->m_nWidth) + "x" + std::to_string(frame->m_nHeight) + " extent " +
                std::to_string(viewOb->m_nWidth) + "x" + std::to_string(viewOb->m_nHeight));
  return out;
}

// Each line ends with a line break, the last one too, just as the raw texts in kScreens do.
std::string Joined(const Lines& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// Runs the designer on its DEMO server, which for the parameter "pg" is redefined to point at a
// PostgreSQL database made once and shared by the tests of the suite.
class ScreenImporterTest : public vyrviewtest::DesignerFixture, public ::testing::WithParamInterface<const char*> {
protected:
  bool Pg() const { return std::string(GetParam()) == "pg"; }

  // On PostgreSQL the designer's DEMO server is a database of the suite's
  // own holding the demo's tables (no rows) and its screen catalog.
  static bool MakePgDemo(std::string& error) {
    // A name already kept means that an earlier test made the database, and making it again would
    // cost each test the full load.
    if (!s_pgDatabase.empty()) return true;
    // The process id keeps parallel runs apart, and the DROP clears what an earlier process with
    // the same id may have left. The two statements go in separate calls because PostgreSQL does
    // not allow them inside a transaction block, which psql would form from several statements in
    // one -c.
    const std::string name = "simport_screens_" + std::to_string(::getpid());
    if (!Psql("postgres", "DROP DATABASE IF EXISTS " + name) || !Psql("postgres", "CREATE DATABASE " + name)) {
      error = "no PostgreSQL database";
      return false;
    }
    s_pgDatabase = name;
    QProcess p;
    // Errors then arrive in the same output that is handed back as the error text.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProcessEnvironment(PgEnv());
    // In the shell text $0 is the demo script and $1 the database. Python runs the program from
    // the here-document, loads the script as a module, puts PostgreSQL types in place of the
    // schema's type placeholders and prints SQL into psql. The search path makes the tables land
    // in schema hr, where the screens look for them as HR. ON_ERROR_STOP lets psql end with an
    // error code at the first statement that fails.
    p.start(QStringLiteral("bash"),
            {QStringLiteral("-c"),
             QStringLiteral("python3 - \"$0\" <<'PY' | psql -XAq -v ON_ERROR_STOP=1 -d \"$1\"\n"
                            "import os, runpy, sys, types\n"
                            "demo = types.SimpleNamespace(**runpy.run_path(sys.argv[1]))\n"
                            "schema = open(os.path.join(demo.ROOT, 'schema.sql')).read()\n"
                            "schema = schema.replace('CLOB_TYPE', 'TEXT').replace('BLOB_TYPE', 'BYTEA')"
                            ".replace('ACCOUNT_TYPE', 'BYTEA')\n"
                            "print('SET client_min_messages = warning; CREATE SCHEMA hr; SET search_path TO hr;')\n"
                            "print(schema)\n"
                            "demo.write_screens(sys.stdout, 'postgres')\n"
                            "PY"),
             QStringLiteral(ORLUND_FIXTURES "/../../scripts/make-demo-db.py"), QString::fromStdString(name)});
    // A load that takes longer than two minutes counts as failed.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
      error = p.readAll().toStdString();
      return false;
    }
    return true;
  }
  static void TearDownTestSuite() {
    // Issued from the "postgres" database, as a database cannot be dropped over a connection to
    // itself. Clearing the name lets a repeated run of the suite create it afresh.
    if (!s_pgDatabase.empty()) Psql("postgres", "DROP DATABASE IF EXISTS " + s_pgDatabase);
    s_pgDatabase.clear();
  }
  // The psql client reads these variables itself, so host, user and password need not appear on
  // its command line.
  static QProcessEnvironment PgEnv() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGHOST", QString::fromStdString(Env("ORLUND_PG_HOST", "127.0.0.1")));
    env.insert("PGPORT", QString::fromStdString(Env("ORLUND_PG_PORT", "5432")));
    env.insert("PGUSER", QString::fromStdString(Env("ORLUND_PG_USER", "postgres")));
    env.insert("PGPASSWORD", QString::fromStdString(Env("ORLUND_PG_PASSWORD", "")));
    return env;
  }
  // Returns false when psql cannot be started, takes longer than a minute or reports an error. The
  // -X option keeps a user's own psql settings from changing the outcome.
  static bool Psql(const std::string& database, const std::string& sql) {
    QProcess p;
    p.setProcessEnvironment(PgEnv());
    p.start(QStringLiteral("psql"), {"-XAtq", "-d", QString::fromStdString(database), "-c", QString::fromStdString(sql)});
    return p.waitForFinished(60000) && p.exitCode() == 0;
  }

  void SetUp() override {
    // The base fixture comes first because it provides the configuration folder and the
    // application used below; a fatal failure there ends the setup here.
    DesignerFixture::SetUp();
    if (HasFatalFailure()) return;
    ResetMessageBoxes();
    SetUnexpectedMessageBoxHandler([](const std::string& what) { ADD_FAILURE() << what; });
    if (Pg()) {
      // Tested on the variable itself and not through Env, whose fallback address would hide that
      // no test server was named.
      if (!getenv("ORLUND_PG_HOST")) GTEST_SKIP() << "no test PostgreSQL (ORLUND_PG_HOST)";
      std::string error;
      ASSERT_TRUE(MakePgDemo(error)) << error;
      // The stream closes at the end of this block, so the new definition of DEMO is complete on
      // disk before the form is opened.
      std::ofstream out(m_config->Dir() + "/kolt-servers.def");
      out << "[server DEMO]\ndriver = postgres\nlocation = host=" << Env("ORLUND_PG_HOST", "127.0.0.1")
          << " port=" << Env("ORLUND_PG_PORT", "5432") << " dbname=" << s_pgDatabase
          << " user=" << Env("ORLUND_PG_USER", "postgres") << " password=" << Env("ORLUND_PG_PASSWORD", "") << "\n";
    }
    // An ordinary form is opened first, so one document is already there when a test starts
    // importing.
    m_view = Open("EMPFORM.vyr");
    ASSERT_TRUE(m_view);
    AfxGetApp()->WriteProfileString("Options", "DefaultServer", "DEMO");
  }
  void TearDown() override {
    // Read before the reset below, which would empty the queue and hide a box that was expected
    // but never shown.
    EXPECT_EQ(PendingMessageBoxes(), 0u) << "expected message boxes were not shown";
    SetUnexpectedMessageBoxHandler(nullptr);
    ResetMessageBoxes();
    DesignerFixture::TearDown();
  }

  // The screen made into a new form by the designer's document template.
  CVyrDoc* Import(const char* screen, const char* owner = "HR") {
    // Goes through the application's first document template. The result is null when there is no
    // such template or when the import was refused, so callers test it before use. The new
    // document stays open in the designer.
    POSITION pos = m_app->GetFirstDocTemplatePosition();
    auto* tmpl = pos ? dynamic_cast<CVyrDocTemplate*>(m_app->GetNextDocTemplate(pos)) : nullptr;
    if (!tmpl) return nullptr;
    return dynamic_cast<CVyrDoc*>(tmpl->ImportScreen("DEMO", "VYR", owner, screen));
  }

  CVyrView* m_view = nullptr;
  static inline std::string s_pgDatabase;
};

// What each demo screen becomes. Tables: the demo's columns are
// EMPLOYEE (EMPNO 0, LASTNAME 1, FIRSTNAME 2, NAME_EN 3, DEPTNO 4, JOB 5,
// HIREDATE 6, SALARY 7, PHONE 8, ...), DEPARTMENT (DEPTNO 0, DEPTNAME 1,
// DEPTNAME_EN 2, LOCATION 3, BUDGET 4), PROJECT (DEPTNO 0, PROJNO 1,
// PROJNAME 2, ...), ASSIGNMENT (DEPTNO 0, PROJNO 1, EMPNO 2, ROLE 3,
// HOURS 4), NOTICE (POSTED 0, DEPTNO 1, TITLE 2, BODY 3).
const std::map<std::string, std::string> kScreens = {
    {"EMPSCR", R"(tables HR.EMPLOYEE* HR.DEPARTMENT primary=0
joins 0.4=1.0
sorts 0.1 desc 0.2
label 16,18,72x16 '員工資料' bold
label 16,54,64x16 '員工編號'
edit 112,54,48x20 '' bold col=0.0 focus
label 16,72,24x16 '姓'
edit 112,72,240x20 '' col=0.1 upper(edit)
label 16,90,24x16 '名'
edit 112,90,240x20 '' col=0.2 ignore-select ignore-set
edit 112,108,240x20 '' bold col=0.5 r0=文字/插入/職員 r2=文字/UPDATE (Set)/職員
edit 112,126,80x20 '' bold col=0.6 r0=CURRENT DATE/插入 r1=CURRENT DATE/UPDATE (Where)
edit 112,144,88x20 '' col=0.7
edit 112,162,32x20 '' col=0.8 r0=文字/插入/0000 r2=文字/UPDATE (Set)/0000
edit 112,180,24x20 '' col=0.4 ignore-where
label 16,234,36x16 '部門' bold
edit 112,252,288x20 '' bold col=1.1 r0=Null/插入
edit 112,270,320x20 '' col=1.3 r0=CURRENT TIME/插入 r2=CURRENT TIME/UPDATE (Set)
edit 112,288,104x20 '' col=1.4 r0=CURRENT DATE/插入 r2=CURRENT DATE/UPDATE (Set)
button 8,306,80x30 '搜尋' action=搜尋
button 96,306,80x30 '下一列' action=下一列
button 184,306,80x30 '插入' action=插入
button 272,306,80x30 '更新' action=更新
button 360,306,80x30 '刪除' action=刪除
button 448,306,80x30 '關閉' action=關閉
rule 24 Edit1 I
rule 24 Edit1 D
rule 24 Edit2 I
rule 24 Edit2 U
rule 4 Edit5 IU
any
  rule 2 Edit6 IUSD
  rule 17 Edit6 IUSD length 0
rule 12 Edit6 IU 999999.99
rule 10 Edit6 IU 0
rule 7 Edit8 IU [A00] [B01] [C01]
rule 24 Edit8 S
rule 23 Edit9 U
rule 23 Edit10 S
rule 23 Edit10 D
any
  rule 2 Edit11 IUSD
  rule 17 Edit11 IUSD length 0
frame 533x341 extent 533x341
)"},
    {"DEPTSCR", R"(tables HR.DEPARTMENT* primary=0
joins
sorts 0.0
label 16,18,36x16 '部門' bold
label 16,54,32x16 '代號'
edit 112,54,24x20 '' col=0.0 upper(edit) focus
label 16,72,32x16 '名稱'
edit 112,72,288x20 '' col=0.1
label 16,90,32x16 '地點'
edit 112,90,160x20 '' col=0.3
label 16,108,32x16 '預算'
edit 112,108,104x20 '' col=0.4
button 8,126,80x30 '搜尋' action=搜尋
button 96,126,80x30 '下一列' action=下一列
button 184,126,80x30 '插入' action=插入
button 272,126,80x30 '更新' action=更新
button 360,126,80x30 '刪除' action=刪除
button 448,126,80x30 '關閉' action=關閉
rule 24 Edit1 I
rule 24 Edit1 U
rule 24 Edit2 I
any
  rule 2 Edit4 IUSD
  rule 17 Edit4 IUSD length 0
frame 405x161 extent 533x161
)"},
    {"PROJSCR", R"(tables HR.DEPARTMENT HR.PROJECT* HR.ASSIGNMENT primary=1
joins 1.0=0.0 2.1=1.1
sorts 1.1 desc 1.2
label 16,18,36x16 '專案' bold
edit 112,36,24x20 '' bold col=1.0 focus
edit 160,36,40x20 '' bold col=1.1
edit 112,54,320x20 '' col=1.2
edit 112,72,288x20 '' col=0.1 ignore-select ignore-where ignore-set
label 16,108,32x16 '人員'
edit 112,108,64x20 '' col=2.2
edit 112,126,240x20 '' col=2.3
edit 112,144,56x20 '' col=2.4 r0=文字/插入/0 r2=文字/UPDATE (Set)/0
button 8,162,80x30 '搜尋' action=搜尋
button 96,162,80x30 '下一列' action=下一列
button 184,162,80x30 '插入' action=插入
button 272,162,80x30 '更新' action=更新
button 360,162,80x30 '刪除' action=刪除
button 448,162,80x30 '關閉' action=關閉
rule 7 Edit6 IU [負責人 Lead] [成員 Member] [顧問 Adviser] [審查 Reviewer]
any
  rule 2 Edit7 IUSD
  rule 17 Edit7 IUSD length 0
rule 10 Edit7 IU 0
frame 533x197 extent 533x197
)"},
    {"NOTESCR", R"(tables HR.NOTICE* primary=0
joins
sorts 0.0 desc
label 16,18,32x16 '日期'
edit 112,18,80x20 '' col=0.0 r0=CURRENT DATE/插入 r2=CURRENT DATE/UPDATE (Set) focus
edit 112,36,24x20 '' col=0.1 r0=文字/插入/1
edit 112,54,480x20 '' col=0.2
edit 112,72,480x20 '' col=0.3 r0=CURRENT TIME/插入 r2=CURRENT TIME/UPDATE (Set)
button 8,90,80x30 '搜尋' action=搜尋
button 96,90,80x30 '下一列' action=下一列
button 184,90,80x30 '插入' action=插入
button 272,90,80x30 '更新' action=更新
button 360,90,80x30 '刪除' action=刪除
button 448,90,80x30 '關閉' action=關閉
rule 4 Edit1 IU
rule 24 Edit3 I
rule 24 Edit3 U
rule 24 Edit4 D
frame 597x125 extent 597x125
)"},
    {"LONGDESC", R"(tables HR.DEPARTMENT* primary=0
joins
sorts
edit 112,18,24x20 '' col=0.0 focus
button 8,36,80x30 '搜尋' action=搜尋
button 96,36,80x30 '下一列' action=下一列
button 184,36,80x30 '插入' action=插入
button 272,36,80x30 '更新' action=更新
button 360,36,80x30 '刪除' action=刪除
button 448,36,80x30 '關閉' action=關閉
frame 141x71 extent 533x71
)"},
    {"BADCOLUMN", R"(tables HR.EMPLOYEE* primary=0
joins
sorts 0.1
edit 112,18,48x20 '' col=0.0 focus
edit 112,36,24x20 ''
button 8,54,80x30 '搜尋' action=搜尋
button 96,54,80x30 '下一列' action=下一列
button 184,54,80x30 '插入' action=插入
button 272,54,80x30 '更新' action=更新
button 360,54,80x30 '刪除' action=刪除
button 448,54,80x30 '關閉' action=關閉
rule 24 Edit2 I
frame 165x89 extent 533x89
)"},
    {"BADJOIN", R"(tables HR.EMPLOYEE* primary=0
joins
sorts
edit 112,18,48x20 '' col=0.0 focus
button 8,36,80x30 '搜尋' action=搜尋
button 96,36,80x30 '下一列' action=下一列
button 184,36,80x30 '插入' action=插入
button 272,36,80x30 '更新' action=更新
button 360,36,80x30 '刪除' action=刪除
button 448,36,80x30 '關閉' action=關閉
frame 165x71 extent 533x71
)"},
};

TEST_P(ScreenImporterTest, DemoScreensBecomeTheirForms) {
  // The last two screens are damaged but still become forms: BADCOLUMN keeps a text box without a
  // column along with its rule, and BADJOIN loses its join.
  for (const char* screen : {"EMPSCR", "DEPTSCR", "PROJSCR", "NOTESCR", "LONGDESC", "BADCOLUMN", "BADJOIN"}) {
    // A join naming a table the form does not have is left out, and said so.
    if (std::string(screen) == "BADJOIN")
      ExpectMessageBox(IDOK, "結合條件 HR.EMPLOYEE.DEPTNO = HR.DIVISION.DEPTNO 所指的表格或直欄不在表單中");
    CVyrDoc* doc = Import(screen);
    // Ends the test at the first screen that gives no form, since the lines below use the
    // document.
    ASSERT_TRUE(doc) << screen;
    // The whole description is compared as one text, so a missing, extra or reordered object fails
    // as well as a changed one.
    EXPECT_EQ(Joined(Describe(*doc)), kScreens.at(screen)) << screen;
    // A grab of the form window for a person to look at.
    POSITION pos = doc->GetFirstViewPosition();
    if (CView* view = doc->GetNextView(pos); view && view->GetParentFrame()) {
      // Lets the waiting paint and layout messages run, or the picture could show an unfinished
      // window. The name carries engine and screen, for example screenimport-sqlite-EMPSCR.png.
      AfxPumpMessages();
      view->GetParentFrame()->GetQWidget()->grab().save(
          QString::fromStdString("/tmp/screenimport-" + std::string(GetParam()) + "-" + screen + ".png"));
    }
  }
}

// The damaged screens that cannot become a form say why and leave no form
// behind; typed names never reach the catalog statements as SQL.
TEST_P(ScreenImporterTest, DamagedScreensFailWithTheirMessage) {
  // Counts the open documents of the first template. GetNextDoc is called just to move the
  // position on; its result is not needed.
  auto forms = [&] {
    int n = 0;
    POSITION pos = m_app->GetFirstDocTemplatePosition();
    CDocTemplate* tmpl = m_app->GetNextDocTemplate(pos);
    for (POSITION d = tmpl->GetFirstDocPosition(); d; tmpl->GetNextDoc(d)) ++n;
    return n;
  };
  // Includes the form that SetUp opened, so the comparison is with this number and not with zero.
  const int before = forms();
  struct Case {
    const char* owner;
    const char* screen;
    std::vector<std::string> boxes;  // texts the boxes must hold, in order ("" any)
  } cases[] = {
      {"HR", "BADTABLE", {"", "表格 HR.RETIRED 不在此資料庫中。"}},
      {"HR", "BADNAME", {"EMPLOYEE 不是有效的表格名稱。"}},
      {"HR", "NOSUCH", {""}},
      // Without the quotes doubled this would find every screen of owner
      // HR named EMPSCR.
      {"X' OR OWNER = 'HR", "EMPSCR", {""}},
      {"HR", "EMPSCR' OR PNLID <> '", {""}},
  };
  // The last two cases carry SQL in the owner and in the id. With its apostrophes taken as quotes,
  // the id of the last one would add a condition true for nearly any screen, so a returned form
  // would show that the text had been read as SQL.
  for (const Case& c : cases) {
    // Also empties the record of boxes shown, so the counts below belong to this case alone.
    ResetMessageBoxes();
    for (const std::string& text : c.boxes) ExpectMessageBox(IDOK, text);
    EXPECT_EQ(Import(c.screen, c.owner), nullptr) << c.screen;
    // Nothing pending means that each expected box came up; the equal count on the next line means
    // that no other did.
    EXPECT_EQ(PendingMessageBoxes(), 0u) << c.screen;
    EXPECT_EQ(ShownMessageBoxes().size(), c.boxes.size()) << c.screen;
    for (const MessageBoxCall& box : ShownMessageBoxes()) {
      // An expected text of "" accepts any box, so a box without a message has to be caught here.
      EXPECT_FALSE(box.text.empty()) << c.screen;
    }
    // A refused import must also close the document it had begun.
    EXPECT_EQ(forms(), before) << c.screen;
  }
  // The connection is left fit for the next import.
  ASSERT_TRUE(Import("LONGDESC"));
}

// A text box bound by the import reads its column in the user program: the
// imported department screen, saved and searched there, shows the first
// department in the screen's sort order.
TEST_P(ScreenImporterTest, ImportedFormRunsInTheUserProgram) {
  if (Pg()) GTEST_SKIP() << "the PostgreSQL demo of this suite holds no rows";
  CVyrDoc* doc = Import("DEPTSCR");
  ASSERT_TRUE(doc);
  POSITION pos = doc->GetFirstViewPosition();
  auto* view = dynamic_cast<CCorvelRunView*>(doc->GetNextView(pos));
  ASSERT_TRUE(view);
  std::string search, deptno, name;
  // Takes the first button and the first two text boxes in drawing order. For DEPTSCR these are
  // the search button, the department number and the department name.
  for (INT_PTR i = 0; i < view->GetObCount(); ++i) {
    CCorvelOb* ob = view->GetOb(i);
    if (dynamic_cast<vyr::CVwBtn*>(ob) && search.empty()) search = ob->GetCode().GetString();
    // The first text box fills deptno. The second finds it taken and falls through to name, and
    // later ones change nothing.
    if (dynamic_cast<vyr::CVwEdit*>(ob) && deptno.empty()) deptno = ob->GetCode().GetString();
    else if (dynamic_cast<vyr::CVwEdit*>(ob) && name.empty()) name = ob->GetCode().GetString();
  }
  const std::string path = m_config->Dir() + "/DEPTSCR.vyr";
  // Saved straight to a path, without a file dialog, as the other program can only read the form
  // from disk.
  ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));

  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The user program gets a configuration folder of its own, apart from the designer's, but reads
  // the same demo data. The offscreen platform lets it run without a display.
  env.insert("ORLUND_CONFIG_DIR", QString::fromStdString(m_config->Dir() + "/run"));
  env.insert("ORLUND_DATA_DIR", QString::fromStdString(DataDir()));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  p.setProcessEnvironment(env);
  fs::create_directories(m_config->Dir() + "/run");
  // The arguments are worked through in order: load the saved form, press the search button by its
  // code, then print the controls. The folder for its configuration has to exist by now.
  p.start(QStringLiteral(ORLUND_BINARY_DIR "/tests/designerpages/orlund_form_actions"),
          {QString::fromStdString(path), QString::fromStdString("press:" + search), QStringLiteral("show")});
  ASSERT_TRUE(p.waitForFinished(90000));
  // On failure the program's error output is shown, as its exit code alone would say little.
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  std::string shown = p.readAllStandardOutput().toStdString();
  // Each control is printed as code|value. DEPTSCR sorts by department number, so the first row
  // found is A00, and the name beside it shows that both bindings read the same row.
  EXPECT_NE(shown.find(deptno + "|A00"), std::string::npos) << shown;
  EXPECT_NE(shown.find(name + "|總經理室"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("box|"), std::string::npos) << shown;
}

// The parameter is plain text that also goes into the test's name and the picture's file name.
INSTANTIATE_TEST_SUITE_P(Engines, ScreenImporterTest, ::testing::Values("sqlite", "pg"));

}  // namespace
