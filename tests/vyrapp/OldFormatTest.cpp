// Old-format forms in the designer. The forms are the user program's test
// forms: the fixture's real Forms 2.0 form in the root of a compound file
// beside the control, rules and panel streams. The designer asks whether
// to convert, makes a designer object of every control in tab order with
// its descriptor joined by id, turns maximum lengths into length rules,
// names the settings it leaves behind and keeps the form; saved, the form
// reads back as the same designer form. Files it cannot read whole are
// refused with the load error and left as they were.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../userapp/OldFormatForms.h"
#include "DesignerFixture.h"
#include "designer/VwListGridObs.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/TextBoxAttributes.h"
#include "formmodel/FormStore.h"
#include "formmodel/RuleLengthOb.h"
#include "kolt/dispatch/KoltRegisterFactories.h"
#include "serverops/KoltConnection.h"
#include "serverops/KoltEnterprise.h"
#include "tests/foundations/KoltComponentSupport.h"
#include "ui/FrameWnd.h"
#include "ui/MessageLoop.h"
#include "velmora/CorvelCtrl.h"
#include "velmora/CorvelFrame.h"

// Qt last: its keyword macros would break the headers above.
#include <QImage>
#include <QWidget>

namespace vyrviewtest {
namespace {

using old_format_forms::MakeOldForm;
using old_format_forms::Variant;

constexpr const char* kConvertQuestion = "此表單是利用前一版的 Pemmix 儲存。您要將它轉換成現行版本嗎？";
constexpr const char* kOpenFailed = "開啟文件時發生錯誤。";

class OldFormatTest : public DesignerFixture {
protected:
  void SetUp() override {
    DesignerFixture::SetUp();
    SetUnexpectedMessageBoxHandler([](const std::string& p) { ADD_FAILURE() << p; });
    m_dir = fs::path(m_config->Dir()) / "old";
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    DesignerFixture::TearDown();
    SetUnexpectedMessageBoxHandler(nullptr);
  }
  // The designer started on a demo form.
  void Start() { ASSERT_NE(Open(), nullptr); }
  fs::path Write(const std::string& name, const std::vector<BYTE>& bytes) {
    const fs::path path = m_dir / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  static std::vector<char> Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  CVyrDoc* OpenDoc(const fs::path& path) {
    auto* doc = dynamic_cast<CVyrDoc*>(m_app->OpenDocumentFile(path.c_str()));
    AfxPumpMessages();
    return doc;
  }
  // An old-format file, after Yes to the conversion.
  CVyrDoc* OpenOld(const fs::path& path) {
    ExpectMessageBox(IDYES, kConvertQuestion);
    return OpenDoc(path);
  }
  static CVyrView* ViewOf(CVyrDoc* doc) {
    POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
    return pos ? dynamic_cast<CVyrView*>(doc->GetNextView(pos)) : nullptr;
  }
  static void CheckView(CVyrView* view) {
    CString why;
    EXPECT_TRUE(view->CheckEditState(why)) << why.GetString();
  }
  // Each object as one line: class, name, rectangle, font, descriptor id,
  // enabled and visible values, control styles, text.
  static std::vector<std::string> Describe(CVyrView& view) {
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < view.GetObCount(); ++i) {
      CCorvelOb* ob = view.GetOb(i);
      LOGFONT lf{};
      ob->GetFont(&lf);
      const CRect rc = ob->GetRect();
      std::ostringstream line;
      line << ob->GetRuntimeClass()->m_lpszClassName << ' ' << ob->GetCode().GetString() << " [" << rc.left << ','
           << rc.top << ',' << rc.right << ',' << rc.bottom << "] " << lf.lfFaceName << '/' << lf.lfHeight << '/'
           << lf.lfWeight << " id " << GetObjectCtrlId(ob) << " en " << ob->GetEnableEx() << " vis "
           << ob->GetVisibleEx();
      if (auto* ctrl = dynamic_cast<CCorvelCtrl*>(ob)) line << " style " << std::hex << ctrl->m_dwStyle << std::dec;
      line << " '" << ob->GetText().GetString() << "'";
      out.push_back(line.str());
    }
    return out;
  }
  static std::vector<std::string> Rules(CVyrDoc& doc) {
    std::vector<std::string> out;
    const CObArray& items = doc.GetRuleGroup().GetItems();
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
      auto* rule = dynamic_cast<CRuleLengthOb*>(items[i]);
      std::ostringstream line;
      if (rule)
        line << "length type " << rule->GetType() << " target " << rule->GetTargetId() << " n " << rule->GetLength()
             << " message " << rule->GetMessage().GetString();
      else
        line << items[i]->GetRuntimeClass()->m_lpszClassName;
      out.push_back(line.str());
    }
    return out;
  }

