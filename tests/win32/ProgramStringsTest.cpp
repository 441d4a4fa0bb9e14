// The user program's message strings, compiled from res/orlund/orlund.rc,
// are the system's texts byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "res/orlund/resource.h"
#include "win32/Win32.h"

// Each listed string is loaded by its id through LoadStringA and compared with the full text, line
// breaks and trailing blanks included; two of the ids are then pinned to their numbers.
TEST(ProgramStringsTest, MessagesMatchTheSystemTexts) {
  struct Case {
    UINT id;
    const char* text;
  } cases[] = {
      {IDS_OPEN_DOCUMENT_FAILED, "開啟文件時發生錯誤。\r\n\r\n%1"},
      {IDS_RESTART_FOR_CHANGES, "重新啟動應用程式後，部份變更才會生效。"},
      {IDS_INIT_FAILED, "發生起始設定錯誤。"},
      {IDS_NO_SERVERS_DEFINED, "沒有定義任何伺服器。您必須指定含有一或多個伺服器的伺服器定義檔名稱，以便繼續。 "},
      {IDS_OLE_INIT_FAILED, "無法起始設定 OLE 檔案庫。"},
      {IDS_SEARCHING_ROWS, "正在搜尋符合的列..."},
      {IDS_CONFIRM_UPDATE_N_ROWS, "將更新資料庫中的 %1 列。"},
      {IDS_CONFIRM_UPDATE_ONE_ROW, "將更新資料庫中的 1 列。"},
      {IDS_UPDATING_ROW, "正在更新列..."},
      {IDS_FORMNAME_NEEDS_OWNER, "/IFormName 參數必須指定為 OWNER.FORMNAME。"},
      {IDS_FORMNAME_NEEDS_SERVER, "若要使用 /IFormName 參數，則必須同時指定 /IServer 參數。"},
  };
  for (const auto& c : cases) {
    char buf[512];
    // The returned length bounds the comparison, not a terminator. A string that is not found
    // gives 0 and compares as empty, so the case fails with its id.
    int n = LoadStringA(nullptr, c.id, buf, sizeof buf);
    EXPECT_EQ(std::string(buf, size_t(n > 0 ? n : 0)), c.text) << c.id;
  }
  EXPECT_EQ(IDS_OPEN_DOCUMENT_FAILED, 32788);
  EXPECT_EQ(IDS_FORMNAME_NEEDS_SERVER, 33035);
}
