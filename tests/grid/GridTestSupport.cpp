// The grid suites' fixture and helpers.
#include <QFile>
#include <QWidget>

#include "GridTest.h"
#include "grid/CorvelLOBImage.h"

void GridTest::SetUp() {
  RuntimeGuiTest::SetUp();
  RegisterLOBImageWindow();
  m_config = std::make_unique<ScopedConfigDir>();
  ASSERT_TRUE(m_dir.isValid());
}

void GridTest::TearDown() {
  // The base teardown runs while the scoped config directory still exists; only then is it
  // released.
  RuntimeGuiTest::TearDown();
  m_config.reset();
}

CString GridTest::PathOf(const char* name) { return CString(m_dir.filePath(QString::fromUtf8(name)).toUtf8().constData()); }

CString GridTest::WriteFile(const char* name, const QByteArray& bytes) {
  CString path = PathOf(name);
  QFile f(QString::fromUtf8(path.GetString()));
  // WriteOnly truncates, so writing a name again replaces the old bytes.
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  // Leaving the function destroys f, which flushes and closes it before the caller uses the path.
  return path;
}

QByteArray GridTest::ReadFile(const CString& path) {
  QFile f(QString::fromUtf8(path.GetString()));
  // An unopenable file reads like an empty one.
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

QImage Grab(CWnd& wnd) {
  AfxPumpMessages();
  return wnd.GetQWidget()->grab().toImage();
}
