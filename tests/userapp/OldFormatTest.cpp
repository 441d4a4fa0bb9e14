// Old-format forms in the user program. The test's forms are made from a
// real Forms 2.0 form (the fixture's form storage copied into the root of a
// new compound file) with the three streams the earlier product wrote
// beside it, written by today's records at format version 1. They open
// from a file and are converted: the controls in tab order with their
// names, positions, fonts and captions, scaled to the frame; what the
// run-time objects cannot carry fails the conversion with its message;
// damaged files are refused with the load error.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FormClassesScope.h"
#include "OldFormatForms.h"
#include "../ui/UiTest.h"
#include "../win32/TestSupport.h"
#include "AppTestSupport.h"
#include "com/Forms2.h"
#include "formmodel/RuleLengthOb.h"
#include "formmodel/UserForm.h"
#include "runtime/VwBtn.h"
#include "runtime/VwEditObs.h"
#include "runtime/VwOtherObs.h"
#include "ui/FrameWnd.h"
#include "ui/MessageLoop.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundDocTemplate.h"
#include "userapp/OrlundView.h"
#include "win32/MessageBoxResponder.h"

namespace old_format_test {

namespace fs = std::filesystem;
using namespace cfb_test;

using namespace old_format_forms;

class OldFormatTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    SetUnexpectedMessageBoxHandler([](const std::string& p) { ADD_FAILURE() << p; });
    m_classes = std::make_unique<CFormClassesScope>();
    m_dir = fs::path(m_config.Dir()) / "forms";
    fs::create_directories(m_dir);
    ASSERT_TRUE(StartWith(m_app, {}));
  }
  void TearDown() override {
    Shutdown(m_app);
    m_classes.reset();
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    SetUnexpectedMessageBoxHandler(nullptr);
    UiTest::TearDown();
  }
  fs::path Write(const std::string& name, const std::vector<BYTE>& bytes) {
    const fs::path path = m_dir / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  COrlundDoc* Open(const fs::path& path) {
    auto* doc = dynamic_cast<COrlundDoc*>(m_app.OpenDocumentFile(path.c_str()));
    AfxPumpMessages();
    return doc;
  }
  // Class and code of every object, in the view's order.
  static std::vector<std::string> Objects(COrlundView& view) {
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < view.GetObCount(); ++i)
      out.push_back(std::string(view.GetOb(i)->GetRuntimeClass()->m_lpszClassName) + " " +
                    view.GetOb(i)->GetCode().GetString());
    return out;
  }

  ScopedConfigDir m_config;
  COrlundApp m_app;
  std::unique_ptr<CFormClassesScope> m_classes;
  fs::path m_dir;
};

TEST_F(OldFormatTest, AnOldFormOpensWithItsControlsConvertedInTabOrder) {
  COrlundDoc* doc = Open(Write("Old.vyr", MakeOldForm({})));
  ASSERT_NE(doc, nullptr);
  COrlundView* view = doc->GetFormView();
  ASSERT_NE(view, nullptr);
  // Tab order; check and option boxes, toggle buttons and frames know
  // "Caption" and become labels; list boxes, tab strips, multi-pages,
  // scroll bars, spin buttons and images are left out.
  EXPECT_EQ(Objects(*view), (std::vector<std::string>{"CVwTextOb Label1", "CVwEdit TextBox1", "CVwCombo ComboBox1",
                                                      "CVwTextOb CheckBox1", "CVwTextOb OptionButton1",
                                                      "CVwTextOb ToggleButton1", "CVwTextOb Frame1",
                                                      "CVwBtn CommandButton1"}));
  auto* label = dynamic_cast<orlund::CVwTextOb*>(view->GetOb(0));
  auto* edit = dynamic_cast<orlund::CVwEdit*>(view->GetOb(1));
  auto* combo = dynamic_cast<orlund::CVwCombo*>(view->GetOb(2));
  auto* button = dynamic_cast<orlund::CVwBtn*>(view->GetOb(7));
  ASSERT_TRUE(label && edit && combo && button);
  EXPECT_EQ(label->GetText(), CString("Label1-test"));
  EXPECT_EQ(view->GetOb(3)->GetText(), CString("mouahaha"));
  EXPECT_EQ(button->GetText(), CString("CommandButton1"));
  EXPECT_EQ(button->m_bButton, 0);
  // Each data control holds its descriptor from the control stream.
  ASSERT_NE(edit->m_pCtrl, nullptr);
  EXPECT_EQ(edit->m_pCtrl->GetControlID(), 2);
  ASSERT_NE(combo->m_pCtrl, nullptr);
  EXPECT_EQ(combo->m_pCtrl->GetControlID(), 3);
  ASSERT_NE(button->m_pCtrl, nullptr);
  EXPECT_TRUE(doc->GetControlMap().IsEmpty());
  // The text box's password character; the combo box is disabled.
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
    EXPECT_EQ(lf.lfWeight, 400) << i;
  }
  // A new frame has no size of its own: the form is scaled to the 640 x
  // 480 placement the frame gets (inside 419.24 x 350.99 points).
  EXPECT_EQ(label->GetRect(), CRect(82, 13, 146, 43));
  EXPECT_EQ(edit->GetRect(), CRect(210, 32, 277, 53));
  EXPECT_EQ(button->GetRect(), CRect(357, 246, 384, 262));

  // The streams: the rule and the panel, read at format version 1.
  ASSERT_EQ(doc->GetRuleGroup().GetItems().GetSize(), 1);
  auto* rule = dynamic_cast<CRuleLengthOb*>(doc->GetRuleGroup().GetItems()[0]);
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(rule->GetLength(), 6);
  EXPECT_EQ(doc->GetPanelRecord().GetName(), CString("FORM1"));
  // The panel's placement is the frame's.
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  ASSERT_TRUE(view->GetParentFrame()->GetWindowPlacement(&wp));
  EXPECT_EQ(CRect(wp.rcNormalPosition), CRect(10, 20, 650, 500));
}

