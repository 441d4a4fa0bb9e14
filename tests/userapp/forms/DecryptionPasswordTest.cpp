// View > Set decryption password on each engine: the dialog (its hidden
// and shown characters), the statement that gives the password to the
// form's connection, the search that runs again with DECRYPT_CHAR in its
// select list, and a password that lives in no file and goes with its form.
#include <QString>
#include <QWidget>

#include <string>

#include "DescribedFormFixture.h"
#include "formmodel/PanelAttributes.h"
#include "ui/Dialog.h"
#include "ui/FrameWnd.h"
#include "ui/ModalResponder.h"
#include "userapp/OrlundView.h"
#include "userapp/ViewCommandIds.h"

namespace decryption_password_test {
using namespace enginetest;

constexpr const char* kPassword = "pass'wörd";
constexpr const char* kCard = "4000-1234-5678";

class DecryptionPasswordTest : public DescribedFormFixture {
protected:
  void SetUp() override {
    DescribedFormFixture::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    Exec("CREATE TABLE " + T("CARDS") + " (ID INTEGER NOT NULL PRIMARY KEY, CARDNO VARCHAR(120) FOR BIT DATA)");
    InsertCard(1, kCard);
  }
  // A statement on the second user's connection; FALSE on an error object.
  bool Run(const std::string& sql) {
    IAStatements statements(Other().Statements(KoltMissingArg()));
    IAStatement statement(statements.Add());
    statement.SetSqlText(sql.c_str());
    IAError executed(statement.Execute());
    return !(executed.m_lpDispatch && executed.GetIsError());
  }
  // The card number encrypted with the password (an encrypted value takes
  // up to 80 bytes more than its text: the column leaves room for it).
  void InsertCard(int id, const char* card) {
    ASSERT_TRUE(Run("SET ENCRYPTION PASSWORD = 'pass''wörd'"));
    const std::string values = " VALUES (" + std::to_string(id) + ", ";
    ASSERT_TRUE(Run("INSERT INTO " + T("CARDS") + values + "ENCRYPT('" + card + "'))"));
    IAError(Other().Commit());
  }
  // The form as the designer makes it: the card column is known from the
  // server as binary character data.
  COrlundView* OpenCardForm() {
    return OpenDescribedForm(
        "table OWNER.CARDS primary ID:INTEGER CARDNO:VARCHAR(120)?\n"
        "edit 80 10 100 20 CARDS.ID\n"
        "edit 80 40 200 20 CARDS.CARDNO\n"
        "button 10 80 80 24 \"Find\" Search\n");
  }
  // Answers the password dialog with pw, after trying its hide box.
  void ExpectPassword(const char* pw, int answer = IDOK) {
    CModalResponder::ExpectDialog(viewids::kDecryptionPasswordDlg, [pw, answer](CDialog& d) {
      CWnd* edit = d.GetDlgItem(viewids::kDecryptPassword);
      ASSERT_NE(edit, nullptr);
      EXPECT_TRUE(edit->GetStyle() & ES_PASSWORD) << "hidden at first";
      EXPECT_EQ(d.IsDlgButtonChecked(viewids::kDecryptHide), 1u);
      CWnd* hide = d.GetDlgItem(viewids::kDecryptHide);
      d.CheckDlgButton(viewids::kDecryptHide, 0);
      d.SendMessage(WM_COMMAND, MAKEWPARAM(viewids::kDecryptHide, BN_CLICKED), LPARAM(hide->m_hWnd));
      EXPECT_FALSE(edit->GetStyle() & ES_PASSWORD) << "shown once the box is cleared";
      d.CheckDlgButton(viewids::kDecryptHide, 1);
      d.SendMessage(WM_COMMAND, MAKEWPARAM(viewids::kDecryptHide, BN_CLICKED), LPARAM(hide->m_hWnd));
      EXPECT_TRUE(edit->GetStyle() & ES_PASSWORD);
      d.SetDlgItemText(viewids::kDecryptPassword, pw);
      if (const QString dir = qEnvironmentVariable("ORLUND_SCREENSHOT_DIR"); !dir.isEmpty())
        d.GetQWidget()->grab().save(dir + "/decryption-password.png");
      d.SendMessage(WM_COMMAND, answer);
    }, answer);
  }
  // The text a field shows: a component that keeps values as they are
  // gives DECRYPT_CHAR's bytes back as stored, which a binary column shows
  // as hexadecimal digits.
  static std::string AsText(const CString& shown) {
    std::string s(shown.GetString());
    if (s.empty() || s.size() % 2 || s.find_first_not_of("0123456789ABCDEF") != std::string::npos) return s;
    std::string out;
    for (size_t i = 0; i < s.size(); i += 2) out += char(std::stoi(s.substr(i, 2), nullptr, 16));
    return out;
  }
};

TEST_P(DecryptionPasswordTest, APasswordDecryptsTheSearchAndGoesWithTheForm) {
  COrlundView* view = OpenCardForm();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->IsDecryptionPasswordSet());
  EXPECT_EQ(view->GetSavedSelect().Find("DECRYPT_CHAR("), -1);

