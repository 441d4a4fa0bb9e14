// The value format page over real engines: what it offers for each kind of
// value source and column type, the decimals it takes from the column the
// first time and keeps afterwards, the enabling rules of its check boxes,
// the stored patterns in its combo boxes, and the decimals default after
// OK; on real widgets.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "designerpages/AttribFormatPg.h"
#include "foundations/ColumnDescriptor.h"
#include "tests/designerpages/PagesFixture.h"

namespace formatpagetest {

using namespace pages_test;
using vyr::CAttribFormatPg;
using Offer = CAttribFormatPg::Offer;

constexpr int kNumberIds[] = {IDC_FMTPG_NEGATIVE, IDC_FMTPG_DECIMALS, IDC_FMTPG_THOUSANDS, IDC_FMTPG_PERCENT,
                              IDC_FMTPG_SCIENTIFIC, IDC_FMTPG_CURRENCY, IDC_FMTPG_SYMBOL_EDIT, IDC_FMTPG_POSITION};
constexpr int kHexIds[] = {IDC_FMTPG_HEX, IDC_FMTPG_HEX_LOWER, IDC_FMTPG_RESTRICT_LENGTH};

// The sheet of a list kind (general, column, value source, format) or,
// stand-alone, of a text box (general, column, format).
struct CFormatSheet {
  CFormatSheet(CVyrDoc* pDoc, bool bStandAlone) : sheet("屬性") {
    general.Construct(kIdGeneralPage);
    column.m_pDoc = pDoc;
    source.m_pDoc = pDoc;
    sheet.AddPage(&general);
    sheet.AddPage(&column);
    if (!bStandAlone) sheet.AddPage(&source);
    sheet.AddPage(&format);
    column.m_bNoSourcePage = bStandAlone;
    format.m_bStandAlone = bStandAlone;
  }
  INT_PTR Run(const std::function<void(CPropertySheet&)>& act) {
    CModalResponder::ExpectDialog(
        kIdGeneralPage, [&](CDialog& first) { act(*dynamic_cast<CPropertySheet*>(first.GetParent())); }, IDCANCEL);
    return sheet.DoModal();
  }
  // Runs the sheet with the format page shown; act works on it.
  INT_PTR RunOnFormat(const std::function<void(CPropertySheet&, CAttribFormatPg&)>& act) {
    return Run([&](CPropertySheet& s) {
      ASSERT_TRUE(s.SetActivePage(s.GetPageCount() - 1));
      act(s, format);
    });
  }
  CPropertySheet sheet;
  CPropertyPage general;
  vyr::CAttribColumnPg column;
  vyr::CAttribComboSrcPg source;
  CAttribFormatPg format;
};

bool Checked(CWnd& page, int nId) { return page.IsDlgButtonChecked(nId) == BST_CHECKED; }

void Tick(CWnd& page, int nId, bool bOn) {
  page.CheckDlgButton(nId, bOn ? BST_CHECKED : BST_UNCHECKED);
  page.SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(page.GetDlgItem(nId)->m_hWnd));
  AfxPumpMessages();
}

class FormatPage : public PagesTest {
protected:
  void SetUp() override {
    PagesTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + q("FMT") +
         " (AMOUNT DECIMAL(9,3), RATE FLOAT, BORN DATE, STAMP TIMESTAMP, CODE CHAR(4), QTY INTEGER)");
    Commit();
    AddTable("FMT");
  }
  // Source kinds as the records keep them.
  CString Kind(UINT nId) const { return m_host.GetCaption(nId); }

  // The value source as a list kind's sheet fills it from a record whose
  // cache holds the statement's names and types: one digits entry, the
  // record's decimals.
  void CachedSelect(vyr::CAttribComboSrcPg& source, const std::string& sql, const Strings& names,
                    const std::vector<UINT>& types, int nRecordDecimals) {
    source.m_strSourceKind = Kind(32937);
    source.m_values.Add(Owned(sql).c_str());
    for (const std::string& n : names) source.m_resultNames.Add(n.c_str());
    for (UINT t : types) source.m_resultTypes.Add(t);
    source.m_resultDigits.Add(WORD(nRecordDecimals));
  }
};

constexpr int kFmt = 2;  // the FMT table's index on the form
enum Col { kAmount, kRate, kBorn, kStamp, kCode, kQty };

