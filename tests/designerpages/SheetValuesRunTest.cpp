// Generated values typed into the control sheets reach the user program as
// they were typed. Text boxes and combo boxes get a name, a default (a combo
// box's is a value of its explicit list or a row of it) and the statements
// that ignore them, through the real widgets of their sheets; each control is
// then renamed through its sheet, which must show what was typed; the form
// is saved and read back (the records hold what was typed) and opened in the
// user program, whose controls show each default as given.
//
// The cases come from RapidCheck, which shrinks a failing one and prints it
// with the seed. A fixed seed and a few cases run here (each runs the user
// program); ORLUND_SHEET_CASES asks for more, and RC_PARAMS (RapidCheck's own
// settings) replaces the seed and count alike.
#include <rapidcheck.h>
#include <rapidcheck/detail/TestListenerAdapter.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <QProcess>

#include "designer/VwObs.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/TextBoxAttributes.h"
#include "formmodel/TextBoxCtrl.h"
#include "res/vyr/resource.h"
#include "tests/designerpages/SearchInUserProgram.h"
#include "tests/vyrapp/DesignerFixture.h"
#include "ui/MessageLoop.h"
#include "ui/ModalResponder.h"
#include "ui/PropertySheet.h"

namespace sheetvaluesrun {

using vyrviewtest::DesignerFixture;

constexpr std::array<int, 5> kIgnoreBoxes = {IDC_ATTRIB_IGNORE_SELECT, IDC_ATTRIB_IGNORE_UPDATE_SET,
                                             IDC_ATTRIB_IGNORE_UPDATE_WHERE, IDC_ATTRIB_IGNORE_INSERT,
                                             IDC_ATTRIB_IGNORE_DELETE};

struct Control {
  bool combo = false;
  std::string name, renamed;
  std::vector<std::string> values;  // a combo box's explicit list
  int row = 0;                      // a combo box's default row (1-based); 0: a default value
  std::string defaultText;          // a default value
  std::array<bool, 5> ignore{};

  // What the control shows when its form opens in the user program.
  std::string Shown() const { return row > 0 ? values[size_t(row - 1)] : defaultText; }
  // The record's default as stored.
  std::string Stored() const { return row > 0 ? "\t" + std::to_string(row) : defaultText; }
};

std::ostream& operator<<(std::ostream& os, const Control& c) {
  os << (c.combo ? "combo " : "box ") << c.name << " -> " << c.renamed << " default '" << c.defaultText << "'";
  if (c.combo) {
    os << " row " << c.row << " values";
    for (const std::string& v : c.values) os << " '" << v << "'";
  }
  os << " ignore";
  for (bool b : c.ignore) os << (b ? " 1" : " 0");
  return os;
}

// Texts of letters, digits, blanks inside, quotes, wildcards and other
// scripts' characters.
rc::Gen<std::string> GenText(int nMin) {
  static const std::vector<std::string> kPieces = {"a", "Z", "0", "7", " ", "'", "\"", "%", "_", "-",
                                                   ".", "\\", "$", "中", "文", "é", "ß", ";"};
  return rc::gen::map(rc::gen::container<std::vector<std::string>>(rc::gen::elementOf(kPieces)),
                      [nMin](const std::vector<std::string>& pieces) {
                        std::string s;
                        for (const std::string& p : pieces) s += p;
                        if (int(s.size()) < nMin) s += "x";
                        // Blanks at the ends are not what the tests look at.
                        while (!s.empty() && s.front() == ' ') s.erase(0, 1);
                        while (!s.empty() && s.back() == ' ') s.pop_back();
                        return s.empty() && nMin > 0 ? std::string("x") : s;
                      });
}

rc::Gen<std::string> GenName(const std::string& prefix) {
  static const std::vector<std::string> kPieces = {"a", "B", "c", "D", "0", "9", "_"};
  return rc::gen::map(rc::gen::container<std::vector<std::string>>(rc::gen::elementOf(kPieces)),
                      [prefix](const std::vector<std::string>& pieces) {
                        std::string s = prefix;
                        for (const std::string& p : pieces) s += p;
                        return s;
                      });
}

CPropertySheet& SheetOf(CDialog& page) { return *dynamic_cast<CPropertySheet*>(page.GetParent()); }

void Command(CWnd& page, int nId, int nCode) {
  page.SendMessage(WM_COMMAND, MAKEWPARAM(nId, nCode), reinterpret_cast<LPARAM>(page.GetDlgItem(nId)->m_hWnd));
  AfxPumpMessages();
}

std::string Text(CWnd& page, int nId) {
  CString s;
  page.GetDlgItemText(nId, s);
  return s.GetString();
}

class SheetValuesRunTest : public DesignerFixture {
protected:
  CCorvelOb* Find(const std::string& name) {
    for (INT_PTR i = 0; i < m_view->GetObCount(); ++i)
      if (m_view->GetOb(i)->GetCode() == name.c_str()) return m_view->GetOb(i);
    return nullptr;
  }

