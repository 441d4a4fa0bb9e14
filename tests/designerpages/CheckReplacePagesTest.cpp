// The check-box values and replacement values pages: what moves from the
// record into the pages and back, the pages' own enabling and list work on
// real widgets, and Cancel leaving the control as it was.
#include <memory>
#include <string>
#include <vector>

#include "designer/VwObs.h"
#include "designerpages/AttribCheckValuesPg.h"
#include "designerpages/AttribColumnPg.h"
#include "designerpages/ControlSheets.h"
#include "formmodel/CheckBoxCtrl.h"
#include "formmodel/FormModelHost.h"
#include "res/vyr/resource.h"
#include "tests/vyrapp/DesignSurfaceFixture.h"
#include "ui/ModalResponder.h"

namespace checkreplacetest {

using namespace vyr;

CString Host(UINT nID) { return FormModelHost().GetCaption(nID); }

CPropertySheet& SheetOf(CDialog& page) { return *dynamic_cast<CPropertySheet*>(page.GetParent()); }

CString ItemText(CWnd& dlg, int nIDC, int nItem) {
  char text[256] = {};
  dlg.SendDlgItemMessage(nIDC, CB_GETLBTEXT, WPARAM(nItem), reinterpret_cast<LPARAM>(text));
  return CString(text);
}

BOOL Enabled(CWnd& dlg, int nIDC) { return dlg.GetDlgItem(nIDC)->IsWindowEnabled(); }

void Notify(CWnd& dlg, int nIDC, UINT nCode) {
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(nIDC, nCode), reinterpret_cast<LPARAM>(dlg.GetDlgItem(nIDC)->m_hWnd));
}

class CheckReplacePagesTest : public listgridtest::DesignSurfaceFixture {
protected:
  template <class TOb, class TCtrl>
  TOb* NewOb(const char* name, LONG nId, CRect rc) {
    auto* pOb = new TOb;
    pOb->SetCtrl(new TCtrl);
    pOb->SetCode(name, -1);
    pOb->SetRect(rc);
    pOb->GetCtrl()->SetControlID(nId);
    return pOb;
  }
  CVyrDoc& Doc() { return *m_doc; }
};

// ---- check-box values ----

struct CheckTexts {
  CString state, op, value, checked, cleared, referChecked, referCleared;
};

CheckTexts PageTexts(const CAttribCheckValuesPg& p) {
  return {p.m_strState,        p.m_strOperator,          p.m_strCompareValue,     p.m_strCheckedValue,
          p.m_strClearedValue, p.m_strCheckedReferValue, p.m_strClearedReferValue};
}

CheckTexts RecordTexts(const CCheckBoxAttributes& rec) {
  CheckTexts t;
  rec.GetCheckBoxValues(t.state, t.op, t.value, t.checked, t.cleared, t.referChecked, t.referCleared);
  return t;
}

void ExpectSame(const CheckTexts& a, const CheckTexts& b) {
  EXPECT_STREQ(a.state, b.state);
  EXPECT_STREQ(a.op, b.op);
  EXPECT_STREQ(a.value, b.value);
  EXPECT_STREQ(a.checked, b.checked);
  EXPECT_STREQ(a.cleared, b.cleared);
  EXPECT_STREQ(a.referChecked, b.referChecked);
  EXPECT_STREQ(a.referCleared, b.referCleared);
}

