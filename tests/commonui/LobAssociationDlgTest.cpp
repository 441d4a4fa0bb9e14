// The LOB type association dialog over file types the registry holds, its
// mapped-column choice and the value-to-extension table of the extension
// mapping dialog.
#include <cstring>
#include <memory>

#include "../runtime/gui/RecordingView.h"
#include "CommonUiTest.h"
#include "commonui/LobAssociationDlg.h"
#include "res/orlund/resource.h"
#include "ui/ModalResponder.h"
#include "win32/RegistryStore.h"

namespace lob_association_dlg_test {

// A stored key with a default value.
void SetKey(const char* path, const char* value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
  if (value) RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), DWORD(std::strlen(value) + 1));
  RegCloseKey(key);
}

CStringArray Strings(std::initializer_list<const char*> items) {
  CStringArray out;
  for (const char* s : items) out.Add(s);
  return out;
}

// A grid that answers the texts of the column under a heading.
class CGridColumns : public ILobGridColumns {
public:
  CString asked;
  void GetColumnTextsByHeading(const CString& strHeading, CStringArray& texts) override {
    asked = strHeading;
    texts.Copy(Strings({"A", "B", "A"}));
  }
};

// A form view that has list values for one control.
class CListView : public CRecordingView {
public:
  BOOL GetCtrlListValues(const CString& strName, CStringArray& values) override {
    if (strName != "PHOTOTYPE") return FALSE;
    values.Copy(Strings({"JPEG", "PNG"}));
    return TRUE;
  }
};

// The user program's templates and strings.
constexpr CLobAssociationIds kIds = {
    IDD_LOB_ASSOCIATION, IDC_LOB_BY_EXTENSION, IDC_LOB_BY_MAPPING, IDC_LOB_EXTENSION, IDC_LOB_MAPPED_COLUMN,
    IDC_LOB_MAPPING,     IDD_EXTENSION_MAPPING, IDC_MAPPING_LIST,  IDC_MAPPING_ADD,   IDC_MAPPING_MODIFY,
    IDC_MAPPING_DELETE,  IDS_MAPPING_VALUE,    IDS_MAPPING_EXTENSION, IDS_LOB};

class LobAssociationDlgTest : public CommonUiTest {
protected:
  void SetUp() override {
    CommonUiTest::SetUp();
    RegSetClassesSource(nullptr);  // the registry's own keys only
    SetKey(".txt", "txtfile");
    SetKey("txtfile", "文字文件");
    SetKey("txtfile\\DefaultIcon", "\"/usr/share/icons/text.png\",0");
    SetKey("txtfile\\shell\\open\\command", "editor \"%1\"");
    SetKey(".nocmd", "nocmdfile");
    SetKey("nocmdfile", "沒有命令");
    SetKey("nocmdfile\\DefaultIcon", "/icons/nocmd.png,0");
    SetKey(".zz", "zzfile");
    SetKey("zzfile", nullptr);
    SetKey("zzfile\\shell\\open\\command", "zz %1");
    SetKey("plainclass", "plainfile");
    SetKey("plainfile\\shell\\open\\command", "plain %1");
  }
};

TEST_F(LobAssociationDlgTest, FileTypesAreTheExtensionsAProgramOpens) {
  CLobAssociationDlg dlg(kIds);
  dlg.BuildExtensionList();
  const CStringArray& types = dlg.GetFileTypes();
  const CStringArray& icons = dlg.GetFileTypeIcons();
  ASSERT_EQ(types.GetSize(), 2);
  // Registry order: ".txt" before ".zz"; no entry for the class without a
  // command, nor for a name that is no extension.
  EXPECT_EQ(types[0], CString("TXT --- 文字文件"));
  EXPECT_EQ(icons[0], CString("\"/usr/share/icons/text.png\",0"));
  EXPECT_EQ(types[1], CString("ZZ --- zzfile"));  // no description: the class name
  EXPECT_EQ(icons[1], CString(""));              // not the class before it's
}