  // Types the control's values into its sheet, as a developer would.
  void TypeIntoSheet(const Control& c) {
    CCorvelOb* pOb = Find(c.name);
    RC_ASSERT(pOb != nullptr);
    m_view->Select(pOb);
    CModalResponder::ExpectDialog(IDD_ATTRIB_GENERAL, [&](CDialog& general) {
      CPropertySheet& sheet = SheetOf(general);
      if (c.combo) {
        ASSERT_TRUE(sheet.SetActivePage(2));
        CPropertyPage& source = *sheet.GetPage(2);
        CString strKind;
        strKind.LoadString(32808);
        source.SendDlgItemMessage(IDC_VYR_SOURCE_KIND, CB_SELECTSTRING, WPARAM(-1),
                                  reinterpret_cast<LPARAM>(strKind.GetString()));
        Command(source, IDC_VYR_SOURCE_KIND, CBN_SELCHANGE);
        for (const std::string& v : c.values) {
          source.SetDlgItemText(IDC_VYR_SOURCE_ENTRY, v.c_str());
          Command(source, IDC_VYR_SOURCE_ADD, BN_CLICKED);
        }
        ASSERT_TRUE(sheet.SetActivePage(0));
        general.SendDlgItemMessage(IDC_ATTRIB_DEFAULT_KIND, CB_SETCURSEL, c.row > 0 ? 1 : 0);
        Command(general, IDC_ATTRIB_DEFAULT_KIND, CBN_SELCHANGE);
      }
      general.SetDlgItemText(IDC_ATTRIB_DEFAULT_VALUE,
                             c.row > 0 ? std::to_string(c.row).c_str() : c.defaultText.c_str());
      for (size_t k = 0; k < kIgnoreBoxes.size(); ++k) {
        general.CheckDlgButton(kIgnoreBoxes[k], c.ignore[k] ? BST_CHECKED : BST_UNCHECKED);
        Command(general, kIgnoreBoxes[k], BN_CLICKED);
      }
      sheet.PressButton(PSBTN_OK);
    }, IDCANCEL);
    m_view->EditSelectionProperties();
    RC_ASSERT(CModalResponder::Pending() == 0);
  }

