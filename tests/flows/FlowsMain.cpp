// The suite's main: a QGuiApplication on the flow's display when the suite
// runs as a flow's screen grabber or clipboard reader, else a core
// application for the processes it starts.
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

#include "Flow.h"
#include "tests/ui/XScreen.h"

ORLUND_SCREEN_GRABBER_TEST()

// The demo the flows copy, made again for each run of the suite (ctest's
// fixture runs this first); the pictures of an earlier run's failures go.
TEST(FlowsDemo, Make) {
  QDir(QStringLiteral(ORLUND_BINARY_DIR "/Testing/flows/failed")).removeRecursively();
  QString out;
  ASSERT_TRUE(MakeFlowDemo(true, &out)) << out.toStdString();
}

// Run by a flow as an X client of its display: the clipboard's text into
// the file named.
TEST(ClipboardReader, Run) {
  const QString to = qEnvironmentVariable("ORLUND_CLIPBOARD_TO");
  if (to.isEmpty()) GTEST_SKIP() << "run by a flow";
  QFile file(to);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(QGuiApplication::clipboard()->text().toUtf8());
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::unique_ptr<QCoreApplication> app;
  if (qEnvironmentVariableIsSet("ORLUND_GRAB_TO") || qEnvironmentVariableIsSet("ORLUND_CLIPBOARD_TO"))
    app = std::make_unique<QGuiApplication>(argc, argv);
  else app = std::make_unique<QCoreApplication>(argc, argv);
  return RUN_ALL_TESTS();
}
