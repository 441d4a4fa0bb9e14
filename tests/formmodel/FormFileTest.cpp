// The form document's archive and its two files: the binary form file and
// the XML form file with its designer data parts.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <limits>
#include <set>

#include "../PeakMemory.h"
#include "../com/CompoundFileWriter.h"
#include "FormModelTestSupport.h"
#include "designer/VwLOBImageOb.h"
#include "designer/VwListGridObs.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/CheckBoxAttributes.h"
#include "formmodel/CheckBoxCtrl.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/FormArchive.h"
#include "formmodel/FormColumns.h"
#include "formmodel/JoinCondition.h"
#include "formmodel/ListExtCtrl.h"
#include "formmodel/ListExtCtrlAttributes.h"
#include "formmodel/NameReferences.h"
#include "formmodel/RuleLengthOb.h"
#include "formmodel/RuleListOb.h"
#include "formmodel/RuleStringOb.h"
#include "formmodel/RuleValBetweenOb.h"
#include "formmodel/RuleValueOb.h"
#include "formmodel/SortCondition.h"
#include "formmodel/SqlSource.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxCtrl.h"
#include "foundations/KoltWrappers.h"
#include "foundations/XmlDocument.h"
#include "formmodel/VyrDoc.h"
#include "formmodel/XmlFormParts.h"
#include "trimvel/Trimvel.h"
#include "velmora/Velmora.h"

namespace fs = std::filesystem;
using namespace vyr;

namespace form_file_test {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
// A zlib stream of nLength zero bytes, deflated a megabyte at a time.
Bytes ZeroStream(size_t nLength) {
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, Z_BEST_SPEED), Z_OK);
  const Bytes zeros(1 << 20);
  Bytes out;
  BYTE buf[1 << 16];
  for (size_t nLeft = nLength;;) {
    const size_t nStep = std::min(nLeft, zeros.size());
    nLeft -= nStep;
    z.next_in = const_cast<BYTE*>(zeros.data());
    z.avail_in = uInt(nStep);
    do {
      z.next_out = buf;
      z.avail_out = sizeof buf;
      deflate(&z, nLeft ? Z_NO_FLUSH : Z_FINISH);
      out.insert(out.end(), buf, buf + (sizeof buf - z.avail_out));
    } while (z.avail_out == 0);
    if (!nLeft) break;
  }
  deflateEnd(&z);
  return out;
}

// Designer data of a stream of nLength zero bytes that claims as much.
CString ZeroDesignerData(size_t nLength) {
  Bytes b{0, 1};
  PutLong(b, int32_t(uint32_t(nLength)));
  const Bytes stream = ZeroStream(nLength);
  b.insert(b.end(), stream.begin(), stream.end());
  return Base64Encode(b.data(), b.size());
}

Bytes ArchiveOf(CVyrDoc& doc) {
  CByteArray out;
  doc.StoreArchive(out);
  return Bytes(out.GetData(), out.GetData() + out.GetSize());
}

class FormFileTest : public FormModelTest {
protected:
  void SetUp() override {
    FormModelTest::SetUp();
    InitDesignerForms();
    m_dir = FreshTestFolder("formfile-");
  }
  void TearDown() override {
    fs::remove_all(m_dir);
    FormModelTest::TearDown();
  }

  // A form with one object of every designer kind, descriptors with ids,
  // a rule, and a button whose action is a multiple action.
  static void FillEveryKind(CVyrDoc& doc, int nExtraEdits = 0) {
    auto* frame = new CVyrFrameOb;
    frame->m_strCaption = "客戶";
    doc.SetFrameOb(frame);
    auto* view = new CVyrViewOb;
    view->m_nWidth = 600;
    view->m_nHeight = 400;
    view->m_crBkgnd = RGB(10, 20, 30);
    doc.SetViewOb(view);
    CPanelAttributes& panel = doc.GetPanelRecord();
    panel.SetServer("DEMO");
    panel.SetOwner("SALES");
    panel.SetName("CUSTOMERS");
    auto* rule = new CRuleLengthOb;
    rule->SetLength(8);
    doc.GetRuleGroup().AddItem(rule);

    CCorvelOb* obs[] = {new CVwEdit,        new CVwMLEdit,     new CVwCombo,     new CVwListBox, new CVwBtn,
                        new CVwCheck,       new CVwGridCtrlOb, new CVwLOBImageOb, new CVwListExtCtrlOb,
                        new CVwTextOb,      new CVwBorderOb,   new CVwLineOb,     new CVwSpinner, new CVwPolyLineOb,
                        new CVwRectOb,      new CVwBitmapOb,   new CVwHiliteOb,   new CVwCircleOb, new CVwGenericOcx,
                        new CVwConnectOb};
    LONG nId = 1;
    for (CCorvelOb* ob : obs) {
      ob->SetCode(ob->GetBaseCode(), int(nId));
      ob->SetRect(CRect(int(nId) * 10, 5, int(nId) * 10 + 50, 25));
      ob->SetText("文字 & <" + ob->GetBaseCode() + ">");
      SetObjectAnchors(ob, nId % 3, 0);
      if (CFormCtrl* pCtrl = GetObjectCtrl(ob)) pCtrl->SetControlID(nId);
      ++nId;
      doc.AddOb(ob);
    }
    auto* pButton = dynamic_cast<CActionBtnCtrl*>(GetObjectCtrl(obs[4]));
    CActionBtnAttributes& action = pButton->GetRecord();
    action.m_strAction = FormModelHost().GetCaption(33223);
    for (UINT nCaption : {32934u, 32779u}) {
      auto* sub = new CActionBtnAttributes;
      sub->m_strAction = FormModelHost().GetCaption(nCaption);
      action.AddSubAction(sub);
    }
    auto* pEdit = dynamic_cast<CTextBoxCtrl*>(GetObjectCtrl(obs[0]));
    pEdit->GetRecord().SetDefaultValue("預設");
    for (int i = 0; i < nExtraEdits; ++i) {
      auto* edit = new CVwEdit;
      edit->SetCode("Extra", i);
      edit->SetRect(CRect(i % 40 * 12, i / 40 * 20, i % 40 * 12 + 10, i / 40 * 20 + 18));
      GetObjectCtrl(edit)->SetControlID(nId++);
      doc.AddOb(edit);
    }
    doc.SetNextControlId(nId);
  }

  // A table whose columns are described in memory, as a form file holds
  // them.
  static CTable* MakeTable(const char* owner, const char* name, std::initializer_list<std::pair<const char*, short>> columns) {
    auto* pTable = new CTable;
    pTable->SetOwner(owner);
    pTable->SetName(name);
    auto* pColumns = new IAColumns(CFormColumns::Create(), TRUE);
    pColumns->SetCount(SHORT(columns.size()));
    int i = 0;
    for (const auto& [column, type] : columns) {
      std::unique_ptr<IAColumn> pColumn(pColumns->GetItemChecked(i++));
      pColumn->SetName(column);
      pColumn->SetSqlType(type);
    }
    pTable->SetColumns(pColumns);
    return pTable;
  }

