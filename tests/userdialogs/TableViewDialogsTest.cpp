// The grid-variables and related-items dialogs on real widgets, answered by
// the scripted responder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ui/UiTest.h"
#include "ui/ModalResponder.h"
#include "grid/GridVariablesDlg.h"
#include "commonui/ListHelpers.h"
#include "userdialogs/RelatedItemsDlg.h"
#include "win32/MessageBoxResponder.h"

namespace table_view_dialogs_test {

// These tests drive the dialogs in two ways. The name and value rules are checked by calling
// Validate directly on a dialog that was never shown, with the expected message box queued
// beforehand. The editing and list tests run DoModal with a queued handler that works on the live
// controls, then compare the captured rows and the dialog's results.
class TableViewDialogsTest : public UiTest {};

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Copies the first two columns of every row, so a state of the list can be compared after the
// dialog has closed.
Pairs ListPairs(CListCtrl& list) {
  Pairs rows;
  for (int i = 0; i < list.GetItemCount(); ++i)
    rows.emplace_back(list.GetItemText(i, 0).GetString(), list.GetItemText(i, 1).GetString());
  return rows;
}

// The name under test sits in row 1 behind a valid one, so a refusal must report index 1 and an
// acceptance -1. Brackets around the whole name permit blanks and underscores: "[a_b]" passes
// while "tax_rate" is refused.
TEST_F(TableViewDialogsTest, VariableNamesAreChecked) {
  struct Case {
    const char* name;
    const char* message;  // nullptr: accepted
  } cases[] = {
      {"Rate", nullptr},
      {"稅率", nullptr},
      {"[tax rate]", nullptr},
      {"[a_b]", nullptr},
      {"", "變數名稱不應該空白。"},
      {"[rate]x", "符號 '[' 及 ']' 只能是第一個及最後一個字元。"},
      {"a[rate]", "符號 '[' 及 ']' 只能是第一個及最後一個字元。"},
      {"[rate", "符號 '[' 及 ']' 只能是第一個及最後一個字元。"},
      {"rate]", "變數名稱 'rate]' 含有無效的符號。"},
      {"tax_rate", "變數名稱 'tax_rate' 含有無效的符號。"},
      {"123", "變數 '123' 是一個數字。"},
      {"AMOUNT", "變數名稱 'AMOUNT' 不得與直欄標頭重複。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGridVariablesDlg dialog;
    dialog.m_names.Add("Base");
    dialog.m_values.Add("1");
    dialog.m_names.Add(c.name);
    dialog.m_values.Add("2");
    dialog.m_headings.Add("AMOUNT");
    if (c.message) ExpectMessageBox(IDOK, c.message);
    // 99 is neither a row nor -1, so the check below proves that Validate set the index in both
    // outcomes.
    int nBad = 99;
    EXPECT_EQ(dialog.Validate(nBad), c.message == nullptr);
    EXPECT_EQ(nBad, c.message ? 1 : -1);
  }
}

// A variable's value is a number as the locale writes it, or blank; any
// other text is refused naming the variable, once every name holds.
TEST_F(TableViewDialogsTest, VariableValuesAreNumbers) {
  struct Case {
    const char* value;
    bool ok;
  } cases[] = {
      {"0.5", true},  {"-3", true},     {"1,000.25", true}, {" 2 ", true},   {"", true},   {"(7)", true},
      {"12-3", false}, {"1.2.3", false}, {"abc", false},     {"變數", false}, {"5x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    CGridVariablesDlg dialog;
    dialog.m_names.Add("Rate");
    dialog.m_values.Add(c.value);
    dialog.m_names.Add("Base");
    dialog.m_values.Add("1");
    if (!c.ok) ExpectMessageBox(IDOK, "Rate 必須具有有效的十進位格式。");
    int nBad = 99;
    EXPECT_EQ(dialog.Validate(nBad), c.ok);
    EXPECT_EQ(nBad, c.ok ? -1 : 0);
    // No box may be left over, which shows that the refusal message really appeared.
    EXPECT_EQ(PendingMessageBoxes(), 0u);
  }
  // A name that breaks its rule is told first.
  CGridVariablesDlg dialog;
  // Row 0 has a bad value and row 1 a bad name. Getting row 1 back shows that all names are
  // checked before the first value.
  dialog.m_names.Add("Rate");
  dialog.m_values.Add("x");
  dialog.m_names.Add("123");
  dialog.m_values.Add("1");
  ExpectMessageBox(IDOK, "變數 '123' 是一個數字。");
  int nBad = 99;
  EXPECT_FALSE(dialog.Validate(nBad));
  EXPECT_EQ(nBad, 1);
}

// The rows go from A, B to A, B, new; then A, A, B, new after copying row 0; then A, A, B after
// deleting row 3. Renaming row 1 to C removes the duplicate, so the second OK succeeds.
TEST_F(TableViewDialogsTest, GridVariablesAddDeleteAndOk) {
  CGridVariablesDlg dialog;
  for (const char* name : {"A", "B"}) dialog.m_names.Add(name);
  for (const char* value : {"1", "2"}) dialog.m_values.Add(value);
  Pairs afterAdd, afterCopy, afterDelete;
  // -2 is neither a row nor the -1 for no selection, so a stale value cannot pass.
  int nSelectedAfterDuplicate = -2;
  CModalResponder::ExpectDialog(IDD_GRID_VARIABLES, [&](CDialog& d) {
    auto& dlg = static_cast<CGridVariablesDlg&>(d);
    // Add with nothing selected appends a row reading the word in both cells.
    d.SendMessage(WM_COMMAND, IDC_GRID_VARIABLES_ADD);
    afterAdd = ListPairs(dlg.m_list);
    // Add with a row selected copies it below; OK then finds the name twice.
    SelectListItem(dlg.m_list, 0);
    d.SendMessage(WM_COMMAND, IDC_GRID_VARIABLES_ADD);
    afterCopy = ListPairs(dlg.m_list);
    ExpectMessageBox(IDOK, "發現重複的變數 'A'。");
    d.SendMessage(WM_COMMAND, IDOK);
    // The refused OK leaves the dialog open with the second of the two equal names selected, row
    // 1.
    nSelectedAfterDuplicate = GetSelectedListItem(dlg.m_list);
    // Deleting the last row selects the new last row.
    SelectListItem(dlg.m_list, 3);
    d.SendMessage(WM_COMMAND, IDC_GRID_VARIABLES_DELETE);
    EXPECT_EQ(GetSelectedListItem(dlg.m_list), 2);
    // The edit is made in the list only; the arrays take it over at OK.
    dlg.m_list.SetItemText(1, 0, "C");
    afterDelete = ListPairs(dlg.m_list);
    d.SendMessage(WM_COMMAND, IDOK);
  }, IDCANCEL);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(afterAdd, (Pairs{{"A", "1"}, {"B", "2"}, {"變數", "變數"}}));
  EXPECT_EQ(afterCopy, (Pairs{{"A", "1"}, {"A", "1"}, {"B", "2"}, {"變數", "變數"}}));
  EXPECT_EQ(nSelectedAfterDuplicate, 1);
  EXPECT_EQ(afterDelete, (Pairs{{"A", "1"}, {"C", "1"}, {"B", "2"}}));
  ASSERT_EQ(dialog.m_names.GetSize(), 3);
  EXPECT_EQ(dialog.m_names[1], "C");
  EXPECT_EQ(dialog.m_values[2], "2");
}

// Deleting changes the list alone, so after Cancel the arrays must still hold the row that was
// removed on screen.
TEST_F(TableViewDialogsTest, GridVariablesCancelKeepsTheArrays) {
  CGridVariablesDlg dialog;
  dialog.m_names.Add("A");
  dialog.m_values.Add("1");
  CModalResponder::ExpectDialog(IDD_GRID_VARIABLES, [&](CDialog& d) {
    SelectListItem(static_cast<CGridVariablesDlg&>(d).m_list, 0);
    d.SendMessage(WM_COMMAND, IDC_GRID_VARIABLES_DELETE);
    EXPECT_EQ(static_cast<CGridVariablesDlg&>(d).m_list.GetItemCount(), 0);
    d.SendMessage(WM_COMMAND, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(dialog.m_names.GetSize(), 1);
  EXPECT_EQ(dialog.m_names[0], "A");
  EXPECT_EQ(dialog.m_values[0], "1");
}

// The array is flat, two strings to an item: row i shows elements 2i and 2i + 1 joined by a dot.
TEST_F(TableViewDialogsTest, RelatedItemsListsPairsInOrder) {
  CStringArray pairs;
  for (const char* s : {"SALES", "ORDERS", "SALES", "CUSTOMERS"}) pairs.Add(s);
  CRelatedItemsDlg dialog(pairs);
  std::vector<std::string> shown;
  CModalResponder::ExpectDialog(IDD_RELATED_ITEMS, [&](CDialog& d) {
    auto* list = static_cast<CListBox*>(d.GetDlgItem(IDC_RELATED_ITEMS_LIST));
    EXPECT_EQ(list->GetCurSel(), 0);
    for (int i = 0; i < list->GetCount(); ++i) {
      CString s;
      list->GetText(i, s);
      shown.emplace_back(s.GetString());
    }
    list->SetCurSel(1);
    d.SendMessage(WM_COMMAND, IDOK);
  }, IDCANCEL);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(shown, (std::vector<std::string>{"SALES.ORDERS", "SALES.CUSTOMERS"}));
  // The result is the array index of the pair's first string, not the list row: row 1 gives 2,
  // where the second SALES stands.
  EXPECT_EQ(dialog.GetSelectedPair(), 2);
}

}  // namespace table_view_dialogs_test
