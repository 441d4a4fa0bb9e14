// Attribute records of controls: layouts, old layouts, keyword translation,
// copies and the check-box condition tables.
#include "FormModelTestSupport.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/CheckBoxAttributes.h"
#include "formmodel/ComboBoxAttributes.h"
#include "formmodel/FormArchive.h"
#include "formmodel/FormListItems.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/GridCtrlAttributes.h"
#include "formmodel/JoinCondition.h"
#include "formmodel/LOBImageAttributes.h"
#include "formmodel/LabelAttributes.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/SortCondition.h"
#include "formmodel/SqlSource.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxCtrl.h"
#include "foundations/ReferBackCtrl.h"
#include "gannock/VersionInfo.h"

namespace records_test {

// Checks that attribute records survive storing and loading in the current and older layouts, and
// that keyword translation, copies and computed values hold at their edges. Tests store a record,
// or write an old layout by hand with StoreWith and the Put helpers, then load the bytes into
// another record and compare. The fixture's m_nFormatVersion chooses the layout, so it must be set
// before the Store or Load it is meant for. The fixture's host gives captions starting with "L-",
// which tells a stored English keyword from a loaded caption. OldestTextBox supplies the tail that
// the hand-written combo and list layouts end with.
class RecordsTest : public FormModelTest {};

// A text box with every stored field away from its default.
void FillTextBox(CTextBoxAttributes& r) {
  r.m_strValueSource = CFormModelServices::BuiltInCaption(32937);
  r.m_valueSourceTexts.Add("SELECT A FROM T");
  r.m_nRefreshFrequency = 3;
  // One control that the round-trip test's form has and one that it lacks, to show which of them
  // gets stored.
  r.m_refreshControls.Add("Kept");
  r.m_refreshControls.Add("Gone");
  r.m_nBoundColumn = 2;
  r.m_resultColumnNames.Add("A");
  // The types are not part of the current layout; they are set here so that a test can see them
  // missing after a load.
  r.m_resultColumnTypes.Add(452);
  r.m_bOptionalValuePresent = 1;
  r.m_nOptionalValue = 17;
  r.m_strDefaultValue = "dflt";
  r.m_nSpareValue = 9;
  // The INSERT flag is left alone on purpose: with SELECT and DELETE the packed number is 1 + 4 =
  // 5, so a mixed-up bit would show.
  r.m_bIgnoreOnUpdateSet = TRUE;
  r.m_bIgnoreOnSelect = TRUE;
  r.m_bIgnoreOnDelete = TRUE;
  r.m_nReplaceCount = 1;
  r.m_binding = {2, 5};
  r.m_nDecimals = 3;
  r.m_bThousandsSeparator = FALSE;
  r.m_bCurrency = TRUE;
  r.m_strCurrencySymbol = "NT$";
  r.m_bHexFormat = TRUE;
  r.m_bLowerCaseHex = TRUE;
  r.m_bRestrictLength = TRUE;
  r.m_nNegativeFormat = 4;
  r.m_nCurrencyPosition = 2;
  r.GetReplaceValue(0)->m_strKind = "L-Literal";
  r.GetReplaceValue(0)->m_strAction = "L-Insert";
  r.GetReplaceValue(0)->m_strText = "'x'";
}

// Compares the value source texts by count only. Refresh controls and result column types are left
// to the caller, because a stored record can come back with fewer of them.
void ExpectSameStoredFields(const CTextBoxAttributes& a, const CTextBoxAttributes& b) {
  EXPECT_EQ(a.m_strValueSource, b.m_strValueSource);
  EXPECT_EQ(a.m_valueSourceTexts.GetSize(), b.m_valueSourceTexts.GetSize());
  EXPECT_EQ(a.m_nRefreshFrequency, b.m_nRefreshFrequency);
  EXPECT_EQ(a.m_nBoundColumn, b.m_nBoundColumn);
  EXPECT_EQ(a.m_bOptionalValuePresent, b.m_bOptionalValuePresent);
  EXPECT_EQ(a.m_nOptionalValue, b.m_nOptionalValue);
  EXPECT_EQ(a.m_strDefaultValue, b.m_strDefaultValue);
  EXPECT_EQ(a.m_nSpareValue, b.m_nSpareValue);
  EXPECT_EQ(a.m_bIgnoreOnUpdateSet, b.m_bIgnoreOnUpdateSet);
  EXPECT_EQ(a.m_bIgnoreOnSelect, b.m_bIgnoreOnSelect);
  EXPECT_EQ(a.m_bIgnoreOnInsert, b.m_bIgnoreOnInsert);
  EXPECT_EQ(a.m_bIgnoreOnDelete, b.m_bIgnoreOnDelete);
  EXPECT_EQ(a.m_nReplaceCount, b.m_nReplaceCount);
  EXPECT_EQ(a.m_binding, b.m_binding);
  EXPECT_EQ(a.m_nDecimals, b.m_nDecimals);
  EXPECT_EQ(a.m_bThousandsSeparator, b.m_bThousandsSeparator);
  EXPECT_EQ(a.m_bCurrency, b.m_bCurrency);
  EXPECT_EQ(a.m_strCurrencySymbol, b.m_strCurrencySymbol);
  EXPECT_EQ(a.m_bHexFormat, b.m_bHexFormat);
  EXPECT_EQ(a.m_bLowerCaseHex, b.m_bLowerCaseHex);
  EXPECT_EQ(a.m_bRestrictLength, b.m_bRestrictLength);
  EXPECT_EQ(a.m_nNegativeFormat, b.m_nNegativeFormat);
  EXPECT_EQ(a.m_nCurrencyPosition, b.m_nCurrencyPosition);
  // A record has exactly four replacement slots; index 4 already gives a null pointer, so this
  // loop must not go further.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(a.GetReplaceValue(i)->m_strKind, b.GetReplaceValue(i)->m_strKind);
    EXPECT_EQ(a.GetReplaceValue(i)->m_strAction, b.GetReplaceValue(i)->m_strAction);
    EXPECT_EQ(a.GetReplaceValue(i)->m_strText, b.GetReplaceValue(i)->m_strText);
  }
}

