// HostileForms: the forms of a few kilobytes that make drawing costly (tall,
// huge, far and turned labels of a megabyte, a deep and a large picture, a
// zig-zag of a wide pen) beside a plain form, as the designer stores them,
// forms past what a form may hold, which the programs refuse,
// and the cost of a round of opening and painting one: its slowest step
// in CPU time and the most resident memory it added. Both programs'
// benchmarks open the same forms and hold them to the same budget: a
// second a step and 100 MB, far above what a plain form's paint takes.
#pragma once

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "designer/VwObs.h"
#include "formmodel/VyrDoc.h"
#include "formmodel/VyrDocTexts.h"
#include "formmodel/XmlFormParts.h"
#include "win32/MessageBoxResponder.h"

namespace hostile {

constexpr double kStepBudgetMs = 1000;
constexpr long kMemoryBudgetMb = 100;

inline QByteArray Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Black stripes every 16 rows on white, so that the picture compresses as
// scanned pages and drawings do.
inline QImage Stripes(int w, int h, QImage::Format format) {
  QImage image(w, h, format);
  image.fill(Qt::white);
  for (int y = 0; y < h; y += 16)
    for (int x = 0; x < w; ++x) image.setPixelColor(x, y, Qt::black);
  return image;
}

// A rich text value of n pictures of side x side pixels, shown at their own
// size, with a line of text between them.
inline std::string RichTextPictures(int n, int side) {
  std::string rtf = "{\\rtf1\\ansi ";
  for (int i = 0; i < n; ++i) {
    QImage image = Stripes(side, side, QImage::Format_RGB32);
    image.setPixelColor(i, 1, Qt::red);  // each picture its own
    rtf += "picture " + std::to_string(i) + "\\par {\\pict\\pngblip " + Png(image).toHex().toStdString() + "}\\par ";
  }
  return rtf + "}";
}

inline CString Words(size_t nBytes) {
  std::string text;
  text.reserve(nBytes);
  for (size_t i = 0; text.size() < nBytes; ++i) text += i % 7 ? "word " : "longer words ";
  return CString(text.c_str());
}
inline CString FormWords(size_t nBytes) {
  std::string text;
  text.reserve(nBytes);
  while (text.size() < nBytes) text += "w ";
  return CString(text.c_str());
}

inline vyr::CVwTextOb* Label(const CRect& rc, const CString& text, LONG nRotation = 0) {
  auto* p = new vyr::CVwTextOb;
  p->SetCode("Label", -1);
  p->SetText(text);
  p->SetRect(rc);
  p->m_nRotation = nRotation;
  return p;
}
inline vyr::CVwEdit* Edit(const CRect& rc, const CString& text) {
  auto* p = new vyr::CVwEdit;
  p->SetCode("Edit", -1);
  p->SetText(text);
  p->SetRect(rc);
  return p;
}
inline vyr::CVwBitmapOb* Picture(const CRect& rc, const QImage& image) {
  auto* p = new vyr::CVwBitmapOb;
  p->SetCode("Picture", -1);
  const QByteArray png = Png(image);
  p->m_data.SetSize(png.size());
  std::memcpy(p->m_data.GetData(), png.constData(), size_t(png.size()));
  p->SetRect(rc);
  return p;
}

// The archive of a form of the given objects on the named server, as a
// file holds it.
inline CByteArray FormBytes(const std::vector<CCorvelOb*>& obs, const char* server) {
  CVyrDoc doc;
  doc.m_bAutoDelete = FALSE;
  doc.SetFrameOb(new vyr::CVyrFrameOb);
  doc.SetViewOb(new vyr::CVyrViewOb);
  doc.GetPanelRecord().SetServer(server);
  CRect extent(0, 0, 600, 400);
  int n = 0;
  for (CCorvelOb* pOb : obs) {
    CRect rc = pOb->GetRect();
    extent.UnionRect(&extent, &rc);
    // Each its own name, as the designer stores a form: repeated names
    // would stop the form's preview at the designer's question.
    pOb->SetCode(pOb->GetCode(), ++n);
    doc.AddOb(pOb);
  }
  doc.GetViewOb()->m_nWidth = extent.right;
  doc.GetViewOb()->m_nHeight = extent.bottom;
  CByteArray bytes;
  doc.StoreArchive(bytes);
  doc.DeleteContents();
  return bytes;
}

struct CFormCase {
  const char* name;
  CByteArray bytes;
};

// The plain form first, then each hostile one: the plain form's objects
// with one more; on the named server (the designer opens a form without
// its server, the user program connects to it).
inline std::vector<CFormCase> MakeFormCases(const char* server = "") {
  const auto plain = [] {
    return std::vector<CCorvelOb*>{Label(CRect(10, 10, 310, 110), Words(400)),
                                   Picture(CRect(320, 10, 520, 160), Stripes(200, 150, QImage::Format_RGB32))};
  };
  const auto with = [&](CCorvelOb* pOb) {
    std::vector<CCorvelOb*> obs = plain();
    obs.push_back(pOb);
    return obs;
  };
  auto* pWide = new vyr::CVwPolyLineOb;
  pWide->SetCode("Line", -1);
  std::vector<CPoint> pts(2000);
  for (size_t i = 0; i < pts.size(); ++i) pts[i] = CPoint(LONG(i * 7919 % 1180 + 10), i % 2 ? 780 : 20);
  pWide->SetPoints(pts.data(), int(pts.size()));
  pWide->m_nPenWidth = 40;
  std::vector<CFormCase> cases;
  cases.push_back({"PlainForm", FormBytes(plain(), server)});
  cases.push_back({"TallLabelForm", FormBytes(with(Label(CRect(10, 170, 2010, 32767), FormWords(1 << 20))), server)});
  cases.push_back({"HugeLabelForm", FormBytes(with(Label(CRect(0, 170, 32767, 32767), FormWords(1 << 20))), server)});
  cases.push_back({"FarLabelForm", FormBytes(with(Label(CRect(30000, 0, 32000, 32767), FormWords(1 << 20))), server)});
  cases.push_back(
      {"TurnedLabelForm", FormBytes(with(Label(CRect(10, 170, 810, 770), FormWords(1 << 20), 450)), server)});
  cases.push_back(
      {"DeepPictureForm",
       FormBytes(with(Picture(CRect(10, 170, 210, 320), Stripes(3000, 3000, QImage::Format_RGBX64))), server)});
  cases.push_back(
      {"LargePictureForm",
       FormBytes(with(Picture(CRect(0, 170, 4096, 4266), Stripes(4096, 4096, QImage::Format_RGB32))), server)});
  cases.push_back({"WidePenForm", FormBytes(with(pWide), server)});
  // Eight edit boxes whose faces show a line of 1.5 MB each, laid out whole.
  std::vector<CCorvelOb*> lines = plain();
  for (int i = 0; i < 8; ++i)
    lines.push_back(Edit(CRect(10, 170 + 30 * i, 610, 194 + 30 * i), CString(std::to_string(i).c_str()) + FormWords(3 << 19)));
  cases.push_back({"LongLinesForm", FormBytes(lines, server)});
  // A label whose tip is 20,000 lines, as the designer writes its breaks.
  std::string tip = "tip";
  for (int i = 0; i < 20000; ++i) tip += "\\r\\nline";
  CCorvelOb* pTipped = Label(CRect(10, 170, 310, 200), "tipped");
  pTipped->SetTipText(tip.c_str());
  cases.push_back({"LongTipForm", FormBytes(with(pTipped), server)});
  return cases;
}

// A designer data file (.qoj) that holds nothing but the form's archive,
// packed as the designer packs it: a few kilobytes for an archive of
// megabytes of words.
inline std::string QojBytes(const CByteArray& archive) {
  return std::string("<?xml version=\"1.0\" standalone=\"yes\"?>\n<FORM>\n<DEVELOPERDATA>\n<PARTS>1</PARTS>\n<0>") +
         PackDesignerData(archive.GetData(), size_t(archive.GetSize())).GetString() +
         "</0>\n</DEVELOPERDATA>\n</FORM>\n";
}

// A form past what one form may hold, as its designer data file, and the
// bound it passes as the programs' message names it.
struct CRefusedCase {
  const char* name;
  std::string qoj;
  CString strLimit;
};

// A label of 60 MB of words (a file of some 80 KB), 200,000 labels of one
// character (some 3 MB) and 60,000 (within the bytes a form may take, past
// its objects): each program refuses them as it opens them.
inline std::vector<CRefusedCase> MakeRefusedCases(const char* server = "") {
  std::vector<CRefusedCase> cases;
  CByteArray bytes = FormBytes({Label(CRect(10, 10, 310, 110), FormWords(60 << 20))}, server);
  cases.push_back({"SixtyMegabyteLabelForm", QojBytes(bytes), FormBytesLimitText()});
  for (const auto& [name, nLabels] :
       {std::pair("TwoHundredThousandLabelsForm", 200000), std::pair("SixtyThousandLabelsForm", 60000)}) {
    std::vector<CCorvelOb*> labels;
    for (int i = 0; i < nLabels; ++i)
      labels.push_back(Label(CRect(10 + i % 100 * 12, 10 + i / 100 * 12, 20 + i % 100 * 12, 20 + i / 100 * 12), "x"));
    bytes = FormBytes(labels, server);
    cases.push_back({name, QojBytes(bytes),
                     size_t(bytes.GetSize()) > CFormArchive::kMaxFormBytes
                         ? FormBytesLimitText()
                         : CArchiveException::LimitText(CArchiveException::tooManyObjects)});
  }
  return cases;
}

// The process's CPU time in milliseconds.
inline double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A field of /proc/self/status in kB; -1 when absent.
inline long StatusKb(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  const size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, field, n) == 0 && line[n] == ':') kb = std::atol(line + n + 1);
  std::fclose(f);
  return kb;
}

