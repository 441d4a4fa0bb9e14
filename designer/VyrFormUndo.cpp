// CVyrFormUndo: the panel and the rule tree kept beside the objects' bytes.
#include "designer/VyrFormUndo.h"

#include <algorithm>

#include "afx/Archive.h"
#include "afx/MemFile.h"
#include "formmodel/FormStoreScope.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleGroup.h"
#include "formmodel/VyrDoc.h"
#include "velmora/CorvelView.h"

namespace {

BOOL SameBytes(const CByteArray& a, const CByteArray& b) {
  return a.GetSize() == b.GetSize() && std::equal(a.GetData(), a.GetData() + a.GetSize(), b.GetData());
}

}  // namespace

CVyrFormUndo::CVyrFormUndo(CCorvelView* pView, int nKind, UINT nParts) : CCorvelUndo(pView, nKind), m_nParts(nParts) {
  Take(m_before);
}

CVyrFormUndo::~CVyrFormUndo() = default;

CVyrDoc* CVyrFormUndo::Document() const {
  CCorvelView* pView = GetView();
  return pView ? dynamic_cast<CVyrDoc*>(pView->GetDocument()) : nullptr;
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
