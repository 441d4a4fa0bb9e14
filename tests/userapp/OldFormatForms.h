// Old-format forms for both programs' tests: the fixture's real Forms
// 2.0 form storage copied into the root of a new compound file, beside the
// three streams the earlier product wrote (the control map, the rule group
// and the panel record, written by today's records at format version 1),
// with optional changes at known places of the form's streams.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "../com/CompoundFileWriter.h"
#include "afx/MemFile.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleGroup.h"
#include "formmodel/RuleLengthOb.h"
#include "formmodel/TextBoxCtrl.h"

namespace old_format_forms {

using namespace cfb_test;

inline const std::string kFixture = std::string(ORLUND_FIXTURES) + "/forms2/userform-controls.bin";

// Changes to the fixture's form, each at a known place of its streams.
struct Variant {
  bool upperCaseText = false;  // the text box's descriptor asks for upper case
  bool lockText = false;
  bool lockCombo = false;
  bool lockButton = false;
  LONG comboMaxLength = 0;
  bool scrollBars = false;  // scroll bars over a logical size of 500 x 1000 points
  bool brokenForm = false;  // the Forms 2.0 stream "f" cut short
  const char* dropStream = nullptr;
  bool junkRules = false;  // a rules stream that is no archive
  bool noButtonDescriptor = false;  // the control map lacks the command button
  // A control stream of these entries in place of the map's: each key with
  // the text box's (0), the combo box's (1) or the button's (2) descriptor;
  // a descriptor met again is written as a reference to the first.
  std::vector<std::pair<const char*, int>> controlEntries = {};
};

// Control streams no map wrote, each of which once left a descriptor freed
// or owned twice: a key met twice, then a reference to the record it
// replaced; a record under a second key; a record referred to again under
// its own key; a key met twice with two records.
inline const std::pair<const char*, std::vector<std::pair<const char*, int>>> kCraftedControlStreams[] = {
    {"KeyAgainThenReference.vyr", {{"2", 0}, {"2", 1}, {"3", 0}}},
    {"RecordUnderTwoKeys.vyr", {{"2", 0}, {"3", 0}}},
    {"RecordAgainUnderItsKey.vyr", {{"2", 0}, {"2", 0}}},
    {"KeyTwice.vyr", {{"2", 0}, {"2", 1}}},
};

// Offsets in the fixture's streams: the combo box's and the command
// button's records in "o", their site records' object sizes in "f".
constexpr size_t kTextAt = 0x40, kComboAt = 0x84, kButtonAt = 0x25C;

// The bytes of one stream, in the layout the earlier product wrote.
inline std::vector<BYTE> ArchiveBytes(const std::function<void(CArchive&)>& write) {
  CMemFile file(1024);
  {
    CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete, 4096);
    ar.SetFormatVersion(1);
    write(ar);
    ar.Close();
  }
  std::vector<BYTE> out(size_t(file.GetLength()));
  file.SeekToBegin();
  if (!out.empty()) file.Read(out.data(), UINT(out.size()));
  return out;
}

// The site's object size that precedes its tab index and class in "f".
inline void GrowSiteObject(std::vector<BYTE>& f, BYTE nTab, BYTE nClass, uint32_t nBy) {
  const BYTE key[] = {0, 0, nTab, 0, nClass, 0};
  auto it = std::search(f.begin(), f.end(), key + 2, key + 6);
  ASSERT_NE(it, f.end());
  const size_t at = size_t(it - f.begin()) - 4;
  PutLe32(f, at, GetLe32(f, at) + nBy);
}

