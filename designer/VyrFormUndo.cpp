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

// One part's bytes, as the form file holds it.
template <class Store>
void StorePart(CVyrDoc& doc, CByteArray& out, Store&& store) {
  CMemFile file(1024);
  {
    CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete, 4096);
    ar.m_pDocument = &doc;
    CFormStoreScope scope(ar, &doc);
    store(ar);
    ar.Close();
  }
  out.SetSize(INT_PTR(file.GetLength()));
  file.SeekToBegin();
  if (out.GetSize() > 0) file.Read(out.GetData(), UINT(out.GetSize()));
}

}  // namespace

CVyrFormUndo::CVyrFormUndo(CCorvelView* pView, int nKind, UINT nParts) : CCorvelUndo(pView, nKind), m_nParts(nParts) {
  Take(m_before, m_nParts);
}

CVyrFormUndo::~CVyrFormUndo() = default;

void CVyrFormUndo::KeepAlso(UINT nParts) {
  const UINT nNew = nParts & ~m_nParts;
  if (!nNew || !IsOpen()) return;
  Take(m_before, nNew);
  m_nParts |= nNew;
}

CVyrDoc* CVyrFormUndo::Document() const {
  CCorvelView* pView = GetView();
  return pView ? dynamic_cast<CVyrDoc*>(pView->GetDocument()) : nullptr;
}

void CVyrFormUndo::Take(State& state, UINT nParts) {
  CVyrDoc* pDoc = Document();
  if (!pDoc) return;
  if (nParts & kPanel) {
    StorePart(*pDoc, state.panelBytes, [pDoc](CArchive& ar) { pDoc->GetPanelRecord().Serialize(ar); });
    state.pPanel = std::make_unique<CPanelAttributes>();
    state.pPanel->CopyAll(pDoc->GetPanelRecord());
  }
  if (nParts & kRules) {
    StorePart(*pDoc, state.rulesBytes, [pDoc](CArchive& ar) { pDoc->GetRuleGroup().Serialize(ar); });
    state.pRules = std::make_unique<CRuleGroup>();
    *state.pRules = pDoc->GetRuleGroup();
  }
}

void CVyrFormUndo::CloseOwn() {
  Take(m_after, m_nParts);
  m_bChanged = !SameBytes(m_before.panelBytes, m_after.panelBytes) || !SameBytes(m_before.rulesBytes, m_after.rulesBytes);
  if (m_bChanged) return;
  m_before = State();
  m_after = State();
}

size_t CVyrFormUndo::GetOwnByteSize() const {
  // The copies take about what their bytes take.
  return size_t(m_before.panelBytes.GetSize() + m_before.rulesBytes.GetSize() + m_after.panelBytes.GetSize() +
                m_after.rulesBytes.GetSize()) *
         2;
}

void CVyrFormUndo::Give(const State& state) {
  CVyrDoc* pDoc = Document();
  if (!pDoc || !m_bChanged) return;
  if (state.pPanel) {
    // The name the form is stored under in a catalog says where it lives,
    // as a file's path does; Save on server sets it and no step takes it
    // back, lest the next save offer (and replace) another stored form.
    CPanelAttributes& panel = pDoc->GetPanelRecord();
    const CString strOwner = panel.GetOwner(), strName = panel.GetName(), strRemarks = panel.GetRemarks();
    const BOOL bShared = panel.IsShared();
    panel.CopyAll(*state.pPanel);
    panel.SetOwner(strOwner);
    panel.SetName(strName);
    panel.SetRemarks(strRemarks);
    panel.SetShared(bShared);
  }
  if (state.pRules) {
    pDoc->GetRuleGroup() = *state.pRules;
    pDoc->GetRuleGroup().SetOwner(pDoc);
  }
  // The server the panel names is in the windows' titles.
  if (state.pPanel) pDoc->UpdateFrameCounts();
}
