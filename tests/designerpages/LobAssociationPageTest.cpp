// The launch-LOB action's child page and its Change sheet: the stored
// settings shown, the candidate mapping controls of the form with the
// primary table's values read on each engine, the LOB association page
// over the desktop's file types (a test registry), its two modes, the
// extension mapping dialog shared with the user program, and the settings
// the button stores after OK or keeps after Cancel.
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "designer/VwListGridObs.h"
#include "designer/VwObs.h"
#include "designerpages/AttribAdvBtnPg.h"
#include "designerpages/AttribBtnAdvLaunchLOBPg.h"
#include "designerpages/AttribLobAssociationPg.h"
#include "formmodel/ActionBtnAttributes.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/TextBoxCtrl.h"
#include "tests/designerpages/PagesFixture.h"
#include "win32/RegistryStore.h"

namespace pages_test {

namespace {

// Writes the default value of a key under HKEY_CLASSES_ROOT, creating the key if needed. A null
// value still creates the key but sets no default, which is how a type without a description is
// set up. A failed ASSERT here leaves this helper and not the caller.
void SetClassKey(const char* path, const char* value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The size of a REG_SZ value counts the terminating zero, hence the + 1.
  if (value)
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), DWORD(std::strlen(value) + 1));
  RegCloseKey(key);
}

CStringArray Array(const Strings& items) {
  CStringArray out;
  for (const std::string& s : items) out.Add(s.c_str());
  return out;
}

// Takes its argument by value, so the caller's rows keep their order. Used where the expected rows
// matter but their sequence does not.
Strings Sorted(Strings s) {
  std::sort(s.begin(), s.end());
  return s;
}

Strings ComboItems(CComboBox& combo) {
  Strings out;
  for (int i = 0; i < combo.GetCount(); ++i) {
    CString s;
    combo.GetLBText(i, s);
    out.push_back(s.GetString());
  }
  return out;
}

BOOL Checked(CWnd& page, int nId) { return page.IsDlgButtonChecked(nId) == BST_CHECKED; }

// The page must be shown in a property sheet at this point: the cast result is dereferenced
// without a check.
CPropertySheet& SheetOf(CDialog& page) { return *dynamic_cast<CPropertySheet*>(page.GetParent()); }

// Sends the command message a real click would send. SendMessage returns after the handler has
// finished, so when the button opens a modal dialog its responder has to be registered before this
// call. Pumping afterwards lets messages posted by the handler run before the test looks at the
// result.
void ClickButton(CWnd& parent, int nId) {
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(parent.GetDlgItem(nId)->m_hWnd));
  AfxPumpMessages();
}

// CheckRadioButton moves the mark but notifies nobody, so the click message follows to make the
// page react to the new mode.
void ChooseMode(vyr::CAttribLobAssociationPg& page, bool mapping) {
  const int nId = mapping ? IDC_LOBASSOC_BY_MAPPING : IDC_LOBASSOC_BY_EXTENSION;
  page.CheckRadioButton(IDC_LOBASSOC_BY_EXTENSION, IDC_LOBASSOC_BY_MAPPING, nId);
  ClickButton(page, nId);
}

// SetCurSel does not send CBN_SELCHANGE, so the message is sent by hand. A name that is not listed
// fails the test here, but the caller goes on after the return.
void ChooseControl(vyr::CAttribLobAssociationPg& page, const char* name) {
  const int at = page.m_cboControl.FindStringExact(-1, name);
  ASSERT_GE(at, 0) << name;
  page.m_cboControl.SetCurSel(at);
  page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOBASSOC_MAPPING_CONTROL, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(page.m_cboControl.m_hWnd));
  AfxPumpMessages();
}

// The mapping dialog's rows as "value | extension".
Strings MappingRows(CDialog& dlg) { return ListRows(*static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_VYR_MAPPING_LIST))); }

}  // namespace

