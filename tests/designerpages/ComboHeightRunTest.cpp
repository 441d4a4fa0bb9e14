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
  const int nLow = combos[0]->GetFaceRect().Height(), nBig = combos[1]->GetFaceRect().Height();
  EXPECT_GT(nLow, 11) << "a combo box shows no lower than its face";
  EXPECT_GT(nBig, nLow) << "a larger font makes a higher face";
  for (vyr::CVwCombo* combo : combos) {
    EXPECT_EQ(combo->GetRect().Height(), 11) << "the rectangle is kept as drawn";
    // The face's lower part lies below the rectangle, and is the combo box's.
    const CRect face = combo->GetFaceRect();
    EXPECT_TRUE(combo->HitTest(CPoint(face.left + 4, face.bottom - 2)));
  }

  // On the screen: the drop-down button reaches the face's bottom.
  if (CFrameWnd* frame = view->GetParentFrame()) frame->SetWindowPos(nullptr, 0, 0, 900, 900, SWP_NOZORDER);
  view->RedrawWindow();
  AfxPumpMessages();
  const QImage shot = view->GetQWidget()->grab().toImage();
  const CPoint empty = view->DocToClient(CPoint(300, 600));
  const QRgb background = shot.pixel(empty.x, empty.y);
  for (vyr::CVwCombo* combo : combos) {
    const CRect face = view->DocToClient(combo->GetFaceRect());
    ASSERT_TRUE(shot.valid(face.right - 8, face.bottom - 3));
    EXPECT_NE(shot.pixel(face.right - 8, face.bottom - 3), background) << combo->GetCode().GetString();
  }
  const std::string form = Save(*view, "combos");

  const designerpagestest::Shown shown = Run(form, {"rect:LowCombo", "rect:BigCombo"});
  ASSERT_TRUE(shown.error.empty()) << shown;
  EXPECT_EQ(ShownHeight(shown, "LowCombo"), nLow) << shown;
  EXPECT_EQ(ShownHeight(shown, "BigCombo"), nBig) << shown;
}

}  // namespace comboheightruntest