// Inserts a 4-byte property right after a record's data-block start plus
// nAfter bytes, with its mask bit and the counts grown to match.
inline void InsertProperty(std::vector<BYTE>& o, size_t nRecord, size_t nMaskBytes, int nBit, size_t nAfter, uint32_t v) {
  const size_t at = nRecord + 4 + nMaskBytes + nAfter;
  const BYTE bytes[] = {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
  o.insert(o.begin() + std::ptrdiff_t(at), bytes, bytes + 4);
  PutLe16(o, nRecord + 2, uint16_t((o[nRecord + 2] | o[nRecord + 3] << 8) + 4));
  o[nRecord + 4 + size_t(nBit / 8)] |= BYTE(1 << (nBit % 8));
}

inline std::vector<BYTE> MakeOldForm(const Variant& v) {
  IStorage* pRoot = nullptr;
  IStorage* pForm = nullptr;
  if (FAILED(StgOpenStorage(kFixture.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &pRoot)))
    return {};
  pRoot->OpenStorage("UserFormTEST1", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &pForm);
  pRoot->Release();
  if (!pForm) return {};
  CfbNode tree = CfbTree(pForm, "");
  pForm->Release();
  auto stream = [&](const char* name) -> std::vector<BYTE>& {
    for (CfbNode& n : tree.children)
      if (n.name == name) return n.data;
    throw std::runtime_error(name);
  };
  std::vector<BYTE>& f = stream("f");
  std::vector<BYTE>& o = stream("o");
  if (v.lockText) o[kTextAt + 12] |= 0x4;
  if (v.lockCombo) o[kComboAt + 12] |= 0x4;
  if (v.lockButton) {
    // The button stores no property word: one goes in before its caption.
    InsertProperty(o, kButtonAt, 4, 2, 0, 0x1B | 0x4);
    GrowSiteObject(f, 9, 17, 4);
  }
  if (v.comboMaxLength) {
    // MaxLength follows the property word.
    InsertProperty(o, kComboAt, 8, 3, 4, uint32_t(v.comboMaxLength));
    GrowSiteObject(f, 2, 25, 4);
  }
  if (v.scrollBars) {
    // Both scroll bars in the data block (the font marker moves behind
    // them within the same four bytes) and the logical size in HIMETRIC.
    f[5] |= 0x02;
    const BYTE data[] = {0x03, 0x00, 0xFF, 0xFF};
    std::copy(data, data + 4, f.begin() + 12);
    PutLe32(f, 0x20, 17639);
    PutLe32(f, 0x24, 35278);
  }
  if (v.brokenForm) f.resize(40);

  auto* text = new CTextBoxCtrl;
  text->SetControlID(2);
  text->GetRecord().SetTextOption(v.upperCaseText ? 1 : 0);
  auto* combo = new CComboBoxCtrl;
  combo->SetControlID(3);
  auto* button = new CActionBtnCtrl;
  button->SetControlID(9);
  CMapStringToOb map;
  map["2"] = text;
  map["3"] = combo;
  if (!v.noButtonDescriptor) map["9"] = button;
  CObject* const descriptors[] = {text, combo, button};
  const std::vector<BYTE> controls = ArchiveBytes([&](CArchive& ar) {
    if (v.controlEntries.empty()) return map.Serialize(ar);
    ar.WriteCount(v.controlEntries.size());
    for (const auto& [key, n] : v.controlEntries) {
      ar << CString(key);
      ar.WriteObject(descriptors[n]);
    }
  });
  for (CObject* p : {static_cast<CObject*>(text), static_cast<CObject*>(combo), static_cast<CObject*>(button)})
    delete p;
  CRuleGroup rules;
  auto* rule = new CRuleLengthOb(CRuleOb::kLengthEqual);
  rule->SetTargetId(2);
  rule->SetLength(6);
  rules.AddItem(rule);
  const std::vector<BYTE> ruleBytes =
      v.junkRules ? std::vector<BYTE>(10, 0xEE) : ArchiveBytes([&](CArchive& ar) { rules.Serialize(ar); });
  CPanelAttributes panel;
  panel.SetServer("DEMO");
  panel.SetOwner("OLD");
  panel.SetName("FORM1");
  panel.m_placement.rcNormalPosition = {10, 20, 650, 500};
  const std::vector<BYTE> panelBytes = ArchiveBytes([&](CArchive& ar) { panel.Serialize(ar); });
  const std::pair<const char*, const std::vector<BYTE>*> streams[] = {
      {"ControlStream", &controls}, {"RulesStream", &ruleBytes}, {"PanelStream", &panelBytes}};
  for (const auto& [name, bytes] : streams)
    if (!v.dropStream || std::string(v.dropStream) != name) tree.children.push_back(CfbNode::Stream(name, *bytes));
  return WriteCompoundFile(tree);
}

}  // namespace old_format_forms
