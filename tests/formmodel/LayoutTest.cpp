// The byte layouts both programs read, checked field by field against a
// reader written from the layout description (version marks by signature
// and version, counted texts, 16-bit collection counts, little-endian
// numbers), not against the records' own code.
#include "FormModelTestSupport.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/CheckBoxAttributes.h"
#include "formmodel/GridCtrlAttributes.h"
#include "formmodel/FormColumns.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "foundations/KoltWrappers.h"
#include "formmodel/TextBoxCtrl.h"

namespace layout_test {

// Walks a byte vector from front to back and compares each item with an expected value, so a test
// can spell a record's layout as one chain of calls. The tests fill a record, let Store turn it
// into bytes and run the chain over them, and most close with End, which reports bytes left over.
// Calls must follow the stored order, because the bytes carry no field names. FillTextBox and
// ExpectTextBoxPart belong together: the values set in the first are spelled as bytes in the
// second, so a change to one needs the other.
class CLayoutReader {
public:
  explicit CLayoutReader(const Bytes& b) : m_b(b) {}

  // A mark takes 28 bytes: 8 of signature, 4 of version and 16 that are passed over unchecked. A
  // wrong signature ends the reading, while a wrong version is reported and reading goes on.
  CLayoutReader& Mark(int version) {
    static const BYTE sig[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFE, 0x56, 0x4D};
    if (!Have(28)) return *this;
    for (int i = 0; i < 8; ++i)
      if (m_b[m_pos + i] != sig[i]) return Fail("mark signature");
    m_pos += 8;
    Value(4, version, "mark version");
    m_pos += 16;
    return *this;
  }
  // The length is compared as a single byte, so this covers short texts only; an expected text of
  // 256 bytes or more can never match.
  CLayoutReader& Text(const std::string& s) {
    if (!Have(1 + s.size())) return *this;
    if (m_b[m_pos] != s.size()) return Fail("text length of \"" + s + "\"");
    if (std::string(m_b.begin() + long(m_pos) + 1, m_b.begin() + long(m_pos + 1 + s.size())) != s)
      return Fail("text \"" + s + "\"");
    m_pos += 1 + s.size();
    return *this;
  }
  CLayoutReader& Long(int32_t v) { return Value(4, v, "32-bit value"); }
  CLayoutReader& Short(int16_t v) { return Value(2, v, "16-bit value"); }
  CLayoutReader& Count(int n) { return Value(2, n, "collection count"); }
  CLayoutReader& Texts(std::initializer_list<const char*> texts) {
    Count(int(texts.size()));
    for (const char* s : texts) Text(s);
    return *this;
  }
  void End() { EXPECT_EQ(m_pos, m_b.size()) << "bytes left after the layout"; }

private:
  // After a failure the position stands at the end, so every later read in the chain fails here
  // too. The first message is the one to look at.
  bool Have(size_t n) {
    if (m_pos + n <= m_b.size()) return true;
    Fail("end of bytes");
    return false;
  }
  // Takes 2 or 4 bytes, lowest first. The expected number is cut to the same width, so -1 matches
  // FF FF or FF FF FF FF. A mismatch still moves on, which keeps the following fields in their
  // places.
  CLayoutReader& Value(int nBytes, int64_t expected, const char* what) {
    if (!Have(size_t(nBytes))) return *this;
    uint64_t u = 0;
    for (int i = 0; i < nBytes; ++i) u |= uint64_t(m_b[m_pos + i]) << (8 * i);
    uint64_t want = uint64_t(expected) & (nBytes == 4 ? 0xFFFFFFFFull : 0xFFFFull);
    EXPECT_EQ(u, want) << what << " at offset " << m_pos;
    m_pos += size_t(nBytes);
    return *this;
  }
  // Jumping to the end keeps misaligned bytes from being compared and lets End pass without a
  // message of its own.
  CLayoutReader& Fail(const std::string& what) {
    ADD_FAILURE() << what << " at offset " << m_pos;
    m_pos = m_b.size();
    return *this;
  }