  // Cancelled: nothing is sent.
  ExpectPassword("ignored", IDCANCEL);
  view->SendMessage(WM_COMMAND, viewids::kCmdDecryptionPassword);
  EXPECT_FALSE(view->IsDecryptionPasswordSet());

  ExpectPassword(kPassword);
  view->SendMessage(WM_COMMAND, viewids::kCmdDecryptionPassword);
  EXPECT_TRUE(view->IsDecryptionPasswordSet());
  // The form searched again, decrypting the card column.
  EXPECT_NE(view->GetSavedSelect().Find("DECRYPT_CHAR("), -1) << view->GetSavedSelect().GetString();
  EXPECT_STREQ(Shown(*view, "Edit1"), "1");
  EXPECT_EQ(AsText(Shown(*view, "Edit2")), kCard);
  EXPECT_FALSE(m_config.AnyFileHolds(kPassword)) << "the password stays in memory";

  // A form opened afterwards has its own connection, without the password.
  view->GetParentFrame()->SendMessage(WM_CLOSE);
  AfxPumpMessages();
  COrlundView* again = OpenCardForm();
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->IsDecryptionPasswordSet());
  EXPECT_EQ(again->GetSavedSelect().Find("DECRYPT_CHAR("), -1);
  EXPECT_FALSE(m_config.AnyFileHolds(kPassword));
}

// Only the columns that hold encrypted bytes take encrypted values: a name
// and a date are searched, inserted and matched by Delete as they are.
TEST_P(DecryptionPasswordTest, OnlyBitDataColumnsAreEncrypted) {
  Exec("CREATE TABLE " + T("HOLDERS") +
       " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), BORN DATE, CARDNO VARCHAR(120) FOR BIT DATA)");
  ASSERT_TRUE(Run("SET ENCRYPTION PASSWORD = 'pass''wörd'"));
  ASSERT_TRUE(Run("INSERT INTO " + T("HOLDERS") + " VALUES (1, 'Smith', '2001-02-03', ENCRYPT('" + kCard + "'))"));
  IAError(Other().Commit());
  for (int hv = 0; hv <= 1; ++hv) {
    SCOPED_TRACE(hv ? "host variables" : "literals");
    SetProfile("UseHostVariables", hv);
    COrlundView* view = OpenDescribedForm(
        "table OWNER.HOLDERS primary ID:INTEGER NAME:VARCHAR(40)? BORN:DATE? CARDNO:VARCHAR(120)?\n"
        "edit 80 10 100 20 HOLDERS.ID\n"
        "edit 80 40 200 20 HOLDERS.NAME\n"
        "edit 80 70 200 20 HOLDERS.BORN\n"
        "edit 80 100 200 20 HOLDERS.CARDNO\n"
        "button 10 130 80 24 \"Find\" Search\n"
        "button 100 130 80 24 \"Add\" Insert\n"
        "button 190 130 80 24 \"Remove\" Delete\n");
    ASSERT_NE(view, nullptr);
    view->ClearControls(1);
    ExpectPassword(kPassword);
    view->SendMessage(WM_COMMAND, viewids::kCmdDecryptionPassword);
    ASSERT_TRUE(view->IsDecryptionPasswordSet());
    view->ClearControls(1);
    Type(*view, "Edit2", "Smith");
    view->Search(-1, FALSE);
    EXPECT_STREQ(Shown(*view, "Edit1"), "1") << view->GetSavedSelect().GetString();
    EXPECT_EQ(AsText(Shown(*view, "Edit4")), kCard);

    view->ClearControls(1);
    const std::string id = std::to_string(hv + 2);
    Type(*view, "Edit1", id.c_str());
    Type(*view, "Edit2", "Jones");
    Type(*view, "Edit3", "2002-03-04");
    Type(*view, "Edit4", "4000-9999");
    view->InsertRow();
    EXPECT_EQ(Rows("SELECT NAME, BORN FROM " + T("HOLDERS") + " WHERE ID = " + id),
              (std::vector<std::vector<std::string>>{{"Jones", "2002-03-04"}}));
    const auto card = Rows("SELECT DECRYPT_CHAR(CARDNO) FROM " + T("HOLDERS") + " WHERE ID = " + id);
    ASSERT_EQ(card.size(), 1u);
    EXPECT_EQ(AsText(CString(card[0][0].c_str())), "4000-9999");
    // The inserted row is deleted by its values.
    view->DeleteRow();
    EXPECT_TRUE(Rows("SELECT ID FROM " + T("HOLDERS") + " WHERE ID = " + id).empty());
    view->GetParentFrame()->SendMessage(WM_CLOSE);
    AfxPumpMessages();
  }
}