  // Renames the control through its sheet, which shows what was typed.
  void Rename(const Control& c, std::vector<std::string>& problems) {
    CCorvelOb* pOb = Find(c.name);
    RC_ASSERT(pOb != nullptr);
    m_view->Select(pOb);
    CModalResponder::ExpectDialog(IDD_ATTRIB_GENERAL, [&](CDialog& general) {
      const std::string shownDefault = Text(general, IDC_ATTRIB_DEFAULT_VALUE);
      const std::string wanted = c.row > 0 ? std::to_string(c.row) : c.defaultText;
      if (shownDefault != wanted) problems.push_back(c.name + ": the sheet shows the default '" + shownDefault + "'");
      if (c.combo &&
          int(general.SendDlgItemMessage(IDC_ATTRIB_DEFAULT_KIND, CB_GETCURSEL)) != (c.row > 0 ? 1 : 0))
        problems.push_back(c.name + ": the sheet shows another default kind");
      for (size_t k = 0; k < kIgnoreBoxes.size(); ++k)
        if ((general.IsDlgButtonChecked(kIgnoreBoxes[k]) == BST_CHECKED) != c.ignore[k])
          problems.push_back(c.name + ": the sheet shows ignore box " + std::to_string(k) + " otherwise");
      general.SetDlgItemText(IDC_ATTRIB_NAME, c.renamed.c_str());
      SheetOf(general).PressButton(PSBTN_OK);
    }, IDCANCEL);
    m_view->EditSelectionProperties();
    RC_ASSERT(CModalResponder::Pending() == 0);
  }

  // The record of the control of that name in the form as a file holds it.
  void CheckStored(CVyrDoc& doc, const Control& c, std::vector<std::string>& problems) {
    CCorvelOb* pOb = nullptr;
    for (INT_PTR i = 0; i < doc.GetObCount() && !pOb; ++i)
      if (doc.GetOb(i)->GetCode() == c.renamed.c_str()) pOb = doc.GetOb(i);
    auto* pRecord = pOb ? dynamic_cast<CTextBoxAttributes*>(GetObjectCtrl(pOb)->GetAttributes()) : nullptr;
    if (!pRecord) {
      problems.push_back(c.renamed + ": not in the saved form");
      return;
    }
    if (pRecord->m_strDefaultValue.GetString() != c.Stored())
      problems.push_back(c.renamed + ": stored default '" + pRecord->m_strDefaultValue.GetString() + "'");
    const std::array<bool, 5> stored = {pRecord->m_bIgnoreOnSelect != FALSE, pRecord->m_bIgnoreOnUpdateSet != FALSE,
                                        pRecord->m_bIgnoreOnUpdateWhere != FALSE, pRecord->m_bIgnoreOnInsert != FALSE,
                                        pRecord->m_bIgnoreOnDelete != FALSE};
    if (stored != c.ignore) problems.push_back(c.renamed + ": stored ignore flags differ");
    if (c.combo) {
      std::vector<std::string> values;
      for (const CString& v : pRecord->m_valueSourceTexts) values.push_back(v.GetString());
      if (values != c.values) problems.push_back(c.renamed + ": stored list differs");
    }
  }

  // The form as it opens in the user program: "NAME|TEXT|ITEM..." lines.
  static std::vector<std::string> ShownInUserProgram(const std::string& form) {
    return designerpagestest::RunUserProgramHelper("orlund_form_search", {QString::fromStdString(form), QStringLiteral("show")});
  }