  // One form that reaches every element of the description: two tables
  // with a join and two sort keys, a rule tree,
  // and bound, list, grid, check-box and button objects.
  static void FillDescribedForm(CVyrDoc& doc) {
    IFormModelHost& h = FormModelHost();
    doc.SetFrameOb(new CVyrFrameOb);
    auto* view = new CVyrViewOb;
    view->m_nWidth = 320;
    view->m_nHeight = 200;
    view->m_crBkgnd = RGB(1, 2, 3);
    doc.SetViewOb(view);
    doc.SetTitle("Orders");
    CPanelAttributes& panel = doc.GetPanelRecord();
    panel.SetServer("DEMO");
    CTable* pOrders = MakeTable("SALES", "ORDERS", {{"ID", 496}, {"NOTE", 452}, {"PHOTO", 404}});
    panel.AddTable(pOrders);
    panel.AddTable(MakeTable("SALES", "order lines", {{"ORDER_ID", 497}, {"Qty", 500}}));
    panel.SetPrimaryTable(pOrders);
    auto* pJoin = new CJoinCondition;
    pJoin->m_nLeftTable = 0;
    pJoin->m_nLeftColumn = 0;
    pJoin->m_nRightTable = 1;
    pJoin->m_nRightColumn = 0;
    panel.GetJoinConditions().Add(pJoin);
    for (auto [table, column, ascending] : {std::tuple{1, 1, FALSE}, {0, 0, TRUE}}) {
      auto* pSort = new CSortCondition;
      pSort->m_nTable = table;
      pSort->m_nColumn = SHORT(column);
      pSort->m_bAscending = ascending;
      panel.GetSortConditions().Add(pSort);
    }

    CRuleGroup& rules = doc.GetRuleGroup();
    auto* pAny = new CRuleGroup;
    pAny->SetConnector(CRuleGroup::kAny);
    auto* pLength = new CRuleLengthOb;
    pLength->SetTargetId(2);
    pLength->SetLength(8);
    pLength->SetMessage("太長 & <錯>");
    pAny->AddItem(pLength);
    auto* pBetween = new CRuleValBetweenOb;
    pBetween->SetTargetId(1);
    pBetween->SetLowValue("1");
    pBetween->SetHighValue("CURRENT DATE");
    pBetween->SetHighSpecialRegister(TRUE);
    pAny->AddItem(pBetween);
    rules.AddItem(pAny);
    auto* pString = new CRuleStringOb;
    CStringArray values;
    values.Add("A");
    values.Add("CURRENT DATE");
    pString->SetValues(values);
    pString->SetSpecialRegister(1, TRUE);
    pString->SetEventMask(CRuleOb::kInsert);
    rules.AddItem(pString);
    auto* pList = new CRuleListOb;
    pList->SetSource(2);
    rules.AddItem(pList);
    auto* pValue = new CRuleValueOb;
    pValue->SetValue("USER");
    pValue->SetSpecialRegister(TRUE);
    rules.AddItem(pValue);

    auto add = [&](CCorvelOb* ob, const char* code, LONG nId) {
      ob->SetCode(code, -1);
      ob->SetRect(CRect(int(nId) * 10, int(nId) * 5, int(nId) * 10 + 80, int(nId) * 5 + 20));
      if (CFormCtrl* pCtrl = GetObjectCtrl(ob)) pCtrl->SetControlID(nId);
      doc.AddOb(ob);
      return GetObjectCtrl(ob) ? GetObjectCtrl(ob)->GetAttributes() : nullptr;
    };
    // A numeric column: formatted, with a currency.
    auto* pId = static_cast<CTextBoxAttributes*>(add(new CVwEdit, "OrderId", 1));
    pId->SetColumnBinding({0, 0});
    pId->m_nDecimals = 2;
    pId->m_bCurrency = TRUE;
    pId->m_nCurrencyPosition = 1;
    pId->m_strCurrencySymbol = "NT$";
    pId->m_nNegativeFormat = 3;
    pId->SetIgnoreOnUpdateSet(TRUE);
    CSqlSource* pReplace = pId->GetReplaceValue(0);
    pReplace->m_strAction = h.GetCaption(32818);
    pReplace->m_strKind = "文字";
    pReplace->m_strText = "0";
    pId->m_nReplaceCount = 1;
    // A character column: hexadecimal, length restricted.
    auto* pNote = static_cast<CTextBoxAttributes*>(add(new CVwMLEdit, "Note", 2));
    pNote->SetColumnBinding({0, 1});
    pNote->m_bHexFormat = TRUE;
    pNote->m_bLowerCaseHex = TRUE;
    pNote->m_bRestrictLength = TRUE;
    // A SELECT-fed combo refreshed by another control, with three default
    // results for two result columns.
    auto* pCombo = static_cast<CComboBoxAttributes*>(add(new CVwCombo, "Customer", 3));
    pCombo->m_strValueSource = h.GetCaption(32937);
    pCombo->m_valueSourceTexts.Add("SELECT ID, NAME FROM SALES.CUSTOMERS");
    pCombo->m_nRefreshFrequency = 3;
    pCombo->m_refreshControls.Add("OrderId");
    pCombo->m_nBoundColumn = 2;
    pCombo->m_resultColumnNames.Add("ID");
    pCombo->m_resultColumnNames.Add("NAME");
    for (const char* v : {"1", "甲", "extra"}) pCombo->GetListValues().Add(v);
    auto* pListBox = static_cast<CTextBoxAttributes*>(add(new CVwListBox, "Kinds", 4));
    pListBox->m_strValueSource = h.GetCaption(32808);
    pListBox->m_valueSourceTexts.Add("A");
    pListBox->m_valueSourceTexts.Add("B");
    auto* pGrid = new CVwListExtCtrlOb;
    pGrid->m_settings.nListStyle = kListStyleIcon;
    pGrid->m_settings.bShowGrid = TRUE;
    auto* pGridRecord = static_cast<CListExtCtrlAttributes*>(add(pGrid, "Lines", 5));
    pGridRecord->AddColumn("QTY", "數量", 60, 1);
    pGridRecord->AddColumn("PRICE", "價格", 90, 2);
    pGridRecord->m_columnFormats[0] = "";  // unformatted, as the designer stores it
    pGridRecord->m_columnFormats[1] = "Number";
    pGridRecord->m_columnCurrency[1] = 1;
    pGridRecord->m_columnCurrencySymbols[1] = "$";
    pGridRecord->m_columnLocked[0] = 1;
    static_cast<CCheckBoxAttributes*>(add(new CVwCheck, "Paid", 6))
        ->SetCheckBoxValues("已核取", "=", "1", "Y", "N", "yes", "no");
    auto* pBoundCheck = static_cast<CCheckBoxAttributes*>(add(new CVwCheck, "Shipped", 7));
    pBoundCheck->SetColumnBinding({1, 1});
    pBoundCheck->SetCheckBoxValues("已核取", "=", "1", "1", "0", "Y", "N");
    auto setAction = [&](const char* code, LONG nId, UINT nCaption) -> CActionBtnAttributes& {
      auto* pBtn = new CVwBtn;
      add(pBtn, code, nId);
      CActionBtnAttributes& action = static_cast<CActionBtnCtrl*>(GetObjectCtrl(pBtn))->GetRecord();
      action.m_strAction = nCaption ? h.GetCaption(nCaption) : CString("Unknown");
      return action;
    };
    CActionBtnAttributes& sql = setAction("RunSql", 8, 33190);
    sql.m_params.Add("DELETE FROM SALES.ORDERS");
    sql.m_params.Add("已刪除");
    CActionBtnAttributes& lob = setAction("Photo", 9, 33249);
    for (const char* v : {"", "1", "0", "2", "JPG", ".jpg", "PNG", ".png"}) lob.m_secondList.Add(v);
    lob.m_params.Add("Kinds");
    setAction("Short", 10, 33249).m_secondList.Add("pdf");
    setAction("Other", 11, 0);
    CActionBtnAttributes& open = setAction("OpenLines", 12, 33188);
    open.m_strFormPath = "SALES.LINES";
    open.m_bServerForm = TRUE;
    open.m_params.Add("OrderId");
    open.m_secondList.Add("ORDER_ID");
    auto* pLabel = new CVwTextOb;
    pLabel->SetText("A & B < C");
    add(pLabel, "Label", 13);
    doc.SetNextControlId(14);
  }

  fs::path m_dir;
};

TEST_F(FormFileTest, ArchiveLayoutAndRoundTripOfEveryKind) {
  CVyrDoc doc;
  FillEveryKind(doc);
  Bytes bytes = ArchiveOf(doc);
  // The panel comes first, without a class tag: its first field is the
  // server name text.
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes[0], 4);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 5), "DEMO");
  const BYTE mark[] = {0xC0, 0xBD, 0xF0, 0xFF};
  auto it = std::search(bytes.begin(), bytes.end(), std::begin(mark), std::end(mark));
  ASSERT_NE(it, bytes.end());
  size_t at = size_t(it - bytes.begin());
  Bytes after(bytes.begin() + std::ptrdiff_t(at) + 4, bytes.begin() + std::ptrdiff_t(at) + 12);
  Bytes expected;
  PutLong(expected, 21);
  PutLong(expected, 4);
  EXPECT_EQ(after, expected);

  CVyrDoc back;
  ASSERT_TRUE(back.LoadArchive(bytes.data(), bytes.size()));
  EXPECT_EQ(back.GetNextControlId(), 21);
  EXPECT_EQ(back.GetObCount(), 20);
  EXPECT_STREQ(back.GetOb(4)->GetRuntimeClass()->m_lpszClassName, "CVwBtn");
  EXPECT_EQ(GetObjectCtrlId(back.GetOb(7)), 8);
  EXPECT_EQ(GetObjectCtrlId(back.GetOb(10)), -1);
  EXPECT_EQ(ArchiveOf(back), bytes);

  // Without the mark the number after the rules is the next control id and
  // the format version is 1.
  Bytes old(bytes.begin(), bytes.begin() + std::ptrdiff_t(at));
  PutLong(old, 33);
  old.insert(old.end(), bytes.begin() + std::ptrdiff_t(at) + 12, bytes.end());
  CVyrDoc oldDoc;
  ASSERT_TRUE(oldDoc.LoadArchive(old.data(), old.size()));
  EXPECT_EQ(oldDoc.GetNextControlId(), 33);

  // The version is that archive's alone: a record stored and read again
  // afterwards (as an undo step or the clipboard does) keeps the fields
  // format version 1 lacks.
  CTextBoxAttributes later;
  later.m_bHexFormat = TRUE;
  later.m_bLowerCaseHex = TRUE;
  later.m_bRestrictLength = TRUE;
  later.m_nNegativeFormat = 2;
  later.m_nCurrencyPosition = 3;
  later.GetReplaceValue(0)->m_strText = "'x'";
  CTextBoxAttributes again;
  ASSERT_TRUE(Load(Store(later), again));
  EXPECT_TRUE(again.m_bHexFormat);
  EXPECT_TRUE(again.m_bLowerCaseHex);
  EXPECT_TRUE(again.m_bRestrictLength);
  EXPECT_EQ(again.m_nNegativeFormat, 2);
  EXPECT_EQ(again.m_nCurrencyPosition, 3);
  EXPECT_EQ(again.GetReplaceValue(0)->m_strText, "'x'");
}

