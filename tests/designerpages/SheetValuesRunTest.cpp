// Generated values typed into the control sheets reach the user program as
// they were typed. Every kind of control the object bar makes with a sheet
// that keeps something gets its sheet's values through the real widgets:
// a name; on the general page a default (a list kind's is a value of its
// explicit list or a row) and the statements that ignore the control; a
// list's explicit values and the controls whose change reloads it; a large
// object's display and options; a button's caption. Each control is then renamed through its sheet, which must show
// what was typed; the form is saved and read back (the records hold what
// was typed, a trigger by its control's new name) and opened in the user program, which runs it and whose
// controls that show a text show the default or caption as given. (A
// label's and a spinner's sheets keep nothing; drawings have none.)
//
// The cases come from RapidCheck, which shrinks a failing one and prints it
// with the seed. Each case holds a control of every kind and some more of
// kinds drawn at random. A fixed seed and a few cases run here (each runs
// the user program); ORLUND_SHEET_CASES asks for more, and RC_PARAMS
// (RapidCheck's own settings) replaces the seed and count alike.
#include <rapidcheck.h>
#include <rapidcheck/detail/TestListenerAdapter.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <QProcess>

#include "designer/VwLOBImageOb.h"
#include "designer/VwListGridObs.h"
#include "designer/VwObs.h"
#include "designerpages/AttribRefreqPg.h"
#include "designerpages/SelectControlsDlg.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/CheckBoxCtrl.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/LOBImageCtrl.h"
#include "formmodel/ListBoxCtrl.h"
#include "formmodel/ListExtCtrl.h"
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

// The kinds of control whose sheets keep what is typed.
enum class Kind { Edit, MLEdit, Combo, ListBox, ListCtrl, Grid, Check, Lob, Button };
const std::vector<Kind> kKinds = {Kind::Edit, Kind::MLEdit, Kind::Combo, Kind::ListBox, Kind::ListCtrl,
                                  Kind::Grid, Kind::Check,  Kind::Lob,   Kind::Button};

const char* KindName(Kind k) {
  switch (k) {
    case Kind::Edit: return "edit";
    case Kind::MLEdit: return "mledit";
    case Kind::Combo: return "combo";
    case Kind::ListBox: return "listbox";
    case Kind::ListCtrl: return "listctrl";
    case Kind::Grid: return "grid";
    case Kind::Check: return "check";
    case Kind::Lob: return "lob";
    case Kind::Button: return "button";
  }
  return "?";
}
// The general page's kinds; the list kinds offer a default row on it, and
// those with a value source of their own an explicit list (a grid's source
// is a statement only).
bool HasGeneralPage(Kind k) { return k != Kind::Lob && k != Kind::Button; }
bool OffersDefaultRows(Kind k) {
  return k == Kind::Combo || k == Kind::ListBox || k == Kind::ListCtrl || k == Kind::Grid;
}
bool HasExplicitList(Kind k) { return k == Kind::Combo || k == Kind::ListBox || k == Kind::ListCtrl; }
// The kinds whose window shows the default or caption as its text (a list
// box's text is its selected item).
bool ShowsText(Kind k) {
  return k == Kind::Edit || k == Kind::MLEdit || k == Kind::Combo || k == Kind::ListBox || k == Kind::Button;
}
UINT FirstPage(Kind k) {
  return k == Kind::Lob ? IDD_ATTRIB_GNRL_LOB : k == Kind::Button ? IDD_ATTRIB_NAME : IDD_ATTRIB_GENERAL;
}

