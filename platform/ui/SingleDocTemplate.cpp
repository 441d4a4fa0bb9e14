// CSingleDocTemplate: the one document, reused for File New and File Open.
#include "ui/SingleDocTemplate.h"

#include "afx/AfxRes.h"
#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "ui/Document.h"
#include "ui/FrameWnd.h"
#include "ui/View.h"

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
  if (m_pOnlyDoc) m_pOnlyDoc->m_pDocTemplate = nullptr;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
  CDocTemplate::AddDocument(pDoc);
  m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  if (m_pOnlyDoc == pDoc) m_pOnlyDoc = nullptr;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const {
  return m_pOnlyDoc ? BEFORE_START_POSITION : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
  CDocument* doc = rPos == BEFORE_START_POSITION ? m_pOnlyDoc : nullptr;
  rPos = nullptr;
  return doc;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString title;
  if (!GetDocString(title, docName) || title.IsEmpty()) title.LoadString(AFX_IDS_UNTITLED);
  pDocument->SetTitle(title);
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  if (!m_pOnlyDoc) return OpenInNewFrame(lpszPathName, bMakeVisible, nullptr);
  CDocument* doc = m_pOnlyDoc;
  if (!doc->SaveModified()) return nullptr;
  CFrameWnd* frame = nullptr;
  POSITION pos = doc->GetFirstViewPosition();
  if (pos) frame = doc->GetNextView(pos)->GetParentFrame();
  if (!frame) frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (!lpszPathName) {
    SetDefaultTitle(doc);
    if (!doc->OnNewDocument()) return nullptr;
  } else {
    BOOL wasModified = doc->IsModified();
    doc->SetModifiedFlag(FALSE);
    if (!doc->OnOpenDocument(lpszPathName)) {
      if (doc->IsModified()) {
        // The old contents are gone: what is left is an empty document.
        SetDefaultTitle(doc);
        doc->OnNewDocument();
        doc->UpdateAllViews(nullptr);
      } else {
        doc->SetModifiedFlag(wasModified);
      }
      return nullptr;
    }
    doc->SetPathName(lpszPathName);
  }
  if (frame) InitialUpdateFrame(frame, doc, bMakeVisible);
  return doc;
}