TEST_F(FormFileTest, ARenameCarriesToEveryReferenceByNameAndIsStored) {
  CVyrDoc doc;
  FillDescribedForm(doc);
  auto record = [&](const char* code) -> CCtrlAttributes* {
    for (INT_PTR i = 0; i < doc.GetObCount(); ++i)
      if (doc.GetOb(i)->GetCode() == code) return GetObjectCtrl(doc.GetOb(i))->GetAttributes();
    return nullptr;
  };
  auto* pCombo = static_cast<CComboBoxAttributes*>(record("Customer"));
  pCombo->m_valueSourceTexts[0] = "SELECT ID FROM T WHERE A = [orderid:2.1] AND B = '[OrderId]' OR C = ['OrderId']";
  auto* pValue = new CRuleValueOb;
  pValue->SetTargetId(2);
  pValue->SetValue("[OrderId]");
  doc.GetRuleGroup().AddItem(pValue);
  auto& sql = *static_cast<CActionBtnAttributes*>(record("RunSql"));
  sql.m_params[0] = "DELETE FROM SALES.ORDERS WHERE ID = [OrderId]";
  auto& open = *static_cast<CActionBtnAttributes*>(record("OpenLines"));
  open.m_params[0] = "OrderId.ID";
  // A default formula names the control; a plain default is a value.
  auto* pNote = static_cast<CTextBoxAttributes*>(record("Note"));
  pNote->m_strDefaultValue = "=[OrderId]*2";
  auto* pKinds = static_cast<CTextBoxAttributes*>(record("Kinds"));
  pKinds->m_strDefaultValue = "[OrderId]";

  EXPECT_EQ(CNameReferences::Find(doc, "OrderId").objects.size(), 4u);
  EXPECT_TRUE(CNameReferences::Find(doc, "OrderId").bRules);
  ASSERT_TRUE(doc.SetObjectName(1, "OrderNo"));
  EXPECT_EQ(pCombo->m_refreshControls[0], "OrderNo");
  EXPECT_EQ(pCombo->m_valueSourceTexts[0],
            "SELECT ID FROM T WHERE A = [OrderNo:2.1] AND B = '[OrderId]' OR C = ['OrderNo']");
  EXPECT_EQ(pValue->GetValue(), "[OrderNo]");
  EXPECT_EQ(sql.m_params[0], "DELETE FROM SALES.ORDERS WHERE ID = [OrderNo]");
  EXPECT_EQ(open.m_params[0], "OrderNo.ID");
  EXPECT_EQ(pNote->m_strDefaultValue, "=[OrderNo]*2");
  EXPECT_EQ(pKinds->m_strDefaultValue, "[OrderId]");
  EXPECT_TRUE(CNameReferences::Find(doc, "OrderId").objects.empty());

  // Stored and read back, the trigger and the link are still there.
  Bytes bytes = ArchiveOf(doc);
  CVyrDoc back;
  ASSERT_TRUE(back.LoadArchive(bytes.data(), bytes.size()));
  for (INT_PTR i = 0; i < back.GetObCount(); ++i) {
    CFormCtrl* pCtrl = GetObjectCtrl(back.GetOb(i));
    if (back.GetOb(i)->GetCode() == "Customer") {
      auto* pBack = static_cast<CComboBoxAttributes*>(pCtrl->GetAttributes());
      ASSERT_EQ(pBack->m_refreshControls.GetSize(), 1);
      EXPECT_EQ(pBack->m_refreshControls[0], "OrderNo");
      EXPECT_EQ(pBack->m_nRefreshFrequency, 3);
    } else if (back.GetOb(i)->GetCode() == "OpenLines") {
      auto* pBack = static_cast<CActionBtnAttributes*>(pCtrl->GetAttributes());
      ASSERT_EQ(pBack->m_params.GetSize(), 1);
      EXPECT_EQ(pBack->m_params[0], "OrderNo.ID");
    }
  }

  // While another control keeps the old name, what names it is that one's.
  ASSERT_TRUE(doc.SetObjectName(2, "OrderNo"));
  ASSERT_TRUE(doc.SetObjectName(1, "Renamed"));
  EXPECT_EQ(pCombo->m_refreshControls[0], "OrderNo");
}

// Each place a form can name a control, renamed with it, found before the
// rename (what undo keeps) and stored so.
TEST_F(FormFileTest, ARenameReachesEveryPlaceAFormNamesAControl) {
  IFormModelHost& h = FormModelHost();
  auto addRule = [](CVyrDoc& d, CRuleItem* p) {
    d.GetRuleGroup().AddItem(p);
    d.GetRuleGroup().SetOwner(&d);
  };
  // A rule whose values come from a SELECT naming the control, with a
  // message of its own.
  auto addSelectRule = [&](CVyrDoc& d, auto* p, const char* reference) {
    CStringArray v;
    v.Add(CString("SELECT A FROM T WHERE B = ") + reference);
    p->SetValues(v);
    p->SetSource(CRuleValueList::kSelect);
    p->SetTargetId(2);
    p->SetMessage("typed");
    addRule(d, p);
  };
  auto firstRule = [](CVyrDoc& d) { return static_cast<CRuleOb*>(d.GetRuleGroup().GetItems()[0]); };
  auto values = [](CRuleOb* p) {
    if (auto* s = dynamic_cast<CRuleStringOb*>(p)) return s->GetValueList().m_values[0];
    return static_cast<CRuleListOb*>(p)->GetValueList().m_values[0];
  };
  const struct {
    const char* what;
    bool bPanel;  // else the rules hold it
    std::function<void(CVyrDoc&)> make;
    std::function<CString(CVyrDoc&)> read;
    const char* after;
  } cases[] = {
      {"a text rule's SELECT", false,
       [&](CVyrDoc& d) { addSelectRule(d, new CRuleStringOb(CRuleOb::kContains, nullptr), "[OrderId]"); },
       [&](CVyrDoc& d) { return values(firstRule(d)); }, "SELECT A FROM T WHERE B = [OrderNo]"},
      {"a list rule's SELECT", false,
       [&](CVyrDoc& d) { addSelectRule(d, new CRuleListOb(CRuleOb::kEqual, nullptr), "[OrderId:2]"); },
       [&](CVyrDoc& d) { return values(firstRule(d)); }, "SELECT A FROM T WHERE B = [OrderNo:2]"},
      {"a default message naming the control", false,
       [&](CVyrDoc& d) {
         auto* p = new CRuleLengthOb(CRuleOb::kLengthLess, nullptr);
         p->SetLength(8);
         p->SetTargetId(1);
         addRule(d, p);
         p->SetDefaultMessage();
       },
       [&](CVyrDoc& d) {
         CString s = firstRule(d)->GetMessage();
         return CString(s.Find("OrderNo") >= 0 && s.Find("OrderId") < 0 ? "OrderNo" : s.GetString());
       },
       "OrderNo"},
      {"a default message naming an operand", false,
       [&](CVyrDoc& d) {
         auto* p = new CRuleValueOb(CRuleOb::kGreater, nullptr);
         p->SetValue("[OrderId]");
         p->SetTargetId(2);
         addRule(d, p);
         p->SetDefaultMessage();
       },
       [&](CVyrDoc& d) {
         CString s = firstRule(d)->GetMessage();
         return CString(s.Find("[OrderNo]") >= 0 ? "[OrderNo]" : s.GetString());
       },
       "[OrderNo]"},
      {"the initial Refresh", true,
       [&](CVyrDoc& d) {
         CActionBtnAttributes& a = d.GetPanelRecord().GetInitialAction();
         a.m_strAction = h.GetCaption(33041);
         a.m_params.Add("Note");
         a.m_params.Add("orderid");
       },
       [&](CVyrDoc& d) { return d.GetPanelRecord().GetInitialAction().m_params[1]; }, "OrderNo"},
      {"the initial Open form", true,
       [&](CVyrDoc& d) {
         CActionBtnAttributes& a = d.GetPanelRecord().GetInitialAction();
         a.m_strAction = h.GetCaption(CActionBtnAttributes::kOpenCaption);
         a.m_params.Add("OrderId.ID");
         a.m_secondList.Add("Lines.vyr");
       },
       [&](CVyrDoc& d) { return d.GetPanelRecord().GetInitialAction().m_params[0]; }, "OrderNo.ID"},
      {"the initial Launch by name", true,
       [&](CVyrDoc& d) {
         d.GetPanelRecord().m_strInitialActionName = h.GetCaption(33058);
         d.GetPanelRecord().GetInitialActionParams().Add("OrderId");
       },
       [&](CVyrDoc& d) { return d.GetPanelRecord().GetInitialActionParams()[0]; }, "OrderNo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CVyrDoc doc;
    FillDescribedForm(doc);
    doc.GetRuleGroup().DeleteItems();
    c.make(doc);
    const CNameReferences::Holders found = CNameReferences::Find(doc, "OrderId");
    EXPECT_EQ(found.bPanel != FALSE, c.bPanel);
    EXPECT_EQ(found.bRules != FALSE, !c.bPanel);
    ASSERT_TRUE(doc.SetObjectName(1, "OrderNo"));
    EXPECT_STREQ(c.read(doc), c.after);
    EXPECT_TRUE(CNameReferences::DescribeLost(doc).IsEmpty()) << CNameReferences::DescribeLost(doc).GetString();
    Bytes bytes = ArchiveOf(doc);
    CVyrDoc back;
    ASSERT_TRUE(back.LoadArchive(bytes.data(), bytes.size()));
    EXPECT_STREQ(c.read(back), c.after);
    if (!c.bPanel) {
      EXPECT_EQ(firstRule(back)->GetMessage(), firstRule(doc)->GetMessage()) << "a typed message stays";
    }
  }
}

TEST_F(FormFileTest, AnInitialActionNamingNoControlIsNamedBeforeTheStore) {
  CVyrDoc doc;
  FillDescribedForm(doc);
  CActionBtnAttributes& a = doc.GetPanelRecord().GetInitialAction();
  a.m_strAction = FormModelHost().GetCaption(33058);
  a.m_params.Add("Gone");
  EXPECT_EQ(CNameReferences::DescribeLost(doc), "表單的起始動作：\"Gone\"\n");
}

TEST_F(FormFileTest, DamagedArchiveLeavesTheFormEmpty) {
  CVyrDoc doc;
  FillEveryKind(doc);
  Bytes bytes = ArchiveOf(doc);
  for (size_t cut : {size_t(3), bytes.size() / 2, bytes.size() - 1}) {
    CVyrDoc back;
    FillEveryKind(back);
    EXPECT_FALSE(back.LoadArchive(bytes.data(), cut)) << cut;
    EXPECT_EQ(back.GetObCount(), 0);
    EXPECT_TRUE(back.GetRuleGroup().IsEmpty());
  }
}

TEST_F(FormFileTest, SavesAndOpensBothFiles) {
  CVyrDoc doc;
  FillEveryKind(doc);
  fs::path vyrPath = m_dir / "Sales.vyr", qojPath = m_dir / "Sales.qoj";
  ASSERT_TRUE(doc.OnSaveDocument(vyrPath.c_str()));
  // The save has set the next control id from the ids in use.
  EXPECT_EQ(doc.GetNextControlId(), 10);
  Bytes bytes = ArchiveOf(doc);
  ASSERT_TRUE(fs::exists(vyrPath));
  ASSERT_TRUE(fs::exists(qojPath));
  EXPECT_EQ(fs::directory_iterator(m_dir) == fs::directory_iterator(), false);
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2);
  for (const fs::path& path : {vyrPath, qojPath}) {
    CVyrDoc back;
    ASSERT_TRUE(back.OnOpenDocument(path.c_str())) << path;
    EXPECT_EQ(ArchiveOf(back), bytes) << path;
  }
  // A name in other letter case goes the same ways.
  fs::path upper = m_dir / "COPY.QOJ";
  fs::copy_file(qojPath, upper);
  CVyrDoc back;
  EXPECT_TRUE(back.OnOpenDocument(upper.c_str()));
}