// The slowest step of a case's rounds and the most memory a round took
// above what the process held before it.
struct CCost {
  double slowestMs = 0;
  long peakRiseKb = 0;
  bool bPeak = false;
  bool bFailed = false;  // a round did not do its work: no cost of it is within the budget
  long nBeforeKb = -1;
  double from = 0;

  // A round begins: the kernel's peak of resident memory starts afresh.
  void Begin() {
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    bPeak = f && std::fputs("5", f) >= 0;
    if (f) bPeak = std::fclose(f) == 0 && bPeak;
    nBeforeKb = StatusKb("VmRSS");
    from = CpuMs();
  }
  void Step() {
    const double now = CpuMs();
    slowestMs = std::max(slowestMs, now - from);
    from = now;
  }
  void End() {
    if (bPeak && nBeforeKb >= 0) peakRiseKb = std::max(peakRiseKb, StatusKb("VmHWM") - nBeforeKb);
  }
  bool WithinBudget() const {
    return !bFailed && slowestMs <= kStepBudgetMs && (peakRiseKb >> 10) <= kMemoryBudgetMb;
  }
};

// A round of a form that is to be refused, opened by open (true when the
// form opened): it fails unless the one message shown names the file and
// the bound passed.
template <class Open>
void RefusedRound(CCost& cost, const std::string& path, const CString& strLimit, Open&& open) {
  ResetMessageBoxes();
  ExpectMessageBox(IDOK, FormLimitText(path.c_str(), FALSE, strLimit).GetString());
  cost.Begin();
  const bool bOpened = open();
  cost.Step();
  cost.End();
  if (bOpened || PendingMessageBoxes() != 0 || ShownMessageBoxes().size() != 1) cost.bFailed = true;
  ResetMessageBoxes();
}

// Prints a case's cost against the budget; false when it passes it.
inline bool ReportCost(const char* program, const char* name, const CCost& cost) {
  const bool bWithin = cost.WithinBudget();
  std::printf(
      "%s %s: slowest step %.0f ms (within %.0f), memory +%ld MB "
      "(within %ld)%s\n",
      program, name, cost.slowestMs, kStepBudgetMs, cost.peakRiseKb >> 10, kMemoryBudgetMb,
      cost.bFailed ? " FAILED" : bWithin ? "" : " OVER BUDGET");
  return bWithin;
}

}  // namespace hostile
