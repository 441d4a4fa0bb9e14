// Dialogs from templates: data exchange both ways, validation, notifications
// from the controls under simulated input, the dialog manager's keys, and
// the scripted answers to modal loops.
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QTest>

#include <functional>
#include <optional>
#include <vector>

#include "UiTest.h"
#include "afx/AfxRes.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/DataExchange.h"
#include "ui/Dialog.h"
#include "ui/Edit.h"
#include "ui/ListBox.h"
#include "win32/MessageBoxResponder.h"
#include "win32/Resources.h"

namespace dialog_test {
enum { IDC_LABEL = 1000, IDC_NAME, IDC_AGE, IDC_CHECK, IDC_RADIO1, IDC_RADIO2, IDC_RADIO3, IDC_COMBO, IDC_LIST };

const AFX_DLGITEM kItems[] = {
    {"STATIC", IDC_LABEL, "名稱(&N)：", 7, 7, 50, 10, SS_LEFT | WS_VISIBLE, 0},
    {"EDIT", IDC_NAME, "", 60, 5, 100, 14, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | WS_VISIBLE, 0},
    {"EDIT", IDC_AGE, "", 60, 22, 40, 14, WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"BUTTON", IDC_CHECK, "啟用(&E)", 7, 40, 80, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 0},
    {"BUTTON", IDC_RADIO1, "甲", 7, 55, 40, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 0},
    {"BUTTON", IDC_RADIO2, "乙", 50, 55, 40, 10, BS_AUTORADIOBUTTON | WS_VISIBLE, 0},
    {"BUTTON", IDC_RADIO3, "丙", 93, 55, 40, 10, BS_AUTORADIOBUTTON | WS_VISIBLE, 0},
    {"COMBOBOX", IDC_COMBO, "", 7, 70, 100, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP | WS_VISIBLE, 0},
    {"LISTBOX", IDC_LIST, "", 7, 88, 100, 40, LBS_NOTIFY | LBS_SORT | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE, 0},
    {"BUTTON", IDOK, "確定(&O)", 170, 5, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_VISIBLE, 0},
    {"BUTTON", IDCANCEL, "取消(&C)", 170, 22, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const AFX_DLGTEMPLATE kTemplate = {9001, 0, 0, 230, 135, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT,
                                   0, "測試對話方塊", "新細明體", 9, FW_NORMAL, FALSE, CHINESEBIG5_CHARSET,
                                   kItems, int(std::size(kItems)), nullptr};

class CTestDlg : public CDialog {
public:
  CTestDlg() : CDialog(9001u) {}
  CString m_name;
  int m_age = 0;
  int m_check = 0;
  int m_radio = 0;
  int m_combo = -1;
  CString m_listText;
  CComboBox m_comboCtl;
  std::vector<CString> log;

  BOOL OnInitDialog() override {
    for (const char* s : {"紅", "綠", "藍"}) SendDlgItemMessage(IDC_COMBO, CB_ADDSTRING, 0, LPARAM(s));
    for (const char* s : {"delta", "alpha", "charlie", "bravo"}) SendDlgItemMessage(IDC_LIST, LB_ADDSTRING, 0, LPARAM(s));
    return CDialog::OnInitDialog();
  }
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, IDC_COMBO, m_comboCtl);
    DDX_Text(pDX, IDC_NAME, m_name);
    DDV_MaxChars(pDX, m_name, 5);
    DDX_Text(pDX, IDC_AGE, m_age);
    DDV_MinMaxInt(pDX, m_age, 0, 150);
    DDX_Check(pDX, IDC_CHECK, m_check);
    DDX_Radio(pDX, IDC_RADIO1, m_radio);
    DDX_CBIndex(pDX, IDC_COMBO, m_combo);
    DDX_LBString(pDX, IDC_LIST, m_listText);
  }
  void Log(const char* what) { log.push_back(what); }
  void OnNameChange() { Log("name change"); }
  void OnCheck() { Log("check clicked"); }
  void OnRadio(UINT id) { CString s; s.Format("radio %u", id - IDC_RADIO1 + 1); log.push_back(s); }
  void OnComboSel() { Log("combo selchange"); }
  void OnComboDrop() { Log("combo dropdown"); }
  void OnComboEndOk() { LogSel("combo selendok"); }
  void OnComboCloseUp() { LogSel("combo closeup"); }
  void LogSel(const char* what) {
    CString s;
    s.Format("%s %d", what, int(SendDlgItemMessage(IDC_COMBO, CB_GETCURSEL)));
    log.push_back(s);
  }
  void OnListSel() { Log("list selchange"); }
  void OnListDbl() { Log("list dblclk"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestDlg, CDialog)
  ON_EN_CHANGE(IDC_NAME, OnNameChange)
  ON_BN_CLICKED(IDC_CHECK, OnCheck)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_RADIO1, IDC_RADIO3, OnRadio)
  ON_CBN_SELCHANGE(IDC_COMBO, OnComboSel)
  ON_CBN_DROPDOWN(IDC_COMBO, OnComboDrop)
  ON_CBN_SELENDOK(IDC_COMBO, OnComboEndOk)
  ON_CBN_CLOSEUP(IDC_COMBO, OnComboCloseUp)
  ON_LBN_SELCHANGE(IDC_LIST, OnListSel)
  ON_LBN_DBLCLK(IDC_LIST, OnListDbl)
END_MESSAGE_MAP()

// Types text, including characters that have no key of their own.
void TypeText(QWidget* w, const QString& text) {
  for (QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Clicks a check box or radio button on its box, where Qt takes clicks.
void ClickButton(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(6, w->height() / 2)); }

QWidget* Item(CWnd& dlg, int id) { return dlg.GetDlgItem(id)->GetQWidget(); }
CString Text(CWnd& dlg, int id) {
  CString s;
  dlg.GetDlgItemText(id, s);
  return s;
}

class DialogTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    AfxRegisterDialogTemplate(&kTemplate);
  }
};

TEST_F(DialogTest, ModalDataExchangeRoundTrip) {
  CTestDlg dlg;
  dlg.m_name = "舊名";
  dlg.m_age = 7;
  dlg.m_check = 1;
  dlg.m_radio = 1;
  dlg.m_combo = 2;
  dlg.m_listText = "charlie";
  CModalResponder::ExpectDialog(9001, [](CDialog& d) {
    // The controls show the members...
    EXPECT_STREQ(Text(d, IDC_NAME), "舊名");
    EXPECT_STREQ(Text(d, IDC_AGE), "7");
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_CHECK), 1u);
    EXPECT_EQ(d.GetCheckedRadioButton(IDC_RADIO1, IDC_RADIO3), IDC_RADIO2);
    EXPECT_EQ(d.SendDlgItemMessage(IDC_COMBO, CB_GETCURSEL), 2);
    EXPECT_EQ(d.SendDlgItemMessage(IDC_LIST, LB_GETCURSEL), 2);  // sorted: alpha bravo charlie delta
    // ...then the user changes them and presses Enter.
    d.SetDlgItemText(IDC_NAME, "");
    TypeText(Item(d, IDC_NAME), QStringLiteral("王小明"));
    d.SetDlgItemText(IDC_AGE, "42");
    ClickButton(Item(d, IDC_CHECK));
    ClickButton(Item(d, IDC_RADIO3));
    d.SendDlgItemMessage(IDC_COMBO, CB_SETCURSEL, 0);
    d.SendDlgItemMessage(IDC_LIST, LB_SETCURSEL, 0);
    d.GetDlgItem(IDC_AGE)->SetFocus();
    QTest::keyClick(Item(d, IDC_AGE), Qt::Key_Return);
  }, IDCANCEL);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_STREQ(dlg.m_name, "王小明");
  EXPECT_EQ(dlg.m_age, 42);
  EXPECT_EQ(dlg.m_check, 0);
  EXPECT_EQ(dlg.m_radio, 2);
  EXPECT_EQ(dlg.m_combo, 0);
  EXPECT_STREQ(dlg.m_listText, "alpha");
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_EQ(dlg.m_comboCtl.m_hWnd, nullptr);  // the subclassed control went with the dialog
}