TEST_F(FormFileTest, XmlFileHoldsDescriptionAndParts) {
  CVyrDoc doc;
  FillEveryKind(doc);
  doc.SetTitle("Sales");
  fs::path qojPath = m_dir / "Sales.qoj";
  ASSERT_TRUE(doc.OnSaveDocument(qojPath.c_str()));
  EXPECT_FALSE(fs::exists(m_dir / "Sales.vyr"));
  std::string text = ReadAll(qojPath);
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" standalone=\"yes\"?>\r\n  <FORM>\r\n    <OWNER></OWNER>\r\n"
                       "    <NAME>Sales</NAME>\r\n",
                       0),
            0u)
      << text.substr(0, 200);
  // Written from the last object to the first: the connector first with tab
  // order 1, the edit last with tab order 20.
  size_t first = text.find("<CONTROLNAME>Connect20</CONTROLNAME>");
  size_t last = text.find("<CONTROLNAME>Edit1</CONTROLNAME>");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(last, std::string::npos);
  EXPECT_LT(first, last);
  EXPECT_NE(text.find("<TEXT>文字 &amp; &lt;Edit&gt;</TEXT>"), std::string::npos);
  EXPECT_NE(text.find("<DEFAULTVALUE>預設</DEFAULTVALUE>"), std::string::npos);
  EXPECT_NE(text.find("<BUTTONACTION>17</BUTTONACTION>\r\n      <MULTIPLE>\r\n        <ACTION id=\"0\">\r\n"
                      "          <BUTTONACTION>1</BUTTONACTION>"),
            std::string::npos);
  size_t data = text.find("<DEVELOPERDATA>");
  ASSERT_NE(data, std::string::npos);
  EXPECT_GT(data, text.rfind("</CONTROL>"));
  CString strData = FindTagInFile("<DEVELOPERDATA>", qojPath.c_str());
  DWORD nParts = 0;
  ASSERT_TRUE(GetTagNumber(strData, "<PARTS>", nParts));
  CString strLast;
  EXPECT_TRUE(GetTagText(strData, CString(("<" + std::to_string(nParts - 1) + ">").c_str()), strLast));
  EXPECT_FALSE(GetTagText(strData, CString(("<" + std::to_string(nParts) + ">").c_str()), strLast));
}