class LobAssociation : public PagesTest {
protected:
  void SetUp() override {
    PagesTest::SetUp();
    // The base may have skipped or failed, and then the database and document used below cannot be
    // relied on. TearDown checks m_doc for the same reason.
    if (IsSkipped() || HasFatalFailure()) return;
    // Two of the three departments are called SALES, so a mapping keyed by DEPTNAME has a
    // duplicate to fold: three rows give two values, SALES and PLANNING.
    Exec("INSERT INTO " + q("DEPT") + " (DEPTNO, DEPTNAME) VALUES ('A00', 'SALES')");
    Exec("INSERT INTO " + q("DEPT") + " (DEPTNO, DEPTNAME) VALUES ('B01', 'PLANNING')");
    Exec("INSERT INTO " + q("DEPT") + " (DEPTNO, DEPTNAME) VALUES ('C01', 'SALES')");
    Commit();
    CPanelAttributes& panel = m_doc->GetPanelRecord();
    // Table 0 of the panel is DEPT. The bindings in AddControls with table index 0 therefore lie
    // on the primary table, and those with index 1 do not.
    panel.SetPrimaryTable(panel.GetTableAt(0));
    // The desktop's file types: a type with a description and an icon, one
    // without a description, one that nothing opens.
    RegSetClassesSource(nullptr);
    // The test program serves as the icon file. The quotes keep a path with spaces in one piece,
    // and the number after the comma is the icon's index in the file.
    const std::string icon = "\"" + QCoreApplication::applicationFilePath().toStdString() + "\",0";
    SetClassKey(".txt", "txtfile");
    SetClassKey("txtfile", "Text Document");
    SetClassKey("txtfile\\DefaultIcon", icon.c_str());
    SetClassKey("txtfile\\shell\\open\\command", "editor \"%1\"");
    SetClassKey(".zz", "zzfile");
    // With no default value there is no description to show, and the list is expected to fall back
    // to the class name: "ZZ --- zzfile".
    SetClassKey("zzfile", nullptr);
    SetClassKey("zzfile\\shell\\open\\command", "zz %1");
    // This type has a description but no shell\open\command key, so it must not turn up in the
    // extension list.
    SetClassKey(".nocmd", "nocmdfile");
    SetClassKey("nocmdfile", "Nothing opens it");
    // Has to come after the keys are written, so that the scan finds them.
    CRegisteredFileTypes::Shared().Rescan();
  }
  void TearDown() override {
    if (m_doc) m_doc->DeleteContents();
    PagesTest::TearDown();
  }

  template <class TOb, class TCtrl>
  TOb* AddOb(const char* name, LONG nTable = -1, LONG nColumn = -1) {
    // Builds the object completely before adding it to the document, because the position and the
    // control ID are both computed from the current object count. The first object gets ID 1 and
    // top 10; the third gets ID 3 and top 70, so the 24 high controls do not overlap. The default
    // indexes of -1 leave a control unbound.
    auto* pOb = new TOb;
    pOb->SetCtrl(new TCtrl);
    pOb->SetCode(name, -1);
    pOb->SetRect(CRect(10, 10 + 30 * int(m_doc->GetObCount()), 110, 34 + 30 * int(m_doc->GetObCount())));
    pOb->GetCtrl()->SetControlID(LONG(m_doc->GetObCount() + 1));
    Record(pOb).m_binding = CColumnBinding{nTable, nColumn};
    m_doc->AddOb(pOb);
    return pOb;
  }
  // AddOb calls this for text boxes, combos and grids alike, so the attributes of all three must
  // derive from CTextBoxAttributes. The cast is to a reference and throws std::bad_cast for any
  // other record.
  static CTextBoxAttributes& Record(CObject* pOb) {
    return dynamic_cast<CTextBoxAttributes&>(*GetObjectCtrl(pOb)->GetAttributes());
  }
  // A form whose controls are of every kind the gathering tells apart.
  void AddControls() {
    AddOb<vyr::CVwEdit, CTextBoxCtrl>("DeptName", 0, 1);     // primary table
    AddOb<vyr::CVwEdit, CTextBoxCtrl>("Logo", 0, 3);         // a LOB column
    AddOb<vyr::CVwMLEdit, CTextBoxCtrl>("Loose");            // bound to nothing
    // This combo has no table binding; its columns come from its select statement instead. That
    // makes it a candidate with several columns, but one without values from the primary table.
    auto* kinds = AddOb<vyr::CVwCombo, CComboBoxCtrl>("Kind");
    CTextBoxAttributes& kind = Record(kinds);
    kind.m_strValueSource = FormModelHost().GetCaption(32937);
    kind.m_valueSourceTexts.Add("SELECT DEPTNO, DEPTNAME, LOGO FROM DEPT");
    for (const char* c : {"DEPTNO", "DEPTNAME", "LOGO"}) kind.m_resultColumnNames.Add(c);
    // The types run parallel to the names added above and must stay in the same order. LOGO is the
    // entry with type 405, the one the candidates test expects to be left out.
    for (UINT t : {453u, 449u, 405u}) kind.m_resultColumnTypes.Add(t);
    AddOb<vyr::CVwEdit, CTextBoxCtrl>("LastName", 1, 1);     // another table
    AddOb<vyr::CVwCombo, CComboBoxCtrl>("Dept", 0, 0);       // no select source: bound
    AddOb<vyr::CVwGridCtrlOb, CGridCtrl>("Lines", 0, 1);     // grids never map
  }

