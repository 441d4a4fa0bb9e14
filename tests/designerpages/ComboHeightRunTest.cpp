// A combo box drawn on a form in the designer is as high there as the user
// program shows it: drawn far too low, in the form's own font and in a
// larger one, each takes the height its face runs with, and the form run
// in the user program shows each combo box that high, no lower reaching
// over what lies below it.
#include <string>
#include <vector>

#include "designer/VwObs.h"
#include "formmodel/ComboBoxCtrl.h"
#include "tests/designerpages/FormActionsRun.h"

namespace comboheightruntest {

using ComboHeightRunTest = designerpagestest::FormRunFixture;

// The height of the control's window the run showed; -1 when none.
int ShownHeight(const designerpagestest::Shown& shown, const std::string& name) {
  for (const std::string& line : shown.Starting("rect|" + name + "|"))
    return std::stoi(line.substr(line.rfind(',') + 1));
  return -1;
}

TEST_F(ComboHeightRunTest, ADrawnComboBoxIsAsHighAsItRuns) {
  CVyrView* view = Open("EMPFORM.vyr");
  ASSERT_NE(view, nullptr);
  struct Case {
    const char* name;
    LONG lfHeight;  // 0: the form's font
  };
  const Case cases[] = {{"LowCombo", 0}, {"BigCombo", -24}};
  std::vector<vyr::CVwCombo*> combos;
  int nTop = 560;
  for (const Case& c : cases) {
    auto* combo = new vyr::CVwCombo;
    combo->SetCtrl(new CComboBoxCtrl);
    combo->GetCtrl()->SetControlID(view->TakeNextCtrlId());
    combo->SetCode(c.name, -1);
    if (c.lfHeight) {
      LOGFONT lf;
      combo->GetFont(&lf, TRUE);
      lf.lfHeight = c.lfHeight;
      combo->SetFont(&lf);
    }
    combo->SetRect(CRect(40, nTop, 200, nTop + 11));
    view->Add(combo);
    // Drawn again on the form: what the tracker gives.
    combo->SetRect(CRect(40, nTop, 200, nTop + 11));
    combos.push_back(combo);
    nTop += 80;
  }
  const int nLow = combos[0]->GetRect().Height(), nBig = combos[1]->GetRect().Height();
  EXPECT_GT(nLow, 11) << "a combo box is never lower than its face";
  EXPECT_GT(nBig, nLow) << "a larger font makes a higher face";
  const std::string form = Save(*view, "combos");

  const designerpagestest::Shown shown = Run(form, {"rect:LowCombo", "rect:BigCombo"});
  ASSERT_TRUE(shown.error.empty()) << shown;
  EXPECT_EQ(ShownHeight(shown, "LowCombo"), nLow) << shown;
  EXPECT_EQ(ShownHeight(shown, "BigCombo"), nBig) << shown;

  // Opened again, the designer shows them as it saved them.
  auto* again = dynamic_cast<CVyrDoc*>(m_app->OpenDocumentFile(form.c_str()));
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again, view->GetDocument());
  for (const Case& c : cases) {
    CCorvelOb* combo = again->GetObByCode(c.name);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetRect().Height(), c.lfHeight ? nBig : nLow) << c.name;
  }
}

}  // namespace comboheightruntest
