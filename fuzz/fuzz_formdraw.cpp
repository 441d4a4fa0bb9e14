// Opens a form file from arbitrary bytes as the designer opens one (the
// archive of a binary form file, or the designer data of an XML form file
// when the bytes hold DEVELOPERDATA), and draws it: the document read, a
// design view of a large window built over it and painted at its top, at
// several zooms (the largest scrolled to the form's far corner), in
// preview with the controls' windows, and the window's part of its first
// page as print preview draws it at its largest zoom. A damaged file is
// refused or opens; either way the work ends at once (nothing outside what
// is painted is drawn or kept, however large the file says the form is,
// however many points, pixels or characters its objects hold) and the
// view's consistency check holds. The program, its window and its classes
// are set up once; each input gets a document and a view of its own.
// fuzz-links: vyrapp designer res_vyr Qt6::Widgets
// A form opens and paints within a second and 100 MB, as DrawBudget counts
// them under the sanitizers; a buffer of more than 100 MB or a process of
// more than 400 MB (the program with its sanitizers, a small quarantine
// and Qt's caches takes some 150 to 280) is a finding too. An input (some
// ten steps) that hangs ends at -timeout.
// fuzz-options: -timeout=20
// fuzz-memory-mb: 100
// fuzz-rss-mb: 400
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "../bench/PreviewPage.h"
#include "DrawBudget.h"
#include "EveryClass.h"
#include "designer/VwObs.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormModelRegistry.h"
#include "formmodel/VyrDoc.h"
#include "formmodel/XmlFormParts.h"
#include "trimvel/Trimvel.h"
#include "ui/CreateContext.h"
#include "ui/DC.h"
#include "ui/MessageLoop.h"
#include "ui/ModalResponder.h"
#include "ui/PrintInfo.h"
#include "velmora/Velmora.h"
#include "vyrapp/VyrApp.h"
#include "vyrapp/VyrView.h"
#include "win32/MessageBoxResponder.h"

namespace {

struct Program {
  CVyrApp app;
  CWnd parent;
};

Program* TheProgram() {
  static Program* pProgram = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_formdraw";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    SetUnexpectedMessageBoxHandler([](const std::string&) {});
    CModalResponder::Install([](const CString&) {});
    PlxInitModule(TRUE);
    WqnInitModule();
    FormModelRegisterClasses();
    vyr::RegisterFormObjectClasses();
    auto* p = new Program;
    // Forms open without their servers: nothing here may wait on one.
    FormModelSetHost(nullptr);
    // As large as a form window on a screen: objects that cost by what
    // shows of them show much.
    p->parent.CreateEx(0, nullptr, "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1220, 820), nullptr, 0);
    return p;
  }();
  return pProgram;
}

draw_budget::CBudget& Budget() {
  static draw_budget::CBudget budget("fuzz_formdraw");
  return budget;
}
// The CPU time since the last step and the input's memory, checked.
void Step(const char* what) { Budget().Step(what); }

void Check(CVyrView* view, const char* when) {
  CString why;
  if (!view->CheckConsistency(&why)) {
    std::fprintf(stderr, "fuzz_formdraw: %s: %s\n", when, why.GetString());
    std::abort();
  }
}

void Paint(CVyrView* view, const char* when) {
  view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Step(when);
  Check(view, when);
}

// The first page as print preview draws it at its largest zoom.
void PrintPreview(CVyrView* view) {
  DrawPreviewPage(view);
  Step("print preview");
  Check(view, "in print preview");
}

// The archive the bytes hold: the designer data when they are an XML form
// file's text, else the bytes themselves.
bool ReadForm(CVyrDoc& doc, const uint8_t* data, size_t size) {
  static const char kTag[] = "<DEVELOPERDATA>";
  if (!memmem(data, size, kTag, sizeof kTag - 1)) return doc.LoadArchive(data, size);
  const CString text(reinterpret_cast<const char*>(data), int(size));
  CString strData;
  CByteArray archive;
  return GetTagText(text, kTag, strData) && ReadDesignerData(strData, archive) &&
         doc.LoadArchive(archive.GetData(), size_t(archive.GetSize()));
}

int RunInput(const uint8_t* data, size_t size) {
  Program* p = TheProgram();
  Budget().BeginInput();
  auto doc = std::make_unique<CVyrDoc>();
  doc->m_bAutoDelete = FALSE;
  if (ReadForm(*doc, data, size)) {
    CCreateContext ctx;
    ctx.m_pCurrentDoc = doc.get();
    auto* view = new CVyrView;
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1200, 800), &p->parent, 1, &ctx)) {
      std::fprintf(stderr, "fuzz_formdraw: no view\n");
      std::abort();
    }
    view->OnInitialUpdate();
    AfxPumpMessages();
    Paint(view, "opened");
    for (int nZoom : {50, 150, 400}) {
      view->SetZoom(nZoom);
      Paint(view, "zoomed");
    }
    const CSize total = view->GetTotalSize();
    view->ScrollToPosition(CPoint(total.cx, total.cy));
    Paint(view, "zoomed in, scrolled to the end");
    view->SetZoom(25);
    Paint(view, "zoomed out");
    view->SetZoom(100);
    view->SetEditMode(FALSE);
    Paint(view, "in preview");
    PrintPreview(view);
    view->SetEditMode(TRUE);
    Check(view, "edited again");
    view->DestroyWindow();
    AfxPumpMessages();
  }
  doc->DeleteContents();
  Step("closed");
  return 0;
}

}  // namespace

// The program starts before the first input, and one form runs once, so
// that what the libraries keep for the process (fonts, caches) is not taken
// for a leak of an input; then a form of every class of form objects.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheProgram();
  CVyrDoc form;
  form.m_bAutoDelete = FALSE;
  form.SetFrameOb(new vyr::CVyrFrameOb);
  form.SetViewOb(new vyr::CVyrViewOb);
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
  RunInput(bytes.GetData(), size_t(bytes.GetSize()));
  form.DeleteContents();
  const CByteArray every = every_class::FormBytes<vyr::CVyrFrameOb, vyr::CVyrViewOb>();
  RunInput(every.GetData(), size_t(every.GetSize()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return RunInput(data, size); }

// What libraries we do not own keep until the process ends (the fonts Qt
// looks up) is no finding of this target.
// Freed memory the address sanitizer holds back to catch its later use
// counts in the process's size: a little is enough here.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libpulse.so\n"; }
