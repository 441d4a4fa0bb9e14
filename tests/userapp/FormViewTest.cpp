// The form document and view of the user program over its real start-up:
// a form saved by the form-building classes opens from .vyr and .qoj as the
// same live objects of the user program's own classes, and a resize lays
// anchored objects out again.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../com/CompoundFileWriter.h"
#include "../ui/UiTest.h"
#include "../win32/TestSupport.h"
#include "AppTestSupport.h"
#include "designer/VwLOBImageOb.h"
#include "designer/VwListGridObs.h"
#include "designer/VwObs.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/TextBoxCtrl.h"
#include "fuzz/EveryClass.h"
#include "runtime/RunTimeClasses.h"
#include "runtime/VwEditObs.h"
#include "runtime/VwOtherObs.h"
#include "runtime/VyrFrame.h"
#include "userapp/MainFrame.h"
#include "ui/FrameWnd.h"
#include "ui/Menu.h"
#include "ui/MessageLoop.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundDocTemplate.h"
#include "userapp/OrlundView.h"
#include "win32/MessageBoxResponder.h"

namespace fs = std::filesystem;

namespace {

// Anchors of the test form's edits, one per kind of anchor.
const int kAnchors[] = {0, 1, 2, 3, 4};

void FillForm(CVyrDoc& doc) {
  auto* frame = new vyr::CVyrFrameOb;
  frame->m_strCaption = "員工";
  doc.SetFrameOb(frame);
  auto* view = new vyr::CVyrViewOb;
  view->m_nWidth = 300;
  view->m_nHeight = 200;
  doc.SetViewOb(view);
  doc.GetPanelRecord().SetServer("DEMO");
  auto* label = new vyr::CVwTextOb;
  label->SetCode("Label", 1);
  label->SetText("姓名");
  label->SetRect(CRect(5, 5, 60, 20));
  doc.AddOb(label);
  LONG nId = 1;
  for (int anchor : kAnchors) {
    auto* edit = new vyr::CVwEdit;
    edit->SetCode("Edit", int(nId));
    edit->SetRect(CRect(10, 30 * int(nId), 110, 30 * int(nId) + 20));
    edit->SetAnchors(anchor, anchor == 1 ? 1 : 0);
    GetObjectCtrl(edit)->SetControlID(nId++);
    doc.AddOb(edit);
  }
  auto* check = new vyr::CVwCheck;
  check->SetCode("Check", 1);
  check->SetRect(CRect(150, 30, 250, 50));
  GetObjectCtrl(check)->SetControlID(nId++);
  doc.AddOb(check);
  doc.SetNextControlId(nId);
}

class FormViewTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    SetUnexpectedMessageBoxHandler([](const std::string& p) { ADD_FAILURE() << p; });
    m_saved = FormClassesInUse();
    InstallFormDocument();
    m_dir = fs::path(m_config.Dir()) / "forms";
    fs::create_directories(m_dir);
    CVyrDoc doc;
    FillForm(doc);
    ASSERT_TRUE(doc.OnSaveDocument((m_dir / "Staff.vyr").c_str()));
    ASSERT_TRUE(fs::exists(m_dir / "Staff.qoj"));
    ASSERT_TRUE(StartWith(m_app, {}));
  }
  void TearDown() override {
    Shutdown(m_app);
    SetFormClasses(m_saved);
    SetObjectListViewTest(nullptr);
    COrlundDocTemplate::SetFormBuilder(nullptr);
    COrlundDocTemplate::SetLinkedOpenHook(nullptr);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    SetUnexpectedMessageBoxHandler(nullptr);
    UiTest::TearDown();
  }
  COrlundView* Open(const fs::path& path) {
    auto* doc = dynamic_cast<COrlundDoc*>(m_app.OpenDocumentFile(path.c_str()));
    if (!doc) return nullptr;
    AfxPumpMessages();
    return doc->GetFormView();
  }
  // Class, code and rectangle of every object, and whether it has a window.
  static std::vector<std::string> Describe(COrlundView& view) {
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < view.GetObCount(); ++i) {
      CCorvelOb* ob = view.GetOb(i);
      CRect r = ob->GetRect();
      auto* ctrl = dynamic_cast<CCorvelCtrl*>(ob);
      out.push_back(std::string(ob->GetRuntimeClass()->m_lpszClassName) + " " + ob->GetCode().GetString() + " " +
                    std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                    std::to_string(r.bottom) + (ctrl && ctrl->GetCtrlWnd() ? " live" : ""));
    }
    return out;
  }

  ScopedConfigDir m_config;
  COrlundApp m_app;
  FormClasses m_saved{};
  fs::path m_dir;
};

