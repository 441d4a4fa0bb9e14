// Painting the designer's form window: a form whose extent is the largest
// a view object holds (as a generated or imported form has it while it is
// made) with objects reaching its far corner (a frame, a line, a label, a
// stretched picture), painted at its top and scrolled to its end, against
// painting the same window of a form of the window's size with the objects
// that show. Only what is painted may cost: the dotted edges, lines and
// frames of the far objects are cut to the window before they are walked,
// and the picture is scaled for the part that shows. Prints the CPU-time
// ratio huge/plain; the goal is at most 1.5.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include <cstdio>
#include <cstring>
#include <memory>

#include "bench/RatioReporter.h"
#include "designer/VwObs.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormModelRegistry.h"
#include "formmodel/VyrDoc.h"
#include "trimvel/DrawObs.h"
#include "trimvel/Trimvel.h"
#include "ui/CreateContext.h"
#include "ui/MessageLoop.h"
#include "velmora/Velmora.h"
#include "vyrapp/VyrApp.h"
#include "vyrapp/VyrView.h"

namespace {

constexpr LONG kFar = 2147483647;

// A form window with the designer's view over a document of 200 labels
// and edits in rows; a huge one adds a frame, a dotted line and a label
// that reach the far corner of the largest form.
class CDrawnForm {
public:
  explicit CDrawnForm(bool bHuge) {
    m_doc.m_bAutoDelete = FALSE;
    m_doc.SetFrameOb(new vyr::CVyrFrameOb);
    m_doc.SetViewOb(new vyr::CVyrViewOb);
    for (int i = 0; i < 200; ++i) {
      const int x = (i % 10) * 80, y = (i / 10) * 30;
      CCorvelOb* pOb = i % 2 ? static_cast<CCorvelOb*>(new vyr::CVwEdit) : new vyr::CVwTextOb;
      pOb->SetCode(i % 2 ? "Edit" : "Label", i);
      pOb->SetText("Text");
      pOb->SetRect(CRect(x, y, x + 72, y + 24));
      if (auto* pHolder = dynamic_cast<vyr::CVwCtrlHolder*>(pOb)) pHolder->GetCtrl()->SetControlID(i + 1);
      m_doc.AddOb(pOb);
    }
    if (bHuge) {
      auto* pFrame = new CRectOb;
      pFrame->SetCode("Frame", -1);
      pFrame->SetRect(CRect(5, 5, 32767, 32767));
      m_doc.AddOb(pFrame);
      auto* pLine = new CLineOb;
      pLine->SetCode("Line", -1);
      pLine->SetRect(CRect(-32768, 300, 32767, 32000));
      m_doc.AddOb(pLine);
      auto* pLabel = new vyr::CVwTextOb;
      pLabel->SetCode("Far", -1);
      pLabel->SetText("Far");
      pLabel->SetRect(CRect(0, 620, 32767, 32767));
      m_doc.AddOb(pLabel);
      // A small picture stretched to the far corner.
      auto* pPicture = new vyr::CVwBitmapOb;
      pPicture->SetCode("Picture", -1);
      QImage image(16, 16, QImage::Format_RGB32);
      image.fill(Qt::darkCyan);
      QByteArray png;
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      image.save(&buffer, "PNG");
      pPicture->m_data.SetSize(png.size());
      std::memcpy(pPicture->m_data.GetData(), png.constData(), size_t(png.size()));
      pPicture->SetRect(CRect(400, 0, 32767, 32767));
      m_doc.AddOb(pPicture);
    }
    if (bHuge) {
      // As a form being generated or imported holds it: unbounded, scrolled.
      m_doc.GetViewOb()->m_nWidth = kFar;
      m_doc.GetViewOb()->m_nHeight = kFar;
      m_doc.GetViewOb()->m_bScroll = 1;
    }
    m_parent.CreateEx(0, nullptr, "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 820, 640), nullptr, 0);
    CCreateContext ctx;
    ctx.m_pCurrentDoc = &m_doc;
    m_view = new CVyrView;
    m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 620), &m_parent, 1, &ctx);
    m_view->OnInitialUpdate();
    if (bHuge) m_view->SetMarginRect(CRect(20, 20, 20, 20));
    AfxPumpMessages();
  }
  ~CDrawnForm() {
    m_parent.DestroyWindow();
    AfxPumpMessages();
    m_doc.DeleteContents();
  }
  void Paint() { m_view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }
  CVyrView& View() { return *m_view; }

private:
  CVyrDoc m_doc;
  CWnd m_parent;
  CVyrView* m_view = nullptr;
};

CDrawnForm* g_plain = nullptr;
CDrawnForm* g_huge = nullptr;

void PaintPlainForm(benchmark::State& state) {
  for (auto _ : state) g_plain->Paint();
}
BENCHMARK(PaintPlainForm)->Unit(benchmark::kMillisecond);

// Twice a round: at the top and scrolled to the end of the extent, so that
// a round paints what the plain one does twice.
void PaintHugeForm(benchmark::State& state) {
  CVyrView& view = g_huge->View();
  for (auto _ : state) {
    view.ScrollToPosition(CPoint(0, 0));
    g_huge->Paint();
    const CSize total = view.GetTotalSize();
    view.ScrollToPosition(CPoint(total.cx, total.cy));
    g_huge->Paint();
  }
}
BENCHMARK(PaintHugeForm)->Unit(benchmark::kMillisecond);

void PaintPlainFormTwice(benchmark::State& state) {
  for (auto _ : state) {
    g_plain->Paint();
    g_plain->Paint();
  }
}
BENCHMARK(PaintPlainFormTwice)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  QApplication qt(argc, argv);
  PlxInitModule(TRUE);
  WqnInitModule();
  FormModelRegisterClasses();
  vyr::RegisterFormObjectClasses();
  CVyrApp app;
  // No server is reached: forms here are only drawn.
  FormModelSetHost(nullptr);
  auto plain = std::make_unique<CDrawnForm>(false);
  auto huge = std::make_unique<CDrawnForm>(true);
  g_plain = plain.get();
  g_huge = huge.get();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("PaintHugeForm", "PaintPlainFormTwice", " (goal at most 1.5)");
  g_plain = g_huge = nullptr;
  huge.reset();
  plain.reset();
  benchmark::Shutdown();
  return 0;
}
