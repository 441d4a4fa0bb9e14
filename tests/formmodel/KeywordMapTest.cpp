// The keyword maps between the English keywords stored in forms and their
// captions: every keyword of the designer's table, both ways. The maps take
// each caption from the linked program's string table where it has the id
// (a program may word it its own way), else from the built-in one.
#include <gtest/gtest.h>

#include "formmodel/FormModelServices.h"
#include "formmodel/TextBoxAttributes.h"
#include "win32/Resources.h"

namespace {

TEST(KeywordMapTest, EveryKeywordMapsToItsCaptionAndBack) {
  const struct {
    const char* english;
    UINT id;
    const char* caption;
  } rows[] = {
      {"Search", 32934, "搜尋"},
      {"Insert", 32818, "插入"},
      {"Update", 32949, "更新"},
      {"Delete", 32792, "刪除"},
      {"Next Row", 32835, "下一列"},
      {"Prev Row", 33076, "前一列"},
      {"Execute", 33110, "執行"},
      {"Open", 33188, "開啟"},
      {"SQL", 33190, "SQL"},
      {"LOB", 33249, "LOB"},
      {"Clear", 32779, "清除"},
      {"Revert Values", 32857, "回復值"},
      {"Commit", 32845, "確定"},
      {"Close", 32780, "關閉"},
      {"Help", 32815, "說明"},
      {"Exit", 32807, "結束"},
      {"Refresh", 33041, "重新整理"},
      {"Launch", 33049, "啟動"},
      {"Multiple", 33223, "多重"},
      {"Current", 33264, "現行"},
      {"Select Statement", 32937, "Select 陳述式"},
      {"Explicit List", 32808, "明確清單"},
      {"Existing Values", 32806, "現存的值"},
      {"Update (Set)", 32951, "UPDATE (Set)"},
      {"Update (Where)", 32952, "UPDATE (Where)"},
      {"Literal", 32821, "文字"},
      {"Null", 32842, "Null"},
      {"Default Value", 32791, "預設值"},
      {"Special register", 33086, "特別暫存區"},
      {"Search for matching rows", 33017, "搜尋符合的列"},
      {"Insert a row into the table", 33013, "在表格中插入列"},
      {"Update the current row in the table", 33018, "更新表格中的現行列"},
      {"Delete the current row from the table", 33010, "刪除表格中的現行列"},
      {"Retrieve the next row", 33014, "擷取下一列"},
      {"Retrieve the previous row", 33068, "擷取前一列"},
      {"Execute command", 33109, "執行命令"},
      {"Open form", 33173, "開啟表單"},
      {"Run an SQL statement", 33174, "執行 SQL 陳述式"},
      {"Launch LOB Application", 33225, "啟動 LOB 應用程式"},
      {"Clear all displayed values", 33008, "清除所有顯示的值"},
      {"Revert to the original values of this row", 33016, "回復為此列的原始值"},
      {"Commit pending transactions", 33015, "確定擱置交易"},
      {"Close the form", 33009, "關閉表單"},
      {"Display help", 33012, "顯示說明"},
      {"Exit the application", 33011, "結束應用程式"},
      {"Refresh the selected controls", 33040, "重新整理選取的控制項"},
      {"Launch control", 33043, "啟動控制項"},
      {"Multiple actions", 33219, "多重動作"},
      {"Refresh the current row", 33226, "重新整理現行列"},
  };
  CFormModelServices host;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.english);
    EXPECT_EQ(CFormModelServices::EnglishKeyword(row.id), row.english);
    EXPECT_EQ(CFormModelServices::BuiltInCaption(row.id), row.caption);
    const CString caption = host.GetCaption(row.id);
    CString local, english;
    ASSERT_TRUE(host.LookupLocal(row.english, local));
    EXPECT_EQ(local, caption);
    ASSERT_TRUE(host.LookupEnglish(caption, english));
    EXPECT_EQ(english, row.english);
  }
}

// Captions are kept once asked, yet a program's table that comes or goes
// later still decides them: a new record's value source follows it.
TEST(KeywordMapTest, CaptionsFollowTheStringTablesOfTheMoment) {
  CFormModelServices host;
  const CString before = host.GetCaption(32806);
  EXPECT_EQ(CTextBoxAttributes().m_strValueSource, before);
  {
    static const ResStringEntry kWording[] = {{32806, "既有的值", 12}};
    CScopedStringTable wording(kWording);
    EXPECT_EQ(host.GetCaption(32806), "既有的值");
    EXPECT_EQ(CTextBoxAttributes().m_strValueSource, "既有的值");
  }
  EXPECT_EQ(host.GetCaption(32806), before);
  EXPECT_EQ(CTextBoxAttributes().m_strValueSource, before);
}

}  // namespace