  // Runs the child page as the advanced page shows it, over the stored
  // settings; act works on it while it is shown.
  void RunChild(const Strings& linked, const Strings& params,
                const std::function<void(vyr::CAttribBtnAdvLaunchLOBPg&)>& act) {
    // Copy replaces what the arrays held, so a test can call this once per case without settings
    // leaking from the case before. m_adv belongs to the fixture and outlives the child page,
    // which is why tests can check the stored settings after this returns.
    m_adv.m_pDoc = m_doc.get();
    m_adv.m_linked.Copy(Array(linked));
    m_adv.m_params.Copy(Array(params));
    vyr::CAttribBtnAdvLaunchLOBPg child;
    child.m_pAdvPage = &m_adv;
    CPropertySheet sheet("按鈕");
    sheet.AddPage(&child);
    // DoModal blocks until the sheet ends, so the responder that drives it is registered first.
    // ShowAction fills the child from m_adv before act looks at it, and IDCANCEL closes the outer
    // sheet. What act changed in m_adv through the Change sheet stays, since that was written
    // while the outer sheet was open.
    CModalResponder::ExpectDialog(
        IDD_ATTRIB_ADV_LAUNCH_LOB,
        [&](CDialog&) {
          child.ShowAction();
          act(child);
        },
        IDCANCEL);
    sheet.DoModal();
  }
  // Presses Change on the child; act works on the Change sheet's column
  // page and association page, and ends the sheet (Cancel when it does
  // not).
  void Change(vyr::CAttribBtnAdvLaunchLOBPg& child,
              const std::function<void(CPropertySheet&, vyr::CAttribColumnPg&, vyr::CAttribLobAssociationPg&)>& act) {
    // The responder waits for the sheet's first page, the column page, and reaches the sheet
    // through that page's parent. It is registered before the click because the click returns
    // after the Change sheet has closed. Code after a call to Change therefore sees the result of
    // OK or Cancel.
    CModalResponder::ExpectDialog(
        IDD_VYR_COLUMN_PAGE,
        [&](CDialog& first) {
          CPropertySheet& sheet = SheetOf(first);
          auto* column = dynamic_cast<vyr::CAttribColumnPg*>(sheet.GetPage(0));
          auto* association = dynamic_cast<vyr::CAttribLobAssociationPg*>(sheet.GetPage(1));
          // A failed ASSERT leaves the lambda, and the sheet is then ended by IDCANCEL instead of
          // staying open.
          ASSERT_TRUE(column && association);
          act(sheet, *column, *association);
        },
        IDCANCEL);
    ClickButton(child, IDC_LAUNCHLOB_CHANGE);
  }
  // Picks the LOB column (OWNER.DEPT.LOGO is the first listed) and turns
  // to the association page.
  static void ToAssociation(CPropertySheet& sheet, vyr::CAttribColumnPg& column, int row = 0) {
    // Row 0 is OWNER.DEPT.LOGO, stored as table 0, column 3; row 1 is OWNER.EMP.RESUME, stored as
    // table 1, column 5. A negative row leaves the column page's selection alone, for tests that
    // need the stored or the cleared column.
    if (row >= 0) column.m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ASSERT_TRUE(sheet.SetActivePage(1));
    AfxPumpMessages();
  }

  // Holds the settings under test in two arrays. m_linked has the extension or the mapping
  // column's name, then "" for an extension or " " for a mapping, then the table and column index
  // of the LOB, then value and extension pairs. {"DEPTNAME", " ", "0", "3", "SALES", "PPT"} maps
  // SALES to PPT for the LOB at table 0, column 3. m_params has the mapping control's name, or
  // nothing for an extension.
  vyr::CAttribAdvBtnPg m_adv;
};

// ---- what the child shows ----