// A dialog that reads its fields back whenever one changes (buttons that
// follow the fields): the fields it fills at set-up still show what they
// were given, the later ones included; typing still notifies it.
class CReadBackDlg : public CTestDlg {
public:
  int changes = 0;
  void OnNameUpdate() {
    ++changes;
    UpdateData(TRUE);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CReadBackDlg, CTestDlg)
  ON_EN_UPDATE(IDC_NAME, OnNameUpdate)
END_MESSAGE_MAP()

TEST_F(DialogTest, FieldsFilledAtSetUpKeepTheirValuesWhenAHandlerReadsThemBack) {
  CReadBackDlg dlg;
  dlg.m_name = "舊名";
  dlg.m_age = 7;
  dlg.m_check = 1;
  CModalResponder::ExpectDialog(9001, [&dlg](CDialog& d) {
    EXPECT_STREQ(Text(d, IDC_NAME), "舊名");
    EXPECT_STREQ(Text(d, IDC_AGE), "7");
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_CHECK), 1u);
    EXPECT_EQ(dlg.m_age, 7);
    EXPECT_EQ(dlg.changes, 0) << "notified while its own fields were filled";
    TypeText(Item(d, IDC_NAME), QStringLiteral("甲"));
    EXPECT_GE(dlg.changes, 1);
    EXPECT_STREQ(dlg.m_name, Text(d, IDC_NAME));
    EXPECT_NE(dlg.m_name.Find("甲"), -1);
  }, IDCANCEL);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(DialogTest, ValidationFailureKeepsTheDialogOpen) {
  struct Row { const char* name; const char* age; bool ok; const char* message; };
  const Row rows[] = {
      {"五個字元", "3", true, nullptr},    // 4 characters, 12 bytes: characters count
      {"六個字元了", "3", true, nullptr},  // 5 characters
      {"超過五個字元", "3", false, "請輸入不超過 5 個字元。"},
      {"ok", "x1", false, "請輸入整數。"},
      {"ok", "151", false, "請輸入介於 0 和 150 之間的整數。"},
      {"ok", "-1", false, "請輸入介於 0 和 150 之間的整數。"},
  };
  for (const Row& r : rows) {
    CTestDlg dlg;
    if (r.message) ExpectMessageBox(IDOK, r.message);
    HWND focus = nullptr, failing = nullptr;
    CModalResponder::ExpectDialog(9001, [&](CDialog& d) {
      d.SetDlgItemText(IDC_NAME, r.name);
      d.SetDlgItemText(IDC_AGE, r.age);
      d.GetDlgItem(IDOK)->SetFocus();
      d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(d.GetDlgItem(IDOK)->m_hWnd));
      focus = ::GetFocus();
      failing = ::GetDlgItem(d.m_hWnd, CString(r.name).GetLength() > 15 ? IDC_NAME : IDC_AGE);
    }, IDCANCEL);
    INT_PTR result = dlg.DoModal();
    // A failed check leaves the dialog open (the script then cancels it)
    // with the focus on the offending control.
    EXPECT_EQ(result, r.ok ? IDOK : IDCANCEL) << r.name << " " << r.age;
    if (!r.ok) {
      EXPECT_EQ(focus, failing) << r.name << " " << r.age;
    }
  }
}