TEST_F(RecordsTest, JoinAndSortConditionsHaveTheirFixedBytes) {
  CJoinCondition join;
  join.m_nLeftTable = 1;
  join.m_nLeftColumn = 2;
  join.m_nRightTable = 3;
  join.m_nRightColumn = -1;
  // Each side is a 32-bit table and a 16-bit column, 12 bytes in all, and the column -1 becomes FF
  // FF.
  EXPECT_EQ(Store(join), (Bytes{1, 0, 0, 0, 2, 0, 3, 0, 0, 0, 0xFF, 0xFF}));
  CSortCondition sort;
  sort.m_nTable = 0;
  sort.m_nColumn = 7;
  sort.m_bAscending = FALSE;
  // Four bytes of table, two of column (7) and four of flag make 10 bytes.
  EXPECT_EQ(Store(sort), (Bytes{0, 0, 0, 0, 7, 0, 0, 0, 0, 0}));
  CSortCondition back;
  EXPECT_TRUE(Load(Store(sort), back));
  EXPECT_EQ(back.m_nColumn, 7);
  EXPECT_FALSE(back.m_bAscending);
}

TEST_F(RecordsTest, LobImageStoresButtonsBeforeFormat) {
  CLOBImageAttributes r;
  r.m_nMultimediaFormat = 5;
  r.m_nMultimediaButtons = 1;
  r.m_binding = {1, 2};
  Bytes bytes = Store(r);
  // Twenty 32-bit values and one 16-bit value make 82 bytes. The fields looked at below all
  // precede the short one, so field n starts at n * 4.
  ASSERT_EQ(bytes.size(), 20u * 4 + 2);
  EXPECT_EQ(bytes[13 * 4], 1);  // buttons, then format
  EXPECT_EQ(bytes[14 * 4], 5);
  EXPECT_EQ(bytes[7 * 4], 1);   // text scroll bars default: vertical
  CLOBImageAttributes back;
  // Cleared first, so that the 1 expected after the load can only come from the bytes.
  back.m_nMultimediaButtons = 0;
  EXPECT_TRUE(Load(bytes, back));
  EXPECT_EQ(back.m_nMultimediaFormat, 5);
  EXPECT_EQ(back.m_nMultimediaButtons, 1);
  EXPECT_EQ(back.m_binding, r.m_binding);
  EXPECT_TRUE(back.m_bWordWrap);
  CLabelAttributes label;
  // A label's record stores nothing at all.
  EXPECT_TRUE(Store(label).empty());
}

TEST_F(RecordsTest, TextBoxRoundTripDropsRemovedRefreshControlsAndKeepsTheRecord) {
  CTextBoxAttributes r;
  FillTextBox(r);
  CTestForm form;
  // Store asks this form which controls still exist; "Gone" is not among them and is left out of
  // the bytes.
  form.names = {"Kept"};
  Bytes bytes = Store(r, &form);
  EXPECT_EQ(r.m_refreshControls.GetSize(), 2);  // storing changes nothing
  CTextBoxAttributes back;
  // The result column types were filled but not stored, so the loaded record has none.
  EXPECT_TRUE(Load(bytes, back));
  ExpectSameStoredFields(r, back);
  ASSERT_EQ(back.m_refreshControls.GetSize(), 1);
  EXPECT_EQ(back.m_refreshControls[0], "Kept");
  EXPECT_TRUE(back.m_resultColumnTypes.IsEmpty());
  // The archive holds English keywords.
  std::string text(bytes.begin(), bytes.end());
  // The record holds the local caption of this keyword, so finding the English text proves that
  // storing translated it.
  EXPECT_NE(text.find("Select Statement"), std::string::npos);
  EXPECT_NE(text.find("Literal"), std::string::npos);
  EXPECT_EQ(text.find("L-Literal"), std::string::npos);
}

// A value source owns the control references the engine found in its text;
// copying its texts takes neither them nor the substituted flag.
TEST_F(RecordsTest, ValueSourceOwnsItsReferencesAndCopiesOnlyItsTexts) {
  CSqlSource first, second;
  first.SetKind("Select 陳述式");
  first.SetName("Search");
  first.SetText("SELECT A FROM T WHERE B = [CTRL]");
  // The source takes over the raw pointer, so the test must not delete it.
  first.AddReference(new CReferBackCtrl);
  first.SetSubstituted();
  second.AddReference(new CReferBackCtrl);
  second.AddReference(new CReferBackCtrl);
  // The second source already has two references and the first has one. A count of 2 afterwards
  // shows that none were added, replaced or dropped.
  second.SetTexts(first);
  EXPECT_EQ(second.GetKind(), first.GetKind());
  EXPECT_EQ(second.GetName(), "Search");
  EXPECT_EQ(second.GetText(), first.GetText());
  EXPECT_EQ(second.GetReferenceCount(), 2);
  EXPECT_FALSE(second.IsSubstituted());
  // Copying a source onto itself must keep the texts; clearing the target before reading the
  // source would lose them here.
  second.SetTexts(second);
  EXPECT_EQ(second.GetText(), first.GetText());
  second.RemoveReferences();
  EXPECT_EQ(second.GetReferenceCount(), 0);
  EXPECT_EQ(first.GetReferenceCount(), 1);  // the destructor deletes it (ASan)
}

