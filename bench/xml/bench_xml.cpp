// Reading a form file into a tree and writing it back, against libxml2's
// tree parser (xmlReadMemory, xmlDocDumpMemory) doing the same on the same
// bytes. The document is generated in memory in the shape of the designer's
// XML form files: about 2 MB, or 50 MB with ORLUND_BENCH_FULL=1. Prints the
// CPU-time ratio ours/libxml2 of each pair at the end (the machine is
// shared, so wall time is noisier).
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "bench/RatioReporter.h"
#include "foundations/XmlDocument.h"
#include "foundations/XmlInputSource.h"

namespace {

// libxml2 at its quickest for this job: white space between tags dropped, as
// our reader does, and no name dictionary (several times faster here).
const int kLibxmlOptions = XML_PARSE_NOBLANKS | XML_PARSE_NODICT;

// Form controls with attributes, bound columns, labels (some CJK), formats
// and rule texts with escaped operators, then the designer data as base64
// parts; indented with CR LF as the designer writes it.
std::string MakeFormFile(size_t targetBytes) {
  std::string s = "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n  <FORM name=\"Employees\" server=\"SAMPLE\" owner=\"ADMIN\">";
  s += "\r\n    <BINDING table=\"ADMIN.EMPLOYEE\" sort=\"LASTNAME ASC\">SELECT * FROM ADMIN.EMPLOYEE WHERE DEPT &lt;&gt; 'X'</BINDING>";
  const size_t controlsUntil = targetBytes * 4 / 5;
  for (int i = 0; s.size() < controlsUntil; ++i) {
    const std::string n = std::to_string(i);
    s += "\r\n    <CONTROL id=\"" + n + "\" type=\"EDIT\" name=\"Edit_" + n + "\" x=\"" + std::to_string(i % 640) +
         "\" y=\"" + std::to_string(i % 480) + "\" width=\"120\" height=\"21\">";
    s += "\r\n      <COLUMN table=\"EMPLOYEE\" column=\"COL_" + n + "\" type=\"449\" length=\"20\"/>";
    s += (i % 3 == 0) ? "\r\n      <LABEL>\xE5\x93\xA1\xE5\xB7\xA5\xE7\xB7\xA8\xE8\x99\x9F " + n + "</LABEL>"
                      : "\r\n      <LABEL>Column &lt;" + n + "&gt; &amp; notes</LABEL>";
    s += "\r\n      <FORMAT>###,##0.00</FORMAT>";
    s += "\r\n      <RULE kind=\"RANGE\" min=\"0\" max=\"100\">VALUE &gt;= 0 AND VALUE &lt;= 100</RULE>";
    s += "\r\n    </CONTROL>";
  }
  s += "\r\n    <DEVELOPERDATA>";
  std::string part;
  static const char b64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  unsigned x = 12345;
  for (int i = 0; i < 250; ++i) {
    x = x * 1103515245u + 12345u;
    part += b64[(x >> 16) % 64];
  }
  const size_t parts = (targetBytes - s.size()) / 270 + 1;
  s += "\r\n      <PARTS>" + std::to_string(parts) + "</PARTS>";
  for (size_t i = 0; i < parts; ++i) s += "\r\n      <PART>" + part + "</PART>";
  s += "\r\n    </DEVELOPERDATA>\r\n  </FORM>";
  return s;
}

const std::string& Document() {
  static const std::string doc = [] {
    const char* full = std::getenv("ORLUND_BENCH_FULL");
    return MakeFormFile(full && std::string(full) == "1" ? 50u << 20 : 2u << 20);
  }();
  return doc;
}

void OursParse(benchmark::State& state) {
  const std::string& bytes = Document();
  for (auto _ : state) {
    CXmlDocument doc;
    CXmlInputSource source;
    source.Attach(bytes.data(), int(bytes.size()));
    if (!doc.Parse(&source)) state.SkipWithError(doc.GetErrorText().GetString());
    benchmark::DoNotOptimize(doc.GetRoot());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void LibxmlParse(benchmark::State& state) {
  const std::string& bytes = Document();
  for (auto _ : state) {
    xmlDocPtr doc = xmlReadMemory(bytes.data(), int(bytes.size()), nullptr, nullptr, kLibxmlOptions);
    if (!doc) state.SkipWithError("libxml2 failed");
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void OursParseWrite(benchmark::State& state) {
  const std::string& bytes = Document();
  size_t written = 0;
  for (auto _ : state) {
    CXmlDocument doc;
    CXmlInputSource source;
    source.Attach(bytes.data(), int(bytes.size()));
    if (!doc.Parse(&source)) state.SkipWithError(doc.GetErrorText().GetString());
    doc.SetWriteFlags(XMLWRITE_UTF8);
    doc.SetIndent(1, 0, 2);
    CByteArray out;
    if (!doc.Write(out)) state.SkipWithError(doc.GetErrorText().GetString());
    written = size_t(out.GetSize());
    benchmark::DoNotOptimize(out.GetData());
  }
  state.counters["written"] = double(written);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void LibxmlParseWrite(benchmark::State& state) {
  const std::string& bytes = Document();
  int written = 0;
  for (auto _ : state) {
    xmlDocPtr doc = xmlReadMemory(bytes.data(), int(bytes.size()), nullptr, nullptr, kLibxmlOptions);
    if (!doc) state.SkipWithError("libxml2 failed");
    xmlChar* out = nullptr;
    xmlDocDumpMemory(doc, &out, &written);
    benchmark::DoNotOptimize(out);
    xmlFree(out);
    xmlFreeDoc(doc);
  }
  state.counters["written"] = double(written);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// Writing alone, from a tree read once.
void OursWrite(benchmark::State& state) {
  const std::string& bytes = Document();
  CXmlDocument doc;
  CXmlInputSource source;
  source.Attach(bytes.data(), int(bytes.size()));
  if (!doc.Parse(&source)) state.SkipWithError(doc.GetErrorText().GetString());
  doc.SetWriteFlags(XMLWRITE_UTF8);
  doc.SetIndent(1, 0, 2);
  for (auto _ : state) {
    CByteArray out;
    if (!doc.Write(out)) state.SkipWithError(doc.GetErrorText().GetString());
    benchmark::DoNotOptimize(out.GetData());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void LibxmlWrite(benchmark::State& state) {
  const std::string& bytes = Document();
  xmlDocPtr doc = xmlReadMemory(bytes.data(), int(bytes.size()), nullptr, nullptr, kLibxmlOptions);
  for (auto _ : state) {
    xmlChar* out = nullptr;
    int written = 0;
    xmlDocDumpMemory(doc, &out, &written);
    benchmark::DoNotOptimize(out);
    xmlFree(out);
  }
  xmlFreeDoc(doc);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  xmlInitParser();
  benchmark::Initialize(&argc, argv);
  std::printf("document: %zu bytes\n", Document().size());
  // The first pass over fresh memory pays for page faults that later passes
  // (and a program reading form after form) do not: warm up, and with the
  // large document, where one pass is one iteration, repeat and keep the best.
  const bool full = Document().size() > (10u << 20);
  for (auto [name, fn] : {std::pair{"OursParse", &OursParse}, std::pair{"LibxmlParse", &LibxmlParse},
                          std::pair{"OursParseWrite", &OursParseWrite}, std::pair{"LibxmlParseWrite", &LibxmlParseWrite},
                          std::pair{"OursWrite", &OursWrite}, std::pair{"LibxmlWrite", &LibxmlWrite}}) {
    auto* b = benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);
    if (full) b->Repetitions(3)->ReportAggregatesOnly(false);
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& [ours, theirs] : {std::pair{"OursParse", "LibxmlParse"}, std::pair{"OursParseWrite", "LibxmlParseWrite"},
                                    std::pair{"OursWrite", "LibxmlWrite"}})
    reporter.PrintRatio(ours, theirs);
  benchmark::Shutdown();
  xmlCleanupParser();
  return 0;
}
