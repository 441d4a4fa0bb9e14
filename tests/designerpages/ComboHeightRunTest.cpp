// A combo box drawn on a form in the designer shows there as high as the
// user program shows it: drawn far too low, in the form's own font and in a
// larger one, each shows the face it runs with from its top, over what lies
// below its rectangle just as the running one does; its rectangle (the
// height with the list dropped) is stored as drawn.
#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

#include "designer/VwObs.h"
#include "formmodel/ComboBoxCtrl.h"
#include "tests/designerpages/FormActionsRun.h"
#include "ui/MessageLoop.h"

namespace comboheightruntest {

using ComboHeightRunTest = designerpagestest::FormRunFixture;

// The height of the control's window the run showed; -1 when none.
int ShownHeight(const designerpagestest::Shown& shown, const std::string& name) {
  for (const std::string& line : shown.Starting("rect|" + name + "|"))
    return std::stoi(line.substr(line.rfind(',') + 1));
  return -1;
}

TEST_F(ComboHeightRunTest, AComboBoxShowsAsHighAsItRuns) {
  CVyrView* view = Open("EMPFORM.vyr");
  ASSERT_NE(view, nullptr);
  struct Case {
    const char* name;
    LONG lfHeight;  // 0: the form's font
  };
  const Case cases[] = {{"LowCombo", 0}, {"BigCombo", -24}};
  std::vector<vyr::CVwCombo*> combos;
  int nTop = 440;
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
    combos.push_back(combo);
    nTop += 80;
  }
  const std::string form = Save(*view, "combos");
  const designerpagestest::Shown shown = Run(form, {"rect:LowCombo", "rect:BigCombo"});
  ASSERT_TRUE(shown.error.empty()) << shown;
  const int heights[] = {ShownHeight(shown, "LowCombo"), ShownHeight(shown, "BigCombo")};
  EXPECT_GT(heights[0], 11) << "the running combo box is no lower than its face\n" << shown;
  EXPECT_GT(heights[1], heights[0]) << "a larger font makes a higher face";

  // The designer shows each face that high from the rectangle's top: the
  // drop-down button reaches its bottom, and a click there is the combo
  // box's. The rectangle stays as drawn.
  if (CFrameWnd* frame = view->GetParentFrame()) frame->SetWindowPos(nullptr, 0, 0, 900, 900, SWP_NOZORDER);
  view->RedrawWindow();
  AfxPumpMessages();
  const QImage shot = view->GetQWidget()->grab().toImage();
  const CPoint empty = view->DocToClient(CPoint(301, 621));
  ASSERT_TRUE(shot.valid(empty.x, empty.y));
  const QRgb background = shot.pixel(empty.x, empty.y);
  for (size_t i = 0; i < combos.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const CRect rect = combos[i]->GetRect();
    EXPECT_EQ(rect.Height(), 11);
    const CPoint bottom(rect.left + 4, rect.top + heights[i] - 2);
    EXPECT_TRUE(combos[i]->HitTest(bottom));
    const CPoint button = view->DocToClient(CPoint(rect.right - 7, rect.top + heights[i] - 3));
    ASSERT_TRUE(shot.valid(button.x, button.y));
    EXPECT_NE(shot.pixel(button.x, button.y), background);
    const CPoint below = view->DocToClient(CPoint(rect.right - 7, rect.top + heights[i] + 3));
    EXPECT_EQ(shot.pixel(below.x, below.y), background) << "no lower than it runs";
  }
}

}  // namespace comboheightruntest
