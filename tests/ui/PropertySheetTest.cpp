// Property sheets and wizards: pages made when first shown, the order of
// their notifications, pages and tab controls refusing a change, Apply, OK
// and Cancel with data exchange, wizard navigation and its buttons, a
// subclassed tab control, and modal runs inside another modal dialog.
#include <QApplication>
#include <QTabBar>
#include <QTest>

#include <vector>

#include "UiTest.h"
#include "ui/DataExchange.h"
#include "ui/PropertySheet.h"

namespace property_sheet_test {
enum { IDC_FIELD = 1001, IDC_FAR = 1002, IDT_OUTER = 9100, IDT_ONE = 9101, IDT_TWO, IDT_THREE };

const AFX_DLGITEM kItemsOne[] = {
    {"STATIC", 1000, "名稱(&N)：", 7, 7, 40, 10, SS_LEFT | WS_VISIBLE, 0},
    {"EDIT", IDC_FIELD, "", 50, 5, 80, 14, WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
};
// The largest page: a control at its far corner must fit in every sheet.
const AFX_DLGITEM kItemsTwo[] = {
    {"EDIT", IDC_FIELD, "", 7, 5, 80, 14, WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"EDIT", IDC_FAR, "", 200, 130, 50, 14, WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
};
const AFX_DLGITEM kItemsThree[] = {
    {"EDIT", IDC_FIELD, "", 7, 5, 80, 14, WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
};
const AFX_DLGITEM kItemsOuter[] = {
    {"BUTTON", IDOK, "確定", 7, 7, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
constexpr DWORD kPageStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
const AFX_DLGTEMPLATE kOne = {IDT_ONE, 0, 0, 150, 60, kPageStyle, 0, "一般(&G)", nullptr, 0, 0, FALSE, 0,
                              kItemsOne, int(std::size(kItemsOne)), nullptr};
const AFX_DLGTEMPLATE kTwo = {IDT_TWO, 0, 0, 260, 150, kPageStyle, 0, "進階", nullptr, 0, 0, FALSE, 0,
                              kItemsTwo, int(std::size(kItemsTwo)), nullptr};
const AFX_DLGTEMPLATE kThree = {IDT_THREE, 0, 0, 120, 40, kPageStyle, 0, "其他", nullptr, 0, 0, FALSE, 0,
                                kItemsThree, int(std::size(kItemsThree)), nullptr};
const AFX_DLGTEMPLATE kOuter = {IDT_OUTER, 0, 0, 100, 40, kPageStyle, 0, "外層", nullptr, 0, 0, FALSE, 0,
                                kItemsOuter, int(std::size(kItemsOuter)), nullptr};

// A page that logs what the sheet asks of it and answers as told.
class CLogPage : public CPropertyPage {
public:
  CLogPage(UINT id, std::vector<CString>& log) : CPropertyPage(id), m_log(log) {}
  CString m_value;
  BOOL refuseLeave = FALSE, refuseApply = FALSE, refuseCancel = FALSE, refuseFinish = FALSE;
  LRESULT next = 0, back = 0;
  DWORD buttons = PSWIZB_BACK | PSWIZB_NEXT;

  void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_FIELD, m_value); }
  BOOL OnSetActive() override {
    Log("setactive");
    if (auto* sheet = dynamic_cast<CPropertySheet*>(GetParent()); sheet && sheet->IsWizard())
      sheet->SetWizardButtons(buttons);
    return CPropertyPage::OnSetActive();
  }
  BOOL OnKillActive() override {
    Log("killactive");
    return !refuseLeave && CPropertyPage::OnKillActive();
  }
  BOOL OnApply() override {
    Log("apply");
    return !refuseApply && CPropertyPage::OnApply();
  }
  void OnReset() override { Log("reset"); }
  BOOL OnQueryCancel() override {
    Log("querycancel");
    return !refuseCancel;
  }
  LRESULT OnWizardNext() override {
    Log("next");
    return next;
  }
  LRESULT OnWizardBack() override {
    Log("back");
    return back;
  }
  BOOL OnWizardFinish() override {
    Log("finish");
    return !refuseFinish;
  }

private:
  void Log(const char* what) {
    CString s;
    s.Format("%u %s", m_nIDTemplate - IDT_ONE + 1, what);
    m_log.push_back(s);
  }
  std::vector<CString>& m_log;
};

struct Pages {
  std::vector<CString> log;
  CLogPage one{IDT_ONE, log}, two{IDT_TWO, log}, three{IDT_THREE, log};
  void AddTo(CPropertySheet& sheet) {
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    sheet.AddPage(&three);
  }
  std::vector<CString> Take() { return std::exchange(log, {}); }
};

QTabBar* Bar(CPropertySheet& sheet) { return sheet.GetTabControl()->GetQWidget()->findChild<QTabBar*>(); }
void ClickTab(CPropertySheet& sheet, int i) {
  QTabBar* bar = Bar(sheet);
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
}
void ClickButton(CWnd& parent, int id) {
  QWidget* w = parent.GetDlgItem(id)->GetQWidget();
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}
CPropertySheet& SheetOf(CDialog& page) { return *dynamic_cast<CPropertySheet*>(page.GetParent()); }
CRect ScreenRect(HWND h) {
  CRect r;
  ::GetWindowRect(h, &r);
  return r;
}
using Log = std::vector<CString>;

class PropertySheetTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    for (const AFX_DLGTEMPLATE* t : {&kOne, &kTwo, &kThree, &kOuter}) AfxRegisterDialogTemplate(t);
  }
};

TEST_F(PropertySheetTest, TabsMakePagesWhenShownAndAskBeforeLeaving) {
  Pages p;
  CPropertySheet sheet("屬性");
  p.AddTo(sheet);
  ASSERT_TRUE(sheet.Create());
  EXPECT_EQ(p.Take(), (Log{"1 setactive"}));
  EXPECT_NE(p.one.m_hWnd, nullptr);
  EXPECT_EQ(p.two.m_hWnd, nullptr);
  EXPECT_EQ(p.three.m_hWnd, nullptr);
  HWND tab = reinterpret_cast<HWND>(sheet.SendMessage(PSM_GETTABCONTROL));
  char cls[64];
  ::GetClassNameA(tab, cls, sizeof cls);
  EXPECT_STREQ(cls, "SysTabControl32");
  EXPECT_EQ(sheet.GetTabControl()->m_hWnd, tab);
  EXPECT_EQ(sheet.GetTabControl()->GetItemCount(), 3);
  EXPECT_FALSE(sheet.GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled());

  // The user clicks the second tab: the first page is asked, the second made.
  ClickTab(sheet, 1);
  EXPECT_EQ(p.Take(), (Log{"1 killactive", "2 setactive"}));
  EXPECT_EQ(sheet.GetActivePage(), &p.two);
  EXPECT_FALSE(p.one.IsWindowVisible());
  EXPECT_TRUE(p.two.IsWindowVisible());
  EXPECT_EQ(reinterpret_cast<HWND>(sheet.SendMessage(PSM_GETCURRENTPAGEHWND)), p.two.m_hWnd);
  // Every page fills the tab's display area, which holds the largest page.
  CRect area = ScreenRect(p.two.m_hWnd), far = ScreenRect(p.two.GetDlgItem(IDC_FAR)->m_hWnd);
  EXPECT_EQ(ScreenRect(p.one.m_hWnd), area);
  EXPECT_TRUE(area.PtInRect(far.TopLeft()) && area.PtInRect(CPoint(far.right - 1, far.bottom - 1))) << far;
  CRect client;
  sheet.GetClientRect(&client);
  sheet.ClientToScreen(&client);
  EXPECT_TRUE(client.PtInRect(area.BottomRight()));

  // A page that refuses keeps its tab, whoever asks for the change.
  p.two.refuseLeave = TRUE;
  ClickTab(sheet, 2);
  EXPECT_EQ(sheet.GetActiveIndex(), 1);
  EXPECT_EQ(sheet.GetTabControl()->GetCurSel(), 1);
  EXPECT_FALSE(sheet.SetActivePage(2));
  EXPECT_FALSE(sheet.SendMessage(PSM_SETCURSEL, 0));
  EXPECT_EQ(p.Take(), (Log{"2 killactive", "2 killactive", "2 killactive"}));
  EXPECT_EQ(p.three.m_hWnd, nullptr);

  // Ctrl+Tab and Ctrl+Shift+Tab from inside the page step through the pages.
  p.two.refuseLeave = FALSE;
  CWnd* field = p.two.GetDlgItem(IDC_FIELD);
  field->SetFocus();
  QTest::keyClick(field->GetQWidget(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(sheet.GetActiveIndex(), 2);
  EXPECT_EQ(sheet.GetTabControl()->GetCurSel(), 2);
  p.three.GetDlgItem(IDC_FIELD)->SetFocus();
  QTest::keyClick(p.three.GetDlgItem(IDC_FIELD)->GetQWidget(), Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(sheet.GetActiveIndex(), 1);
  // A program asking a page whether it may be left gets the page's answer.
  p.two.refuseLeave = TRUE;
  NMHDR ask{sheet.m_hWnd, 0, PSN_KILLACTIVE};
  EXPECT_EQ(p.two.SendMessage(WM_NOTIFY, 0, LPARAM(&ask)), TRUE);
  EXPECT_EQ(p.Take(), (Log{"2 killactive", "3 setactive", "3 killactive", "2 setactive", "2 killactive"}));
  sheet.DestroyWindow();
  EXPECT_EQ(p.two.m_hWnd, nullptr);
}

TEST_F(PropertySheetTest, ApplyOkAndCancelReachEveryMadePage) {
  Pages p;
  p.one.m_value = "舊";
  CPropertySheet sheet("屬性");
  p.AddTo(sheet);
  CModalResponder::ExpectDialog(IDT_ONE, [&](CDialog& first) {
    CPropertySheet& s = SheetOf(first);
    EXPECT_EQ(&first, &p.one);
    CString shown;
    p.one.GetDlgItemText(IDC_FIELD, shown);
    EXPECT_STREQ(shown, "舊");
    CWnd* apply = s.GetDlgItem(ID_APPLY_NOW);
    // The sheet's own buttons speak the programs' language.
    for (auto [id, text] : {std::pair<int, const char*>{IDOK, "確定"}, {IDCANCEL, "取消"}, {ID_APPLY_NOW, "套用(&A)"}}) {
      CString label;
      s.GetDlgItemText(id, label);
      EXPECT_STREQ(label, text);
    }
    p.one.SetDlgItemText(IDC_FIELD, "甲");
    p.one.SetModified();
    EXPECT_TRUE(apply->IsWindowEnabled());
    ASSERT_TRUE(s.SetActivePage(1));
    p.two.SetDlgItemText(IDC_FIELD, "乙");
    p.Take();
    ClickButton(s, ID_APPLY_NOW);
    // Apply leaves the page it is on, then every page made is applied.
    EXPECT_EQ(p.Take(), (Log{"2 killactive", "1 apply", "2 apply"}));
    EXPECT_FALSE(apply->IsWindowEnabled());
    EXPECT_STREQ(p.one.m_value, "甲");
    EXPECT_STREQ(p.two.m_value, "乙");
    // A page refusing OK keeps the sheet open on that page.
    p.one.refuseApply = TRUE;
    p.two.SetDlgItemText(IDC_FIELD, "丙");
    s.PressButton(PSBTN_OK);
    EXPECT_EQ(s.GetActivePage(), &p.one);
    EXPECT_EQ(p.Take(), (Log{"2 killactive", "1 apply", "1 setactive"}));
    p.one.refuseApply = FALSE;
    ClickButton(s, IDOK);
  }, IDCANCEL);
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(p.Take(), (Log{"1 killactive", "1 apply", "2 apply"}));
  EXPECT_STREQ(p.two.m_value, "丙");
  EXPECT_EQ(sheet.m_hWnd, nullptr);
  EXPECT_EQ(p.one.m_hWnd, nullptr);

  // Cancel (Escape here) asks the active page, then resets every page made;
  // this run is inside another modal dialog.
  CDialog outer(IDT_OUTER);
  INT_PTR inner = 0;
  CModalResponder::ExpectDialog(IDT_OUTER, [&](CDialog& d) {
    CPropertySheet again("屬性", &d, 1);
    p.AddTo(again);
    CModalResponder::ExpectDialog(IDT_TWO, [&](CDialog& page) {
      EXPECT_TRUE(page.IsWindowEnabled() && SheetOf(page).IsWindowEnabled());
      p.two.refuseCancel = TRUE;
      page.GetDlgItem(IDC_FIELD)->SetFocus();
      QTest::keyClick(page.GetDlgItem(IDC_FIELD)->GetQWidget(), Qt::Key_Escape);
      EXPECT_NE(SheetOf(page).m_hWnd, nullptr);
      p.two.refuseCancel = FALSE;
      page.GetDlgItem(IDC_FIELD)->SetFocus();
      page.SetDlgItemText(IDC_FIELD, "不要");
      QTest::keyClick(page.GetDlgItem(IDC_FIELD)->GetQWidget(), Qt::Key_Escape);
    }, IDOK);
    inner = again.DoModal();
  });
  EXPECT_EQ(outer.DoModal(), IDOK);
  EXPECT_EQ(inner, IDCANCEL);
  EXPECT_EQ(p.Take(), (Log{"2 setactive", "2 querycancel", "2 querycancel", "2 reset"}));
  EXPECT_STREQ(p.two.m_value, "丙");
}

TEST_F(PropertySheetTest, WizardStepsAsPagesSayAndFinishes) {
  Pages p;
  CPropertySheet wizard("精靈");
  p.AddTo(wizard);
  wizard.SetWizardMode();
  p.one.buttons = PSWIZB_NEXT;
  p.three.buttons = PSWIZB_BACK | PSWIZB_FINISH;
  CModalResponder::ExpectDialog(IDT_ONE, [&](CDialog&) {
    auto visible = [&](int id) { return wizard.GetDlgItem(id)->IsWindowVisible() != FALSE; };
    auto enabled = [&](int id) { return wizard.GetDlgItem(id)->IsWindowEnabled() != FALSE; };
    EXPECT_FALSE(wizard.GetTabControl()->IsWindowVisible());
    EXPECT_NE(wizard.GetDlgItem(IDCANCEL), nullptr);
    for (auto [id, text] : {std::pair<int, const char*>{ID_WIZBACK, "< 上一步(&B)"}, {ID_WIZNEXT, "下一步(&N) >"},
                            {ID_WIZFINISH, "完成"}, {IDCANCEL, "取消"}}) {
      CString label;
      wizard.GetDlgItemText(id, label);
      EXPECT_STREQ(label, text);
    }
    // A dialog has no minimize or maximize button.
    Qt::WindowFlags flags = wizard.GetFrameQWidget()->windowFlags();
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(enabled(ID_WIZBACK));
    EXPECT_TRUE(visible(ID_WIZNEXT) && enabled(ID_WIZNEXT));
    EXPECT_FALSE(visible(ID_WIZFINISH));
    // Tab leaves the page for the first button that takes it; Enter in the
    // page presses the default button, Next, which goes to the page the
    // current one names: here the third.
    CWnd* field = p.one.GetDlgItem(IDC_FIELD);
    field->SetFocus();
    QTest::keyClick(field->GetQWidget(), Qt::Key_Tab);
    EXPECT_EQ(CWnd::GetFocus(), wizard.GetDlgItem(ID_WIZNEXT));
    field->SetFocus();
    p.one.next = IDT_THREE;
    QTest::keyClick(field->GetQWidget(), Qt::Key_Return);
    EXPECT_EQ(wizard.GetActivePage(), &p.three);
    EXPECT_EQ(p.two.m_hWnd, nullptr);
    EXPECT_TRUE(visible(ID_WIZFINISH) && enabled(ID_WIZFINISH) && enabled(ID_WIZBACK));
    EXPECT_FALSE(visible(ID_WIZNEXT));
    // Back with 0: the page before in the sheet's order.
    ClickButton(wizard, ID_WIZBACK);
    EXPECT_EQ(wizard.GetActivePage(), &p.two);
    // -1 stays; PSM_PRESSBUTTON presses Next as the user would.
    p.two.next = -1;
    wizard.SendMessage(PSM_PRESSBUTTON, PSBTN_NEXT);
    EXPECT_EQ(wizard.GetActivePage(), &p.two);
    p.two.next = 0;
    wizard.SendMessage(PSM_PRESSBUTTON, PSBTN_NEXT);
    EXPECT_EQ(wizard.GetActivePage(), &p.three);
    // A disabled Finish cannot be pressed; a page may refuse to finish.
    wizard.SetWizardButtons(PSWIZB_BACK | PSWIZB_DISABLEDFINISH);
    EXPECT_TRUE(visible(ID_WIZFINISH));
    EXPECT_FALSE(enabled(ID_WIZFINISH));
    wizard.PressButton(PSBTN_FINISH);
    wizard.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    p.three.refuseFinish = TRUE;
    wizard.PressButton(PSBTN_FINISH);
    EXPECT_NE(wizard.m_hWnd, nullptr);
    p.three.refuseFinish = FALSE;
    p.three.SetDlgItemText(IDC_FIELD, "完成");
    p.three.UpdateData(TRUE);
    ClickButton(wizard, ID_WIZFINISH);
  }, IDCANCEL);
  EXPECT_EQ(wizard.DoModal(), ID_WIZFINISH);
  EXPECT_EQ(p.Take(), (Log{"1 setactive", "1 next", "1 killactive", "3 setactive", "3 back", "3 killactive",
                           "2 setactive", "2 next", "2 next", "2 killactive", "3 setactive", "3 finish",
                           "3 finish"}));
  EXPECT_STREQ(p.three.m_value, "完成");
}

// A tab control that keeps one tab out of reach, as programs subclass the
// sheet's own: a click there is refused before the sheet hears of it, and
// the sheet's request for that tab lands on the tab before it.
class CGuardTabs : public CTabCtrl {
public:
  int closed = 2;
  std::vector<CString> log;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == TCM_SETCURSEL && int(wParam) == closed) {
      log.push_back("redirected");
      return CTabCtrl::WindowProc(msg, wParam - 1, lParam) >= 0 ? 0 : -1;
    }
    return CTabCtrl::WindowProc(msg, wParam, lParam);
  }
  void OnSelChanging(NMHDR*, LRESULT* pResult) {
    TCHITTESTINFO hit{};
    DWORD pos = ::GetMessagePos();
    hit.pt = POINT{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
    ScreenToClient(&hit.pt);
    *pResult = HitTest(&hit) == closed;
    log.push_back(*pResult ? "refused" : "allowed");
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CGuardTabs, CTabCtrl)
  ON_NOTIFY_REFLECT(TCN_SELCHANGING, OnSelChanging)
END_MESSAGE_MAP()

class CGuardSheet : public CPropertySheet {
public:
  using CPropertySheet::CPropertySheet;
  CGuardTabs m_tabs;
  bool pageShownAtInit = false;
  BOOL OnInitDialog() override {
    BOOL r = CPropertySheet::OnInitDialog();
    pageShownAtInit = GetActivePage() && GetActivePage()->m_hWnd;
    m_tabs.SubclassWindow(reinterpret_cast<HWND>(SendMessage(PSM_GETTABCONTROL)));
    return r;
  }
};

TEST_F(PropertySheetTest, SubclassedTabControlDecidesTheTab) {
  Pages p;
  CGuardSheet sheet("屬性");
  p.AddTo(sheet);
  ASSERT_TRUE(sheet.Create());
  EXPECT_TRUE(sheet.pageShownAtInit);
  EXPECT_EQ(sheet.GetTabControl(), &sheet.m_tabs);
  p.Take();
  ClickTab(sheet, 2);
  EXPECT_EQ(sheet.GetActiveIndex(), 0);
  EXPECT_EQ(sheet.m_tabs.GetCurSel(), 0);
  ClickTab(sheet, 1);
  EXPECT_EQ(sheet.GetActiveIndex(), 1);
  // The reflected TCN_SELCHANGING answered for the sheet, so the page was
  // not asked by the sheet.
  EXPECT_EQ(sheet.m_tabs.log, (Log{"refused", "allowed"}));
  EXPECT_EQ(p.Take(), (Log{"2 setactive"}));
  // The sheet's own request for the closed tab ends on the tab the control chose.
  sheet.m_tabs.log.clear();
  ASSERT_TRUE(sheet.SetActivePage(0));
  EXPECT_TRUE(sheet.SetActivePage(2));
  EXPECT_EQ(sheet.GetActiveIndex(), 1);
  EXPECT_EQ(sheet.m_tabs.GetCurSel(), 1);
  EXPECT_EQ(sheet.m_tabs.log, (Log{"redirected"}));
  EXPECT_EQ(p.three.m_hWnd, nullptr);
  // The control selecting a tab itself and saying so shows that page.
  sheet.m_tabs.SetCurSel(0);
  NMHDR changed{sheet.m_tabs.m_hWnd, UINT_PTR(sheet.m_tabs.GetDlgCtrlID()), TCN_SELCHANGE};
  sheet.SendMessage(WM_NOTIFY, changed.idFrom, LPARAM(&changed));
  EXPECT_EQ(sheet.GetActivePage(), &p.one);
  EXPECT_TRUE(p.one.IsWindowVisible());
  EXPECT_FALSE(p.two.IsWindowVisible());
}

}  // namespace property_sheet_test

namespace property_sheet_test {
// Seven small pages with long titles: the tabs are wider than any page.
const char* const kLongTitles[] = {"一般設定", "資料來源", "顯示方式", "清單內容", "預設值", "字型與色彩", "重新整理頻率"};
AFX_DLGTEMPLATE LongTitled(int i) {
  return {UINT(IDT_THREE + 1 + i), 0, 0, 120, 40, kPageStyle, 0, kLongTitles[i], nullptr, 0, 0, FALSE, 0,
          kItemsThree, int(std::size(kItemsThree)), nullptr};
}
}  // namespace property_sheet_test
using namespace property_sheet_test;

TEST_F(PropertySheetTest, EveryTabShowsItsWholeTitle) {
  static std::vector<AFX_DLGTEMPLATE> templates;
  if (templates.empty())
    for (int i = 0; i < int(std::size(kLongTitles)); ++i) templates.push_back(LongTitled(i));
  for (const AFX_DLGTEMPLATE& t : templates) AfxRegisterDialogTemplate(&t);
  std::vector<CString> log;
  std::vector<std::unique_ptr<CLogPage>> pages;
  CPropertySheet sheet("下拉式方塊屬性");
  for (const AFX_DLGTEMPLATE& t : templates) {
    pages.push_back(std::make_unique<CLogPage>(t.nID, log));
    sheet.AddPage(pages.back().get());
  }
  ASSERT_TRUE(sheet.Create());
  sheet.ShowWindow(SW_SHOW);
  QApplication::processEvents();
  QTabBar* bar = Bar(sheet);
  ASSERT_EQ(bar->count(), int(std::size(kLongTitles)));
  for (int i = 0; i < bar->count(); ++i) {
    SCOPED_TRACE(kLongTitles[i]);
    QRect tab = bar->tabRect(i);
    EXPECT_LE(tab.right(), bar->width() - 1);
    EXPECT_GE(tab.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)));
    EXPECT_EQ(bar->tabText(i), QString::fromUtf8(kLongTitles[i]));
  }
  sheet.DestroyWindow();
}