// Scaling, measured on a frame object of twice the form's inside size, and
// with scroll bars on a view object 1.4 times the form's logical size.
TEST_F(OldFormatTest, ControlsAreScaledFromTheFormToTheFrame) {
  const fs::path plain = Write("Plain.vyr", MakeOldForm({}));
  const fs::path scrolled = Write("Scrolled.vyr", MakeOldForm({.scrollBars = true}));
  COrlundDoc* doc = Open(plain);
  ASSERT_NE(doc, nullptr);
  COrlundView* view = doc->GetFormView();
  ASSERT_NE(view, nullptr);
  struct Expected {
    const fs::path* file;
    LONG frameWidth, frameHeight;
    CRect label, button;
    LONG viewWidth, viewHeight;
  };
  // Label1 at 54.00, 11.99 points, 42.01 x 18.00, its rectangle 3 units
  // taller above and below; CommandButton1 at 234.00, 180.00, 18.00 x 11.99;
  // inside 419.24 x 350.99, logical 500.00 x 1000.01.
  const Expected cases[] = {
      {&plain, 838, 702, CRect(107, 20, 190, 62), CRect(467, 360, 502, 383), 0, 0},
      {&scrolled, 0, 0, CRect(75, 13, 133, 44), CRect(327, 251, 352, 267), 700, 1400},
  };
  for (const Expected& e : cases) {
    SCOPED_TRACE(e.file->string());
    doc->DeleteContents();
    doc->SetFrameOb(new orlund::CVyrFrameOb);
    doc->SetViewOb(new orlund::CVyrViewOb);
    doc->GetFrameOb()->m_nWidth = e.frameWidth;
    doc->GetFrameOb()->m_nHeight = e.frameHeight;
    CFile file(e.file->c_str(), CFile::modeRead);
    CUserForm form;
    ASSERT_TRUE(form.Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), view, 1, &file, TRUE));
    ASSERT_TRUE(view->ConvertFormsControls(&form));
    ASSERT_EQ(view->GetObCount(), 8);
    EXPECT_EQ(view->GetOb(0)->GetRect(), e.label);
    EXPECT_EQ(view->GetOb(7)->GetRect(), e.button);
    EXPECT_EQ(doc->GetViewOb()->m_nWidth, e.viewWidth);
    EXPECT_EQ(doc->GetViewOb()->m_nHeight, e.viewHeight);
    // The size flag stays only with scroll bars.
    EXPECT_EQ(doc->GetViewOb()->m_bScroll, e.viewWidth ? 1 : 0);
  }
}