TEST_F(FormViewTest, VyrAndQojOpenAsTheSameLiveObjects) {
  COrlundView* vyrView = Open(m_dir / "Staff.vyr");
  ASSERT_NE(vyrView, nullptr);
  COrlundView* qojView = Open(m_dir / "Staff.qoj");
  ASSERT_NE(qojView, nullptr);
  ASSERT_NE(vyrView, qojView);
  std::vector<std::string> objects = Describe(*vyrView);
  EXPECT_EQ(Describe(*qojView), objects);
  ASSERT_EQ(objects.size(), 7u);
  EXPECT_EQ(objects[0], "CVwTextOb Label1 5,5,60,20");
  EXPECT_EQ(objects[1], "CVwEdit Edit1 10,30,110,50 live");
  EXPECT_EQ(objects[6], "CVwCheck Check1 150,30,250,50 live");
  for (COrlundView* view : {vyrView, qojView}) {
    // The edits are the user program's own, with their descriptors.
    auto* edit = dynamic_cast<orlund::CVwEdit*>(view->GetObjectByCtrlId(3));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetCode(), CString("Edit3"));
    EXPECT_EQ(COrlundView::GetObjectControlId(edit), 3);
    EXPECT_TRUE(COrlundView::IsDataObject(edit));
    EXPECT_FALSE(COrlundView::IsDataObject(view->GetOb(0)));
    EXPECT_EQ(view->GetObjectByCtrlId(6), view->GetOb(6));
    EXPECT_EQ(view->GetObjectByCtrlId(99), nullptr);
    EXPECT_EQ(dynamic_cast<IRunView*>(edit->GetCtrlWnd()->GetParent()), view);
    EXPECT_EQ(view->GetPanelAttributes()->GetServer(), CString("DEMO"));
  }
}

// One object of every kind the designer stores (and a radio button, which
// only the library stores), as the form-building classes write them.
void FillEveryKind(CVyrDoc& doc) {
  auto* frame = new vyr::CVyrFrameOb;
  frame->m_strCaption = "Every kind";
  doc.SetFrameOb(frame);
  doc.SetViewOb(new vyr::CVyrViewOb);
  doc.GetPanelRecord().SetServer("DEMO");
  CCorvelOb* obs[] = {new vyr::CVwTextOb,       new vyr::CVwEdit,       new vyr::CVwMLEdit,  new vyr::CVwCombo,
                      new vyr::CVwListBox,      new vyr::CVwBtn,        new vyr::CVwCheck,   new orlund::CVwRadio,
                      new vyr::CVwSpinner,      new vyr::CVwLineOb,     new vyr::CVwPolyLineOb, new vyr::CVwRectOb,
                      new vyr::CVwBitmapOb,     new vyr::CVwBorderOb,   new vyr::CVwHiliteOb, new vyr::CVwCircleOb,
                      new vyr::CVwGenericOcx,   new vyr::CVwListExtCtrlOb, new vyr::CVwGridCtrlOb,
                      new vyr::CVwLOBImageOb,   new vyr::CVwConnectOb};
  LONG nId = 1;
  int y = 0;
  for (CCorvelOb* ob : obs) {
    ob->SetCode(ob->GetBaseCode(), int(nId));
    ob->SetRect(CRect(10, 10 + y, 110, 30 + y));
    y += 24;
    if (CFormCtrl* ctrl = GetObjectCtrl(ob)) ctrl->SetControlID(nId);
    ++nId;
    doc.AddOb(ob);
  }
  doc.SetNextControlId(nId);
}