TEST_F(RecordsTest, FormatVersionOneHasNoHexFields) {
  CTextBoxAttributes r;
  FillTextBox(r);
  Bytes v4 = Store(r);
  m_nFormatVersion = 1;
  Bytes v1 = Store(r);
  // Version 1 lacks two 32-bit values, the hex flag and the packed lower-case and length flags,
  // which makes 8 bytes.
  EXPECT_EQ(v4.size(), v1.size() + 8);
  CTextBoxAttributes back;
  EXPECT_TRUE(Load(v1, back));
  // The record had all three flags on, so these are the defaults of a fresh record, not loaded
  // values.
  EXPECT_FALSE(back.m_bHexFormat);
  EXPECT_FALSE(back.m_bLowerCaseHex);
  EXPECT_FALSE(back.m_bRestrictLength);
  // The negative format is stored after the gap, so a right value here shows that the reader
  // skipped nothing.
  EXPECT_EQ(back.m_nNegativeFormat, 4);
}

// The oldest text box: no mark, format version 1.
Bytes OldestTextBox(int32_t nIgnore) {
  Bytes b;
  PutText(b, "dv");
  PutLong(b, 0);        // spare
  PutLong(b, 1);        // ignore on UPDATE SET
  PutLong(b, 0);        // ignore on UPDATE WHERE
  PutLong(b, nIgnore);  // packed
  PutLong(b, 0);        // replacement count
  PutLong(b, 1);        // table
  PutShort(b, 4);       // column
  // Same order as in the current layout: 2 decimals, thousands separator on, two zeros and
  // currency off.
  for (int32_t v : {2, 1, 0, 0, 0}) PutLong(b, v);
  PutText(b, "$");
  // The negative format follows the symbol directly, as there are no hex values in between.
  PutLong(b, 1);  // negative format
  PutLong(b, 0);  // currency position
  // All four slots are written although the replacement count is 0.
  for (int i = 0; i < 4; ++i) {
    PutText(b, i == 0 ? "Literal" : "");
    PutText(b, i == 0 ? "Search" : "");
    PutText(b, i == 0 ? "x" : "");
  }
  return b;
}

TEST_F(RecordsTest, OldestTextBoxLoadsWithListDefaultsAndTranslatedKeywords) {
  m_nFormatVersion = 1;
  CTextBoxAttributes r;
  // Set before the load, because 5 is 1 + 4 and leaves the INSERT bit clear. The loader only
  // switches flags on, so this one has to survive.
  r.m_bIgnoreOnInsert = TRUE;
  EXPECT_TRUE(Load(OldestTextBox(5), r));
  EXPECT_EQ(r.m_strDefaultValue, "dv");
  EXPECT_EQ(r.m_binding, (CColumnBinding{1, 4}));
  EXPECT_TRUE(r.m_bIgnoreOnSelect);
  EXPECT_TRUE(r.m_bIgnoreOnInsert);  // a clear bit leaves the flag
  EXPECT_TRUE(r.m_bIgnoreOnDelete);
  // The oldest layout has no list part, so the bound column, optional value and value source take
  // their defaults: 1, -1 and the caption of "Existing Values".
  EXPECT_EQ(r.m_nBoundColumn, 1);
  EXPECT_EQ(r.m_nOptionalValue, -1);
  EXPECT_EQ(r.m_strValueSource, CFormModelServices::BuiltInCaption(32806));
  EXPECT_EQ(r.GetReplaceValue(0)->m_strKind, "L-Literal");
  EXPECT_EQ(r.GetReplaceValue(0)->m_strAction, "L-Search");
  EXPECT_EQ(r.GetReplaceValue(0)->GetActionKeyword(), "Search");
  EXPECT_EQ(r.GetReplaceValue(4), nullptr);
}

TEST_F(RecordsTest, PackedFlagsStoreAsBits) {
  struct Case {
    BOOL select, insert, del, lower, restrict;
    // The numbers the flags of a row add up to. In the second row INSERT alone is 2, and lower
    // case 1 plus restricted length 2 is 3.
    int32_t ignore, hex;
  } cases[] = {{1, 0, 1, 0, 0, 5, 0}, {0, 1, 0, 1, 1, 2, 3}, {0, 0, 0, 1, 0, 0, 1}, {0, 0, 0, 0, 1, 0, 2}};
  for (const Case& c : cases) {
    CTextBoxAttributes r;
    r.m_bIgnoreOnSelect = c.select;
    r.m_bIgnoreOnInsert = c.insert;
    r.m_bIgnoreOnDelete = c.del;
    r.m_bLowerCaseHex = c.lower;
    r.m_bRestrictLength = c.restrict;
    // A new record for each row, since a clear bit does not switch off a flag that an earlier load
    // has set.
    CTextBoxAttributes back;
    ASSERT_TRUE(Load(Store(r), back));
    EXPECT_EQ(back.m_bIgnoreOnSelect, c.select);
    EXPECT_EQ(back.m_bIgnoreOnInsert, c.insert);
    EXPECT_EQ(back.m_bIgnoreOnDelete, c.del);
    EXPECT_EQ(back.m_bLowerCaseHex, c.lower);
    EXPECT_EQ(back.m_bRestrictLength, c.restrict);
  }
}