  // Held by reference, so the bytes must outlive the reader; the tests keep them in named
  // variables.
  const Bytes& m_b;
  size_t m_pos = 0;
};

class LayoutTest : public FormModelTest {};

void FillTextBox(CTextBoxAttributes& r) {
  r.m_strValueSource = CFormModelServices::BuiltInCaption(32937);
  r.m_valueSourceTexts.Add("SELECT A FROM T");
  r.m_nRefreshFrequency = 3;
  // The forms in these tests know only "Kept", so "Gone" must be missing from the stored bytes.
  r.m_refreshControls.Add("Kept");
  r.m_refreshControls.Add("Gone");
  r.m_nBoundColumn = 2;
  r.m_resultColumnNames.Add("A");
  r.m_bOptionalValuePresent = 1;
  r.m_nOptionalValue = 17;
  r.m_strDefaultValue = "dflt";
  r.m_nSpareValue = 9;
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
  // The "L-" captions are those of the fixture's host, which turns them back into English when
  // storing.
  r.GetReplaceValue(0)->m_strKind = "L-Literal";
  r.GetReplaceValue(0)->m_strAction = "L-Insert";
  r.GetReplaceValue(0)->m_strText = "'x'";
}

void ExpectTextBoxPart(CLayoutReader& r) {
  r.Mark(90).Text("Select Statement").Texts({"SELECT A FROM T"}).Long(3).Texts({"Kept"}).Long(2).Texts({"A"});
  r.Long(1).Long(17);
  // The 5 packs the ignore flags: 1 for SELECT plus 4 for DELETE, with the 2 for INSERT clear.
  r.Text("dflt").Long(9).Long(1).Long(0).Long(5);
  // The binding {2, 5} is a 32-bit table followed by a 16-bit column.
  r.Long(1).Long(2).Short(5);
  r.Long(3).Long(0).Long(0).Long(0).Long(1).Text("NT$");
  r.Long(1).Long(3);  // hex, lower-case + 2 * restrict
  r.Long(4).Long(2);
  r.Text("Literal").Text("Insert").Text("'x'");
  // Four replacement slots are written even though the count above says 1; the three unused ones
  // are empty texts.
  for (int i = 0; i < 3; ++i) r.Text("").Text("").Text("");
}

TEST_F(LayoutTest, TextBoxDescriptorWritesIdTypeAndTheRecordInOrder) {
  CTextBoxCtrl ctrl;
  ctrl.SetControlID(42);
  FillTextBox(ctrl.GetRecord());
  CTestForm form;
  form.names = {"Kept"};
  Bytes b = Store(ctrl, &form);
  CLayoutReader r(b);
  // The control's ID comes first, then its type number: 1 for a text box, 4 for the action button
  // further down.
  r.Long(42).Long(1);
  ExpectTextBoxPart(r);
  r.End();
}

TEST_F(LayoutTest, ComboAndCheckBoxPutTheirListsBeforeTheTextBoxPart) {
  CTestForm form;
  form.names = {"Kept"};
  CComboBoxAttributes combo;
  FillTextBox(combo);
  combo.m_defaultResults.Add("none");
  Bytes b = Store(combo, &form);
  CLayoutReader rc(b);
  // The combo's list has a mark of its own, and the text box part then begins with another; the
  // check box below writes its list without one.
  rc.Mark(90).Texts({"none"});
  ExpectTextBoxPart(rc);
  rc.End();
  CCheckBoxAttributes check;
  FillTextBox(check);
  check.SetCheckBoxValues("1", "2", "3", "4", "5", "6", "7");
  Bytes c = Store(check, &form);
  CLayoutReader rk(c);
  rk.Texts({"1", "2", "3", "4", "5", "6", "7"});
  ExpectTextBoxPart(rk);
  rk.End();
}

TEST_F(LayoutTest, GridWritesColumnsThenComboPartThenCommitScope) {
  CGridCtrlAttributes grid;
  grid.AddColumn("C1", "Head 1", 80, 1);
  grid.m_columnScientific[0] = 1;
  grid.m_columnLocked[0] = 3;
  grid.m_wCommitScope = 2;
  Bytes b = Store(grid);
  CLayoutReader r(b);
  r.Long(1).Mark(30);
  r.Text("C1").Text("Head 1").Text("").Text("").Long(80).Long(1).Long(1).Long(1).Long(0).Long(0);
  r.Short(0).Short(0).Short(0);
  // Locked positions are not among the column fields but in a group of their own after them.
  r.Mark(70).Long(3);
  r.Mark(90).Count(0);  // the combo part: default results
  // Only the start of the combo and text box parts is spelled out, so there is no End here; the
  // last two bytes are checked instead.
  r.Mark(90).Text("Select Statement");
  ASSERT_GE(b.size(), 2u);
  // The commit scope closes the record as a 16-bit number: 2 is stored as 2, 0.
  EXPECT_EQ(b[b.size() - 2], 2);
  EXPECT_EQ(b[b.size() - 1], 0);
}

TEST_F(LayoutTest, OpenActionButton) {
  CActionBtnCtrl ctrl;
  ctrl.SetControlID(7);
  CActionBtnAttributes& a = ctrl.GetRecord();
  a.m_strAction = CFormModelServices::BuiltInCaption(33188);
  a.m_params.Add("A");
  a.m_secondList.Add("B");
  a.m_strFormPath = "OWN.F";
  a.m_bServerForm = TRUE;
  a.m_bCloseCurrent = TRUE;
  Bytes b = Store(ctrl);
  CLayoutReader r(b);
  r.Long(7).Long(4);
  // These parameters have a 32-bit count, unlike the 16-bit counts of the text box's lists.
  r.Mark(20).Long(1).Text("A").Text("Open");
  r.Mark(60).Text("OWN.F").Long(1).Long(1).Long(5).Long(1).Text("B");
  r.End();
}

TEST_F(LayoutTest, PanelWithoutTables) {
  CPanelAttributes p;
  p.m_strServerName = "SRV";
  p.m_serverDescription.strRdbName = "RDB";
  p.m_serverDescription.nQuoteStyle = 1;
  p.m_strInitialActionName = "go";
  p.m_initialActionParams.Add("Ctl");
  p.m_strOwner = "OWN";
  p.m_strName = "FORM";
  p.m_strRemarks = "rem";
  p.m_bShare = 1;
  p.m_nCommitScope = 5;
  p.m_nInitialFocus = 3;
  p.m_bStaticPackage = 1;
  p.m_strPackageCollection = "COLL";
  p.m_strPackageName = "PKG";
  p.GetInitialAction().m_strAction = "L-Search";
  p.m_bShowFileName = FALSE;
  p.m_strJdbcUrl = "jdbc:x";
  Bytes b = Store(p);
  CLayoutReader r(b);
  r.Text("SRV").Mark(20).Text("go").Long(1).Text("Ctl");
  r.Text("OWN").Text("FORM").Text("rem").Long(1).Long(5).Long(3);
  // Eleven 32-bit values the test never sets, so they show the record's defaults.
  r.Long(44).Long(0).Long(1).Long(-1).Long(-1).Long(-1).Long(-1).Long(0).Long(0).Long(0).Long(0);
  r.Count(0).Count(0).Count(0);
  r.Text("RDB").Text("").Long(0).Text("").Text("").Long(1).Long(0);
  r.Mark(30).Long(1).Text("COLL").Text("PKG");
  // The initial action is a whole action button record inside the mark 80 group, with its own
  // marks 20 and 60. For Search the part after mark 60 is shorter than for Open.
  r.Mark(80).Mark(20).Long(0).Text("Search").Mark(60).Text("").Long(0).Long(0);
  r.Long(0).Mark(100).Text("jdbc:x");
  r.End();
}

TEST_F(LayoutTest, TableWithItsColumnDescriptions) {
  CTable t;
  t.SetOwner("O");
  t.SetName("T");
  t.SetPrimary(TRUE);
  IAColumns* cols = new IAColumns(CFormColumns::Create(), TRUE);
  cols->SetCount(1);
  IAColumn* c = cols->GetItemChecked(0);
  c->SetName("COL");
  c->SetOwner("O");
  c->SetTableName("T");
  c->SetLength(10);
  c->SetSqlType(453);
  c->SetPrecision(3);
  c->SetScale(1);
  c->SetCcsid(-1);
  // The caller deletes the item it was given; the values set through it stay in the collection, as
  // the stored bytes show.
  delete c;
  t.SetColumns(cols);
  Bytes b = Store(t);
  CLayoutReader r(b);
  r.Text("T").Text("O");
  ASSERT_GT(b.size(), 4u);
  // "T" and "O" take two bytes each, a length and a letter, so the flag is at offset 4.
  EXPECT_EQ(b[4], 1);  // has columns
  // The flag is one byte, which the reader has no call for, so a second reader starts behind it.
  // Its reported offsets count from there.
  Bytes rest(b.begin() + 5, b.end());
  CLayoutReader rc(rest);
  rc.Long(1).Short(1).Text("O").Text("T").Text("COL").Long(10).Short(-1).Short(3).Short(1).Short(453);
  rc.End();
  CTable back;
  EXPECT_TRUE(Load(b, back));
  ASSERT_NE(back.GetColumns(), nullptr);
  EXPECT_EQ(back.GetColumns()->GetCount(), 1);
  IAColumn* pBack = back.GetColumns()->GetItemChecked(0);
  EXPECT_EQ(pBack->GetSqlType(), 453);
  EXPECT_EQ(pBack->GetQuotedName('"'), "COL");
  delete pBack;
  CTable bare;
  bare.SetName("B");
  CTable bareBack;
  // The target starts with columns, to show that loading a table without any removes them.
  bareBack.SetColumns(new IAColumns(CFormColumns::Create(), TRUE));
  EXPECT_TRUE(Load(Store(bare), bareBack));
  EXPECT_EQ(bareBack.GetColumns(), nullptr);
}

}  // namespace layout_test