// The description half of one form, pinned by a golden file that was
// checked element by element against the file format's element lists.
TEST_F(FormFileTest, DescriptionMatchesGoldenFile) {
  const std::string kGolden = ORLUND_FIXTURES "/formfile/described.qoj";
  CVyrDoc doc;
  FillDescribedForm(doc);
  CXmlDocument xml;
  ASSERT_TRUE(doc.BuildFormXml(nullptr, "Orders", nullptr, 1, &xml));
  xml.SetIndent(1, 0, 2);
  xml.SetWriteFlags(256);
  CByteArray bytes;
  ASSERT_TRUE(xml.Write(bytes));
  std::string written(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
  if (std::getenv("ORLUND_WRITE_GOLDEN")) {
    fs::create_directories(fs::path(kGolden).parent_path());
    WriteAll(kGolden, written);
  }
  std::string golden = ReadAll(kGolden);
  ASSERT_FALSE(golden.empty()) << "missing " << kGolden << " (run once with ORLUND_WRITE_GOLDEN=1)";
  EXPECT_EQ(written, golden);
}

// What the description writes for cases the golden form does not show.
TEST_F(FormFileTest, DescriptionEdges) {
  CVyrDoc doc;
  FillDescribedForm(doc);
  auto textOf = [&](CVyrDoc& d) {
    CXmlDocument xml;
    d.BuildFormXml(nullptr, "F", nullptr, 0, &xml);
    CByteArray bytes;
    xml.Write(bytes);
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
  };
  // A column outside the collection, a table index past the tables, and an
  // empty collection give no reference.
  CString strText;
  BOOL bNumeric = FALSE;
  EXPECT_TRUE(doc.GetColumnRefText({1, 1}, strText, bNumeric));
  EXPECT_EQ(strText, "SALES.\"order lines\".\"Qty\"");
  EXPECT_TRUE(bNumeric);
  EXPECT_TRUE(doc.GetColumnRefText({0, 2}, strText, bNumeric));
  EXPECT_TRUE(bNumeric);  // LOB columns are written without quotes too
  EXPECT_TRUE(doc.GetColumnRefText({0, 1}, strText, bNumeric));
  EXPECT_FALSE(bNumeric);
  for (CColumnBinding binding : {CColumnBinding{0, 3}, CColumnBinding{2, 0}, CColumnBinding{-1, 0}, CColumnBinding{0, -1}})
    EXPECT_FALSE(doc.GetColumnRefText(binding, strText, bNumeric)) << binding.nTableIndex << "," << binding.nColumnIndex;
  doc.GetPanelRecord().AddTable(MakeTable("S", "EMPTY", {}));
  EXPECT_FALSE(doc.GetColumnRefText({2, 0}, strText, bNumeric));

  std::string text = textOf(doc);
  EXPECT_NE(text.find("<RESTRICTED>Y</RESTRICTED>"), std::string::npos);
  // The quote style the form was saved with when it has no server object.
  doc.GetPanelRecord().m_serverDescription.nQuoteStyle = 1;
  EXPECT_NE(textOf(doc).find("<TABLES>SALES.ORDERS,SALES.&apos;order lines&apos;,S.EMPTY</TABLES>"), std::string::npos);
  CVyrDoc empty;
  std::string bare = textOf(empty);
  EXPECT_EQ(bare.find("<RULES>"), std::string::npos);
  EXPECT_NE(bare.find("<JOINS></JOINS>"), std::string::npos);
  EXPECT_NE(bare.find("<PRIMARYTABLE></PRIMARYTABLE>"), std::string::npos);
}

// Before a save repeated control ids are renumbered and repeated names
// stop it before anything is written.
TEST_F(FormFileTest, SaveMakesIdsUniqueAndRefusesRepeatedNames) {
  CVyrDoc doc;
  FillEveryKind(doc);
  GetObjectCtrl(doc.GetOb(3))->SetControlID(1);
  GetObjectCtrl(doc.GetOb(5))->SetControlID(1);
  doc.SetNextControlId(2);
  fs::path path = m_dir / "Ids.vyr";
  ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
  std::set<LONG> ids;
  for (INT_PTR i = 0; i < doc.GetObCount(); ++i)
    if (GetObjectCtrl(doc.GetOb(i))) {
      EXPECT_TRUE(ids.insert(GetObjectCtrlId(doc.GetOb(i))).second) << i;
    }
  EXPECT_EQ(GetObjectCtrlId(doc.GetOb(0)), 1);
  // Objects past the ninth have no descriptor: the highest id is 9.
  EXPECT_EQ(GetObjectCtrlId(doc.GetOb(3)), 10);
  EXPECT_EQ(GetObjectCtrlId(doc.GetOb(5)), 11);
  EXPECT_EQ(doc.GetNextControlId(), 12);

  doc.GetOb(7)->SetCode("Edit1", -1);
  doc.GetOb(9)->SetCode("Edit1", -1);
  doc.GetOb(10)->SetCode("Combo3", -1);
  fs::path other = m_dir / "Names.vyr";
  ExpectMessageBox(IDOK, "\"Edit1\" \"Combo3\"");
  EXPECT_FALSE(doc.OnSaveDocument(other.c_str()));
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_FALSE(fs::exists(other));
  EXPECT_FALSE(fs::exists(m_dir / "Names.qoj"));
  // Names that differ only in letter case are one name to the user program.
  doc.GetOb(9)->SetCode("Total", -1);
  doc.GetOb(10)->SetCode("Other", -1);
  doc.GetOb(11)->SetCode("TOTAL", -1);
  ExpectMessageBox(IDOK, "\"Total\" \"TOTAL\"");
  EXPECT_FALSE(doc.OnSaveDocument(other.c_str()));
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_FALSE(fs::exists(other));
}

// A form may hold the largest id (a file can say anything): repeats of it
// take the lowest ids no control holds, never one past the largest, and
// the next id stored is the next free one.
TEST_F(FormFileTest, SaveOfAFormHoldingTheLargestIdGivesRepeatsFreeIds) {
  constexpr LONG kMax = std::numeric_limits<LONG>::max();
  CVyrDoc doc;
  FillEveryKind(doc);
  for (INT_PTR i : {1, 3, 5}) GetObjectCtrl(doc.GetOb(i))->SetControlID(kMax);
  ASSERT_TRUE(doc.OnSaveDocument((m_dir / "Largest.vyr").c_str()));
  const LONG expected[] = {1, kMax, 3, 2, 5, 4, 7, 8, 9};
  for (INT_PTR i = 0; i < 9; ++i) EXPECT_EQ(GetObjectCtrlId(doc.GetOb(i)), expected[i]) << i;
  EXPECT_EQ(doc.GetNextControlId(), 6);
}

// A join or sort that names no column of the form's tables (a damaged
// form) would be missing from the description, and the user program would
// refuse its search: the form is not stored while it has one; the refusal
// names each such condition and nothing is written.
TEST_F(FormFileTest, ConditionsThatNameNoColumnStopTheSave) {
  CVyrDoc doc;
  FillDescribedForm(doc);
  CPanelAttributes& panel = doc.GetPanelRecord();
  EXPECT_EQ(doc.DescribeBrokenConditions(), "");
  auto addJoin = [&](LONG lt, SHORT lc, LONG rt, SHORT rc) {
    auto* pJoin = new CJoinCondition;
    pJoin->m_nLeftTable = lt;
    pJoin->m_nLeftColumn = lc;
    pJoin->m_nRightTable = rt;
    pJoin->m_nRightColumn = rc;
    panel.GetJoinConditions().Add(pJoin);
  };
  addJoin(0, 1, 1, 5);   // a column past the table's columns
  addJoin(4, 0, 0, 0);   // a table past the form's tables
  addJoin(0, -1, 1, 1);  // no column at all
  auto* pSort = new CSortCondition;
  pSort->m_nTable = 0;
  pSort->m_nColumn = 7;
  panel.GetSortConditions().Add(pSort);
  const std::string lines =
      "結合條件 2：SALES.ORDERS.NOTE = SALES.\"order lines\".?\n"
      "結合條件 3：?.? = SALES.ORDERS.ID\n"
      "結合條件 4：SALES.ORDERS.? = SALES.\"order lines\".\"Qty\"\n"
      "排序條件 3：SALES.ORDERS.?\n";
  EXPECT_EQ(std::string(doc.DescribeBrokenConditions().GetString()), lines);
  CXmlDocument xml;
  EXPECT_FALSE(doc.BuildFormXml(nullptr, "F", nullptr, 1, &xml)) << "the description would lack them";

  for (const char* name : {"Broken.vyr", "Broken.qoj"}) {
    ExpectMessageBox(IDOK, lines);
    EXPECT_FALSE(doc.OnSaveDocument((m_dir / name).c_str())) << name;
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_FALSE(fs::exists(m_dir / "Broken.vyr"));
    EXPECT_FALSE(fs::exists(m_dir / "Broken.qoj"));
  }

  // Taken out (as the form properties' pages do), the form stores whole.
  for (auto [pList, nKept] : {std::pair{&panel.GetJoinConditions(), 1}, {&panel.GetSortConditions(), 2}}) {
    for (INT_PTR i = pList->GetSize(); i-- > nKept;) {
      delete (*pList)[i];
      pList->RemoveAt(i);
    }
  }
  EXPECT_EQ(doc.DescribeBrokenConditions(), "");
  ASSERT_TRUE(doc.OnSaveDocument((m_dir / "Broken.vyr").c_str()));
  const std::string text = ReadAll(m_dir / "Broken.qoj");
  EXPECT_NE(text.find("<JOINS>SALES.ORDERS.ID=SALES.&quot;order lines&quot;.ORDER_ID</JOINS>"), std::string::npos);
  EXPECT_NE(text.find("<ORDERS>SALES.&quot;order lines&quot;.&quot;Qty&quot; DESC,SALES.ORDERS.ID ASC</ORDERS>"),
            std::string::npos);
}

// A control bound to a column the form's tables do not have would be
// described with an empty column: a LOB launch (also one step of a
// multiple action) whose column went with its table or past the table's
// columns, a box bound past them. The form is not stored while it has one;
// the refusal names each control, and nothing is written.
TEST_F(FormFileTest, ControlsBoundToAColumnTheFormLacksStopTheSave) {
  CVyrDoc doc;
  FillDescribedForm(doc);
  EXPECT_EQ(doc.DescribeBrokenBindings(), "");
  CActionBtnAttributes& photo = static_cast<CActionBtnCtrl*>(GetObjectCtrl(doc.GetObByCode("Photo")))->GetRecord();
  auto* pBox = dynamic_cast<CTextBoxAttributes*>(GetObjectCtrl(doc.GetObByCode("OrderId"))->GetAttributes());
  ASSERT_NE(pBox, nullptr);
  auto* pMultiple = new CVwBtn;
  pMultiple->SetCode("Both", -1);
  pMultiple->SetRect(CRect(10, 300, 90, 320));
  GetObjectCtrl(pMultiple)->SetControlID(14);
  doc.AddOb(pMultiple);
  CActionBtnAttributes& both = static_cast<CActionBtnCtrl*>(GetObjectCtrl(pMultiple))->GetRecord();
  both.m_strAction = FormModelHost().GetCaption(33223);
  for (UINT nCaption : {33190u, 33249u}) {
    auto* pStep = new CActionBtnAttributes;
    pStep->m_strAction = FormModelHost().GetCaption(nCaption);
    both.AddSubAction(pStep);
  }
  CActionBtnAttributes& launch = *both.GetSubAction(1);
  for (const char* v : {"pdf", "", "1", "1"}) launch.m_secondList.Add(v);
  launch.SetColumnBinding({1, 1});
  EXPECT_EQ(doc.DescribeBrokenBindings(), "") << "every column is there";

  const struct {
    const char* name;
    std::function<void()> breakIt;
    const char* line;
  } cases[] = {
      {"a launch whose table was deleted", [&] { photo.SetColumnBinding({}); }, "控制項 Photo：?.?\n"},
      {"a launch past its table's columns", [&] { photo.SetColumnBinding({0, 3}); },
       "控制項 Photo：SALES.ORDERS.?\n"},
      {"a step of a multiple action", [&] { launch.SetColumnBinding({1, 2}); },
       "控制項 Both：SALES.\"order lines\".?\n"},
      {"a box past its table's columns", [&] { pBox->SetColumnBinding({0, 7}); },
       "控制項 OrderId：SALES.ORDERS.?\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.breakIt();
    EXPECT_EQ(std::string(doc.DescribeBrokenBindings().GetString()), c.line);
    CXmlDocument xml;
    EXPECT_FALSE(doc.BuildFormXml(nullptr, "F", nullptr, 1, &xml)) << "the description would lack the column";
    for (const char* name : {"Bound.vyr", "Bound.qoj"}) {
      ExpectMessageBox(IDOK, c.line);
      EXPECT_FALSE(doc.OnSaveDocument((m_dir / name).c_str())) << name;
      EXPECT_EQ(PendingMessageBoxes(), 0u);
      EXPECT_FALSE(fs::exists(m_dir / "Bound.vyr"));
      EXPECT_FALSE(fs::exists(m_dir / "Bound.qoj"));
    }
    photo.SetColumnBinding({0, 2});
    launch.SetColumnBinding({1, 1});
    pBox->SetColumnBinding({0, 0});
  }
  // Unbound, the box stores whole; the launches write their columns.
  pBox->SetColumnBinding({});
  ASSERT_TRUE(doc.OnSaveDocument((m_dir / "Bound.vyr").c_str()));
  const std::string text = ReadAll(m_dir / "Bound.qoj");
  EXPECT_NE(text.find("<COLUMN>SALES.ORDERS.PHOTO</COLUMN>"), std::string::npos);
  EXPECT_NE(text.find("<COLUMN>SALES.&quot;order lines&quot;.&quot;Qty&quot;</COLUMN>"), std::string::npos);
}

TEST_F(FormFileTest, DesignerDataPacking) {
  std::mt19937 rng(7);
  Bytes noise(3000);
  for (BYTE& b : noise) b = BYTE(rng());
  Bytes repeat(5000, 'a');
  for (const Bytes& archive : {noise, repeat, Bytes{}, Bytes{1, 2, 3}}) {
    CString strText = PackDesignerData(archive.data(), archive.size());
    CByteArray block;
    ASSERT_TRUE(Base64Decode(strText.GetString(), size_t(strText.GetLength()), block));
    ASSERT_GE(block.GetSize(), 6);
    // Stored when zlib cannot shrink it, compressed when it can.
    EXPECT_EQ(block[1], archive == repeat ? 1 : 0);
    CByteArray out;
    ASSERT_TRUE(UnpackDesignerData(strText, out));
    EXPECT_EQ(Bytes(out.GetData(), out.GetData() + out.GetSize()), archive);
  }
}

// The zlib stream's checksum is taken a run of bytes at a time: lengths
// around the runs' ends (1,024 and 4,096 bytes) and bytes of the highest
// value read back whole, and a stream whose checksum, header or end is
// damaged is refused.
TEST_F(FormFileTest, DesignerDataChecksum) {
  std::mt19937 rng(11);
  for (size_t nLength :
       {size_t(1023), size_t(1024), size_t(1025), size_t(4096), size_t(4111), size_t(5553), size_t(70001)}) {
    for (bool bHigh : {false, true}) {
      Bytes archive(nLength);
      for (size_t i = 0; i < nLength; ++i) archive[i] = bHigh ? BYTE(0xFF - rng() % 2) : BYTE("form"[i % 4] + rng() % 3);
      const CString strText = PackDesignerData(archive.data(), archive.size());
      CByteArray block;
      ASSERT_TRUE(Base64Decode(strText.GetString(), size_t(strText.GetLength()), block));
      ASSERT_EQ(block[1], 1) << nLength;
      CByteArray out;
      ASSERT_TRUE(UnpackDesignerData(strText, out)) << nLength << (bHigh ? " high" : "");
      EXPECT_TRUE(Bytes(out.GetData(), out.GetData() + out.GetSize()) == archive) << nLength;

      const Bytes packed(block.GetData(), block.GetData() + block.GetSize());
      auto damaged = [&](const std::function<void(Bytes&)>& edit) {
        Bytes b = packed;
        edit(b);
        CByteArray none;
        return !UnpackDesignerData(Base64Encode(b.data(), b.size()), none);
      };
      EXPECT_TRUE(damaged([](Bytes& b) { b.back() ^= 1; })) << "checksum " << nLength;
      EXPECT_TRUE(damaged([](Bytes& b) { b[b.size() - 4] ^= 0x80; })) << "checksum " << nLength;
      EXPECT_TRUE(damaged([](Bytes& b) { b.resize(b.size() - 2); })) << "end cut " << nLength;
      EXPECT_TRUE(damaged([](Bytes& b) { b[6] = 0x79; })) << "method " << nLength;
      EXPECT_TRUE(damaged([](Bytes& b) { b[7] ^= 0x20; })) << "dictionary " << nLength;
    }
  }
}

TEST_F(FormFileTest, Base64DecodingEdges) {
  struct Case {
    const char* text;
    const char* bytes;
    bool ok;
  } cases[] = {
      {"QUJD", "ABC", true},        {"QUJD=", "ABC", true},  {"QU\r\nJ D", "ABC", true},
      {"QUJDRA==", "ABCD", true},   {"QUJDREU=", "ABCDE", true}, {"QUJDREV", "ABC", true},
      {"QUJ*", "", false},          {"", "", true},
  };
  for (const Case& c : cases) {
    CByteArray out;
    EXPECT_EQ(Base64Decode(c.text, strlen(c.text), out) != FALSE, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetSize())), c.bytes)
          << c.text;
    }
  }
}