  // The first edit box of the form, by index (-1: none).
  static INT_PTR FirstEdit(CVyrView& view) {
    for (INT_PTR i = 0; i < view.GetObCount(); ++i)
      if (dynamic_cast<vyr::CVwEdit*>(view.GetOb(i))) return i;
    return -1;
  }
  // A data control's record, as the text box part every such record has.
  static CTextBoxAttributes& Record(CCorvelOb* ob) {
    return *dynamic_cast<CTextBoxAttributes*>(GetObjectCtrl(ob)->GetAttributes());
  }
  // The fields format version 1 lacks, and those stored after them, away
  // from their defaults.
  static void SetLaterFields(CTextBoxAttributes& r) {
    r.m_bHexFormat = TRUE;
    r.m_bLowerCaseHex = TRUE;
    r.m_bRestrictLength = TRUE;
    r.m_nNegativeFormat = 2;
    r.m_nCurrencyPosition = 3;
    r.m_nReplaceCount = 1;
    r.GetReplaceValue(0)->m_strKind = FormModelHost().GetCaption(32821);
    r.GetReplaceValue(0)->m_strAction = FormModelHost().GetCaption(32818);
    r.GetReplaceValue(0)->m_strText = "'X'";
  }
  static std::string LaterFields(const CTextBoxAttributes& r) {
    std::ostringstream s;
    s << "hex " << r.m_bHexFormat << " lower " << r.m_bLowerCaseHex << " restrict " << r.m_bRestrictLength
      << " negative " << r.m_nNegativeFormat << " position " << r.m_nCurrencyPosition << " replacements "
      << r.m_nReplaceCount << " " << r.GetReplaceValue(0)->m_strKind.GetString() << "/"
      << r.GetReplaceValue(0)->m_strAction.GetString() << "/" << r.GetReplaceValue(0)->m_strText.GetString();
    return s.str();
  }

