// The full-screen-edit record and its FSEFORM document: what a new record
// holds, what survives writing and reading in each layout, which documents
// are refused, and the reader's handling of odd but readable texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../win32/TestSupport.h"
#include "afx/WinApp.h"
#include "userapp/FseDefinition.h"

namespace fse_definition_test {

// English keywords and their captions, as the application maps them.
class TestKeywords : public IFseKeywords {
public:
  void LocalizeKeyword(CString& t) const override {
    if (t == "Or ") t = "or";
    else if (t == "And ") t = "and";
    else if (t == "Search") t = "搜尋";
    else if (t == "Next Row") t = "下一列";
  }
  void DelocalizeKeyword(CString& t) const override {
    if (t == "or") t = "Or ";
    else if (t == "and") t = "And ";
    else if (t == "搜尋") t = "Search";
    else if (t == "下一列") t = "Next Row";
  }
  BOOL GetOperatorName(CString& out, int code) const override {
    if (code == 7) out = "Equal To";
    else if (code == 13) out = "Between";
    else return FALSE;
    return TRUE;
  }
  BOOL LocalizeOperatorName(CString& t) const override {
    if (t == "Equal To") t = "等於";
    else if (t == "Between") t = "介於";
    else return FALSE;
    return TRUE;
  }
};

CByteArray Bytes(const std::string& s) {
  CByteArray b;
  b.SetSize(INT_PTR(s.size()));
  if (!s.empty()) std::memcpy(b.GetData(), s.data(), s.size());
  return b;
}
std::string Text(const CByteArray& b) { return std::string(reinterpret_cast<const char*>(b.GetData()), size_t(b.GetSize())); }

// A grid-layout definition with every member the document carries set
// away from its initial value.
void FillGrid(CFseDefinition& d) {
  d.m_strDataView = "GridLayout";
  d.m_bFormLayout = FALSE;
  d.m_bGridLayout = TRUE;
  d.m_strRemarks = "備註 <1> & \"2\"";
  d.m_bRestricted = TRUE;
  d.m_bPkUpdates = FALSE;
  d.m_bReadOnly = TRUE;
  d.m_nLocking = 1;
  d.m_nCommitScope = 0;
  d.m_bTypeReplace = FALSE;
  d.m_bRestrictInput = TRUE;
  d.m_bResetFormulas = FALSE;
  d.m_bGridShown = FALSE;
  d.m_nRowHeader = 2;
  std::strcpy(d.m_columnFont.lfFaceName, "Sans");
  d.m_columnFont.lfHeight = -13;
  d.m_columnFont.lfWeight = 700;
  d.m_columnFont.lfItalic = 1;
  std::strcpy(d.m_itemFont.lfFaceName, "Mono");
  d.m_itemFont.lfCharSet = 136;
  for (int i = 0; i < CFseDefinition::kDisplayValueCount; ++i) d.m_displayValues[i] = i == 0 ? 0 : i < 4 || i > 10 ? 1 : 1000 + i;
  d.m_nPushStyle = 3;
  d.m_strFormTitle = "%Owner.%Name";
  std::strcpy(d.m_formTitleFont.lfFaceName, "Serif");
  d.m_crFormTitle = 255;
  d.m_bEnhancedStatusBar = TRUE;
  d.m_bDrawStripe = TRUE;
  d.m_bAllowEdit = TRUE;
  d.m_crGridLines = 0x808080;
  d.m_nRowLimit = 250;
  d.m_columnNames.Add("EMPNO");
  d.m_columnNames.Add("PHOTO");
  d.AddDefaultLayouts(d.m_columnNames);
  CColumnLayout& photo = (*d.m_pColumnLayouts)[1];
  photo.m_strHeading = "相片";
  photo.m_nWidth = 120;
  photo.m_nAlignment = 2;
  photo.m_bVisible = FALSE;
  photo.m_bLocked = TRUE;
  photo.m_bLockedWidth = TRUE;
  photo.m_bUpperCase = TRUE;
  photo.m_bHex = TRUE;
  photo.m_bSeparator = FALSE;
  photo.NewValueMaps();
  photo.m_nLobKind = 4;
  photo.m_strAssociation = "KIND";
  photo.m_pValues->Add("P");
  photo.m_pExtensions->Add("png");
  photo.m_pValues->Add("J");
  photo.m_pExtensions->Add("jpg");
  d.m_buttonCaptions.Add("搜尋");
  d.m_buttonCaptions.Add("下一列");
  for (const char* v : {"1", "2", "=A+1", "=B*2"}) d.m_formulaCells.Add(v);
  d.m_variableNames.Add("RATE");
  d.m_variableValues.Add("0.5");
  CFilterCondition c1;
  c1.m_strColumn = "EMPNO";
  c1.m_nCondition = 7;
  c1.m_strCaption = "等於";
  c1.m_strValue1 = "10";
  CFilterCondition c2 = c1;
  c2.m_nConnector = 0;
  c2.m_nSense = 0;
  c2.m_nCondition = 13;
  c2.m_strCaption = "介於";
  c2.m_strValue2 = "20";
  d.m_filterConditions = {c1, c2};
  d.m_bShowMatchingOnly = FALSE;
}

TEST(FseDefinition, NewRecordDescribesAFormLayoutWithTheProfilesGridOptions) {
  ScopedConfigDir config;
  CWinApp app("orlund");
  app.SetRegistryKey("QBX");
  {
    CFseDefinition d;
    EXPECT_TRUE(d.m_bFormLayout);
    EXPECT_FALSE(d.m_bGridLayout);
    EXPECT_EQ(d.m_nCommitScope, 2);
    EXPECT_EQ(d.m_nRowHeader, 1);
    EXPECT_TRUE(d.m_bGridShown && d.m_bPkUpdates && d.m_bResetFormulas && d.m_bShowMatchingOnly);
    EXPECT_FALSE(d.m_bTypeReplace || d.m_bRestrictInput);
    EXPECT_EQ(d.m_columnNames.GetSize() + d.m_buttonCaptions.GetSize(), 0);
    EXPECT_FALSE(d.m_pColumnLayouts);
  }
  app.WriteProfileInt("Options", "GridAppend", 1);
  app.WriteProfileInt("Options", "GridRestrict", 1);
  CFseDefinition d;
  EXPECT_TRUE(d.m_bTypeReplace);
  EXPECT_TRUE(d.m_bRestrictInput);
}

TEST(FseDefinition, GridLayoutSurvivesTheDocument) {
  TestKeywords keywords;
  CFseDefinition d;
  FillGrid(d);
  CByteArray bytes;
  ASSERT_TRUE(WriteFseBytes(d, {"DEMO", "\"A.B\"", "EMP", " WHERE EMPNO > 5 ORDER BY EMPNO"}, bytes, &keywords));
  const std::string text = Text(bytes);
  EXPECT_NE(text.find("<CONNECTOR>And </CONNECTOR>"), std::string::npos) << text;
  EXPECT_NE(text.find("<BUTTON id=\"1\">Next Row</BUTTON>"), std::string::npos) << text;
  EXPECT_NE(text.find("<OBJECTLEVEL>4</OBJECTLEVEL>"), std::string::npos);
  EXPECT_EQ(d.m_nObjectLevel, 4);

  CFseDefinition r;
  ASSERT_TRUE(r.ReadXml(bytes, &keywords)) << text;
  EXPECT_EQ(r.m_strServer, "DEMO");
  EXPECT_EQ(r.m_strTableOwner, "\"A.B\"");  // the dot inside the quotes is not the separator
  EXPECT_EQ(r.m_strTableName, "EMP");
  EXPECT_TRUE(r.m_strDataView.IsEmpty());
  EXPECT_TRUE(r.m_bGridLayout);
  EXPECT_FALSE(r.m_bFormLayout);
  EXPECT_EQ(r.m_strRemarks, d.m_strRemarks);
  EXPECT_EQ(r.m_strRowConditions, "WHERE EMPNO > 5");
  EXPECT_EQ(r.m_strOrders, "ORDER BY EMPNO");
  EXPECT_EQ(r.m_strSelectionTail, " WHERE EMPNO > 5 ORDER BY EMPNO");
  for (auto [got, want] : {std::pair<LONG, LONG>{r.m_bRestricted, TRUE}, {r.m_bPkUpdates, FALSE}, {r.m_bReadOnly, TRUE},
                           {r.m_nLocking, 1}, {r.m_nCommitScope, 0}, {r.m_bTypeReplace, FALSE},
                           {r.m_bRestrictInput, TRUE}, {r.m_bResetFormulas, FALSE}, {r.m_bGridShown, FALSE},
                           {r.m_nRowHeader, 2}, {r.m_nPushStyle, 3}, {LONG(r.m_crFormTitle), 255},
                           {r.m_bEnhancedStatusBar, TRUE}, {r.m_bDrawStripe, TRUE}, {r.m_bAllowEdit, TRUE},
                           {LONG(r.m_crGridLines), 0x808080}, {r.m_nRowLimit, 250}, {r.m_bShowMatchingOnly, FALSE}})
    EXPECT_EQ(got, want);
  // The display option has no element of its own.
  for (int i = 1; i < CFseDefinition::kDisplayValueCount; ++i) EXPECT_EQ(r.m_displayValues[i], d.m_displayValues[i]) << i;
  EXPECT_STREQ(r.m_columnFont.lfFaceName, "Sans");
  EXPECT_EQ(r.m_columnFont.lfHeight, -13);
  EXPECT_EQ(r.m_columnFont.lfWeight, 700);
  EXPECT_EQ(r.m_columnFont.lfItalic, 1);
  EXPECT_STREQ(r.m_itemFont.lfFaceName, "Mono");
  EXPECT_EQ(r.m_itemFont.lfCharSet, 136);
  EXPECT_STREQ(r.m_formTitleFont.lfFaceName, "Serif");
  EXPECT_EQ(r.m_strFormTitle, "%Owner.%Name");

  ASSERT_EQ(r.m_columnNames.GetSize(), 2);
  EXPECT_EQ(r.m_columnNames[1], "PHOTO");
  ASSERT_TRUE(r.m_pColumnLayouts);
  ASSERT_EQ(r.m_pColumnLayouts->size(), 2u);
  const CColumnLayout& photo = (*r.m_pColumnLayouts)[1];
  EXPECT_EQ(photo.m_strHeading, "相片");
  EXPECT_EQ(photo.m_nWidth, 120);
  EXPECT_EQ(photo.m_nAlignment, 2);
  EXPECT_TRUE(!photo.m_bVisible && photo.m_bLocked && photo.m_bLockedWidth && photo.m_bUpperCase && photo.m_bHex &&
              !photo.m_bSeparator);
  EXPECT_EQ(photo.m_nLobKind, 4);
  EXPECT_EQ(photo.m_strAssociation, "KIND");
  ASSERT_EQ(photo.m_pValues->GetSize(), 2);
  EXPECT_EQ((*photo.m_pExtensions)[1], "jpg");
  // Each column owns its own lists.
  EXPECT_NE((*r.m_pColumnLayouts)[0].m_pValues, photo.m_pValues);
  EXPECT_EQ((*r.m_pColumnLayouts)[0].m_strHeading, "EMPNO");

  ASSERT_EQ(r.m_buttonCaptions.GetSize(), 2);
  EXPECT_EQ(r.m_buttonCaptions[1], "下一列");
  ASSERT_EQ(r.m_formulaCells.GetSize(), 4);
  EXPECT_EQ(r.m_formulaCells[3], "=B*2");
  EXPECT_EQ(r.m_variableValues[0], "0.5");
  ASSERT_EQ(r.m_filterConditions.size(), 2u);
  EXPECT_EQ(r.m_filterConditions[0], d.m_filterConditions[0]);
  EXPECT_EQ(r.m_filterConditions[1], d.m_filterConditions[1]);
}

// Texts made of blanks reopen as they were written, not empty.
TEST(FseDefinition, BlankTextsSurviveTheDocument) {
  TestKeywords keywords;
  CFseDefinition d;
  FillGrid(d);
  d.m_strRemarks = " ";
  d.m_strFormTitle = "  ";
  (*d.m_pColumnLayouts)[1].m_strHeading = " ";
  d.m_variableValues[0] = " ";
  d.m_filterConditions[0].m_strValue1 = "\t";
  CByteArray bytes;
  ASSERT_TRUE(WriteFseBytes(d, {"DEMO", "A", "EMP", ""}, bytes, &keywords));
  CFseDefinition r;
  ASSERT_TRUE(r.ReadXml(bytes, &keywords)) << Text(bytes);
  EXPECT_EQ(r.m_strRemarks, " ");
  EXPECT_EQ(r.m_strFormTitle, "  ");
  ASSERT_TRUE(r.m_pColumnLayouts);
  EXPECT_EQ((*r.m_pColumnLayouts)[1].m_strHeading, " ");
  EXPECT_EQ(r.m_variableValues[0], " ");
  ASSERT_EQ(r.m_filterConditions.size(), 2u);
  EXPECT_EQ(r.m_filterConditions[0].m_strValue1, "\t");
}

TEST(FseDefinition, FormLayoutKeepsColumnsAndButtonsOnly) {
  CFseDefinition d;
  d.m_strDataView = "FormLayout";
  d.m_columnNames.Add("DEPTNO");
  d.m_buttonCaptions.Add("Search");
  d.m_bRestrictInput = TRUE;  // a grid option: not written for a form
  CByteArray bytes;
  ASSERT_TRUE(WriteFseBytes(d, {"DEMO", "", "", ""}, bytes));
  const std::string text = Text(bytes);
  EXPECT_EQ(text.find("COLHEADER"), std::string::npos);
  EXPECT_EQ(text.find("GRIDSHOW"), std::string::npos);
  EXPECT_NE(text.find("<TABLE>.</TABLE>"), std::string::npos);
  CFseDefinition r;
  ASSERT_TRUE(r.ReadXml(bytes));
  EXPECT_TRUE(r.m_bFormLayout);
  EXPECT_FALSE(r.m_pColumnLayouts);
  EXPECT_EQ(r.m_columnNames[0], "DEPTNO");
  EXPECT_EQ(r.m_buttonCaptions[0], "Search");
  EXPECT_TRUE(r.m_strSelectionTail.IsEmpty());
}

// The smallest document each layout accepts, with what to put in.
std::string Document(const std::string& dataView, const std::string& extra, const std::string& column) {
  return "<?xml version=\"1.0\"?><FSEFORM><REMARKS/><RESTRICTED>N</RESTRICTED><SERVER>S</SERVER><TABLE>O.T</TABLE>"
         "<DATAVIEW>" + dataView + "</DATAVIEW>" + extra +
         "<ROWCONDITIONS/><ORDERS/><ROWLIMIT>x</ROWLIMIT><COLUMNS><COLUMN>" + column +
         "</COLUMN></COLUMNS><BUTTONS/></FSEFORM>";
}

TEST(FseDefinition, DamagedDocumentsAreRefused) {
  const std::string grid = "<COLNAME>A</COLNAME><COLHEADER>A</COLHEADER><COLWIDTH>9</COLWIDTH>";
  struct Case {
    const char* what;
    std::string text;
    bool ok;
  } cases[] = {
      {"form layout", Document("FormLayout", "", "<COLNAME>A</COLNAME>"), true},
      {"table layout", Document("TableLayout", "", "<COLNAME>A</COLNAME><COLHEADER/><COLWIDTH>1</COLWIDTH>"), true},
      {"grid without GRIDSHOW", Document("GridLayout", "", grid + "<COLVISIBLE>true</COLVISIBLE><COLLOCKED/><COLLOCKEDWIDTH/>"), true},
      {"not XML", "FSEFORM", false},
      {"empty", "", false},
      {"other root", "<?xml version=\"1.0\"?><FORM/>", false},
      {"unknown layout", Document("Spreadsheet", "", "<COLNAME>A</COLNAME>"), false},
      {"column without name", Document("FormLayout", "", "<COLHEADER>A</COLHEADER>"), false},
      {"grid column without flags", Document("GridLayout", "", grid), false},
      {"table column without width", Document("TableLayout", "", "<COLNAME>A</COLNAME><COLHEADER/>"), false},
      {"grid block without ROWHEADER", Document("GridLayout", "<GRIDSHOW>Y</GRIDSHOW>", "<COLNAME>A</COLNAME>"), false},
      {"no REMARKS", "<?xml version=\"1.0\"?><FSEFORM><RESTRICTED/></FSEFORM>", false},
  };
  for (const Case& c : cases) {
    CFseDefinition d;
    EXPECT_EQ(d.ReadXml(Bytes(c.text)) != FALSE, c.ok) << c.what;
  }
  // One entity of 256 KB referred to 120,000 times: 30 GB of remarks.
  std::string bomb = cases[0].text, refs;
  for (int i = 0; i < 120000; ++i) refs += "&e;";
  bomb.replace(bomb.find("<REMARKS/>"), 10, "<REMARKS>" + refs + "</REMARKS>");
  bomb.insert(bomb.find("?>") + 2, "<!DOCTYPE FSEFORM [ <!ENTITY e '" + std::string(256 << 10, 'x') + "'> ]>");
  EXPECT_FALSE(CFseDefinition().ReadXml(Bytes(bomb)));
  // A non-numeric row limit reads as 0; a list layout gets a default layout per column.
  CFseDefinition d;
  ASSERT_TRUE(d.ReadXml(Bytes(cases[1].text)));
  EXPECT_EQ(d.m_nRowLimit, 0);
  ASSERT_TRUE(d.m_pColumnLayouts);
  EXPECT_EQ((*d.m_pColumnLayouts)[0].m_strHeading, "A");
  EXPECT_EQ((*d.m_pColumnLayouts)[0].m_nWidth, 75);
}

TEST(FseDefinition, ReaderTakesOddTextsAsTheyStand) {
  TestKeywords keywords;
  const std::string column = "<COLNAME>A</COLNAME><COLHEADER/><COLWIDTH>1</COLWIDTH><COLVISIBLE>x</COLVISIBLE>"
                             "<COLLOCKED/><COLLOCKEDWIDTH/><LobMapping><Association>Other</Association>"
                             "<Value>v</Value></LobMapping>";
  const std::string extra =
      "<LOCKING>ROW</LOCKING><COMMITSCOPE>1</COMMITSCOPE><TYPEREPLACE/><COLUMNFONT/>"
      "<CONDITIONS><CONDITION><COLUMN>A</COLUMN><OPERATOR>Is Not</OPERATOR><CONDITION>Like</CONDITION></CONDITION>"
      "<CONDITION><CONNECTOR>Or</CONNECTOR><COLUMN>A</COLUMN><OPERATOR>Is</OPERATOR>"
      "<CONDITION>Equal To</CONDITION></CONDITION></CONDITIONS>";
  CFseDefinition d;
  std::strcpy(d.m_columnFont.lfFaceName, "Kept");
  ASSERT_TRUE(d.ReadXml(Bytes(Document("GridLayout", extra, column)), &keywords));
  EXPECT_EQ(d.m_nLocking, 2);
  EXPECT_EQ(d.m_nCommitScope, 2);  // only "0" and "2" change it
  EXPECT_TRUE(d.m_bTypeReplace);
  EXPECT_STREQ(d.m_columnFont.lfFaceName, "Kept");  // no GRIDSHOW: fonts are not read
  ASSERT_EQ(d.m_filterConditions.size(), 2u);
  EXPECT_EQ(d.m_filterConditions[0].m_nConnector, 1);
  EXPECT_EQ(d.m_filterConditions[0].m_nSense, 0);
  EXPECT_EQ(d.m_filterConditions[0].m_nCondition, 28);
  EXPECT_EQ(d.m_filterConditions[0].m_strCaption, "Like");
  EXPECT_EQ(d.m_filterConditions[1].m_nConnector, 0);  // "Or" without its blank is no keyword
  EXPECT_EQ(d.m_filterConditions[1].m_nCondition, 7);
  EXPECT_EQ(d.m_filterConditions[1].m_strCaption, "等於");
  const CColumnLayout& l = (*d.m_pColumnLayouts)[0];
  EXPECT_FALSE(l.m_bVisible);
  EXPECT_EQ(l.m_nLobKind, 1);
  EXPECT_TRUE(l.m_strAssociation.IsEmpty());
}

}  // namespace fse_definition_test
