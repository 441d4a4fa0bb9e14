// Decrypting a grid's columns in its select list on each engine: a password
// given to a column, the connection's password, a wrong password that shows
// the server's error and no bytes as data, the rewritten SELECT, and
// passwords that stay in memory.
#include "GridColsFixture.h"
#include "ui/Dialog.h"
#include "ui/FrameWnd.h"
#include "ui/ModalResponder.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundDocTemplate.h"
#include "userapp/ViewCommandIds.h"

namespace gridcols_decrypt_test {
using namespace enginetest;

constexpr const char* kPassword = "pass'wörd";
constexpr const char* kCard = "4000-1234-5678";

class GridColsDecryptTest : public gridcols_fixture::GridColsFixture {
protected:
  void SetUp() override {
    GridColsFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("CARDS") +
         " (ID INTEGER NOT NULL PRIMARY KEY, CARDNO VARCHAR(120) FOR BIT DATA, NOTE VARCHAR(20))");
    Exec("SET ENCRYPTION PASSWORD = 'pass''wörd'");
    Exec("INSERT INTO " + T("CARDS") + " VALUES (1, ENCRYPT('" + kCard + "'), 'where''s mine')");
  }
  CLCGrid* OpenCards() {
    // The literal in the WHERE clause keeps its case through the rewrite.
    return OpenGrid("table OWNER.CARDS primary ID:INTEGER CARDNO:VARCHAR(120)? NOTE:VARCHAR(20)?",
                    "CARDS.ID CARDS.CARDNO CARDS.NOTE",
                    "select id, cardno, note from OWNER.CARDS where note = 'where''s mine'");
  }
  // Answers the password dialog with pw.
  static void ExpectPassword(const char* pw, int answer = IDOK) {
    CModalResponder::ExpectDialog(viewids::kDecryptionPasswordDlg, [pw, answer](CDialog& d) {
      d.SetDlgItemText(viewids::kDecryptPassword, pw);
      d.SendMessage(WM_COMMAND, answer);
    }, answer);
  }
  std::string Card() {
    CString text;
    int nMatched = 0;
    m_pGrid->GetCellText(0, 1, text, nMatched);
    return text.str();
  }
  std::string Sql() {
    CString text;
    Source().GetSql(text);
    return text.str();
  }
};

TEST_P(GridColsDecryptTest, AColumnsOwnPasswordDecryptsItAndAWrongOneShowsTheServersError) {
  CLCGrid* grid = OpenCards();
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(Source().GetDisplayedRowCount(), 1);
  const std::string stored = Card();
  EXPECT_NE(stored, kCard) << "not decrypted without a password";

  // Cancelled: nothing changes.
  grid->SetCurrentCell(1, 0);
  ExpectPassword("ignored", IDCANCEL);
  grid->ExecuteCommand(gridDecryptPassword);
  EXPECT_EQ(Card(), stored);

  // The password given to the card column (a range over the other columns
  // touches only the one that qualifies) decrypts it.
  grid->SelectColumn(2);
  grid->SetCurrentCell(2, 0);
  Source().SetColumnPassword(kPassword, 2, 0);
  EXPECT_EQ(Sql().find("DECRYPT_CHAR(CARDNO, 'pass''wörd')"), std::string::npos) << "the given SELECT stays";
  grid->Refresh();
  ASSERT_EQ(Source().GetDisplayedRowCount(), 1);
  EXPECT_EQ(Card(), kCard);
  EXPECT_EQ(m_pGrid->GetRowCount(), 1);

  // A wrong password: the server's error, and no bytes shown as the card.
  grid->SetCurrentCell(1, 0);
  ExpectPassword("wrong");
  ExpectMessageBox(IDOK, "無法以此密碼解密此值");
  grid->ExecuteCommand(gridDecryptPassword);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Source().GetDisplayedRowCount(), 0);

  // Cleared: the column is read as stored again.
  grid->ClearColumnPasswords();
  grid->Refresh();
  ASSERT_EQ(Source().GetDisplayedRowCount(), 1);
  EXPECT_EQ(Card(), stored);
  EXPECT_FALSE(m_config.AnyFileHolds("pass'wörd"));
  EXPECT_FALSE(m_config.AnyFileHolds("pass''wörd"));
}

