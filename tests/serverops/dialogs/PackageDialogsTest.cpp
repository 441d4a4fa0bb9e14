// The static package dialogs as real windows on the offscreen platform,
// answered by the modal responder: what the package dialog refuses (the
// dialog stays open), what the bind options sheet hands back (only on OK,
// pages never shown keeping their values), the bind-completed Copy on the
// clipboard, and the refresh-form question.
// With ORLUND_SCREENSHOT_DIR set each dialog leaves a picture of itself.
#include <QApplication>
#include <QWidget>

#include "../../ui/UiTest.h"
#include "res/vyr/resource.h"
#include "serverops/BindCompletedDlg.h"
#include "serverops/BndAdv.h"
#include "serverops/PackageDlg.h"
#include "serverops/RefreshFormDlg.h"
#include "ui/Clipboard.h"
#include "ui/ModalResponder.h"
#include "win32/MessageBoxResponder.h"

namespace package_dialogs_test {
namespace {

// Does nothing unless the environment variable names a directory. The result of the save is
// ignored, so a picture that cannot be written does not fail the test.
void Keep(CWnd& wnd, const char* name) {
  if (const QString dir = qEnvironmentVariable("ORLUND_SCREENSHOT_DIR"); !dir.isEmpty())
    wnd.GetQWidget()->grab().save(dir + "/" + name);
}

CString Text(CWnd& dlg, int id) {
  CString text;
  dlg.GetDlgItemText(id, text);
  return text;
}

// SendMessage returns only after the handler has run, including any message box or modal sheet the
// handler opens. Whatever is to answer those must therefore be queued before the click. The
// control must exist in the window, because its handle is read without a check.
void Click(CWnd& wnd, int id) {
  wnd.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(wnd.GetDlgItem(id)->m_hWnd));
}

// Presses a radio button of a page the way a click does: it alone of its
// group is checked.
void Choose(CWnd& page, std::initializer_list<int> group, int id) {
  // An id that is not in the group matches nothing, so passing 0 clears every button.
  for (int other : group) page.CheckDlgButton(other, other == id ? BST_CHECKED : BST_UNCHECKED);
}

// Gives "<closed>" when the clipboard cannot be opened and an empty string when it holds no
// CF_TEXT, so a failed comparison tells the two apart. The text is copied before the unlock, and
// the handle is not freed because it still belongs to the clipboard.
CString ClipboardText() {
  CString text;
  if (!::OpenClipboard(nullptr)) return "<closed>";
  if (HANDLE h = ::GetClipboardData(CF_TEXT)) {
    const auto* p = static_cast<const char*>(::GlobalLock(h));
    if (p) text = p;
    ::GlobalUnlock(h);
  }
  ::CloseClipboard();
  return text;
}

// A snapshot of the dialog's bind settings, compared member by member through the defaulted
// operator. The tests fill it by position, so the order of the members must match every braced
// list below.
struct Options {
  CString collection, owner;
  BOOL replace, keep;
  int decimal, delimiter, date, time, isolation, release;
  bool operator==(const Options&) const = default;
};

// Reads the dialog's member variables, not its controls, so it shows only what has already been
// transferred out of the window.
Options OptionsOf(const vyr::CPackageDlg& d) {
  return {d.m_strCollection, d.m_strOwner,       d.m_bReplace,    d.m_bKeepGrants,     d.m_nDecimalPoint,
          d.m_nStringDelimiter, d.m_nDateFormat, d.m_nTimeFormat, d.m_nIsolationLevel, d.m_nRelease};
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Options. It makes a failed EXPECT_EQ print readable values.
void PrintTo(const Options& o, std::ostream* os) {
  *os << o.collection.GetString() << "/" << o.owner.GetString() << " r" << o.replace << " k" << o.keep << " d"
      << o.decimal << " s" << o.delimiter << " D" << o.date << " T" << o.time << " i" << o.isolation << " R"
      << o.release;
}

class PackageDialogsTest : public UiTest {};

// ---- package dialog ----

TEST_F(PackageDialogsTest, PackageDialogRefusesAMissingCollectionNameOrLongOwnerAndStaysOpen) {
  vyr::CPackageDlg dlg;
  EXPECT_EQ(OptionsOf(dlg), (Options{"PEMMIX", "", TRUE, TRUE, -1, -1, 0, 0, 2, -1}));
  // The script is only queued here. It runs inside DoModal below, once the dialog is up.
  CModalResponder::ExpectDialog(IDD_VYR_PACKAGE, [&](CDialog& d) {
    Keep(d, "vyr-package.png");
    EXPECT_STREQ(Text(d, IDC_PKG_COLLECTION), "PEMMIX");
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_PKG_REPLACE), 1u);
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_PKG_KEEP_GRANTS), 1u);
    struct Case {
      const char* collection;
      const char* name;
      const char* owner;
      int button;
      const char* message;
    };
    const Case cases[] = {
        {"", "P1", "", IDOK, "「集合名稱」是必要的。"},
        {"", "P1", "", IDC_PKG_ADVANCED, "「集合名稱」是必要的。"},
        {"COLL", "", "", IDOK, "資料包名稱是必要的。"},
        {"COLL", "", "", IDC_PKG_ADVANCED, "資料包名稱是必要的。"},
        {"COLL", "P1", "NINECHARS", IDOK, "9"},
        {"COLL", "P1", "NINECHARS", IDC_PKG_ADVANCED, "9"},
    };
    for (const Case& c : cases) {
      d.SetDlgItemText(IDC_PKG_COLLECTION, c.collection);
      d.SetDlgItemText(IDC_PKG_NAME, c.name);
      d.SetDlgItemText(IDC_PKG_OWNER, c.owner);
      // The leading 9 is a marker for the cases with the nine-character owner, not text to look
      // for. Those cases pass an empty string instead of a message.
      ExpectMessageBox(IDOK, c.message[0] == '9' ? "" : c.message);
      Click(d, c.button);
      EXPECT_TRUE(d.IsWindowVisible()) << c.collection << "/" << c.name << "/" << c.owner;
      // Nothing left pending shows that this click really raised its box. Otherwise an unused
      // answer could be taken up by the next case.
      EXPECT_EQ(PendingMessageBoxes(), 0u);
    }
    // Eight characters are accepted where nine were refused, which pins the limit. The collection
    // is not set again: it is still COLL from the last case.
    d.SetDlgItemText(IDC_PKG_OWNER, "OWNER8CH");
    d.SetDlgItemText(IDC_PKG_NAME, "FORM1");
    d.CheckDlgButton(IDC_PKG_KEEP_GRANTS, BST_UNCHECKED);
    Click(d, IDOK);
  }, IDCANCEL);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_STREQ(dlg.m_strCollection, "COLL");
  EXPECT_STREQ(dlg.m_strPackageName, "FORM1");
  EXPECT_STREQ(dlg.m_strOwner, "OWNER8CH");
  EXPECT_FALSE(dlg.m_bKeepGrants);
  EXPECT_TRUE(dlg.m_bReplace);
}

