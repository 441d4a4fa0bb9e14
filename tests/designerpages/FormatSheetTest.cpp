// The number format of the text box, combo box and list box records on
// their sheets: every field from the record into the value format page and
// back after OK, in the record's stored form too; Cancel on the view leaves
// the control byte for byte as it was.
#include <functional>
#include <memory>
#include <string>

#include "designer/VwObs.h"
#include "designerpages/AttribFormatPg.h"
#include "designerpages/ControlSheets.h"
#include "formmodel/ListBoxCtrl.h"
#include "res/vyr/resource.h"
#include "tests/vyrapp/DesignSurfaceFixture.h"
#include "ui/ModalResponder.h"

namespace formatsheettest {

using namespace vyr;

// The page has to sit in a property sheet already: its parent is cast and dereferenced at once,
// which holds for dialogs handed over by CModalResponder while the sheet is up.
CPropertySheet& SheetOf(CDialog& page) { return *dynamic_cast<CPropertySheet*>(page.GetParent()); }

// One field: how the record and the page hold it, and two values that
// differ from each other and from a new record's.
struct Field {
  const char* name;
  // Both readers widen to int, so flags and numbers go through the same comparison whatever type
  // the member has.
  std::function<int(const CTextBoxAttributes&)> rec;
  std::function<void(CTextBoxAttributes&, int)> setRec;
  std::function<int(const CAttribFormatPg&)> page;
  std::function<void(CAttribFormatPg&, int)> setPage;
  // The test writes first to the record and expects it on the page after Fill, then writes second
  // to the page and expects it in the record after Read. Decimals go 4, then 7: a Read that
  // skipped the field would leave 4 and fail.
  int first, second;
};

// A macro because the member names themselves vary and differ between the two sides, such as
// m_bThousandsSeparator in the record and m_bThousands on the page.
#define FIELD(name, recMember, pageMember, first, second)                                        \
  Field {                                                                                        \
    name, [](const CTextBoxAttributes& r) { return int(r.recMember); },                          \
        [](CTextBoxAttributes& r, int v) { r.recMember = v; },                                   \
        [](const CAttribFormatPg& p) { return int(p.pageMember); },                              \
        [](CAttribFormatPg& p, int v) { p.pageMember = v; }, first, second                       \
  }

// Thousands runs FALSE then TRUE, against the other flags' TRUE then FALSE, so mixing it up with
// one of them shows in either direction.
const Field kFields[] = {
    FIELD("negative format", m_nNegativeFormat, m_nNegativeFormat, 3, 4),
    FIELD("decimals", m_nDecimals, m_nDecimals, 4, 7),
    FIELD("thousands", m_bThousandsSeparator, m_bThousands, FALSE, TRUE),
    FIELD("percent", m_bPercentage, m_bPercent, TRUE, FALSE),
    FIELD("scientific", m_bScientific, m_bScientific, TRUE, FALSE),
    FIELD("currency", m_bCurrency, m_bCurrency, TRUE, FALSE),
    FIELD("hex", m_bHexFormat, m_bHex, TRUE, FALSE),
    FIELD("lower-case hex", m_bLowerCaseHex, m_bHexLowerCase, TRUE, FALSE),
    FIELD("restrict by length", m_bRestrictLength, m_bRestrictByLength, TRUE, FALSE),
    FIELD("currency position", m_nCurrencyPosition, m_nCurrencyPosition, 2, 3),
};
#undef FIELD

class FormatSheetTest : public listgridtest::DesignSurfaceFixture {
protected:
  template <class TOb, class TCtrl>
  TOb* NewOb(const char* name, LONG nId) {
    // The control is attached before its ID is set, as SetControlID is reached through GetCtrl().
    auto* pOb = new TOb;
    pOb->SetCtrl(new TCtrl);
    pOb->SetCode(name, -1);
    pOb->SetRect(CRect(10, 10, 110, 34));
    pOb->GetCtrl()->SetControlID(nId);
    return pOb;
  }
};

TEST_F(FormatSheetTest, EveryFieldGoesToThePageAndBack) {
  auto* edit = NewOb<CVwEdit, CTextBoxCtrl>("Edit1", 61);
  auto* combo = NewOb<CVwCombo, CComboBoxCtrl>("Combo1", 62);
  auto* list = NewOb<CVwListBox, CListBoxCtrl>("List1", 63);
  Open({edit, combo, list});
  for (CCorvelOb* pOb : {static_cast<CCorvelOb*>(edit), static_cast<CCorvelOb*>(combo), static_cast<CCorvelOb*>(list)}) {
    SCOPED_TRACE(pOb->GetCode());
    CFormCtrl* pCtrl = GetObjectCtrl(pOb);
    // A reference into the control's own attributes, so what Read writes later is seen here
    // without fetching them again. The cast throws if a control's record is not built on
    // CTextBoxAttributes.
    auto& rec = dynamic_cast<CTextBoxAttributes&>(*pCtrl->GetAttributes());
    for (const Field& f : kFields) f.setRec(rec, f.first);
    rec.m_strCurrencySymbol = "NT$";

    auto sheet = MakeControlSheet(*pCtrl, *m_doc);
    sheet->Fill();
    CAttribFormatPg* page = sheet->Page<CAttribFormatPg>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(bool(page->m_bStandAlone), pOb == edit) << "only the text box's sheet lacks a value source page";
    for (const Field& f : kFields) EXPECT_EQ(f.page(*page), f.first) << f.name;
    EXPECT_STREQ(page->m_strCurrencySymbol, "NT$");

    // The page now differs from the record in every listed field, so the checks after Read cannot
    // pass on values left over from Fill.
    for (const Field& f : kFields) f.setPage(*page, f.second);
    page->m_strCurrencySymbol = "€";
    sheet->Read();
    for (const Field& f : kFields) EXPECT_EQ(f.rec(rec), f.second) << f.name;
    EXPECT_STREQ(rec.m_strCurrencySymbol, "€");

    // The stored form keeps them.
    auto reloaded = Reload<CCorvelOb>(Bytes(*pOb));
    ASSERT_TRUE(reloaded);
    // Points into the reloaded object, which has to outlive it.
    auto& stored = dynamic_cast<CTextBoxAttributes&>(*GetObjectCtrl(reloaded.get())->GetAttributes());
    for (const Field& f : kFields) EXPECT_EQ(f.rec(stored), f.second) << f.name;
    EXPECT_STREQ(stored.m_strCurrencySymbol, "€");
  }
  // Any stored length restriction above 0 is on.
  auto& rec = dynamic_cast<CTextBoxCtrl*>(GetObjectCtrl(edit))->GetRecord();
  // The loop left this field FALSE through Read. With 5 stored, the comparison with TRUE passes
  // only if Fill turns it into exactly 1 instead of copying it.
  rec.m_bRestrictLength = 5;
  auto sheet = MakeControlSheet(*GetObjectCtrl(edit), *m_doc);
  sheet->Fill();
  EXPECT_EQ(sheet->Page<CAttribFormatPg>()->m_bRestrictByLength, TRUE);
}

// Changes on the page are lost with Cancel and kept with OK.
TEST_F(FormatSheetTest, CancelOnTheViewLeavesTheControlAsItWas) {
  auto* edit = NewOb<CVwEdit, CTextBoxCtrl>("Edit1", 61);
  Open({edit});
  V().Select(edit);
  // Taken after Open and Select, so that only the dialog lies between the two byte images.
  const std::vector<BYTE> before = Bytes(*edit);
  // Shared by both runs, which leaves the closing button as their only difference. A failed ASSERT
  // returns from this lambda alone, so the caller still presses its button and the modal sheet
  // ends.
  const auto change = [](CDialog& d) {
    // The controls are reached through the active page, so page 2 is activated first; the cast
    // below confirms that it is the format page.
    ASSERT_TRUE(SheetOf(d).SetActivePage(2));
    CWnd* page = SheetOf(d).GetActivePage();
    ASSERT_NE(dynamic_cast<CAttribFormatPg*>(page), nullptr);
    page->CheckDlgButton(IDC_FMTPG_SCIENTIFIC, BST_CHECKED);
    page->SetDlgItemText(IDC_FMTPG_DECIMALS, "6");
    page->SetDlgItemText(IDC_FMTPG_SYMBOL_EDIT, "SFr");
  };
  // Scripted before EditSelectionProperties, which runs the sheet modally and returns only once
  // the script has closed it.
  CModalResponder::ExpectDialog(IDD_ATTRIB_GENERAL, [&](CDialog& d) {
    change(d);
    SheetOf(d).PressButton(PSBTN_CANCEL);
  }, IDCANCEL);
  V().EditSelectionProperties();
  EXPECT_EQ(Bytes(*V().GetSelOb(0)), before);

  CModalResponder::ExpectDialog(IDD_ATTRIB_GENERAL, [&](CDialog& d) {
    change(d);
    SheetOf(d).PressButton(PSBTN_OK);
  }, IDCANCEL);
  V().EditSelectionProperties();
  // The record is fetched through the selection again instead of through a reference kept from
  // before the dialog.
  const CTextBoxAttributes& rec = dynamic_cast<CTextBoxCtrl*>(GetObjectCtrl(V().GetSelOb(0)))->GetRecord();
  EXPECT_TRUE(rec.m_bScientific);
  EXPECT_EQ(rec.m_nDecimals, 6);
  EXPECT_STREQ(rec.m_strCurrencySymbol, "SFr");
  Check();
}

}  // namespace formatsheettest