  fs::path m_dir;
};

TEST_F(OldFormatTest, AnOldFormBecomesADesignerFormThatSavesAndReadsBack) {
  Start();
  const fs::path path = Write("Old.vyr", MakeOldForm({.comboMaxLength = 10}));
  CVyrDoc* doc = OpenOld(path);
  ASSERT_NE(doc, nullptr);
  CVyrView* view = ViewOf(doc);
  ASSERT_NE(view, nullptr);
  CheckView(view);

  // Tab order; check and option boxes, toggle buttons and frames know
  // "Caption" and become labels; the other kinds are left out.
  std::vector<std::string> kinds;
  for (INT_PTR i = 0; i < view->GetObCount(); ++i)
    kinds.push_back(std::string(view->GetOb(i)->GetRuntimeClass()->m_lpszClassName) + " " +
                    view->GetOb(i)->GetCode().GetString());
  EXPECT_EQ(kinds, (std::vector<std::string>{"CVwTextOb Label1", "CVwEdit TextBox1", "CVwCombo ComboBox1",
                                             "CVwTextOb CheckBox1", "CVwTextOb OptionButton1",
                                             "CVwTextOb ToggleButton1", "CVwTextOb Frame1",
                                             "CVwBtn CommandButton1"}));
  auto* label = dynamic_cast<vyr::CVwTextOb*>(view->GetOb(0));
  auto* edit = dynamic_cast<vyr::CVwEdit*>(view->GetOb(1));
  auto* combo = dynamic_cast<vyr::CVwCombo*>(view->GetOb(2));
  auto* button = dynamic_cast<vyr::CVwBtn*>(view->GetOb(7));
  ASSERT_TRUE(label && edit && combo && button);
  EXPECT_EQ(label->GetText(), CString("Label1-test"));
  EXPECT_EQ(button->GetText(), CString("CommandButton1"));
  EXPECT_EQ(button->m_bButton, 0);
  // The descriptors of the control stream, joined by id and now the
  // objects' own.
  EXPECT_EQ(GetObjectCtrlId(edit), 2);
  EXPECT_EQ(GetObjectCtrlId(combo), 3);
  EXPECT_EQ(GetObjectCtrlId(button), 9);
  EXPECT_TRUE(doc->GetControlMap().IsEmpty());
  EXPECT_GT(view->GetNextCtrlId(), 9);
  // Password character, tab stops, the disabled combo box.
  EXPECT_TRUE(edit->m_dwStyle & CS_CORVEL_PASSWORD);
  EXPECT_FALSE(edit->m_dwStyle & CS_CORVEL_UPPER);
  EXPECT_TRUE(edit->m_dwStyle & CS_CORVEL_TABSTOP);
  EXPECT_EQ(combo->GetEnableEx(), 0);
  EXPECT_EQ(edit->GetEnableEx(), 1);
  // Tahoma 8 points at the screen's resolution.
  HDC hScreen = ::GetDC(nullptr);
  const int nDpi = ::GetDeviceCaps(hScreen, LOGPIXELSY);
  ::ReleaseDC(nullptr, hScreen);
  for (INT_PTR i = 0; i < view->GetObCount(); ++i) {
    LOGFONT lf;
    view->GetOb(i)->GetFont(&lf);
    EXPECT_STREQ(lf.lfFaceName, "Tahoma") << i;
    EXPECT_EQ(lf.lfHeight, -MulDiv(8, nDpi, 72)) << i;
  }
  // Scaled to the 640 x 480 placement the panel gives the frame (inside
  // 419.24 x 350.99 points); a label 3 units taller above and below.
  EXPECT_EQ(label->GetRect(), CRect(82, 13, 146, 43));
  EXPECT_EQ(edit->GetRect(), CRect(210, 32, 277, 53));
  EXPECT_EQ(button->GetRect(), CRect(357, 246, 384, 262));
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  ASSERT_TRUE(view->GetParentFrame()->GetWindowPlacement(&wp));
  EXPECT_EQ(CRect(wp.rcNormalPosition), CRect(10, 20, 650, 500));
  // The stream's rule, then the combo box's maximum length as a rule.
  // The new rule is named after its control, in its default message too.
  const std::vector<std::string> rules = Rules(*doc);
  EXPECT_EQ(rules, (std::vector<std::string>{"length type " + std::to_string(CRuleOb::kLengthEqual) +
                                                 " target 2 n 6 message ",
                                             "length type 22 target 3 n 10 message ComboBox1 的長度必須小於或等於 10。"}));
  ASSERT_EQ(doc->GetRuleGroup().GetItems().GetSize(), 2);
  auto* added = dynamic_cast<CRuleLengthOb*>(doc->GetRuleGroup().GetItems()[1]);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetOwnFieldName(), CString("ComboBox1"));
  EXPECT_EQ(added->GetConnector(), 0);
  EXPECT_EQ(doc->GetPanelRecord().GetName(), CString("FORM1"));
  // Not saved in the new format yet; the conversion is no step to undo.
  EXPECT_TRUE(doc->IsModified());
  EXPECT_FALSE(view->UndoStack().CanUndo());

  // What a person sees.
  view->GetParentFrame()->ShowWindow(SW_SHOW);
  AfxPumpMessages();
  QImage shot = m_app->m_pMainWnd->GetQWidget()->grab().toImage();
  EXPECT_TRUE(shot.save("/tmp/vyr-oldformat-converted.png"));

