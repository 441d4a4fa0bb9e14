// CCorvelDoc: the library's document data in form archives.
#include "velmora/CorvelDoc.h"

#include <memory>
#include <vector>

#include "ui/FrameIds.h"
#include "ui/FrameWnd.h"
#include "velmora/CorvelCode.h"
#include "velmora/CorvelView.h"

IMPLEMENT_DYNCREATE(CCorvelDoc, CDocument)

BEGIN_MESSAGE_MAP(CCorvelDoc, CDocument)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

namespace {
template <class F>
void ForEachRunView(const CCorvelDoc* pDoc, F&& f) {
  for (POSITION pos = pDoc->GetFirstViewPosition(); pos;)
    if (CCorvelRunView* pView = DYNAMIC_DOWNCAST(CCorvelRunView, pDoc->GetNextView(pos))) f(pView);
}

void UpdateFrameTitles(const CCorvelDoc* pDoc) {
  for (POSITION pos = pDoc->GetFirstViewPosition(); pos;) {
    CView* pView = pDoc->GetNextView(pos);
    if (CFrameWnd* pFrame = pView->GetSafeHwnd() ? pView->GetParentFrame() : nullptr) pFrame->OnUpdateFrameTitle(TRUE);
  }
}
}  // namespace

CCorvelDoc::~CCorvelDoc() { DeleteContents(); }

void CCorvelDoc::SetFrameOb(CCorvelFrameOb* pOb) {
  if (pOb == m_pFrameOb) return;
  delete m_pFrameOb;
  m_pFrameOb = pOb;
}

void CCorvelDoc::SetViewOb(CCorvelViewOb* pOb) {
  if (pOb == m_pViewOb) return;
  delete m_pViewOb;
  m_pViewOb = pOb;
}

void CCorvelDoc::AddOb(CCorvelOb* pOb, BOOL bTop) {
  if (!pOb) return;
  if (bTop) m_obArray.Add(pOb);
  else m_obArray.InsertAt(0, pOb);
}

INT_PTR CCorvelDoc::ObToIdx(const CCorvelOb* pOb) const {
  for (INT_PTR i = 0; i < m_obArray.GetSize(); ++i)
    if (m_obArray[i] == pOb) return i;
  return -1;
}

// As the programs find a control a reference names: in any letter case.
CCorvelOb* CCorvelDoc::GetObByCode(LPCTSTR lpszCode) const {
  const CString code = lpszCode ? lpszCode : "";
  for (INT_PTR i = 0; i < m_obArray.GetSize(); ++i)
    if (IsSameCorvelCode(GetOb(i)->GetCode(), code)) return GetOb(i);
  return nullptr;
}

void CCorvelDoc::DeleteContents() {
  ForEachRunView(this, [](CCorvelRunView* pView) { pView->OnDeleteContents(); });
  for (INT_PTR i = 0; i < m_obArray.GetSize(); ++i) delete m_obArray[i];
  m_obArray.RemoveAll();
  SetFrameOb(nullptr);
  SetViewOb(nullptr);
}

void CCorvelDoc::EndTextEdits() {
  ForEachRunView(this, [](CCorvelRunView* pView) {
    if (auto* pDesign = DYNAMIC_DOWNCAST(CCorvelView, pView)) pDesign->EndTextEdit(TRUE);
  });
}

BOOL CCorvelDoc::CanCloseFrame(CFrameWnd* pFrame) {
  EndTextEdits();
  return CDocument::CanCloseFrame(pFrame);
}

BOOL CCorvelDoc::SaveModified() {
  EndTextEdits();
  return CDocument::SaveModified();
}

void CCorvelDoc::SetModifiedFlag(BOOL bModified) {
  BOOL bWas = IsModified();
  CDocument::SetModifiedFlag(bModified);
  if (bWas != IsModified()) UpdateFrameTitles(this);
}

void CCorvelDoc::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
  CDocument::SetPathName(lpszPathName, bAddToMRU);
  UpdateFrameTitles(this);
}

void CCorvelDoc::OnFileSave() { DoFileSave(); }

void CCorvelDoc::OnFileSaveAs() { DoSave(nullptr); }

void CCorvelDoc::Serialize(CArchive& ar) {
  CVersionInfo vi(ar, this, 1);
  if (ar.IsStoring()) {
    EndTextEdits();
    vi.Mark();
    ar.WriteObject(m_pFrameOb);
    ar.WriteObject(m_pViewOb);
    ar.WriteCount(DWORD_PTR(m_obArray.GetSize()));
    for (INT_PTR i = 0; i < m_obArray.GetSize(); ++i) ar.WriteObject(m_obArray[i]);
    return;
  }
  if (!CorvelReadGroup(ar, vi, 1)) return;
  // Everything read is held here until the whole data is in: the archive
  // deletes an object whose own Serialize failed, these guards the rest.
  // Each is a new object this document will own: a null entry would be a
  // hole in the array, a reference to one read before a second owner.
  std::unique_ptr<CObject> frame(ar.ReadOwnedObject(RUNTIME_CLASS(CCorvelFrameOb), TRUE));
  std::unique_ptr<CObject> view(ar.ReadOwnedObject(RUNTIME_CLASS(CCorvelViewOb), TRUE));
  std::vector<std::unique_ptr<CObject>> obs;
  DWORD_PTR n = ar.ReadCount();
  for (DWORD_PTR i = 0; i < n; ++i) obs.emplace_back(ar.ReadOwnedObject(RUNTIME_CLASS(CCorvelOb)));
  CorvelEndGroup(vi);
  DeleteContents();
  m_pFrameOb = static_cast<CCorvelFrameOb*>(frame.release());
  m_pViewOb = static_cast<CCorvelViewOb*>(view.release());
  for (auto& p : obs) m_obArray.Add(p.release());
  // The views give the new objects their windows.
  UpdateAllViews(nullptr);
}
