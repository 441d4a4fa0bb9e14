// fuzz-links: ui afx win32 Qt6::Widgets
// The rich edit control's RTF reader on arbitrary bytes, then the writer on
// what was read: reading the writer's RTF gives the same text and the same
// picture bytes. The pictures read are shown, each decoded as a paint of
// it decodes it, within the one picture budget.
// fuzz-options: -timeout=20
// An input is read within a second and 100 MB, as DrawBudget counts them
// under the sanitizers; a process of more than 500 MB is a finding too.
// fuzz-rss-mb: 500
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <cstdint>
#include <cstdlib>

#include "DrawBudget.h"
#include "ui/Rtf.h"
#include "ui/RtfPicture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "fuzz_rtf";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
  return 0;
}

static QList<QByteArray> Pictures(const QTextDocument& doc) {
  QList<QByteArray> out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat())
        out << it.fragment().charFormat().property(kRtfPictBytes).toByteArray();
  return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static draw_budget::CBudget budget("fuzz_rtf");
  const draw_budget::CInputStep step(budget, "reading the text");
  QTextDocument doc;
  AfxReadRtf(QByteArray(reinterpret_cast<const char*>(data), int(size)), QTextCursor(&doc));
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat()) {
        // Each picture shows in a paint of its own, as a viewer scrolls to it.
        budget.Step("reading the text");
        doc.resource(QTextDocument::ImageResource, QUrl(it.fragment().charFormat().toImageFormat().name()));
        budget.Step("showing a picture");
      }
  QTextCursor all(&doc);
  all.select(QTextCursor::Document);
  QByteArray out = AfxWriteRtf(all, false);
  QTextDocument again;
  AfxReadRtf(out, QTextCursor(&again));
  if (again.toPlainText() != doc.toPlainText()) std::abort();
  if (Pictures(again) != Pictures(doc)) std::abort();
  // A selection that may cut through tables and pictures writes and reads too.
  int chars = doc.characterCount();
  QTextCursor part(&doc);
  part.setPosition(int(size % size_t(chars)));
  part.setPosition(int((size * 7 + 3) % size_t(chars)), QTextCursor::KeepAnchor);
  QTextDocument selected;
  AfxReadRtf(AfxWriteRtf(part, true), QTextCursor(&selected));
  return 0;
}

// A small quarantine, so that what an input frees counts little in the process.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