TEST_F(LobAssociationDlgTest, AnExtensionChosenOrTypedIsTheAnswer) {
  CLobAssociationDlg dlg(kIds);
  dlg.SetFormColumns(Strings({"照片類型"}), Strings({"PHOTOTYPE"}), nullptr);
  // Picked from the list: the part before " --- ".
  CModalResponder::ExpectDialog(IDD_LOB_ASSOCIATION, [](CDialog& d) {
    EXPECT_FALSE(d.GetDlgItem(IDC_LOB_MAPPING)->IsWindowVisible());  // no grid or view
    auto* ext = static_cast<CComboBox*>(d.GetDlgItem(IDC_LOB_EXTENSION));
    EXPECT_TRUE(ext->IsWindowEnabled());
    EXPECT_FALSE(d.GetDlgItem(IDC_LOB_MAPPED_COLUMN)->IsWindowEnabled());
    ext->SetCurSel(ext->FindStringExact(-1, "TXT --- 文字文件"));
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  CString answer;
  dlg.GetExtension(answer);
  EXPECT_EQ(answer, CString("TXT"));
  EXPECT_TRUE(dlg.IsExtensionChosen());
  // Typed: kept as typed.
  CModalResponder::ExpectDialog(IDD_LOB_ASSOCIATION, [](CDialog& d) {
    d.GetDlgItem(IDC_LOB_EXTENSION)->SetWindowText("xyz");
    CString now;
    d.GetDlgItem(IDC_LOB_EXTENSION)->GetWindowText(now);
    EXPECT_EQ(now, CString("xyz"));
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  dlg.GetExtension(answer);
  EXPECT_EQ(answer, CString("xyz"));
}

TEST_F(LobAssociationDlgTest, AMappedColumnIsChosenByItsHeadingAndStoredByItsName) {
  CGridColumns grid;
  CLobAssociationDlg dlg(kIds);
  dlg.SetGridColumns(Strings({"部門", "照片類型"}), Strings({"DEPTNO", "PHOTOTYPE"}), &grid);
  dlg.SetAssociation(nullptr, nullptr, "PHOTOTYPE", TRUE);
  CModalResponder::ExpectDialog(IDD_LOB_ASSOCIATION, [&](CDialog& d) {
    auto* column = static_cast<CComboBox*>(d.GetDlgItem(IDC_LOB_MAPPED_COLUMN));
    EXPECT_EQ(column->GetCurSel(), 1);  // its heading, found by the stored name
    EXPECT_TRUE(column->IsWindowEnabled());
    EXPECT_FALSE(d.GetDlgItem(IDC_LOB_EXTENSION)->IsWindowEnabled());
    EXPECT_TRUE(d.GetDlgItem(IDC_LOB_MAPPING)->IsWindowEnabled());
    // The mapping: the column's values, each its own extension at first,
    // one row per value (the last of equal ones).
    CModalResponder::ExpectDialog(IDD_EXTENSION_MAPPING, [](CDialog& m) {
      auto* list = static_cast<CListCtrl*>(m.GetDlgItem(IDC_MAPPING_LIST));
      ASSERT_EQ(list->GetItemCount(), 2);
      EXPECT_EQ(list->GetItemText(0, 0), CString("B"));
      EXPECT_EQ(list->GetItemText(1, 0), CString("A"));
      list->SetItemText(1, 1, "PNG");
      m.SendMessage(WM_COMMAND, IDOK, 0);
    });
    d.SendMessage(WM_COMMAND, IDC_LOB_MAPPING, 0);
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(grid.asked, CString("照片類型"));
  EXPECT_FALSE(dlg.IsExtensionChosen());
  CString column;
  dlg.GetMappedColumn(column);
  EXPECT_EQ(column, CString("PHOTOTYPE"));
  CStringArray values, extensions;
  dlg.GetValueMapping(values, extensions);
  ASSERT_EQ(values.GetSize(), 2);
  EXPECT_EQ(values[1], CString("A"));
  EXPECT_EQ(extensions[1], CString("PNG"));
  EXPECT_EQ(extensions[0], CString("B"));
}

TEST_F(LobAssociationDlgTest, AFormsColumnTakesItsControlsListValues) {
  CListView view;
  CLobAssociationDlg dlg(kIds);
  dlg.SetFormColumns(Strings({"部門", "照片類型"}), Strings({"DEPTNO", "PHOTOTYPE"}), &view);
  dlg.SetAssociation(nullptr, nullptr, "", TRUE);
  CModalResponder::ExpectDialog(IDD_LOB_ASSOCIATION, [&](CDialog& d) {
    auto* column = static_cast<CComboBox*>(d.GetDlgItem(IDC_LOB_MAPPED_COLUMN));
    EXPECT_EQ(column->GetCurSel(), -1);  // nothing stored: nothing chosen
    // A control without list values leaves the mapping alone.
    d.SendMessage(WM_COMMAND, IDC_LOB_MAPPING, 0);
    column->SetCurSel(1);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOB_MAPPED_COLUMN, CBN_SELCHANGE), reinterpret_cast<LPARAM>(column->m_hWnd));
    CModalResponder::ExpectDialog(IDD_EXTENSION_MAPPING, [](CDialog& m) {
      auto* list = static_cast<CListCtrl*>(m.GetDlgItem(IDC_MAPPING_LIST));
      EXPECT_EQ(list->GetItemCount(), 2);
    }, IDCANCEL);
    d.SendMessage(WM_COMMAND, IDC_LOB_MAPPING, 0);
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  CStringArray values, extensions;
  dlg.GetValueMapping(values, extensions);
  EXPECT_EQ(values.GetSize(), 2);  // filled, though the table was cancelled
  CString column;
  dlg.GetMappedColumn(column);
  EXPECT_EQ(column, CString("PHOTOTYPE"));
}

TEST_F(LobAssociationDlgTest, TheMappingTableAddsCopiesAndDeletesRows) {
  CExtensionMappingDlg dlg(kIds);
  dlg.SetMapping(Strings({"X", "Y"}), Strings({"x", "y"}));
  CModalResponder::ExpectDialog(IDD_EXTENSION_MAPPING, [](CDialog& d) {
    auto* list = static_cast<CListCtrl*>(d.GetDlgItem(IDC_MAPPING_LIST));
    // Add with the first row selected: its copy after it.
    list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    d.SendMessage(WM_COMMAND, IDC_MAPPING_ADD, 0);
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(1, 0), CString("X"));
    EXPECT_TRUE(list->GetItemState(1, LVIS_SELECTED));
    EXPECT_FALSE(list->GetItemState(0, LVIS_SELECTED));
    list->SetItemText(1, 0, "Z");
    list->SetItemText(1, 1, "z");
    // Delete the last row: the new last one is selected.
    list->SetItemState(1, 0, LVIS_SELECTED);
    list->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    d.SendMessage(WM_COMMAND, IDC_MAPPING_DELETE, 0);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_TRUE(list->GetItemState(1, LVIS_SELECTED));
    // Add without a selection: "LOB" and "LOB" at the end.
    list->SetItemState(1, 0, LVIS_SELECTED);
    d.SendMessage(WM_COMMAND, IDC_MAPPING_ADD, 0);
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(2, 0), CString("LOB"));
    EXPECT_EQ(list->GetItemText(2, 1), CString("LOB"));
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  CStringArray values, extensions;
  dlg.GetMapping(values, extensions);
  ASSERT_EQ(values.GetSize(), 3);
  EXPECT_EQ(values[0], CString("X"));
  EXPECT_EQ(values[1], CString("Z"));
  EXPECT_EQ(extensions[1], CString("z"));
  EXPECT_EQ(values[2], CString("LOB"));
}

TEST_F(LobAssociationDlgTest, OfEqualValuesTheLastOneStays) {
  CStringArray values = Strings({"A", "B", "A", "C", "B"}), extensions = Strings({"1", "2", "3", "4", "5"});
  CExtensionMappingDlg::RemoveDuplicates(values, extensions);
  ASSERT_EQ(values.GetSize(), 3);
  EXPECT_EQ(values[0], CString("A"));
  EXPECT_EQ(extensions[0], CString("3"));
  EXPECT_EQ(values[1], CString("C"));
  EXPECT_EQ(values[2], CString("B"));
  EXPECT_EQ(extensions[2], CString("5"));
  // Arrays of different lengths are left alone.
  CStringArray shorter = Strings({"1"});
  values = Strings({"A", "A"});
  CExtensionMappingDlg::RemoveDuplicates(values, shorter);
  EXPECT_EQ(values.GetSize(), 2);
}

}  // namespace lob_association_dlg_test