  // Saved over the old file (and as XML beside it), the form reads back
  // from either without a question, object for object.
  const std::vector<std::string> before = Describe(*view);
  ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
  EXPECT_FALSE(doc->IsModified());
  doc->OnCloseDocument();
  fs::path qoj = path;
  qoj.replace_extension(".qoj");
  for (const fs::path& saved : {path, qoj}) {
    SCOPED_TRACE(saved.string());
    CVyrDoc* again = OpenDoc(saved);
    ASSERT_NE(again, nullptr);
    CVyrView* view2 = ViewOf(again);
    ASSERT_NE(view2, nullptr);
    CheckView(view2);
    EXPECT_EQ(Describe(*view2), before);
    EXPECT_EQ(Rules(*again), rules);
    EXPECT_EQ(again->GetPanelRecord().GetName(), CString("FORM1"));
    EXPECT_FALSE(again->IsModified());
    again->OnCloseDocument();
  }
}

// Undo steps keep the records whole whatever form another window read in
// the oldest layout: a move recorded before an old form opens is undone
// with the edit box as it was, and the save that follows keeps it; a move
// recorded while an old form is open is undone and redone after a save.
TEST_F(OldFormatTest, UndoAcrossAnOldFormKeepsTheRecordsWhole) {
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  CVyrDoc* doc = view->GetDocument();
  const INT_PTR nEdit = FirstEdit(*view);
  ASSERT_GE(nEdit, 0);
  SetLaterFields(Record(view->GetOb(nEdit)));
  const std::string fields = LaterFields(Record(view->GetOb(nEdit)));
  const CRect at = view->GetOb(nEdit)->GetRect();

  view->Select(view->GetOb(nEdit));
  view->MoveSelection(CSize(0, 40));
  CVyrDoc* old = OpenOld(Write("Old.vyr", MakeOldForm({})));
  ASSERT_NE(old, nullptr);
  ASSERT_TRUE(view->DoEditUndo());
  EXPECT_EQ(view->GetOb(nEdit)->GetRect(), at);
  EXPECT_EQ(LaterFields(Record(view->GetOb(nEdit))), fields);
  CheckView(view);
  const fs::path saved = m_dir / "Edited.vyr";
  ASSERT_TRUE(doc->OnSaveDocument(saved.c_str()));
  CVyrDoc* again = OpenDoc(saved);
  ASSERT_NE(again, nullptr);
  ASSERT_NE(ViewOf(again), nullptr);
  EXPECT_EQ(LaterFields(Record(ViewOf(again)->GetOb(nEdit))), fields);
  again->OnCloseDocument();

  CVyrDoc* old2 = OpenOld(Write("Old2.vyr", MakeOldForm({})));
  ASSERT_NE(old2, nullptr);
  view->Select(view->GetOb(nEdit));
  view->MoveSelection(CSize(0, 40));
  ASSERT_TRUE(doc->OnSaveDocument(saved.c_str()));
  ASSERT_TRUE(view->DoEditUndo());
  EXPECT_EQ(view->GetOb(nEdit)->GetRect(), at);
  EXPECT_EQ(LaterFields(Record(view->GetOb(nEdit))), fields);
  ASSERT_TRUE(view->DoEditRedo());
  EXPECT_EQ(view->GetOb(nEdit)->GetRect(), at + CPoint(0, 40));
  EXPECT_EQ(LaterFields(Record(view->GetOb(nEdit))), fields);
  CheckView(view);
  for (CVyrDoc* d : {old, old2}) {
    d->SetModifiedFlag(FALSE);
    d->OnCloseDocument();
  }
}