TEST_F(RecordsTest, ReplacementCountOutsideFourFailsTheLoad) {
  Bytes b = OldestTextBox(0);
  // The text "dv" takes 3 bytes and the four numbers after it 16, so offset 19 is the low byte of
  // the replacement count. With 9 it exceeds the four slots and the load has to throw.
  b[3 + 4 * 4] = 9;  // replacement count
  m_nFormatVersion = 1;
  CTextBoxAttributes r;
  EXPECT_TRUE(FailsWithArchiveError([&] { Load(b, r); }));
}

TEST_F(RecordsTest, ComboOldLayoutSplitsNamesAndDefaultResults) {
  m_nFormatVersion = 1;
  Bytes b = StoreWith([](CArchive& ar) {
    CStringArray owner;
    // Each group starts where its Mark call stands below, not where its object is made.
    CVersionInfo v10(ar, &owner, 10, 0), v40(ar, &owner, 40, 0), v50(ar, &owner, 50, 0);
    ar << CString("Explicit List");
    CStringArray texts;
    texts.Add("one");
    texts.Serialize(ar);
    v10.Mark();
    // Refresh frequency 1, one refresh control, its name "Other", then bound column 2.
    ar << LONG(1) << LONG(1) << CString("Other") << LONG(2);
    v40.Mark();
    // Result column names and default results share this one list of five. The three names come
    // first, matching the three types below, and the default results follow in reverse order: d2,
    // d1 loads as d1, d2.
    ar << LONG(5);
    for (const char* s : {"n1", "n2", "n3", "d2", "d1"}) ar << CString(s);
    v50.Mark();
    ar << LONG(3) << DWORD(452) << DWORD(496) << DWORD(500);
  });
  // The text box part comes last, so its "dv" is found only if the whole combo part was read to
  // the right length.
  Bytes tail = OldestTextBox(0);
  b.insert(b.end(), tail.begin(), tail.end());
  CComboBoxAttributes r;
  EXPECT_TRUE(Load(b, r));
  EXPECT_EQ(r.m_strValueSource, CFormModelServices::BuiltInCaption(32808));
  ASSERT_EQ(r.m_resultColumnNames.GetSize(), 3);
  EXPECT_EQ(r.m_resultColumnNames[2], "n3");
  ASSERT_EQ(r.m_defaultResults.GetSize(), 2);
  EXPECT_EQ(r.m_defaultResults[0], "d1");
  EXPECT_EQ(r.m_defaultResults[1], "d2");
  EXPECT_EQ(r.m_resultColumnTypes.GetSize(), 3);
  EXPECT_EQ(r.m_nRefreshFrequency, 1);
  EXPECT_EQ(r.m_refreshControls[0], "Other");
  EXPECT_EQ(r.m_nBoundColumn, 2);
  EXPECT_EQ(r.m_strDefaultValue, "dv");
}

TEST_F(RecordsTest, ComboVersion30GroupIsTakenOnlyAtExactlyThirty) {
  // Both rounds write the same bytes apart from the version in the last mark.
  for (int nVersion : {30, 31}) {
    m_nFormatVersion = 1;
    Bytes b = StoreWith([&](CArchive& ar) {
      CStringArray owner;
      CVersionInfo v10(ar, &owner, 10, 0), v40(ar, &owner, 40, 0), v50(ar, &owner, 50, 0);
      CVersionInfo v30(ar, &owner, nVersion, 0);
      ar << CString("Existing Values");
      CStringArray().Serialize(ar);
      v10.Mark();
      ar << LONG(0) << LONG(0) << LONG(1);
      v40.Mark();
      ar << LONG(0);
      v50.Mark();
      ar << LONG(0);
      v30.Mark();
      // An optional value is present and is 44. Under version 31 the group is stepped over, so the
      // value stays at -1.
      ar << LONG(1) << LONG(44);
    });
    Bytes tail = OldestTextBox(0);
    b.insert(b.end(), tail.begin(), tail.end());
    CComboBoxAttributes r;
    EXPECT_TRUE(Load(b, r)) << nVersion;
    EXPECT_EQ(r.m_nOptionalValue, nVersion == 30 ? 44 : -1);
    // Checked for both versions: taken or stepped over, the group must leave the reader at the
    // start of the text box part.
    EXPECT_EQ(r.m_strDefaultValue, "dv");
  }
}

TEST_F(RecordsTest, ComboRoundTripAndCopyKeepDefaultResultsAndRefreshControls) {
  CComboBoxAttributes r;
  FillTextBox(r);
  r.m_defaultResults.Add("none");
  CComboBoxAttributes back;
  EXPECT_TRUE(Load(Store(r), back));
  ExpectSameStoredFields(r, back);
  EXPECT_EQ(back.m_defaultResults[0], "none");
  CComboBoxAttributes copy;
  // A combo copied to a combo takes the refresh controls along, but the same combo assigned to a
  // plain text box below does not hand them over.
  copy = r;
  EXPECT_EQ(copy.m_refreshControls.GetSize(), 2);
  CTextBoxAttributes plain;
  plain = r;
  EXPECT_TRUE(plain.m_refreshControls.IsEmpty());
}