// The prompts are the framework's texts by id: the defaults, or a program's
// own entry for the id, with the parameters filled in.
TEST_F(DialogTest, ValidationPromptsComeFromTheStringTables) {
  struct Row {
    const char* name;
    const char* age;
    ResStringEntry program;  // id 0: none
    const char* message;
    UINT helpId;
  };
  const Row rows[] = {
      {"ok", "x1", {0, "", 0}, "請輸入整數。", AFX_IDP_PARSE_INT},
      {"ok", "151", {0, "", 0}, "請輸入介於 0 和 150 之間的整數。", AFX_IDP_PARSE_INT_RANGE},
      {"ok", "x1", {AFX_IDP_PARSE_INT, "Whole numbers only.", 19}, "Whole numbers only.", AFX_IDP_PARSE_INT},
      {"ok", "151", {AFX_IDP_PARSE_INT_RANGE, "From %1 to %2.", 14}, "From 0 to 150.", AFX_IDP_PARSE_INT_RANGE},
      {"超過五個字元", "3", {AFX_IDP_PARSE_STRING_SIZE, "At most %1.", 11}, "At most 5.", AFX_IDP_PARSE_STRING_SIZE},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.message);
    ResetMessageBoxes();
    std::optional<CScopedStringTable> program;
    if (r.program.id) program.emplace(&r.program, 1);
    ExpectMessageBox(IDOK);
    CTestDlg dlg;
    CModalResponder::ExpectDialog(9001, [&](CDialog& d) {
      d.SetDlgItemText(IDC_NAME, r.name);
      d.SetDlgItemText(IDC_AGE, r.age);
      d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(d.GetDlgItem(IDOK)->m_hWnd));
    }, IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].text, r.message);
    EXPECT_EQ(ShownMessageBoxes()[0].helpId, r.helpId);
    EXPECT_TRUE(ShownMessageBoxes()[0].type & MB_ICONEXCLAMATION);
  }
}