TEST_F(FormFileTest, DamagedDesignerDataIsRefusedWithoutAllocating) {
  auto block = [](BYTE flag, uint32_t length, const Bytes& payload) {
    Bytes b{0, flag};
    PutLong(b, int32_t(length));
    b.insert(b.end(), payload.begin(), payload.end());
    return Base64Encode(b.data(), b.size());
  };
  CByteArray out;
  EXPECT_FALSE(UnpackDesignerData(block(0, 0xFFFFFFF0u, {1, 2, 3}), out));
  EXPECT_FALSE(UnpackDesignerData(block(1, 0xFFFFFFF0u, {0x78, 0x9c, 3}), out));
  EXPECT_FALSE(UnpackDesignerData(block(1, 10, {1, 2, 3, 4}), out));
  EXPECT_FALSE(UnpackDesignerData(block(0, 5, {1, 2, 3, 4}), out));
  EXPECT_FALSE(UnpackDesignerData("QUJD", out));
  EXPECT_TRUE(UnpackDesignerData(block(0, 2, {1, 2, 3, 4}), out));
  EXPECT_EQ(out.GetSize(), 2);
  // A whole stream that makes what it claims, past the most a form takes:
  // refused before anything is inflated.
  const CString strBomb = ZeroDesignerData(CFormArchive::kMaxFormBytes + (1 << 20));
  BOOL bRead = TRUE;
  const std::optional<long> rise = PeakRiseKb([&] { bRead = UnpackDesignerData(strBomb, out); });
  EXPECT_FALSE(bRead);
  if (rise) {
    EXPECT_LT(*rise, 16 * 1024);
  }
  // A form of 20 MB would cost more than a step may take to open and show.
  EXPECT_FALSE(UnpackDesignerData(ZeroDesignerData(20 << 20), out));
}

// A block claims the archive's length before its stream is checked: the
// archive grows as the stream inflates, so a stream that breaks off or
// ends early costs what it gave, not what its header claims, and one that
// inflates far beyond its first guess still reads back whole.
TEST_F(FormFileTest, DesignerDataGrowsAsItInflates) {
  auto block = [](uint32_t length, const Bytes& payload) {
    Bytes b{0, 1};
    PutLong(b, int32_t(length));
    b.insert(b.end(), payload.begin(), payload.end());
    return Base64Encode(b.data(), b.size());
  };
  std::mt19937 rng(5);
  Bytes noise(120000);
  for (BYTE& b : noise) b = BYTE(rng());
  // A whole stream of 120 KB: the noise in stored blocks, as zlib keeps
  // what it cannot shrink.
  Bytes stored{0x78, 0x01};
  for (size_t at = 0; at < noise.size(); at += 60000) {
    const size_t n = std::min<size_t>(60000, noise.size() - at);
    stored.push_back(at + n == noise.size() ? 1 : 0);
    for (size_t v : {n, ~n}) {
      stored.push_back(BYTE(v));
      stored.push_back(BYTE(v >> 8));
    }
    stored.insert(stored.end(), noise.begin() + std::ptrdiff_t(at), noise.begin() + std::ptrdiff_t(at + n));
  }
  stored.insert(stored.end(), 4, 0);  // the checksum: never reached
  // A header, then a block of a kind deflate does not have.
  Bytes broken(120000, 0xFF);
  broken[0] = 0x78;
  broken[1] = 0x9c;
  const uint32_t nClaim = 100u << 20;  // within what 120 KB may inflate to
  for (const Bytes* payload : {&stored, &broken}) {
    const CString strText = block(nClaim, *payload);
    CByteArray out;
    BOOL bRead = TRUE;
    const std::optional<long> rise = PeakRiseKb([&] { bRead = UnpackDesignerData(strText, out); });
    EXPECT_FALSE(bRead);
    if (rise) {
      EXPECT_LT(*rise, 16 * 1024) << (payload == &stored ? "ended early" : "broken off");
    }
  }

  Bytes archive(4 << 20);
  for (size_t i = 0; i < archive.size(); ++i) archive[i] = BYTE("form"[i % 4] + i / 4096 % 3);
  const CString strText = PackDesignerData(archive.data(), archive.size());
  CByteArray out;
  ASSERT_TRUE(UnpackDesignerData(strText, out));
  EXPECT_TRUE(Bytes(out.GetData(), out.GetData() + out.GetSize()) == archive);
}