// A list of two rows. Any index but 0 answers "second", so it does no range check; the record has
// to compare the row with GetItemCount first.
class CItems : public IFormListItems {
public:
  int GetItemCount() const override { return 2; }
  CString GetItemText(int n) const override { return n == 0 ? "first" : "second"; }
};

TEST_F(RecordsTest, DefaultRowPicksTheListItem) {
  CItems items;
  // A tab before a number means a row counted from 1: "\t2" is index 1 and gives "second". "\t3"
  // lies past the two rows, so its text is empty though the index is still 2. Without a list the
  // stored text comes back as it is, and "abc" names no row and gives -1.
  struct Case {
    const char* value;
    bool withItems;
    const char* expected;
    int index;
  } cases[] = {{"\t2", true, "second", 1}, {"\t3", true, "", 2}, {"\t2", false, "\t2", 1}, {"abc", true, "abc", -1}};
  for (const Case& c : cases) {
    CComboBoxAttributes r;
    r.m_strDefaultValue = c.value;
    // The record is given the address of a local object, so it must not delete the list.
    if (c.withItems) r.SetRuntimeObject(&items);
    EXPECT_EQ(r.GetDefaultValue(), c.expected) << c.value;
    EXPECT_EQ(r.GetDefaultItemIndex(), c.index) << c.value;
    // A plain text box gives no meaning to the tab and returns the text unchanged.
    CTextBoxAttributes t;
    t.m_strDefaultValue = c.value;
    EXPECT_EQ(t.GetDefaultValue(), c.value);
  }
}

TEST_F(RecordsTest, CheckBoxOperatorTable) {
  auto caption = [](UINT id) { return CFormModelServices::BuiltInCaption(id); };
  // The second row compares with an empty value and so has no condition, while IS NULL needs no
  // value and has one. The last row, with op 0, stands for an operator text that is in no table.
  struct Case {
    UINT op;
    const char* value;
    const char* sql;
    int code;
    bool condition;
  } cases[] = {
      {33246, "1", "=", 7, true},          {33244, "", ">", 9, false},        {33243, "2", ">=", 10, true},
      {33251, "2", "<", 11, true},         {33250, "2", "<=", 12, true},      {33247, "", " IS NULL", 23, true},
      {33260, "x", " IS NOT NULL", 24, true}, {0, "1", nullptr, 28, true},
  };
  for (const Case& c : cases) {
    CCheckBoxAttributes r;
    r.SetCheckBoxValues(caption(33228), c.op ? caption(c.op) : CString("equals"), c.value, "Y", "N", "1", "0");
    // The starting text shows that GetOperatorText leaves its argument alone when it returns
    // false.
    CString sql = "unchanged", value;
    EXPECT_EQ(r.GetOperatorText(sql), c.sql != nullptr) << c.code;
    EXPECT_EQ(sql, c.sql ? c.sql : "unchanged");
    EXPECT_EQ(r.GetOperatorCode(), c.code);
    EXPECT_EQ(r.HasCondition(), c.condition) << c.code;
    EXPECT_TRUE(r.GetConditionValue(value));
    // The two NULL tests, codes 23 and 24, give an empty value even where one was entered, such as
    // "x".
    EXPECT_EQ(value, (c.code == 23 || c.code == 24) ? "" : c.value);
    EXPECT_TRUE(r.IsCheckedState(TRUE));
    EXPECT_FALSE(r.IsCheckedState(FALSE));
  }
}

TEST_F(RecordsTest, CheckBoxWithSixTextsHasNoSettingsAndRoundTrips) {
  CCheckBoxAttributes r;
  // One text short of the seven that SetCheckBoxValues stores, so the record counts as having no
  // settings.
  for (int i = 0; i < 6; ++i) r.m_checkValues.Add("v");
  CCheckBoxAttributes back;
  EXPECT_TRUE(Load(Store(r), back));
  EXPECT_EQ(back.m_checkValues.GetSize(), 6);
  // Starting texts that the getters have to leave untouched when there are no settings.
  CString a = "a", b = "b", s1 = "s", s2, s3, s4, s5;
  back.GetCheckBoxValues(s1, s2, s3, s4, s5, a, b);
  back.GetDataValues(a, b);
  back.GetReferBackValues(a, b);
  EXPECT_EQ(s1, "s");
  EXPECT_EQ(a, "a");
  // The same code as for an unknown operator.
  EXPECT_EQ(back.GetOperatorCode(), 28);
  EXPECT_FALSE(back.HasCondition());
  EXPECT_FALSE(back.GetConditionValue(a));
}

// The extra values are set on different columns, so an index mixed up between columns would show.
void FillColumns(CListExtCtrlAttributes& r) {
  r.AddColumn("C1", "Head 1", 80, 1);
  r.AddColumn("C2", "Head 2", 120, 2);
  // The largest 16-bit number; read back as a signed one it would turn into -1.
  r.m_columnDecimals[1] = 65535;
  r.m_columnScientific[0] = 1;
  r.m_columnLocked[1] = 3;
  r.m_columnCurrencySymbols[1] = "€";
}

