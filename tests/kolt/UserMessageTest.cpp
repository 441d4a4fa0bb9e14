// The component's sentences for the failures users meet, from the texts
// each engine really writes: the name read out of the engine's words and
// spelled as the system spells it, the engine's text kept as the detail.
#include <gtest/gtest.h>

#include <string>

#include "kolt/UserMessage.h"

namespace {

struct Case {
  int code, sqlcode;
  const char* state;
  const char* engineText;
  const char* sentence;  // what the message starts with
};

TEST(UserMessageTest, EachCodeGetsASentenceNamingWhatFailed) {
  const Case cases[] = {
      // the embedded engine
      {-407, -407, "23502", "NOT NULL constraint failed: STAFF.NAME", "欄位 NAME 不可以是空值"},
      {-803, -803, "23505", "UNIQUE constraint failed: STAFF.ID, STAFF.DEPT", "欄位 ID, DEPT 的值已被另一列使用"},
      {-530, -530, "23503", "FOREIGN KEY constraint failed", "輸入的值在父表格中不存在："},
      {-532, -532, "23504", "FOREIGN KEY constraint failed", "此列仍被其他表格的列參照，不能刪除"},
      {-204, -204, "42704", "no such table: HR.STAFF", "找不到物件 HR.STAFF："},
      {-911, -911, "40001", "database is locked", "另一位使用者正在使用此列"},
      {-551, -551, "42501", "attempt to write a readonly database", "您沒有執行此作業的權限"},
      {-302, -302, "22001", "The encrypted value for the column ACCT takes 80 bytes", "欄位 ACCT 的值太長"},
      // the component's own check of a written value
      {-302, -302, "22001", "值 'abcdef' 不符合欄位 HR.STAFF.PHONE 的類型 CHAR(4)：它有 6 個字元，超過長度 4。",
       "欄位 PHONE 的值太長"},
      {-413, -413, "22003", "值 12345 不符合欄位 HR.STAFF.AMOUNT 的類型 DECIMAL(5,2)：它超出此類型所能容納的範圍。",
       "數值超出欄位 AMOUNT 的資料類型"},
      {-911, -911, "40001", "游標讀取資料之後，另一位使用者已變更了資料，無法再確認游標所在的列。",
       "另一位使用者在讀取之後變更了資料"},
      {-818, -818, "51003", "資料包 VYR.P1 的區段 3 所用的表格 HR.STAFF 在連結之後已變更。",
       "表格 HR.STAFF 在資料包 VYR.P1 連結之後已變更"},
      // the server
      {-407, -407, "23502",
       "null value in column \"name\" of relation \"staff\" violates not-null constraint Failing row contains (3, null).",
       "欄位 NAME 不可以是空值"},
      {-803, -803, "23505",
       "duplicate key value violates unique constraint \"staff_pkey\" Key (id)=(1) already exists.",
       "欄位 ID 的值已被另一列使用，不可重複（唯一限制 STAFF_PKEY）"},
      {-530, -530, "23503",
       "insert or update on table \"staff\" violates foreign key constraint \"staff_dept\" Key (dept)=(ZZZ) is not "
       "present in table \"dept\".",
       "輸入的值在父表格中不存在（參考限制 STAFF_DEPT）"},
      {-532, -532, "23504",
       "update or delete on table \"dept\" violates foreign key constraint \"staff_dept\" on table \"staff\" Key "
       "(deptno)=(A01) is still referenced from table \"staff\".",
       "此列仍被其他表格的列參照（參考限制 STAFF_DEPT），不能刪除"},
      {-204, -204, "42704", "relation \"hr.staff\" does not exist", "找不到物件 HR.STAFF："},
      {-204, -204, "42704", "relation \"hr.Mixed Case\" does not exist", "找不到物件 HR.Mixed Case："},
      {-551, -551, "42501", "permission denied for table staff", "您沒有存取 STAFF 的權限"},
      {-911, -911, "40001", "canceling statement due to lock timeout", "另一位使用者正在使用此列"},
      {-302, -302, "22001", "value too long for type character(4)", "輸入的值太長"},
      // the component's own codes
      {33057, -30081, "08001", "server closed the connection unexpectedly", "與伺服器的連線已中斷"},
      {33403, -30082, "08001", "伺服器 \"pg\"：password authentication failed for user \"x\"",
       "伺服器 pg 不接受此使用者 ID 或密碼"},
      {33051, -30081, "08001", "伺服器 \"Main Site\"：could not connect", "無法連接伺服器 Main Site。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.engineText);
    kolt::Status st = kolt::Status::componentError(c.code, c.sqlcode, c.state, c.engineText);
    const std::string text = kolt::userMessage(st);
    EXPECT_EQ(text.rfind(c.sentence, 0), 0u) << text;
    // The engine's words follow as the detail, with the codes, ending with
    // a full stop.
    std::string codes = "\n\n詳細資料：SQLCODE " + std::to_string(c.sqlcode) + "，SQLSTATE " + c.state;
    if (c.code != c.sqlcode) codes += "，代碼 " + std::to_string(c.code);
    EXPECT_NE(text.find(codes + "：" + c.engineText), std::string::npos) << text;
    EXPECT_EQ(text.back() == '.' || text.substr(text.size() - 3) == "。", true) << text;
  }
}

// One sentence each: a stop is added where the text has none, in the
// text's own language, and never doubled.
TEST(UserMessageTest, DetailsEndWithOneFullStop) {
  const struct {
    const char *in, *out;
  } cases[] = {
      {"database is locked", "database is locked."},
      {"near \"x\": syntax error\n", "near \"x\": syntax error."},
      {"refused.", "refused."},
      {"陳述式是空的。", "陳述式是空的。"},
      {"伺服器 \"PG\"：資料夾 \"/x\" 不存在", "伺服器 \"PG\"：資料夾 \"/x\" 不存在。"},
      {"value too long for type character(4)", "value too long for type character(4)."},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(kolt::sentenceEnd(c.in), c.out) << c.in;
  // A lock that ends the unit of work: the engine's text, then nothing
  // glued to it; the sentence says the unit of work is gone.
  const std::string locked = kolt::userMessage(kolt::Status::sqlError(-911, "40001", "database is locked"));
  EXPECT_NE(locked.find("工作單元已回復"), std::string::npos) << locked;
  EXPECT_EQ(locked.substr(locked.find("詳細資料：")), "詳細資料：SQLCODE -911，SQLSTATE 40001：database is locked.");
}

// Under auto-commit a lost connection or a lock timeout ended the failing
// statement alone: the sentence says what was written stays stored.
TEST(UserMessageTest, UnderAutoCommitNothingWrittenIsSaidUndone) {
  kolt::Status lost = kolt::Status::componentError(kolt::kConnectionLost, -30081, "08001", "server closed the connection");
  kolt::Status locked = kolt::Status::sqlError(-911, "40001", "database is locked");
  for (kolt::Status* st : {&lost, &locked}) {
    st->ownUnitOnly = true;
    const std::string text = kolt::userMessage(*st);
    EXPECT_EQ(text.find("工作單元已回復"), std::string::npos) << text;
    EXPECT_NE(text.find("仍保存在資料庫中"), std::string::npos) << text;
  }
}

TEST(UserMessageTest, OtherFailuresKeepTheEnginesText) {
  kolt::Status st = kolt::Status::sqlError(-104, "42601", "near \"SELEC\": syntax error");
  EXPECT_EQ(kolt::userMessage(st), "SQLCODE -104，SQLSTATE 42601：near \"SELEC\": syntax error.");
  st = kolt::Status::componentError(33720, 0, "00000", "使用者資訊對話框已取消。");
  EXPECT_EQ(kolt::userMessage(st), "使用者資訊對話框已取消。");
}

TEST(UserMessageTest, ServerNamesAreSpelledAsTheSystemSpellsThem) {
  EXPECT_EQ(kolt::systemName("lastname"), "LASTNAME");
  EXPECT_EQ(kolt::systemName("\"emp_no$2\""), "EMP_NO$2");
  EXPECT_EQ(kolt::systemName("Mixed"), "Mixed");
  EXPECT_EQ(kolt::systemName("1st"), "1st");
  EXPECT_EQ(kolt::systemName("名稱"), "名稱");
}

}  // namespace
