// The small dialogs of the user program, run modally on real widgets and
// answered by the scripted responder: the choice after a failed row of
// Update All, naming a form for the server, a row condition and sort
// entries for a table-editing form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ui/UiTest.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "ui/ModalResponder.h"
#include "userdialogs/RowConditionDlg.h"
#include "userdialogs/SaveToServerDlg.h"
#include "userdialogs/SortCriteriaDlg.h"
#include "engine/UpdateErrorDialog.h"
#include "win32/MessageBoxResponder.h"

namespace simple_dialogs_test {

// Each test fills a dialog's members, queues a handler with ExpectDialog and then calls DoModal,
// which hands the handler the live dialog. The handler reads and sets real controls and sends the
// command that should end the dialog; the last ExpectDialog argument is the result that ends it
// when the handler did not. What controls show has to be captured inside the handler, while the
// results are read from the dialog's members afterwards. The row-condition tests share one driver,
// RunCondition, fed from tables of inputs and expected texts.
class SimpleDialogsTest : public UiTest {};

// A key pressed in the dialog's focused control, through the dialog's own
// keyboard handling.
void PressKey(CDialog& dialog, UINT nKey) {
  // With no focused window the key goes to the dialog itself, so the message always has a target.
  HWND hFocus = ::GetFocus();
  MSG msg{hFocus ? hFocus : dialog.m_hWnd, WM_KEYDOWN, nKey, 0, 0, {0, 0}};
  // MFC turns Enter and Escape into button commands in PreTranslateMessage, which a plain
  // SendMessage would bypass. The key is sent directly only when that step did not consume it.
  if (!dialog.PreTranslateMessage(&msg)) dialog.SendMessage(WM_KEYDOWN, nKey);
}

CString ControlText(CDialog& dialog, int nID) {
  CString s;
  dialog.GetDlgItemText(nID, s);
  return s;
}

// Enter has to act as the retry button and give 3, although the dialog also has an IDOK command,
// which means continue. Escape and WM_CLOSE both have to end as undo all.
TEST_F(SimpleDialogsTest, UpdateErrorDialogReturnsTheChoice) {
  struct Case {
    const char* what;
    std::function<void(CDialog&)> act;
    INT_PTR expected;
  } cases[] = {
      {"retry button", [](CDialog& d) { d.SendMessage(WM_COMMAND, IDC_UPDATE_ERROR_RETRY); }, 3},
      {"continue", [](CDialog& d) { d.SendMessage(WM_COMMAND, IDOK); }, IDOK},
      {"undo all", [](CDialog& d) { d.SendMessage(WM_COMMAND, IDCANCEL); }, IDCANCEL},
      {"enter presses retry", [](CDialog& d) { PressKey(d, VK_RETURN); }, 3},
      {"escape undoes all", [](CDialog& d) { PressKey(d, VK_ESCAPE); }, IDCANCEL},
      {"closing undoes all", [](CDialog& d) { d.SendMessage(WM_CLOSE); }, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CUpdateErrorDialog dialog;
    dialog.m_strQuestion = "此列不能更新。您想要：";
    dialog.m_strError = "SQL0803N duplicate key";
    CString strShown;
    // The fallback result 99 matches no expected value, so an action that fails to close the
    // dialog fails its case. With IDCANCEL as the fallback, the three undo cases would pass even
    // if nothing happened.
    CModalResponder::ExpectDialog(IDD_UPDATE_ERROR, [&](CDialog& d) {
      // The text is read before the action, because the action ends the dialog.
      strShown = ControlText(d, IDC_UPDATE_ERROR_TEXT);
      c.act(d);
    }, 99);
    EXPECT_EQ(dialog.DoModal(), c.expected);
    EXPECT_EQ(strShown, "SQL0803N duplicate key");
  }
}

// Without a question the dialog loses its upper part and what lies below moves up. The test
// measures one dialog with a question and one without and compares the differences, so it depends
// on no absolute layout numbers.
TEST_F(SimpleDialogsTest, UpdateErrorDialogWithoutQuestionDropsItsUpperPart) {
  struct Geometry {
    int height = 0, errorTop = 0, retryTop = 0;
    CString caption;
  };
  auto measure = [](const char* question) {
    Geometry g;
    CUpdateErrorDialog dialog;
    dialog.m_strQuestion = question;
    dialog.m_strError = "error";
    CModalResponder::ExpectDialog(IDD_UPDATE_ERROR, [&g](CDialog& d) {
      CRect rc;
      d.GetWindowRect(&rc);
      g.height = rc.Height();
      for (auto [nID, pTop] : {std::pair{int(IDC_UPDATE_ERROR_TEXT), &g.errorTop}, {int(IDC_UPDATE_ERROR_RETRY), &g.retryTop}}) {
        d.GetDlgItem(nID)->GetWindowRect(&rc);
        // Client coordinates make the tops independent of where the dialog was placed on the
        // screen, so two runs can be compared.
        d.ScreenToClient(&rc);
        *pTop = rc.top;
      }
      g.caption = ControlText(d, IDC_UPDATE_ERROR_CAPTION);
    }, IDCANCEL);
    dialog.DoModal();
    return g;
  };
  const Geometry full = measure("此列不能更新。");
  const Geometry bare = measure("");
  EXPECT_EQ(full.caption, "儲存變更時發生錯誤：");
  EXPECT_EQ(bare.caption, "");
  const int nDrop = full.height - bare.height;
  // Without this check the two equalities below would also hold for a dialog that did not shrink
  // at all, with every difference 0.
  EXPECT_GT(nDrop, 0);
  // The error text and the retry button must both rise by exactly the lost height: if the window
  // gets 40 pixels shorter, each top is 40 less.
  EXPECT_EQ(full.errorTop - bare.errorTop, nDrop);
  EXPECT_EQ(full.retryTop - bare.retryTop, nDrop);
}

struct PanelValues {
  std::string owner, name, remarks;
  bool restricted = false;
};

// The values are returned by position, so their order must match the members of PanelValues. The
// strings are copies, and the BOOL becomes a plain bool.
PanelValues ValuesOf(const CPanelAttributes& panel) {
  return {panel.GetOwner().GetString(), panel.GetName().GetString(), panel.GetRemarks().GetString(), panel.IsRestricted() != 0};
}

// OK hands back what was typed; the panel keeps its names until the form
// is stored under the new ones.
TEST_F(SimpleDialogsTest, SaveToServerProposesTheTableAndHandsBackWhatWasTyped) {
  // The panel has no owner or name of its own, so the dialog is expected to propose those of its
  // primary table, SALES and ORDERS.
  CPanelAttributes panel;
  CTable table;
  table.SetOwner("SALES");
  table.SetName("ORDERS");
  panel.AddPrimaryTable(table);
  // A restricted panel shows the share box unchecked, which is why nShare is expected to be 0.
  panel.SetRestricted(TRUE);

  CSaveToServerDlg dialog(nullptr, &panel);
  dialog.m_strTitle = "將表單儲存於 DEMO";
  CString strTitle, strOwner, strName;
  // 99 is no check state, so the later comparison with 0 fails if the handler never ran.
  UINT nShare = 99;
  CModalResponder::ExpectDialog(IDD_SAVE_TO_SERVER, [&](CDialog& d) {
    // The proposals are captured before the edits below overwrite them.
    d.GetWindowText(strTitle);
    strOwner = ControlText(d, IDC_SAVE_TO_SERVER_OWNER);
    strName = ControlText(d, IDC_SAVE_TO_SERVER_NAME);
    nShare = d.IsDlgButtonChecked(IDC_SAVE_TO_SERVER_SHARE);
    d.SetDlgItemText(IDC_SAVE_TO_SERVER_NAME, "ORDERFORM");
    d.SetDlgItemText(IDC_SAVE_TO_SERVER_COMMENT, "每日訂單");
    d.CheckDlgButton(IDC_SAVE_TO_SERVER_SHARE, BST_CHECKED);
    d.SendMessage(WM_COMMAND, IDOK);
  }, IDCANCEL);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(strTitle, "將表單儲存於 DEMO");
  EXPECT_EQ(strOwner, "SALES");
  EXPECT_EQ(strName, "ORDERS");
  EXPECT_EQ(nShare, 0u);
  EXPECT_EQ(dialog.m_strOwner, "SALES");
  EXPECT_EQ(dialog.m_strName, "ORDERFORM");
  EXPECT_EQ(dialog.m_strComment, "每日訂單");
  EXPECT_TRUE(dialog.m_bShare);
  // The share box was checked and OK returned, yet the panel must still be restricted and unnamed:
  // the typed values live only in the dialog's members.
  const PanelValues v = ValuesOf(panel);
  EXPECT_EQ(v.owner, "");
  EXPECT_EQ(v.name, "");
  EXPECT_EQ(v.remarks, "");
  EXPECT_TRUE(v.restricted);
}

// Three attempts run against the same panel, and its values are compared once at the end, so a
// write by any of them would show.
TEST_F(SimpleDialogsTest, SaveToServerRefusesWhatItCannotStore) {
  CPanelAttributes panel;
  panel.SetOwner("OWNER1");
  panel.SetName("FORM1");
  panel.SetRemarks("old");
  panel.SetRestricted(FALSE);

  // A blank name: the message, the focus on the owner, and nothing written.
  {
    CSaveToServerDlg dialog(nullptr, &panel);
    bool bOwnerFocused = false;
    CModalResponder::ExpectDialog(IDD_SAVE_TO_SERVER, [&](CDialog& d) {
      d.SetDlgItemText(IDC_SAVE_TO_SERVER_NAME, "");
      // The focus is first put on the name, so finding it on the owner afterwards proves that the
      // refusal moved it.
      d.GetDlgItem(IDC_SAVE_TO_SERVER_NAME)->SetFocus();
      // The answer must be queued before OK is sent, because the message box opens inside that
      // SendMessage call.
      ExpectMessageBox(IDOK, "您必須輸入擁有者及名稱以指定表單。");
      d.SendMessage(WM_COMMAND, IDOK);
      bOwnerFocused = ::GetFocus() == d.GetDlgItem(IDC_SAVE_TO_SERVER_OWNER)->m_hWnd;
    }, IDCANCEL);
    // The refused OK leaves the dialog open, and IDCANCEL comes from the fallback. An accepted OK
    // would have returned IDOK.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(bOwnerFocused);
  }
  // An owner longer than 100 characters: the framework's length message.
  {
    CSaveToServerDlg dialog(nullptr, &panel);
    CModalResponder::ExpectDialog(IDD_SAVE_TO_SERVER, [&](CDialog& d) {
      // 101 characters is the shortest owner that breaks the limit of 100.
      d.SetDlgItemText(IDC_SAVE_TO_SERVER_OWNER, CString('O', 101));
      ExpectMessageBox(IDOK, "100");
      d.SendMessage(WM_COMMAND, IDOK);
    }, IDCANCEL);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }
  // Cancel after edits.
  {
    CSaveToServerDlg dialog(nullptr, &panel);
    CModalResponder::ExpectDialog(IDD_SAVE_TO_SERVER, [&](CDialog& d) {
      d.SetDlgItemText(IDC_SAVE_TO_SERVER_OWNER, "OTHER");
      d.SendMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }
  const PanelValues v = ValuesOf(panel);
  EXPECT_EQ(v.owner, "OWNER1");
  EXPECT_EQ(v.name, "FORM1");
  EXPECT_EQ(v.remarks, "old");
  EXPECT_FALSE(v.restricted);
}

// ---- the row-condition dialog ----

struct ConditionInput {
  int column = -1;        // row of the column list, -1 for the typed expression
  const char* left = "";  // typed left expression
  // The index counts within the list offered for the chosen column. Index 6 is NULL for the
  // numeric column but Starting with for a character one, where NULL is 9.
  int operatorIndex = 0;
  bool isNot = false;
  bool orConnector = false;
  // Entry i goes into the i-th value field. Equal joins several values with OR, while Between
  // needs two.
  std::vector<const char*> values;
};

// The enabled states and the operator count are taken while the dialog is open, the rest after it
// closes. When Add was disabled, result is IDCANCEL.
struct ConditionResult {
  bool addEnabled = false;
  bool connectorEnabled = false;
  int operatorCount = 0;
  INT_PTR result = 0;
  CString display, sql;
};

// Columns: C (character), N (numeric, no quotes), L (LONG VARCHAR: not
// comparable), G (graphic).
ConditionResult RunCondition(const ConditionInput& in, int bFirst, char cDelimiter = '\'') {
  CRowConditionDlg dialog;
  dialog.m_bFirstCondition = bFirst;
  dialog.m_cDelimiter = cDelimiter;
  // The five arrays are parallel: entry i of each describes column i, so a new column needs an
  // entry in all of them.
  for (const char* name : {"C", "N", "L", "G"}) dialog.m_arrColumnNames.Add(name);
  for (const char* type : {"CHAR(10)", "INTEGER", "LONG VARCHAR", "GRAPHIC(10)"}) dialog.m_arrColumnTypes.Add(type);
  for (BYTE b : {0, 1, 0, 0}) dialog.m_arrWithoutQuotes.Add(b);
  for (BYTE b : {1, 1, 0, 1}) dialog.m_arrComparable.Add(b);
  for (BYTE b : {0, 0, 0, 1}) dialog.m_arrGraphic.Add(b);

  ConditionResult r;
  CModalResponder::ExpectDialog(IDD_ROW_CONDITION, [&](CDialog& d) {
    auto* list = static_cast<CListCtrl*>(d.GetDlgItem(IDC_ROW_CONDITION_COLUMNS));
    if (in.column >= 0) {
      list->SetItemState(in.column, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      // Setting the item state from code produces no click notification, so NM_CLICK is sent by
      // hand for the dialog to take over the column.
      NMHDR hdr{list->m_hWnd, IDC_ROW_CONDITION_COLUMNS, UINT(NM_CLICK)};
      d.SendMessage(WM_NOTIFY, IDC_ROW_CONDITION_COLUMNS, reinterpret_cast<LPARAM>(&hdr));
    } else {
      d.SetDlgItemText(IDC_ROW_CONDITION_LEFT, in.left);
    }
    auto* combo = static_cast<CComboBox*>(d.GetDlgItem(IDC_ROW_CONDITION_OPERATOR));
    // The count is read after the column is chosen, because the choice decides which operators are
    // offered.
    r.operatorCount = combo->GetCount();
    combo->SetCurSel(in.operatorIndex);
    // SetCurSel does not notify the parent, so the selection change is sent explicitly.
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ROW_CONDITION_OPERATOR, CBN_SELCHANGE), LPARAM(combo->m_hWnd));
    for (size_t i = 0; i < in.values.size(); ++i) d.SetDlgItemText(int(IDC_ROW_CONDITION_VALUE1 + i), in.values[i]);
    if (in.isNot) d.CheckRadioButton(IDC_ROW_CONDITION_IS, IDC_ROW_CONDITION_IS_NOT, IDC_ROW_CONDITION_IS_NOT);
    if (in.orConnector) d.CheckRadioButton(IDC_ROW_CONDITION_AND, IDC_ROW_CONDITION_OR, IDC_ROW_CONDITION_OR);
    r.addEnabled = d.GetDlgItem(IDOK)->IsWindowEnabled();
    r.connectorEnabled = d.GetDlgItem(IDC_ROW_CONDITION_AND)->IsWindowEnabled();
    // A disabled Add is not forced: the handler returns without a command and the fallback ends
    // the dialog.
    if (r.addEnabled) d.SendMessage(WM_COMMAND, IDOK);
  }, IDCANCEL);
  r.result = dialog.DoModal();
  r.display = dialog.m_strDisplayText;
  r.sql = dialog.m_strSqlText;
  return r;
}

// A first condition opens with If and WHERE, a later one with its connector. Not is folded into
// the SQL operator: column N, index 1, not, or, value 7 displays "Is Not Less than 7" but gives "
// OR N >= 7". The display text keeps the value as typed, while the SQL doubles delimiters and adds
// wildcards and escapes.
TEST_F(SimpleDialogsTest, RowConditionBuildsDisplayAndSqlTexts) {
  struct Case {
    const char* what;
    ConditionInput in;
    int first;
    const char* display;
    const char* sql;
  } cases[] = {
      {"first, equal, two values", {0, "", 0, false, false, {"a", "b"}}, 1, "If  C Is Equal To 'a' or  'b'", "WHERE C = 'a' OR C = 'b'"},
      {"between on a numeric column after and", {1, "", 5, false, false, {"1", "5"}}, 0, "and N Is Between 1 and 5", " AND N BETWEEN 1 AND 5"},
      {"or, is not less than", {1, "", 1, true, true, {"7"}}, 0, "or  N Is Not Less than 7", " OR N >= 7"},
      {"null", {0, "", 9, true, false, {}}, 1, "If  C Is Not NULL", "WHERE C IS NOT NULL"},
      {"null of a numeric column", {1, "", 6, false, false, {}}, 0, "and N Is NULL", " AND N IS NULL"},
      {"long varchar equal becomes like with escape", {2, "", 0, false, false, {"a\\b"}}, 1, "If  L Is Equal To 'a\\b'", "WHERE L LIKE 'a\\b' ESCAPE '\\'"},
      {"long varchar containing, the backslash an escape as in equal", {2, "", 8, true, false, {"a\\b"}}, 1, "If  L Is Not Containing 'a\\b'", "WHERE L NOT LIKE '%a\\b%' ESCAPE '\\'"},
      {"ending with", {0, "", 7, false, false, {"z"}}, 1, "If  C Is Ending with 'z'", "WHERE C LIKE '%z'"},
      {"graphic starting with", {3, "", 6, false, false, {"x"}}, 1, "If  G Is Starting with G'x'", "WHERE G LIKE G'x\xEF\xBC\x85'"},
      // The graphic wildcards a user types are the characters themselves;
      // one escaped already stays escaped once.
      {"graphic containing full-width signs", {3, "", 8, false, false, {"5\xEF\xBC\x85 \xEF\xBC\xBF\\\xEF\xBC\x85"}}, 1,
       "If  G Is Containing G'5\xEF\xBC\x85 \xEF\xBC\xBF\\\xEF\xBC\x85'",
       "WHERE G LIKE G'\xEF\xBC\x85" "5\\\xEF\xBC\x85 \\\xEF\xBC\xBF\\\xEF\xBC\x85\xEF\xBC\x85' ESCAPE '\\'"},
      {"typed expression, no delimiters", {-1, "UPPER(C)", 0, false, false, {"12"}}, 1, "If  UPPER(C) Is Equal To 12", "WHERE UPPER(C) = 12"},
      {"a delimiter inside a value is doubled", {0, "", 0, false, false, {"O'Neil"}}, 1, "If  C Is Equal To 'O'Neil'", "WHERE C = 'O''Neil'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ConditionResult r = RunCondition(c.in, c.first);
    // A disabled Add means OK was never sent, so comparing the texts would say nothing; the test
    // stops here.
    ASSERT_TRUE(r.addEnabled);
    EXPECT_EQ(r.result, IDOK);
    // The and/or choice is enabled only when an earlier condition exists to connect to.
    EXPECT_EQ(r.connectorEnabled, c.first == 0);
    EXPECT_EQ(r.display, c.display);
    EXPECT_EQ(r.sql, c.sql);
  }
}

// A server whose literals are in double quotes: the escape character is
// one too.
TEST_F(SimpleDialogsTest, RowConditionWritesTheEscapeInTheServersLiteralQuotes) {
  // Column 2 is the LONG VARCHAR one, whose equality is written as LIKE with an ESCAPE clause, so
  // the statement holds two literals to quote.
  const ConditionResult r = RunCondition({2, "", 0, false, false, {"a\\b"}}, 1, '"');
  EXPECT_EQ(r.result, IDOK);
  EXPECT_EQ(r.sql, "WHERE L LIKE \"a\\b\" ESCAPE \"\\\"");
}

// Add depends on a left side plus as many values as the operator needs: two for Between, none for
// NULL. The numeric column offers 7 operators instead of 10, lacking the three text matches.
TEST_F(SimpleDialogsTest, RowConditionAddNeedsALeftSideAndItsValues) {
  struct Case {
    const char* what;
    ConditionInput in;
    bool enabled;
    int operators;
  } cases[] = {
      {"nothing chosen", {-1, "", 0, false, false, {"a"}}, false, 10},
      {"column without value", {0, "", 0, false, false, {}}, false, 10},
      {"column with value", {0, "", 0, false, false, {"a"}}, true, 10},
      {"between with one value", {0, "", 5, false, false, {"a"}}, false, 10},
      {"numeric column lists fewer operators", {1, "", 6, false, false, {}}, true, 7},
      {"null needs no value", {0, "", 9, false, false, {}}, true, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ConditionResult r = RunCondition(c.in, 1);
    EXPECT_EQ(r.addEnabled, c.enabled);
    EXPECT_EQ(r.operatorCount, c.operators);
    EXPECT_EQ(r.result, c.enabled ? IDOK : IDCANCEL);
  }
}

TEST_F(SimpleDialogsTest, SortCriteriaListsColumnsAlphabeticallyWithOneDirection) {
  for (const bool bDescending : {false, true}) {
    SCOPED_TRACE(bDescending ? "descending" : "ascending");
    CSortCriteriaDlg dialog;
    for (const char* name : {"ZIP", "AMOUNT", "NAME"}) dialog.m_arrColumnNames.Add(name);
    // It starts as true so that the check after DoModal fails if the handler never cleared it.
    bool bOkAtFirst = true;
    std::vector<std::string> shown;
    CModalResponder::ExpectDialog(IDD_SORT_CRITERIA, [&](CDialog& d) {
      auto* list = static_cast<CListBox*>(d.GetDlgItem(IDC_SORT_CRITERIA_COLUMNS));
      for (int i = 0; i < list->GetCount(); ++i) {
        CString s;
        list->GetText(i, s);
        shown.emplace_back(s.GetString());
      }
      bOkAtFirst = d.GetDlgItem(IDOK)->IsWindowEnabled();
      // The rows are selected last first, yet the entries are expected in list order: AMOUNT, then
      // ZIP.
      list->SetSel(2);
      list->SetSel(0);
      // SetSel sends no notification, so the dialog is told of the selection by hand and can
      // enable OK.
      d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SORT_CRITERIA_COLUMNS, LBN_SELCHANGE), LPARAM(list->m_hWnd));
      if (bDescending) d.CheckRadioButton(IDC_SORT_CRITERIA_ASCENDING, IDC_SORT_CRITERIA_DESCENDING, IDC_SORT_CRITERIA_DESCENDING);
      EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowEnabled());
      d.SendMessage(WM_COMMAND, IDOK);
    }, IDCANCEL);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(bOkAtFirst);
    EXPECT_EQ(shown, (std::vector<std::string>{"AMOUNT", "NAME", "ZIP"}));
    // The size is asserted because the lines below index both entries.
    ASSERT_EQ(dialog.m_arrEntries.GetSize(), 2);
    const char* dir = bDescending ? " DESC" : " ASC";
    EXPECT_EQ(dialog.m_arrEntries[0], CString("AMOUNT") + dir);
    EXPECT_EQ(dialog.m_arrEntries[1], CString("ZIP") + dir);
  }
}

}  // namespace simple_dialogs_test