// The connection's password reads every qualifying column; a column's own
// password, given afterwards, is forgotten when the connection's changes.
TEST_P(GridColsDecryptTest, TheConnectionsPasswordDecryptsTheSelectList) {
  CLCGrid* grid = OpenCards();
  ASSERT_NE(grid, nullptr);
  ExpectPassword(kPassword);
  m_pView->SendMessage(WM_COMMAND, viewids::kCmdDecryptionPassword);
  ASSERT_TRUE(m_pView->IsDecryptionPasswordSet());
  AfxPumpMessages();
  grid->SetCurrentCell(1, 0);
  ExpectPassword("wrong");
  ExpectMessageBox(IDOK, "無法以此密碼解密此值");
  grid->ExecuteCommand(gridDecryptPassword);
  EXPECT_EQ(Source().GetDisplayedRowCount(), 0);
  grid->ClearColumnPasswords();
  grid->Refresh();
  ASSERT_EQ(Source().GetDisplayedRowCount(), 1);
  EXPECT_EQ(Card(), kCard);
  CString note;
  int nMatched = 0;
  grid->GetCellText(0, 2, note, nMatched);
  EXPECT_EQ(note.str(), "where's mine");
}

// The select list names the column qualified, after a longer name that
// begins with it, and again after FROM: only the whole reference in the
// list is read through DECRYPT_CHAR.
TEST_P(GridColsDecryptTest, OnlyTheSelectListsWholeReferenceIsRewritten) {
  Exec("CREATE TABLE " + T("WALLET") + " (ID INTEGER NOT NULL PRIMARY KEY, CARDNOTE VARCHAR(20), "
       "CARD VARCHAR(120) FOR BIT DATA)");
  Exec("INSERT INTO " + T("WALLET") + " VALUES (1, 'gold', ENCRYPT('" + kCard + "'))");
  CLCGrid* grid = OpenGrid("table OWNER.WALLET primary ID:INTEGER CARDNOTE:VARCHAR(20)? CARD:VARCHAR(120)?",
                           "WALLET.ID WALLET.CARDNOTE WALLET.CARD",
                           "select w.cardnote, w.card from OWNER.WALLET w where w.card is not null");
  ASSERT_NE(grid, nullptr);
  Source().SetColumnPassword(kPassword, 0, 1);
  grid->Refresh();
  ASSERT_EQ(Source().GetDisplayedRowCount(), 1);
  EXPECT_EQ(RowTexts(Source(), 0), (std::vector<std::string>{"gold", kCard}));
}

// On a generated table form, a password the user gives the connection
// takes over from one given to a column: the rows are read again with it.
TEST_P(GridColsDecryptTest, TheConnectionsNewPasswordClearsTheColumnsOwn) {
  CDocument* doc = m_app.GetFormTemplate()->OpenServerForm(Server(), m_owner.c_str(), "CARDS", FALSE, TRUE, nullptr,
                                                           FALSE, FALSE);
  AfxPumpMessages();
  auto* form = dynamic_cast<COrlundDoc*>(doc);
  COrlundView* view = form ? form->GetFormView() : nullptr;
  ASSERT_NE(view, nullptr);
  CLCGrid* grid = view->GetGridCtrl();
  ASSERT_NE(grid, nullptr);
  CGridDataSource* source = grid->GetDataSource();
  ASSERT_EQ(source->GetDisplayedRowCount(), 1);
  grid->SetCurrentCell(1, 0);
  ExpectPassword("wrong");
  ExpectMessageBox(IDOK, "無法以此密碼解密此值");
  grid->ExecuteCommand(gridDecryptPassword);
  EXPECT_EQ(source->GetDisplayedRowCount(), 0);

  ExpectPassword(kPassword);
  view->SendMessage(WM_COMMAND, viewids::kCmdDecryptionPassword);
  AfxPumpMessages();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  ASSERT_EQ(source->GetDisplayedRowCount(), 1);
  CString card;
  int nMatched = 0;
  grid->GetCellText(0, 1, card, nMatched);
  EXPECT_EQ(card.str(), kCard);
  view->GetParentFrame()->SendMessage(WM_CLOSE);
  AfxPumpMessages();
  EXPECT_FALSE(m_config.AnyFileHolds("pass'wörd"));
}

INSTANTIATE_TEST_SUITE_P(Engines, GridColsDecryptTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

}  // namespace gridcols_decrypt_test