// ---- bind options sheet ----

TEST_F(PackageDialogsTest, BindOptionsHandBackEveryValueOnOkAndNothingOnCancel) {
  vyr::CPackageDlg dlg;
  dlg.m_strPackageName = "FORM1";
  CModalResponder::ExpectDialog(IDD_VYR_PACKAGE, [&](CDialog& d) {
    // The sheet shows what the dialog holds as typed, not the defaults.
    d.SetDlgItemText(IDC_PKG_COLLECTION, "TYPED");
    d.SetDlgItemText(IDC_PKG_OWNER, "OWN");
    // The defaults with only the two typed texts replaced.
    const Options typed = {"TYPED", "OWN", TRUE, TRUE, -1, -1, 0, 0, 2, -1};

    // Cancel after changes on two pages: nothing changes.
    CModalResponder::ExpectDialog(IDD_VYR_BND_ID, [&](CDialog& page) {
      // The script is handed the sheet's first page, so the sheet itself is reached as its parent.
      auto& sheet = *dynamic_cast<vyr::CBndAdv*>(page.GetParent());
      EXPECT_STREQ(Text(page, IDC_BNDID_COLLECTION), "TYPED");
      EXPECT_STREQ(Text(page, IDC_BNDID_OWNER), "OWN");
      page.SetDlgItemText(IDC_BNDID_COLLECTION, "CHANGED");
      ASSERT_TRUE(sheet.SetActivePage(1));
      // Had this choice been handed back, the date format would be 3 instead of 0.
      Choose(*sheet.GetActivePage(), {IDC_BNDFMT_DATE_NONE, IDC_BNDFMT_DATE_ISO, IDC_BNDFMT_DATE_USA,
                                      IDC_BNDFMT_DATE_EUR, IDC_BNDFMT_DATE_JIS}, IDC_BNDFMT_DATE_JIS);
      ASSERT_TRUE(sheet.SetActivePage(0));
      sheet.PressButton(PSBTN_CANCEL);
    }, IDCANCEL);
    Click(d, IDC_PKG_ADVANCED);
    // The package dialog is still open here, so the click on the advanced button itself must have
    // moved the typed texts into the members.
    EXPECT_EQ(OptionsOf(dlg), typed);
    EXPECT_STREQ(Text(d, IDC_PKG_COLLECTION), "TYPED");

    // OK with the statement page never shown: it keeps CS and unspecified.
    CModalResponder::ExpectDialog(IDD_VYR_BND_ID, [&](CDialog& page) {
      auto& sheet = *dynamic_cast<vyr::CBndAdv*>(page.GetParent());
      Keep(sheet, "vyr-bind-options-id.png");
      page.SetDlgItemText(IDC_BNDID_COLLECTION, "NEWCOLL");
      page.SetDlgItemText(IDC_BNDID_OWNER, "NEWOWN");
      page.CheckDlgButton(IDC_BNDID_REPLACE, BST_UNCHECKED);
      ASSERT_TRUE(sheet.SetActivePage(1));
      CWnd& format = *sheet.GetActivePage();
      Keep(sheet, "vyr-bind-options-format.png");
      EXPECT_EQ(format.IsDlgButtonChecked(IDC_BNDFMT_DECIMAL_NONE), 1u);
      EXPECT_EQ(format.IsDlgButtonChecked(IDC_BNDFMT_DATE_ISO), 1u);
      Choose(format, {IDC_BNDFMT_DECIMAL_NONE, IDC_BNDFMT_DECIMAL_PERIOD, IDC_BNDFMT_DECIMAL_COMMA},
             IDC_BNDFMT_DECIMAL_COMMA);
      Choose(format, {IDC_BNDFMT_DELIM_NONE, IDC_BNDFMT_DELIM_APOSTROPHE, IDC_BNDFMT_DELIM_QUOTE},
             IDC_BNDFMT_DELIM_QUOTE);
      Choose(format, {IDC_BNDFMT_TIME_NONE, IDC_BNDFMT_TIME_ISO, IDC_BNDFMT_TIME_USA, IDC_BNDFMT_TIME_EUR,
                      IDC_BNDFMT_TIME_JIS}, IDC_BNDFMT_TIME_EUR);
      // Two buttons of one group checked: the later one in the table wins.
      format.CheckDlgButton(IDC_BNDFMT_DATE_USA, BST_CHECKED);
      format.CheckDlgButton(IDC_BNDFMT_DATE_JIS, BST_CHECKED);
      format.CheckDlgButton(IDC_BNDFMT_DATE_ISO, BST_UNCHECKED);
      sheet.PressButton(PSBTN_OK);
    }, IDCANCEL);
    Click(d, IDC_PKG_ADVANCED);
    // Comma and quote each give 1, JIS gives 3 and EUR gives 2. Isolation 2 and release -1 are
    // untouched because their page was never activated.
    EXPECT_EQ(OptionsOf(dlg), (Options{"NEWCOLL", "NEWOWN", FALSE, TRUE, 1, 1, 3, 2, 2, -1}));
    // The dialog shows what the sheet changed.
    EXPECT_STREQ(Text(d, IDC_PKG_COLLECTION), "NEWCOLL");
    EXPECT_STREQ(Text(d, IDC_PKG_OWNER), "NEWOWN");
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_PKG_REPLACE), 0u);

    // The statement page: its values, and a group left without a checked
    // button keeps its value.
    CModalResponder::ExpectDialog(IDD_VYR_BND_ID, [&](CDialog& page) {
      auto& sheet = *dynamic_cast<vyr::CBndAdv*>(page.GetParent());
      ASSERT_TRUE(sheet.SetActivePage(2));
      CWnd& stmt = *sheet.GetActivePage();
      Keep(sheet, "vyr-bind-options-statement.png");
      EXPECT_EQ(stmt.IsDlgButtonChecked(IDC_BNDSTMT_ISO_CS), 1u);
      EXPECT_EQ(stmt.IsDlgButtonChecked(IDC_BNDSTMT_REL_NONE), 1u);
      Choose(stmt, {IDC_BNDSTMT_ISO_NONE, IDC_BNDSTMT_ISO_RR, IDC_BNDSTMT_ISO_RS, IDC_BNDSTMT_ISO_CS,
                    IDC_BNDSTMT_ISO_UR, IDC_BNDSTMT_ISO_NC}, IDC_BNDSTMT_ISO_NC);
      // No button has the id 0, so the whole release group ends up unchecked.
      Choose(stmt, {IDC_BNDSTMT_REL_NONE, IDC_BNDSTMT_REL_COMMIT, IDC_BNDSTMT_REL_DEALLOCATE}, 0);
      sheet.PressButton(PSBTN_OK);
    }, IDCANCEL);
    Click(d, IDC_PKG_ADVANCED);
    // Only the isolation level moved, from 2 to 4 for NC. The values of the two earlier pages
    // survive a second trip through the sheet.
    EXPECT_EQ(OptionsOf(dlg), (Options{"NEWCOLL", "NEWOWN", FALSE, TRUE, 1, 1, 3, 2, 4, -1}));
  }, IDCANCEL);
  // The script leaves the package dialog open, so the IDCANCEL given to ExpectDialog is what ends
  // it.
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// ---- bind completed ----