// The tag is looked for many places at a time: it is found at every
// place within and across those strides, behind starts of it that break
// off, and up to the file's last byte.
TEST_F(FormFileTest, TagFoundAtEveryPlace) {
  const fs::path path = m_dir / "tag.qoj";
  for (size_t nBefore = 0; nBefore < 140; ++nBefore) {
    std::string before;
    while (before.size() < nBefore) before += "<DEVELOPERDAT<D <DEVELOPERDATA <";
    before.resize(nBefore);
    WriteAll(path, before + "<DEVELOPERDATA>x" + std::to_string(nBefore) + "</DEVELOPERDATA>");
    EXPECT_EQ(std::string(FindTagInFile("<DEVELOPERDATA>", path.c_str()).GetString()), "x" + std::to_string(nBefore));
  }
  WriteAll(path, std::string(200, '<') + "<DEVELOPERDATA>abc");
  EXPECT_EQ(FindTagInFile("<DEVELOPERDATA>", path.c_str()), CString("abc"));
  WriteAll(path, std::string(200, '<') + "<DEVELOPERDATA");
  EXPECT_EQ(FindTagInFile("<DEVELOPERDATA>", path.c_str()), CString());
}

TEST_F(FormFileTest, PartsAreFoundByTextSearch) {
  Bytes archive(400);
  std::mt19937 rng(3);
  for (BYTE& b : archive) b = BYTE(rng());
  CString strText = PackDesignerData(archive.data(), archive.size());
  ASSERT_GT(strText.GetLength(), 500);
  std::string parts;
  int nParts = (strText.GetLength() + 249) / 250;
  for (int i = 0; i < nParts; ++i)
    parts += "<" + std::to_string(i) + ">" + std::string(strText.Mid(i * 250, 250).GetString()) + "</" +
             std::to_string(i) + ">";
  // The start tag cut where a piece of the file ends (at 254 bytes, and at
  // 64 KiB, the size the reader reads), a PARTS one above the parts
  // present, and a huge PARTS: all load.
  for (size_t cut : {size_t(254), size_t(1) << 16})
    for (const char* count : {"", "+1", "-1"}) {
      std::string strCount = count[0] == '-' ? "-1" : std::to_string(nParts + (count[0] == '+' ? 1 : 0));
      std::string file = std::string(cut - 7, ' ') + "<DEVELOPERDATA><PARTS>" + strCount + "</PARTS>" + parts +
                         "</DEVELOPERDATA>";
      fs::path path = m_dir / "cut.qoj";
      WriteAll(path, file);
      CByteArray out;
      ASSERT_TRUE(ReadDesignerDataFile(path.c_str(), out)) << cut << count;
      EXPECT_EQ(Bytes(out.GetData(), out.GetData() + out.GetSize()), archive);
    }
  {
    // The end tag cut where the first piece ends, and text after it.
    const std::string body = "<DEVELOPERDATA><PARTS>" + std::to_string(nParts) + "</PARTS>" + parts;
    WriteAll(m_dir / "end.qoj", std::string((size_t(1) << 16) - 5 - body.size(), ' ') + body + "</DEVELOPERDATA></FORM>");
    CByteArray out;
    ASSERT_TRUE(ReadDesignerDataFile((m_dir / "end.qoj").c_str(), out));
    EXPECT_EQ(Bytes(out.GetData(), out.GetData() + out.GetSize()), archive);
  }
  // Parts in any order among stray numbered tags load; a part whose end tag
  // stands before its start tag adds nothing, as the text search reads it.
  const std::string p0 = strText.Left(250).GetString(), p1 = strText.Mid(250, 250).GetString(),
                    p2 = strText.Mid(500).GetString();
  std::string shuffled = "<PARTS>3</PARTS><01>x</01><2>" + p2 + "</2><7>y</7><0>" + p0 + "</0><1>" + p1 + "</1>";
  CByteArray out;
  ASSERT_TRUE(ReadDesignerData(CString(shuffled.c_str()), out));
  EXPECT_EQ(Bytes(out.GetData(), out.GetData() + out.GetSize()), archive);
  std::string early = "<PARTS>2</PARTS></1><0>" + p0 + "</0><1>" + p1 + p2 + "</1>";
  EXPECT_FALSE(ReadDesignerData(CString(early.c_str()), out));
  EXPECT_TRUE(ReadDesignerData(CString(("<PARTS>2</PARTS><0>" + p0 + "</0><1>" + p1 + p2 + "</1>").c_str()), out));
  fs::path none = m_dir / "none.qoj";
  WriteAll(none, "<FORM></FORM>");
  EXPECT_FALSE(ReadDesignerDataFile(none.c_str(), out));
}

TEST_F(FormFileTest, RefusedFilesGiveTheirMessages) {
  fs::path fse = m_dir / "grid.FSE", bare = m_dir / "bare.qoj", compound = m_dir / "old.vyr";
  WriteAll(fse, "<FSEFORM/>");
  WriteAll(bare, "<FORM></FORM>");
  const std::vector<BYTE> empty = cfb_test::WriteCompoundFile(cfb_test::CfbNode::Storage(""));
  WriteAll(compound, std::string(empty.begin(), empty.end()));
  // A form's files cut short, and bytes that are no form: said so, named.
  CVyrDoc whole;
  FillEveryKind(whole);
  ASSERT_TRUE(whole.OnSaveDocument((m_dir / "whole.vyr").c_str()));
  fs::path cutVyr = m_dir / "cut.vyr", cutQoj = m_dir / "cut.qoj", noise = m_dir / "noise.qoj";
  const std::string vyr = ReadAll(m_dir / "whole.vyr"), qoj = ReadAll(m_dir / "whole.qoj");
  WriteAll(cutVyr, vyr.substr(0, vyr.size() / 2));
  WriteAll(cutQoj, qoj.substr(0, qoj.size() / 2));
  static const char kNoise[] = "\x8f\x03random bytes\xff\x00 that are no form";
  WriteAll(noise, std::string(kNoise, sizeof kNoise - 1));
  // Designer data whose stream makes the zeros it claims, past the most a
  // form takes.
  fs::path bomb = m_dir / "bomb.qoj";
  {
    const size_t at = qoj.find("<DEVELOPERDATA>"), end = qoj.find("</DEVELOPERDATA>");
    ASSERT_NE(end, std::string::npos);
    WriteAll(bomb, qoj.substr(0, at) + "<DEVELOPERDATA><PARTS>1</PARTS><0>" +
                       ZeroDesignerData(CFormArchive::kMaxFormBytes + (1 << 20)).GetString() + "</0>" + qoj.substr(end));
  }
  // A form past the most a form may take.
  fs::path large = m_dir / "large.vyr";
  WriteAll(large, vyr + std::string(CFormArchive::kMaxFormBytes, '\0'));
  auto damaged = [](const fs::path& path) { return "檔案 " + path.string() + " 已損毀，或不是表單。"; };
  auto limit = [](const fs::path& path, const std::string& what) {
    return "檔案 " + path.string() + " 超過表單的上限 (" + what + ")，無法開啟。";
  };
  const std::pair<fs::path, std::string> cases[] = {
      {fse, "全螢幕編輯"},    {bare, "XML"},  {compound, "前一版"}, {m_dir / "missing.vyr", ""},
      {cutVyr, damaged(cutVyr)}, {cutQoj, damaged(cutQoj)}, {noise, damaged(noise)}, {bomb, limit(bomb, "16 MB")},
      {large, limit(large, "16 MB")}};
  for (const auto& [path, text] : cases) {
    ResetMessageBoxes();
    ExpectMessageBox(IDOK, text);
    CVyrDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(path.c_str())) << path;
    EXPECT_EQ(PendingMessageBoxes(), 0u) << path;
  }
}

