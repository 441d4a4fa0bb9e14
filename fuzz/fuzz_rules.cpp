// Loads a form's rule group from arbitrary bytes, as the form document
// reads it after the panel: nested groups and rules of every class, with
// or without their version marks. A load either completes or is refused
// with a CArchiveException; nothing else may escape. A loaded tree is
// copied, stored again and its texts built, as the designer would.
// fuzz-links: formmodel foundations kolt gannock zolmar com afx win32
#include <cstdint>
#include <string>
#include <vector>

#include "afx/Archive.h"
#include "afx/MemFile.h"
#include "formmodel/FormModelServices.h"
#include "formmodel/RuleGroup.h"
#include "formmodel/RuleOb.h"
#include "formmodel/RuleRegistry.h"
#include "win32/MessageBoxResponder.h"

namespace {
void VisitTexts(const CRuleGroup& group) {
  CString s;
  group.GetText(s);
  for (const CObject* p : group.GetItems()) {
    if (const auto* pGroup = DYNAMIC_DOWNCAST(CRuleGroup, p)) {
      VisitTexts(*pGroup);
    } else if (const auto* pRule = DYNAMIC_DOWNCAST(CRuleOb, p)) {
      pRule->GetText(s);
      pRule->GetRuleText(s);
      pRule->GetPromptText(s);
      pRule->GetSelectPrompt(s);
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CFormModelServices host;
  static bool bInit = [] {
    RulesRegisterClasses();
    FormModelSetHost(&host);
    SetUnexpectedMessageBoxHandler([](const std::string&) {});
    return true;
  }();
  (void)bInit;
  std::vector<BYTE> bytes(data, data + size);
  CMemFile file(bytes.data(), UINT(bytes.size()));
  CRuleGroup group;
  try {
    CArchive ar(&file, CArchive::load);
    group.Serialize(ar);
  } catch (CArchiveException* e) {
    e->Delete();
    return 0;
  }
  CRuleGroup copy;
  copy = group;
  VisitTexts(copy);
  CMemFile out;
  {
    CArchive ar(&out, CArchive::store);
    copy.Serialize(ar);
    ar.Close();
  }
  return 0;
}
