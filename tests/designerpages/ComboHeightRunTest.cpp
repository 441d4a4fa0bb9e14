// A combo box drawn on a form in the designer shows there as high as the
// user program shows it: drawn far too low, in the form's own font and in a
// larger one, each shows the face it runs with from its top, over what lies
// below its rectangle just as the running one does; its rectangle (the
// height with the list dropped) is stored as drawn.
#include <QImage>
#include <QWidget>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "designer/VwObs.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/VyrDoc.h"
#include "tests/designerpages/FormActionsRun.h"
#include "tests/ui/RunUntil.h"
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

// The demo's DEPTNO combo box (stored 110 x 22) and a tiny one (15 x 11),
// saved by the designer as .vyr and .qoj, each file run in the user program
// and opened in the designer: the window that runs, the face the designer
// paints and the frame of its handles are one rectangle, and the stored
// rectangles stay as they were.
TEST_F(ComboHeightRunTest, TheDesignerShowsAndHandlesTheWindowThatRuns) {
  CVyrView* view = Open("EMPFORM.vyr");
  ASSERT_NE(view, nullptr);
  const CRect deptno(104, 116, 214, 138), tiny(240, 116, 255, 127);
  ASSERT_NE(view->GetObByCode("DEPTNO"), nullptr);
  ASSERT_EQ(view->GetObByCode("DEPTNO")->GetRect(), deptno);
  auto* combo = new vyr::CVwCombo;
  combo->SetCtrl(new CComboBoxCtrl);
  combo->GetCtrl()->SetControlID(view->TakeNextCtrlId());
  combo->SetCode("TINY", -1);
  combo->SetRect(tiny);
  view->Add(combo);
  const std::string vyrPath = Save(*view, "combos");
  const std::string qojPath = vyrPath.substr(0, vyrPath.size() - 4) + ".qoj";
  ASSERT_TRUE(std::filesystem::exists(qojPath));

  struct Control {
    const char* name;
    CRect stored;
  };
  const Control controls[] = {{"DEPTNO", deptno}, {"TINY", tiny}};
  for (const std::string& path : {vyrPath, qojPath}) {
    SCOPED_TRACE(path);
    const designerpagestest::Shown shown = Run(path, {"rect:DEPTNO", "rect:TINY"});
    ASSERT_TRUE(shown.error.empty()) << shown;
    auto* doc = dynamic_cast<CVyrDoc*>(m_app->OpenDocumentFile(path.c_str()));
    ASSERT_NE(doc, nullptr);
    POSITION pos = doc->GetFirstViewPosition();
    CVyrView* opened = pos ? dynamic_cast<CVyrView*>(doc->GetNextView(pos)) : nullptr;
    ASSERT_NE(opened, nullptr);
    if (CFrameWnd* frame = opened->GetParentFrame()) frame->SetWindowPos(nullptr, 0, 0, 900, 700, SWP_NOZORDER);
    ASSERT_TRUE(ShownAndPainted(*opened));
    opened->SetGridOn(FALSE);  // no grid dots beside the faces
    opened->RedrawWindow();
    AfxPumpMessages();
    const QImage shot = opened->GetQWidget()->grab().toImage();
    const CPoint empty = opened->DocToClient(CPoint(300, 138));
    ASSERT_TRUE(shot.valid(empty.x, empty.y));
    const QRgb background = shot.pixel(empty.x, empty.y);
    for (const Control& c : controls) {
      SCOPED_TRACE(c.name);
      CCorvelOb* ob = opened->GetObByCode(c.name);
      ASSERT_NE(ob, nullptr);
      EXPECT_EQ(ob->GetRect(), c.stored) << "the stored rectangle is kept";
      const std::vector<std::string> lines = shown.Starting(std::string("rect|") + c.name + "|");
      ASSERT_EQ(lines.size(), 1u) << shown;
      int l = 0, t = 0, w = 0, h = 0;
      // The line's last field, with or without the prefix before it.
      const size_t bar = lines[0].rfind('|');
      const char* values = lines[0].c_str() + (bar == std::string::npos ? 0 : bar + 1);
      ASSERT_EQ(std::sscanf(values, "%d,%d,%d,%d", &l, &t, &w, &h), 4) << lines[0];
      const CRect run(l, t, l + w, t + h);
      EXPECT_EQ(opened->DocToClient(ob->GetShownRect()), run) << "the face the designer shows is the window that runs";
      opened->Select(ob);
      EXPECT_EQ(opened->HitHandle(ob, run.TopLeft()), 0);
      EXPECT_EQ(opened->HitHandle(ob, run.BottomRight()), 4) << "the handles frame the running window";
      EXPECT_EQ(opened->HitHandle(ob, CPoint(run.left, run.bottom)), 6);
      // Painted down to the running window's bottom (the drop-down
      // button's face), and nothing below it.
      EXPECT_NE(shot.pixel(run.right - 7, run.bottom - 3), background);
      EXPECT_EQ(shot.pixel(run.right - 7, run.bottom + 2), background);
    }
    opened->Deselect();
    doc->OnCloseDocument();
    AfxPumpMessages();
  }
}

}  // namespace comboheightruntest