// A save that cannot finish (a file size limit stands in for a full disk)
// leaves the last good files as they were, both of them.
TEST_F(FormFileTest, FailedSaveKeepsTheLastGoodFiles) {
  CVyrDoc doc;
  FillEveryKind(doc);
  fs::path vyrPath = m_dir / "Keep.vyr", qojPath = m_dir / "Keep.qoj";
  ASSERT_TRUE(doc.OnSaveDocument(vyrPath.c_str()));
  std::string oldVyr = ReadAll(vyrPath), oldQoj = ReadAll(qojPath);

  CVyrDoc big;
  FillEveryKind(big, 2000);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small{4096, saved.rlim_max};
  setrlimit(RLIMIT_FSIZE, &small);
  ExpectMessageBox(IDOK);
  BOOL bSaved = big.OnSaveDocument(vyrPath.c_str());
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(bSaved);
  EXPECT_EQ(ReadAll(vyrPath), oldVyr);
  EXPECT_EQ(ReadAll(qojPath), oldQoj);
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2);
  CVyrDoc back;
  EXPECT_TRUE(back.OnOpenDocument(qojPath.c_str()));
  EXPECT_EQ(back.GetObCount(), 20);

  // An archive that cannot take its place (a folder stands there) fails
  // the save after its XML file was written: that stays as it was too.
  const fs::path pairVyr = m_dir / "Pair.vyr", pairQoj = m_dir / "Pair.qoj";
  ASSERT_TRUE(doc.OnSaveDocument(pairVyr.c_str()));
  fs::remove(pairVyr);
  fs::create_directory(pairVyr);
  WriteAll(pairVyr / "inside", "x");
  const std::string oldPairQoj = ReadAll(pairQoj);
  ExpectMessageBox(IDOK);
  EXPECT_FALSE(big.OnSaveDocument(pairVyr.c_str()));
  EXPECT_TRUE(ReadAll(pairQoj) == oldPairQoj) << "the XML file changed";
  EXPECT_TRUE(fs::is_directory(pairVyr));

  // An XML file that cannot take its place after the archive took its own:
  // the archive gets its last good bytes back, and the message names the
  // XML file.
  const fs::path lateVyr = m_dir / "Late.vyr", lateQoj = m_dir / "Late.qoj";
  ASSERT_TRUE(doc.OnSaveDocument(lateVyr.c_str()));
  const std::string oldLateVyr = ReadAll(lateVyr);
  fs::remove(lateQoj);
  fs::create_directory(lateQoj);
  WriteAll(lateQoj / "inside", "x");
  ExpectMessageBox(IDOK, lateQoj.c_str());
  EXPECT_FALSE(big.OnSaveDocument(lateVyr.c_str()));
  EXPECT_TRUE(ReadAll(lateVyr) == oldLateVyr) << "the archive changed";
  EXPECT_TRUE(fs::is_directory(lateQoj));
  CVyrDoc late;
  EXPECT_TRUE(late.OnOpenDocument(lateVyr.c_str()));
  EXPECT_EQ(late.GetObCount(), 20);
}

// A person's files beside a form are never taken for an interrupted save's:
// a temporary beside an empty mark file (as earlier versions named theirs)
// stays where it is, on open and on save, and the form keeps its bytes; a
// save of the program's own whose temporary holds no form is taken back.
TEST_F(FormFileTest, APersonsFilesAreNeverTakenForAnInterruptedSave) {
  CVyrDoc doc;
  FillEveryKind(doc);
  const fs::path vyrPath = m_dir / "DEPTEMP.vyr", qojPath = m_dir / "DEPTEMP.qoj";
  ASSERT_TRUE(doc.OnSaveDocument(vyrPath.c_str()));
  const std::string form = ReadAll(vyrPath), xml = ReadAll(qojPath);
  const fs::path notes = m_dir / "DEPTEMP.vyr.ab12CD.tmp", mark = m_dir / "DEPTEMP.vyr.ab12CD.commit";
  WriteAll(notes, "notes for the department form");
  WriteAll(mark, "");
  CVyrDoc opened;
  EXPECT_TRUE(opened.OnOpenDocument(vyrPath.c_str()));
  EXPECT_EQ(opened.GetObCount(), 20);
  EXPECT_TRUE(ReadAll(vyrPath) == form) << "the form was replaced";
  EXPECT_EQ(ReadAll(notes), "notes for the department form");
  EXPECT_TRUE(fs::exists(mark));
  ASSERT_TRUE(opened.OnSaveDocument(vyrPath.c_str()));
  EXPECT_EQ(ReadAll(notes), "notes for the department form");
  EXPECT_TRUE(fs::exists(mark));

  // The program's own record of a save cut short between its renames, the
  // archive renamed, the XML file's temporary holding text that is no form:
  // both files go back to what they held before it.
  const std::string before = ReadAll(vyrPath), beforeXml = ReadAll(qojPath);
  WriteAll(m_dir / ".DEPTEMP.vyr.qbxsave-N0tAf0rm.old", before);
  WriteAll(vyrPath, ReadAll(m_dir / "DEPTEMP.vyr.ab12CD.tmp"));
  WriteAll(m_dir / ".DEPTEMP.qoj.qbxsave-N0tAf0rm.tmp", "<?xml version=\"1.0\"?><FORM/>");
  WriteAll(m_dir / ".DEPTEMP.vyr.qbxsave-N0tAf0rm.rec",
           "qbxsave 1 2\n1 0 0 " + vyrPath.string() + "\n1 0 0 " + qojPath.string() + "\n");
  CVyrDoc again;
  EXPECT_TRUE(again.OnOpenDocument(vyrPath.c_str()));
  EXPECT_TRUE(ReadAll(vyrPath) == before);
  EXPECT_TRUE(ReadAll(qojPath) == beforeXml);
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(m_dir)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"DEPTEMP.vyr", "DEPTEMP.qoj", notes.filename().string(),
                                          mark.filename().string()}));
}

// A save killed at any moment leaves each file whole: the last good form or
// the new one, never a torn mix. The saver is this test program started
// again (a forked copy of a threaded process may hang before it saves).
constexpr char kSaverPath[] = "ORLUND_TEST_SAVER_PATH";

TEST_F(FormFileTest, SaverForKilledSave) {
  const char* path = std::getenv(kSaverPath);
  if (!path) GTEST_SKIP() << "run by KilledSaveLeavesWholeFiles";
  CVyrDoc first, second;
  FillEveryKind(first, 300);
  FillEveryKind(second, 600);
  for (int i = 0;; ++i) {
    (i % 2 ? first : second).OnSaveDocument(path);
    if (i == 1) WriteAll(fs::path(path).replace_extension(".ready"), "1");
  }
}

TEST_F(FormFileTest, KilledSaveLeavesWholeFiles) {
  if (std::getenv(kSaverPath)) GTEST_SKIP();
  CVyrDoc first, second;
  FillEveryKind(first, 300);
  FillEveryKind(second, 600);
  fs::path vyrPath = m_dir / "Killed.vyr", qojPath = m_dir / "Killed.qoj", ready = m_dir / "Killed.ready";
  // The two versions of each file, in the same order.
  std::vector<std::string> wholeVyr, wholeQoj;
  const auto started = std::chrono::steady_clock::now();
  for (CVyrDoc* doc : {&second, &first}) {
    ASSERT_TRUE(doc->OnSaveDocument(vyrPath.c_str()));
    wholeVyr.push_back(ReadAll(vyrPath));
    wholeQoj.push_back(ReadAll(qojPath));
  }
  // The kills fall anywhere in the saves that follow, files written or not.
  const auto twoSaves =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
  const unsigned nSpread = unsigned(std::max<long long>(twoSaves, 20000));
  ASSERT_NE(wholeVyr[0], wholeVyr[1]);
  auto versionOf = [](const std::vector<std::string>& versions, const std::string& bytes) {
    return std::find(versions.begin(), versions.end(), bytes) - versions.begin();
  };

  std::mt19937 rng(7);
  for (int round = 0; round < 24; ++round) {
    fs::remove(ready);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::setenv(kSaverPath, vyrPath.c_str(), 1);
      ::execl("/proc/self/exe", "saver", "--gtest_filter=*SaverForKilledSave", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int i = 0; i < 2000 && !fs::exists(ready); ++i) usleep(5000);
    ASSERT_TRUE(fs::exists(ready)) << "the saver did not start";
    usleep(useconds_t(rng() % nSpread));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_LT(versionOf(wholeVyr, ReadAll(vyrPath)), 2) << "round " << round;
    EXPECT_LT(versionOf(wholeQoj, ReadAll(qojPath)), 2) << "round " << round;
    // Opened again, the two files are of one save.
    CVyrDoc back;
    EXPECT_TRUE(back.OnOpenDocument(vyrPath.c_str())) << "round " << round;
    EXPECT_EQ(versionOf(wholeVyr, ReadAll(vyrPath)), versionOf(wholeQoj, ReadAll(qojPath))) << "round " << round;
  }
  // What the killed saves left beside the form is gone by the next save.
  ASSERT_TRUE(first.OnSaveDocument(vyrPath.c_str()));
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(m_dir)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"Killed.vyr", "Killed.qoj", "Killed.ready"}));
}

}  // namespace form_file_test
