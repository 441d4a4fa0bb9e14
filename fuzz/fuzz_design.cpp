// fuzz-links: trimvel velmora ui gannock afx win32 Qt6::Widgets
// The form library's design view driven by the input: tools chosen, presses,
// drags and releases with Shift and Ctrl (as window messages), nudges,
// stretches, zoom, select all, deletes, renames answered yes or no,
// switches between edit and run mode, and the window painted. After every
// step the view's consistency check must hold.
#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "trimvel/CtrlObs.h"
#include "trimvel/DrawObs.h"
#include "trimvel/Trimvel.h"
#include "ui/CreateContext.h"
#include "ui/ModalResponder.h"
#include "velmora/CorvelDoc.h"
#include "velmora/CorvelView.h"
#include "velmora/Velmora.h"
#include "win32/MessageBoxResponder.h"

namespace {

const UINT kTools[] = {60453, 60448, 60450, 60479, 60451, 60474, 60454};

class CFuzzView : public CFreeHandView {
public:
  CFuzzView() {
    RegisterObject(kTools[0], RUNTIME_CLASS(CEditCtrlOb));
    RegisterObject(kTools[1], RUNTIME_CLASS(CTextOb));
    RegisterObject(kTools[2], RUNTIME_CLASS(CLineOb));
    RegisterPolyObject(kTools[3], RUNTIME_CLASS(CPolyLineOb));
    RegisterObject(kTools[4], RUNTIME_CLASS(CRectOb));
    RegisterObject(kTools[5], RUNTIME_CLASS(CListCtrlOb));
    RegisterObject(kTools[6], RUNTIME_CLASS(CBtnRteOb));
  }
  // Edit brackets never nest and always close.
  void OnObjectsChanging(UINT) override {
    if (m_bInEdit) std::abort();
    m_bInEdit = TRUE;
  }
  void OnObjectsChanged(UINT) override {
    if (!m_bInEdit) std::abort();
    m_bInEdit = FALSE;
  }
  BOOL m_bInEdit = FALSE;
};

struct Form {
  CCorvelDoc doc;
  CWnd parent;
  CFuzzView* view = nullptr;
};

Form* TheForm() {
  static Form* pForm = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_design";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    SetUnexpectedMessageBoxHandler([](const std::string&) {});
    CModalResponder::Install([](const CString&) {});
    PlxInitModule(TRUE);
    WqnInitModule();
    auto* f = new Form;
    f->doc.m_bAutoDelete = FALSE;
    f->doc.SetViewOb(new CCorvelViewOb);
    f->doc.GetViewOb()->m_nWidth = 600;
    f->doc.GetViewOb()->m_nHeight = 400;
    f->doc.SetFrameOb(new CCorvelFrameOb);
    f->parent.CreateEx(0, nullptr, "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 440), nullptr, 0);
    CCreateContext ctx;
    ctx.m_pCurrentDoc = &f->doc;
    f->view = new CFuzzView;
    if (!f->view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 620, 420), &f->parent, 1, &ctx)) {
      std::fprintf(stderr, "fuzz_design: no view\n");
      std::abort();
    }
    f->view->OnInitialUpdate();
    return f;
  }();
  return pForm;
}

struct Input {
  const uint8_t* p;
  size_t n;
  uint8_t Next() {
    if (!n) return 0;
    --n;
    return *p++;
  }
  // A client point over the view (and a little beyond it).
  CPoint Point() { return CPoint(Next() * 5 / 2 - 20, Next() * 7 / 4 - 20); }
};

void Check(CFuzzView* view) {
  CString why;
  if (!view->CheckConsistency(&why) || view->m_bInEdit) {
    std::fprintf(stderr, "fuzz_design: %s\n", view->m_bInEdit ? "an edit stayed open" : why.GetString());
    std::abort();
  }
}

}  // namespace

namespace {
int RunInput(const uint8_t* data, size_t size) {
  Form* f = TheForm();
  CFuzzView* view = f->view;
  Input in{data, size};
  int steps = 0;
  while (in.n && steps++ < 200) {
    uint8_t op = in.Next() % 14;
    UINT flags = 0;
    switch (op) {
      case 0: {
        uint8_t t = in.Next() % (sizeof kTools / sizeof kTools[0] + 1);
        view->SendMessage(WM_COMMAND, t ? kTools[t - 1] : 60453);
        break;
      }
      case 1:
      case 2:
      case 3: {
        uint8_t m = in.Next();
        if (m & 1) flags |= MK_SHIFT;
        if (m & 2) flags |= MK_CONTROL;
        CPoint pt = in.Point();
        UINT msg = op == 1 ? WM_LBUTTONDOWN : op == 2 ? WM_MOUSEMOVE : WM_LBUTTONUP;
        view->SendMessage(msg, flags | (op != 3 ? MK_LBUTTON : 0), MAKELPARAM(pt.x, pt.y));
        break;
      }
      case 4: {
        int d = int(in.Next() % 5) - 2;
        if (in.Next() & 1) view->Nudge(d, 0);
        else view->Nudge(0, d);
        break;
      }
      case 5: {
        std::unique_ptr<CCorvelOb> dummy(view->CreateDummyOb());
        if (dummy) {
          CRect to = dummy->GetRect();
          to.right += int(in.Next()) - 128;
          to.bottom += int(in.Next()) - 128;
          view->StretchSelection(dummy->GetRect(), to);
        }
        break;
      }
      case 6: view->SetZoom(int(in.Next()) * 2); break;
      case 7: view->SelectAll(); break;
      case 8:
        if (view->GetObCount()) view->DeleteObject(in.Next() % view->GetObCount());
        break;
      case 9:
        if (view->GetObCount()) {
          CCorvelOb* pOb = view->GetOb(in.Next() % view->GetObCount());
          CCorvelOb* pOther = view->GetOb(in.Next() % view->GetObCount());
          ResetMessageBoxes();
          ExpectMessageBox(in.Next() & 1 ? IDOK : IDCANCEL);
          view->RenameObject(pOb, pOther->GetCode());
          ResetMessageBoxes();
        }
        break;
      case 10: view->SetEditMode(!view->IsEditMode()); break;
      case 11:
        view->SendMessage(WM_KEYDOWN, in.Next() & 1 ? VK_ESCAPE : VK_LEFT + in.Next() % 4, 0);
        break;
      case 12:
        // What the steps made, drawn as the window shows it.
        view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        break;
      default:
        if (view->GetObCount()) view->Select(view->GetOb(in.Next() % view->GetObCount()), in.Next() & 1);
        break;
    }
    Check(view);
  }
  // The next input starts from an empty form in edit mode.
  if (view->IsTracking()) view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  view->SetEditMode(TRUE);
  view->Deselect();
  while (view->GetObCount()) view->DeleteObject(view->GetObCount() - 1);
  view->SetZoom(100);
  Check(view);
  return 0;
}
}  // namespace

// The form starts before the first input, and one input of every kind of
// step runs once, so that what the libraries keep for the process (fonts,
// caches) is not taken for a leak of an input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheForm();
  uint8_t warm[512];
  for (size_t i = 0; i < sizeof warm; ++i) warm[i] = uint8_t(i * 7 + 3);
  RunInput(warm, sizeof warm);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return RunInput(data, size); }

// What libraries we do not own keep until the process ends (the fonts Qt
// looks up) is no finding of this target.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libpulse.so\n"; }