// What the page shows, each time from the column of its source: the
// information text, the controls offered and the decimals.
TEST_P(FormatPage, OffersWhatTheColumnTypeAllows) {
  const int nLocale = CColumnDescriptor::GetLocaleFractionDigits();
  const struct Case {
    const char* name;
    bool standAlone;
    UINT kind;  // 0: existing values (or none)
    const char* select;
    bool selectNumericFirst;
    int table, column, stored;
    UINT info;
    Offer offer;
    int decimals;
  } cases[] = {
      {"explicit list", false, 32808, nullptr, false, kFmt, kAmount, -1, 33114, Offer::nothing, -1},
      {"statement not given yet", false, 32937, nullptr, false, kFmt, kAmount, -1, 32812, Offer::nothing, -1},
      {"existing values, no column", false, 32806, nullptr, false, -1, -1, -1, 32810, Offer::nothing, -1},
      {"text box, no column", true, 0, nullptr, false, -1, -1, -1, 32810, Offer::nothing, -1},
      {"DECIMAL(9,3) the first time", true, 0, nullptr, false, kFmt, kAmount, -1, 32811, Offer::number, 3},
      {"DECIMAL(9,3) stored 2", true, 0, nullptr, false, kFmt, kAmount, 2, 32811, Offer::number, 2},
      {"FLOAT takes the locale's digits", true, 0, nullptr, false, kFmt, kRate, -1, 32811, Offer::number, nLocale},
      {"existing INTEGER values", false, 32806, nullptr, false, kFmt, kQty, -1, 32811, Offer::number, 0},
      {"CHAR", true, 0, nullptr, false, kFmt, kCode, -1, 32812, Offer::hexOnly, 10},
      {"DATE", true, 0, nullptr, false, kFmt, kBorn, -1, 32809, Offer::nothing, 10},
      {"TIMESTAMP", true, 0, nullptr, false, kFmt, kStamp, 4, 32813, Offer::nothing, 10},
      // A cached statement: the digits the sheet was filled with are the
      // record's, not the columns'.
      {"SELECT with a DECIMAL first", false, 32937, "SELECT AMOUNT, CODE FROM OWNER.FMT", true, -1, -1, -1, 32811,
       Offer::number, 3},
      {"SELECT with a CHAR first", false, 32937, "SELECT CODE, AMOUNT FROM OWNER.FMT", false, -1, -1, 2, 32812,
       Offer::hexOnly, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFormatSheet s(m_doc.get(), c.standAlone);
    s.column.m_nTable = c.table;
    s.column.m_nColumn = SHORT(c.column);
    if (c.select) {
      CachedSelect(s.source, c.select, c.selectNumericFirst ? Strings{"AMOUNT", "CODE"} : Strings{"CODE", "AMOUNT"},
                   c.selectNumericFirst ? std::vector<UINT>{485, 453} : std::vector<UINT>{453, 485}, c.stored);
    } else if (c.kind) {
      s.source.m_strSourceKind = Kind(c.kind);
      if (c.kind == 32808) {
        s.source.m_values.Add("1.5");
        s.source.m_values.Add("2.25");
      }
    }
    s.format.m_nDecimals = c.stored;
    s.RunOnFormat([&](CPropertySheet&, CAttribFormatPg& f) {
      EXPECT_EQ(Text(f, IDC_FMTPG_INFO), Loaded(c.info));
      for (int nId : kNumberIds) EXPECT_EQ(bool(Shown(f, nId)), c.offer == Offer::number) << nId;
      for (int nId : kHexIds) EXPECT_EQ(bool(Shown(f, nId)), c.offer == Offer::hexOnly) << nId;
      EXPECT_EQ(f.m_nDecimals, c.decimals);
      if (c.offer == Offer::number) {
        EXPECT_EQ(Text(f, IDC_FMTPG_DECIMALS), std::to_string(c.decimals));
      }
      if (std::string(c.name) == "DECIMAL(9,3) the first time") Shot(s.sheet, "value-format-number");
      if (std::string(c.name) == "CHAR") Shot(s.sheet, "value-format-hex");
    });
  }
}

// The check boxes exclude each other by the rules, after every change;
// the currency details follow currency; lower-case hex follows hex.
TEST_P(FormatPage, OptionsEnableAndClearEachOther) {
  using V = std::vector<int>;
  const int T = IDC_FMTPG_THOUSANDS, P = IDC_FMTPG_PERCENT, S = IDC_FMTPG_SCIENTIFIC, C = IDC_FMTPG_CURRENCY;
  const int Y = IDC_FMTPG_SYMBOL_EDIT, O = IDC_FMTPG_POSITION;
  const struct Step {
    const char* what;
    int nId;
    bool on;
    V checked;
    V disabled;
  } steps[] = {
      {"currency", C, true, {C}, {P, S}},
      {"thousands with currency", T, true, {C, T}, {P, S}},
      {"currency off", C, false, {T}, {S, Y, O}},
      {"thousands off", T, false, {}, {Y, O}},
      {"scientific", S, true, {S}, {T, P, C, Y, O}},
      {"scientific off", S, false, {}, {Y, O}},
      {"currency again", C, true, {C}, {P, S}},
      {"percent while currency is on", P, true, {P}, {C, S, Y, O}},
      {"percent off", P, false, {}, {Y, O}},
  };
  CFormatSheet s(m_doc.get(), true);
  s.column.m_nTable = kFmt;
  s.column.m_nColumn = kAmount;
  s.format.m_bThousands = FALSE;
  s.RunOnFormat([&](CPropertySheet&, CAttribFormatPg& f) {
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      Tick(f, step.nId, step.on);
      for (int nId : {T, P, S, C}) {
        const bool want = std::find(step.checked.begin(), step.checked.end(), nId) != step.checked.end();
        EXPECT_EQ(Checked(f, nId), want) << nId;
      }
      for (int nId : {T, P, S, C, Y, O}) {
        const bool off = std::find(step.disabled.begin(), step.disabled.end(), nId) != step.disabled.end();
        EXPECT_EQ(bool(Enabled(f, nId)), !off) << nId;
      }
    }
  });

  // Stored together, scientific wins over currency and percent over
  // currency as soon as the page shows them.
  const struct {
    const char* name;
    BOOL scientific, percent;
  } stored[] = {{"scientific and currency", TRUE, FALSE}, {"percent and currency", FALSE, TRUE}};
  for (const auto& c : stored) {
    SCOPED_TRACE(c.name);
    CFormatSheet t(m_doc.get(), true);
    t.column.m_nTable = kFmt;
    t.column.m_nColumn = kAmount;
    t.format.m_bCurrency = TRUE;
    t.format.m_bScientific = c.scientific;
    t.format.m_bPercent = c.percent;
    const INT_PTR result = t.RunOnFormat([&](CPropertySheet& sheet, CAttribFormatPg& f) {
      EXPECT_FALSE(Checked(f, C));
      EXPECT_FALSE(Enabled(f, C));
      sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(t.format.m_bCurrency) << "what the page showed is what is kept";
  }

  // A CHAR column: lower-case hex only with hex.
  CFormatSheet h(m_doc.get(), true);
  h.column.m_nTable = kFmt;
  h.column.m_nColumn = kCode;
  h.format.m_bHexLowerCase = TRUE;
  h.RunOnFormat([&](CPropertySheet& sheet, CAttribFormatPg& f) {
    EXPECT_FALSE(Checked(f, IDC_FMTPG_HEX_LOWER)) << "no lower case without hex";
    EXPECT_FALSE(Enabled(f, IDC_FMTPG_HEX_LOWER));
    Tick(f, IDC_FMTPG_HEX, true);
    EXPECT_TRUE(Enabled(f, IDC_FMTPG_HEX_LOWER));
    Tick(f, IDC_FMTPG_HEX_LOWER, true);
    Tick(f, IDC_FMTPG_RESTRICT_LENGTH, true);
    Tick(f, IDC_FMTPG_HEX, false);
    EXPECT_FALSE(Checked(f, IDC_FMTPG_HEX_LOWER));
    EXPECT_FALSE(Enabled(f, IDC_FMTPG_HEX_LOWER));
    Tick(f, IDC_FMTPG_HEX, true);
    Tick(f, IDC_FMTPG_HEX_LOWER, true);
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_TRUE(h.format.m_bHex);
  EXPECT_TRUE(h.format.m_bHexLowerCase);
  EXPECT_TRUE(h.format.m_bRestrictByLength);
}

// The combo boxes select the stored patterns by their texts; OK takes the
// chosen ones, the typed decimals and the symbol; Cancel takes nothing.
TEST_P(FormatPage, PatternsDecimalsAndSymbolGoToThePageAndBack) {
  const char* negative[] = {"(1.1)", "-1.1", "- 1.1", "1.1-", "1.1 -"};
  const char* position[] = {"#1.1", "1.1#", "# 1.1", "1.1 #"};
  for (int code = 0; code < 5; ++code) {
    SCOPED_TRACE(code);
    CFormatSheet s(m_doc.get(), true);
    s.column.m_nTable = kFmt;
    s.column.m_nColumn = kAmount;
    s.format.m_nNegativeFormat = code;
    s.format.m_nCurrencyPosition = code % 4;
    s.format.m_bCurrency = TRUE;
    s.format.m_strCurrencySymbol = "NT$";
    s.RunOnFormat([&](CPropertySheet&, CAttribFormatPg& f) {
      EXPECT_EQ(Text(f, IDC_FMTPG_NEGATIVE), negative[code]);
      EXPECT_EQ(Text(f, IDC_FMTPG_POSITION), position[code % 4]);
      EXPECT_EQ(Text(f, IDC_FMTPG_SYMBOL_EDIT), "NT$");
    });
  }
  // Stored position 1 shows "1.1#" selected.
  CFormatSheet one(m_doc.get(), true);
  one.column.m_nTable = kFmt;
  one.column.m_nColumn = kAmount;
  one.format.m_nCurrencyPosition = 1;
  one.RunOnFormat([&](CPropertySheet&, CAttribFormatPg& f) {
    EXPECT_EQ(f.SendDlgItemMessage(IDC_FMTPG_POSITION, CB_GETCURSEL), 1);
    EXPECT_EQ(Text(f, IDC_FMTPG_POSITION), "1.1#");
  });

  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    CFormatSheet s(m_doc.get(), true);
    s.column.m_nTable = kFmt;
    s.column.m_nColumn = kAmount;
    s.format.m_nDecimals = 2;
    s.format.m_nNegativeFormat = 1;
    const INT_PTR result = s.RunOnFormat([&](CPropertySheet& sheet, CAttribFormatPg& f) {
      f.SendDlgItemMessage(IDC_FMTPG_NEGATIVE, CB_SETCURSEL, 3);
      Tick(f, IDC_FMTPG_CURRENCY, true);
      f.SendDlgItemMessage(IDC_FMTPG_POSITION, CB_SETCURSEL, 2);
      f.SetDlgItemText(IDC_FMTPG_SYMBOL_EDIT, "€");
      // The spin offers 0 to 9, the box takes any whole number.
      f.SetDlgItemText(IDC_FMTPG_DECIMALS, "12");
      if (ok) sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(result, ok ? IDOK : IDCANCEL);
    if (!ok) continue;
    EXPECT_EQ(s.format.m_nNegativeFormat, 3);
    EXPECT_TRUE(s.format.m_bCurrency);
    EXPECT_EQ(s.format.m_nCurrencyPosition, 2);
    EXPECT_STREQ(s.format.m_strCurrencySymbol, "€");
    EXPECT_EQ(s.format.m_nDecimals, 12);
  }
}

// After OK, decimals not set yet take those the source recorded for the
// first result column, whether or not the page was shown; set ones stay;
// an explicit list knows no column.
TEST_P(FormatPage, DecimalsNotSetTakeTheColumnsAfterOk) {
  const struct {
    const char* name;
    bool standAlone;
    UINT kind;
    int column, stored, after;
  } cases[] = {
      {"text box on DECIMAL(9,3)", true, 0, kAmount, -1, 3},
      {"text box, decimals set", true, 0, kAmount, 5, 5},
      {"text box on CHAR", true, 0, kCode, -1, 10},
      {"existing INTEGER values", false, 32806, kQty, -1, 0},
      {"explicit list", false, 32808, kAmount, -1, -1},
      {"cached SELECT", false, 32937, kAmount, -1, 3},
  };
  for (const auto& c : cases) {
    for (const bool shown : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (shown ? ", page shown" : ", page not shown"));
      CFormatSheet s(m_doc.get(), c.standAlone);
      s.column.m_nTable = kFmt;
      s.column.m_nColumn = SHORT(c.column);
      if (c.kind == 32937)
        CachedSelect(s.source, "SELECT AMOUNT FROM OWNER.FMT", {"AMOUNT"}, {485}, c.stored);
      else if (c.kind)
        s.source.m_strSourceKind = Kind(c.kind);
      s.format.m_nDecimals = c.stored;
      const INT_PTR result = s.Run([&](CPropertySheet& sheet) {
        if (shown) {
          ASSERT_TRUE(sheet.SetActivePage(sheet.GetPageCount() - 1));
        }
        sheet.PressButton(PSBTN_OK);
      });
      ASSERT_EQ(result, IDOK);
      s.format.SetColumnTypeFromSource(&s.sheet);
      EXPECT_EQ(s.format.m_nDecimals, c.after);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, FormatPage, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         koltcomponent::EngineName);

}  // namespace formatpagetest
