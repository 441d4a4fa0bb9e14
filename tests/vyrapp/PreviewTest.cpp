// Preview shows a form as the user program runs it: for each demo form the
// places of its objects, the fonts of its controls and the tab order in the
// designer's preview are those the user program shows (printed by its own
// process, orlund_form_geometry).
#include <QProcess>

#include "DesignerFixture.h"
#include "tests/ui/FormGeometry.h"
#include "ui/MessageLoop.h"
#include "velmora/VelmoraRes.h"

namespace vyrviewtest {
namespace {

using PreviewTest = DesignerFixture;

std::string ShownByTheUserProgram(const fs::path& form) {
  QProcess p;
  p.start(QStringLiteral(ORLUND_BINARY_DIR "/tests/userapp/orlund_form_geometry"),
          {QString::fromStdString(form.string())});
  if (!p.waitForFinished(120000) || p.exitCode() != 0) return "failed: " + p.readAllStandardError().toStdString();
  return p.readAllStandardOutput().toStdString();
}

TEST_F(PreviewTest, PreviewShowsTheFormAsTheUserProgramDoes) {
  for (const char* form : {"EMPFORM.vyr", "DEPTEMP.vyr", "PROJLIST.vyr"}) {
    const std::string expected = ShownByTheUserProgram(Forms() / form);
    CVyrView* view = Open(form);
    ASSERT_NE(view, nullptr) << form;
    CFrameWnd* frame = view->GetParentFrame();
    frame->SendMessage(WM_COMMAND, ID_CORVEL_PREVIEW, 0);
    AfxPumpMessages();
    ASSERT_FALSE(view->IsEditMode()) << form;
    EXPECT_EQ(DescribeRunningForm(*view), expected) << form;
    frame->SendMessage(WM_COMMAND, ID_CORVEL_PREVIEW, 0);
    AfxPumpMessages();
    EXPECT_TRUE(view->IsEditMode()) << form;
    ShutdownApp(*m_app);
    m_started = false;
  }
}

}  // namespace
}  // namespace vyrviewtest
