// fuzz-links: ombrel ui afx com win32 Qt6::Widgets
// The picture library on arbitrary file contents: the format is told by the
// first bytes and the rest goes to the image readers; whatever reads as a
// picture is drawn at natural size and stretched into a small bitmap.
// fuzz-options: -timeout=20
// An input is read within a second and 100 MB, as DrawBudget counts them
// under the sanitizers; a process of more than 500 MB is a finding too.
// fuzz-rss-mb: 500
#include <QGuiApplication>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DrawBudget.h"
#include "ombrel/Ombrel.h"
#include "ui/DC.h"

static std::string g_path;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "fuzz_ombrel";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
  char tmpl[] = "/tmp/fuzz-ombrel-XXXXXX";
  int fd = mkstemp(tmpl);
  if (fd < 0) abort();
  close(fd);
  g_path = tmpl;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static draw_budget::CBudget budget("fuzz_ombrel");
  const draw_budget::CInputStep step(budget, "reading the picture");
  FILE* f = std::fopen(g_path.c_str(), "wb");
  if (!f) abort();
  if (size && std::fwrite(data, 1, size, f) != size) abort();
  std::fclose(f);
  COmbrel pic;
  if (pic.ReadFile(g_path.c_str(), size ? data[0] % 7 : 0) != 1) {
    if (pic.GetFormat() != OMBREL_FORMAT_NONE || pic.GetWidth() != 0) abort();
    return 0;
  }
  if (pic.GetFormat() == OMBREL_FORMAT_NONE || pic.GetWidth() == 0 || pic.GetHeight() == 0) abort();
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bmp;
  bmp.CreateCompatibleBitmap(&dc, 32, 32);
  CBitmap* old = dc.SelectObject(&bmp);
  pic.Draw(&dc, 0, 0);
  pic.SetStretchMode(BLACKONWHITE);
  pic.SetROPMode(SRCINVERT);
  pic.DrawStretch(&dc, 0, 0, 32, 32);
  dc.SelectObject(old);
  return 0;
}

// A small quarantine, so that what an input frees counts little in the process.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
