// CVyrView: undo of the form's edits beyond its objects (the panel and the
// rule tree), and the refusal of an undo or redo that would leave a rule
// without its control.
#include <algorithm>
#include <functional>

#include "afx/Archive.h"
#include "afx/MemFile.h"
#include "afx/MsgBox.h"
#include "formmodel/FormStoreScope.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleGroup.h"
#include "formmodel/RuleOb.h"
#include "formmodel/VyrDoc.h"
#include "res/vyr/resource.h"
#include "vyrapp/VyrView.h"

namespace {

// Every rule of the tree, nested groups included.
void ForEachRule(CRuleGroup& group, const std::function<void(CRuleOb&)>& fn) {
  for (CObject* pOb : group.GetItems()) {
    if (auto* pSub = dynamic_cast<CRuleGroup*>(pOb)) ForEachRule(*pSub, fn);
    else if (auto* pRule = dynamic_cast<CRuleOb*>(pOb)) fn(*pRule);
  }
}

BOOL SameBytes(const CByteArray& a, const CByteArray& b) {
  return a.GetSize() == b.GetSize() && std::equal(a.GetData(), a.GetData() + a.GetSize(), b.GetData());
}

}  // namespace

// ---- CVyrFormUndo ----

CVyrFormUndo::CVyrFormUndo(CVyrView* pView, int nKind, UINT nParts) : CCorvelUndo(pView, nKind), m_nParts(nParts) {
  Take(m_before);
}

CVyrFormUndo::~CVyrFormUndo() = default;

CVyrDoc* CVyrFormUndo::Document() const {
  auto* pView = static_cast<CVyrView*>(GetView());
  return pView ? pView->GetDocument() : nullptr;
}

void CVyrFormUndo::Take(State& state) {
  CVyrDoc* pDoc = Document();
  if (!pDoc) return;
  CMemFile file(1024);
  {
    CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete, 4096);
    ar.m_pDocument = pDoc;
    CFormStoreScope scope(ar, pDoc);
    if (m_nParts & kPanel) {
      pDoc->GetPanelRecord().Serialize(ar);
      state.pPanel = std::make_unique<CPanelAttributes>();
      state.pPanel->CopyAll(pDoc->GetPanelRecord());
    }
    if (m_nParts & kRules) {
      pDoc->GetRuleGroup().Serialize(ar);
      state.pRules = std::make_unique<CRuleGroup>();
      *state.pRules = pDoc->GetRuleGroup();
    }
    ar.Close();
  }
  state.bytes.SetSize(INT_PTR(file.GetLength()));
  file.SeekToBegin();
  if (state.bytes.GetSize() > 0) file.Read(state.bytes.GetData(), UINT(state.bytes.GetSize()));
}

void CVyrFormUndo::CloseOwn() {
  Take(m_after);
  m_bChanged = !SameBytes(m_before.bytes, m_after.bytes);
  if (m_bChanged) return;
  m_before = State();
  m_after = State();
}

size_t CVyrFormUndo::GetOwnByteSize() const {
  // The copies take about what their bytes take.
  return size_t(m_before.bytes.GetSize() + m_after.bytes.GetSize()) * 2;
}

void CVyrFormUndo::Give(const State& state) {
  CVyrDoc* pDoc = Document();
  if (!pDoc || !m_bChanged) return;
  if (state.pPanel) pDoc->GetPanelRecord().CopyAll(*state.pPanel);
  if (state.pRules) {
    pDoc->GetRuleGroup() = *state.pRules;
    pDoc->GetRuleGroup().SetOwner(pDoc);
  }
  // The server the panel names is in the windows' titles.
  if (state.pPanel) pDoc->UpdateFrameCounts();
}

// ---- rules and their controls ----

std::set<LONG> CVyrView::GetStrandedRuleTargets() {
  std::set<LONG> stranded;
  CVyrDoc* pDoc = GetDocument();
  if (!pDoc) return stranded;
  std::set<LONG> ids;
  for (INT_PTR i = 0; i < GetObCount(); ++i) ids.insert(GetObjectCtrlId(GetOb(i)));
  ForEachRule(pDoc->GetRuleGroup(), [&](CRuleOb& rule) {
    if (!ids.count(rule.GetTargetId())) stranded.insert(rule.GetTargetId());
  });
  return stranded;
}

void CVyrView::MoveRuleTargets(LONG nFromId, LONG nToId) {
  CVyrDoc* pDoc = GetDocument();
  if (!pDoc || nFromId == nToId) return;
  ForEachRule(pDoc->GetRuleGroup(), [&](CRuleOb& rule) {
    if (rule.GetTargetId() == nFromId) rule.SetTargetId(int(nToId));
  });
  CPanelAttributes& panel = pDoc->GetPanelRecord();
  if (panel.m_nInitialFocus == nFromId) panel.m_nInitialFocus = nToId;
}

namespace {

// Undoes (bUndo) or redoes one step; one that leaves a rule of the form
// without its control (beyond what was so before) is taken back.
BOOL StepKeepingRules(CVyrView& view, BOOL bUndo, const std::function<BOOL(BOOL)>& step) {
  CVyrDoc* pDoc = view.GetDocument();
  const std::set<LONG> before = view.GetStrandedRuleTargets();
  const BOOL bModified = pDoc && pDoc->IsModified();
  if (!step(bUndo)) return FALSE;
  const std::set<LONG> after = view.GetStrandedRuleTargets();
  if (std::includes(before.begin(), before.end(), after.begin(), after.end())) return TRUE;
  step(!bUndo);
  if (pDoc) pDoc->SetModifiedFlag(bModified);
  AfxMessageBox(IDS_VYR_CONTROL_HAS_RULES, MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

}  // namespace

BOOL CVyrView::DoEditUndo() {
  return StepKeepingRules(*this, TRUE, [this](BOOL bUndo) {
    return bUndo ? CCorvelFmtView::DoEditUndo() : CCorvelFmtView::DoEditRedo();
  });
}

BOOL CVyrView::DoEditRedo() {
  return StepKeepingRules(*this, FALSE, [this](BOOL bUndo) {
    return bUndo ? CCorvelFmtView::DoEditUndo() : CCorvelFmtView::DoEditRedo();
  });
}