TEST_F(RecordsTest, ListColumnsRoundTrip) {
  CListExtCtrlAttributes r;
  FillColumns(r);
  r.m_defaultResults.Add("d");
  CListExtCtrlAttributes back;
  EXPECT_TRUE(Load(Store(r), back));
  ASSERT_EQ(back.GetColumnCount(), 2);
  EXPECT_EQ(back.m_columnHeadings[1], "Head 2");
  EXPECT_EQ(back.m_columnWidths[1], 120u);
  EXPECT_EQ(back.m_columnDecimals[1], 65535);
  EXPECT_EQ(back.m_columnScientific[0], 1);
  EXPECT_EQ(back.m_columnLocked[1], 3);
  EXPECT_EQ(back.m_defaultResults[0], "d");
  CString symbol;
  back.GetCurrencySymbol(symbol, 1);
  EXPECT_EQ(symbol, "€");
  // An index past the last column empties the text, so the symbol of the call before does not
  // linger in it.
  back.GetCurrencySymbol(symbol, 7);
  EXPECT_EQ(symbol, "");
  EXPECT_EQ(back.m_strValueSource, CFormModelServices::BuiltInCaption(32806));
}

TEST_F(RecordsTest, ShortParallelListsStoreDefaultsAndNeverReadPastTheirEnd) {
  CListExtCtrlAttributes r;
  FillColumns(r);
  // Two columns now have no lock entries and only one width. Storing writes 0 for each missing
  // entry.
  r.m_columnLocked.RemoveAll();
  r.m_columnWidths.SetSize(1);
  CListExtCtrlAttributes back;
  EXPECT_TRUE(Load(Store(r), back));
  EXPECT_EQ(back.m_columnWidths[1], 0u);
  // The loaded record has a full list again, one entry for each column.
  EXPECT_EQ(back.m_columnLocked.GetSize(), 2);
  EXPECT_EQ(r.m_columnLocked.GetSize(), 0);  // the record stays as it was
}

TEST_F(RecordsTest, OldListLayoutSkipsSixBytesAndGivesNoLocks) {
  m_nFormatVersion = 1;
  // The oldest combo part: no marks anywhere.
  Bytes combo;
  PutText(combo, "Existing Values");
  // An empty list of value source texts: just its 16-bit count.
  PutShort(combo, 0);
  Bytes tail = OldestTextBox(0);
  combo.insert(combo.end(), tail.begin(), tail.end());
  Bytes b;
  PutLong(b, 2);
  for (int i = 0; i < 2; ++i) {
    for (const char* s : {"name", "head", "fmt", "$"}) PutText(b, s);
    // The widths are 50 and 51, so a wrong step from the first column to the second would be
    // noticed.
    PutLong(b, 50 + i);
    PutLong(b, 1);
    for (int f = 0; f < 4; ++f) PutLong(b, 1);
    PutShort(b, 2);
    PutLong(b, 0x7777);  // older layout: six bytes nobody reads
    PutShort(b, 0x7777);
    // Currency position 3 and negative format 4 lie behind the six unread bytes, so they load
    // correctly only if exactly six are skipped.
    PutShort(b, 3);
    PutShort(b, 4);
  }
  b.insert(b.end(), combo.begin(), combo.end());
  CListExtCtrlAttributes r;
  // Catching the exception here lets the test report its cause and how many columns had been read.
  // MFC throws it as a pointer, so it is released with Delete.
  try {
    EXPECT_TRUE(Load(b, r));
  } catch (CArchiveException* e) {
    ADD_FAILURE() << "cause " << e->m_cause << " " << r.GetColumnCount();
    e->Delete();
    return;
  }
  ASSERT_EQ(r.GetColumnCount(), 2);
  EXPECT_EQ(r.m_columnWidths[1], 51u);
  EXPECT_EQ(r.m_columnCurrencyPositions[0], 3);
  EXPECT_EQ(r.m_columnNegativeFormats[1], 4);
  // The old layout has no locks, yet the list must have an entry for both columns, or this index
  // would be out of range.
  EXPECT_EQ(r.m_columnLocked[0], 0);
  EXPECT_EQ(r.m_columnLocked[1], 0);
}

TEST_F(RecordsTest, NegativeOrHugeCountsFailTheLoad) {
  // A negative count, and one far beyond the bytes that follow it, both have to end in an archive
  // error.
  for (int32_t n : {-1, 0x7FFFFFFF}) {
    Bytes b;
    PutLong(b, n);
    CListExtCtrlAttributes r;
    EXPECT_TRUE(FailsWithArchiveError([&] { Load(b, r); })) << n;
  }
}