// Without the password an encrypted column shows its bytes: a change of
// another field finds the row by those bytes and writes the field alone,
// with literals and with host variables, and Delete finds it the same way.
TEST_P(DecryptionPasswordTest, WithoutThePasswordTheEncryptedBytesFindTheRow) {
  Exec("CREATE TABLE " + T("HOLDERS") + " (ID INTEGER, NAME VARCHAR(40), CARDNO VARCHAR(120) FOR BIT DATA)");
  ASSERT_TRUE(Run("SET ENCRYPTION PASSWORD = 'pass''wörd'"));
  ASSERT_TRUE(Run("INSERT INTO " + T("HOLDERS") + " VALUES (1, 'Smith', ENCRYPT('" + kCard + "'))"));
  IAError(Other().Commit());
  const auto before = Rows("SELECT CARDNO FROM " + T("HOLDERS"));
  for (int hv = 0; hv <= 1; ++hv) {
    SCOPED_TRACE(hv ? "host variables" : "literals");
    SetProfile("UseHostVariables", hv);
    COrlundView* view = OpenDescribedForm(
        "table OWNER.HOLDERS primary ID:INTEGER? NAME:VARCHAR(40)? CARDNO:VARCHAR(120)?\n"
        "edit 80 10 100 20 HOLDERS.ID\n"
        "edit 80 40 200 20 HOLDERS.NAME\n"
        "edit 80 70 200 20 HOLDERS.CARDNO\n");
    ASSERT_NE(view, nullptr);
    view->GetPanelAttributes()->SetCommitScope(0);
    view->ClearControls(1);
    Type(*view, "Edit1", "1");
    view->Search(-1, FALSE);
    ASSERT_STREQ(Shown(*view, "Edit2"), hv ? "Smyth" : "Smith");
    Type(*view, "Edit2", hv ? "Smith" : "Smyth");
    view->UpdateRow();
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    view->Commit();
    EXPECT_EQ(Rows("SELECT NAME FROM " + T("HOLDERS")), (std::vector<std::vector<std::string>>{{hv ? "Smith" : "Smyth"}}));
    EXPECT_EQ(Rows("SELECT CARDNO FROM " + T("HOLDERS")), before) << "the bytes stay as stored";
    if (hv) {
      // Delete names the row by the bytes shown too; no row is left to show.
      ExpectMessageBox(IDOK, "沒有符合搜尋準則的其餘列");
      view->DeleteRow();
      EXPECT_EQ(PendingMessageBoxes(), 0u);
      view->Commit();
      EXPECT_TRUE(Rows("SELECT ID FROM " + T("HOLDERS")).empty());
    }
    view->GetParentFrame()->SendMessage(WM_CLOSE);
    AfxPumpMessages();
  }
}

// A row found by values that include an encrypted one cannot be counted
// first: an update that then reaches two equal rows is undone alone, the
// user is told how many rows it reached, and the unit of work keeps the
// change made before it.
TEST_P(DecryptionPasswordTest, AChangeReachingTwoRowsIsUndoneAlone) {
  Exec("CREATE TABLE " + T("DUPS") + " (N INTEGER, NOTE VARCHAR(20), CARDNO VARCHAR(120) FOR BIT DATA)");
  ASSERT_TRUE(Run("SET ENCRYPTION PASSWORD = 'pass''wörd'"));
  for (const char* row : {"1, 'a', ENCRYPT('x')", "1, 'a', ENCRYPT('x')", "2, 'b', ENCRYPT('y')"})
    ASSERT_TRUE(Run("INSERT INTO " + T("DUPS") + " VALUES (" + row + ")"));
  IAError(Other().Commit());
  COrlundView* view = OpenDescribedForm(
      "table OWNER.DUPS primary N:INTEGER? NOTE:VARCHAR(20)? CARDNO:VARCHAR(120)?\n"
      "edit 80 10 100 20 DUPS.N\n"
      "edit 80 40 200 20 DUPS.NOTE\n"
      "edit 80 70 200 20 DUPS.CARDNO\n"
      "button 10 130 80 24 \"Find\" Search\n"
      "button 100 130 80 24 \"Save\" Update\n"
      "button 190 130 80 24 \"Back\" \"Prev Row\"\n");
  ASSERT_NE(view, nullptr);
  view->GetPanelAttributes()->SetCommitScope(0);
  view->ClearControls(1);
  ExpectPassword(kPassword);
  view->SendMessage(WM_COMMAND, viewids::kCmdDecryptionPassword);
  ASSERT_TRUE(view->IsDecryptionPasswordSet());
  view->ClearControls(1);
  Type(*view, "Edit1", "2");
  view->Search(-1, FALSE);
  Type(*view, "Edit2", "kept");
  view->UpdateRow();
  EXPECT_EQ(view->GetPendingChangeCount(), 1);
  view->ClearControls(1);
  Type(*view, "Edit1", "1");
  view->Search(-1, FALSE);
  Type(*view, "Edit2", "changed");
  ExpectMessageBox(IDOK, "2 列，而不是只有顯示的這一列");
  view->UpdateRow();
  EXPECT_EQ(view->GetPendingChangeCount(), 1) << "the change before it is still pending";
  view->Commit();
  EXPECT_EQ(Rows("SELECT N, NOTE FROM " + T("DUPS") + " ORDER BY N"),
            (std::vector<std::vector<std::string>>{{"1", "a"}, {"1", "a"}, {"2", "kept"}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, DecryptionPasswordTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

}  // namespace decryption_password_test
