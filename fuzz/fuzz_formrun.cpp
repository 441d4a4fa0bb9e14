// Opens a form file from arbitrary bytes as the user program opens one (a
// binary form file, or an XML form file when the bytes hold DEVELOPERDATA)
// through its own document template, and draws its run view with the
// controls' windows: at its top, at 400 % scrolled to the form's far corner,
// and the window's part of its first page as print preview draws it at its
// largest zoom; then closes it. A damaged file is refused with a message or
// opens; either way each step keeps the budget of DrawBudget (a second a
// step and 100 MB in the program as it ships), and a buffer of more than
// 100 MB or a process of more than 500 MB (the program with its sanitizers
// and Qt's caches) is a finding. The program and its window are set up
// once; each input is a file opened anew.
// Plain scheduling: weighing each input against every feature of the
// linked program costs more than the input itself.
// fuzz-links: engine userdialogs userapp formbuild_lib res_orlund Qt6::Widgets SQLite::SQLite3
// fuzz-options: -entropic=0 -timeout=20
// fuzz-memory-mb: 100
// fuzz-rss-mb: 500
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "../bench/FormProgram.h"
#include "../bench/PreviewPage.h"
#include "DrawBudget.h"
#include "EveryClass.h"
#include "designer/VwObs.h"
#include "ui/DC.h"
#include "ui/ModalResponder.h"
#include "ui/PrintInfo.h"
#include "userdialogs/SelectServerDlg.h"
#include "win32/MessageBoxResponder.h"

namespace {

struct Program : FormProgram {
  std::string folder;
};

draw_budget::CBudget& Budget() {
  static draw_budget::CBudget budget("fuzz_formrun");
  return budget;
}
// The CPU time since the last step and the input's memory, checked.
void Step(const char* what) { Budget().Step(what); }

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// The file an input is opened from: an XML form file when the bytes hold
// the designer data's tag, else a binary one.
std::string InputPath(const Program& p, const uint8_t* data, size_t size) {
  static const char kTag[] = "<DEVELOPERDATA>";
  return p.folder + (memmem(data, size, kTag, sizeof kTag - 1) ? "/input.qoj" : "/input.vyr");
}

Program* TheProgram();

int RunInput(const uint8_t* data, size_t size) {
  Program* p = TheProgram();
  const std::string path = InputPath(*p, data, size);
  WriteFile(path, data, size);
  Budget().BeginInput();
  ResetMessageBoxes();
  // A form on a server the program does not know asks for another, as a
  // user picks one: the program's server.
  CModalResponder::Clear();
  CModalResponder::ExpectDialog(IDD_SELECT_SERVER, [](CDialog& d) { static_cast<CSelectServerDlg&>(d).OnOK(); });
  auto* doc = dynamic_cast<COrlundDoc*>(p->app->OpenDocumentFile(path.c_str()));
  AfxPumpMessages();
  COrlundView* view = doc ? doc->GetFormView() : nullptr;
  if (std::getenv("FUZZ_FORMRUN_TRACE")) std::fprintf(stderr, "fuzz_formrun: %s\n", view ? "drawn" : "refused");
  if (view) {
    const auto paint = [&](const char* when) {
      view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      Step(when);
    };
    paint("opened");
    view->SetZoom(400);
    const CSize total = view->GetTotalSize();
    view->ScrollToPosition(CPoint(total.cx, total.cy));
    paint("zoomed in, scrolled to the end");
    view->SetZoom(100);
    view->ScrollToPosition(CPoint(0, 0));
    DrawPreviewPage(view);
    Step("print preview");
  } else {
    Step("refused");
  }
  // The form closes without a question, whatever its state.
  if (doc) doc->OnCloseDocument();
  AfxPumpMessages();
  Step("closed");
  return 0;
}

// A plain form of a label and an edit, as the designer stores it.
CByteArray PlainForm() {
  CVyrDoc form;
  form.m_bAutoDelete = FALSE;
  form.SetFrameOb(new vyr::CVyrFrameOb);
  form.SetViewOb(new vyr::CVyrViewOb);
  form.GetPanelRecord().SetServer("FZ");
  auto* label = new vyr::CVwTextOb;
  label->SetCode("Label", -1);
  label->SetText("Label");
  label->SetRect(CRect(10, 10, 110, 30));
  form.AddOb(label);
  auto* edit = new vyr::CVwEdit;
  edit->SetCode("Edit", -1);
  edit->SetRect(CRect(120, 10, 220, 30));
  form.AddOb(edit);
  CByteArray bytes;
  form.StoreArchive(bytes);
  form.DeleteContents();
  return bytes;
}

Program* TheProgram() {
  static Program* pProgram = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_formrun";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    // Boxes and dialogs are answered No or Cancel: a refused file closes.
    SetUnexpectedMessageBoxHandler([](const std::string&) {});
    CModalResponder::Install([](const CString&) {});
    auto* p = new Program;
    p->folder = (std::filesystem::temp_directory_path() / ("fuzz-formrun-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(p->folder);
    formbuild::Initialise();
    const std::string plain = p->folder + "/plain.vyr";
    const CByteArray bytes = PlainForm();
    WriteFile(plain, bytes.GetData(), size_t(bytes.GetSize()));
    // The program's one server: an embedded one on a folder of its own,
    // with no tables.
    const std::string data = p->folder + "/data";
    std::filesystem::create_directories(data);
    if (!p->StartApp("fuzzformrun", {},
                     [&] {
                       std::ofstream(p->config + "/kolt-servers.def")
                           << "[server FZ]\ndriver = sqlite\nlocation = " << data << "\n";
                     }) ||
        !p->OpenForm(plain)) {
      std::fprintf(stderr, "fuzz_formrun: the program did not open a plain form\n");
      std::abort();
    }
    p->view->GetOrlundDoc()->OnCloseDocument();
    AfxPumpMessages();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(TheProgram()->folder, ec);
      std::filesystem::remove_all(TheProgram()->config, ec);
    });
    return p;
  }();
  return pProgram;
}

}  // namespace

// The program starts before the first input, and a plain form runs once,
// so that what the libraries keep for the process (fonts, caches) is not
// taken for a leak of an input; then a form of every class of form objects.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheProgram();
  const CByteArray bytes = PlainForm();
  RunInput(bytes.GetData(), size_t(bytes.GetSize()));
  const CByteArray every = every_class::FormBytes<vyr::CVyrFrameOb, vyr::CVyrViewOb>();
  RunInput(every.GetData(), size_t(every.GetSize()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return RunInput(data, size); }

extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libpulse.so\n"; }
