// The framework's own texts: there without the window layer, at the
// documented ids, formatted with their parameters, and overridden by a
// program's string table.
#include <gtest/gtest.h>

#include "afx/AfxRes.h"
#include "afx/String.h"
#include "win32/Resources.h"

namespace {

std::string Text(UINT id) {
  CString s;
  return s.LoadString(id) ? s.GetString() : "<none>";
}

}  // namespace

TEST(FrameworkTextsTest, DefaultsAndOverrides) {
  // The programs name this prompt by its number.
  static_assert(AFX_IDP_FAILED_TO_CREATE_DOC == 61700);
  static_assert(AFX_IDP_PARSE_INT == 0xF110);
  for (UINT id : {AFX_IDS_UNTITLED, AFX_IDS_SAVEFILE, AFX_IDS_SAVEFILECOPY, AFX_IDP_ASK_TO_SAVE,
                  AFX_IDP_FAILED_TO_CREATE_DOC, AFX_IDP_FAILED_TO_OPEN_DOC, AFX_IDP_FAILED_TO_SAVE_DOC,
                  AFX_IDP_PARSE_INT, AFX_IDP_PARSE_REAL, AFX_IDP_PARSE_INT_RANGE, AFX_IDP_PARSE_REAL_RANGE,
                  AFX_IDP_PARSE_STRING_SIZE, AFX_IDP_PARSE_BYTE, AFX_IDP_PARSE_UINT})
    EXPECT_NE(Text(id), "<none>") << std::hex << id;

  CString s;
  AfxFormatString1(s, AFX_IDP_ASK_TO_SAVE, "Orders");
  EXPECT_STREQ(s, "是否要儲存變更至 Orders？");
  AfxFormatString2(s, AFX_IDP_PARSE_INT_RANGE, "0", "150");
  EXPECT_STREQ(s, "請輸入介於 0 和 150 之間的整數。");

  {
    // A program's entry wins over the default, whenever either was registered.
    const ResStringEntry program[] = {{AFX_IDS_UNTITLED, "無標題", 9}};
    CScopedStringTable scoped(program);
    EXPECT_EQ(Text(AFX_IDS_UNTITLED), "無標題");
    AfxRegisterFrameworkTexts();  // again: changes nothing
    EXPECT_EQ(Text(AFX_IDS_UNTITLED), "無標題");
    EXPECT_EQ(Text(AFX_IDS_SAVEFILE), "另存新檔");
  }
  EXPECT_EQ(Text(AFX_IDS_UNTITLED), "未命名");
}
