// Opening a form of 1,000 controls from its binary form file (.vyr) and
// from its XML form file (.qoj), against reading the same file's bytes.
// The form mixes what designers draw: labels, bound edits with default
// and replacement values, combo boxes with explicit lists, check boxes,
// buttons with actions, list controls with columns, two tables of twenty
// columns and a few rules. Prints the CPU-time ratio open/read of each
// file at the end; the goals are at most 30 (.vyr) and 25 (.qoj).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "afx/String.h"
#include "bench/RatioReporter.h"
#include "designer/VwListGridObs.h"
#include "designer/VwObs.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/CheckBoxCtrl.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/FormColumns.h"
#include "formmodel/FormModelRegistry.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/ListExtCtrl.h"
#include "formmodel/RuleLengthOb.h"
#include "formmodel/SqlSource.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxCtrl.h"
#include "formmodel/VyrDoc.h"
#include "foundations/KoltWrappers.h"
#include "trimvel/Trimvel.h"
#include "velmora/Velmora.h"

namespace fs = std::filesystem;
using namespace vyr;

namespace {

constexpr int kControls = 1000;
constexpr int kColumns = 20;

CTable* MakeTable(const char* name) {
  auto* table = new CTable;
  table->SetOwner("SALES");
  table->SetName(name);
  auto* columns = new IAColumns(CFormColumns::Create(), TRUE);
  columns->SetCount(kColumns);
  for (int i = 0; i < kColumns; ++i) {
    std::unique_ptr<IAColumn> column(columns->GetItemChecked(i));
    column->SetName(CString(("COLUMN_" + std::to_string(i)).c_str()));
    column->SetSqlType(SHORT(i % 3 == 0 ? 497 : 449));
    column->SetLength(i % 3 == 0 ? 4 : 40);
    column->SetOwner("SALES");
    column->SetTableName(name);
  }
  table->SetColumns(columns);
  return table;
}

CCorvelOb* MakeControl(int i) {
  const CString n(std::to_string(i).c_str());
  switch (i % 6) {
    case 0: {
      auto* ob = new CVwTextOb;
      ob->SetText("欄位 " + n);
      return ob;
    }
    case 1: {
      auto* ob = new CVwEdit;
      auto& record = dynamic_cast<CTextBoxCtrl*>(GetObjectCtrl(ob))->GetRecord();
      record.SetColumnBinding({i % 2, SHORT(i % kColumns)});
      record.SetDefaultValue("預設 " + n);
      record.m_nReplaceCount = 1;
      CSqlSource* pReplace = record.GetReplaceValue(0);
      pReplace->m_strKind = "特別暫存區";
      pReplace->m_strAction = "插入";
      pReplace->m_strText = "CURRENT DATE";
      return ob;
    }
    case 2: {
      auto* ob = new CVwCombo;
      auto& record = dynamic_cast<CComboBoxCtrl*>(GetObjectCtrl(ob))->GetRecord();
      record.SetColumnBinding({0, SHORT(i % kColumns)});
      record.m_strValueSource = "明確清單";
      for (const char* v : {"台北", "台中", "台南", "高雄", "花蓮"}) record.m_valueSourceTexts.Add(v);
      record.m_resultColumnNames.Add("CITY");
      return ob;
    }
    case 3: {
      auto* ob = new CVwCheck;
      ob->SetText("核取 " + n);
      dynamic_cast<CCheckBoxCtrl*>(GetObjectCtrl(ob))->GetRecord().SetCheckBoxValues("已勾選", "是等於", "Y", "Y", "N", "Y", "N");
      return ob;
    }
    case 4: {
      auto* ob = new CVwBtn;
      ob->SetText("搜尋");
      dynamic_cast<CActionBtnCtrl*>(GetObjectCtrl(ob))->GetRecord().m_strAction = "搜尋";
      return ob;
    }
    default: {
      auto* ob = new CVwListExtCtrlOb;
      auto& record = dynamic_cast<CListExtCtrl*>(GetObjectCtrl(ob))->GetRecord();
      for (const char* c : {"ID", "NAME", "CITY"}) record.AddColumn(c, c);
      return ob;
    }
  }
}

struct FormFiles {
  fs::path dir, vyr, qoj;
  FormFiles() {
    PlxInitModule(TRUE);
    WqnInitModule();
    FormModelRegisterClasses();
    RegisterFormObjectClasses();
    dir = fs::temp_directory_path() / ("formfile-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    vyr = dir / "Form.vyr";
    qoj = dir / "Form.qoj";
    CVyrDoc doc;
    auto* frame = new CVyrFrameOb;
    frame->m_strCaption = "一千個控制項";
    doc.SetFrameOb(frame);
    auto* view = new CVyrViewOb;
    view->m_nWidth = 2000;
    view->m_nHeight = 4000;
    doc.SetViewOb(view);
    CPanelAttributes& panel = doc.GetPanelRecord();
    panel.SetServer("DEMO");
    panel.SetOwner("SALES");
    panel.SetName("ORDERS");
    panel.AddTable(MakeTable("ORDERS"));
    panel.AddTable(MakeTable("LINES"));
    for (int i = 0; i < 10; ++i) {
      auto* rule = new CRuleLengthOb;
      rule->SetLength(i + 1);
      rule->SetTargetId(i * 6 + 2);
      doc.GetRuleGroup().AddItem(rule);
    }
    for (int i = 0; i < kControls; ++i) {
      LONG nId = i + 1;
      CCorvelOb* ob = MakeControl(i);
      ob->SetCode(ob->GetBaseCode(), int(nId));
      ob->SetRect(CRect(i % 20 * 100, i / 20 * 30, i % 20 * 100 + 90, i / 20 * 30 + 24));
      if (CFormCtrl* pCtrl = GetObjectCtrl(ob)) pCtrl->SetControlID(nId);
      doc.AddOb(ob);
    }
    doc.SetNextControlId(kControls + 1);
    if (!doc.OnSaveDocument(vyr.c_str())) std::abort();
  }
  ~FormFiles() { fs::remove_all(dir); }
};

const FormFiles& Files() {
  static FormFiles files;
  return files;
}

// The plain work: the whole file into memory with one read, into a
// buffer of the file's size made before the clock starts (opening a form
// reads through a buffer it keeps too).
void ReadBytes(benchmark::State& state, const fs::path& path) {
  std::vector<char> bytes(size_t(fs::file_size(path)));
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDONLY);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) std::abort();
    bytes.resize(size_t(st.st_size));
    if (::read(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::abort();
    ::close(fd);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// Opening: the document made and the file read into it; the document's
// destruction is no part of opening and runs with the clock stopped.
void Open(benchmark::State& state, const fs::path& path) {
  for (auto _ : state) {
    auto doc = std::make_unique<CVyrDoc>();
    if (!doc->OnOpenDocument(path.c_str()) || doc->GetObCount() != kControls) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(doc->GetOb(0));
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
}

void ReadVyr(benchmark::State& state) { ReadBytes(state, Files().vyr); }
void OpenVyr(benchmark::State& state) { Open(state, Files().vyr); }
void ReadQoj(benchmark::State& state) { ReadBytes(state, Files().qoj); }
void OpenQoj(benchmark::State& state) { Open(state, Files().qoj); }

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::printf("Form.vyr: %ju bytes, Form.qoj: %ju bytes\n", uintmax_t(fs::file_size(Files().vyr)),
              uintmax_t(fs::file_size(Files().qoj)));
  for (auto [name, fn] : {std::pair{"ReadVyr", &ReadVyr}, std::pair{"OpenVyr", &OpenVyr},
                          std::pair{"ReadQoj", &ReadQoj}, std::pair{"OpenQoj", &OpenQoj}})
    // Each side runs long enough for many iterations whatever the run's
    // minimum time, so that neither is judged by a few.
    benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMicrosecond)->MinWarmUpTime(0.1)->MinTime(0.3);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("OpenVyr", "ReadVyr", " (goal at most 30)");
  reporter.PrintRatio("OpenQoj", "ReadQoj", " (goal at most 25)");
  benchmark::Shutdown();
  return 0;
}