// Another designer's copy, made before an old form opens, pastes whole
// after; a Ctrl-drag copy of a grid made while the old form is open keeps
// the grid's record whole.
TEST_F(OldFormatTest, PastesAndCopiesAcrossAnOldFormKeepTheRecordsWhole) {
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  const INT_PTR nEdit = FirstEdit(*view);
  ASSERT_GE(nEdit, 0);
  CCorvelOb* edit = view->GetOb(nEdit);
  SetLaterFields(Record(edit));
  const std::string fields = LaterFields(Record(edit));
  // The library's block alone, as another designer copies it.
  view->Select(edit);
  ASSERT_TRUE(view->CCorvelView::DoEditCopy());
  CVyrDoc* old = OpenOld(Write("Old.vyr", MakeOldForm({})));
  ASSERT_NE(old, nullptr);
  const INT_PTR nBefore = view->GetObCount();
  ASSERT_TRUE(view->DoEditPaste());
  ASSERT_EQ(view->GetObCount(), nBefore + 1);
  CCorvelOb* pasted = view->GetOb(nBefore);
  EXPECT_NE(GetObjectCtrl(pasted), GetObjectCtrl(edit));
  EXPECT_EQ(LaterFields(Record(pasted)), fields);

  auto* grid = new vyr::CVwGridCtrlOb;
  grid->SetCtrl(new CGridCtrl);
  grid->SetRect(CRect(20, 320, 420, 470));
  grid->SetCode("Staff", -1);
  grid->GetCtrl()->SetControlID(view->TakeNextCtrlId());
  view->Add(grid);
  SetLaterFields(Record(grid));
  view->Select(grid);
  view->DuplicateSelection(CSize(0, 160));
  CCorvelOb* copy = view->GetOb(view->GetObCount() - 1);
  ASSERT_NE(copy, grid);
  ASSERT_NE(dynamic_cast<vyr::CVwGridCtrlOb*>(copy), nullptr);
  EXPECT_NE(GetObjectCtrl(copy), GetObjectCtrl(grid));
  EXPECT_EQ(LaterFields(Record(copy)), fields);
  CheckView(view);
  old->SetModifiedFlag(FALSE);
  old->OnCloseDocument();
}

// The designer keeps what the user program refuses: the settings left
// behind are named once, after a blank line, and the form opens.
TEST_F(OldFormatTest, SettingsNoDesignerObjectCarriesAreNamedAndTheFormOpens) {
  Start();
  const struct {
    const char* name;
    Variant variant;
    const char* message;  // null: none
  } cases[] = {
      {"Locked.vyr", {.lockCombo = true, .lockButton = true},
       "無法移轉下列物件的 'Locked' 內容：\n\nComboBox1\nCommandButton1"},
      {"Upper.vyr", {.upperCaseText = true},
       "移轉下列物件時，為了支持 'PasswordChar' 內容，系統不處理 'Uppercase' 屬性：\n\nTextBox1"},
      {"LockedText.vyr", {.lockText = true}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = Write(c.name, MakeOldForm(c.variant));
    ExpectMessageBox(IDYES, kConvertQuestion);
    if (c.message) ExpectMessageBox(IDOK, c.message);
    CVyrDoc* doc = OpenDoc(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    CVyrView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetObCount(), 8);
    auto* edit = dynamic_cast<vyr::CVwEdit*>(view->GetOb(1));
    ASSERT_NE(edit, nullptr);
    // A locked text box is read-only and not named; upper case gives way
    // to the password character.
    EXPECT_EQ(edit->IsReadOnly() != FALSE, c.variant.lockText);
    EXPECT_TRUE(edit->m_dwStyle & CS_CORVEL_PASSWORD);
    EXPECT_FALSE(edit->m_dwStyle & CS_CORVEL_UPPER);
    doc->SetModifiedFlag(FALSE);
    doc->OnCloseDocument();
  }
}

// With scroll bars the form keeps 1.4 pixels per point and its extent; a
// control the control stream has no descriptor for gets one under its id.
TEST_F(OldFormatTest, ScrolledFormsKeepTheirExtentAndEveryDataControlHasADescriptor) {
  Start();
  CVyrDoc* doc = OpenOld(Write("Scrolled.vyr", MakeOldForm({.scrollBars = true, .noButtonDescriptor = true})));
  ASSERT_NE(doc, nullptr);
  CVyrView* view = ViewOf(doc);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetObCount(), 8);
  EXPECT_EQ(doc->GetViewOb()->m_nWidth, 700);
  EXPECT_EQ(doc->GetViewOb()->m_nHeight, 1400);
  EXPECT_EQ(doc->GetViewOb()->m_bScroll, 1);
  EXPECT_EQ(view->GetOb(0)->GetRect(), CRect(75, 13, 133, 44));
  EXPECT_EQ(view->GetOb(7)->GetRect(), CRect(327, 251, 352, 267));
  auto* button = dynamic_cast<vyr::CVwBtn*>(view->GetOb(7));
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->HasCtrl());
  EXPECT_EQ(GetObjectCtrlId(button), 9);
  EXPECT_EQ(GetObjectCtrlId(view->GetOb(1)), 2);
  CheckView(view);
  doc->SetModifiedFlag(FALSE);
  doc->OnCloseDocument();
}