  CVyrView* m_view = nullptr;
  int m_nCase = 0;
};

rc::detail::TestParams Params() {
  if (std::getenv("RC_PARAMS")) return rc::detail::configuration().testParams;
  rc::detail::TestParams params;
  params.seed = 9301;
  // Each case runs the user program once: CI's share is two cases, one
  // under the sanitizers, whose build is there to check memory.
#if defined(__SANITIZE_ADDRESS__)
  params.maxSuccess = 1;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  params.maxSuccess = 1;
#else
  params.maxSuccess = 2;
#endif
#else
  params.maxSuccess = 2;
#endif
  if (const char* n = std::getenv("ORLUND_SHEET_CASES"); n && std::atoi(n) > 0) params.maxSuccess = std::atoi(n);
  params.maxSize = 8;
  return params;
}

TEST_F(SheetValuesRunTest, ValuesTypedIntoTheSheetsAreStoredAndShownInTheUserProgram) {
  m_view = Open("EMPFORM.vyr");
  ASSERT_NE(m_view, nullptr);
  rc::detail::TestMetadata metadata;
  metadata.id = "SheetValuesRun";
  metadata.description = "values typed into the sheets reach the user program";
  rc::detail::TestListenerAdapter listener;
  const auto result = rc::detail::checkProperty(
      rc::detail::toProperty([&] {
        const int nCase = ++m_nCase;
        const std::string tag = "G" + std::to_string(nCase) + "_";
        const int nBoxes = *rc::gen::inRange(1, 5);
        const int nCombos = *rc::gen::inRange(1, 5);
        std::vector<Control> controls;
        for (int i = 0; i < nBoxes + nCombos; ++i) {
          Control c;
          c.combo = i >= nBoxes;
          c.name = *GenName(tag + (c.combo ? "C" : "T") + std::to_string(i));
          c.renamed = *GenName(tag + "R" + std::to_string(i));
          for (bool& b : c.ignore) b = *rc::gen::arbitrary<bool>();
          if (c.combo) {
            c.values = *rc::gen::unique<std::vector<std::string>>(GenText(1));
            if (c.values.empty()) c.values.push_back("x");
            if (c.values.size() > 4) c.values.resize(4);
            c.row = *rc::gen::inRange(0, int(c.values.size()) + 1);
            if (c.row == 0) c.defaultText = *rc::gen::elementOf(c.values);
          } else {
            c.defaultText = *GenText(0);
          }
          controls.push_back(c);
        }
        for (const Control& c : controls) RC_LOG() << c << "\n";

        // New controls, their values typed, then each renamed.
        for (size_t i = 0; i < controls.size(); ++i) {
          const Control& c = controls[i];
          CCorvelOb* pOb = nullptr;
          if (c.combo) {
            auto* p = new vyr::CVwCombo;
            p->SetCtrl(new CComboBoxCtrl);
            pOb = p;
          } else {
            auto* p = new vyr::CVwEdit;
            p->SetCtrl(new CTextBoxCtrl);
            pOb = p;
          }
          const int y = 250 + 24 * int(i);
          pOb->SetRect(CRect(420, y, 600, y + 22));
          pOb->SetCode(c.name.c_str(), -1);
          GetObjectCtrl(pOb)->SetControlID(m_view->TakeNextCtrlId());
          m_view->Add(pOb);
        }
        for (const Control& c : controls) TypeIntoSheet(c);
        std::vector<std::string> problems;
        for (const Control& c : controls) Rename(c, problems);

        const std::string path = m_config->Dir() + "/sheets" + std::to_string(nCase) + ".vyr";
        RC_ASSERT(m_view->GetDocument()->OnSaveDocument(path.c_str()) != FALSE);
        CVyrDoc saved;
        RC_ASSERT(saved.OnOpenDocument(path.c_str()) != FALSE);
        for (const Control& c : controls) CheckStored(saved, c, problems);

        const std::vector<std::string> shown = ShownInUserProgram(path);
        RC_ASSERT(!shown.empty());
        if (shown.front().rfind("failed", 0) == 0) RC_FAIL(shown.front());
        for (const Control& c : controls) {
          std::string line;
          for (const std::string& l : shown)
            if (l.rfind(c.renamed + "|", 0) == 0) line = l;
          const std::string text = line.substr(std::min(line.size(), c.renamed.size() + 1));
          const std::string own = text.substr(0, text.find('|'));
          if (line.empty()) problems.push_back(c.renamed + ": not shown in the user program");
          else if (own != c.Shown()) problems.push_back(c.renamed + ": the user program shows '" + own + "'");
        }
        std::ostringstream out;
        for (const std::string& p : problems) out << p << "\n";
        if (!problems.empty()) RC_FAIL(out.str());
      }),
      metadata, Params(), listener, rc::detail::configuration().reproduce);
  if (!result.template is<rc::detail::SuccessResult>()) {
    std::ostringstream out;
    rc::detail::printResultMessage(result, out);
    FAIL() << "RapidCheck's seed " << Params().seed << ":\n"
           << out.str() << "\n(RC_PARAMS=\"reproduce=...\" below runs the shortest case again.)";
  }
}

}  // namespace sheetvaluesrun