// A new object of the kind with its descriptor, as the object bar places one.
template <class Object, class Ctrl>
CCorvelOb* Made() {
  auto* p = new Object;
  p->SetCtrl(new Ctrl);
  return p;
}
CCorvelOb* NewObject(Kind k) {
  switch (k) {
    case Kind::Edit: return Made<vyr::CVwEdit, CTextBoxCtrl>();
    case Kind::MLEdit: return Made<vyr::CVwMLEdit, CTextBoxCtrl>();
    case Kind::Combo: return Made<vyr::CVwCombo, CComboBoxCtrl>();
    case Kind::ListBox: return Made<vyr::CVwListBox, CListBoxCtrl>();
    case Kind::ListCtrl: return Made<vyr::CVwListExtCtrlOb, CListExtCtrl>();
    case Kind::Grid: return Made<vyr::CVwGridCtrlOb, CGridCtrl>();
    case Kind::Check: return Made<vyr::CVwCheck, CCheckBoxCtrl>();
    case Kind::Lob: return Made<vyr::CVwLOBImageOb, CLOBImageCtrl>();
    case Kind::Button: return Made<vyr::CVwBtn, CActionBtnCtrl>();
  }
  return nullptr;
}

struct Control {
  Kind kind = Kind::Edit;
  std::string name, renamed;
  std::vector<std::string> values;  // a list's explicit values
  int row = 0;                      // a list's default row (1-based); 0: a default value
  std::string defaultText;          // a default value
  std::array<bool, 5> ignore{};
  std::string caption;  // a button's
  int display = 0;      // a large object's: picture, multimedia, text, recognised
  bool external = false, menuTools = false;
  // A list kind's refresh triggers: the places of the controls whose change
  // reloads it, chosen on its refresh page.
  std::vector<size_t> triggers;

  // What the control shows when its form opens in the user program.
  std::string Shown() const {
    if (kind == Kind::Button) return caption;
    return row > 0 ? values[size_t(row - 1)] : defaultText;
  }
  // The record's default as stored.
  std::string Stored() const { return row > 0 ? "\t" + std::to_string(row) : defaultText; }
  // The default as the general page shows it.
  std::string OnPage() const { return row > 0 ? std::to_string(row) : defaultText; }
};