TEST_F(FormViewTest, EveryKindOpensAsTheUserProgramsOwnClasses) {
  {
    CVyrDoc doc;
    FillEveryKind(doc);
    ASSERT_TRUE(doc.OnSaveDocument((m_dir / "Every.vyr").c_str()));
  }
  COrlundView* view = Open(m_dir / "Every.vyr");
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetObCount(), 21);
  const std::vector<CRuntimeClass*>& own = orlund::RunTimeClasses();
  int nOwn = 0;
  for (INT_PTR i = 0; i < view->GetObCount(); ++i) {
    CCorvelOb* ob = view->GetOb(i);
    CRuntimeClass* cls = ob->GetRuntimeClass();
    SCOPED_TRACE(cls->m_lpszClassName);
    bool mine = std::find(own.begin(), own.end(), cls) != own.end();
    EXPECT_TRUE(mine);
    nOwn += mine;
    // Data objects keep their descriptors, found by their ids.
    if (GetObjectCtrl(ob) || COrlundView::GetObjectCtrl(ob)) {
      EXPECT_EQ(COrlundView::GetObjectControlId(ob), i + 1);
    }
  }
  EXPECT_EQ(nOwn, 21);
  EXPECT_NE(dynamic_cast<orlund::CVwCheck*>(view->GetObjectByCtrlId(7)), nullptr);
  EXPECT_NE(dynamic_cast<orlund::CVwListBox*>(view->GetObjectByCtrlId(5)), nullptr);

  // The frame is the user program's: it titles the form and tells the main
  // frame when forms run maximized.
  auto* frame = dynamic_cast<orlund::CVyrFrame*>(view->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_NE(dynamic_cast<orlund::CVyrFrameOb*>(view->GetOrlundDoc()->GetFrameOb()), nullptr);
  CString title;
  frame->GetWindowText(title);
  EXPECT_EQ(title, CString("DEMO: Every kind: Every.vyr"));
  auto* main = dynamic_cast<CMainFrame*>(m_app.m_pMainWnd);
  ASSERT_NE(main, nullptr);
  frame->MDIMaximize();
  AfxPumpMessages();
  EXPECT_TRUE(main->IsDocumentMaximized());
  frame->MDIRestore();
  AfxPumpMessages();
  EXPECT_FALSE(main->IsDocumentMaximized());
}

// A form file may name any class a program reads by name, the bases of
// the objects included. Written as the designer writes it (its classes
// winning their names), the form of every class opens in the user program
// as the user program's own classes, though this process links the
// designer's classes of the same names, and every control has its window.
TEST_F(FormViewTest, EveryClassAFileCanNameRunsAsTheUserProgramsOwnWithItsWindows) {
  vyr::RegisterFormObjectClasses();
  {
    const CByteArray bytes = every_class::FormBytes<vyr::CVyrFrameOb, vyr::CVyrViewOb>();
    CVyrDoc doc;
    doc.m_bAutoDelete = FALSE;
    ASSERT_TRUE(doc.LoadArchive(bytes.GetData(), size_t(bytes.GetSize())));
    doc.GetPanelRecord().SetServer("DEMO");
    ASSERT_TRUE(doc.OnSaveDocument((m_dir / "EveryClass.vyr").c_str()));
    doc.DeleteContents();
  }
  InstallFormDocument();
  COrlundView* view = Open(m_dir / "EveryClass.vyr");
  ASSERT_NE(view, nullptr);
  ASSERT_GT(view->GetObCount(), 40);
  for (INT_PTR i = 0; i < view->GetObCount(); ++i) {
    CCorvelOb* ob = view->GetOb(i);
    SCOPED_TRACE(ob->GetCode().GetString());
    EXPECT_NE(std::string(typeid(*ob).name()).rfind("N3vyr", 0), 0u) << "read as the designer's class";
  }
  CString why;
  EXPECT_TRUE(view->CheckConsistency(&why)) << why.GetString();
}