// A form that cannot be read whole would open short of its controls,
// bindings or rules and, saved, replace the old file: it is refused with
// the load error and the file stays as it was. No to the question opens
// nothing.
TEST_F(OldFormatTest, DamagedOldFormsAreRefusedAndLeftAsTheyWere) {
  Start();
  struct Case {
    const char* name;
    Variant variant;
  };
  std::vector<Case> cases = {
      {"Broken.vyr", {.brokenForm = true}},
      {"NoControls.vyr", {.dropStream = "ControlStream"}},
      {"NoPanel.vyr", {.dropStream = "PanelStream"}},
      {"JunkRules.vyr", {.junkRules = true}},
  };
  for (const auto& [name, entries] : old_format_forms::kCraftedControlStreams)
    cases.push_back({name, {.controlEntries = entries}});
  CDocTemplate* tmpl = nullptr;
  POSITION pos = m_app->GetFirstDocTemplatePosition();
  ASSERT_NE(pos, nullptr);
  tmpl = m_app->GetNextDocTemplate(pos);
  auto countDocs = [&] {
    int n = 0;
    for (POSITION p = tmpl->GetFirstDocPosition(); p; tmpl->GetNextDoc(p)) ++n;
    return n;
  };
  const int nDocs = countDocs();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = Write(c.name, MakeOldForm(c.variant));
    const std::vector<char> bytes = Bytes(path);
    ExpectMessageBox(IDYES, kConvertQuestion);
    ExpectMessageBox(IDOK, kOpenFailed);
    EXPECT_EQ(OpenDoc(path), nullptr);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_EQ(countDocs(), nDocs);
    EXPECT_EQ(Bytes(path), bytes);
  }
  ExpectMessageBox(IDNO, kConvertQuestion);
  EXPECT_EQ(OpenDoc(Write("Refused.vyr", MakeOldForm({}))), nullptr);
  EXPECT_EQ(countDocs(), nDocs);
}