TEST_P(LobAssociation, TheChildShowsTheStoredSettings) {
  const std::string none = Loaded(IDS_LOBASSOC_NONE);
  struct Case {
    const char* what;
    Strings linked, params;
    std::string column, extension, mapping;
    Strings rows;
  };
  // The column texts are prefixes that end at the opening parenthesis, since what follows it is
  // not checked. In the last case column index 9 does not exist in table 0: the column shows as
  // none while the extension is still displayed.
  const Case cases[] = {
      {"nothing stored", {}, {}, none, none, none, {}},
      {"a fixed extension", {"PDF", "", "0", "3"}, {}, "OWNER.DEPT.LOGO (", "PDF", none, {}},
      {"a mapping", {"DEPTNAME", " ", "1", "5", "SALES", "TXT", "PLANNING", "DOC"}, {"Kind"},
       "OWNER.EMP.RESUME (", none, "Kind.DEPTNAME", {"SALES | TXT", "PLANNING | DOC"}},
      {"a column that is gone", {"PDF", "", "0", "9"}, {}, none, "PDF", none, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunChild(c.linked, c.params, [&](vyr::CAttribBtnAdvLaunchLOBPg& child) {
      // rfind with position 0 finds the text at the very start or not at all, so this is a "starts
      // with" test.
      EXPECT_EQ(Text(child, IDC_LAUNCHLOB_COLUMN).rfind(Owned(c.column), 0), 0u) << Text(child, IDC_LAUNCHLOB_COLUMN);
      EXPECT_EQ(Text(child, IDC_LAUNCHLOB_EXTENSION), c.extension);
      EXPECT_EQ(Text(child, IDC_LAUNCHLOB_MAPPING), c.mapping);
      EXPECT_EQ(ListRows(child.m_list), c.rows);
      EXPECT_FALSE(Enabled(child, IDC_LAUNCHLOB_LIST));
    });
  }
}

// ---- the candidates ----

TEST_P(LobAssociation, CandidatesAreTheValueControlsWithTheirNonLobColumns) {
  AddControls();
  CStringArray names, prefillNames, prefillValues;
  CPtrArray columns;
  vyr::CAttribBtnAdvLaunchLOBPg::GatherCandidates(*m_doc, names, columns, prefillNames, prefillValues);
  // Logo is missing because its column is a LOB, Loose because it is bound to nothing, and Lines
  // because it is a grid.
  EXPECT_EQ(Texts(names), (Strings{"DeptName", "Kind", "LastName", "Dept"}));
  std::vector<Strings> perControl;
  // The gathering hands back one heap allocated CStringArray per candidate, in the order of the
  // names, and the caller has to delete them.
  for (void* p : columns) {
    perControl.push_back(Texts(*static_cast<CStringArray*>(p)));
    delete static_cast<CStringArray*>(p);
  }
  EXPECT_EQ(perControl, (std::vector<Strings>{{"DEPTNAME"}, {"DEPTNO", "DEPTNAME"}, {"LASTNAME"}, {"DEPTNO"}}));
  // The controls on the primary table, and its rows: one value per
  // control per row.
  EXPECT_EQ(Texts(prefillNames), (Strings{"DeptName", "Dept"}));
  ASSERT_EQ(prefillValues.GetSize(), 6);
  Strings rows;
  // The values lie row by row in the order of prefillNames, so row r has DeptName at 2 * r and
  // Dept at 2 * r + 1. For the row with B01 this builds "B01=PLANNING", the key first. The rows
  // are sorted before the comparison because no row order is relied on.
  for (int r = 0; r < 3; ++r) rows.push_back(std::string(prefillValues[2 * r + 1]) + "=" + prefillValues[2 * r].GetString());
  EXPECT_EQ(Sorted(rows), (Strings{"A00=SALES", "B01=PLANNING", "C01=SALES"}));
}

TEST_P(LobAssociation, AnUnreadablePrimaryTableIsReportedAndTheSheetStillOpens) {
  AddControls();
  // The document still describes DEPT after the table is gone. The candidates and their columns
  // come from the document and stay complete; reading the rows is what fails.
  Exec("DROP TABLE " + q("DEPT"));
  Commit();
  // Registered before the sheet opens, as the message box appears while the Change button is being
  // handled.
  ExpectMessageBox(IDOK);
  RunChild({}, {}, [&](vyr::CAttribBtnAdvLaunchLOBPg& child) {
    Change(child, [&](CPropertySheet& sheet, vyr::CAttribColumnPg& column, vyr::CAttribLobAssociationPg& page) {
      ToAssociation(sheet, column);
      EXPECT_TRUE(Enabled(page, IDC_LOBASSOC_BY_MAPPING));
      EXPECT_EQ(ComboItems(page.m_cboControl), (Strings{"DeptName", "Kind", "LastName", "Dept"}));
    });
  });
  ASSERT_FALSE(ShownMessageBoxes().empty());
  EXPECT_TRUE(LastBoxNames("DEPT"));
}

// ---- the association page ----

TEST_P(LobAssociation, FileTypesAreListedWithTheirDescriptionsAndStoredByExtension) {
  RunChild({}, {}, [&](vyr::CAttribBtnAdvLaunchLOBPg& child) {
    Change(child, [&](CPropertySheet& sheet, vyr::CAttribColumnPg& column, vyr::CAttribLobAssociationPg& page) {
      ToAssociation(sheet, column);
      // Extensions are listed in upper case without the dot. The .nocmd type is absent because it
      // has no open command.
      EXPECT_EQ(ComboItems(page.m_cboExtension), (Strings{"TXT --- Text Document", "ZZ --- zzfile"}));
      EXPECT_NE(page.m_cboExtension.GetItemData(0), 0u) << "the type's icon";
      EXPECT_EQ(page.m_cboExtension.GetItemData(1), 0u) << "a type without an icon";
      // No candidates: the extension mode alone.
      EXPECT_TRUE(Checked(page, IDC_LOBASSOC_BY_EXTENSION));
      EXPECT_FALSE(Enabled(page, IDC_LOBASSOC_BY_MAPPING));
      EXPECT_TRUE(Enabled(page, IDC_LOBASSOC_EXTENSION));
      EXPECT_FALSE(Enabled(page, IDC_LOBASSOC_MAPPING));
      EXPECT_EQ(Text(page, IDC_LOBASSOC_INFO), Loaded(IDS_LOBASSOC_HINT));
      // No selection message is sent here: OK has to read the combo itself. It stores the part in
      // front of " --- ", so "TXT --- Text Document" becomes "TXT".
      page.m_cboExtension.SetCurSel(0);
      Shot(sheet, "lob-association");
      sheet.PressButton(PSBTN_OK);
    });
  });
  EXPECT_EQ(Texts(m_adv.m_linked), (Strings{"TXT", "", "0", "3"}));
  EXPECT_TRUE(Texts(m_adv.m_params).empty());
}

TEST_P(LobAssociation, WithoutALobColumnNothingCanBeChosen) {
  AddControls();
  RunChild({"TXT", "", "0", "3"}, {}, [&](vyr::CAttribBtnAdvLaunchLOBPg& child) {
    Change(child, [&](CPropertySheet& sheet, vyr::CAttribColumnPg& column, vyr::CAttribLobAssociationPg& page) {
      ClickButton(column, IDC_VYR_COLUMN_CLEAR);
      // The -1 keeps the column page without a selection after Clear; a row number would pick a
      // column again.
      ToAssociation(sheet, column, -1);
      EXPECT_EQ(Text(page, IDC_LOBASSOC_INFO), Loaded(IDS_LOBASSOC_UNBOUND));
      for (int nId : {IDC_LOBASSOC_BY_EXTENSION, IDC_LOBASSOC_BY_MAPPING, IDC_LOBASSOC_EXTENSION,
                      IDC_LOBASSOC_MAPPING_CONTROL, IDC_LOBASSOC_MAPPING, IDC_LOBASSOC_COLUMN})
        EXPECT_FALSE(Enabled(page, nId)) << nId;
      Shot(sheet, "lob-association-unbound");
      // A column chosen again opens everything up.
      ASSERT_TRUE(sheet.SetActivePage(0));
      ToAssociation(sheet, column);
      EXPECT_TRUE(Enabled(page, IDC_LOBASSOC_BY_MAPPING));
      EXPECT_EQ(Text(page, IDC_LOBASSOC_INFO), Loaded(IDS_LOBASSOC_HINT));
    });
  });
}

// What the button stores for each way of choosing, after OK.
TEST_P(LobAssociation, OkStoresTheExtensionOrTheMappingWithItsTable) {
  AddControls();
  // Each act makes its choices on the open sheet and leaves pressing OK to the loop below.
  // storedLinked and storedParams are compared after the sheet has closed, mappingShown while the
  // child is still up.
  struct Case {
    const char* what;
    Strings linked, params;  // before
    std::function<void(CPropertySheet&, vyr::CAttribColumnPg&, vyr::CAttribLobAssociationPg&)> act;
    Strings storedLinked, storedParams;
    std::string mappingShown;
  };
  const Case cases[] = {
      {"a typed extension",
       {},
       {},
       [](CPropertySheet& sheet, vyr::CAttribColumnPg& column, vyr::CAttribLobAssociationPg& page) {
         ToAssociation(sheet, column, 1);  // OWNER.EMP.RESUME
         // Typed text is stored as typed, here in lower case, while a picked file type is stored
         // in the upper case of the list.
         page.m_cboExtension.SetWindowText("pdf");
       },
       {"pdf", "", "1", "5"},
       {},
       "無"},
      {"a typed extension kept across another tab",
       {},
       {},
       [](CPropertySheet& sheet, vyr::CAttribColumnPg& column, vyr::CAttribLobAssociationPg& page) {
         ToAssociation(sheet, column, 1);  // OWNER.EMP.RESUME
         page.m_cboExtension.SetWindowText("pdf");
         // Leaving the page and coming back must not refill the combo and lose text that matches
         // no listed type.
         ASSERT_TRUE(sheet.SetActivePage(0));
         ASSERT_TRUE(sheet.SetActivePage(1));
         CString shown;
         page.m_cboExtension.GetWindowText(shown);
         EXPECT_STREQ(shown, "pdf");
       },
       {"pdf", "", "1", "5"},
       {},
       "無"},
      {"a mapping pre-filled from the primary table, duplicates keeping the lower row",
       {"TXT", "", "0", "3"},
       {},
       [](CPropertySheet& sheet, vyr::CAttribColumnPg& column, vyr::CAttribLobAssociationPg& page) {
         ToAssociation(sheet, column);
         ChooseMode(page, true);
         ChooseControl(page, "DeptName");
         EXPECT_FALSE(Enabled(page, IDC_LOBASSOC_EXTENSION));
         EXPECT_FALSE(Enabled(page, IDC_LOBASSOC_COLUMN)) << "one column";
         EXPECT_TRUE(Enabled(page, IDC_LOBASSOC_MAPPING));
         CModalResponder::ExpectDialog(IDD_VYR_EXTENSION_MAPPING, [](CDialog& m) {
           // Each value its own extension, every value once.
           EXPECT_EQ(Sorted(MappingRows(m)), (Strings{"PLANNING | PLANNING", "SALES | SALES"}));
           auto* list = static_cast<CListCtrl*>(m.GetDlgItem(IDC_VYR_MAPPING_LIST));
           // Both rows now carry the value PLANNING, with DOC in the upper and XLS in the lower.
           // The stored table keeps one of them, PLANNING with XLS, and SALES is gone because no
           // row names it any more.
           list->SetItemText(0, 0, "PLANNING");
           list->SetItemText(0, 1, "DOC");
           list->SetItemText(1, 0, "PLANNING");
           list->SetItemText(1, 1, "XLS");
           Shot(m, "lob-extension-mapping");
           m.SendMessage(WM_COMMAND, IDOK, 0);
         });
         ClickButton(page, IDC_LOBASSOC_MAPPING);
         EXPECT_TRUE(page.IsMappingDefined());
       },
       {"DEPTNAME", " ", "0", "3", "PLANNING", "XLS"},
       {"DeptName"},
       "DeptName.DEPTNAME"},
      {"a control with several columns, its column chosen, a new table",
       {},
       {},
       [](CPropertySheet& sheet, vyr::CAttribColumnPg& column, vyr::CAttribLobAssociationPg& page) {
         ToAssociation(sheet, column);
         ChooseMode(page, true);
         ChooseControl(page, "Kind");
         EXPECT_TRUE(Enabled(page, IDC_LOBASSOC_COLUMN));
         // Until a column is chosen, the control's first one applies; the select dialog below then
         // moves from DEPTNO to DEPTNAME.
         EXPECT_EQ(page.GetMappingColumn(), CString("DEPTNO"));
         Shot(sheet, "lob-association-mapping");
         CModalResponder::ExpectDialog(IDD_VYR_SELECT_COLUMN, [](CDialog& d) {
           auto* list = static_cast<CListBox*>(d.GetDlgItem(IDC_VYR_SELECT_COLUMN_LIST));
           EXPECT_EQ(list->GetCurSel(), 0) << "the current column";
           list->SetCurSel(1);
           // SetCurSel on a list box sends no LBN_SELCHANGE, so the dialog is told about the new
           // row before OK is pressed.
           d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VYR_SELECT_COLUMN_LIST, LBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(list->m_hWnd));
           d.SendMessage(WM_COMMAND, IDOK, 0);
         });
         ClickButton(page, IDC_LOBASSOC_COLUMN);
         CModalResponder::ExpectDialog(IDD_VYR_EXTENSION_MAPPING, [](CDialog& m) {
           // Kind has no values from the primary table, so the dialog starts with the single row
           // "LOB | LOB", which is overwritten here.
           EXPECT_EQ(MappingRows(m), (Strings{"LOB | LOB"})) << "no values of its own";
           auto* list = static_cast<CListCtrl*>(m.GetDlgItem(IDC_VYR_MAPPING_LIST));
           list->SetItemText(0, 0, "SALES");
           list->SetItemText(0, 1, "PPT");
           m.SendMessage(WM_COMMAND, IDOK, 0);
         });
         ClickButton(page, IDC_LOBASSOC_MAPPING);
       },
       {"DEPTNAME", " ", "0", "3", "SALES", "PPT"},
       {"Kind"},
       "Kind.DEPTNAME"},
      {"another control discards the table",
       {"DEPTNAME", " ", "0", "3", "SALES", "PPT"},
       {"Kind"},
       [](CPropertySheet& sheet, vyr::CAttribColumnPg& column, vyr::CAttribLobAssociationPg& page) {
         ToAssociation(sheet, column);
         EXPECT_TRUE(Checked(page, IDC_LOBASSOC_BY_MAPPING));
         // The stored name Kind is the second entry of the candidates DeptName, Kind, LastName and
         // Dept, hence index 1.
         EXPECT_EQ(page.m_cboControl.GetCurSel(), 1) << "the stored control";
         EXPECT_TRUE(page.IsMappingDefined());
         // The table's values belonged to Kind, so choosing LastName empties it. After the
         // cancelled dialog nothing follows the column indexes, and the stored settings end at
         // {"LASTNAME", " ", "0", "3"}.
         ChooseControl(page, "LastName");
         EXPECT_FALSE(page.IsMappingDefined());
         CStringArray values, extensions;
         page.GetMappingTable(values, extensions);
         EXPECT_EQ(values.GetSize(), 0);
         // Cancelling the dialog over a table that was only pre-filled
         // leaves it empty.
         CModalResponder::ExpectDialog(IDD_VYR_EXTENSION_MAPPING,
                                       [](CDialog& m) { EXPECT_EQ(MappingRows(m), (Strings{"LOB | LOB"})); }, IDCANCEL);
         ClickButton(page, IDC_LOBASSOC_MAPPING);
         page.GetMappingTable(values, extensions);
         EXPECT_EQ(values.GetSize(), 0);
       },
       {"LASTNAME", " ", "0", "3"},
       {"LastName"},
       "LastName.LASTNAME"},
      {"back from a mapping to an extension",
       {"DEPTNAME", " ", "0", "3", "SALES", "PPT"},
       {"Kind"},
       [](CPropertySheet& sheet, vyr::CAttribColumnPg& column, vyr::CAttribLobAssociationPg& page) {
         ToAssociation(sheet, column);
         ChooseMode(page, false);
         EXPECT_FALSE(Enabled(page, IDC_LOBASSOC_MAPPING_CONTROL));
         // Going back to an extension also drops the chosen control, which matches the empty
         // parameters stored after OK.
         EXPECT_EQ(page.m_cboControl.GetCurSel(), -1);
         page.m_cboExtension.SetCurSel(page.m_cboExtension.FindStringExact(-1, "ZZ --- zzfile"));
       },
       {"ZZ", "", "0", "3"},
       {},
       "無"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunChild(c.linked, c.params, [&](vyr::CAttribBtnAdvLaunchLOBPg& child) {
      Change(child, [&](CPropertySheet& sheet, vyr::CAttribColumnPg& column, vyr::CAttribLobAssociationPg& page) {
        c.act(sheet, column, page);
        sheet.PressButton(PSBTN_OK);
      });
      // Change has returned by now, so this checks that the child shows the new settings without
      // being opened again.
      EXPECT_EQ(Text(child, IDC_LAUNCHLOB_MAPPING), c.mappingShown);
    });
    EXPECT_EQ(Texts(m_adv.m_linked), c.storedLinked);
    EXPECT_EQ(Texts(m_adv.m_params), c.storedParams);
    // The button's record reads them as the user program's launch does:
    // the LOB column's indexes and the value-to-extension pairs.
    CActionBtnAttributes record;
    CActionBtnActionFields action;
    action.m_strAction = FormModelHost().GetCaption(33249);
    record.ReadPages(action, m_adv);
    // The LOB's table and column index are the third and fourth entry of the stored settings, kept
    // as text.
    EXPECT_EQ(record.GetColumnBinding()->nTableIndex, std::atol(c.storedLinked[2].c_str()));
    EXPECT_EQ(record.GetColumnBinding()->nColumnIndex, std::atol(c.storedLinked[3].c_str()));
    CStringArray values, extensions;
    EXPECT_TRUE(record.GetLobMappings(values, extensions));
    Strings pairs;
    for (INT_PTR i = 0; i < values.GetSize(); ++i) {
      pairs.push_back(values[i].GetString());
      pairs.push_back(extensions[i].GetString());
    }
    // Everything from the fifth entry on is value and extension pairs. For a plain extension that
    // range is empty, and GetLobMappings must return TRUE with no pairs.
    EXPECT_EQ(pairs, Strings(c.storedLinked.begin() + 4, c.storedLinked.end()));
  }
}

TEST_P(LobAssociation, CancelLeavesTheSettingsAsTheyWere) {
  AddControls();
  // The acts below change the LOB column, the control, the mode and the extension, so each part of
  // the stored settings would show a leak if Cancel let one through.
  const Strings linked{"DEPTNAME", " ", "0", "3", "SALES", "PPT"};
  RunChild(linked, {"Kind"}, [&](vyr::CAttribBtnAdvLaunchLOBPg& child) {
    Change(child, [&](CPropertySheet& sheet, vyr::CAttribColumnPg& column, vyr::CAttribLobAssociationPg& page) {
      ToAssociation(sheet, column, 1);
      ChooseControl(page, "Dept");
      ChooseMode(page, false);
      page.m_cboExtension.SetWindowText("xyz");
      sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(Text(child, IDC_LAUNCHLOB_MAPPING), "Kind.DEPTNAME");
    Shot(child, "launch-lob-child");
  });
  EXPECT_EQ(Texts(m_adv.m_linked), linked);
  EXPECT_EQ(Texts(m_adv.m_params), (Strings{"Kind"}));
}

// A choice on the association page enables the Change sheet's Apply; what
// Apply applied is the action's, and stays when the sheet is then
// cancelled; the button's page marks the change for its own sheet.
TEST_P(LobAssociation, AChoiceEnablesApplyAndWhatIsAppliedStaysAfterCancel) {
  AddControls();
  // Sends CBN_EDITCHANGE after setting the text, as typing would, since the page learns of an edit
  // through this message.
  const auto typeExtension = [](vyr::CAttribLobAssociationPg& page, const char* text) {
    page.m_cboExtension.SetWindowText(text);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOBASSOC_EXTENSION, CBN_EDITCHANGE),
                     reinterpret_cast<LPARAM>(page.m_cboExtension.m_hWnd));
  };
  // choose is what Apply stores; chooseAgain is made after Apply and must be lost on Cancel. Each
  // case starts from PDF, which differs from every applied result.
  struct Case {
    const char* what;
    std::function<void(vyr::CAttribLobAssociationPg&)> choose, chooseAgain;
    Strings appliedLinked, appliedParams;
  };
  const Case cases[] = {
      {"a file type picked",
       [](vyr::CAttribLobAssociationPg& page) {
         page.m_cboExtension.SetCurSel(page.m_cboExtension.FindStringExact(-1, "TXT --- Text Document"));
         page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOBASSOC_EXTENSION, CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(page.m_cboExtension.m_hWnd));
       },
       [](vyr::CAttribLobAssociationPg& page) { ChooseMode(page, true); }, {"TXT", "", "0", "3"}, {}},
      {"an extension typed", [&](vyr::CAttribLobAssociationPg& page) { typeExtension(page, "doc"); },
       [&](vyr::CAttribLobAssociationPg& page) { typeExtension(page, "xyz"); }, {"doc", "", "0", "3"}, {}},
      {"a mapping control chosen",
       [](vyr::CAttribLobAssociationPg& page) {
         ChooseMode(page, true);
         ChooseControl(page, "Kind");
       },
       [](vyr::CAttribLobAssociationPg& page) { ChooseControl(page, "LastName"); }, {"DEPTNO", " ", "0", "3"},
       {"Kind"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunChild({"PDF", "", "0", "3"}, {}, [&](vyr::CAttribBtnAdvLaunchLOBPg& child) {
      CWnd* pOuterApply = SheetOf(child).GetDlgItem(ID_APPLY_NOW);
      ASSERT_NE(pOuterApply, nullptr);
      EXPECT_FALSE(pOuterApply->IsWindowEnabled());
      Change(child, [&](CPropertySheet& sheet, vyr::CAttribColumnPg& column, vyr::CAttribLobAssociationPg& page) {
        CWnd* pApply = sheet.GetDlgItem(ID_APPLY_NOW);
        ASSERT_NE(pApply, nullptr);
        // The stored column stays selected. Picking a row here could itself count as a change and
        // spoil the check that Apply starts disabled.
        ToAssociation(sheet, column, -1);
        EXPECT_FALSE(pApply->IsWindowEnabled()) << "showing the stored choice is no change";
        c.choose(page);
        EXPECT_TRUE(pApply->IsWindowEnabled());
        sheet.PressButton(PSBTN_APPLYNOW);
        // Read while the sheet is still open, which proves that Apply itself wrote the settings
        // and not the closing of the sheet.
        EXPECT_EQ(Texts(m_adv.m_linked), c.appliedLinked) << "applied while the sheet is open";
        c.chooseAgain(page);
        EXPECT_TRUE(pApply->IsWindowEnabled());
        sheet.PressButton(PSBTN_CANCEL);
      });
      // The inner sheet ended with Cancel, yet the outer Apply must be enabled, because the
      // settings applied before it have changed the button.
      EXPECT_TRUE(pOuterApply->IsWindowEnabled()) << "the button's page changed";
    });
    EXPECT_EQ(Texts(m_adv.m_linked), c.appliedLinked);
    EXPECT_EQ(Texts(m_adv.m_params), c.appliedParams);
  }
}

// The icon combo as a person sees it: its dropped list of file types, the
// icon in front of the type that has one and a blank in front of the other.
TEST_P(LobAssociation, TheIconComboDrawsTheTypesIcons) {
  RunChild({}, {}, [&](vyr::CAttribBtnAdvLaunchLOBPg& child) {
    Change(child, [&](CPropertySheet& sheet, vyr::CAttribColumnPg& column, vyr::CAttribLobAssociationPg& page) {
      ToAssociation(sheet, column);
      auto* qc = qobject_cast<QComboBox*>(page.m_cboExtension.GetQWidget());
      ASSERT_NE(qc, nullptr);
      // The list has to be open and painted before it can be grabbed, so the messages are pumped
      // between opening and grabbing.
      page.m_cboExtension.ShowDropDown(TRUE);
      AfxPumpMessages();
      const QImage list = qc->view()->viewport()->grab().toImage();
      list.save("/tmp/pages-lob-icon-combo.png");
      page.m_cboExtension.ShowDropDown(FALSE);
      const QRect withIcon = qc->view()->visualRect(qc->model()->index(0, 0));
      const QRect without = qc->view()->visualRect(qc->model()->index(1, 0));
      // A 16 pixel icon with one pixel above and below it makes the row 18 high. The loops below
      // cover that 16 by 16 square: y from 1 to 16, x from 2 to 17.
      EXPECT_EQ(withIcon.height(), 18);
      // The icon's square, 2 pixels from the left: drawn for the first row,
      // background alone for the second.
      int iconPixels = 0, blankPixels = 0;
      const QRgb background = list.pixel(without.left() + 10, without.top() + 1);
      for (int y = 1; y < 17; ++y)
        for (int x = 2; x < 18; ++x) {
          // The first row is compared with a pixel of its own, just left of the icon, so a
          // highlight behind the whole row does not count as icon. More than 20 of the 256 pixels
          // must differ, while the second row must match its background exactly.
          iconPixels += list.pixel(withIcon.left() + x, withIcon.top() + y) != list.pixel(withIcon.left() + 1, withIcon.top() + 1);
          blankPixels += list.pixel(without.left() + x, without.top() + y) != background;
        }
      EXPECT_GT(iconPixels, 20);
      EXPECT_EQ(blankPixels, 0);
    });
  });
}

// Runs each test above once per engine, so the expected values have to hold on both SQLite and
// PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Engines, LobAssociation, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         koltcomponent::EngineName);

}  // namespace pages_test