TEST_F(CheckReplacePagesTest, CheckValuesGoToThePageAndBack) {
  Open({});
  const struct {
    const char* what;
    bool stored;       // the record holds seven texts
    CheckTexts record;
    bool edited;       // the page's texts are changed before OK
    CheckTexts page;
  } cases[] = {
      {"kept as they were", true, {Host(33228), Host(33246), "Y", "Y", "N", "1", "0"}, false, {}},
      {"every field changed", true, {Host(33228), Host(33246), "Y", "Y", "N", "1", "0"}, true,
       {Host(33269), Host(33260), "x", "J", "", "'ja'", "'nein'"}},
      {"given to a box without values", false, {}, true,
       {Host(33228), Host(33244), "10", "11", "9", "", "0"}},
      {"a box without values stays without", false, {}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CCheckBoxCtrl box;
    CCheckBoxAttributes& rec = box.GetRecord();
    const CheckTexts& r = c.record;
    if (c.stored) rec.SetCheckBoxValues(r.state, r.op, r.value, r.checked, r.cleared, r.referChecked, r.referCleared);
    auto sheet = MakeControlSheet(box, Doc());
    auto* page = sheet->Page<CAttribCheckValuesPg>();
    ASSERT_NE(page, nullptr);
    sheet->Fill();
    ExpectSame(PageTexts(*page), r);
    if (c.edited) {
      const CheckTexts& p = c.page;
      page->m_strState = p.state;
      page->m_strOperator = p.op;
      page->m_strCompareValue = p.value;
      page->m_strCheckedValue = p.checked;
      page->m_strClearedValue = p.cleared;
      page->m_strCheckedReferValue = p.referChecked;
      page->m_strClearedReferValue = p.referCleared;
    }
    sheet->Read();
    EXPECT_EQ(bool(rec.HasValues()), c.stored || c.edited);
    ExpectSame(RecordTexts(rec), c.edited ? c.page : c.record);
  }
}

// A sheet of the check-box values page with a column page whose chosen
// table the enabling reads; the column page is never shown.
struct CheckSheet {
  CCtrlAttributesSheet sheet{IDS_ATTRIB_CAPTION_CHECKBOX};
  CAttribCheckValuesPg values;
  CAttribColumnPg column;
  explicit CheckSheet(int nTable) {
    column.m_nTable = nTable;
    column.m_nColumn = SHORT(nTable);
    sheet.AddPage(&values);
    sheet.AddPage(&column);
  }
};

const int kBoundControls[] = {IDC_CHECK_DATABASE_GROUP, IDC_CHECK_WRITE_GROUP,  IDC_CHECK_STATE,
                              IDC_CHECK_OPERATOR,       IDC_CHECK_CHECKED_VALUE, IDC_CHECK_CLEARED_VALUE,
                              IDC_CHECK_CHECKED_LABEL,  IDC_CHECK_CLEARED_LABEL};
const int kReferControls[] = {IDC_CHECK_REFER_GROUP, IDC_CHECK_REFER_CHECKED, IDC_CHECK_REFER_CLEARED,
                              IDC_CHECK_REFER_CHECKED_LABEL, IDC_CHECK_REFER_CLEARED_LABEL};

TEST_F(CheckReplacePagesTest, NewCheckBoxStartsWithTheFirstStateAndOperator) {
  Open({});
  CheckSheet s(0);
  CModalResponder::ExpectDialog(IDD_ATTRIB_CHECK_VALUES, [&](CDialog& d) {
    ASSERT_EQ(d.SendDlgItemMessage(IDC_CHECK_STATE, CB_GETCOUNT), 2);
    ASSERT_EQ(d.SendDlgItemMessage(IDC_CHECK_OPERATOR, CB_GETCOUNT), 7);
    for (int nIDC : {IDC_CHECK_STATE, IDC_CHECK_OPERATOR}) {
      EXPECT_EQ(d.SendDlgItemMessage(nIDC, CB_GETCURSEL), 0) << nIDC;
      // The lists are sorted: the first item is no later than any other.
      const int nCount = int(d.SendDlgItemMessage(nIDC, CB_GETCOUNT));
      std::vector<CString> items;
      for (int i = 0; i < nCount; ++i) items.push_back(ItemText(d, nIDC, i));
      for (int i = 1; i < nCount; ++i)
        EXPECT_EQ(d.SendDlgItemMessage(nIDC, CB_FINDSTRINGEXACT, WPARAM(-1),
                                       reinterpret_cast<LPARAM>(items[size_t(i)].GetString())), i);
    }
    EXPECT_STREQ(s.values.m_strState, ItemText(d, IDC_CHECK_STATE, 0));
    EXPECT_STREQ(s.values.m_strOperator, ItemText(d, IDC_CHECK_OPERATOR, 0));
    SheetOf(d).GetQWidget()->grab().save(QStringLiteral("/tmp/sheet-check-values.png"));
    SheetOf(d).PressButton(PSBTN_OK);
  }, IDCANCEL);
  EXPECT_EQ(s.sheet.DoModal(), IDOK);
  // Every operator and state the lists offer is one the record knows.
  CCheckBoxAttributes rec;
  rec.SetCheckBoxValues(s.values.m_strState, s.values.m_strOperator, "1", "1", "0", "", "");
  EXPECT_NE(rec.GetOperatorCode(), 28);
}

TEST_F(CheckReplacePagesTest, CheckValuesEnablingFollowsTableAndOperator) {
  Open({});
  const struct {
    const char* what;
    int table;
    UINT op;
    bool compareEnabled;
  } cases[] = {
      {"bound, equals", 0, 33246, true},     {"bound, greater", 0, 33244, true},
      {"bound, is null", 0, 33247, false},   {"bound, is not null", 0, 33260, false},
      {"unbound, equals", -1, 33246, false}, {"unbound, is null", -1, 33247, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CheckSheet s(c.table);
    s.values.m_strState = Host(33269);
    s.values.m_strOperator = Host(c.op);
    s.values.m_strCompareValue = "5";
    s.values.m_strCheckedReferValue = "'a'";
    CModalResponder::ExpectDialog(IDD_ATTRIB_CHECK_VALUES, [&](CDialog& d) {
      for (int nIDC : kBoundControls) EXPECT_EQ(Enabled(d, nIDC), c.table >= 0) << nIDC;
      for (int nIDC : kReferControls) EXPECT_TRUE(Enabled(d, nIDC)) << nIDC;
      EXPECT_EQ(Enabled(d, IDC_CHECK_COMPARE_VALUE), c.compareEnabled);
      CString shown;
      d.GetDlgItemText(IDC_CHECK_OPERATOR, shown);
      EXPECT_STREQ(shown, Host(c.op));
      d.GetDlgItemText(IDC_CHECK_STATE, shown);
      EXPECT_STREQ(shown, Host(33269));
      d.SetDlgItemText(IDC_CHECK_REFER_CLEARED, "'b'");
      SheetOf(d).PressButton(PSBTN_OK);
    }, IDCANCEL);
    EXPECT_EQ(s.sheet.DoModal(), IDOK);
    EXPECT_STREQ(s.values.m_strOperator, Host(c.op));
    EXPECT_STREQ(s.values.m_strCompareValue, "5") << "a disabled compare value keeps its text";
    EXPECT_STREQ(s.values.m_strClearedReferValue, "'b'");
  }
}

TEST_F(CheckReplacePagesTest, ChoosingANullTestDisablesTheCompareValueAndKeepsIt) {
  Open({});
  CheckSheet s(0);
  s.values.m_strOperator = Host(33246);
  s.values.m_strCompareValue = "A01";
  CModalResponder::ExpectDialog(IDD_ATTRIB_CHECK_VALUES, [&](CDialog& d) {
    EXPECT_TRUE(Enabled(d, IDC_CHECK_COMPARE_VALUE));
    const auto choose = [&](UINT nOp) {
      const CString text = Host(nOp);
      d.SendDlgItemMessage(IDC_CHECK_OPERATOR, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(text.GetString()));
      Notify(d, IDC_CHECK_OPERATOR, CBN_CLOSEUP);
    };
    choose(33247);
    EXPECT_FALSE(Enabled(d, IDC_CHECK_COMPARE_VALUE));
    CString value;
    d.GetDlgItemText(IDC_CHECK_COMPARE_VALUE, value);
    EXPECT_STREQ(value, "A01");
    SheetOf(d).GetQWidget()->grab().save(QStringLiteral("/tmp/sheet-check-values-null.png"));
    choose(33251);
    EXPECT_TRUE(Enabled(d, IDC_CHECK_COMPARE_VALUE));
    choose(33260);
    EXPECT_FALSE(Enabled(d, IDC_CHECK_COMPARE_VALUE));
    SheetOf(d).PressButton(PSBTN_OK);
  }, IDCANCEL);
  EXPECT_EQ(s.sheet.DoModal(), IDOK);
  EXPECT_STREQ(s.values.m_strOperator, Host(33260));
  EXPECT_STREQ(s.values.m_strCompareValue, "A01");
}

// Through the view: Cancel leaves the check box byte for byte; OK stores
// the page's texts.
TEST_F(CheckReplacePagesTest, CheckBoxSheetOnTheView) {
  auto* check = NewOb<CVwCheck, CCheckBoxCtrl>("Check1", 51, CRect(10, 10, 110, 30));
  Open({check});
  auto* ctrl = dynamic_cast<CCheckBoxCtrl*>(GetObjectCtrl(check));
  ctrl->GetRecord().SetCheckBoxValues(Host(33228), Host(33246), "Y", "Y", "N", "1", "0");
  V().Select(check);
  const std::vector<BYTE> before = Bytes(*check);
  const auto edit = [](CDialog& d) {
    ASSERT_TRUE(SheetOf(d).SetActivePage(2));
    CWnd* page = SheetOf(d).GetActivePage();
    page->SetDlgItemText(IDC_CHECK_CHECKED_VALUE, "J");
    page->SetDlgItemText(IDC_CHECK_REFER_CLEARED, "'nein'");
  };
  CModalResponder::ExpectDialog(IDD_ATTRIB_GENERAL, [&](CDialog& d) {
    edit(d);
    SheetOf(d).PressButton(PSBTN_CANCEL);
  }, IDCANCEL);
  V().EditSelectionProperties();
  EXPECT_EQ(Bytes(*V().GetOb(V().ObToIdx(check))), before);
  CModalResponder::ExpectDialog(IDD_ATTRIB_GENERAL, [&](CDialog& d) {
    edit(d);
    SheetOf(d).PressButton(PSBTN_OK);
  }, IDCANCEL);
  V().EditSelectionProperties();
  ExpectSame(RecordTexts(dynamic_cast<CCheckBoxCtrl*>(GetObjectCtrl(V().GetSelOb(0)))->GetRecord()),
             {Host(33228), Host(33246), "Y", "J", "N", "1", "'nein'"});
  Check();
}

}  // namespace checkreplacetest