TEST_F(DialogTest, UnexpectedModalFailsInsteadOfHanging) {
  std::vector<CString> reports;
  CModalResponder::Install([&](const CString& what) { reports.push_back(what); });
  CTestDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].Find("9001"), -1);
  // A menu where a dialog was queued is unexpected too.
  CModalResponder::ExpectMenu(5);
  CTestDlg other;
  EXPECT_EQ(other.DoModal(), IDCANCEL);
  EXPECT_EQ(reports.size(), 2u);
  CModalResponder::Clear();
}

TEST_F(DialogTest, ControlsNotifyTheirParentUnderInput) {
  CTestDlg dlg;
  ASSERT_TRUE(dlg.Create(9001u));
  dlg.ShowWindow(SW_SHOW);
  dlg.log.clear();
  const int kChangeable[] = {IDC_NAME, IDC_CHECK, IDC_RADIO2, IDC_COMBO, IDC_LIST};
  for (int nId : kChangeable) EXPECT_EQ(dlg.SendDlgItemMessage(nId, EM_GETMODIFY), 0) << nId;

  QTest::keyClicks(Item(dlg, IDC_NAME), QStringLiteral("ab"));
  ClickButton(Item(dlg, IDC_CHECK));
  ClickButton(Item(dlg, IDC_RADIO2));
  auto* combo = qobject_cast<QComboBox*>(Item(dlg, IDC_COMBO));
  ASSERT_NE(combo, nullptr);
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Down);
  auto* list = qobject_cast<QListWidget*>(Item(dlg, IDC_LIST));
  ASSERT_NE(list, nullptr);
  QRect r = list->visualItemRect(list->item(1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());

  std::vector<CString> expected = {"name change", "name change", "check clicked", "radio 2",
                                   "combo selchange", "list selchange", "list dblclk"};
  ASSERT_EQ(dlg.log.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_STREQ(dlg.log[i], expected[i]) << i;
  // Auto radio buttons keep their group exclusive; auto check boxes toggle.
  EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_RADIO1, IDC_RADIO3), IDC_RADIO2);
  EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CHECK), 1u);
  EXPECT_EQ(dlg.SendDlgItemMessage(IDC_LIST, LB_GETCURSEL), 1);
  // Each control the user changed says so as an edit does (EM_GETMODIFY).
  for (int nId : kChangeable) EXPECT_EQ(dlg.SendDlgItemMessage(nId, EM_GETMODIFY), 1) << nId;
  // Programmatic changes do not notify (only the edit's EN_CHANGE does, as in Win32)
  // and are no change of the user's.
  dlg.log.clear();
  dlg.SendDlgItemMessage(IDC_COMBO, CB_SETCURSEL, 2);
  dlg.SendDlgItemMessage(IDC_LIST, LB_SETCURSEL, 3);
  dlg.CheckDlgButton(IDC_CHECK, 0);
  dlg.CheckDlgButton(IDC_RADIO2, 0);
  EXPECT_TRUE(dlg.log.empty());
  dlg.SetDlgItemText(IDC_NAME, "x");
  for (int nId : kChangeable) EXPECT_EQ(dlg.SendDlgItemMessage(nId, EM_GETMODIFY), 0) << nId;
  dlg.DestroyWindow();
}