// The Edit menu of a designed form is made anew from the form menu each
// time it opens, with what the pressed and focused field cannot do grayed.
// The look-up by control id answers as a walk through the objects does,
// also after objects are renumbered, removed and added behind its back.
TEST_F(FormViewTest, ControlIdsFollowObjectsRenumberedRemovedAndAdded) {
  COrlundView* view = Open(m_dir / "Staff.vyr");
  ASSERT_NE(view, nullptr);
  auto idOf = [](CCorvelOb* ob) -> LONG {
    if (auto* edit = dynamic_cast<orlund::CVwEdit*>(ob)) return edit->m_pCtrl ? edit->m_pCtrl->GetControlID() : -1;
    if (auto* check = dynamic_cast<orlund::CVwCheck*>(ob)) return check->m_pCtrl ? check->m_pCtrl->GetControlID() : -1;
    return -1;
  };
  auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    for (int nId = -1; nId <= 12; ++nId) {
      CCorvelOb* walked = nullptr;
      for (INT_PTR i = 0; i < view->GetObCount() && !walked; ++i)
        if (idOf(view->GetOb(i)) == nId) walked = view->GetOb(i);
      EXPECT_EQ(view->GetObjectByCtrlId(nId), walked) << "id " << nId;
      if (walked) {
        EXPECT_EQ(COrlundView::GetObjectCtrl(walked), COrlundView::GetObjectCtrl(view->GetObjectByCtrlId(nId)));
      }
    }
  };
  check("opened");
  auto* edit3 = dynamic_cast<orlund::CVwEdit*>(view->GetObjectByCtrlId(3));
  ASSERT_NE(edit3, nullptr);
  edit3->m_pCtrl->SetControlID(9);
  check("renumbered");
  view->DeleteObject(view->ObToIdx(view->GetObjectByCtrlId(2)));
  check("removed");
  auto* added = new orlund::CVwEdit;
  added->m_pCtrl = new CTextBoxCtrl;
  added->m_pCtrl->SetControlID(2);
  added->SetCode("Edit", 9);
  added->SetRect(CRect(10, 200, 110, 220));
  view->Add(added, FALSE);
  check("added at the bottom");
  edit3->m_pCtrl->SetControlID(3);
  check("numbered back");
}

TEST_F(FormViewTest, EditMenuFollowsTheFocusedField) {
  COrlundView* view = Open(m_dir / "Staff.vyr");
  ASSERT_NE(view, nullptr);
  auto* main = dynamic_cast<CMainFrame*>(m_app.m_pMainWnd);
  ASSERT_NE(main, nullptr);
  auto open = [&] {
    CMenu* edit = main->GetMenu()->GetSubMenu(1);
    main->SendMessage(WM_INITMENUPOPUP, WPARAM(edit->GetSafeHmenu()), MAKELPARAM(1, 0));
    std::string states;
    for (int i = 0; i < edit->GetMenuItemCount(); ++i) {
      UINT state = edit->GetMenuState(UINT(i), MF_BYPOSITION);
      states += (state & MF_SEPARATOR) ? '-' : (state & MF_GRAYED) ? 'g' : 'e';
    }
    return states;
  };
  // Undo, -, cut, copy, paste, delete, zoom, -, launch: nothing pressed yet.
  EXPECT_EQ(open(), "g-ggggg-g");
  auto* edit = dynamic_cast<CCorvelCtrl*>(view->GetObjectByCtrlId(1));
  ASSERT_NE(edit, nullptr);
  view->DoMouseDown(edit, 0, 0, CPoint(12, 32));
  edit->GetCtrlWnd()->SetFocus();
  edit->GetCtrlWnd()->SetWindowText("Lovelace");
  edit->GetCtrlWnd()->SendMessage(EM_SETSEL, 0, -1);
  AfxPumpMessages();
  // A field bound to a column of text: with a selection everything but
  // undo; without one paste, zoom and launch (it holds text).
  EXPECT_EQ(open(), "g-eeeee-e");
  edit->GetCtrlWnd()->SendMessage(EM_SETSEL, 2, 2);
  EXPECT_EQ(open(), "g-ggege-e");
  // Another field with the focus than the one pressed: nothing.
  dynamic_cast<CCorvelCtrl*>(view->GetObjectByCtrlId(2))->GetCtrlWnd()->SetFocus();
  AfxPumpMessages();
  EXPECT_EQ(open(), "g-ggggg-g");
}