std::ostream& operator<<(std::ostream& os, const Control& c) {
  os << KindName(c.kind) << " " << c.name << " -> " << c.renamed;
  if (HasGeneralPage(c.kind)) {
    os << " default '" << c.defaultText << "' row " << c.row << " values";
    for (const std::string& v : c.values) os << " '" << v << "'";
    os << " ignore";
    for (bool b : c.ignore) os << (b ? " 1" : " 0");
  }
  if (!c.triggers.empty()) {
    os << " triggers";
    for (size_t t : c.triggers) os << " " << t;
  }
  if (c.kind == Kind::Button) os << " caption '" << c.caption << "'";
  if (c.kind == Kind::Lob) os << " display " << c.display << " external " << c.external << " tools " << c.menuTools;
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

// A number in [lo, hi) drawn from the whole range at any size (RapidCheck
// scales a range by the size, which is small in the first cases, the ones
// CI runs).
int Any(int lo, int hi) { return *rc::gen::resize(rc::kNominalSize, rc::gen::inRange(lo, hi)); }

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
  void TypeIntoSheet(const Control& c, const std::vector<Control>& controls) {
    CCorvelOb* pOb = Find(c.name);
    RC_ASSERT(pOb != nullptr);
    m_view->Select(pOb);
    CModalResponder::ExpectDialog(FirstPage(c.kind), [&](CDialog& first) {
      CPropertySheet& sheet = SheetOf(first);
      if (HasExplicitList(c.kind)) {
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
      }
      if (!c.triggers.empty()) {
        int nRefresh = -1;
        for (int p = 0; p < sheet.GetPageCount(); ++p)
          if (dynamic_cast<vyr::CAttribRefreqPg*>(sheet.GetPage(p))) nRefresh = p;
        ASSERT_GE(nRefresh, 0);
        ASSERT_TRUE(sheet.SetActivePage(nRefresh));
        CPropertyPage& refresh = *sheet.GetPage(nRefresh);
        refresh.CheckDlgButton(IDC_ATTRIB_REFRESH_CHANGE, BST_CHECKED);
        Command(refresh, IDC_ATTRIB_REFRESH_CHANGE, BN_CLICKED);
        CModalResponder::ExpectDialog(IDD_ATTRIB_SELECT_CONTROLS, [&](CDialog& d) {
          auto& dlg = dynamic_cast<vyr::CSelectControlsDlg&>(d);
          for (size_t t : c.triggers) {
            const int nAt = dlg.m_wndAvailable.FindStringExact(-1, controls[t].name.c_str());
            ASSERT_GE(nAt, 0) << controls[t].name;
            dlg.m_wndAvailable.SetSel(nAt, TRUE);
          }
          Command(dlg, IDC_SELCTRL_ADD, BN_CLICKED);
          Command(dlg, IDOK, BN_CLICKED);
        }, IDCANCEL);
        Command(refresh, IDC_ATTRIB_REFRESH_LIST, BN_CLICKED);
        ASSERT_TRUE(sheet.SetActivePage(0));
      }
      if (OffersDefaultRows(c.kind)) {
        first.SendDlgItemMessage(IDC_ATTRIB_DEFAULT_KIND, CB_SETCURSEL, c.row > 0 ? 1 : 0);
        Command(first, IDC_ATTRIB_DEFAULT_KIND, CBN_SELCHANGE);
      }
      if (HasGeneralPage(c.kind)) {
        first.SetDlgItemText(IDC_ATTRIB_DEFAULT_VALUE, c.OnPage().c_str());
        for (size_t k = 0; k < kIgnoreBoxes.size(); ++k) {
          first.CheckDlgButton(kIgnoreBoxes[k], c.ignore[k] ? BST_CHECKED : BST_UNCHECKED);
          Command(first, kIgnoreBoxes[k], BN_CLICKED);
        }
      }
      if (c.kind == Kind::Button) first.SetDlgItemText(IDC_ATTRIB_CAPTION, c.caption.c_str());
      if (c.kind == Kind::Lob) {
        first.SendDlgItemMessage(IDC_ATTRIB_LOB_DISPLAY, CB_SETCURSEL, WPARAM(c.display));
        Command(first, IDC_ATTRIB_LOB_DISPLAY, CBN_SELCHANGE);
        for (const auto& [nId, bOn] :
             {std::pair{IDC_ATTRIB_LOB_EXTERNAL, c.external}, std::pair{IDC_ATTRIB_LOB_MENU_TOOLS, c.menuTools}}) {
          first.CheckDlgButton(nId, bOn ? BST_CHECKED : BST_UNCHECKED);
          Command(first, nId, BN_CLICKED);
        }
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
    CModalResponder::ExpectDialog(FirstPage(c.kind), [&](CDialog& first) {
      const auto differs = [&](const std::string& what) { problems.push_back(c.name + ": the sheet shows " + what); };
      if (HasGeneralPage(c.kind)) {
        const std::string shownDefault = Text(first, IDC_ATTRIB_DEFAULT_VALUE);
        if (shownDefault != c.OnPage()) differs("the default '" + shownDefault + "'");
        if (OffersDefaultRows(c.kind) &&
            int(first.SendDlgItemMessage(IDC_ATTRIB_DEFAULT_KIND, CB_GETCURSEL)) != (c.row > 0 ? 1 : 0))
          differs("another default kind");
        for (size_t k = 0; k < kIgnoreBoxes.size(); ++k)
          if ((first.IsDlgButtonChecked(kIgnoreBoxes[k]) == BST_CHECKED) != c.ignore[k])
            differs("ignore box " + std::to_string(k) + " otherwise");
      }
      if (c.kind == Kind::Button && Text(first, IDC_ATTRIB_CAPTION) != c.caption)
        differs("the caption '" + Text(first, IDC_ATTRIB_CAPTION) + "'");
      if (c.kind == Kind::Lob) {
        if (int(first.SendDlgItemMessage(IDC_ATTRIB_LOB_DISPLAY, CB_GETCURSEL)) != c.display)
          differs("another display");
        if ((first.IsDlgButtonChecked(IDC_ATTRIB_LOB_EXTERNAL) == BST_CHECKED) != c.external ||
            (first.IsDlgButtonChecked(IDC_ATTRIB_LOB_MENU_TOOLS) == BST_CHECKED) != c.menuTools)
          differs("other options");
      }
      first.SetDlgItemText(IDC_ATTRIB_NAME, c.renamed.c_str());
      SheetOf(first).PressButton(PSBTN_OK);
    }, IDCANCEL);
    m_view->EditSelectionProperties();
    RC_ASSERT(CModalResponder::Pending() == 0);
  }

  // The record of the control of that name in the form as a file holds it.
  void CheckStored(CVyrDoc& doc, const Control& c, const std::vector<Control>& controls,
                   std::vector<std::string>& problems) {
    CCorvelOb* pOb = nullptr;
    for (INT_PTR i = 0; i < doc.GetObCount() && !pOb; ++i)
      if (doc.GetOb(i)->GetCode() == c.renamed.c_str()) pOb = doc.GetOb(i);
    CFormCtrl* pCtrl = pOb ? GetObjectCtrl(pOb) : nullptr;
    if (!pCtrl) {
      problems.push_back(c.renamed + ": not in the saved form");
      return;
    }
    const auto differs = [&](const std::string& what) { problems.push_back(c.renamed + ": stored " + what); };
    if (HasGeneralPage(c.kind)) {
      auto* pRecord = dynamic_cast<CTextBoxAttributes*>(pCtrl->GetAttributes());
      if (!pRecord) {
        differs("without its record");
        return;
      }
      if (pRecord->m_strDefaultValue.GetString() != c.Stored())
        differs("default '" + std::string(pRecord->m_strDefaultValue.GetString()) + "'");
      const std::array<bool, 5> stored = {pRecord->m_bIgnoreOnSelect != FALSE, pRecord->m_bIgnoreOnUpdateSet != FALSE,
                                          pRecord->m_bIgnoreOnUpdateWhere != FALSE, pRecord->m_bIgnoreOnInsert != FALSE,
                                          pRecord->m_bIgnoreOnDelete != FALSE};
      if (stored != c.ignore) differs("ignore flags otherwise");
      if (HasExplicitList(c.kind)) {
        std::vector<std::string> values;
        for (const CString& v : pRecord->m_valueSourceTexts) values.push_back(v.GetString());
        if (values != c.values) differs("list otherwise");
      }
      // Each trigger by the name it was given last, whichever was renamed
      // first.
      std::vector<std::string> wanted, triggers;
      for (size_t t : c.triggers) wanted.push_back(controls[t].renamed);
      for (const CString& name : pRecord->m_refreshControls) triggers.push_back(name.GetString());
      std::sort(wanted.begin(), wanted.end());
      std::sort(triggers.begin(), triggers.end());
      if (triggers != wanted) {
        std::string names;
        for (const std::string& n : triggers) names += " '" + n + "'";
        differs("triggers" + names);
      }
      if (!c.triggers.empty() && pRecord->m_nRefreshFrequency != 3)
        differs("refresh code " + std::to_string(pRecord->m_nRefreshFrequency));
    }
    if (c.kind == Kind::Button && pCtrl->GetObjectText(&doc).GetString() != c.caption)
      differs("caption '" + std::string(pCtrl->GetObjectText(&doc).GetString()) + "'");
    if (c.kind == Kind::Lob) {
      auto* pLob = dynamic_cast<CLOBImageCtrl*>(pCtrl);
      if (!pLob) {
        differs("as another kind");
        return;
      }
      const CLOBImageAttributes& rec = pLob->GetRecord();
      if (rec.m_nDisplay != c.display || (rec.m_bAllowExternalViewing != FALSE) != c.external ||
          (rec.m_bAllowMenuTools != FALSE) != c.menuTools)
        differs("display " + std::to_string(rec.m_nDisplay) + " and options otherwise");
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
        // A control of every kind, then a few more of kinds drawn at random.
        std::vector<Kind> kinds = kKinds;
        for (const Kind k : *rc::gen::container<std::vector<Kind>>(rc::gen::elementOf(kKinds)))
          if (kinds.size() < kKinds.size() + 4) kinds.push_back(k);
        std::vector<Control> controls;
        for (size_t i = 0; i < kinds.size(); ++i) {
          Control c;
          c.kind = kinds[i];
          // The case and place lead and end in a mark, so that no generated
          // tail makes one control's name another's; the generated part is
          // the same in a shrunk case, the case's own part is new.
          c.name = tag + KindName(c.kind) + std::to_string(i) + "x" + *GenName("");
          c.renamed = tag + "R" + std::to_string(i) + "x" + *GenName("");
          if (HasGeneralPage(c.kind)) {
            for (bool& b : c.ignore) b = *rc::gen::arbitrary<bool>();
            if (HasExplicitList(c.kind)) {
              c.values = *rc::gen::unique<std::vector<std::string>>(GenText(1));
              if (c.values.empty()) c.values.push_back("x");
              if (c.values.size() > 4) c.values.resize(4);
              c.row = Any(0, int(c.values.size()) + 1);
              if (c.row == 0) c.defaultText = *rc::gen::elementOf(c.values);
            } else if (c.kind == Kind::Grid) {
              c.row = Any(0, 4);
              if (c.row == 0) c.defaultText = *GenText(0);
            } else {
              c.defaultText = *GenText(0);
            }
          }
          if (c.kind == Kind::Button) c.caption = *GenText(1);
          if (c.kind == Kind::Lob) {
            c.display = Any(0, 4);
            c.external = *rc::gen::arbitrary<bool>();
            c.menuTools = *rc::gen::arbitrary<bool>();
          }
          controls.push_back(c);
        }
        // Each list kind's triggers: up to two other controls the refresh
        // page offers (the list kinds and check boxes).
        for (size_t i = 0; i < controls.size(); ++i) {
          if (!OffersDefaultRows(controls[i].kind)) continue;
          std::vector<size_t> offered;
          for (size_t t = 0; t < controls.size(); ++t)
            if (t != i && (OffersDefaultRows(controls[t].kind) || controls[t].kind == Kind::Check)) offered.push_back(t);
          for (int k = Any(0, 3); k > 0; --k) {
            const size_t t = *rc::gen::elementOf(offered);
            std::vector<size_t>& triggers = controls[i].triggers;
            if (std::find(triggers.begin(), triggers.end(), t) == triggers.end()) triggers.push_back(t);
          }
        }
        for (const Control& c : controls) RC_LOG() << c << "\n";

        // New controls, their values typed, then each renamed.
        for (size_t i = 0; i < controls.size(); ++i) {
          const Control& c = controls[i];
          CCorvelOb* pOb = NewObject(c.kind);
          const int y = 250 + 24 * int(i);
          pOb->SetRect(CRect(420, y, 600, y + 22));
          pOb->SetCode(c.name.c_str(), -1);
          GetObjectCtrl(pOb)->SetControlID(m_view->TakeNextCtrlId());
          m_view->Add(pOb);
        }
        for (const Control& c : controls) TypeIntoSheet(c, controls);
        std::vector<std::string> problems;
        for (const Control& c : controls) Rename(c, problems);

        const std::string path = m_config->Dir() + "/sheets" + std::to_string(nCase) + ".vyr";
        RC_ASSERT(m_view->GetDocument()->OnSaveDocument(path.c_str()) != FALSE);
        CVyrDoc saved;
        RC_ASSERT(saved.OnOpenDocument(path.c_str()) != FALSE);
        for (const Control& c : controls) CheckStored(saved, c, controls, problems);

        const std::vector<std::string> shown = ShownInUserProgram(path);
        RC_ASSERT(!shown.empty());
        if (shown.front().rfind("failed", 0) == 0) RC_FAIL(shown.front());
        for (const Control& c : controls) {
          if (!ShowsText(c.kind)) continue;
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
