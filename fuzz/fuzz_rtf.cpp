// fuzz-links: ui afx win32 Qt6::Widgets
// The rich edit control's RTF reader on arbitrary bytes, then the writer on
// what was read.
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

#include "ui/Rtf.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "fuzz_rtf";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QTextDocument doc;
  AfxReadRtf(QByteArray(reinterpret_cast<const char*>(data), int(size)), QTextCursor(&doc));
  QTextCursor all(&doc);
  all.select(QTextCursor::Document);
  QByteArray out = AfxWriteRtf(all, false);
  // What the writer wrote reads back to the same text.
  QTextDocument again;
  AfxReadRtf(out, QTextCursor(&again));
  if (again.toPlainText() != doc.toPlainText()) std::abort();
  return 0;
}