TEST_F(RecordsTest, GridKeepsCommitScopeAndItsCopyTakesTheListPartOnly) {
  CGridCtrlAttributes r;
  // A grid starts with "Select Statement" as its value source, where a plain list starts with
  // "Existing Values".
  EXPECT_EQ(r.m_strValueSource, CFormModelServices::BuiltInCaption(32937));
  FillColumns(r);
  r.m_wCommitScope = 2;
  CGridCtrlAttributes back;
  EXPECT_TRUE(Load(Store(r), back));
  EXPECT_EQ(back.m_wCommitScope, 2);
  EXPECT_EQ(back.GetColumnCount(), 2);
  EXPECT_EQ(back.m_pColumnFont, nullptr);
  EXPECT_TRUE(back.m_filterConditions.empty());
  // From here on the record is changed after it was stored, so these values concern only the copy
  // below.
  r.m_strDefaultValue = "dv";
  r.m_pItemFont = std::make_unique<LOGFONT>();
  r.m_pColumnLayouts = std::make_unique<std::vector<CColumnLayout>>(1);
  r.m_filterConditions.resize(1);
  r.m_formulaCells.Add("=1");
  r.m_bReadOnly = TRUE;
  r.m_bShowOnlyMatchingRows = FALSE;
  CGridCtrlAttributes copy;
  // A setting of the target's own, made before the assignment, to tell "left alone" from "reset to
  // the default".
  copy.m_bDrawStripe = TRUE;
  copy = r;
  EXPECT_EQ(copy.GetColumnCount(), 2);
  EXPECT_EQ(copy.m_columnHeadings[1], r.m_columnHeadings[1]);
  EXPECT_EQ(copy.m_strDefaultValue, "dv");
  // The source has 2, but the commit scope belongs to the grid part and is not taken over.
  EXPECT_EQ(copy.m_wCommitScope, 0);
  EXPECT_EQ(copy.m_pItemFont, nullptr);
  EXPECT_EQ(copy.m_pColumnLayouts, nullptr);
  EXPECT_TRUE(copy.m_filterConditions.empty());
  EXPECT_EQ(copy.m_formulaCells.GetSize(), 0);
  EXPECT_FALSE(copy.m_bReadOnly);
  EXPECT_TRUE(copy.m_bShowOnlyMatchingRows);
  EXPECT_TRUE(copy.m_bDrawStripe);  // its own settings stay
}

// The designer's initial values are the records' own; the user program's
// builders ask for theirs.
TEST_F(RecordsTest, UserProgramDefaultsForBuiltRecords) {
  CGridCtrl designed;
  EXPECT_EQ(designed.GetRecord().m_wCommitScope, 0);
  // The constructor that takes a list, even a null one, applies the user program's defaults
  // itself; the plain constructor waits for the explicit call below.
  CGridCtrl generated(nullptr);
  EXPECT_EQ(generated.GetRecord().m_wCommitScope, 2);
  CGridCtrl built;
  built.GetAttributes()->ApplyUserProgramDefaults();
  EXPECT_EQ(built.GetRecord().m_wCommitScope, 2);
  EXPECT_EQ(built.GetRecord().GetCurrencySymbol(), "");

  CListExtCtrlAttributes list;
  FillColumns(list);
  list.m_strCurrencySymbol = "€";
  // Converting from a list brings over its columns and currency symbol, and the grid's own commit
  // scope still gets the user program's 2.
  CGridCtrl converted(&list);
  EXPECT_EQ(converted.GetRecord().m_wCommitScope, 2);
  EXPECT_EQ(converted.GetRecord().GetColumnCount(), 2);
  EXPECT_EQ(converted.GetRecord().GetCurrencySymbol(), "€");

  CTextBoxCtrl edit;
  CTextBoxAttributes& text = edit.GetRecord();
  // Moved away from the expected results first, so that 0 decimals and the separator can only come
  // from the call.
  text.m_nDecimals = 4;
  text.m_bThousandsSeparator = FALSE;
  edit.GetAttributes()->ApplyUserProgramDefaults();
  EXPECT_EQ(text.GetNegativeFormat(), -1);
  EXPECT_EQ(text.GetDecimals(), 0);
  EXPECT_TRUE(text.UsesThousandsSeparator());
  EXPECT_EQ(text.GetCurrencySymbol(), "");
  EXPECT_EQ(text.GetCurrencyPosition(), -1);

  CActionBtnCtrl button;
  CActionBtnAttributes& action = button.GetRecord();
  // All three flags start on, which gives the checks for off after the call their meaning.
  EXPECT_TRUE(action.IsLinkControls() && action.IsPopup() && action.IsRefreshOnParentChange());
  button.GetAttributes()->ApplyUserProgramDefaults();
  EXPECT_FALSE(action.IsLinkControls());
  EXPECT_FALSE(action.IsPopup());
  EXPECT_FALSE(action.IsRefreshOnParentChange());
}