// A compound file with nothing in it: an old-format form without its form.
std::string EmptyCompoundFile() {
  const std::vector<BYTE> bytes = cfb_test::WriteCompoundFile(cfb_test::CfbNode::Storage(""));
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(FormViewTest, FilesThatHoldNoFormAreRefusedWithTheirMessage) {
  auto bytesOf = [&](const char* name) {
    std::ifstream in((m_dir / name).string(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string vyr = bytesOf("Staff.vyr"), qoj = bytesOf("Staff.qoj");
  static const char kNoise[] = "\x8f\x03random bytes\xff\x00 that are no form of any kind";
  const std::string noise(kNoise, sizeof kNoise - 1);
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;  // empty: the file is damaged or no form, named
  } cases[] = {
      {"Empty.vyr", "", "此表單是空的"},
      {"Plain.qoj", "<FORM><OWNER>x</OWNER></FORM>", "如果這個 XML 檔"},
      {"Old.vyr", EmptyCompoundFile(), "開啟文件時發生錯誤。"},
      {"Noise.vyr", noise, ""},
      {"Short.vyr", std::string("\x13\x97random bytes, no form\x01", 24), ""},
      {"Noise.qoj", noise, ""},
      {"Cut.vyr", vyr.substr(0, vyr.size() / 2), ""},
      {"Cut.qoj", qoj.substr(0, qoj.size() / 2), ""},
      {"CutParts.qoj", qoj.substr(0, qoj.size() - 300), ""},
  };
  for (const Case& c : cases) {
    std::ofstream((m_dir / c.name).string(), std::ios::binary) << c.bytes;
    ExpectMessageBox(IDOK, c.message.empty() ? "檔案 " + (m_dir / c.name).string() + " 已損毀，或不是表單。" : c.message);
    EXPECT_EQ(m_app.OpenDocumentFile((m_dir / c.name).c_str()), nullptr) << c.name;
    EXPECT_EQ(PendingMessageBoxes(), 0u) << c.name;
  }
}

// Files a person keeps beside a form (a temporary beside an empty mark
// file, as earlier versions named an interrupted save's) are left alone
// when the form opens, and the form opens as it was stored; a save of the
// program's own whose temporary holds no form is taken back.
TEST_F(FormViewTest, APersonsFilesBesideAFormAreLeftAlone) {
  auto bytesOf = [&](const char* name) {
    std::ifstream in((m_dir / name).string(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string vyr = bytesOf("Staff.vyr"), qoj = bytesOf("Staff.qoj");
  std::ofstream((m_dir / "Staff.vyr.x9Y8z7.tmp").string()) << "notes, not a form";
  std::ofstream((m_dir / "Staff.vyr.x9Y8z7.commit").string());
  std::ofstream((m_dir / "Staff.qoj.x9Y8z7.tmp").string()) << "more notes";
  COrlundView* view = Open(m_dir / "Staff.vyr");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetObCount(), 7);
  EXPECT_TRUE(bytesOf("Staff.vyr") == vyr);
  EXPECT_TRUE(bytesOf("Staff.qoj") == qoj);
  EXPECT_EQ(bytesOf("Staff.vyr.x9Y8z7.tmp"), "notes, not a form");
  EXPECT_EQ(bytesOf("Staff.qoj.x9Y8z7.tmp"), "more notes");
  EXPECT_TRUE(fs::exists(m_dir / "Staff.vyr.x9Y8z7.commit"));
  m_app.CloseAllDocuments(TRUE);

  std::ofstream((m_dir / ".Staff.vyr.qbxsave-Jk5Lm6No.old").string(), std::ios::binary) << vyr;
  std::ofstream((m_dir / "Staff.vyr").string()) << "no form either";
  std::ofstream((m_dir / ".Staff.qoj.qbxsave-Jk5Lm6No.tmp").string()) << "<?xml version=\"1.0\"?><FORM/>";
  std::ofstream((m_dir / ".Staff.vyr.qbxsave-Jk5Lm6No.rec").string())
      << "qbxsave 1 2\n1 0 0 " << (m_dir / "Staff.vyr").string() << "\n1 0 0 " << (m_dir / "Staff.qoj").string()
      << "\n";
  view = Open(m_dir / "Staff.qoj");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetObCount(), 7);
  EXPECT_TRUE(bytesOf("Staff.vyr") == vyr);
  EXPECT_TRUE(bytesOf("Staff.qoj") == qoj);
  EXPECT_FALSE(fs::exists(m_dir / ".Staff.vyr.qbxsave-Jk5Lm6No.rec"));
}

// A form file opens on the server its form names: a server named with it
// on the command line is not used, and the user is told so.
TEST_F(FormViewTest, AServerNamedWithAFormFileIsSaidNotToBeUsed) {
  const std::string path = (m_dir / "Staff.vyr").string();
  ExpectMessageBox(IDOK, "表單檔 " + path + " 是伺服器 DEMO 的表單，已在該伺服器上開啟。\n\n/IServer 參數（PGDEMO）只在同時指定 /IFormName 參數時使用。");
  m_app.OpenFromCommandText(("orlund.exe /IServer:PGDEMO /IFormFile:\"" + path + "\" ").c_str());
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(m_app.GetOpenDocumentCount(), 1);
  // Its own server named: nothing to say.
  m_app.OpenFromCommandText(("orlund.exe /IServer:DEMO /IFormFile:\"" + path + "\" ").c_str());
  EXPECT_EQ(m_app.GetOpenDocumentCount(), 1);
}

TEST_F(FormViewTest, ResizeMovesAnchoredObjects) {
  COrlundView* view = Open(m_dir / "Staff.vyr");
  ASSERT_NE(view, nullptr);
  CFrameWnd* frame = view->GetParentFrame();
  frame->MoveWindow(0, 0, 500, 400);
  AfxPumpMessages();
  CRect client;
  view->GetClientRect(&client);
  CSize initial = view->GetInitialSize();
  ASSERT_GT(initial.cx, 0);
  frame->MoveWindow(0, 0, 600, 400);
  AfxPumpMessages();
  CRect wider;
  view->GetClientRect(&wider);
  ASSERT_EQ(wider.Width() - client.Width(), 100);
  int grown = wider.Width() - initial.cx;
  ASSERT_GE(wider.Width(), 300);
  // Edit n lies at 10..110 and has anchor kAnchors[n - 1].
  auto rectOf = [&](int id) { return view->GetObjectByCtrlId(id)->GetRect(); };
  EXPECT_EQ(rectOf(1), CRect(10, 30, 110, 50));
  EXPECT_EQ(rectOf(2).left, 10 + grown);
  EXPECT_EQ(rectOf(2).right, 110 + grown);
  EXPECT_EQ(rectOf(3).left, 10);
  EXPECT_EQ(rectOf(3).right, 110 + grown);
  EXPECT_EQ(rectOf(4).left, 10 - (-grown) / 4);
  EXPECT_EQ(rectOf(4).right, 110 - ((-grown) / 2) * 3 / 2);
  EXPECT_EQ(rectOf(5).left, 10 + grown / 2);
  EXPECT_EQ(rectOf(5).right, 110 + grown / 2);
  // The window of a moved control follows its object.
  CRect wnd;
  auto* edit = dynamic_cast<CCorvelCtrl*>(view->GetObjectByCtrlId(2));
  edit->GetCtrlWnd()->GetWindowRect(&wnd);
  view->ScreenToClient(&wnd);
  EXPECT_EQ(wnd.left, view->DocToClient(rectOf(2)).left);
  // Narrower than the form: every object back at its design place.
  frame->MoveWindow(0, 0, 150, 400);
  AfxPumpMessages();
  EXPECT_EQ(rectOf(2).left, 10);
  EXPECT_EQ(rectOf(3).right, 110);
}

}  // namespace
