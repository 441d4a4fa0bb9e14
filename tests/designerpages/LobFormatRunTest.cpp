// Text options chosen on a LOB control's format page act in the user
// program: a new LOB control bound to a text column in the designer, saved,
// run and searched there, shows its text in an editor styled by them.
#include <QProcess>

#include <string>
#include <vector>

#include "designer/VwLOBImageOb.h"
#include "designerpages/AttribFmtLobPg.h"
#include "formmodel/LOBImageCtrl.h"
#include "res/vyr/resource.h"
#include "tests/vyrapp/DesignerFixture.h"
#include "ui/ListCtrl.h"
#include "ui/ModalResponder.h"
#include "ui/PropertySheet.h"

namespace lobformatruntest {

using vyrviewtest::DesignerFixture;
using LobFormatRunTest = DesignerFixture;

// Valid only for a page inside a property sheet, as the cast is dereferenced directly.
CPropertySheet& SheetOf(CDialog& page) { return *dynamic_cast<CPropertySheet*>(page.GetParent()); }

// Setting a combo selection or a check mark by message does not notify the parent, so each such
// change below is followed by this, as a user's action would be.
void Notify(CWnd& dlg, int nId, UINT nCode) {
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(nId, nCode), reinterpret_cast<LPARAM>(dlg.GetDlgItem(nId)->m_hWnd));
}

// The style of the LOB control's text editor as the user program shows the
// form after a search; 0 when it shows none.
DWORD EditorStyleInUserProgram(const std::string& form, const std::string& name, std::string& error) {
  QProcess p;
  // The form runs in a separate process, so the options can reach it only through the saved file.
  p.start(QStringLiteral(ORLUND_BINARY_DIR "/tests/designerpages/orlund_form_search"), {QString::fromStdString(form)});
  if (!p.waitForFinished(120000) || p.exitCode() != 0) {
    error = p.readAllStandardError().toStdString();
    return 0;
  }
  for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
    const std::string s = line.toStdString();
    // The bar belongs to the prefix, so a longer name that merely begins the same, such as
    // NewResume2, does not match.
    if (s.rfind(name + "|", 0) != 0) continue;
    const size_t at = s.find("|style:");
    // Skips the seven characters of "|style:" and reads the rest as hexadecimal: "|style:200000"
    // gives 0x200000.
    return at == std::string::npos ? 0 : DWORD(std::stoul(s.substr(at + 7), nullptr, 16));
  }
  error = name + " is not shown";
  return 0;
}

TEST_F(LobFormatRunTest, TextOptionsStyleTheEditorInTheUserProgram) {
  CVyrView* view = Open("EMPFORM.vyr");
  ASSERT_NE(view, nullptr);
  auto* lob = new vyr::CVwLOBImageOb;
  lob->SetCtrl(new CLOBImageCtrl);
  lob->SetRect(CRect(420, 250, 620, 350));
  lob->SetCode("NewResume", -1);
  // The opened form has controls of its own, so the ID is drawn from the view rather than chosen
  // here.
  lob->GetCtrl()->SetControlID(view->TakeNextCtrlId());
  view->Add(lob);
  view->Select(lob);

  CModalResponder::ExpectDialog(IDD_ATTRIB_GNRL_LOB, [](CDialog& general) {
    CPropertySheet& sheet = SheetOf(general);
    // Row 2 fixes the kind to text, so the format page opens straight on its text child without
    // using the spin.
    general.SendDlgItemMessage(IDC_ATTRIB_LOB_DISPLAY, CB_SETCURSEL, 2);  // always text
    Notify(general, IDC_ATTRIB_LOB_DISPLAY, CBN_SELCHANGE);
    ASSERT_TRUE(sheet.SetActivePage(1));
    CPropertyPage* column = sheet.GetPage(1);
    const int count = int(column->SendDlgItemMessage(IDC_VYR_COLUMN_LIST, LVM_GETITEMCOUNT));
    int found = -1;
    for (int i = 0; i < count; ++i) {
      char text[256] = {};
      LVITEM item{};
      item.pszText = text;
      item.cchTextMax = int(sizeof text);
      column->SendDlgItemMessage(IDC_VYR_COLUMN_LIST, LVM_GETITEMTEXT, WPARAM(i), reinterpret_cast<LPARAM>(&item));
      // The column is found by its full name, so its position in the list does not matter.
      if (CString(text) == "HR.EMPLOYEE.RESUME") found = i;
    }
    ASSERT_GE(found, 0);
    LVITEM state{};
    // The mask names the bits to change and the state gives their values; both are needed for the
    // row to become selected. The list view reports this change itself, so no Notify follows.
    state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
    column->SendDlgItemMessage(IDC_VYR_COLUMN_LIST, LVM_SETITEMSTATE, WPARAM(found), reinterpret_cast<LPARAM>(&state));

    ASSERT_TRUE(sheet.SetActivePage(2));
    auto* format = dynamic_cast<vyr::CAttribFmtLobPg*>(sheet.GetActivePage());
    ASSERT_NE(format, nullptr);
    ASSERT_EQ(format->GetChild(), vyr::CAttribFmtLobPg::kChildText);
    CWnd& text = format->ChildPage(vyr::CAttribFmtLobPg::kChildText);
    ASSERT_TRUE(text.IsWindowVisible());
    text.SendDlgItemMessage(IDC_LOBFMT_TXT_SCROLL, CB_SETCURSEL, 0);  // both scroll bars
    Notify(text, IDC_LOBFMT_TXT_SCROLL, CBN_SELCHANGE);
    text.SendDlgItemMessage(IDC_LOBFMT_TXT_ALIGN, CB_SETCURSEL, 1);  // right
    Notify(text, IDC_LOBFMT_TXT_ALIGN, CBN_SELCHANGE);
    text.CheckDlgButton(IDC_LOBFMT_TXT_WORDWRAP, BST_UNCHECKED);
    Notify(text, IDC_LOBFMT_TXT_WORDWRAP, BN_CLICKED);
    text.CheckDlgButton(IDC_LOBFMT_TXT_KEEP_SEL, BST_CHECKED);
    Notify(text, IDC_LOBFMT_TXT_KEEP_SEL, BN_CLICKED);
    sheet.PressButton(PSBTN_OK);
  }, IDCANCEL);
  view->EditSelectionProperties();
  // Shows that the sheet really opened and its callback was used up; otherwise none of the choices
  // above would have been made.
  EXPECT_EQ(CModalResponder::Pending(), 0);

  const std::string path = m_config->Dir() + "/lobtext.vyr";
  // Saved under a new name in the configuration directory, which leaves EMPFORM.vyr as it was.
  ASSERT_TRUE(view->GetDocument()->OnSaveDocument(path.c_str()));
  std::string error;
  const DWORD style = EditorStyleInUserProgram(path, "NewResume", error);
  // Zero means no style was obtained, so the bit tests below would say nothing.
  ASSERT_NE(style, 0u) << error;
  // Each bit answers one choice: scroll row 0 gives both bars, alignment row 1 ES_RIGHT, keep
  // selection ES_NOHIDESEL, and word wrap switched off ES_AUTOHSCROLL.
  EXPECT_TRUE(style & WS_HSCROLL);
  EXPECT_TRUE(style & WS_VSCROLL);
  EXPECT_TRUE(style & ES_RIGHT);
  EXPECT_TRUE(style & ES_NOHIDESEL);
  EXPECT_TRUE(style & ES_AUTOHSCROLL) << "no word wrap";
  EXPECT_FALSE(style & ES_AUTOVSCROLL);
}

}  // namespace lobformatruntest