// The catalog's rows of an old form, on the demo's engine and on the test
// PostgreSQL: converted over the designer's view as a file is; rows that
// cannot be read whole are refused with the catalog's load error.
TEST_F(OldFormatTest, StoredOldFormsOpenConvertedFromTheCatalog) {
  using koltcomponent::EnvOr;
  const bool pg = koltcomponent::PostgresAvailable();
  std::string defs = "[server DEMO]\ndriver = sqlite\nlocation = " + DataDir() + "/demo\n";
  if (pg)
    defs += "\n[server PG]\ndriver = postgres\nlocation = host=" + EnvOr("ORLUND_PG_HOST", "127.0.0.1") +
            " port=" + EnvOr("ORLUND_PG_PORT", "5432") + " dbname=" + EnvOr("ORLUND_PG_DB", "postgres") +
            " user=" + EnvOr("ORLUND_PG_USER", "postgres") + " password=" + EnvOr("ORLUND_PG_PASSWORD", "") + "\n";
  const std::string defsPath = m_config->Dir() + "/servers.def";
  std::ofstream(defsPath) << defs;
  KoltRegisterFactories();
  {
    IAEnterprise root;
    ASSERT_TRUE(root.CreateDispatch("KOLT.Enterprise.4"));
    root.SetServerDefinitionFile(defsPath.c_str());
  }
  Start();
  const CString owner(("OF" + std::to_string(::getpid())).c_str());
  std::vector<const char*> servers{"DEMO"};
  if (pg) servers.push_back("PG");
  for (const char* server : servers) {
    SCOPED_TRACE(server);
    CKoltConnection* conn = m_app->GetServerConnection(server, TRUE);
    ASSERT_NE(conn, nullptr);
    IAServer srv;
    srv.AttachDispatch(m_app->GetEnterprise()->m_dispatch.Servers(COleVariant(server)));
    CFormStore store(srv, conn->m_dispatch, 0, FALSE);
    const auto put = [&](const char* name, const std::vector<BYTE>& bytes) {
      CByteArray rows;
      rows.SetSize(INT_PTR(bytes.size()));
      std::copy(bytes.begin(), bytes.end(), rows.GetData());
      ASSERT_TRUE(store.ReplaceForm(owner, name, "", TRUE, rows, nullptr));
    };
    // More than one row: they are joined before the bytes are looked at.
    const std::vector<BYTE> bytes = MakeOldForm({.comboMaxLength = 12});
    ASSERT_GT(bytes.size(), size_t(CFormStore::kRowLength));
    put("OLDFORM", bytes);
    put("BROKEN", MakeOldForm({.brokenForm = true}));
    put("NOPANEL", MakeOldForm({.dropStream = "PanelStream"}));
    put("TWOKEYS", MakeOldForm({.controlEntries = old_format_forms::kCraftedControlStreams[1].second}));

    ExpectMessageBox(IDYES, kConvertQuestion);
    auto* doc = dynamic_cast<CVyrDoc*>(m_app->m_pDocTemplate->OpenServerForm(server, owner, "OLDFORM"));
    AfxPumpMessages();
    ASSERT_NE(doc, nullptr);
    CVyrView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    CheckView(view);
    ASSERT_EQ(view->GetObCount(), 8);
    EXPECT_EQ(GetObjectCtrlId(view->GetOb(1)), 2);
    EXPECT_EQ(GetObjectCtrlId(view->GetOb(2)), 3);
    EXPECT_EQ(GetObjectCtrlId(view->GetOb(7)), 9);
    EXPECT_EQ(Rules(*doc).back(), "length type 22 target 3 n 12 message ComboBox1 的長度必須小於或等於 12。");
    EXPECT_TRUE(doc->IsServerForm());
    EXPECT_EQ(doc->GetPanelRecord().GetServerObject()->GetName(), CString(server));
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    ASSERT_TRUE(view->GetParentFrame()->GetWindowPlacement(&wp));
    EXPECT_EQ(CRect(wp.rcNormalPosition), CRect(10, 20, 650, 500));
    doc->SetModifiedFlag(FALSE);
    doc->OnCloseDocument();

    for (const char* name : {"BROKEN", "NOPANEL", "TWOKEYS"}) {
      SCOPED_TRACE(name);
      ExpectMessageBox(IDYES, kConvertQuestion);
      ExpectMessageBox(IDOK, "從伺服器中開啟文件時，發生錯誤。");
      EXPECT_EQ(m_app->m_pDocTemplate->OpenServerForm(server, owner, name), nullptr);
      AfxPumpMessages();
      EXPECT_EQ(PendingMessageBoxes(), 0u);
    }
    // This test's rows leave the catalog the tests share.
    for (const char* table : {"FORMS", "FORMXML"}) {
      std::unique_ptr<IAStatements> statements(conn->m_dispatch.GetStatementsChecked());
      std::unique_ptr<IAStatement> st(statements->AddChecked());
      st->SetSqlText(("DELETE FROM KOLT." + std::string(table) + " WHERE OWNER = '" + owner.GetString() + "'").c_str());
      koltcomponent::Take(st->Execute());
    }
    koltcomponent::Take(conn->m_dispatch.Commit());
  }
}

}  // namespace
}  // namespace vyrviewtest