TEST_F(PackageDialogsTest, BindCompletedShowsThePackageAndCopiesItsThreeLines) {
  vyr::CBindCompletedDlg dlg;
  dlg.m_strCollection = "PEMMIX";
  dlg.m_strPackageName = "FORM1";
  dlg.m_strToken = "3938973228655021";
  CModalResponder::ExpectDialog(IDD_VYR_BIND_COMPLETED, [&](CDialog& d) {
    Keep(d, "vyr-bind-completed.png");
    EXPECT_STREQ(Text(d, IDC_BNDDONE_COLLECTION), "PEMMIX");
    EXPECT_STREQ(Text(d, IDC_BNDDONE_NAME), "FORM1");
    EXPECT_STREQ(Text(d, IDC_BNDDONE_TOKEN), "3938973228655021");
    // Copy must not close the dialog. The IDOK given to ExpectDialog does that afterwards.
    Click(d, IDC_BNDDONE_COPY);
    EXPECT_TRUE(d.IsWindowVisible());
  }, IDOK);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // Read after the dialog is gone, so the copied text has to outlive it. The last line ends in a
  // line break too.
  EXPECT_STREQ(ClipboardText(),
               "Collection name: PEMMIX\r\nPackage name: FORM1\r\nConsistency token: 3938973228655021\r\n");
}

// ---- refresh form ----

TEST_F(PackageDialogsTest, RefreshFormShowsTheChangesAndAnswersYesOrNo) {
  for (int answer : {IDOK, IDCANCEL}) {
    vyr::CRefreshFormDlg dlg;
    dlg.m_strChanges = "表格 A.T：新增直欄 C";
    CModalResponder::ExpectDialog(IDD_VYR_REFRESH_FORM, [&](CDialog& d) {
      // One picture is enough, since the second round would overwrite the same file.
      if (answer == IDOK) Keep(d, "vyr-refresh-form.png");
      EXPECT_STREQ(Text(d, IDC_VYR_REFRESH_CHANGES), "表格 A.T：新增直欄 C");
      // IDABORT below is neither of the two answers, so DoModal can return the expected one only
      // through this click.
      Click(d, answer);
    }, IDABORT);
    EXPECT_EQ(dlg.DoModal(), answer);
  }
}

}  // namespace
}  // namespace package_dialogs_test