// A pick from a combo box's drop-down list is the selection, and has been
// said, before the list's closing notice: its handlers read the picked item.
// Closing without a pick leaves the selection and still says so. A pick is
// said once: the bar combos take CBN_SELENDOK for Enter in their field.
TEST_F(DialogTest, ADropDownPickIsTheSelectionWhenTheListCloses) {
  struct Case {
    const char* name;
    std::function<void(QComboBox&)> act;
    std::vector<CString> expected;
  };
  const Case cases[] = {
      {"click",
       [](QComboBox& c) {
         QAbstractItemView* v = c.view();
         QRect r = v->visualRect(v->model()->index(2, 0));
         QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
       },
       {"combo dropdown", "combo selchange", "combo closeup 2"}},
      {"enter",
       [](QComboBox& c) {
         QAbstractItemView* v = c.view();
         v->setCurrentIndex(v->model()->index(1, 0));
         QTest::keyClick(v, Qt::Key_Return);
       },
       {"combo dropdown", "combo selchange", "combo closeup 1"}},
      {"escape",
       [](QComboBox& c) {
         QAbstractItemView* v = c.view();
         v->setCurrentIndex(v->model()->index(2, 0));
         QTest::keyClick(v, Qt::Key_Escape);
       },
       {"combo dropdown", "combo closeup 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTestDlg dlg;
    ASSERT_TRUE(dlg.Create(9001u));
    dlg.ShowWindow(SW_SHOW);
    dlg.SendDlgItemMessage(IDC_COMBO, CB_SETCURSEL, 0);
    auto* combo = qobject_cast<QComboBox*>(Item(dlg, IDC_COMBO));
    ASSERT_NE(combo, nullptr);
    dlg.log.clear();
    combo->showPopup();
    ASSERT_TRUE(combo->view()->isVisible());
    c.act(*combo);
    QApplication::processEvents();
    EXPECT_EQ(dlg.log, c.expected);
    EXPECT_FALSE(combo->view()->isVisible());
    dlg.DestroyWindow();
  }
}

TEST_F(DialogTest, CheckBoxTurnsThreeStateAndBack) {
  CTestDlg dlg;
  ASSERT_TRUE(dlg.Create(9001u));
  dlg.ShowWindow(SW_SHOW);
  CButton checkBox, okButton;  // typed wrappers over the dialog's controls
  ASSERT_TRUE(checkBox.Attach(dlg.GetDlgItem(IDC_CHECK)->GetSafeHwnd()));
  ASSERT_TRUE(okButton.Attach(dlg.GetDlgItem(IDOK)->GetSafeHwnd()));
  CButton* check = &checkBox;
  // A three-state box shows the mixed state and clicks on through it.
  check->SetButtonStyle(BS_AUTO3STATE);
  EXPECT_EQ(check->GetButtonStyle() & BS_TYPEMASK, UINT(BS_AUTO3STATE));
  check->SetCheck(BST_INDETERMINATE);
  EXPECT_EQ(check->GetCheck(), BST_INDETERMINATE);
  ClickButton(Item(dlg, IDC_CHECK));
  EXPECT_EQ(check->GetCheck(), BST_UNCHECKED);
  // Back to two states: clicks toggle between checked and unchecked only.
  check->SetButtonStyle(BS_AUTOCHECKBOX);
  ClickButton(Item(dlg, IDC_CHECK));
  ClickButton(Item(dlg, IDC_CHECK));
  EXPECT_EQ(check->GetCheck(), BST_UNCHECKED);
  // A push button never becomes a check box.
  okButton.SetButtonStyle(BS_AUTOCHECKBOX);
  EXPECT_EQ(okButton.GetButtonStyle() & BS_TYPEMASK, UINT(BS_DEFPUSHBUTTON));
  checkBox.Detach();
  okButton.Detach();
  dlg.DestroyWindow();
}

TEST_F(DialogTest, DialogManagerKeysAndTabOrder) {
  CTestDlg dlg;
  ASSERT_TRUE(dlg.Create(9001u));
  dlg.ShowWindow(SW_SHOW);
  QApplication::processEvents();
  dlg.GotoDlgCtrl(dlg.GetDlgItem(IDC_NAME));
  EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(IDC_NAME));
  dlg.SetDlgItemText(IDC_AGE, "123");
  QTest::keyClick(Item(dlg, IDC_NAME), Qt::Key_Tab);
  EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(IDC_AGE));
  // Tabbing into an edit selects its text.
  DWORD start = 0, end = 0;
  dlg.SendDlgItemMessage(IDC_AGE, EM_GETSEL, WPARAM(&start), LPARAM(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 3u);
  QTest::keyClick(Item(dlg, IDC_AGE), Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(IDC_NAME));
  EXPECT_EQ(LOWORD(dlg.GetDefID()), IDOK);
  dlg.SetDefID(IDCANCEL);
  EXPECT_EQ(LOWORD(dlg.GetDefID()), IDCANCEL);
  // Alt+letter: a label's mnemonic moves to its control, a button's presses it.
  QTest::keyClick(Item(dlg, IDC_NAME), Qt::Key_E, Qt::AltModifier);
  EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CHECK), 1u);
  dlg.GotoDlgCtrl(dlg.GetDlgItem(IDC_AGE));
  QTest::keyClick(Item(dlg, IDC_AGE), Qt::Key_N, Qt::AltModifier);
  EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(IDC_NAME));
  // Arrows move through a radio group and check the button they reach.
  dlg.GetDlgItem(IDC_RADIO1)->SetFocus();
  QTest::keyClick(Item(dlg, IDC_RADIO1), Qt::Key_Down);
  EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(IDC_RADIO2));
  EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_RADIO1, IDC_RADIO3), IDC_RADIO2);
  QTest::keyClick(Item(dlg, IDC_RADIO2), Qt::Key_Up);
  QTest::keyClick(Item(dlg, IDC_RADIO1), Qt::Key_Up);  // wraps within the group
  EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_RADIO1, IDC_RADIO3), IDC_RADIO3);
  dlg.GotoDlgCtrl(dlg.GetDlgItem(IDC_NAME));
  // Escape cancels: a modeless dialog hides.
  QTest::keyClick(Item(dlg, IDC_NAME), Qt::Key_Escape);
  EXPECT_FALSE(dlg.IsWindowVisible());
  dlg.DestroyWindow();
}

TEST_F(DialogTest, DialogUnitsFollowTheDialogFont) {
  CTestDlg dlg;
  ASSERT_TRUE(dlg.Create(9001u));
  CRect unit(0, 0, 4, 8);
  dlg.MapDialogRect(&unit);
  EXPECT_GT(unit.right, 3);
  EXPECT_GT(unit.bottom, 10);
  // A control sits where its template rectangle maps to.
  CRect expected(60, 5, 160, 19);
  dlg.MapDialogRect(&expected);
  CRect actual;
  dlg.GetDlgItem(IDC_NAME)->GetWindowRect(&actual);
  dlg.ScreenToClient(&actual);
  EXPECT_EQ(actual, expected);
  CRect client;
  dlg.GetClientRect(&client);
  CRect size(0, 0, 230, 135);
  dlg.MapDialogRect(&size);
  EXPECT_EQ(client, size);
  dlg.DestroyWindow();
}

}  // namespace dialog_test