TEST_F(OldFormatTest, AMaximumLengthBecomesALengthRule) {
  COrlundDoc* doc = Open(Write("Limited.vyr", MakeOldForm({.comboMaxLength = 10})));
  ASSERT_NE(doc, nullptr);
  const CObArray& items = doc->GetRuleGroup().GetItems();
  ASSERT_EQ(items.GetSize(), 2);
  auto* rule = dynamic_cast<CRuleLengthOb*>(items[1]);
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(rule->GetType(), int(CRuleOb::kLengthLessOrEqual));
  EXPECT_EQ(rule->GetTargetId(), 3);
  EXPECT_EQ(rule->GetLength(), 10);
  EXPECT_EQ(rule->GetOwnFieldName(), CString("ComboBox1"));
}

TEST_F(OldFormatTest, SettingsTheObjectsCannotCarryFailTheConversion) {
  // A locked text box becomes read-only.
  COrlundDoc* doc = Open(Write("LockedText.vyr", MakeOldForm({.lockText = true})));
  ASSERT_NE(doc, nullptr);
  auto* edit = dynamic_cast<orlund::CVwEdit*>(doc->GetFormView()->GetOb(1));
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->IsReadOnly());

  // A locked combo box and a locked button: one message names both.
  ExpectMessageBox(IDOK, "'Locked' 內容：ComboBox1\nCommandButton1");
  EXPECT_EQ(Open(Write("Locked.vyr", MakeOldForm({.lockCombo = true, .lockButton = true}))), nullptr);
  // Upper case asked of a text box with a password character.
  ExpectMessageBox(IDOK, "'Upper Case' 屬性及 'PaswordChar' 內容：TextBox1");
  EXPECT_EQ(Open(Write("Upper.vyr", MakeOldForm({.upperCaseText = true}))), nullptr);
}

TEST_F(OldFormatTest, DamagedOldFormsAreRefusedWithTheLoadError) {
  // No control stream: the storage's status.
  ExpectMessageBox(IDOK, "開啟文件時發生錯誤。\r\n\r\nThe file could not be found");
  EXPECT_EQ(Open(Write("NoControls.vyr", MakeOldForm({.dropStream = "ControlStream"}))), nullptr);
  // A form the Form control cannot load.
  ExpectMessageBox(IDOK, "開啟文件時發生錯誤。");
  EXPECT_EQ(Open(Write("Broken.vyr", MakeOldForm({.brokenForm = true}))), nullptr);
  // Every stream must be there ...
  ExpectMessageBox(IDOK, "開啟文件時發生錯誤。");
  EXPECT_EQ(Open(Write("NoRules.vyr", MakeOldForm({.dropStream = "RulesStream"}))), nullptr);
  // A control stream no map wrote.
  for (const auto& [name, entries] : kCraftedControlStreams) {
    SCOPED_TRACE(name);
    ExpectMessageBox(IDOK, "開啟文件時發生錯誤。");
    EXPECT_EQ(Open(Write(name, MakeOldForm({.controlEntries = entries}))), nullptr);
  }
  // ... but rules that cannot be read leave the form without them.
  COrlundDoc* doc = Open(Write("JunkRules.vyr", MakeOldForm({.junkRules = true})));
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->GetRuleGroup().IsEmpty());
  EXPECT_EQ(doc->GetFormView()->GetObCount(), 8);
}

// The designer's side of the document reads the same streams, and stops at
// the first that fails; the user program only needs the control stream.
TEST_F(OldFormatTest, TheStreamsReadIntoTheDocument) {
  std::vector<BYTE> bytes = MakeOldForm({});
  IStorage* pStorage = nullptr;
  ASSERT_EQ(CfbOpenBytes(bytes, &pStorage), S_OK);
  {
    CVyrDoc doc;
    EXPECT_EQ(doc.ReadOldFormStreams(pStorage), S_OK);
    EXPECT_EQ(doc.GetControlMap().GetCount(), 3);
    EXPECT_EQ(doc.GetPanelRecord().GetOwner(), CString("OLD"));
    EXPECT_EQ(doc.GetRuleGroup().GetItems().GetSize(), 1);
  }
  pStorage->Release();
  EXPECT_TRUE(CVyrDoc::IsOldFormatData(bytes.data(), bytes.size()));
  EXPECT_FALSE(CVyrDoc::IsOldFormatData(reinterpret_cast<const BYTE*>("plain"), 5));
  const fs::path path = Write("Old.vyr", bytes);
  EXPECT_TRUE(CVyrDoc::IsOldFormatFile(path.c_str()));
  // Only names holding ".vyr" (in that case) are looked at.
  fs::copy_file(path, m_dir / "Old.VYR");
  EXPECT_FALSE(CVyrDoc::IsOldFormatFile((m_dir / "Old.VYR").c_str()));
}

}  // namespace old_format_test