TEST_F(RecordsTest, KeywordTranslationPassesUnknownTextUnchanged) {
  struct Case {
    const char* english;
    const char* local;
  } cases[] = {{"Search", "L-Search"}, {"Insert", "L-Insert"}, {"Frobnicate", "Frobnicate"}, {"", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(host.KeywordToLocal(c.english), c.local);
    EXPECT_EQ(host.KeywordToEnglish(c.local), c.english);
  }
  // A plain host uses the built-in captions. The second check has a caption that differs from its
  // keyword only in case, so the text has to be exchanged and not just passed through.
  CFormModelServices plain;
  EXPECT_EQ(plain.KeywordToLocal("Multiple"), "多重");
  EXPECT_EQ(plain.KeywordToEnglish("UPDATE (Where)"), "Update (Where)");
}

// Groups written with a version older than the reader takes are stepped
// over whole, so what follows them is read in its place.
TEST_F(RecordsTest, OlderGroupsAreSteppedOver) {
  CPanelAttributes panel;
  Bytes b = StoreWith([](CArchive& ar) {
    CStringArray owner;
    // The number given to each object is what gets written: v80 stands in the place of the version
    // 80 group but carries 70.
    CVersionInfo v20(ar, &owner, 20, 0), v30(ar, &owner, 30, 0), v80(ar, &owner, 70, 0), v100(ar, &owner, 100, 0);
    ar << CString("SRV");
    v20.Mark();
    ar << CString("init") << LONG(0);
    ar << CString("O") << CString("N") << CString("R") << LONG(0) << LONG(1) << LONG(0);
    // The same eleven 32-bit values and three collection counts as in the panel's current layout,
    // all zero here.
    for (int i = 0; i < 11; ++i) ar << LONG(0);
    ar << WORD(0) << WORD(0) << WORD(0);
    ar << CString() << CString() << LONG(0) << CString() << CString() << LONG(0) << LONG(0);
    v30.Mark();
    ar << LONG(0);
    v80.Mark();  // an older initial-action group the reader does not take
    // If the reader took these bytes as an action, the following group would be read from the
    // wrong place and the last check would fail.
    ar << LONG(0x12345678) << CString("junk");
    v100.Mark();
    ar << CString("jdbc:after");
  });
  EXPECT_TRUE(Load(b, panel));
  EXPECT_EQ(panel.m_strInitialActionName, "init");
  // This flag is stored in the group that was stepped over, so it keeps its default.
  EXPECT_TRUE(panel.m_bShowFileName);
  EXPECT_EQ(panel.m_strJdbcUrl, "jdbc:after");

  // The list part is tried in the old format; the setting has to come before StoreWith, which
  // writes with it.
  m_nFormatVersion = 1;
  Bytes tail;
  PutText(tail, "Existing Values");
  PutShort(tail, 0);
  Bytes textBox = OldestTextBox(0);
  tail.insert(tail.end(), textBox.begin(), textBox.end());
  Bytes list = StoreWith([](CArchive& ar) {
    CStringArray owner;
    CVersionInfo v30(ar, &owner, 30, 0), v70(ar, &owner, 60, 0);
    ar << LONG(1);
    v30.Mark();
    for (const char* s : {"n", "h", "f", "$"}) ar << CString(s);
    ar << DWORD(10) << DWORD(0) << DWORD(1) << DWORD(0) << DWORD(0) << DWORD(0) << WORD(2) << WORD(0) << WORD(1);
    v70.Mark();  // an older locked-position group
    // The value 9 would turn up as the column's lock if the group were read; stepped over, it
    // leaves 0.
    ar << DWORD(9) << DWORD(9);
  });
  list.insert(list.end(), tail.begin(), tail.end());
  CListExtCtrlAttributes r;
  EXPECT_TRUE(Load(list, r));
  ASSERT_EQ(r.GetColumnCount(), 1);
  EXPECT_EQ(r.m_columnLocked[0], 0);
  // The default text comes after the old group, so finding it proves the group was passed at its
  // full length.
  EXPECT_EQ(r.m_strDefaultValue, "dv");
}

// A later use of a table (a self-join) gets "T" and its position, passing
// over a name a table of the form has (delimited or not, in any case);
// lists show it after the qualified name.
TEST(PanelTableNames, LaterUsesOfATableGetACorrelationNameOfTheirOwn) {
  using Names = std::vector<std::string>;
  // The number is the position counted from 1, so a second use in second place asks for T2. In the
  // last case "T2" and T2_1 are both names of tables, which leaves T2_2. Tables with the same name
  // but different owners are different tables and get no correlation name.
  const struct {
    std::vector<std::pair<const char*, const char*>> tables;
    Names correlations;
    Names labels;
  } cases[] = {
      {{{"HR", "EMPLOYEE"}, {"HR", "DEPT"}}, {"", ""}, {"HR.EMPLOYEE", "HR.DEPT"}},
      {{{"HR", "EMPLOYEE"}, {"SALES", "EMPLOYEE"}}, {"", ""}, {"HR.EMPLOYEE", "SALES.EMPLOYEE"}},
      {{{"HR", "EMPLOYEE"}, {"HR", "DEPT"}, {"HR", "EMPLOYEE"}, {"HR", "EMPLOYEE"}},
       {"", "", "T3", "T4"},
       {"HR.EMPLOYEE", "HR.DEPT", "HR.EMPLOYEE (T3)", "HR.EMPLOYEE (T4)"}},
      {{{"HR", "EMPLOYEE"}, {"HR", "EMPLOYEE"}, {"X", "t2"}}, {"", "T2_1", ""}, {"HR.EMPLOYEE", "HR.EMPLOYEE (T2_1)", "X.t2"}},
      {{{"HR", "EMPLOYEE"}, {"HR", "EMPLOYEE"}, {"X", "\"T2\""}, {"Y", "T2_1"}},
       {"", "T2_2", "", ""},
       {"HR.EMPLOYEE", "HR.EMPLOYEE (T2_2)", "X.\"T2\"", "Y.T2_1"}},
  };
  for (const auto& c : cases) {
    CPanelAttributes panel;
    for (auto [owner, name] : c.tables) {
      auto* pTable = new CTable;
      pTable->SetOwner(owner);
      pTable->SetName(name);
      // The panel takes over the table; the test does not delete it.
      panel.AddTable(pTable);
    }
    Names correlations, labels;
    // Names are asked for only after all tables are in, because a table added later can also
    // occupy a name: X.t2 in third place changes the name of the second.
    for (int i = 0; i < panel.GetTableCount(); ++i) {
      correlations.emplace_back(panel.GetCorrelationName(i, '"').GetString());
      labels.emplace_back(panel.GetTableLabel(i).GetString());
    }
    EXPECT_EQ(correlations, c.correlations) << c.labels.back();
    EXPECT_EQ(labels, c.labels);
    // An index before the first or after the last table gives an empty label.
    EXPECT_EQ(panel.GetTableLabel(-1), "");
    EXPECT_EQ(panel.GetTableLabel(panel.GetTableCount()), "");
  }
}

}  // namespace records_test
