// Reads an old-format form from arbitrary bytes as both programs do. The
// first byte picks what the rest is: a whole compound file (a file, or a
// catalog's rows joined), read as the designer reads it and as the user
// program does (the control stream alone must read); or one stream's
// archive (the control map, the rule group, the panel record), put into a
// compound file of its own and read by its reader. A read either completes
// or fails with a status; the control map then holds only live, distinct
// descriptors, and none when the read failed.
// fuzz-links: formmodel foundations kolt trimvel velmora ui gannock zolmar com afx win32
// fuzz-memory-mb: 64
// fuzz-options: -timeout=20
// An input is read within a second and 100 MB, as DrawBudget counts them
// under the sanitizers; a process of more than 500 MB is a finding too.
// fuzz-rss-mb: 500
#include <cstdint>
#include <set>
#include <vector>

#include "DrawBudget.h"
#include "../tests/com/CompoundFileWriter.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/FormModelRegistry.h"
#include "formmodel/FormModelServices.h"
#include "formmodel/VyrDoc.h"
#include "win32/MessageBoxResponder.h"

namespace {

const char* const kStreams[] = {"ControlStream", "RulesStream", "PanelStream"};

void CheckControlMap(CVyrDoc& doc, bool bRead) {
  CMapStringToOb& map = doc.GetControlMap();
  if (!bRead && !map.IsEmpty()) __builtin_trap();
  std::set<const CObject*> seen;
  for (POSITION pos = map.GetStartPosition(); pos;) {
    CString strKey;
    CObject* pOb = nullptr;
    map.GetNextAssoc(pos, strKey, pOb);
    if (!pOb || !pOb->IsKindOf(RUNTIME_CLASS(CFormCtrl)) || !seen.insert(pOb).second) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static draw_budget::CBudget budget("fuzz_oldformat");
  const draw_budget::CInputStep step(budget, "reading the form");
  static CFormModelServices host;
  static bool bInit = [] {
    FormModelRegisterClasses();
    FormModelSetHost(&host);
    SetUnexpectedMessageBoxHandler([](const std::string&) {});
    return true;
  }();
  (void)bInit;
  if (size == 0) return 0;
  const BYTE nMode = data[0] % 4;
  ++data, --size;
  std::vector<BYTE> file;
  if (nMode == 0) {
    file.assign(data, data + size);
  } else {
    cfb_test::CfbNode root;
    root.storage = true;
    root.children.push_back(cfb_test::CfbNode::Stream(kStreams[nMode - 1], std::vector<BYTE>(data, data + size)));
    file = cfb_test::WriteCompoundFile(root);
  }
  IStorage* pStorage = nullptr;
  if (FAILED(CVyrDoc::OpenOldFormBytes(file.data(), file.size(), &pStorage))) return 0;
  if (nMode == 0) {
    for (BOOL bControlsOnly : {FALSE, TRUE}) {
      CVyrDoc doc;
      CheckControlMap(doc, SUCCEEDED(doc.ReadOldFormStreams(pStorage, bControlsOnly)));
    }
  } else {
    IStream* pStream = nullptr;
    pStorage->OpenStream(kStreams[nMode - 1], nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &pStream);
    if (pStream) {
      CVyrDoc doc;
      HRESULT (CVyrDoc::*const kReaders[])(IStream*) = {&CVyrDoc::ReadControlStream, &CVyrDoc::ReadRulesStream,
                                                         &CVyrDoc::ReadPanelStream};
      const HRESULT hr = (doc.*kReaders[nMode - 1])(pStream);
      CheckControlMap(doc, nMode != 1 || SUCCEEDED(hr));
      pStream->Release();
    }
  }
  pStorage->Release();
  return 0;
}

// A small quarantine, so that what an input frees counts little in the process.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
